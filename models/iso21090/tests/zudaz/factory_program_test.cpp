// ZUDAZ programs that build ISO 21090 values through the factory, compiled
// from text against a context record and read through the results tuple.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../coded_fixture.h"
#include "iso21090/TFactory.h"
#include "iso21090/TPQ.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TTS.h"
#include "models/iso21090/factoryclock.h"
#include "zudaz/compiler/tests/tupleprogram.h"
#include "platform/tests/tempfolder.h"

namespace {

using namespace coded_test;

// A BL as T, F or U; other values their text.
std::string Answered(const Ref<IOCLAny>& v) {
  if (Ref<TBL> bl = Supports<TBL>(v)) return Answer(bl);
  return v->GetasString();
}

// Runs program text against a Lab record with the properties taken, test and tests, at a fixed
// time. Run and Text work on the same program object, so a test reads its results before the next
// Run.
class FactoryProgram : public CodedValues {
 protected:
  void SetUp() override {
    CodedValues::SetUp();
    program_ = std::make_unique<TTupleProgram>(
        "Model", "Lab",
        std::initializer_list<TTupleProgram::TProperty>{
            {"taken", TTS::ClassSymbol}, {"test", TCD::ClassSymbol}, {"tests", TSequence_CD_::ClassSymbol}});
    program_->SetDescribe(Answered);
  }
  void TearDown() override {
    // The program goes first, while what the base class set up still stands.
    program_.reset();
    SetFactoryClock(savedClock_);
    CodedValues::TearDown();
  }

  // The results tuple of the program run on a lab record; absent when it
  // does not compile (its messages reported).
  Ref<IOCLAny> Run(const std::string& source, const Ref<TTS>& taken, const Ref<TCD>& test,
                   const Ref<TSequence_CD_>& tests, const std::string& imports = "") {
    const bool compiled = program_->Compile(source, imports);
    EXPECT_TRUE(compiled) << source << "\n" << program_->Messages().Text();
    // The failed expectation above does not stop the test; the null result lets the caller stop
    // with ASSERT_TRUE.
    if (!compiled) return nullptr;
    program_->Execute({{"taken", taken}, {"test", test}, {"tests", tests}});
    return program_->Results();
  }

  // A result's text: T, F or U for a BL, "undefined(<message>)", "absent".
  std::string Text(const Ref<IOCLAny>&, const char* name) { return program_->Result(name); }

  static TDateTime At(int y, int mo, int d, int h, int mi) {
    return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, 0, 0));
  }

  // Runs when the fixture is constructed, before SetUp: Now in a program is noon of 31 March 2024.
  // The clock it replaces is kept for TearDown to put back.
  TFactoryClock savedClock_ = SetFactoryClock([] { return At(2024, 3, 31, 12, 0); });
  std::unique_ptr<TTupleProgram> program_;
};

// Code system of the codes in the record; those made with factory.CD_LOINC are expected to equal
// them.
const char* const kLoinc = "2.16.840.1.113883.6.1";

TEST_F(FactoryProgram, AFailingCallIsUndefinedAndTheProgramGoesOn) {
  // A let whose call raises becomes undefined and carries the message, and the lines behind it
  // still run: after converts dose, 7.5 mmol/L to 0.0075 mol/L. A null argument is refused with a
  // message that names the method, for PQ its own constructor and for the others the Factory
  // method.
  Ref<IOCLAny> r = Run(
      "let dose : PQ = factory.PQ(7.5, 'mmol/L')\n"
      "let bad : TS = factory.TS('19750')\n"
      "let noNumber : PQ = factory.PQ(null, 'kg')\n"
      "let noText : TS = factory.TS(null)\n"
      "let noCode : CD = factory.CD_SNOMED_CT(null)\n"
      "let after : PQ = dose.convert('mol/L')\n"
      "after",
      nullptr, nullptr, nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(Text(r, "dose"), "7.5 mmol/L");
  EXPECT_EQ(Text(r, "bad"), "undefined(Native method exception: string -> TS: not enough digits component.)");
  EXPECT_EQ(Text(r, "noNumber"), "undefined(Native method exception: PQ.CreateFromValueUnit: no number given)");
  EXPECT_EQ(Text(r, "noText"), "undefined(Native method exception: Factory.TS: no text given)");
  EXPECT_EQ(Text(r, "noCode"), "undefined(Native method exception: Factory.CD_SNOMED_CT: no code given)");
  EXPECT_EQ(Text(r, "after"), "0.0075 mol/L");
}

// A result time within the last 30 days, up to and including now.
TEST_F(FactoryProgram, AResultTimeInTheLastThirtyDays) {
  // The interval runs from now - 30 d to now with both ends closed: 2024-03-01 12:00:00 to
  // 2024-03-31 12:00:00. The cases sit on both ends and one second outside them. 'today' follows
  // the same clock but drops the time of day.
  const std::string source =
      "let recent : IVL_TS = factory.IVL_TS(null, factory.Now, true, factory.Now - factory.PQ(30, 'd'), true, null)\n"
      "let inside : BL = recent.contains(taken)\n"
      "let today : TS = factory.TS('today')\n"
      "inside";
  struct Case {
    const char* taken;
    const char* inside;
  } cases[] = {
      {"20240315", "T"},       {"20240331120000", "T"}, {"20240331120001", "F"},
      {"20240301120000", "T"}, {"20240301115959", "F"}, {"20240101", "F"},
  };
  for (const Case& c : cases) {
    Ref<IOCLAny> r = Run(source, TTS::CreateFromString(c.taken), nullptr, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(Text(r, "inside"), c.inside) << c.taken;
    EXPECT_EQ(Text(r, "today"), "20240331");
  }
}

TEST_F(FactoryProgram, LoincCodesCompared) {
  Ref<TSequence_CD_> tests(new TSequence_CD_);
  tests->Add(MakeCD({"718-7", kLoinc}));
  // This code carries a third value that the test code lacks; the factory's glucose code must
  // equal that one and still be found in the list.
  tests->Add(MakeCD({"2345-7", kLoinc, "LOINC"}));
  // = and includes answer a Boolean, shown as true or false, while implies answers a BL, shown as
  // T, F or U.
  const std::string source =
      "let glucose : CD = factory.CD_LOINC('2345-7')\n"
      "let same : Boolean = glucose = test\n"
      "let other : Boolean = factory.CD_LOINC('718-7') = test\n"
      "let implied : BL = test.implies(glucose)\n"
      "let listed : Boolean = tests->includes(glucose)\n"
      "let missing : Boolean = tests->includes(factory.CD_LOINC('4548-4'))\n"
      "same";
  Ref<IOCLAny> r = Run(source, nullptr, MakeCD({"2345-7", kLoinc}), tests);
  ASSERT_TRUE(r);
  EXPECT_EQ(Text(r, "same"), "true");
  EXPECT_EQ(Text(r, "other"), "false");
  EXPECT_EQ(Text(r, "implied"), "T");
  EXPECT_EQ(Text(r, "listed"), "true");
  EXPECT_EQ(Text(r, "missing"), "false");
}

// A program importing a package with a Factory class of its own.
TEST_F(FactoryProgram, ImportedFactory) {
  // Must stay alive through Run, which looks up the import in this folder.
  const testing_files::TTempFolder temp("factory_program_import_");
  const std::filesystem::path dir = temp.Dir();
  // The stream is a temporary destroyed at the end of the statement, so the file is written and
  // closed before the compiler reads it.
  std::ofstream(dir / "Ward.zudaz_model") << "package Ward class Factory makeBed() : String = 'bed' endpackage\n";
  program_->SetSearchPath(dir.string());
  // The one name factory must serve both classes, PQ from the built-in Factory and makeBed from
  // Ward's: the import adds to it and does not hide it.
  Ref<IOCLAny> r = Run("let dose : PQ = factory.PQ(7.5, 'mmol/L')\nlet bed : String = factory.makeBed()\ndose", nullptr,
                       nullptr, nullptr, "imports Ward\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(Text(r, "dose"), "7.5 mmol/L");
  EXPECT_EQ(Text(r, "bed"), "bed");
}

}  // namespace
