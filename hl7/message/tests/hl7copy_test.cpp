#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hl7/message/hl7message.h"
#include "hl7/message/segmenttemplate.h"

namespace {

Ref<THL7_Message> Parsed(const std::string& text, bool readDelimitors = false) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetReadDelimitors(readDelimitors);
  m->SetHL7MessageString(text);
  return m;
}

Ref<THL7_Message> CopyOf(const THL7_Message& source) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|OLD\rPID|1||old content^^^X\r");  // replaced whole
  m->CopyFrom(source);
  return m;
}

std::string Read(THL7_Message& m, int32_t seg, int32_t field, int32_t rep, int32_t comp, int32_t sub) {
  m.SetSegmentIndex(seg);
  m.SetFieldNo(field);
  m.SetRepeatNo(rep);
  m.SetComponentNo(comp);
  m.SetSubComponentNo(sub);
  return m.GetValue();
}

void Write(THL7_Message& m, int32_t seg, int32_t field, int32_t rep, int32_t comp, const std::string& v) {
  m.SetSegmentIndex(seg);
  m.SetFieldNo(field);
  m.SetRepeatNo(rep);
  m.SetComponentNo(comp);
  m.SetSubComponentNo(0);
  m.SetValue(v);
}

// Every value a reader can reach in the first fields, repetitions and components.
std::vector<std::string> Values(THL7_Message& m) {
  std::vector<std::string> out;
  for (int32_t seg = 0; seg < m.GetSegmentCount(); ++seg) {
    out.push_back(m.GetSegmentName(seg));
    for (int32_t field = 1; field <= 12; ++field)
      for (int32_t rep = 1; rep <= 2; ++rep)
        for (int32_t comp = 0; comp <= 3; ++comp)
          for (int32_t sub = 0; sub <= 2; ++sub) out.push_back(Read(m, seg, field, rep, comp, sub));
  }
  return out;
}

std::string LongSegment() {
  std::string text = "OBX|1|TX|CODE^Long note||";
  for (int i = 0; i < 3000; ++i) text += "word" + std::to_string(i) + (i % 7 == 0 ? "~" : i % 5 == 0 ? "^" : " ");
  return text;
}

struct Case {
  const char* name;
  std::string text;
  bool readDelimitors;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"header only", "MSH|^~\\&|LAB", false},
      {"levels and long texts",
       "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\rMSA|AA|1\r"
       "RDT|CONCEPT|9100000|0|Synthetic concept 0 (finding)|X0~Y0^more^and more text here&sub&sub2|S0\r"
       "PID|1||123^^^HOSPITAL NUMBER AUTHORITY~456^^^X||Surname-with-a-long-name^Given\r",
       false},
      {"escapes and empty fields", "MSH|^~\\&|A\rNTE|1||Text with \\F\\ and \\S\\ escapes, long enough||||\r", false},
      {"a segment larger than a shared slab", "MSH|^~\\&|A\r" + LongSegment() + "\r", false},
      {"a batch with two sets of delimiters",
       "FHS|^~\\&|F\rMSH|^~\\&|A|B\rPID|1||1^^^X~2\rMSH!#$%&!C!D\rPID!1!!3###Y$4#5&6\r", true},
  };
  return cases;
}

TEST(HL7MessageCopy, ACopyReadsAndEncodesAsTheOriginal) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Ref<THL7_Message> source = Parsed(c.text, c.readDelimitors);
    const std::string encoded = source->GetHL7MessageString();
    Ref<THL7_Message> copy = CopyOf(*source);
    EXPECT_EQ(copy->GetHL7MessageString(), encoded);
    EXPECT_EQ(copy->GetField_Sep() + copy->GetComponent_Sep() + copy->GetRepetition_Sep() + copy->GetEscape_Char() +
                  copy->GetSubComponent_Sep(),
              source->GetField_Sep() + source->GetComponent_Sep() + source->GetRepetition_Sep() +
                  source->GetEscape_Char() + source->GetSubComponent_Sep());
    // Compared on a second copy: reading adds empty fields to what it reads.
    Ref<THL7_Message> reference = CopyOf(*source);
    EXPECT_EQ(Values(*copy), Values(*Parsed(c.text, c.readDelimitors)));
    EXPECT_EQ(reference->GetHL7MessageString(), encoded);
    // A copy of a copy, and a copy that outlives its original.
    Ref<THL7_Message> second = CopyOf(*copy);
    source = Ref<THL7_Message>();
    copy = Ref<THL7_Message>();
    EXPECT_EQ(second->GetHL7MessageString(), encoded);
  }
}

TEST(HL7MessageCopy, ChangingOneLeavesTheOtherAlone) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Ref<THL7_Message> source = Parsed(c.text, c.readDelimitors);
    const std::string encoded = source->GetHL7MessageString();
    const int32_t last = source->GetSegmentCount() - 1;

    Ref<THL7_Message> copy = CopyOf(*source);
    Write(*copy, last, 2, 2, 2, "changed in the copy, a long text");
    Write(*copy, 0, 5, 1, 1, "x");
    Read(*copy, last, 40, 1, 1, 0);  // adds empty fields to the copy
    copy->DeleteSegment(0);
    EXPECT_EQ(source->GetHL7MessageString(), encoded);
    EXPECT_EQ(CopyOf(*source)->GetHL7MessageString(), encoded);

    // A changed original is copied item by item, and still apart.
    Write(*source, last, 3, 1, 2, "changed in the original, a long text");
    const std::string changed = source->GetHL7MessageString();
    Ref<THL7_Message> fresh = CopyOf(*source);
    EXPECT_EQ(fresh->GetHL7MessageString(), changed);
    EXPECT_EQ(Read(*fresh, last, 3, 1, 2, 0), "changed in the original, a long text");
    Write(*fresh, last, 3, 1, 2, "again");
    EXPECT_EQ(source->GetHL7MessageString(), changed);
    source = Ref<THL7_Message>();
    EXPECT_EQ(Read(*fresh, last, 3, 1, 2, 0), "again");
  }
}

// A plan made once serves every copy of a message left unchanged, also one
// whose segments were partly written before the plan (those copy item by
// item); the copies stay apart from the original and from each other.
TEST(HL7MessageCopy, CopiesThroughAPlanReadAsTheOriginal) {
  for (const Case& c : Cases()) {
    for (const bool written : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (written ? ", written before the plan" : ""));
      Ref<THL7_Message> source = Parsed(c.text, c.readDelimitors);
      const int32_t last = source->GetSegmentCount() - 1;
      if (written) Write(*source, last, 3, 1, 2, "written before the plan, a long text");
      const std::string encoded = source->GetHL7MessageString();
      Ref<THL7_Message> reference = CopyOf(*source);
      const std::vector<std::string> values = Values(*reference);
      const THL7CopyPlan plan = source->PlanCopies();
      for (int round = 0; round < 2; ++round) {
        Ref<THL7_Message> copy(new THL7_Message);
        copy->SetHL7MessageString("MSH|^~\\&|OLD\rPID|1||old content^^^X\r");
        copy->CopyFrom(*source, plan);
        EXPECT_EQ(copy->GetHL7MessageString(), encoded);
        EXPECT_EQ(Values(*copy), values);
        Write(*copy, last, 2, 2, 2, "changed in the copy, a long text");
      }
      EXPECT_EQ(source->GetHL7MessageString(), encoded);
    }
  }
}

TEST(HL7MessageCopy, FiresNewMessagesOnceAndKeepsTheCursorSettings) {
  Ref<THL7_Message> source = Parsed("MSH|^~\\&|A\rPID|1\r");
  Ref<THL7_Message> copy(new THL7_Message);
  copy->SetRawValues(true);
  int fired = 0;
  copy->SetOnNewMessages([&](TObject* sender) {
    EXPECT_EQ(sender, copy.get());
    ++fired;
  });
  copy->CopyFrom(*source);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(copy->GetRawValues());
  EXPECT_EQ(copy->GetSegmentCount(), 2);
  // A segment added without fields copies as one.
  source->AddSegment("ZZZ");
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetSegmentName(2), "ZZZ");
  EXPECT_EQ(copy->GetHL7MessageString(), source->GetHL7MessageString());
}

// A segment copied from another message is what giving it that segment's
// text would make: the same text and values, into a new segment or over one
// with content, from a parsed segment (one block) or a written one (item by
// item), through a plan or not; the copy and its source are written and
// freed apart.
TEST(HL7SegmentCopy, ACopyIsWhatTheSegmentsTextWouldMake) {
  for (const Case& c : Cases()) {
    if (c.readDelimitors) continue;  // one set of delimiters here; see the refusals
    for (const int variant : {0, 1, 2, 3}) {
      const bool written = variant & 1, planned = variant & 2;
      SCOPED_TRACE(std::string(c.name) + (written ? ", written value by value" : "") + (planned ? ", planned" : ""));
      Ref<THL7_Message> source = Parsed(c.text);
      const int32_t last = source->GetSegmentCount() - 1;
      if (written) Write(*source, last, 3, 1, 2, "written value by value, a long text");
      for (int32_t k = 0; k <= last; ++k) {
        SCOPED_TRACE("segment " + std::to_string(k));
        const std::string text = source->GetSegmentText(k);
        for (const bool over : {false, true}) {
          Ref<THL7_Message> expected = Parsed(c.text);
          Ref<THL7_Message> copy = Parsed(c.text);
          int32_t at = k;
          for (THL7_Message* m : {expected.get(), copy.get()}) {
            if (over) Write(*m, k, 2, 1, 1, "content the copy replaces, a long text");
            else at = m->AddSegment(source->GetSegmentName(k));
          }
          expected->SetSegmentText(at, text);
          const THL7CopyPlan plan = source->PlanCopies();
          ASSERT_TRUE(copy->CopySegmentFrom(at, *source, k, planned ? &plan : nullptr));
          EXPECT_EQ(copy->GetSegmentText(at), text);
          EXPECT_EQ(copy->GetHL7MessageString(), expected->GetHL7MessageString());
          EXPECT_EQ(Values(*copy), Values(*expected));
          Write(*copy, at, 2, 2, 2, "changed in the copy");
          EXPECT_EQ(source->GetSegmentText(k), text);
          Write(*expected, at, 2, 2, 2, "changed in the copy");
          EXPECT_EQ(copy->GetHL7MessageString(), expected->GetHL7MessageString());
        }
      }
      // Copies outlive their source.
      Ref<THL7_Message> copy = Parsed("MSH|^~\\&|A\r");
      ASSERT_TRUE(copy->CopySegmentFrom(0, *source, 0));
      const std::string header = source->GetSegmentText(0);
      source = Ref<THL7_Message>();
      EXPECT_EQ(copy->GetSegmentText(0), header);
    }
  }
}

// Only segments read under the same delimiters copy; a refused copy, or one
// from the message itself, changes nothing.
TEST(HL7SegmentCopy, RefusedAcrossDelimitersAndFromItself) {
  Ref<THL7_Message> source = Parsed(Cases().back().text, true);  // segments 3 and 4 under "!#$%&"
  Ref<THL7_Message> target = Parsed("MSH|^~\\&|A\rPID|1||keep\r");
  const std::string before = target->GetHL7MessageString();
  EXPECT_FALSE(target->CopySegmentFrom(1, *source, 4));
  EXPECT_FALSE(target->CopySegmentFrom(1, *target, 0));
  EXPECT_EQ(target->GetHL7MessageString(), before);
  EXPECT_TRUE(target->CopySegmentFrom(1, *source, 2));
  EXPECT_EQ(target->GetSegmentText(1), source->GetSegmentText(2));

  Ref<THL7_Message> other = Parsed("MSH!#$%&!X\rPID!1\r", true);
  EXPECT_FALSE(other->CopySegmentFrom(1, *source, 2));
  EXPECT_TRUE(other->CopySegmentFrom(1, *source, 4));
  EXPECT_EQ(other->GetSegmentText(1), source->GetSegmentText(4));
  EXPECT_EQ(Read(*other, 1, 3, 2, 2, 2), "6");
}

// A segment copied over one whose fields outgrew their parsed room: the item
// array the fields had moved to goes with the copy, on every road that grows
// it and every road that copies.
TEST(HL7SegmentCopy, CopyingOverGrownFieldsKeepsNoOldItemArray) {
  const auto heapInUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const std::string text = "MSH|^~\\&|A\rPID|1||123^^^X~456|Smith^John\r";
  Ref<THL7_Message> source = Parsed(text);
  const THL7CopyPlan plan = source->PlanCopies();
  THL7SegmentTemplate kept;
  const std::array<std::string, 1> key{"PID"};
  kept.Keep(*source, 1, key);
  ASSERT_TRUE(kept.Kept());
  const struct {
    const char* name;
    std::function<void(THL7_Message&)> grow;
  } grows[] = {
      {"a read past the last field", [](THL7_Message& m) { Read(m, 1, 300, 0, 0, 0); }},
      {"a write past the last field", [](THL7_Message& m) { Write(m, 1, 300, 0, 0, "x"); }},
      {"fields appended past the parsed room",
       [](THL7_Message& m) {
         for (int i = 0; i < 300; ++i) m.GetSegmentFields(1)->AddText("y");
       }},
      {"a segment written value by value",
       [](THL7_Message& m) {
         m.DeleteSegment(1);
         m.InsertSegment(1, "PID");
         Write(m, 1, 300, 0, 0, "x");
       }},
  };
  const struct {
    const char* name;
    std::function<bool(THL7_Message&)> copy;
  } copies[] = {
      {"a copy", [&](THL7_Message& m) { return m.CopySegmentFrom(1, *source, 1); }},
      {"a copy through a plan", [&](THL7_Message& m) { return m.CopySegmentFrom(1, *source, 1, &plan); }},
      {"a kept template", [&](THL7_Message& m) { return kept.CopyTo(m, 1, key); }},
  };
  for (const auto& grow : grows) {
    for (const auto& copy : copies) {
      SCOPED_TRACE(std::string(grow.name) + ", " + copy.name);
      Ref<THL7_Message> m = Parsed(text);
      // The first rounds make what the allocator keeps for later ones.
      size_t before = 0;
      for (int round = 0; round < 400; ++round) {
        if (round == 100) before = heapInUse();
        grow.grow(*m);
        ASSERT_TRUE(copy.copy(*m));
      }
      const size_t after = heapInUse();
      // 300 items of 16 bytes a round: 300 rounds would keep 1.4 MB.
      EXPECT_LT(after, before + 64 * 1024) << after - before << " bytes more after 300 copies";
      EXPECT_EQ(m->GetHL7MessageString(), source->GetHL7MessageString());
    }
  }
}

}  // namespace
