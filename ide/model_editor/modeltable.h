#pragma once
// A small in-memory table of text fields with fixed widths, the model
// editor's storage: rows in insertion order, or ordered by one index field.
//
//   TModelTable members({{"CLASS", 100}, {"Name", 100}});
//   size_t row = members.Append({{"CLASS", "Visit"}, {"Name", "ward"}});
//   members.Value(row, "Name");                        // "ward"
//   members.RowsWhere({{"CLASS", "Visit"}});           // {row}
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TModelField {
  std::string Name;
  size_t Width;
  bool Integer = false;
};

class TModelTable {
 public:
  using TValues = std::vector<std::pair<std::string, std::string>>;

  explicit TModelTable(std::vector<TModelField> fields);

  const std::vector<TModelField>& Fields() const { return fields_; }
  // Exception "Field '<name>' not found" for an unknown name (ignoring case, as datasets do).
  size_t FieldIndex(const std::string& name) const;

  size_t RowCount() const { return rows_.size(); }
  const std::string& Value(size_t row, const std::string& field) const;
  const std::string& Value(size_t row, size_t field) const;
  // Texts longer than the field's width are cut to it; an integer field
  // takes decimal text or "" only (Exception otherwise). With an index,
  // the row moves to its place: the answer is where it is now.
  size_t SetValue(size_t row, size_t field, const std::string& value);
  size_t SetValue(size_t row, const std::string& field, const std::string& value);
  // The new row's index; unnamed fields are empty.
  size_t Append(const TValues& values);
  void Delete(size_t row);
  void Clear() { rows_.clear(); }
  // The rows whose named fields hold exactly these texts, in table order.
  std::vector<size_t> RowsWhere(const TValues& values) const;

  // Orders the rows by the field's text (byte order, stable) from now on.
  void SetIndexField(const std::string& field);

 private:
  size_t Place(size_t row);

  std::vector<TModelField> fields_;
  std::vector<std::vector<std::string>> rows_;
  int64_t index_ = -1;
};
