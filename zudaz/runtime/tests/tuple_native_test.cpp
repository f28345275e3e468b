// Tuples and in-memory instances, Strings with properties, and native
// interface values with their native getter and setter calls.
#include <gtest/gtest.h>

#include "zudaz/runtime/nativeintf.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/runtime/tests/values.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

// Builds classes at run time and checks the values created from them. Tuples and Strings with
// properties take their layout from the class, so a property added through one value becomes
// visible to the other values of that class. The native tests wrap a C++ object and describe its
// properties by method slot numbers; reading or writing a property then calls the method at that
// slot and converts between native types and OCL values. The slot numbers in the fixture must
// therefore agree with the order of the virtual methods in the interface.
class Tuples : public ::testing::Test {
 protected:
  TValuesFixture values_;
};

// Makes a new class at each call, so a test that lets its class grow does not affect another. The
// properties are Integers added in list order, which makes the position in the list the property
// index.
Ref<IRTTIClass> Record(const std::string& name, std::initializer_list<const char*> properties,
                       TRTTIClassKind kind = ckAny) {
  Ref<IRTTIClass> cls(new TRTTIClass(name));
  cls->SetClassKind(kind);
  for (const char* p : properties) cls->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(p, OCLSystemClass(scInteger))));
  return cls;
}

TEST_F(Tuples, PropertiesLiveAtOffsetsAndNewOnesGrowTheClass) {
  Ref<IRTTIClass> cls = Record("ZUDAZ_Results", {"a", "b", "c"});
  // Both tuples are created while the class has three properties; the second one later shows what
  // happens to a value that existed before the class grew.
  Ref<IOCLAny> first = TOCLAny::CreateInstance(cls);
  Ref<IOCLAny> second = TOCLAny::CreateInstance(cls);
  EXPECT_EQ(first->GetasObject()->ClassName(), "TOCLTuple");
  EXPECT_EQ(static_cast<TOCLTuple*>(TOCLAny::Of(first.get()))->GetCount(), 3);
  for (const char* p : {"a", "b", "c"}) EXPECT_FALSE(first->GetPropertyByName(p));
  EXPECT_EQ(first->GetasString(), "<ZUDAZ_Results>");

  first->SetPropertyByName("b", I(2));
  // Indexes start at 0 and reach the same place as the names: 2 is "c", and "b" written by name is
  // read back below at 1.
  first->SetPropertyValue(2, I(3));
  EXPECT_EQ(first->GetPropertyValue(1)->GetasString(), "2");
  EXPECT_EQ(first->GetPropertyByName("c")->GetasString(), "3");
  EXPECT_FALSE(second->GetPropertyByName("b"));

  // Writing an unknown name adds a property to the class itself. Its type comes from the value,
  // String for "d", and falls back to Any for "e", where null tells nothing about a type.
  first->SetPropertyByName("d", S("new"));
  first->SetPropertyByName("e", nullptr);
  // Three declared properties and the two just added; "d" follows "c" and so has index 3.
  EXPECT_EQ(cls->GetPropertyCount(), 5);
  EXPECT_EQ(Supports<IRTTIProperty>(cls->Lookup("d", IRTTIProperty::IID))->GetPropertyType().get(),
            OCLSystemClass(scString).get());
  EXPECT_EQ(Supports<IRTTIProperty>(cls->Lookup("e", IRTTIProperty::IID))->GetPropertyType().get(),
            OCLSystemClass(scAny).get());
  EXPECT_EQ(first->GetPropertyByName("d")->GetasString(), "new");
  EXPECT_EQ(first->GetPropertyName(3), "d");
  // The second tuple of the class sees the new property, still absent, and keeps its own values.
  EXPECT_FALSE(second->GetPropertyByName("d"));
  // This tuple was made when the class had no index 3, so the write has to find room it did not
  // start with, without disturbing the first tuple.
  second->SetPropertyByName("d", S("other"));
  EXPECT_EQ(second->GetPropertyByName("d")->GetasString(), "other");
  EXPECT_EQ(first->GetPropertyByName("d")->GetasString(), "new");
  EXPECT_EQ(first->GetPropertyByName("b")->GetasString(), "2");
  // Reading an unknown name only answers nothing; unlike a write, it gives no value back and no
  // error.
  EXPECT_FALSE(first->GetPropertyByName("zz"));

  // An error set on the tuple changes its text to the null form, although its properties were
  // filled before.
  static_cast<TOCLAny*>(TOCLAny::Of(first.get()))->SetError("m");
  EXPECT_EQ(first->GetasString(), "null: ZUDAZ_Results");
}

TEST_F(Tuples, WithoutAClassOrAList) {
  Ref<IOCLAny> tuple = TOCLAny::Construct<TOCLTuple>(nullptr, true);
  EXPECT_EQ(tuple->GetasString(), "<Tuple>");
  // Without a class of its own, the tuple answers with one named Tuple below the system class. The
  // second call must return the same object, or properties added to it would be lost.
  Ref<IRTTIClass> named = tuple->GetInstanceType();
  EXPECT_EQ(named->GetName(), "Tuple");
  EXPECT_EQ(named->GetAncestor().get(), OCLSystemClass(scTuple).get());
  EXPECT_EQ(tuple->GetInstanceType().get(), named.get());
  EXPECT_EQ(tuple->GetasString(), "<Tuple>");
  tuple->SetPropertyByName("x", R(1.5L));
  EXPECT_EQ(tuple->GetPropertyByName("x")->GetasString(), "1.5");

  // The false flag creates the instance without a list. Writing an item and setting the count are
  // then ignored, so the count stays 0 and the read gives nothing.
  Ref<IOCLAny> bare = TOCLAny::Construct<TOCLMemInstance>(nullptr, false);
  // A plain pointer into the object; the reference in bare keeps it alive while it is used.
  TOCLMemInstance* mem = static_cast<TOCLMemInstance*>(TOCLAny::Of(bare.get()));
  mem->SetItems(0, I(1));
  mem->SetCount(4);
  EXPECT_EQ(mem->GetCount(), 0);
  EXPECT_FALSE(mem->GetItems(0));
}

TEST_F(Tuples, StringsWithProperties) {
  Ref<IRTTIClass> code = Record("Code", {"system"});
  code->SetAncestor(OCLSystemClass(scString));
  // Replaces the kind that Record set by default. With String as ancestor and this kind, creation
  // yields the String type that can carry properties.
  code->SetClassKind(ckString);
  Ref<IOCLAny> value = TOCLAny::CreateInstance(code);
  EXPECT_EQ(value->GetasObject()->ClassName(), "TOCLStringDescendant");
  value->SetasString("1234");
  value->SetPropertyByName("system", I(7));
  EXPECT_EQ(value->GetasString(), "1234");
  EXPECT_EQ(value->GetPropertyByName("system")->GetasString(), "7");
  EXPECT_EQ(value->GetInstanceType().get(), code.get());
  // Only the text takes part in the comparison; the property set above does not make the values
  // differ.
  EXPECT_TRUE(value->isEqual(S("1234")));
  EXPECT_EQ(TOCLAny::CreateInstance(OCLSystemClass(scString))->GetasObject()->ClassName(), "TOCLString");
}

// --- Native interface values --------------------------------------------------

struct INativeThing : IInterface {
  static constexpr TGUID IID = MakeGUID("{4F3A2B10-6C7D-4E8F-9A0B-1C2D3E4F5A61}");
  using Parent = IInterface;
  // The declaration order below is part of the contract. IInterface takes slots 0 to 2, so
  // GetCount is 3 and GetBig, the tenth method, is 12; inserting or moving a method shifts the
  // numbers used in the fixture.
  ZUDAZ_NATIVE_SLOTS(10);
  virtual int32_t GetCount() = 0;
  virtual void SetCount(int32_t value) = 0;
  virtual long double GetRatio() = 0;
  virtual void SetRatio(long double value) = 0;
  virtual std::string GetName() = 0;
  virtual bool GetFlag() = 0;
  virtual void SetFlag(bool value) = 0;
  virtual Ref<INativeThing> GetOther() = 0;
  virtual int32_t GetBroken() = 0;
  virtual int64_t GetBig() = 0;
};

// The entries follow the order of the virtual methods, and the type names have to match the C++
// signatures, since calls by slot depend on both.
ZUDAZ_NATIVE_TYPEINFO(INativeThing, ZUDAZ_NATIVE_GETTER(GetCount, "Integer"), ZUDAZ_NATIVE_SETTER(SetCount, "Integer"),
                      ZUDAZ_NATIVE_GETTER(GetRatio, "Extended"), ZUDAZ_NATIVE_SETTER(SetRatio, "Extended"),
                      ZUDAZ_NATIVE_GETTER(GetName, "String"), ZUDAZ_NATIVE_GETTER(GetFlag, "Boolean"),
                      ZUDAZ_NATIVE_SETTER(SetFlag, "Boolean"), ZUDAZ_NATIVE_GETTER(GetOther, "INativeThing"),
                      ZUDAZ_NATIVE_GETTER(GetBroken, "Integer"), ZUDAZ_NATIVE_FN("GetBig", "", "Int64"));

class TNativeThing : public Implements<TebInterfacedObject, INativeThing> {
 public:
  int32_t GetCount() override { return count; }
  void SetCount(int32_t value) override { count = value; }
  long double GetRatio() override { return ratio; }
  void SetRatio(long double value) override { ratio = value; }
  std::string GetName() override { return "thing"; }
  bool GetFlag() override { return flag; }
  void SetFlag(bool value) override { flag = value; }
  // Returns the object itself with a new reference, so the caller receives an interface it can
  // wrap in turn.
  Ref<INativeThing> GetOther() override { return Ref<INativeThing>(this); }
  // Raises on purpose: the getter test expects the failure to come back as a value and not as an
  // exception.
  int32_t GetBroken() override { throw EConvertError("bad reading"); }
  int64_t GetBig() override { return 1; }

  // Public so that the tests can look at the native state directly, without going through the
  // property path they are checking.
  int32_t count = 5;
  long double ratio = 0.5L;
  bool flag = true;
};

// Answers only IInterface: its object cannot be told.
class TBareThing : public INativeThing {
 public:
  // Gives the same pointer for the two ids it knows, and clears the result for others. It takes no
  // reference, which fits the counting below.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    *obj = (iid == IInterface::IID || iid == INativeThing::IID) ? this : nullptr;
    return *obj ? S_OK : E_NOINTERFACE;
  }
  // No count is kept and nothing is deleted on release, so the object can live on the stack of a
  // test.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  int32_t GetCount() override { return 0; }
  void SetCount(int32_t) override {}
  long double GetRatio() override { return 0; }
  void SetRatio(long double) override {}
  std::string GetName() override { return {}; }
  bool GetFlag() override { return false; }
  void SetFlag(bool) override {}
  Ref<INativeThing> GetOther() override { return {}; }
  int32_t GetBroken() override { return 0; }
  int64_t GetBig() override { return 0; }
};

class NativeValues : public ::testing::Test {
 protected:
  // The members are set up in declaration order, so hold_ has taken its reference to the new
  // object before this body runs and the temporary references made here cannot free it.
  NativeValues() : thing_(new TNativeThing), cls_(new TRTTIClass("Thing")) {
    cls_->SetTypeInfo(&INativeThing::TypeInfo);
    cls_->SetGUID(IOCLAny::IID);
    // Getter 3 and setter 4 are the slots of GetCount and SetCount. A 0, as for "name", stands for
    // no setter; slot 0 belongs to IInterface.
    Add("count", Plain("Integer", IOCLInteger::IID), 3, 4);
    Add("ratio", Plain("Extended", IOCLReal::IID), 5, 6);
    Add("name", Plain("String", IOCLString::IID), 7, 0);
    Add("flag", Plain("Boolean", IOCLBoolean::IID), 8, 9);
    // Uses the same slots as "flag" and differs only in the name of its type, which is what makes
    // it unreadable in the getter test.
    Add("kind", Plain("TRTTIExtendedBoolean", IOCLBoolean::IID), 8, 9);
    Ref<IRTTIClass> thingType(new TRTTIClass("Thing"));
    thingType->SetTypeInfo(&INativeThing::TypeInfo);
    thingType->SetGUID(IOCLAny::IID);
    Add("other", thingType, 10, 0);
    Add("broken", Plain("Integer", IOCLInteger::IID), 11, 0);
    Add("big", Plain("Int64", IOCLInteger::IID), 12, 0);
    // The cast chooses the INativeThing part of the object, the one whose slots the numbers above
    // describe.
    value_ = TOCLNativeInterface::CreateWrapping(cls_, Ref<IInterface>(static_cast<INativeThing*>(thing_)));
  }

  Ref<IRTTIClass> Plain(const char* name, const TGUID& guid) {
    Ref<IRTTIClass> cls(new TRTTIClass(name));
    // The type information is looked up by the name alone, so the name decides how the native
    // value is converted.
    cls->SetTypeInfo(FindNativeTypeInfo(name));
    cls->SetGUID(guid);
    return cls;
  }
  void Add(const char* name, const Ref<IRTTIClass>& type, int32_t getter, int32_t setter) {
    Ref<IRTTIProperty> p(new TRTTIProperty(name, type));
    p->SetGetterIndex(getter);
    p->SetSetterIndex(setter);
    cls_->AddMember(p);
  }

  TValuesFixture values_;
  // A plain pointer for looking at the object; hold_ below owns a reference and must be declared
  // after it, since it is initialised from it.
  TNativeThing* thing_;
  Ref<INativeThing> hold_{thing_};
  Ref<IRTTIClass> cls_;
  Ref<IOCLAny> value_;
};

TEST_F(NativeValues, GettersByKind) {
  const struct {
    const char* property;
    const char* text;
    const char* runtime;
  } cases[] = {
      {"count", "5", "TOCLInteger"},    {"ratio", "0.5", "TOCLReal"},        {"name", "thing", "TOCLString"},
      {"flag", "true", "TOCLBooleanValue"}, {"other", "[TNativeThing]", "TOCLNativeInterface"},
      {"broken", "EConvertError: bad reading", "TOCLString"},
  };
  // Each property must give a value, also "broken": the exception thrown by its getter becomes a
  // String with the exception's class name and message.
  for (const auto& c : cases) {
    Ref<IRTTIClassInstance> v = value_->GetPropertyByName(c.property);
    ASSERT_TRUE(v) << c.property;
    EXPECT_EQ(v->GetasString(), c.text) << c.property;
    EXPECT_EQ(v->GetasObject()->ClassName(), c.runtime) << c.property;
  }
  EXPECT_FALSE(value_->GetPropertyByName("kind"));  // an enumeration not named Boolean
  EXPECT_FALSE(value_->GetPropertyByName("big"));   // 64-bit integers are not read
  // A new Boolean, not a shared one.
  EXPECT_NE(Supports<IOCLBoolean>(value_->GetPropertyByName("flag")).get(), TOCLBoolean::FromBoolean(true).get());
  EXPECT_EQ(value_->GetasString(), "[TNativeThing]");
  EXPECT_EQ(value_->GetInstanceType().get(), cls_.get());
}

TEST_F(NativeValues, SettersConvertOrRefuse) {
  value_->SetPropertyByName("count", I(42));
  EXPECT_EQ(thing_->count, 42);
  value_->SetPropertyByName("count", R(7.5L));  // a Real is not an Integer: refused silently
  EXPECT_EQ(thing_->count, 42);
  // The number is 2^32 + 5, and cutting off the upper half leaves 5. The field held 42 before, so
  // the change also shows that the value was not refused.
  value_->SetPropertyByName("count", I(0x100000005LL));  // the low 32 bits
  EXPECT_EQ(thing_->count, 5);
  // An Integer also offers the Real interface, so it is accepted for a Real property; the reverse
  // was refused above.
  value_->SetPropertyByName("ratio", I(3));
  EXPECT_EQ(thing_->ratio, 3.0L);
  value_->SetPropertyByName("flag", TOCLBooleanValue::CreateBoolean(false));
  EXPECT_FALSE(thing_->flag);
  value_->SetPropertyByName("flag", nullptr);
  EXPECT_FALSE(thing_->flag);
}

TEST_F(NativeValues, TextFormsAndInterfaceHelpers) {
  // Declared before the wrapper so that it is destroyed after it; the wrapper's reference does not
  // keep a stack object alive.
  TBareThing bare;
  Ref<IOCLAny> unknown = TOCLNativeInterface::CreateWrapping(cls_, Ref<IInterface>(static_cast<INativeThing*>(&bare)));
  EXPECT_EQ(unknown->GetasString(), "[UnknownInterface]");
  // With no interface to ask, the text falls back to the class name and the runtime class.
  EXPECT_EQ(TOCLNativeInterface::CreateWrapping(cls_, nullptr)->GetasString(), "<Thing: TOCLNativeInterface>");
  EXPECT_EQ(ObjectOfInterface(Ref<IInterface>(static_cast<INativeThing*>(thing_))), thing_);
  EXPECT_EQ(ObjectOfInterface(Ref<IInterface>(static_cast<INativeThing*>(&bare))), nullptr);
  EXPECT_FALSE(QueryInterfaceOf(nullptr, IOCLAny::IID));
  // The query answers only interfaces the value has: a Real gives no String interface, while an
  // Integer gives the Real one.
  EXPECT_FALSE(QueryInterfaceOf(R(1), IOCLString::IID));
  EXPECT_TRUE(QueryInterfaceOf(I(1), IOCLReal::IID));
}

// Adds no methods to IOCLAny and serves only as something to register with an id of its own.
struct IWrapped : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{4F3A2B10-6C7D-4E8F-9A0B-1C2D3E4F5A62}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(0);
};
ZUDAZ_TYPEINFO_EMPTY(IWrapped);

TEST_F(NativeValues, RegisteredAsNativeTheClassAnswersAsAPlainValue) {
  Ref<IRTTIClass> cls =
      OCLClassRegistry().RegisterRTTIInterface("Lab::Wrapped", &IWrapped::TypeInfo, nullptr, &TOCLNativeInterface::kRuntimeClass);
  // Registering with the native runtime class makes the class answer with the id of IOCLAny and
  // not that of IWrapped.
  EXPECT_EQ(cls->GetGUID(), IOCLAny::IID);
  Ref<IOCLAny> made = TOCLAny::CreateInstance(cls);
  EXPECT_EQ(made->GetasObject()->ClassName(), "TOCLNativeInterface");
  // The name shown is the part after "Lab::", and with nothing wrapped the text takes the plain
  // form.
  EXPECT_EQ(made->GetasString(), "<Wrapped: TOCLNativeInterface>");
}

}  // namespace
