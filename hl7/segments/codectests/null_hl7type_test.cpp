// The null HL7 value: empty texts through each of its six interfaces, writes
// ignored, its designators itself, and one object for every thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hl7/segments/nullhl7type.h"

namespace {

// Every text getter of the six interfaces, joined; "" when all are empty.
std::string AllTexts(IInterface* value) {
  Ref<IHL7XXN> xxn = As<IHL7XXN>(value);
  Ref<IHL7XPN> xpn = As<IHL7XPN>(value);
  Ref<IHL7XCN> xcn = As<IHL7XCN>(value);
  Ref<IHL7HD> hd = As<IHL7HD>(value);
  Ref<IHL7CX> cx = As<IHL7CX>(value);
  Ref<IHL7CE> ce = As<IHL7CE>(value);
  // One non-empty text anywhere makes the whole result non-empty, so a single comparison with ""
  // checks all the getters. The family name is read through three faces because the person has an
  // IHL7XXN base apart from the name's. The designators are followed without a null check, so
  // their getters must return an object even after WriteAll has passed null to the setters.
  return xxn->GetFamilyName() + xxn->GetGivenName() + xxn->GetMiddleName() + xxn->GetSuffix() + xxn->GetPrefix() +
         xxn->GetDegree() + xpn->GetFamilyName() + xpn->GetNameTypeCode() + xcn->GetIDNumber() + xcn->GetFamilyName() +
         xcn->GetSourceTable() + xcn->GetNameTypeCode() + xcn->GetIdentifierCheckDigit() +
         xcn->GetCheckDigitSchemeCode() + xcn->GetIdentifierTypeCode() + xcn->GetAssigningAuthority()->GetNameSpaceID() +
         xcn->GetAssigningFacility()->GetUniversalID() + hd->GetNameSpaceID() + hd->GetUniversalID() +
         hd->GetUniversalIDType() + cx->GetIDNumber() + cx->GetCheckDigit() + cx->GetCheckDigitSchemeCode() +
         cx->GetIdentifierTypeCode() + cx->GetAssigningAuthority()->GetUniversalIDType() +
         cx->GetAssigningFacility()->GetNameSpaceID() + ce->GetIdentifier() + ce->GetText() +
         ce->GetNameOfCodingSystem() + ce->GetAlternateIdentifier() + ce->GetAlternateText() +
         ce->GetNameOfAlternateCodingSystem() + ce->GetCodingSystemVersionID() +
         ce->GetAlternateCodingSystemVersionID() + ce->GetOriginalText();
}

// Every setter of the six interfaces with a non-empty value.
void WriteAll(IInterface* value) {
  // IHL7XXN gets no variable here: its setters are reached through IHL7XPN, which derives from it.
  Ref<IHL7XPN> xpn = As<IHL7XPN>(value);
  Ref<IHL7XCN> xcn = As<IHL7XCN>(value);
  Ref<IHL7HD> hd = As<IHL7HD>(value);
  Ref<IHL7CX> cx = As<IHL7CX>(value);
  Ref<IHL7CE> ce = As<IHL7CE>(value);
  // The designator passed below is the value's own IHL7HD face. The person gets it as authority
  // and null as facility, the CX the other way round, so both kinds of argument reach both
  // designators.
  Ref<IHL7HD> other = hd;
  xpn->SetFamilyName("F"), xpn->SetGivenName("G"), xpn->SetMiddleName("M"), xpn->SetSuffix("S");
  xpn->SetPrefix("P"), xpn->SetDegree("D"), xpn->SetNameTypeCode("L");
  xcn->SetIDNumber("1"), xcn->SetSourceTable("T"), xcn->SetAssigningAuthority(other.get()), xcn->SetNameTypeCode("L");
  xcn->SetIdentifierCheckDigit("7"), xcn->SetCheckDigitSchemeCode("M10"), xcn->SetIdentifierTypeCode("UPIN");
  xcn->SetAssigningFacility(nullptr), xcn->SetFamilyName("F");
  hd->SetNameSpaceID("N"), hd->SetUniversalID("U"), hd->SetUniversalIDType("ISO");
  cx->SetIDNumber("2"), cx->SetCheckDigit("3"), cx->SetCheckDigitSchemeCode("M11"), cx->SetIdentifierTypeCode("MR");
  cx->SetAssigningAuthority(nullptr), cx->SetAssigningFacility(other.get());
  ce->SetIdentifier("I"), ce->SetText("X"), ce->SetNameOfCodingSystem("L"), ce->SetAlternateIdentifier("A");
  ce->SetAlternateText("B"), ce->SetNameOfAlternateCodingSystem("C"), ce->SetCodingSystemVersionID("1");
  ce->SetAlternateCodingSystemVersionID("2"), ce->SetOriginalText("O");
}

TEST(HL7NullType, EveryGetterEmptyEvenAfterWrites) {
  Ref<IInterface> none = GetNullHl7Type();
  ASSERT_TRUE(none);
  EXPECT_EQ(AllTexts(none.get()), "");
  // The object is shared by the whole process, so a write that stuck would show here and also in
  // later tests.
  WriteAll(none.get());
  EXPECT_EQ(AllTexts(none.get()), "");
  EXPECT_EQ(Supports<IebObjectIdentity>(none)->GetClassName(), "TNullHl7Type");
}

TEST(HL7NullType, DesignatorsAreTheObjectItself) {
  Ref<IInterface> none = GetNullHl7Type();
  // The temporary Ref ends with this statement; the raw pointer stays usable because none still
  // holds the object.
  IHL7HD* self = As<IHL7HD>(none.get()).get();
  // Both sides are IHL7HD pointers, as one object can have a different address for each of its
  // interfaces.
  EXPECT_EQ(As<IHL7XCN>(none.get())->GetAssigningAuthority().get(), self);
  EXPECT_EQ(As<IHL7XCN>(none.get())->GetAssigningFacility().get(), self);
  EXPECT_EQ(As<IHL7CX>(none.get())->GetAssigningAuthority().get(), self);
  EXPECT_EQ(As<IHL7CX>(none.get())->GetAssigningFacility().get(), self);
  // A name asked for as IHL7XXN is the IHL7XPN face; the person has its own.
  EXPECT_EQ(As<IHL7XXN>(none.get()).get(), static_cast<IHL7XXN*>(As<IHL7XPN>(none.get()).get()));
  EXPECT_EQ(As<IInterface>(self).get(), none.get());
  // An interface outside the six gives an empty Ref.
  EXPECT_FALSE(Supports<IHL7XAD>(none));
}

TEST(HL7NullType, OneObjectAcrossEightThreads) {
  // Both vectors have their full size before a thread starts and each thread writes only its own
  // element, so no lock is needed.
  std::vector<IInterface*> seen(8, nullptr);
  std::vector<std::string> texts(8);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < seen.size(); ++k) {
    // k is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&seen, &texts, k] {
      Ref<IInterface> none = GetNullHl7Type();
      seen[k] = none.get();
      for (int i = 0; i < 200; ++i) WriteAll(none.get());
      // Read while other threads may still be writing to the same object; the text must be empty
      // even then.
      texts[k] = AllTexts(none.get());
    });
  }
  // The results are compared only after the joins, when no thread writes to the vectors any more.
  for (std::thread& t : threads) t.join();
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k], GetNullHl7Type().get()) << k;
    EXPECT_EQ(texts[k], "") << k;
  }
}

}  // namespace
