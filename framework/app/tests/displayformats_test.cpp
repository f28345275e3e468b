// Display formats and store defaults over a store whose brackets and
// writes are journalled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app/displayformats.h"
#include "framework/app/tests/fakes.h"

namespace {
using Journal = std::vector<std::string>;

// The order matters: "M/d/yy HH:mm" first becomes "M/d/yy HH:nn" and then "m/d/yy HH:nn". Lowering
// the months first would make them look like minutes and turn them into "n" as well.
TEST(ConvertSystemFormatTest, MinutesBecomeNThenMonthsBecomeM) {
  const struct {
    const char* system;
    const char* converted;
  } rows[] = {
      {"dd/MM/yyyy", "dd/mm/yyyy"}, {"HH:mm:ss", "HH:nn:ss"}, {"h:mm tt", "h:nn tt"},
      {"d MMMM yyyy", "d mmmm yyyy"}, {"M/d/yy HH:mm", "m/d/yy HH:nn"}, {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(ConvertSystemFormat(r.system), r.converted) << r.system;
}

// The separator "." differs from the "/" in the date format, so a test can tell that it comes from
// this field and not from the format text.
const TSystemFormats kSystem{"dd/MM/yyyy", "HH:mm:ss", '.'};

// One case: the stored keys, the question asked, its answer and the exact store calls it may
// cause.
struct Row {
  const char* name;
  std::vector<std::pair<std::string, std::string>> stored;  // HTML keys before
  std::function<std::string(TDisplayFormats&)> ask;
  std::string answer;
  Journal journal;
};

// An absent key and a stored "*" both take the system format and write the converted form back, so
// the next reading finds a concrete value. Any other stored value is returned without a write.
TEST(DisplayFormatsTest, StarMeansTheSystemFormatWrittenBack) {
  const Journal readOnly{"BeginRead", "EndRead"};
  // The read bracket closes before the write bracket opens, and no UpdateFile is expected inside
  // it.
  auto writes = [](const std::string& entry) { return Journal{"BeginRead", "EndRead", "BeginWrite", entry, "EndWrite"}; };
  // "dateformat" in one row shows that key case is ignored, and "-/" that only the first character
  // of a stored separator counts. The combined date and time reads in two separate brackets, one
  // for each part.
  const Row rows[] = {
      {"date of *", {{"DateFormat", "*"}}, [](TDisplayFormats& f) { return f.DateFormat(); }, "dd/mm/yyyy",
       writes("Write HTML/DateFormat=dd/mm/yyyy")},
      {"absent date", {}, [](TDisplayFormats& f) { return f.DateFormat(); }, "dd/mm/yyyy",
       writes("Write HTML/DateFormat=dd/mm/yyyy")},
      {"stored date", {{"dateformat", "yyyy-mm-dd"}}, [](TDisplayFormats& f) { return f.DateFormat(); },
       "yyyy-mm-dd", readOnly},
      {"time of *", {{"TimeFormat", "*"}}, [](TDisplayFormats& f) { return f.TimeFormat(); }, "HH:nn:ss",
       writes("Write HTML/TimeFormat=HH:nn:ss")},
      {"date and time", {{"DateFormat", "d/m/yy"}, {"TimeFormat", "hh:nn"}},
       [](TDisplayFormats& f) { return f.DateTimeFormat(); }, "d/m/yy hh:nn",
       Journal{"BeginRead", "EndRead", "BeginRead", "EndRead"}},
      {"absent separator", {}, [](TDisplayFormats& f) { return std::string(1, f.DateSeparator()); }, ".",
       writes("Write HTML/DateSeparator=.")},
      {"separator of *", {{"DateSeparator", "*"}},
       [](TDisplayFormats& f) { return std::string(1, f.DateSeparator()); }, ".", writes("Write HTML/DateSeparator=.")},
      {"stored separator", {{"DateSeparator", "-/"}},
       [](TDisplayFormats& f) { return std::string(1, f.DateSeparator()); }, "-", readOnly},
  };
  for (const Row& r : rows) {
    Ref<fakes::TFakeStore> store(new fakes::TFakeStore);
    for (const auto& [key, value] : r.stored) store->Global().WriteString("HTML", key, value);
    // Seeding the store journals writes too; they must go before the calls under test.
    fakes::ClearJournal();
    TDisplayFormats formats(store, kSystem);
    // The question has to be asked before the journal is compared, since asking is what fills it.
    EXPECT_EQ(r.ask(formats), r.answer) << r.name;
    EXPECT_EQ(fakes::Journal(), r.journal) << r.name;
  }
}

TEST(WriteStoreDefaultTest, WritesOnlyAbsentKeysThenUpdatesTheFile) {
  Ref<fakes::TFakeStore> store(new fakes::TFakeStore);
  // An existing value that differs from the default of 30, so an overwrite would show.
  store->Global().WriteString("THREADING", "MaxThreads", "12");
  fakes::ClearJournal();

  // The names differ in case from the stored ones, yet the key counts as present: only a read
  // bracket follows and "12" stays.
  WriteStoreDefaultInteger(*store, "threading", "maxthreads", 30);
  EXPECT_EQ(fakes::Journal(), (Journal{"BeginRead", "EndRead"}));
  EXPECT_EQ(store->Global().ReadString("THREADING", "MaxThreads", ""), "12");

  fakes::ClearJournal();
  WriteStoreDefaultInteger(*store, "THREADING", "IdleTimeout", 20000);
  WriteStoreDefault(*store, "GENERAL", "Country", "AUS");
  // Each default gets brackets of its own, with UpdateFile before EndWrite. The integer is stored
  // as the text "20000".
  EXPECT_EQ(fakes::Journal(), (Journal{"BeginRead", "EndRead", "BeginWrite", "Write THREADING/IdleTimeout=20000",
                                       "UpdateFile", "EndWrite", "BeginRead", "EndRead", "BeginWrite",
                                       "Write GENERAL/Country=AUS", "UpdateFile", "EndWrite"}));
}
}  // namespace
