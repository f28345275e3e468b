#pragma once
// Zudaz::TOCLAny, the root class of every value of the ZUDAZ engine: the
// undefined flag, the weakest behaviour of each operation (ordering raises,
// arithmetic answers an undefined value carrying why), the ZUDAZ type "Any"
// with its methods, and properties bound to the published properties of a
// value class.
//
// A value class derives through ImplementsValue<> and adds its interface:
//
//   class TOCLReal : public ImplementsValue<Zudaz::TOCLAny, IOCLReal> { ... };
//   Ref<IOCLReal> u = Zudaz::TOCLAny::CreateUndefined<TOCLReal>();
#include <span>
#include <string>

#include "framework/core/ebobject.h"
#include "zudaz_engine/types/oclintf.h"
#include "zudaz_engine/types/registry.h"

namespace Zudaz {

using ZudazRegistration::IZudazRegistry;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLObservation;
using ZudazTypes::IOCLString;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazProperty;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::TZudazBinding;
using ZudazTypes::TZudazMethodBody;
using ZudazTypes::TZudazValueClass;

class TOCLAny : public ImplementsValue<ZudazTypes::TZudazValue, IOCLAny> {
 public:
  // The class-level creation pair: Create is the constructor (defined, all
  // references absent); CreateUndefined runs it and sets the flag, so what
  // a class's constructor sets up is there in undefined values too.
  template <class T>
  static Ref<T> CreateUndefined() {
    Ref<T> value(new T);
    value->SetUndefined(true);
    return value;
  }
  // A parameterless creation of T, for a type's implementing class.
  template <class T>
  static Ref<IZudazValue> New() {
    return Ref<IZudazValue>(static_cast<IOCLAny*>(new T));
  }

  // Declares "Any" with its methods; answers the type.
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  // Adds a property per binding of a kept kind (integer, floating point,
  // text, wide text, value interface), typed Integer, Real, String, Any or
  // the registered type of the interface, bound to it; logs each one.
  static void DeclarePublishedProperties(const Ref<IZudazRegistry>& registry, const Ref<IZudazType>& type,
                                         const std::string& className, std::span<const TZudazBinding> bindings);

  // IZudazValue
  std::string GetTypeName() override { return "Any"; }
  Ref<IZudazType> GetZudazType() override;
  bool IsUndefined() override { return undefined_; }
  void SetUndefined(bool value) override { undefined_ = value; }
  Ref<IZudazValue> ReadProperty(const Ref<IZudazProperty>& property) override;
  void WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) override;

  // IOCLAny
  void NoOperation() override {}
  int CompareTo(const Ref<IOCLAny>& other) override;
  bool IsDefined() override { return !IsUndefined(); }
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override { return {}; }
  Ref<IOCLAny> InvokeMethod(TZudazMethodBody body, const Ref<IZudazList>& arguments) override;
  Ref<IOCLAny> GenericAdd(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericDivide(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericMultiply(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> GenericNegate() override;
  Ref<IOCLAny> GenericSqrt() override;
  Ref<IOCLAny> GenericSubtract(const Ref<IOCLAny>& other) override;
  Ref<IOCLObservation> AsObservation() override;
  Ref<IOCLAny> GetAttribute(const std::string& name) override;
  Ref<IOCLBoolean> GreaterThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> GreaterOrEqual(const Ref<IOCLAny>& other) override;
  bool SupportsType(const Ref<IZudazType>& type) override;
  bool IsTypeName(const std::string& name) override;
  Ref<IOCLBoolean> IsDefinedValue() override;
  bool HasSameHash(const Ref<IOCLAny>& other) override;
  bool HasType(const Ref<IZudazType>& type) override;
  bool IsCollection() override;
  Ref<IOCLBoolean> IsTypeOfValue(const Ref<IOCLString>& typeName) override;
  Ref<IOCLBoolean> IsUndefinedValue() override;
  void InitializeFrom(const Ref<IOCLAny>& source) override {}
  Ref<IOCLBoolean> LessThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> LessOrEqual(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) override;

  // A new String of AsString; the number and Boolean interfaces list it.
  Ref<IOCLString> ToOCLString();
  Ref<IOCLString> AsStringValue() { return ToOCLString(); }

 protected:
  Ref<IOCLAny> Self() { return Ref<IOCLAny>(static_cast<IOCLAny*>(this)); }
  // The type whose properties Equals compares (see oclany.cpp).
  Ref<IZudazType> PartsType();

 private:
  bool undefined_ = false;
};

// A new undefined Boolean, the answer of comparisons with undefined operands.
Ref<IOCLBoolean> UndefinedBoolean();
// Whether value is absent or undefined. Takes any value interface as it is:
// a Ref converted to IZudazValue would cost a reference count per call.
template <class T>
bool IsAbsentOrUndefined(const Ref<T>& value) {
  return !value || value->IsUndefined();
}

inline const TZudazValueClass kOCLAnyClass{"TOCLAny", &TOCLAny::New<TOCLAny>};

}  // namespace Zudaz
