// Person, organisation, address and telecom values over a message: the
// hand-written rules of XPN, XCN and XTN and the copy routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"

namespace {

using namespace hl7_values;

TEST(HL7PersonValues, NameTypeCodeMovesFromComponentEight) {
  struct TCase {
    const char* field;
    int32_t outer;
    bool clearOnWrite;  // the message's switch before the read
    const char* code;
    const char* after;
  };
  const std::vector<TCase> cases = {
      {"Lee^Ann^^^^^^M", 0, true, "M", "Lee^Ann^^^^^M"},
      {"Lee^Ann^^^^^^M", 0, false, "M", "Lee^Ann^^^^^M"},  // the read switches clearing on
      {"Lee^Ann^^^^^D^L", 0, true, "D", "Lee^Ann^^^^^D^L"},
      {"Lee^Ann", 0, false, "", "Lee^Ann"},
      {"x^Lee&Ann&&&&&&L", 2, true, "L", "x^Lee&Ann&&&&&L"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.field);
    auto m = Message(tc.field);
    m->SetClearSubItemsOnWrite(tc.clearOnWrite);
    auto xpn = Hold<THL7XPN>(m, tc.outer);
    EXPECT_EQ(xpn->value.GetNameTypeCode(), tc.code);
    EXPECT_EQ(Field3(m), tc.after);
    EXPECT_EQ(xpn->value.GetNameTypeCode(), tc.code);  // a second read writes nothing more
    EXPECT_EQ(Field3(m), tc.after);
    const bool moved = std::string(tc.field) != tc.after;
    EXPECT_EQ(m->GetClearSubItemsOnWrite(), moved || tc.clearOnWrite);
  }
}

// Kept as designed: reading the name type code rewrites the message, so a
// text that must stay byte-exact (a signed one) is changed by a plain read.
TEST(HL7PersonValues, ReadingTheNameTypeCodeChangesTheMessageText) {
  auto m = Message("Lee^Ann^^^^^^M");
  const std::string before = m->GetHL7MessageString();
  auto xpn = Hold<THL7XPN>(m);
  xpn->value.GetNameTypeCode();
  EXPECT_NE(m->GetHL7MessageString(), before);
  // The write of component 7 alone leaves component 8 be.
  auto w = Message("Lee^Ann^^^^^^M");
  Hold<THL7XPN>(w)->value.SetNameTypeCode("L");
  EXPECT_EQ(Field3(w), "Lee^Ann^^^^^L^M");
}

TEST(HL7PersonValues, UpinCheckDigitIsTheIdentifierType) {
  struct TCase {
    const char* field;
    bool clearOnWrite;
    const char* checkDigit;  // written
    const char* after;
    const char* typeCode;  // read afterwards
  };
  const std::vector<TCase> cases = {
      {"77^^^^^^^^^^C^M10", true, "UPIN", "77^^^^^^^^^^^M10^UPIN", "UPIN"},
      {"77^^^^^^^^^^C^M10", true, "Upin", "77^^^^^^^^^^^M10^Upin", "Upin"},
      {"77^^^^^^^^^^C^M10", false, "upin", "77^^^^^^^^^^C^M10^upin", "upin"},
      {"77^^^^^^^^^^C^M10^NPI", true, "7", "77^^^^^^^^^^7^M10^NPI", "NPI"},
      {"77^^^^^^^^^^C^M10", true, "UPINX", "77^^^^^^^^^^UPINX^M10", "UPINX"},  // empty 13 reads 11
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.checkDigit);
    auto m = Message(tc.field);
    m->SetClearSubItemsOnWrite(tc.clearOnWrite);
    auto xcn = Hold<THL7XCN>(m);
    xcn->value.SetIdentifierCheckDigit(tc.checkDigit);
    EXPECT_EQ(Field3(m), tc.after);
    EXPECT_EQ(xcn->value.GetIdentifierTypeCode(), tc.typeCode);
  }
  // The CX view: CheckDigit is component 11 with the same rule.
  auto m = Message("77^^^^^^^^^^UPIN^M10");
  auto xcn = Hold<THL7XCN>(m);
  Ref<IHL7CX> cx = Supports<IHL7CX>(static_cast<IHL7XCN*>(&xcn->value));
  ASSERT_TRUE(cx);
  EXPECT_EQ(cx->GetIdentifierTypeCode(), "UPIN");
  EXPECT_EQ(cx->GetCheckDigit(), "UPIN");
  cx->SetCheckDigit("4");
  EXPECT_EQ(cx->GetCheckDigit(), "4");
  EXPECT_EQ(cx->GetCheckDigitSchemeCode(), "M10");
  cx->SetCheckDigit("upin");
  EXPECT_EQ(Field3(m), "77^^^^^^^^^^^M10^upin");
  // Its XPN view's name type code is component 10, without the move.
  auto n = Message("1^Lee^Ann^^^^^^^D^^^^^L");
  Ref<IHL7XPN> xpn = Supports<IHL7XPN>(static_cast<IHL7XCN*>(&Hold<THL7XCN>(n)->value));
  ASSERT_TRUE(xpn);
  EXPECT_EQ(xpn->GetNameTypeCode(), "D");
  EXPECT_EQ(xpn->GetFamilyName(), "Lee");
}

TEST(HL7PersonValues, PhoneNumberKeepsDigitsOnly) {
  auto m = Message("");
  auto xtn = Hold<THL7XTN>(m);
  xtn->value.SetPhoneNumber("(07) 3123-4567");
  xtn->value.SetFullNumber("(07) 3123-4567");
  xtn->value.SetAreaCode("(07)");
  xtn->value.SetExtension("x 12");
  EXPECT_EQ(Field3(m), "(07) 3123-4567^^^^^(07)^0731234567^x 12");
  auto stored = Message("^^^^^^3123 4567");
  EXPECT_EQ(Hold<THL7XTN>(stored)->value.GetPhoneNumber(), "31234567");
  auto nested = Message("a^^^^^^^^^^b&&&&&&07 31");
  EXPECT_EQ(Hold<THL7XTN>(nested, 2)->value.GetPhoneNumber(), "");
  EXPECT_EQ(Hold<THL7XTN>(nested, 11)->value.GetPhoneNumber(), "0731");
}

TEST(HL7PersonValues, OrganisationNameAndTypeAreApart) {
  auto m = Message("Clinic^D^55");
  auto xon = Hold<THL7XON>(m);
  xon->value.SetOrganisationNameTypeCode("L");
  EXPECT_EQ(Field3(m), "Clinic^L^55");
}

// The check digit is written before the type code, so both "UPIN" rules
// apply: Dest gets the type code and an empty check digit.
TEST(HL7PersonValues, CopyingAnUpinCheckDigit) {
  auto sm = Message("77^Lee^^^^^^^^^UPIN"), dm = Message("");
  auto source = Hold<THL7XCN>(sm), dest = Hold<THL7XCN>(dm);
  AssignXCN(&source->value, &dest->value);
  EXPECT_EQ(Field3(dm), "77^Lee^^^^^^^^^^^UPIN");
  EXPECT_EQ(dest->value.GetIdentifierTypeCode(), "UPIN");
  // Without a same-object test a copy onto itself applies the rule too.
  AssignXCN(&source->value, &source->value);
  EXPECT_EQ(Field3(sm), "77^Lee^^^^^^^^^^^UPIN");
}

TEST(HL7PersonValues, CopyPolicies) {
  const std::vector<TPolicyRow> rows = {
      {Policy<THL7XPN, IHL7XPN>("AssignXPN", AssignXPN, "Lee^Ann^B^Jr^Dr^MD^L", "x^y^z^^^^D", "Lee^Ann^B^Jr^Dr^MD^L",
                                ""),
       HoldAny<THL7XPN>},
      {Policy<THL7XCN, IHL7XCN>("AssignXCN", AssignXCN, "77^Lee^Ann^^^^^SRC^NS&1.2&ISO^L^4^M10^NPI^FAC&2.3&DNS",
                                "a^b^c^d^e^f^g^h^i&j&k^l^m^n^o^p&q&r",
                                "77^Lee^Ann^^^^^SRC^NS&1.2&ISO^L^4^M10^NPI^FAC&2.3&DNS", ""),
       HoldAny<THL7XCN>},
      {Policy<THL7XON, IHL7XON>("AssignXON", AssignXON, "Clinic^L^55^3^M10^NS&1&ISO^XX^F&2&DNS", "a^b^c",
                                "Clinic^L^55^3^M10^NS&1&ISO^XX^F&2&DNS", ""),
       HoldAny<THL7XON>},
      {Policy<THL7XAD, IHL7XAD>("AssignXAD", AssignXAD, "1 Main St^Unit 2^Brisbane^QLD^4000^AUS^H^G^C^T", "x^y",
                                "1 Main St^Unit 2^Brisbane^QLD^4000^AUS^H^G^C^T", ""),
       HoldAny<THL7XAD>},
      {Policy<THL7XTN, IHL7XTN>("AssignXTN", AssignXTN, "07 3123^PRN^PH^a@b^61^07^31234567^12^any", "x^y",
                                "07 3123^PRN^PH^a@b^61^07^31234567^12^any", "x^y"),
       HoldAny<THL7XTN>},
      {Policy<THL7PT, IHL7PT>("AssignPT", AssignPT, "P^T", "D^A", "P^T", ""), HoldAny<THL7PT>},
  };
  CheckCopyPolicies(rows);
}

}  // namespace
