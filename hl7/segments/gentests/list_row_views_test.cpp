// The generated list and row views of a test table (listrow.tsv): a fresh
// adapter over the field on every read, delete and exchange only where the
// table offers them, the segment kept alive by its lists, copies through
// hand-written list copies, and row getters reading their own columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/gen/listrow.h"
#include "hl7/segments/gentests/listrow_support.h"

namespace {

Ref<IHL7Message> Parse(const std::string& text) {
  auto* raw = new THL7_Message;
  raw->SetReadDelimitors(true);
  Ref<IHL7Message> m(raw);
  m->SetHL7MessageString(text);
  return m;
}

// The ZLV object over segment 1 of m.
Ref<THL7ZLV> ZLV(const Ref<IHL7Message>& m) {
  Ref<THL7ZLV> out = Ref<THL7ZLV>::adopt(new THL7ZLV);
  out->SetMessage(m);
  out->SetSegmentIndex(1);
  return out;
}

const char* kText = "MSH|^~\\&|A\rZLV|Title|x|a~b~c|NS1~NS2\r";

TEST(GeneratedListView, ReadsDeletesAndExchangesTheFieldsRepetitions) {
  Ref<IHL7Message> m = Parse(kText);
  Ref<THL7ZLV> zlv = ZLV(m);
  Ref<IZLVTextList> notes = zlv->GetNote_List();
  ASSERT_EQ(notes->Count(), 3);
  EXPECT_EQ(notes->GetItem(1), "b");
  notes->Exchange(0, 2);
  EXPECT_EQ(m->GetSegmentText(1), "ZLV|Title|x|c~b~a|NS1~NS2");
  notes->Delete(1);
  EXPECT_EQ(m->GetSegmentText(1), "ZLV|Title|x|c~a|NS1~NS2");
  static_cast<TTestTextList*>(notes.get())->Ops().setItem(1, "z");
  EXPECT_EQ(zlv->GetNote(1), "z");

  Ref<IZLVHDList> authorities = zlv->GetAuthority_List();
  ASSERT_EQ(authorities->Count(), 2);
  EXPECT_EQ(authorities->GetItem(1)->GetNameSpaceID(), "NS2");
  auto* hd = static_cast<TTestHDList*>(authorities.get());
  EXPECT_TRUE(hd->CanDelete());
  EXPECT_FALSE(hd->CanExchange());  // the table offers delete only
  EXPECT_FALSE(hd->Ops().setItem);  // composite items are written through the item itself
  EXPECT_THROW(authorities->Exchange(0, 1), Exception);
  authorities->Delete(0);
  EXPECT_EQ(m->GetSegmentText(1), "ZLV|Title|x|c~z|NS2");
}

TEST(GeneratedListView, EachReadIsANewAdapterThatKeepsTheSegmentAlive) {
  Ref<IHL7Message> m = Parse(kText);
  Ref<IZLVTextList> first, second;
  {
    Ref<THL7ZLV> zlv = ZLV(m);
    first = zlv->GetNote_List();
    second = zlv->GetNote_List();
  }
  EXPECT_NE(first.get(), second.get());
  // The segment object lives on in its lists (ASan sees a read of a freed one).
  EXPECT_EQ(first->Count(), 3);
  EXPECT_EQ(second->GetItem(2), "c");
  // A list property is read-only in the accessor map.
  const THL7AccessorMap& accessors = THL7ZLV::Accessors();
  ASSERT_TRUE(accessors.count("Note_List"));
  EXPECT_TRUE(accessors.at("Note_List").get);
  EXPECT_FALSE(accessors.at("Note_List").set);
}

TEST(GeneratedListView, TheCopyCallsTheNamedListCopies) {
  Ref<IHL7Message> from = Parse("MSH|^~\\&|A\rZLV|One||p~q|S1\r");
  Ref<IHL7Message> to = Parse("MSH|^~\\&|A\rZLV|Two||r~s~t~u~v|D1~D2~D3\r");
  Ref<THL7ZLV> source = ZLV(from), dest = ZLV(to);
  AssignZLV(static_cast<IZLV*>(source.get()), static_cast<IZLV*>(dest.get()));
  EXPECT_EQ(to->GetSegmentText(1), "ZLV|One||p~q|S1");
}

TEST(GeneratedRowView, EachGetterReadsItsOwnColumn) {
  EXPECT_EQ(std::vector<std::string>(ITestRow::kOperations.begin(), ITestRow::kOperations.end()),
            (std::vector<std::string>{"GetColumn3", "GetColumn1", "GetColumn2"}));
  Ref<ITestRow> row(new TTestRowView(std::vector<std::string>{"c0", "c1", "c2", "c3"}));
  EXPECT_EQ(row->GetColumn3(), "c3");
  EXPECT_EQ(row->GetColumn1(), "c1");
  EXPECT_EQ(row->GetColumn2(), "c2");
  Ref<ITestRow> shortRow(new TTestRowView(std::vector<std::string>{"c0"}));
  EXPECT_EQ(shortRow->GetColumn3(), "");
}

}  // namespace
