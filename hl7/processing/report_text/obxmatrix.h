#pragma once
// The cumulative result matrix: one patient's values of the same tests side
// by side, one column per result (its date) and one row per test. Rows are
// found by the test's display name or its label and take a value only when
// its type, units and reference range fit; five header rows (year, date,
// time, test, titles) lead. The matrix is written as a plain-text table or
// as PIT "301" lines.
//
//   TOBXMatrix matrix;
//   matrix.AddGroup(result, 0, codes);     // result: positioned on one order group
//   std::string table = matrix.PlainTable(3);
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/report_text/obxdisplay.h"

struct ICumulativeSpecification : IInterface {
  static constexpr TGUID IID = MakeGUID("{5AD0721B-2813-48ED-82A4-4EA7E3C413A2}");
  using Parent = IInterface;
  virtual Ref<IHL7CEList> GetCodes() = 0;
  virtual std::string GetEndDate() = 0;
  virtual int32_t GetMaxColumns() = 0;
  virtual std::string GetStartDate() = 0;
  virtual void SetCodes(IHL7CEList* codes) = 0;
  virtual void SetEndDate(const std::string& date) = 0;
  virtual void SetMaxColumns(int32_t count) = 0;
  virtual void SetStartDate(const std::string& date) = 0;
};

// The tests wanted (an empty CE list at first), the period of prior results
// (HL7 date/time texts, empty for open) and the column limit (3).
class TCumulativeSpecification : public Implements<TebInterfacedObject, ICumulativeSpecification> {
 public:
  TCumulativeSpecification();
  Ref<IHL7CEList> GetCodes() override { return codes_; }
  std::string GetEndDate() override { return endDate_; }
  int32_t GetMaxColumns() override { return maxColumns_; }
  std::string GetStartDate() override { return startDate_; }
  void SetCodes(IHL7CEList* codes) override { codes_ = Ref<IHL7CEList>(codes); }
  void SetEndDate(const std::string& date) override { endDate_ = date; }
  void SetMaxColumns(int32_t count) override { maxColumns_ = count; }
  void SetStartDate(const std::string& date) override { startDate_ = date; }

 private:
  Ref<IHL7CEList> codes_;
  std::string endDate_, startDate_;
  int32_t maxColumns_ = 3;
};

class TOBXList;

// One row of the matrix. Cells per column n: "R"+n display text, "RA"+n
// abnormal flags, "RRR"+n graph position, "KEYID"+n test number.
class TDisplayRow : public TObject {
 public:
  TDisplayRow(TOBXList* owner, std::string key) : Key(std::move(key)), owner_(owner) {}

  std::string Cell(const std::string& name, int32_t column) const;
  void SetCell(const std::string& name, int32_t column, const std::string& value);
  // Whether the row takes obx for column; byKey when the row was found by the OBX's key.
  bool Accepts(IOBX* obx, int32_t column, bool byKey) const;
  // Writes obx into column: test number, flags, display text, graph position, sub-ID.
  void Take(IOBX* obx, int32_t column);

  bool NewGroup = false;
  std::string Range;
  std::string Label;
  std::string Units;
  std::string ValueType;  // "DATE_HEADER", "TIME_HEADER", "LINK", "TITLES" in header rows
  std::string SubID;
  std::string Key;

 private:
  TOBXList* owner_;
  std::vector<std::pair<std::string, std::string>> cells_;
};

class TOBXList : public TObject {
 public:
  TOBXList() = default;
  // The row labels come from this source; without one, from the site registrar's.
  explicit TOBXList(Ref<ILOINCNameManager> names) : names_(std::move(names)) {}

  void Clear();
  // A column for date (an HL7 date/time) showing testText when it is "EBOLA".
  void AddColumn(const std::string& date, const std::string& testText);
  void AddOBX(IOBX* obx);

  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  TDisplayRow& Row(int32_t index) const { return *rows_.at(static_cast<size_t>(index)); }
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  // The column number shown at display position (newest first when reversed).
  int32_t ColumnAt(int32_t position) const;
  // The row's text at display position: its display text and, with flags shown, its flags.
  std::string CellText(const TDisplayRow& row, int32_t position) const;

  bool Reversed = true;
  bool ShowFlags = true;
  std::string CurrentTest;
  int32_t CurrentColumn() const { return currentColumn_; }

 private:
  friend class TDisplayRow;
  std::string LabelOf(IHL7CE* code);
  TDisplayRow* NewRow(size_t at, bool newGroup, const std::string& label, const std::string& key, IOBX* obx);

  Ref<ILOINCNameManager> names_;
  std::string previousLabel_;
  std::vector<std::unique_ptr<TDisplayRow>> rows_;
  int32_t currentColumn_ = 0;
  std::vector<std::pair<std::string, int32_t>> columns_;  // date key -> column number, sorted
};

// The widths of a table of the last n columns.
struct TMatrixWidths {
  size_t Label = 0;
  std::vector<size_t> Columns;  // per shown position
  int32_t First = 0;            // the first shown display position
  size_t Units = 5;
  size_t Range = 10;
};

class TOBXMatrix : public TObject {
 public:
  TOBXMatrix() = default;
  explicit TOBXMatrix(Ref<ILOINCNameManager> names) : list_(std::move(names)) {}

  void Clear() { list_.Clear(); }
  // Adds the order group result is positioned on when one of its OBX is a
  // wanted test: a column for OBR-7, then every wanted OBX.
  void AddGroup(IMESSAGE_RESULT* result, int32_t groupNumber, IHL7CEList* codes);
  // A column for OBX-14, then the OBX.
  void AddObservation(IOBX* obx);
  void SetReversed(bool reversed) { list_.Reversed = reversed; }
  int32_t RowCount() const { return list_.RowCount(); }
  TDisplayRow& Row(int32_t index) const { return list_.Row(index); }
  TOBXList& List() { return list_; }

  TMatrixWidths Widths(int32_t columns) const;
  // An empty line, then one line per row of the last columns columns.
  std::string PlainTable(int32_t columns) const;
  // The PIT "301" lines headed "Cumulative results".
  std::string PITLines(int32_t columns) const;

 private:
  TOBXList list_;
};

struct IOBXMatrixIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{221E5CFB-7170-45C0-9559-3BBFF3145499}");
  using Parent = IInterface;
  virtual bool AtEnd() = 0;
  virtual int32_t GetPosition() = 0;
  virtual bool NextGroup(std::vector<TDisplayRow*>& rows) = 0;
  virtual bool Next(TDisplayRow*& row) = 0;
  virtual void Reset() = 0;
};

// A walk over a matrix's rows, ordered by the row keys of an optional
// order list; the descendants say how.
class TOBXMatrixIterator : public Implements<TebInterfacedObject, IOBXMatrixIterator> {
 public:
  TOBXMatrixIterator(const TOBXMatrix& matrix, std::vector<std::string> order = {})
      : matrix_(matrix), order_(std::move(order)) {}

 protected:
  const TOBXMatrix& matrix_;
  std::vector<std::string> order_;
  std::vector<TDisplayRow*> rows_;  // the prepared sequence
  int32_t position_ = -1;           // -1 until prepared
};

// The rows in list order; past the five header rows, rows whose keys the
// order list holds come first, in its order.
class TOBXMatrixGraphIterator : public TOBXMatrixIterator {
 public:
  using TOBXMatrixIterator::TOBXMatrixIterator;
  bool AtEnd() override;
  int32_t GetPosition() override { return position_; }
  bool NextGroup(std::vector<TDisplayRow*>& rows) override;
  bool Next(TDisplayRow*& row) override;
  void Reset() override { position_ = 0; }

 private:
  void Prepare();
};
