// Coded, identifier and simple values over a message, their copy routines
// and the HD routines of the type unit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hl7/core/defaultvalues.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"
#include "platform/sysutils.h"

namespace {

using namespace hl7_values;

TEST(HL7CodedValues, NestedAndViewedPositions) {
  {
    // Outer position 3 makes the CE read the subcomponents of component 3 instead of the field's
    // components. Counting the empty ones, "orig" is the ninth subcomponent, which is where the
    // original text sits.
    auto m = Message("A^B^c1&t1&s1&&&&&&orig");
    auto ce = Hold<THL7CE>(m, 3);
    EXPECT_EQ(ce->value.GetIdentifier(), "c1");
    EXPECT_EQ(ce->value.GetOriginalText(), "orig");
  }
  {
    // The HD view shares the EI's storage, shifted by one: components 2 to 4 of the EI (NS,
    // 1.2.36, ISO) are the view's name space, universal id and type, while component 1 stays the
    // entity identifier.
    auto m = Message("E77^NS^1.2.36^ISO");
    auto ei = Hold<THL7EI>(m);
    Ref<IHL7HD> hd = Supports<IHL7HD>(static_cast<IHL7EI*>(&ei->value));
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->GetNameSpaceID(), "NS");
    EXPECT_EQ(hd->GetUniversalIDType(), "ISO");
    EXPECT_EQ(ei->value.GetEntityIdentifier(), "E77");
  }
  {
    // Text and FormattedText are one component; so are the alternate ones.
    auto m = Message("1^2^3^4^5");
    auto ce = Hold<THL7CE>(m);
    Ref<IHL7CF> cf = Supports<IHL7CF>(static_cast<IHL7CE_A*>(&ce->value));
    ASSERT_TRUE(cf);
    // The write goes through the CF view and is read back through the CE, then the other way round
    // for the alternate text, so both views must address the same component and hold no copies.
    cf->SetFormattedText("ft");
    EXPECT_EQ(ce->value.GetText(), "ft");
    ce->value.SetAlternateText("alt");
    EXPECT_EQ(cf->GetAlternateFormattedText(), "alt");
    for (const TGUID& iid : {IHL7CE::IID, IHL7CE_A::IID, IHL7CE_B::IID, IHL7CF::IID}) {
      void* out = nullptr;
      // A successful QueryInterface hands out a counted reference, so each pass gives it back
      // before asking for the next interface.
      EXPECT_EQ(ce->value.QueryInterface(iid, &out), S_OK);
      static_cast<IInterface*>(out)->_Release();
    }
  }
}

TEST(HL7CodedValues, CompositeProperties) {
  {
    auto m = Message("1&2^s1&s2^sens^4.1");
    auto cd = Hold<THL7CD>(m);
    Ref<IHL7CE> units = cd->value.GetChannelUnits();
    Ref<IHL7CE> view = Supports<IHL7CE>(static_cast<IHL7CD*>(&cd->value));
    // The units are the CD's own CE view and not a separate object, so the pointer fetched here
    // also sees the later SetChannelUnits.
    EXPECT_EQ(units.get(), view.get());
    // The nine units values are named after the subcomponent they land in. The identifier "i2"
    // goes to subcomponent 2 of component 3 and the original text "o10" to subcomponent 10,
    // because subcomponent 1 holds the sensitivity.
    auto sm = Message("x^y^i2&t3&c4&a5&at6&ac7&v8&av9&o10");
    auto source = Hold<THL7CE>(sm, 3);
    cd->value.SetChannelUnits(static_cast<IHL7CE_A*>(&source->value));
    EXPECT_EQ(cd->value.GetChannelSensitivity(), "sens");
    EXPECT_EQ(units->GetIdentifier(), "i2");
    EXPECT_EQ(units->GetOriginalText(), "o10");
    // A nil value clears subcomponents 2 to 10 only. The sensitivity and component 4 stay, and the
    // emptied trailing subcomponents are not written, so the field is back to its starting text.
    cd->value.SetChannelUnits(nullptr);
    EXPECT_EQ(Field3(m), "1&2^s1&s2^sens^4.1");
  }
  {
    auto m = Message("id^cd^M11^NS&UID&ISO");
    auto ck = Hold<THL7CK>(m);
    Ref<IHL7HD> own = ck->value.GetAssigningAuthority();
    EXPECT_EQ(own->GetUniversalID(), "UID");
    // Source and destination are the same place here. A setter that cleared the destination before
    // reading the source would lose NS, UID and ISO.
    ck->value.SetAssigningAuthority(own.get());
    EXPECT_EQ(Field3(m), "id^cd^M11^NS&UID&ISO");
  }
  {
    auto m = Message("123^^^AUTH&1.2&ISO^MR^FAC&9.9&L");
    auto cx = Hold<THL7CX>(m);
    Ref<IHL7HD> a1 = cx->value.GetAssigningAuthority();
    Ref<IHL7HD> a2 = cx->value.GetAssigningAuthority();
    // Repeated calls give the same authority object, so callers share one view over component 4.
    EXPECT_EQ(a1.get(), a2.get());
    EXPECT_EQ(a1->GetUniversalID(), "1.2");
    EXPECT_EQ(cx->value.GetAssigningFacility()->GetNameSpaceID(), "FAC");
    // Component 6 is emptied and its separator goes with it, so the text ends at component 5,
    // "MR".
    cx->value.SetAssigningFacility(nullptr);
    EXPECT_EQ(Field3(m), "123^^^AUTH&1.2&ISO^MR");
  }
}

TEST(HL7CodedValues, DataTypesKeepTheRaisingHL7Assign) {
  auto m = Message("1^2^3");
  auto hd = Hold<THL7HD>(m);
  try {
    hd->value.HL7Assign(static_cast<IHL7HD*>(&hd->value));
    // Reached only when HL7Assign returns normally. Without it, a call that did nothing would pass
    // the test.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "HL7Assign needs to be implemented for this object - this should be overridden");
  }
}

TEST(HL7CopyRoutines, PolicyMatrix) {
  // Each row gives source, destination, the field after a copy and the field after a nil source.
  // CK is the exception in the last column: a nil source leaves its "a^b^c^d" alone, where the
  // other routines empty the field. The CE lambda adapts AssignCE to the IHL7CE_A signature, and
  // it converts to the plain function pointer because Policy's template arguments are spelled out.
  const std::vector<TPolicyRow> rows = {
      {Policy<THL7HD, IHL7HD>("AssignHD", AssignHD, "n^u^t", "x^y^z", "n^u^t", ""), HoldAny<THL7HD>},
      {Policy<THL7EI, IHL7EI>("AssignEI", AssignEI, "e^n^u^t", "1^2^3^4", "e^n^u^t", ""), HoldAny<THL7EI>},
      {Policy<THL7CE, IHL7CE_A>("AssignCE", [](IHL7CE_A* s, IHL7CE_A* d) { AssignCE(s, d); }, "1^2^3^4^5^6^7^8^9",
                                "a^b", "1^2^3^4^5^6^7^8^9", ""),
       HoldAny<THL7CE>},
      {Policy<THL7CD, IHL7CD>("AssignCD", AssignCD, "1&2^3&4^5&u1&u2&u3&u4&u5&u6&u7&u8&u9^6&7&8^9^10&11", "q^r",
                              "1&2^3&4^5&u1&u2&u3&u4&u5&u6&u7&u8&u9^6&7&8^9^10&11", ""),
       HoldAny<THL7CD>},
      {Policy<THL7CK, IHL7CK>("AssignCK", AssignCK, "1^2^3^n&u&t", "a^b^c^d", "1^2^3^n&u&t", "a^b^c^d"),
       HoldAny<THL7CK>},
      {Policy<THL7CX, IHL7CX>("AssignCX", AssignCX, "1^2^3^n&u&t^5^f&g&h", "a^b", "1^2^3^n&u&t^5^f&g&h", ""),
       HoldAny<THL7CX>},
      {Policy<THL7SimpleTypes, IHL7SimpleTypes>("AssignSimpleTypes", AssignSimpleTypes, "v", "w", "v", ""),
       HoldAny<THL7SimpleTypes>},
  };
  CheckCopyPolicies(rows);
}

TEST(HL7CopyRoutines, HDRoutinesOfTheTypeUnit) {
  Ref<IHL7HD> a(new TDefaultHD), b(new TDefaultHD);
  a->SetNameSpaceID("NS");
  a->SetUniversalID("1.2");
  a->SetUniversalIDType("ISO");
  AssignHDFromInterface(a.get(), b.get());
  EXPECT_TRUE(SameHDValue(a.get(), b.get()));
  b->SetUniversalIDType("iso");
  EXPECT_FALSE(SameHDValue(a.get(), b.get()));  // case counts
  AssignHDFromInterface(a.get(), nullptr);      // nothing to copy into
  THL7TS notHD;  // no owner: counts nothing, freed here
  try {
    // A TS has no HD interface, so the destination fails the interface cast and the routine raises
    // instead of skipping the copy.
    AssignHDFromInterface(a.get(), static_cast<IHL7SimpleTypes*>(&notHD));
    FAIL() << "no exception";
  } catch (const EIntfCastError& e) {
    EXPECT_STREQ(e.what(), "Interface not supported");
  }
  ClearHD(a.get());
  // The joined string is empty only if all three parts are, so one comparison covers them.
  EXPECT_EQ(a->GetNameSpaceID() + a->GetUniversalID() + a->GetUniversalIDType(), "");
}

TEST(HL7CopyRoutines, TheMessagesDefaultHDIsAStandAloneValue) {
  Ref<IHL7Message> m(new THL7_Message);
  Ref<IHL7HD> hd = m->GetDefaultHD();
  ASSERT_TRUE(hd);
  EXPECT_EQ(Supports<IebObjectIdentity>(hd)->GetClassName(), "TDefaultHD");
  EXPECT_EQ(hd->GetNameSpaceID(), "");
  hd->SetUniversalID("1.2.36");
  // The second call sees the earlier write, so the message keeps its default HD and does not make
  // a fresh one per call.
  EXPECT_EQ(m->GetDefaultHD()->GetUniversalID(), "1.2.36");
}

TEST(HL7SimpleValues, PositionsAndJoins) {
  {
    auto m = Message("X^201107040905&M");
    auto ts = Hold<THL7TS>(m, 2);
    EXPECT_EQ(ts->value.GetSimpleTypeValue(true), "201107040905");
    // Only subcomponent 1 of component 2 is replaced; the neighbouring "M" must survive the write.
    ts->value.SetFormattedTime("2005");
    EXPECT_EQ(Field3(m), "X^2005&M");
  }
  {
    auto m = Message("p&q&r&&s");
    auto ft = Hold<THL7FT>(m);
    // The tail runs from subcomponent 2 up to the first empty one. In "p&q&r&&s" the fourth is
    // empty, so "s" is left out, and the full value is the first subcomponent plus this tail.
    EXPECT_EQ(ft->value.GetTail(), "&q&r");
    EXPECT_EQ(ft->value.GetSimpleTypeValue(false), "p&q&r");
  }
  {
    auto m = Message("a~b~c");
    auto tx = Hold<THL7TX>(m);
    EXPECT_EQ(tx->value.GetSimpleTypeValue(false), "a\r\nb\r\nc");
    auto empty = Message("");
    auto none = Hold<THL7TX>(empty);
    // Wrapping is switched on to show that reading an empty value yields no stray line and leaves
    // the message's switch as it was set.
    empty->SetWrapFormattedText(true);
    EXPECT_EQ(none->value.GetSimpleTypeValue(false), "");
    EXPECT_TRUE(empty->GetWrapFormattedText());
  }
  {
    auto m = Message("keep");
    auto null = Hold<THL7NullSimpleTypes>(m);
    m->SetClearSubItemsOnWrite(false);
    // This type stores an empty value whatever it is given. With clearing off that write has no
    // effect and "keep" stays; with clearing on the same call empties the field, and "abc" is not
    // stored in either case.
    null->value.SetSimpleTypeValue("abc");
    EXPECT_EQ(Field3(m), "keep");
    m->SetClearSubItemsOnWrite(true);
    null->value.SetSimpleTypeValue("abc");
    EXPECT_EQ(Field3(m), "");
  }
}

// A TX value is its lines, one repetition each: what is written reads back
// as written, and a value read and written back (directly, by a copy onto
// itself, through an observation's value object) leaves the field as it was.
TEST(HL7SimpleValues, TextLinesReadBackAsWritten) {
  struct TRow {
    const char* field;
    const char* written;
    const char* stored;
  } rows[] = {
      {"line 1~line 2", "line 1\r\nline 2", "line 1~line 2"},
      {"a~b~c~d", "one", "one"},
      {"old", "x\r\n\r\ny", "x~~y"},
      {"a^b~c", "p|q\r\nr", "p\\F\\q~r"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.field);
    auto m = Message(r.field);
    auto tx = Hold<THL7TX>(m);
    // Lines become repetitions and replace the old ones completely: "one" over "a~b~c~d" leaves a
    // single repetition, and the blank line in the third row becomes an empty repetition, "x~~y".
    // A "|" inside a line is stored escaped, so it cannot split the field.
    tx->value.SetSimpleTypeValue(r.written);
    EXPECT_EQ(Field3(m), r.stored);
    EXPECT_EQ(tx->value.GetSimpleTypeValue(false), r.written);
  }
  for (const char* field : {"line 1~line 2", "a\\.br\\b~c", "one"}) {
    SCOPED_TRACE(field);
    auto m = Message(field);
    auto tx = Hold<THL7TX>(m);
    IHL7SimpleTypes& text = tx->value;
    // The first read is the reference for the three round trips below. They compare read text with
    // read text, not the raw field.
    const std::string read = text.GetSimpleTypeValue(false);
    text.SetSimpleTypeValue(text.GetSimpleTypeValue(false));
    EXPECT_EQ(text.GetSimpleTypeValue(false), read);
    AssignSimpleTypes(&text, &text);
    EXPECT_EQ(text.GetSimpleTypeValue(false), read);
    auto other = Hold<THL7TX>(m);  // a second object over the same field
    // The two objects have different addresses, so a check for equal pointers would not notice
    // that source and destination overlap.
    AssignSimpleTypes(&text, static_cast<IHL7SimpleTypes*>(&other->value));
    EXPECT_EQ(text.GetSimpleTypeValue(false), read);
  }
  // An empty write changes nothing while ClearSubItemsOnWrite is off, as for every value.
  auto m = Message("a~b");
  auto tx = Hold<THL7TX>(m);
  m->SetClearSubItemsOnWrite(false);
  tx->value.SetSimpleTypeValue("");
  EXPECT_EQ(Field3(m), "a~b");
  m->SetClearSubItemsOnWrite(true);
  tx->value.SetSimpleTypeValue("");
  EXPECT_EQ(Field3(m), "");
}

TEST(HL7SimpleValues, UndecodableTextIsReadRawOnlyWhenAllowed) {
  auto m = Message("one\\.br\\two\\.zz\\");
  auto value = Hold<THL7SimpleTypes>(m);
  // The first escape decodes to a line break and the second cannot be decoded. Reading must raise,
  // and the wrap switch must still be off afterwards even though the read ended in an exception.
  m->SetWrapFormattedText(false);
  EXPECT_THROW(value->value.GetSimpleTypeValue(true), Exception);
  EXPECT_FALSE(m->GetWrapFormattedText());
  m->SetSpareFlag(true);
  // With the flag on, the part that decodes is still decoded and only the refused escape stays as
  // raw characters. The checks after it make sure the read leaves neither message switch changed.
  EXPECT_EQ(value->value.GetSimpleTypeValue(true), "one\r\ntwo\\.zz\\");
  EXPECT_FALSE(m->GetRawValues());
  EXPECT_FALSE(m->GetWrapFormattedText());
}

}  // namespace
