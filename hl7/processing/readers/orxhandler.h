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
#include "hl7/processing/readers/resultcursor.h"

// The handler's map text (ten maps with their comment lines) and aliases.
const TStringList& ORXMapLines();
const TStringList& ORXMapAliases();

class TdmORXHandler : public readers::TResultCursor<IMESSAGE_HANDLER, IMESSAGE_ORX, IMESSAGE_RESULT> {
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

  // IMESSAGE_RESULT: the cursor's; an ORF reply has no ORC or PV1 in its map.
  std::string GetMessageType() override { return messageType_; }
  int32_t GetORCCount() override;
  int32_t GetPV1Count() override;

  // IMESSAGE_HANDLER
  int32_t GetHandlerKind() override { return 0; }
  Ref<IInterface> GetHandlerInterface() override;
  bool GetFlagA() override { return true; }
  bool GetFlagB() override { return true; }

  THL7Map& Map() { return *map_; }
  // How often a message was validated (SelectMessage of a new index).
  int32_t ValidationCount() const { return validations_; }

 protected:
  THL7Map& CursorMap() override { return *map_; }
  THL7MsgTranslator& CursorTranslator() override { return *translator_; }

 private:
  std::unique_ptr<THL7Map> map_;
  std::unique_ptr<THL7Message> message_;
  std::unique_ptr<THL7MsgTranslator> translator_;
  int32_t selectedMessage_ = -1;
  int32_t validations_ = 0;
  std::string messageType_;
};

// A new handler over text (loaded and checked); its IMESSAGE_ORX.
void NewORXHandler(const std::string& text, Ref<IMESSAGE_ORX>& handler);
