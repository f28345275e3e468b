/*
 * Declares the method records of the Rec classes, registers those classes and builds a filled
 * patient from them. RegisterRecordModel hands the record tables to the current registry and keeps
 * the resulting class symbols in gRec. The patient, address and visit values answer their instance
 * type from gRec, and SamplePatient creates its objects through the same fields. So a registry
 * comes first, then the model, then values; TRecordFixture sets up the first two and takes them
 * down again.
 */
#include "zudaz/runtime/tests/recordmodel.h"

TRecordModel gRec;

// The getter comes before the setter, as in REC_ACCESSORS, so a property takes two slots: the
// eleven of IRecPatient fill its 22.
#define REC_RECORDS(Type, Name) ZUDAZ_FN0(Get##Name, Type), ZUDAZ_PROC1(Set##Name, Type, Value)

ZUDAZ_TYPEINFO(IRecAddress, REC_RECORDS(IOCLString, city), REC_RECORDS(IOCLInteger, zip));
ZUDAZ_TYPEINFO(IRecVisit, REC_RECORDS(IOCLString, date), REC_RECORDS(IOCLReal, cost));
ZUDAZ_TYPEINFO_EMPTY(IRecVisitSeq);
ZUDAZ_TYPEINFO_EMPTY(IRecStringSeq);
ZUDAZ_TYPEINFO(IRecPatient,
               REC_RECORDS(IOCLString, name),
               REC_RECORDS(IOCLInteger, age),
               REC_RECORDS(IOCLReal, weight),
               REC_RECORDS(IOCLBoolean, active),
               REC_RECORDS(IOCLReal, score),
               REC_RECORDS(IRecAddress, address),
               REC_RECORDS(IRecVisitSeq, visits),
               REC_RECORDS(IRecStringSeq, notes),
               REC_RECORDS(IOCLString, _type_),
               REC_RECORDS(IOCLString, _string),
               REC_RECORDS(IOCLString, XXcontextXX));
// The interface itself adds only the ward accessors; the two name records bring it to the four
// slots it states.
ZUDAZ_TYPEINFO(IRecInpatient, REC_RECORDS(IOCLString, name), REC_RECORDS(IOCLString, ward));

ZUDAZ_DEFINE_VALUE_CLASS(TRecAddress, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TRecVisit, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TRecVisitSeq, TOCLSequence);
ZUDAZ_DEFINE_VALUE_CLASS(TRecStringSeq, TOCLSequence);
ZUDAZ_DEFINE_VALUE_CLASS(TRecPatient, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TRecInpatient, TRecPatient);

void RegisterRecordModel() {
  const struct {
    const char* name;
    const TRTTIInterfaceInfo* info;
    const TRTTIInterfaceInfo* element;
    const TRTTIRuntimeClass* implementation;
    Ref<IRTTIClass>* cls;
  } classes[] = {
      {"Rec::Address", &IRecAddress::TypeInfo, nullptr, &TRecAddress::kRuntimeClass, &gRec.address},
      {"Rec::Visit", &IRecVisit::TypeInfo, nullptr, &TRecVisit::kRuntimeClass, &gRec.visit},
      {"Rec::Sequence(Visit)", &IRecVisitSeq::TypeInfo, &IRecVisit::TypeInfo, &TRecVisitSeq::kRuntimeClass,
       &gRec.visitSeq},
      {"Rec::Sequence(String)", &IRecStringSeq::TypeInfo, &IOCLString::TypeInfo, &TRecStringSeq::kRuntimeClass,
       &gRec.stringSeq},
      {"Rec::Patient", &IRecPatient::TypeInfo, nullptr, &TRecPatient::kRuntimeClass, &gRec.patient},
      {"Rec::Inpatient", &IRecInpatient::TypeInfo, nullptr, &TRecInpatient::kRuntimeClass, &gRec.inpatient},
  };
  TOCLClassRegistry& r = OCLClassRegistry();
  // Every class is entered before any is registered with its records, so a type that they name,
  // such as IRecVisitSeq in IRecPatient, is already known in the second pass.
  for (const auto& c : classes) r.AddIntf(c.name, c.info);
  for (const auto& c : classes) *c.cls = r.RegisterRTTIInterface(c.name, c.info, c.element, c.implementation);
  // The package comes from the "Rec::" prefix of the names, so this lookup has to follow their
  // entry.
  gRec.package = Supports<IRTTIPackage>(r.Globals()->Lookup("Rec", IRTTIPackage::IID));
}

Ref<IRecPatient> SamplePatient() {
  Ref<IRecPatient> p = Supports<IRecPatient>(TOCLAny::CreateInstance(gRec.patient));
  p->Setname(TOCLString::Create("Ann <O'Neil> & co"));
  p->Setage(TOCLInteger::Create(42));
  p->Setweight(TOCLReal::Create(71.5));
  p->Setactive(TOCLBooleanValue::CreateBoolean(true));
  // The property is declared as a Real but holds an Integer, so the value's own class is a
  // descendant of the declared one.
  p->Setscore(TOCLInteger::Create(3));
  Ref<IRecAddress> a = Supports<IRecAddress>(TOCLAny::CreateInstance(gRec.address));
  a->Setcity(TOCLString::Create("Bergen"));
  a->Setzip(TOCLInteger::Create(5003));
  p->Setaddress(a);
  Ref<IRecVisitSeq> visits = Supports<IRecVisitSeq>(TOCLAny::CreateInstance(gRec.visitSeq));
  for (const auto& [date, cost] : {std::pair<const char*, long double>{"2024-01-02", 10}, {"2024-03-04", 12.5}}) {
    Ref<IRecVisit> v = Supports<IRecVisit>(TOCLAny::CreateInstance(gRec.visit));
    v->Setdate(TOCLString::Create(date));
    v->Setcost(TOCLReal::Create(cost));
    visits->Add(v);
  }
  p->Setvisits(visits);
  Ref<IRecStringSeq> notes = Supports<IRecStringSeq>(TOCLAny::CreateInstance(gRec.stringSeq));
  notes->Add(TOCLString::Create("a"));
  notes->Add(TOCLString::Create("b"));
  p->Setnotes(notes);
  p->Set_type_(TOCLString::Create("t"));
  p->Set_string(TOCLString::Create("s"));
  p->SetXXcontextXX(TOCLString::Create("c"));
  return p;
}

TRecordFixture::TRecordFixture() {
  InitOCLClassRegistry();
  RegisterRecordModel();
}

TRecordFixture::~TRecordFixture() {
  // These references are counted: kept, they would hold the class symbols alive after the registry
  // is released.
  gRec = TRecordModel();
  ReleaseOCLClassRegistry();
}
