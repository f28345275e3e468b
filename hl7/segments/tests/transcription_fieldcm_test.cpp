// The transcription test of the CM composites and the CN name: properties,
// positions and slot orders written out from the type descriptions,
// independently of the tables; the children are checked where they sit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hl7/core/defaultvalues.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

// The order is the rule: entry k belongs to part k + 1, so Identifier is part 1 and OriginalText
// part 9. CEParts walks exactly nine entries and pairs them with labels by index.
const std::vector<const char*> kCENames = {"Identifier",
                                           "Text",
                                           "NameOfCodingSystem",
                                           "AlternateIdentifier",
                                           "AlternateText",
                                           "NameOfAlternateCodingSystem",
                                           "CodingSystemVersionID",
                                           "AlternateCodingSystemVersionID",
                                           "OriginalText"};

// Labels "c.1" .. "c.n".
V Labels(int c, int n) {
  V out;
  // HL7 positions count from one, so k does too: Labels(2, 3) gives 2.1, 2.2 and 2.3.
  for (int k = 1; k <= n; ++k) out.push_back(std::to_string(c) + "." + std::to_string(k));
  return out;
}
std::string Join(const V& parts, char sep) {
  std::string out;
  // The separator goes before each part but the first, so there is none at either end: 2.1 and 2.2
  // with '&' give "2.1&2.2", and an empty list gives an empty string.
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, sep) : "") + parts[i];
  return out;
}

// Each named property of a child object (reached from the value held in
// field 3) reads its label and writes only its own place.
template <class T>
void CheckChild(const std::string& field, const char* childClass,
                const std::function<IInterface*(T&)>& child,
                const std::vector<std::pair<std::string, std::string>>& expected) {
  SCOPED_TRACE(childClass);
  // The property table is looked up by class name. A failed assertion here leaves this helper
  // only, and the calling test goes on with its next child.
  const THL7AccessorMap* accessors = FindHL7Accessors(childClass);
  ASSERT_NE(accessors, nullptr);
  for (const auto& [property, label] : expected) {
    SCOPED_TRACE(property);
    // Each property gets a new message, because the write at the end of a round replaces a label
    // that later rounds would have to find intact.
    Ref<IHL7Message> message(new THL7_Message);
    message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|" + field + "\r");
    Ref<THolder<T>> holder = Ref<THolder<T>>::adopt(new THolder<T>(message, 0));
    // The accessors work on a THL7Object, while the getter hands out an interface, so the identity
    // interface leads back to the implementing object.
    Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(child(holder->value));
    ASSERT_TRUE(identity);
    auto* object = dynamic_cast<THL7Object*>(identity->GetObject());
    ASSERT_NE(object, nullptr);
    auto it = accessors->find(property);
    ASSERT_NE(it, accessors->end());
    EXPECT_EQ(it->second.get(*object).text, label);
    // The text is kept from before the write, since the expected result is made from it and not
    // from the object under test.
    const std::string before = message->GetSegmentText(1);
    it->second.set(*object, THL7Value::Of(std::string("X")));
    // Only the token equal to the label becomes X. With label 1.2, "1.1&1.2^2" must turn into
    // "1.1&X^2"; a write that lands elsewhere or clears a neighbour makes the token lists differ.
    // This needs a label to occur just once in the fixture.
    V want = Tokens(before);
    for (std::string& t : want)
      if (t == label) t = "X";
    EXPECT_EQ(Tokens(message->GetSegmentText(1)), want) << message->GetSegmentText(1);
  }
}

std::vector<std::pair<std::string, std::string>> CEParts(int c) {
  std::vector<std::pair<std::string, std::string>> out;
  // For c = 4 the pairs run from Identifier at 4.1 to OriginalText at 4.9, so one list of names
  // serves a coded element in any component.
  V labels = Labels(c, 9);
  for (int k = 0; k < 9; ++k) out.push_back({kCENames[k], labels[k]});
  return out;
}

TEST(HL7FieldCMTranscription, GenericItemsByNumberStandAloneAndNested) {
  // The first row lays the value over the whole field, where its items are components. The second
  // puts it into component 3, where the items are that component's subcomponents and a, b and d
  // belong to others.
  struct TRow {
    int32_t outer;
    const char* field;
    V items;
  } rows[] = {{0, "1^2^3", {"1", "2", "3"}}, {3, "a^b^3.1&3.2&3.3^d", {"3.1", "3.2", "3.3"}}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.outer);
    Ref<IHL7Message> message(new THL7_Message);
    message->SetHL7MessageString(std::string("MSH|^~\\&|LAB\rZZZ|a|b|") + r.field + "\r");
    auto h = Ref<THolder<THL7CM>>::adopt(new THolder<THL7CM>(message, r.outer));
    IHL7CM& cm = h->value;
    // Items are numbered from zero while the labels count from one: GetItem(0) reads "1" in the
    // first row and "3.1" in the second.
    for (size_t i = 0; i < r.items.size(); ++i) EXPECT_EQ(cm.GetItem(static_cast<int32_t>(i)), r.items[i]);
    const std::string before = message->GetSegmentText(1);
    // Item 1 is the second one, so the results are 1^X^3 and a^b^3.1&X&3.3^d. The nested row also
    // shows that the write stays inside component 3.
    cm.SetItem(1, "X");
    V want = Tokens(before);
    for (std::string& t : want)
      if (t == r.items[1]) t = "X";
    EXPECT_EQ(Tokens(message->GetSegmentText(1)), want);
  }
}

TEST(HL7FieldCMTranscription, FieldCompositesReadAndWriteTheirOwnPositions) {
  // The spare 2.2 tells a date read from the first subcomponent apart from one that takes the
  // whole of component 2.
  CheckType<THL7CM_PV137>(
      {"THL7CM_PV137", 0, "1^2.1&2.2", {{"DischargeLocation", "1"}, {"EffectiveDate", "2.1"}}});
  CheckType<THL7CM_BLG1>({"THL7CM_BLG1", 0, "1^2.1&2.2", {{"WhenToChargeCode", "1"}, {"DateTime", "2.1"}}});
  // Components 1, 4, 5 and 6 carry nine subcomponents each and 2 and 3 are plain text, so the
  // field starts 1.1&1.2 and ends with 6.9.
  const std::string obr15 = Join(Labels(1, 9), '&') + "^2^3^" + Join(Labels(4, 9), '&') + "^" +
                            Join(Labels(5, 9), '&') + "^" + Join(Labels(6, 9), '&');
  CheckType<THL7CM_OBR15>({"THL7CM_OBR15", 0, obr15.c_str(), {{"Additives", "2"}, {"FreeText", "3"}}});
  using F15 = std::function<IInterface*(THL7CM_OBR15&)>;
  // The four coded children share one class and the same property names. Only the number given to
  // CEParts tells them apart, so two getters that were swapped would fail on the first label.
  CheckChild<THL7CM_OBR15>(obr15, "THL7CE", F15([](THL7CM_OBR15& v) { return v.GetSpecimenSourceName().get(); }),
                           CEParts(1));
  CheckChild<THL7CM_OBR15>(obr15, "THL7CE", F15([](THL7CM_OBR15& v) { return v.GetBodySite().get(); }), CEParts(4));
  CheckChild<THL7CM_OBR15>(obr15, "THL7CE", F15([](THL7CM_OBR15& v) { return v.GetSiteModifier().get(); }),
                           CEParts(5));
  CheckChild<THL7CM_OBR15>(obr15, "THL7CE",
                           F15([](THL7CM_OBR15& v) { return v.GetCollectionMethodModifier().get(); }), CEParts(6));

  // Both properties of this composite are objects, so there is no plain text property to check and
  // the children cover it.
  const std::string obr23 = "1.1&1.2^" + Join(Labels(2, 9), '&');
  using F23 = std::function<IInterface*(THL7CM_OBR23&)>;
  CheckChild<THL7CM_OBR23>(obr23, "THL7MO", F23([](THL7CM_OBR23& v) { return v.GetDollarAmount().get(); }),
                           {{"Quantity", "1.1"}, {"Denomination", "1.2"}});
  CheckChild<THL7CM_OBR23>(obr23, "THL7CE", F23([](THL7CM_OBR23& v) { return v.GetChargeCode().get(); }),
                           CEParts(2));

  const std::string obr26 = Join(Labels(1, 9), '&') + "^2^3";
  CheckType<THL7CM_OBR26>({"THL7CM_OBR26", 0, obr26.c_str(), {{"SubID", "2"}, {"ObservationResult", "3"}}});
  CheckChild<THL7CM_OBR26>(
      obr26, "THL7CE",
      std::function<IInterface*(THL7CM_OBR26&)>([](THL7CM_OBR26& v) { return v.GetObservationIdentifier().get(); }),
      CEParts(1));

  // The EI children keep their parts in their own components.
  using FO = std::function<IInterface*(THL7CM_ORC_OBR&)>;
  const std::vector<std::pair<std::string, std::string>> placer = {
      {"EntityIdentifier", "1.1"}, {"NameSpaceID", "1.2"}, {"UniversalID", "1.3"}, {"UniversalIDType", "1.4"}};
  // The same four parts as for the placer, one component further on, so a filler getter that
  // returned the placer's object would read 1.1 instead of 2.1.
  const std::vector<std::pair<std::string, std::string>> filler = {
      {"EntityIdentifier", "2.1"}, {"NameSpaceID", "2.2"}, {"UniversalID", "2.3"}, {"UniversalIDType", "2.4"}};
  const std::string orc = "1.1&1.2&1.3&1.4^2.1&2.2&2.3&2.4";
  CheckChild<THL7CM_ORC_OBR>(
      orc, "THL7EI", FO([](THL7CM_ORC_OBR& v) { return v.GetParentsPlacerOrderNumber().get(); }), placer);
  CheckChild<THL7CM_ORC_OBR>(
      orc, "THL7EI", FO([](THL7CM_ORC_OBR& v) { return v.GetParentsFillerOrderNumber().get(); }), filler);
}

// Eleven components: the name in 1 with nine parts, the dates in 2 and 3 with two, the facility in
// 7 with three, and plain text in the others.
const std::string kCommon = Join(Labels(1, 9), '&') + "^2.1&2.2^3.1&3.2^4^5^6^7.1&7.2&7.3^8^9^10^11";

TEST(HL7FieldCMTranscription, PersonWithPlaceAndItsName) {
  // Name and Facility are missing from this list because they are objects; the two child checks
  // below cover components 1 and 7.
  CheckType<THL7CM_OBR_Common>({"THL7CM_OBR_Common", 0, kCommon.c_str(),
                                {{"StartDate", "2.1"},
                                 {"EndDate", "3.1"},
                                 {"PointOfCare", "4"},
                                 {"Room", "5"},
                                 {"Bed", "6"},
                                 {"LocationStatus", "8"},
                                 {"PatientLocationType", "9"},
                                 {"Building", "10"},
                                 {"Floor", "11"}}});
  using F = std::function<IInterface*(THL7CM_OBR_Common&)>;
  CheckChild<THL7CM_OBR_Common>(kCommon, "THL7HD", F([](THL7CM_OBR_Common& v) { return v.GetFacility().get(); }),
                                {{"NameSpaceID", "7.1"}, {"UniversalID", "7.2"}, {"UniversalIDType", "7.3"}});
  // Inside this composite the name lies in component 1 alone, so its parts are subcomponents and
  // the ninth, 1.9, is the namespace id.
  CheckChild<THL7CM_OBR_Common>(kCommon, "THL7CN", F([](THL7CM_OBR_Common& v) { return v.GetName().get(); }),
                                {{"IDNumber", "1.1"},
                                 {"FamilyName", "1.2"},
                                 {"GivenName", "1.3"},
                                 {"MiddleName", "1.4"},
                                 {"Suffix", "1.5"},
                                 {"Prefix", "1.6"},
                                 {"Degree", "1.7"},
                                 {"SourceTable", "1.8"},
                                 {"NameSpaceID", "1.9"}});
}

// The CN's namespace id falls back on 9.1; its other HD parts and the
// identifier parts it has no place for read empty and ignore writes.
TEST(HL7FieldCMTranscription, NameOutsideItsFirstComponent) {
  // Component 1 stops at 1.8, so the namespace id has no text at 1.9 and the value from 9.1 shows
  // through. The filled components 2 to 14 would betray a read that strayed into them.
  const char* field = "1.1&1.2&1.3&1.4&1.5&1.6&1.7&1.8^2^3^4^5^6^7^8^9.1&9.2&9.3^10^11^12^13^14";
  Ref<IHL7Message> message(new THL7_Message);
  message->SetHL7MessageString(std::string("MSH|^~\\&|LAB\rZZZ|a|b|") + field + "\r");
  auto h = Ref<THolder<THL7CN>>::adopt(new THolder<THL7CN>(message, 0));
  IHL7XCN& cn = h->value;
  Ref<IHL7HD> hd = cn.GetAssigningAuthority();
  ASSERT_TRUE(hd);
  // The authority is the name value itself seen as an HD, so what is written through hd further
  // down goes into this same message.
  EXPECT_EQ(hd.get(), static_cast<IHL7HD*>(&h->value));
  EXPECT_EQ(hd->GetNameSpaceID(), "9.1");
  // One text is compared after all six writes, so a change made by any of them is noticed.
  const std::string before = message->GetSegmentText(1);
  hd->SetUniversalID("X");
  hd->SetUniversalIDType("X");
  cn.SetNameTypeCode("X");
  cn.SetIdentifierCheckDigit("X");
  cn.SetCheckDigitSchemeCode("X");
  cn.SetIdentifierTypeCode("X");
  EXPECT_EQ(message->GetSegmentText(1), before);
  // These places are not empty in the message for want of text: 9.2 and 9.3 are filled, yet the
  // universal id and its type still read empty.
  for (const std::string& read : {hd->GetUniversalID(), hd->GetUniversalIDType(), cn.GetNameTypeCode(),
                                  cn.GetIdentifierCheckDigit(), cn.GetCheckDigitSchemeCode(),
                                  cn.GetAssigningFacility()->GetNameSpaceID()})
    EXPECT_EQ(read, "");
  // The type is the exception among these parts. It is worked out from the id, here "1.1", so the
  // ignored write of X does not show.
  EXPECT_EQ(cn.GetIdentifierTypeCode(), "L");
  // The value has several interface bases, so the cast names the one from which the CX view is
  // asked for.
  Ref<IHL7CX> cx = Supports<IHL7CX>(static_cast<IHL7XCN*>(&h->value));
  ASSERT_TRUE(cx);
  cx->SetCheckDigit("X");
  EXPECT_EQ(cx->GetCheckDigit(), "");
  EXPECT_EQ(cx->GetIDNumber(), "1.1");
  EXPECT_EQ(message->GetSegmentText(1), before);
  // The write goes to the name's own place, 1.9, and not to the fallback: N appears right after
  // 1.8 while 9.1 stays in the message. The next read gives N, so 1.9 wins over 9.1 once it is
  // filled.
  hd->SetNameSpaceID("N");
  EXPECT_EQ(hd->GetNameSpaceID(), "N");
  EXPECT_NE(message->GetSegmentText(1).find("1.8&N^"), std::string::npos) << message->GetSegmentText(1);
  EXPECT_NE(message->GetSegmentText(1).find("^9.1&9.2"), std::string::npos);
}

// The identifier type follows from the id, the facility is the shared empty
// HD, the authority takes only a namespace id, and the CN keeps its owner's
// segment index.
TEST(HL7FieldCMTranscription, NameIdentifierTypeFacilityAndAuthority) {
  struct TRow {
    const char* id;
    const char* type;
  };
  // Trailing letters alone do not make a UPIN, as 123KM and 0000000Y show, and an empty id gives L
  // rather than an empty type.
  const TRow rows[] = {{"456789BJ", "UPIN"}, {"CD5678PQRSA", "UPIN"}, {"0000000Y", "L"}, {"123KM", "L"}, {"", "L"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.id);
    Ref<IHL7Message> message(new THL7_Message);
    message->SetHL7MessageString(std::string("MSH|^~\\&|LAB\rZZZ|a|b|") + r.id + "&Lee\r");
    auto h = Ref<THolder<THL7CN>>::adopt(new THolder<THL7CN>(message, 0));
    EXPECT_EQ(h->value.GetIdentifierTypeCode(), r.type);
    // The CX view must give the same answer as the class, so the type cannot depend on the
    // interface used.
    EXPECT_EQ(Supports<IHL7CX>(static_cast<IHL7XCN*>(&h->value))->GetIdentifierTypeCode(), r.type);
  }

  Ref<IHL7Message> message(new THL7_Message);
  // Lee is part 2 and the seven separators after it lead to part 9, so OLD is the namespace id.
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1&Lee&&&&&&&OLD\r");
  auto h = Ref<THolder<THL7CN>>::adopt(new THolder<THL7CN>(message, 0));
  IHL7XCN& cn = h->value;
  EXPECT_EQ(cn.GetAssigningFacility().get(), GetNullHD().get());
  // Storing the shared empty facility must leave the text alone, the namespace id OLD included.
  cn.SetAssigningFacility(GetNullHD().get());
  EXPECT_EQ(message->GetSegmentText(1), "ZZZ|a|b|1&Lee&&&&&&&OLD");

  // All three parts of the authority are filled, but only AUSHICPR may arrive in the text. The
  // universal id and its type have no place in a CN and are dropped.
  Ref<IHL7HD> authority(new TDefaultHD("AUSHICPR", "1.2.36", "ISO"));
  cn.SetAssigningAuthority(authority.get());
  EXPECT_EQ(message->GetSegmentText(1), "ZZZ|a|b|1&Lee&&&&&&&AUSHICPR");
  // No authority empties the namespace id even with the switch off, and
  // leaves the switch on.
  message->SetClearSubItemsOnWrite(false);
  cn.SetAssigningAuthority(nullptr);
  // The separators before the emptied part 9 go as well, so the name ends at Lee.
  EXPECT_EQ(message->GetSegmentText(1), "ZZZ|a|b|1&Lee");
  EXPECT_TRUE(message->GetClearSubItemsOnWrite());

  // The call is accepted without an exception but has no effect: the index stays 1, the ZZZ
  // segment, and the family name is still read from there.
  EXPECT_NO_THROW(h->value.SetSegmentIndex(7));
  EXPECT_EQ(h->value.GetSegmentIndex(), 1);
  EXPECT_EQ(cn.GetFamilyName(), "Lee");
}

// The CN answers every view of a name, each over the same parts.
TEST(HL7FieldCMTranscription, NameAnswersEveryViewOfAName) {
  Ref<IHL7Message> message(new THL7_Message);
  // Nine parts in order, so each view can be checked against a known one: Doe is part 2, John part
  // 3 and NS part 9.
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1&Doe&John&M&Jr&Dr&MD&T&NS\r");
  auto h = Ref<THolder<THL7CN>>::adopt(new THolder<THL7CN>(message, 0));
  IInterface* cn = static_cast<IHL7XCN*>(&h->value);
  Ref<IHL7CN> own = Supports<IHL7CN>(cn);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->GetIDNumber(), "1");
  EXPECT_EQ(own->GetDegree(), "MD");
  EXPECT_EQ(own->GetSourceTable(), "T");
  EXPECT_EQ(own->GetAssigningAuthority()->GetNameSpaceID(), "NS");
  ASSERT_TRUE(Supports<IHL7XPN>(cn));
  EXPECT_EQ(Supports<IHL7XPN>(cn)->GetGivenName(), "John");
  ASSERT_TRUE(Supports<IHL7XXN>(cn));
  EXPECT_EQ(Supports<IHL7XXN>(cn)->GetFamilyName(), "Doe");
  ASSERT_TRUE(Supports<IHL7HD>(cn));
  EXPECT_EQ(Supports<IHL7HD>(cn)->GetNameSpaceID(), "NS");
  // A write through one view is read back through another, which shows that the views share the
  // message text and keep no copies.
  own->SetMiddleName("Q");
  EXPECT_EQ(Supports<IHL7XCN>(cn)->GetMiddleName(), "Q");
}

TEST(HL7FieldCMTranscription, PublishedProperties) {
  // The list also holds names whose writes are ignored, such as NameTypeCode and CheckDigit. Being
  // published does not mean having a place in the message.
  CheckNames("THL7CN", {"IDNumber", "FamilyName", "GivenName", "MiddleName", "Suffix", "Prefix", "Degree",
                        "SourceTable", "AssigningAuthority", "NameTypeCode", "IdentifierCheckDigit", "CheckDigit",
                        "CheckDigitSchemeCode", "IdentifierTypeCode", "AssigningFacility", "NameSpaceID",
                        "UniversalID", "UniversalIDType"});
  // The generic composite publishes no names, since its items are reached by number.
  CheckNames("THL7CM", {});
  CheckNames("THL7CM_PV137", {"DischargeLocation", "EffectiveDate"});
  CheckNames("THL7CM_ORC_OBR", {"ParentsPlacerOrderNumber", "ParentsFillerOrderNumber"});
  CheckNames("THL7CM_BLG1", {"WhenToChargeCode", "DateTime"});
  CheckNames("THL7CM_OBR15", {"SpecimenSourceName", "Additives", "FreeText", "BodySite", "SiteModifier",
                              "CollectionMethodModifier"});
  CheckNames("THL7CM_OBR23", {"DollarAmount", "ChargeCode"});
  CheckNames("THL7CM_OBR26", {"ObservationIdentifier", "SubID", "ObservationResult"});
  CheckNames("THL7CM_OBR_Common", {"Name", "StartDate", "EndDate", "PointOfCare", "Room", "Bed", "Facility",
                                   "LocationStatus", "PatientLocationType", "Building", "Floor"});
}

TEST(HL7FieldCMTranscription, SlotOrders) {
  EXPECT_EQ(Slots<IHL7CM>(), (V{"GetItem", "SetItem", "GetCount"}));
  EXPECT_EQ(Slots<IHL7CM_PV137>(), Pairs({"DischargeLocation", "EffectiveDate"}));
  // The three parent-order interfaces must list the same operations in the same order, so one
  // expected list serves them all.
  const V parent = Pairs({"ParentsPlacerOrderNumber", "ParentsFillerOrderNumber"});
  EXPECT_EQ(Slots<IHL7CM_ORC8_OBR29>(), parent);
  EXPECT_EQ(Slots<IHL7CM_ORC8>(), parent);
  EXPECT_EQ(Slots<IHL7CM_OBR29>(), parent);
  EXPECT_EQ(Slots<IHL7CM_BLG1>(), Pairs({"WhenToChargeCode", "DateTime"}));
  EXPECT_EQ(Slots<IHL7CM_OBR15>(), Pairs({"SpecimenSourceName", "Additives", "FreeText", "BodySite",
                                          "SiteModifier", "CollectionMethodModifier"}));
  EXPECT_EQ(Slots<IHL7CM_OBR23>(), Pairs({"DollarAmount", "ChargeCode"}));
  EXPECT_EQ(Slots<IHL7CM_OBR26>(), Pairs({"ObservationIdentifier", "SubID", "ObservationResult"}));
  EXPECT_EQ(Slots<IHL7CM_OBR32_33_34_35>(), Pairs({"Name", "StartDate", "EndDate", "PointOfCare", "Room", "Bed",
                                                   "Facility", "LocationStatus", "PatientLocationType", "Building",
                                                   "Floor"}));
  // The CN interface offers fewer properties than the class publishes; the others, such as
  // CheckDigit, come through the wider views.
  EXPECT_EQ(Slots<IHL7CN>(), Pairs({"IDNumber", "FamilyName", "GivenName", "MiddleName", "Suffix", "Prefix", "Degree",
                                    "SourceTable", "AssigningAuthority"}));
  EXPECT_EQ(IHL7CN::IID, MakeGUID("{84828B0B-220E-11D2-9803-006097A41EF8}"));
  EXPECT_EQ(IHL7CM::IID, MakeGUID("{F3E6EF40-5FD0-11D2-8F2C-444553540000}"));
  EXPECT_EQ(IHL7CM_PV137::IID, MakeGUID("{91BF8362-6370-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_ORC8_OBR29::IID, MakeGUID("{91BF8363-6370-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_BLG1::IID, MakeGUID("{91BF8364-6370-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_OBR15::IID, MakeGUID("{181A4A80-6416-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_OBR23::IID, MakeGUID("{181A4A81-6416-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_OBR26::IID, MakeGUID("{181A4A82-6416-11D2-9804-006097A41EF8}"));
  // The parent-order value answers its three interfaces with the same operations.
  Ref<IHL7Message> message(new THL7_Message);
  // Neither component has subcomponents, so its whole text counts as the first part, the entity
  // identifier.
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|P1^F1\r");
  auto h = Ref<THolder<THL7CM_ORC_OBR>>::adopt(new THolder<THL7CM_ORC_OBR>(message, 0));
  EXPECT_EQ(static_cast<IHL7CM_ORC8&>(h->value).GetParentsPlacerOrderNumber()->GetEntityIdentifier(), "P1");
  EXPECT_EQ(static_cast<IHL7CM_OBR29&>(h->value).GetParentsFillerOrderNumber()->GetEntityIdentifier(), "F1");
  // The query starts from the ORC8 base, so the shared interface must be reachable from a more
  // specific one.
  EXPECT_TRUE(Supports<IHL7CM_ORC8_OBR29>(static_cast<IHL7CM_ORC8*>(&h->value)));
}

}  // namespace
