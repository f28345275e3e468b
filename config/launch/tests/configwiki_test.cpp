#include "config/launch/configwiki.h"

#include <gtest/gtest.h>

#include "config/launch/tests/launchertesting.h"

TEST(ConfigWiki, Addresses) {
  const std::string base = kConfigWikiBase;
  EXPECT_EQ(base.rfind("http://", 0), 0u);
  EXPECT_EQ(base.substr(base.size() - 11), "/index.php/");
  const struct {
    const char *program, *item, *section, *page;
  } rows[] = {
      {"zudaz_ide", "Mail & SMTP (2)", "Configuration", "zudaz_ide/Configuration/Mail__SMTP_2"},
      {"Tool", "Server Setup", "Configuration", "Tool/Configuration/Server_Setup"},
      {"Tool", "", "", "Tool"},
      {"Tool", "Item 1", "", "Tool/Item_1"},
      {"Tool", "", "Configuration", "Tool/Configuration/"},
      {"Tool", "&%!?/.-", "Configuration", "Tool/Configuration/"},
      {"Tool", "\xC3\x84rzte \tListe", "", "Tool/rzte_Liste"},
  };
  for (const auto& r : rows) EXPECT_EQ(ConfigHelpAddress(r.program, r.item, r.section), base + r.page) << r.item;
}

TEST(ConfigWiki, ShowConfigHelpOpensThisProgramsPageThroughXdgOpen) {
  FakeXdgOpen desktop;
  ShowConfigHelp("Server Setup", "Configuration");
  TConfigWiki wiki;
  wiki.OpenPage("a; b", "");
  EXPECT_EQ(desktop.Log(), "[" + std::string(kConfigWikiBase) + "config_launch_tests/Configuration/Server_Setup]\n[" +
                               kConfigWikiBase + "config_launch_tests/a_b]\n");
}
