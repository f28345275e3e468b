// The ZUDAZ 1.1 tables read from "Zudaz_rev2a_norw.dfa" and ".llr" beside
// the executable. This executable has a folder of its own, so the files it
// writes there reach no other test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "framework/core/strutils.h"
#include "framework/grammar/genericparser.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "zudaz/compiler/tokens.h"

namespace {

struct TRemoveOnExit {
  std::vector<std::string> paths;
  ~TRemoveOnExit() {
    std::error_code ec;
    for (const std::string& p : paths) std::filesystem::remove(p, ec);
  }
};

std::string Bytes(const char* resource) {
  auto bytes = platform::FindResource("BIN", resource);
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

Ref<TGenericParser> NewParser() {
  return new TGenericParser("Zudaz_rev2a_norw", LexerClassOf<Zudaz_rev2a_norwLexClass>(),
                            YaccClassOf<TYaccParser>());
}

}  // namespace

TEST(ZudazTableFiles, PairBesideTheExecutableWinsOverResources) {
  const std::string dfa = ExecutableDir() + "Zudaz_rev2a_norw.dfa", llr = ExecutableDir() + "Zudaz_rev2a_norw.llr";
  TRemoveOnExit files{{dfa, llr}};
  const auto lexResource = platform::FindResource("BIN", "ZUDAZ_REV2A_NORW_LEX");
  const auto yaccResource = platform::FindResource("BIN", "ZUDAZ_REV2A_NORW_YACC");
  ASSERT_TRUE(lexResource && yaccResource);

  // No file: the resources, in place.
  Ref<TGenericParser> fromResources = NewParser();
  EXPECT_EQ(fromResources->LexTable().Bytes().data(), lexResource->data());
  EXPECT_EQ(fromResources->YaccTable().Bytes().data(), yaccResource->data());
  EXPECT_TRUE(fromResources->ParseString("let x : Integer = 1 in x"));

  // Only one of the two files: still the resources.
  SaveStringToFile(llr, Bytes("ZUDAZ_REV2A_NORW_YACC"));
  EXPECT_EQ(NewParser()->YaccTable().Bytes().data(), yaccResource->data());

  // Both: the files are read (a copy of their own), and parse alike.
  SaveStringToFile(dfa, Bytes("ZUDAZ_REV2A_NORW_LEX"));
  Ref<TGenericParser> fromFiles = NewParser();
  EXPECT_NE(fromFiles->LexTable().Bytes().data(), lexResource->data());
  EXPECT_NE(fromFiles->YaccTable().Bytes().data(), yaccResource->data());
  EXPECT_TRUE(std::equal(fromFiles->LexTable().Bytes().begin(), fromFiles->LexTable().Bytes().end(),
                         lexResource->begin(), lexResource->end()));
  EXPECT_TRUE(fromFiles->ParseString("let x : Integer = 1 in x"));
  EXPECT_FALSE(fromFiles->ParseString("let x = 5"));
}
