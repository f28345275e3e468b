#pragma once
// TResultCursor: the result cursor both result readers hand out as
// IMESSAGE_RESULT, over a text map validated against the selected message:
// the patient group (REPEAT1), the order group (REPEAT2) and the
// observation, each chosen by its index, and their segments and counts.
// A reader derives from it with the faces it implements (IMESSAGE_RESULT
// among them) and says which map and translator the cursor reads.
//
//   class TdmORUProcess : public readers::TResultCursor<IMESSAGE_RESULT, IProcessORU, IMESSAGE_ORU> { ... };
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7translator.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/readers/readerpaths.h"

namespace readers {

template <class... Faces>
class TResultCursor : public Implements<TebInterfacedObject, Faces...> {
 public:
  Ref<IPID> GetPID() override { return Get<IPID>(paths_.Patient() + ",PID=0"); }
  int32_t GetPIDCount() override { return Count("REPEAT1"); }
  int32_t GetPIDIndex() override { return paths_.PIDIndex; }
  void SetPIDIndex(int32_t index) override { paths_.PIDIndex = index; }
  Ref<IOBX> GetOBX() override { return Get<IOBX>(paths_.Observation()); }
  int32_t GetOBXCount() override { return Count(paths_.Order() + ",OBR=0,OBX"); }
  int32_t GetOBXIndex() override { return paths_.OBXIndex; }
  void SetOBXIndex(int32_t index) override { paths_.OBXIndex = index; }
  Ref<IOBR> GetOBR() override { return Get<IOBR>(paths_.Order() + ",OBR"); }
  int32_t GetOBRCount() override { return Count(paths_.Patient() + ",REPEAT2"); }
  int32_t GetOBRIndex() override { return paths_.OBRIndex; }
  void SetOBRIndex(int32_t index) override { paths_.OBRIndex = index; }
  Ref<IMSH> GetMSH() override { return SegmentAt<IMSH>(CursorTranslator(), 0); }
  Ref<IORC> GetORC() override { return Get<IORC>(paths_.Order() + ",ORC=0"); }
  int32_t GetORCCount() override { return Count(paths_.Order() + ",ORC"); }
  Ref<IPV1> GetPV1() override { return Get<IPV1>(paths_.Patient() + ",PV1=0"); }
  int32_t GetPV1Count() override { return Count(paths_.Patient() + ",PV1"); }

 protected:
  // What the cursor reads: the map validated against the translator's
  // current message.
  virtual THL7Map& CursorMap() = 0;
  virtual THL7MsgTranslator& CursorTranslator() = 0;

  // The segment at path of the map, as I; empty where the path names none.
  template <class I>
  Ref<I> Get(const std::string& path) {
    return SegmentAt<I>(CursorTranslator(), CursorMap().SegmentIndex(path));
  }
  int32_t Count(const std::string& path) { return CursorMap().SegmentCount(path); }

  TResultPaths paths_;
};

}  // namespace readers
