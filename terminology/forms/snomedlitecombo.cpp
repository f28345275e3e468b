/*
 * Turns typing into delayed searches of a result set, and a picked row into a coded value. A
 * filter change restarts the timer; when it fires, Search refills results_ and the row count, and
 * the drop-down reads its titles straight from results_. lastFilter_ remembers the text last
 * answered, so an unchanged filter is not searched twice.
 */
#include "terminology/forms/snomedlitecombo.h"

#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "hl7/core/defaultvalues.h"

TebSnomedLiteSelectionCombo::TebSnomedLiteSelectionCombo(QWidget* parent)
    : TebSelectionComboBase(parent), codedValue_(new TDefaultCE), results_(new TSnomedLiteResultSet) {
  timer_.setInterval(kSearchDelayMs);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { RunGuarded([this] { TimerFired(); }); });
  SetOnFilterChanged([this](QObject*) { FilterChanged(); });
  SetOnNeedDisplayText([this](QObject*, int index, int, std::string& text) { text = results_->GetTitle(index); });
  SetOnItemSelected([this](QObject*) { ItemSelected(); });
}

QString TebSnomedLiteSelectionCombo::ChildofCodesText() const { return ToQString(childofCodes_); }

void TebSnomedLiteSelectionCombo::SetChildofCodesText(const QString& codes) { childofCodes_ = FromQString(codes); }

void TebSnomedLiteSelectionCombo::SetTopLevelConceptValue(int value) {
  SetTopLevelConcept(static_cast<TsmTopLevelConcept>(value));
}

void TebSnomedLiteSelectionCombo::FilterChanged() {
  results_->SetTopLevelConcept(topLevelConcept_);
  // Restarted by every key: the search waits for a pause in the typing.
  timer_.start();
}

void TebSnomedLiteSelectionCombo::Search() {
  const std::string filter = GetFilter();
  // Rows of the old answer go before results_ is refilled, so no title is asked for at an index
  // the new answer may lack.
  SetItemCount(0);
  {
    Ref<IInterface> wait = HourglassCursor();
    results_->SetSearchText(filter);
  }
  SetItemCount(results_->GetCount());
  // Set last: if the search throws, the text does not count as answered and the next timer run
  // tries it again.
  lastFilter_ = filter;
}

void TebSnomedLiteSelectionCombo::TimerFired() {
  timer_.stop();
  // With "asthma" answered, adding an "s" and deleting it before the timer fires ends here without
  // a search.
  if (GetFilter() == lastFilter_) return;
  Search();
  if (GetItemCount() > 0) {
    SetWidthText(results_->GetLongestTitle());
    ShowDropDown();
  }
}

void TebSnomedLiteSelectionCombo::SetTopLevelConcept(TsmTopLevelConcept value) {
  if (value == topLevelConcept_) return;
  topLevelConcept_ = value;
  // With an empty edit the value is only stored; FilterChanged hands it to results_ at the next
  // key.
  if (text().isEmpty()) return;
  timer_.stop();
  results_->SetTopLevelConcept(value);
  // The same text within another hierarchy: forget the old answer first.
  results_->SetSearchText("");
  Search();
}

void TebSnomedLiteSelectionCombo::ItemSelected() {
  const int row = Box()->SelectedIndex();
  if (row < 0 || row >= results_->GetCount()) return;
  // The edit's new text must not drop the list down again.
  SetSelecting(true);
  try {
    codedValue_ = results_->GetCodedValue(row);
    timer_.stop();
    // Forgetting the answered text lets the same words be searched again after a choice.
    lastFilter_.clear();
    SetDisplayText(codedValue_->GetText());
    setCursorPosition(static_cast<int>(text().size()));
    HideDropDown();
  } catch (...) {
    SetSelecting(false);
    throw;
  }
  SetSelecting(false);
  if (OnConceptSelected) OnConceptSelected(this);
}

void TebSnomedLiteSelectionCombo::SetDisplayText(const std::string& text) {
  TebSelectionComboBase::SetDisplayText(text);
}

void TebSnomedLiteSelectionCombo::ClearDisplayText() {
  TebSelectionComboBase::ClearDisplayText();
  codedValue_ = Ref<IHL7CE>(new TDefaultCE);
}

void TebSnomedLiteSelectionCombo::GetItemText(int index, std::string& text) {
  text = index < 0 ? "" : "Synonyms required here!";
}

void TebSnomedLiteSelectionCombo::Change() {
  // Text that is altered but not emptied leaves the earlier coded value in place.
  if (text().isEmpty()) codedValue_ = Ref<IHL7CE>(new TDefaultCE);
  TebSelectionComboBase::Change();
}
