// ZUDAZ programs across plug-in starts and the stop: each start re-creates
// the registry and registers the ISO 21090 classes and the record service's
// again; programs and values of an earlier start keep their descriptors.
#include "iso21090/iso21090.h"
#include "program_fixture.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/element.h"

namespace stavreltest {
namespace {

class StavrelRestart : public StavrelProgram {
 protected:
  static void Start() {
    const TDiagnosticHook saved = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    stavrel::RegisterStavrelClasses();
    SetDiagnosticHook(saved);
  }
  static Ref<IOCLAny> Patient() { return ReadReply("PatientTO", "patient.xml"); }
};

const char kProgram[] = "let n : String = name\nlet c : Integer = sites.sites.SiteTO->size()\n"
                        "let k : Boolean = oclIsKindOf(PersonTO)\nn";

// The kind test only holds where program and value share a start: a value
// answers the descriptor of the latest start.
void ExpectRead(const Ref<IOCLAny>& results, const char* when, const char* kind = "true") {
  ASSERT_TRUE(results) << when;
  EXPECT_EQ(ResultText(results, "n"), "CARTER,PAT") << when;
  EXPECT_EQ(ResultText(results, "c"), "2") << when;
  EXPECT_EQ(ResultText(results, "k"), kind) << when;
}

TEST_F(StavrelRestart, TwoStartsAndTheStop) {
  Start();
  ClearZudazPackageCache();
  const int64_t oneStart = LiveRTTIElementCount();

  // The first start's program and value, held across the second start.
  Ref<IOCLAny> before = Patient();
  Ref<IZudazVM> first = Compile(kProgram, "Stavrel::PatientTO");
  ASSERT_TRUE(first) << Messages();
  Ref<IRTTIClass> firstPatient = stavrel::TPatientTO::ClassSymbol;
  ExpectRead(Execute(first, before), "first start");

  Start();
  ClearZudazPackageCache();
  EXPECT_NE(stavrel::TPatientTO::ClassSymbol, firstPatient);
  EXPECT_EQ(before->GetInstanceType(), stavrel::TPatientTO::ClassSymbol);
  Ref<IZudazVM> second = Compile(kProgram, "Stavrel::PatientTO");
  ASSERT_TRUE(second) << Messages();
  Ref<IOCLAny> after = Patient();
  EXPECT_EQ(after->GetInstanceType(), stavrel::TPatientTO::ClassSymbol);
  ExpectRead(Execute(second, after), "second start, new value");
  ExpectRead(Execute(second, before), "second program, first value");
  ExpectRead(Execute(first, before), "first program, first value", "false");
  EXPECT_GT(LiveRTTIElementCount(), oneStart);  // both starts' descriptors

  // The stop: nothing of the binding is found, and what was compiled and
  // read before keeps working on the second start's classes.
  Ref<IRTTIClass> secondPatient = stavrel::TPatientTO::ClassSymbol;
  InitOCLClassRegistry();
  ClearZudazPackageCache();
  EXPECT_FALSE(Compile(kProgram, "Stavrel::PatientTO"));
  EXPECT_EQ(after->GetInstanceType(), secondPatient);
  ExpectRead(Execute(second, after), "after the stop");
  ExpectRead(Execute(second, before), "after the stop, first value");
  ExpectRead(Execute(first, after), "after the stop, first program", "false");
  EXPECT_EQ(As<IOCLAny>(after->GetPropertyByName("name"))->GetasString(), "CARTER,PAT");

  // Started again: a new program compiles and runs, on new values and old.
  Start();
  ClearZudazPackageCache();
  Ref<IZudazVM> third = Compile(kProgram, "Stavrel::PatientTO");
  ASSERT_TRUE(third) << Messages();
  ExpectRead(Execute(third, Patient()), "third start");
  ExpectRead(Execute(third, before), "third start, first value");
  ExpectRead(Execute(second, after), "third start, second program", "false");

  // Unheld, the earlier starts' descriptors go, but for what is still held.
  after = nullptr;
  before = nullptr;
  first = second = third = nullptr;
  secondPatient = nullptr;
  ClearCompilers();
  ClearZudazPackageCache();
  ReleaseUnheldOCLClasses();
  const int64_t held = LiveRTTIElementCount();
  EXPECT_GT(held, oneStart);
  EXPECT_EQ(firstPatient->GetName(), "PatientTO");  // held here, whole
  EXPECT_TRUE(firstPatient->GetAncestor());
  EXPECT_GT(firstPatient->GetPropertyCount(), 0);
  firstPatient = nullptr;
  ReleaseUnheldOCLClasses();
  EXPECT_EQ(LiveRTTIElementCount(), oneStart);
  EXPECT_EQ(RetiredOCLSymbolCount(), 0u);
  ExpectRead(Run(kProgram, "Stavrel::PatientTO", Patient()), "third start, once more");
}

}  // namespace
}  // namespace stavreltest
