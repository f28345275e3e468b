// Quantities and the other composite values over a message: their views,
// the multiplexed array's rows, the query parameter list and the copy
// routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"

namespace {

using namespace hl7_values;

std::vector<std::string> Items(const TStringList* list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->Count(); ++i) out.push_back(list->Strings(i));
  return out;
}

TStringList List(const std::vector<std::string>& items) {
  TStringList out;
  for (const std::string& s : items) out.Add(s);
  return out;
}

using V = std::vector<std::string>;

TEST(HL7Quantities, UnitsAreTheQuantityItself) {
  auto m = Message("250^ML&millilitre&ISO+");
  auto cq = Hold<THL7CQ>(m);
  EXPECT_EQ(cq->value.GetQuantity(), "250");
  Ref<IHL7CE> units = cq->value.GetUnits();
  EXPECT_EQ(units.get(), static_cast<IHL7CE*>(&cq->value));
  EXPECT_EQ(units->GetText(), "millilitre");
  EXPECT_EQ(units->GetNameOfCodingSystem(), "ISO+");
  // Nested, the number and the units share one component, the number first.
  auto n = Message("10&MG&milligram&&&&ALT&V^x");
  auto nested = Hold<THL7CQ>(n, 1);
  EXPECT_EQ(nested->value.GetQuantity(), "10");
  EXPECT_EQ(nested->value.GetIdentifier(), "MG");
  EXPECT_EQ(nested->value.GetNameOfAlternateCodingSystem(), "ALT");
  EXPECT_EQ(nested->value.GetCodingSystemVersionID(), "V");
  // Setting the units copies a CE into the quantity's own parts.
  auto cm = Message("MG^milligram^ISO+");
  auto ce = Hold<THL7CE>(cm);
  cq->value.SetUnits(static_cast<IHL7CE_A*>(&ce->value));
  EXPECT_EQ(Field3(m), "250^MG&milligram&ISO+");
  nested->value.SetUnits(static_cast<IHL7CE_A*>(&ce->value));
  EXPECT_EQ(Field3(n), "10&MG&milligram&ISO+^x");  // the CE's empty parts clear
}

TEST(HL7Quantities, MultiplexedArrayRows) {
  auto m = Message("7^8~9^10^11");
  auto ma = Hold<THL7MA>(m);
  EXPECT_EQ(ma->value.GetCount(), 2);
  TStringList* second = ma->value.GetValues(1);
  EXPECT_EQ(Items(second), (V{"9", "10", "11"}));
  EXPECT_EQ(Items(ma->value.GetValues(0)), (V{"7", "8"}));
  EXPECT_EQ(ma->value.GetValues(1), second);  // one cached list per repetition, refilled
  EXPECT_TRUE(Items(ma->value.GetValues(4)).empty());
  TStringList row = List({"1", "2"});
  ma->value.SetValues(1, &row);  // a shorter row keeps the components beyond it
  ma->value.SetItemValue(2, 1, "x");
  EXPECT_EQ(Field3(m), "7^8~1^2^11~^x");
  ma->value.ClearValues();
  EXPECT_EQ(Field3(m), "");
  EXPECT_EQ(ma->value.GetCount(), 0);
  EXPECT_THROW(ma->value.GetValues(-1), EListError);
}

TEST(HL7Quantities, MultiplexedArrayCopies) {
  struct TCase {
    const char* name;
    bool sameField;  // Dest is a second object over Source's field
    bool nilSource;
    const char* destField;
    const char* after;
  };
  const std::vector<TCase> cases = {
      {"rows replace Dest's", false, false, "1^2^3~4~5~6", "7^8~9^10^11"},
      {"nil Source leaves Dest", false, true, "1^2", "1^2"},
      // Clearing Dest first would wipe the shared field: the copy is skipped.
      {"same field", true, false, "", "7^8~9^10^11"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto sm = Message("7^8~9^10^11"), dm = Message(tc.destField);
    auto source = Hold<THL7MA>(sm);
    auto dest = Hold<THL7MA>(tc.sameField ? sm : dm);
    source->value.GetValues(1);  // bound to another repetition than Dest
    AssignMA(tc.nilSource ? nullptr : &source->value, &dest->value);
    EXPECT_EQ(Field3(tc.sameField ? sm : dm), tc.after);
  }
  // A repetition of one number is a row of one value, and is copied.
  const struct {
    const char* field;
    int32_t index;
    V values;
  } rows[] = {{"5", 0, {"5"}}, {"1^2~3", 1, {"3"}}, {"1^2~3^4", 1, {"3", "4"}}, {"1^2~~3", 1, {}}};
  for (const auto& r : rows) {
    auto m = Message(r.field);
    EXPECT_EQ(Items(Hold<THL7MA>(m)->value.GetValues(r.index)), r.values) << r.field;
  }
  for (const auto& [from, after] : {std::pair{"5", "5"}, std::pair{"1^2~3", "1^2~3"}, std::pair{"4~5~6", "4~5~6"}}) {
    auto fm = Message(from), tm = Message("9^9~8^8^8~7");
    AssignMA(&Hold<THL7MA>(fm)->value, &Hold<THL7MA>(tm)->value);
    EXPECT_EQ(Field3(tm), after) << from;
  }
  auto sm = Message("1^2~3");
  auto ma = Hold<THL7MA>(sm);
  AssignMA(&ma->value, &ma->value);
  AssignMA(&ma->value, nullptr);
  // AssignNA forwards to AssignMA; no class answers IHL7NA yet to try it on.
  EXPECT_EQ(Field3(sm), "1^2~3");
}

TEST(HL7Composites, QueryParameterList) {
  auto m = Message("OBR.4^GLU&NA&&K");
  auto qip = Hold<THL7QIP>(m);
  for (bool wrap : {true, false}) {
    m->SetWrapFormattedText(wrap);
    EXPECT_EQ(qip->value.GetFieldName(), "OBR.4");
    EXPECT_EQ(Items(qip->value.GetValueList()), (V{"GLU", "NA"}));
    EXPECT_EQ(qip->value.GetListValue(3), "K");
    EXPECT_EQ(m->GetWrapFormattedText(), wrap);  // each read puts the setting back
  }
  TStringList shorter = List({"A", "B"});
  qip->value.SetValueList(&shorter);
  EXPECT_EQ(Field3(m), "OBR.4^A&B&&K");
  qip->value.SetListValue(2, "C");
  EXPECT_EQ(Items(qip->value.GetValueList()), (V{"A", "B", "C", "K"}));
}

TEST(HL7Composites, ViewsAndTimes) {
  auto m = Message("9.95&AUD^UP^2^20^TAB&tablet^F");
  auto cp = Hold<THL7CP>(m);
  EXPECT_EQ(cp->value.GetPrice()->GetDenomination(), "AUD");
  EXPECT_EQ(cp->value.GetPrice()->GetQuantity(), "9.95");
  EXPECT_EQ(cp->value.GetRangeUnits()->GetText(), "tablet");
  EXPECT_EQ(cp->value.GetRangeType(), "F");
  auto pm = Message("ICU^12^B^HOSP&1.2.3&ISO");
  auto pl = Hold<THL7PL>(pm);
  Ref<IHL7HD> facility = pl->value.GetFacility();
  EXPECT_EQ(facility->GetNameSpaceID() + " " + facility->GetUniversalID() + " " + facility->GetUniversalIDType(),
            "HOSP 1.2.3 ISO");
  pl->value.SetFacility(nullptr);
  EXPECT_EQ(Field3(pm), "ICU^12^B");
  auto dm = Message("20040101&D^20041231&D");
  auto dr = Hold<THL7DR>(dm);
  EXPECT_EQ(dr->value.GetRangeStartDate(), "20040101");
  EXPECT_EQ(dr->value.GetRangeEndDate(), "20041231");
  dr->value.SetRangeEndDate("20050101");
  EXPECT_EQ(Field3(dm), "20040101&D^20050101&D");
  auto fm = Message("C^200401011200");
  auto fc = Hold<THL7FC>(fm);
  EXPECT_EQ(fc->value.GetEffectiveDate(), "200401011200");
  EXPECT_EQ(fc->value.GetFormattedTime(), "200401011200");
}

// Records the order in which a copy writes it.
class TRecordingCP : public Implements<TebInterfacedObject, IHl7CP> {
 public:
  std::vector<std::string> writes;
  Ref<IHL7MO> GetPrice() override { return {}; }
  void SetPrice(IHL7MO*) override { writes.push_back("Price"); }
  std::string GetPriceType() override { return {}; }
  void SetPriceType(const std::string&) override { writes.push_back("PriceType"); }
  std::string GetFromValue() override { return {}; }
  void SetFromValue(const std::string&) override { writes.push_back("FromValue"); }
  std::string GetToValue() override { return {}; }
  void SetToValue(const std::string&) override { writes.push_back("ToValue"); }
  Ref<IHL7CE> GetRangeUnits() override { return {}; }
  void SetRangeUnits(IHL7CE*) override { writes.push_back("RangeUnits"); }
  std::string GetRangeType() override { return {}; }
  void SetRangeType(const std::string&) override { writes.push_back("RangeType"); }
};

TEST(HL7Composites, CompositePriceCopiesRangeTypeBeforeUnits) {
  auto sm = Message("9.95&AUD^UP^2^20^TAB&tablet^F");
  auto source = Hold<THL7CP>(sm);
  Ref<TRecordingCP> dest(new TRecordingCP);
  AssignCP(&source->value, dest.get());
  EXPECT_EQ(dest->writes, (V{"Price", "PriceType", "FromValue", "ToValue", "RangeType", "RangeUnits"}));
}

TEST(HL7Composites, CopyPolicies) {
  const std::vector<TPolicyRow> rows = {
      {Policy<THL7CQ, IHL7CQ>("AssignCQ", AssignCQ, "250^ML&millilitre&ISO+", "1^x&y", "250^ML&millilitre&ISO+",
                              "1^x&y"),
       HoldAny<THL7CQ>},
      {Policy<THL7MO, IHL7MO>("AssignMO", AssignMO, "9.95^AUD", "1^USD", "9.95^AUD", "1^USD"), HoldAny<THL7MO>},
      {Policy<THL7SN, IHL7SN>("AssignSN", AssignSN, ">^10^-^20", "<^1", ">^10^-^20", ""), HoldAny<THL7SN>},
      {Policy<THL7PL, IHL7PL>("AssignPL", AssignPL, "ICU^12^B^HOSP&1.2.3&ISO^A^N^W^3^East", "x^y^z^F&G&H",
                              "ICU^12^B^HOSP&1.2.3&ISO^A^N^W^3^East", ""),
       HoldAny<THL7PL>},
      {Policy<THL7QIP, IHL7QIP>("AssignQIP", AssignQIP, "PID.5^A&B", "OBR.4^x&y&z", "PID.5^A&B&z", "OBR.4^x&y&z"),
       HoldAny<THL7QIP>},
      {Policy<THL7QSC, IHL7QSC>("AssignQSC", AssignQSC, "F^EQ^V^AND", "a", "F^EQ^V^AND", "a"), HoldAny<THL7QSC>},
      {Policy<THL7RCD, IHL7RCD>("AssignRCD", AssignRCD, "1^ST^20", "a", "1^ST^20", "a"), HoldAny<THL7RCD>},
      {Policy<THL7DLN, IHL7DLN>("AssignDLN", AssignDLN, "D123^QLD^20300101", "a", "D123^QLD^20300101", "a"),
       HoldAny<THL7DLN>},
      {Policy<THL7DR, IHL7DR>("AssignDR", AssignDR, "20040101&D^20041231&D", "1^2", "20040101^20041231", "1^2"),
       HoldAny<THL7DR>},
      {Policy<THL7FC, IHL7FC>("AssignFC", AssignFC, "C^200401011200", "a", "C^200401011200", "a"), HoldAny<THL7FC>},
      {Policy<THL7JCC, IHL7JCC>("AssignJCC", AssignJCC, "J1^C2", "a^b", "J1^C2", ""), HoldAny<THL7JCC>},
      {Policy<THL7CP, IHl7CP>("AssignCP", AssignCP, "9.95&AUD^UP^2^20^TAB&tablet^F", "a^b", "9.95&AUD^UP^2^20^TAB&tablet^F",
                              "a^b"),
       HoldAny<THL7CP>},
  };
  CheckCopyPolicies(rows);
}

}  // namespace
