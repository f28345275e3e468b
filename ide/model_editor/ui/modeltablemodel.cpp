/*
 * Maps grid cells to table cells through two lists: rows_ holds the table rows the provider
 * picked, fields_ the positions of the shown fields. Reads go straight to the table. An edit goes
 * to the table, then the rows are picked again, then OnEdited is called. The table is held by
 * plain pointer, so it must outlive the model.
 */
#include "ide/model_editor/ui/modeltablemodel.h"

#include <algorithm>

#include "framework/ui/qttext.h"
#include "platform/dialogs.h"
#include "platform/process.h"

TModelTableModel::TModelTableModel(TModelTable* table, std::vector<std::string> fields, TRowProvider rows,
                                   QObject* parent)
    : QAbstractTableModel(parent), table_(table), provider_(std::move(rows)) {
  for (const std::string& f : fields) fields_.push_back(table_->FieldIndex(f));
  // The provider runs already here, so whatever it reads must be set before the model is
  // constructed.
  rows_ = provider_();
}

int TModelTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TModelTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TModelTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return ToQString(table_->Value(rows_.at(static_cast<size_t>(index.row())), fields_.at(static_cast<size_t>(index.column()))));
}

QVariant TModelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return ToQString(table_->Fields().at(fields_.at(static_cast<size_t>(section))).Name);
}

Qt::ItemFlags TModelTableModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool TModelTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const size_t row = rows_.at(static_cast<size_t>(index.row()));
  size_t place = 0;
  try {
    place = table_->SetValue(row, fields_.at(static_cast<size_t>(index.column())), FromQString(value.toString()));
  } catch (const std::exception& e) {
    // Called from the grid's commit inside Qt's event handling: a refusal
    // is told here and the cell keeps its value.
    MessageBox(e.what(), ApplicationTitle(), MB_OK | MB_ICONWARNING);
    return false;
  }
  // The edit may move the row or change which rows the provider picks. The rows are picked again
  // before OnEdited, whose receiver may look up the new place with GridRow.
  Reload();
  if (OnEdited) OnEdited(place);
  return true;
}

// With rows_ {4, 7}, grid row 1 gives 7 and grid row 2 gives -1; GridRow(7) gives 1 back.
long TModelTableModel::TableRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < rows_.size() ? static_cast<long>(rows_[static_cast<size_t>(row)]) : -1;
}

int TModelTableModel::GridRow(size_t tableRow) const {
  auto it = std::find(rows_.begin(), rows_.end(), tableRow);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void TModelTableModel::Reload() {
  beginResetModel();
  rows_ = provider_();
  endResetModel();
}
