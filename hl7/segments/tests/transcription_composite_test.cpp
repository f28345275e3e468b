// The transcription test of the quantities and the other composite values:
// properties, positions and slot orders written out from the type
// descriptions, independently of the tables.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

const std::vector<const char*> kCENames = {"Identifier",
                                           "Text",
                                           "NameOfCodingSystem",
                                           "AlternateIdentifier",
                                           "AlternateText",
                                           "NameOfAlternateCodingSystem",
                                           "CodingSystemVersionID",
                                           "AlternateCodingSystemVersionID",
                                           "OriginalText"};

// The nine CE parts at component c, subcomponents first .. first + 8.
std::vector<TExpect> CEAt(int c, int first, std::vector<std::string>& store) {
  store.clear();
  for (int k = 0; k < 9; ++k) store.push_back(std::to_string(c) + "." + std::to_string(first + k));
  std::vector<TExpect> out;
  for (int k = 0; k < 9; ++k) out.push_back({kCENames[k], store[k].c_str()});
  return out;
}

TEST(HL7Transcription, QuantitiesReadAndWriteTheirOwnPositions) {
  std::vector<std::string> s;
  std::vector<TExpect> cq = CEAt(2, 1, s);
  cq.push_back({"Quantity", "1"});
  CheckType<THL7CQ>({"THL7CQ", 0, "1^2.1&2.2&2.3&2.4&2.5&2.6&2.7&2.8&2.9", cq});
  std::vector<TExpect> nested = CEAt(3, 2, s);
  nested.push_back({"Quantity", "3.1"});
  CheckType<THL7CQ>({"THL7CQ", 3, "a^b^3.1&3.2&3.3&3.4&3.5&3.6&3.7&3.8&3.9&3.10", nested});
  CheckType<THL7MO>({"THL7MO", 0, "1^2", {{"Quantity", "1"}, {"Denomination", "2"}}});
  CheckType<THL7MO>({"THL7MO", 1, "1.1&1.2^b", {{"Quantity", "1.1"}, {"Denomination", "1.2"}}});
  CheckType<THL7SN>({"THL7SN", 0, "1^2^3^4", {{"Comparator", "1"}, {"Num1", "2"}, {"Separator", "3"}, {"Num2", "4"}}});
}

TEST(HL7Transcription, CompositesReadAndWriteTheirOwnPositions) {
  CheckType<THL7PL>({"THL7PL", 0, "1^2^3^4.1&4.2&4.3^5^6^7^8^9",
                     {{"PointOfCare", "1"},
                      {"Room", "2"},
                      {"Bed", "3"},
                      {"NameSpaceID", "4.1"},
                      {"UniversalID", "4.2"},
                      {"UniversalIDType", "4.3"},
                      {"LocationStatus", "5"},
                      {"PersonLocationType", "6"},
                      {"Building", "7"},
                      {"Floor", "8"},
                      {"LocationDescription", "9"}}});
  CheckType<THL7QIP>({"THL7QIP", 0, "1^2.1&2.2", {{"FieldName", "1"}}});
  CheckType<THL7QSC>({"THL7QSC", 0, "1^2^3^4",
                      {{"NameOfField", "1"}, {"RelationalOperator", "2"}, {"Value", "3"},
                       {"RelationalConjunction", "4"}}});
  CheckType<THL7RCD>({"THL7RCD", 0, "1^2^3",
                      {{"HL7ItemNumber", "1"}, {"HL7DataType", "2"}, {"MaximumColumnWidth", "3"}}});
  CheckType<THL7DLN>({"THL7DLN", 0, "1^2^3",
                      {{"LicenseNumber", "1"}, {"IssuingState", "2"}, {"ExpirationDate", "3"}}});
  CheckType<THL7DR>({"THL7DR", 0, "1.1&1.2^2.1&2.2", {{"RangeStartDate", "1.1"}, {"RangeEndDate", "2.1"}}});
  CheckType<THL7FC>({"THL7FC", 0, "1^2.1&2.2",
                     {{"FinancialClass", "1"}, {"EffectiveDate", "2.1"}, {"FormattedTime", "2.1"}}});
  CheckType<THL7JCC>({"THL7JCC", 0, "1^2", {{"JobCode", "1"}, {"JobClass", "2"}}});
  std::vector<std::string> s;
  std::vector<TExpect> cp = CEAt(5, 1, s);
  for (TExpect e : std::vector<TExpect>{{"Quantity", "1.1"}, {"Denomination", "1.2"}, {"PriceType", "2"},
                                        {"FromValue", "3"},  {"ToValue", "4"},         {"RangeType", "6"}})
    cp.push_back(e);
  CheckType<THL7CP>({"THL7CP", 0, "1.1&1.2^2^3^4^5.1&5.2&5.3&5.4&5.5&5.6&5.7&5.8&5.9^6", cp});
}

TEST(HL7Transcription, CompositesPublishedProperties) {
  V ce(kCENames.begin(), kCENames.end());
  V cq = ce;
  cq.insert(cq.end(), {"Quantity", "Units"});
  CheckNames("THL7CQ", cq);
  CheckNames("THL7MO", {"Quantity", "Denomination"});
  CheckNames("THL7SN", {"Comparator", "Num1", "Separator", "Num2"});
  CheckNames("THL7MA", {});
  CheckNames("THL7PL", {"NameSpaceID", "UniversalID", "UniversalIDType", "PointOfCare", "Room", "Bed", "Facility",
                        "LocationStatus", "PersonLocationType", "Building", "Floor", "LocationDescription"});
  CheckNames("THL7QIP", {"FieldName"});  // the value list is an owned list, not a property value
  CheckNames("THL7DR", {"RangeStartDate", "RangeEndDate"});
  CheckNames("THL7FC", {"FinancialClass", "EffectiveDate", "FormattedTime"});
  V cp = ce;
  cp.insert(cp.end(), {"Quantity", "Denomination", "Price", "PriceType", "FromValue", "ToValue", "RangeUnits",
                       "RangeType"});
  CheckNames("THL7CP", cp);
}

TEST(HL7Transcription, CompositeSlotOrders) {
  EXPECT_EQ(Slots<IHL7CQ>(), Pairs({"Quantity", "Units"}));
  EXPECT_EQ(Slots<IHL7MO>(), Pairs({"Quantity", "Denomination"}));
  EXPECT_EQ(Slots<IHL7SN>(), Pairs({"Comparator", "Num1", "Separator", "Num2"}));
  EXPECT_EQ(Slots<IHL7MA>(), (V{"GetValues", "ClearValues", "GetCount", "SetValues", "SetItemValue"}));
  EXPECT_TRUE(Slots<IHL7NA>().empty());
  EXPECT_TRUE((std::is_base_of_v<IHL7MA, IHL7NA>));
  EXPECT_EQ(Slots<IHL7PL>(), Pairs({"PointOfCare", "Room", "Bed", "Facility", "LocationStatus",
                                    "PersonLocationType", "Building", "Floor", "LocationDescription"}));
  V qip = Pairs({"FieldName", "ValueList"});
  qip.insert(qip.end(), {"GetListValue", "SetListValue"});
  EXPECT_EQ(Slots<IHL7QIP>(), qip);
  EXPECT_EQ(Slots<IHL7QSC>(), Pairs({"NameOfField", "RelationalOperator", "Value", "RelationalConjunction"}));
  EXPECT_EQ(Slots<IHL7RCD>(), Pairs({"HL7ItemNumber", "HL7DataType", "MaximumColumnWidth"}));
  EXPECT_EQ(Slots<IHL7DLN>(), Pairs({"LicenseNumber", "IssuingState", "ExpirationDate"}));
  EXPECT_EQ(Slots<IHL7DR>(), Pairs({"RangeStartDate", "RangeEndDate"}));
  EXPECT_EQ(Slots<IHL7FC>(), Pairs({"FinancialClass", "EffectiveDate"}));
  EXPECT_EQ(Slots<IHL7JCC>(), Pairs({"JobCode", "JobClass"}));
  EXPECT_EQ(Slots<IHl7CP>(), Pairs({"Price", "PriceType", "FromValue", "ToValue", "RangeUnits", "RangeType"}));
  EXPECT_EQ(IHl7CP::IID, MakeGUID("{84828B12-220E-11D2-9803-006097A41EF8}"));
}

}  // namespace
