// The patient model: members made on demand, messages added and merged,
// the history loaded from a CEN past-history message, archetype look-ups,
// the placeholder patient and module runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/report_text/seriesformatter.h"
#include "zudaz_engine/clinical/patientmodel.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace {

using namespace Zudaz;
using ZudazTypes::IOCLCollection;

// Each line gets a carriage return, the last one too, so the final segment is closed like the
// others.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// M1 is the message control ID in MSH-10. Oru finds it by searching for that text, so M1 must not
// turn up earlier in the header.
const char* kResult = "MSH|^~\\&|LAB|PATHLAB|||20240102||ORU^R01|M1|P|2.3.1";

// The id goes into both the control ID and the order number: M2 gives MSH-10 M2 and OBR-3 FM2. Two
// messages with different ids therefore describe different orders for the same patient number.
std::string Oru(const std::string& id, const std::string& family) {
  return Text({std::string(kResult).replace(std::string(kResult).find("M1"), 2, id), "PID|1||123^^^LAB||" + family + "^Ann",
               "OBR|1||F" + id + "|2823-3^Potassium^LN|||20240102", "OBX|1|NM|2823-3^Potassium^LN||5.9|mmol/L|||||F"});
}

// A CEN past-history message: one problem, one procedure and a mother.
std::string History(bool withEntries) {
  // The set ID and code are the same on all these lines, so an entry's place in the history is
  // told by the sub-ID in OBX-4 alone.
  auto obx = [](const std::string& subID, const std::string& type, const std::string& value,
                const std::string& date = "") {
    return "OBX|1|" + type + "|CODE^Code^L|" + subID + "|" + value + "|||||||||" + date;
  };
  // The archetype is named in the sixth component of OBX-3 here, while the value is just a marker.
  // Its sub-ID 1 is the root that the paths starting with \"1.\" hang from.
  std::vector<std::string> lines = {"MSH|^~\\&|GP|CLINIC|||20240102||ORU^R01|C1|P|2.3.1", "OBR|1",
                                    "OBX|1|ST|ARCHETYPE^Archetype^L^^^CEN-PatientHistory.v1|1|marker"};
  // Without entries the message keeps its marker and closing date, so it is still a past-history
  // message, only an empty one.
  if (withEntries) {
    // One entry is seven lines below the path p. With p as 1.1.1.1.1 the relation sits at
    // 1.1.1.1.1.1 and the concept with its date at 1.1.1.1.1.4.1.1.
    auto entry = [&](const std::string& p, const std::string& relation, const std::string& concept_,
                     const std::string& date) {
      for (const std::string& line :
           {obx(p + ".1", "CE", relation), obx(p + ".2", "CE", "^^"), obx(p + ".3", "CE", "^^"),
            obx(p + ".4.1.1", "CE", concept_, date), obx(p + ".4.1.2", "NM", "65"),
            obx(p + ".4.1.3", "CE", "31874001^Present^SNOMED-CT"), obx(p + ".4.1.4", "NM", "0")})
        lines.push_back(line);
    };
    // The second number of the path decides where an entry ends up: 1.1 for problems, 1.2 for
    // procedures, 1.3 for relatives. The ^^ is a coded value with no code, used where the entry
    // concerns the patient and not a relative.
    entry("1.1.1.1.1", "^^", "195967001^Asthma^SNOMED-CT", "20090412");
    entry("1.2.1.1.1", "^^", "80146002^Appendectomy^SNOMED-CT", "19990101");
    entry("1.3.1.1.1", "MTH^Mother^HL70063", "73211009^Diabetes mellitus^SNOMED-CT", "20100101");
  }
  lines.push_back(obx("1.4.1.1", "DT", "20240101"));
  return Text(lines);
}

class ModelTest : public ::testing::Test {
 protected:
  // The types are registered once, before the first test of the suite, while model_ is new for
  // each test because the framework builds a fresh fixture object every time.
  static void SetUpTestSuite() { RegisterZudazTypes(); }
  Ref<TOCLModel> model_{new TOCLModel};
};

TEST_F(ModelTest, AFreshModelMakesItsMembersWhenAsked) {
  EXPECT_EQ(model_->AsString(), "<Observations,Patient>");
  EXPECT_EQ(model_->GetTypeName(), "Model");
  EXPECT_EQ(model_->GetZudazType()->GetName(), "Any");
  // These four reads must come before GetObservations: they answer null until that call makes the
  // collections, after which reports and archetypes are present with a count of 0.
  EXPECT_FALSE(model_->GetAllergies());
  EXPECT_FALSE(model_->GetMedications());
  EXPECT_FALSE(model_->GetReports());
  EXPECT_FALSE(model_->GetArchetypes());
  ASSERT_TRUE(model_->GetObservations());
  EXPECT_EQ(model_->GetObservations().get(), model_->GetObservations().get());
  EXPECT_EQ(model_->GetReports()->Count(), 0);
  EXPECT_EQ(model_->GetArchetypes()->Count(), 0);
  // Until a history is loaded, each read is a new empty Sequence.
  EXPECT_NE(model_->GetProblemList().get(), model_->GetProblemList().get());
  EXPECT_EQ(model_->GetProcedures()->Count(), 0);
  EXPECT_FALSE(model_->GetFamilyHistory());
  // HasPatient has to be asked first, since GetPatient makes the patient and turns the answer to
  // true.
  EXPECT_FALSE(model_->HasPatient());
  EXPECT_TRUE(model_->GetPatient());
  EXPECT_TRUE(model_->HasPatient());
  EXPECT_EQ(model_->GetCTS().get(), model_->GetCTS().get());
  // A successful TryEnterLock must be paired with LeaveLock, or the model stays locked.
  EXPECT_TRUE(model_->TryEnterLock());
  model_->LeaveLock();
  // An unknown module gives the shared undefined value.
  EXPECT_EQ(model_->Run(As<IOCLString>(ZudazDatatypes::TOCLString::CreateWithText("nothing")),
                        ZudazCollection::TOCLSequence::Create())
                .get(),
            GetZudazGlobals()->GetUndefined().get());
}

TEST_F(ModelTest, TheFirstMessageMakesThePatientLaterOnesMerge) {
  model_->AddMessageText(Oru("M1", "Smith"));
  // The patient is kept from before the second message, so the check below can show that merging
  // leaves the same object in place and that references held elsewhere stay current.
  Ref<ZudazTypes::IOCLPatient> patient = model_->GetPatient();
  EXPECT_EQ(model_->GetReports()->Count(), 1);
  model_->AddMessageText(Oru("M2", "Smith"));
  EXPECT_EQ(model_->GetReports()->Count(), 2);
  EXPECT_EQ(model_->GetPatient().get(), patient.get());
  EXPECT_EQ(patient->GetPID()->GetPatient_Name(0)->GetFamilyName(), "Smith");

  // A message component is copied: the caller keeps its own.
  Ref<TOCLModel> other(new TOCLModel);
  THL7ComboBase message(nullptr);
  message.SetMessageText(Oru("M3", "Jones"));
  other->AddMessage(&message);
  EXPECT_EQ(other->GetReports()->Count(), 1);
  // MSH, PID, OBR and OBX are still there after the model has taken the message in.
  EXPECT_EQ(message.GetHL7Decoder()->GetSegmentCount(), 4);
  EXPECT_EQ(other->GetPatient()->GetPID()->GetPatient_Name(0)->GetFamilyName(), "Jones");
}

TEST_F(ModelTest, ObservationsReadAsTheSeriesFormatterWritesThem) {
  model_->AddMessageText(Oru("M1", "Smith"));
  Ref<IOCLCollection> observations = As<IOCLCollection>(model_->GetObservations());
  ASSERT_EQ(observations->Count(), 1);
  // The formatter over the same OBX segments.
  struct TOne : Implements<TebInterfacedObject, IReportObservation> {
    explicit TOne(Ref<IOBX> o) : obx(std::move(o)) {}
    Ref<IOBX> GetOBX() override { return obx; }
    Ref<IOBX> obx;
  };
  // The OBX comes from the model's own observation, so both sides format the same data and a
  // difference can only lie in how the model uses the formatter.
  Ref<IReportObservation> one(new TOne(As<IOCLObservation>(observations->GetItem(0))->GetOBX()));
  Ref<IInterfaceList> segments(new TInterfaceList);
  segments->Add(Ref<IInterface>(one.get()));
  Ref<IHL7SeriesFormatter> formatter;
  NewSeriesFormatter(formatter);
  const std::string expected = formatter->FormatObservations(segments.get());
  // This guards the comparison that follows: two empty texts would also be equal.
  EXPECT_NE(expected.find("5.9"), std::string::npos) << expected;
  EXPECT_EQ(model_->ObservationsToString(observations)->AsString(), expected);
}

TEST_F(ModelTest, ArchetypesAreFoundByIdTheLaterWinning) {
  // Two archetypes in one message have ids that differ only in letter case. The look-up uses a
  // third spelling, so it matches both, and the capitals in the answer show that the second one
  // was chosen.
  const std::string text = Text({kResult, "PID|1||123^^^LAB||Smith^Ann", "OBR|1||F1|REPORT^Report^L|||20240102",
                                 "OBX|1|ST|ARCHETYPE^Archetype^L|1|openEHR-EHR-OBSERVATION.lab.v1",
                                 "OBX|2|ST|ARCHETYPE^Archetype^L|2|OPENEHR-EHR-OBSERVATION.LAB.V1"});
  model_->AddMessageText(text);
  Ref<IOCLObservation> found =
      model_->ArchetypeById(As<IOCLString>(ZudazDatatypes::TOCLString::CreateWithText("openehr-ehr-observation.lab.v1")));
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->IsUndefined());
  EXPECT_EQ(found->GetArchetypeId()->AsString(), "OPENEHR-EHR-OBSERVATION.LAB.V1");
  // Both look-ups answer an undefined observation when nothing matches, never null here, so a
  // caller tests IsUndefined and not the reference.
  for (Ref<IOCLObservation> none : {model_->ArchetypeById(As<IOCLString>(ZudazDatatypes::TOCLString::CreateWithText("x"))),
                                    model_->FindObservation("x", "1.2")}) {
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsUndefined());
  }
}

TEST_F(ModelTest, PastHistoryReplacesTheThreeMembers) {
  model_->LoadPastHistory(History(true));
  ASSERT_EQ(model_->GetProblemList()->Count(), 1);
  // After a load repeated reads give the same list, in contrast to the new one made on each read
  // before it.
  EXPECT_EQ(model_->GetProblemList().get(), model_->GetProblemList().get());
  Ref<IOCLAny> problem = model_->GetProblemList()->GetItem(0);
  // A find result of 0 means the text begins with the code; what follows it is left open.
  EXPECT_EQ(As<IOCLPastHistory>(problem)->GetCode()->AsString().find("195967001"), 0u);
  ASSERT_EQ(model_->GetProcedures()->Count(), 1);
  ASSERT_TRUE(model_->GetFamilyHistory());
  ASSERT_EQ(model_->GetFamilyHistory()->GetRelativeCount(), 1);
  EXPECT_EQ(model_->GetFamilyHistory()->GetRelative(0)->GetRelationshipCode()->GetCode(), "MTH");

  // The second history has no entries and still counts as a load: it clears what the first one
  // brought instead of adding to it. The family history is then an object with 0 relatives, not
  // null.
  model_->LoadPastHistory(History(false));
  EXPECT_EQ(model_->GetProblemList()->Count(), 0);
  EXPECT_EQ(model_->GetProcedures()->Count(), 0);
  EXPECT_EQ(model_->GetFamilyHistory()->GetRelativeCount(), 0);
}

TEST_F(ModelTest, ThePlaceholderPatientMatchesNobody) {
  // EnsurePatient fills in a complete made-up PID when the model has no patient, so later reads
  // find a name, birth date, sex and identifier.
  model_->EnsurePatient();
  Ref<IPID> pid = model_->GetPatient()->GetPID();
  EXPECT_EQ(pid->GetPatient_Name(0)->GetFamilyName(), "FAMILYNAME");
  EXPECT_EQ(pid->GetPatient_Name(0)->GetGivenName(), "GIVENNAME");
  EXPECT_EQ(pid->GetDate_Of_Birth(), "19900101");
  EXPECT_EQ(pid->GetSex(), "M");
  // Stored in the Medicare slot, a number no Medicare check accepts.
  const std::string medicare = pid->GetInternal_ID(0)->GetIDNumber();
  EXPECT_EQ(pid->GetInternal_ID(0)->GetIdentifierTypeCode(), "MC");
  // The number has the ten characters of a Medicare number yet fails validation, so it cannot be
  // taken for a real person's. The whole segment is printed if the length is wrong.
  EXPECT_EQ(medicare.size(), 10u) << HL7SegmentToText("PID", pid.get());
  EXPECT_FALSE(IsValidMedicareNumber(medicare));
  // A model with a patient keeps it unchanged.
  Ref<ZudazTypes::IOCLPatient> kept = model_->GetPatient();
  // A second call must do nothing, because replacing the patient would leave earlier holders with
  // an object the model no longer uses.
  model_->EnsurePatient();
  EXPECT_EQ(model_->GetPatient().get(), kept.get());
}

}  // namespace
