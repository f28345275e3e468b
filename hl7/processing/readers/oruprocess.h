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
#include "hl7/processing/readers/resultcursor.h"

// The 35 lines of the reader's map text, comments included.
const TStringList& ORUMapLines();

class TdmORUProcess : public readers::TResultCursor<IMESSAGE_RESULT, IProcessORU, IMESSAGE_ORU> {
 public:
  TdmORUProcess();
  ~TdmORUProcess() override;

  // IProcessORU
  Ref<IMESSAGE_ORU> GetORU(int32_t index) override;
  void LoadFromText(const std::string& text) override;
  int32_t GetMessageCount() override;
  std::string GetTextWithControlID(const std::string& controlID) override;
  Ref<IFHS> GetFHS() override;

  // IMESSAGE_RESULT: the cursor's, and the type of the selected message.
  std::string GetMessageType() override;

  // IMESSAGE_ORU: the cursor's, and these.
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

 protected:
  THL7Map& CursorMap() override { return *map_; }
  THL7MsgTranslator& CursorTranslator() override { return Translator(); }

 private:
  THL7MsgTranslator& Translator() { return *combo_->GetHL7Decoder(); }

  std::unique_ptr<THL7ComboBase> combo_;
  std::unique_ptr<THL7Map> map_;
};
