// The patient read from a PID: names, the home address and its display
// text, phones by kind, identifiers by kind, the age in whole years, and a
// patient without a manager reading (and filling) its own PID.
#include "zudaz_engine/clinical/patient.h"

#include "zudaz_engine/clinical/combotocollection.h"

#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/datatypes/numbers.h"

namespace {

using namespace clinical_testing;
using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLObservationManager;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;
using ZudazTypes::IOCLPatient;

// Maker's authority at the local facility: the own site's patient id.
const char kSiteID[] = "77^^^Quendrix&7EB1FEF6-2A2C-4905-8394-FE778414AE97&GUID^SR^NORTH&1.2.36.1&ISO";
const char kMedicare[] = "3141592631^^^AUSHIC^MC";

// A manager that only hands out one PID: what a patient asks of it.
class TPIDOnlyManager : public ImplementsValue<Zudaz::TOCLAny, IOCLObservationManager> {
 public:
  explicit TPIDOnlyManager(Ref<IPID> pid) : pid_(std::move(pid)) {}
  void AddMessageText(const std::string&, bool) override { Refuse(); }
  void AddMessage(THL7ComboBase*, bool) override { Refuse(); }
  Ref<IOCLSequence> GetAllergies() override { Refuse(); }
  Ref<ZudazTypes::IOCLObservationSequence> GetArchetypes() override { Refuse(); }
  Ref<IOCLSequence> GetMedications() override { Refuse(); }
  Ref<ZudazTypes::IOCLObservationSequence> GetObservations() override { Refuse(); }
  Ref<IPID> GetPID() override { return pid_; }
  Ref<IOCLSequence> GetReports() override { Refuse(); }
  Ref<IOCLObservationManager> GetManager() override { Refuse(); }
  std::string LoadFromText(const std::string&) override { Refuse(); }
  std::string LoadFromCombo(THL7ComboBase*, bool, int32_t) override { Refuse(); }
  std::string LoadFromFile(const std::string&) override { Refuse(); }
  Ref<IOCLAny> LoadObservationsFromFile(const Ref<IOCLString>&) override { Refuse(); }
  void SetManager(const Ref<IOCLObservationManager>&) override { Refuse(); }

 private:
  [[noreturn]] static void Refuse() { throw Exception("the patient asked for more than its PID"); }
  Ref<IPID> pid_;
};

Ref<IOCLPatient> PatientOf(const std::string& pidLine) {
  Ref<IOCLObservationManager> manager(new TPIDOnlyManager(Segment<IPID>(pidLine)));
  return Zudaz::TOCLPatient::CreateForManager(manager);
}

// A property read as ZUDAZ reads it: through the declared type's reader.
std::string Read(const Ref<IOCLPatient>& patient, const std::string& property) {
  Ref<ZudazTypes::IZudazValue> value;
  ZudazTypes::ZudazTypeVariables().Patient->FindProperty(property)->GetReader()(patient, value);
  return value->AsString();
}

class Patient : public ClinicalTest {};

TEST_F(Patient, ReadsEachPropertyFromThePID) {
  struct Row {
    std::string pid;
    const char* property;
    const char* expected;
  };
  const Row rows[] = {
      {"PID|||||Smith^John^Paul^^Dr~Jones^Bob", "familyname", "Smith"},
      {"PID|||||Smith^John^Paul^^Dr~Jones^Bob", "givenname", "John"},
      {"PID|||||Smith^John^Paul^^Dr~Jones^Bob", "middlename", "Paul"},
      {"PID|||||Smith^John^Paul^^Dr~Jones^Bob", "prefix", "Dr"},
      {"PID||||||||F", "gender", "F"},
      // The home address: the first of types C, P, H or empty, else the first.
      {"PID|||||||||||1 Mail Rd^^Post^^1111^^M~2 Home St^^Town^^2222^^H", "streetaddress", "2 Home St"},
      {"PID|||||||||||1 Mail Rd^^Post^^1111^^M~3 Work Pde^^City^^3333^^B", "city", "Post"},
      {"PID|||||||||||4 Perm Ave^^Ville^^4444^^P~2 Home St^^Town^^2222^^H", "postcode", "4444"},
      {"PID|||||||||||5 Any Rd^^Burg^^5555^^^^Shire", "county", "Shire"},
      {"PID|||||||||||1 Long St^^Town^^4000^^H", "displayAddress", "1 Long St Town 4000"},
      {"PID|||||||||||^^Town^QLD^^^H", "displayAddress", "Town QLD"},
      // Phones: XTN-2 and XTN-3 exactly.
      {"PID|||||||||||||0411^PRN^CP~0722^PRN^PH|0733^WPN^FX~0744^WPN^PH", "homePhone", "0722"},
      {"PID|||||||||||||0411^PRN^CP~0722^PRN^PH|0733^WPN^FX~0744^WPN^PH", "mobilePhone", "0411"},
      {"PID|||||||||||||0411^PRN^CP~0722^PRN^PH|0733^WPN^FX~0744^WPN^PH", "workPhone", "0744"},
      {"PID|||||||||||||0722^prn^PH", "homePhone", ""},
      // Identifiers by kind; the patient id takes Medicare first.
      {"PID|||1234^^^AUSDVA^MSN", "DVA", "1234"},
      {"PID|||1234^^^AUSDVA^MSN~99^^^AUSLINK^HC", "HCC", "99"},
      {"PID|||3141592631^^^AUSHIC^MC", "medicareID", "3141592631"},
      {"PID|||1234567890^^^AUSHIC^MC", "medicareID", ""},  // no valid Medicare number: not of the kind
      {std::string("PID|||") + kSiteID + "~" + kMedicare, "patient_id", "3141592631"},
      {std::string("PID|||") + kSiteID, "patient_id", "77"},
      {"PID|||1234^^^AUSDVA^MSN", "patient_id", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Read(PatientOf(row.pid), row.property), row.expected) << row.pid;
}

TEST_F(Patient, AgeAtCountsWholeYears) {
  struct Row {
    const char* date;
    int64_t age;
  };
  const Row rows[] = {{"20100314", 9}, {"20100315", 10}, {"20100228", 9}, {"20000315", 0}, {"20100315235900", 10}};
  Ref<IOCLPatient> patient = PatientOf("PID|||||||20000315");
  EXPECT_EQ(patient->GetDateOfBirth()->GetText(), "20000315");
  for (const Row& row : rows) {
    Ref<ZudazTypes::IOCLInteger> age = As<ZudazTypes::IOCLInteger>(patient->AgeAt(TOCLAbsoluteTime::CreateFromText(row.date)));
    EXPECT_EQ(age->AsInt64(), row.age) << row.date;
  }
  EXPECT_TRUE(patient->AgeAt(Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTime>())->IsUndefined());
  // Through the declared method, as ZUDAZ calls it.
  Ref<ZudazTypes::IZudazList> arguments(new ZudazTypes::TZudazList);
  arguments->Add(TOCLAbsoluteTime::CreateFromText("20100315"));
  Ref<IOCLAny> age =
      patient->InvokeMethod(ZudazTypes::ZudazTypeVariables().Patient->FindMethod("age_at")->GetBody(), arguments);
  EXPECT_EQ(age->AsString(), "10");
}

TEST_F(Patient, WithoutManagerReadsItsOwnPIDAndFillsIt) {
  Ref<IOCLPatient> patient = Zudaz::TOCLPatient::CreateForManager(nullptr);
  for (const char* property : {"familyname", "streetaddress", "displayAddress", "homePhone", "mobilePhone",
                               "workPhone", "medicareID", "DVA", "HCC", "patient_id", "gender"}) {
    EXPECT_EQ(Read(patient, property), "") << property;
  }
  Ref<IPID> pid = patient->GetPID();
  EXPECT_EQ(patient->GetPID(), pid);  // made once
  // The lookups appended the default repetition of each kind they asked for.
  EXPECT_EQ(pid->GetPatient_Address_Count(), 1);
  EXPECT_EQ(pid->GetPhone_Number_Home_Count(), 2);
  EXPECT_EQ(pid->GetPhone_Number_Business_Count(), 1);
  EXPECT_EQ(pid->GetPhone_Number_Business(0)->GetTelecommunicationUseCode(), "WPN");
  EXPECT_GE(pid->GetInternal_ID_Count(), 3);
  EXPECT_EQ(patient->GetTypeName(), "Patient");
}

TEST_F(Patient, AManagerWithoutPIDLeavesTheOwnPID) {
  Ref<IOCLObservationManager> manager(new TPIDOnlyManager(nullptr));
  Ref<IOCLPatient> patient = Zudaz::TOCLPatient::CreateForManager(manager);
  EXPECT_EQ(Read(patient, "familyname"), "");
  EXPECT_TRUE(patient->GetPID());
  EXPECT_EQ(patient->GetObservationManager(), manager);
}

TEST_F(Patient, FollowsTheLoadsOfItsManager) {
  Ref<Zudaz::TOCLComboToCollection> manager(new Zudaz::TOCLComboToCollection);
  manager->LoadFromText(HL7({kMSH, "PID|||||Smith^John"}));
  Ref<IOCLPatient> patient = Zudaz::TOCLPatient::CreateForManager(manager);
  EXPECT_EQ(Read(patient, "familyname"), "Smith");
  manager->LoadFromText(HL7({kMSH, "PID|||||Jones^Ann"}));
  EXPECT_EQ(Read(patient, "givenname"), "Ann");
  // A read that fills a default repetition writes the manager's message.
  EXPECT_EQ(Read(patient, "homePhone"), "");
  EXPECT_EQ(manager->GetPID()->GetPhone_Number_Home_Count(), 1);
}

}  // namespace
