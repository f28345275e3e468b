/*
 * Couples an HL7 message component with a translator that gives segment-level access to it. Text
 * and copies go into the message, whose handler refreshes the translator; segments are then read
 * and added through the translator. On top of this sit the check of a reply for reported errors
 * and routines that summarise a message, create a single segment or render one as text, some
 * through a temporary combo. The last part sorts runs of OBX segments in place by a dotted numeric
 * key.
 */
#include "hl7/core/hl7combobase.h"

#include <memory>
#include <optional>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/restoreonexit.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"

// ---- THL7ComboBase -------------------------------------------------------

THL7ComboBase::THL7ComboBase(TComponent* owner)
    : TComponent(owner), message_(std::make_unique<THL7Message>(nullptr)),
      decoder_(std::make_shared<THL7MsgTranslator>(nullptr)) {
  // The translator receives a bare pointer, so the message component has to outlive this binding.
  decoder_->SetMessageComponent(message_.get());
  // A message a load replaced keeps this handler, and segments handed out
  // keep such messages past the combo: the handler must not reach a freed
  // translator.
  std::weak_ptr<THL7MsgTranslator> decoder = decoder_;
  message_->SetOnNewMessages([decoder](TObject*) {
    if (const std::shared_ptr<THL7MsgTranslator> d = decoder.lock()) d->Refresh();
  });
}

// The translator goes first because it was given a bare pointer to the message. From then on the
// message's handler finds its weak pointer expired and does nothing.
THL7ComboBase::~THL7ComboBase() {
  decoder_.reset();
  message_.reset();
}

// Detaching and attaching again makes the translator bind afresh to the emptied message, although
// the component is the same one. Individual-message mode ends up off.
void THL7ComboBase::Clear() {
  decoder_->Clear();
  message_->Clear();
  decoder_->SetMessageComponent(nullptr);
  decoder_->SetMessageComponent(message_.get());
  decoder_->SetIndividualMessages(false);
}

// The message's handler, set once above and kept by the component across
// inner messages, refreshes the translator after a parse or a copy.
void THL7ComboBase::SetMessageText(const std::string& text) { message_->SetHL7MessageString(text); }

void THL7ComboBase::SetMessageFrom(const THL7_Message& source) { message_->MessageObject()->CopyFrom(source); }

void THL7ComboBase::SetMessageFrom(const THL7_Message& source, const THL7CopyPlan& plan) {
  message_->MessageObject()->CopyFrom(source, plan);
}

// A load replaces the inner message, so the translator is refreshed here explicitly.
void THL7ComboBase::LoadFromFile(const std::string& fileName) {
  message_->LoadFromFile(fileName);
  decoder_->Refresh();
}

void THL7ComboBase::SaveToFile(const std::string& fileName) { SaveStringToFile(fileName, GetMessageText()); }

std::string THL7ComboBase::GetMessageText() { return message_->GetHL7MessageString(); }

Ref<IInterface> THL7ComboBase::AddSegment(const std::string& id) {
  return decoder_->GetSegment(decoder_->AddSegment(id));
}

namespace {

std::string SenderText(const std::string& facility, const std::string& application) {
  return "MSH.SendingFacility=\"" + facility + "\", MSH.SendingApplication=\"" + application + "\"";
}

}  // namespace

// Walks the messages one at a time and raises on the first reported failure; a reply without one
// returns quietly. The sender named in the error is that of the latest MSH read, and is empty if
// none came before.
void THL7ComboBase::CheckResponse() {
  THL7MsgTranslator& t = *decoder_;
  // Individual-message mode makes the segment indexes below relative to the current message. The
  // earlier mode comes back on every way out, including a raise.
  const TRestoreOnExit restore([&t](bool v) { t.SetIndividualMessages(v); }, t.GetIndividualMessages(), true);

  std::string facility, application;
  const int32_t messages = t.GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    t.SetCurrentMessage(m);
    const int32_t count = t.GetSegmentCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::string id = UpperCase(t.GetSegmentName(i));
      if (id == "MSH") {
        if (Ref<IMSH> msh = As<IMSH>(t.GetSegment(i))) {
          facility = HDToText(msh->GetSending_Facility().get());
          application = HDToText(msh->GetSending_Application().get());
        }
      } else if (id == "ERR") {
        RaiseFromERR(i, facility, application);
      } else if (id == "MSA") {
        Ref<IMSA> msa = As<IMSA>(t.GetSegment(i));
        if (!msa) continue;
        const std::string code = msa->GetAcknowledgement_Code();
        // Any code but these two counts as a failure, an empty one included. After an accepted MSA
        // the loop goes on, so a following ERR still raises.
        if (code == "AA" || code == "CA") continue;
        // An ERR directly behind the MSA has the detail, so it takes precedence over the text
        // built from the MSA. The bound keeps i + 1 inside the message.
        if (i + 1 < count && t.GetSegmentName(i + 1) == "ERR") RaiseFromERR(i + 1, facility, application);
        const std::string condition = msa->GetError_Condition()->GetText();
        const std::string text = "Bad ACK returned ClassName=\"" + ClassName() + "\", ErrorCondition=\"" + condition +
                                 "\" by " + SenderText(facility, application);
        GetFramework()->GetLog()->Log(2, text, condition);
        E_Factory()->RaiseError<EHL7ResponseException>(this, text);
      } else if (id == "MFA") {
        // MFA-4 (a CE) read from the raw message: identifier and text.
        const Ref<IHL7Message> held = t.GetMessageIntf();
        // held keeps the message alive while the bare pointer is used for the reads.
        IHL7Message* message = held.get();
        // Raw reads need the segment's index in the whole message, not its index within the
        // current one.
        const int32_t at = t.MessageIndex(i);
        if (ReadHL7Value(message, at, 4, 1, 0) != "U") continue;
        E_Factory()->RaiseError<EHL7AccessException>(
            this, "MFA.Error_Return_Code.Text=\"" + ReadHL7Value(message, at, 4, 2, 0) + "\", " +
                      SenderText(facility, application));
      }
    }
  }
}

// Logs before raising. If the segment does not offer IERR, the logged text stays empty and the
// error is raised all the same.
void THL7ComboBase::RaiseFromERR(int32_t index, const std::string& facility, const std::string& application) {
  Ref<IInterface> segment = decoder_->GetSegment(index);
  std::string text;
  if (Ref<IERR> err = As<IERR>(segment)) text = err->GetError_Code_And_Location(0)->GetCodeIdentifyingError()->GetText();
  GetFramework()->GetLog()->Log(
      2, "ERR Segment returned in \"" + ClassName() + "\" by " + SenderText(facility, application), text);
  E_Factory()->RaiseResponseError(this, Supports<IHL7ErrorCodes>(segment).get());
}

Ref<IMSH> THL7ComboBase::AddMSH() { return As<IMSH>(AddSegment("MSH")); }

Ref<IRDT> THL7ComboBase::AddRDT() { return As<IRDT>(AddSegment("RDT")); }

// ---- Stand-alone routines ------------------------------------------------

THL7MessageSummary GetHL7MessageSummary(const std::string& text) {
  // Reads up to the first MSH and stops there. With an FHS name id "F1" and a message control id
  // "M7", ControlID is "F1" and the date and type come from the MSH; without an FHS, ControlID is
  // "M7".
  THL7MessageSummary out;
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  const int32_t count = t.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string id = t.GetSegmentName(i);
    if (SameText(id, "MSH")) {
      Ref<IMSH> msh = As<IMSH>(t.GetSegment(i));
      if (!msh) break;
      // A file's own id stays: the first message does not replace it.
      if (out.ControlID.empty()) out.ControlID = msh->GetMessage_Control_ID();
      out.DateOfMessage = msh->GetDate_Of_Message();
      Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
      out.MessageType = type->GetMessageType();
      out.TriggerEvent = type->GetTriggerEvent();
      break;
    }
    if (SameText(id, "FHS")) {
      if (Ref<IFHS> fhs = t.GetFHS()) {
        out.ControlID = fhs->GetName_ID();
        out.FileControlID = fhs->GetControl_ID();
      }
    }
  }
  return out;
}

Ref<IInterface> CreateHL7Segment(const std::string& id, IInterface* source) {
  const std::string upper = UpperCase(id);
  // A copy, and a header or batch frame (which a translator fills with
  // defaults), are made by a combo; any other new segment is its class over
  // a raw message of its own, as a combo would leave it: queries build
  // one for every request.
  if (source || IsHL7HeaderSegmentId(upper) || upper == "BTS" || upper == "FTS") {
    THL7ComboBase combo(nullptr);
    if (source) return combo.GetHL7Decoder()->AddSegmentFrom(id, source);
    return combo.AddSegment(id);
  }
  // The class is found by name, so "obx" looks for "THL7OBX". An unregistered id gives an empty
  // reference, not an error.
  const std::optional<TClassInfo> found = GetClass("THL7" + upper);
  if (!found || !found->NewObject) return {};
  // Owns the object until the cast has succeeded, so a class that is not a segment is freed on the
  // early return.
  std::unique_ptr<TObject> made(found->NewObject());
  auto* segment = dynamic_cast<THL7MessageSegment*>(made.get());
  if (!segment) return {};
  made.release();
  // Adopts the creator's count: the segment goes with its last holder.
  Ref<IInterface> out = Ref<IInterface>::adopt(static_cast<IHL7SegmentAccess*>(segment));
  Ref<IHL7Message> message(new THL7_Message);
  // The index has to be taken before the message is moved into the segment, which from then on
  // holds it.
  const int32_t index = message->AddSegment(upper);
  segment->SetMessage(std::move(message));
  segment->SetSegmentIndex(index);
  return out;
}

std::string HL7SegmentToText(const std::string& id, IInterface* source) {
  THL7ComboBase combo(nullptr);
  combo.GetHL7Decoder()->AddSegmentFrom(id, source);
  // The combo starts with an empty message, so the added segment is at index 0.
  return combo.GetHL7Message()->GetSegmentText(0);
}

// ---- Raw reads and the OBX sort --------------------------------------------

std::string ReadHL7Value(IHL7Message* message, int32_t segment, int32_t field, int32_t component,
                         int32_t subComponent) {
  // Moves the message's own cursor and leaves it at the place read, so a caller must not count on
  // its earlier position. The reset clears what a previous read left, and repetition 0 is always
  // the one read.
  message->ResetPosition();
  message->SetSegmentIndex(segment);
  message->SetRepeatNo(0);
  message->SetFieldNo(field);
  message->SetComponentNo(component);
  message->SetSubComponentNo(subComponent);
  return message->GetValue();
}

namespace {

// Takes the part starting at at and moves at past the dot. For "1.12" it gives 1 with at = 2, then
// 12 with at = 5, one past the size, which marks the key as used up. A part that is not a number
// counts as 0.
int32_t KeyPart(const std::string& key, size_t& at) {
  const size_t dot = key.find('.', at);
  const std::string part = key.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
  at = dot == std::string::npos ? key.size() + 1 : dot + 1;
  int32_t value = 0;
  return TryStrToInt(part, value) ? value : 0;
}

// One run of OBX segments sorted with the translator's exchange.
class TOBXSorter {
 public:
  explicit TOBXSorter(THL7MsgTranslator& translator) : translator_(translator) {}

  // Quicksort over first to last, both inclusive. The pivot is a position, since comparisons read
  // the segments where they now stand. Keys 3, 1, 2 become 1, 3, 2 in the first pass and 1, 2, 3
  // in the second.
  void Sort(int32_t first, int32_t last) {
    int32_t i;
    do {
      i = first;
      int32_t j = last;
      int32_t pivot = (first + last) / 2;
      do {
        while (Compare(i, pivot) < 0) ++i;
        while (Compare(j, pivot) > 0) --j;
        if (i <= j) {
          translator_.ExchangeSegments(i, j);
          // The exchange may have moved the pivot segment; its position must follow, or the rest
          // of the pass would compare against another key.
          if (pivot == i) {
            pivot = j;
          } else if (pivot == j) {
            pivot = i;
          }
          ++i;
          --j;
        }
      } while (i <= j);
      // The left part is sorted by recursion, the right part by the next turn of the outer loop.
      if (first < j) Sort(first, j);
      first = i;
    } while (i < last);
  }

 private:
  std::string Read(int32_t index, int32_t field) {
    const int32_t at = translator_.MessageIndex(index);
    return ReadHL7Value(translator_.GetMessageIntf().get(), at, field, 0, 0);
  }
  int Compare(int32_t a, int32_t b) {
    // Orders by OBX-4, the sub-id. When those texts are equal, OBX-1 is appended as a further
    // part: sub-id "1.2" with set ids 3 and 10 compares "1.2.3" with "1.2.10".
    std::string keyA = Read(a, 4);
    std::string keyB = Read(b, 4);
    if (keyA == keyB) {
      keyA += "." + Read(a, 1);
      keyB += "." + Read(b, 1);
    }
    return CompareOBXKeys(keyA, keyB);
  }

  THL7MsgTranslator& translator_;
};

}  // namespace

// Compares part by part as numbers, so "2" comes before "10". A key that has run out supplies 0,
// which makes "1" equal to "1.0".
int CompareOBXKeys(const std::string& a, const std::string& b) {
  size_t atA = 0, atB = 0;
  while (atA <= a.size() || atB <= b.size()) {
    const int32_t partA = atA <= a.size() ? KeyPart(a, atA) : 0;
    const int32_t partB = atB <= b.size() ? KeyPart(b, atB) : 0;
    if (partA != partB) return partA < partB ? -1 : 1;
  }
  return 0;
}

void SortOBXSegments(THL7MsgTranslator& translator, int32_t start) {
  const int32_t count = translator.GetSegmentCount();
  int32_t runStart = -1;
  // Runs one step past the last segment so that a run reaching the end is closed and sorted too.
  // For OBR, OBX, OBX, OBR, OBX from 0, segments 1 to 2 are sorted and the single OBX at 4 is left
  // as it is.
  for (int32_t i = start; i <= count; ++i) {
    const bool obx = i < count && translator.GetSegmentName(i) == "OBX";
    if (obx && runStart < 0) runStart = i;
    if (!obx && runStart >= 0) {
      if (i - 1 > runStart) TOBXSorter(translator).Sort(runStart, i - 1);
      runStart = -1;
    }
  }
}

void SortOBXSegments(THL7ComboBase& combo, int32_t start) { SortOBXSegments(*combo.GetHL7Decoder(), start); }
