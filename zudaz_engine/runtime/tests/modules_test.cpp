// Modules and the library: lookup by name (first wins, case-sensitive),
// runs that compile the module's text anew under version 2, the undefined
// answer for unknown names, the sort by name, and the run nesting limit.
#include "zudaz_engine/runtime/modules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/runtime/zudazmlm.h"

namespace {

using namespace ZudazLib;
using ZudazDatatypes::TOCLString;

Ref<IOCLString> Text(const std::string& text) { return TOCLString::CreateWithText(text); }

Ref<IOCLModule> Module(const std::string& name, const std::string& code) {
  Ref<IOCLModule> m(new TOCLModule);
  m->SetModuleName(Text(name));
  m->SetZudazCode(Text(code));
  return m;
}

Ref<IOCLLib> LibOf(const std::vector<Ref<IOCLModule>>& modules) {
  Ref<IOCLLib> lib(new TOCLLib);
  for (const Ref<IOCLModule>& m : modules) lib->GetModules()->Add(m);
  return lib;
}

class Modules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Zudaz::RegisterZudazTypes(); }
};

TEST_F(Modules, TheFirstModuleOfANameAnswers) {
  Ref<IOCLLib> lib = LibOf({Module("a", "10"), Module("A", "1 + 1"), Module("A", "3")});
  EXPECT_EQ(lib->FindModule(Text("A"))->GetZudazCode()->AsString(), "1 + 1");
  EXPECT_EQ(lib->Run(Text("A"), nullptr, nullptr)->AsString(), "2");
  EXPECT_EQ(lib->Run(Text("a"), nullptr, nullptr)->AsString(), "10");
  // An unknown name is no error: no module, the shared undefined value.
  EXPECT_FALSE(lib->FindModule(Text("b")));
  EXPECT_EQ(lib->Run(Text("b"), nullptr, nullptr), Zudaz::GetZudazGlobals()->GetUndefined());
  // An undefined name cannot be compared.
  EXPECT_THROW(lib->FindModule(Zudaz::TOCLAny::CreateUndefined<TOCLString>()), ZudazTypes::EZudazException);
}

TEST_F(Modules, TheZudazMembersReachTheLibrary) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IOCLLib> lib = LibOf({Module("twice", "2 * 21")});
  Ref<ZudazTypes::IZudazList> arguments(new ZudazTypes::TZudazList);
  arguments->Add(Text("twice"));
  Ref<ZudazTypes::IOCLAny> found = lib->InvokeMethod(v.Lib->FindMethod("find_module")->GetBody(), arguments);
  EXPECT_EQ(As<IOCLModule>(found)->GetModuleName()->AsString(), "twice");
  arguments->Add(nullptr);
  arguments->Add(nullptr);
  EXPECT_EQ(lib->InvokeMethod(v.Lib->FindMethod("run")->GetBody(), arguments)->AsString(), "42");
  // Modules: made on first read, as the collection type of its own name.
  Ref<IOCLLib> fresh(new TOCLLib);
  EXPECT_EQ(fresh->GetModules()->GetZudazType(), v.Modules);
  EXPECT_EQ(fresh->GetModules(), fresh->GetModules());
  // Both keep the type name of their base.
  EXPECT_EQ(fresh->GetTypeName(), "Any");
  EXPECT_EQ(Module("x", "")->GetTypeName(), "Any");
  EXPECT_EQ(fresh->GetZudazType(), v.Lib);
  EXPECT_EQ(Module("x", "")->GetZudazType(), v.Module);
  EXPECT_EQ(fresh->AsString(), "<Lib>");
  EXPECT_EQ(Module("x", "")->AsString(), "<Module>");
}

TEST_F(Modules, SortingOrdersByNameCaseSensitively) {
  Ref<IOCLLib> lib = LibOf({Module("b", ""), Module("A", ""), Module("a", "")});
  lib->SortModules();
  std::vector<std::string> names;
  for (int i = 0; i < lib->GetModules()->Count(); ++i)
    names.push_back(As<IOCLModule>(lib->GetModules()->GetItem(i))->GetModuleName()->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b"}));
}

TEST_F(Modules, ARunCompilesAnewUnderVersionTwoAndRestoresTheThread) {
  const uint8_t before = Zudaz::SetLanguageVersion(1);
  Ref<IOCLModule> m = Module("m", "6 * 7");
  EXPECT_EQ(m->Run(nullptr, nullptr)->AsString(), "42");
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  // Every run reads the text as it is now.
  m->SetZudazCode(Text("6 + 7"));
  EXPECT_EQ(m->Run(nullptr, nullptr)->AsString(), "13");
  // An empty program delivers no value: the shared undefined one.
  m->SetZudazCode(Text(""));
  EXPECT_EQ(m->Run(nullptr, nullptr), Zudaz::GetZudazGlobals()->GetUndefined());
  // A compile error leaves the run, and the thread's version is back.
  m->SetZudazCode(Text("let = ;"));
  EXPECT_ANY_THROW(m->Run(nullptr, nullptr));
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  Zudaz::SetLanguageVersion(before);
}

TEST_F(Modules, RunsNestNoDeeperThanTheLimit) {
  std::vector<std::unique_ptr<ZudazMLM::TZudazRunNesting>> runs;
  for (int32_t i = 0; i < ZudazMLM::kMaxZudazRunNesting; ++i)
    runs.push_back(std::make_unique<ZudazMLM::TZudazRunNesting>());
  EXPECT_THROW(Module("m", "1")->Run(nullptr, nullptr), ZudazTypes::EZudazException);
  runs.pop_back();
  EXPECT_EQ(Module("m", "1")->Run(nullptr, nullptr)->AsString(), "1");
}

}  // namespace
