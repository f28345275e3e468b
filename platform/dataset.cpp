/*
 * Keeps each record as a row of strings, one per field. A field holds no value itself: it reads
 * through ActiveRow and writes to buffer_. Insert opens that buffer, field assignments fill it,
 * then Post moves it into rows_ or Cancel drops it.
 */
#include "platform/dataset.h"

#include <utility>

// ---- TField --------------------------------------------------------------

TField::TField(TDataSet* dataSet, std::string name, TFieldType type, int32_t index)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), index_(index) {}

std::string TField::AsString() const {
  const TDataSet::TRow* row = dataSet_->ActiveRow();
  return row ? (*row)[static_cast<size_t>(index_)] : std::string();
}

int32_t TField::AsInteger() const {
  const std::string text = AsString();
  return text.empty() ? 0 : StrToInt(text);
}

void TField::SetAsString(const std::string& value) {
  dataSet_->CheckInserting();
  std::string stored = value;
  // Converted before the buffer is touched, so a failing conversion leaves the field's earlier
  // text and the open row. Empty text is kept and reads back as 0.
  if (type_ == ftInteger && !value.empty()) stored = IntToStr(StrToInt(value));
  dataSet_->buffer_[static_cast<size_t>(index_)] = std::move(stored);
}

// ---- TDataSet ------------------------------------------------------------

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() = default;

TField* TDataSet::AddField(const std::string& name, TFieldType type) {
  // A row is sized to the field count when Insert opens it, so a later field's index would lie
  // past the end of existing rows.
  if (!rows_.empty() || state_ != dsBrowse) throw EDatabaseError("Cannot add fields to a dataset with records");
  fields_.push_back(std::make_unique<TField>(this, name, type, FieldCount()));
  return fields_.back().get();
}

TField* TDataSet::Fields(int32_t index) const {
  if (index < 0 || index >= FieldCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return fields_[static_cast<size_t>(index)].get();
}

TField* TDataSet::FieldByName(const std::string& name) const {
  for (const auto& field : fields_) {
    if (SameText(field->FieldName(), name)) return field.get();
  }
  throw EDatabaseError("Field '" + name + "' not found");
}

void TDataSet::Insert() {
  if (state_ == dsInsert) throw EDatabaseError("Dataset already in insert mode");
  buffer_.assign(fields_.size(), std::string());
  state_ = dsInsert;
}

void TDataSet::Post() {
  CheckInserting();
  if (current_ > RecordCount()) current_ = RecordCount();
  // current_ is unchanged and so names the new record: with two records and current_ 1, the new
  // one takes index 1 and the old one moves to 2. At Eof the row is appended.
  rows_.insert(rows_.begin() + current_, std::move(buffer_));
  buffer_.clear();
  state_ = dsBrowse;
}

void TDataSet::Cancel() {
  buffer_.clear();
  state_ = dsBrowse;
}

void TDataSet::EmptyDataSet() {
  Cancel();
  rows_.clear();
  current_ = 0;
}

const TDataSet::TRow* TDataSet::ActiveRow() const {
  if (state_ == dsInsert) return &buffer_;
  return Eof() ? nullptr : &rows_[static_cast<size_t>(current_)];
}

void TDataSet::CheckInserting() const {
  if (state_ != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
}
