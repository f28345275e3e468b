/*
 * Generate passes the description to the ZUDAZ_LEXGEN program through temporary files and the
 * shell, then gathers the exit status, the stderr text and the loaded table in a Result.
 */
#pragma once
// Runs the lexer generator on a description written by a test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/grammar/tables.h"
#include "framework/grammar/tests/handtables.h"

namespace lexgen {

struct Result {
  int status = -1;
  std::string messages;  // what the tool wrote to stderr
  bool outputLeft = false;
  // Null unless status is 0, so check status before dereferencing.
  std::unique_ptr<TLexTable> table;
};

inline Result Generate(const std::string& description) {
  static int counter = 0;
  const std::string base = hand::TempPath("lexgen" + std::to_string(counter++));
  const std::string in = base + ".lex", out = base + ".dfa", err = base + ".err";
  // The unnamed stream closes at the semicolon, so the text is written out before the tool starts.
  std::ofstream(in) << description;
  Result r;
  r.status = std::system((std::string(ZUDAZ_LEXGEN) + " " + in + " " + out + " 2>" + err).c_str());
  std::stringstream messages;
  messages << std::ifstream(err).rdbuf();
  r.messages = messages.str();
  r.outputLeft = std::filesystem::exists(out);
  if (r.status == 0) r.table = TLexTable::LoadFromFile(out);
  // The load and the existence check need the output file, so removal comes last.
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

}  // namespace lexgen
