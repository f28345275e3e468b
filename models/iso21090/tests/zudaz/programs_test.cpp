// ZUDAZ programs over ISO 21090 values: which operation an operator
// compiles to (the receiver's class first, then its ancestors), and the
// undefined values that QTY's abstract operations and the runtime numbers'
// errors become.
#include "../fixture.h"
#include "../values.h"
#include "iso21090/TRTO.h"
#include "iso21090/TSequence_REAL_.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

using namespace iso_test;

// A tuple-backed Model::Obs whose properties are ISO values.
class IsoPrograms : public IsoRegistered {
 protected:
  void SetUp() override {
    IsoRegistered::SetUp();
    ClearZudazPackageCache();
    model_ = new TRTTIPackage("Model");
    OCLClassRegistry().Globals()->AddMember(model_);
    obs_ = new TRTTIClass("Obs", OCLSystemClass(scTuple));
    obs_->SetIsTuple(true);
    obs_->SetResolved(true);
    model_->AddMember(obs_);
    const std::pair<const char*, Ref<IRTTIClass>> properties[] = {
        {"r", TREAL::ClassSymbol}, {"two", TREAL::ClassSymbol}, {"i", TINT::ClassSymbol},
        {"j", TINT::ClassSymbol},  {"z", TINT::ClassSymbol},    {"q", TRTO::ClassSymbol},
        {"m", TMO::ClassSymbol},   {"n", TMO::ClassSymbol},     {"b", TBL::ClassSymbol},
        {"t", TBL::ClassSymbol},   {"s", TST::ClassSymbol},     {"reals", TSequence_REAL_::ClassSymbol},
    };
    for (const auto& [name, cls] : properties) obs_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(name, cls)));
  }
  void TearDown() override {
    compilers_.clear();
    obs_->Clear();
    Ref<IRTTIElementList> members = OCLClassRegistry().Globals()->GetMembers();
    members->Delete(members->IndexOf(model_));
    ClearZudazPackageCache();
    IsoRegistered::TearDown();
  }

  Ref<IOCLAny> Context() {
    Ref<IOCLAny> o = NewOCLValue(OCLValueClasses().tuple, obs_, true);
    Ref<TRTO> ratio = TRTO::CreateValued(INT(2), INT(1));
    Ref<TSequence_REAL_> reals(new TSequence_REAL_);
    reals->Add(REAL(2));
    reals->Add(REAL(1));
    const std::pair<const char*, Ref<IOCLAny>> values[] = {
        {"r", REAL(1.5L)},
        {"two", REAL(2)},
        {"i", INT(4)},
        {"j", INT(9)},
        {"z", INT(0)},
        {"q", ratio},
        {"m", MO(12, "EUR")},
        {"n", MO(4, "USD")},
        {"b", TBL::CreateValued(TOCLBoolean::FromExtendedBoolean(rtti_unknown))},
        {"t", TBL::CreateValued(TOCLBoolean::FromBoolean(true))},
        {"s", ST("hospital")},
        {"reals", reals},
    };
    for (const auto& [name, value] : values) o->SetPropertyByName(name, value);
    return o;
  }

  // The program's answer: Describe of a defined value, else
  // "undefined(<message>)".
  std::string Run(const std::string& source) {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.NoOutputFiles = true;
    if (!compilers_.back()->ParseString("context Obs\n" + source)) {
      std::string text = "does not compile:";
      for (int32_t k = 0; k < messages_.Count(); ++k) text += " " + messages_[k];
      return text;
    }
    for (int32_t k = 0; k < messages_.Count(); ++k) ADD_FAILURE() << messages_[k];
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    Ref<IOCLAny> value = c.CreateVM()->Execute(Context(), results);
    if (value && value->GetunDefined()) return "undefined(" + value->GetExceptionMessage() + ")";
    return Describe(value);
  }

  TDiagnosticCapture diagnostics_;
  Ref<TRTTIPackage> model_;
  Ref<IRTTIClass> obs_;
  TStringList messages_;
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
};

TEST_F(IsoPrograms, OperatorsCompileToTheReceiversOwnOverloadsFirst) {
  struct Case {
    const char* source;
    const char* value;
  } cases[] = {
      {"r * i", "REAL 6"},
      {"r + i", "REAL 5.5"},
      {"r < 2", "true"},
      {"r < i", "true"},
      {"r >= 1.5", "true"},
      {"j / two", "REAL 4.5"},
      {"i / r", "REAL 2.66666666666667"},
      {"j / i", "REAL 2.25"},
      {"j div i", "INT 2"},
      {"j mod i", "INT 1"},
      {"i max j", "INT 9"},
      {"r.round()", "INT 2"},
      {"r * (-r)", "REAL -2.25"},
      {"m + n", "MO 16 EUR"},
      {"m min n", "MO 4 EUR"},
      {"m max n", "MO 12 EUR"},
      {"b.implies(t)", "BL true"},
      {"not b", "BL unknown"},
      {"b and t", "BL unknown"},
      {"s.substring(i, i)", "ST p"},
      {"s.size()", "8"},
      // The abstract operations of QTY, reached where the class has none.
      {"i < j", "undefined(Native method exception: QTY.lt(QTY) is abstract)"},
      {"i + r", "undefined(Native method exception: QTY.plus(QTY) is abstract)"},
      {"q - q", "undefined(Native method exception: QTY.minus(QTY) is abstract)"},
      {"m < n", "undefined(Native method exception: QTY.lt(QTY) is abstract)"},
      {"r.comparable(i)", "undefined(Native method exception: QTY.comparable(QTY) is abstract)"},
      // The runtime numbers' errors.
      {"j div z", "undefined(Native method exception: Division by zero)"},
      {"j / z", "undefined(Native method exception: Floating point division by zero)"},
      {"z / z", "undefined(Native method exception: Invalid floating point operation)"},
      {"reals->sortedBy(x | x)", "undefined(Data type can't be sorted.)"},
  };
  for (const Case& k : cases) EXPECT_EQ(Run(k.source), k.value) << k.source;
}

}  // namespace
