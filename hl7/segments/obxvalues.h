#pragma once
// The value objects of OBX-5: one per value-type code position of an OBX,
// each owning the data-type object that reads and writes OBX-5 for its type.
// The OBX picks the object for OBX-2's code (hl7/segments/obx_segment.cpp)
// and keeps it while the code stays one the object supports.
//
//   std::unique_ptr<THL7OBXBase> ce = MakeOBXValue(obx, 0);  // "CE"
//   ce->SetFieldNo(5);
//   Ref<IHL7CE> second = Supports<IHL7CE>(ce->GetRepetitionValue(2));
#include <cstdint>
#include <memory>
#include <string>

#include "hl7/typed/hl7objects.h"
#include "hl7/segments/hl7classes_gen.h"

class THL7OBXBase : public THL7MessageBase {
 public:
  explicit THL7OBXBase(THL7MessageSegment* owner) : THL7MessageBase(owner) {}

  // The code this class serves.
  virtual std::string GetDataType() = 0;
  // The inner object at repetition rep (1-based; 0 is the first too), as
  // the caller's value: it is queried for the type's interface.
  virtual Ref<IInterface> GetRepetitionValue(int32_t rep);
  // Copies value (none: the type's empty value) into repetition rep. A value
  // of the wrong interface raises before anything but the repetition is set.
  virtual void SetObservation_Value(int32_t rep, IInterface* value) = 0;
  // The code equals GetDataType, ASCII case ignored like the OBX's look-up.
  virtual bool SupportsDataType(const std::string& code);
  void ClearObservationValue(int32_t rep) { SetObservation_Value(rep, nullptr); }
  // Empties the count repetitions OBX-5 holds, in the old type.
  virtual void ClearObservationValues(int32_t count);

 protected:
  // The data-type object, made by the concrete class and added as a child.
  virtual THL7MessageBase& Inner() = 0;
};

// A value object over an inner object of class Data, copied as interface I
// with Copy: a value without I raises EIntfCastError, none is passed on as
// no source.
template <class Data, class I, void (*Copy)(I*, I*)>
class THL7OBXTyped : public THL7OBXBase {
 public:
  explicit THL7OBXTyped(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  void SetObservation_Value(int32_t rep, IInterface* value) override {
    inner_.SetRepetition(rep);
    const Ref<I> from = As<I>(value);
    Copy(from.get(), Supports<I>(static_cast<IHL7Assignable*>(&inner_)).get());
  }

 protected:
  THL7MessageBase& Inner() override { return inner_; }
  Data inner_;
};

// The coded values: CE, CF, CWE and CNE are one type to it.
class THL7OBXCE : public THL7OBXTyped<THL7CE, IHL7CE, AssignCE> {
 public:
  using THL7OBXTyped::THL7OBXTyped;
  std::string GetDataType() override { return "CE"; }
  bool SupportsDataType(const std::string& code) override;
};

class THL7OBXCF : public THL7OBXCE {
 public:
  using THL7OBXCE::THL7OBXCE;
  std::string GetDataType() override { return "CF"; }
};

#define ZUDAZ_OBX_VALUE(NAME, DATA, INTF, COPY, CODE)        \
  class NAME : public THL7OBXTyped<DATA, INTF, COPY> {       \
   public:                                                   \
    using THL7OBXTyped::THL7OBXTyped;                        \
    std::string GetDataType() override { return CODE; }      \
  }
ZUDAZ_OBX_VALUE(THL7OBXCK, THL7CK, IHL7CK, AssignCK, "CK");
ZUDAZ_OBX_VALUE(THL7OBXCP, THL7CP, IHl7CP, AssignCP, "CP");
ZUDAZ_OBX_VALUE(THL7OBXCX, THL7CX, IHL7CX, AssignCX, "CX");
ZUDAZ_OBX_VALUE(THL7OBXED, THL7ED, IHL7ED, AssignED, "ED");
ZUDAZ_OBX_VALUE(THL7OBXMO, THL7MO, IHL7MO, AssignMO, "MO");
ZUDAZ_OBX_VALUE(THL7OBXRP, THL7RP, IHL7RP, AssignRP, "RP");
ZUDAZ_OBX_VALUE(THL7OBXSN, THL7SN, IHL7SN, AssignSN, "SN");
ZUDAZ_OBX_VALUE(THL7OBXXAD, THL7XAD, IHL7XAD, AssignXAD, "XAD");
ZUDAZ_OBX_VALUE(THL7OBXXCN, THL7XCN, IHL7XCN, AssignXCN, "XCN");
ZUDAZ_OBX_VALUE(THL7OBXXON, THL7XON, IHL7XON, AssignXON, "XON");
ZUDAZ_OBX_VALUE(THL7OBXXPN, THL7XPN, IHL7XPN, AssignXPN, "XPN");
ZUDAZ_OBX_VALUE(THL7OBXXTN, THL7XTN, IHL7XTN, AssignXTN, "XTN");
ZUDAZ_OBX_VALUE(THL7OBXCD, THL7CD, IHL7CD, AssignCD, "CD");
ZUDAZ_OBX_VALUE(THL7OBXNA, THL7NA, IHL7NA, AssignNA, "NA");
ZUDAZ_OBX_VALUE(THL7OBXMA, THL7MA, IHL7MA, AssignMA, "MA");
ZUDAZ_OBX_VALUE(THL7OBXEI, THL7EI, IHL7EI, AssignEI, "EI");
#undef ZUDAZ_OBX_VALUE

// A range of two dates; no value empties both.
class THL7OBXDR : public THL7OBXTyped<THL7DR, IHL7DR, AssignDR> {
 public:
  using THL7OBXTyped::THL7OBXTyped;
  std::string GetDataType() override { return "DR"; }
  void SetObservation_Value(int32_t rep, IInterface* value) override;
};

// A time stamp: a value's simple text becomes its time.
class THL7OBXTS : public THL7OBXBase {
 public:
  explicit THL7OBXTS(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "TS"; }
  void SetObservation_Value(int32_t rep, IInterface* value) override;

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7TS inner_;
};

// Formatted text, copied as a simple value without touching the wrapping.
class THL7OBXFT : public THL7OBXBase {
 public:
  explicit THL7OBXFT(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "FT"; }
  // A value that is no simple value raises "No interfaces to work with FT OBX".
  void SetObservation_Value(int32_t rep, IInterface* value) override;

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7FT inner_;
};

// Text is read as one value, its repetitions joined, and written as one.
class THL7OBXTX : public THL7OBXBase {
 public:
  explicit THL7OBXTX(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "TX"; }
  // rep above 1 raises "Only Check First Value".
  Ref<IInterface> GetRepetitionValue(int32_t rep) override;
  // rep above 1 raises "Text values are converted to Free Text, only set
  // first value"; a value that is no simple value "Must Support SimpleType
  // Interface in OBX TX Type".
  void SetObservation_Value(int32_t rep, IInterface* value) override;
  // Only the first repetition is writable here, so a change of type removes
  // every repetition, the last first.
  void ClearObservationValues(int32_t count) override;

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7TX inner_;
};

// ST, DT, TM and NM: one text, written as given (the message's wrapping off
// for the copy and back afterwards, also when it fails).
class THL7OBXSimpleTypes : public THL7OBXBase {
 public:
  explicit THL7OBXSimpleTypes(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return std::string(); }
  bool SupportsDataType(const std::string& code) override;
  void SetObservation_Value(int32_t rep, IInterface* value) override;

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7SimpleTypes inner_;
};

// The empty code and the HL7 null: whatever is given, the value is empty.
// It serves both codes, so reading such an OBX again clears nothing.
class THL7OBXNULL : public THL7OBXBase {
 public:
  explicit THL7OBXNULL(THL7MessageSegment* owner) : THL7OBXBase(owner), inner_(owner) { AddChild(&inner_); }
  std::string GetDataType() override { return "SimpleTypes"; }
  bool SupportsDataType(const std::string& code) override { return code.empty() || code == "\"\""; }
  void SetObservation_Value(int32_t rep, IInterface* value) override;

 protected:
  THL7MessageBase& Inner() override { return inner_; }

 private:
  THL7NullSimpleTypes inner_;
};

// The number of value-type code positions and the code of each.
constexpr int32_t kOBXValueTypeCount = 30;
const char* OBXValueTypeCode(int32_t position);
// The first position whose code equals code, ASCII case ignored; -1 when none.
int32_t FindOBXValueType(const std::string& code);
// A new value object of the position's class, owned by the caller.
std::unique_ptr<THL7OBXBase> MakeOBXValue(THL7MessageSegment* owner, int32_t position);
