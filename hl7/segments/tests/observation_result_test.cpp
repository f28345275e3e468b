// The observation result: the value object chosen by OBX-2 and when a type
// change clears OBX-5, the value classes, the raw simple value, the suffix
// and the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/obxcopy.h"
#include "hl7/segments/gen/registry.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/obxvalues.h"
#include "hl7/segments/tests/holder.h"
#include "platform/classes.h"

namespace {

// An OBX at index 1 of its own message, made by name as the store makes it.
struct TOBX {
  explicit TOBX(const std::string& segment) : message(new THL7_Message) {
    message->SetHL7MessageString("MSH|^~\\&|LAB\r" + segment + "\r");
    auto* made = dynamic_cast<THL7MessageSegment*>(FindClass("THL7OBX").NewObject());
    object = Ref<THL7MessageSegment>::adopt(made);
    object->SetMessage(message);
    object->SetSegmentIndex(1);
    obx = Supports<IOBX>(static_cast<IHL7SegmentAccess*>(object.get()));
  }
  std::string Text() { return message->GetSegmentText(1); }
  // The raw message changed under the typed object.
  void Rewrite(const std::string& segment) { message->SetSegmentText(1, segment); }
  std::string Simple(int32_t index) {
    return As<IHL7SimpleTypes>(obx->GetObservationValue(index))->GetSimpleTypeValue(false);
  }

  Ref<IHL7Message> message;
  Ref<THL7MessageSegment> object;
  Ref<IOBX> obx;
};

std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "nothing raised";
}

// A stand-alone simple value.
struct TText : Implements<TebInterfacedObject, IHL7SimpleTypes> {
  explicit TText(std::string v, Ref<IHL7Message> watched = {}) : value(std::move(v)), watched(std::move(watched)) {}
  std::string GetSimpleTypeValue(bool) override {
    if (watched) wrapWhileRead = watched->GetWrapFormattedText();
    if (value == "fail") throw Exception("unreadable");
    return value;
  }
  void SetSimpleTypeValue(const std::string& v) override { value = v; }
  std::string value;
  Ref<IHL7Message> watched;
  bool wrapWhileRead = true;
};

Ref<IHL7SimpleTypes> Text(const std::string& v) { return Ref<IHL7SimpleTypes>(new TText(v)); }

TEST(HL7OBX, TextReadsAsFreeTextOfOneValue) {
  TOBX t("OBX|1|TX|3||line 1~line 2");
  EXPECT_EQ(t.obx->GetValue_Type(), "FT");
  EXPECT_EQ(t.Simple(0), "line 1\r\nline 2");
  EXPECT_EQ(Raised([&] { t.obx->GetObservationValue(1); }), "Only Check First Value");
  EXPECT_EQ(Raised([&] { t.obx->AddObservationValue(Text("x").get()); }),
            "Text values are converted to Free Text, only set first value");
  EXPECT_EQ(Raised([&] { t.obx->SetObservationValue(0, Supports<IHL7SegmentAccess>(t.obx).get()); }),
            "Must Support SimpleType Interface in OBX TX Type");
  EXPECT_EQ(t.Text(), "OBX|1|TX|3||line 1~line 2");
}

// Each row from its own raw text; how a change of type reaches OBX-5.
TEST(HL7OBX, ValueTypeChangesAndTheStoredValues) {
  {  // through Value_Type: cleared
    TOBX t("OBX|1|DT|3||20200101");
    EXPECT_EQ(t.Simple(0), "20200101");
    t.obx->SetValue_Type("TM");
    EXPECT_EQ(t.Text(), "OBX|1|TM|3");
  }
  {  // through the raw message: kept, served by the DT position's object
    TOBX t("OBX|1|DT|3||20200101");
    Ref<IInterface> dt = t.obx->GetObservationValue(0);
    t.Rewrite("OBX|1|TM|3||20200101");
    EXPECT_EQ(t.obx->GetObservationValue(0).get(), dt.get());
    EXPECT_EQ(t.Simple(0), "20200101");
  }
  {  // CNE to CE in the raw message: kept, the same CE object
    TOBX t("OBX|1|CNE|3||A^Alpha");
    Ref<IInterface> cne = t.obx->GetObservationValue(0);
    t.Rewrite("OBX|1|CE|3||A^Alpha");
    EXPECT_EQ(t.obx->GetObservationValue(0).get(), cne.get());
    EXPECT_EQ(As<IHL7CE>(cne)->GetText(), "Alpha");
  }
  {  // never read: a new type leaves OBX-5 alone
    TOBX t("OBX|1|NM|3||5");
    t.obx->SetValue_Type("ST");
    EXPECT_EQ(t.Text(), "OBX|1|ST|3||5");
  }
  {  // an unknown code raises before anything is cleared
    TOBX t("OBX|1|ST|3||kept");
    EXPECT_EQ(t.Simple(0), "kept");
    t.Rewrite("OBX|1|QQ|3||kept");
    EXPECT_EQ(Raised([&] { t.obx->GetObservationValue(0); }), "Unknown OBX datatype: QQ");
    EXPECT_EQ(t.Text(), "OBX|1|QQ|3||kept");
  }
  {  // the empty code twice: the null object stays, nothing is cleared
    TOBX t("OBX|1||3||v");
    t.message->SetClearSubItemsOnWrite(false);
    t.obx->GetObservationValue(0);
    t.obx->GetObservationValue(0);
    EXPECT_EQ(t.Text(), "OBX|1||3||v");
    EXPECT_FALSE(t.message->GetClearSubItemsOnWrite());
  }
  {  // a code in lower case is the same type every time
    TOBX t("OBX|1|nm|3||5");
    t.message->SetClearSubItemsOnWrite(false);
    EXPECT_EQ(t.Simple(0), "5");
    EXPECT_EQ(t.Simple(0), "5");
    EXPECT_EQ(t.Text(), "OBX|1|nm|3||5");
    EXPECT_FALSE(t.message->GetClearSubItemsOnWrite());
  }
  {  // "st" selects the ST position: a simple value, never wrapped
    TOBX t("OBX|1|st|3|");
    t.obx->SetObservationValue(0, Text("a").get());
    EXPECT_EQ(t.Text(), "OBX|1|st|3||a");
  }
  {  // the same code again changes nothing; TX to FT is a change
    TOBX t("OBX|1|TX|3||a~b");
    t.obx->GetObservationValue(0);
    t.obx->SetValue_Type("TX");
    EXPECT_EQ(t.Text(), "OBX|1|TX|3||a~b");
    t.obx->SetValue_Type("FT");
    EXPECT_EQ(t.obx->GetObservationValueCount(), 0);
    EXPECT_EQ(t.Text(), "OBX|1|FT|3");
  }
  {  // every repetition of a coded value is emptied
    TOBX t("OBX|1|CE|3||a^A~b^B~c^C");
    t.obx->GetObservationValue(0);
    t.message->SetClearSubItemsOnWrite(false);
    t.obx->SetValue_Type("ST");
    EXPECT_TRUE(t.message->GetClearSubItemsOnWrite());
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(t.Simple(i), "");
  }
}

TEST(HL7OBX, TheValueTypeCodeList) {
  const std::pair<const char*, const char*> positions[kOBXValueTypeCount] = {
      {"CE", "THL7OBXCE"},          {"CF", "THL7OBXCF"},   {"CK", "THL7OBXCK"},  {"CP", "THL7OBXCP"},
      {"CX", "THL7OBXCX"},          {"DT", "THL7OBXSimpleTypes"}, {"ED", "THL7OBXED"}, {"FT", "THL7OBXFT"},
      {"MO", "THL7OBXMO"},          {"NM", "THL7OBXSimpleTypes"}, {"RP", "THL7OBXRP"}, {"SN", "THL7OBXSN"},
      {"ST", "THL7OBXSimpleTypes"}, {"TM", "THL7OBXSimpleTypes"}, {"TS", "THL7OBXTS"}, {"TX", "THL7OBXTX"},
      {"XAD", "THL7OBXXAD"},        {"XCN", "THL7OBXXCN"}, {"XON", "THL7OBXXON"}, {"XPN", "THL7OBXXPN"},
      {"XTN", "THL7OBXXTN"},        {"", "THL7OBXNULL"},   {"\"\"", "THL7OBXNULL"}, {"CD", "THL7OBXCD"},
      {"NA", "THL7OBXNA"},          {"MA", "THL7OBXMA"},   {"EI", "THL7OBXEI"},  {"DR", "THL7OBXDR"},
      {"CWE", "THL7OBXCE"},         {"CNE", "THL7OBXCE"}};
  TOBX t("OBX|1");
  for (int32_t i = 0; i < kOBXValueTypeCount; ++i) {
    EXPECT_EQ(OBXValueTypeCode(i), std::string(positions[i].first)) << i;
    EXPECT_EQ(MakeOBXValue(t.object.get(), i)->ClassName(), positions[i].second) << i;
    EXPECT_EQ(FindOBXValueType(positions[i].first), i);
  }
  EXPECT_EQ(FindOBXValueType("cwe"), 28);
  EXPECT_EQ(FindOBXValueType("QQ"), -1);
  EXPECT_EQ(MakeOBXValue(t.object.get(), 1)->GetDataType(), "CF");
  EXPECT_EQ(MakeOBXValue(t.object.get(), 28)->GetDataType(), "CE");
  EXPECT_EQ(MakeOBXValue(t.object.get(), 21)->GetDataType(), "SimpleTypes");
}

// Each position keeps its own object for the segment object's life.
TEST(HL7OBX, EachPositionHasItsOwnObject) {
  TOBX t("OBX|1|DT|3||20200101");
  Ref<IInterface> dt = t.obx->GetObservationValue(0);
  t.obx->SetValue_Type("NM");
  Ref<IInterface> nm = t.obx->GetObservationValue(0);
  EXPECT_NE(nm.get(), dt.get());
  t.obx->SetValue_Type("DT");
  EXPECT_EQ(t.obx->GetObservationValue(0).get(), dt.get());
}

TEST(HL7OBX, AnotherSegmentChoosesAfreshWithoutClearing) {
  TOBX t("OBX|1|ST|3||first");
  t.message->SetHL7MessageString("MSH|^~\\&|LAB\rOBX|1|ST|3||first\rOBX|2|CE|3||c^C\r");
  t.object->SetSegmentIndex(1);
  EXPECT_EQ(t.Simple(0), "first");
  t.object->SetSegmentIndex(2);
  EXPECT_EQ(As<IHL7CE>(t.obx->GetObservationValue(0))->GetText(), "C");
  EXPECT_EQ(t.message->GetSegmentText(1), "OBX|1|ST|3||first");
  EXPECT_EQ(t.message->GetSegmentText(2), "OBX|2|CE|3||c^C");
}

TEST(HL7OBX, AccessByIndexAndAppends) {
  TOBX t("OBX|1|ST|3||a|||H");
  t.obx->AddObservationValue(Text("b").get());
  t.obx->SetObservationValue(3, Text("d").get());
  EXPECT_EQ(t.obx->GetObservationValueCount(), 4);
  t.obx->AddAbnormalFlag("L");
  t.obx->AddNatureOfAbnormalTest("A");
  Ref<IHL7CE> method = t.obx->GetObservationMethod(0);
  method->SetIdentifier("m1");
  EXPECT_EQ(t.Text(), "OBX|1|ST|3||a~b~~d|||H~L||A|||||||m1");
  EXPECT_EQ(As<IHL7SimpleTypes>(t.obx->GetObservationValue(5))->GetSimpleTypeValue(false), "");
}

// A value of the wrong interface for each class: nothing is written.
TEST(HL7OBX, ValueClassesRefuseOtherInterfaces) {
  Ref<IHL7Message> other(new THL7_Message);
  other->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1^2\r");
  auto holder = Ref<THolder<THL7OCC>>::adopt(new THolder<THL7OCC>(other, 0));
  IInterface* wrong = static_cast<IHL7OCC*>(&holder->value);
  for (const char* code : {"CE", "CF", "CK", "CP", "CX", "DT", "ED", "FT", "MO", "NM", "RP", "SN", "ST", "TM", "TS",
                           "TX", "XAD", "XCN", "XON", "XPN", "XTN", "CD", "NA", "MA", "EI", "DR", "CWE", "CNE"}) {
    SCOPED_TRACE(code);
    const std::string segment = std::string("OBX|1|") + code + "|3||orig";
    TOBX t(segment);
    const std::string code_ = code;
    const std::string want = code_ == "FT"   ? "No interfaces to work with FT OBX"
                             : code_ == "TX" ? "Must Support SimpleType Interface in OBX TX Type"
                                             : "Interface not supported";
    EXPECT_EQ(Raised([&] { t.obx->SetObservationValue(0, wrong); }), want);
    EXPECT_EQ(t.Text(), segment);
  }
  TOBX null("OBX|1|\"\"|3||orig");
  null.obx->SetObservationValue(0, wrong);  // whatever is given, the value is empty
  EXPECT_EQ(null.Text(), "OBX|1|\"\"|3");
}

TEST(HL7OBX, ValueClassesCopyTheirType) {
  {
    TOBX source("OBX|1|DR|3||20200101^20201231");
    TOBX dest("OBX|1|DR|3||x^y");
    dest.obx->SetObservationValue(0, source.obx->GetObservationValue(0).get());
    EXPECT_EQ(dest.Text(), "OBX|1|DR|3||20200101^20201231");
    dest.obx->SetObservationValue(0, nullptr);
    EXPECT_EQ(dest.Text(), "OBX|1|DR|3");
  }
  {
    TOBX source("OBX|1|NA|3||1^2^3");
    TOBX dest("OBX|1|NA|3|");
    dest.obx->SetObservationValue(0, source.obx->GetObservationValue(0).get());
    EXPECT_EQ(dest.Text(), "OBX|1|NA|3||1^2^3");
    EXPECT_TRUE(Supports<IHL7NA>(dest.obx->GetObservationValue(0)));
  }
  {
    TOBX dest("OBX|1|TS|3|");
    dest.obx->SetObservationValue(0, Text("202001011200").get());
    EXPECT_EQ(dest.Text(), "OBX|1|TS|3||202001011200");
  }
  for (const char* code : {"CD", "EI", "MA"}) {
    SCOPED_TRACE(code);
    TOBX source(std::string("OBX|1|") + code + "|3||1^2^3^4");
    TOBX dest(std::string("OBX|1|") + code + "|3|");
    dest.obx->SetObservationValue(0, source.obx->GetObservationValue(0).get());
    EXPECT_EQ(dest.message->GetSegmentText(1).substr(dest.message->GetSegmentText(1).rfind('|') + 1),
              source.message->GetSegmentText(1).substr(source.message->GetSegmentText(1).rfind('|') + 1));
  }
}

// The simple values are written unwrapped and the switch comes back, also
// when the copy fails.
TEST(HL7OBX, SwitchesComeBackAfterFailures) {
  TOBX t("OBX|1|ST|3||old");
  t.message->SetWrapFormattedText(true);
  auto* watching = new TText("new", t.message);
  Ref<IHL7SimpleTypes> value(watching);
  t.obx->SetObservationValue(0, value.get());
  EXPECT_FALSE(watching->wrapWhileRead);
  EXPECT_TRUE(t.message->GetWrapFormattedText());
  watching->value = "fail";
  EXPECT_EQ(Raised([&] { t.obx->SetObservationValue(0, value.get()); }), "unreadable");
  EXPECT_TRUE(t.message->GetWrapFormattedText());
  EXPECT_EQ(t.Text(), "OBX|1|ST|3||new");

  TOBX raw("OBX|1|FT|3||a\\.br\\b");
  for (const bool before : {false, true}) {
    raw.message->SetRawValues(before);
    EXPECT_EQ(Supports<IOBXRawValue>(raw.obx)->GetRawObservationValue(), "a\\.br\\b");
    EXPECT_EQ(raw.message->GetRawValues(), before);
  }
  raw.Rewrite("OBX|1|QQ|3||a");
  raw.message->SetRawValues(false);
  raw.obx->SetValue_Type("ST");
  raw.Rewrite("OBX|1|ST|3||a");
  EXPECT_EQ(Supports<IOBXRawValue>(raw.obx)->GetRawObservationValue(), "a");
  raw.Rewrite("OBX|1|NM|3||5");
  EXPECT_EQ(Supports<IOBXRawValue>(raw.obx)->GetRawObservationValue(), "");
  EXPECT_FALSE(raw.message->GetRawValues());
}

TEST(HL7OBX, SuffixAndSortKeys) {
  TOBX t("OBX|7|ST|GLU-1&B^Glucose^LN|1.2|5");
  Ref<IOBXSuffix> suffix = Supports<IOBXSuffix>(t.obx);
  ASSERT_TRUE(suffix);
  EXPECT_EQ(suffix->GetObservationIDSuffix(), "B");
  suffix->SetObservationIDSuffix("C");
  EXPECT_EQ(t.Text(), "OBX|7|ST|GLU-1&C^Glucose^LN|1.2|5");
  // The sort of OBX runs reads OBX-1 and OBX-4 from the raw message.
  EXPECT_EQ(ReadHL7Value(t.message.get(), 1, 1, 0, 0), t.obx->GetSet_ID());
  EXPECT_EQ(ReadHL7Value(t.message.get(), 1, 4, 0, 0), t.obx->GetObservation_SubID());
}

TEST(HL7OBX, RegisteredWithTheMessageObjects) {
  std::vector<THL7ClassEntry> obx, obr;
  HL7ClassesOf_obx(obx);
  HL7ClassesOf_obr(obr);
  std::vector<std::string> registered;
  for (const auto* list : {&obx, &obr})
    for (const THL7ClassEntry& e : *list)
      if (*e.group) registered.push_back(std::string(e.name) + ":" + e.group);
  EXPECT_EQ(registered, (std::vector<std::string>{"THL7OBX:HL7MessageObjects", "THL7OBR:HL7MessageObjects"}));
  EXPECT_TRUE(FindClass("THL7OBX").NewObject);
}

TEST(HL7OBX, AssignNeedsAnObservation) {
  TOBX t("OBX|1|ST|3||v");
  Supports<IHL7Assignable>(t.obx)->HL7Assign(nullptr);
  Ref<IHL7Message> other(new THL7_Message);
  other->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1^2\r");
  auto holder = Ref<THolder<THL7OCC>>::adopt(new THolder<THL7OCC>(other, 0));
  Ref<IHL7Assignable> self = Supports<IHL7Assignable>(t.obx);
  EXPECT_EQ(Raised([&] { self->HL7Assign(static_cast<IHL7OCC*>(&holder->value)); }), "No IOBX interface");
  EXPECT_EQ(t.Text(), "OBX|1|ST|3||v");
}

// Every field filled; each HL7 field of the copy is the source's.
TEST(HL7OBX, AssignCopiesEveryFieldAndEveryValue) {
  const std::string full =
      "OBX|1|CE|GLU&S^Glucose^LN|4|a^A~b^B~c^C|u^Units|7|H~L|9|N~A|F|20200101|13|20200202|p^P|id^Fam^Giv|m1^M1~m2^M2";
  TOBX source(full);
  TOBX dest("OBX|9|ST|x|y|old1~old2");
  Supports<IHL7Assignable>(dest.obx)->HL7Assign(source.obx.get());
  EXPECT_EQ(dest.Text(), full);

  TOBX text("OBX|1|TX|3||line 1~line 2");
  TOBX free("OBX|1|ST|3||x");
  free.obx->GetObservationValue(0);
  AssignOBX(text.obx.get(), free.obx.get());
  EXPECT_EQ(free.obx->GetValue_Type(), "FT");
  EXPECT_EQ(free.obx->GetObservationValueCount(), 1);
  EXPECT_EQ(free.Simple(0), "line 1\r\nline 2");
}

// A copy onto an OBX of another value type leaves none of the old values,
// whether or not anything read the destination's value before: a type write
// alone keeps a value nobody read, and the copy must not mix it in.
TEST(HL7OBX, AssignOntoAnotherValueTypeLeavesNoOldValues) {
  struct Row {
    const char* source;
    const char* dest;
    const char* want;
  } rows[] = {
      {"OBX|1|NM|K^Potassium^LN||4.1|mmol/L", "OBX|1|CE|GRAM^Gram^L||GNR^Gram negative rods^L~GPC^Gram positive cocci^L",
       "OBX|1|NM|K^Potassium^LN||4.1|mmol/L"},
      {"OBX|1|ST|C^Comment^L||new", "OBX|1|TX|C^Comment^L||old line 1~old line 2", "OBX|1|ST|C^Comment^L||new"},
      {"OBX|1|CE|G^Gram^L||GPC^Gram positive cocci^L", "OBX|1|TX|G^Gram^L||old 1~old 2~old 3",
       "OBX|1|CE|G^Gram^L||GPC^Gram positive cocci^L"},
      // A text OBX onto a copy of itself: the copy is free text of one value.
      {"OBX|1|TX|C^Comment^L||line 1~line 2", "OBX|1|TX|C^Comment^L||line 1~line 2",
       "OBX|1|FT|C^Comment^L||line 1\\.br\\line 2"},
  };
  for (const Row& r : rows) {
    for (const bool readFirst : {true, false}) {
      SCOPED_TRACE(std::string(r.dest) + (readFirst ? ", destination read first" : ", destination never read"));
      TOBX source(r.source), dest(r.dest);
      if (readFirst) dest.obx->GetObservationValue(0);
      Supports<IHL7Assignable>(dest.obx)->HL7Assign(source.obx.get());
      EXPECT_EQ(dest.Text(), r.want);
    }
  }
}

// A TX result read through its value object and written back unchanged
// keeps its lines.
TEST(HL7OBX, TextValueWrittenBackAfterAReadKeepsItsLines) {
  TOBX t("OBX|1|TX|NOTE^Note^L||line 1~line 2");
  Ref<IHL7SimpleTypes> value = Supports<IHL7SimpleTypes>(t.obx->GetObservationValue(0));
  ASSERT_TRUE(value);
  value->SetSimpleTypeValue(value->GetSimpleTypeValue(false));
  EXPECT_EQ(t.Simple(0), "line 1\r\nline 2");
  EXPECT_EQ(t.Text(), "OBX|1|TX|NOTE^Note^L||line 1~line 2");
}

// Nothing is copied from or to nothing, onto the same object, or between
// two objects of one segment (emptying Dest would empty Source).
TEST(HL7OBX, AssignSkipsWhatIsNoCopy) {
  const std::string text = "OBX|1|CE|3||a^A~b^B|||H~L";
  TOBX t(text);
  AssignOBX(nullptr, t.obx.get());
  AssignOBX(t.obx.get(), nullptr);
  AssignOBX(t.obx.get(), t.obx.get());
  auto* second = dynamic_cast<THL7MessageSegment*>(FindClass("THL7OBX").NewObject());
  Ref<THL7MessageSegment> other = Ref<THL7MessageSegment>::adopt(second);
  other->SetMessage(t.message);
  other->SetSegmentIndex(1);
  t.message->SetClearSubItemsOnWrite(false);
  AssignOBX(t.obx.get(), Supports<IOBX>(static_cast<IHL7SegmentAccess*>(other.get())).get());
  EXPECT_EQ(t.Text(), text);
}

}  // namespace
