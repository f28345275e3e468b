/*
 * Keeps the state of each value in plain fields and connects those fields to the type system
 * through free functions with the signature of property bodies. TestTypes() hands these functions
 * to the registered types on first use, and CreateInstance on such a type then yields a value that
 * knows its type.
 */
#pragma once
// Small value classes for the value-form tests and the XML fuzz harness: a
// text value without properties and a box of two properties, registered in
// the process registry as "TestText", "TestSubText", "TestBox" and "TestChain".
#include <mutex>
#include <stdexcept>
#include <string>

#include "framework/json/json.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/zudaztypes.h"

namespace zudaz_engine_test {

using namespace ZudazTypes;

// Remembers the type that TZudazType::CreateInstance passes to SetType; a value made with plain
// new has a null type.
class TTypedValue : public TZudazValue {
 public:
  Ref<IZudazType> GetZudazType() override { return type_; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }

 private:
  Ref<IZudazType> type_;
};

// The text and the undefined flag are independent: setting the flag hides the text from AsString
// but keeps it, and SetAsString does not clear the flag.
class TText : public TTypedValue {
 public:
  std::string AsString() override { return undefined_ ? "<undefined>" : text_; }
  void SetAsString(const std::string& text) override { text_ = text; }
  bool IsUndefined() override { return undefined_; }
  void SetUndefined(bool flag) override { undefined_ = flag; }
  // Returns the stored text whatever the flag says, while WriteJSON writes "undef"; the difference
  // shows which code handled an undefined member.
  Ref<IJSONValue> AsJSONValue() override { return Ref<IJSONValue>(new TJSONString(text_)); }
  void WriteJSON(TJSONEncoder& e, const std::string& name) override {
    e.WriteString(name, undefined_ ? "undef" : text_);
  }

 private:
  std::string text_;
  bool undefined_ = false;
};

// label and inner (TestText), a read body that raises (broken) and a plain
// declared member without bodies.
class TBox : public TTypedValue {
 public:
  Ref<IZudazValue> label, inner;
  bool failBroken = true;
};

inline Ref<IZudazValue> NewText() { return Ref<IZudazValue>(new TText); }
inline Ref<IZudazValue> NewBox() { return Ref<IZudazValue>(new TBox); }
// NewText sets no type, so TestText and TestSubText can share this entry, as TestBox and TestChain
// share kBoxClass.
inline const TZudazValueClass kTextClass{"TText", &NewText};
inline const TZudazValueClass kBoxClass{"TBox", &NewBox};

// Null when the value is not a TBox. The pointer does not keep the box alive, so a reference must.
inline TBox* AsBox(const Ref<IZudazValue>& v) { return dynamic_cast<TBox*>(v.get()); }
inline void ReadLabel(const Ref<IZudazValue>& self, Ref<IZudazValue>& v) { v = AsBox(self)->label; }
inline void WriteLabel(const Ref<IZudazValue>& self, const Ref<IZudazValue>& v) { AsBox(self)->label = v; }
inline void ReadInner(const Ref<IZudazValue>& self, Ref<IZudazValue>& v) { v = AsBox(self)->inner; }
inline void WriteInner(const Ref<IZudazValue>& self, const Ref<IZudazValue>& v) { AsBox(self)->inner = v; }
inline void ReadBroken(const Ref<IZudazValue>& self, Ref<IZudazValue>& v) {
  if (AsBox(self)->failBroken) throw std::runtime_error("cannot read");
  v = nullptr;
}

struct TTestTypes {
  Ref<IZudazType> text, subText, box;
  Ref<IZudazType> chain;  // a box whose inner member is a chain again
};

inline const TTestTypes& TestTypes() {
  // Static, so the lambda can fill it without a capture; call_once makes the registration run a
  // single time even with several threads.
  static TTestTypes types;
  static std::once_flag once;
  std::call_once(once, [] {
    auto r = ZudazRegistration::GetZudazRegistry();
    types.text = r->Register("TestText", zkClass, nullptr, &kTextClass, TGUID{});
    types.subText = r->Register("TestSubText", zkClass, types.text, &kTextClass, TGUID{});
    types.box = r->Register("TestBox", zkClass, nullptr, &kBoxClass, TGUID{});
    types.box->AddProperty("label", types.text, &ReadLabel, &WriteLabel);
    types.box->AddProperty("inner", types.text, &ReadInner, &WriteInner);
    types.box->AddProperty("broken", types.text, &ReadBroken, nullptr);
    types.box->DeclareProperty("declared", types.text);
    types.chain = r->Register("TestChain", zkClass, nullptr, &kBoxClass, TGUID{});
    // The type must exist before it can be the type of its own property, so the self-reference is
    // added after Register.
    types.chain->AddProperty("inner", types.chain, &ReadInner, &WriteInner);
    types.chain->AddProperty("label", types.text, &ReadLabel, &WriteLabel);
  });
  return types;
}

inline Ref<IZudazValue> Text(const std::string& s, const Ref<IZudazType>& type = TestTypes().text) {
  Ref<IZudazValue> v = type->CreateInstance();
  v->SetAsString(s);
  return v;
}

}  // namespace zudaz_engine_test
