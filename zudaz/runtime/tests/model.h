#pragma once
// A small synthetic model for the runtime's tests: nodes that refer to each
// other, a kind, a leaf that extends the node, and a typed node sequence;
// plus stand-ins for the System value classes that the value library
// provides (Booleans, class values, a recorder for the other kinds).
#include <string>
#include <vector>

#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/symbols/tests/capture.h"

struct ITestKind;
struct ITestNodeSeq;

struct ITestNode : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6A0E7F3C-1B52-4C7E-9D21-0F4B3A5C6D01}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(10);
  virtual Ref<ITestNode> Getparent() = 0;
  virtual void Setparent(const Ref<ITestNode>& value) = 0;
  virtual Ref<ITestNodeSeq> Getchildren() = 0;
  virtual Ref<ITestKind> Get_type_() = 0;
  virtual Ref<ITestKind> _count_(const Ref<IOCLAny>& o) = 0;
  virtual double GetWeight() = 0;                    // a native measure: no member, no log line
  virtual Ref<ITestKind> scale(double factor) = 0;   // its native parameter is left out
  virtual int32_t GetIndex() = 0;                    // a native Integer: logged
  virtual Ref<ITestNode> _ADD_(const Ref<ITestNode>& rhs) = 0;
  virtual Ref<ITestNode> _NEGATE_() = 0;
};

struct ITestKind : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6A0E7F3C-1B52-4C7E-9D21-0F4B3A5C6D02}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(2);
  virtual Ref<IOCLBoolean> _EQ_(const Ref<ITestKind>& rhs) = 0;
  virtual Ref<IOCLString> Getcode() = 0;
  using IOCLAny::_EQ_;
};

// Extends ITestNode. Its records declare Getparent again (a record and slot
// of its own) over the C++ method it inherits.
struct ITestLeaf : virtual ITestNode {
  static constexpr TGUID IID = MakeGUID("{6A0E7F3C-1B52-4C7E-9D21-0F4B3A5C6D03}");
  using Parent = ITestNode;
  ZUDAZ_SLOTS(3);
  virtual Ref<ITestNodeSeq> _COLLECTOP_select(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<ITestLeaf> Getleaf() = 0;
};

// A typed sequence: typed item accessors beside the inherited untyped ones,
// and a first() that differs from IOCLSequence's only in its result.
struct ITestNodeSeq : virtual IOCLSequence {
  static constexpr TGUID IID = MakeGUID("{6A0E7F3C-1B52-4C7E-9D21-0F4B3A5C6D04}");
  using Parent = IOCLSequence;
  ZUDAZ_SLOTS(3);
  virtual Ref<ITestNode> GetNode(int32_t index) = 0;
  virtual void SetNode(int32_t index, const Ref<ITestNode>& value) = 0;
  virtual Ref<ITestNode> firstNode() = 0;
};

// The synthetic model's classes, set by RegisterTestModel.
struct TTestModel {
  Ref<IRTTIClass> node, kind, leaf, nodeSeq;
};
extern TTestModel gTestModel;

class TTestNode : public ImplementsValue<TOCLAny, ITestNode> {
  ZUDAZ_VALUE_CLASS(TTestNode, ITestNode)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return type_ ? type_ : gTestModel.node; }
  void SetInstanceType(const Ref<IRTTIClass>& value) override { type_ = value; }
  Ref<ITestNode> Getparent() override { return parent_; }
  void Setparent(const Ref<ITestNode>& value) override { parent_ = value; }
  Ref<ITestNodeSeq> Getchildren() override { return {}; }
  Ref<ITestKind> Get_type_() override { return {}; }
  Ref<ITestKind> _count_(const Ref<IOCLAny>& o) override { return {}; }
  double GetWeight() override { return 0; }
  Ref<ITestKind> scale(double factor) override { return {}; }
  int32_t GetIndex() override { return 0; }
  // Answers its argument, so the test sees what arrived.
  Ref<ITestNode> _ADD_(const Ref<ITestNode>& rhs) override { return rhs; }
  Ref<ITestNode> _NEGATE_() override { throw EOCLException("cannot negate " + GetasString()); }

 private:
  Ref<IRTTIClass> type_;
  Ref<ITestNode> parent_;
};

// Inherits every ITestNode body from TTestNode.
class TTestLeaf : public ImplementsValue<TTestNode, ITestLeaf> {
  ZUDAZ_VALUE_CLASS(TTestLeaf, ITestLeaf)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return gTestModel.leaf; }
  Ref<ITestNodeSeq> _COLLECTOP_select(const Ref<IOCLBoolean>& e) override { return {}; }
  Ref<ITestLeaf> Getleaf() override { return Ref<ITestLeaf>(this); }
};

// The four interfaces in declaration order, with element types and classes.
struct TTestInterface {
  const char* name;
  const TRTTIInterfaceInfo* info;
  const TRTTIInterfaceInfo* element;
  const TRTTIRuntimeClass* implementation;
};
const std::vector<TTestInterface>& TestInterfaces();
// Both passes, each in the order given (positions into TestInterfaces()).
void RegisterTestModel(const std::vector<size_t>& addOrder, const std::vector<size_t>& registerOrder);

// A Boolean value that the shared Booleans are made of.
class TTestBoolean : public ImplementsValue<TOCLAny, IOCLBoolean> {
  ZUDAZ_VALUE_CLASS(TTestBoolean, IOCLBoolean)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return OCLSystemClass(scBoolean); }
  std::string GetasString() override;
  bool GetasBoolean() override { return value_ == rtti_true; }
  TRTTIExtendedBoolean GetasExtendedBoolean() override { return value_; }
  Ref<IOCLString> asOCLString() override { return {}; }
  Ref<IOCLBoolean> implies(const Ref<IOCLBoolean>& rhs) override;
  void SetasBoolean(bool value) override { value_ = value ? rtti_true : rtti_false; }
  void SetasExtendedBoolean(TRTTIExtendedBoolean value) override { value_ = value; }
  Ref<IOCLBoolean> _AND_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _NOT_() override;
  Ref<IOCLBoolean> _OR_(const Ref<IOCLBoolean>& rhs) override;
  Ref<IOCLBoolean> _XOR_(const Ref<IOCLBoolean>& rhs) override;
  using TOCLAny::_EQ_;
  using TOCLAny::_NE_;

 private:
  TRTTIExtendedBoolean value_ = rtti_unknown;
};

class TTestClassValue : public TOCLAny {
  ZUDAZ_VALUE_CLASS(TTestClassValue, IOCLT)

 public:
  Ref<IRTTIClass> GetInstanceType() override { return OCLSystemClass(scT); }
  Ref<IRTTIClass> GetclassType() override { return class_; }
  void SetclassType(const Ref<IRTTIClass>& value) override { class_ = value; }

 private:
  Ref<IRTTIClass> class_;
};

// Stands for the other value classes: keeps what construction passed and
// which runtime class made it.
class TTestRecorder : public TOCLAny {
 public:
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override {
    TOCLAny::CreateOfClass(cls, withList);
    class_ = cls;
    withList_ = withList;
  }
  Ref<IRTTIClass> GetInstanceType() override { return class_; }
  const TRTTIRuntimeClass* RuntimeClass() const override { return made_; }

  Ref<IRTTIClass> class_;
  bool withList_ = false;
  const TRTTIRuntimeClass* made_ = nullptr;
};
// The recorder's descriptors: "TFakeString" ... "TFakeTuple".
extern const TRTTIRuntimeClass kFakeString, kFakeStringDescendant, kFakeInteger, kFakeReal, kFakeBag, kFakeSequence,
    kFakeSet, kFakeTuple;

// Installs the stand-ins and makes a new registry; restores both after.
class TRuntimeFixture {
 public:
  TRuntimeFixture();
  ~TRuntimeFixture();

 private:
  TDiagnosticCapture quiet_;  // the registry's log lines, out of the test output
  TOCLValueClasses previous_;
};
