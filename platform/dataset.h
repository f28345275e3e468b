#pragma once
// The platform's in-memory database dataset: a table of typed fields whose
// rows are added by Insert, field assignment and Post, and read back through
// a current-record cursor.
//
//   TDataSet data;
//   data.AddField("Code", ftString);
//   data.AddField("Count", ftInteger);
//   data.Insert();
//   data.Fields(0)->SetAsString("MC");
//   data.Fields(1)->SetAsString("x");   // EConvertError: the row is still open
//   data.Cancel();                      // dropped; Post would have added it
//   for (data.First(); !data.Eof(); data.Next()) use(data.Fields(0)->AsString());
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

enum TFieldType { ftString, ftInteger };
enum TDataSetState { dsBrowse, dsInsert };

class TDataSet;

// One column. Its value is that of the dataset's current record, or of the
// row being inserted.
class TField : public TObject {
 public:
  TField(TDataSet* dataSet, std::string name, TFieldType type, int32_t index);
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int32_t Index() const { return index_; }

  // "" on an empty dataset.
  std::string AsString() const;
  // EConvertError for a value that is not an integer; 0 for an empty one.
  int32_t AsInteger() const;
  // Only while inserting (EDatabaseError "Dataset not in edit or insert
  // mode"). An integer field takes only integer text (EConvertError
  // "'<text>' is not a valid integer value") and keeps it in decimal.
  void SetAsString(const std::string& value);

 private:
  TDataSet* dataSet_;
  std::string name_;
  TFieldType type_;
  int32_t index_;
};

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  // Fields are added while the dataset holds no rows and is browsing
  // (EDatabaseError "Cannot add fields to a dataset with records").
  TField* AddField(const std::string& name, TFieldType type);
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  // EListError outside 0 .. FieldCount() - 1.
  TField* Fields(int32_t index) const;
  // Compared ignoring case; EDatabaseError "Field '<name>' not found".
  TField* FieldByName(const std::string& name) const;

  TDataSetState State() const { return state_; }
  // Opens an empty row; Post puts it before the current record. A row
  // already open raises EDatabaseError "Dataset already in insert mode".
  void Insert();
  // The open row becomes a record and the current one.
  void Post();
  // Drops the open row; nothing while browsing.
  void Cancel();
  // Removes every record (an open row too).
  void EmptyDataSet();

  int32_t RecordCount() const { return static_cast<int32_t>(rows_.size()); }
  void First() { current_ = 0; }
  void Next() {
    if (current_ < RecordCount()) ++current_;
  }
  // Past the last record, or no records.
  bool Eof() const { return current_ >= RecordCount(); }

 private:
  friend class TField;
  using TRow = std::vector<std::string>;
  // The open row while inserting, else the current record (nullptr on none).
  const TRow* ActiveRow() const;
  void CheckInserting() const;

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TRow> rows_;
  TRow buffer_;
  TDataSetState state_ = dsBrowse;
  int32_t current_ = 0;
};
