/*
 * Builds up a patient's record and answers a ZUDAZ program's questions about it. Message text or a
 * message object goes into one observation manager, and allergies, archetypes, medications and
 * reports are read back through it; past history is parsed apart into sequences the model keeps
 * itself. Lookups go from an archetype id to its observation and from there along a path. Text
 * output wraps the engine's values in small adapters for the HL7 series formatter. Call order
 * matters: the call that makes the manager from a message also makes the patient over it, while
 * later messages merge into that manager and leave the patient as it is.
 */
#include "zudaz_engine/clinical/patientmodel.h"

#include <memory>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/processing/report_text/seriesformatter.h"
#include "platform/classes.h"
#include "terminology/history/pasthistory.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/modules.h"

namespace Zudaz {

using ZudazCollection::TOCLSequence;
using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLObservationManager;
using ZudazTypes::IOCLPatient;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IZudazList;
using ZudazTypes::ZudazTypeVariables;

namespace {

Ref<IOCLString> NewString(const std::string& text) { return As<IOCLString>(TOCLString::CreateWithText(text)); }

// The engine's values as the series formatter reads them.
class TReportObservation : public Implements<TebInterfacedObject, IReportObservation> {
 public:
  explicit TReportObservation(Ref<IOCLObservation> observation) : observation_(std::move(observation)) {}
  Ref<IOBX> GetOBX() override { return observation_->GetOBX(); }

 private:
  Ref<IOCLObservation> observation_;
};

// Carries the code and its system only; the display name does not reach the formatter through this
// adapter.
class TReportCodedValue : public Implements<TebInterfacedObject, IReportCodedValue> {
 public:
  explicit TReportCodedValue(Ref<IOCLCodedValue> value) : value_(std::move(value)) {}
  std::string GetCode() override { return value_->GetCode(); }
  std::string GetCodingSystem() override { return value_->GetCodeSystem(); }

 private:
  Ref<IOCLCodedValue> value_;
};

// The PID is asked of the patient at each call and not kept, so the formatter sees the one the
// patient answers with at that moment.
class TReportPatient : public Implements<TebInterfacedObject, IReportPatientContext> {
 public:
  explicit TReportPatient(Ref<IOCLPatient> patient) : patient_(std::move(patient)) {}
  Ref<IPID> GetPID() override { return patient_->GetPID(); }

 private:
  Ref<IOCLPatient> patient_;
};

// The collection's elements of interface I, each adapted to the formatter.
template <class I, class Adapter, class Face>
Ref<IInterfaceList> Adapted(const Ref<IOCLCollection>& collection) {
  Ref<IInterfaceList> list(new TInterfaceList);
  for (int i = 0; collection && i < collection->Count(); ++i)
    if (Ref<I> element = Supports<I>(collection->GetItem(i))) {
      Ref<Face> adapted(new Adapter(element));
      // The list stores plain IInterface references. The reference count lives in the object, so a
      // second Ref made from the raw pointer shares ownership with the first, and the adapter
      // outlives this loop step.
      list->Add(Ref<IInterface>(adapted.get()));
    }
  return list;
}

// A new manager with no message yet, as the model makes its first.
Ref<IOCLObservationManager> NewManager() { return Ref<IOCLObservationManager>(new TOCLComboToCollection); }

// Placeholders of EnsurePatient: ten digits no Medicare check accepts and
// texts that name no real place.
constexpr char kPlaceholderID[] = "0000000000";

}  // namespace

// Ties the names a ZUDAZ program uses to the IOCLModel methods. Each callback casts its subject to
// the interface, not to this class, so another implementation of IOCLModel would be served as
// well.
Ref<IZudazType> TOCLModel::RegisterType(const Ref<IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Model", ZudazTypes::zkClass, v.Any, &kOCLModelClass, IOCLModel::IID);
  t->SetClassName("TOCLModel");
  using S = const Ref<IZudazValue>&;
  using L = const Ref<IZudazList>&;
  using Out = Ref<IOCLAny>&;
  // Arguments arrive in the order of the names listed, so the indexes in a callback must follow
  // that order: item 0 is the archetype_id and item 1 the path.
  t->AddMethod("find_observation", {"archetype_id", "path"}, {v.String, v.String}, v.Observation, [](S s, L a, Out r) {
    r = As<IOCLModel>(s)->FindObservation(As<IOCLString>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)));
  });
  t->AddMethod("archetype_by_id", {"archetype_id"}, {v.String}, v.Observation,
               [](S s, L a, Out r) { r = As<IOCLModel>(s)->ArchetypeById(As<IOCLString>(a->GetItem(0))); });
  // "run" is declared twice, told apart by its parameters. This form passes an empty sequence and
  // the next a sequence of one element, so Run gets a sequence in both cases and needs no null
  // case for a call without parameters.
  t->AddMethod("run", {"name"}, {v.String}, v.Any, [](S s, L a, Out r) {
    r = As<IOCLModel>(s)->Run(As<IOCLString>(a->GetItem(0)), TOCLSequence::Create());
  });
  t->AddMethod("run", {"name", "param1"}, {v.String, v.Any}, v.Any, [](S s, L a, Out r) {
    Ref<IOCLSequence> parameters = TOCLSequence::Create();
    parameters->Add(a->GetItem(1));
    r = As<IOCLModel>(s)->Run(As<IOCLString>(a->GetItem(0)), parameters);
  });
  t->AddMethod("observationsToString", {"observations"}, {v.Bag}, v.String,
               [](S s, L a, Out r) { r = As<IOCLModel>(s)->ObservationsToString(As<IOCLCollection>(a->GetItem(0))); });
  t->AddMethod("codesToCumulative", {"codelist", "numberOfResults", "beforeTS"}, {v.Bag, v.Integer, v.AbsoluteTime},
               v.String, [](S s, L a, Out r) {
                 r = As<IOCLModel>(s)->CodesToCumulative(As<IOCLCollection>(a->GetItem(0)),
                                                         As<IOCLInteger>(a->GetItem(1)),
                                                         As<IOCLAbsoluteTime>(a->GetItem(2)));
               });
  // Observations and Patient can be assigned by a program; the properties after them pass no
  // setter. Assigning one of the two does not touch the other, so a patient made over an earlier
  // manager stays with that manager.
  t->AddProperty(
      "Observations", v.Observations, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetObservations(); },
      [](S s, const Ref<IZudazValue>& x) { As<IOCLModel>(s)->SetObservations(As<IOCLObservationManager>(x)); });
  t->AddProperty(
      "Patient", v.Patient, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetPatient(); },
      [](S s, const Ref<IZudazValue>& x) { As<IOCLModel>(s)->SetPatient(As<IOCLPatient>(x)); });
  t->AddProperty(
      "Medications", v.Medications, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetMedications(); }, nullptr);
  t->AddProperty(
      "Reports", v.Reports, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetReports(); }, nullptr);
  t->AddProperty(
      "Archetypes", v.Archetypes, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetArchetypes(); }, nullptr);
  t->AddProperty(
      "Allergies", v.Allergies, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetAllergies(); }, nullptr);
  t->AddProperty(
      "ProblemList", v.ProblemList, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetProblemList(); }, nullptr);
  t->AddProperty(
      "FamilyHistory", v.FamilyHistory, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetFamilyHistory(); },
      nullptr);
  t->AddProperty(
      "Procedures", v.Procedures, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetProcedures(); }, nullptr);
  t->AddProperty(
      "CTS", v.CTS, [](S s, Ref<IZudazValue>& r) { r = As<IOCLModel>(s)->GetCTS(); }, nullptr);
  return t;
}

// Turns the message into problems, procedures and relatives, in the order the history lists them.
// A second load replaces the lists of the first and does not add to them; sequences handed out
// earlier keep their old content, because new ones are built here.
void TOCLModel::LoadPastHistory(const std::string& text) {
  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  reader->LoadFromText(text, 0);
  Ref<ICENPastHistory> history(new TCENPastHistory(reader));
  // Built apart, so a failure leaves the members as they were.
  Ref<IOCLSequence> problems = TOCLSequence::Create();
  for (int32_t i = 0; i < history->GetPastHistoryCount(); ++i)
    problems->Add(Ref<IOCLAny>(new TOCLPastHistory(history->GetPastHistory(i))));
  Ref<IOCLSequence> procedures = TOCLSequence::Create();
  for (int32_t i = 0; i < history->GetProcedureCount(); ++i)
    procedures->Add(Ref<IOCLAny>(new TOCLProcedure(history->GetProcedure(i))));
  Ref<IOCLFamilyHistory> family(new TOCLFamilyHistory);
  for (int32_t i = 0; i < history->GetFamilyHistoryCount(); ++i) family->AddRelative(history->GetFamilyHistory(i));
  problemList_ = problems;
  procedures_ = procedures;
  familyHistory_ = family;
}

// The manager made here is kept, so a message added afterwards takes the merging path of
// AddMessageText or AddMessage, which does not make a patient.
Ref<IOCLObservationManager> TOCLModel::GetObservations() {
  // The temporary Ref from CreateEmpty lives until the end of the statement, so the object is
  // still held when the new Ref takes its own reference from the raw pointer.
  if (!observations_) observations_ = Ref<IOCLObservationManager>(TOCLComboToCollection::CreateEmpty().get());
  return observations_;
}

// With a manager present the text is merged and patient_ is untouched. Without one, a manager is
// made and loaded, and a patient over it replaces whatever patient was set before, so a reference
// from an earlier GetPatient no longer is the model's patient.
void TOCLModel::AddMessageText(const std::string& text) {
  if (observations_) {
    observations_->AddMessageText(text, true);
    return;
  }
  observations_ = NewManager();
  observations_->LoadFromText(text);
  patient_ = TOCLPatient::CreateForManager(observations_);
}

// Same two paths as AddMessageText, for a message that is already decoded.
void TOCLModel::AddMessage(THL7ComboBase* message) {
  if (observations_) {
    observations_->AddMessage(message, true);
    return;
  }
  observations_ = NewManager();
  // The manager takes ownership of the combo it loads, while the message belongs to the caller.
  // Its content is therefore copied into a combo of the model's own; handing over the caller's
  // pointer would give the object two owners.
  auto copy = std::make_unique<THL7ComboBase>(nullptr);
  message->GetHL7Decoder()->CopyTo(copy->GetHL7Decoder());
  observations_->LoadFromCombo(copy.release(), true, 0);  // the manager owns it from here
  patient_ = TOCLPatient::CreateForManager(observations_);
}

// Gives null when there is no manager or no match; ArchetypeById turns that null into an undefined
// observation. Ids are compared without regard to case.
Ref<IOCLObservation> TOCLModel::FindArchetype(const std::string& id) {
  Ref<IOCLObservation> found;
  Ref<IOCLSequence> archetypes = GetArchetypes();
  if (!archetypes) return found;
  // The last match wins: the walk does not stop at the first.
  for (int i = 0; i < archetypes->Count(); ++i) {
    Ref<IOCLObservation> element = As<IOCLObservation>(archetypes->GetItem(i));
    // An element may have no archetype id at all, as an observation over an OBR does, so the id is
    // tested before its text is read.
    Ref<IOCLAny> archetypeId = element->GetArchetypeId();
    if (archetypeId && SameText(archetypeId->AsString(), id)) found = element;
  }
  return found;
}

// Never answers null, so a ZUDAZ program can ask the result IsUndefined, and FindObservation can
// do the same before it goes on.
Ref<IOCLObservation> TOCLModel::ArchetypeById(const Ref<IOCLString>& id) {
  if (Ref<IOCLObservation> found = FindArchetype(As<IOCLString>(id)->AsString())) return found;
  return CreateUndefined<TOCLObservation>();
}

bool TOCLModel::TryEnterLock() {
  lock_.Enter();
  return true;
}

// The count and the end date are unwrapped first, the codes are adapted, and the formatter writes
// the table. Since GetPatient makes a patient when none is set, the adapter has one to ask.
// Entries of the list that are not coded values are passed over by Adapted.
Ref<IOCLString> TOCLModel::CodesToCumulative(const Ref<IOCLCollection>& codes, const Ref<IOCLInteger>& numberOfResults,
                                             const Ref<IOCLAbsoluteTime>& before) {
  const int32_t count = As<IOCLInteger>(numberOfResults)->AsInteger();
  const std::string endDate = As<IOCLAbsoluteTime>(before)->GetText();
  Ref<IReportPatientContext> patient(new TReportPatient(GetPatient()));
  Ref<IHL7SeriesFormatter> formatter;
  NewSeriesFormatter(formatter);
  Ref<IInterfaceList> values = Adapted<IOCLCodedValue, TReportCodedValue, IReportCodedValue>(codes);
  return NewString(formatter->PriorResultsForCodes(patient.get(), values.get(), count, endDate));
}

Ref<IOCLObservation> TOCLModel::FindObservation(const std::string& archetypeId, const std::string& path) {
  return FindObservation(NewString(archetypeId), NewString(path));
}

Ref<IOCLObservation> TOCLModel::FindObservation(const Ref<IOCLString>& archetypeId, const Ref<IOCLString>& path) {
  Ref<IOCLObservation> archetype = ArchetypeById(archetypeId);
  // An unknown archetype id ends the search here: the undefined observation itself is the answer
  // and the path is not looked at.
  if (archetype->IsUndefined()) return archetype;
  return archetype->FindObservation(path);
}

// Without a manager these reads give null, unlike GetProblemList and GetProcedures, which give an
// empty sequence. Callers in this class test for null first, and they do not make a manager just
// by asking.
Ref<IOCLSequence> TOCLModel::GetAllergies() { return observations_ ? observations_->GetAllergies() : nullptr; }
Ref<IOCLSequence> TOCLModel::GetArchetypes() {
  return observations_ ? As<IOCLSequence>(observations_->GetArchetypes()) : nullptr;
}
Ref<IOCLSequence> TOCLModel::GetMedications() { return observations_ ? observations_->GetMedications() : nullptr; }
Ref<IOCLSequence> TOCLModel::GetReports() { return observations_ ? observations_->GetReports() : nullptr; }

Ref<ZudazTypes::IOCLCTS> TOCLModel::GetCTS() {
  if (!cts_) cts_ = Ref<ZudazTypes::IOCLCTS>(new ZudazCTS::TOCL_CTS);
  return cts_;
}

Ref<ZudazLib::IOCLLib> TOCLModel::GetLib() {
  if (!lib_) lib_ = Ref<ZudazLib::IOCLLib>(new ZudazLib::TOCLLib);
  return lib_;
}

// The patient made here has no manager and so reads a PID of its own. It is kept, so what is
// written to that PID is seen by later calls until another patient is set.
Ref<IOCLPatient> TOCLModel::GetPatient() {
  if (!patient_) patient_ = Ref<IOCLPatient>(new TOCLPatient);
  return patient_;
}

// The empty sequence given before any history is loaded is new at each call and not kept: elements
// added to it do not reach the model.
Ref<IOCLSequence> TOCLModel::GetProblemList() { return problemList_ ? problemList_ : TOCLSequence::Create(); }
Ref<IOCLSequence> TOCLModel::GetProcedures() { return procedures_ ? procedures_ : TOCLSequence::Create(); }

Ref<IOCLString> TOCLModel::ObservationsToString(const Ref<IOCLCollection>& observations) {
  Ref<IHL7SeriesFormatter> formatter;
  NewSeriesFormatter(formatter);
  Ref<IInterfaceList> list = Adapted<IOCLObservation, TReportObservation, IReportObservation>(observations);
  return NewString(formatter->FormatObservations(list.get()));
}

// The library gets this model as a counted reference. The count is in the object itself, so the
// model must already be held by a Ref; otherwise releasing the temporary one would destroy it
// during the call.
Ref<IOCLAny> TOCLModel::Run(const Ref<IOCLString>& name, const Ref<IOCLSequence>& parameters) {
  return GetLib()->Run(name, Ref<IOCLModel>(static_cast<IOCLModel*>(this)), parameters);
}

void TOCLModel::EnsurePatient() {
  if (patient_) return;
  patient_ = Ref<IOCLPatient>(new TOCLPatient);
  // Without a manager the patient answers with its own PID, so the placeholders are written there
  // and not into a message.
  Ref<IPID> pid = patient_->GetPID();
  Ref<IHL7XPN> name = pid->GetPatient_Name(0);
  if (!name->GetFamilyName().empty()) return;
  name->SetFamilyName("FAMILYNAME");
  name->SetGivenName("GIVENNAME");
  pid->SetDate_Of_Birth("19900101");
  pid->SetSex("M");
  // The lookup appends a default identifier of the Medicare kind when the list has none, so there
  // is an entry to take the number.
  pid->GetInternal_ID_List()->GetItemOfType(cxMedicare)->SetIDNumber(kPlaceholderID);
  Ref<IHL7XAD> address = pid->GetPatient_Address(0);
  address->SetStreetAddress("1 PLACEHOLDER ST");
  address->SetCity("NOWHERE");
  address->SetState("XX");
  address->SetPostCode("0000");
}

void TOCLModel::VisitReports() {
  Ref<IOCLSequence> reports = GetReports();
  for (int i = 0; reports && i < reports->Count(); ++i) {
    Ref<IOCLObservation> report = As<IOCLObservation>(reports->GetItem(i));
    Ref<ZudazCollection::IOCLObservationSequence> components = report->GetComponents();
    for (int j = 0; components && j < components->Count(); ++j) As<IOCLObservation>(components->GetItem(j));
  }
}

// Sets the manager and the patient explicitly, because SetObservations alone would leave the model
// without a patient over it. Empty history text is not parsed, so the history members stay unset.
Ref<IOCLModel> NewDefaultModel(const std::string& messageText, const std::string& historyText) {
  Ref<TOCLModel> model(new TOCLModel);
  Ref<IOCLObservationManager> manager;
  if (messageText.empty()) {
    manager = Ref<IOCLObservationManager>(TOCLComboToCollection::CreateEmpty().get());
  } else {
    manager = NewManager();
    // Loaded before the model gets it: if the text cannot be loaded and this raises, no model is
    // returned.
    manager->LoadFromText(messageText);
  }
  model->SetObservations(manager);
  model->SetPatient(TOCLPatient::CreateForManager(manager));
  if (!historyText.empty()) model->LoadPastHistory(historyText);
  return Ref<IOCLModel>(model.get());
}

}  // namespace Zudaz
