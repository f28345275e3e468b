// The remaining composites: their copy policies, SMA's component-3 list and
// flag, CE_E's twentieth component and the version id's nested CEs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"
#include "platform/classes.h"

namespace {

using namespace hl7_values;

TEST(HL7MoreCopyRoutines, PolicyMatrix) {
  const std::vector<TPolicyRow> rows = {
      {Policy<THL7CE_E, IHL7CE_E>("AssignCE_E", AssignCE_E, "1^2^3^4^5^6^7^8^9^^^^^^^^^^^20", "a^b^^^^^^^^^^^^^^^^^^t",
                                  "1^2^3^4^5^6^7^8^9^^^^^^^^^^^20", ""),
       HoldAny<THL7CE_E>},
      // No source leaves the destination as it was.
      {Policy<THL7CM_STF, IHL7CM_STF>("AssignCM_STF", AssignCM_STF, "20200101^I&Inst&L", "d^x&y",
                                      "20200101^I&Inst&L", "d^x&y"),
       HoldAny<THL7CM_STF>},
      {Policy<THL7VID, IHL7VID>("AssignVID", AssignVID, "2.4^NZL&&ISO3166^V1&&L", "9^a&b^c", "2.4^NZL&&ISO3166^V1&&L",
                                ""),
       HoldAny<THL7VID>},
      {Policy<THL7EMD, IHL7EMD>("AssignEMD", AssignEMD, "e@x^key^Y^N^PGP", "1^2", "e@x^key^Y^N^PGP", ""),
       HoldAny<THL7EMD>},
      {Policy<THL7CM_RXO8, IHL7CM_RXO8>("AssignCM_RXO8", AssignCM_RXO8, "1^2^3^F&U&T^5^6^7^8^S&O&C&ST&P&AU",
                                        "a^^^x&y^^^^^z", "1^2^3^F&U&T^5^6^7^8^S&O&C&ST&P&AU", ""),
       HoldAny<THL7CM_RXO8>},
      {Policy<THL7CM_PRD7, IHL7PRD_ID>("AssignPRD_ID", AssignPRD_ID, "1^2^3", "a", "1^2^3", ""),
       HoldAny<THL7CM_PRD7>},
      {Policy<THL7OCC, IHL7OCC>("AssignOCC", AssignOCC, "1^2", "x^y", "1^2", ""), HoldAny<THL7OCC>},
      // Components 8 and 9 apart; six old component-3 values give way to four;
      // no source writes the flag as "F".
      {Policy<THL7SMA, IHL7SMA>("AssignSMA", AssignSMA, "1^c&t&s^v1&v2&v3&v4^4^5^T^7^8^9^10",
                                "a^b^w1&w2&w3&w4&w5&w6^d^^^x^y", "1^c&t&s^v1&v2&v3&v4^4^5^T^7^8^9^10", "^^^^^F"),
       HoldAny<THL7SMA>},
      // A component 3 of one value is a list of one; the flag copies as "F".
      {Policy<THL7SMA, IHL7SMA>("AssignSMA, one value", AssignSMA, "1^^v", "a^^w1&w2", "1^^v^^^F", "^^^^^F"),
       HoldAny<THL7SMA>},
      {Policy<THL7SCD, IHL7SCD>("AssignSCD", AssignSCD, "1^2^3^4^5^6^7^8", "x", "1^2^3^4^5^6^7^8", ""),
       HoldAny<THL7SCD>},
  };
  CheckCopyPolicies(rows);
}

TEST(HL7MoreCopyRoutines, NilDestOfTheProviderIdCopiesNothing) {
  auto m = Message("1^2^3");
  auto prd = Hold<THL7CM_PRD7>(m);
  AssignPRD_ID(static_cast<IHL7PRD_ID*>(&prd->value), nullptr);
  EXPECT_EQ(Field3(m), "1^2^3");
}

std::vector<std::string> List(IHL7SMA& sma) {
  TStringList list;
  list.Add("kept");
  sma.GetComponent3List(&list);
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

TEST(HL7SMA, ComponentThreeIsAListOfSubcomponents) {
  using V = std::vector<std::string>;
  struct TRow {
    const char* name;
    const char* field;
    std::function<void(IHL7SMA&)> act;
    const char* after;
    int32_t count;
    V list;  // after "kept", which the fill leaves in place
  } rows[] = {
      {"read", "1^2^a&b&c", [](IHL7SMA&) {}, "1^2^a&b&c", 3, {"kept", "a", "b", "c"}},
      {"item by index", "1^2^a&b&c", [](IHL7SMA& s) { EXPECT_EQ(s.GetComponent3Item(1), "b"); }, "1^2^a&b&c", 3,
       {"kept", "a", "b", "c"}},
      {"set an item", "1^2^a&b&c", [](IHL7SMA& s) { s.SetComponent3Item(1, "B"); }, "1^2^a&B&c", 3,
       {"kept", "a", "B", "c"}},
      {"set past the end", "1^2^a", [](IHL7SMA& s) { s.SetComponent3Item(2, "z"); }, "1^2^a&&z", 3,
       {"kept", "a", "", "z"}},
      {"one value", "1^2^a^4", [](IHL7SMA&) {}, "1^2^a^4", 1, {"kept", "a"}},
      {"none", "1^2^^4", [](IHL7SMA&) {}, "1^2^^4", 0, {"kept"}},
      {"clear", "1^2^a&b&c^4", [](IHL7SMA& s) { s.ClearComponent3(); }, "1^2^^4", 0, {"kept"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto m = Message(row.field);
    auto sma = Hold<THL7SMA>(m);
    row.act(sma->value);
    EXPECT_EQ(Field3(m), row.after);
    EXPECT_EQ(sma->value.Component3Count(), row.count);
    EXPECT_EQ(List(sma->value), row.list);
  }
}

TEST(HL7SMA, ClearTurnsClearSubItemsOnWriteOnForGood) {
  auto m = Message("1^2^a&b^4");
  m->SetClearSubItemsOnWrite(false);
  auto sma = Hold<THL7SMA>(m);
  sma->value.SetComponent1("");  // skipped while the switch is off
  EXPECT_EQ(Field3(m), "1^2^a&b^4");
  sma->value.ClearComponent3();
  EXPECT_TRUE(m->GetClearSubItemsOnWrite());
  sma->value.SetComponent4("");
  EXPECT_EQ(Field3(m), "1^2");
}

TEST(HL7SMA, ComponentSixIsATFlag) {
  const std::pair<const char*, bool> reads[] = {{"T", true}, {"t", true}, {"F", false}, {"yes", false},
                                                {"1", false}, {"", false}, {"TRUE", false}};
  for (const auto& [text, flag] : reads) {
    auto m = Message(std::string("^^^^^") + text);
    EXPECT_EQ(Hold<THL7SMA>(m)->value.GetComponent6(), flag) << text;
  }
  auto m = Message("1");
  auto sma = Hold<THL7SMA>(m);
  sma->value.SetComponent6(true);
  EXPECT_EQ(Field3(m), "1^^^^^T");
  sma->value.SetComponent6(false);
  EXPECT_EQ(Field3(m), "1^^^^^F");
}

TEST(HL7SMA, GetterAtSlotSevenReadsComponentNine) {
  EXPECT_STREQ(IHL7SMA::kOperations[7], "GetComponent9");
  auto m = Message("1^^^^^^7^8^9");
  auto sma = Hold<THL7SMA>(m);
  EXPECT_EQ(sma->value.GetComponent9(), "9");
  sma->value.SetComponent9("nine");
  EXPECT_EQ(Field3(m), "1^^^^^^7^8^nine");
}

TEST(HL7CE_E, TwentiethComponentNestsLikeTheCE) {
  {
    auto m = Message("id^text^^^^^^^^^^^^^^^^^^c20");
    auto ce = Hold<THL7CE_E>(m);
    EXPECT_EQ(ce->value.GetIdentifier(), "id");
    EXPECT_EQ(ce->value.GetComponent20(), "c20");
    Ref<IHL7CE> plain = Supports<IHL7CE>(static_cast<IHL7CE_E*>(&ce->value));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetText(), "text");
  }
  {
    auto m = Message("a^id&t&&&&&&&&&&&&&&&&&&s20");
    auto ce = Hold<THL7CE_E>(m, 2);
    EXPECT_EQ(ce->value.GetComponent20(), "s20");
    ce->value.SetComponent20("x");
    EXPECT_EQ(Field3(m), "a^id&t&&&&&&&&&&&&&&&&&&x");
  }
}

TEST(HL7VID, VersionTextAndNestedCodes) {
  auto m = Message("2.4^NZL&&ISO3166^V1&&L");
  auto vid = Hold<THL7VID>(m);
  EXPECT_EQ(vid->value.GetVersionID(), "2.4");
  EXPECT_EQ(vid->value.GetInternationalization_Code()->GetIdentifier(), "NZL");
  EXPECT_EQ(vid->value.GetInternationalization_Code()->GetNameOfCodingSystem(), "ISO3166");
  EXPECT_EQ(vid->value.GetInternational_VersionID()->GetNameOfCodingSystem(), "L");
  vid->value.GetInternational_VersionID()->SetText("v");
  EXPECT_EQ(Field3(m), "2.4^NZL&&ISO3166^V1&v&L");
}

}  // namespace
