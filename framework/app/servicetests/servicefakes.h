#pragma once
// Recording fakes of the log, status and login services, registered before
// the framework's own (RegisterServiceFakes runs first in this binary's
// main), so every service-level call lands in the journal of
// framework/app/tests/fakes.h.
#include <string>

#include "framework/app/tests/fakes.h"
#include "framework/core/hl7registrar.h"

namespace fakes {

inline constexpr char kUserName[] = "ann";
inline constexpr char kUserPassword[] = "s3cret-pw";

// Records the texts and events; the rest is the silent fake's.
class TRecordingStatusManager : public TFakeStatusManager {
 public:
  void SetText(const std::string& text) override { Note("SetText " + text); }
  void SetTextEx(const std::string& text, int32_t) override { Note("SetTextEx " + text); }
  void SendEvent(int32_t event, const std::string& text, int32_t a, int32_t b) override {
    Note("SendEvent " + std::to_string(event) + " '" + text + "' " + std::to_string(a) + " " + std::to_string(b));
  }
};

class TUserLogin : public Implements<TebInterfacedObject, IebLogin> {
 public:
  std::string GetUserName() override { return kUserName; }
  std::string GetPassword() override { return kUserPassword; }
  bool GetLoggedIn() override { return true; }
  uint32_t GetUserLevel() override { return 0; }
};

// An unencrypted connection, so the framework's login stays the run-time one.
class TSiteRegistrar : public Implements<TebInterfacedObject, IFrameworkHL7Registrar> {
 public:
  TSiteRegistrar(std::string site, std::string application)
      : site_(std::move(site)), application_(std::move(application)) {}
  bool IsConnectionUnencrypted() override { return true; }
  std::string GetSiteNameSpaceID() override { return site_; }
  std::string GetApplicationNameSpaceID() override { return application_; }

 private:
  std::string site_;
  std::string application_;
};

// True when no journal entry holds text.
inline bool JournalNeverMentions(const std::string& text) {
  for (const std::string& entry : Journal()) {
    if (entry.find(text) != std::string::npos) return false;
  }
  return true;
}

}  // namespace fakes
