#pragma once
// Comma-separated files read one row at a time (TcsFile), and the string
// list that reads and writes at any index (TSparseStringList) that holds a
// row's fields.
//
//   TcsFile csv;                 // header line, '"' quotes, ',' separates
//   csv.LoadFromFile("NhinTermMap.txt");
//   for (int32_t r = 0; r < csv.RowCount(); ++r) { csv.SetRow(r); use(csv.GetField(0)); }
#include <cstdint>
#include <string>

#include "platform/classes.h"

class TSparseStringList {
 public:
  // The string at index; empty at or beyond Count (and below 0).
  std::string Get(int32_t index) const;
  // Appends empty strings until Count exceeds index, then stores text there.
  void Put(int32_t index, const std::string& text);
  int32_t Count() const { return strings_.Count(); }
  int32_t Add(const std::string& text) { return strings_.Add(text); }
  void Clear() { strings_.Clear(); }
  TStringList& Strings() { return strings_; }
  const TStringList& Strings() const { return strings_; }

 private:
  TStringList strings_;
};

// Splits one line into fields (appended to fields). A quoted field may hold
// the separator, and two quotes in a row stand for one; characters after a
// closing quote are dropped up to the separator; a line that ends inside a
// quoted field loses that field; a separator that ends the line adds an
// empty field after it; an empty line gives none.
void SplitCSVLine(const std::string& line, char quote, char separator, TSparseStringList& fields);

class TcsFile {
 public:
  // With hasHeader, line 0 is the header and Lines starts with one empty line.
  explicit TcsFile(bool hasHeader = true, char quote = '"', char separator = ',');
  virtual ~TcsFile() = default;

  // Lines become the file's lines (EFOpenError / EReadError pass on); no row
  // is selected; with a header, Header holds the fields of line 0.
  void LoadFromFile(const std::string& fileName);
  // The lines after the header; never below 0.
  int32_t RowCount() const;
  // Selects a row (counted after the header) and splits it into Fields; a
  // row outside the file raises EStringListError.
  void SetRow(int32_t row);
  // A field of the selected row; empty past the last field.
  std::string GetField(int32_t index) const { return fields_.Get(index); }

  TStringList& Lines() { return lines_; }
  const TStringList& Header() const { return header_; }
  const TSparseStringList& Fields() const { return fields_; }
  int32_t CurrentRow() const { return currentRow_; }
  bool HasHeader() const { return hasHeader_; }
  char Quote() const { return quote_; }
  char Separator() const { return separator_; }

 private:
  TStringList lines_;
  TStringList header_;
  TSparseStringList fields_;
  bool hasHeader_;
  char quote_;
  char separator_;
  int32_t currentRow_ = -1;
};
