/*
 * Tests the environment that holds a program's variables and result: binding of the predefined
 * globals, nested scopes, the text, JSON and XML listings, clearing, and creation of values by
 * type or name. The fixture registers the types and gives each test a new, unbound environment;
 * tests that need the globals call Bound() first. Small helpers build typed variables. Many checks
 * compare addresses and not contents, which proves that the very object stored comes back and not
 * an equal copy.
 */
#include "zudaz_engine/runtime/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/json/json.h"
#include "platform/classes.h"
#include "zudaz_engine/clinical/factory.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/registry.h"

namespace {

using namespace ZudazTypes;
using Zudaz::IZudaz;
using Zudaz::IZudazVariable;
using Zudaz::TZudazEnvironment;
using Zudaz::TZudazVariable;

Ref<IOCLAny> Int(int64_t v) { return ZudazDatatypes::TOCLInteger::CreateWithValue(v); }
Ref<IOCLAny> Str(const std::string& s) { return ZudazDatatypes::TOCLString::CreateWithText(s); }

// A null value is allowed and stands for a variable that was declared but not set, as the listing
// tests need it.
Ref<IZudazVariable> Var(const Ref<IZudazType>& type, const Ref<IOCLAny>& value) {
  return Ref<IZudazVariable>(new TZudazVariable(type, value));
}

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types come first, since the tests and the predefined variables take theirs from the
    // shared type variables. It runs again for each test, so repeated registration has to be
    // accepted.
    Zudaz::RegisterZudazTypes();
    env_ = Ref<IZudaz>(new TZudazEnvironment);
  }
  Ref<IZudaz> Bound() {
    // Three nulls ask for the defaults: an empty parameter sequence and a default model, which the
    // first test checks.
    env_->Bind(nullptr, nullptr, nullptr);
    return env_;
  }
  Ref<IZudaz> env_;
};

TEST_F(Environment, UnboundThenBoundWithTheTwelvePredefinedVariables) {
  // Before binding there are no globals and a lookup gives null, yet the result is already the
  // shared undefined value.
  EXPECT_EQ(env_->GlobalCount(), 0);
  EXPECT_FALSE(env_->FindGlobal("Parameter"));
  EXPECT_EQ(env_->GetResult().get(), Zudaz::GetZudazGlobals()->GetUndefined().get());

  Bound();
  EXPECT_EQ(env_->LocalCount(), 0);
  // The order is part of what is tested: the indexes 1 and 6 used below are PARAMETER and LIB in
  // this list. Names are stored in upper case.
  const char* const names[] = {"FACTORY", "PARAMETER", "MODEL", "OBSERVATION", "OBSERVATIONMANAGER", "PATIENT",
                               "LIB", "PROBLEMLIST", "FAMILYHISTORY", "PROCEDURES", "ALLERGIES", "MEDICATIONS"};
  ASSERT_EQ(env_->GlobalCount(), 12);
  for (int i = 0; i < 12; ++i) {
    std::string name;
    env_->GetGlobal(i, name);
    EXPECT_EQ(name, names[i]) << i;
  }
  std::string name;
  Ref<IZudazVariable> parameter = env_->GetGlobal(1, name);
  Ref<IZudazVariable> lib = env_->GetGlobal(6, name);
  EXPECT_EQ(lib->GetType().get(), ZudazTypeVariables().Lib.get());
  EXPECT_TRUE(Supports<ZudazLib::IOCLLib>(lib->GetValue()));
  // No local scope holds this name, so the lookup goes on to the globals, and it ignores case.
  EXPECT_EQ(env_->FindVariable("parameter").get(), parameter.get());
  EXPECT_EQ(parameter->GetType().get(), ZudazRegistration::GetZudazRegistry()->Find("Sequence").get());
  EXPECT_EQ(parameter->GetMode(), 0);
  EXPECT_EQ(As<IOCLCollection>(parameter->GetValue())->Count(), 0);
  // The default model without message or history: an empty manager, a
  // patient over it, no family history yet; asking for the model does not
  // bind the bound environment again.
  Ref<Zudaz::IOCLModel> model = env_->GetModel();
  ASSERT_TRUE(model);
  // The model is held through another interface, so its pointer is converted to IOCLAny first;
  // both sides then name the same base and the addresses can be compared.
  EXPECT_EQ(env_->FindGlobal("Model")->GetValue().get(), static_cast<IOCLAny*>(model.get()));
  EXPECT_TRUE(model->HasPatient());
  EXPECT_EQ(As<IOCLCollection>(env_->FindGlobal("Observation")->GetValue())->Count(), 0);
  EXPECT_FALSE(env_->FindGlobal("FamilyHistory")->GetValue());
  EXPECT_EQ(env_->GlobalCount(), 12);
  EXPECT_EQ(env_->LocalCount(), 0);
  // With no local variables the text consists of the result line alone; the globals are not
  // listed.
  EXPECT_EQ(env_->GetResultText(), "Result is <undefined>\r\n");
}

TEST_F(Environment, AskingForTheModelBindsAnUnboundEnvironment) {
  // The returned model is ignored: what counts is the side effect, a full bind that makes all
  // twelve globals and not just the model's.
  env_->GetModel();
  EXPECT_EQ(env_->GlobalCount(), 12);
  EXPECT_TRUE(env_->FindVariable("Parameter"));
  EXPECT_EQ(env_->LocalCount(), 0);
}

TEST_F(Environment, GivenParametersAreBoundAsThemselves) {
  Ref<IOCLSequence> parameters = ZudazCollection::TOCLSequence::Create();
  parameters->Add(Int(4));
  env_->Bind(parameters, nullptr, nullptr);
  EXPECT_EQ(env_->FindGlobal("PARAMETER")->GetValue().get(), static_cast<IOCLAny*>(parameters.get()));
  // Reset binds again with what was stored, in a fresh scope.
  env_->AddVariable("x", Var(ZudazTypeVariables().Integer, Int(1)));
  env_->Reset();
  EXPECT_EQ(env_->LocalCount(), 0);
  EXPECT_FALSE(env_->FindVariable("x"));
  EXPECT_EQ(env_->GlobalCount(), 12);
  EXPECT_EQ(env_->FindGlobal("Parameter")->GetValue().get(), static_cast<IOCLAny*>(parameters.get()));
}

// Covers the scope rules on a small scale: lookups run from the innermost scope outwards, the
// first entry of a name wins within a scope, and adding null removes one entry.
TEST_F(Environment, ScopesShadowFindOutwardsAndRemoveTheFirstEntryOnly) {
  Bound();
  Ref<IZudazVariable> predefined = env_->FindGlobal("Parameter");
  Ref<IZudazVariable> mine = Var(ZudazTypeVariables().Integer, Int(1));
  // A local with a predefined name hides the global from FindVariable, while FindGlobal skips the
  // local scopes and still finds it.
  env_->AddVariable("Parameter", mine);
  EXPECT_EQ(env_->FindVariable("PARAMETER").get(), mine.get());
  EXPECT_EQ(env_->FindGlobal("Parameter").get(), predefined.get());

  Ref<IZudazVariable> first = Var(ZudazTypeVariables().Integer, Int(2));
  Ref<IZudazVariable> second = Var(ZudazTypeVariables().Integer, Int(3));
  env_->AddVariable("x", first);
  env_->AddVariable("X", second);  // appended, never found
  // The three entries are Parameter, x and X: a repeated name is kept as an entry of its own and
  // does not replace the first.
  EXPECT_EQ(env_->LocalCount(), 3);
  EXPECT_EQ(env_->FindVariable("x").get(), first.get());

  // The new scope starts empty and is linked through PreviousScope to the one with three entries.
  // GetLocal looks in the innermost scope alone, FindVariable follows the links.
  Zudaz::TZudazVarList* inner = env_->PushScope();
  EXPECT_EQ(env_->LocalCount(), 0);
  EXPECT_EQ(inner->PreviousScope->Count(), 3);
  EXPECT_FALSE(env_->GetLocal("x"));
  EXPECT_EQ(env_->FindVariable("x").get(), first.get());
  // Removing in the inner scope leaves the enclosing ones alone.
  env_->AddVariable("x", nullptr);
  EXPECT_EQ(env_->FindVariable("x").get(), first.get());
  env_->PopScope();

  // Back in the scope that owns both entries, the removal takes the one with value 2, so the one
  // with value 3 answers and the count falls from 3 to 2.
  env_->AddVariable("x", nullptr);
  EXPECT_EQ(env_->GetLocal("x").get(), second.get());
  EXPECT_EQ(env_->LocalCount(), 2);
  // SetVariable with null removes as well; this was the last x, so the name is gone while the
  // local Parameter stays.
  env_->SetVariable("x", nullptr);
  EXPECT_FALSE(env_->GetLocal("x"));
  EXPECT_EQ(env_->FindVariable("parameter").get(), mine.get());

  // Popping reaches the outermost scope, the globals here, which stays.
  for (int i = 0; i < 5; ++i) env_->PopScope();
  // The current scope is now the global one, so LocalCount counts the twelve globals.
  EXPECT_EQ(env_->LocalCount(), 12);
  EXPECT_EQ(env_->FindVariable("Parameter").get(), predefined.get());
  EXPECT_EQ(env_->GlobalCount(), 12);
}

// A program's scope holds thousands of names: the same rules hold once a
// scope is large enough to be searched by hash.
TEST_F(Environment, LargeScopesKeepTheCaseAndShadowingRules) {
  Bound();
  constexpr int kNames = 3000;
  std::vector<Ref<IZudazVariable>> outer, inner;
  for (int i = 0; i < kNames; ++i) {
    outer.push_back(Var(ZudazTypeVariables().Integer, Int(i)));
    env_->AddVariable("v" + std::to_string(i), outer.back());
  }
  // Outer scope now has 3001 entries, two of which differ from each other just in case.
  env_->AddVariable("V7", Var(ZudazTypeVariables().Integer, Int(-7)));  // appended, never found
  env_->PushScope();
  // The inner scope gets the even numbers alone, spelled with a capital V. inner[k] therefore
  // hides outer[2k]: inner[1499] belongs to V2998, while odd names such as v7 fall through to the
  // outer scope.
  for (int i = 0; i < kNames; i += 2) {
    inner.push_back(Var(ZudazTypeVariables().Integer, Int(-i)));
    env_->AddVariable("V" + std::to_string(i), inner.back());
  }
  // One name per situation: found inside (v0, V2998), found outside (v7, V2999), one past the last
  // index (v3000), and a global behind both scopes.
  const struct {
    const char* name;
    IZudazVariable* expected;
  } cases[] = {
      {"v0", inner[0].get()},       {"V2998", inner[1499].get()},
      {"v7", outer[7].get()},       {"V2999", outer[2999].get()},
      {"v3000", nullptr},           {"Parameter", env_->FindGlobal("Parameter").get()},
  };
  for (const auto& c : cases) EXPECT_EQ(env_->FindVariable(c.name).get(), c.expected) << c.name;
  EXPECT_FALSE(env_->GetLocal("v7"));

  // Removing the inner entry uncovers the outer one; the outer scope's
  // second "V7" answers once its first is gone.
  env_->AddVariable("v0", nullptr);
  EXPECT_EQ(env_->FindVariable("V0").get(), outer[0].get());
  env_->PopScope();
  // The inner scope has been popped, so this removes the outer entry with value 7 and leaves the
  // appended one with -7.
  env_->AddVariable("v7", nullptr);
  ASSERT_TRUE(env_->FindVariable("v7"));
  EXPECT_EQ(As<IOCLInteger>(env_->FindVariable("v7")->GetValue())->AsInt64(), -7);
  // v8 was added after the removed v7, so this fails if the lookup by name does not follow entries
  // that move up after a removal.
  EXPECT_EQ(env_->FindVariable("v8").get(), outer[8].get());
}

TEST_F(Environment, ListingsCutLongValuesAndNameMissingOnes) {
  Bound();
  env_->AddVariable("long", Var(ZudazTypeVariables().String, Str("abcdefghijklmnopqrstuvwxy")));  // 25
  env_->AddVariable("ten", Var(ZudazTypeVariables().String, Str("0123456789")));
  env_->AddVariable("n", Var(ZudazTypeVariables().Integer, Int(42)));
  env_->AddVariable("unset", Var(ZudazTypeVariables().String, nullptr));
  // The limit covers the dots. At 10, the 25 letters become 7 letters and three dots, while a
  // value of exactly 10 characters stays whole. 0 means no limit. At 2 there is no room beside the
  // dots, so they stand alone, and 42 just fits.
  struct Case {
    int maxLength;
    std::vector<std::string> lines;
  } cases[] = {
      {10, {"LONG: String = abcdefg...", "TEN: String = 0123456789", "N: Integer = 42", "UNSET: String is <undefined>"}},
      {0,
       {"LONG: String = abcdefghijklmnopqrstuvwxy", "TEN: String = 0123456789", "N: Integer = 42",
        "UNSET: String is <undefined>"}},
      {2, {"LONG: String = ...", "TEN: String = ...", "N: Integer = 42", "UNSET: String is <undefined>"}},
  };
  for (const Case& c : cases) {
    TStringList lines;
    env_->ListVariablesLimited(lines, c.maxLength);
    // An assertion and not an expectation, because the loop below indexes c.lines with the list's
    // count.
    ASSERT_EQ(lines.Count(), static_cast<int32_t>(c.lines.size())) << c.maxLength;
    for (int32_t i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.Strings(i), c.lines[i]) << c.maxLength;
  }
  TStringList json;
  env_->ListVariablesJSON(json, 10);
  // The limit applies to the quoted form: the opening quote and six letters make 7 characters, the
  // dots fill up to 10, one letter fewer than in the plain listing.
  EXPECT_EQ(json.Strings(0), "LONG: String = \"abcdef...");  // the quote counts
  EXPECT_EQ(json.Strings(2), "N: Integer = 42");

  env_->SetResult(Int(7));
  // The result texts list values without a limit and end each line with a carriage return and line
  // feed. In the JSON form below just the strings gain quotes.
  EXPECT_EQ(env_->GetResultText(),
            "LONG: String = abcdefghijklmnopqrstuvwxy\r\nTEN: String = 0123456789\r\nN: Integer = 42\r\n"
            "UNSET: String is <undefined>\r\nResult is 7\r\n");
  EXPECT_EQ(env_->GetResultJSONText(),
            "LONG: String = \"abcdefghijklmnopqrstuvwxy\"\r\nTEN: String = \"0123456789\"\r\nN: Integer = 42\r\n"
            "UNSET: String is <undefined>\r\nResult is 7\r\n");
}

TEST_F(Environment, VariablesAsJSONHoldOneMemberPerName) {
  Bound();
  env_->AddVariable("n", Var(ZudazTypeVariables().Integer, Int(42)));
  env_->AddVariable("s", Var(ZudazTypeVariables().String, nullptr));
  env_->AddVariable("N", Var(ZudazTypeVariables().Integer, Int(43)));  // the repeat no lookup reaches
  Ref<IJSONObject> json = env_->GetVariablesJSON();
  // Three variables give two members: n and N share one, which keeps the first value, 42.
  ASSERT_EQ(json->Count(), 2);
  EXPECT_EQ(json->Lookup(".N")->GetAsInteger(), 42);
  // A variable without a value is written as a JSON null and not left out.
  EXPECT_EQ(json->Lookup(".S")->GetValueType(), jt_null);
}

TEST_F(Environment, ResultsDocumentHoldsEachVariableAndTheResult) {
  Bound();
  env_->AddVariable("n", Var(ZudazTypeVariables().Integer, Int(42)));
  env_->AddVariable("unset", Var(ZudazTypeVariables().String, nullptr));
  env_->SetResult(Str("done"));
  // A variable without a value writes the shared undefined value's form;
  // the document is UTF-8, marked as such.
  EXPECT_EQ(env_->GetResultsXML(),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<ZudazResults><N zudazType=\"Integer\" zudazValue=\"42\" />"
            "<UNSET zudazType=\"Any\" zudazCardinality=\"0\" /><_Result_ zudazType=\"String\" zudazValue=\"done\" />"
            "</ZudazResults>");
  // Without a result, the undefined value's form stands for it.
  env_->SetResult(nullptr);
  EXPECT_NE(env_->GetResultsXML().find("<_Result_ zudazType=\"Any\" zudazCardinality=\"0\" />"), std::string::npos);
  // rfind finds the start of the last line, so the variable lines before it do not matter.
  EXPECT_EQ(env_->GetResultText().substr(env_->GetResultText().rfind("Result")), "Result is <undefined>\r\n");
}

TEST_F(Environment, ClearValuesSetsTheSharedUndefinedValue) {
  Bound();
  env_->AddVariable("n", Var(ZudazTypeVariables().Integer, Int(42)));
  env_->SetResult(Int(1));
  // Clearing replaces values and keeps the variables: n can still be looked up afterwards, and the
  // result is reset too.
  env_->ClearValues();
  const Ref<IOCLAny> undefined = Zudaz::GetZudazGlobals()->GetUndefined();
  EXPECT_EQ(env_->GetLocal("n")->GetValue().get(), undefined.get());
  EXPECT_EQ(env_->GetResult().get(), undefined.get());
  // The globals keep their values.
  EXPECT_NE(env_->FindGlobal("Parameter")->GetValue().get(), undefined.get());
}

TEST_F(Environment, ValuesByTypeAndObjectsByClassName) {
  Ref<IOCLAny> n = env_->CreateValue(ZudazTypeVariables().Integer);
  EXPECT_EQ(n->GetTypeName(), "Integer");
  EXPECT_EQ(n->GetZudazType().get(), ZudazTypeVariables().Integer.get());
  // The class name is given without its TOCL prefix and in any case: sequence reaches the class
  // TOCLSequence.
  Ref<IOCLAny> s = env_->CreateObject("sequence");
  EXPECT_TRUE(Supports<IOCLSequence>(s));
  try {
    // The failure on the next line is reached just when no exception is raised. The message shows
    // the prefix put in front of the name as it was spelled.
    env_->CreateObject("NoSuchThing");
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TOCLNoSuchThing not found");
  }
}

TEST_F(Environment, BindMakesTheFactoryVariable) {
  Bound();
  ASSERT_EQ(env_->GlobalCount(), 12);
  std::string first;
  Ref<IZudazVariable> factory = env_->GetGlobal(0, first);
  EXPECT_EQ(first, "FACTORY");
  // The cast is to the concrete class, so a value that merely offers the same interface would not
  // pass.
  EXPECT_TRUE(dynamic_cast<Zudaz::TOCLFactory*>(factory->GetValue().get()));
}

}  // namespace
