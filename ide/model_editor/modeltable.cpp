#include "ide/model_editor/modeltable.h"

#include <algorithm>

#include "platform/sysutils.h"

TModelTable::TModelTable(std::vector<TModelField> fields) : fields_(std::move(fields)) {}

size_t TModelTable::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameText(fields_[i].Name, name)) return i;
  throw Exception("Field '" + name + "' not found");
}

const std::string& TModelTable::Value(size_t row, size_t field) const { return rows_.at(row).at(field); }

const std::string& TModelTable::Value(size_t row, const std::string& field) const {
  return Value(row, FieldIndex(field));
}

size_t TModelTable::SetValue(size_t row, size_t field, const std::string& value) {
  const TModelField& f = fields_.at(field);
  std::string text = value.substr(0, f.Width);
  if (f.Integer && !text.empty()) {
    int32_t number = 0;
    if (!TryStrToInt(text, number)) throw Exception("'" + text + "' is not a valid integer value");
    text = std::to_string(number);
  }
  rows_.at(row).at(field) = std::move(text);
  return Place(row);
}

size_t TModelTable::SetValue(size_t row, const std::string& field, const std::string& value) {
  return SetValue(row, FieldIndex(field), value);
}

size_t TModelTable::Append(const TValues& values) {
  rows_.emplace_back(fields_.size());
  size_t row = rows_.size() - 1;
  try {
    for (const auto& [name, value] : values) row = SetValue(row, FieldIndex(name), value);
  } catch (...) {
    rows_.erase(rows_.begin() + static_cast<ptrdiff_t>(row));
    throw;
  }
  return row;
}

void TModelTable::Delete(size_t row) {
  if (row >= rows_.size()) throw Exception("row " + std::to_string(row) + " out of range");
  rows_.erase(rows_.begin() + static_cast<ptrdiff_t>(row));
}

std::vector<size_t> TModelTable::RowsWhere(const TValues& values) const {
  std::vector<std::pair<size_t, const std::string*>> tests;
  for (const auto& [name, value] : values) tests.emplace_back(FieldIndex(name), &value);
  std::vector<size_t> out;
  for (size_t r = 0; r < rows_.size(); ++r)
    if (std::all_of(tests.begin(), tests.end(), [&](const auto& t) { return rows_[r][t.first] == *t.second; }))
      out.push_back(r);
  return out;
}

void TModelTable::SetIndexField(const std::string& field) {
  index_ = static_cast<int64_t>(FieldIndex(field));
  const size_t f = static_cast<size_t>(index_);
  std::stable_sort(rows_.begin(), rows_.end(), [f](const auto& a, const auto& b) { return a[f] < b[f]; });
}

size_t TModelTable::Place(size_t row) {
  if (index_ < 0) return row;
  const size_t f = static_cast<size_t>(index_);
  std::vector<std::string> moved = std::move(rows_[row]);
  rows_.erase(rows_.begin() + static_cast<ptrdiff_t>(row));
  // After the rows of equal text: a row keeps its place among its equals.
  auto at = std::upper_bound(rows_.begin(), rows_.end(), moved[f],
                             [f](const std::string& key, const auto& r) { return key < r[f]; });
  const size_t place = static_cast<size_t>(at - rows_.begin());
  rows_.insert(at, std::move(moved));
  return place;
}
