// The operations that are more than one key read or written as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tests/config_testing.h"
#include "framework/settings/secretvalue.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/datetime/hl7datetime.h"

namespace {

using configtest::ConfigTest;
using configtest::Global;
using configtest::GlobalKeys;
using configtest::Items;

class Special : public ConfigTest {
 protected:
  // Runs while the fixture is constructed, after ConfigTest's constructor but before any SetUp, so
  // whatever GetFrameworkConfig needs must be in place by the end of that constructor. Each test
  // has a fixture, and so a fetch, of its own.
  Ref<IFrameworkConfig> config_ = GetFrameworkConfig();
};

TEST_F(Special, FolderDefaultsFollowTheMainDirectoryAndAreNotStored) {
  Ref<IServerParameters> server = config_->GetServerParameters();
  const std::string main = GetFramework()->GetMainDir();
  EXPECT_EQ(server->GetUploadDirectory(), main + "UPLOADS/");
  EXPECT_EQ(server->GetMessageDir(), main + "ACTIVE/");
  EXPECT_EQ(server->GetHalvostOutput(), main + "INCOMING/");
  EXPECT_FALSE(server->IsMessageDirSet());
  EXPECT_FALSE(server->IsHalvostOutputSet());
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
  server->SetMessageDir("/srv/messages/");
  EXPECT_TRUE(server->IsMessageDirSet());
  EXPECT_FALSE(server->IsHalvostOutputSet());
}

// Full stops and blanks are removed wherever they stand, not just at the ends: ".o r u" becomes
// "oru". The cleaning happens on the way in, as the stored rows show. An extension that was not
// set reads as its default, here "HL7" for ORM.
TEST_F(Special, FileExtensionsAreStoredWithoutFullStopsAndBlanks) {
  Ref<IGeneralConfig> general = config_->GetGeneralConfig();
  general->SetFileJPEG(" .jpeg ");
  general->SetFileORU(".o r u");
  EXPECT_EQ(GlobalKeys(), (std::vector<std::string>{"GENERAL/FILE_JPEG=jpeg", "GENERAL/FILE_ORU=oru"}));
  EXPECT_EQ(general->GetFileJPEG(), "jpeg");
  EXPECT_EQ(general->GetFileORM(), "HL7");
}

// The default is worked out on each read from the server port of that moment. With nothing stored
// the server port is 9999, giving 19999; after SetPort(7000) the same TLS object gives 17000. A
// stored TLS port replaces the sum altogether, so 443 is returned as it is.
TEST_F(Special, TheTLSPortDefaultsToTheServerPortPlus10000) {
  Ref<IServerTransportTLS> tls = config_->GetServerTransportTLS();
  EXPECT_EQ(tls->GetPort(), 19999);
  config_->GetServerParameters()->SetPort(7000);
  EXPECT_EQ(tls->GetPort(), 17000);
  tls->SetPort(443);
  EXPECT_EQ(tls->GetPort(), 443);
}

TEST_F(Special, TheTLSSwitchReadsWhatWasStored) {
  Ref<IServerTransportTLS> tls = config_->GetServerTransportTLS();
  EXPECT_FALSE(tls->GetEnabled());
  tls->SetEnabled(true);
  EXPECT_TRUE(tls->GetEnabled());
}

// Quotes decide how the stored text is read. With a quote in it, "x y",z splits into two entries;
// without one, p,q stays a single entry, comma included. The list passed in is emptied first, even
// for empty text, so "left over" never survives.
TEST_F(Special, NexusServersWithoutQuotesAreOneEntry) {
  struct TCase {
    const char* stored;
    std::vector<std::string> entries;
  } cases[] = {
      {"\"x y\",z", {"x y", "z"}},
      {"p,q", {"p,q"}},
      {"alpha beta", {"alpha beta"}},
      {"", {}},
  };
  Ref<IServerParameters> server = config_->GetServerParameters();
  for (const TCase& c : cases) {
    Global()->WriteString("SERVER", "NEXUS_SERVER", c.stored);
    TStringList list;
    list.Add("left over");
    server->GetNexusServers(list);
    EXPECT_EQ(Items(list), c.entries) << c.stored;
  }
  TStringList two;
  two.Add("a b");
  two.Add("c");
  // Written as comma text, where the entry holding a blank gets quotes. Those quotes are what
  // makes the reader split the text into two entries again.
  server->SetNexusServers(two);
  EXPECT_EQ(Global()->ReadString("SERVER", "NEXUS_SERVER", ""), "\"a b\",c");
  TStringList ips;
  // The allowed addresses follow a different rule from the Nexus servers: this text is split at
  // its comma although it has no quotes.
  Global()->WriteString("WEBACCESS", "ALLOWED_IP", "10.0.0.1,10.0.0.2");
  server->GetAllowedIPs(ips);
  EXPECT_EQ(Items(ips), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

// Numbers other than 0 and the word true in capitals count as true. Text that is neither a number
// nor a boolean word, such as "yes", is false instead of raising, and so are empty text and a
// missing key.
TEST_F(Special, MonitorServersReadsBooleanText) {
  struct TCase {
    const char* stored;
    bool value;
  } cases[] = {{"yes", false}, {"1", true}, {"0", false}, {"TRUE", true}, {"false", false}, {"-1", true}, {"", false}};
  Ref<IServerParameters> server = config_->GetServerParameters();
  EXPECT_FALSE(server->GetMonitorServers());
  for (const TCase& c : cases) {
    Global()->WriteString("SERVER", "MONITOR_SERVERS", c.stored);
    EXPECT_EQ(server->GetMonitorServers(), c.value) << c.stored;
  }
  server->SetMonitorServers(true);
  EXPECT_EQ(Global()->ReadString("SERVER", "MONITOR_SERVERS", ""), "True");
}

// The cut to seven bits is made when SetServerTypes writes: 0xFF is stored as 0x7F, which is 127.
// SetServerTypeValue works on the same key without that cut, and GetServerTypes then keeps the low
// eight bits of what it finds, so 0x1F0 reads as 0xF0 with bit 7 still set.
TEST_F(Special, ServerTypesKeepSevenBitsOfTheSameKey) {
  Ref<IServerParameters> server = config_->GetServerParameters();
  server->SetServerTypes(0xFF);
  EXPECT_EQ(server->GetServerTypeValue(), 127);
  EXPECT_EQ(server->GetServerTypes(), 127);
  server->SetServerTypeValue(0x1F0);
  EXPECT_EQ(server->GetServerTypes(), 0xF0) << "the low eight bits";
}

// The interval is in minutes, while a TDateTime counts days, so 6.0 / 1440 puts the Backup record
// six minutes back, past its limit of 5. Granting it records the present time, which is why the
// same question straight afterwards is refused.
TEST_F(Special, TaskLimitsGrantANewTaskAndThenOncePerInterval) {
  Ref<IServerParameters> server = config_->GetServerParameters();
  EXPECT_TRUE(server->CheckTaskLimit("Purge", 5)) << "never recorded: granted and recorded";
  EXPECT_TRUE(Global()->ValueExists("TASKLIMIT", "Purge"));
  const TDateTime recorded = Global()->ReadDateTime("TASKLIMIT", "Purge", 0);
  EXPECT_FALSE(server->CheckTaskLimit("Purge", 5));
  // If a refusal moved the recorded time, a caller that asks more often than the interval would
  // never be granted the task again.
  EXPECT_EQ(Global()->ReadDateTime("TASKLIMIT", "Purge", 0), recorded) << "a refusal records nothing";
  // With an interval of 0, the record made a moment ago is already old enough.
  EXPECT_TRUE(server->CheckTaskLimit("Purge", 0));
  Global()->WriteDateTime("TASKLIMIT", "Backup", Now() - 6.0 / 1440);
  EXPECT_TRUE(server->CheckTaskLimit("Backup", 5));
  EXPECT_FALSE(server->CheckTaskLimit("Backup", 5));
}

// With nothing stored, stripping is on and therefore display is off. Turning stripping off is
// enough to make display read true, and SetUseRTFDisplay(false) then switches it off while
// stripping stays off.
TEST_F(Special, RTFIsShownOnlyWhenNotStripped) {
  Ref<IGeneralConfig> general = config_->GetGeneralConfig();
  EXPECT_TRUE(general->GetStripRTFDisplay());
  EXPECT_FALSE(general->GetUseRTFDisplay());
  general->SetStripRTFDisplay(false);
  EXPECT_TRUE(general->GetUseRTFDisplay());
  general->SetUseRTFDisplay(false);
  EXPECT_FALSE(general->GetUseRTFDisplay());
  EXPECT_EQ(general->GetLogLevel(), 2);
  EXPECT_EQ(general->GetLogMaxParts(), 3);
  EXPECT_EQ(general->GetLogMaxSize(), 4000);
}

// The strings are copied into the result, so it may outlive an HD that was only a temporary in the
// caller's expression.
std::vector<std::string> Parts(IHL7HD& hd) { return {hd.GetNameSpaceID(), hd.GetUniversalID(), hd.GetUniversalIDType()}; }

// With nothing stored, the Get method returns an HD of three empty parts, whereas the Load method
// leaves the caller's HD untouched, so a caller can fill in its own defaults before loading.
TEST_F(Special, IdentityHDsAreThreeKeysAndAnAbsentOneLeavesTheHDAsItWas) {
  Ref<IHL7Identity> identity = config_->GetHL7Identity();
  EXPECT_EQ(Parts(*identity->GetAssigningFacility()), (std::vector<std::string>{"", "", ""}));
  Ref<IHL7HD> mine(new TDefaultHD("keep", "1.2", "ISO"));
  identity->LoadAssigningAuthority(mine.get());
  EXPECT_EQ(Parts(*mine), (std::vector<std::string>{"keep", "1.2", "ISO"}));

  Ref<IHL7HD> site(new TDefaultHD("SITE", "1.2.36", "ISO"));
  identity->SetAssigningFacility(site.get());
  EXPECT_EQ(GlobalKeys(), (std::vector<std::string>{"MASTER IDENTIFIERS/AF_NAMESPACEID=SITE",
                                                     "MASTER IDENTIFIERS/AF_UNIVERSALID=1.2.36",
                                                     "MASTER IDENTIFIERS/AF_UNIVERSALID_TYPE=ISO"}));
  EXPECT_EQ(Parts(*identity->GetAssigningFacility()), (std::vector<std::string>{"SITE", "1.2.36", "ISO"}));

  // A stored HD counts as present even when its namespace is empty. Loading it replaces all three
  // parts, so mine goes from keep, 1.2, ISO to empty, 9, empty and no old part is left mixed in.
  Ref<IHL7HD> blank(new TDefaultHD("", "9", ""));
  identity->SetAssigningAuthority(blank.get());
  identity->LoadAssigningAuthority(mine.get());
  EXPECT_EQ(Parts(*mine), (std::vector<std::string>{"", "9", ""})) << "a stored empty namespace is read";
  // A null HD raises both when saving and when loading.
  EXPECT_ANY_THROW(identity->SetAssigningAuthority(nullptr));
  EXPECT_ANY_THROW(identity->LoadAssigningFacility(nullptr));
}

// SiteTimeZone is a free function that takes no configuration, yet it follows a change made
// through the server area at once.
TEST_F(Special, TheSiteTimeZoneIsTheServerAreas) {
  EXPECT_EQ(SiteTimeZone(), "+1000");
  config_->GetServerParameters()->SetTimeZone("+0930");
  EXPECT_EQ(SiteTimeZone(), "+0930");
}

TEST_F(Special, ListenersAreSectionsWithTheirPasswordSealed) {
  Ref<IOpenLLPConfig> llp = config_->GetOpenLLPConfig();
  // Asking for a listener that was never saved returns an object filled with defaults and stores
  // nothing, so a returned listener is no proof that its section exists.
  Ref<ILLPListenConfig> fresh = llp->GetListener("LLPLISTENER\\None");
  EXPECT_EQ(fresh->GetName(), "LLPLISTENER\\None");
  EXPECT_EQ(fresh->GetPort(), 0);
  EXPECT_EQ(fresh->GetMaxConnections(), 2);
  EXPECT_EQ(fresh->GetUserName(), "");
  EXPECT_EQ(fresh->GetPassword(), kDefaultListenerPassword);
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});

  // The section passed to SaveListener names the listener; the name given to the object itself is
  // not used, as GetName on the listener read back shows.
  Ref<ILLPListenConfig> lab(new TLLPListenConfig("ignored"));
  lab->SetPort(2575);
  lab->SetMaxConnections(4);
  lab->SetUserName("lab");
  lab->SetPassword("s3cret word");
  llp->SaveListener("LLPLISTENER\\Lab", lab.get());
  const std::string stored = Global()->ReadString("LLPLISTENER\\Lab", "PASSWORD", "");
  EXPECT_TRUE(SecretValue::IsSealed(stored));
  // Being recognised as sealed is not enough on its own: the stored text must also not carry the
  // clear password somewhere inside it.
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  Ref<ILLPListenConfig> back = llp->GetListener("LLPLISTENER\\Lab");
  EXPECT_EQ(back->GetName(), "LLPLISTENER\\Lab");
  EXPECT_EQ(back->GetPort(), 2575);
  EXPECT_EQ(back->GetMaxConnections(), 4);
  EXPECT_EQ(back->GetUserName(), "lab");
  EXPECT_EQ(back->GetPassword(), "s3cret word");

  // An ini file written by hand keeps its clear password readable.
  Global()->WriteString("LLPLISTENER\\Imported", "PASSWORD", "plain");
  EXPECT_EQ(llp->GetListener("LLPLISTENER\\Imported")->GetPassword(), "plain");
  EXPECT_ANY_THROW(llp->SaveListener("LLPLISTENER\\Lab", nullptr));
}

// The prefix includes the backslash and is matched by case, so LLPLISTENER-SETUP and llplistener\c
// are not listeners and the count is 2. GetListenerNames appends without clearing, unlike
// GetNexusServers, so calling it twice gives four names.
TEST_F(Special, ListenersAreCountedListedAndDeletedByTheirPrefix) {
  Ref<IOpenLLPConfig> llp = config_->GetOpenLLPConfig();
  Global()->WriteString("LLPLISTENER\\A", "PORT", "1");
  Global()->WriteString("LLPLISTENER\\B", "PORT", "2");
  Global()->WriteString("LLPLISTENER-SETUP", "ENABLED", "1");
  Global()->WriteString("llplistener\\c", "PORT", "3");
  EXPECT_EQ(llp->GetListenerCount(), 2);
  TStringList names;
  llp->GetListenerNames(names);
  llp->GetListenerNames(names);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"LLPLISTENER\\A", "LLPLISTENER\\B", "LLPLISTENER\\A",
                                                     "LLPLISTENER\\B"}));
  // A key has to begin with the prefix: X\LLPLISTENER\A contains it further in and is still
  // refused. The check keeps DeleteListener from removing sections that hold other settings.
  for (const char* bad : {"llplistener\\c", "LLPLISTENER-SETUP", "", "X\\LLPLISTENER\\A"}) {
    try {
      llp->DeleteListener(bad);
      // ADD_FAILURE records the failure and lets the loop go on, so the remaining keys are tried
      // as well.
      ADD_FAILURE() << bad << " deleted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid key") << bad;
    }
  }
  EXPECT_TRUE(Global()->SectionExists("llplistener\\c"));
  llp->DeleteListener("LLPLISTENER\\A");
  EXPECT_FALSE(Global()->SectionExists("LLPLISTENER\\A"));
  EXPECT_EQ(llp->GetListenerCount(), 1);
  EXPECT_TRUE(llp->GetEnabled());
}

}  // namespace
