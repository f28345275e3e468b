// The parser object: binding only after a change, the variables list, the
// run operations and the restored language version.
#include <gtest/gtest.h>

#include "zudaz_engine/clinical/patientmodel.h"
#include "zudaz_engine/compiler/tests/compiler_test.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/runtime/modules.h"

using namespace zudaz_compiler_test;

namespace {

// Values and names for the variables list are held in memory. GetValue and GetName read the same
// pair, so one index must give both halves of one variable. An index outside the list throws
// std::out_of_range from at().
class TNamedValues : public Implements<TebInterfacedObject, IZudazNamedValues> {
 public:
  std::vector<std::pair<std::string, Ref<IOCLAny>>> items;
  int32_t Count() override { return static_cast<int32_t>(items.size()); }
  Ref<IOCLAny> GetValue(int32_t index) override { return items.at(index).second; }
  std::string GetName(int32_t index) override { return items.at(index).first; }
};

// BindCount is not on the interface, so the tests cast down to the class. The cast is unchecked
// and holds because CreateZudazParser makes a TZudazParser.
TZudazParser& Object(const Ref<IZudazParser>& p) { return *static_cast<TZudazParser*>(p.get()); }

}  // namespace

TEST(ZudazParserObject, BindsOnlyAfterAChange) {
  Ref<IZudazParser> parser = CreateZudazParser();
  // The steps share one parser and run in order, so binds is a running total. The first parse
  // binds because nothing is bound yet (1), and the second finds nothing changed (1). A new
  // message text gives 2 and the same text again stays at 2, then the history text gives 3. The
  // model is already null, so setting null is no change, and SetParameter leaves the binding flag
  // alone.
  struct Step {
    std::function<void()> change;
    int32_t binds;  // after the next parse
  } steps[] = {
      {[] {}, 1},
      {[] {}, 1},
      {[&] { parser->SetMessageText("MSH|^~\\&|A"); }, 2},
      {[&] { parser->SetMessageText("MSH|^~\\&|A"); }, 2},
      {[&] { parser->SetHistoryText("<history/>"); }, 3},
      {[&] { parser->SetModel(nullptr); }, 3},
      {[&] { parser->SetParameter(nullptr); }, 3},
  };
  for (const Step& s : steps) {
    s.change();
    parser->Parse("1");
    EXPECT_EQ(Object(parser).BindCount(), s.binds);
  }
  EXPECT_EQ(parser->GetMessageText(), "MSH|^~\\&|A");
  EXPECT_EQ(parser->GetHistoryText(), "<history/>");
}

// With a model the binding takes the model's library; without one the
// library set on the parser, or the environment's own.
TEST(ZudazParserObject, BindingTakesTheModelsLibrary) {
  Ref<IOCLModel> model = Zudaz::NewDefaultModel("", "");
  Ref<ZudazLib::IOCLLib> own(new ZudazLib::TOCLLib);
  // Reads back the library that the environment holds as its variable "Lib". A missing variable
  // gives null, so the comparison fails instead of the test crashing.
  auto boundLib = [](const Ref<IZudazParser>& parser) {
    Ref<IZudazVariable> lib = parser->GetYacc()->GetEnvironment()->FindVariable("Lib");
    return lib ? Supports<ZudazLib::IOCLLib>(lib->GetValue()) : nullptr;
  };
  Ref<IZudazParser> withModel = CreateZudazParser();
  // A library is set first to show that Bind replaces it once a model is present.
  withModel->SetLib(own);
  withModel->SetModel(model);
  withModel->Parse("1");
  // Without this check two null libraries would compare equal below.
  ASSERT_TRUE(model->GetLib());
  EXPECT_EQ(withModel->GetLib().get(), model->GetLib().get());
  EXPECT_EQ(boundLib(withModel).get(), model->GetLib().get());

  Ref<IZudazParser> withLib = CreateZudazParser();
  withLib->SetLib(own);
  withLib->Parse("1");
  EXPECT_EQ(withLib->GetLib().get(), own.get());
  EXPECT_EQ(boundLib(withLib).get(), own.get());
}

// The list's variables are defined in the program's scope before it compiles.
TEST(ZudazParserObject, VariablesAreDefinedBeforeCompiling) {
  Ref<TNamedValues> values(new TNamedValues);
  values->items.push_back({"x", ZudazDatatypes::TOCLInteger::CreateWithValue(5)});
  Ref<IZudazParser> parser = CreateZudazParser();
  Ref<IOCLAny> result;
  // The source holds two statements, the declaration of y and the expression y. The listed x keeps
  // its 5 because RunWithVariables executes with ExecuteKeepValues; Execute would first set it to
  // undefined.
  parser->RunWithVariables("let y = 2 y", nullptr, Ref<IZudazNamedValues>(values), result);
  Ref<IZudaz> environment = parser->GetYacc()->GetEnvironment();
  // The list says "x" and the lookup says "X": variable names are found whatever their case.
  ASSERT_TRUE(environment->GetLocal("X"));
  EXPECT_EQ(environment->GetLocal("X")->GetValue()->AsString(), "5");
  EXPECT_EQ(environment->GetLocal("X")->GetType()->GetName(), "Integer");
  // The same object comes back, since the parser keeps a reference to the list and not a copy.
  EXPECT_EQ(parser->GetVariables().get(), static_cast<IZudazNamedValues*>(values.get()));

  Ref<IZudazParser> again = CreateZudazParser();
  try {
    // Binding has already defined x when the grammar reaches this let, so the declaration is a
    // second one in the same scope.
    again->RunWithVariables("let x = 1", nullptr, Ref<IZudazNamedValues>(values), result);
    ADD_FAILURE() << "a listed name declared again compiled";
  } catch (const EZudazError& e) {
    EXPECT_EQ(e.Message(), "variable has already been assigned.");
  }
}

TEST(ZudazParserObject, RunOperationsCompileThenRun) {
  Ref<IZudazParser> parser = CreateZudazParser();
  Ref<IOCLAny> result;
  Ref<IZudaz> environment;
  parser->RunWithMessage("", "let a = 2", result, environment);
  // A lone declaration concludes nothing, so the result is empty although the run succeeded.
  EXPECT_FALSE(result);
  ASSERT_TRUE(environment);
  EXPECT_EQ(environment.get(), parser->GetYacc()->GetEnvironment().get());
  parser->RunWithModel("6 * 7", nullptr, result, environment);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->AsString(), "42");
  EXPECT_EQ(environment->GetResult()->AsString(), "42");
  // A failed compile leaves the Run operation before anything runs.
  result = nullptr;
  EXPECT_THROW(parser->RunWithModel("1 + 'a'", nullptr, result, environment), EZudazError);
  // The 42 of the earlier run was cleared above, so a null here shows that Execute was not
  // reached.
  EXPECT_FALSE(result);
}

// Only the execution runs under the given version; the thread's own is back
// afterwards, also when the run fails.
TEST(ZudazParserObject, RunVersionedRestoresTheThreadsVersion) {
  // The thread is pinned to version 1 so that a restored version differs from the 2 asked for
  // below.
  const uint8_t original = Zudaz::SetLanguageVersion(1);
  Ref<IZudazParser> parser = CreateZudazParser();
  Ref<IOCLAny> result;
  parser->RunVersioned("2 + 3", nullptr, nullptr, 2, result);
  EXPECT_EQ(result->AsString(), "5");
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  // The same source has just run under version 2, so what is refused here is version 3.
  EXPECT_THROW(parser->RunVersioned("2 + 3", nullptr, nullptr, 3, result), ZudazTypes::EZudazException);
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  // This text fails in Parse, before RunVersioned switches the version at all.
  EXPECT_THROW(parser->RunVersioned("2 +", nullptr, nullptr, 2, result), EGrammarError);
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  Zudaz::SetLanguageVersion(original);
}
