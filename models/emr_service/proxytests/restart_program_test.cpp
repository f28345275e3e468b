// ZUDAZ programs across plug-in starts and the stop: each start re-creates
// the registry and registers the ISO 21090 classes and the record service's
// again; programs and values of an earlier start keep their descriptors.
#include "iso21090/iso21090.h"
#include "program_fixture.h"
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

  // The stop: nothing of the binding is found.
  InitOCLClassRegistry();
  ClearZudazPackageCache();
  EXPECT_FALSE(Compile(kProgram, "Stavrel::PatientTO"));

  // Unheld, the first start's descriptors go; a third start holds one set.
  Start();
  ClearZudazPackageCache();
  after = nullptr;
  before = nullptr;
  first = second = nullptr;
  ClearCompilers();
  const int64_t unheld = LiveRTTIElementCount();
  Start();
  ClearZudazPackageCache();
  EXPECT_EQ(LiveRTTIElementCount(), unheld);
  EXPECT_EQ(firstPatient->GetName(), "PatientTO");  // held here alone
  firstPatient = nullptr;
  EXPECT_EQ(LiveRTTIElementCount(), oneStart);
  ExpectRead(Run(kProgram, "Stavrel::PatientTO", Patient()), "third start");
}

}  // namespace
}  // namespace stavreltest
