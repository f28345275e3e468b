/*
 * Loads a delimited text file as lines and splits one row at a time into fields. SetRow picks the
 * line, allowing for the header if there is one, and runs SplitCSVLine, whose output GetField then
 * reads until another row is selected. SplitCSVLine only appends, so its callers here pass a
 * cleared or new list.
 */
#include "framework/core/csvfile.h"

#include <cassert>

#include "framework/core/strutils.h"

std::string TSparseStringList::Get(int32_t index) const {
  return index >= 0 && index < strings_.Count() ? strings_[index] : std::string();
}

void TSparseStringList::Put(int32_t index, const std::string& text) {
  assert(index >= 0);
  while (strings_.Count() <= index) strings_.Add("");
  strings_.Put(index, text);
}

void SplitCSVLine(const std::string& line, char quote, char separator, TSparseStringList& fields) {
  enum { FieldStart, Unquoted, Quoted, AfterQuote } state = FieldStart;
  std::string field;
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = line[i];
    const bool last = i + 1 == n;
    switch (state) {
      // A separator seen in this state stands for an empty field, and as the last character it
      // also stands for the empty field after it: a line holding just one separator gives two
      // fields.
      case FieldStart:
        field.clear();
        if (c == quote) {
          state = Quoted;
        } else if (c == separator) {
          fields.Add("");
          if (last) fields.Add("");
        } else {
          field = c;
          state = Unquoted;
          if (last) fields.Add(field);
        }
        break;
      case Unquoted:
        if (c == separator) {
          fields.Add(field);
          if (last) fields.Add("");
          state = FieldStart;
        } else {
          field += c;
          if (last) fields.Add(field);
        }
        break;
      case Quoted:
        if (c != quote) {
          field += c;
        } else if (last) {
          fields.Add(field);
        } else {
          // The separator that follows ends the field in the unquoted state.
          state = line[i + 1] == separator ? Unquoted : AfterQuote;
        }
        break;
      // Reached after a quote that no separator follows. In "a""b" the second quote leads here,
      // and the third adds one quote and resumes the quoted field, giving a"b.
      case AfterQuote:
        if (c == quote) {
          field += quote;
          state = Quoted;
        }
        break;
    }
  }
}

TcsFile::TcsFile(bool hasHeader, char quote, char separator)
    : hasHeader_(hasHeader), quote_(quote), separator_(separator) {
  if (hasHeader_) lines_.Add("");
}

void TcsFile::LoadFromFile(const std::string& fileName) {
  lines_.SetText(LoadFileToString(fileName));
  // Without this reset, SetRow for the same number would return early and keep the fields of the
  // former file.
  currentRow_ = -1;
  fields_.Clear();
  if (!lines_.Empty() && hasHeader_) {
    header_.Clear();
    TSparseStringList names;
    SplitCSVLine(lines_[0], quote_, separator_, names);
    header_.AddStrings(names.Strings());
  }
}

int32_t TcsFile::RowCount() const {
  const int32_t count = lines_.Count() - (hasHeader_ ? 1 : 0);
  return count < 0 ? 0 : count;
}

void TcsFile::SetRow(int32_t row) {
  if (row == currentRow_) return;
  // A row outside the file raises EStringListError and leaves the selection as it was.
  const std::string& text = lines_[row + (hasHeader_ ? 1 : 0)];
  fields_.Clear();
  SplitCSVLine(text, quote_, separator_, fields_);
  currentRow_ = row;
}
