#pragma once
// The qualifier value picker: a modal tree of one qualifier list (or any
// ZTV branch text) under its hidden root; the user types the first letters
// of a term to jump to it (any level, any letter case) and confirms a value
// with OK or F6.
//
//   Ref<IHL7CE> value;
//   if (TfrmCEFragment::SelectValue(GetQualifierList("Courses"), "", value, "Select Value"))
//     value->GetNameOfCodingSystem();   // "SNOMED-CT"
#include <QStandardItemModel>
#include <QTreeView>
#include <string>

#include "terminology/forms/cestore.h"
#include "terminology/forms/pickerdialog.h"

class QAction;
class TebButtons;

// The picker's tree: typed letters select the first node in pre-order
// whose text and the typed text agree over the shorter of the two.
class TCETreeView : public QTreeView {
 public:
  using QTreeView::QTreeView;
  void keyboardSearch(const QString& search) override;

 private:
  QString typed_;
  qint64 lastKey_ = 0;
};

class TfrmCEFragment : public TPickerDialog {
 public:
  explicit TfrmCEFragment(QWidget* parent = nullptr);
  ~TfrmCEFragment() override;

  // True on OK with the chosen value, whose coding system then reads
  // "SNOMED-CT"; otherwise false and no value.
  static bool SelectValue(const std::string& text, const std::string& treeId, Ref<IHL7CE>& value,
                          const std::string& caption);

  // Loads the store and shows the root's children.
  void Load(const std::string& text, const std::string& treeId);
  TCENode* SelectedNode() const;
  const Ref<IHL7CE>& Selected() const { return FSelected; }
  TCETreeStore& Store() { return FStore; }

  bool PreviewKey(QWidget* focused, QKeyEvent* event) override;

  TCETreeView* VST;
  TebButtons* ebButtons1;
  QAction *actOK, *actcancel;

 private:
  void UpdateActions();

  TCETreeStore FStore;
  Ref<IHL7CE> FSelected;
  QStandardItemModel* model_;
};

// Whether typed finds text: the first N characters of both, N the shorter
// length, equal without regard to case.
bool IncrementalMatch(const QString& typed, const QString& text);
