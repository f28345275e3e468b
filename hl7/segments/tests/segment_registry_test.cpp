// The segment registry after RegisterHL7Segments(): every segment class of
// the system is found by its id through the segment store, whatever the
// id's case; an unknown id gives none; registering again changes nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <typeinfo>

#include "hl7/core/hl7translator.h"
#include "hl7/segments/gen/registry.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/register.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

// The common 52 in their registration order, then the classes of the
// groups of their own.
const char* const kSegmentIds[] = {
    "ADD", "AL1", "BHS", "BLG", "BTS", "DB1", "DSC", "DSP", "EQL", "ERQ", "ERR", "EVN", "FHS", "FTS", "MRG", "MSH",
    "MSA", "NK1", "NPU", "NTE", "OBR", "OBX", "ORC", "PD1", "PID", "PV1", "PV2", "QAK", "QRD", "QRF", "RDF", "RDT",
    "SPR", "URD", "URS", "VTQ", "MFA", "MFI", "MFE", "RXO", "RXC", "RXR", "IN1", "IN2", "IN3", "CTI", "ZUA", "ZUS",
    "RF1", "PRD", "CTD", "DG1",
    "ZZ1", "ZZ2", "ZZ3", "ZZ4", "ZZ5", "ZZ6", "ZZ7", "ZZ8", "ZZ9", "ZED", "STF", "OM1", "OM5", "ZDL", "ZSU",
    "SCH", "ARQ", "RGS", "AIG", "AIL", "AIP", "AIS", "APR", "VAR", "GOL", "PRB", "PTH", "ROL", "ZDG", "ZDE",
    "ZSN", "ZDS", "ZAD", "ZTD", "ZCD", "ZTB", "ZCB", "ZME", "ZTV"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(HL7SegmentRegistry, EverySegmentClassIsFoundByItsId) {
  static_assert(std::size(kSegmentIds) == 91);
  RegisterHL7Segments();
  Ref<IHL7Message> message(new THL7_Message);
  message->SetHL7MessageString("MSH|^~\\&|LAB\r");
  TSegmentStore store;
  for (const char* id : kSegmentIds) {
    SCOPED_TRACE(id);
    const std::string cls = std::string("THL7") + id;
    for (const std::string& asked : {std::string(id), Lower(id)}) {
      THL7MessageSegment* made = store.GetSegment(asked, message);
      ASSERT_NE(made, nullptr) << asked;
      EXPECT_EQ(TypeNameOf(typeid(*made)), cls);
    }
  }
  EXPECT_EQ(store.ObjectCount(), 91u);
}

// A segment class registered after the store was first asked for its id.
class TLateSegment : public THL7MessageSegment {};

TEST(HL7SegmentRegistry, AnUnknownIdGivesNoneAndIsNotRemembered) {
  RegisterHL7Segments();
  Ref<IHL7Message> message(new THL7_Message);
  TSegmentStore store;
  for (const char* id : {"ZQQ", "XYZ", "ZZ0", ""}) {
    EXPECT_EQ(store.GetSegment(id, message), nullptr) << id;
    EXPECT_EQ(store.FindCache(id, ""), nullptr) << id;
  }
  EXPECT_EQ(store.ObjectCount(), 0u);
  RegisterClass<TLateSegment>("THL7ZQQ");
  EXPECT_NE(dynamic_cast<TLateSegment*>(store.GetSegment("zqq", message)), nullptr);
  store.Clear();
  UnRegisterClass("THL7ZQQ");
}

TEST(HL7SegmentRegistry, RegisteringAgainChangesNothing) {
  RegisterHL7Segments();
  RegisterHL7Segments();
  EXPECT_NO_THROW(RegisterHL7SegmentClasses());
  for (const char* id : kSegmentIds) {
    const std::string cls = std::string("THL7") + id;
    std::optional<TClassInfo> found = GetClass(cls);
    ASSERT_TRUE(found) << cls;
    TObject* made = found->NewObject();
    EXPECT_EQ(TypeNameOf(typeid(*made)), cls);
    delete made;
  }
}

}  // namespace
