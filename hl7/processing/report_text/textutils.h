#pragma once
// Small routines of the report text writers: a word wrapper for
// fixed-width report lines, fixed-width padding, blank-tolerant date and
// time texts and a new GUID as plain text. (The documents folder is
// GetMyDocumentsFolder of platform/shell.h.)
//
//   Ref<IWordWrapper> wrapper;
//   NewWordWrapper(text, {}, 70, wrapper);
//   TStringList lines;
//   wrapper->Wrap(lines, true);     // line breaks folded into blanks first
#include <bitset>
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "platform/datetime.h"

// The date-time value the report writers take for "not set".
inline constexpr TDateTime kUnsetDateTime = -30000.0;

using TCharSet = std::bitset<256>;

struct IWordWrapper : IInterface {
  static constexpr TGUID IID = MakeGUID("{015CC8B7-9377-4101-B3E4-D3250AEA355B}");
  using Parent = IInterface;
  // Appends the wrapped lines to lines; with join, line breaks become blanks first.
  virtual void Wrap(TStringList& lines, bool join) = 0;
};

class TebWordwrapper : public Implements<TebInterfacedObject, IWordWrapper> {
 public:
  // Characters in nonCounting take no room on a line (formatting markers).
  TebWordwrapper(std::string text, const TCharSet& nonCounting, int32_t width);
  void Wrap(TStringList& lines, bool join) override;

 private:
  bool Counts(char c) const { return !nonCounting_[static_cast<unsigned char>(c)]; }

  std::string text_;
  TCharSet nonCounting_;
  int32_t width_;
};

void NewWordWrapper(const std::string& text, const TCharSet& nonCounting, int32_t width, Ref<IWordWrapper>& wrapper);

// text padded with blanks to width characters, or cut to its first width.
std::string FitToWidth(const std::string& text, int32_t width);
// "dd/mm/yyyy", or 10 blanks for kUnsetDateTime.
std::string FormatDateOrBlank(TDateTime value);
// "hh:nn:ss", or 8 blanks for kUnsetDateTime.
std::string FormatTimeOrBlank(TDateTime value);
// A new GUID: 36 characters, 8-4-4-4-12 hexadecimal digits with dashes, no braces.
std::string NewGUIDText();
