// The CM composites: item counts, the copy of every stored item, the hidden
// "AUSHICPR" location texts and the copy policies of the CM routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/typed/fieldcm.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"

namespace {

using namespace hl7_values;
using TCommon = IHL7CM_OBR32_33_34_35;

TEST(HL7GenericCM, CountStopsAfterTwoEmptyItems) {
  struct TRow {
    // One empty item is passed over if another follows, two in a row end the count: "x^^y" has 3
    // items, "x^^^y" only 1 and "^^x" none. An outer of 2 counts the subcomponents inside
    // component 2, so "a^x&&y^b" gives 3, and the neighbouring components do not matter.
    const char* field;
    int32_t outer;
    int32_t count;
  } rows[] = {{"", 0, 0},         {"x", 0, 1},          {"x^^y", 0, 3},   {"x^^^y", 0, 1},
              {"^x", 0, 2},       {"^^x", 0, 0},        {"x^y^z^^w", 0, 5}, {"a^x&&y^b", 2, 3},
              {"a^x&&&y^b", 2, 1}, {"a^^b", 2, 0},      {"x&y^z", 0, 2}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.field) + " at " + std::to_string(r.outer));
    auto m = Message(r.field);
    auto h = Hold<THL7CM>(m, r.outer);
    EXPECT_EQ(h->value.GetCount(), r.count);
  }
}

// A source with items after two empty ones is copied whole, nested or not;
// Dest's items beyond the source's stay.
TEST(HL7GenericCM, CopyTakesEveryStoredItem) {
  struct TRow {
    // GetCount would give 1 for "x^^^y", yet y must arrive. The empty items are copied as well:
    // over "1^2^3^4^5^6" they clear 2 and 3, while 5 and 6 stay. Copying into component 2 changes
    // the separators to "&" and leaves the "k" beside it alone.
    const char* source;
    int32_t sourceOuter;
    const char* dest;
    int32_t destOuter;
    const char* after;
  } rows[] = {{"x^^^y", 0, "", 0, "x^^^y"},
              {"x^^^y", 0, "1^2^3^4^5^6", 0, "x^^^y^5^6"},
              {"a^x&&&y", 2, "", 0, "x^^^y"},
              {"x^^^y", 0, "k^l", 2, "k^x&&&y"},
              {"x^^y", 0, "1^2^3", 0, "x^^y"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.source);
    auto sm = Message(r.source), dm = Message(r.dest);
    auto s = Hold<THL7CM>(sm, r.sourceOuter), d = Hold<THL7CM>(dm, r.destOuter);
    AssignCM(&s->value, &d->value);
    EXPECT_EQ(Field3(dm), r.after);
    // Copying must not tidy up or extend the source.
    EXPECT_EQ(Field3(sm), r.source);
  }
}

// Not over a message, a source gives its GetCount items.
TEST(HL7GenericCM, CopyFromAnUntypedSourceTakesItsCount) {
  // An implementation with no message behind it: the copy can learn its size only from GetCount,
  // as there is no stored field to look into.
  class TItems : public Implements<TebInterfacedObject, IHL7CM> {
   public:
    // Items are numbered from 0, and an index past the end gives an empty text.
    std::string GetItem(int32_t index) override { return index < 2 ? "v" + std::to_string(index) : ""; }
    void SetItem(int32_t, const std::string&) override {}
    int32_t GetCount() override { return 2; }
  };
  Ref<IHL7CM> items(new TItems);
  auto dm = Message("1^2^3");
  auto d = Hold<THL7CM>(dm);
  AssignCM(items.get(), &d->value);
  // Two items are copied and Dest's third stays, since the source says nothing about it.
  EXPECT_EQ(Field3(dm), "v0^v1^3");
}

TEST(HL7PersonWithPlace, HiddenLocationTypeIsNeitherReadNorWritten) {
  auto m = Message("1234^^^^^^^^AUSHICPR");
  auto h = Hold<THL7CM_OBR_Common>(m);
  TCommon& v = h->value;
  // The stored text is still in the field; only the getter reports it as empty.
  EXPECT_EQ(v.GetPatientLocationType(), "");
  v.SetPatientLocationType("AUSHICPR");
  // Setting the hidden text raises nothing and leaves the field as it was.
  EXPECT_EQ(Field3(m), "1234^^^^^^^^AUSHICPR");
  // Any other text is written normally and replaces the hidden one.
  v.SetPatientLocationType("X");
  EXPECT_EQ(Field3(m), "1234^^^^^^^^X");
  EXPECT_EQ(v.GetPatientLocationType(), "X");
  v.SetPatientLocationType("aushicpr");  // the comparison is exact
  EXPECT_EQ(v.GetPatientLocationType(), "aushicpr");
}

// A hidden source table or point of care leaves Dest's as it was; a hidden
// location type arrives as an empty one, while the name, whose authority
// falls back on component 9, carries it into its own namespace id.
TEST(HL7PersonWithPlace, CopySkipsTheHiddenTexts) {
  struct TRow {
    const char* name;
    // In the first row Dest keeps its own table L while the rest of the name and P are copied. In
    // the second, Q stays in component 4 and R replaces S. So skipping a hidden text affects that
    // one part and does not end the copy.
    const char* source;
    const char* dest;
    const char* after;
  } rows[] = {
      {"source table", "1&Doe&&&&&&AUSHICPR^^^P", "9&X&&&&&&L^^^Q", "1&Doe&&&&&&L^^^P"},
      {"point of care", "1^^^AUSHICPR^R", "9^^^Q^S", "1^^^Q^R"},
      {"location type", "1^^^^^^^^AUSHICPR^B", "9^^^^^^^^T^C", "1&&&&&&&&AUSHICPR^^^^^^^^^B"},
      {"nothing hidden", "1&Doe&J&M&Jr&Dr&MD&L&NS^2020^2021^P^R^B^F&U&T^S^T^BL^FL", "9",
       "1&Doe&J&M&Jr&Dr&MD&L&NS^2020^2021^P^R^B^F&U&T^S^T^BL^FL"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    auto sm = Message(r.source), dm = Message(r.dest);
    auto s = Hold<THL7CM_OBR_Common>(sm), d = Hold<THL7CM_OBR_Common>(dm);
    AssignCM_OBR_Common(&s->value, &d->value);
    EXPECT_EQ(Field3(dm), r.after);
  }
}

TEST(HL7FieldCMCopyRoutines, PolicyMatrix) {
  // Fills the name, dates and places alike, so a part that a routine forgot to copy would be
  // missing from the result.
  const char* common = "1&Doe&J&M&Jr&Dr&MD&L&NS^2020^2021^P^R^B^F&U&T^S^T^BL^FL";
  // For these routines the fourth text equals the second: copying without a source leaves Dest as
  // it was, unlike the ED and RP routines, which empty it. Only AssignCM keeps an item of Dest
  // beyond the source's last, the 5 in its row; the other routines replace the whole value. The
  // four routines for OBR32 to OBR35 are held to the same result as the common one.
  const std::vector<TPolicyRow> rows = {
      {Policy<THL7CM, IHL7CM>("AssignCM", AssignCM, "a^^^y", "1^2^3^4^5", "a^^^y^5", "1^2^3^4^5"), HoldAny<THL7CM>},
      {Policy<THL7CM_PV137, IHL7CM_PV137>("AssignCM_PV137", AssignCM_PV137, "WARD^20200101", "x^y", "WARD^20200101",
                                          "x^y"),
       HoldAny<THL7CM_PV137>},
      // The filler goes first; each EI copies whole.
      {Policy<THL7CM_ORC_OBR, IHL7CM_ORC8_OBR29>("AssignCM_ORC8_OBR29", AssignCM_ORC8_OBR29, "P1&NS&U&T^F1&N2",
                                                 "a&b^c", "P1&NS&U&T^F1&N2", "a&b^c"),
       HoldAny<THL7CM_ORC_OBR>},
      {Policy<THL7CM_ORC_OBR, IHL7CM_OBR29>("AssignCM_OBR29", AssignCM_OBR29, "P1&NS&U&T^F1&N2", "a&b^c",
                                            "P1&NS&U&T^F1&N2", "a&b^c"),
       HoldAny<THL7CM_ORC_OBR>},
      {Policy<THL7CM_BLG1, IHL7CM_BLG1>("AssignCM_BLG1", AssignCM_BLG1, "CH^20200101", "x^y", "CH^20200101", "x^y"),
       HoldAny<THL7CM_BLG1>},
      {Policy<THL7CM_OBR15, IHL7CM_OBR15>("AssignCM_OBR15", AssignCM_OBR15, "S&Blood&L^ADD^FREE^B&Arm^M&Left^C&Cap",
                                          "x&1&2&3^y^z^w", "S&Blood&L^ADD^FREE^B&Arm^M&Left^C&Cap", "x&1&2&3^y^z^w"),
       HoldAny<THL7CM_OBR15>},
      {Policy<THL7CM_OBR23, IHL7CM_OBR23>("AssignCM_OBR23", AssignCM_OBR23, "10.5&USD^CC&Charge", "1&2^3",
                                          "10.5&USD^CC&Charge", "1&2^3"),
       HoldAny<THL7CM_OBR23>},
      {Policy<THL7CM_OBR26, IHL7CM_OBR26>("AssignCM_OBR26", AssignCM_OBR26, "OBS&Obs^1^R", "a^b^c", "OBS&Obs^1^R",
                                          "a^b^c"),
       HoldAny<THL7CM_OBR26>},
      {Policy<THL7CM_OBR_Common, TCommon>("AssignCM_OBR_Common", AssignCM_OBR_Common, common, "x^y", common, "x^y"),
       HoldAny<THL7CM_OBR_Common>},
      {Policy<THL7CM_OBR_Common, TCommon>("AssignCM_OBR32", AssignCM_OBR32, common, "x", common, "x"),
       HoldAny<THL7CM_OBR_Common>},
      {Policy<THL7CM_OBR_Common, TCommon>("AssignCM_OBR33", AssignCM_OBR33, common, "x", common, "x"),
       HoldAny<THL7CM_OBR_Common>},
      {Policy<THL7CM_OBR_Common, TCommon>("AssignCM_OBR34", AssignCM_OBR34, common, "x", common, "x"),
       HoldAny<THL7CM_OBR_Common>},
      {Policy<THL7CM_OBR_Common, TCommon>("AssignCM_OBR35", AssignCM_OBR35, common, "x", common, "x"),
       HoldAny<THL7CM_OBR_Common>},
  };
  CheckCopyPolicies(rows);
}

// Writing the placer of a parent order leaves the filler in component 2.
TEST(HL7ParentOrder, PlacerAndFillerKeepToTheirComponents) {
  auto m = Message("P&N^F&M");
  auto h = Hold<THL7CM_ORC_OBR>(m);
  // Only the identifier changes: the namespace N beside it stays, and so does the filler.
  h->value.GetParentsPlacerOrderNumber()->SetEntityIdentifier("Q");
  EXPECT_EQ(Field3(m), "Q&N^F&M");
  h->value.SetParentsFillerOrderNumber(nullptr);  // the EI's routine clears it
  EXPECT_EQ(Field3(m), "Q&N");
}

}  // namespace
