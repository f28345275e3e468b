// The translator over a real raw message: binding, index mapping over
// batches, the message map, the pooled segment store, adding and copying
// segments and the message text.
#include "hl7/core/hl7translator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

using hl7test::ClassOf;
using hl7test::TBound;
using hl7test::TTestMessageComponent;

template <class E>
std::string RaisedText(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

const char* const kBatch =
    "FHS|^~\\&|APP|FAC\rBHS|^~\\&|\rMSH|^~\\&|A|B\rPID|1\rOBR|1\rMSH|^~\\&|C|D\rPID|2\rBTS|2\rFTS|1\r";

TEST(TebMessageMap, CurrentEntryIsChecked) {
  TebMessageMap map;
  EXPECT_EQ(map.Current(), -1);
  EXPECT_EQ(RaisedText<EListError>([&] { map.GetStart(); }), "Invalid message index in TebMessageMap");
  EXPECT_EQ(map.AddMessage(4, 7), 0);
  EXPECT_EQ(map.AddMessage(8, 0), 1);
  map.SetCurrent(0);
  EXPECT_EQ(map.GetStart(), 4);
  EXPECT_EQ(map.GetEnd(), 7);
  map.SetCurrent(3);  // appends two entries that start nowhere
  EXPECT_EQ(map.Count(), 4);
  EXPECT_EQ(map.GetStart(), -1);
  EXPECT_EQ(map.GetEnd(), 0);
  map.SetCurrent(-1);
  EXPECT_EQ(RaisedText<EListError>([&] { map.SetEnd(1); }), "Invalid message index in TebMessageMap");
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Current(), -1);
}

TEST(THL7MsgTranslator, BatchSplitsIntoMessages) {
  TBound b(kBatch);
  THL7MsgTranslator& t = b.translator;
  EXPECT_EQ(t.GetSegmentCount(), 9);
  EXPECT_EQ(t.GetMessageCount(), 2);

  t.SetIndividualMessages(true);
  // The last message is current after the map is built: segments 5 and 6.
  EXPECT_EQ(t.GetSegmentCount(), 2);
  EXPECT_EQ(t.GetCurrentMessage(), 1);
  EXPECT_EQ(t.GetSegmentName(0), "MSH");
  EXPECT_EQ(t.MessageIndex(0), 5);
  EXPECT_EQ(t.GetSegmentName(1), "PID");

  t.SetCurrentMessage(0);
  EXPECT_EQ(t.GetSegmentCount(), 3);
  EXPECT_EQ(t.MessageIndex(0), 2);
  EXPECT_EQ(t.GetSegmentName(2), "OBR");
  EXPECT_EQ(RaisedText<Exception>([&] { t.SetCurrentMessage(2); }), "Invalid Message Index");
  EXPECT_EQ(t.GetCurrentMessage(), 0);

  EXPECT_EQ(t.GetMessageText(), "MSH|^~\\&|A|B\rPID|1\rOBR|1\r");
  t.SetIndividualMessages(false);
  EXPECT_EQ(t.GetMessageText(), b.Raw().GetHL7MessageString());
  EXPECT_EQ(t.GetMessageText().substr(0, 29), "FHS|^~\\&|APP|FAC\rBHS|^~\\&\rMSH");
}

TEST(THL7MsgTranslator, MessageEnds) {
  struct TCase {
    const char* text;
    std::vector<std::pair<int32_t, int32_t>> messages;
  };
  const TCase cases[] = {
      // The only MSH is followed by the trailers: it ends before the BTS.
      {"FHS|^~\\&|\rBHS|^~\\&|\rMSH|^~\\&|\rPID|1\rBTS|1\rFTS|1\r", {{2, 3}}},
      // A message of one segment at index 0 ends there.
      {"MSH|^~\\&|\rBTS|1\rFTS|1\r", {{0, 0}}},
      // A trailer ends its message; the frame before the next one is in none.
      {"MSH|^~\\&|\rPID|1\rBTS|1\rBHS|^~\\&|\rMSH|^~\\&|\rPID|2\r", {{0, 1}, {4, 5}}},
      {"MSH|^~\\&|\rPID|1\rMSH|^~\\&|\r", {{0, 1}, {2, 2}}},
  };
  for (const TCase& c : cases) {
    TBound b(c.text);
    b.translator.SetIndividualMessages(true);
    ASSERT_EQ(b.translator.GetMessageCount(), static_cast<int32_t>(c.messages.size())) << c.text;
    for (size_t m = 0; m < c.messages.size(); ++m) {
      b.translator.SetCurrentMessage(static_cast<int32_t>(m));
      EXPECT_EQ(b.translator.MessageIndex(0), c.messages[m].first) << c.text << " message " << m;
      EXPECT_EQ(b.translator.GetSegmentCount(), c.messages[m].second - c.messages[m].first + 1)
          << c.text << " message " << m;
    }
  }
}

TEST(THL7MsgTranslator, NoMessageInIndividualModeHasNoCurrentMessage) {
  TBound b("FHS|^~\\&|\rFTS|1\r");
  b.translator.SetIndividualMessages(true);
  EXPECT_EQ(b.translator.GetMessageCount(), 0);
  EXPECT_EQ(RaisedText<EListError>([&] { b.translator.GetSegmentCount(); }),
            "Invalid message index in TebMessageMap");
}

TEST(THL7MsgTranslator, BindingErrors) {
  THL7MsgTranslator t(nullptr);
  EXPECT_EQ(RaisedText<EHL7ParameterError>([&] { t.AddSegment("ZY1"); }), "No Message interface in translator");

  TComponent plain(nullptr);
  EXPECT_EQ(RaisedText<EHL7ParameterError>([&] { t.SetMessageComponent(&plain); }),
            "Does not support IHL7Message interface");
  EXPECT_EQ(t.GetMessageComponent(), nullptr);

  TTestMessageComponent component;
  t.SetMessageComponent(&component);
  EXPECT_TRUE(t.GetMessageIntf());
  t.Clear();
  // Clear keeps the component; the next use takes the message again.
  EXPECT_EQ(t.GetMessageComponent(), &component);
  EXPECT_FALSE(t.GetMessageIntf());
  EXPECT_EQ(t.AddSegment("zy1"), 0);
  EXPECT_TRUE(t.GetMessageIntf());

  component.Answer(false);
  t.Clear();
  const std::string cannot = "HL7Message Component Can't provide the interface IHL7Message";
  EXPECT_EQ(RaisedText<EHL7ParameterError>([&] { t.GetMessageText(); }), cannot);
  EXPECT_EQ(RaisedText<EHL7ParameterError>([&] { t.Refresh(); }), cannot);
}

TEST(THL7MsgTranslator, ForgetsAComponentThatGoes) {
  THL7MsgTranslator t(nullptr);
  auto component = std::make_unique<TTestMessageComponent>();
  t.SetMessageComponent(component.get());
  component.reset();
  EXPECT_EQ(t.GetMessageComponent(), nullptr);
  EXPECT_FALSE(t.GetMessageIntf());
  EXPECT_EQ(RaisedText<EHL7ParameterError>([&] { t.AddSegment("ZY1"); }), "No Message interface in translator");
}

TEST(TSegmentStore, WalkingMakesOneObjectPerClass) {
  TBound b;
  for (int i = 0; i < 10000; ++i) b.translator.AddSegment("ZY" + std::to_string(i % 3 + 1));
  const int before = hl7test::SegmentsAlive();
  for (int32_t i = 0; i < b.translator.GetSegmentCount(); ++i) {
    Ref<hl7test::ITestFields> fields = As<hl7test::ITestFields>(b.translator.GetSegment(i));
    fields->SetField(1, std::to_string(i));
  }
  EXPECT_EQ(b.translator.Store().ObjectCount(), 3u);
  EXPECT_EQ(hl7test::SegmentsAlive() - before, 3);
  EXPECT_EQ(b.Raw().GetSegmentText(9999), "ZY1|9999");
}

TEST(TSegmentStore, HeldObjectsAreNotReused) {
  TBound b("ZY1|a\rZY1|b\r");
  Ref<IInterface> first = b.translator.GetSegment(0);
  Ref<IInterface> second = b.translator.GetSegment(0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  IInterface* const firstObject = first.get();
  IInterface* const secondObject = second.get();
  first = nullptr;
  second = nullptr;
  // One of the freed objects is reused; no third is made.
  Ref<IInterface> third = b.translator.GetSegment(1);
  EXPECT_TRUE(third.get() == firstObject || third.get() == secondObject);
  EXPECT_EQ(As<hl7test::ITestFields>(third)->GetField(1), "b");
  EXPECT_EQ(b.translator.Store().ObjectCount(), 2u);
}

// A walk that keeps every segment object it is given (as a message read into
// collections does) looks at a bounded number of objects per segment, so
// its cost grows with the message, not with its square; a walk that gives
// each object back reuses one.
TEST(TSegmentStore, AWalkLooksAtABoundedNumberOfObjectsPerSegment) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "every object kept" : "each object given back");
    size_t probes[2] = {0, 0};
    const int sizes[2] = {1000, 10000};
    for (int s = 0; s < 2; ++s) {
      TBound b;
      for (int i = 0; i < sizes[s]; ++i) b.translator.AddSegment("ZY1");
      std::vector<Ref<IInterface>> kept;
      for (int32_t i = 0; i < b.translator.GetSegmentCount(); ++i) {
        Ref<IInterface> segment = b.translator.GetSegment(i);
        ASSERT_TRUE(segment);
        if (keep) kept.push_back(segment);
      }
      probes[s] = b.translator.Store().ProbeCount();
      EXPECT_LE(probes[s], TSegmentCache::kAcquireProbes * static_cast<size_t>(sizes[s]));
      EXPECT_EQ(b.translator.Store().ObjectCount(), keep ? static_cast<size_t>(sizes[s]) : 1u);
    }
    // Ten times the segments, about ten times the look-ups (a scan of every
    // object made would be a hundred times).
    EXPECT_LE(probes[1], 11 * probes[0]) << probes[0] << " then " << probes[1];
  }
}

// Objects given back while others stay held are found again within a few
// walks: the cache does not grow while free objects wait.
TEST(TSegmentStore, FreedObjectsAmongHeldOnesAreReused) {
  TBound b;
  for (int i = 0; i < 100; ++i) b.translator.AddSegment("ZY1");
  std::vector<Ref<IInterface>> held;
  for (int32_t i = 0; i < 100; ++i) held.push_back(b.translator.GetSegment(i));
  // Every other object given back: each probe meets a free one at once or next.
  for (size_t i = 0; i < held.size(); i += 2) held[i] = nullptr;
  std::vector<Ref<IInterface>> again;
  for (int32_t i = 0; i < 50; ++i) again.push_back(b.translator.GetSegment(i));
  EXPECT_EQ(b.translator.Store().ObjectCount(), 100u);
}

TEST(TSegmentStore, ObjectsOutliveTheStore) {
  const int before = hl7test::SegmentsAlive();
  Ref<hl7test::ITestFields> kept;
  {
    TBound b("ZY2|x\r");
    kept = As<hl7test::ITestFields>(b.translator.GetSegment(0));
    b.translator.Clear();
    EXPECT_EQ(hl7test::SegmentsAlive() - before, 1);
  }
  EXPECT_EQ(kept->GetField(1), "x");
  kept = nullptr;
  EXPECT_EQ(hl7test::SegmentsAlive(), before);
}

TEST(TSegmentStore, ClassesAreKeyedByPrefixAndId) {
  TBound b("ZY1|a\rZQ9|b\r");
  // Asked with the prefix first, the id must still find its own class without it.
  EXPECT_EQ(ClassOf(b.translator.GetSegmentEx(0, "X").get()), "TTestSegmentClass11");
  EXPECT_EQ(ClassOf(b.translator.GetSegment(0).get()), "TTestSegmentClass1");
  EXPECT_EQ(ClassOf(b.translator.GetSegmentEx(0, "x").get()), "TTestSegmentClass11");
  // An id without a class gives none, and none is remembered.
  EXPECT_FALSE(b.translator.GetSegment(1));
  EXPECT_FALSE(b.translator.GetSegmentEx(1, "X"));
}

TEST(THL7MsgTranslator, AddSegmentReturnsIndexInTheView) {
  TBound b("MSH|^~\\&|\rPID|1\rMSH|^~\\&|\rPID|2\r");
  b.translator.SetIndividualMessages(true);
  EXPECT_EQ(b.translator.AddSegment("obx"), 2);
  EXPECT_EQ(b.translator.GetSegmentName(2), "OBX");
  EXPECT_EQ(b.translator.GetSegmentCount(), 3);
  b.translator.SetIndividualMessages(false);
  EXPECT_EQ(b.translator.AddSegment("nte"), 5);
  EXPECT_EQ(b.Raw().GetSegmentName(5), "NTE");
}

TEST(THL7MsgTranslator, AddSegmentFromCopiesOrRecordsTheError) {
  TBound source("ZY1|a|b|c\r");
  Ref<IInterface> from = source.translator.GetSegment(0);

  TBound b;
  b.translator.AddSegment("ZY2");
  Ref<IInterface> added = b.translator.AddSegmentFrom("ZY1", from.get());
  ASSERT_TRUE(added);
  EXPECT_EQ(b.Raw().GetSegmentText(1), "ZY1|a|b|c");
  EXPECT_EQ(b.translator.GetSegmentCount(), 2);
  EXPECT_EQ(As<hl7test::ITestFields>(added)->GetField(2), "b");

  EXPECT_FALSE(b.translator.AddSegmentFrom("ZQ9", from.get()));
  EXPECT_EQ(b.Raw().GetSegmentCount(), 2);
  ASSERT_EQ(b.translator.Errors().Count(), 1);
  EXPECT_EQ(b.translator.Errors()[0], "Do not Understand Segment: ZQ9 Segment No: 2 via AddSegment");
  b.translator.Clear();
  EXPECT_EQ(b.translator.Errors().Count(), 0);
}

TEST(THL7MsgTranslator, CopyToCopiesEverySegment) {
  TBound source("ZY1|a\rZY2|b|c\rZY3|d\r");
  TBound dest;
  int notified = 0;
  dest.translator.SetOnNewMessage([&](TObject* sender) {
    EXPECT_EQ(sender, &dest.translator);
    ++notified;
  });
  // ZY3 has no copy of its own: its HL7Assign raises, and the copy stops there.
  EXPECT_THROW(source.translator.CopyTo(&dest.translator), Exception);
  EXPECT_EQ(dest.Raw().GetHL7MessageString(), "ZY1|a\rZY2|b|c\rZY3|\r");
  EXPECT_EQ(notified, 0);

  TBound two("ZY1|a\rZY2|b|c\r");
  TBound copy;
  copy.translator.SetOnNewMessage([&](TObject*) { ++notified; });
  two.translator.CopyTo(&copy.translator);
  EXPECT_EQ(copy.translator.GetMessageText(), "ZY1|a\rZY2|b|c\r");
  EXPECT_EQ(notified, 1);
}

TEST(THL7MsgTranslator, CopyToInIndividualModeCopiesTheCurrentMessage) {
  TBound source("MSH|^~\\&|A\rZY1|a\rMSH|^~\\&|B\rZY2|b\rZY1|c\r");
  source.translator.SetIndividualMessages(true);
  source.translator.SetCurrentMessage(1);
  TBound dest;
  source.translator.CopyTo(&dest.translator);
  const std::string text = dest.translator.GetMessageText();
  EXPECT_NE(text.find("ZY2|b\rZY1|c\r"), std::string::npos) << text;
  EXPECT_EQ(text.find("ZY1|a"), std::string::npos) << text;
}

TEST(THL7MsgTranslator, ExchangeMapsBothIndexes) {
  TBound b("MSH|^~\\&|\rPID|1\rMSH|^~\\&|\rZY1|x\rZY2|y\r");
  b.translator.SetIndividualMessages(true);
  b.translator.ExchangeSegments(1, 2);
  // The ids wait for a refresh; the text follows the message.
  EXPECT_EQ(b.translator.GetSegmentName(1), "ZY1");
  EXPECT_EQ(b.Raw().GetSegmentName(3), "ZY2");
  b.translator.Refresh();
  EXPECT_TRUE(b.translator.GetIndividualMessages());
  EXPECT_EQ(b.translator.GetSegmentName(1), "ZY2");
  EXPECT_EQ(b.translator.GetMessageText(), "MSH|^~\\&\rZY2|y\rZY1|x\r");
}

TEST(THL7MsgTranslator, SmallOperations) {
  TBound b;
  EXPECT_EQ(b.translator.GetTranslatorType(), "MESSAGE");
  b.translator.CommitChanges();
  EXPECT_EQ(b.translator.GetMessageText(), "");
  EXPECT_THROW(b.translator.GetSegment(0), EListError);
}

}  // namespace
