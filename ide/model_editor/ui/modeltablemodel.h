#pragma once
// A grid's view of a model table: the given fields as columns over the rows
// a provider picks (a detail link's rows, or all), editable in place.
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "ide/model_editor/modeltable.h"

class TModelTableModel : public QAbstractTableModel {
 public:
  using TRowProvider = std::function<std::vector<size_t>()>;
  TModelTableModel(TModelTable* table, std::vector<std::string> fields, TRowProvider rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A value the table refuses (a word in a number field) is shown in a
  // warning box and answers false: the cell keeps its value.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The table row shown at a grid row; -1 outside.
  long TableRow(int row) const;
  int GridRow(size_t tableRow) const;
  // Rows picked again (after an edit elsewhere, a new master row).
  void Reload();
  // Called after an edit with the changed table row's new place.
  std::function<void(size_t)> OnEdited;

 private:
  TModelTable* table_;
  std::vector<size_t> fields_;
  TRowProvider provider_;
  std::vector<size_t> rows_;
};
