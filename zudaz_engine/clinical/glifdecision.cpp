/*
 * Declares "GLIFDecisionResult" to a registry with four read-only properties, each reading through
 * the matching getter of the value. RegisterType builds the type, then keeps it in a static shared
 * by all instances, and GetZudazType hands that one out. It therefore has to run first: until then
 * GetZudazType answers null.
 */
#include "zudaz_engine/clinical/glifdecision.h"

#include <mutex>

namespace Zudaz {

using ZudazTypes::ZudazTypeVariables;

namespace {

std::mutex gTypeLock;
// Hands out a reference to the static itself, so callers hold gTypeLock for as long as they use
// it.
Ref<IZudazType>& KeptType() {
  static Ref<IZudazType> type;
  return type;
}

}  // namespace

Ref<IZudazType> TOCLGLIFDecisionResult::RegisterType(const Ref<IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("GLIFDecisionResult", ZudazTypes::zkClass, v.Any,
                                         &kOCLGLIFDecisionResultClass, IOCLGLIFDecisionResult::IID);
  t->SetClassName("TOCLGLIFDecisionResult");
  t->AddProperty(
      "answer", v.Boolean,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLGLIFDecisionResult>(self)->GetAnswer(); },
      nullptr);
  t->AddProperty(
      "question", v.String,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLGLIFDecisionResult>(self)->GetQuestion(); },
      nullptr);
  t->AddProperty(
      "reason", v.String,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLGLIFDecisionResult>(self)->GetReason(); },
      nullptr);
  t->AddProperty(
      "weight", v.Integer,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLGLIFDecisionResult>(self)->GetWeight(); },
      nullptr);
  // Taken after the last AddProperty, so GetZudazType cannot return a type that still lacks
  // properties.
  std::lock_guard<std::mutex> guard(gTypeLock);
  KeptType() = t;
  return t;
}

Ref<IZudazType> TOCLGLIFDecisionResult::GetZudazType() {
  std::lock_guard<std::mutex> guard(gTypeLock);
  return KeptType();
}

}  // namespace Zudaz
