// The typed HL7 object examples of docs/object-model.md, compiled and run;
// the last test checks that every C++ block of that section appears here.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "framework/core/tests/guide_check.h"
#include "hl7/typed/hl7objects.h"
#include "platform/classes.h"

namespace doc {

// [field object]
struct IHL7Code : IInterface {
  static constexpr TGUID IID = MakeGUID("{9E4B3A10-7C2D-4F85-B1E6-3D0A5C7F2B01}");
  using Parent = IInterface;
  virtual std::string GetIdentifier() = 0;
  virtual std::string GetText() = 0;
};

class THL7Code : public Implements<THL7MessageBase, IHL7Code> {
 public:
  using Implements::Implements;  // THL7Code(THL7MessageSegment* owner)
  std::string GetIdentifier() override { return GetNestedValue(OuterComponent(), 1, 0); }
  std::string GetText() override { return GetNestedValue(OuterComponent(), 2, 0); }
};
// [/field object]

// [segment object]
struct IZNT : IInterface {
  static constexpr TGUID IID = MakeGUID("{9E4B3A10-7C2D-4F85-B1E6-3D0A5C7F2B02}");
  using Parent = IInterface;
  virtual std::string GetComment() = 0;
  virtual Ref<IHL7Code> GetCode(int32_t index) = 0;  // ZNT-2 repeats
  virtual int32_t CodeCount() = 0;
};

class THL7ZNT : public Implements<THL7MessageSegment, IZNT> {
 public:
  THL7ZNT() : code_(this) {
    code_.SetFieldNo(StoredField(2));
    AddChild(&code_);
  }
  std::string GetComment() override {
    SetFieldNo(StoredField(3));
    return GetComponentValue(0, 0);
  }
  Ref<IHL7Code> GetCode(int32_t index) override {
    code_.SetRepetition(index + 1);  // the same object each time, moved on
    return Ref<IHL7Code>(&code_);   // counts on the segment
  }
  int32_t CodeCount() override {
    SetFieldNo(StoredField(2));
    return GetRepeatCount();
  }

 private:
  THL7Code code_;  // a member: freed with the segment
};
// [/segment object]

// [by name]
void RegisterNotes() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass<THL7ZNT>(); });
}

Ref<THL7MessageSegment> NewSegment(const std::string& id, const Ref<IHL7Message>& message) {
  const TClassInfo info = FindClass("THL7" + UpperCase(id));  // EClassNotFound when unknown
  if (!info.NewObject) throw Exception(info.Name + " cannot be made by name");
  std::unique_ptr<TObject> made(info.NewObject());
  auto* segment = dynamic_cast<THL7MessageSegment*>(made.get());
  if (!segment) throw Exception(info.Name + " is not a segment class");
  Ref<THL7MessageSegment> held = Ref<THL7MessageSegment>::adopt(segment);
  made.release();  // held has the creator's count now
  held->SetMessage(message);
  return held;
}
// [/by name]

}  // namespace doc

namespace {
using namespace doc;

class TNotASegment : public TPersistent {};

TEST(ObjectModelHL7Guide, SegmentAndFieldObjectsReadTheMessage) {
  // [use]
  Ref<IHL7Message> message(new THL7_Message);
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZNT|1|A1^First~B2^Second|checked\r");
  Ref<THL7ZNT> note = Ref<THL7ZNT>::adopt(new THL7ZNT);  // takes the creator's count of 1
  note->SetMessage(message);
  note->SetSegmentIndex(1);
  Ref<IHL7Code> second = note->GetCode(1);
  note = nullptr;                         // second still holds the segment
  std::string text = second->GetText();  // "Second"
  // [/use]
  EXPECT_EQ(text, "Second");
  EXPECT_EQ(second->GetIdentifier(), "B2");
  Ref<IZNT> znt = Supports<IZNT>(second);  // the field object's QueryInterface answers its own interfaces
  EXPECT_FALSE(znt);
}

TEST(ObjectModelHL7Guide, SegmentsAreMadeByName) {
  RegisterNotes();
  Ref<IHL7Message> message(new THL7_Message);
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZNT|1|A1^First~B2^Second|checked\r");
  Ref<THL7MessageSegment> made = NewSegment("znt", message);
  EXPECT_EQ(made->GetRefCount(), 1);
  made->SetSegmentIndex(1);
  Ref<IZNT> note = Supports<IZNT>(static_cast<IHL7SegmentAccess*>(made.get()));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->GetComment(), "checked");
  EXPECT_EQ(note->CodeCount(), 2);
  EXPECT_EQ(made->GetFieldValue(2, 1, 2, 0), "First");

  RegisterClass<TNotASegment>("THL7ZXX");
  const std::pair<const char*, const char*> refused[] = {
      {"zyy", "Class THL7ZYY not found"},
      {"zxx", "THL7ZXX is not a segment class"},
  };
  for (const auto& [id, messageText] : refused) {
    try {
      NewSegment(id, message);
      ADD_FAILURE() << id;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), messageText);
    }
  }
}

TEST(ObjectModelHL7Guide, GuideShowsOnlyCodeFromThisFile) {
  guide_check::ExpectGuideCodeIn("docs/object-model.md", __FILE__, "hl7/core/tests", 4,
                                 {.Only = {"Typed HL7 objects"}, .Skip = {}});
}

}  // namespace
