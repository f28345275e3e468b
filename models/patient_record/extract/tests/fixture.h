#pragma once
// A registry holding the System classes and the extract classes, with the
// diagnostic lines of registration and reading kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nhin/nhin.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

class NhinRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the System classes' own lines
    InitOCLClassRegistry();
    SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    RegisterFirst();
    nhin::RegisterNHINClasses();
    registrationLog = std::move(log);
    log.clear();
  }
  void TearDown() override {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  // What registers ahead of the extract classes.
  virtual void RegisterFirst() {}

  // The own properties of cls in declaration order as "name:type".
  static std::vector<std::string> OwnProperties(const Ref<IRTTIClass>& cls) {
    std::vector<std::string> out;
    Ref<IRTTIElementList> members = cls->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(members->Get(i)))
        out.push_back(p->GetName() + ":" + (p->GetPropertyType() ? p->GetPropertyType()->GetName() : "?"));
    return out;
  }

  static Ref<IRTTIScope> Package() {
    return Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("NHIN", IRTTIElement::IID));
  }
  static Ref<IRTTIClass> Class(const std::string& name) {
    Ref<IRTTIScope> package = Package();
    return package ? Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID)) : nullptr;
  }

  std::vector<std::string> registrationLog;  // the lines of registration
  std::vector<std::string> log;              // the lines since

 private:
  TDiagnosticHook saved_;
};
