#pragma once
// A type-ahead edit over the local SNOMED database: 700 ms after the last
// key the typed text is searched (within TopLevelConcept) and the matching
// concepts drop down below the edit; choosing one puts its title into the
// edit and keeps it as the chosen coded value (coding system "SNOMED-CT").
//
//   auto* combo = new TebSnomedLiteSelectionCombo(form);
//   combo->SetTopLevelConcept(tlClinicalFinding);
//   combo->OnConceptSelected = [&](QObject*) { Use(combo->GetCodedValue()); };
//
// Main thread only; a search blocks it (under the hourglass) for as long
// as the database takes.
#include <QTimer>
#include <functional>
#include <string>

#include "framework/ui/selectionbox.h"
#include "hl7/typed/hl7types_gen.h"
#include "terminology/local_db/snomedliteresultset.h"

class TebSnomedLiteSelectionCombo : public TebSelectionComboBase {
  Q_OBJECT
  Q_PROPERTY(QString ChildofCodes READ ChildofCodesText WRITE SetChildofCodesText)
  Q_PROPERTY(int MaxMatches READ GetMaxMatches WRITE SetMaxMatches)
  Q_PROPERTY(int TopLevelConcept READ TopLevelConceptValue WRITE SetTopLevelConceptValue)

 public:
  static constexpr int kSearchDelayMs = 700;

  explicit TebSnomedLiteSelectionCombo(QWidget* parent = nullptr);

  // Kept for the forms that set them; the search does not read them.
  const std::string& GetChildofCodes() const { return childofCodes_; }
  void SetChildofCodes(const std::string& codes) { childofCodes_ = codes; }
  int GetMaxMatches() const { return maxMatches_; }
  void SetMaxMatches(int value) { maxMatches_ = value; }

  TsmTopLevelConcept GetTopLevelConcept() const { return topLevelConcept_; }
  // A change while the edit holds text searches that text again at once.
  void SetTopLevelConcept(TsmTopLevelConcept value);

  // The chosen concept; an empty coded value until one is chosen, and again
  // once the edit is emptied.
  Ref<IHL7CE> GetCodedValue() const { return codedValue_; }
  ISnomedResultSet& ResultSet() const { return *results_; }
  // Replaces the result set (tests count its searches).
  void SetResultSet(Ref<ISnomedResultSet> results) { results_ = std::move(results); }
  QTimer& SearchTimer() { return timer_; }
  const std::string& LastFilter() const { return lastFilter_; }

  void SetDisplayText(const std::string& text) override;
  void ClearDisplayText() override;
  // Every row's detail text.
  void GetItemText(int index, std::string& text) override;

  std::function<void(QObject* sender)> OnConceptSelected;

 protected:
  void Change() override;

 private:
  void FilterChanged();
  void TimerFired();
  void ItemSelected();
  void Search();
  QString ChildofCodesText() const;
  void SetChildofCodesText(const QString& codes);
  int TopLevelConceptValue() const { return topLevelConcept_; }
  void SetTopLevelConceptValue(int value);

  std::string childofCodes_;
  int maxMatches_ = 0;
  Ref<IHL7CE> codedValue_;
  TsmTopLevelConcept topLevelConcept_ = tlNull;
  Ref<ISnomedResultSet> results_;
  QTimer timer_;
  std::string lastFilter_;
};
