// The transcription test of encapsulated data and reference pointers:
// properties, positions and slot orders written out from the type
// descriptions, independently of the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

TEST(HL7EncapsulatedTranscription, ReadAndWriteTheirOwnPositions) {
  // The fixture text spells its own positions, so a property that reads "1.3" took subcomponent 3
  // of component 1. The 0 places the value over the whole field rather than inside one component.
  CheckType<THL7ED>({"THL7ED", 0, "1.1&1.2&1.3^2^3^4^5",
                     {{"NameSpaceID", "1.1"},
                      {"UniversalID", "1.2"},
                      {"UniversalIDType", "1.3"},
                      {"MainTypeData", "2"},
                      {"DataSubType", "3"},
                      {"Encoding", "4"},
                      {"Data", "5"}}});
  // The pointer takes component 1 here, which moves the three HD parts to component 2: NameSpaceID
  // reads 2.1, where the encapsulated data has it at 1.1.
  CheckType<THL7RP>({"THL7RP", 0, "1^2.1&2.2&2.3^3^4",
                     {{"Pointer", "1"},
                      {"NameSpaceID", "2.1"},
                      {"UniversalID", "2.2"},
                      {"UniversalIDType", "2.3"},
                      {"TypeOfData", "3"},
                      {"SubType", "4"}}});
}

// The source application and the application id are the value itself as an HD.
TEST(HL7EncapsulatedTranscription, HDViewsAreTheValuesThemselves) {
  Ref<IHL7Message> message(new THL7_Message);
  // One field serves both values: the first reads its HD from component 1 (A, B, C), the second
  // from component 2, so "C" and "2.2" show which component was used.
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|A&B&C^2.1&2.2&2.3\r");
  auto ed = Ref<THolder<THL7ED>>::adopt(new THolder<THL7ED>(message, 0));
  // The cast yields the address of the HD base inside the value, so equality means that no
  // separate object was made.
  EXPECT_EQ(ed->value.GetSourceApplication().get(), static_cast<IHL7HD*>(&ed->value));
  EXPECT_EQ(ed->value.GetSourceApplication()->GetUniversalIDType(), "C");
  auto rp = Ref<THolder<THL7RP>>::adopt(new THolder<THL7RP>(message, 0));
  EXPECT_EQ(rp->value.GetApplicationID().get(), static_cast<IHL7HD*>(&rp->value));
  EXPECT_EQ(rp->value.GetApplicationID()->GetUniversalID(), "2.2");
}

TEST(HL7EncapsulatedTranscription, PublishedProperties) {
  CheckNames("THL7ED", {"NameSpaceID", "UniversalID", "UniversalIDType", "SourceApplication", "MainTypeData",
                        "DataSubType", "Encoding", "Data"});
  CheckNames("THL7RP",
             {"NameSpaceID", "UniversalID", "UniversalIDType", "Pointer", "ApplicationID", "TypeOfData", "SubType"});
}

TEST(HL7EncapsulatedTranscription, SlotOrders) {
  V ed = Pairs({"SourceApplication", "MainTypeData", "DataSubType", "Encoding", "Data"});
  ed.insert(ed.end(), {"LoadFromStream", "SaveToStream", "LoadFromString", "ClearAll", "SaveToString",
                       "GetDecodedData", "GetTypeCodes", "GetDataSubTypeCode", "GetDataTypeCode", "GetDataDigest",
                       "SetDataSubTypeCode", "SetDataTypeCode"});
  EXPECT_EQ(Slots<IHL7ED>(), ed);
  // Getters and setters do not alternate here, for example GetTypeCodes stands between GetPointer
  // and SetPointer, so the list is spelled out.
  EXPECT_EQ(Slots<IHL7RP>(), (V{"GetPointer", "GetTypeCodes", "SetPointer", "GetApplicationID", "GetSubTypeCode",
                                "GetTypeOfDataCode", "SetApplicationID", "GetTypeOfData", "SetTypeOfData",
                                "GetSubType", "SetSubTypeCode", "SetTypeOfDataCode", "SetSubType"}));
  // The ids are repeated as text, so a changed id in the interface fails here.
  EXPECT_EQ(IHL7ED::IID, MakeGUID("{84828B23-220E-11D2-9803-006097A41EF8}"));
  EXPECT_EQ(IHL7RP::IID, MakeGUID("{84828B06-220E-11D2-9803-006097A41EF8}"));
}

}  // namespace
