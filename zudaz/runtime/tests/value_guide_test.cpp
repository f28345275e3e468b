// The examples of the ZUDAZ section of docs/object-model.md, compiled and
// run; the last test checks that the section's code appears here.
#include <gtest/gtest.h>

#include "framework/core/tests/guide_check.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"

namespace guide {

// [interfaces]
struct IWard;

struct IPatient : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{5E2C4A10-7B3D-4F61-8A9E-1C2D3E4F5A01}");
  using Parent = IOCLAny;
  // The count includes the native method. A first method declared directly under IOCLAny lands in
  // slot 38, so Getward is 38, Setward 39 and GetbedIndex 40, and an interface derived from this
  // one starts at 41. Adding or reordering methods shifts these numbers.
  ZUDAZ_SLOTS(3);
  virtual Ref<IWard> Getward() = 0;
  virtual void Setward(const Ref<IWard>& value) = 0;
  virtual int32_t GetbedIndex() = 0;  // native: no ZUDAZ member
};

struct IWard : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{5E2C4A10-7B3D-4F61-8A9E-1C2D3E4F5A02}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(1);
  virtual Ref<IPatient> admit(const Ref<IPatient>& patient) = 0;
};

// Extends IPatient without declaring its methods again.
struct IInpatient : virtual IPatient {
  static constexpr TGUID IID = MakeGUID("{5E2C4A10-7B3D-4F61-8A9E-1C2D3E4F5A03}");
  using Parent = IPatient;
  ZUDAZ_SLOTS(1);
  // Read by scripts as the property "from": the getter prefix and the surrounding underscores are
  // not part of the property name.
  virtual Ref<IWard> Get_from_() = 0;
};

// [records]
ZUDAZ_TYPEINFO(IPatient,
               ZUDAZ_FN0(Getward, IWard),
               ZUDAZ_PROC1(Setward, IWard, value),
               ZUDAZ_NATIVE_FN("GetbedIndex", "", "Integer"));
ZUDAZ_TYPEINFO(IWard, ZUDAZ_FN1(admit, IPatient, IPatient, patient));
// Lists just the method this interface adds; the records of Getward and Setward are reached
// through Parent.
ZUDAZ_TYPEINFO(IInpatient, ZUDAZ_FN0(Get_from_, IWard));

// [classes]
Ref<IRTTIClass> gPatientClass, gInpatientClass, gWardClass;

class TPatient : public ImplementsValue<TOCLAny, IPatient> {
  ZUDAZ_VALUE_CLASS(TPatient, IPatient)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gPatientClass; }
  Ref<IWard> Getward() override { return ward_; }
  void Setward(const Ref<IWard>& value) override { ward_ = value; }
  int32_t GetbedIndex() override { return 7; }

 private:
  Ref<IWard> ward_;
};

class TInpatient : public ImplementsValue<TPatient, IInpatient> {
  ZUDAZ_VALUE_CLASS(TInpatient, IInpatient)

 public:
  // Without this override an inpatient would report the class of TPatient, and its text form would
  // not begin with "Inpatient".
  Ref<IRTTIClass> GetInstanceType() override { return gInpatientClass; }
  Ref<IWard> Get_from_() override { return Getward(); }
};

class TWard : public ImplementsValue<TOCLAny, IWard> {
  ZUDAZ_VALUE_CLASS(TWard, IWard)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gWardClass; }
  Ref<IPatient> admit(const Ref<IPatient>& patient) override {
    // The patient takes a counted reference to this ward, while the ward stores nothing about the
    // patient, so no reference cycle arises. The patient must not be null, as it is dereferenced
    // at once.
    patient->Setward(Ref<IWard>(this));
    return patient;
  }
};

ZUDAZ_DEFINE_VALUE_CLASS(TPatient, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TInpatient, TPatient);
ZUDAZ_DEFINE_VALUE_CLASS(TWard, TOCLAny);

// [register]
void RegisterWardModel() {
  TOCLClassRegistry& r = OCLClassRegistry();
  // IPatient and IWard name each other in their records, so the three interfaces are added before
  // the first class is registered. The registry must already be initialised.
  r.AddIntf("Ward::Patient", &IPatient::TypeInfo);
  r.AddIntf("Ward::Inpatient", &IInpatient::TypeInfo);
  r.AddIntf("Ward::Ward", &IWard::TypeInfo);
  // The ancestor comes before its descendant, and the result is kept because GetInstanceType hands
  // it out for each instance.
  gPatientClass = r.RegisterRTTIInterface("Ward::Patient", &IPatient::TypeInfo, nullptr, &TPatient::kRuntimeClass);
  gInpatientClass = r.RegisterRTTIInterface("Ward::Inpatient", &IInpatient::TypeInfo, nullptr, &TInpatient::kRuntimeClass);
  gWardClass = r.RegisterRTTIInterface("Ward::Ward", &IWard::TypeInfo, nullptr, &TWard::kRuntimeClass);
}

}  // namespace guide

namespace {
using namespace guide;

TEST(ValueGuide, DeclareRegisterAndCallBySlot) {
  TDiagnosticHook quiet = SetDiagnosticHook([](const std::string&) {});
  // [use]
  InitOCLClassRegistry();
  RegisterWardModel();
  Ref<IOCLAny> patient = TOCLAny::CreateInstance(gInpatientClass);  // a TInpatient
  Ref<IOCLAny> ward = TOCLAny::CreateInstance(gWardClass);
  Ref<IRTTIMethod> admit = Supports<IRTTIMethod>(gWardClass->Lookup("admit", IRTTIMethod::IID));
  // The receiver goes first and the real arguments follow. The count passed to CallSlotMethod
  // leaves the receiver out, hence 1 for an array of two.
  Ref<IOCLAny> args[] = {ward, patient};
  Ref<IOCLAny> admitted;
  CallSlotMethod(args, 1, admit->GetSlotIndex(), admitted);  // slot 38: TWard::admit
  Ref<IRTTIClassInstance> from = patient->GetPropertyByName("from");  // getter slot 41
  // [/use]
  SetDiagnosticHook(quiet);
  EXPECT_EQ(admit->GetSlotIndex(), 38);
  EXPECT_EQ(patient->GetasString(), "<Inpatient: TInpatient>");
  EXPECT_EQ(admitted, patient);
  // Get_from_ forwards to Getward, so this also shows that admit really stored the ward. The
  // conversion gives both sides the same interface type.
  EXPECT_EQ(Ref<IRTTIClassInstance>(ward), from);
  EXPECT_EQ(gInpatientClass->GetAncestor(), gPatientClass);
  // Getward and Setward together make one property, and the native bedIndex makes none.
  EXPECT_EQ(patient->GetPropertyCount(), 2);  // ward, then from
  EXPECT_EQ(Supports<IRTTIProperty>(gInpatientClass->Lookup("ward", IRTTIProperty::IID))->GetSetterIndex(), 39);
  EXPECT_FALSE(gPatientClass->Lookup("bedIndex", IRTTIElement::IID));
  ReleaseOCLClassRegistry();
}

TEST(ValueGuide, GuideShowsOnlyCodeFromThisFile) {
  guide_check::ExpectGuideCodeIn("docs/object-model.md", __FILE__, "zudaz/runtime/tests", 5,
                                 {.Only = {"ZUDAZ-visible interfaces and value classes"}, .Skip = {}});
}

}  // namespace
