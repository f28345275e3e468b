// Absolute times moved by clock durations across the local zone's daylight
// saving changes (the moved text names the moment the duration reaches),
// texts that name no date, and calendar moves beyond the calendar.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/tests/timezone_guard.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/engine/registertypes.h"

namespace {

using namespace ZudazDatatypes;

// The UTC moment an HL7 text with seconds and a zone names, in seconds.
int64_t Moment(const std::string& text) {
  auto digits = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  std::tm t{};
  t.tm_year = digits(0, 4) - 1900;
  t.tm_mon = digits(4, 2) - 1;
  t.tm_mday = digits(6, 2);
  t.tm_hour = digits(8, 2);
  t.tm_min = digits(10, 2);
  t.tm_sec = digits(12, 2);
  const std::string zone = text.substr(text.size() - 5);
  const int offset = (std::stoi(zone.substr(1, 2)) * 60 + std::stoi(zone.substr(3, 2))) * 60;
  return static_cast<int64_t>(timegm(&t)) - (zone[0] == '-' ? -offset : offset);
}

TEST(AbsoluteTimeMoves, AddingClockTimeAcrossADaylightSavingChangeMovesTheMoment) {
  Zudaz::RegisterZudazTypes();
  const struct {
    const char* zone;
    const char* text;  // in the zone's own offset at that time
    int hours;
  } cases[] = {
      {"America/New_York", "20240310013000-0500", 1},  // clocks go forward at 02:00
      {"America/New_York", "20241103013000-0400", 1},  // clocks go back at 02:00
      {"Europe/Berlin", "20240331013000+0100", 1},
      {"Australia/Sydney", "20241006013000+1000", 1},
      {"America/New_York", "20240309120000-0500", 24},
      {"America/New_York", "20240310063000+0000", 1},  // another zone's text: its own moment
      {"America/New_York", "20240310033000-0400", -2},
  };
  for (const auto& c : cases) {
    TTimeZoneGuard guard(c.zone);
    Ref<IOCLAbsoluteTime> t(new TOCLAbsoluteTime);
    t->SetText(c.text);
    Ref<IOCLAbsoluteTime> moved = t->add(TOCLDuration::CreateWithAmount(c.hours, "hour"));
    EXPECT_EQ(Moment(moved->GetText()) - Moment(c.text), c.hours * 3600)
        << c.zone << ": " << c.text << " + " << c.hours << " hour gave " << moved->GetText();
    // The difference goes by the moments too.
    EXPECT_EQ(moved->difference(t)->AsString(), TOCLDuration::CreateWithAmount(c.hours * 3600000, "msec")->AsString())
        << c.zone << ": " << c.text;
  }
}

// A date text the HL7 routines cannot read (a 13th month, 30 February,
// letters) is no date: reading a calendar part of it, or an age at it,
// fails or answers undefined instead of giving the parts of 1817.
TEST(AbsoluteTimeMoves, AnUnreadableDateIsNoDate) {
  Zudaz::RegisterZudazTypes();
  TTimeZoneGuard guard("UTC");
  for (const char* text : {"20241301", "20240230", "abc"}) {
    Ref<IOCLAbsoluteTime> t(new TOCLAbsoluteTime);
    t->SetText(text);
    std::string year, day, age;
    try {
      year = t->extract_year()->AsString();
    } catch (const Exception&) {
    }
    try {
      day = t->extract_day()->AsString();
    } catch (const Exception&) {
    }
    try {
      Ref<IOCLAbsoluteTime> birth(new TOCLAbsoluteTime);
      birth->SetText("19600101");
      age = birth->AgeAt(t)->AsString();
    } catch (const Exception&) {
    }
    for (const std::string& answer : {year, day, age})
      EXPECT_TRUE(answer.empty() || answer.rfind("<undefined>", 0) == 0 || answer == "NaN")
          << text << ": year " << year << ", day " << day << ", age at it " << age;
  }
}

// Years and months beyond the calendar: the move fails or answers
// undefined; it never lands before the time it started from.
TEST(AbsoluteTimeMoves, MovingByYearsBeyondTheCalendarDoesNotWrapAround) {
  Zudaz::RegisterZudazTypes();
  TTimeZoneGuard guard("UTC");
  const struct {
    int amount;
    const char* units;
  } cases[] = {{2147483647, "y"}, {2147483647, "m"}, {-2147483647, "y"}, {10000, "y"}, {120000, "m"}};
  for (const auto& c : cases) {
    Ref<IOCLAbsoluteTime> t(new TOCLAbsoluteTime);
    t->SetText("20240101");
    std::string text;
    try {
      Ref<IOCLAbsoluteTime> moved = t->add(TOCLDuration::CreateWithAmount(c.amount, c.units));
      if (!moved->IsUndefined()) text = moved->GetText();
    } catch (const Exception&) {
    }
    EXPECT_TRUE(text.empty() || text.substr(0, 8) > "20240101")
        << "20240101 + " << c.amount << " " << c.units << " gave " << text;
  }
}

}  // namespace
