// Lifetimes of the codecs' carriers: a person read from text keeps its
// carrier and the carrier's message after the converter is gone, and
// releasing the person frees both; a codec leaves no carrier behind.
#include <gtest/gtest.h>

#include "hl7/core/defaultvalues.h"
#include "hl7/segments/codectests/counted_carrier.h"
#include "hl7/segments/textcodecs.h"

namespace {

using hl7_codectest::CarriersAlive;
using hl7_codectest::MessageRefsLeft;

TEST(HL7CodecLifetime, CountedCarrierStandsInForTheRegisteredOne) {
  Ref<TXCNDecoder> codec(new TXCNDecoder("1^Lee"));
  EXPECT_EQ(CarriersAlive(), 1);
  Ref<IebObjectIdentity> carrier = Supports<IebObjectIdentity>(codec->GetItem(0));
  ASSERT_TRUE(carrier);
  codec = nullptr;
  carrier = nullptr;
  EXPECT_EQ(CarriersAlive(), 0);
}

TEST(HL7CodecLifetime, PersonFromTextOutlivesItsConverter) {
  ASSERT_EQ(CarriersAlive(), 0);
  Ref<IHL7XCN> person = TextToXCN("4410^Okafor^Ada~4411^Brandt");
  ASSERT_TRUE(person);
  // The converter and its codec are gone; the carrier is not.
  EXPECT_EQ(CarriersAlive(), 1);
  EXPECT_EQ(person->GetFamilyName(), "Okafor");
  person->SetGivenName("Bo");
  EXPECT_EQ(person->GetGivenName(), "Bo");
  EXPECT_EQ(person->GetAssigningAuthority()->GetNameSpaceID(), "");

  MessageRefsLeft() = -1;
  person = nullptr;
  EXPECT_EQ(CarriersAlive(), 0);
  EXPECT_EQ(MessageRefsLeft(), 0);
}

TEST(HL7CodecLifetime, ItemsKeepTheirCarrierAndCodecsFreeIt) {
  ASSERT_EQ(CarriersAlive(), 0);
  Ref<TXCNDecoder> codec(new TXCNDecoder("1^Lee~2^Ng"));
  Ref<IHL7XCN> second = codec->GetItem(1);
  Ref<IHL7XCNList> list = As<IHL7XCNList>(static_cast<IXCNDecoder*>(codec.get()));
  codec = nullptr;
  EXPECT_EQ(list->Count(), 2);
  list = nullptr;
  EXPECT_EQ(CarriersAlive(), 1);
  EXPECT_EQ(second->GetFamilyName(), "Ng");
  second = nullptr;
  EXPECT_EQ(CarriersAlive(), 0);

  // Text replaced, converted both ways, items added and removed: nothing left.
  {
    Ref<TXCNDecoder> busy(new TXCNDecoder);
    for (int i = 0; i < 3; ++i) {
      busy->SetText("1^Lee~2^Ng");
      Ref<IHL7XCN> fresh(new TDefaultXCN);
      busy->Add(fresh.get());
      busy->Delete(0);
      busy->RemoveUnassigned();
    }
    EXPECT_EQ(XCNToText(TextToXCN("7^Ode").get()), "7^Ode");
  }
  EXPECT_EQ(CarriersAlive(), 0);
}

}  // namespace
