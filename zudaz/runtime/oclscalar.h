#pragma once
// The scalar values (Real, Integer, String, Boolean) and the class value T.
// Every ZUDAZ operation answers a new value or one of the four shared
// Booleans and leaves its receiver alone; the Set methods are for building
// a value only. Failures raise (EOCLException, EConvertError, EListError
// and the math errors of platform/sysutils.h), checked explicitly rather
// than trapped; the virtual machine turns them into undefined values.
#include <cstdint>
#include <string>

#include "zudaz/runtime/oclany.h"

class TOCLTuple;

class TOCLReal : public ImplementsValue<TOCLAny, IOCLReal> {
  ZUDAZ_VALUE_CLASS(TOCLReal, IOCLReal)

 public:
  TOCLReal() = default;
  explicit TOCLReal(long double value) : value_(value) {}
  static Ref<IOCLReal> Create(long double value);

  // IOCLReal
  Ref<IOCLReal> abs() override;
  Ref<IOCLInteger> ceiling() override;
  Ref<IOCLInteger> floor() override;
  long double GetasExtended() override { return value_; }
  Ref<IOCLReal> inverted() override;
  Ref<IOCLReal> max(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> min(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> power(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLInteger> round() override;
  void SetasExtended(long double value) override { value_ = value; }
  Ref<IOCLString> toChar() override;
  Ref<IOCLString> toCharFormat(const Ref<IOCLInteger>& decimalPlaces) override;
  Ref<IOCLReal> _ADD_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> _DIVIDE_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLBoolean> _GE_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLBoolean> _GT_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLBoolean> _LE_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLBoolean> _LT_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> _MULTIPLY_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> _NEGATE_() override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLReal>& rhs) override;
  Ref<IOCLReal> _SUBTRACT_(const Ref<IOCLReal>& rhs) override;
  using TOCLAny::_EQ_;
  using TOCLAny::_NE_;

  // TOCLAny
  bool isEqual(const Ref<IOCLAny>& other) override;
  bool _LessThan(const Ref<IOCLAny>& other) override;
  std::string GetasString() override;
  Ref<IRTTIClass> GetInstanceType() override;
  // "" is 0; "NAN", "INF", "-INF"; else a "." number or EConvertError.
  void SetasString(const std::string& value) override;
  // A JSON number; infinities and NaN as {"#type", "#value"}.
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  // Takes a JSON number only.
  void SetasCompactJSON(const Ref<IJSONValue>& value) override;

 protected:
  long double value_ = 0;
};

// The integer is kept as such, so reading it never rounds; the Real's
// field holds the same number for the Real view. A Real set into an
// Integer becomes the integer rounded to the nearest, ties to even (the
// Real view keeps what was set). Arithmetic is 64-bit and wraps.
class TOCLInteger : public ImplementsValue<TOCLReal, IOCLInteger> {
  ZUDAZ_VALUE_CLASS(TOCLInteger, IOCLInteger)

 public:
  TOCLInteger() = default;
  explicit TOCLInteger(int64_t value) : integer_(value) { value_ = static_cast<long double>(value); }
  static Ref<IOCLInteger> Create(int64_t value);

  // A run makes and frees Integers by the hundred thousand: each thread
  // keeps the blocks of those it frees for the next ones it makes.
  // Descendants, of other sizes, go to the general allocator.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);
  // Gives the blocks this thread keeps back to the general allocator, so a
  // count of its live blocks shows only Integers still held.
  static void FreeKeptBlocks();

  // The integer of an Integer known to be one (the machine's fast paths).
  int64_t Value() const { return integer_; }

  // IOCLReal
  void SetasExtended(long double value) override;

  // IOCLInteger
  Ref<IOCLInteger> absInt() override;
  int64_t GetasInt64() override { return integer_; }
  Ref<IOCLInteger> maxInt(const Ref<IOCLInteger>& rhs) override;
  Ref<IOCLInteger> minInt(const Ref<IOCLInteger>& rhs) override;
  void SetasInt64(int64_t value) override {
    integer_ = value;
    value_ = static_cast<long double>(value);
  }
  Ref<IOCLString> toCharInt() override;
  Ref<IOCLInteger> _ADD_Int(const Ref<IOCLInteger>& rhs) override;
  Ref<IOCLInteger> _DIV_(const Ref<IOCLInteger>& rhs) override;
  Ref<IOCLInteger> _MOD_(const Ref<IOCLInteger>& rhs) override;
  Ref<IOCLInteger> _MULTIPLY_Int(const Ref<IOCLInteger>& rhs) override;
  Ref<IOCLInteger> _NEGATE_Int() override;
  Ref<IOCLInteger> _SUBTRACT_Int(const Ref<IOCLInteger>& rhs) override;

  // The exact decimal of the integer (no 15-digit rounding).
  std::string GetasString() override;
  Ref<IRTTIClass> GetInstanceType() override;
  // A 64-bit decimal; text that does not convert gives 0.
  void SetasString(const std::string& value) override;

 private:
  int64_t integer_ = 0;
};

class TOCLString : public ImplementsValue<TOCLAny, IOCLString> {
  ZUDAZ_VALUE_CLASS(TOCLString, IOCLString)

 public:
  TOCLString() = default;
  explicit TOCLString(std::string text) : text_(std::move(text)) {}
  static Ref<IOCLString> Create(const std::string& text);

  // IOCLString
  Ref<IOCLString> concat(const Ref<IOCLString>& rhs) override;
  Ref<IOCLString> lpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) override;
  Ref<IOCLString> ltrim(const Ref<IOCLString>& trimChars) override;
  Ref<IOCLString> replace(const Ref<IOCLString>& replaceThis, const Ref<IOCLString>& withThis) override;
  Ref<IOCLString> rpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) override;
  Ref<IOCLString> rtrim(const Ref<IOCLString>& trimChars) override;
  Ref<IOCLInteger> size() override;
  Ref<IOCLString> substring(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) override;
  Ref<IOCLInteger> toInteger() override;
  Ref<IOCLString> toLower() override;
  Ref<IOCLReal> toReal() override;
  Ref<IOCLString> toUpper() override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLString>& rhs) override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLString>& rhs) override;
  using TOCLAny::_EQ_;
  using TOCLAny::_NE_;

  // TOCLAny
  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override { return text_; }
  // The text itself, for a reader that reads it in place; valid while the
  // string lives and is not set.
  const std::string& Text() const { return text_; }
  // 'text' with every ' doubled, and back.
  std::string GetasToken() override;
  void SetasToken(const std::string& value) override;
  Ref<IRTTIClass> GetInstanceType() override;
  void SetasString(const std::string& value) override { text_ = value; }
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  // Takes a JSON string only.
  void SetasCompactJSON(const Ref<IJSONValue>& value) override;

 protected:
  std::string text_;
};

// A String of a model class with properties: the text here, the property
// values in a tuple of that class.
class TOCLStringDescendant : public TOCLString {
  ZUDAZ_VALUE_CLASS(TOCLStringDescendant, IOCLString)

 public:
  TOCLStringDescendant();
  ~TOCLStringDescendant() override;
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override;

  Ref<IRTTIClass> GetInstanceType() override;
  Ref<IRTTIClassInstance> GetPropertyByName(const std::string& name) override;
  Ref<IRTTIClassInstance> GetPropertyValue(int32_t index) override;
  void SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) override;
  void SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) override;
  Ref<IOCLAny> GetProperty(const Ref<IRTTIProperty>& property) override;
  void SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) override;

 private:
  Ref<IOCLAny> tuple_;
};

// The Boolean operations over the extended value; three-valued throughout.
class TOCLBoolean : public ImplementsValue<TOCLAny, IOCLBoolean> {
  ZUDAZ_VALUE_CLASS(TOCLBoolean, IOCLBoolean)

 public:
  // The shared true or false; the shared false, true or unknown.
  static Ref<IOCLBoolean> FromBoolean(bool value);
  static Ref<IOCLBoolean> FromExtendedBoolean(TRTTIExtendedBoolean value);

  // IOCLBoolean. GetasBoolean of unknown raises EOCLException
  // "unable to convert extended boolean "unknown" value".
  bool GetasBoolean() override;
  Ref<IOCLString> asOCLString() override;
  Ref<IOCLBoolean> implies(const Ref<IOCLBoolean>& rhs) override;
  void SetasBoolean(bool value) override { SetasExtendedBoolean(value ? rtti_true : rtti_false); }
  Ref<IOCLBoolean> _AND_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _NOT_() override;
  Ref<IOCLBoolean> _OR_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _XOR_(const Ref<IOCLBoolean>& rhs) override;
  using TOCLAny::_EQ_;
  using TOCLAny::_NE_;

  // TOCLAny
  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override;
  Ref<IRTTIClass> GetInstanceType() override;
  // "false"/"0", "true"/"1", "unknown"/"" in any case; else EConvertError.
  void SetasString(const std::string& value) override;
  // A JSON boolean; unknown as {"#type", "#value": "unknown"} in both forms.
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  // Takes a JSON boolean only.
  void SetasCompactJSON(const Ref<IJSONValue>& value) override;
};

class TOCLBooleanValue : public TOCLBoolean {
  ZUDAZ_VALUE_CLASS(TOCLBooleanValue, IOCLBoolean)

 public:
  TOCLBooleanValue() = default;  // unknown
  static Ref<IOCLBoolean> CreateExtended(TRTTIExtendedBoolean value);
  static Ref<IOCLBoolean> CreateBoolean(bool value);

  TRTTIExtendedBoolean GetasExtendedBoolean() override { return value_; }
  // EOCLException on a shared value.
  void SetasExtendedBoolean(TRTTIExtendedBoolean value) override;
  void SetasString(const std::string& value) override;

  // Makes this one of the shared values: every setter refuses from now on,
  // since a change would reach every holder of it.
  void MakeShared() { shared_ = true; }
  bool IsShared() const { return shared_; }

 private:
  void CheckNotShared();

  TRTTIExtendedBoolean value_ = rtti_unknown;
  bool shared_ = false;
};

class TOCLT : public TOCLAny {
  ZUDAZ_VALUE_CLASS(TOCLT, IOCLT)

 public:
  TOCLT() = default;
  static Ref<IOCLT> CreateForClass(const Ref<IRTTIClass>& cls);
  // Neither checks nor keeps cls: the held class is set separately.
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override {}

  Ref<IRTTIClass> GetclassType() override { return class_; }
  void SetclassType(const Ref<IRTTIClass>& value) override { class_ = value; }

  bool isEqual(const Ref<IOCLAny>& other) override;
  // The held class's simple name ("" without one); undefined:
  // "null< T: TOCLT>".
  std::string GetasString() override;
  Ref<IRTTIClass> GetInstanceType() override;

 private:
  Ref<IRTTIClass> class_;
};
