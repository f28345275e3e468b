/*
 * Supplies a small set of interfaces and value classes on which the class registry can be
 * exercised without the real value types. The type info tables describe the interfaces, and
 * RegisterTestModel enters them in the registry in an order the caller picks, storing the
 * resulting classes in gTestModel. TTestBoolean implements three-valued logic, while the other
 * basic kinds are recorders that remember which runtime class made them. TRuntimeFixture installs
 * these classes before it initialises the registry and puts the previous ones back at the end, so
 * registration belongs within its lifetime.
 */
#include "zudaz/runtime/tests/model.h"

TTestModel gTestModel;

ZUDAZ_TYPEINFO(ITestNode,
               ZUDAZ_FN0(Getparent, ITestNode),
               ZUDAZ_PROC1(Setparent, ITestNode, value),
               ZUDAZ_FN0(Getchildren, ITestNodeSeq),
               ZUDAZ_FN0(Get_type_, ITestKind),
               ZUDAZ_FN1(_count_, ITestKind, IOCLAny, o),
               ZUDAZ_NATIVE_FN("GetWeight", "", "TZudazMeasure"),
               ZUDAZ_UNIFORM_PLAIN_FN("scale", "factor: TZudazMeasure", "ITestKind"),
               ZUDAZ_NATIVE_FN("GetIndex", "", "Integer"),
               ZUDAZ_FN1(_ADD_, ITestNode, ITestNode, rhs),
               ZUDAZ_FN0(_NEGATE_, ITestNode));

ZUDAZ_TYPEINFO(ITestKind,
               ZUDAZ_FN1(_EQ_, IOCLBoolean, ITestKind, rhs),
               ZUDAZ_FN0(Getcode, IOCLString));

ZUDAZ_TYPEINFO(ITestLeaf,
               ZUDAZ_FN0(Getparent, ITestNode),
               ZUDAZ_FN1(_COLLECTOP_select, ITestNodeSeq, IOCLBoolean, e),
               ZUDAZ_FN0(Getleaf, ITestLeaf));

// The published name "first" differs from the C++ method firstNode, so the entry gives both.
ZUDAZ_TYPEINFO(ITestNodeSeq,
               ZUDAZ_NATIVE_FN("GetItems", "Index: Integer", "ITestNode"),
               ZUDAZ_NATIVE_PROC("SetItems", "Index: Integer; Value: ITestNode"),
               ZUDAZ_FN0_AS("first", firstNode, ITestNode));

ZUDAZ_DEFINE_VALUE_CLASS(TTestNode, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TTestLeaf, TTestNode);
ZUDAZ_DEFINE_VALUE_CLASS(TTestBoolean, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TTestClassValue, TOCLAny);

namespace {
// Order F < U < T: and is the lower, or the higher.
int Rank(TRTTIExtendedBoolean b) { return b == rtti_false ? 0 : b == rtti_unknown ? 1 : 2; }
// Inverse of Rank for 0 to 2; a number other than 0 or 1 yields true.
TRTTIExtendedBoolean FromRank(int r) { return r == 0 ? rtti_false : r == 1 ? rtti_unknown : rtti_true; }
}  // namespace

std::string TTestBoolean::GetasString() {
  return value_ == rtti_true ? "true" : value_ == rtti_false ? "false" : "unknown";
}
// Null handling comes from _OR_, so a null rhs gives undefined even when this value is false.
Ref<IOCLBoolean> TTestBoolean::implies(const Ref<IOCLBoolean>& rhs) { return _NOT_()->_OR_(rhs); }
// The null test comes first, so false and null is undefined, not false. For true and unknown,
// min(2, 1) = 1 gives unknown.
Ref<IOCLBoolean> TTestBoolean::_AND_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  return OCLExtendedBoolean(FromRank(std::min(Rank(value_), Rank(rhs->GetasExtendedBoolean()))));
}
Ref<IOCLBoolean> TTestBoolean::_OR_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  return OCLExtendedBoolean(FromRank(std::max(Rank(value_), Rank(rhs->GetasExtendedBoolean()))));
}
// Ranks do not help here: one unknown side makes the result unknown, whatever the other is.
Ref<IOCLBoolean> TTestBoolean::_XOR_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  const TRTTIExtendedBoolean b = rhs->GetasExtendedBoolean();
  if (value_ == rtti_unknown || b == rtti_unknown) return OCLExtendedBoolean(rtti_unknown);
  return OCLBoolean(value_ != b);
}
// Compares the three states as plain values, so unknown equals unknown is true, where _XOR_ would
// answer unknown.
Ref<IOCLBoolean> TTestBoolean::_EQ_(const Ref<IOCLBoolean>& rhs) {
  return rhs ? OCLBoolean(value_ == rhs->GetasExtendedBoolean()) : OCLUndefinedBoolean();
}
Ref<IOCLBoolean> TTestBoolean::_NE_(const Ref<IOCLBoolean>& rhs) {
  return rhs ? OCLBoolean(value_ != rhs->GetasExtendedBoolean()) : OCLUndefinedBoolean();
}
// Mirrors the rank around unknown: 0 becomes 2, and 1 stays 1.
Ref<IOCLBoolean> TTestBoolean::_NOT_() { return OCLExtendedBoolean(FromRank(2 - Rank(value_))); }

namespace {
// hold takes a reference before CreateOfClass runs; otherwise a reference taken and dropped in
// there could delete the object. made_ is set first so that it is known during that call.
template <const TRTTIRuntimeClass* Made>
Ref<IOCLAny> MakeRecorder(const Ref<IRTTIClass>& cls, bool withList) {
  TTestRecorder* value = new TTestRecorder;
  Ref<IOCLAny> hold(value);
  value->made_ = Made;
  value->CreateOfClass(cls, withList);
  return hold;
}
}  // namespace

// The variable's own address is the template argument, so each class gets a separate factory that
// stamps its recorders with that class.
#define FAKE_CLASS(var, name) \
  const TRTTIRuntimeClass var{name, &TOCLAny::kRuntimeClass, &MakeRecorder<&var>}
FAKE_CLASS(kFakeString, "TFakeString");
FAKE_CLASS(kFakeStringDescendant, "TFakeStringDescendant");
FAKE_CLASS(kFakeInteger, "TFakeInteger");
FAKE_CLASS(kFakeReal, "TFakeReal");
FAKE_CLASS(kFakeBag, "TFakeBag");
FAKE_CLASS(kFakeSequence, "TFakeSequence");
FAKE_CLASS(kFakeSet, "TFakeSet");
FAKE_CLASS(kFakeTuple, "TFakeTuple");

// RegisterTestModel relies on this order, as its slots are matched by index. The list is built on
// the first call.
const std::vector<TTestInterface>& TestInterfaces() {
  static const std::vector<TTestInterface> list = {
      {"Test::Node", &ITestNode::TypeInfo, nullptr, &TTestNode::kRuntimeClass},
      {"Test::Kind", &ITestKind::TypeInfo, nullptr, nullptr},
      {"Test::Leaf", &ITestLeaf::TypeInfo, nullptr, &TTestLeaf::kRuntimeClass},
      {"Test::Sequence(Node)", &ITestNodeSeq::TypeInfo, &ITestNode::TypeInfo, &kFakeSequence},
  };
  return list;
}

// All names in addOrder are added before the first registration, so {3, 0} as registerOrder can
// register the sequence ahead of its element. Indexes must be 0 to 3, and the slot of an interface
// left out is not touched.
void RegisterTestModel(const std::vector<size_t>& addOrder, const std::vector<size_t>& registerOrder) {
  TOCLClassRegistry& r = OCLClassRegistry();
  for (size_t i : addOrder) r.AddIntf(TestInterfaces()[i].name, TestInterfaces()[i].info);
  Ref<IRTTIClass>* slots[] = {&gTestModel.node, &gTestModel.kind, &gTestModel.leaf, &gTestModel.nodeSeq};
  for (size_t i : registerOrder) {
    const TTestInterface& t = TestInterfaces()[i];
    *slots[i] = r.RegisterRTTIInterface(t.name, t.info, t.element, t.implementation);
  }
}

TRuntimeFixture::TRuntimeFixture() {
  TOCLValueClasses classes;
  classes.t = &TTestClassValue::kRuntimeClass;
  classes.booleanValue = &TTestBoolean::kRuntimeClass;
  classes.string = &kFakeString;
  classes.stringDescendant = &kFakeStringDescendant;
  classes.integer = &kFakeInteger;
  classes.real = &kFakeReal;
  classes.bag = &kFakeBag;
  classes.sequence = &kFakeSequence;
  classes.set = &kFakeSet;
  classes.tuple = &kFakeTuple;
  previous_ = SetOCLValueClasses(classes);
  InitOCLClassRegistry();
}

TRuntimeFixture::~TRuntimeFixture() {
  // Undoes the constructor in reverse: the model's class references go first, then the registry,
  // then the value classes it was initialised with.
  gTestModel = TTestModel();
  ReleaseOCLClassRegistry();
  SetOCLValueClasses(previous_);
}
