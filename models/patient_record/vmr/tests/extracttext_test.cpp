// Extract dates as timestamps, their errors, and laboratory result texts
// split into a number or a range.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/extracttext.h"
#include "platform/datetime.h"

namespace {

using kzvmr::NHINDateTS;
using kzvmr::SplitNumericResult;
using kzvmr::TNumericResult;

TEST(NHINDateTS, DatesAndTimesBecomeTimestamps) {
  const struct {
    const char* text;
    const char* written;  // the TS's own text
    char precision;
    int year, month, day, hour, minute, second;
  } kCases[] = {
      {"2990101", "19990101", 'D', 1999, 1, 1, 0, 0, 0},
      {"3240229.143", "202402291430", 'M', 2024, 2, 29, 14, 30, 0},
      {"3240229.1", "2024022910", 'H', 2024, 2, 29, 10, 0, 0},
      {"3240229.14301", "20240229143010", 'S', 2024, 2, 29, 14, 30, 10},
      {"3240229.24", "20240229", 'D', 2024, 2, 29, 0, 0, 0},   // a time of 24 is dropped
      {"3240229.2400", "202403010000", 'M', 2024, 3, 1, 0, 0, 0},  // 24:00 stays: the next day
      {"3240229.", "20240229", 'D', 2024, 2, 29, 0, 0, 0},
      {"31203", "201203", 'L', 2012, 3, 1, 0, 0, 0},
      {"312", "2012", 'Y', 2012, 1, 1, 0, 0, 0},
      {"0000000", "17000101", 'D', 1700, 1, 1, 0, 0, 0},  // month and day 00 read as 1
      {"312.1", "201210", 'L', 2012, 10, 1, 0, 0, 0},      // a short date reads on into the time digits
  };
  for (const auto& c : kCases) {
    Ref<ITS> ts = NHINDateTS(c.text);
    ASSERT_TRUE(ts) << c.text;
    EXPECT_EQ(ts->Getprecision()->GetasString(), std::string(1, c.precision)) << c.text;
    const TDateTime expected = EncodeDate(c.year, c.month, c.day) + (c.hour * 3600 + c.minute * 60 + c.second) / 86400.0;
    EXPECT_NEAR(ts->GetasDateTime(), expected, 1e-9) << c.text;
    EXPECT_EQ(ts->GetasString(), c.written) << c.text;
  }
  EXPECT_FALSE(NHINDateTS(""));
}

TEST(NHINDateTS, MalformedTextRaisesItsMessage) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {"31203150", "Bad NHIN date: too many digits"},
      {"31", "Bad NHIN date: not enough digits "},
      {"3", "Bad NHIN date: not enough digits "},
      {".5", "Bad NHIN date: not enough digits "},
      {".", "Bad NHIN date: not enough digits "},
      {"3120", "Bad NHIN date: wrong number of digits"},
      {"312031", "Bad NHIN date: wrong number of digits"},
      {"3120315.1234567", "Bad NHIN time: too many digits"},
      {"31203150.1234567", "Bad NHIN date: too many digits"},  // date counts before time
      {"3120315 ", "Bad NHIN date/time input string: 3120315 "},
      {" 3120315", "Bad NHIN date/time input string:  3120315"},
      {"3120315+1000", "Bad NHIN date/time input string: 3120315+1000"},
      {"3120315-0500", "Bad NHIN date/time input string: 3120315-0500"},
      {"3120315.12.5", "Bad NHIN date/time input string: 3120315.12.5"},
      {"3230229", "Bad NHINDateTS(\"3230229\") -> EConvertError(Invalid argument to date encode)"},
      {"3121315", "Bad NHINDateTS(\"3121315\") -> EConvertError(Invalid argument to date encode)"},
  };
  for (const auto& c : kCases) {
    try {
      NHINDateTS(c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
}

TEST(SplitNumericResult, NumbersRangesAndText) {
  const struct {
    const char* text;
    TNumericResult kind;
    const char* low;
    const char* high;
  } kCases[] = {
      {" 5.3 ", TNumericResult::Single, "5.3", ""},
      {"3.5-5.0", TNumericResult::Range, "3.5", "5.0"},
      {"-2", TNumericResult::Single, "-2", ""},
      {"-2-3", TNumericResult::Range, "-2", "3"},
      {"1.2E-5", TNumericResult::Single, "1.2E-5", ""},
      {"1E5-2E6", TNumericResult::Range, "1E5", "2E6"},
      {"1E5-", TNumericResult::Range, "1E5", ""},
      {"1.2.3", TNumericResult::Single, "1.2.3", ""},
      {"0.5-1.5", TNumericResult::Range, "0.5", "1.5"},
      {"2.1E-3", TNumericResult::Single, "2.1E-3", ""},
      {"+7", TNumericResult::Single, "+7", ""},
      {"\t12\r\n", TNumericResult::Single, "12", ""},
      {"12-", TNumericResult::NotNumeric, "12", ""},
      {"5-", TNumericResult::NotNumeric, "5", ""},
      {"<5", TNumericResult::NotNumeric, "", ""},
      {"5 mg", TNumericResult::NotNumeric, "5", ""},
      {"POS", TNumericResult::NotNumeric, "", ""},
      {"5E", TNumericResult::NotNumeric, "5E", ""},
      {"1e5", TNumericResult::NotNumeric, "1", ""},
      {"3-4x", TNumericResult::NotNumeric, "3", "4"},
      {"", TNumericResult::NotNumeric, "", ""},
      {"   ", TNumericResult::NotNumeric, "", ""},
  };
  for (const auto& c : kCases) {
    std::string low = "stale", high = "stale";
    EXPECT_EQ(SplitNumericResult(c.text, low, high), c.kind) << '"' << c.text << '"';
    EXPECT_EQ(low, c.low) << '"' << c.text << '"';
    EXPECT_EQ(high, c.high) << '"' << c.text << '"';
  }
}

}  // namespace
