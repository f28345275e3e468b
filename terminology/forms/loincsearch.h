#pragma once
// "Search for a LOINC Code": looks LOINC codes up on the HL7 server with
// the virtual-table query "LOINC_SEARCH" (at most 500 rows, the server
// "DEFAULT") and lets the user pick one row of the reply, shown by a
// TTBRViewer. The template wizard's "LOINC" lookup calls SelectLOINCCode.
//
//   std::string code, name, units;
//   if (TfrmLOINCSearch::SelectLOINCCode(code, name, units)) ...
//
// Keys: Enter in the search box searches and cuts the text to its first
// line; Enter elsewhere with a row selected closes with OK; Backspace
// elsewhere empties the search box and goes back to it.
#include <string>

#include "terminology/forms/pickerdialog.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class TebButtons;
class TTBRViewer;

class TfrmLOINCSearch : public TPickerDialog {
 public:
  explicit TfrmLOINCSearch(QWidget* parent = nullptr);
  ~TfrmLOINCSearch() override;

  // Shows the window modally. True on OK with a row selected: its reply
  // columns 0, 1 and 5 (empty for a column the row lacks). Otherwise false
  // and three empty texts.
  static bool SelectLOINCCode(std::string& code, std::string& secondColumn, std::string& sixthColumn);

  // The search of actSearch: its errors pass through, the rows as they were.
  void Search();
  bool PreviewKey(QWidget* focused, QKeyEvent* event) override;

  QLabel* Label1;
  QPlainTextEdit* edSearch;
  QToolButton* SpeedButton1;
  QTreeWidget* lvLOINC;
  TebButtons* ebDialogButtons1;
  TTBRViewer* TBRViewer;
  QAction* actSearch;

 protected:
  void FirstShown() override;

 private:
  void UpdateActions();
  // actSearch (through the guard), then the search text cut to its first line.
  void SearchFromSearchBox();
};
