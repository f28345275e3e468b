#pragma once
// The engine's text and truth values: TOCLString ("String", single-byte
// text; "<unDefined>" is the text of an undefined String both ways) and
// TOCLBoolean ("Boolean", one TOCLBool). A Boolean is undefined only through
// its flag: oclUnknown is an ordinary value that takes part in the
// three-valued tables, while an undefined operand makes any result undefined.
//
//   Ref<IOCLBoolean> t = TOCLBoolean::CreateWithValue(oclTrue);
//   t->LogicalAnd(TOCLBoolean::CreateWithValue(oclUnknown))->AsString();   // "Unknown"
#include <string>

#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazDatatypes {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLString;
using ZudazTypes::TOCLBool;

// The text form and the SetAsString text that make a String undefined.
inline constexpr const char* kUndefinedStringText = "<unDefined>";

class TOCLString : public ImplementsValue<Zudaz::TOCLAny, IOCLString> {
 public:
  // The text stored unchanged: "<unDefined>" given here stays a defined text.
  static Ref<IOCLString> CreateWithText(const std::string& text);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  Ref<IJSONValue> AsJSONValue() override;
  std::string AsString() override { return IsUndefined() ? kUndefinedStringText : text_; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "String"; }
  uint32_t HashCode() override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;

  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) override;

  Ref<IOCLInteger> size() override;
  Ref<IOCLString> concat(const Ref<IOCLString>& rhs) override;
  Ref<IOCLString> substring(const Ref<IOCLInteger>& start, const Ref<IOCLInteger>& length) override;
  Ref<IOCLString> toUpper() override;
  Ref<IOCLString> toLower() override;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class TOCLBoolean : public ImplementsValue<Zudaz::TOCLAny, IOCLBoolean> {
 public:
  static Ref<IOCLBoolean> CreateWithValue(TOCLBool value);
  static Ref<IOCLBoolean> CreateFromFlag(bool flag);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  Ref<IJSONValue> AsJSONValue() override;
  std::string AsString() override { return ZudazTypes::OCLBoolToStr(value_); }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  // "true", "False", "unknown" (any case); another text raises
  // EConvertError and leaves the value as it was.
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "Boolean"; }
  uint32_t HashCode() override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;

  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) override;

  bool ToBoolean() override;
  TOCLBool GetValue() override { return value_; }
  Ref<IOCLBoolean> LogicalAnd(const Ref<IOCLBoolean>& other) override;
  Ref<IOCLBoolean> LogicalImplies(const Ref<IOCLBoolean>& other) override;
  Ref<IOCLBoolean> LogicalNot() override;
  Ref<IOCLBoolean> LogicalOr(const Ref<IOCLBoolean>& other) override;
  Ref<IOCLBoolean> LogicalXor(const Ref<IOCLBoolean>& other) override;
  void SetAsBoolean(bool value) override { value_ = value ? ZudazTypes::oclTrue : ZudazTypes::oclFalse; }
  void SetValue(TOCLBool value) override { value_ = value; }
  Ref<IOCLString> ToOCLString() override { return TOCLAny::ToOCLString(); }

 protected:
  // The value stored past the setters, for classes that refuse changes.
  void StoreValue(TOCLBool value) { value_ = value; }

 private:
  Ref<IOCLBoolean> Combine(const Ref<IOCLBoolean>& other, TOCLBool (*op)(TOCLBool, TOCLBool));

  TOCLBool value_ = ZudazTypes::oclUnknown;
};

// The class of the shared True, False and Unknown: every change raises
// EZudazException and leaves the value as it was.
class TOCLBooleanConstant : public TOCLBoolean {
 public:
  static Ref<IOCLBoolean> CreateWithValue(TOCLBool value);
  void SetAsBoolean(bool value) override;
  void SetValue(TOCLBool value) override;
};

inline const ZudazTypes::TZudazValueClass kOCLStringClass{"TOCLString", &Zudaz::TOCLAny::New<TOCLString>};
inline const ZudazTypes::TZudazValueClass kOCLBooleanClass{"TOCLBoolean", &Zudaz::TOCLAny::New<TOCLBoolean>};
inline const ZudazTypes::TZudazValueClass kOCLBooleanConstantClass{"TOCLBooleanConstant",
                                                                   &Zudaz::TOCLAny::New<TOCLBooleanConstant>};

}  // namespace ZudazDatatypes
