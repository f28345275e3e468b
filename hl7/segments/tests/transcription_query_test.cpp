// The transcription test of the query and response segments, the tabular
// response with its drug-database row views, and the note, addendum and
// billing segments: slot orders and each field at its HL7 position, written
// out from the segment descriptions independently of the tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using namespace hl7_segment_tests;
using V = std::vector<std::string>;

// A repeating field's four operations: count, append, item getter, item setter.
V Four(const std::string& p) { return {"Get" + p + "_Count", "Add" + p, "Get" + p, "Set" + p}; }

// Compares whole ordered lists, so a slot that is added, dropped, renamed or moved fails even when
// every getter still returns the right value. Callers that go through a slot table depend on this
// order, not on the names.
TEST(HL7QueryTranscription, SlotOrders) {
  // Where_Subject_Filter goes through Four and becomes GetWhere_Subject_Filter_Count,
  // AddWhere_Subject_Filter, GetWhere_Subject_Filter and SetWhere_Subject_Filter. Cat joins the
  // groups in field order: one repeating field, two single ones, five repeating ones, then the
  // last single one.
  EXPECT_EQ(Slots<IQRF>(), Cat({Four("Where_Subject_Filter"),
                                GetSet({"When_Data_Start_Date_Time", "When_Data_End_Date_Time"}),
                                Four("What_User_Qualifier"), Four("Other_QRY_Subject_Filter"),
                                Four("Which_Date_Time_Qualifier"), Four("Which_Date_Time_Status_Qualifier"),
                                Four("Date_Time_Selection_Qualifier"), GetSet({"When_Quantity_Timing_Qualifier"})}));
  // Has the same shape as the QRF list, but with its own names. The two lists are spelled out
  // separately so that a change to one segment cannot quietly alter what is expected of the other.
  EXPECT_EQ(Slots<IURS>(), Cat({Four("R_U_Where_Subject_Definition"),
                                GetSet({"R_U_When_Data_Start_Date_Time", "R_U_When_Data_End_Date_Time"}),
                                Four("R_U_What_User_Qualifier"), Four("R_U_Other_Results_Subject_Definition"),
                                Four("R_U_Which_Date_Time_Qualifier"), Four("R_U_Which_Date_Time_Status_Qualifier"),
                                Four("R_U_Date_Time_Selection_Qualifier"), GetSet({"R_U_Quantity_Timing_Qualifier"})}));
  // Two single fields come first, four repeating ones follow, and a single one closes the list.
  // The grouping matches the layout string "--RRRr-" used for this segment in the next test.
  EXPECT_EQ(Slots<IURD>(), Cat({GetSet({"R_U_Date_Time", "Report_Priority"}), Four("R_U_Who_Subject_Definition"),
                                Four("R_U_What_Subject_Definition"), Four("R_U_What_Department_Code"),
                                Four("R_U_Display_Print_Locations"), GetSet({"R_U_Results_Level"})}));
  EXPECT_EQ(Slots<IQAK>(), GetSet({"Query_Tag", "Query_Response_Status"}));
  // Input_Parameter also occurs in the SPR list below, where it follows three single fields
  // instead of two. Its slots therefore start later there, although the four names are the same.
  EXPECT_EQ(Slots<IERQ>(), Cat({GetSet({"Query_Tag", "Event_Identifier"}), Four("Input_Parameter")}));
  EXPECT_EQ(Slots<IEQL>(),
            GetSet({"Query_Tag", "Query_Response_Format_Code", "EQL_Query_Name", "EQL_Query_Statement"}));
  EXPECT_EQ(Slots<IVTQ>(), Cat({GetSet({"Query_Tag", "Query_Response_Format_Code", "VT_Query_Name",
                                        "Virtual_Table_Name"}),
                                Four("Selection_Criteria")}));
  EXPECT_EQ(Slots<ISPR>(), Cat({GetSet({"Query_Tag", "Query_Response_Format_Code", "Stored_Procedure_Name"}),
                                Four("Input_Parameter")}));
  EXPECT_EQ(Slots<IRDF>(), Cat({GetSet({"Number_Of_Columns_Per_Row"}), Four("Column_Description")}));
  // A row has no slot for adding a column, so Four does not fit and the three names are written
  // out. The named column getters belong to the separate view interfaces tested further down.
  EXPECT_EQ(Slots<IRDT>(), (V{"GetColumnCount", "GetColumn", "SetColumn"}));
  EXPECT_EQ(Slots<IDSC>(), GetSet({"Continuation_Pointer"}));
  EXPECT_EQ(Slots<IDSP>(), GetSet({"Set_ID_DSP", "Display_Level", "Data_Line", "Logical_Break_Point", "Result_ID"}));
  // Comment repeats, yet it does not follow the pattern of Four: there is no AddComment, the
  // setters come after all three plain getters, and the count and the list object close the table.
  // Using the helper here would expect slots in the wrong places.
  EXPECT_EQ(Slots<INTE>(), (V{"GetSet_ID_NTE", "GetSource_of_Comment", "GetComment", "SetSet_ID_NTE",
                              "SetSource_of_Comment", "SetComment", "GetComment_Count", "GetComment_List"}));
  EXPECT_EQ(Slots<IADD>(), GetSet({"Addendum_Cont_Pointer"}));
  EXPECT_EQ(Slots<IBLG>(), GetSet({"When_to_Charge", "Charge_Type", "Account_ID"}));
}

// Each pair gives a property path and the position it must reach. A dotted path goes through the
// object that the field returns, so Event_Identifier.Text at 2.2 means the second component of
// field 2.
TEST(HL7QueryTranscription, FieldsAtTheirHL7Positions) {
  // The layout string has one character per field, starting at field 1: '-' for a plain field, 'c'
  // for one with components, 'r' and 'R' for repeating ones. Only fields 2 and 3 are listed here,
  // because the repeating ones need an index and are covered by the next test.
  CheckFields("THL7QRF", Fixture("QRF", "r--rrrrr"),
              {{"When_Data_Start_Date_Time", "2"}, {"When_Data_End_Date_Time", "3"}});
  CheckFields("THL7URS", Fixture("URS", "r--rrrrr"),
              {{"R_U_When_Data_Start_Date_Time", "2"}, {"R_U_When_Data_End_Date_Time", "3"}});
  // Results_Level is the seventh character of the layout, after the four repeating fields. If one
  // of those were missing from the table, this property would be read from position 6.
  CheckFields("THL7URD", Fixture("URD", "--RRRr-"),
              {{"R_U_Date_Time", "1"}, {"Report_Priority", "2"}, {"R_U_Results_Level", "7"}});
  CheckFields("THL7QAK", Fixture("QAK", "--"), {{"Query_Tag", "1"}, {"Query_Response_Status", "2"}});
  CheckFields("THL7ERQ", Fixture("ERQ", "-cR"),
              {{"Query_Tag", "1"}, {"Event_Identifier.Identifier", "2.1"}, {"Event_Identifier.Text", "2.2"}});
  CheckFields("THL7EQL", Fixture("EQL", "--c-"),
              {{"Query_Tag", "1"}, {"Query_Response_Format_Code", "2"}, {"EQL_Query_Name.Identifier", "3.1"},
               {"EQL_Query_Statement", "4"}});
  // Different components are picked for the two composite fields, 3.1 and 4.2. A mix-up of fields
  // 3 and 4, or of the first and second component, therefore shows up as a wrong value.
  CheckFields("THL7VTQ", Fixture("VTQ", "--ccR"),
              {{"Query_Tag", "1"}, {"Query_Response_Format_Code", "2"}, {"VT_Query_Name.Identifier", "3.1"},
               {"Virtual_Table_Name.Text", "4.2"}});
  CheckFields("THL7SPR", Fixture("SPR", "--cR"),
              {{"Query_Tag", "1"}, {"Query_Response_Format_Code", "2"}, {"Stored_Procedure_Name.Identifier", "3.1"}});
  CheckFields("THL7RDF", Fixture("RDF", "-R"), {{"Number_Of_Columns_Per_Row", "1"}});
  CheckFields("THL7DSC", Fixture("DSC", "-"), {{"Continuation_Pointer", "1"}});
  CheckFields("THL7DSP", Fixture("DSP", "-----"),
              {{"Set_ID_DSP", "1"}, {"Display_Level", "2"}, {"Data_Line", "3"}, {"Logical_Break_Point", "4"},
               {"Result_ID", "5"}});
  // Field 3 is the repeating comment and is left out of the pairs. It is read by index, and
  // through its list object, in the test that follows.
  CheckFields("THL7NTE", Fixture("NTE", "--r"), {{"Set_ID_NTE", "1"}, {"Source_of_Comment", "2"}});
  CheckFields("THL7ADD", Fixture("ADD", "-"), {{"Addendum_Cont_Pointer", "1"}});
  // Account_ID is checked at 3.1 and 3.2, which shows that its parts are read from inside field 3
  // and not from the neighbouring fields.
  CheckFields("THL7BLG", Fixture("BLG", "c-c"),
              {{"When_to_Charge.WhenToChargeCode", "1.1"}, {"Charge_Type", "2"}, {"Account_ID.IDNumber", "3.1"},
               {"Account_ID.CheckDigit", "3.2"}});
}

// Reads each repeating field through its count and its indexed getter. Rows built on 'R' fields
// read the first component of the returned object, while rows built on 'r' fields get a plain
// string.
TEST(HL7QueryTranscription, RepeatingFieldsByIndex) {
  // Appends ".1" to the string from a plain repeating field, so that it has the same form as a
  // first component read from an object field and one check serves both. The inner lambda captures
  // get by value because the parameter is gone once text has returned.
  const auto text = [](std::function<std::string(int32_t)> get) {
    return [get](int32_t i) { return get(i) + ".1"; };
  };
  // Each segment comes from a message of its own, with the same layout string as in the position
  // test. The callbacks below capture these variables by reference, so they must stay in scope
  // until CheckRepeating has returned.
  Ref<IQRF> qrf = SegmentAs<IQRF>("THL7QRF", Message({Fixture("QRF", "r--rrrrr")}));
  Ref<IURS> urs = SegmentAs<IURS>("THL7URS", Message({Fixture("URS", "r--rrrrr")}));
  Ref<IURD> urd = SegmentAs<IURD>("THL7URD", Message({Fixture("URD", "--RRRr-")}));
  Ref<IERQ> erq = SegmentAs<IERQ>("THL7ERQ", Message({Fixture("ERQ", "-cR")}));
  Ref<IVTQ> vtq = SegmentAs<IVTQ>("THL7VTQ", Message({Fixture("VTQ", "--ccR")}));
  Ref<ISPR> spr = SegmentAs<ISPR>("THL7SPR", Message({Fixture("SPR", "--cR")}));
  Ref<IRDF> rdf = SegmentAs<IRDF>("THL7RDF", Message({Fixture("RDF", "-R")}));
  Ref<INTE> nte = SegmentAs<INTE>("THL7NTE", Message({Fixture("NTE", "--r")}));
  // Each row holds a label for failures, the field position, a count call and an item call. The
  // position must agree with the layout: Selection_Criteria is 5 because 'R' is the fifth
  // character of "--ccR". Input_Parameter appears twice, at 3 and 4, so its labels carry the
  // segment name. Comment and Comment_List share position 3, since the indexed getter and the list
  // object must show the same repetitions.
  CheckRepeating({
      {"Where_Subject_Filter", 1, [&] { return qrf->GetWhere_Subject_Filter_Count(); },
       text([&](int32_t i) { return qrf->GetWhere_Subject_Filter(i); })},
      {"What_User_Qualifier", 4, [&] { return qrf->GetWhat_User_Qualifier_Count(); },
       text([&](int32_t i) { return qrf->GetWhat_User_Qualifier(i); })},
      {"Other_QRY_Subject_Filter", 5, [&] { return qrf->GetOther_QRY_Subject_Filter_Count(); },
       text([&](int32_t i) { return qrf->GetOther_QRY_Subject_Filter(i); })},
      {"Which_Date_Time_Qualifier", 6, [&] { return qrf->GetWhich_Date_Time_Qualifier_Count(); },
       text([&](int32_t i) { return qrf->GetWhich_Date_Time_Qualifier(i); })},
      {"Which_Date_Time_Status_Qualifier", 7, [&] { return qrf->GetWhich_Date_Time_Status_Qualifier_Count(); },
       text([&](int32_t i) { return qrf->GetWhich_Date_Time_Status_Qualifier(i); })},
      {"Date_Time_Selection_Qualifier", 8, [&] { return qrf->GetDate_Time_Selection_Qualifier_Count(); },
       text([&](int32_t i) { return qrf->GetDate_Time_Selection_Qualifier(i); })},
      {"R_U_Where_Subject_Definition", 1, [&] { return urs->GetR_U_Where_Subject_Definition_Count(); },
       text([&](int32_t i) { return urs->GetR_U_Where_Subject_Definition(i); })},
      {"R_U_What_User_Qualifier", 4, [&] { return urs->GetR_U_What_User_Qualifier_Count(); },
       text([&](int32_t i) { return urs->GetR_U_What_User_Qualifier(i); })},
      {"R_U_Other_Results_Subject_Definition", 5, [&] { return urs->GetR_U_Other_Results_Subject_Definition_Count(); },
       text([&](int32_t i) { return urs->GetR_U_Other_Results_Subject_Definition(i); })},
      {"R_U_Which_Date_Time_Qualifier", 6, [&] { return urs->GetR_U_Which_Date_Time_Qualifier_Count(); },
       text([&](int32_t i) { return urs->GetR_U_Which_Date_Time_Qualifier(i); })},
      {"R_U_Which_Date_Time_Status_Qualifier", 7, [&] { return urs->GetR_U_Which_Date_Time_Status_Qualifier_Count(); },
       text([&](int32_t i) { return urs->GetR_U_Which_Date_Time_Status_Qualifier(i); })},
      {"R_U_Date_Time_Selection_Qualifier", 8, [&] { return urs->GetR_U_Date_Time_Selection_Qualifier_Count(); },
       text([&](int32_t i) { return urs->GetR_U_Date_Time_Selection_Qualifier(i); })},
      {"R_U_Who_Subject_Definition", 3, [&] { return urd->GetR_U_Who_Subject_Definition_Count(); },
       [&](int32_t i) { return urd->GetR_U_Who_Subject_Definition(i)->GetIDNumber(); }},
      {"R_U_What_Subject_Definition", 4, [&] { return urd->GetR_U_What_Subject_Definition_Count(); },
       [&](int32_t i) { return urd->GetR_U_What_Subject_Definition(i)->GetIdentifier(); }},
      {"R_U_What_Department_Code", 5, [&] { return urd->GetR_U_What_Department_Code_Count(); },
       [&](int32_t i) { return urd->GetR_U_What_Department_Code(i)->GetIdentifier(); }},
      {"R_U_Display_Print_Locations", 6, [&] { return urd->GetR_U_Display_Print_Locations_Count(); },
       text([&](int32_t i) { return urd->GetR_U_Display_Print_Locations(i); })},
      {"ERQ Input_Parameter", 3, [&] { return erq->GetInput_Parameter_Count(); },
       [&](int32_t i) { return erq->GetInput_Parameter(i)->GetFieldName(); }},
      {"Selection_Criteria", 5, [&] { return vtq->GetSelection_Criteria_Count(); },
       [&](int32_t i) { return vtq->GetSelection_Criteria(i)->GetNameOfField(); }},
      {"SPR Input_Parameter", 4, [&] { return spr->GetInput_Parameter_Count(); },
       [&](int32_t i) { return spr->GetInput_Parameter(i)->GetFieldName(); }},
      {"Column_Description", 2, [&] { return rdf->GetColumn_Description_Count(); },
       [&](int32_t i) { return rdf->GetColumn_Description(i)->GetHL7ItemNumber(); }},
      {"Comment", 3, [&] { return nte->GetComment_Count(); }, text([&](int32_t i) { return nte->GetComment(i); })},
      {"Comment_List", 3, [&] { return nte->GetComment_List()->GetCount(); },
       text([&](int32_t i) { return nte->GetComment_List()->GetItem(i); })},
  });
}

// A view's getters in slot order, each reading the column of its name.
template <class I>
void CheckView(const Ref<IRDT>& rdt, const V& columns, std::vector<std::string (I::*)()> getters,
               const std::string& layout) {
  // Adds the row layout to each failure message below. Without it, a failure would not tell
  // whether the field form or the repetition form of the row was being read.
  SCOPED_TRACE(layout);
  // The view is asked for on the row object itself. The assertion leaves only this function when
  // the view is not supported, so the caller still goes on to its remaining views.
  Ref<I> view = Supports<I>(rdt.get());
  ASSERT_TRUE(view);
  V names;
  // Builds the expected slot names from the column numbers: columns 2, 3, 1 give GetColumn2,
  // GetColumn3, GetColumn1. The order of the list is kept, because that order is what is being
  // tested.
  for (const std::string& c : columns) names.push_back("GetColumn" + c);
  EXPECT_EQ(Slots<I>(), names);
  // Must be fatal, since the loop below uses one index for both lists. With more getters than
  // columns it would read past the end of columns.
  ASSERT_EQ(getters.size(), columns.size());
  // Calls each getter through its member pointer and expects the text of the column it is named
  // after, so GetColumn4 must return "c4". The slot check above sees only names; this one catches
  // a getter wired to another column. The index in the message points to the failing entry.
  for (size_t k = 0; k < getters.size(); ++k) EXPECT_EQ((view.get()->*getters[k])(), "c" + columns[k]) << k;
}

// Every row holds "c<n>" at column n, as fields (RDT-(n+1)) and as
// repetitions of RDT-1.
std::vector<std::pair<Ref<IRDT>, std::string>> Rows() {
  // The starting strings differ on purpose. The first has no separator because the loop puts one
  // before every field; the second already opens the single field that holds all the repetitions.
  std::string fields = "RDT", repetitions = "RDT|";
  // Columns count from 0 and run to 40, which lies beyond column 33, the highest one read through
  // a view in these tests.
  for (int c = 0; c <= 40; ++c) {
    // Yields "RDT|c0|c1|c2" and so on. Column 0 lands in the first field, which is why column n
    // sits in field n+1.
    fields += "|c" + std::to_string(c);
    // The first value gets no '~' in front. A leading one would create an empty first repetition
    // and move every value up by one, so that column 1 would return "c0".
    repetitions += (c ? "~c" : "c") + std::to_string(c);
  }
  // The second member of each pair is the label that the callers pass on to the failure trace.
  return {{SegmentAs<IRDT>("THL7RDT", Message({fields})), "fields"},
          {SegmentAs<IRDT>("THL7RDT", Message({repetitions})), "repetitions"}};
}

// Covers the views whose slots are not in ascending column order. For these, a table sorted by
// column number would look plausible but put the wrong getter in nearly every slot, so names and
// values are both checked.
TEST(HL7QueryTranscription, DrugDatabaseViewsReadTheirColumns) {
  // Runs every view over both layouts. A view must give the same answers whether the columns
  // arrive as fields or as repetitions.
  for (const auto& [rdt, layout] : Rows()) {
    // The column list and the getter list run in parallel and must be edited together: entry 0 is
    // column 4 in both, entry 12 is column 12 in both. All of columns 1 to 13 occur once.
    CheckView<IMims_CMPMAN>(rdt, V{"4", "5", "6", "3", "1", "2", "11", "9", "13", "8", "7", "10", "12"},
                            {&IMims_CMPMAN::GetColumn4, &IMims_CMPMAN::GetColumn5, &IMims_CMPMAN::GetColumn6,
                             &IMims_CMPMAN::GetColumn3, &IMims_CMPMAN::GetColumn1, &IMims_CMPMAN::GetColumn2,
                             &IMims_CMPMAN::GetColumn11, &IMims_CMPMAN::GetColumn9, &IMims_CMPMAN::GetColumn13,
                             &IMims_CMPMAN::GetColumn8, &IMims_CMPMAN::GetColumn7, &IMims_CMPMAN::GetColumn10,
                             &IMims_CMPMAN::GetColumn12},
                            layout);
    // Column 3 has no getter in this view, so the four slots reach up to column 5. Filling the gap
    // with GetColumn3 would move the later slots.
    CheckView<IMims_SUPP_StreamlinedAuthority>(
        rdt, V{"1", "4", "2", "5"},
        {&IMims_SUPP_StreamlinedAuthority::GetColumn1, &IMims_SUPP_StreamlinedAuthority::GetColumn4,
         &IMims_SUPP_StreamlinedAuthority::GetColumn2, &IMims_SUPP_StreamlinedAuthority::GetColumn5},
        layout);
    CheckView<IMims_Header>(rdt, V{"1", "3", "2"},
                            {&IMims_Header::GetColumn1, &IMims_Header::GetColumn3, &IMims_Header::GetColumn2}, layout);
    CheckView<IMims_DrugImage>(rdt, V{"2", "3", "1"},
                               {&IMims_DrugImage::GetColumn2, &IMims_DrugImage::GetColumn3, &IMims_DrugImage::GetColumn1},
                               layout);
    CheckView<IMims_AIMAN>(rdt, V{"2", "1", "3"},
                           {&IMims_AIMAN::GetColumn2, &IMims_AIMAN::GetColumn1, &IMims_AIMAN::GetColumn3}, layout);
    CheckView<IMims_GENMAN>(rdt, V{"3", "1", "2", "4", "5"},
                            {&IMims_GENMAN::GetColumn3, &IMims_GENMAN::GetColumn1, &IMims_GENMAN::GetColumn2,
                             &IMims_GENMAN::GetColumn4, &IMims_GENMAN::GetColumn5},
                            layout);
    // Traced for entry 4: the list says "6", the pointer is GetColumn6, and the value expected
    // from either row is "c6".
    CheckView<IMims_MANIDDAT>(rdt, V{"5", "4", "3", "2", "6", "1"},
                              {&IMims_MANIDDAT::GetColumn5, &IMims_MANIDDAT::GetColumn4, &IMims_MANIDDAT::GetColumn3,
                               &IMims_MANIDDAT::GetColumn2, &IMims_MANIDDAT::GetColumn6, &IMims_MANIDDAT::GetColumn1},
                              layout);
    // Columns 5 to 8 come before 1 and 2, and the last two slots are 4 and then 3.
    CheckView<IMims_SUBMAN>(rdt, V{"5", "6", "7", "8", "1", "2", "4", "3"},
                            {&IMims_SUBMAN::GetColumn5, &IMims_SUBMAN::GetColumn6, &IMims_SUBMAN::GetColumn7,
                             &IMims_SUBMAN::GetColumn8, &IMims_SUBMAN::GetColumn1, &IMims_SUBMAN::GetColumn2,
                             &IMims_SUBMAN::GetColumn4, &IMims_SUBMAN::GetColumn3},
                            layout);
    CheckView<IMims_Product_Lookup_Results>(
        rdt, V{"3", "6", "4", "1", "5", "2", "7"},
        {&IMims_Product_Lookup_Results::GetColumn3, &IMims_Product_Lookup_Results::GetColumn6,
         &IMims_Product_Lookup_Results::GetColumn4, &IMims_Product_Lookup_Results::GetColumn1,
         &IMims_Product_Lookup_Results::GetColumn5, &IMims_Product_Lookup_Results::GetColumn2,
         &IMims_Product_Lookup_Results::GetColumn7},
        layout);
    CheckView<IMims_AB_GENDAT>(rdt, V{"6", "1", "2", "3", "4", "7", "5"},
                               {&IMims_AB_GENDAT::GetColumn6, &IMims_AB_GENDAT::GetColumn1, &IMims_AB_GENDAT::GetColumn2,
                                &IMims_AB_GENDAT::GetColumn3, &IMims_AB_GENDAT::GetColumn4, &IMims_AB_GENDAT::GetColumn7,
                                &IMims_AB_GENDAT::GetColumn5},
                               layout);
  }
}

// The views of plain column runs, and the three with gaps, by slot names and values.
TEST(HL7QueryTranscription, DrugDatabaseViewSlotOrders) {
  // Both ends are included: run(1, 3) gives GetColumn1, GetColumn2 and GetColumn3, and run(1, 1)
  // gives a single name.
  const auto run = [](int first, int last) {
    V out;
    for (int c = first; c <= last; ++c) out.push_back("GetColumn" + std::to_string(c));
    return out;
  };
  EXPECT_EQ(Slots<IMims_SECTMAN>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_MANBMDAT>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_AIDAT>(), run(1, 3));
  EXPECT_EQ(Slots<IMims_AB_AMDAT>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_SUBXDAT>(), run(1, 3));
  EXPECT_EQ(Slots<IMims_AB_SECTDAT>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_SUBDAT>(), run(1, 8));
  EXPECT_EQ(Slots<IMims_AB_SPORTDAT>(), run(1, 2));
  // Has 24 slots: columns 1 to 22 in order, then 33, then 23. A plain run to 24 would have the
  // right length but the wrong last two getters.
  EXPECT_EQ(Slots<IMims_AB_PRODDAT>(), Cat({run(1, 22), {"GetColumn33", "GetColumn23"}}));
  EXPECT_EQ(Slots<IMims_AB_RECORD>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_FORMDAT>(), run(1, 13));
  EXPECT_EQ(Slots<IMims_AB_FOODDAT>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_CMPDAT>(), run(1, 13));
  EXPECT_EQ(Slots<IMims_AB_TGPDAT>(), run(1, 2));
  EXPECT_EQ(Slots<IMims_AB_ANADAT>(), run(1, 1));
  EXPECT_EQ(Slots<IMims_AB_GMDAT>(), run(1, 3));
  EXPECT_EQ(Slots<IMims_AB_GSMDAT>(), run(1, 4));
  EXPECT_EQ(Slots<IMims_AB_PACKDAT>(), run(1, 30));
  EXPECT_EQ(Slots<IMims_AB_CPYRGHT>(), run(1, 1));
  EXPECT_EQ(Slots<IMims_AB_PPSDAT>(), run(1, 11));
  EXPECT_EQ(Slots<IMims_AB_EQUIVDAT>(), run(1, 6));
  EXPECT_EQ(Slots<IMims_AB_INDDAT>(), run(1, 3));
  EXPECT_EQ(Slots<IMims_AB_ISSUE>(), run(1, 1));
  // Uses each of the columns 1 to 30 once, in an order that follows no simple rule, so it has to
  // be kept as a literal list.
  const V manxx = {"10", "15", "28", "27", "30", "12", "5", "8", "26", "18", "9", "19", "11", "16", "1",
                   "23", "6", "17", "14", "20", "24", "2", "22", "25", "7", "3", "21", "4", "29", "13"};
  // Lists 20 slots that cover columns 1 to 17 and 25 to 27; columns 18 to 24 have no getter here.
  const V active = {"5", "13", "26", "17", "14", "15", "16", "2", "6", "25",
                    "4", "9", "8", "3", "11", "12", "1", "27", "7", "10"};
  // Does for a hand-written list what run does for a range, keeping the order as given.
  const auto names = [](const V& cols) {
    V out;
    for (const std::string& c : cols) out.push_back("GetColumn" + c);
    return out;
  };
  EXPECT_EQ(Slots<IMims_MANXXDAT>(), names(manxx));
  EXPECT_EQ(Slots<IMims_AB_ACTIVECOMPOSITION>(), names(active));
  // The 23rd and 24th getters of PRODDAT read columns 33 and 23, in both layouts.
  for (const auto& [rdt, layout] : Rows()) {
    // Only selected getters are read from here on. They sit at the high end of their views, where
    // a getter bound to its slot number instead of its column would be noticed.
    SCOPED_TRACE(layout);
    Ref<IMims_AB_PRODDAT> prod = Supports<IMims_AB_PRODDAT>(rdt.get());
    ASSERT_TRUE(prod);
    EXPECT_EQ(prod->GetColumn33(), "c33");
    EXPECT_EQ(prod->GetColumn23(), "c23");
    // Column 27 is the highest in this view but stands in the 18th slot, so a value of "c18" would
    // mean that the slot number was used as the column.
    Ref<IMims_AB_ACTIVECOMPOSITION> ac = Supports<IMims_AB_ACTIVECOMPOSITION>(rdt.get());
    EXPECT_EQ(ac->GetColumn27(), "c27");
    Ref<IMims_MANXXDAT> mx = Supports<IMims_MANXXDAT>(rdt.get());
    // Column 30 is in the fifth slot of this view, while in the PACKDAT view below it is in the
    // 30th. Both must return the same text from the same row.
    EXPECT_EQ(mx->GetColumn30(), "c30");
    Ref<IMims_AB_PACKDAT> pack = Supports<IMims_AB_PACKDAT>(rdt.get());
    EXPECT_EQ(pack->GetColumn30(), "c30");
  }
}

}  // namespace
