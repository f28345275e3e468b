// The ward model generated from ward.tsv against the runtime: registration,
// slots and records, GUID answers, slot calls and the hand-written rules;
// and the code of docs/object-model.md's "Generated ZUDAZ model types",
// which must appear here, in the rules files and in the generated headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "framework/core/tests/guide_check.h"
#include "platform/dialogs.h"
#include "ward/TInpatient.h"
#include "ward/TPatients.h"
#include "ward/TBeds.h"
#include "ward/TWard.h"
#include "ward/TWardService.h"
#include "ward/TWards.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"

namespace {

const char* ServiceRecordName(int32_t slot) { return IWardService::TypeInfo.SlotRecord(slot)->name; }

class ModelForm : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});  // the System classes' own lines
    InitOCLClassRegistry();
    SetDiagnosticHook([this](const std::string& line) { log.push_back(line); });
    RegisterWardModel();
  }
  void TearDown() override {
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }
  std::vector<std::string> log;

 private:
  TDiagnosticHook saved_;
};

TEST_F(ModelForm, ConstructRegisterAndCallBySlot) {
  // [use]
  Ref<IInpatient> patient(new TInpatient);  // IInpatient is TInpatient
  Ref<IOCLAny> ward = TOCLAny::CreateInstance(TWard::ClassSymbol);  // a TWard
  Ref<IRTTIMethod> admit = Supports<IRTTIMethod>(TWard::ClassSymbol->Lookup("admit", IRTTIMethod::IID));
  Ref<IOCLAny> args[] = {ward, patient};
  Ref<IOCLAny> admitted;
  CallSlotMethod(args, 1, admit->GetSlotIndex(), admitted);  // slot 38: TWard::admit
  Ref<IRTTIClassInstance> from = patient->GetPropertyByName("from");  // getter slot 41
  Ref<TPatient> same = Supports<TPatient>(admitted);  // an ancestor's GUID
  std::string text = patient->GetasString();           // "Inpatient in bed 7"
  // [/use]
  EXPECT_EQ(admit->GetSlotIndex(), 38);
  EXPECT_EQ(admitted, Ref<IOCLAny>(patient));
  EXPECT_EQ(Ref<IRTTIClassInstance>(ward), from);
  EXPECT_EQ(same.get(), patient.get());
  EXPECT_EQ(text, "Inpatient in bed 7");
  EXPECT_EQ(patient->Getward(), Supports<TWard>(ward));
  EXPECT_EQ(ward->GetasString(), "<Ward: TWard>");  // the runtime's own text
  EXPECT_EQ(TOCLAny::Of(ward.get())->RuntimeClass(), &TWard::kRuntimeClass);
}

// The numbering of today's declaration form: IOCLAny ends at 38, each
// ancestor's slots come first, native records take a slot and make no member.
TEST_F(ModelForm, SlotsRecordsAndClasses) {
  const Ref<IRTTIClass> patient = TPatient::ClassSymbol, inpatient = TInpatient::ClassSymbol;
  const Ref<IRTTIClass> ward = TWard::ClassSymbol, patients = TPatients::ClassSymbol;
  ASSERT_TRUE(patient && inpatient && ward && patients);
  EXPECT_EQ(inpatient->GetAncestor(), patient);
  EXPECT_EQ(patient->GetName(), "Patient");
  EXPECT_EQ(patient->GetGUID(), IPatient::IID);
  EXPECT_EQ(OCLClassRegistry().FindClassByGUID(IInpatient::IID), inpatient);
  EXPECT_EQ(OCLClassRegistry().FindTypeInfo("IInpatient"), &IInpatient::TypeInfo);
  EXPECT_EQ(std::string(IPatients::TypeInfo.name), "IPatients");
  EXPECT_EQ(IPatient::TypeInfo.parent, &IOCLAny::TypeInfo);
  EXPECT_EQ(IInpatient::TypeInfo.parent, &IPatient::TypeInfo);
  EXPECT_EQ(IPatients::TypeInfo.parent, &IOCLSequence::TypeInfo);

  struct Slot {
    Ref<IRTTIClass> cls;
    const char* member;
    int32_t getter, setter;  // a property's (0: none); a method's slot in getter
  } slots[] = {
      {patient, "ward", 38, 39},  {inpatient, "ward", 38, 39}, {inpatient, "from", 41, 0},
      {ward, "admit", 38, 0},     {ward, "union", 39, 0},
  };
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.member);
    Ref<IRTTIElement> e = s.cls->Lookup(s.member, IRTTIElement::IID);
    ASSERT_TRUE(e);
    if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(e)) {
      EXPECT_EQ(p->GetGetterIndex(), s.getter);
      EXPECT_EQ(p->GetSetterIndex(), s.setter);
    } else {
      EXPECT_EQ(Supports<IRTTIMethod>(e)->GetSlotIndex(), s.getter);
    }
  }
  EXPECT_FALSE(patient->Lookup("bedIndex", IRTTIElement::IID));
  EXPECT_FALSE(patient->Lookup("GetbedIndex", IRTTIElement::IID));
  EXPECT_EQ(Ref<IOCLAny>(new TInpatient)->GetPropertyCount(), 2);  // ward, then from

  // The typed collection: a Sequence of Patient whose own slot follows IOCLSequence's.
  EXPECT_EQ(patients->GetClassKind(), ckSequence);
  EXPECT_EQ(patients->GetImmediateElementType(), patient);
  EXPECT_EQ(IPatients::kSlotBase, IOCLSequence::kSlotEnd);
  EXPECT_EQ(std::string(IPatients::TypeInfo.SlotRecord(IPatients::kSlotBase)->name), "GetItems");
  // A native record of plain types, and the typed accessor's Integer index,
  // which is no value: the registry's lines, as for hand-written interfaces.
  EXPECT_EQ(log, (std::vector<std::string>{"Bad Return type for RTTI IPatient.GetbedIndex:Integer",
                                           "Bad Return type for RTTI IPatients.GetItems:IPatient"}));
}

// Each value answers its own GUID, its ancestors' and the runtime's, and no other.
TEST_F(ModelForm, GuidAnswers) {
  const Ref<IOCLAny> inpatient = TOCLAny::CreateInstance(TInpatient::ClassSymbol);
  const Ref<IOCLAny> patients = TOCLAny::CreateInstance(TPatients::ClassSymbol);
  ASSERT_TRUE(Supports<TPatients>(patients));  // its own runtime class, not a plain Sequence
  struct Answer {
    const Ref<IOCLAny>& value;
    TGUID iid;
    bool supported;
  } answers[] = {
      {inpatient, IInpatient::IID, true},      {inpatient, IPatient::IID, true},
      {inpatient, IOCLAny::IID, true},         {inpatient, IOCLT::IID, true},
      {inpatient, IRTTIClassInstance::IID, true}, {inpatient, IInterface::IID, true},
      {inpatient, IWard::IID, false},          {inpatient, IPatients::IID, false},
      {inpatient, IOCLSequence::IID, false},   {patients, IPatients::IID, true},
      {patients, IOCLSequence::IID, true},     {patients, IOCLCollection::IID, true},
      {patients, IRTTICollectionInstance::IID, true}, {patients, IPatient::IID, false},
      {patients, IOCLBag::IID, false},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.iid.ToString());
    void* obj = nullptr;
    const HRESULT hr = a.value->QueryInterface(a.iid, &obj);
    EXPECT_EQ(hr == S_OK, a.supported);
    if (hr == S_OK) a.value->_Release();  // the answer's reference went to the object
    EXPECT_EQ(static_cast<bool>(QueryInterfaceOf(a.value, a.iid)), a.supported);
  }
  EXPECT_EQ(Supports<TInpatient>(inpatient).get(), static_cast<TInpatient*>(TOCLAny::Of(inpatient.get())));
}

TEST_F(ModelForm, TypedCollectionAndInheritedSlots) {
  Ref<IOCLAny> list = TOCLAny::CreateInstance(TPatients::ClassSymbol);
  Ref<TPatients> patients = Supports<TPatients>(list);
  ASSERT_TRUE(patients);
  Ref<IPatient> first(new TPatient);
  patients->Add(first);
  patients->Add(Ref<IOCLAny>(new TWard));
  EXPECT_EQ(patients->GetPatient(0), first);
  EXPECT_FALSE(patients->GetPatient(1));  // a ward is no patient
  EXPECT_EQ(patients->GetInstanceType(), TPatients::ClassSymbol);

  // An ancestor's setter and getter by slot on a descendant; union by slot.
  Ref<IOCLAny> inpatient(new TInpatient), ward(new TWard), other(new TWard);
  CallSlotSetter(inpatient, ward, 39);
  Ref<IOCLAny> got;
  CallSlotGetter(inpatient, 38, got);
  EXPECT_EQ(got, ward);
  CallSlotGetter(inpatient, 41, got);  // from: the hand-written getter
  EXPECT_EQ(got, ward);
  Ref<IOCLAny> args[] = {ward, other};
  Ref<IOCLAny> result;
  CallSlotMethod(args, 1, 39, result);
  EXPECT_EQ(result, other);
  args[1] = nullptr;
  CallSlotMethod(args, 1, 39, result);  // an absent argument stays absent
  EXPECT_EQ(result, ward);
}

// Set and Bag of a model and a System type, a service proxy on the web-service
// client, and procedures: a native one and a uniform one that is no setter
// take their slots and make no ZUDAZ member.
TEST_F(ModelForm, OtherBasesAndProcedures) {
  EXPECT_EQ(TWards::ClassSymbol->GetClassKind(), ckSet);
  EXPECT_EQ(TWards::ClassSymbol->GetImmediateElementType(), TWard::ClassSymbol);
  EXPECT_EQ(TBeds::ClassSymbol->GetClassKind(), ckBag);
  EXPECT_EQ(TBeds::ClassSymbol->GetImmediateElementType(), OCLSystemClass(scInteger));
  const Ref<IOCLAny> wards = TOCLAny::CreateInstance(TWards::ClassSymbol);
  EXPECT_TRUE(Supports<TWards>(wards) && Supports<IOCLSet>(wards));
  EXPECT_FALSE(Supports<IOCLBag>(wards));
  EXPECT_TRUE(Supports<TBeds>(TOCLAny::CreateInstance(TBeds::ClassSymbol)));

  // A web-service client's descendant has no kind: the factory cannot make
  // one, its own constructor can.
  EXPECT_THROW(TOCLAny::CreateInstance(TWardService::ClassSymbol), EOCLException);
  const Ref<IOCLAny> service = Ref<IOCLAny>(new TWardService);
  const Ref<TWardService> proxy = Supports<TWardService>(service);
  ASSERT_TRUE(proxy && Supports<IOCLWebServiceClient>(service));
  EXPECT_EQ(service->GetInstanceType(), TWardService::ClassSymbol);
  const Ref<IRTTIClass> cls = TWardService::ClassSymbol;
  const int32_t first = IOCLWebServiceClient::kSlotEnd;
  EXPECT_EQ(Supports<IRTTIProperty>(cls->Lookup("moves", IRTTIProperty::IID))->GetGetterIndex(), first);
  EXPECT_FALSE(cls->Lookup("move", IRTTIElement::IID));
  EXPECT_FALSE(cls->Lookup("discharge", IRTTIElement::IID));
  EXPECT_EQ(std::string(ServiceRecordName(first + 1)), "move");
  EXPECT_EQ(std::string(ServiceRecordName(first + 2)), "discharge");

  Ref<TPatient> patient(new TPatient);
  Ref<TWard> ward(new TWard);
  proxy->move(patient, ward);
  proxy->move(patient, ward);
  EXPECT_EQ(patient->Getward(), ward);
  Ref<IOCLAny> result;
  CallSlotGetter(service, first, result);
  EXPECT_EQ(result->GetasString(), "2");
  const Ref<IOCLAny> args[] = {service, Ref<IOCLAny>(patient)};
  CallSlotMethod(args, 1, first + 2, result);  // discharge by slot
  EXPECT_FALSE(patient->Getward());
}

// Every block of the guide's section, line by line, in its source: "cpp"
// in this file or the rules files, "cpp generated" in the generated headers,
// "text" in the table, "cmake" in tools/CMakeLists.txt.
std::string BlockSource(const std::string& root, const std::string& kind) {
  std::vector<std::string> files;
  if (kind == "cpp generated") {
    for (const char* h : {"TPatient.h", "TInpatient.h", "TWard.h", "TPatients.h", "ward.h"})
      files.push_back(std::string(WARD_HEADERS) + "/" + h);
  } else if (kind == "cpp") {
    for (const char* f : {"inpatient_rules.cpp", "modelform_test.cpp"})
      files.push_back(root + "/tools/tests/" + f);
  } else if (kind == "text") {
    files.push_back(root + "/tools/tests/ward.tsv");
  } else if (kind == "cmake") {
    files.push_back(root + "/tools/CMakeLists.txt");
  }
  std::string all;
  for (const std::string& f : files) all += guide_check::ReadFile(f);
  return all;
}

TEST(ModelFormGuide, GuideShowsTheCodeOfThisModel) {
  const std::string root = ZUDAZ_SOURCE_ROOT;
  const std::string text = guide_check::ReadFile(root + "/docs/object-model.md");
  ASSERT_FALSE(text.empty());
  std::set<std::string> kinds;
  for (size_t p = text.find("\n```"); p != std::string::npos; p = text.find("\n```", p)) {
    const size_t eol = text.find('\n', p + 1);
    const std::string kind = Trim(text.substr(p + 4, eol - p - 4));
    const size_t end = text.find("\n```", eol);
    ASSERT_NE(end, std::string::npos);
    p = end + 4;
    if (guide_check::SectionAt(text, eol) != "Generated ZUDAZ model types") continue;
    const std::string code = BlockSource(root, kind);
    ASSERT_FALSE(code.empty()) << "no source for a block of kind " << kind;
    std::istringstream lines(text.substr(eol + 1, end - eol - 1));
    std::string line;
    size_t at = 0;
    while (std::getline(lines, line)) {
      const std::string t = Trim(line);
      if (t.empty()) continue;
      const size_t found = code.find(t, at);
      EXPECT_NE(found, std::string::npos) << "guide line not in its " << kind << " source: " << t;
      if (found != std::string::npos) at = found + t.size();
    }
    kinds.insert(kind);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"cpp", "cpp generated", "text", "cmake"}));
}

}  // namespace
