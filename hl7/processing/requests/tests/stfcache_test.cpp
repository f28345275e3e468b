// The staff record cache against python3-hl7's MLLP server running the
// tests' scripted peer, over a real ".STF" file in a throw-away folder and
// the real shared thread pool, with a clock of the tests' own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <atomic>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/requests/tests/mfq_peer.h"
#include "hl7/processing/security.h"
#include "hl7/processing/stfcache.h"
#include "hl7/typed/gen/values.h"
#include "platform/sysutils.h"
#include "transport/tests/connection/fixture.h"
#include "platform/tests/tempfolder.h"

namespace {

using conntest::DefineServer;
using conntest::Raised;

// One peer serves the whole test process, started on first use. Its scripted replies and its
// request log therefore outlive a test, which is why SetUp removes the former and clears the
// latter.
TMFQPeer& Peer() {
  static TMFQPeer peer;
  return peer;
}

// The valid provider number of serial n: six digits, a location character, a check letter.
std::string ProviderNumber(int n) {
  // Eight bytes hold the six padded digits and the terminating zero, so 1 becomes 000001.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06d", n);
  // Tries location and check letters in a fixed order until IsValidProviderNumber accepts one, so
  // the check letter's rule is not repeated here. The same n gives the same number on every call,
  // and different n of up to six digits give different numbers because the digits lead.
  for (char location : std::string("0123456789ABCDEFGHJKLMNPQRTUVWXY"))
    for (char check : std::string("ABCDEFGHJKLMNPQRTUVWXY")) {
      const std::string number = std::string(digits) + location + check;
      if (IsValidProviderNumber(number)) return number;
    }
  return {};
}

// Puts the key in STF-1, the number with its authority in STF-2, the name in STF-3 and the
// optional routable flag in STF-9. With "1" as the last argument that field reads 1^^ZV_ROUTABLE;
// left empty, the field is empty too.
std::string StaffLine(const std::string& number, const std::string& key, const std::string& family,
                      const std::string& routable = "") {
  return "STF|" + key + "|" + number + "^^^AUSHICPR|" + family + "^ANN^^^DR||||||" +
         (routable.empty() ? "" : routable + "^^ZV_ROUTABLE");
}

Ref<ISTF> ParseSTF(const std::string& line) {
  // Holds the owner of every message parsed on this thread until the thread ends, so a returned
  // segment does not depend on an object destroyed at the end of this call.
  static thread_local std::vector<std::unique_ptr<THL7ComboBase>> keep;
  keep.push_back(std::make_unique<THL7ComboBase>(nullptr));
  keep.back()->SetMessageText("MSH|^~\\&|A\r" + line + "\r");
  // Segment 0 is the MSH header put in front of the line, so the staff record is segment 1.
  return Supports<ISTF>(keep.back()->GetHL7Decoder()->GetSegment(1));
}

// QRD-8 repetitions of each request the peer got.
std::vector<size_t> AskedCounts() {
  // The people in QRD-8 are separated by '~', so a~b~c has two separators and counts as 3. An
  // empty field has to be caught first, or it would count as 1.
  std::vector<size_t> counts;
  for (const std::string& block : Peer().Requests()) {
    const std::string who = SegmentField(block, "QRD", 8);
    counts.push_back(who.empty() ? 0 : static_cast<size_t>(std::count(who.begin(), who.end(), '~')) + 1);
  }
  return counts;
}

// Minutes passed since kStart. It is atomic because a test moves it on its own thread while
// look-ups and refreshes on other threads can read the clock.
std::atomic<int64_t> gMinutes{0};
// A TDateTime counts days, with the time of day as the fraction: .5 is noon and one minute is
// 1/1440.
constexpr TDateTime kStart = 46000.5;

// Gives each test an empty folder, a cache over a file in it and a clock standing at minute 0.
// Tests move time by setting gMinutes, so half an hour or an hour passes without sleeping.
class STFCacheTest : public conntest::ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    // A fatal failure here skips the test's body but not TearDown, which is why TearDown checks
    // cache_ before using it.
    ASSERT_GT(Peer().Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
    DefineServer("PEER", Peer().Port());
    conntest::SetDefault("PEER");
    for (const char* name : {"reply", "staff", "stall", "fail"}) Peer().Remove(name);
    gMinutes = 0;
    SetSTFCacheClock([] { return kStart + static_cast<double>(gMinutes.load()) / 1440; });
    folder_ = testing_files::MakeTempFolder("zudaz-stf-") + "/";
    file_ = folder_ + "tests.STF";
    cache_ = Ref<TSTFCache>(new TSTFCache(file_));
    cache_->LoadOnce();
    cache_->RefreshAll();  // the clock's start counts as the last refresh
    // Cleared last, so that the counts a test reads start after the cache's own set-up.
    Peer().ClearRequests();
    fakes::ClearJournal();
  }
  // A background refresh still running can read the clock and write the file, so the wait comes
  // before the clock is reset and the folder removed.
  void TearDown() override {
    while (cache_ && cache_->RefreshRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetSTFCacheClock(nullptr);
    // With an error code, remove_all reports a failure instead of throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    ConnectionTest::TearDown();
  }
  std::string folder_, file_;
  Ref<TSTFCache> cache_;
};

TEST_F(STFCacheTest, ACachedProviderIsAnsweredWithoutARequestAndReadsBack) {
  const std::string n1 = ProviderNumber(1);
  // The peer's staff file has one provider per line: the number it is asked for, a bar, then the
  // whole STF segment it answers with.
  Peer().Write("staff", n1 + "|" + StaffLine(n1, "P1", "SMITH") + "\n");
  Ref<ISTF> staff;
  EXPECT_TRUE(cache_->STFFromProviderNo(n1, "UPIN", staff, true, false));
  ASSERT_TRUE(staff);
  EXPECT_EQ(staff->GetStaff_Name()->GetFamilyName(), "SMITH");
  // The first look-up costs one request. The count is still 1 after the second, which shows that
  // the second was answered from the cache.
  EXPECT_EQ(Peer().Requests().size(), 1u);
  EXPECT_TRUE(cache_->STFFromProviderNo(n1, "UPIN", staff, true, false));
  EXPECT_EQ(Peer().Requests().size(), 1u);
  EXPECT_TRUE(cache_->HasProviderNo(n1));
  EXPECT_FALSE(cache_->STFFromProviderNo("", "UPIN", staff, true, false));
  EXPECT_FALSE(cache_->STFFromProviderNo(ProviderNumber(2), "UPIN", staff, true, false));  // no record
  // The reference held SMITH's record from the earlier hits; a miss must leave it empty rather
  // than pointing at another provider's record.
  EXPECT_FALSE(staff);
  EXPECT_EQ(cache_->Count(), 1);
  TStringList names;
  cache_->ListNames(names);
  ASSERT_EQ(names.Count(), 1);
  // Built from the name SMITH^ANN^^^DR in the order prefix, given name, family name.
  EXPECT_EQ(names[0], "DR ANN SMITH");

  // No Save is called in this test, so what a second cache finds in the file was written by the
  // look-up itself.
  Ref<TSTFCache> again(new TSTFCache(file_));
  EXPECT_TRUE(again->LoadOnce());
  EXPECT_EQ(again->Count(), 1);
  EXPECT_TRUE(again->HasProviderNo(n1));
  EXPECT_EQ(again->GetSTF(0)->GetPrimary_Key_Value_STF()->GetIdentifier(), "P1");
  // With one record the only valid index is 0.
  EXPECT_THROW(again->GetSTF(1), EListError);
}

TEST_F(STFCacheTest, NotRoutableIsRememberedForThirtyMinutes) {
  const std::string yes = ProviderNumber(11), no = ProviderNumber(12), none = ProviderNumber(13);
  Peer().Write("staff", yes + "|" + StaffLine(yes, "Y", "YES", "1") + "\n" + no + "|" + StaffLine(no, "N", "NO", "0") +
                            "\n");
  // RoutableState answers 0 for routable and 1 for not routable; a check that failed gives 2, as
  // the next test shows.
  EXPECT_EQ(cache_->RoutableState(yes), 0);
  EXPECT_TRUE(cache_->IsRoutable(yes));
  EXPECT_EQ(cache_->RoutableState(no), 1);
  // A blank number and one that yields no record count as not routable, not as a failed check.
  EXPECT_EQ(cache_->RoutableState(""), 1);
  EXPECT_EQ(cache_->RoutableState("0000000Y"), 1);
  Peer().ClearRequests();
  EXPECT_EQ(cache_->RoutableState(none), 1);
  EXPECT_EQ(Peer().Requests().size(), 1u);
  // Minutes 29 and 31 lie on either side of the thirty. Both stay below the sixty after which a
  // look-up starts a refresh, whose request would spoil the counts.
  gMinutes = 29;
  EXPECT_FALSE(cache_->IsRoutable(none));
  EXPECT_EQ(Peer().Requests().size(), 1u);  // remembered
  gMinutes = 31;
  EXPECT_EQ(cache_->RoutableState(none), 1);
  EXPECT_EQ(Peer().Requests().size(), 2u);  // forgotten and asked again

  struct Row {
    std::string service;
    bool routable;
  };
  // The flag is true for TRUE and for numbers other than 0, but not for yes. The code ZV_ROUTABLE
  // must match in case, and in 0~1 the later 1 does not override the first repetition.
  for (const Row& row : std::vector<Row>{{"1^^ZV_ROUTABLE", true}, {"TRUE^^ZV_ROUTABLE", true},
                                         {"7^^ZV_ROUTABLE", true}, {"false^^ZV_ROUTABLE", false},
                                         {"yes^^ZV_ROUTABLE", false}, {"1^^zv_routable", false},
                                         {"0^^ZV_ROUTABLE~1^^ZV_ROUTABLE", false}, {"", false}}) {
    Ref<ISTF> staff = ParseSTF("STF|K|1|||||||" + row.service);
    EXPECT_EQ(cache_->IsRoutableSTF(staff.get()), row.routable) << row.service;
  }
}

TEST_F(STFCacheTest, AFailingLookupIsAFailedCheck) {
  // The presence of this entry makes the peer fail its replies; its content is empty.
  Peer().Write("fail", "");
  EXPECT_EQ(cache_->RoutableState(ProviderNumber(21)), 2);
  Ref<ISTF> staff;
  // With false as the fourth argument the failure reaches the caller as an exception. With true,
  // as in the call after it, the same failure is logged and answered with false.
  EXPECT_EQ(Raised([&] { cache_->STFFromProviderNo(ProviderNumber(21), "UPIN", staff, false, false); }).first,
            "EHL7ResponseException");
  EXPECT_FALSE(cache_->STFFromProviderNo(ProviderNumber(21), "UPIN", staff, true, false));
  bool logged = false;
  for (const std::string& line : fakes::Journal())
    logged = logged || line.find("Log 2 TSTFCache.STFFromProviderNo(" + ProviderNumber(21) + "): EHL7ResponseException") == 0;
  EXPECT_TRUE(logged);
  Peer().Remove("fail");
  // The peer answers again but has no record for this number, so the state is 1. A remembered
  // failure would still give 2.
  EXPECT_EQ(cache_->RoutableState(ProviderNumber(21)), 1);  // the failure was not remembered
}

TEST_F(STFCacheTest, ARefreshAsksInBlocksOfFiveHundred) {
  std::string staff;
  std::vector<std::string> numbers;
  // 1234 providers make two full blocks and a partial one: 500 + 500 + 234.
  for (int i = 0; i < 1234; ++i) {
    numbers.push_back(ProviderNumber(1000 + i));
    staff += numbers.back() + "|" + StaffLine(numbers.back(), "K" + std::to_string(i), "F") + "\n";
  }
  Peer().Write("staff", staff);
  // An empty list must end before the server is asked; a request with nobody in QRD-8 would show
  // up in the count below.
  EXPECT_EQ(cache_->LoadProviders({}), 0);
  EXPECT_EQ(Peer().Requests().size(), 0u);
  EXPECT_EQ(cache_->LoadProviders(numbers), 1234);
  EXPECT_EQ(cache_->Count(), 1234);
  Peer().ClearRequests();
  cache_->RefreshAll();
  EXPECT_EQ(AskedCounts(), (std::vector<size_t>{500, 500, 234}));
  EXPECT_EQ(cache_->Count(), 1234);
  // Both real numbers are cached already and still count towards the result; the blank one and
  // 0000000Y add nothing, hence 2 of 4.
  EXPECT_EQ(cache_->LoadMissing({numbers[0], "", "0000000Y", numbers[1]}), 2);

  // Stale after an hour: one background refresh, however often it is asked.
  Peer().ClearRequests();
  // The last refresh is 0 minutes old here, so nothing is asked. At minute 61 the limit of 60 is
  // passed.
  cache_->RefreshIfStale(60);
  EXPECT_EQ(Peer().Requests().size(), 0u);
  gMinutes = 61;
  cache_->RefreshIfStale(60);
  cache_->RefreshIfStale(60);
  while (cache_->RefreshRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Two refreshes would have left six requests instead of these three.
  EXPECT_EQ(AskedCounts(), (std::vector<size_t>{500, 500, 234}));
}

// Every cached provider asked for once, however the replacements move the
// index's entries, and every record renewed.
TEST_F(STFCacheTest, ARefreshRenewsEveryProviderOnce) {
  std::vector<std::string> numbers;
  for (int i = 0; i < 1234; ++i) numbers.push_back(ProviderNumber(5000 + i));
  // Replaces the peer's whole staff file. The records share the key K, so they can be told apart
  // by provider number but not by STF-1.
  const auto serve = [&](const std::string& family) {
    std::string staff;
    for (const std::string& number : numbers) staff += number + "|" + StaffLine(number, "K", family) + "\n";
    Peer().Write("staff", staff);
  };
  serve("OLD");
  ASSERT_EQ(cache_->LoadProviders(numbers), 1234);
  serve("NEW");
  Peer().ClearRequests();
  cache_->RefreshAll();

  EXPECT_EQ(AskedCounts(), (std::vector<size_t>{500, 500, 234}));
  // The block sizes alone would not show one provider asked twice in place of another left out,
  // since the sum stays 1234. Counting each id does.
  std::map<std::string, int> asked;  // QRD-8 ids over all requests
  for (const std::string& block : Peer().Requests()) {
    std::stringstream people(SegmentField(block, "QRD", 8));
    // Takes each person's id from the text before its first '^', so 005000XY^A counts under
    // 005000XY.
    std::string person;
    while (std::getline(people, person, '~')) ++asked[person.substr(0, person.find('^'))];
  }
  int never = 0, again = 0;
  for (const std::string& number : numbers) {
    const auto found = asked.find(number);
    if (found == asked.end())
      ++never;
    else if (found->second > 1)
      ++again;
  }
  EXPECT_EQ(never, 0) << "providers the refresh did not ask for";
  EXPECT_EQ(again, 0) << "providers asked for more than once";
  ASSERT_EQ(cache_->Count(), 1234);
  // Goes by position rather than by look-up, so the records are read as they stand and nothing is
  // fetched in between.
  int stale = 0;
  for (int i = 0; i < cache_->Count(); ++i)
    if (cache_->GetSTF(i)->GetStaff_Name()->GetFamilyName() != "NEW") ++stale;
  EXPECT_EQ(stale, 0) << "records the refresh left as they were";
  // A fresh cache over the same file shows that the renewed records were saved and not just
  // replaced in memory.
  Ref<TSTFCache> reread(new TSTFCache(file_));
  reread->LoadOnce();
  ASSERT_EQ(reread->Count(), 1234);
  EXPECT_EQ(reread->GetSTF(1233)->GetStaff_Name()->GetFamilyName(), "NEW");
}

// One record of the server's reply that cannot be read (a broken escape in
// its second identifier) costs that record alone: the rest of its block and
// the blocks after it are renewed, the refresh counts as done, and the
// look-ups of the next minutes start no other refresh.
TEST_F(STFCacheTest, AnUnreadableRecordFromTheServerCostsOnlyThatRecord) {
  std::vector<std::string> numbers;
  // 601 providers need a second block, 500 + 101, so the test can see whether the refresh went on
  // past the block with the broken record.
  for (int i = 0; i < 601; ++i) numbers.push_back(ProviderNumber(7000 + i));
  const std::string bad = numbers[1];
  const auto serve = [&](const std::string& family, bool broken) {
    std::string staff;
    for (const std::string& number : numbers) {
      // The first identifier stays readable, so the peer and the log can still name the provider.
      // The added repetition carries \X4\, a hex escape with one digit where bytes take two.
      const std::string ids = number + "^^^AUSHICPR" + (broken && number == bad ? "~\\X4\\^^^AUSHICPR" : "");
      staff += number + "|STF|K|" + ids + "|" + family + "^ANN^^^DR\n";
    }
    Peer().Write("staff", staff);
  };
  serve("OLD", false);
  // Loaded with readable records first, so that the provider whose new record is broken has an old
  // one to keep.
  ASSERT_EQ(cache_->LoadProviders(numbers), 601);
  serve("NEW", true);
  Peer().ClearRequests();
  fakes::ClearJournal();
  // A look-up a minute for five minutes once the cache is an hour old.
  for (int minute = 61; minute <= 65; ++minute) {
    gMinutes = minute;
    Ref<ISTF> staff;
    // This provider is cached, so the look-up adds no request of its own to the count below.
    EXPECT_TRUE(cache_->STFFromProviderNo(numbers[600], "UPIN", staff, true, false));
    while (cache_->RefreshRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(AskedCounts(), (std::vector<size_t>{500, 101})) << "requests of the refreshes the look-ups started";
  ASSERT_EQ(cache_->Count(), 601);
  std::map<std::string, int> families;
  for (int i = 0; i < cache_->Count(); ++i) ++families[cache_->GetSTF(i)->GetStaff_Name()->GetFamilyName()];
  EXPECT_EQ(families, (std::map<std::string, int>{{"NEW", 600}, {"OLD", 1}}))
      << "the unreadable record is kept as it was, every other record renewed";
  Ref<ISTF> kept;
  ASSERT_TRUE(cache_->STFFromProviderNo(bad, "UPIN", kept, true, false));
  EXPECT_EQ(kept->GetStaff_Name()->GetFamilyName(), "OLD");
  int named = 0;
  for (const std::string& line : fakes::Journal())
    if (line.find("TMFQCreate.GetSTFList") != std::string::npos && line.find(bad) != std::string::npos) ++named;
  EXPECT_EQ(named, 1) << "the record left out is logged once, by its provider";
  Ref<TSTFCache> reread(new TSTFCache(file_));
  reread->LoadOnce();
  EXPECT_EQ(reread->Count(), 601);
}

// Adding a record for a provider held twice takes the first copy's position and drops the second,
// so positions of records behind the dropped one shift while those before it stay.
TEST_F(STFCacheTest, ARecordReplacesItsProviderInPlaceAndASecondCopyGoes) {
  const std::string n1 = ProviderNumber(31), n2 = ProviderNumber(32);
  // Written by hand because AddSTF removes a second copy, so the cache's own saves could not
  // produce this file. Its order is n1, n2, n1 again.
  std::ofstream(file_, std::ios::binary) << "MSH|^~\\&|ZUDAZ\r" << StaffLine(n1, "A", "OLD") << "\r"
                                         << StaffLine(n2, "C", "OTHER") << "\r" << StaffLine(n1, "B", "COPY") << "\r";
  Ref<TSTFCache> cache(new TSTFCache(file_));
  EXPECT_TRUE(cache->LoadOnce());
  // Loading keeps both copies of n1; they are reduced to one when n1 is next added, which takes
  // the count from 3 to 2.
  ASSERT_EQ(cache->Count(), 3);
  cache->AddSTF(ParseSTF(StaffLine(n1, "A2", "NEW")).get());
  ASSERT_EQ(cache->Count(), 2);
  EXPECT_EQ(cache->GetSTF(0)->GetPrimary_Key_Value_STF()->GetIdentifier(), "A2");
  EXPECT_EQ(cache->GetSTF(0)->GetStaff_Name()->GetFamilyName(), "NEW");
  EXPECT_EQ(cache->GetSTF(1)->GetPrimary_Key_Value_STF()->GetIdentifier(), "C");
  // A provider not yet held goes to the end, so it is at index 2 when the file is read back.
  cache->AddSTF(ParseSTF(StaffLine(ProviderNumber(33), "D", "ADDED")).get());
  Ref<TSTFCache> again(new TSTFCache(file_));
  again->LoadOnce();
  ASSERT_EQ(again->Count(), 3);
  EXPECT_EQ(again->GetSTF(2)->GetStaff_Name()->GetFamilyName(), "ADDED");
  EXPECT_TRUE(again->HasProviderNo(n2));
}

// Whatever is wrong in the file: the parser's errors and those of decoding
// an identifier when the index is built.
TEST_F(STFCacheTest, ACorruptFileGivesAnEmptyCacheAndOneLogLine) {
  const std::string n7 = ProviderNumber(7);
  const struct {
    const char* what;
    std::string text;
  } rows[] = {
      {"no HL7 at all", "this is no HL7\rat all\r"},
      {"a header too short", "MSH|\rSTF|1\r"},
      {"a broken hex escape in an identifier", "MSH|^~\\&|A\r" + StaffLine("\\X4\\", "K", "F") + "\r"},
      {"a broken hex escape in an authority", "MSH|^~\\&|A\rSTF|K|" + n7 + "^^^\\X4\\|F^ANN\r"},
  };
  for (const auto& row : rows) {
    fakes::ClearJournal();
    std::ofstream(file_, std::ios::binary) << row.text;
    Ref<TSTFCache> cache(new TSTFCache(file_));
    // An exception is kept as text and compared below, so a failure reports its class and its row,
    // and the remaining rows still run.
    std::string raised;
    try {
      // LoadOnce answers true even though the file could not be used: the cache counts as loaded,
      // with nothing in it.
      EXPECT_TRUE(cache->LoadOnce()) << row.what;
      EXPECT_EQ(cache->Count(), 0) << row.what;
      EXPECT_FALSE(cache->HasProviderNo(n7)) << row.what;
    } catch (const std::exception& e) {
      raised = ExceptionClassName(e) + ": " + e.what();
    }
    EXPECT_EQ(raised, "") << row.what;
    std::vector<std::string> lines;
    // Other parts may log as well, so just the cache's lines are counted. One line after three
    // calls shows that Count and HasProviderNo do not load the damaged file again.
    for (const std::string& line : fakes::Journal())
      if (line.find("TSTFCache") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << row.what;
    // rfind from position 0 tests for a prefix. The reason after it differs from row to row and is
    // left open.
    EXPECT_EQ(lines[0].rfind("Log 2 TSTFCache.LoadFromFile(" + file_ +
                                 ") failed. Starting again with fresh STF Cache.: Reason: ",
                             0),
              0u)
        << lines[0];
    // The next save writes the empty cache over the damaged file.
    cache->Save();
    Ref<TSTFCache> again(new TSTFCache(file_));
    // Cleared before loading, so an empty journal means the file written by Save was read without
    // complaint.
    fakes::ClearJournal();
    again->LoadOnce();
    EXPECT_TRUE(fakes::Journal().empty()) << row.what;
  }
}

// The process's cache over a damaged file is an empty cache, and stays one.
TEST_F(STFCacheTest, TheProcessCacheOverADamagedFileIsUsable) {
  // This cache uses the process's own file in the data directory, not the test's folder, so the
  // content is kept here and put back at the end.
  const std::string file = STFCacheFileName();
  const bool existed = FileExists(file);
  const std::string before = existed ? LoadFileToString(file) : std::string();
  // Drops the cache in memory, so that the next GetSTFCache reads the damaged file written below.
  ReleaseSTFCache();
  std::ofstream(file, std::ios::binary) << "MSH|^~\\&|A\r" << StaffLine("\\X4\\", "K", "F") << "\r";
  std::string raised;
  try {
    EXPECT_EQ(GetSTFCache()->Count(), 0);
    EXPECT_FALSE(GetSTFCache()->HasProviderNo(ProviderNumber(7)));
  } catch (const std::exception& e) {
    raised = ExceptionClassName(e) + ": " + e.what();
  }
  EXPECT_EQ(raised, "");
  // Released before the file is restored, so a later test starts from the file and not from this
  // empty cache.
  ReleaseSTFCache();
  if (existed)
    SaveStringToFile(file, before);
  else
    ::unlink(file.c_str());
}

// Two instances of the program on one data directory share the cache file:
// each save keeps what the other saved, and this instance's records win
// over the file's for the providers it holds.
TEST_F(STFCacheTest, TwoInstancesKeepEachOthersRecords) {
  const std::string n1 = ProviderNumber(51), n2 = ProviderNumber(52), n3 = ProviderNumber(53);
  Ref<TSTFCache> first(new TSTFCache(file_)), second(new TSTFCache(file_));
  // Both load before either saves, so neither knows the other's records from the start; they can
  // meet in the file alone.
  first->LoadOnce();
  second->LoadOnce();
  first->AddSTF(ParseSTF(StaffLine(n1, "A", "FIRST")).get());
  first->AddSTF(ParseSTF(StaffLine(n3, "C", "OLD")).get());
  // This save finds n1 and the old n3 in the file and takes both in. The next line then replaces
  // n3, so the file ends with FIRST, SECOND and NEW.
  second->AddSTF(ParseSTF(StaffLine(n2, "B", "SECOND")).get());
  second->AddSTF(ParseSTF(StaffLine(n3, "C", "NEW")).get());
  EXPECT_TRUE(second->HasProviderNo(n1)) << "a save takes in what the other instance saved";

  Ref<TSTFCache> next(new TSTFCache(file_));  // the next start
  next->LoadOnce();
  EXPECT_EQ(next->Count(), 3);
  EXPECT_TRUE(next->HasProviderNo(n1)) << "the first instance's record is gone";
  EXPECT_TRUE(next->HasProviderNo(n2));
  // Read by position: a look-up would start this new cache's first refresh.
  std::vector<std::string> families;
  for (int i = 0; i < next->Count(); ++i) families.push_back(next->GetSTF(i)->GetStaff_Name()->GetFamilyName());
  // Sorted because the test is about which records survive, not about the order a merge leaves
  // them in.
  std::sort(families.begin(), families.end());
  EXPECT_EQ(families, (std::vector<std::string>{"FIRST", "NEW", "SECOND"}));

  // A cleared cache writes itself whole: what it cleared stays cleared.
  first->Clear();
  // The file still held three records when the first instance cleared itself. Had this save merged
  // them back, the count below would be 3 and not 1.
  first->AddSTF(ParseSTF(StaffLine(n2, "B", "ALONE")).get());
  Ref<TSTFCache> after(new TSTFCache(file_));
  after->LoadOnce();
  EXPECT_EQ(after->Count(), 1);
  EXPECT_TRUE(after->HasProviderNo(n2));
}

TEST_F(STFCacheTest, ThereIsNoCacheAfterShutdown) {
  Ref<ISTFCache> first = GetSTFCache();
  EXPECT_EQ(GetSTFCache().get(), first.get());
  // Picks the cache's own two entries out of the framework's registry, so they can be run without
  // starting or stopping anything else.
  std::function<void()> startup, shutdown;
  for (const TFrameworkEntry& entry : GetFrameworkReg().StartupList())
    if (entry.Key == FrameworkKey(580, "USTFCache")) startup = entry.Proc;
  for (const TFrameworkEntry& entry : GetFrameworkReg().ShutdownList())
    if (entry.Key == FrameworkKey(580, "USTFCache")) shutdown = entry.Proc;
  ASSERT_TRUE(startup && shutdown);
  shutdown();
  EXPECT_EQ(Raised([] { GetSTFCache(); }),
            std::make_pair(std::string("ESTFCacheShutdown"), std::string("STF Cache is in shutdown state")));
  // Undoes the shutdown; without it GetSTFCache would go on raising in the tests that follow in
  // this process.
  startup();
  EXPECT_NE(GetSTFCache().get(), nullptr);
  ReleaseSTFCache();
}

// Polls until done() or the deadline: a failure is a hang, not a slow run.
bool Eventually(const std::function<bool()>& done) {
  // A steady clock, so a change of the system's time neither shortens nor extends the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Shows that no request is made under the cache's lock: with the peer holding its replies,
// look-ups of cached providers must still finish while a refresh and four uncached look-ups wait.
TEST_F(STFCacheTest, ThreadsLookUpWhileABackgroundRefreshWaitsForTheServer) {
  std::string staff;
  std::vector<std::string> numbers;
  for (int i = 0; i < 40; ++i) {
    numbers.push_back(ProviderNumber(2000 + i));
    staff += numbers.back() + "|" + StaffLine(numbers.back(), "K" + std::to_string(i), "F") + "\n";
  }
  Peer().Write("staff", staff);
  // Numbers 0 to 19 are cached, 20 to 23 are asked for by the threads below, and 24 to 39 are not
  // used, so the cache ends with 24 records.
  cache_->LoadProviders(std::vector<std::string>(numbers.begin(), numbers.begin() + 20));
  Peer().ClearRequests();
  // Every reply now waits until the test lets it go: a request made under
  // the cache's lock would keep every look-up below waiting with it.
  Peer().Hold();
  gMinutes = 120;
  cache_->RefreshIfStale(60);
  // Waits until the refresh's request has reached the peer. Started sooner, the readers could
  // finish before there was anything to wait behind.
  ASSERT_TRUE(Eventually([] { return !Peer().Requests().empty(); })) << "the background refresh asked nothing";
  // Uncached look-ups and a provider completion, each waiting for the server.
  std::vector<std::thread> askers;
  for (int t = 0; t < 4; ++t)
    askers.emplace_back([&, t] {
      const std::string& number = numbers[static_cast<size_t>(20 + t)];
      if (t % 2 == 0) {
        Ref<ISTF> found;
        cache_->STFFromProviderNo(number, "UPIN", found, true, false);
        return;
      }
      // The parsed message belongs to this object, so it stays in scope until CompletePRD has
      // returned. The number is in PRD-7.
      THL7ComboBase combo(nullptr);
      combo.SetMessageText("MSH|^~\\&|A\rPRD|RP||||||" + number + "\r");
      if (Ref<IPRD> prd = Supports<IPRD>(combo.GetHL7Decoder()->GetSegment(1))) cache_->CompletePRD(prd.get());
    });
  std::atomic<int> cachedHits{0}, cachedDone{0};
  std::vector<std::thread> readers;
  // Eight readers make 20 look-ups each, 160 in all. The index (i + t) % 20 stays within the
  // cached numbers and starts each reader at a different one.
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        Ref<ISTF> found;
        if (cache_->STFFromProviderNo(numbers[static_cast<size_t>((i + t) % 20)], "UPIN", found, true, false) &&
            found && found->GetStaff_Name()->GetFamilyName() == "F")
          ++cachedHits;
      }
      TStringList names;
      cache_->ListNames(names);
      // At least 20 rather than exactly 20, so the check does not depend on whether an asker has
      // added its record yet.
      if (cache_->HasProviderNo(numbers[static_cast<size_t>(t)]) && names.Count() >= 20) ++cachedDone;
    });
  const bool readersDone = Eventually([&] { return cachedDone.load() == 8; });
  // Must not return from the test here: the peer would stay on hold, and destroying threads that
  // were not joined ends the process. A bounded wait followed by EXPECT lets the release and the
  // joins run.
  EXPECT_TRUE(readersDone) << "cached look-ups waited for a request the server holds";
  EXPECT_TRUE(cache_->RefreshRunning());  // still held
  // Comes before the joins, since the askers cannot end until their replies arrive.
  Peer().Release();
  for (std::thread& thread : readers) thread.join();
  for (std::thread& thread : askers) thread.join();
  EXPECT_EQ(cachedHits.load(), 160);
  while (cache_->RefreshRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(cache_->Count(), 24);
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(cache_->HasProviderNo(numbers[static_cast<size_t>(i)])) << i;
  // One refresh of the 20 cached, and each uncached number asked once.
  std::vector<size_t> asked = AskedCounts();
  // The threads' requests arrive in no fixed order, so the counts are sorted before comparing.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<size_t>{1, 1, 1, 1, 20}));
}

// A hit hands out a copy of its own: what one holder does to it never
// reaches the next hit or another holder, and a replaced record is answered
// new.
TEST_F(STFCacheTest, EachHitIsAStandAloneCopy) {
  const std::string n1 = ProviderNumber(51);
  // Added directly, without the peer; the last line of the test checks that no hit asked the
  // server.
  cache_->AddSTF(ParseSTF(StaffLine(n1, "P", "SMITH")).get());
  const auto hit = [&] {
    Ref<ISTF> staff;
    EXPECT_TRUE(cache_->STFFromProviderNo(n1, "UPIN", staff, true, false));
    return staff;
  };
  // The untouched text is the reference against which each later hit is compared.
  const std::string original = Supports<IHL7SegmentAccess>(hit())->GetSegmentText();
  struct TChange {
    const char* what;
    std::function<void(ISTF*)> change;
  };
  // Each change reaches a different part of a copy: a field, the whole text, the separators and a
  // flag of its message. The last row just reads, since decoding a field must not alter the next
  // copy either.
  const TChange changes[] = {
      {"a field through the segment", [](ISTF* s) { s->GetStaff_Name()->SetFamilyName("CHANGED"); }},
      {"the segment's text", [](ISTF* s) { Supports<IHL7SegmentAccess>(s)->GetMessage()->SetSegmentText(0, "STF|X"); }},
      {"a delimiter", [](ISTF* s) { Supports<IHL7SegmentAccess>(s)->GetMessage()->SetComponent_Sep("$"); }},
      {"a message flag", [](ISTF* s) {
         IHL7Message* m = Supports<IHL7SegmentAccess>(s)->GetMessage().get();
         m->SetRawValues(!m->GetRawValues());
       }},
      {"only reading", [](ISTF* s) { (void)s->GetStaff_Name()->GetGivenName(); }},
  };
  for (const TChange& row : changes) {
    // The temporary reference lives to the end of this statement, so the changed copy is released
    // before the next hit is taken. A copy put back for reuse would show the change there.
    row.change(hit().get());
    Ref<ISTF> next = hit();
    EXPECT_EQ(next->GetStaff_Name()->GetFamilyName(), "SMITH") << row.what;
    EXPECT_EQ(Supports<IHL7SegmentAccess>(next)->GetSegmentText(), original) << row.what;
    EXPECT_FALSE(Supports<IHL7SegmentAccess>(next)->GetMessage()->GetRawValues()) << row.what;
  }

  // Two holders at once, and a holder that kept only the message.
  Ref<ISTF> first = hit(), second = hit();
  ASSERT_NE(first.get(), second.get());
  second->GetStaff_Name()->SetFamilyName("SECOND");
  EXPECT_EQ(first->GetStaff_Name()->GetFamilyName(), "SMITH");
  // Keeps the message after its segment's holder lets go, then changes it below while the third
  // copy is out. The third must still read SMITH.
  Ref<IHL7Message> kept = Supports<IHL7SegmentAccess>(first)->GetMessage();
  first = Ref<ISTF>();
  second = Ref<ISTF>();
  Ref<ISTF> third = hit();
  kept->SetSegmentText(0, "STF|KEPT");
  EXPECT_EQ(third->GetStaff_Name()->GetFamilyName(), "SMITH");

  // A record replaced after its copies were handed out.
  third = Ref<ISTF>();
  cache_->AddSTF(ParseSTF(StaffLine(n1, "P2", "JONES")).get());
  EXPECT_EQ(hit()->GetStaff_Name()->GetFamilyName(), "JONES");
  EXPECT_EQ(cache_->GetSTF(0)->GetPrimary_Key_Value_STF()->GetIdentifier(), "P2");
  EXPECT_EQ(Peer().Requests().size(), 0u);
}

// Two processes adding records at once, each saving after every record:
// the file's lock and the merge keep every record of both.
TEST_F(STFCacheTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kEach = 25;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Ref<TSTFCache> mine(new TSTFCache(file_));
      mine->LoadOnce();
      // Child 0 adds 6000 to 6024 and child 1 adds 6100 to 6124. The ranges do not overlap, so a
      // lost save shows up as a missing record.
      for (int i = 0; i < kEach; ++i)
        mine->AddSTF(ParseSTF(StaffLine(ProviderNumber(6000 + child * 100 + i), "K", "F")).get());
      // Leaves without running destructors, exit handlers or the rest of the test, which belong to
      // the parent: the child would otherwise carry on as a second copy of the test program.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal fails here too, not just one with a nonzero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Ref<TSTFCache> after(new TSTFCache(file_));
  after->LoadOnce();
  EXPECT_EQ(after->Count(), 2 * kEach);
  for (int child = 0; child < 2; ++child)
    for (int i = 0; i < kEach; ++i)
      EXPECT_TRUE(after->HasProviderNo(ProviderNumber(6000 + child * 100 + i))) << child << " " << i;
}

TEST_F(STFCacheTest, ASaveKilledHalfwayLeavesAWholeFile) {
  // Reads the bytes as they are at this moment; a file that does not exist gives an empty string.
  auto content = [this] {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (int round = 0; round < 3; ++round) {
    const std::string before = content();
    const auto linesBefore = std::count(before.begin(), before.end(), '\r');
    // The child's additions stay in its own memory, so the parent's cache_ does not grow. Each
    // round starts again at serial 3000 and outgrows the file once it passes the numbers already
    // there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves on every addition, as fast as it can, until it is killed.
      for (int i = 0;; ++i) cache_->AddSTF(ParseSTF(StaffLine(ProviderNumber(3000 + i), "K", "F")).get());
    }
    // Killed once it has saved more than the file held, at a later instant each round.
    for (std::string now = content(); std::count(now.begin(), now.end(), '\r') <= linesBefore; now = content()) {
      // With WNOHANG, 0 means the child is still running. Without this check the loop would spin
      // forever if the child had ended before saving enough.
      ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the saving child ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits 0, 20 and 40 ms in the three rounds, to hit different points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child has been waited for it can no longer write, so the content read below stays
    // as it is.
    waitpid(child, &status, 0);
    fakes::ClearJournal();
    const std::string text = content();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\r');
    Ref<TSTFCache> again(new TSTFCache(file_));
    EXPECT_TRUE(again->LoadOnce());
    // Each segment ends in a carriage return and the first is the header, so 13 of them mean 12
    // staff records.
    EXPECT_EQ(again->Count(), static_cast<int32_t>(std::count(text.begin(), text.end(), '\r')) - 1);
    EXPECT_GT(again->Count(), 0);
    EXPECT_TRUE(fakes::Journal().empty());  // parsed whole
  }
}

TEST_F(STFCacheTest, PeopleAndProviderSegmentsAreCompletedFromTheRecords) {
  const std::string n1 = ProviderNumber(41);
  // STF-10 holds two telephone numbers separated by '~' and STF-11 one address; the counts further
  // down rest on these.
  Peer().Write("staff", n1 + "|STF|P|" + n1 + "^^^AUSHICPR|SMITH^JOHN^^^DR|||||||07 4051 0000~07 4051 0001|"
                    "1 Main St^^CAIRNS^QLD^4870\n");
  Ref<IHL7XCN> person(new TDefaultXCN);
  person->SetIDNumber(n1);
  cache_->CompleteXCN(person.get());
  EXPECT_EQ(person->GetFamilyName(), "SMITH");
  EXPECT_EQ(person->GetGivenName(), "JOHN");
  EXPECT_EQ(person->GetIDNumber(), n1);

  THL7ComboBase combo(nullptr);
  // The segment already has a name, one address and one telephone number, to show which of them
  // completion replaces and which it adds to.
  combo.SetMessageText("MSH|^~\\&|A\rPRD|RP|OLD^NAME|9 Old Rd||07 0000 0000||" + n1 + "\r");
  Ref<IPRD> prd = Supports<IPRD>(combo.GetHL7Decoder()->GetSegment(1));
  ASSERT_TRUE(prd);
  cache_->CompletePRD(prd.get());
  EXPECT_EQ(prd->GetProvider_Name(0)->GetFamilyName(), "SMITH");
  // The name was replaced, but the record's values are appended here: 1 + 2 numbers make 3, and 1
  // + 1 addresses make 2, with the record's address at index 1.
  EXPECT_EQ(prd->GetProvider_Communication_Information_Count(), 3);
  EXPECT_EQ(prd->GetProvider_Address_Count(), 2);
  EXPECT_EQ(prd->GetProvider_Address(1)->GetCity(), "CAIRNS");

  // The process's cache completes a provider id without names.
  ReleaseSTFCache();
  Ref<IHL7XCN> bare(new TDefaultXCN);
  bare->SetIDNumber(n1);
  // Uses the process's cache instead of cache_. It was released above, so the name is not left
  // over from an earlier use.
  NormalizeProviderXCN(bare.get(), "L", true);
  EXPECT_EQ(bare->GetFamilyName(), "SMITH");
  // Released first and the file deleted after, so neither the record in memory nor the one on disk
  // reaches a later test.
  ReleaseSTFCache();
  ::unlink(STFCacheFileName().c_str());
}

}  // namespace
