// The staff member as a provider (STF's in-memory XCN) and the value it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/defaultvalues.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/tests/more_segments.h"
#include "hl7/segments/xcnstf.h"

namespace {

using hl7_more_segments::As;
using hl7_more_segments::MakeSegment;

// Finds a check character by trial: it appends 0 to 9 and then A to Z to the prefix and returns
// the first text that valid accepts. From "0234567" it tries "02345670", "02345671" and so on,
// which spares the tests from working out the check rule themselves.
template <class Valid>
std::string WithCheck(const std::string& prefix, Valid valid) {
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    if (valid(prefix + c)) return prefix + c;
  // An empty result means that none of the 36 characters fitted. Callers have to rule it out
  // before using the text.
  return {};
}

// Prints the whole value on one line, so a single comparison covers every part. The order is id,
// type code, authority as three parts joined by &, seven name parts joined by ^, and last the
// source table, check digit, scheme code and facility namespace run together. "T7F" at the end
// thus reads as table T, digit 7, no scheme, facility F.
std::string All(IHL7XCN* x) {
  // Both HDs are used without a test for null, so this relies on the value giving an HD object
  // even when its parts are empty.
  Ref<IHL7HD> a = x->GetAssigningAuthority(), f = x->GetAssigningFacility();
  return x->GetIDNumber() + "|" + x->GetIdentifierTypeCode() + "|" + a->GetNameSpaceID() + "&" +
         a->GetUniversalID() + "&" + a->GetUniversalIDType() + "|" + x->GetFamilyName() + "^" + x->GetGivenName() +
         "^" + x->GetMiddleName() + "^" + x->GetSuffix() + "^" + x->GetPrefix() + "^" + x->GetDegree() + "^" +
         x->GetNameTypeCode() + "|" + x->GetSourceTable() + x->GetIdentifierCheckDigit() +
         x->GetCheckDigitSchemeCode() + f->GetNameSpaceID();
}

TEST(HL7StaffAsXCN, PicksTheProviderIdentifier) {
  // Four sample identifiers drive the rows: p1, p2 and local all count as provider identifiers,
  // while none passes the local check and still is not one.
  const std::string p1 = "456789BJ";
  const std::string p2 = WithCheck("0234567", [](const std::string& t) { return IsValidProviderNumber(t); });
  const std::string local = WithCheck("CD5678PQRS", [](const std::string& t) { return IsValidLocalProviderID(t); });
  const std::string none = WithCheck("QR9999ABCD", [](const std::string& t) { return IsValidLocalProviderID(t); });
  ASSERT_TRUE(IsProviderIdentifier(p1));
  ASSERT_TRUE(IsProviderIdentifier(p2));
  ASSERT_TRUE(IsProviderIdentifier(local));
  ASSERT_FALSE(IsProviderIdentifier(none));
  // WithCheck returns an empty text when it finds nothing, and an empty text could also pass the
  // negative check above. This line makes sure that none is a real identifier.
  ASSERT_FALSE(none.empty());
  struct Row {
    const char* what;
    std::string ids;  // STF-2
    std::string want;
  };
  // The same name in two shapes. This one begins with the separator that closes STF-2 and is
  // pasted into the segment, and smith below ends with the separator that All prints before its
  // empty last group.
  const std::string name = "|Smith^John^Q^Jr^Dr^MD^L";
  const std::string smith = "|Smith^John^Q^Jr^Dr^MD^L|";
  // The rows fix the choice. A provider identifier under AUSHICPR ends the search, so p1 there
  // beats a later p2. Under other authorities the last one found wins, so p1 under A and p2 under
  // B give p2. Only if there is none does the second scan accept the placeholder, and if that
  // fails too the result is 0000000Y under authority L. The authority alone does not qualify an
  // entry: "junk" under AUSHICPR ends in the default.
  const Row rows[] = {
      {"the second under the provider authority", p1 + "^^^OTHER~" + p2 + "^^^AUSHICPR&1.2&ISO",
       p2 + "|UPIN|AUSHICPR&1.2&ISO" + smith},
      {"the first under the provider authority stops", p1 + "^^^AUSHICPR~" + p2 + "^^^OTHER",
       p1 + "|UPIN|AUSHICPR&&" + smith},
      {"a later one replaces an earlier", p1 + "^^^A~" + p2 + "^^^B", p2 + "|UPIN|B&&" + smith},
      {"a local id is a provider identifier", p1 + "^^^AUSHICPR&x~" + local + "^^^EAST",
       p1 + "|UPIN|AUSHICPR&x&" + smith},
      {"the local placeholder in the second scan", "junk^^^A~" + none + "^^^EAST", none + "|UPIN|EAST&&" + smith},
      {"a provider identifier before the second scan", none + "^^^EAST~" + local + "^^^NORTH",
       local + "|UPIN|NORTH&&" + smith},
      {"none", "junk^^^AUSHICPR&1.2&ISO", "0000000Y||L&&" + smith},
      {"no STF-2", "", "0000000Y||L&&" + smith},
  };
  for (const Row& row : rows) {
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\rSTF|key|" + row.ids + name + "\r");
    Ref<ISTF> stf = As<ISTF>(MakeSegment("THL7STF", m, 1));
    const std::string before = m->GetSegmentText(1);
    EXPECT_EQ(All(stf->GetStaff_As_XCN().get()), row.want) << row.what;
    // Building the value is a pure read, so the segment text must be the same after it as before.
    EXPECT_EQ(m->GetSegmentText(1), before) << row.what;
  }
}

// The store hands one segment object message after message: a staff member
// read after another carries nothing of the first.
TEST(HL7StaffAsXCN, OneObjectNothingCarriedOver) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rSTF|a|456789BJ^^^AUSHICPR&1.2&ISO|Smith^John^Q^Jr^Dr^MD^L\r");
  Ref<THL7MessageSegment> object = MakeSegment("THL7STF", m, 1);
  Ref<ISTF> stf = As<ISTF>(object);
  Ref<IHL7XCN> first = stf->GetStaff_As_XCN();
  // These three parts are not filled from the staff segment, as the rows of the previous test show
  // them empty. Values left in them would therefore stay visible if the next read did not clear
  // them.
  first->SetSourceTable("T");
  first->GetAssigningFacility()->SetNameSpaceID("F");
  // Written through the CX view on purpose: the 7 has to turn up in the XCN's check digit, between
  // T and F in the printed line.
  Supports<IHL7CX>(first)->SetCheckDigit("7");
  ASSERT_EQ(All(first.get()), "456789BJ|UPIN|AUSHICPR&1.2&ISO|Smith^John^Q^Jr^Dr^MD^L|T7F");

  // The message under the same segment object is replaced by a poorer one, with no identifier and
  // a family name only, so anything surviving from Smith would stand out.
  m->SetHL7MessageString("MSH|^~\\&|LAB\rSTF|b||Jones\r");
  Ref<IHL7XCN> second = stf->GetStaff_As_XCN();
  // The second read refills and returns the first object. Whoever still holds first now sees
  // Jones, so a caller that wants to keep a staff member across messages has to copy it.
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(All(second.get()), "0000000Y||L&&|Jones^^^^^^|");

  // The value counts on its segment.
  const int32_t before = object->GetRefCount();
  // One more reference to the value raises the segment's own count by one. Holding the value
  // therefore keeps the segment alive.
  Ref<IHL7XCN> third = stf->GetStaff_As_XCN();
  EXPECT_EQ(object->GetRefCount(), before + 1);
}

TEST(HL7XCNSTF, ViewsShareTheFields) {
  Ref<THL7MessageSegment> owner = MakeSegment("THL7STF", Ref<IHL7Message>(new THL7_Message), 1);
  // The value can live on the stack because references to it are counted on owner. Owner is
  // declared first and so is destroyed after the value and after the views taken from it.
  THL7XCNSTF value(owner.get());
  IHL7XCN* xcn = &value;
  Ref<IHL7CX> cx = Supports<IHL7CX>(xcn);
  Ref<IHL7XPN> xpn = Supports<IHL7XPN>(xcn);
  ASSERT_TRUE(cx && xpn && Supports<IHL7XXN>(xcn));
  // One field under two names: CheckDigit in the CX view is IdentifierCheckDigit in the XCN view.
  // It is written from each side and read from the other.
  cx->SetCheckDigit("7");
  EXPECT_EQ(xcn->GetIdentifierCheckDigit(), "7");
  xcn->SetIdentifierCheckDigit("8");
  EXPECT_EQ(cx->GetCheckDigit(), "8");
  cx->SetIDNumber("X1");
  xpn->SetNameTypeCode("L");
  EXPECT_EQ(xcn->GetIDNumber(), "X1");
  EXPECT_EQ(xcn->GetNameTypeCode(), "L");

  // The HDs: the same objects on every read, written by copy.
  Ref<IHL7HD> authority = xcn->GetAssigningAuthority();
  EXPECT_EQ(cx->GetAssigningAuthority().get(), authority.get());
  Ref<IHL7HD> given(new TDefaultHD("NS", "1.2", "ISO"));
  xcn->SetAssigningAuthority(given.get());
  // Changed after the assignment, to show that the value took the parts and did not keep given
  // itself: the authority still reads NS.
  given->SetNameSpaceID("changed");
  // Assigning fills the HD that is already there and does not swap it, so a reference taken
  // earlier stays valid and shows the new parts.
  EXPECT_EQ(xcn->GetAssigningAuthority().get(), authority.get());
  EXPECT_EQ(authority->GetNameSpaceID(), "NS");
  EXPECT_EQ(authority->GetUniversalID(), "1.2");
  // A null HD empties the parts and leaves the object in place, so authority can still be read.
  xcn->SetAssigningAuthority(nullptr);
  EXPECT_EQ(authority->GetNameSpaceID() + authority->GetUniversalID(), "");
  // By now given carries the namespace "changed". Setting it through the CX view must show in the
  // XCN's facility.
  cx->SetAssigningFacility(given.get());
  EXPECT_EQ(xcn->GetAssigningFacility()->GetNameSpaceID(), "changed");
}

TEST(HL7XCNSTF, FourteenPropertiesByName) {
  Ref<THL7MessageSegment> owner = MakeSegment("THL7STF", Ref<IHL7Message>(new THL7_Message), 1);
  THL7XCNSTF value(owner.get());
  const THL7AccessorMap& accessors = THL7XCNSTF::Accessors();
  const std::vector<std::string> texts = {"CheckDigitSchemeCode", "Degree",      "FamilyName", "GivenName",
                                          "IdentifierCheckDigit", "IdentifierTypeCode", "IDNumber", "MiddleName",
                                          "NameTypeCode",         "Prefix",      "SourceTable", "Suffix"};
  // Twelve text properties and the two HDs make fourteen, so an accessor added without a line in
  // this test fails here.
  EXPECT_EQ(accessors.size(), texts.size() + 2);
  for (const std::string& name : texts) {
    auto it = accessors.find(name);
    ASSERT_NE(it, accessors.end()) << name;
    it->second.set(value, THL7Value::Of(name + "!"));
    EXPECT_EQ(it->second.get(value).text, name + "!");
  }
  // Read after the loop, under the CX view's name, so the writes to the later properties must have
  // left this one alone.
  EXPECT_EQ(value.GetCheckDigit(), "IdentifierCheckDigit!");
  for (const char* name : {"AssigningAuthority", "AssigningFacility"}) {
    auto it = accessors.find(name);
    ASSERT_NE(it, accessors.end()) << name;
    // Taken before the write and read again at the end of the loop body. The new namespace must
    // appear through this older reference, which only works if the setter copies into the existing
    // HD.
    Ref<IInterface> hd = it->second.get(value).object;
    EXPECT_EQ(it->second.get(value).object.get(), hd.get()) << name;
    it->second.set(value, THL7Value::Of(Ref<IHL7HD>(new TDefaultHD(name, "", ""))));
    EXPECT_EQ(Supports<IHL7HD>(hd)->GetNameSpaceID(), name);
  }
}

// PRD seen as an XCN, part by part through its published names: where each
// part is read and written. The authority is read from PRD-7.3 and written
// to PRD-7.2, as peers' messages carry it.
TEST(HL7PRDAsXCN, EveryPartReadAndWritten) {
  const std::string prd = "PRD|RP|Jones^Ann^M^Jr^Dr^MD~Brown^Bob|||||456789BJ^kind^AUSHICPR~x";
  // One part of the provider seen as an XCN, with its text on reading and the complete segment
  // after a write. For an HD, read holds its three parts joined without a separator.
  struct Row {
    const char* part;
    std::string read;
    std::string written;  // the segment after writing "X" (an HD with namespace "X")
  };
  // The segment cut in two, so that a row only has to spell out the half its write changes; names
  // followed by ids is prd again.
  const std::string ids = "|||||456789BJ^kind^AUSHICPR~x";
  const std::string names = "PRD|RP|Jones^Ann^M^Jr^Dr^MD~Brown^Bob";
  // Rows whose third column is prd are parts with no place in PRD: a write to them is accepted and
  // leaves the segment alone. IdentifierTypeCode reads UPIN there although the segment holds no
  // such text. Writing FamilyName changes the first repetition and keeps Brown^Bob.
  const Row rows[] = {
      {"FamilyName", "Jones", "PRD|RP|X^Ann^M^Jr^Dr^MD~Brown^Bob" + ids},
      {"GivenName", "Ann", "PRD|RP|Jones^X^M^Jr^Dr^MD~Brown^Bob" + ids},
      {"MiddleName", "M", "PRD|RP|Jones^Ann^X^Jr^Dr^MD~Brown^Bob" + ids},
      {"Suffix", "Jr", "PRD|RP|Jones^Ann^M^X^Dr^MD~Brown^Bob" + ids},
      {"Prefix", "Dr", "PRD|RP|Jones^Ann^M^Jr^X^MD~Brown^Bob" + ids},
      {"Degree", "MD", "PRD|RP|Jones^Ann^M^Jr^Dr^X~Brown^Bob" + ids},
      {"IDNumber", "456789BJ", names + "|||||X^kind^AUSHICPR~x"},
      {"IdentifierTypeCode", "UPIN", prd},
      {"AssigningAuthority", "AUSHICPR", names + "|||||456789BJ^X^AUSHICPR~x"},
      {"AssigningFacility", "", prd},
      {"SourceTable", "", prd},
      {"NameTypeCode", "", prd},
      {"IdentifierCheckDigit", "", prd},
      {"CheckDigitSchemeCode", "", prd},
  };
  const THL7AccessorMap& accessors = *FindHL7Accessors("THL7PRD");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.part);
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + prd + "\r");
    Ref<THL7MessageSegment> object = MakeSegment("THL7PRD", m, 1);
    const THL7Accessor& a = HL7Accessor(accessors, "THL7PRD", row.part);
    const THL7Value v = a.get(*object);
    // Parts that cannot be stored must still have a setter, because the loop writes to all of
    // them.
    ASSERT_TRUE(a.set);
    if (v.object) {
      Ref<IHL7HD> hd = Supports<IHL7HD>(v.object);
      ASSERT_TRUE(hd);
      EXPECT_EQ(hd->GetNameSpaceID() + hd->GetUniversalID() + hd->GetUniversalIDType(), row.read);
      hd->SetNameSpaceID("changed");  // a value of its own: the segment stays
      EXPECT_EQ(m->GetSegmentText(1), prd);
      // The comparison is meaningful because v still holds the first HD, so its address cannot be
      // reused for the second. The staff value behaves differently and gives the same HD on each
      // read.
      EXPECT_NE(a.get(*object).object.get(), v.object.get());  // a new one on every read
      // The HD carries a universal id and type as well, but the expected segment gains only the X:
      // the other two parts are not written to PRD-7.
      a.set(*object, THL7Value::Of(Ref<IHL7HD>(new TDefaultHD("X", "1.2", "ISO"))));
    } else {
      EXPECT_EQ(v.text, row.read);
      a.set(*object, THL7Value::Of(std::string("X")));
    }
    EXPECT_EQ(m->GetSegmentText(1), row.written);
  }
}

}  // namespace
