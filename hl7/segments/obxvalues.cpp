// The value object classes of OBX-5: one per data type, over the type's
// data-type object and copy routine.

#include "hl7/segments/obxvalues.h"

#include <utility>

#include "hl7/segments/hl7classes_gen.h"
#include "platform/sysutils.h"

Ref<IInterface> THL7OBXBase::GetRepetitionValue(int32_t rep) {
  THL7MessageBase& inner = Inner();
  inner.SetRepetition(rep);
  return Ref<IInterface>(static_cast<IInterface*>(static_cast<IHL7Assignable*>(&inner)));
}

bool THL7OBXBase::SupportsDataType(const std::string& code) { return SameText(code, GetDataType()); }

void THL7OBXBase::ClearObservationValues(int32_t count) {
  for (int32_t rep = 1; rep <= count; ++rep) ClearObservationValue(rep);
}

namespace {

// The inner object as interface I; every inner object answers its type's.
template <class I>
Ref<I> InnerAs(THL7MessageBase& inner) {
  return Supports<I>(static_cast<IHL7Assignable*>(&inner));
}

// A value object over an inner object of class Data, copied as interface I
// with Copy; Code is the code it serves.
template <class Data, class I, void (*Copy)(I*, I*)>
class TOBXTyped : public THL7OBXBase {
 public:
  TOBXTyped(THL7MessageSegment* owner, const char* code) : THL7OBXBase(owner), inner_(owner), code_(code) {
    AddChild(&inner_);
  }
  std::string GetDataType() override { return code_; }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    inner_.SetRepetition(rep);
    const Ref<I> from = As<I>(value);
    Copy(from.get(), InnerAs<I>(inner_).get());
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }
  Data inner_;

 private:
  const char* code_;
};

// The coded values: CE, CF, CWE and CNE are one type to it.
class TOBXCE : public TOBXTyped<THL7CE, IHL7CE, AssignCE> {
 public:
  TOBXCE(THL7MessageSegment* owner, const char* code) : TOBXTyped(owner, code) {}
  bool SupportsDataType(const std::string& code) override {
    for (const char* c : {"CE", "CF", "CWE", "CNE"})
      if (SameText(code, c)) return true;
    return false;
  }
};

// A range of two dates; no value empties both.
class TOBXDR : public TOBXTyped<THL7DR, IHL7DR, AssignDR> {
 public:
  explicit TOBXDR(THL7MessageSegment* owner) : TOBXTyped(owner, "DR") {}
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    if (value) return TOBXTyped::SetObservation_Value(rep, value);
    inner_.SetRepetition(rep);
    inner_.SetRangeStartDate(std::string());
    inner_.SetRangeEndDate(std::string());
  }
};

// A time stamp: a value's simple text becomes its time.
class TOBXTS : public THL7OBXBase {
 public:
  explicit TOBXTS(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "TS"; }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    inner_.SetRepetition(rep);
    const Ref<IHL7SimpleTypes> from = As<IHL7SimpleTypes>(value);
    inner_.SetFormattedTime(from ? from->GetSimpleTypeValue(false) : std::string());
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7TS inner_;
};

// Formatted text; a value that is no simple value raises message.
template <class Data>
class TOBXText : public THL7OBXBase {
 public:
  TOBXText(THL7MessageSegment* owner, const char* code, const char* message)
      : THL7OBXBase(owner), inner_(owner), code_(code), message_(message) {
    AddChild(&inner_);
  }
  std::string GetDataType() override { return code_; }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    inner_.SetRepetition(rep);
    const Ref<IHL7SimpleTypes> from = Supports<IHL7SimpleTypes>(value);
    if (value && !from) throw Exception(message_);
    AssignSimpleTypes(from.get(), static_cast<IHL7SimpleTypes*>(&inner_));
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }
  Data inner_;

 private:
  const char* code_;
  const char* message_;
};

class TOBXFT : public TOBXText<THL7FT> {
 public:
  explicit TOBXFT(THL7MessageSegment* owner) : TOBXText(owner, "FT", "No interfaces to work with FT OBX") {}
};

// Text is read as one value, its repetitions joined, and written as one.
class TOBXTX : public TOBXText<THL7TX> {
 public:
  explicit TOBXTX(THL7MessageSegment* owner)
      : TOBXText(owner, "TX", "Must Support SimpleType Interface in OBX TX Type") {}
  Ref<IInterface> GetRepetitionValue(int32_t rep) override {
    if (rep > 1) throw Exception("Only Check First Value");
    return TOBXText::GetRepetitionValue(rep);
  }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    if (rep > 1) throw Exception("Text values are converted to Free Text, only set first value");
    TOBXText::SetObservation_Value(rep, value);
  }
  // Only the first repetition is writable here, so a change of type removes
  // every repetition, the last first.
  void ClearObservationValues(int32_t count) override {
    THL7MessageSegment* segment = Owner();
    for (int32_t rep = count; rep >= 1; --rep) segment->DeleteFieldItem(FieldNo(), rep);
  }
};

// ST, DT, TM and NM: one text, written as given (never wrapped).
class TOBXSimpleTypes : public THL7OBXBase {
 public:
  explicit TOBXSimpleTypes(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return std::string(); }
  bool SupportsDataType(const std::string& code) override {
    for (const char* c : {"ST", "DT", "TM", "NM"})
      if (SameText(code, c)) return true;
    return false;
  }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    inner_.SetRepetition(rep);
    const Ref<IHL7SimpleTypes> from = As<IHL7SimpleTypes>(value);
    const auto unwrapped = HL7WrapFor(GetMessage(), false);
    AssignSimpleTypes(from.get(), static_cast<IHL7SimpleTypes*>(&inner_));
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7SimpleTypes inner_;
};

// The empty code and the HL7 null: whatever is given, the value is empty.
// It serves both codes, so reading such an OBX again clears nothing.
class TOBXNull : public THL7OBXBase {
 public:
  explicit TOBXNull(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "SimpleTypes"; }
  bool SupportsDataType(const std::string& code) override { return code.empty() || code == "\"\""; }
  void SetObservation_Value(int32_t rep, IInterface*) override {
    inner_.SetRepetition(rep);
    inner_.SetSimpleTypeValue(std::string());
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7NullSimpleTypes inner_;
};

template <class Data, class I, void (*Copy)(I*, I*)>
std::unique_ptr<THL7OBXBase> Typed(THL7MessageSegment* owner, const char* code) {
  return std::make_unique<TOBXTyped<Data, I, Copy>>(owner, code);
}

struct TValueType {
  const char* code;
  std::unique_ptr<THL7OBXBase> (*make)(THL7MessageSegment* owner, const char* code);
};

std::unique_ptr<THL7OBXBase> MakeCE(THL7MessageSegment* o, const char* c) { return std::make_unique<TOBXCE>(o, c); }
std::unique_ptr<THL7OBXBase> MakeSimple(THL7MessageSegment* o, const char*) {
  return std::make_unique<TOBXSimpleTypes>(o);
}
std::unique_ptr<THL7OBXBase> MakeNull(THL7MessageSegment* o, const char*) { return std::make_unique<TOBXNull>(o); }
std::unique_ptr<THL7OBXBase> MakeFT(THL7MessageSegment* o, const char*) { return std::make_unique<TOBXFT>(o); }
std::unique_ptr<THL7OBXBase> MakeTX(THL7MessageSegment* o, const char*) { return std::make_unique<TOBXTX>(o); }
std::unique_ptr<THL7OBXBase> MakeTS(THL7MessageSegment* o, const char*) { return std::make_unique<TOBXTS>(o); }
std::unique_ptr<THL7OBXBase> MakeDR(THL7MessageSegment* o, const char*) { return std::make_unique<TOBXDR>(o); }

// In this order: callers and stored messages know the positions.
const TValueType kValueTypes[kOBXValueTypeCount] = {
    {"CE", MakeCE},
    {"CF", MakeCE},
    {"CK", Typed<THL7CK, IHL7CK, AssignCK>},
    {"CP", Typed<THL7CP, IHl7CP, AssignCP>},
    {"CX", Typed<THL7CX, IHL7CX, AssignCX>},
    {"DT", MakeSimple},
    {"ED", Typed<THL7ED, IHL7ED, AssignED>},
    {"FT", MakeFT},
    {"MO", Typed<THL7MO, IHL7MO, AssignMO>},
    {"NM", MakeSimple},
    {"RP", Typed<THL7RP, IHL7RP, AssignRP>},
    {"SN", Typed<THL7SN, IHL7SN, AssignSN>},
    {"ST", MakeSimple},
    {"TM", MakeSimple},
    {"TS", MakeTS},
    {"TX", MakeTX},
    {"XAD", Typed<THL7XAD, IHL7XAD, AssignXAD>},
    {"XCN", Typed<THL7XCN, IHL7XCN, AssignXCN>},
    {"XON", Typed<THL7XON, IHL7XON, AssignXON>},
    {"XPN", Typed<THL7XPN, IHL7XPN, AssignXPN>},
    {"XTN", Typed<THL7XTN, IHL7XTN, AssignXTN>},
    {"", MakeNull},
    {"\"\"", MakeNull},
    {"CD", Typed<THL7CD, IHL7CD, AssignCD>},
    {"NA", Typed<THL7NA, IHL7NA, AssignNA>},
    {"MA", Typed<THL7MA, IHL7MA, AssignMA>},
    {"EI", Typed<THL7EI, IHL7EI, AssignEI>},
    {"DR", MakeDR},
    {"CWE", MakeCE},
    {"CNE", MakeCE},
};

}  // namespace

const char* OBXValueTypeCode(int32_t position) { return kValueTypes[position].code; }

int32_t FindOBXValueType(const std::string& code) {
  for (int32_t i = 0; i < kOBXValueTypeCount; ++i)
    if (SameText(code, kValueTypes[i].code)) return i;
  return -1;
}

std::unique_ptr<THL7OBXBase> MakeOBXValue(THL7MessageSegment* owner, int32_t position) {
  return kValueTypes[position].make(owner, kValueTypes[position].code);
}
