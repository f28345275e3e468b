#pragma once
// Sets the process's time zone (TZ) for one test and restores the one
// before afterwards, so that no case depends on the machine's zone.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TTimeZoneGuard {
 public:
  explicit TTimeZoneGuard(const std::string& zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    Set(zone);
  }
  ~TTimeZoneGuard() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  TTimeZoneGuard(const TTimeZoneGuard&) = delete;
  TTimeZoneGuard& operator=(const TTimeZoneGuard&) = delete;

  static void Set(const std::string& zone) {
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The moment of a UTC calendar time.
inline std::time_t UtcMoment(int year, int month, int day, int hour = 12) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return ::timegm(&t);
}
