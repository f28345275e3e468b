// The site registrar over fakes of its configuration and connection seams,
// with the real settings store of this binary for its identifier defaults.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/typed/gen/user-directory.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/typed/hl7objects.h"
#include "hl7/core/tests/registrar_testing.h"
#include "transport/hl7registrar.h"

namespace {

using testing_hl7::ExpectEachUnavailable;
using testing_hl7::TTestCE;

Ref<IHL7HD> HD(const std::string& nameSpaceID, const std::string& universalID, const std::string& type) {
  return Ref<IHL7HD>(new TDefaultHD(nameSpaceID, universalID, type));
}

// Joins all three parts so that one comparison covers them. An authority with nothing set gives
// "^^".
std::string Parts(const Ref<IHL7HD>& hd) {
  return hd->GetNameSpaceID() + "^" + hd->GetUniversalID() + "^" + hd->GetUniversalIDType();
}

// The registrar takes its name tables as lists of "key=value" lines, which the tests write out as
// plain vectors.
TStringList Lines(const std::vector<std::string>& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// The registrar and the fixture hold the same object, so a test can change the public fields after
// the registrar has been built and see the effect on its next question.
class TFakeSiteSettings : public Implements<TebInterfacedObject, IHL7SiteSettings> {
 public:
  std::vector<Ref<IHL7HD>> localAuthorities;
  std::set<std::string> comments;
  std::string prefix = "S1";
  // Keeps the very object the registrar passed in, so a test can compare identity and not just
  // content.
  Ref<IHL7HD> configuredQuendrix;

  // Changes the home authority in place, through the pointer it is given. The other authority is
  // only recorded and keeps its built-in parts.
  void ConfigureAuthorities(IHL7HD* quendrix, IHL7HD* home) override {
    configuredQuendrix = quendrix;
    home->SetNameSpaceID("NORTH");
    home->SetUniversalID("1.2.36.1");
    home->SetUniversalIDType("ISO");
  }
  int32_t GetLocalAuthorityCount() override { return static_cast<int32_t>(localAuthorities.size()); }
  // at() throws for an index outside the list, so a registrar that asked past the count would fail
  // the test.
  Ref<IHL7HD> GetLocalAuthority(int32_t index) override { return localAuthorities.at(static_cast<size_t>(index)); }
  bool IsLOINCComment(const std::string& code) override { return comments.count(code) > 0; }
  std::string GetFilePrefix() override { return prefix; }
};

// Starts as a server that is not there and a connection that is not unencrypted; tests switch the
// fields between calls.
class TFakeConnection : public Implements<TebInterfacedObject, IHL7ConnectionState> {
 public:
  bool available = false;
  bool unencrypted = false;
  bool ServerAvailable() override { return available; }
  bool LastConnectionUnencrypted() override { return unencrypted; }
};

class HL7RegistrarTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so settings and connection must stay ahead
  // of the registrar that is constructed from them.
  Ref<TFakeSiteSettings> settings{new TFakeSiteSettings};
  Ref<TFakeConnection> connection{new TFakeConnection};
  Ref<THL7Registrar> registrar{new THL7Registrar(settings, connection)};
  // Has neither settings nor a connection, and shows what the registrar answers from its own
  // defaults.
  Ref<THL7Registrar> bare{new THL7Registrar(nullptr, nullptr)};
};

TEST_F(HL7RegistrarTest, AuthoritiesAndTheApplicationAreOneObjectEach) {
  // Without settings the built-in names and identifiers stay as they are.
  EXPECT_EQ(Parts(bare->GetQuendrixAuthority()), std::string("Quendrix^") + kQuendrixAuthorityID + "^GUID");
  EXPECT_EQ(Parts(bare->GetHomeAuthority()), std::string("Unassigned^") + kUnassignedAuthorityID + "^GUID");
  EXPECT_NE(std::string(kQuendrixAuthorityID), kUnassignedAuthorityID);
  // The settings were handed both objects and replaced the home authority's parts.
  EXPECT_EQ(settings->configuredQuendrix.get(), registrar->GetQuendrixAuthority().get());
  EXPECT_EQ(Parts(registrar->GetHomeAuthority()), "NORTH^1.2.36.1^ISO");
  EXPECT_EQ(registrar->GetSiteHD().get(), registrar->GetHomeAuthority().get());
  // Each getter is called twice through a member pointer and must return the same address, so
  // callers share one object and see each other's changes.
  for (auto get : {&IHL7Registrar::GetQuendrixAuthority, &IHL7Registrar::GetHomeAuthority,
                   &IHL7Registrar::GetApplicationHD, &IHL7Registrar::GetBlankAuthority}) {
    IHL7Registrar* r = registrar.get();
    EXPECT_EQ((r->*get)().get(), (r->*get)().get());
  }
  EXPECT_EQ(Parts(registrar->GetBlankAuthority()), "^^");
  // The universal id is the application name, a colon and the home authority's name space. The
  // settings had changed that name to NORTH before the application was made.
  EXPECT_EQ(Parts(registrar->GetApplicationHD()), "TRANSPORT_TESTS^TRANSPORT_TESTS:NORTH^L");
  EXPECT_EQ(Parts(bare->GetApplicationHD()), "TRANSPORT_TESTS^TRANSPORT_TESTS:Unassigned^L");
  // Changing the home authority afterwards does not remake the application.
  registrar->GetHomeAuthority()->SetNameSpaceID("SOUTH");
  // The calls above had already made the object, so it keeps the NORTH it was built with.
  EXPECT_EQ(registrar->GetApplicationHD()->GetUniversalID(), "TRANSPORT_TESTS:NORTH");
}

TEST_F(HL7RegistrarTest, MessageIDsAndSequenceNumbers) {
  const TDateTime july4 = EncodeDate(2026, 7, 4) + EncodeTime(9, 5, 0, 123);
  struct Row {
    const char* prefix;
    TDateTime time;
    int64_t sequence;
    std::string id;
  };
  // The id is the prefix, then month, day, hour, minute and milliseconds without the seconds, a
  // dash and the sequence modulo 10000. 23:59:59 and 7 ms on 31 December gives 12312359007. The
  // sequence is not padded: 10017 gives 17 and 10000 gives 0. A negative one wraps upwards, so -3
  // gives 9997, where the plain C++ remainder would be -3.
  const Row rows[] = {
      {"S1", july4, 17, "S107040905123-17"},
      {"S1", july4, 10017, "S107040905123-17"},
      {"", EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 7), 9999, "12312359007-9999"},
      {"P", july4, 10000, "P07040905123-0"},
      {"P", july4, -3, "P07040905123-9997"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(THL7Registrar::FormatMessageID(row.prefix, row.time, row.sequence), row.id) << row.sequence;
  }

  const std::regex form(R"(S1\d{11}-\d{1,4})");
  std::set<std::string> ids;
  // 10000 calls use each ending from 0 to 9999 once, so no id may repeat even when many are made
  // within one millisecond.
  for (int i = 0; i < 10000; ++i) {
    const std::string id = registrar->NewMessageID();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    ASSERT_TRUE(ids.insert(id).second) << "repeated after " << i << " calls: " << id;
  }

  // Sequence numbers from racing threads never repeat.
  std::vector<std::vector<int32_t>> taken(8);
  std::vector<std::thread> threads;
  for (auto& mine : taken) {
    // Each thread appends to a vector of its own, so the test needs no lock. The outer vector is
    // not resized, which keeps the captured references valid.
    threads.emplace_back([&mine, this] {
      for (int i = 0; i < 1000; ++i) mine.push_back(registrar->NextSequenceNo());
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<int32_t> all;
  for (const auto& mine : taken) all.insert(mine.begin(), mine.end());
  EXPECT_EQ(all.size(), 8000u);
  // 8000 different numbers with 8000 as the highest means none was skipped. The 10000 message ids
  // made before have not pushed these numbers up.
  EXPECT_EQ(*all.rbegin(), 8000);
}

TEST_F(HL7RegistrarTest, AuthorityNames) {
  // The key is written as Parts writes an authority, and the value is the full name, optionally
  // followed by a bar and the short name.
  registrar->SetAuthorityNames(Lines({"NWH^1.2.3^ISO=North West Health Service|NWHS", "FULL^^=Full Only"}));
  struct Row {
    Ref<IHL7HD> hd;
    bool fullName;
    std::string name;
  };
  // Without an entry the full name is built from the name space: NORTH_WEST_HEALTH becomes North
  // West Health. When no short name is found the name space is returned as it stands, and the
  // universal id stands in when there is no name space.
  const Row rows[] = {
      {HD("NORTH_WEST_HEALTH", "", ""), true, "North West Health"},  // no entry: the caption
      {HD("NWH", "1.2.3", "ISO"), true, "North West Health Service"},
      {HD("NWH", "1.2.3", "ISO"), false, "NWHS"},
      {HD("NWH", "1.2.3", "DNS"), false, "NWH"},  // all three parts make the key
      {HD("FULL", "", ""), true, "Full Only"},
      {HD("FULL", "", ""), false, "FULL"},  // no short name
      {HD("", "1.2.36.9", "ISO"), true, "1.2.36.9"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(registrar->GetAuthorityName(row.hd.get(), row.fullName), row.name) << Parts(row.hd);
  }
  EXPECT_EQ(registrar->GetAuthorityName(nullptr, true), "");
}

TEST_F(HL7RegistrarTest, NamesAndLOINCQuestions) {
  registrar->SetNames(Lines({"RSV=Respiratory Syncytial Virus"}));
  // The table is searched without regard to case, and a code it does not hold comes back
  // unchanged, as HIV does below.
  EXPECT_EQ(registrar->LookupName("rsv"), "Respiratory Syncytial Virus");
  EXPECT_EQ(registrar->LookupName("HIV"), "HIV");

  settings->comments = {"COMMENT-1"};
  EXPECT_TRUE(registrar->IsLOINCComment("COMMENT-1"));
  EXPECT_FALSE(registrar->IsLOINCComment("2345-7"));
  Ref<IHL7CE> comment(new TTestCE("COMMENT-1", "Comment", "LN"));
  EXPECT_TRUE(registrar->IsLOINCCommentValue(comment.get()));
  // A missing value is simply not a comment, and a registrar without settings knows no comment
  // codes.
  EXPECT_FALSE(registrar->IsLOINCCommentValue(nullptr));
  EXPECT_FALSE(bare->IsLOINCComment("COMMENT-1"));

  registrar->SetLOINCNames(Lines({"2345-7=Glucose"}));
  // The second argument is the fallback: the listed name replaces "GLU", while 718-7 has no entry
  // and keeps "Hb".
  EXPECT_EQ(registrar->LookupLOINCName("2345-7", "GLU"), "Glucose");
  EXPECT_EQ(registrar->LookupLOINCName("718-7", "Hb"), "Hb");

  // The name cache asks the server's names only while the server is there.
  Ref<IHL7CE> glucose(new TTestCE("2345-7", "GLU", "LN"));
  connection->available = true;
  EXPECT_EQ(registrar->GetLOINCNameManager()->GetLOINCName(glucose.get()), "Glucose");
  // While the server is there, a code without an entry gives an empty name and not the value's own
  // text.
  EXPECT_EQ(registrar->GetLOINCNameManager()->GetLOINCName(comment.get()), "");
  connection->available = false;
  // Offline, the value's own text is used, although the listed name for the same code was returned
  // a moment ago.
  EXPECT_EQ(registrar->GetLOINCNameManager()->GetLOINCName(glucose.get()), "GLU");
  EXPECT_FALSE(bare->ServerAvailable());
}

TEST_F(HL7RegistrarTest, LocalAuthoritiesAndTheConnection) {
  // Set after the registrar was built, so it must ask the settings when the question comes instead
  // of keeping a copy from its construction.
  settings->localAuthorities = {HD("EAST", "1.2.36.2", "ISO")};
  struct Row {
    Ref<IHL7HD> hd;
    bool local;
  };
  const Row rows[] = {
      {HD("NORTH", "1.2.36.1", "ISO"), true},   // the home authority
      {HD("EAST", "1.2.36.2", "ISO"), true},    // configured
      {HD("EAST", "1.2.36.2", "DNS"), false},   // every part counts
      {HD("north", "1.2.36.1", "ISO"), false},  // and its case
      {HD("WEST", "", ""), false},
  };
  for (const Row& row : rows) EXPECT_EQ(registrar->IsLocalAuthority(row.hd.get()), row.local) << Parts(row.hd);
  EXPECT_FALSE(registrar->IsLocalAuthority(nullptr));
  // The home authority is local by itself, with no settings to list it.
  EXPECT_TRUE(bare->IsLocalAuthority(bare->GetHomeAuthority().get()));

  // Having no connection object counts as unencrypted, the cautious answer. With one, the answer
  // follows its flag.
  EXPECT_TRUE(bare->IsConnectionUnencrypted());  // nothing connected
  EXPECT_FALSE(registrar->IsConnectionUnencrypted());
  connection->unencrypted = true;
  EXPECT_TRUE(registrar->IsConnectionUnencrypted());

  EXPECT_EQ(registrar->GetFilePrefix(), "S1");
  EXPECT_EQ(bare->GetFilePrefix(), "");
  // The source belongs to the whole process, so it is cleared again below for the tests that
  // follow.
  SetSiteTimeZoneSource([] { return std::string("-0300"); });
  EXPECT_EQ(registrar->GetTimeZone(), "-0300");
  SetSiteTimeZoneSource(nullptr);
}

TEST_F(HL7RegistrarTest, TheSendingFacilityIsCheckedAgainstTheQuendrixAuthority) {
  struct Row {
    std::string facility;
    bool accepted;
  };
  const std::string quendrix = kQuendrixAuthorityID;
  const Row rows[] = {
      {"Quendrix^" + quendrix + "^GUID", true},
      {"Anyone^" + quendrix + "^GUID", true},  // the universal id decides
      {"Quendrix^" + std::string(kUnassignedAuthorityID) + "^GUID", false},
      {"Quendrix", false},
      {"", false},
  };
  for (const Row& row : rows) {
    // Parses a whole header line for each row, so the facility passes through the same field and
    // component splitting as in a received message.
    Ref<IHL7Message> message(new THL7_Message);
    message->SetHL7MessageString("MSH|^~\\&|APP|" + row.facility + "|RECV\r");
    auto segment = Ref<THL7MessageSegment>::adopt(new THL7MessageSegment(message));
    // The header is the only segment of this message, so its index is 0.
    segment->SetSegmentIndex(0);
    EXPECT_EQ(registrar->CheckSendingFacility(static_cast<IHL7SegmentAccess*>(segment.get())), row.accepted)
        << row.facility;
  }
  // Null and an object that is not a segment are both turned down with false instead of raising an
  // exception.
  EXPECT_FALSE(registrar->CheckSendingFacility(nullptr));
  EXPECT_FALSE(registrar->CheckSendingFacility(registrar->GetHomeAuthority().get()));  // no segment
}

TEST_F(HL7RegistrarTest, IdentifierDefaultsFromTheSettingsUnderTheLock) {
  Ref<IebStorage> global = GetFramework()->GetGlobalStorage();
  // The store is shared by the whole binary, so the section is emptied before use and again once
  // the rows have been read.
  global->EraseSection("CX_DEFAULTS");
  global->WriteString("CX_DEFAULTS", "1", "MC,AUSHIC");
  // The first field is the type code and the second the name space; further fields do not keep the
  // entry from loading. An entry with only a code, like "SR" below, gets an empty name space.
  global->WriteString("CX_DEFAULTS", "2", "PEN,AUSDVA,,,extra");
  auto read = [this] {
    std::vector<std::string> rows;
    registrar->Lock();  // the lock may be taken again by the registrar's own operations
    // The data set belongs to the registrar and walking it moves its cursor, so the whole walk
    // stays inside the lock.
    TDataSet* data = registrar->GetCXDefaults();
    for (data->First(); !data->Eof(); data->Next()) {
      rows.push_back(data->FieldByName("IdentifierTypeCode")->AsString() + "/" +
                     data->FieldByName("NameSpaceID")->AsString());
    }
    registrar->Unlock();
    return rows;
  };
  EXPECT_EQ(read(), (std::vector<std::string>{"MC/AUSHIC", "PEN/AUSDVA"}));
  global->WriteString("CX_DEFAULTS", "3", "SR");
  EXPECT_EQ(read().size(), 2u);  // loaded once
  // Needed for a changed setting to show, because the first read filled the table for good.
  registrar->ReloadCXDefaults();
  EXPECT_EQ(read(), (std::vector<std::string>{"MC/AUSHIC", "PEN/AUSDVA", "SR/"}));
  global->EraseSection("CX_DEFAULTS");

  // Another thread waits while the lock is held.
  std::atomic<bool> done{false};
  registrar->Lock();
  // The lookup needs the registrar's lock, so the thread cannot set done before Unlock. It
  // captures local variables by reference and must be joined before they go out of scope.
  std::thread other([&] {
    registrar->LookupName("X");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  registrar->Unlock();
  other.join();
  EXPECT_TRUE(done);
}

TEST_F(HL7RegistrarTest, TheOtherOperationsNameThemselves) {
  TStringList list;
  std::string a, b;
  // Each key repeats the name of the method called beside it, and the shared check takes the
  // pairs, so a row copied for another operation needs both changed.
  const std::map<std::string, std::function<void()>> calls = {
      {"ClearList", [&] { registrar->ClearList("DOCTORS"); }},
      {"LookupResultService", [&] { registrar->LookupResultService(nullptr, a, b); }},
      {"FillList", [&] { registrar->FillList("DOCTORS", list); }},
      {"GetSecurityToken", [&] { registrar->GetSecurityToken(); }},
      {"GetConnectionState", [&] { registrar->GetConnectionState(); }},
      {"GetBatchSize", [&] { registrar->GetBatchSize(); }},
      {"IdentifierTypeDescription", [&] { registrar->IdentifierTypeDescription("MC"); }},
      {"LookupLOINCCode", [&] { registrar->LookupLOINCCode("1-1", "", a, list); }},
      {"ResetCache", [&] { registrar->ResetCache(); }},
      {"GetServerType", [&] { registrar->GetServerType(); }},
      {"NewOrderNumber", [&] { registrar->NewOrderNumber(); }},
      {"GetReportTypes", [&] { registrar->GetReportTypes(list); }},
      {"SavePracticeSettings", [&] { registrar->SavePracticeSettings(); }},
  };
  ExpectEachUnavailable(calls);
}

TEST(HL7RegistrarService, GetHL7RegistrarMakesTheRegisteredRegistrar) {
  // Drops any instance an earlier test left behind, so the call below makes a new one. The release
  // at the end does the same for later tests.
  ReleaseHL7Registrar();
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  // The caller holds only the interface, so the concrete class is confirmed through the object's
  // identity interface.
  EXPECT_EQ(Supports<IebObjectIdentity>(registrar)->GetClassName(), "THL7Registrar");
  EXPECT_TRUE(registrar->IsConnectionUnencrypted());  // nothing connected yet
  // The framework reaches the same service by its own route. No site settings are attached, so the
  // home authority still has its built-in name.
  EXPECT_EQ(GetFramework()->GetHL7Registrar()->GetSiteNameSpaceID(), "Unassigned");
  ReleaseHL7Registrar();
}

}  // namespace

namespace {

// The entry starts out empty and is made once per registrar. What a caller sets on the returned
// object is seen by the next caller, with no call to store it.
TEST_F(HL7RegistrarTest, ThePracticeDetailsAreOneDirectoryEntryChangedInPlace) {
  Ref<IZDL> first = registrar->GetPracticeDetails();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetPractice_name(), "");
  EXPECT_EQ(first->GetKey_name(), "");
  EXPECT_EQ(first.get(), registrar->GetPracticeDetails().get());
  first->SetPractice_name("North Clinic");
  // The practice id is an object inside the entry, so a change made through its getter stays in
  // the entry as well.
  first->GetPractice_ID()->SetNameSpaceID("NORTH");
  Ref<IZDL> again = registrar->GetPracticeDetails();
  EXPECT_EQ(again->GetPractice_name(), "North Clinic");
  EXPECT_EQ(again->GetPractice_ID()->GetNameSpaceID(), "NORTH");
  // Each registrar has its own.
  EXPECT_EQ(bare->GetPracticeDetails()->GetPractice_name(), "");
}

}  // namespace
