#pragma once
// TdmORXHandler: the reader of a result query's reply, a batch of result
// messages (ORU^R01 and its variants, ORF^R02, acknowledgements and a few
// administrative messages). Loading checks the first message for server
// errors; selecting a message validates it against the map of its type and
// trigger event; the result cursor then walks it.
//
//   Ref<IMESSAGE_ORX> orx;
//   NewORXHandler(reply, orx);                     // "No results", server errors
//   Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 0);
//
// Made without owner and held only through its interfaces; a query for
// IInterface answers the IMESSAGE_HANDLER face.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7translator.h"
#include "hl7/core/messagecomponent.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/readers/readerpaths.h"

// The handler's map text (ten maps with their comment lines) and aliases.
const TStringList& ORXMapLines();
const TStringList& ORXMapAliases();

class TdmORXHandler : public Implements<TebInterfacedObject, IMESSAGE_HANDLER, IMESSAGE_ORX, IMESSAGE_RESULT> {
 public:
  TdmORXHandler();
  ~TdmORXHandler() override;

  // IMESSAGE_ORX
  Ref<IMESSAGE_RESULT> GetResult(int32_t messageIndex, int32_t pidIndex, int32_t obrIndex) override;
  void CheckResponse() override;
  void LoadFromText(const std::string& text) override;
  int32_t GetMessageCount() override;
  int32_t GetSelectedMessage() override { return selectedMessage_; }
  void SelectMessage(int32_t index) override;
  THL7MsgTranslator* GetTranslator() override { return translator_.get(); }
  TdmORXHandler* GetHandlerObject() override { return this; }
  Ref<IFHS> GetFHS() override;
  std::string GetControlID() override;

  // IMESSAGE_RESULT
  Ref<IPID> GetPID() override;
  std::string GetMessageType() override { return messageType_; }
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

  // IMESSAGE_HANDLER
  int32_t GetHandlerKind() override { return 0; }
  Ref<IInterface> GetHandlerInterface() override;
  bool GetFlagA() override { return true; }
  bool GetFlagB() override { return true; }

  THL7Map& Map() { return *map_; }
  // How often a message was validated (SelectMessage of a new index).
  int32_t ValidationCount() const { return validations_; }

 private:
  template <class I>
  Ref<I> Get(const std::string& path) {
    return readers::SegmentAt<I>(*translator_, map_->SegmentIndex(path));
  }
  int32_t Count(const std::string& path) const { return map_->SegmentCount(path); }

  std::unique_ptr<THL7Map> map_;
  std::unique_ptr<THL7Message> message_;
  std::unique_ptr<THL7MsgTranslator> translator_;
  readers::TResultPaths paths_;
  int32_t selectedMessage_ = -1;
  int32_t validations_ = 0;
  std::string messageType_;
};

// A new handler over text (loaded and checked); its IMESSAGE_ORX.
void NewORXHandler(const std::string& text, Ref<IMESSAGE_ORX>& handler);
