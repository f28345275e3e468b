// Two program instances on one data directory, each with its own store: a
// read-modify-write of one never loses the other's; what one start stores
// (or takes in from a classic ini file) the next start reads back safely.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "config/tests/config_testing.h"
#include "hl7/segments/textcodecs.h"

namespace {

using configtest::ConfigTest;

// A store and framework over dir, as another program instance has them.
struct TInstance {
  TInstance(const std::string& dir, const std::string& name)
      : store(new TebIniStore(TIniStorePlace{{}, dir + "shared", dir, "RUNTIME", "tester"})),
        framework(new testing_settings::TFakeFramework(Ref<IebStore>(static_cast<IebStore*>(store.get())), dir, name)) {}
  Ref<TebIniStore> store;
  Ref<IFramework> framework;
  Ref<IFrameworkConfig> Config() const { return GetFrameworkConfig(framework.get()); }
};

std::string FreshDir(const std::string& name) {
  const std::string dir = testing_settings::TempDataDirectory() + "instances_" + name + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs add(config, instance, i) for i < each in each of two forked
// instances at once; EXPECTs that no call raised.
void InTwoInstances(const std::string& dir, int each,
                    const std::function<void(IFrameworkConfig&, int instance, int i)>& add) {
  // The databases exist before the race: it is the updates that race.
  { TInstance made(dir, "parent"); made.framework->GetGlobalStorage()->ReadString("X", "Y", ""); }
  constexpr int kInstances = 2;
  pid_t pids[kInstances];
  for (int c = 0; c < kInstances; ++c) {
    pids[c] = ::fork();
    ASSERT_GE(pids[c], 0);
    if (pids[c] == 0) {
      int failures = 0;
      try {
        TInstance me(dir, "child" + std::to_string(c));
        Ref<IFrameworkConfig> config = me.Config();
        for (int i = 0; i < each; ++i) {
          try {
            add(*config, c, i);
          } catch (...) {
            ++failures;
          }
        }
      } catch (...) {
        ::_exit(99);
      }
      ::_exit(failures > 90 ? 90 : failures);
    }
  }
  int failed = 0;
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    failed += WEXITSTATUS(status);
  }
  EXPECT_EQ(failed, 0) << "calls that raised (99: an instance did not start)";
}

class Instances : public ConfigTest {};

// Each instance numbers 100 new providers: all 200 are kept, each under a
// number of its own.
TEST_F(Instances, TwoInstancesNumberProvidersApart) {
  constexpr int kEach = 100;
  const std::string dir = FreshDir("providers");
  InTwoInstances(dir, kEach, [](IFrameworkConfig& config, int c, int i) {
    config.GetProviderPrint()->IndexOfProvider("C" + std::to_string(c) + "_" + std::to_string(i));
  });
  TInstance check(dir, "check");
  Ref<IebStorage> global = check.framework->GetGlobalStorage();
  TStringList sections;
  global->ReadSections(sections);
  std::set<std::string> kept;
  int32_t numbered = 0;
  for (int32_t i = 0; i < sections.Count(); ++i)
    if (sections[i].rfind("PROVIDER", 0) == 0) {
      ++numbered;
      kept.insert(global->ReadString(sections[i], "ID", ""));
    }
  EXPECT_EQ(kept.size(), static_cast<size_t>(2 * kEach)) << "identifiers kept under a PROVIDER<n> section";
  EXPECT_EQ(numbered, 2 * kEach) << "one section per identifier";
}

// Each instance adds 40 report recipients to the one stored list.
TEST_F(Instances, TwoInstancesAddingReportRecipientsKeepAll) {
  constexpr int kEach = 40;
  const std::string dir = FreshDir("recipients");
  InTwoInstances(dir, kEach, [](IFrameworkConfig& config, int c, int i) {
    Ref<TXCNDecoder> codec(new TXCNDecoder);
    Ref<IHL7XCN> person = codec->GetItem(0);
    person->SetIDNumber(configtest::ProviderNumber(200000 + c * 1000 + i));
    config.GetDeliveryConfig()->AddUserForReport(person.get());
  });
  TInstance check(dir, "check");
  Ref<IHL7XCNList> all = check.Config()->GetDeliveryConfig()->GetUsersForReport();
  std::set<std::string> ids;
  for (int32_t i = 0; i < all->GetCount(); ++i) ids.insert(all->GetItem(i)->GetIDNumber());
  EXPECT_EQ(ids.size(), static_cast<size_t>(2 * kEach));
}

// The site's classic ini file: its passwords are sealed in the settings
// database as it is taken in, and blanked in the copy kept beside it; every
// other value stays.
TEST_F(Instances, PasswordsTakenInFromTheClassicIniAreNeverKeptInTheClear) {
  const std::string dir = FreshDir("import");
  {
    std::ofstream ini(dir + "shared.ini");
    ini << "[COMPLIANCE]\nAHML_Password=hunter2\nAHML_User=ann\n[DATABASE]\nPASSWORD=s3cret\n"
        << "[LLPLISTENER\\Lab]\nPASSWORD=l1stener\nPORT=2575\n[APPOINTMENTS]\nSMSPASSWORD=\n";
  }
  TInstance site(dir, "import");
  Ref<IFrameworkConfig> config = site.Config();
  const std::string db = site.framework->GetGlobalStorage()->GetFileName();
  for (const std::string& row : configtest::StoredKeys(db))
    for (const char* secret : {"hunter2", "s3cret", "l1stener"}) EXPECT_EQ(row.find(secret), std::string::npos) << row;
  EXPECT_EQ(config->GetComplianceConfig()->GetAHMLPassword(), "hunter2");
  EXPECT_EQ(config->GetDBMaintenanceConfig()->GetDatabasePassword(), "s3cret");
  EXPECT_EQ(config->GetOpenLLPConfig()->GetListener("LLPLISTENER\\Lab")->GetPassword(), "l1stener");
  EXPECT_EQ(site.framework->GetGlobalStorage()->ReadString("COMPLIANCE", "AHML_User", ""), "ann");
  EXPECT_EQ(site.framework->GetGlobalStorage()->ReadString("APPOINTMENTS", "SMSPASSWORD", "-"), "");

  EXPECT_FALSE(std::filesystem::exists(dir + "shared.ini"));
  const std::string kept = ReadText(dir + "shared.ini.imported");
  for (const char* secret : {"hunter2", "s3cret", "l1stener"}) EXPECT_EQ(kept.find(secret), std::string::npos) << kept;
  for (const char* line : {"AHML_Password=\r\n", "AHML_User=ann\r\n", "PORT=2575\r\n"})
    EXPECT_NE(kept.find(line), std::string::npos) << line << " in " << kept;
}

// A per-user value that ini text cannot hold (a name pasted with its line
// end) is refused before it is stored, and the next start opens the user's
// settings as before.
TEST_F(Instances, APerUserValueWithALineBreakIsRefusedAndTheNextStartOpens) {
  const std::string dir = FreshDir("user");
  {
    TInstance first(dir, "first");
    Ref<IImageClientConfig> client = first.Config()->GetImageClientConfig();
    client->SetPatientName("SMITH^ANN");
    EXPECT_THROW(client->SetPatientName("JONES^BOB\r\n"), EIniFileException);
    EXPECT_EQ(client->GetPatientName(), "SMITH^ANN");
  }
  ReleaseFrameworkConfig();
  TInstance next(dir, "next");
  std::string error, name;
  try {
    name = next.Config()->GetImageClientConfig()->GetPatientName();
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "") << "the per-user settings no longer open";
  EXPECT_EQ(name, "SMITH^ANN");
}

}  // namespace
