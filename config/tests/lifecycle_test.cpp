// When configurations and their areas are made, shared and released, and
// what a named framework's configuration reads and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tests/config_testing.h"

namespace {

using configtest::ConfigTest;
using configtest::GlobalKeys;
using configtest::TNamedFramework;

// The shutdown routine registered as "ConfigObjects" at priority 100.
void RunShutdownEntry() {
  // The keys searched join a five-digit, zero-padded priority and the registered name, so priority
  // 100 gives "00100-ConfigObjects". The first match runs and ends the helper, so FAIL below is
  // reached only when no entry matched.
  for (const TFrameworkEntry& e : GetFrameworkReg().ShutdownList())
    if (e.Key == "00100-ConfigObjects") return e.Proc();
  // FAIL returns from this helper alone. The calling test carries on with the failure recorded.
  FAIL() << "no shutdown entry 00100-ConfigObjects";
}

class Lifecycle : public ConfigTest {};

// The Ref in first keeps the released object alive, so the new configuration cannot take its
// address and make EXPECT_NE fail by chance.
TEST_F(Lifecycle, TheDefaultConfigurationIsOneObjectUntilTheShutdownRoutineReleasesIt) {
  Ref<IFrameworkConfig> first = GetFrameworkConfig();
  EXPECT_EQ(GetFrameworkConfig(), first);
  EXPECT_EQ(GetFrameworkConfig(GetFramework().get()), first);
  EXPECT_FALSE(first->IsNotDefaultFramework());
  EXPECT_EQ(first->GetFrameworkName(), "");
  RunShutdownEntry();
  Ref<IFrameworkConfig> second = GetFrameworkConfig();
  EXPECT_NE(second, first);
  EXPECT_EQ(GetFrameworkConfig(), second);
}

// What selects the default configuration is the empty name, not the framework object passed:
// unnamed is a different framework and still gets the shared one.
TEST_F(Lifecycle, AFrameworkWithAnEmptyNameGetsTheDefaultConfiguration) {
  TNamedFramework unnamed("");
  Ref<IFrameworkConfig> config = GetFrameworkConfig(unnamed.get());
  EXPECT_EQ(config, GetFrameworkConfig());
  EXPECT_FALSE(config->IsNotDefaultFramework());
}

// There is one place for a named configuration. Asking for A, B and A again makes three objects,
// because B displaces the first A and the second A displaces B. The Refs first and second stay
// held, so the inequalities compare live objects.
TEST_F(Lifecycle, OnlyTheLastNamedConfigurationIsKeptAndItIsMatchedByName) {
  TNamedFramework a("A"), b("B"), otherA("A");
  Ref<IFrameworkConfig> first = GetFrameworkConfig(a.get());
  EXPECT_TRUE(first->IsNotDefaultFramework());
  EXPECT_EQ(first->GetFrameworkName(), "A");
  EXPECT_EQ(GetFrameworkConfig(a.get()), first);
  // A second framework that reuses a name gets the configuration made through the first one, so
  // names must differ where settings are to stay apart.
  EXPECT_EQ(GetNamedFrameworkConfig(otherA.get()), first) << "matched by name, not by framework";
  Ref<IFrameworkConfig> second = GetFrameworkConfig(b.get());
  EXPECT_NE(second, first);
  Ref<IFrameworkConfig> third = GetFrameworkConfig(a.get());
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_NE(GetFrameworkConfig(), first);
}

TEST_F(Lifecycle, AreasAreHeldMadeOnFirstRequestOrMadeOnEveryCall) {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  // Each get returns Ref<IInterface>, so areas of unrelated interface types fit one table. The
  // lambdas capture nothing, which lets them convert to the plain function pointer.
  struct TCase {
    const char* area;
    bool same;
    Ref<IInterface> (*get)(IFrameworkConfig&);
  };
  const TCase cases[] = {
      {"general (eager)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetGeneralConfig()); }},
      {"server (eager)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerParameters()); }},
      {"identity (eager)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHL7Identity()); }},
      {"TLS (eager)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerTransportTLS()); }},
      {"satellite (eager)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetSatelliteConfig()); }},
      {"listeners (first request)", true, [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetOpenLLPConfig()); }},
      {"console (first request)", true,
       [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetNetworkConsoleConfig()); }},
      {"specific servers (every call)", false,
       [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetSpecificServerConfig()); }},
  };
  // Both results are temporaries that live to the end of this expression, so an area made on every
  // call cannot reuse the address of the one before it and pass as the same object.
  for (const TCase& c : cases) EXPECT_EQ(c.get(*config) == c.get(*config), c.same) << c.area;
}

// Only the area is held here; the Ref to its configuration is a temporary. The setter still
// reaches storage after the release, since a newly made configuration reads 7001 back.
TEST_F(Lifecycle, AnAreaOutlivesItsConfiguration) {
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  ReleaseFrameworkConfig();
  server->SetPort(7001);
  EXPECT_EQ(server->GetPort(), 7001);
  EXPECT_EQ(GetFrameworkConfig()->GetServerParameters()->GetPort(), 7001);
}

// Neither object keeps a private copy of the value: two exists before the write through one and
// still returns the new text.
TEST_F(Lifecycle, TwoSpecificServerObjectsReadAndWriteTheSameKeys) {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  Ref<ISpecificServerConfig> one = config->GetSpecificServerConfig(), two = config->GetSpecificServerConfig();
  one->SetMIMS("mims.local");
  EXPECT_EQ(two->GetMIMS(), "mims.local");
}

TEST_F(Lifecycle, ANamedFrameworksSettersWriteAndFlushItsOwnStorage) {
  TNamedFramework named("Writer");
  Ref<IFrameworkConfig> config = GetFrameworkConfig(named.get());
  config->GetServerParameters()->SetDisplayName("Second site");
  // Seen by a second connection to the named framework's own database, and
  // absent from the default framework's.
  std::vector<std::string> keys = configtest::StoredKeys(named.GlobalFile());
  // Rows have the form SECTION/KEY=value. Comparing the whole list also shows that the setter
  // stored nothing besides this key.
  EXPECT_EQ(keys, std::vector<std::string>{"SERVER/DISPLAYNAME=Second site"});
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
  EXPECT_EQ(GetFrameworkConfig()->GetServerParameters()->GetDisplayName(), "");
  EXPECT_EQ(config->GetServerParameters()->GetDisplayName(), "Second site");
}

// The flag is held in memory: setting it adds no row to the global storage, and a new
// configuration starts again at false.
TEST_F(Lifecycle, TheTransientFlagLivesAsLongAsTheConfiguration) {
  GetFrameworkConfig()->GetServerParameters()->SetTransientFlag(true);
  EXPECT_TRUE(GetFrameworkConfig()->GetServerParameters()->GetTransientFlag());
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
  ReleaseFrameworkConfig();
  EXPECT_FALSE(GetFrameworkConfig()->GetServerParameters()->GetTransientFlag());
}

TEST_F(Lifecycle, AFailingWriteRaisesToTheSetterAndLeavesTheGuardsUsable) {
  SecondConnection db(configtest::Global()->GetFileName());
  // The refusal is made by triggers in the database itself, so it also hits writes that arrive
  // over the store's own connection. Both the failins and the failupd trigger have to be dropped
  // before the key can be written again.
  db.FailOnKey("DISPLAYNAME");
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  EXPECT_ANY_THROW(server->SetDisplayName("refused"));
  db.Exec("DROP TRIGGER failins");
  db.Exec("DROP TRIGGER failupd");
  // A lock still held from the write that raised would show here, as a setter that blocks or
  // raises again.
  server->SetDisplayName("kept");
  EXPECT_EQ(server->GetDisplayName(), "kept");
}

}  // namespace
