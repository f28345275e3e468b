#pragma once
// TPITWriter: lines of PIT report text, the line-numbered report that
// practice software reads line by line by each line's three-digit code.
// Every line is written as its code and its text; a line break inside the
// text (one decoded from a field, as the escape \X0D0A\ gives it) is
// written as a blank, so no field can end a line or start one of its own.
// A result section is written through Section, which filters the
// formatting markers over all its lines (FilterReportMarkers).
//
//   TStringBuffer out(4096, 4096);
//   TPITWriter pit(out);
//   pit.Line("100", " Start Patient  :      " + name);
//   pit.Section([&](TPITWriter& results) { results.Line("301", " Hb  140"); });
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/core/stringbuffer.h"

class TPITWriter {
 public:
  explicit TPITWriter(TStringBuffer& out) : out_(out) {}

  // code (three digits) then text, with CR and LF in text as blanks.
  void Line(std::string_view code, std::string_view text = {});
  // code, a blank and 75 dashes.
  void Dashes(std::string_view code);
  // A line of ready PIT text (a result that carries its own report lines):
  // written when it starts with one of prefixes, each three digits and
  // maybe more; false, and nothing written, otherwise.
  bool CodedLine(std::string_view line, std::initializer_list<std::string_view> prefixes);
  // The lines write writes, their formatting markers filtered as one text.
  void Section(const std::function<void(TPITWriter&)>& write);
  // The text written to, for a writer that appends whole lines made with a
  // TPITWriter of its own (the cumulative lines of a series formatter).
  TStringBuffer& Buffer() { return out_; }

 private:
  TStringBuffer& out_;
};

// The marker filter of report text. A marker is one the report writer puts
// in: ~SBLD~ and ~EBLD~ (bold), ~SUND~ and ~EUND~ (underline), ~FGnn~ and
// ~BGnn~ (colours); any other "~" is text. Only balanced bold markers stay,
// and bold left open is closed before the final line break.
std::string FilterReportMarkers(const std::string& text);
