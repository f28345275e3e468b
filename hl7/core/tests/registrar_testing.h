/*
 * Supplies a coded value that needs no message behind it, and a loop that checks the error raised
 * by each of a set of named calls. A TTestCE is filled through its constructor and read back
 * through the IHL7CE getters, so it can be passed wherever that interface is taken.
 * ExpectEachUnavailable builds each expected message from the map key, which ties the operation's
 * name to its call.
 */
#pragma once
// Test helpers for site registrars: a coded value held in memory, and the
// check that operations a registrar does not offer name themselves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/exceptions.h"
#include "hl7/typed/hl7types_gen.h"

namespace testing_hl7 {

class TTestCE : public Implements<TebInterfacedObject, IHL7CE> {
 public:
  // The alternate strings default to empty, so a value built from three arguments has no alternate
  // coding system.
  TTestCE(std::string identifier, std::string text, std::string system, std::string alternateIdentifier = "",
          std::string alternateText = "", std::string alternateSystem = "")
      : identifier_(std::move(identifier)),
        text_(std::move(text)),
        system_(std::move(system)),
        alternateIdentifier_(std::move(alternateIdentifier)),
        alternateText_(std::move(alternateText)),
        alternateSystem_(std::move(alternateSystem)) {}
  std::string GetAlternateCodingSystemVersionID() override { return {}; }
  std::string GetIdentifier() override { return identifier_; }
  void SetIdentifier(const std::string& value) override { identifier_ = value; }
  std::string GetText() override { return text_; }
  void SetText(const std::string& value) override { text_ = value; }
  std::string GetNameOfCodingSystem() override { return system_; }
  void SetNameOfCodingSystem(const std::string& value) override { system_ = value; }
  std::string GetAlternateIdentifier() override { return alternateIdentifier_; }
  void SetAlternateIdentifier(const std::string& value) override { alternateIdentifier_ = value; }
  std::string GetAlternateText() override { return alternateText_; }
  std::string GetCodingSystemVersionID() override { return {}; }
  void SetAlternateText(const std::string& value) override { alternateText_ = value; }
  std::string GetNameOfAlternateCodingSystem() override { return alternateSystem_; }
  std::string GetOriginalText() override { return {}; }
  // The version and original text setters drop their value, and the matching getters return an
  // empty string even after a set.
  void SetAlternateCodingSystemVersionID(const std::string&) override {}
  void SetCodingSystemVersionID(const std::string&) override {}
  void SetNameOfAlternateCodingSystem(const std::string& value) override { alternateSystem_ = value; }
  void SetOriginalText(const std::string&) override {}

 private:
  std::string identifier_, text_, system_, alternateIdentifier_, alternateText_, alternateSystem_;
};

// Each call must raise EHL7FailedMethod "IHL7Registrar.<its name> is not available".
inline void ExpectEachUnavailable(const std::map<std::string, std::function<void()>>& calls) {
  for (const auto& [name, call] : calls) {
    try {
      call();
      // Records the failure without leaving the loop, so the remaining operations are still
      // checked. An exception of another type is not caught here and ends the loop.
      ADD_FAILURE() << name << " raised nothing";
    } catch (const EHL7FailedMethod& e) {
      // The key "Unlock" expects "IHL7Registrar.Unlock is not available".
      EXPECT_EQ(e.Message(), "IHL7Registrar." + name + " is not available");
    }
  }
}

}  // namespace testing_hl7
