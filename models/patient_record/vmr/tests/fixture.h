#pragma once
// A registry holding what registers ahead of the record classes (System,
// ISO 21090, the extract and the record base) and then the record classes,
// with the record classes' diagnostic lines kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

class KzvmrRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the lines of the models ahead
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    nhin::RegisterNHINClasses();
    RegisterDorvexCacheClasses();
    SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    kzvmr::RegisterKZVMRClasses();
  }
  void TearDown() override {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }

  static Ref<IRTTIScope> Package() {
    return Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("KZVMR", IRTTIElement::IID));
  }
  static Ref<IRTTIClass> Class(const std::string& name) {
    Ref<IRTTIScope> package = Package();
    return package ? Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID)) : nullptr;
  }
  static Ref<IRTTIClass> IsoClass(const std::string& name) {
    Ref<IRTTIScope> package =
        Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("iso_21090_datatypes", IRTTIElement::IID));
    return package ? Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID)) : nullptr;
  }

  std::vector<std::string> log;  // the record classes' registration lines

 private:
  TDiagnosticHook saved_;
};
