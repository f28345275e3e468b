#pragma once
// "Search for a Snomed Code": a modal picker of one SNOMED CT concept from
// the concept cache. The user types words (or a concept id), browses the
// results as a lazy tree, moves back and forth through the last 20 result
// sets, climbs to more general concepts, and confirms a concept with OK.
//
//   Ref<ISMConcept> concept;
//   if (TfrmSnomedSearch::SearchConcept(tlProcedure, concept, "appendectomy")) ...
//   if (TfrmSnomedSearch::SearchConceptWithQuery(query, concept)) ...  // query reused
#include <QColor>
#include <string>

#include "framework/core/ebobject.h"
#include "terminology/forms/pickerdialog.h"
#include "terminology/forms/treedatamodel.h"
#include "terminology/snomed/smquery.h"
#include "terminology/snomed/smtypes.h"
#include "terminology/snomed/treehistory.h"

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class QTreeView;
class TebButtons;

// One concept as the only top-level node (a search by concept id).
class TConceptHolder : public Implements<TebInterfacedObject, ISMTreeData> {
 public:
  explicit TConceptHolder(Ref<ISMConcept> smConcept) : concept_(std::move(smConcept)) {}
  int32_t ChildCount() override { return 1; }
  std::string GetNodeId() override { return "0"; }
  std::string DisplayString(bool) override { return "Not a Concept"; }
  Ref<ISMTreeData> GetChild(int32_t) override { return Supports<ISMTreeData>(concept_); }
  bool isLeaf() override { return false; }

 private:
  Ref<ISMConcept> concept_;
};

// object's tree view; EIntfCastError for an object that has none.
Ref<ISMTreeData> AsTree(const Ref<IInterface>& object);

class TfrmSnomedSearch : public TPickerDialog {
 public:
  explicit TfrmSnomedSearch(QWidget* parent = nullptr);
  ~TfrmSnomedSearch() override;

  // Searches within topLevel (not tlNull), at once when text is not blank.
  // True on OK with a concept: that concept. Otherwise false, concept empty.
  static bool SearchConcept(TsmTopLevelConcept topLevel, Ref<ISMConcept>& smConcept, const std::string& text);
  // Every search of the window fills and runs query itself (its search text
  // and structured flag overwritten; its root kept).
  static bool SearchConceptWithQuery(ISMQuery* query, Ref<ISMConcept>& smConcept);

  // Changes the caption to "Search for: " and the hierarchy's name.
  void SetTopLevel(TsmTopLevelConcept value);
  void SetPresetQuery(ISMQuery* query) { FPresetQuery = query; }

  // The actions' work; what the cache raises passes through.
  void Search();
  void Home();
  void ZoomOut();
  void GoBack();
  void GoNext();
  // The tree's roots from data: the first selected and, unless it is the
  // placeholder, data added to the history. Empty data empties the tree.
  void ShowData(const Ref<ISMTreeData>& data);

  ISMTreeData* SelectedData() const;
  // "-1" when nothing is selected.
  std::string GetSelectedCode() const;
  // A concept that is not current: blue; else white when selected, black not.
  static QColor NodeColor(ISMTreeData* data, bool selected);
  const TSMBrowseHistory& History() const { return FHistory; }
  TTreeDataModel<ISMTreeData>& Model() { return *model_; }

  bool PreviewKey(QWidget* focused, QKeyEvent* event) override;

  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
  QPlainTextEdit* edSearch;
  QCheckBox* cbStructured;
  QTreeView* VST;
  TebButtons* ebButtons1;
  QAction *actSearch, *actOK, *actCancel, *actPrev, *actNext, *actHome, *actZoomout;

 protected:
  void FirstShown() override;

 private:
  void UpdateActions();
  void ShowFromHistory(const Ref<ISMTreeData>& data);
  static bool Select(TfrmSnomedSearch& form, Ref<ISMConcept>& smConcept);

  TSMBrowseHistory FHistory;
  Ref<ISMQuery> FPresetQuery;
  Ref<ISMTreeData> FRootData;
  TsmTopLevelConcept FTopLevel = tlNull;
  TTreeDataModel<ISMTreeData>* model_;
};
