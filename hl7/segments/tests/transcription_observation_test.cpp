// The transcription test of the observation result and request segments,
// the OBX-3 suffix, the OBR-20 pairs and the order details: slot orders and
// positions written out from the type descriptions, independently of the
// tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"
#include "platform/classes.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

V Cat(V a, const V& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Count, indexed getter and setter of a repeating field, as its slots say.
V Indexed(const std::string& p) { return {"Get" + p + "Count", "Get" + p, "Set" + p}; }

Ref<THL7MessageSegment> MakeSegment(const std::string& cls, const Ref<IHL7Message>& m, int32_t index) {
  auto* segment = dynamic_cast<THL7MessageSegment*>(FindClass(cls).NewObject());
  EXPECT_NE(segment, nullptr) << cls;
  Ref<THL7MessageSegment> out = Ref<THL7MessageSegment>::adopt(segment);
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return out;
}

// Each plain property reads its label and writes only its place.
void CheckFields(const char* cls, const std::string& segment, const std::vector<TExpect>& expected) {
  SCOPED_TRACE(cls);
  for (const TExpect& e : expected) {
    SCOPED_TRACE(e.property);
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + segment + "\r");
    Ref<THL7MessageSegment> object = MakeSegment(cls, m, 1);
    const THL7AccessorMap* accessors = FindHL7Accessors(cls);
    ASSERT_NE(accessors, nullptr);
    auto it = accessors->find(e.property);
    ASSERT_NE(it, accessors->end());
    EXPECT_EQ(it->second.get(*object).text, e.label);
    ASSERT_TRUE(it->second.set);
    const std::string before = m->GetSegmentText(1);
    it->second.set(*object, THL7Value::Of(std::string("X")));
    std::vector<std::string> want = Tokens(before);
    for (std::string& t : want)
      if (t == e.label) t = "X";
    EXPECT_EQ(Tokens(m->GetSegmentText(1)), want) << m->GetSegmentText(1);
  }
}

// "OBX|1|2|...|n": every field holds its number.
std::string Numbered(const std::string& id, int n) {
  std::string out = id;
  for (int i = 1; i <= n; ++i) out += "|" + std::to_string(i);
  return out;
}

TEST(HL7ObservationTranscription, SlotOrders) {
  EXPECT_EQ(Slots<IOBX>(),
            Cat(Cat(Cat(Cat(Cat(Pairs({"Set_ID", "Value_Type", "Observation_Identifier", "Observation_SubID"}),
                                {"GetObservationValueCount", "GetObservationValue", "SetObservationValue"}),
                            Cat(Pairs({"Units", "References_Range"}), Indexed("AbnormalFlag"))),
                        Cat(Pairs({"Probability"}), Indexed("NatureOfAbnormalTest"))),
                    Cat(Pairs({"Observ_Results_Status", "Date_Last_Obs_Normal_Values", "User_Defined_Access_Checks",
                               "Date_Of_Observation", "Producers_ID", "Responsible_Observer"}),
                        Indexed("ObservationMethod"))),
                V{"AddObservationValue", "AddAbnormalFlag", "AddNatureOfAbnormalTest", "AddObservationMethod"}));
  EXPECT_EQ(Slots<IOBXSuffix>(), Pairs({"ObservationIDSuffix"}));
  EXPECT_EQ(Slots<IOBXRawValue>(), V{"GetRawObservationValue"});
  EXPECT_EQ(Slots<IHL7OBR20QLD>(), (V{"GetValues", "SetValues", "SetNamedValue", "GetPacked", "SetPacked"}));
  EXPECT_EQ(Slots<IOBROrders>(),
            Cat(Cat(Pairs({"CervicalSmear", "SmearSite", "SmearAppearance", "IUCD", "AbnormalBleeding", "PostNatal",
                           "PostMenopausal", "Pregnant", "LNMP", "GestationalAge"}),
                    V{"IsOrdered", "SetOrdered"}),
                Cat(Pairs({"Fasting", "HormonalTherapy", "Radiotherapy"}),
                    V{"BeginUpdate", "EndUpdate", "GetOrderedList", "GetHeight", "GetWeight", "SetHeight",
                      "SetWeight"})));
  const V obr =
      Cat(Cat(Cat(Cat(Pairs({"Set_ID", "Placer_Order_No", "Filler_Order_No", "Universal_Service_ID", "Priorty",
                             "Requested_Date", "Observation_Date", "Observation_End_Date", "CollectionVolume"}),
                      Indexed("CollectorIdentifier")),
                  Cat(Cat(Pairs({"Specimen_Action_Code", "Danger_Code", "Relevent_Clinical_Info",
                                 "Specimen_Received_Date", "SpecimenSource"}),
                          Indexed("OrderingProvider")),
                      Indexed("OrderCallbackPhone"))),
              Cat(Cat(Pairs({"Placer_Field_1", "Placer_Field_2", "Filler_Field_1", "Filler_Field_2",
                             "Result_Status_Date", "ChargeToPractice", "Diagnostic_Serv_Sect_ID", "Result_Status",
                             "ParentResult"}),
                      Cat(Indexed("QuantityTiming"), Indexed("ResultCopiesTo"))),
                  Cat(Cat(Pairs({"Parent", "Transport_Mode"}), Indexed("ReasonForStudy")),
                      Cat(Pairs({"PrincipalResultInterpreter"}),
                          Cat(Cat(Indexed("AssistantResultInterpreter"), Indexed("Technician")),
                              Indexed("Transcriptionist")))))),
          Cat(Cat(Pairs({"Scheduled_Date", "No_Sample_Containers"}),
                  Cat(Indexed("TransportLogistics"), Indexed("CollectorsComment"))),
              Cat(Pairs({"Transport_Arrangement_Responsibility", "Transport_Arranged", "Escort_Required"}),
                  Indexed("PlannedPatientTransportComment"))));
  const V tail = {"AddCollectorIdentifier",
                  "AddOrderingProvider",
                  "AddOrderCallbackPhone",
                  "AddQuantityTiming",
                  "AddResultCopiesTo",
                  "AddReasonForStudy",
                  "AddAssistantResultInterpreter",
                  "AddTechnician",
                  "AddTranscriptionist",
                  "AddTransportLogistics",
                  "AddCollectorsComment",
                  "AddPlannedPatientTransportComment",
                  "GetCollectors_Comment_List",
                  "GetCollector_Identifier_List",
                  "GetFillerField1",
                  "GetOrders",
                  "GetOrdering_Provider_List",
                  "GetOrder_Callback_Phone_No_List",
                  "GetPKIProcessed",
                  "GetPlanned_Patient_Transport_Comment_List",
                  "GetProcedureCode",
                  "GetProcedureCodeModifier",
                  "GetProcedure_Code_Modifier_List",
                  "GetReason_For_Study_List",
                  "GetResult_Copies_To_List",
                  "GetTransport_Logistic_List",
                  "GetProcedureCodeModifierCount",
                  "SetPKIProcessed",
                  "SetProcedureCode",
                  "SetProcedureCodeModifier"};
  EXPECT_EQ(Slots<IOBR>(), Cat(obr, tail));
  EXPECT_EQ(Slots<IOBR>().size(), 128u);
  EXPECT_TRUE((std::is_base_of_v<IHL7MA, IHL7NA>));
}

TEST(HL7ObservationTranscription, PlainFieldsAtTheirHL7Positions) {
  CheckFields("THL7OBX", Numbered("OBX", 17),
              {{"Set_ID", "1"},
               {"Observation_SubID", "4"},
               {"References_Range", "7"},
               {"Probability", "9"},
               {"Observ_Results_Status", "11"},
               {"Date_Last_Obs_Normal_Values", "12"},
               {"User_Defined_Access_Checks", "13"},
               {"Date_Of_Observation", "14"}});
  CheckFields("THL7OBX", "OBX|1|ST|3.1.1&3.1.2^3.2", {{"ObservationIDSuffix", "3.1.2"}});
  CheckFields("THL7OBR", Numbered("OBR", 50),
              {{"Set_ID", "1"},
               {"Priorty", "5"},
               {"Requested_Date", "6"},
               {"Observation_Date", "7"},
               {"Observation_End_Date", "8"},
               {"Specimen_Action_Code", "11"},
               {"Relevent_Clinical_Info", "13"},
               {"Specimen_Received_Date", "14"},
               {"Placer_Field_1", "18"},
               {"Placer_Field_2", "19"},
               {"Filler_Field_1", "20"},
               {"Filler_Field_2", "21"},
               {"Result_Status_Date", "22"},
               {"Diagnostic_Serv_Sect_ID", "24"},
               {"Result_Status", "25"},
               {"Transport_Mode", "30"},
               {"Scheduled_Date", "36"},
               {"No_Sample_Containers", "37"},
               {"Transport_Arranged", "41"},
               {"Escort_Required", "42"}});
}

// Every composite child reads its own field: the first part of each.
TEST(HL7ObservationTranscription, CompositeChildrenAtTheirFields) {
  std::string text = "MSH|^~\\&|LAB\rOBX";
  for (int i = 1; i <= 17; ++i) text += "|" + std::to_string(i) + "a^" + std::to_string(i) + "b";
  text += "~17c^17d\rOBR";
  for (int i = 1; i <= 45; ++i) text += "|" + std::to_string(i) + "a^" + std::to_string(i) + "b";
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString(text + "\r");
  Ref<THL7MessageSegment> obxObject = MakeSegment("THL7OBX", m, 1);
  Ref<IOBX> obx = Supports<IOBX>(static_cast<IHL7SegmentAccess*>(obxObject.get()));
  ASSERT_TRUE(obx);
  EXPECT_EQ(obx->GetObservation_Identifier()->GetIdentifier(), "3a");
  EXPECT_EQ(obx->GetUnits()->GetText(), "6b");
  EXPECT_EQ(obx->GetProducers_ID()->GetIdentifier(), "15a");
  EXPECT_EQ(obx->GetResponsible_Observer()->GetFamilyName(), "16b");
  EXPECT_EQ(obx->GetObservationMethodCount(), 2);
  EXPECT_EQ(obx->GetObservationMethod(1)->GetText(), "17d");
  EXPECT_EQ(obx->GetAbnormalFlag(0), "8a");

  Ref<THL7MessageSegment> obrObject = MakeSegment("THL7OBR", m, 2);
  Ref<IOBR> obr = Supports<IOBR>(static_cast<IHL7SegmentAccess*>(obrObject.get()));
  ASSERT_TRUE(obr);
  EXPECT_EQ(obr->GetPlacer_Order_No()->GetEntityIdentifier(), "2a");
  EXPECT_EQ(obr->GetFiller_Order_No()->GetNameSpaceID(), "3b");
  EXPECT_EQ(obr->GetUniversal_Service_ID()->GetText(), "4b");
  EXPECT_EQ(obr->GetCollectionVolume()->GetQuantity(), "9a");
  EXPECT_EQ(obr->GetCollectorIdentifier(0)->GetFamilyName(), "10b");
  EXPECT_EQ(obr->GetDanger_Code()->GetIdentifier(), "12a");
  EXPECT_EQ(obr->GetSpecimenSource()->GetAdditives(), "15b");
  EXPECT_EQ(obr->GetOrderingProvider(0)->GetIDNumber(), "16a");
  EXPECT_EQ(obr->GetOrderCallbackPhone(0)->GetFullNumber(), "17a");
  EXPECT_EQ(obr->GetChargeToPractice()->GetDollarAmount()->GetQuantity(), "23a");
  EXPECT_EQ(obr->GetParentResult()->GetObservationIdentifier()->GetIdentifier(), "26a");
  EXPECT_EQ(obr->GetQuantityTiming(0)->GetInterval()->GetRepeatPattern(), "27b");
  EXPECT_EQ(obr->GetResultCopiesTo(0)->GetFamilyName(), "28b");
  EXPECT_EQ(obr->GetParent()->GetParentsPlacerOrderNumber()->GetEntityIdentifier(), "29a");
  EXPECT_EQ(obr->GetReasonForStudy(0)->GetText(), "31b");
  EXPECT_EQ(obr->GetPrincipalResultInterpreter()->GetStartDate(), "32b");
  EXPECT_EQ(obr->GetAssistantResultInterpreter(0)->GetStartDate(), "33b");
  EXPECT_EQ(obr->GetTechnician(0)->GetStartDate(), "34b");
  EXPECT_EQ(obr->GetTranscriptionist(0)->GetStartDate(), "35b");
  EXPECT_EQ(obr->GetTransportLogistics(0)->GetIdentifier(), "38a");
  EXPECT_EQ(obr->GetCollectorsComment(0)->GetText(), "39b");
  EXPECT_EQ(obr->GetTransport_Arrangement_Responsibility()->GetIdentifier(), "40a");
  EXPECT_EQ(obr->GetPlannedPatientTransportComment(0)->GetText(), "43b");
  EXPECT_EQ(obr->GetProcedureCode()->GetIdentifier(), "44a");
  EXPECT_EQ(obr->GetProcedureCodeModifier(0)->GetText(), "45b");
  EXPECT_EQ(obr->GetProcedureCodeModifierCount(), 1);
}

TEST(HL7ObservationTranscription, PublishedProperties) {
  CheckNames("THL7OBX", {"Set_ID", "Value_Type", "Observation_Identifier", "Observation_SubID", "Units",
                         "References_Range", "Probability", "Observ_Results_Status", "Date_Last_Obs_Normal_Values",
                         "User_Defined_Access_Checks", "Date_Of_Observation", "Producers_ID", "Responsible_Observer",
                         "ObservationIDSuffix", "RawObservationValue"});
  CheckNames("THL7OBR20QLD", {"Packed", "FieldText"});
}

}  // namespace
