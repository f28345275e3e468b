/*
 * Implements the engine's String and Boolean values and declares their callable methods on the
 * type registry. RegisterType builds a type and ties each method name to a small adapter, which
 * casts the receiver and the listed arguments to their interfaces and calls the matching C++
 * method. Operations that answer a String, Integer or Boolean first check for undefined or absent
 * operands, and they leave the operands as they were. The setters change a value in place, except
 * on TOCLBooleanConstant, whose setters raise.
 */
#include "zudaz_engine/datatypes/strings.h"

#include "framework/json/json.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using Zudaz::UndefinedBoolean;
using ZudazTypes::EZudazException;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// The text goes in through SetAsString, so a result that reads "<unDefined>" comes out undefined.
// CreateWithText writes text_ directly and gives a defined String for the same text.
Ref<IOCLString> NewString(const std::string& text) {
  Ref<IOCLString> s(new TOCLString);
  s->SetAsString(text);
  return s;
}

Ref<IOCLString> UndefinedString() { return TOCLAny::CreateUndefined<TOCLString>(); }

Ref<IOCLAny> Arg(const Ref<IZudazList>& args, int index) { return args->GetItem(index); }

void StringConcat(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLString>(self)->concat(As<IOCLString>(Arg(args, 0)));
}
void StringSize(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLString>(self)->size();
}
void StringToLower(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLString>(self)->toLower();
}
void StringToUpper(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLString>(self)->toUpper();
}
// Arguments are taken by position, in the order RegisterType declares them: item 0 is Start and
// item 1 is Length.
void StringSubstring(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLString>(self)->substring(As<IOCLInteger>(Arg(args, 0)), As<IOCLInteger>(Arg(args, 1)));
}
void BooleanEquals(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLBoolean>(self)->Equals(As<IOCLBoolean>(Arg(args, 0)));
}

}  // namespace

// ---- String ----

Ref<IOCLString> TOCLString::CreateWithText(const std::string& text) {
  auto* s = new TOCLString;
  s->text_ = text;
  return Ref<IOCLString>(static_cast<IOCLString*>(s));
}

Ref<IZudazType> TOCLString::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  // The new type serves as argument and result type of its own methods, so nothing here reads
  // ZudazTypeVariables().String. Any and Integer are read from there and must be set before this
  // runs.
  Ref<IZudazType> string =
      registry->Register("String", ZudazTypes::zkClass, ZudazTypeVariables().Any, &kOCLStringClass, IOCLString::IID);
  string->SetClassName("TOCLString");
  const auto& v = ZudazTypeVariables();
  string->AddMethod("concat", {"rhs"}, {string}, string, &StringConcat);
  string->AddMethod("size", {}, {}, v.Integer, &StringSize);
  string->AddMethod("toLower", {}, {}, string, &StringToLower);
  string->AddMethod("toUpper", {}, {}, string, &StringToUpper);
  string->AddMethod("substring", {"Start", "Length"}, {v.Integer, v.Integer}, string, &StringSubstring);
  return string;
}

Ref<IJSONValue> TOCLString::AsJSONValue() { return Ref<IJSONValue>(new TJSONString(text_)); }

Ref<IZudazType> TOCLString::GetZudazType() { return ZudazTypeVariables().String; }

void TOCLString::SetAsString(const std::string& text) {
  text_ = text;
  // The flag is written on every call, so an ordinary text also makes an undefined String defined
  // again.
  SetUndefined(text == kUndefinedStringText);
}

uint32_t TOCLString::HashCode() {
  uint32_t h = 0;
  // Each step shifts the code left by one bit and mixes in a byte. "102" goes 49, 82, 150 and
  // "110" goes 49, 83, 150, so different texts can share a code and a match still has to be
  // settled by comparing the texts.
  for (unsigned char c : text_) h = (h << 1) ^ c;
  return h;
}

void TOCLString::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  encoder.WriteString(memberName, text_);
}

int TOCLString::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLString> s = As<IOCLString>(other);
  if (!s) throw EIntfCastError("Interface not supported");
  const std::string theirs = s->AsString();
  const size_t n = std::min(text_.size(), theirs.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared as unsigned, so one of 0x80 or more sorts after ASCII whether or not char
    // is signed on the platform.
    const int d = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(theirs[i]);
    if (d != 0) return d;
  }
  // All shared bytes match here, so the shorter text comes first: "ab" sorts before "abc".
  return text_.size() < theirs.size() ? -1 : (text_.size() > theirs.size() ? 1 : 0);
}

Ref<IOCLBoolean> TOCLString::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLString> s = Supports<IOCLString>(other);
  // A defined value that is no String is not an error: Supports gives an empty reference and the
  // answer is False.
  return GetZudazGlobals()->GetBoolean(s && text_ == s->AsString());
}

Ref<IOCLBoolean> TOCLString::NotEquals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLString> s = Supports<IOCLString>(other);
  return GetZudazGlobals()->GetBoolean(s && text_ != s->AsString());
}

Ref<IOCLInteger> TOCLString::size() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLInteger>();
  Ref<IOCLInteger> n(new TOCLInteger);
  n->SetAsInt64(static_cast<int64_t>(text_.size()));
  return n;
}

Ref<IOCLString> TOCLString::concat(const Ref<IOCLString>& rhs) {
  if (IsUndefined() || IsAbsentOrUndefined(rhs)) return UndefinedString();
  return NewString(text_ + rhs->AsString());
}

Ref<IOCLString> TOCLString::substring(const Ref<IOCLInteger>& start, const Ref<IOCLInteger>& length) {
  if (IsUndefined() || IsAbsentOrUndefined(start) || IsAbsentOrUndefined(length)) return UndefinedString();
  int64_t s = start->AsInteger();
  const int64_t n = length->AsInteger();
  // Positions count from 1. A start below 1 is moved to 1 without shortening the length, so start
  // -2 with length 3 still takes three characters.
  if (s < 1) s = 1;
  // This has to come before substr, which throws for a position beyond the end and would take a
  // negative length, cast to size_t, as the whole rest of the text.
  if (s > static_cast<int64_t>(text_.size()) || n < 0) return NewString(std::string());
  // "hello" with start 2 and length 3 calls substr(1, 3) and gives "ell". A length that runs past
  // the end stops at the last character: start 4 with length 9 gives "lo".
  return NewString(text_.substr(static_cast<size_t>(s - 1), static_cast<size_t>(n)));
}

Ref<IOCLString> TOCLString::toUpper() {
  if (IsUndefined()) return UndefinedString();
  return NewString(UpperCase(text_));
}

Ref<IOCLString> TOCLString::toLower() {
  if (IsUndefined()) return UndefinedString();
  return NewString(LowerCase(text_));
}

// ---- Boolean ----

Ref<IOCLBoolean> TOCLBoolean::CreateWithValue(TOCLBool value) {
  Ref<IOCLBoolean> b(new TOCLBoolean);
  b->SetValue(value);
  return b;
}

Ref<IOCLBoolean> TOCLBoolean::CreateFromFlag(bool flag) {
  return CreateWithValue(flag ? ZudazTypes::oclTrue : ZudazTypes::oclFalse);
}

Ref<IZudazType> TOCLBoolean::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> boolean = registry->Register("Boolean", ZudazTypes::zkClass, ZudazTypeVariables().Any,
                                               &kOCLBooleanClass, IOCLBoolean::IID);
  boolean->SetClassName("TOCLBoolean");
  boolean->AddMethod("equals", {"rhs"}, {boolean}, boolean, &BooleanEquals);
  return boolean;
}

Ref<IJSONValue> TOCLBoolean::AsJSONValue() {
  // Unknown becomes JSON null and has to be taken out first, because ToBoolean raises for it.
  if (value_ == ZudazTypes::oclUnknown) return Ref<IJSONValue>(new TJSONNull);
  return Ref<IJSONValue>(new TJSONBoolean(ToBoolean()));
}

Ref<IZudazType> TOCLBoolean::GetZudazType() { return ZudazTypeVariables().Boolean; }

void TOCLBoolean::SetAsString(const std::string& text) {
  const int v = ZudazTypes::StrToOCLBool(text);
  // The value stays one of the three, so every table and form can show it.
  if (v < 0) throw EConvertError("'" + text + "' is not a valid boolean value");
  // SetValue is virtual, so on a TOCLBooleanConstant even a valid text ends in that class's
  // EZudazException.
  SetValue(static_cast<TOCLBool>(v));
}

uint32_t TOCLBoolean::HashCode() {
  switch (value_) {
    case ZudazTypes::oclFalse: return 0;
    case ZudazTypes::oclTrue: return 1;
    default: return 2;
  }
}

void TOCLBoolean::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  if (value_ == ZudazTypes::oclUnknown)
    encoder.WriteNull(memberName);
  else
    encoder.WriteBoolean(memberName, ToBoolean());
}

Ref<IOCLBoolean> TOCLBoolean::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLBoolean> b = Supports<IOCLBoolean>(other);
  // Unknown is compared like the other two values, so Unknown equals Unknown is True, not Unknown.
  return GetZudazGlobals()->GetBoolean(b && value_ == b->GetValue());
}

Ref<IOCLBoolean> TOCLBoolean::NotEquals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLBoolean> b = Supports<IOCLBoolean>(other);
  return GetZudazGlobals()->GetBoolean(b && value_ != b->GetValue());
}

bool TOCLBoolean::ToBoolean() {
  if (value_ == ZudazTypes::oclTrue) return true;
  if (value_ == ZudazTypes::oclFalse) return false;
  // A Boolean that was never given a value ends here too, since value_ starts as oclUnknown.
  throw EZudazException("unknown boolean result");
}

Ref<IOCLBoolean> TOCLBoolean::Combine(const Ref<IOCLBoolean>& other, TOCLBool (*op)(TOCLBool, TOCLBool)) {
  // Undefined is settled before the table is consulted, so False combined with an undefined
  // operand is undefined for every operator.
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLBoolean> result(new TOCLBoolean);
  // The receiver goes in as the left operand, which matters for OCLImplies, where the order of the
  // operands counts.
  result->SetValue(op(value_, other->GetValue()));
  return result;
}

Ref<IOCLBoolean> TOCLBoolean::LogicalAnd(const Ref<IOCLBoolean>& other) { return Combine(other, &ZudazTypes::OCLAnd); }
Ref<IOCLBoolean> TOCLBoolean::LogicalImplies(const Ref<IOCLBoolean>& other) {
  return Combine(other, &ZudazTypes::OCLImplies);
}
Ref<IOCLBoolean> TOCLBoolean::LogicalOr(const Ref<IOCLBoolean>& other) { return Combine(other, &ZudazTypes::OCLOr); }
Ref<IOCLBoolean> TOCLBoolean::LogicalXor(const Ref<IOCLBoolean>& other) { return Combine(other, &ZudazTypes::OCLXor); }

Ref<IOCLBoolean> TOCLBoolean::LogicalNot() {
  if (IsUndefined()) return UndefinedBoolean();
  Ref<IOCLBoolean> result(new TOCLBoolean);
  result->SetValue(ZudazTypes::OCLNot(value_));
  return result;
}

Ref<IOCLBoolean> TOCLBooleanConstant::CreateWithValue(TOCLBool value) {
  auto* constant = new TOCLBooleanConstant;
  // SetValue raises in this class, so the first value has to go in through StoreValue.
  constant->StoreValue(value);
  return Ref<IOCLBoolean>(static_cast<IOCLBoolean*>(constant));
}

void TOCLBooleanConstant::SetAsBoolean(bool) {
  throw EZudazException("Internal Error - trying to alter global boolean constant.");
}

void TOCLBooleanConstant::SetValue(TOCLBool) {
  throw EZudazException("Internal Error - trying to alter global boolean constant.");
}

}  // namespace ZudazDatatypes
