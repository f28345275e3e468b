// Virtual-table queries against the scripted peer (the request batch and
// the reply's rows and widths), the sort of coded values against a
// reference, and tabular responses with the thread manager's status reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/app/threadmanagerintf.h"
#include "framework/core/framework.h"
#include "hl7/processing/requests/tbrcreate.h"
#include "hl7/processing/requests/tests/spr_fixture.h"
#include "hl7/processing/requests/vqqgenerate.h"
#include "hl7/segments/textcodecs.h"

namespace {

using conntest::Raised;
using sprtest::Peer;
using sprtest::SPRPeerTest;

// The segment ids of an HL7 text in order.
std::vector<std::string> Ids(const std::string& text) {
  // A segment ends at a carriage return and its first three characters are its id. A closing
  // return adds no empty id, because the loop stops at the end of the text.
  std::vector<std::string> ids;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    ids.push_back(text.substr(start, 3));
    start = end + 1;
  }
  return ids;
}

class VQQTest : public SPRPeerTest {};

TEST_F(VQQTest, BothSearchesSendTheirCriteriaInABatch) {
  struct Row {
    const char* name;
    std::function<void(TdmVQQ&)> build;
    // Each criterion is one repetition of VTQ-5 with only its third component filled.
    std::string vtq3, vtq5;
  };
  const Row rows[] = {
      {"LOINC search", [](TdmVQQ& q) { q.BuildLOINCSearch("glucose", 500); }, "LOINC_SEARCH", "^^glucose~^^500"},
      {"CE search by text",
       [](TdmVQQ& q) {
         // With only a text, the identifier and coding system are empty: repetitions 1 and 3 hold
         // nothing, the text stays in 2 and the limit 20 in 4.
         Ref<IHL7CEList> ce(new TCEDecoder("^Haemoglobin^"));
         q.BuildCESearch(ce->GetItem(0).get(), 20);
       },
       "CE_SEARCH", "~^^Haemoglobin~~^^20"},  // empty values leave their repetitions empty
      {"CE search, all three",
       [](TdmVQQ& q) {
         Ref<IHL7CEList> ce(new TCEDecoder("718-7^Hb^LN"));
         q.BuildCESearch(ce->GetItem(0).get(), 5);
       },
       "CE_SEARCH", "^^718-7~^^Hb~^^LN~^^5"},
  };
  std::vector<std::string> tags;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TdmVQQ vqq(nullptr);
    row.build(vqq);
    const std::string text = vqq.GetMessageText();
    // The exact list also pins the order, which the query builder depends on when it writes to MSH
    // and VTQ by index.
    EXPECT_EQ(Ids(text), (std::vector<std::string>{"FHS", "BHS", "MSH", "VTQ", "BTS", "FTS"}));
    EXPECT_EQ(SegmentField(text, "MSH", 9), "VQQ^Q01");
    EXPECT_EQ(SegmentField(text, "VTQ", 3), row.vtq3);
    EXPECT_EQ(SegmentField(text, "VTQ", 5), row.vtq5);
    tags.push_back(SegmentField(text, "VTQ", 1));
    EXPECT_FALSE(tags.back().empty());
  }
  // std::unique only finds equal neighbours, so the tags are sorted first; it returns the end when
  // no two are equal.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(std::unique(tags.begin(), tags.end()), tags.end()) << "each query has a new message id";
}

TEST_F(VQQTest, TheReplysRowsAndColumnWidthsAreFound) {
  struct Row {
    const char* name;
    std::vector<std::string> reply;
    // Indexes are those of the decoded reply: with RDF at 3 and three rows, the rows are 4 to 6.
    // Minus one stands for an absent segment.
    int32_t rdf, first, last;
    // A missing or unreadable width counts as 15, so the first row adds 10 + 15 + 15 = 40. The
    // last row reaches 4294967304, which needs 64 bits.
    int64_t width;
  };
  const Row rows[] = {
      {"no rows", {"QAK|1|OK", "RDF|3|Code^ST^10~Name^ST^~Kind^ST^wide"}, 3, -1, -1, 40},
      {"one row", {"QAK|1|OK", "RDF|1|Code^ST^8", "RDT|2345-7"}, 3, 4, 4, 8},
      {"three rows", {"QAK|1|OK", "RDF|2|Code^ST^8~Name^ST^30", "RDT|a|b", "RDT|c|d", "RDT|e|f"}, 3, 4, 6, 38},
      {"no RDF", {"QAK|1|NF"}, -1, -1, -1, 0},
      // The server gives the widths: their sum does not wrap round.
      {"huge widths", {"QAK|1|OK", "RDF|3|Code^ST^2147483647~Name^ST^2147483647~Kind^ST^10", "RDT|a|b|c"}, 3, 4, 4,
       int64_t{2147483647} * 2 + 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetReply("VQQ_Q01", row.reply);
    TdmVQQ vqq(nullptr);
    vqq.BuildLOINCSearch("x", 500);
    std::string reply;
    vqq.Execute(0, "DEFAULT", reply);
    EXPECT_EQ(vqq.RDFIndex(), row.rdf);
    EXPECT_EQ(vqq.FirstRDTIndex(), row.first);
    EXPECT_EQ(vqq.LastRDTIndex(), row.last);
    EXPECT_EQ(vqq.TotalFieldWidth(), row.width);
  }
  // A negative width parses as a number, so it does not fall back to 15. Execute accepts the
  // reply, and the call for the total raises.
  SetReply("VQQ_Q01", {"QAK|1|OK", "RDF|2|Code^ST^8~Name^ST^-30"});
  TdmVQQ vqq(nullptr);
  vqq.BuildLOINCSearch("x", 500);
  std::string reply;
  vqq.Execute(0, "DEFAULT", reply);
  EXPECT_THROW(vqq.TotalFieldWidth(), EHL7Exception) << "a negative width is the server's fault";
}

// A coded value ordered by a number; count counts its comparisons.
class TCoded : public Implements<TebInterfacedObject, IebComparable> {
 public:
  TCoded(int value, int tag) : value(value), tag(tag) {}
  int32_t CompareTo(IInterface* other) override {
    // The cast holds because the items compared in these tests are all TCoded. The temporary
    // reference lives until the value has been read.
    const int o = static_cast<TCoded*>(Supports<IebComparable>(other).get())->value;
    return value < o ? -1 : value > o ? 1 : 0;
  }
  const int value;
  // Takes no part in the comparison, so it tells equal values apart after a sort.
  const int tag;
};

// The tags are the starting positions: {3, 3} becomes the items (3, 0) and (3, 1).
Ref<IInterfaceList> ListOf(const std::vector<int>& values) {
  Ref<IInterfaceList> list(new TInterfaceList);
  for (size_t i = 0; i < values.size(); ++i)
    list->Add(Ref<IInterface>(static_cast<IebComparable*>(new TCoded(values[i], static_cast<int>(i)))));
  return list;
}

std::vector<std::pair<int, int>> Items(IInterfaceList& list) {
  std::vector<std::pair<int, int>> items;
  for (int32_t i = 0; i < list.Count(); ++i) {
    // The pointer outlives the temporary reference because the list keeps its own reference to the
    // item.
    auto* coded = static_cast<TCoded*>(Supports<IebComparable>(list.Get(i)).get());
    items.emplace_back(coded->value, coded->tag);
  }
  return items;
}

TEST(SortCodedValueList, SortsLikeAReferenceAndSwapsAsWritten) {
  struct Row {
    const char* name;
    std::vector<int> values;
    std::vector<int> tags;  // the items' original positions after the sort
  };
  // A stable sort would leave two equal items as 0, 1. The expected 1, 0 pins the exchange of
  // equal items, which callers would see as a changed order.
  const Row rows[] = {
      {"empty", {}, {}},
      {"one", {5}, {0}},
      {"two in order stay", {1, 2}, {0, 1}},
      {"two equal are exchanged", {3, 3}, {1, 0}},
      {"two reversed", {2, 1}, {1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<IInterfaceList> list = ListOf(row.values);
    SortCodedValueList(*list);
    std::vector<int> tags;
    for (auto [value, tag] : Items(*list)) tags.push_back(tag);
    EXPECT_EQ(tags, row.tags);
  }
  // The fixed seed repeats the same values on each run. Round 0 has 1000 equal values, round 1
  // draws from 0 to 49 and so has many duplicates, and round 2 draws from 0 to 99999.
  std::mt19937 random(98);
  for (int round = 0; round < 3; ++round) {
    std::vector<int> values(1000);
    for (int& v : values) v = round == 0 ? 7 : static_cast<int>(random() % (round == 1 ? 50 : 100000));
    Ref<IInterfaceList> list = ListOf(values);
    SortCodedValueList(*list);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> got;
    std::vector<int> tags;
    for (auto [value, tag] : Items(*list)) {
      got.push_back(value);
      tags.push_back(tag);
    }
    EXPECT_EQ(got, sorted) << "round " << round;
    // Sorted, the tags must be exactly 0 to 999. A lost or doubled item would show here even where
    // the values look right.
    std::sort(tags.begin(), tags.end());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(tags[static_cast<size_t>(i)], i) << "every item kept once";
  }
}

TEST(SortCodedValueList, AnItemThatCannotCompareRaises) {
  Ref<IInterfaceList> list = ListOf({2, 1});
  // A TInterfaceList does not answer IebComparable. It sits last, so the items before it have
  // already been accepted when the sort raises.
  list->Add(Ref<IInterface>(new TInterfaceList));
  EXPECT_EQ(Raised([&] { SortCodedValueList(*list); }).first, "EIntfCastError");
  EXPECT_EQ(static_cast<TCoded*>(Supports<IebComparable>(list->Get(0)).get())->value, 2);  // nothing moved
}

TEST(TabularResponse, HoldsItsSegmentsInOrderAndClosesOnce) {
  struct Row {
    const char* name;
    bool error;
    int rows;
    std::vector<std::string> ids;
  };
  const Row rows[] = {
      {"no rows", false, 0, {"FHS", "BHS", "MSH", "MSA", "QAK", "RDF", "BTS", "FTS"}},
      {"error and two rows", true, 2, {"FHS", "BHS", "MSH", "MSA", "QAK", "ERR", "RDF", "RDT", "RDT", "BTS", "FTS"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TdmTBR tbr(nullptr);
    Ref<IRDF> rdf = tbr.BeginResponse("AE", nullptr, row.error);
    ASSERT_TRUE(rdf);
    rdf->SetNumber_Of_Columns_Per_Row("1");
    for (int i = 0; i < row.rows; ++i) tbr.AddRDT()->SetColumn(0, "row" + std::to_string(i));
    EXPECT_EQ(tbr.ResultCount(), row.rows);
    // MSH is index 0 here, as FHS and BHS are not counted: MSA is 1 and QAK 2, then comes RDF at
    // 3, or ERR at 3 and RDF at 4. Two rows after RDF 4 put the last row at 6.
    EXPECT_EQ(tbr.ERRIndex(), row.error ? 3 : -1);
    EXPECT_EQ(tbr.RDFIndex(), row.error ? 4 : 3);
    EXPECT_EQ(tbr.LastRDTIndex(), row.rows ? tbr.RDFIndex() + row.rows : -1);
    const std::string text = tbr.GetHL7MessageText();
    EXPECT_EQ(tbr.GetHL7MessageText(), text) << "the trailers are added once";
    EXPECT_TRUE(tbr.BatchClosed());
    EXPECT_EQ(tbr.GetMSA()->GetAcknowledgement_Code(), "AE") << "indexes count within the response";
    EXPECT_EQ(Ids(text), row.ids);
    EXPECT_EQ(SegmentField(text, "MSH", 9), "TBR");
    EXPECT_EQ(SegmentField(text, "MSA", 1), "AE");
    if (row.rows) {
      EXPECT_EQ(SegmentField(text, "RDT", 1), "row0");
    }
  }
  // A query's tag becomes QAK-1; Reset starts afresh.
  TdmTBR tbr(nullptr);
  Ref<IInterface> query = CreateHL7Segment("VTQ", nullptr);
  Supports<IVTQ>(query)->SetQuery_Tag("Q-17");
  tbr.BeginResponse("AA", query.get(), false);
  EXPECT_EQ(tbr.GetQAK()->GetQuery_Tag(), "Q-17");
  // Reset drops the whole message, so the text asked for afterwards has just the batch envelope.
  tbr.Reset();
  EXPECT_EQ(tbr.ResultCount(), 0);
  EXPECT_FALSE(tbr.GetQAK());
  EXPECT_EQ(Ids(tbr.GetHL7MessageText()), (std::vector<std::string>{"FHS", "BHS", "BTS", "FTS"}));
}

TEST(TabularResponse, BuildsTheThreadManagersStatusReply) {
  Ref<IThreadManager> tasks = GetFramework()->GetThreadManager();
  const std::string text = tasks->GetStatusMessage();
  EXPECT_EQ(Ids(text).front(), "FHS");
  EXPECT_EQ(Ids(text).back(), "FTS");
  EXPECT_EQ(SegmentField(text, "MSH", 9), "TBR");
  EXPECT_EQ(SegmentField(text, "MSA", 1), "AA");
  EXPECT_EQ(SegmentField(text, "QAK", 1), "Thread Status");
  EXPECT_EQ(SegmentField(text, "QAK", 2), "OK");
  // RDF-1 is the column count and must agree with RDF-2, which describes seven columns separated
  // by "~".
  EXPECT_EQ(SegmentField(text, "RDF", 1), "7");
  EXPECT_EQ(SegmentField(text, "RDF", 2),
            "ThreadID^ST^10~Status^NM^12~Task^ST^40~Info^^40~Start Execution^TS^20~End Execution^TS^20~"
            "Execution Time^NM^6");
  // Added to a response being built: its own RDF and rows after the first.
  TdmTBR tbr(nullptr);
  tbr.BeginResponse("AA", nullptr, false);
  // BeginResponse has already written one RDF and the status adds another, hence the count of two.
  tasks->AddStatusToMessage(tbr);
  const std::vector<std::string> ids = Ids(tbr.GetHL7MessageText());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "RDF"), 2);
}

}  // namespace
