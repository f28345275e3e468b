#pragma once
// A small record-like model ("Rec") of real value classes, for the JSON
// and XML forms, the web-service client and the reply benchmark: a patient
// with scalars of every kind, a nested address, a typed sequence of visits
// and one of strings, the escaped names ("type", "string", "context"), and
// an inpatient whose interface declares its parent's name accessor again.
// The address's city setter keeps a copy of what it is given.
#include <string>

#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

// Interface declarations: a getter and a setter per property.
#define REC_ACCESSORS(Type, Name)     \
  virtual Ref<Type> Get##Name() = 0;  \
  virtual void Set##Name(const Ref<Type>& value) = 0;

// Their bodies over a field of the same name.
#define REC_FIELD(Type, Name)                                              \
  Ref<Type> Get##Name() override { return Name##_; }                       \
  void Set##Name(const Ref<Type>& value) override { Name##_ = value; }     \
  Ref<Type> Name##_;

struct IRecAddress : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F01}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(4);
  REC_ACCESSORS(IOCLString, city)
  REC_ACCESSORS(IOCLInteger, zip)
};

struct IRecVisit : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F02}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(4);
  REC_ACCESSORS(IOCLString, date)
  REC_ACCESSORS(IOCLReal, cost)
};

struct IRecVisitSeq : virtual IOCLSequence {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F03}");
  using Parent = IOCLSequence;
  ZUDAZ_SLOTS(0);
};

struct IRecStringSeq : virtual IOCLSequence {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F04}");
  using Parent = IOCLSequence;
  ZUDAZ_SLOTS(0);
};

struct IRecPatient : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F05}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(22);
  REC_ACCESSORS(IOCLString, name)
  REC_ACCESSORS(IOCLInteger, age)
  REC_ACCESSORS(IOCLReal, weight)
  REC_ACCESSORS(IOCLBoolean, active)
  REC_ACCESSORS(IOCLReal, score)
  REC_ACCESSORS(IRecAddress, address)
  REC_ACCESSORS(IRecVisitSeq, visits)
  REC_ACCESSORS(IRecStringSeq, notes)
  REC_ACCESSORS(IOCLString, _type_)
  REC_ACCESSORS(IOCLString, _string)
  REC_ACCESSORS(IOCLString, XXcontextXX)
};

// Its records declare the name accessors again (slots of their own over
// the inherited methods), so the class has two properties "name".
struct IRecInpatient : virtual IRecPatient {
  static constexpr TGUID IID = MakeGUID("{3F1A6C20-5B7E-4D2A-9C11-7E0D4B2A6F06}");
  using Parent = IRecPatient;
  ZUDAZ_SLOTS(4);
  REC_ACCESSORS(IOCLString, ward)
};

// The classes, set by RegisterRecordModel.
struct TRecordModel {
  Ref<IRTTIClass> address, visit, visitSeq, stringSeq, patient, inpatient;
  Ref<IRTTIPackage> package;
};
extern TRecordModel gRec;

class TRecAddress : public ImplementsValue<TOCLAny, IRecAddress> {
  ZUDAZ_VALUE_CLASS(TRecAddress, IRecAddress)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gRec.address; }
  Ref<IOCLString> Getcity() override { return city_; }
  // Keeps a copy: a reader that fills the value it stored loses the text.
  void Setcity(const Ref<IOCLString>& value) override {
    city_ = value ? TOCLString::Create(value->GetasString()) : nullptr;
  }
  REC_FIELD(IOCLInteger, zip)

 private:
  Ref<IOCLString> city_;
};

class TRecVisit : public ImplementsValue<TOCLAny, IRecVisit> {
  ZUDAZ_VALUE_CLASS(TRecVisit, IRecVisit)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gRec.visit; }
  REC_FIELD(IOCLString, date)
  REC_FIELD(IOCLReal, cost)
};

class TRecVisitSeq : public ImplementsValue<TOCLSequence, IRecVisitSeq> {
  ZUDAZ_VALUE_CLASS(TRecVisitSeq, IRecVisitSeq)
};

class TRecStringSeq : public ImplementsValue<TOCLSequence, IRecStringSeq> {
  ZUDAZ_VALUE_CLASS(TRecStringSeq, IRecStringSeq)
};

class TRecPatient : public ImplementsValue<TOCLAny, IRecPatient> {
  ZUDAZ_VALUE_CLASS(TRecPatient, IRecPatient)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gRec.patient; }
  REC_FIELD(IOCLString, name)
  REC_FIELD(IOCLInteger, age)
  REC_FIELD(IOCLReal, weight)
  REC_FIELD(IOCLBoolean, active)
  REC_FIELD(IOCLReal, score)
  REC_FIELD(IRecAddress, address)
  REC_FIELD(IRecVisitSeq, visits)
  REC_FIELD(IRecStringSeq, notes)
  REC_FIELD(IOCLString, _type_)
  REC_FIELD(IOCLString, _string)
  REC_FIELD(IOCLString, XXcontextXX)
};

class TRecInpatient : public ImplementsValue<TRecPatient, IRecInpatient> {
  ZUDAZ_VALUE_CLASS(TRecInpatient, IRecInpatient)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gRec.inpatient; }
  REC_FIELD(IOCLString, ward)
};

// Both registration passes for the Rec classes (a registry must exist).
void RegisterRecordModel();

// A patient with every property set: name, age 42, weight 71.5, active,
// an Integer score, an address, visits cost 10 and 12.5, notes "a" and "b".
Ref<IRecPatient> SamplePatient();

// A registry with the System classes and the Rec model, released after.
class TRecordFixture {
 public:
  TRecordFixture();
  ~TRecordFixture();
};
