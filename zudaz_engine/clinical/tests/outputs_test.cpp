// The values a program sends results with and records decisions in:
// "Output" and "Provider" (which send and keep nothing), "GLIFDecisionResult"
// and "HD", read and written from ZUDAZ programs and from C++.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"
#include "zudaz_engine/clinical/glifdecision.h"
#include "zudaz_engine/clinical/hdvalue.h"
#include "zudaz_engine/clinical/output.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"

namespace {

using namespace Zudaz;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazParser::IZudazNamedValues;
using ZudazParser::IZudazParser;

Ref<IOCLString> Text(const std::string& text) { return As<IOCLString>(TOCLString::CreateWithText(text)); }

// The variables a program is run with, handed to the parser by position. Items keep the order they
// were bound in, a name bound twice stays in the list twice, and an index outside the list throws
// from at().
class TNamedValues : public Implements<TebInterfacedObject, IZudazNamedValues> {
 public:
  std::vector<std::pair<std::string, Ref<IOCLAny>>> items;
  int32_t Count() override { return static_cast<int32_t>(items.size()); }
  Ref<IOCLAny> GetValue(int32_t index) override { return items.at(index).second; }
  std::string GetName(int32_t index) override { return items.at(index).first; }
};

// Output, Provider and HD values answer the run-time type "Any": programs
// reach their members through a declared type, as the factory's results
// do. The holder's properties declare them.
struct IOCLHolder : virtual IOCLAny {
  // Identifies the interface to the As<IOCLHolder> casts in the property readers and to the
  // registry, so it must stay unique among interfaces.
  static constexpr TGUID IID = MakeGUID("{5C1E7B0A-93D4-4E62-8F1B-2A6D0C4E9B71}");
  using Parent = IOCLAny;
  // Null until a test sets them; the readers hand a null on as it is.
  Ref<IOCLAny> output, provider, hd;
};

// Returned by reference so that DeclareHolder can fill it in. It is null until then, which is also
// how the fixture tells whether the type has been declared.
Ref<IZudazType>& HolderType() {
  static Ref<IZudazType> type;
  return type;
}

// Answers its own declared type where Output, Provider and HD answer "Any"; that is how a program
// finds the properties of x and, through their declared types, the members behind them.
class TOCLHolder : public ImplementsValue<TOCLAny, IOCLHolder> {
 public:
  Ref<IZudazType> GetZudazType() override { return HolderType(); }
};

// The registry is given this object's address, so it has to have static storage and outlive every
// use of the type.
const TZudazValueClass kOCLHolderClass{"TOCLHolder", &TOCLAny::New<TOCLHolder>};

// Needs RegisterZudazTypes to have run, because the property types are looked up by name. The null
// last argument of each AddProperty leaves the property without a writer: programs read the parts,
// and only C++ sets them.
void DeclareHolder() {
  Ref<IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  Ref<IZudazType> t = registry->Register("OutputsTestHolder", ZudazTypes::zkClass, ZudazTypes::ZudazTypeVariables().Any,
                                         &kOCLHolderClass, IOCLHolder::IID);
  t->AddProperty(
      "output", registry->Find("Output"),
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLHolder>(self)->output; }, nullptr);
  t->AddProperty(
      "provider", registry->Find("Provider"),
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLHolder>(self)->provider; }, nullptr);
  t->AddProperty(
      "hd", registry->Find("HD"),
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLHolder>(self)->hd; }, nullptr);
  HolderType() = t;
}

// GoogleTest builds a new fixture for each test, so the holder and the bound variables start
// afresh, while the registered types are shared by the whole process.
class OutputValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterZudazTypes();
    // The suite's set-up runs again when tests are repeated in one process; the check keeps the
    // holder type from being registered a second time.
    if (!HolderType()) DeclareHolder();
  }
  // Binds a reference to the holder itself, not a snapshot of its parts, so a test may set output,
  // provider or hd after this and programs still see them through x.
  void SetUp() override { Bind("x", Ref<IOCLAny>(holder_.get())); }

  // The program's result as text ("-" for none), or "!" and the error.
  std::string Run(const std::string& program) {
    // A new parser for each run, so only the bound variables and the objects they refer to carry
    // over from one program to the next.
    Ref<IZudazParser> parser = ZudazParser::CreateZudazParser();
    try {
      Ref<IOCLAny> result;
      parser->RunWithVariables(program, nullptr, Ref<IZudazNamedValues>(values_), result);
      return result ? result->AsString() : "-";
    } catch (const Exception& e) {
      return "!" + e.Message();
    }
  }
  void Bind(const std::string& name, const Ref<IOCLAny>& value) { values_->items.emplace_back(name, value); }
  // A new value of the type's class, as the factory makes them.
  static Ref<IOCLAny> Make(const std::string& type) {
    // Types and classes are registered under separate names: the type gives the name of its class,
    // and the class creates the value.
    const std::string className = ZudazRegistration::GetZudazRegistry()->Find(type)->GetClassName();
    return As<IOCLAny>(GetZudazClass(className)->create());
  }
  static Ref<IZudazProperty> Property(const std::string& type, const std::string& name) {
    return ZudazRegistration::GetZudazRegistry()->Find(type)->FindProperty(name);
  }

  Ref<TNamedValues> values_{new TNamedValues};
  Ref<TOCLHolder> holder_{new TOCLHolder};
};

TEST_F(OutputValues, AnOutputKeepsItsTextAndSendsNothing) {
  Ref<IOCLOutput> out = As<IOCLOutput>(Make("Output"));
  EXPECT_EQ(out->GetTypeName(), "Output");
  EXPECT_EQ(out->AsString(), "");  // no Text yet
  EXPECT_FALSE(out->GetText());
  out->SetText(Text("Call patient"));
  holder_->output = out;
  holder_->provider = Make("Provider");
  const std::pair<const char*, const char*> rows[] = {
      {"x.output.Text", "Call patient"},
      {"x.output", "Call patient"},
      {"x.output.SendEmail('a', 'b')", "False"},
      {"x.output.SendSMS('c')", "False"},
      {"x.output.SendHL7(x.provider)", "False"},
      {"x.output.SendEmail('a', 'b') or x.output.SendSMS('c')", "False"},
      {"x.output.SendHL7('c')", "!"},  // a String is no Provider
  };
  for (const auto& [program, expected] : rows) {
    // Where an error is expected only the leading "!" is compared, so the wording of the message
    // may change freely.
    const std::string outcome = Run(program);
    if (expected[0] == '!')
      EXPECT_EQ(outcome.substr(0, 1), "!") << program << ": " << outcome;
    else
      EXPECT_EQ(outcome, expected) << program;
  }

  // The Text property takes Strings only.
  Ref<IZudazProperty> text = Property("Output", "Text");
  out->WriteProperty(text, TOCLString::CreateWithText("Later"));
  EXPECT_EQ(out->AsString(), "Later");
  EXPECT_THROW(out->WriteProperty(text, TOCLInteger::CreateWithValue(1)), EIntfCastError);
  // The refused write must leave the earlier text in place, so the cast has to fail before
  // anything is stored.
  EXPECT_EQ(out->AsString(), "Later");
}

TEST_F(OutputValues, AProviderKeepsNoneOfItsParts) {
  Ref<IOCLAny> provider = Make("Provider");
  EXPECT_EQ(provider->AsString(), "<to be done>");
  EXPECT_EQ(provider->GetTypeName(), "Provider");
  Ref<ZudazTypes::ISymbolTable> properties = ZudazRegistration::GetZudazRegistry()->Find("Provider")->GetProperties();
  // The expected order ignores case: IDNumber follows IdentifierTypeCode because "e" sorts before
  // "n", whereas a case-sensitive order would put "ID" ahead of "Id".
  std::string names;
  for (int i = 0; i < properties->Count(); ++i) names += properties->GetItem(i)->GetName() + " ";
  EXPECT_EQ(names,  // the table keeps them by name
            "AssigningAuthority AssigningFacility CheckDigitSchemeCode IdentifierCheckDigit IdentifierTypeCode "
            "IDNumber NametypeCode SourceTable ");
  for (int i = 0; i < properties->Count(); ++i) {
    Ref<IZudazProperty> p = Supports<IZudazProperty>(properties->GetItem(i));
    // The write is accepted and its value dropped, so the read below gives "" and not "X". The
    // type is still checked: an Integer is refused although nothing would be kept.
    provider->WriteProperty(p, TOCLString::CreateWithText("X"));
    Ref<IZudazValue> read = provider->ReadProperty(p);
    ASSERT_TRUE(read) << p->GetName();  // an empty String, never no value
    EXPECT_EQ(As<IOCLAny>(read)->AsString(), "") << p->GetName();
    EXPECT_THROW(provider->WriteProperty(p, TOCLInteger::CreateWithValue(1)), EIntfCastError) << p->GetName();
  }
  holder_->provider = provider;
  // Calling size() on the part shows why it must read as an empty String: the program has a value
  // to call and gets 0.
  EXPECT_EQ(Run("x.provider.IDNumber.size()"), "0");
}

TEST_F(OutputValues, ADecisionResultAnswersTheVeryValuesItWasGiven) {
  Ref<IOCLGLIFDecisionResult> decision = As<IOCLGLIFDecisionResult>(Make("GLIFDecisionResult"));
  EXPECT_EQ(decision->GetTypeName(), "GLIFDecisionResult");
  EXPECT_EQ(decision->GetZudazType().get(), ZudazRegistration::GetZudazRegistry()->Find("GLIFDecisionResult").get());
  // A new decision has no value at all for its members, unlike a Provider, whose parts read as
  // empty Strings.
  for (const char* name : {"answer", "question", "reason", "weight"})
    EXPECT_FALSE(decision->ReadProperty(Property("GLIFDecisionResult", name))) << name;

  Ref<IOCLAny> question = TOCLString::CreateWithText("Start statin?");
  Ref<IOCLAny> reason = TOCLString::CreateWithText("LDL above target");
  Ref<IOCLAny> weight = TOCLInteger::CreateWithValue(5);
  decision->SetQuestion(question);
  decision->SetAnswer(GetZudazGlobals()->GetTrue());
  decision->SetReason(reason);
  decision->SetWeight(weight);
  // Compares addresses, so an equal copy would not pass. The cast is needed because ReadProperty
  // answers an IZudazValue, and one object can have different addresses under different
  // interfaces.
  EXPECT_EQ(decision->ReadProperty(Property("GLIFDecisionResult", "question")).get(),
            static_cast<IZudazValue*>(question.get()));
  EXPECT_EQ(decision->ReadProperty(Property("GLIFDecisionResult", "weight")).get(),
            static_cast<IZudazValue*>(weight.get()));
  Bind("d", decision);
  EXPECT_EQ(Run("d.question"), "Start statin?");
  // The comparison binds before "and": 5 > 4 is True, and True and True gives True.
  EXPECT_EQ(Run("d.answer and d.weight > 4"), "True");
  EXPECT_EQ(Run("d.reason.size()"), "16");
  for (const char* name : {"answer", "question", "reason", "weight"})  // read only from programs
    EXPECT_FALSE(Property("GLIFDecisionResult", name)->GetWriter()) << name;

  // Equal member by member; any difference makes them unequal.
  auto copy = [&](const Ref<IOCLAny>& w) {
    // Question, reason and weight are new objects with the same contents, so Equals can only
    // succeed by comparing values, not references.
    Ref<IOCLGLIFDecisionResult> other = As<IOCLGLIFDecisionResult>(Make("GLIFDecisionResult"));
    other->SetQuestion(TOCLString::CreateWithText("Start statin?"));
    other->SetAnswer(GetZudazGlobals()->GetTrue());
    other->SetReason(TOCLString::CreateWithText("LDL above target"));
    other->SetWeight(w);
    return other;
  };
  EXPECT_TRUE(decision->Equals(copy(TOCLInteger::CreateWithValue(5)))->ToBoolean());
  EXPECT_FALSE(decision->Equals(copy(TOCLInteger::CreateWithValue(6)))->ToBoolean());
  // A missing weight against 5 must answer False rather than raise or give an undefined result.
  EXPECT_FALSE(decision->Equals(copy(nullptr))->ToBoolean());
}

TEST_F(OutputValues, AnHDIsOneValueForProgramsAndForHL7) {
  Ref<IOCLAny> value = Make("HD");
  EXPECT_EQ(value->GetTypeName(), "HD");
  EXPECT_TRUE(value->IsTypeName("hd"));
  // The value goes by the name "HD" while its run-time type is "Any", which is why programs below
  // reach it through the holder's declared property.
  EXPECT_EQ(value->GetZudazType()->GetName(), "Any");
  Ref<IHL7HD> hd = As<IHL7HD>(value);
  // The joined text is empty only if all three parts are.
  EXPECT_EQ(hd->GetNameSpaceID() + hd->GetUniversalID() + hd->GetUniversalIDType(), "");

  Ref<THDValue> lab(new THDValue("LAB", "1.2.36.1", "ISO"));
  holder_->hd = Ref<IOCLAny>(lab.get());
  EXPECT_EQ(Run("x.hd.NameSpaceID + '|' + x.hd.UniversalID + '|' + x.hd.UniversalIDType"), "LAB|1.2.36.1|ISO");

  // A program's write reaches the HL7 view, and the other way round.
  lab->WriteProperty(Property("HD", "UniversalID"), TOCLString::CreateWithText("1.2.36.9"));
  // Goes from the general value back to the HL7 interface, showing that both views read the same
  // stored part.
  EXPECT_EQ(As<IHL7HD>(Ref<IOCLAny>(lab.get()))->GetUniversalID(), "1.2.36.9");
  lab->SetNameSpaceID("LAB2");
  EXPECT_EQ(Run("x.hd.NameSpaceID"), "LAB2");

  // Caught by hand rather than with EXPECT_THROW because the message is checked too: it has to
  // name the property that was being written.
  try {
    lab->WriteProperty(Property("HD", "UniversalIDType"), TOCLInteger::CreateWithValue(3));
    FAIL() << "a number was written as the universal ID type";
  } catch (const Exception& e) {
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(e.Message().rfind("Exception writing ZUDAZ property UniversalIDType (", 0), 0u) << e.Message();
  }
  // The failed write leaves the part as it was constructed.
  EXPECT_EQ(lab->GetUniversalIDType(), "ISO");
}

}  // namespace
