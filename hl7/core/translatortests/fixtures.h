#pragma once
// What the translator tests share: a message component over a real raw
// message, small segment classes registered by name ("THL7ZY1" ... and the
// prefixed "THL7XZY1"), and a look into the real log's file.
#include <atomic>
#include <cstdint>
#include <string>

#include "hl7/message/hl7message.h"
#include "hl7/typed/hl7objects.h"
#include "hl7/core/hl7translator.h"
#include "hl7/core/messagecomponent.h"
#include "platform/classes.h"

namespace hl7test {

// The data directory of this test run (ends in "/").
const std::string& DataDirectory();
void RegisterTestSegments();

// The test registrar's fixed values; its message ids are "TESTID-" and a
// count of the ids issued so far.
inline constexpr const char* kHomeNamespace = "TESTSITE";
inline constexpr const char* kHomeUniversalID = "{6E1C0E52-3B7A-4D8E-9F21-5A0C7B3E9D14}";
inline constexpr const char* kApplicationNamespace = "ZUDAZ_TESTS";
inline constexpr const char* kApplicationUniversalID = "ZUDAZ_TESTS:bench";
std::atomic<int>& MessageIDsIssued();
void RegisterTestRegistrar();

// Segment objects alive now, over all test segment classes.
std::atomic<int>& SegmentsAlive();

// A component that answers IHL7Message (and IHL7MessageEx) with its own raw
// message, until Answer(false).
class TTestMessageComponent : public TComponent {
 public:
  explicit TTestMessageComponent(TComponent* owner = nullptr) : TComponent(owner), message_(new THL7_Message) {}
  THL7_Message& Message() { return *message_; }
  void Answer(bool answer) { answer_ = answer; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (answer_ && iid == IHL7Message::IID) {
      *obj = static_cast<IHL7Message*>(message_.get());
      return true;
    }
    if (answer_ && iid == IHL7MessageEx::IID) {
      *obj = static_cast<IHL7MessageEx*>(message_.get());
      return true;
    }
    return TComponent::GetInterface(iid, obj);
  }

 private:
  Ref<THL7_Message> message_;
  bool answer_ = true;
};

struct ITestFields : IInterface {
  static constexpr TGUID IID = MakeGUID("{6C0E4B51-9A7D-4E2B-8F13-2D5A7C9E1B40}");
  using Parent = IInterface;
  virtual std::string GetField(int32_t field) = 0;
  virtual void SetField(int32_t field, const std::string& value) = 0;
};

// Plain segments with string fields; HL7Assign copies fields 1 to 3 (but
// class 3 has no copy of its own).
template <int N>
class TTestSegmentClass : public Implements<THL7MessageSegment, ITestFields> {
 public:
  TTestSegmentClass() { ++SegmentsAlive(); }
  std::string GetField(int32_t field) override {
    SetFieldNo(field);
    return GetComponentValue(0, 0);
  }
  void SetField(int32_t field, const std::string& value) override {
    SetFieldNo(field);
    SetComponentValue(value, 0, 0);
  }
  void HL7Assign(IInterface* source) override {
    if constexpr (N == 3) THL7MessageSegment::HL7Assign(source);  // raises: no copy of its own
    Ref<ITestFields> from = As<ITestFields>(source);
    if (!from) return;
    for (int32_t f = 1; f <= 3; ++f) SetField(f, from->GetField(f));
  }
  std::string ClassName() const override { return "TTestSegmentClass" + std::to_string(N); }
  // Public, as a generated class's: the class registry makes only classes
  // it could also destroy.
  ~TTestSegmentClass() override { --SegmentsAlive(); }
};

// A translator bound to a message component of its own, the segments of
// text in it.
struct TBound {
  THL7Message component;
  THL7MsgTranslator translator{nullptr};

  THL7_Message& Raw() { return *component.MessageObject(); }

  // Segments separated by CR; a text that does not start with a header is
  // built segment by segment, as the parser refuses it.
  explicit TBound(const std::string& text = {}) {
    translator.SetMessageComponent(&component);
    if (text.empty()) return;
    THL7_Message& m = Raw();
    if (text.rfind("MSH", 0) == 0 || text.rfind("FHS", 0) == 0) {
      m.SetHL7MessageString(text);
    } else {
      size_t at = 0;
      while (at < text.size()) {
        const size_t end = text.find('\r', at);
        const std::string line = text.substr(at, end - at);
        m.SetSegmentText(m.AddSegment(line.substr(0, 3)), line);
        at = end + 1;
      }
    }
    translator.Refresh();
  }
};

// The class name of a typed object ("" for none).
std::string ClassOf(IInterface* object);

// True once the real log's file holds text (waits for the writer thread,
// for a few seconds at most).
bool LogFileHolds(const std::string& text);

}  // namespace hl7test
