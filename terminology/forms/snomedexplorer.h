#pragma once
// "Snomed Explorer": browses and searches SNOMED CT through the concept
// cache. A lazy concept tree; the attributes of the selected concept with
// each one's relationship to it; canonical forms, synonyms, LOINC and
// ICD-10 mappings and word equivalents; free-text and concept-id searches
// and the query box's language; Back and Next over the last 20 roots shown;
// and Export of a branch as a ZTV branch file.
//
//   std::string code;
//   if (TfrmSnomed::SelectSnomedConcept(code)) ...   // the wizard's "SNOMED-CT" lookup
//
// Destroying an explorer empties the process-wide concept cache and its
// reply files.
#include <QComboBox>
#include <QStringList>
#include <functional>
#include <string>

#include "terminology/forms/pickerdialog.h"
#include "terminology/forms/treedatamodel.h"
#include "terminology/snomed/smtypes.h"
#include "terminology/snomed/treehistory.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTreeView;
class TebButtons;

// The query history's drop-down: narrow at rest, as wide as widthOpen
// answers while its list is open; opened(true) runs before it widens,
// opened(false) once it is narrow again.
class THistoryCombo : public QComboBox {
 public:
  static constexpr int kRestWidth = 21;
  THistoryCombo(QWidget* parent, std::function<int()> widthOpen, std::function<void(bool)> opened);
  void showPopup() override;
  void hidePopup() override;
  // Drops the owner's callbacks: the owner's destructor calls it, since the
  // dialog's own destructor still hides the list.
  void Detach() {
    widthOpen_ = [] { return kRestWidth; };
    opened_ = [](bool) {};
  }

 private:
  std::function<int()> widthOpen_;
  std::function<void(bool)> opened_;
};

// A toolbar whose buttons wrap onto further rows when the window is too
// narrow for one: its actions (separators included) in order, one flat
// button each.
class TWrapToolBar : public QWidget {
 public:
  explicit TWrapToolBar(QWidget* parent);
  void AddAction(QAction* action);
  void AddSeparator();
};

class TfrmSnomed : public TPickerDialog {
 public:
  explicit TfrmSnomed(QWidget* parent = nullptr);
  ~TfrmSnomed() override;

  // A new explorer as a modal picker with OK and Cancel. True on OK with a
  // concept selected: its id. Otherwise false and an empty code.
  static bool SelectSnomedConcept(std::string& code);

  // The first selected concept node's id; "-1" when none is selected.
  std::string GetSelectedCode() const;
  ISMTreeData* SelectedData() const;
  // data's children become the top-level nodes, data joins the history and
  // the first node is selected. Null data empties the tree.
  void ShowTreeData(const Ref<ISMTreeData>& data);
  void ShowSingleConcept(const Ref<ISMConcept>& smConcept);
  // The query box's text run as a query (Enter in the box).
  void RunQueryBox();
  // Where the query history is written: "SearchHistory.txt" in the data directory.
  static std::string GetSearchHistoryFileName();
  // Selected white; a primitive concept blue; any other black.
  static QColor NodeColor(ISMTreeData* data, bool selected);

  const TBrowseHistory& History() const { return FHistory; }
  const Ref<ISMTreeData>& RootData() const { return FRootData; }
  TTreeDataModel<ISMTreeData>& Model() { return *model_; }
  TTreeDataModel<ISMTreeData>& PropertiesModel() { return *propModel_; }

  bool PreviewKey(QWidget* focused, QKeyEvent* event) override;

  TWrapToolBar* TBToolbar1;
  QLabel* Label1;
  QComboBox* cbArea;
  QCheckBox *cbDefining, *cbConceptAtRoot, *cbcanonical, *cbRecursiveAttributes, *cbMinimal;
  QTreeView *VST, *vstProperties;
  QListWidget* lbChoices;
  QLabel* pnlSnomed;
  QWidget* pnlSearch;
  QPlainTextEdit* edQuery;
  THistoryCombo* cbHistory;
  QListWidget* clOptions;
  QStatusBar* sbMain;
  TebButtons* ebButtons1;
  QSplitter* spMain;
  QAction *actClose, *actSearch, *actTopLevel, *actClearCache, *actClearAttributes, *actCheckMost,
      *actBuildInheritanceTree, *actShowTreeForConcept, *actParents, *actBack, *actNext, *actLOINCtoSnomed,
      *actSynonym, *actSMtoICD, *actICD10Search, *actWordEquivalents, *actShortCanonical, *actExportBranch,
      *actCanonicalForm, *actOK, *actCancel;

 protected:
  void FirstShown() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LimitOptionsWidth();
  void UpdateActions();
  void ShowProperties(const Ref<ISMTreeData>& data);
  void ClearProperties();
  void SetQueryError(bool flag);
  void ConceptSelected();
  void ConceptClicked();
  void ShowRelationship(const QModelIndex& index);
  void ShowFromHistory(const Ref<ISMTreeData>& data);
  void AreaChanged();
  void CheckMost();
  void ClearCache();

  void Search();
  void LoincToSnomed();
  void Synonyms();
  void SnomedToICD10();
  void WordEquivalents();
  void ShortCanonical();
  void ExportBranch();

  Ref<ISMTreeData> FRootData;
  Ref<ISMTreeData> FPropertiesData;
  TBrowseHistory FHistory;
  TTreeDataModel<ISMTreeData>* model_;
  TTreeDataModel<ISMTreeData>* propModel_;
};

// "cbArea"'s items in order, "All Areas" last.
QStringList SnomedAreaNames();
