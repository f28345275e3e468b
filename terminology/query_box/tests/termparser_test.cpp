#include "terminology/query_box/termparser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "archetypes/guard/parserguard.h"
#include "framework/app/tests/fakes.h"
#include "platform/lexyacc/lexyacc.h"

namespace {

// What a query asks, in one line: child-of ids with their flags, qualifiers
// (attribute=value/flag), the root, the search text and the structured flag.
std::string Describe(ISMQuery* q) {
  std::string out;
  for (int32_t i = 0; i < q->ChildOfCount(); ++i) {
    Ref<IsmRelationOf> c = q->GetChildOf(i);
    out += "C:" + c->GetConceptId() + "/" + (c->GetFlag() ? "1" : "0") + " ";
  }
  for (int32_t i = 0; i < q->ParentOfCount(); ++i) out += "P:" + q->GetParentOf(i)->GetConceptId() + " ";
  for (int32_t i = 0; i < q->QualifierCount(); ++i) {
    Ref<ISMQualifier> c = q->GetQualifier(i);
    out += "Q:" + c->GetAttribute() + "=" + c->GetValue() + "/" + (c->GetFlag() ? "1" : "0") + " ";
  }
  if (!q->GetRootConcept().empty()) out += "R:" + q->GetRootConcept() + " ";
  if (!q->GetSearchText().empty()) out += "S:" + q->GetSearchText() + " ";
  if (q->GetWithoutBulkText()) out += "B ";
  if (!out.empty()) out.pop_back();
  return out;
}

std::string Parse(const std::string& text) {
  Ref<ITerminologyReader> reader;
  GetTerminologyReader(reader);
  Ref<ISMQuery> query;
  reader->ParseQuery(text, query);
  return Describe(query.get());
}

// The message a parse raises; "" when it succeeds.
std::string Failure(const std::string& text, Ref<ISMQuery>* kept = nullptr) {
  Ref<ITerminologyReader> reader;
  GetTerminologyReader(reader);
  Ref<ISMQuery> query;
  try {
    reader->ParseQuery(text, query);
  } catch (const Exception& e) {
    if (kept) *kept = query;
    return e.Message();
  }
  return "";
}

struct TStatementCase {
  const char* text;
  const char* query;
};

TEST(QueryBox, StatementsFillTheQuery) {
  const TStatementCase cases[] = {
      {"child of [12345]; not child of [tlClinicalFinding]", "C:12345/0 C:404684003/1"},
      // The four spellings of a two-word keyword.
      {"child of [7]", "C:7/0"},
      {"child-of [7]", "C:7/0"},
      {"child_of [7]", "C:7/0"},
      {"childof [7]", "C:7/0"},
      {"not   parent of [7]; not\tchild of\n[8]", "C:8/1"},
      // An attribute by its member name, by id, or unknown (empty id).
      {"has relation [rlFindingSite] with target [80891009]", "Q:363698007=80891009/1"},
      {"not has-relation [116680003] with_target [tlProcedure]", "Q:116680003=71388002/0"},
      {"hasrelation [rlNoSuchThing] withtarget [80891009]", "Q:=80891009/1"},
      {"has relation [rlfindingsite] with target [80891009]", "Q:363698007=80891009/1"},
      // Each gap of "top level concept" is its own separator.
      {"top level concept [tlProcedure]", "R:71388002"},
      {"toplevelconcept [tlProcedure]", "R:71388002"},
      {"top-level_concept [tlProcedure]", "R:71388002"},
      {"top_levelconcept [tlProcedure]", "R:71388002"},
      {"toplevel-concept [71388002]", "R:71388002"},
      // An expression-style id is passed on as written.
      {"child of [22298006-C363698007]", "C:22298006-C363698007/0"},
      {"search phrase ['heart attack']", "S:heart attack"},
      {"searchphrase [{asthma}]", "S:asthma"},
      {"search_phrase [{say \"hi\"']", "S:say \"hi\""},
      {"structured", "B"},
      {"structured;", "B"},
      {"-- the structured form\nstructured", "B"},
      // Read, but nothing a concept search asks: the operand is not resolved.
      {"parent of [123]", ""},
      {"synonym of []", ""},
      {"has ancestor [x]; has descendant [y]; in subset [z]; not in extension [w]", ""},
      {"terminology id = SNOMED-CT; child of [7]", "C:7/0"},
      {"query(\"terminology\",\"child of [7]; structured\")", "C:7/0 B"},
      {"query(terminology,child of [7])", "C:7/0"},
      {"query( terminology\" , \"child of [7])", "C:7/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.query);
  }
}

TEST(QueryBox, RefusedTexts) {
  const TStatementCase cases[] = {
      {"Child of [7]", "syntax error Line:1 Col: 1 Token: Child"},
      {"child Of [7]", "syntax error Line:1 Col: 1 Token: child"},
      {"structured;\n  Structured", "syntax error Line:2 Col: 3 Token: Structured"},
      {"child of [7] structured", "syntax error Line:1 Col: 14 Token: structured"},
      {"structured;;", "syntax error Line:1 Col: 12 Token: ;"},
      // A "-" breaks a quoted phrase: the quote is then a token of its own.
      {"search phrase ['heart-attack']", "syntax error Line:1 Col: 16 Token: '"},
      // A comment without a line feed is not one.
      {"structured --done", "syntax error Line:1 Col: 12 Token: --done"},
      {"structured \x01", "syntax error Line:1 Col: 12 Token: \x01"},
      {"child of []", "Invalid Concept ID"},
      {"not child of []", "Invalid Concept ID"},
      {"top level concept []", "Invalid Concept ID"},
      {"has relation [] with target []", "Invalid Concept ID"},
      {"has relation [rlFindingSite] with target []", "Invalid Concept ID"},
      {"child of [tlNoSuchHierarchy]", "Unknown Top Level Concept"},
      // The member without a concept, in any case and wherever a concept is named.
      {"child of [tlNull]", "Unknown Top Level Concept"},
      {"not child of [TLNULL]", "Unknown Top Level Concept"},
      {"top level concept [tlnull]", "Unknown Top Level Concept"},
      {"has relation [rlFindingSite] with target [tlNull]", "Unknown Top Level Concept"},
      {"child of [tlnull]; not child of [tlCl\xff\xff\xff\xff\xff\xff\xff\xffinicalFinking]",
       "Unknown Top Level Concept"},
      {"has relation [rlFindingSite] with target [finding]", "Unknown Top Level Concept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Failure(c.text), c.query);
  }
  EXPECT_EQ(Failure("").substr(0, 12), "syntax error");
}

TEST(QueryBox, FailureKeepsEarlierStatementsAndLeavesTheGuard) {
  Ref<ISMQuery> kept;
  EXPECT_EQ(Failure("child of [7]; structured; child of []", &kept), "Invalid Concept ID");
  ASSERT_TRUE(kept);
  EXPECT_EQ(Describe(kept.get()), "C:7/0 B");
  // The failed parse left the guard: this thread is not listed.
  Ref<IParserGuard> guard = GetParserGuard();
  EXPECT_THROW(guard->Leave(), Exception);
  // Nor does the failure leak statement state into the next parse.
  EXPECT_EQ(Parse("not child of [8]; parent of [9]"), "C:8/1");
  EXPECT_EQ(Parse("child of [8]"), "C:8/0");
}

TEST(QueryBox, NestedParseIsRefusedAndTheOuterEntryKept) {
  Ref<IParserGuard> guard = GetParserGuard();
  guard->Enter();
  Ref<ISMQuery> kept;
  EXPECT_EQ(Failure("structured", &kept), "Parsing recursion is not allowed");
  ASSERT_TRUE(kept);  // handed out before the guard refused
  EXPECT_EQ(Describe(kept.get()), "");
  guard->Leave();  // the refused parse did not leave on the outer's behalf
  EXPECT_EQ(Parse("structured"), "B");
}

TEST(QueryBox, OnlyTheWrappedFormLogsFinished) {
  auto finished = [] {
    const auto journal = fakes::Journal();
    return std::count(journal.begin(), journal.end(), "Log 3 Finished: ");
  };
  fakes::ClearJournal();
  Parse("child of [7]");
  EXPECT_EQ(finished(), 0);
  Parse("query(terminology,child of [7])");
  EXPECT_EQ(finished(), 1);
}

TEST(QueryBox, TwoThreadsParseAtOnceWithoutMixingStatements) {
  auto run = [](const std::string& text, const std::string& expected, int& wrong) {
    for (int i = 0; i < 400; ++i)
      if (Parse(text) != expected) ++wrong;
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(run, "not child of [1]; has relation [rlFindingSite] with target [2]",
                "C:1/1 Q:363698007=2/1", std::ref(wrongA));
  std::thread b(run, "child of [3]; not has relation [116680003] with target [4]; child of [5]",
                "C:3/0 C:5/0 Q:116680003=4/0", std::ref(wrongB));
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

}  // namespace
