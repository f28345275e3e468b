#pragma once
// TdmORUProcess: the reader of a batch of ORU^R01 result messages. It
// parses one message or a file batch, selects one message at a time,
// checks it against its own ORU_R01 map and hands out the selected
// message's segments through the result cursor (patient group, order group,
// observation). It can stamp a control id into the header and give a
// stand-alone copy of the file header.
//
//   Ref<IProcessORU> oru(new TdmORUProcess);
//   oru->LoadFromText(batchText);
//   Ref<IMESSAGE_ORU> view = oru->GetORU(0);
//   view->SetOBRIndex(1);
//   int32_t observations = view->GetOBXCount();
//
// Made without owner and held only through its interfaces; a query for
// IInterface answers the IMESSAGE_RESULT face.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/readers/readerpaths.h"

// The 35 lines of the reader's map text, comments included.
const TStringList& ORUMapLines();

class TdmORUProcess : public Implements<TebInterfacedObject, IMESSAGE_RESULT, IProcessORU, IMESSAGE_ORU> {
 public:
  TdmORUProcess();
  ~TdmORUProcess() override;

  // IProcessORU
  Ref<IMESSAGE_ORU> GetORU(int32_t index) override;
  void LoadFromText(const std::string& text) override;
  int32_t GetMessageCount() override;
  std::string GetTextWithControlID(const std::string& controlID) override;
  Ref<IFHS> GetFHS() override;

  // IMESSAGE_RESULT
  Ref<IPID> GetPID() override;
  std::string GetMessageType() override;
  int32_t GetPIDCount() override;
  int32_t GetPIDIndex() override { return paths_.PIDIndex; }
  void SetPIDIndex(int32_t index) override { paths_.PIDIndex = index; }
  Ref<IOBX> GetOBX() override;
  int32_t GetOBXCount() override;
  int32_t GetOBXIndex() override { return paths_.OBXIndex; }
  void SetOBXIndex(int32_t index) override { paths_.OBXIndex = index; }
  Ref<IOBR> GetOBR() override;
  int32_t GetOBRCount() override;
  int32_t GetOBRIndex() override { return paths_.OBRIndex; }
  void SetOBRIndex(int32_t index) override { paths_.OBRIndex = index; }
  Ref<IMSH> GetMSH() override;
  Ref<IORC> GetORC() override;
  int32_t GetORCCount() override;
  Ref<IPV1> GetPV1() override;
  int32_t GetPV1Count() override;

  // IMESSAGE_ORU
  Ref<ICTI> GetCTI(int32_t index) override;
  int32_t GetCTICount() override;
  Ref<IDSC> GetDSC() override;
  int32_t GetDSCCount() override;
  Ref<INTE> GetOBR_NTE(int32_t index) override;
  int32_t GetOBR_NTECount() override;
  Ref<INTE> GetOBX_NTE(int32_t index) override;
  int32_t GetOBX_NTECount() override;
  Ref<IPD1> GetPD1() override;
  int32_t GetPD1Count() override;
  Ref<INTE> GetPID_NTE(int32_t index) override;
  int32_t GetPID_NTECount() override;
  Ref<IPV2> GetPV2() override;
  int32_t GetPV2Count() override;

  THL7ComboBase& Combo() { return *combo_; }
  THL7Map& Map() { return *map_; }

 private:
  template <class I>
  Ref<I> Get(const std::string& path) {
    return readers::SegmentAt<I>(*combo_->GetHL7Decoder(), map_->SegmentIndex(path));
  }
  int32_t Count(const std::string& path) const { return map_->SegmentCount(path); }
  THL7MsgTranslator& Translator() { return *combo_->GetHL7Decoder(); }

  std::unique_ptr<THL7ComboBase> combo_;
  std::unique_ptr<THL7Map> map_;
  readers::TResultPaths paths_;
};
