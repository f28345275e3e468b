// The result set and the type-ahead combo over a real SQLite database built
// from data files the test writes: which texts are searched and how, the
// rows' texts, and the combo's timing, choosing, clearing and hierarchy
// change, offscreen. A picture of the open drop-down is saved in the build
// folder's "screenshots".
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/tests/uitesting.h"
#include "terminology/forms/snomedlitecombo.h"
#include "terminology/forms/tests/snomedlite_fixture.h"

namespace {

using snomeduitest::SnomedLiteFixture;

// Sorted, so that the comparisons do not depend on the order in which the database returns its
// rows.
std::vector<std::string> Titles(ISnomedResultSet& results) {
  std::vector<std::string> titles;
  for (int32_t i = 0; i < results.GetCount(); ++i) titles.push_back(results.GetTitle(i));
  std::sort(titles.begin(), titles.end());
  return titles;
}

using TTitles = std::vector<std::string>;

// One search with its settings and the titles expected, which are listed alphabetically to match
// Titles().
struct TSearchCase {
  const char* text;
  TsmTopLevelConcept topLevel;
  const char* childOf;
  TTitles titles;
};

class ResultSet : public SnomedLiteFixture {};

TEST_F(ResultSet, WhatATextIsSearchedAs) {
  Build();
  const TSearchCase cases[] = {
      // One character is not searched (it would match most of a real database).
      {"I", tlNull, "", {}},
      // Two to five characters: that word exactly.
      {"IH", tlNull, "", {}},
      {"IHD", tlNull, "", {"Ischaemic heart disease"}},
      {"ischa", tlNull, "", {}},
      {"heart", tlNull, "", {"Heart attack", "Ischaemic heart disease"}},
      // Longer, or with a blank: a prefix.
      {"ischae", tlNull, "", {"Ischaemic heart disease"}},
      {"heart a", tlNull, "", {"Heart attack"}},
      {"asthma", tlNull, "", {"Allergic asthma", "Asthma", "Asthma management", "Childhood asthma"}},
      // Within a hierarchy, or below given parents (the hierarchy then does not count).
      {"asthma", tlProcedure, "", {"Asthma management"}},
      {"asthma", tlClinicalFinding, "", {"Allergic asthma", "Asthma", "Childhood asthma"}},
      {"asthma", tlProcedure, "195967001", {"Allergic asthma", "Childhood asthma"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new result set for each case: a text equal to the previous one is not searched again, so a
    // shared set would keep old rows for the repeated "asthma".
    Ref<TSnomedLiteResultSet> results(new TSnomedLiteResultSet);
    results->SetTopLevelConcept(c.topLevel);
    results->SetChildOfCodes(c.childOf);
    // Setting the text is what runs the search, so the hierarchy and the parents have to be stored
    // before it.
    results->SetSearchText(c.text);
    EXPECT_EQ(Titles(*results), c.titles);
  }
}

// Changing the hierarchy only stores it. The rows stay as they were until a different text or
// Refresh() runs a search.
TEST_F(ResultSet, StoredSettingsWaitForTheNextSearch) {
  Build();
  Ref<TSnomedLiteResultSet> results(new TSnomedLiteResultSet);
  results->SetSearchText("asthma");
  EXPECT_EQ(results->GetCount(), 4);
  EXPECT_EQ(results->GetLongestTitle(), "Asthma management");
  results->SetTopLevelConcept(tlClinicalFinding);
  results->SetSearchText("asthma");  // unchanged: not searched again
  EXPECT_EQ(results->GetCount(), 4);
  results->Refresh();
  // The hierarchy stored earlier takes effect here: "Asthma management" is a procedure and drops
  // out, leaving three of the four rows.
  EXPECT_EQ(Titles(*results), (TTitles{"Allergic asthma", "Asthma", "Childhood asthma"}));
  // The width text belongs to the answer it was taken from.
  EXPECT_EQ(results->GetLongestTitle(), "Childhood asthma");
  // A text too short to search still empties the previous answer, and the width text with it.
  results->SetSearchText("a");
  EXPECT_EQ(results->GetCount(), 0);
  EXPECT_EQ(results->GetLongestTitle(), "");
}

TEST_F(ResultSet, RowsAndTheirCodedValues) {
  Build();
  Ref<TSnomedLiteResultSet> results(new TSnomedLiteResultSet);
  // "IHD" is a second description of its concept. The row nevertheless shows the title, which is
  // the first description.
  results->SetSearchText("IHD");
  ASSERT_EQ(results->GetCount(), 1);
  Ref<IHL7CE> value = results->GetCodedValue(0);
  EXPECT_EQ(value->GetIdentifier(), "414545008");
  EXPECT_EQ(value->GetText(), "Ischaemic heart disease");
  EXPECT_EQ(value->GetNameOfCodingSystem(), "SNOMED-CT");
  // The only row has index 0, so 1 and -1 lie just outside either end and must raise instead of
  // giving an empty text.
  EXPECT_THROW(results->GetTitle(1), EListError);
  EXPECT_THROW(results->GetConceptID(-1), EListError);

  // Loads an answer directly, without the database, to reach rows that are incomplete. A missing
  // title reads as "error!" and a missing id as "-1"; the row itself is kept, so all four count.
  results->LoadResults(
      "<ResultSet><Result><ConceptID>1</ConceptID></Result><Result><Title>Only a title</Title></Result>"
      "<Result><Title>Longest title here</Title><ConceptID>3</ConceptID></Result>"
      "<Result><Title>Longest title xxxx</Title><ConceptID>4</ConceptID></Result></ResultSet>");
  ASSERT_EQ(results->GetCount(), 4);
  EXPECT_EQ(results->GetTitle(0), "error!");
  EXPECT_EQ(results->GetConceptID(1), "-1");
  // Both candidates have 18 characters, so a later title has to be strictly longer to replace the
  // one already found.
  EXPECT_EQ(results->GetLongestTitle(), "Longest title here");  // the first of equal length
}

// Counts the searches the combo asks for and whether the hourglass showed.
class TCountingResultSet : public Implements<TebInterfacedObject, ISnomedResultSet> {
 public:
  // The real result set does the work; the wrapper forwards every call and only observes
  // SetSearchText().
  Ref<TSnomedLiteResultSet> inner{new TSnomedLiteResultSet};
  int searches = 0;
  // Starts true and is combined with each search, so a single search without the wait cursor turns
  // it false for good. It says something only together with a search count above zero.
  bool hourglass = true;

  Ref<IHL7CE> GetCodedValue(int32_t index) override { return inner->GetCodedValue(index); }
  std::string GetChildOfCodes() override { return inner->GetChildOfCodes(); }
  std::string GetConceptID(int32_t index) override { return inner->GetConceptID(index); }
  int32_t GetCount() override { return inner->GetCount(); }
  std::string GetTitle(int32_t index) override { return inner->GetTitle(index); }
  std::string GetSearchText() override { return inner->GetSearchText(); }
  TsmTopLevelConcept GetTopLevelConcept() override { return inner->GetTopLevelConcept(); }
  std::string GetLongestTitle() override { return inner->GetLongestTitle(); }
  void Refresh() override { inner->Refresh(); }
  void SetChildOfCodes(const std::string& codes) override { inner->SetChildOfCodes(codes); }
  void SetSearchText(const std::string& text) override {
    // An empty text is passed on but not counted, since it clears the rows and searches for
    // nothing.
    if (!text.empty()) {
      ++searches;
      const QCursor* cursor = QApplication::overrideCursor();
      hourglass = hourglass && cursor && cursor->shape() == Qt::WaitCursor;
    }
    inner->SetSearchText(text);
  }
  void SetTopLevelConcept(TsmTopLevelConcept value) override { inner->SetTopLevelConcept(value); }
};

class Combo : public SnomedLiteFixture {
 protected:
  // The database is built before the combo exists, so that its first search finds data. App()
  // comes before the first widget because Qt needs an application object for one.
  void SetUp() override {
    SnomedLiteFixture::SetUp();
    Build();
    App();
    window_ = std::make_unique<QWidget>();
    window_->resize(320, 80);
    auto* layout = new QVBoxLayout(window_.get());
    combo_ = new TebSnomedLiteSelectionCombo(window_.get());
    layout->addWidget(combo_);
    counting_ = Ref<TCountingResultSet>(new TCountingResultSet);
    // The combo and the test share this one object, which lets the test read the counters while
    // the combo uses it.
    combo_->SetResultSet(counting_);
    combo_->OnConceptSelected = [this](QObject* sender) { selected_.push_back(sender); };
    window_->show();
    combo_->setFocus();
  }
  void TearDown() override {
    // Deletes the window and with it the combo, its child, before the base class releases the
    // database manager.
    window_.reset();
    SnomedLiteFixture::TearDown();
  }
  // Past the search delay, with the timer's event delivered.
  void Pause() {
    // The 300 ms beyond the delay leave room for a slow machine; the wait runs the event loop, so
    // the search timer can fire.
    QTest::qWait(TebSnomedLiteSelectionCombo::kSearchDelayMs + 300);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> window_;
  TebSnomedLiteSelectionCombo* combo_ = nullptr;
  Ref<TCountingResultSet> counting_;
  std::vector<QObject*> selected_;
};

// Seven key presses must lead to one search: typing only keeps the timer running, and the search
// starts once the delay has passed without a key.
TEST_F(Combo, FastTypingRunsOneSearchAfterThePause) {
  QTest::keyClicks(combo_, "heart a");
  EXPECT_EQ(counting_->searches, 0);  // still typing
  EXPECT_TRUE(combo_->SearchTimer().isActive());
  Pause();
  EXPECT_EQ(counting_->searches, 1);
  EXPECT_TRUE(counting_->hourglass);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // gone with the rows in
  EXPECT_EQ(combo_->GetItemCount(), 1);
  EXPECT_TRUE(combo_->DroppedDown());
  EXPECT_EQ(combo_->WidthText(), "Heart attack");
  EXPECT_EQ(combo_->LastFilter(), "heart a");
  std::string detail;
  combo_->GetItemText(0, detail);
  EXPECT_EQ(detail, "Synonyms required here!");
  // An index of -1, meaning no row, must empty the text left over from the call before.
  combo_->GetItemText(-1, detail);
  EXPECT_EQ(detail, "");

  // Retyping the same text runs no search.
  QTest::keyClick(combo_, Qt::Key_Backspace);
  QTest::keyClicks(combo_, "a");
  // The edit is back at "heart a", the text last searched, when the timer fires, so the count
  // stays at 1.
  Pause();
  EXPECT_EQ(counting_->searches, 1);
}

// The text grows to "I", "IH" and "IHD" with a pause after each. The drop-down opens only when
// there are rows to show, which is the case for the last one.
TEST_F(Combo, ShortTextsShowNoRows) {
  QTest::keyClicks(combo_, "I");
  Pause();
  EXPECT_EQ(combo_->GetItemCount(), 0);
  EXPECT_FALSE(combo_->DroppedDown());
  QTest::keyClicks(combo_, "H");
  Pause();
  EXPECT_EQ(combo_->GetItemCount(), 0);  // "IH" is no word of the database
  QTest::keyClicks(combo_, "D");
  Pause();
  EXPECT_EQ(combo_->GetItemCount(), 1);
  EXPECT_TRUE(combo_->DroppedDown());
}

TEST_F(Combo, ChoosingARowAndClearingTheEdit) {
  QTest::keyClicks(combo_, "heart");
  Pause();
  ASSERT_EQ(combo_->GetItemCount(), 2);
  ASSERT_TRUE(combo_->DropDown());
  Screenshot(combo_->DropDown(), "snomedlite_combo_dropdown");
  QTest::keyClick(combo_, Qt::Key_Down);
  // The order of the two rows is not fixed, so the title is read from the selected row and the
  // expected id is derived from it further down.
  const std::string wanted = combo_->GetSelectedText();
  QTest::keyClick(combo_, Qt::Key_Return);
  ASSERT_EQ(selected_.size(), 1u);
  EXPECT_EQ(selected_[0], combo_);
  Ref<IHL7CE> value = combo_->GetCodedValue();
  EXPECT_EQ(value->GetText(), wanted);
  EXPECT_EQ(value->GetNameOfCodingSystem(), "SNOMED-CT");
  EXPECT_EQ(value->GetIdentifier(), wanted == "Heart attack" ? "22298006" : "414545008");
  EXPECT_EQ(combo_->text().toStdString(), wanted);
  // The cursor is left behind the last character of the chosen title.
  EXPECT_EQ(combo_->cursorPosition(), combo_->text().size());
  EXPECT_TRUE(combo_->ValueChosen());
  EXPECT_FALSE(combo_->DroppedDown());
  EXPECT_FALSE(combo_->Selecting());
  // The chosen text is not searched for.
  EXPECT_FALSE(combo_->SearchTimer().isActive());
  Pause();
  // Choosing writes the title into the edit, which is a text change like typing. It must not start
  // the timer, or the drop-down would open again over the finished choice.
  EXPECT_EQ(counting_->searches, 1);
  EXPECT_FALSE(combo_->DroppedDown());

  combo_->selectAll();
  // Emptying the edit by hand also drops the coded value, so no code remains behind an empty text.
  QTest::keyClick(combo_, Qt::Key_Backspace);
  EXPECT_EQ(combo_->GetCodedValue()->GetIdentifier(), "");
  EXPECT_EQ(combo_->GetCodedValue()->GetText(), "");
}

TEST_F(Combo, ClearDisplayTextForgetsTheChosenValue) {
  QTest::keyClicks(combo_, "IHD");
  Pause();
  // Return works without an arrow key before it: the single row found is taken.
  QTest::keyClick(combo_, Qt::Key_Return);
  ASSERT_EQ(combo_->GetCodedValue()->GetIdentifier(), "414545008");
  combo_->ClearDisplayText();
  EXPECT_EQ(combo_->text().toStdString(), "");
  EXPECT_EQ(combo_->GetCodedValue()->GetIdentifier(), "");
}

TEST_F(Combo, ChangingTheHierarchySearchesTheTextAgainAtOnce) {
  combo_->SetTopLevelConcept(tlProcedure);  // an empty edit: nothing searched
  EXPECT_EQ(counting_->searches, 0);
  // Back to no hierarchy, so that the search for "asthma" first finds the concepts of both
  // hierarchies, four in all.
  combo_->SetTopLevelConcept(tlNull);
  QTest::keyClicks(combo_, "asthma");
  Pause();
  EXPECT_EQ(combo_->GetItemCount(), 4);
  QTest::keyClicks(combo_, " ");  // a key pending, then the hierarchy changes
  // The change searches the current text at once and stops the pending timer, which would
  // otherwise repeat the search. The trailing blank stays in the filter, and the one procedure is
  // left of the four rows.
  combo_->SetTopLevelConcept(tlProcedure);
  EXPECT_FALSE(combo_->SearchTimer().isActive());
  EXPECT_EQ(combo_->GetItemCount(), 1);
  EXPECT_EQ(combo_->ResultSet().GetTitle(0), "Asthma management");
  EXPECT_EQ(combo_->LastFilter(), "asthma ");
  EXPECT_EQ(combo_->property("TopLevelConcept").toInt(), tlProcedure);
  // Set by property name, as a form description would do it, and read back through the getters to
  // show that both reach the same values.
  combo_->setProperty("ChildofCodes", "195967001");
  combo_->setProperty("MaxMatches", 25);
  EXPECT_EQ(combo_->GetChildofCodes(), "195967001");
  EXPECT_EQ(combo_->GetMaxMatches(), 25);
}

}  // namespace
