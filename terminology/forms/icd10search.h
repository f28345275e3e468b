#pragma once
// "Search for a ICD 10 Code": a modal picker of one ICD-10-AM code. The
// user searches by words (diseases, or procedures with "Procedure"
// checked), browses the results as a lazy tree, moves back and forth
// through the last 20 result sets, starts again from the top level, and
// confirms a selectable code with OK.
//
//   std::string code, description;
//   if (TfrmICD10Search::SelectICD10Code(code, description)) ...
#include <QColor>
#include <string>

#include "terminology/forms/pickerdialog.h"
#include "terminology/forms/treedatamodel.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/treehistory.h"

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class QTreeView;
class TebButtons;

class TfrmICD10Search : public TPickerDialog {
 public:
  explicit TfrmICD10Search(QWidget* parent = nullptr);
  ~TfrmICD10Search() override;

  // Shows the window modally. True on OK with a node selected: its code and
  // description. Otherwise false and two empty texts.
  static bool SelectICD10Code(std::string& code, std::string& description);

  // The actions' work; what the server raises passes through.
  void Search();
  void Home();
  void GoBack();
  void GoNext();
  // The tree's roots from data: the first selected and, unless it is the
  // placeholder, data added to the history. Empty data empties the tree.
  void ShowData(const Ref<IICDTreeData>& data);

  // The selected node's data, null when none is selected.
  IICDTreeData* SelectedData() const;
  // A node's text colour: selected yellow (marked), white (selectable) or
  // blue; unselected red, black or blue by the same tests.
  static QColor NodeColor(IICDTreeData* data, bool selected);
  const TICDBrowsehistory& History() const { return FHistory; }
  TTreeDataModel<IICDTreeData>& Model() { return *model_; }

  bool PreviewKey(QWidget* focused, QKeyEvent* event) override;

  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
  QPlainTextEdit* edSearch;
  QCheckBox* cbProcedure;
  QTreeView* VST;
  TebButtons* ebButtons1;
  QAction *actSearch, *actOK, *actCancel, *actPrev, *actNext, *actHome;

 private:
  void UpdateActions();
  void SelectFirst();
  // The history's root shown again: nothing selected, nothing added.
  void ShowFromHistory(const Ref<IICDTreeData>& data);

  TICDBrowsehistory FHistory;
  Ref<IICDTreeData> FRootData;
  TTreeDataModel<IICDTreeData>* model_;
};
