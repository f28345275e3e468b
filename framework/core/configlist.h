#pragma once
// A string list that a delimited configuration value fills and gives back:
// "a, b,,c," split at "," holds "a", "b", "", "c" and joins as "a,b,,c".
//
//   TConfigList list;
//   list.Split(storage->ReadString("PKI", "Servers", ""), ",;");
//   storage->WriteString("PKI", "Servers", list.Join(','));
#include <string>

#include "platform/classes.h"

class TConfigList : public TStringList {
 public:
  // Empties the list, then adds every piece of text between characters of
  // separators, trimmed of blanks and control characters. A piece before a
  // leading separator or between two separators is an empty entry; what
  // follows the last separator is added only when it is not blank.
  void Split(const std::string& text, const std::string& separators);
  // The entries, each trimmed, with separator between them.
  std::string Join(char separator) const;
};
