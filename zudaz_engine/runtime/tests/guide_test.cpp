// The examples of docs/zudaz-engine.md, compiled and run; the last test
// checks that the guide's code appears here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/tests/guide_check.h"
#include "platform/dialogs.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/trace.h"

namespace guide {

using ZudazRegistration::IZudazRegistry;
using ZudazTypes::IOCLAny;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::TZudazList;
using ZudazTypes::TZudazValueClass;

// The guide's class keeps its type here; engine classes keep theirs in ZudazTypeVariables().
Ref<IZudazType>& DoseTypeVariable() {
  // Starts as null and is returned by reference, so that the test can store the type once
  // registration has made it. Until then GetZudazType gives null.
  static Ref<IZudazType> type;
  return type;
}
Ref<IZudazType> DoseType() { return DoseTypeVariable(); }

// The interface that the registered lambdas cast to. Its IID is the one RegisterType passes to the
// registry.
struct IOCLDose : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{7A3E91C4-2B6D-4F08-9E15-C4D2A7B3E601}");
  using Parent = ZudazTypes::IOCLAny;
  virtual Ref<ZudazTypes::IOCLReal> GetAmount() = 0;
  virtual Ref<IOCLDose> Doubled() = 0;
};

// A dose is not changed after creation: Doubled returns a new object and leaves the receiver as it
// was. Objects made through the class descriptor's factory get no amount and hold 0.
class TOCLDose : public ImplementsValue<Zudaz::TOCLAny, IOCLDose> {
 public:
  static Ref<IOCLDose> CreateWithAmount(long double amount) {
    Ref<TOCLDose> dose(new TOCLDose);
    dose->amount_ = amount;
    return dose;
  }
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Dose"; }
  Ref<IZudazType> GetZudazType() override { return DoseType(); }
  // The cast cuts the fraction off, so an amount of 5.7 reads "5 mg"; GetAmount keeps the full
  // value.
  std::string AsString() override { return IntToStr(static_cast<int64_t>(amount_)) + " mg"; }
  Ref<ZudazTypes::IOCLReal> GetAmount() override { return ZudazDatatypes::TOCLReal::CreateWithValue(amount_); }
  Ref<IOCLDose> Doubled() override { return CreateWithAmount(2 * amount_); }
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override;

 private:
  long double amount_ = 0;
};

inline const TZudazValueClass kOCLDoseClass{"TOCLDose", &Zudaz::TOCLAny::New<TOCLDose>};

Ref<IZudazType> TOCLDose::RegisterType(const Ref<IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Dose", ZudazTypes::zkClass, v.Any, &kOCLDoseClass, IOCLDose::IID);
  t->SetClassName("TOCLDose");
  // The return type is t itself, which is possible because Register has already handed it back.
  // The method takes no arguments, hence the two empty lists.
  t->AddMethod("doubled", {}, {}, t, [](const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
    result = As<IOCLDose>(self)->Doubled();
  });
  // The null in place of a setter leaves the property without a way to write it.
  t->AddProperty(
      "amount", v.Real, [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLDose>(self)->GetAmount(); },
      nullptr);
  return t;
}

// The second way to call a method, by name and without the registered body. A method added in
// RegisterType needs a branch here too if it is to be reached by name.
Ref<IOCLAny> TOCLDose::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // The base class is asked first, so an inherited method that returns a value wins over one of
  // the same name here. A null answer means it was not handled.
  if (Ref<IOCLAny> result = Zudaz::TOCLAny::CallMethod(upper, arguments)) return result;
  if (upper == "DOUBLED") return Doubled();
  return {};
}

namespace {

TEST(EngineGuide, AClassRegistersItsTypeAndIsCalled) {
  // Must come before the registration below, which reads the types Any and Real.
  Zudaz::RegisterZudazTypes();
  Ref<IZudazType> dose = TOCLDose::RegisterType(ZudazRegistration::GetZudazRegistry());
  // Stored before any dose is used, because GetZudazType reads this variable.
  DoseTypeVariable() = dose;
  Ref<IOCLAny> five = TOCLDose::CreateWithAmount(5);
  // Calls the body kept by the registry, with an empty argument list: 2 times 5 gives "10 mg". The
  // CallMethod line below reaches the same result by name.
  Ref<IOCLAny> ten = five->InvokeMethod(dose->FindMethod("doubled")->GetBody(), Ref<IZudazList>(new TZudazList));
  std::string text = ten->AsString();                    // "10 mg"
  bool inherited = dose->HasMethod("isDefined");         // true, from "Any"
  EXPECT_EQ(text, "10 mg");
  EXPECT_TRUE(inherited);
  EXPECT_EQ(five->CallMethod("Doubled", Ref<IZudazList>(new TZudazList))->AsString(), "10 mg");
  // An unknown name gives null and raises nothing.
  EXPECT_FALSE(five->CallMethod("halved", Ref<IZudazList>(new TZudazList)));
  // The property yields a real number, so its text lacks the unit that the dose adds.
  EXPECT_EQ(five->ReadProperty(dose->FindProperty("amount"))->AsString(), "5");

  // The call returns the version it replaces, which is put back two lines further down so that
  // later tests run under the old one.
  const uint8_t old = Zudaz::SetLanguageVersion(1);
  bool strict = Zudaz::HasLanguageFeature(Zudaz::kFeatureStrictNumbers);  // false under version 1
  Zudaz::SetLanguageVersion(old);
  EXPECT_FALSE(strict);

  std::vector<std::string> lines;
  // The hook refers to the local vector, so the previous hook must be back in place before the
  // test ends.
  TDiagnosticHook previous = SetDiagnosticHook([&](const std::string& line) { lines.push_back(line); });
  const bool was = Zudaz::SetZudazTrace(true);
  Zudaz::ZudazTrace("Adding Archetype", five->AsString());  // "Adding Archetype: 5 mg"
  Zudaz::SetZudazTrace(was);
  Zudaz::ZudazTrace("Adding Archetype", five->AsString());  // off again: not written
  SetDiagnosticHook(previous);
  EXPECT_EQ(lines, std::vector<std::string>{"Adding Archetype: 5 mg"});
}

TEST(EngineGuide, GuideCodeIsCompiledHere) {
  guide_check::ExpectGuideCodeIn("docs/zudaz-engine.md", __FILE__, "zudaz_engine/runtime/tests", 5);
}

}  // namespace
}  // namespace guide
