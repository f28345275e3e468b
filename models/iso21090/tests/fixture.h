#pragma once
// A registry holding the System classes and the ISO 21090 classes, with the
// registration's diagnostic lines kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iso21090/iso21090.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

class IsoRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the System classes' own lines
    InitOCLClassRegistry();
    SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    RegisterIsoDatatypeClasses();
  }
  void TearDown() override {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  std::vector<std::string> log;

 private:
  TDiagnosticHook saved_;
};
