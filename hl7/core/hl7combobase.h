#pragma once
// THL7ComboBase: the component through which the system builds, parses,
// stores and checks HL7 messages. It owns a raw message component and a
// translator bound to it, keeps the translator in step with the message,
// and turns the error segments of a reply into exceptions.
//
//   THL7ComboBase combo(nullptr);
//   combo.SetMessageText(replyText);
//   combo.CheckResponse();   // EHL7ResponseException from an ERR segment
//
// Beside it: a summary of an HL7 text, single typed segments made and
// rendered, the sort of OBX runs, and single values read straight from the
// raw message at a segment's index.
#include <cstdint>
#include <memory>
#include <string>

#include "hl7/message/hl7message.h"
#include "hl7/core/hl7translator.h"
#include "hl7/core/messagecomponent.h"
#include "platform/classes.h"

class THL7ComboBase : public TComponent {
 public:
  explicit THL7ComboBase(TComponent* owner);
  // Frees the translator, then the message.
  ~THL7ComboBase() override;

  // An empty message again, IndividualMessages off.
  virtual void Clear();
  // Walks every message of the batch: an ERR segment, an MSA whose code is
  // neither "AA" nor "CA", or an MFA-4 of "U" is logged and raised (the
  // response exception built from the ERR, EHL7ResponseException,
  // EHL7AccessException), naming the sending facility and application of
  // the message's MSH. IndividualMessages is restored on every exit.
  virtual void CheckResponse();

  // Read by the sending descendant: when true, a reply is checked.
  bool GetException_on_Error() const { return exceptionOnError_; }
  void SetException_on_Error(bool value) { exceptionOnError_ = value; }
  THL7Message* GetHL7Message() const { return message_.get(); }
  THL7MsgTranslator* GetHL7Decoder() const { return decoder_.get(); }

  // Parses text (the EHL7Parser... family on a fault).
  void SetMessageText(const std::string& text);
  // The message becomes a copy of source (see THL7_Message::CopyFrom).
  void SetMessageFrom(const THL7_Message& source);
  // Through a plan of source (see THL7_Message::CopyFrom).
  void SetMessageFrom(const THL7_Message& source, const THL7CopyPlan& plan);
  void LoadFromFile(const std::string& fileName);
  // Creates or replaces the file with GetMessageText, nothing added.
  void SaveToFile(const std::string& fileName);
  // Every segment followed by a carriage return.
  std::string GetMessageText();
  // The typed segment added (empty when its id has no class).
  Ref<IInterface> AddSegment(const std::string& id);
  // A new MSH with the site's defaults; EIntfCastError when the MSH class
  // does not answer IMSH.
  Ref<IMSH> AddMSH();
  // A new RDT row; EIntfCastError when the RDT class does not answer IRDT.
  Ref<IRDT> AddRDT();

 private:
  [[noreturn]] void RaiseFromERR(int32_t index, const std::string& facility, const std::string& application);

  std::unique_ptr<THL7Message> message_;
  // Shared only so that the message's handler can tell it is gone.
  std::shared_ptr<THL7MsgTranslator> decoder_;
  bool exceptionOnError_ = true;
};

// What GetHL7MessageSummary finds in an HL7 text.
struct THL7MessageSummary {
  std::string ControlID;  // FHS-9 of a file, else MSH-10 of the first message
  std::string DateOfMessage;
  std::string MessageType;
  std::string TriggerEvent;
  std::string FileControlID;  // FHS-11
};
// The summary of text (parsed in a combo of its own): the first MSH's
// date, type and trigger event, and the file header's ids when there is one.
THL7MessageSummary GetHL7MessageSummary(const std::string& text);

// A new typed segment: a copy of source when given, else one with the
// defaults of a new segment. It keeps its own reference to its message,
// so it outlives the temporary combo it was made in.
Ref<IInterface> CreateHL7Segment(const std::string& id, IInterface* source);
// The HL7 text of a copy of source (no line end).
std::string HL7SegmentToText(const std::string& id, IInterface* source);

// The value at one position of segment `segment`, positioned as a typed
// object positions the message (first repetition): field is the stored
// field number, component and subComponent 0 when not given. OBX-1, OBX-4
// and MFA-4 are read this way, giving the texts the OBX and MFA interfaces
// give without needing those classes.
std::string ReadHL7Value(IHL7Message* message, int32_t segment, int32_t field, int32_t component,
                         int32_t subComponent);

// -1, 0 or 1: a and b compared part by part at ".", each part a whole
// number (0 when it is not one); missing parts count as 0.
int CompareOBXKeys(const std::string& a, const std::string& b);

// Sorts every run of two or more consecutive OBX segments from start (an
// index of the translator's current view) to the last by OBX-4, equal
// sub-ids by OBX-1, exchanging segments in the message. The translator's
// ids are not refreshed: only OBX segments move.
void SortOBXSegments(THL7MsgTranslator& translator, int32_t start);
void SortOBXSegments(THL7ComboBase& combo, int32_t start);
