#pragma once
// The processing driver: runs one parsed HL7 text (a message, a batch or a
// file) message by message. Each message is validated against its
// structure map inside a transaction, handed to the processor class
// registered as "THL7" + type + "_" + event (or "THL7" + type, or an
// alias's), and acknowledged; a failure rolls back and answers an error
// acknowledgement (MSA-1 "AE", the exception in MSA-6 and ERR). It also
// saves received batches in the folder of received messages
// (messagefolder.h).
//
//   THL7DoIt* doIt = new THL7DoIt(module, &in, &out, &outMessage, &params, &maps);
//   doIt->ProcessSynchronous(false);
//   std::string reply = out.GetMessageIntf()->GetHL7MessageString();
//
// This system registers no processor, so every message that reaches the
// look-up is answered "No processing defined for "<type>_<event>"".
// A driver belongs to one thread at a time.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7translator.h"
#include "hl7/core/messagecomponent.h"
#include "hl7/message/segmenttemplate.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/messagefolder.h"
#include "platform/classes.h"
#include "platform/datetime.h"

class THL7DoIt;
class THL7ParamObj;
class THL7Security;

// A header field of a received message read where the read must not fail
// in its turn (the answer to a failing message, the module's batch check):
// none when the field does not decode.
template <class Read>
std::optional<std::string> ReadReceivedField(Read&& read) noexcept {
  try {
    return read();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

struct IProcessHL7 : IInterface {
  static constexpr TGUID IID = MakeGUID("{4FC8E912-C0A1-496E-BF77-E613EECDAB5B}");
  using Parent = IInterface;
  virtual bool Handles(const std::string& messageType, const std::string& triggerEvent) = 0;
  virtual void Process() = 0;
  virtual THL7Map* GetHL7Map() = 0;
  virtual void Attach(THL7DoIt* driver) = 0;
  virtual bool ProducesReply() = 0;
  virtual std::string GetReplyMessageType() = 0;
  virtual std::string GetReplyTriggerEvent() = 0;
  virtual void SetHL7Map(THL7Map* map) = 0;
  virtual std::string GetTriggerEvent() = 0;
  virtual bool WantsAckSegment() = 0;
  virtual bool WantsReplyHeader() = 0;
  virtual int32_t GetPGPKey() = 0;
  virtual std::string GetInfo() = 0;
};

// What a processor asks of the data manager "HL7UTIL" for its reply's key.
struct IHL7KeyTypes : IInterface {
  static constexpr TGUID IID = MakeGUID("{6E1F9A0C-3B52-4D8E-A7C4-2F90B1D63E18}");
  using Parent = IInterface;
  virtual int32_t GetKeyType(const std::string& userName, uint8_t encryptionType) = 0;
};

// The base of message processors, registered by name; made by name, then
// Create(driver).
class THL7ProcessorBase : public Implements<TebInterfacedObject, IProcessHL7> {
 public:
  // The virtual constructor's work: the driver's maps, translators and
  // parameters; KeyType -1.
  virtual void Create(THL7DoIt* driver);

  bool Handles(const std::string& messageType, const std::string& triggerEvent) override;
  THL7Map* GetHL7Map() override { return map_; }
  void Attach(THL7DoIt* driver) override;
  bool ProducesReply() override { return true; }
  std::string GetReplyMessageType() override { return "ACK"; }
  std::string GetReplyTriggerEvent() override;
  void SetHL7Map(THL7Map* map) override { map_ = map; }
  std::string GetTriggerEvent() override { return {}; }
  bool WantsAckSegment() override { return true; }
  bool WantsReplyHeader() override { return true; }
  // Asked once of the data manager "HL7UTIL"; a failure asks again for
  // etNone and is logged.
  int32_t GetPGPKey() override;
  std::string GetInfo() override { return {}; }

  virtual std::string GetMessageType() = 0;
  // handled true makes text the reply's trigger event.
  virtual void GetReplyTriggerEventOverride(std::string& text, bool& handled);
  // EHL7FailedMethod "ProcessBlobMessage should be overriden".
  virtual void ProcessBlobMessage();

 protected:
  THL7Map* map_ = nullptr;
  THL7Translator* in_ = nullptr;
  THL7Translator* out_ = nullptr;
  THL7DoIt* driver_ = nullptr;
  THL7ParamObj* params_ = nullptr;
  int32_t keyType_ = -1;
};

class THL7DoIt : public TInterfacedComponent {
 public:
  // Reads SERVER/MESSAGEDIR (the data directory + "ACTIVE" when unset, and
  // then written back) and makes it and its "ARCHIVE" folder (0700).
  THL7DoIt(TComponent* owner, THL7MsgTranslator* in, THL7MsgTranslator* out, THL7Message* outMessage,
           THL7ParamObj* params, THL7Map* maps);
  ~THL7DoIt() override;

  virtual void OpenBatchHeaders();
  virtual void CloseBatchTrailers();
  // The processor of the current message; EHL7UnknownMessage "No processing
  // defined for "<type>_<event>"" when no class is registered for it.
  virtual Ref<IProcessHL7> GetProcessor();
  // The same look-up answering none instead of raising; the driver's runs
  // use it.
  virtual Ref<IProcessHL7> FindProcessor();
  virtual void BeginTransaction();
  virtual void CommitTransaction();
  virtual void RollbackTransaction();
  virtual void PostData();
  virtual void ProcessSynchronous(bool batchHeaders);
  virtual void ProcessAsynchronous(bool batchHeaders);
  virtual void ProcessEach(bool batchHeaders);

  void ValidateMessage();
  // The received text under the next number free in both folders
  // (10 digits, ".ark", made exclusively) with its ".Username" side file.
  void SaveMessage(const std::string& text, THL7Security& security);
  void WriteAckFile(const std::string& text);
  // Moves the saved file and its side files into the archive; never
  // replaces a file there.
  void ArchiveMessage();
  std::string ElapsedMilliseconds();
  void Reset();

  THL7MsgTranslator* InTranslator() const { return in_; }
  THL7MsgTranslator* OutTranslator() const { return out_; }
  THL7Map* HL7Map() const { return maps_; }
  THL7ParamObj* ParameterObject() const { return params_; }
  THL7Message* OutHL7Message() const { return outMessage_; }
  const std::string& MessageDir() const { return folder_->Folder(); }
  const std::string& ArchiveDir() const { return folder_->ArchiveFolder(); }
  const std::string& SavedFileName() const { return savedFileName_; }
  void ClearSavedFileName() { savedFileName_.clear(); }
  const TStringList& ValidationErrors() const { return validationErrors_; }
  bool Result() const { return result_; }
  void SetStartTime(TDateTime value) { startTime_ = value; }
  const std::string& MessageType() const { return messageType_; }
  const std::string& TriggerEvent() const { return triggerEvent_; }
  const std::string& AckedControlID() const { return ackedControlID_; }
  // Drops the cached processors.
  void ReleaseProcessors();
  // The messages of the received text (by index) the parser refused, each
  // with the parser's exception: each run answers them with its error
  // acknowledgement and goes on with the others. Kept until set again.
  void SetRefusedMessages(std::map<int32_t, std::exception_ptr> refused) { refused_ = std::move(refused); }

 private:
  enum class TMode { Synchronous, Asynchronous, Each };
  void Run(TMode mode, bool batchHeaders);
  // The current message through currentProcessor_: reply header, MSA,
  // checks and Process; raises what fails.
  void ProcessCurrent(TMode mode, bool firstOfBatch, int32_t& processed);
  void BuildReplyHeader(const std::string& type, const std::string& event);
  void BuildMSA();
  // The error acknowledgement of e: MSA-1 "AE" and MSA-6 on the reply's MSA
  // (added when there is none yet), and an ERR.
  void WriteErrorAck(const std::exception& e);
  // The MSA of an error answer to the current message, when none was added
  // for it.
  void AddErrorMSA(const std::string& className, const std::string& text);
  void CopyHeaderToBatch();
  void Transaction(const char* text, const char* key);
  // The message of GetProcessor's error, for the type and event last looked up.
  std::string UnknownMessageText() const;
  // MSH-9's type and event of the current message into messageType_ and
  // triggerEvent_ (both empty without an MSH, or when it raises).
  void ReadMessageType();
  // FindProcessor for the type and event read last.
  Ref<IProcessHL7> FindProcessorForType();

  THL7MsgTranslator* in_;
  THL7MsgTranslator* out_;
  THL7Message* outMessage_;
  THL7ParamObj* params_;
  THL7Map* maps_;
  TDateTime startTime_;
  TStringList validationErrors_;
  std::unique_ptr<TMessageFolder> folder_;
  std::string savedFileName_;
  Ref<IProcessHL7> processor_, currentProcessor_;
  std::string messageType_, triggerEvent_, ackedControlID_;
  // The last "type_event" no class answered, while no processor has been
  // found since: a batch of unknown messages looks each class up once.
  std::string missingKey_;
  Ref<IInterface> replyMSH_, replyMSA_, replyFHS_, replyBHS_, replyBTS_, replyFTS_;
  bool result_ = false;
  std::string errorMessage_, errorCommaText_;  // WriteErrorAck's last message and its lines as comma text
  // A batch failing message after message answers each with the same MSA
  // (but for MSA-2) and ERR: kept under the error's class and text, and
  // copied into each answer.
  THL7SegmentTemplate errorMSA_, errorERR_;
  std::map<int32_t, std::exception_ptr> refused_;
};
