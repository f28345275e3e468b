// Parsing in the active tab's compile context and the Model Explorer's
// symbol table.
#include "ide/ui/tests/lumorafixture.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"

namespace {

using CompileTest = TLumoraTest;

TEST_F(CompileTest, ParseZudazAnswersAndSaysWhyNot) {
  struct Row {
    const char* text;
    bool ok;
    const char* failure;  // nullptr: any non-empty text but "failed."
  } rows[] = {
      {"let x : Integer = 1\n  x + 22", true, ""},
      {"if", false, "failed."},
      {"`", false, nullptr},  // the lexer raises on a character it has no token for
  };
  Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string failure = "left over";
    EXPECT_EQ(window->ParseZudaz(row.text, failure, false), row.ok);
    if (row.failure) {
      EXPECT_EQ(failure, row.failure);
    } else {
      EXPECT_FALSE(failure.empty());
      EXPECT_NE(failure, "failed.");
    }
  }
}

TEST_F(CompileTest, ParseZudazGivesTheContextTheWindowsModelPathAndRebuild) {
  Open();
  Zudaz_rev2a_norwYaccClass* context = window->ActiveCompileContext();
  window->SearchPath = files.Dir();
  std::string failure;
  ASSERT_TRUE(window->ParseZudaz("1", failure, true));
  EXPECT_EQ(context->SearchPath, files.Dir());
  EXPECT_TRUE(context->RebuildPackages);
  EXPECT_EQ(context->DefaultModel, "");  // "None" names no model
  ASSERT_TRUE(window->ParseZudaz("1", failure, false));
  EXPECT_FALSE(context->RebuildPackages);

  // A default model that cannot be found is reported, not raised.
  window->SetDefaultModelName("absent");
  window->ParseZudaz("1", failure, false);
  EXPECT_EQ(context->DefaultModel, "absent");
}

TEST_F(CompileTest, ParseZudazWithoutATabAnswersFalseAndNoReason) {
  Open();
  Act("actClose")->trigger();
  ASSERT_EQ(window->TabCount(), 0);
  std::string failure = "left over";
  EXPECT_FALSE(window->ParseZudaz("1", failure, false));
  EXPECT_EQ(failure, "");
}

TEST_F(CompileTest, ExplorerGlobalsAreTheOwnTableElseTheActiveTabs) {
  Open();
  std::string failure;
  ASSERT_TRUE(window->ParseZudaz("1", failure, false));
  Ref<IRTTIGlobals> tabTable = window->ActiveCompileContext()->SymbolTable;
  ASSERT_TRUE(tabTable);
  EXPECT_EQ(window->ExplorerGlobals(), tabTable);

  Ref<IRTTIGlobals> own = TRTTIGlobals::Create();
  own->AddMember(Ref<IRTTIPackage>(new TRTTIPackage("Remote")));
  window->SetExplorerGlobals(own);
  EXPECT_EQ(window->ExplorerGlobals(), own);
  window->SetExplorerGlobals(own);  // the same table again is kept whole
  EXPECT_TRUE(own->FindMember("Remote", IRTTIPackage::IID));

  // Replaced: the previous table is cleared, its cycles broken.
  window->SetExplorerGlobals(TRTTIGlobals::Create());
  EXPECT_FALSE(own->FindMember("Remote", IRTTIPackage::IID));
  window->SetExplorerGlobals(nullptr);
  EXPECT_EQ(window->ExplorerGlobals(), tabTable);

  Act("actClose")->trigger();
  EXPECT_EQ(window->ExplorerGlobals(), nullptr);
}

}  // namespace
