#pragma once
// What the generated HL7 classes share: the property value and accessor of
// their name -> accessor maps, and the text codecs of Boolean fields.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "framework/core/restoreonexit.h"
#include "hl7/message/hl7message.h"
#include "hl7/typed/hl7types.h"
#include "platform/interface.h"

// One property value: text for strings, flag for Booleans, number for
// integers, object for interface- and list-valued properties.
struct THL7Value {
  std::string text;
  bool flag = false;
  int32_t number = 0;
  Ref<IInterface> object;

  static THL7Value Of(std::string v) {
    THL7Value out;
    out.text = std::move(v);
    return out;
  }
  static THL7Value Of(bool v) {
    THL7Value out;
    out.flag = v;
    return out;
  }
  static THL7Value Of(int32_t v) {
    THL7Value out;
    out.number = v;
    return out;
  }
  template <class I>
  static THL7Value Of(const Ref<I>& v) {
    THL7Value out;
    if (v) out.object = Ref<IInterface>(static_cast<IInterface*>(v.get()));
    return out;
  }
};

// Plain function pointers: a generated class has hundreds, and each
// std::function would be a template instance of its own to compile.
struct THL7Accessor {
  THL7Value (*get)(THL7Object&) = nullptr;
  // Null for a property without a setter.
  void (*set)(THL7Object&, const THL7Value&) = nullptr;
};
using THL7AccessorMap = std::map<std::string, THL7Accessor>;

// One row of a generated class's accessor table; a row with a null name is
// skipped (the one row of a class without properties).
struct THL7AccessorEntry {
  const char* name;
  THL7Value (*get)(THL7Object&);
  void (*set)(THL7Object&, const THL7Value&);
};
THL7AccessorMap MakeHL7AccessorMap(const THL7AccessorEntry* entries, size_t count);
// The accessor of property name in map, the accessors of class cls; a name
// cls does not publish raises EHL7FailedMethod naming both.
const THL7Accessor& HL7Accessor(const THL7AccessorMap& map, const std::string& cls, const std::string& name);

// "-1"/"0" fields: true for a non-zero number or "true" (any case), false
// for everything else.
bool HL7TextToBool(const std::string& text);
// "T"/"F" fields: true for "T" in either case, false for everything else.
bool HL7TextToBoolTF(const std::string& text);

// Sets the message's formatted-text wrapping for one read; the old setting
// is back however the read ends.
inline auto HL7WrapFor(const Ref<IHL7Message>& message, bool wrap) {
  return TRestoreOnExit([message](bool v) { message->SetWrapFormattedText(v); }, message->GetWrapFormattedText(), wrap);
}
