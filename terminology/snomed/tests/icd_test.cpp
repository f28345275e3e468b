// ICD-10 concepts, lists and the ICD cache against the scripted server.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/tests/fixture.h"
#include "terminology/snomed/treehistory.h"

namespace {

using snomedtest::Server;
using snomedtest::TerminologyTest;

// An RDT row of the given columns (from 0), empty between them.
std::string Row(const std::vector<std::pair<size_t, std::string>>& columns) {
  // Columns may come in any order, since the row grows only when a column lies past its end, and a
  // repeated column keeps the last text. The gaps stay empty strings, so columns 0 = "A00" and 5 =
  // "1" give "RDT|A00|||||1".
  std::vector<std::string> fields;
  for (const auto& [at, text] : columns) {
    if (fields.size() <= at) fields.resize(at + 1);
    fields[at] = text;
  }
  std::string row = "RDT";
  for (const std::string& f : fields) row += "|" + f;
  return row;
}

// The concept of one scripted top-level row.
Ref<IICDConcept> ConceptOf(const std::string& row) {
  // The concept is reached through a real top-level request, so each caller runs the parsing of a
  // server row too. The count is checked with EXPECT because ASSERT can't be used in a function
  // that returns a value. Supports may yield a null reference, which is why callers test the
  // result before using it.
  Server().Script("ICD10_TOP_LEVEL", "*", {row});
  Ref<IICDTreeData> list = GetICDCache()->GetTopLevel();
  EXPECT_EQ(list->ChildCount(), 1);
  return Supports<IICDConcept>(list->GetChild(0));
}

// The table walks the edges of each band of codes: days from 1, weeks from 11, months from 101 and
// years from 201 up to 324. A month counts as 30 days and a year as 365 without leap days, so code
// 299 is 99 years, 99 * 365 = 36135. A code in a gap or out of range gives an empty text and 0
// days, never an error.
TEST(IcdAgeCodes, TextsAndDays) {
  const struct {
    int32_t code;
    const char* text;
    int32_t days;
  } cases[] = {
      {1, "1 Day", 1},        {2, "2 Days", 2},         {6, "6 Days", 6},         {7, "", 0},
      {10, "", 0},            {11, "1 Week", 7},        {13, "3 Weeks", 21},      {14, "", 0},
      {100, "", 0},           {101, "1 Month", 30},     {111, "11 Months", 330},  {112, "", 0},
      {201, "1 Year", 365},   {299, "99 Years", 36135}, {300, "100 Years", 36500}, {301, "101 Years", 36865},
      {324, "124 Years", 45260}, {325, "", 0},          {0, "", 0},               {-1, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ICDAgeCodeText(c.code), c.text);
    EXPECT_EQ(ICDAgeCodeDays(c.code), c.days);
  }
}

// Columns 7 and 8 hold the lower and upper age codes, column 5 the sex. A code of 0, an empty
// column or a text that is no number sets no limit, while 7 does limit although it has no text,
// hence "Ages: Over " with nothing after it. The full text keeps its blanks: one after "(A00)"
// even without a range, and two before "Females only" when the range itself ends in one. Sex 3
// adds nothing.
TEST_F(TerminologyTest, IcdConceptTextsFromItsRow) {
  const struct {
    const char* name;
    std::string low, high, sex;
    const char* range;
    const char* full;
  } cases[] = {
      {"no limits", "", "", "", "", "Cholera (A00) "},
      {"upper only", "0", "13", "", "Ages: Under 3 Weeks", "Cholera (A00) Ages: Under 3 Weeks"},
      {"both", "2", "111", "1", "Ages: 2 Days..11 Months", "Cholera (A00) Ages: 2 Days..11 Months Males only"},
      {"a code without text still limits", "7", "0", "2", "Ages: Over ", "Cholera (A00) Ages: Over  Females only"},
      {"no number is no limit", "x", "201", "3", "Ages: Under 1 Year", "Cholera (A00) Ages: Under 1 Year"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IICDConcept> icdConcept = ConceptOf(Row({{0, "A00"}, {1, "Cholera"}, {5, c.sex}, {7, c.low}, {8, c.high}}));
    ASSERT_TRUE(icdConcept);
    EXPECT_EQ(icdConcept->GetAgeRangeText(), c.range);
    EXPECT_EQ(icdConcept->DisplayString(false), c.full);
    EXPECT_EQ(icdConcept->DisplayString(true), "Cholera");
  }
}

TEST_F(TerminologyTest, IcdConceptFlagsKindAndCodedValue) {
  // Column 19 holds no number and must read as -1. The age codes come back converted to days: 11
  // is one week, 7 days, and 202 is two years, 2 * 365 = 730. Column 18 is left out, so the
  // concept is a leaf and counting its children gives 0.
  Ref<IICDConcept> c = ConceptOf(Row({{0, "B01"},
                                      {1, "Varicella"},
                                      {4, "1"},
                                      {7, "11"},
                                      {8, "202"},
                                      {10, "0"},
                                      {11, "1"},
                                      {12, "1"},
                                      {14, "1"},
                                      {17, "B00"},
                                      {19, "x"},
                                      {20, "PROCEDURE"}}));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->GetFlag4());
  EXPECT_FALSE(c->GetFlag10());
  EXPECT_TRUE(c->GetFlag11());
  EXPECT_TRUE(c->IsSelectable());
  EXPECT_TRUE(c->IsMarked());
  EXPECT_EQ(c->GetParentCode(), "B00");
  EXPECT_EQ(c->GetNumber19(), -1);
  EXPECT_EQ(c->GetKind(), 1);
  EXPECT_EQ(c->GetAgeFromDays(), 7);
  EXPECT_EQ(c->GetAgeToDays(), 730);
  EXPECT_TRUE(c->isLeaf());
  EXPECT_EQ(c->ChildCount(), 0);
  Ref<IHL7CE> coded = Supports<IHL7CE>(c);
  ASSERT_TRUE(coded);
  // Writing through the coded value interface has to leave the concept as it was: the identifier
  // read next is still the code from the row.
  coded->SetIdentifier("changed");
  EXPECT_EQ(coded->GetIdentifier(), "B01");
  EXPECT_EQ(coded->GetText(), "Varicella");
  EXPECT_EQ(coded->GetNameOfCodingSystem(), "ICD10-AM");
  EXPECT_EQ(coded->GetAlternateIdentifier(), "");
}

TEST_F(TerminologyTest, IcdTopLevelKeepsTheFirstOfACodeAndRootNames) {
  // Codes are compared without regard to case, so "a00" repeats "A00" and its row is dropped,
  // leaving two children with valid indexes 0 and 1.
  Server().Script("ICD10_TOP_LEVEL", "*",
                  {Row({{0, "A00"}, {1, "First"}}), Row({{0, "B00"}, {1, "Other"}}), Row({{0, "a00"}, {1, "Again"}})});
  Ref<IICDTreeData> list = GetICDCache()->GetTopLevel();
  ASSERT_EQ(list->ChildCount(), 2);
  EXPECT_EQ(list->GetChild(0)->DisplayString(true), "First");
  EXPECT_EQ(list->GetNodeId(), "-1");
  EXPECT_EQ(list->DisplayString(false), "Root");
  EXPECT_FALSE(list->isLeaf());
  EXPECT_THROW(list->GetChild(2), EListError);
  // The cache keeps nothing: each call asks again.
  GetICDCache()->GetTopLevel();
  EXPECT_EQ(Server().Count("ICD10_TOP_LEVEL"), 2);
}

// Column 17 names a row's parent and column 18 says whether that row has children. J45.0 leaves
// the top level in both cases because J45 came before it, but J45 shows it only when marked "Y".
// J46 names J99, which is not among the rows, so it stays at the top.
TEST_F(TerminologyTest, IcdSearchGroupsUnderEarlierParents) {
  const struct {
    const char* name;
    std::string parentHasChildren;
    int32_t parentChildren;
  } cases[] = {{"parent marked Y shows its child", "Y", 1}, {"child filed but not shown", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    Server().Script("ICD10_SEARCH", "*",
                    {Row({{0, "J45"}, {1, "Asthma"}, {18, c.parentHasChildren}}),
                     Row({{0, "J45.0"}, {1, "Allergic asthma"}, {17, "J45"}}),
                     Row({{0, "J46"}, {1, "Status asthmaticus"}, {17, "J99"}})});
    Ref<ISMQuery> query = GetICDCache()->NewQuery();
    query->SetSearchText("asthma");
    Ref<IICDTreeData> found;
    GetICDCache()->Search(query.get(), found);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->DisplayString(false), query->GetKey());
    ASSERT_EQ(found->ChildCount(), 2);  // J46's parent is no earlier row
    Ref<IICDTreeData> parent = found->GetChild(0);
    EXPECT_EQ(parent->ChildCount(), c.parentChildren);
    if (c.parentChildren == 1) {
      EXPECT_EQ(parent->GetChild(0)->GetNodeId(), "J45.0");
    }
    EXPECT_EQ(found->GetChild(1)->GetNodeId(), "J46");
    // The children came with the search: none were asked for.
    EXPECT_EQ(Server().Count("ICD10_CHILDREN"), 0);
    const std::string sent = Server().Last("ICD10_SEARCH");
    // QRD-7 is HL7's quantity limited request, so the search is expected to ask for no more than
    // 100.
    EXPECT_EQ(termtest::Field(sent, "QRD", 7), "100");
  }
}

TEST_F(TerminologyTest, IcdSearchWithoutRowsGivesThePlaceholder) {
  Server().Script("ICD10_SEARCH", "*", {});
  Ref<ISMQuery> query = GetICDCache()->NewQuery();
  query->SetSearchText("zzz");
  Ref<IICDTreeData> found;
  GetICDCache()->Search(query.get(), found);
  ASSERT_EQ(found->ChildCount(), 1);
  Ref<IICDConcept> placeholder = Supports<IICDConcept>(found->GetChild(0));
  // The top-level list has the node id "-1" as well, so the id alone does not tell this
  // placeholder from a root.
  EXPECT_EQ(placeholder->GetNodeId(), "-1");
  EXPECT_EQ(placeholder->GetDescription(), "Not Found");
  EXPECT_EQ(placeholder->DisplayString(false), "No matching items found!");
  EXPECT_FALSE(placeholder->IsSelectable());
}

// Column 20 picks the query that loads the children, and an empty kind falls back to the one used
// for diseases.
TEST_F(TerminologyTest, IcdChildrenLoadOnceByKind) {
  const struct {
    const char* kind;
    const char* queryId;
  } cases[] = {{"DISEASE", "ICD10_CHILDREN"}, {"PROCEDURE", "ICD10_PROCEDURE_CHILDREN"}, {"", "ICD10_CHILDREN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The first and last cases count the same query id, so without this the last would already
    // find a request before any child was asked for.
    Server().ClearRequests();
    Server().Script(c.queryId, "C10", {Row({{0, "C10.1"}, {1, "One"}}), Row({{0, "C10.2"}, {1, "Two"}})});
    Ref<IICDConcept> icdConcept = ConceptOf(Row({{0, "C10"}, {1, "Parent"}, {18, "Y"}, {20, c.kind}}));
    EXPECT_EQ(Server().Count(c.queryId), 0);  // not before it is asked
    EXPECT_EQ(icdConcept->ChildCount(), 2);
    EXPECT_EQ(icdConcept->GetChild(1)->GetNodeId(), "C10.2");
    EXPECT_EQ(icdConcept->ChildCount(), 2);
    EXPECT_EQ(Server().Count(c.queryId, "C10"), 1);
  }
}

// An empty answer has to be remembered as an answer: if "no children yet" meant "not loaded", each
// count would ask the server again.
TEST_F(TerminologyTest, IcdParentWithoutChildrenAsksOnce) {
  Server().Script("ICD10_CHILDREN", "C20", {});
  Ref<IICDConcept> icdConcept = ConceptOf(Row({{0, "C20"}, {1, "Parent"}, {18, "Y"}}));
  EXPECT_EQ(icdConcept->ChildCount(), 0);
  EXPECT_EQ(icdConcept->ChildCount(), 0);
  EXPECT_EQ(Server().Count("ICD10_CHILDREN", "C20"), 1);
}

TEST_F(TerminologyTest, IcdCacheIsOneObjectFromEveryThread) {
  std::vector<Ref<IICDCache>> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and the vector has its full size beforehand, so the
  // references stay valid. The results are read only after every join.
  for (auto& s : seen) threads.emplace_back([&s] { s = GetICDCache(); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s.get(), seen[0].get());
  EXPECT_EQ(GetICDCache().get(), seen[0].get());
}

TEST(TreeBrowseHistory, HoldsEachRootOnceAndAtMostTwenty) {
  TICDBrowsehistory history;
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoNext());
  std::vector<Ref<IICDTreeData>> roots;
  for (int i = 0; i < 22; ++i) {
    Ref<IICDConceptList> list(new TICDConceptList("r" + std::to_string(i)));
    roots.push_back(Supports<IICDTreeData>(list));
  }
  // Adding the root that is already there must not create a second entry, or Back would lead to
  // the same tree.
  history.Add(roots[0]);
  history.Add(roots[0]);
  EXPECT_EQ(history.Count(), 1);
  EXPECT_FALSE(history.CanGoBack());
  for (int i = 1; i < 22; ++i) history.Add(roots[i]);
  EXPECT_EQ(history.Count(), 20);
  EXPECT_EQ(history.Item(0).get(), roots[2].get());  // the two oldest went
  // Add leaves the position on the newest entry, r21, so the first step back gives r20 and one
  // step forward returns to r21, after which there is nothing further.
  EXPECT_EQ(history.GoBack().get(), roots[20].get());
  EXPECT_TRUE(history.CanGoNext());
  EXPECT_EQ(history.GoNext().get(), roots[21].get());
  EXPECT_THROW(history.GoNext(), EListError);
  history.ResetToEnd();  // Back gives the last again, Next nothing
  EXPECT_FALSE(history.CanGoNext());
  EXPECT_EQ(history.GoBack().get(), roots[21].get());
}

}  // namespace
