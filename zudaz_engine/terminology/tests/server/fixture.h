#pragma once
// What the engine's terminology tests share: the scripted hierarchy of the
// expression tests (root, parent, child, grandchild, unrelated, sites and
// the attribute finding site) on the scripted terminology server, the
// engine's types declared, and calls of ZUDAZ members by name as the
// compiled program makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminology/expressions/tests/hierarchy.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/oclintf.h"
#include "zudaz_engine/types/registry.h"

namespace engineterm {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;

class TerminologyValueTest : public exprtest::ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    Zudaz::RegisterZudazTypes();
  }
};

inline Ref<IZudazType> TypeNamed(const std::string& name) { return ZudazRegistration::GetZudazRegistry()->Find(name); }

// The ZUDAZ property of the type named typeName, read from value.
inline Ref<IZudazValue> Read(const Ref<IZudazValue>& value, const std::string& typeName, const std::string& property) {
  Ref<ZudazTypes::IZudazProperty> p = TypeNamed(typeName)->FindProperty(property);
  Ref<IZudazValue> out;
  p->GetReader()(value, out);
  return out;
}
inline std::string ReadText(const Ref<IZudazValue>& value, const std::string& typeName, const std::string& property) {
  Ref<IZudazValue> v = Read(value, typeName, property);
  return v ? v->AsString() : "(none)";
}

// "undefined" for an undefined value, else its text.
inline std::string Shown(const Ref<IZudazValue>& v) {
  if (!v) return "(none)";
  return v->IsUndefined() ? "undefined" : v->AsString();
}

// The first method of that name whose parameters the arguments answer, as
// the compiler picks among overloads.
inline Ref<IOCLAny> Call(const Ref<IOCLAny>& value, const std::string& typeName, const std::string& method,
                         const std::vector<Ref<IOCLAny>>& arguments = {}) {
  Ref<ZudazTypes::ISymbolList> methods = TypeNamed(typeName)->FindMethods(method);
  Ref<ZudazTypes::IZudazList> list(new ZudazTypes::TZudazList);
  for (const Ref<IOCLAny>& a : arguments) list->Add(a);
  for (int i = 0; i < methods->Count(); ++i) {
    Ref<ZudazTypes::IZudazMethod> m = As<ZudazTypes::IZudazMethod>(methods->GetItem(i));
    if (m->ParameterCount() != static_cast<int>(arguments.size())) continue;
    bool fits = true;
    for (size_t k = 0; k < arguments.size() && fits; ++k) {
      Ref<IZudazType> wanted = As<ZudazTypes::IZudazVar>(m->GetParameters()->GetItem(static_cast<int>(k)))->GetType();
      fits = !arguments[k] || arguments[k]->SupportsType(wanted);
    }
    if (fits) return value->InvokeMethod(m->GetBody(), list);
  }
  ADD_FAILURE() << "no method " << method << " of " << typeName;
  return {};
}

// "true", "false", "unknown" or "undefined".
inline std::string Truth(const Ref<IOCLBoolean>& b) {
  if (!b) return "(none)";
  if (b->IsUndefined()) return "undefined";
  switch (b->GetValue()) {
    case ZudazTypes::oclTrue: return "true";
    case ZudazTypes::oclFalse: return "false";
    default: return "unknown";
  }
}
inline std::string Truth(const Ref<IOCLAny>& b) { return Truth(Supports<IOCLBoolean>(b)); }

}  // namespace engineterm
