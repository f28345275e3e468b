// ZUDAZ programs over ISO 21090 values: which operation an operator
// compiles to (the receiver's class first, then its ancestors), and the
// undefined values that QTY's abstract operations and the runtime numbers'
// errors become.
#include "../fixture.h"
#include "../values.h"
#include "iso21090/TRTO.h"
#include "iso21090/TSequence_REAL_.h"
#include "zudaz/compiler/tests/tupleprogram.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

using namespace iso_test;

// A tuple-backed Model::Obs whose properties are ISO values.
class IsoPrograms : public IsoRegistered {
 protected:
  void SetUp() override {
    IsoRegistered::SetUp();
    program_ = std::make_unique<TTupleProgram>(
        "Model", "Obs",
        std::initializer_list<TTupleProgram::TProperty>{
            {"r", TREAL::ClassSymbol}, {"two", TREAL::ClassSymbol}, {"i", TINT::ClassSymbol},
            {"j", TINT::ClassSymbol},  {"z", TINT::ClassSymbol},    {"q", TRTO::ClassSymbol},
            {"m", TMO::ClassSymbol},   {"n", TMO::ClassSymbol},     {"b", TBL::ClassSymbol},
            {"t", TBL::ClassSymbol},   {"s", TST::ClassSymbol},     {"reals", TSequence_REAL_::ClassSymbol},
        });
    program_->SetDescribe(Describe);
  }
  void TearDown() override {
    program_.reset();
    IsoRegistered::TearDown();
  }

  static std::vector<TTupleProgram::TValue> Context() {
    Ref<TSequence_REAL_> reals(new TSequence_REAL_);
    reals->Add(REAL(2));
    reals->Add(REAL(1));
    return {
        {"r", REAL(1.5L)},
        {"two", REAL(2)},
        {"i", INT(4)},
        {"j", INT(9)},
        {"z", INT(0)},
        {"q", TRTO::CreateValued(INT(2), INT(1))},
        {"m", MO(12, "EUR")},
        {"n", MO(4, "USD")},
        {"b", TBL::CreateValued(TOCLBoolean::FromExtendedBoolean(rtti_unknown))},
        {"t", TBL::CreateValued(TOCLBoolean::FromBoolean(true))},
        {"s", ST("hospital")},
        {"reals", reals},
    };
  }

  // The program's answer: Describe of a defined value, else
  // "undefined(<message>)"; a message of a program that compiles fails.
  std::string Run(const std::string& source) {
    const std::string answer = program_->Run(source, Context());
    if (answer.rfind("does not compile", 0) != 0)
      for (int32_t k = 0; k < program_->Messages().Count(); ++k) ADD_FAILURE() << program_->Messages()[k];
    return answer;
  }

  TDiagnosticCapture diagnostics_;
  std::unique_ptr<TTupleProgram> program_;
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
