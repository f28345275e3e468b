#pragma once
// A registry holding the System classes and the record service's classes,
// with the registration's diagnostic lines kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emr_service/StavrelIntf.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

class StavrelRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the System classes' own lines
    InitOCLClassRegistry();
    SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    stavrel::RegisterStavrelClasses();
  }
  void TearDown() override {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  // The package's classes in registration order.
  static std::vector<Ref<IRTTIClass>> Classes() {
    std::vector<Ref<IRTTIClass>> out;
    Ref<IRTTIScope> package = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
    if (!package) return out;
    Ref<IRTTIElementList> members = package->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i) out.push_back(Supports<IRTTIClass>(members->Get(i)));
    return out;
  }
  static Ref<IRTTIClass> Class(const std::string& name) {
    Ref<IRTTIScope> package = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
    return package ? Supports<IRTTIClass>(package->Lookup(name, IRTTIClass::IID)) : Ref<IRTTIClass>();
  }

 public:
  // A new value of the class: the proxies, whose kind the factory cannot
  // make, by their own constructors, as the record cache makes its proxy.
  static Ref<IOCLAny> Make(const Ref<IRTTIClass>& cls) {
    if (cls->GetClassKind() == ckClass) return NewOCLValue(cls->GetImplementingClass(), cls, true);
    return TOCLAny::CreateInstance(cls);
  }

 protected:
  std::vector<std::string> log;

 private:
  TDiagnosticHook saved_;
};
