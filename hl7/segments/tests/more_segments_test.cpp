// The copy routines and HL7Assign of the master-file, order, pharmacy,
// query, care, next-of-kin, staff, insurance and the system's own user and
// directory segments: each routine's nil, same-object and same-segment rules
// and a full copy, the repeating fields copied item by item (Dest's extra
// repetitions stay) or through their lists (Dest ends with Source's), the
// ZUA emptied from nothing, ZDL-13 replaced whole, and the order's
// signature fields.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/segments/gen/registry.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/more_segments.h"

namespace {

using namespace hl7_more_segments;

// Source a (index 1), Dest b (index 2), each filled from the fixture; ORC-50
// is set in both, as the copy leaves it.
template <class I>
void CheckCopyPolicies(const char* id, TAssign<I> assign) {
  SCOPED_TRACE(id);
  // The two fixtures differ only in the second argument. Both the routine under test and the
  // expected texts work from these two field maps, so a change to one of them reaches every block
  // below.
  auto source = Fixture(Fields<I>(), ""), dest = Fixture(Fields<I>(), "Y");
  // ORC-50 holds opposite flags, "-1" in Source and "0" in Dest, so a copy that carried the flag
  // over would show in the comparison.
  if (std::string(id) == "ORC") source[50] = "-1", dest[50] = "0";
  const std::string sourceText = SegmentText(id, source), destText = SegmentText(id, dest);
  {  // a full copy: Dest's text becomes Source's, the signature fields apart
    // Each block builds a pair of its own, because the copy here rewrites Dest and the later
    // blocks expect the starting texts.
    TPair<I> p = MakePair<I>(id, source, dest);
    assign(p.a.get(), p.b.get());
    // The expected text starts as all of Source's fields. For the order, fields 50 and 51 are then
    // put back to Dest's, since the copy must not carry a signature over to another order.
    auto want = source;
    if (std::string(id) == "ORC") want[50] = dest[50], want[51] = dest[51];
    EXPECT_EQ(p.m->GetSegmentText(2), SegmentText(id, want));
    // Source is compared as well: reading its lists and children during the copy must not write to
    // its segment.
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
  // The nil Source must leave Dest exactly as it was, not empty it. The ZUA routine does the
  // opposite and would fail this comparison.
  if (std::string(id) != "ZUA") {  // a nil Source changes nothing (the ZUA empties: below)
    TPair<I> p = MakePair<I>(id, source, dest);
    assign(nullptr, p.b.get());
    EXPECT_EQ(p.m->GetSegmentText(2), destText);
  }
  {  // a nil Dest does nothing
    TPair<I> p = MakePair<I>(id, source, dest);
    assign(p.a.get(), nullptr);
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
  {  // the same object, and two objects over one segment: the lists would empty each other
    TPair<I> p = MakePair<I>(id, source, dest);
    assign(p.a.get(), p.a.get());
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
    // A second typed object is made over segment 1, so its interface pointer differs from Source's
    // while both read and write the same text. A routine that compared only the pointers would go
    // on here, clear Dest's lists and find Source's repetitions gone too.
    Ref<THL7MessageSegment> second = MakeSegment(std::string("THL7") + id, p.m, 1);
    assign(p.a.get(), As<I>(second).get());
    EXPECT_EQ(p.m->GetSegmentText(1), sourceText);
  }
}

TEST(HL7MoreSegments, CopyPoliciesOfEachRoutine) {
  CheckCopyPolicies<IMFI>("MFI", AssignMFI);
  CheckCopyPolicies<IMFE>("MFE", AssignMFE);
  CheckCopyPolicies<IMFA>("MFA", AssignMFA);
  CheckCopyPolicies<IORC>("ORC", AssignORC);
  CheckCopyPolicies<IRXO>("RXO", AssignRXO);
  CheckCopyPolicies<IRXR>("RXR", AssignRXR);
  CheckCopyPolicies<IRXC>("RXC", AssignRXC);
  CheckCopyPolicies<IQRD>("QRD", AssignQRD);
  CheckCopyPolicies<IDG1>("DG1", AssignDG1);
  CheckCopyPolicies<ICTD>("CTD", AssignCTD);
  CheckCopyPolicies<ICTI>("CTI", AssignCTI);
  CheckCopyPolicies<IAL1>("AL1", AssignAL1);
  CheckCopyPolicies<INK1>("NK1", AssignNK1);
  CheckCopyPolicies<ISTF>("STF", AssignSTF);
  CheckCopyPolicies<IPRD>("PRD", AssignPRD);
  CheckCopyPolicies<IRF1>("RF1", AssignRF1);
  CheckCopyPolicies<IZUA>("ZUA", AssignZUA);
  CheckCopyPolicies<IZUS>("ZUS", AssignZUS);
  CheckCopyPolicies<IZDL>("ZDL", AssignZDL);
  CheckCopyPolicies<IIN1>("IN1", AssignIN1);
  CheckCopyPolicies<IIN2>("IN2", AssignIN2);
  CheckCopyPolicies<IIN3>("IN3", AssignIN3);
}

// One repeating field, Source's and Dest's text, and Dest's after the copy.
struct TRepetitionCase {
  const char* id;
  // The HL7 number of the one field that is filled; the copy still runs over the whole segment.
  int field;
  const char* source;
  const char* dest;
  const char* after;
  // The typed routine is hidden behind a call on two plain segments, so that one table can hold
  // cases for many different interfaces.
  std::function<void(THL7MessageSegment&, THL7MessageSegment&)> copy;
};

// A segment's text without its empty last fields.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '|') text.pop_back();
  // Both sides of the comparison go through here, so separators that the copy writes after the
  // last filled field do not count: "AL1|||" and "AL1" compare equal. The test for empty text
  // comes first because back() on an empty string is undefined.
  return text;
}

// Turns a typed copy routine into one that takes two base segments. The routine is captured by
// value, so the returned function does not depend on the argument's lifetime.
template <class I>
std::function<void(THL7MessageSegment&, THL7MessageSegment&)> Copy(TAssign<I> assign) {
  return [assign](THL7MessageSegment& s, THL7MessageSegment& d) {
    // The interface references are temporaries that live until the end of this full expression, so
    // the raw pointers taken from them stay valid throughout the call.
    assign(Supports<I>(static_cast<IHL7SegmentAccess*>(&s)).get(),
           Supports<I>(static_cast<IHL7SegmentAccess*>(&d)).get());
  };
}

// The same input gives different results by field. In IN1-4, "a~b" onto "w~x~y~z" overwrites two
// repetitions and leaves "a~b~y~z"; in IN1-3, which is copied through its list, the same texts
// leave "a~b". An empty Source therefore changes nothing in IN2-69 but clears AL1-5.
TEST(HL7MoreSegments, RepeatingFieldsItemByItemOrWhole) {
  const TRepetitionCase cases[] = {
      // without a list: Source's repetitions over Dest's first ones, the rest stay
      {"IN1", 9, "a^A", "x^X~y^Y~z^Z", "a^A~y^Y~z^Z", Copy<IIN1>(AssignIN1)},
      {"IN1", 4, "a~b", "w~x~y~z", "a~b~y~z", Copy<IIN1>(AssignIN1)},
      {"IN2", 69, "", "x~y", "x~y", Copy<IIN2>(AssignIN2)},
      {"IN2", 28, "", "x^1", "x^1", Copy<IIN2>(AssignIN2)},
      {"IN3", 20, "a", "x~y~z", "a~y~z", Copy<IIN3>(AssignIN3)},
      {"CTD", 7, "a^1", "x^9~y~z", "a^1~y~z", Copy<ICTD>(AssignCTD)},
      {"NK1", 13, "a", "x~y~z", "a~y~z", Copy<INK1>(AssignNK1)},
      {"STF", 12, "20240101^a", "x~y~z", "20240101^a~y~z", Copy<ISTF>(AssignSTF)},
      {"PRD", 7, "a^b^c", "x~y", "a^b^c~y", Copy<IPRD>(AssignPRD)},
      {"RF1", 11, "a", "x~y", "a~y", Copy<IRF1>(AssignRF1)},
      {"ZUA", 15, "a^b", "x~y~z", "a^b~y~z", Copy<IZUA>(AssignZUA)},
      // with a list: Dest ends with exactly Source's
      {"IN1", 7, "a~b~c", "v~w~x~y~z", "a~b~c", Copy<IIN1>(AssignIN1)},
      {"IN1", 3, "a~b", "w~x~y~z", "a~b", Copy<IIN1>(AssignIN1)},
      {"RXO", 14, "a~b~c", "v~w~x~y~z", "a~b~c", Copy<IRXO>(AssignRXO)},
      {"IN2", 5, "a", "x~y", "a", Copy<IIN2>(AssignIN2)},
      {"AL1", 5, "", "x~y", "", Copy<IAL1>(AssignAL1)},
      {"ZDL", 10, "a", "x~y~z", "a", Copy<IZDL>(AssignZDL)},
      // ZDL-13 has no list but is replaced whole
      {"ZDL", 13, "a^b", "x~y~z", "a^b", Copy<IZDL>(AssignZDL)},
      {"ZDL", 13, "", "x~y~z", "", Copy<IZDL>(AssignZDL)},
  };
  for (const TRepetitionCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "-" + std::to_string(c.field) + " " + c.source + " onto " + c.dest);
    Ref<IHL7Message> m(new THL7_Message);
    // MSH is segment 0, so Source is segment 1 and Dest segment 2, the indexes used when the two
    // objects are made.
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + SegmentText(c.id, {{c.field, c.source}}) + "\r" +
                           SegmentText(c.id, {{c.field, c.dest}}) + "\r");
    const std::string cls = std::string("THL7") + c.id;
    auto s = MakeSegment(cls, m, 1), d = MakeSegment(cls, m, 2);
    c.copy(*s, *d);
    // The expected text is built by the same helper as the input, so all the other fields have to
    // stay empty as well.
    EXPECT_EQ(Trimmed(m->GetSegmentText(2)), Trimmed(SegmentText(c.id, {{c.field, c.after}})));
  }
}

// With no Source, a single field reads as empty and a field with a list loses all its repetitions.
// The remaining kind is cleared in place, so its count stays at the three that the fixture gave
// it.
TEST(HL7MoreSegments, UserAccessCopiedFromNothingIsEmptied) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\r" + SegmentText("ZUA", Fixture(Fields<IZUA>(), "")) + "\r");
  Ref<THL7MessageSegment> object = MakeSegment("THL7ZUA", m, 1);
  Ref<IZUA> zua = As<IZUA>(object);
  // Only Source is nil here. The live Dest is what gets emptied.
  AssignZUA(nullptr, zua.get());
  for (const TFieldCase<IZUA>& f : Fields<IZUA>()) {
    SCOPED_TRACE(f.prop);
    if (f.kind == 'F') {
      EXPECT_EQ(f.get(*zua), "");
    } else if (f.kind == 'L') {
      EXPECT_EQ(f.count(*zua), 0);
    } else {  // ZUA-15 keeps its repetitions, each emptied
      EXPECT_EQ(f.count(*zua), 3);
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(f.getAt(*zua, i), "");
    }
  }
  // The practitioners view is read separately from the field table, so that it too is seen to
  // follow the emptied segment.
  EXPECT_EQ(zua->GetPractitioners_List()->Count(), 0);
}

// HL7Assign of each class: a source of another kind raises the class's text,
// a nil source skips or raises, a source of its own kind copies.
struct TAssignRow {
  const char* id;
  // A real segment class that lacks the row's interface, so the refusal comes from the interface
  // query and not from a nil object.
  const char* wrongId;
  // The full exception text. It is compared exactly, so rewording a message in a class means
  // changing its row.
  const char* text;
  // True for the three master-file classes, which ignore a nil source. The other classes raise the
  // same text for nil as for a source of the wrong kind.
  bool nilSkips;
};

// The steps run on one message and their order matters: the refused and empty assignments come
// first and must leave Dest untouched, and the real copy, which changes it, comes last.
TEST(HL7MoreSegments, HL7AssignOfEachClass) {
  const TAssignRow rows[] = {
      {"MFI", "MFE", "No IMFI interface", true},        {"MFE", "MFA", "No IMFE interface", true},
      {"MFA", "MFE", "No IMFA interface", true},        {"ORC", "RXO", "Source should support IORC", false},
      {"RXO", "ORC", "Source should support IRXO", false}, {"RXR", "RXC", "Source should support IRXR", false},
      {"RXC", "RXR", "Source should support IRXC", false}, {"QRD", "DG1", "Source should support IQRD", false},
      {"DG1", "AL1", "Source should support IDG1", false}, {"CTD", "CTI", "Source should support ICTD", false},
      {"CTI", "CTD", "Source should support ICTI", false}, {"AL1", "DG1", "Source should support IAL1", false},
      {"NK1", "STF", "Source should support INK1", false}, {"STF", "NK1", "Source should support ISTF", false},
      {"PRD", "RF1", "Source should support IPRD", false}, {"RF1", "PRD", "Source should support IRF1", false},
      {"ZUA", "ZUS", "Source should support IZUA", false}, {"ZUS", "ZUA", "Source should support IZUS", false},
      {"ZDL", "ZUS", "Source should support IZDL", false}, {"IN1", "IN2", "Source should support IIN1", false},
      {"IN2", "IN1", "Source should support IIN2", false}, {"IN3", "IN1", "Source should support IIN3", false},
  };
  for (const TAssignRow& row : rows) {
    SCOPED_TRACE(row.id);
    const std::string destText = std::string(row.id) + "|x|y";
    Ref<IHL7Message> m(new THL7_Message);
    // The segments are MSH at 0, Source at 1, Dest at 2 and the one of the wrong kind at 3.
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + std::string(row.id) + "|a|b\r" + destText + "\r" + row.wrongId +
                           "|w\r");
    const std::string cls = std::string("THL7") + row.id;
    auto source = MakeSegment(cls, m, 1), dest = MakeSegment(cls, m, 2);
    auto wrong = MakeSegment(std::string("THL7") + row.wrongId, m, 3);
    try {
      dest->HL7Assign(static_cast<IHL7SegmentAccess*>(wrong.get()));
      // Reached only when nothing was raised. It records a failure and lets the row continue, so
      // the later steps are still reported.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), row.text);
    }
    if (row.nilSkips) {
      dest->HL7Assign(nullptr);
    } else {
      try {
        dest->HL7Assign(nullptr);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), row.text);
      }
    }
    // One comparison covers both attempts above: a class has to check its source before it writes
    // anything.
    EXPECT_EQ(m->GetSegmentText(2), destText);
    // Assigning an object to itself must neither raise nor lose the text.
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(dest.get()));
    EXPECT_EQ(m->GetSegmentText(2), destText);
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
    EXPECT_EQ(m->GetSegmentText(2), std::string(row.id) + "|a|b");
  }
}

TEST(HL7MoreSegments, OrderSignatureFieldsBeyondTheStandardOnes) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rORC|NW\r");
  Ref<IORC> orc = As<IORC>(MakeSegment("THL7ORC", m, 1));
  // ORC-50 is absent from this segment, and a missing field reads as false.
  EXPECT_FALSE(orc->GetPKIProcessed());
  orc->SetPKIProcessed(true);
  orc->SetDigitalSignatureStatus("OK");
  // Field 1 is followed by 49 separators, which brings the text to field 50. The flag is stored
  // there as "-1" and the status comes next, in field 51.
  EXPECT_EQ(m->GetSegmentText(1), "ORC|NW" + std::string(49, '|') + "-1|OK");
  EXPECT_TRUE(orc->GetPKIProcessed());
  orc->SetPKIProcessed(false);
  // Clearing the flag writes "0"; it does not empty the field.
  EXPECT_EQ(ReadHL7Value(m.get(), 1, 50, 0, 0), "0");
  // Numbers other than zero and the word true in either case count as set. Other words, such as
  // "yes", read as false and do not raise.
  const std::pair<const char*, bool> texts[] = {{"true", true}, {"TRUE", true}, {"1", true},     {"-1", true},
                                                {"0", false},   {"", false},     {"False", false}, {"yes", false}};
  for (const auto& [text, want] : texts) {
    SCOPED_TRACE(text);
    // The whole message is replaced under the existing order object, so each row also shows that
    // the getter reads the current text and keeps no earlier answer.
    m->SetHL7MessageString("MSH|^~\\&|LAB\rORC|NW" + std::string(49, '|') + text + "\r");
    EXPECT_EQ(orc->GetPKIProcessed(), want);
  }
}

// ZDL-13 can be edited through two sets of names, and both must act on the same repetitions with
// indexes from zero. From a, b, c the first exchange gives c, b, a, and deleting index 0 leaves b,
// a.
TEST(HL7MoreSegments, DirectoryServerConnectionsDeletedAndExchanged) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\r" + SegmentText("ZDL", {{13, "a^1~b^2~c^3"}}) + "\r");
  Ref<IZDL> zdl = As<IZDL>(MakeSegment("THL7ZDL", m, 1));
  zdl->ExchangeServerConnections(0, 2);
  EXPECT_EQ(m->GetSegmentText(1), SegmentText("ZDL", {{13, "c^3~b^2~a^1"}}));
  zdl->DeleteServer_Connection_Details(0);
  EXPECT_EQ(m->GetSegmentText(1), SegmentText("ZDL", {{13, "b^2~a^1"}}));
  // The two calls are checked together: b, a becomes a, b, and deleting index 1 leaves a. Had the
  // exchange done nothing, b would remain.
  zdl->ExchangeServer_Connection_Details(0, 1);
  zdl->DeleteServerConnection(1);
  EXPECT_EQ(m->GetSegmentText(1), SegmentText("ZDL", {{13, "a^1"}}));
  EXPECT_EQ(zdl->GetServer_Connection_Details_Count(), 1);
}

// The provider as a person value: PRD-2's first name, PRD-7's first
// identifier, and empty parts PRD has no place for.
TEST(HL7MoreSegments, ProviderSeenAsAPersonValue) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rPRD|RP|||||||\r");
  Ref<THL7MessageSegment> object = MakeSegment("THL7PRD", m, 1);
  Ref<IHL7XCN> xcn = As<IHL7XCN>(object);
  EXPECT_EQ(xcn->GetFamilyName(), "");
  xcn->SetFamilyName("Smith");
  xcn->SetDegree("MD");
  // The family name goes to component 1 and the degree to component 6, hence five carets between
  // them. The empty fields after PRD-2 are gone from the text once it has been written.
  EXPECT_EQ(m->GetSegmentText(1), "PRD|RP|Smith^^^^^MD");

  // The typed objects stay bound while the message text changes beneath them, and the reads below
  // see the new text.
  m->SetHL7MessageString("MSH|^~\\&|LAB\rPRD|RP|Jones^Ann~Brown^Bob|||||456789BJ^kind^AUSHICPR~x\r");
  Ref<IPRD> prd = As<IPRD>(object);
  // This read must come before the next one. It moves the shared name child to the second
  // repetition, and the person view still has to answer "Jones" from the first.
  EXPECT_EQ(prd->GetProvider_Name(1)->GetFamilyName(), "Brown");  // the shared child now at repetition 2
  EXPECT_EQ(xcn->GetFamilyName(), "Jones");
  EXPECT_EQ(xcn->GetGivenName(), "Ann");
  EXPECT_EQ(prd->GetProvider_Identifiers(1)->GetID_Number(), "x");
  EXPECT_EQ(xcn->GetIDNumber(), "456789BJ");
  // The type code is worked out from the identifier itself: the stored "kind" in the second
  // component is not returned.
  EXPECT_EQ(xcn->GetIdentifierTypeCode(), "UPIN");
  EXPECT_EQ(xcn->GetAssigningAuthority()->GetNameSpaceID(), "AUSHICPR");
  xcn->GetAssigningAuthority()->SetNameSpaceID("changed");  // a fresh value: the segment keeps its own
  xcn->SetAssigningAuthority(Ref<IHL7HD>(new TDefaultHD("NEW", "", "")).get());
  EXPECT_EQ(xcn->GetAssigningAuthority()->GetNameSpaceID(), "AUSHICPR");
  EXPECT_EQ(prd->GetProvider_Identifiers(0)->GetType_of_ID_Number(), "NEW");
  xcn->SetAssigningAuthority(nullptr);
  EXPECT_EQ(prd->GetProvider_Identifiers(0)->GetType_of_ID_Number(), "");

  // The snapshot is taken after the edits above, so the comparison below concerns only the six
  // setters that follow it.
  const std::string before = m->GetSegmentText(1);
  xcn->SetSourceTable("T");
  xcn->SetNameTypeCode("L");
  xcn->SetIdentifierCheckDigit("1");
  xcn->SetCheckDigitSchemeCode("M10");
  xcn->SetIdentifierTypeCode("PN");
  xcn->SetAssigningFacility(Ref<IHL7HD>(new TDefaultHD("F", "", "")).get());
  // The six setters are accepted without an exception and leave no trace in the segment, and the
  // matching getters answer empty.
  EXPECT_EQ(m->GetSegmentText(1), before);
  EXPECT_EQ(xcn->GetSourceTable(), "");
  EXPECT_EQ(xcn->GetNameTypeCode(), "");
  EXPECT_EQ(xcn->GetIdentifierCheckDigit(), "");
  EXPECT_EQ(xcn->GetCheckDigitSchemeCode(), "");
  EXPECT_EQ(xcn->GetAssigningFacility()->GetNameSpaceID(), "");

  // Replacing the identifier changes the derived type code as well: "456789BJ" gave "UPIN", while
  // "12345" gives an empty one.
  xcn->SetIDNumber("12345");
  EXPECT_EQ(xcn->GetIdentifierTypeCode(), "");
}

// The reply check reads MFA-4 without the MFA class: the same texts.
TEST(HL7MoreSegments, ReplyCheckReadsTheErrorCodeAsTheInterface) {
  // The samples cover a full code, a lone identifier, an empty field, an empty first component,
  // and one text with a subcomponent, an escaped field separator and a second repetition, where
  // the two ways of reading could most easily differ.
  const char* fields[] = {"U^Unknown^HL70181", "S", "", "U&x^T\\F\\ext^L~A^Second", "^only text"};
  for (const char* field : fields) {
    SCOPED_TRACE(field);
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\rMFA|MUP|1|20240101|" + std::string(field) + "|K1\r");
    Ref<IMFA> mfa = As<IMFA>(MakeSegment("THL7MFA", m, 1));
    // Component 1 of MFA-4 is compared with the identifier and component 2 with the text. For "S"
    // the second pair is empty on both sides, and for "^only text" the first.
    EXPECT_EQ(ReadHL7Value(m.get(), 1, 4, 1, 0), mfa->GetError_Return_Code()->GetIdentifier());
    EXPECT_EQ(ReadHL7Value(m.get(), 1, 4, 2, 0), mfa->GetError_Return_Code()->GetText());
  }
}

// Every class but STF and ZDL registers with the common segments; those two
// are groups of their own, each its own guard.
TEST(HL7MoreSegments, RegistrationGroups) {
  // The six registration calls append to this one vector.
  std::vector<THL7ClassEntry> entries;
  HL7ClassesOf_order_query(entries);
  HL7ClassesOf_care(entries);
  HL7ClassesOf_next_of_kin_staff(entries);
  HL7ClassesOf_user_directory(entries);
  HL7ClassesOf_insurance(entries);
  HL7ClassesOf_insurance_additional(entries);
  std::map<std::string, std::pair<std::string, bool>> have;
  // Entries with an empty group name are passed over. The map is keyed by class name, so a name
  // registered twice would count once.
  for (const THL7ClassEntry& e : entries)
    if (*e.group) have[e.name] = {e.group, e.guard};
  const char* common[] = {"MFI", "MFE", "MFA", "ORC", "RXO", "RXR", "RXC", "QRD", "DG1", "CTD",
                          "CTI", "AL1", "NK1", "PRD", "RF1", "ZUA", "ZUS", "IN1", "IN2", "IN3"};
  for (const char* id : common) {
    SCOPED_TRACE(id);
    // Indexing the map adds a missing name with an empty pair, which then fails this comparison,
    // so no separate lookup is needed.
    EXPECT_EQ(have[std::string("THL7") + id], std::make_pair(std::string("HL7MessageObjects"), false));
    EXPECT_NO_THROW(FindClass(std::string("THL7") + id));
  }
  EXPECT_EQ(have["THL7STF"], std::make_pair(std::string("HL7STFMessageObjects"), true));
  EXPECT_EQ(have["THL7ZDL"], std::make_pair(std::string("HL7ZDLMessageObjects"), true));
  // Twenty common classes and the two with groups of their own make 22. A further class registered
  // by any of the six calls would break this count.
  EXPECT_EQ(have.size(), 22u);
}

}  // namespace
