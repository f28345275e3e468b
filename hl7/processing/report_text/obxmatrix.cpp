/*
 * Collects observation results into a grid of text cells and renders it as a table. A result first
 * opens a column, numbered by arrival and filed by date, and is then matched to a row that can
 * hold it or gets a new one. Cells are stored under the column number while output asks by display
 * position, and the sorted column list translates between the two. Both table writers measure
 * widths first, then walk the rows through an iterator that takes its list of rows on first use. A
 * column has to be opened before its results are added, since they go to the current column.
 */
#include "hl7/processing/report_text/obxmatrix.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/strutils.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/report_text/pitwriter.h"
#include "hl7/processing/report_text/unitmanager.h"
#include "hl7/segments/textcodecs.h"
#include "platform/sysutils.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kMaxMeasuredColumns = 100;
constexpr size_t kHeaderRows = 5;  // YEAR, DATE, TIME, TESTNAME, TITLES: AddColumn puts them first

bool IsHeaderKey(const std::string& key) {
  return key == "YEAR" || key == "DATE" || key == "TIME" || key == "TESTNAME" || key == "TITLES";
}

// %g keeps six significant digits and drops trailing zeros, so 0.55 gives "0.55" and 1.0 gives
// "1".
std::string GeneralNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// ---- TCumulativeSpecification ------------------------------------------

TCumulativeSpecification::TCumulativeSpecification() : codes_(Ref<IHL7CEList>(new TCEDecoder)) {}

// ---- TDisplayRow -------------------------------------------------------

std::string TDisplayRow::Cell(const std::string& name, int32_t column) const {
  // Name and number are joined without a separator: "R" and column 12 give "R12". This stays
  // unambiguous as long as no cell name ends in a digit.
  const std::string key = name + std::to_string(column);
  for (const auto& [cell, value] : cells_)
    if (cell == key) return value;
  // A cell that was never written reads like one written with empty text. Accepts counts both as
  // free.
  return "";
}

void TDisplayRow::SetCell(const std::string& name, int32_t column, const std::string& value) {
  const std::string key = name + std::to_string(column);
  for (auto& [cell, old] : cells_) {
    if (cell == key) {
      old = value;
      return;
    }
  }
  cells_.emplace_back(key, value);
}

bool TDisplayRow::Accepts(IOBX* obx, int32_t column, bool byKey) const {
  const std::string type = obx->GetValue_Type();
  // NM and SN may share a row, so a test reported once as 5 and once as <5 stays on one line.
  // Other types must match exactly, apart from case.
  const bool numeric = (SameText(type, "SN") && SameText(ValueType, "NM")) ||
                       (SameText(type, "NM") && SameText(ValueType, "SN"));
  if (!SameText(type, ValueType) && !numeric) return false;
  // The range is compared as text, so "3.5-5.0" and "3.5 - 5.0" end up in different rows. That
  // keeps the single range shown for a row true for its values.
  if (obx->GetReferences_Range() != Range) return false;
  if (!GetUnitManager()->SameUnits(obx->GetUnits()->GetIdentifier(), Units)) return false;
  // A second result of the same name in the same column must not replace the first. The row is
  // refused when the cell already has text or flags, and AddOBX then looks for or makes another
  // row.
  if (byKey && SameText(GetObservationDisplayName(obx->GetObservation_Identifier().get()), Key))
    return Cell("R", column).empty() && Cell("RA", column).empty();
  return true;
}

void TDisplayRow::Take(IOBX* obx, int32_t column) {
  // The number comes from the list's CurrentTest, which therefore has to be set before the result
  // is added.
  SetCell("KEYID", column, owner_->CurrentTest);
  TOBXValueDisplay display(obx);
  if (display.IsAbnormal()) SetCell("RA", column, display.GetAbnormalFlagsText());
  if (ValueType == "FT") {
    // Formatted text does not fit a table cell, so the cell stays empty while any flag set above
    // is kept.
    SetCell("R", column, "");
  } else {
    SetCell("R", column, display.GetDisplayText());
    double low = 0, high = 0;
    // A graph position exists only when the reference range parses into two limits. Without one no
    // RRR cell is written.
    if (obx->GetObservation_Identifier()->GetIdentifier() != "ZV-TEXT" && ParseReferenceRange(Range, low, high, 0)) {
      const double value = display.GetNumericValue();
      double position;
      if (value >= low) {
        // The normal range maps to 0.1 up to 1.0, and values above the high limit pass 1.0. With
        // limits 2 and 6 a value of 4 gives (4-2)/(6-2)*0.9+0.1 = 0.55.
        position = (value - low) / (high - low) * 0.9 + 0.1;
      } else if (low == 0) {
        position = 0.01;  // below a low limit of 0: the lowest mark, not a division by zero
      } else {
        // Values below the low limit share the narrow band under 0.1. With a low limit of 2 a
        // value of 1 gives 0.5*0.09+0.01 = 0.055.
        position = value / low * 0.09 + 0.01;
      }
      SetCell("RRR", column, GeneralNumber(position));
    }
  }
  // The sub-ID belongs to the row, not the column, so it is that of the result taken last.
  SubID = obx->GetObservation_SubID();
}

// ---- TOBXList ----------------------------------------------------------

void TOBXList::Clear() {
  // Dropping the rows also drops the header rows, which the next AddColumn builds again. Reversed
  // returns to true, so a caller wanting the other direction sets it after clearing; ShowFlags and
  // the name source are kept.
  rows_.clear();
  columns_.clear();
  previousLabel_.clear();
  currentColumn_ = 0;
  CurrentTest.clear();
  Reversed = true;
}

std::string TOBXList::LabelOf(IHL7CE* code) {
  // The registrar is asked only when a label is first needed and no source was passed to the
  // constructor.
  if (!names_) names_ = GetHL7Registrar()->GetLOINCNameManager();
  return names_->GetLOINCName(code);
}

void TOBXList::AddColumn(const std::string& date, const std::string& testText) {
  // The headers are made only while the list is empty. If a result were added before the first
  // column, they would never appear and the fixed row numbers below would hit result rows.
  if (rows_.empty()) {
    const struct {
      const char* key;
      const char* type;
      const char* range;
      const char* units;
    } headers[] = {{"YEAR", "DATE_HEADER", "Year", ""},
                   {"DATE", "DATE_HEADER", "Day/Month", ""},
                   {"TIME", "TIME_HEADER", "Time", ""},
                   {"TESTNAME", "LINK", "", ""},
                   {"TITLES", "TITLES", "Ref Range", "Units"}};
    for (const auto& h : headers) {
      auto row = std::make_unique<TDisplayRow>(this, h.key);
      row->ValueType = h.type;
      row->Range = h.range;
      row->Units = h.units;
      rows_.push_back(std::move(row));
    }
  }
  // The number is the count before insertion and never changes afterwards. Cells already written
  // stay valid when an older date is later filed in front: adding March, then January gives March
  // number 0 and January number 1, listed as 1, 0.
  const int32_t column = ColumnCount();
  // HL7 dates run from year down to seconds, so comparing them as text sorts them by time once the
  // zone suffix is gone. An empty date sorts before all others.
  const std::string key = StripHL7TimeZone(date);
  // Before any equal key already there: the later of two equal dates shows first.
  auto at = std::lower_bound(columns_.begin(), columns_.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
  columns_.insert(at, {key, column});
  currentColumn_ = column;
  // The first eight characters are the day and the rest is the time: "202403150930" splits into
  // "20240315" and "0930". A date without a time leaves the time part empty.
  const std::string datePart = key.substr(0, 8), timePart = key.size() > 8 ? key.substr(8) : "";
  Row(0).SetCell("R", column, FormatHL7DateLocal(datePart, "yyyy"));
  Row(1).SetCell("R", column, FormatHL7DateLocal(datePart, "dd.mm"));
  Row(2).SetCell("R", column, FormatHL7TimeLocal(timePart, "hh:nn"));
  // YEAR, DATE, TIME and TESTNAME carry the test number; TITLES, the fifth row, does not.
  for (int32_t i = 0; i < 4; ++i) Row(i).SetCell("KEYID", column, CurrentTest);
  if (testText == "EBOLA") Row(3).SetCell("R", column, "EBOLA");
}

TDisplayRow* TOBXList::NewRow(size_t at, bool newGroup, const std::string& label, const std::string& key, IOBX* obx) {
  auto row = std::make_unique<TDisplayRow>(this, key);
  row->NewGroup = newGroup;
  row->Label = label;
  row->ValueType = obx->GetValue_Type();
  row->Units = obx->GetUnits()->GetIdentifier();
  row->Range = obx->GetReferences_Range();
  // The pointer stays valid after the move, because the list owns the row through a unique_ptr and
  // shifts only that when it inserts.
  TDisplayRow* made = row.get();
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  made->Take(obx, currentColumn_);
  return made;
}

void TOBXList::AddOBX(IOBX* obx) {
  Ref<IHL7CE> code = obx->GetObservation_Identifier();
  const std::string key = GetObservationDisplayName(code.get());
  const std::string label = LabelOf(code.get());
  const bool newGroup = label != previousLabel_;
  // Remembered before any return below, so the next result is compared with this one even if this
  // one made no row.
  previousLabel_ = label;

  // The header rows are no results: a result whose name or label matches
  // one (an empty label matches them all) still gets a row below them.
  const size_t first = std::min(kHeaderRows, rows_.size());
  size_t found = rows_.size();
  bool byKey = false;
  // The display name is tried over all result rows before any label is considered, so a name match
  // further down wins over a label match further up.
  for (size_t i = first; i < rows_.size() && found == rows_.size(); ++i)
    if (SameText(rows_[i]->Key, key)) found = i, byKey = true;
  for (size_t i = first; i < rows_.size() && found == rows_.size(); ++i)
    if (SameText(rows_[i]->Label, label)) found = i;
  if (found == rows_.size()) {
    NewRow(rows_.size(), newGroup, label, key, obx);
    return;
  }
  if (rows_[found]->Accepts(obx, currentColumn_, byKey)) {
    rows_[found]->Take(obx, currentColumn_);
    return;
  }
  // The found row cannot take the value, perhaps because of other units or a filled cell. Rows of
  // the same name stand next to each other, so only the run directly after it is tried.
  size_t next = found + 1;
  for (; next < rows_.size() && SameText(rows_[next]->Key, key); ++next) {
    if (rows_[next]->Accepts(obx, currentColumn_, true)) {
      rows_[next]->Take(obx, currentColumn_);
      return;
    }
  }
  // The row joins an existing test and so never starts a group, which lets NextGroup return it
  // together with the rows before it.
  NewRow(next < rows_.size() ? next : found + 1, false, label, key, obx);
}

int32_t TOBXList::ColumnAt(int32_t position) const {
  const int32_t count = ColumnCount();
  // Positions outside the table give -1, which CellText turns into an empty text.
  if (position < 0 || position >= count) return -1;
  // The list ascends by date, so reversed display reads it from the end: with three columns,
  // position 0 takes entry 2.
  return columns_[static_cast<size_t>(Reversed ? count - 1 - position : position)].second;
}

std::string TOBXList::CellText(const TDisplayRow& row, int32_t position) const {
  const int32_t column = ColumnAt(position);
  if (column < 0) return "";
  std::string text = row.Cell("R", column);
  const std::string flags = row.Cell("RA", column);
  if (ShowFlags && !flags.empty()) text += " " + flags;
  return text;
}

// ---- TOBXMatrix --------------------------------------------------------

void TOBXMatrix::AddGroup(IMESSAGE_RESULT* result, int32_t groupNumber, IHL7CEList* codes) {
  // Reading the results moves the message's own cursor, so its position is saved here and put back
  // after the loop for the caller.
  const int32_t kept = result->GetOBXIndex();
  const int32_t count = result->GetOBXCount();
  std::vector<Ref<IOBX>> wanted;
  for (int32_t x = 0; x < count; ++x) {
    result->SetOBXIndex(x);
    Ref<IOBX> obx = result->GetOBX();
    if (obx && CEListContains(obx->GetObservation_Identifier().get(), codes)) wanted.push_back(obx);
  }
  result->SetOBXIndex(kept);
  // Gathering first means a group without a wanted test leaves no empty column behind.
  if (wanted.empty()) return;
  list_.CurrentTest = std::to_string(groupNumber);
  Ref<IOBR> obr = result->GetOBR();
  list_.AddColumn(obr ? obr->GetObservation_Date() : "", obr ? obr->GetUniversal_Service_ID()->GetText() : "");
  for (const Ref<IOBX>& obx : wanted) list_.AddOBX(obx.get());
}

void TOBXMatrix::AddObservation(IOBX* obx) {
  // Unlike AddGroup this sets no test number; the cells get whatever CurrentTest holds.
  list_.AddColumn(obx->GetDate_Of_Observation(), "");
  list_.AddOBX(obx);
}

TMatrixWidths TOBXMatrix::Widths(int32_t columns) const {
  TMatrixWidths widths;
  const int32_t total = list_.ColumnCount();
  // First is a display position, not a column number. Five columns with a limit of 3 give First 2
  // and show positions 2 to 4; a negative limit counts as 0.
  widths.First = std::max(0, total - std::max(columns, 0));
  widths.Columns.assign(static_cast<size_t>(total - widths.First), 0);
  for (int32_t r = 0; r < list_.RowCount(); ++r) {
    const TDisplayRow& row = list_.Row(r);
    widths.Label = std::max(widths.Label, row.Label.size());
    widths.Units = std::max(widths.Units, row.Units.size());
    widths.Range = std::max(widths.Range, row.Range.size());
    // Positions past the measuring limit keep width 0, so only the two blanks of spacing are
    // reserved for them.
    for (size_t c = 0; c < widths.Columns.size() && c < kMaxMeasuredColumns; ++c)
      widths.Columns[c] = std::max(widths.Columns[c], list_.CellText(row, widths.First + static_cast<int32_t>(c)).size());
  }
  return widths;
}

std::string TOBXMatrix::PlainTable(int32_t columns) const {
  const TMatrixWidths w = Widths(columns);
  std::string text = kLineEnd;
  Ref<IOBXMatrixIterator> rows(new TOBXMatrixGraphIterator(*this));
  for (TDisplayRow* row = nullptr; rows->Next(row);) {
    text += PadRight(row->Label, static_cast<int32_t>(w.Label + 2));
    for (size_t c = 0; c < w.Columns.size(); ++c)
      text += CenterText(list_.CellText(*row, w.First + static_cast<int32_t>(c)), static_cast<int32_t>(w.Columns[c] + 2));
    text += PadLeft(row->Units, static_cast<int32_t>(w.Units + 2));
    text += PadLeft(row->Range, static_cast<int32_t>(w.Range + 2));
    text += kLineEnd;
  }
  return text;
}

std::string TOBXMatrix::PITLines(int32_t columns) const {
  const TMatrixWidths w = Widths(columns);
  TStringBuffer out(4096, 4096);
  TPITWriter pit(out);
  pit.Line("301", " ");
  pit.Line("301", " ~FG01~Cumulative results~FG99~");
  pit.Line("301", " ");
  Ref<IOBXMatrixIterator> rows(new TOBXMatrixGraphIterator(*this));
  for (TDisplayRow* row = nullptr; rows->Next(row);) {
    std::string line = " " + PadRight(row->Label, static_cast<int32_t>(w.Label + 2));
    const bool header = IsHeaderKey(row->Key);
    if (header) line += "~FG01~";
    for (size_t c = 0; c < w.Columns.size(); ++c) {
      const int32_t position = w.First + static_cast<int32_t>(c);
      // The cell is padded before the colour markers go round it, because the widths count visible
      // text only and markers inside would shift the columns.
      const std::string cell = PadRight(list_.CellText(*row, position), static_cast<int32_t>(w.Columns[c] + 2));
      const bool flagged = !header && !row->Cell("RA", list_.ColumnAt(position)).empty();
      line += flagged ? "~FG04~" + cell + "~FG99~" : cell;
    }
    if (header) line += "~FG99~";
    line += PadLeft(row->Units, static_cast<int32_t>(w.Units + 2));
    line += PadLeft(row->Range, static_cast<int32_t>(w.Range + 2));
    pit.Line("301", line);
  }
  return out.GetText();
}

// ---- TOBXMatrixGraphIterator -------------------------------------------

void TOBXMatrixGraphIterator::Prepare() {
  rows_.clear();
  const int32_t count = matrix_.RowCount();
  std::vector<TDisplayRow*> rest;
  // The leading five rows are the headers and keep their place; only the rows after them are open
  // to reordering.
  for (int32_t i = 0; i < count; ++i) (i < 5 || count <= 4 ? rows_ : rest).push_back(&matrix_.Row(i));
  const int64_t orderSize = static_cast<int64_t>(order_.size());
  auto sortKey = [&](size_t index) {
    const TDisplayRow* row = rest[index];
    const int64_t listIndex = static_cast<int64_t>(index) + 5;
    auto in = std::find(order_.begin(), order_.end(), row->Key);
    if (in == order_.end()) return listIndex;
    // Listed keys become negative and so sort before unlisted ones, which keep their list index.
    // With two keys in the order, a row of the first at index 7 gets -2*10000+7 = -19993, one of
    // the second at index 5 gets -9995. Rows sharing a key stay in list order. This holds while
    // list indexes stay below 10000.
    return (static_cast<int64_t>(in - order_.begin()) - orderSize) * 10000 + listIndex;
  };
  std::vector<size_t> indexes(rest.size());
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
  std::stable_sort(indexes.begin(), indexes.end(), [&](size_t a, size_t b) { return sortKey(a) < sortKey(b); });
  for (size_t i : indexes) rows_.push_back(rest[i]);
  position_ = 0;
}

bool TOBXMatrixGraphIterator::AtEnd() {
  // A position of -1 means the sequence is not built yet. Rows added to the matrix after this
  // point are not part of the walk.
  if (position_ < 0) Prepare();
  return position_ >= static_cast<int32_t>(rows_.size());
}

bool TOBXMatrixGraphIterator::Next(TDisplayRow*& row) {
  if (AtEnd()) return false;
  row = rows_[static_cast<size_t>(position_++)];
  return true;
}

bool TOBXMatrixGraphIterator::NextGroup(std::vector<TDisplayRow*>& rows) {
  rows.clear();
  if (AtEnd()) return false;
  rows.push_back(rows_[static_cast<size_t>(position_++)]);
  // A group runs until the next row marked NewGroup. Header rows never carry that mark, so the
  // first call returns them together.
  while (position_ < static_cast<int32_t>(rows_.size()) && !rows_[static_cast<size_t>(position_)]->NewGroup)
    rows.push_back(rows_[static_cast<size_t>(position_++)]);
  return true;
}
