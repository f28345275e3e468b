// The transcription test of the person, organisation, address, telecom and
// other composite values: properties, positions and slot orders written out
// from the type descriptions, independently of the tables.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

// "1^2^...^n", or with outer > 0 the labels "o.1&o.2&...&o.n" in component o.
std::string Labels(int n, int outer = 0) {
  // Labels(3) gives "1^2^3". Labels(3, 4) gives "c1^c2^c3^4.1&4.2&4.3": the parts move one
  // delimiter level down and fillers occupy the components before the outer one.
  std::string parts;
  for (int k = 1; k <= n; ++k) {
    if (k > 1) parts += outer ? "&" : "^";
    parts += outer ? std::to_string(outer) + "." + std::to_string(k) : std::to_string(k);
  }
  if (!outer) return parts;
  std::string field;
  // The fillers c1, c2 and so on differ from the numeric labels, so a value read from the wrong
  // component cannot pass by chance. With outer 1 there are no fillers.
  for (int c = 1; c < outer; ++c) field += "c" + std::to_string(c) + "^";
  return field + parts;
}

// The same properties at k, or at outer.k.
std::vector<TExpect> At(const std::vector<const char*>& props, int outer, std::vector<std::string>& store) {
  // The result is built from c_str() pointers into store, so the caller owns store and must leave
  // it alone while the entries are in use. Another call with the same store clears it and ends the
  // use of the earlier result.
  store.clear();
  store.reserve(props.size());
  for (size_t i = 0; i < props.size(); ++i)
    store.push_back(outer ? std::to_string(outer) + "." + std::to_string(i + 1) : std::to_string(i + 1));
  std::vector<TExpect> out;
  // Pointers are taken only after store is full; taken in the first loop, they could be left
  // dangling if the vector had to grow.
  for (size_t i = 0; i < props.size(); ++i) out.push_back({props[i], store[i].c_str()});
  return out;
}

// Order matters in these three tables: the index plus one is the position At assigns, so
// FamilyName is 1 and NameTypeCode 7.
const std::vector<const char*> kXPN = {"FamilyName", "GivenName", "MiddleName", "Suffix",
                                       "Prefix",     "Degree",    "NameTypeCode"};
// Also gives the slot order of IHL7XAD, and its first eight names that of IHL7AD, so an inserted
// name affects three tests.
const std::vector<const char*> kXAD = {"StreetAddress", "OtherDesignation", "City",
                                       "State",         "PostCode",         "Country",
                                       "AddressType",   "OtherGeographicDesignation", "County",
                                       "CensusTract"};
const std::vector<const char*> kXTN = {"FullNumber",  "TelecommunicationUseCode", "TelecommunicationEquipmentType",
                                       "EmailAddress", "CountryCode", "AreaCode", "PhoneNumber", "Extension",
                                       "AnyText"};

TEST(HL7Transcription, PersonValuesReadAndWriteTheirOwnPositions) {
  std::vector<std::string> s;
  // With 0 the value fills a whole field and its parts are components; with 4 it is nested in
  // component 4 and its parts are subcomponents.
  for (int outer : {0, 4}) {
    // The temporary string from Labels lives until the end of this statement, long enough for the
    // call. The next line may reuse s because this check has then finished.
    CheckType<THL7XPN>({"THL7XPN", outer, Labels(7, outer).c_str(), At(kXPN, outer, s)});
    CheckType<THL7XAD>({"THL7XAD", outer, Labels(10, outer).c_str(), At(kXAD, outer, s)});
    // PhoneNumber keeps digits only, so it cannot hold its label: the value tests place it.
    std::vector<TExpect> xtn = At(kXTN, outer, s);
    // Index 6 is PhoneNumber. It is removed after At has numbered the names, so Extension stays at
    // 8 and AnyText at 9.
    xtn.erase(xtn.begin() + 6);
    CheckType<THL7XTN>({"THL7XTN", outer, Labels(9, outer).c_str(), xtn});
  }
  // Components 9 and 14 are the assigning authority and facility, objects checked in the next
  // test. IdentifierCheckDigit and CheckDigit are two names for component 11, so both expect "11".
  CheckType<THL7XCN>({"THL7XCN", 0, "1^2^3^4^5^6^7^8^9.1&9.2&9.3^10^11^12^13^14.1&14.2&14.3",
                      {{"IDNumber", "1"},
                       {"FamilyName", "2"},
                       {"GivenName", "3"},
                       {"MiddleName", "4"},
                       {"Suffix", "5"},
                       {"Prefix", "6"},
                       {"Degree", "7"},
                       {"SourceTable", "8"},
                       {"NameTypeCode", "10"},
                       {"IdentifierCheckDigit", "11"},
                       {"CheckDigitSchemeCode", "12"},
                       {"IdentifierTypeCode", "13"},
                       {"CheckDigit", "11"}}});
  // Nested, the parts are already subcomponents and there is no lower delimiter to split 5.9
  // further, so that position has no entry here.
  CheckType<THL7XCN>({"THL7XCN", 5, "c1^c2^c3^c4^5.1&5.2&5.3&5.4&5.5&5.6&5.7&5.8&5.9&5.10&5.11&5.12&5.13",
                      {{"IDNumber", "5.1"},
                       {"FamilyName", "5.2"},
                       {"Degree", "5.7"},
                       {"SourceTable", "5.8"},
                       {"NameTypeCode", "5.10"},
                       {"IdentifierCheckDigit", "5.11"},
                       {"CheckDigitSchemeCode", "5.12"},
                       {"IdentifierTypeCode", "5.13"}}});
  // Components 6 and 8 hold the child objects and are skipped, which puts IdentifierTypeCode at 7.
  CheckType<THL7XON>({"THL7XON", 0, "1^2^3^4^5^6.1&6.2&6.3^7^8.1&8.2&8.3",
                      {{"OrganisationName", "1"},
                       {"OrganisationNameTypeCode", "2"},
                       {"IDNumber", "3"},
                       {"CheckDigit", "4"},
                       {"CheckDigitSchemeCode", "5"},
                       {"IdentifierTypeCode", "7"}}});
  CheckType<THL7PT>({"THL7PT", 0, "1^2", {{"ProcessingID", "1"}, {"ProcessingMode", "2"}}});
}

// The HD children of XCN and XON sit at fixed components, also in a nested XCN.
TEST(HL7Transcription, PersonValueChildrenStayAtTheirComponents) {
  struct TCase {
    int outer;
    const char* field;
  };
  // In the second case the XCN sits in component 5, yet its children are still expected at
  // components 9 and 14 of the field, not inside component 5.
  for (const TCase& tc : {TCase{0, "1^2^3^4^5^6^7^8^9.1&9.2&9.3^10^11^12^13^14.1&14.2&14.3"},
                          TCase{5, "1^2^3^4^5.1&5.2^6^7^8^9.1&9.2&9.3^10^11^12^13^14.1&14.2&14.3"}}) {
    SCOPED_TRACE(tc.outer);
    Ref<IHL7Message> m(new THL7_Message);
    // MSH declares the delimiters that split the field under test, which is placed at ZZZ-3 after
    // the fillers a and b.
    m->SetHL7MessageString(std::string("MSH|^~\\&|LAB\rZZZ|a|b|") + tc.field + "\r");
    auto xcn = Ref<THolder<THL7XCN>>::adopt(new THolder<THL7XCN>(m, tc.outer));
    Ref<IHL7HD> authority = xcn->value.GetAssigningAuthority(), facility = xcn->value.GetAssigningFacility();
    EXPECT_EQ(authority->GetNameSpaceID() + " " + authority->GetUniversalIDType(), "9.1 9.3");
    EXPECT_EQ(facility->GetNameSpaceID() + " " + facility->GetUniversalID(), "14.1 14.2");
    // Asking again must return the same child object. Since authority still holds the first one, a
    // newly made child could not share its address.
    EXPECT_EQ(xcn->value.GetAssigningAuthority().get(), authority.get());
  }
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1^2^3^4^5^6.1&6.2&6.3^7^8.1&8.2&8.3\r");
  auto xon = Ref<THolder<THL7XON>>::adopt(new THolder<THL7XON>(m, 0));
  // XON keeps its children at components 6 and 8; a middle and a last subcomponent are read to
  // show that each is split fully.
  EXPECT_EQ(xon->value.GetAssigningAuthority()->GetUniversalID(), "6.2");
  EXPECT_EQ(xon->value.GetAssigningFacility()->GetUniversalIDType(), "8.3");
}

TEST(HL7Transcription, PersonValuesPublishedProperties) {
  CheckNames("THL7XPN", {kXPN.begin(), kXPN.end()});
  CheckNames("THL7XAD", {kXAD.begin(), kXAD.end()});
  CheckNames("THL7XTN", {kXTN.begin(), kXTN.end()});
  // The published names include the six inherited from IHL7XXN as well as CheckDigit, which has no
  // slot pair of its own in IHL7XCN.
  CheckNames("THL7XCN", {"FamilyName", "GivenName", "MiddleName", "Suffix", "Prefix", "Degree", "IDNumber",
                         "SourceTable", "AssigningAuthority", "NameTypeCode", "IdentifierCheckDigit",
                         "CheckDigitSchemeCode", "IdentifierTypeCode", "AssigningFacility", "CheckDigit"});
  CheckNames("THL7XON", {"OrganisationName", "OrganisationNameTypeCode", "IDNumber", "CheckDigit",
                         "CheckDigitSchemeCode", "AssigningAuthority", "IdentifierTypeCode", "AssigningFacility"});
  CheckNames("THL7PT", {"ProcessingID", "ProcessingMode"});
}

TEST(HL7Transcription, PersonValueSlotOrders) {
  // The six shared name parts belong to IHL7XXN; the lists for IHL7XPN and IHL7XCN hold only what
  // those interfaces add.
  EXPECT_EQ(Slots<IHL7XXN>(), Pairs({"FamilyName", "GivenName", "MiddleName", "Suffix", "Prefix", "Degree"}));
  EXPECT_EQ(Slots<IHL7XPN>(), Pairs({"NameTypeCode"}));
  EXPECT_EQ(Slots<IHL7XCN>(), Pairs({"IDNumber", "SourceTable", "AssigningAuthority", "NameTypeCode",
                                     "IdentifierCheckDigit", "CheckDigitSchemeCode", "IdentifierTypeCode",
                                     "AssigningFacility"}));
  EXPECT_EQ(Slots<IHL7XON>(), Pairs({"OrganisationName", "OrganisationNameTypeCode", "IDNumber", "CheckDigit",
                                     "CheckDigitSchemeCode", "AssigningAuthority", "IdentifierTypeCode",
                                     "AssigningFacility"}));
  EXPECT_EQ(Slots<IHL7XAD>(), Pairs(kXAD));
  // IHL7AD ends at OtherGeographicDesignation; County and CensusTract are found only in IHL7XAD.
  EXPECT_EQ(Slots<IHL7AD>(), Pairs({kXAD.begin(), kXAD.begin() + 8}));
  EXPECT_EQ(Slots<IHL7XTN>(), Pairs(kXTN));
  EXPECT_EQ(Slots<IHL7PT>(), Pairs({"ProcessingID", "ProcessingMode"}));
  // Derivation is what gives XCN and XPN the shared name slots. The extra parentheses keep the
  // macro from splitting the template arguments at the comma.
  EXPECT_TRUE((std::is_base_of_v<IHL7XXN, IHL7XCN>));
  EXPECT_TRUE((std::is_base_of_v<IHL7XXN, IHL7XPN>));
}

}  // namespace
