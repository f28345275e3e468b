// Slot calls and the property paths of native classes built on them.
#include <gtest/gtest.h>

#include "framework/json/jsonreader.h"
#include "zudaz/runtime/tests/model.h"
#include "zudaz/runtime/valueforms.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

class SlotCalls : public ::testing::Test {
 protected:
  SlotCalls() { RegisterTestModel({0, 1, 2, 3}, {0, 1, 2, 3}); }
  Ref<IRTTIProperty> Property(const Ref<IRTTIClass>& cls, const std::string& name) {
    return Supports<IRTTIProperty>(cls->Lookup(name, IRTTIProperty::IID));
  }

  TRuntimeFixture runtime_;
};

TEST_F(SlotCalls, ReachTheMethodAtTheRegisteredSlotThroughAnyInterface) {
  Ref<ITestLeaf> leafIntf(new TTestLeaf);
  Ref<IOCLAny> leaf = leafIntf;
  Ref<IOCLAny> viaQuery = Supports<IOCLAny>(leafIntf);  // any interface of the value serves
  Ref<IOCLAny> parent(new TTestNode);

  CallSlotSetter(leaf, parent, Property(gTestModel.node, "parent")->GetSetterIndex());
  Ref<IOCLAny> got;
  CallSlotGetter(viaQuery, 38, got);  // the node's getter
  EXPECT_EQ(got, parent);
  got = nullptr;
  CallSlotGetter(leaf, Property(gTestModel.leaf, "parent")->GetGetterIndex(), got);  // declared again: slot 48
  EXPECT_EQ(got, parent);
  CallSlotGetter(leaf, 50, got);  // the leaf's own method
  EXPECT_EQ(Supports<ITestLeaf>(got), leafIntf);

  // Arguments in order after the receiver; an absent one passes through.
  for (Ref<IOCLAny> argument : {parent, Ref<IOCLAny>()}) {
    Ref<IOCLAny> args[] = {leaf, argument};
    Ref<IOCLAny> result(new TOCLAny);
    CallSlotMethod(args, 1, 46, result);
    EXPECT_EQ(result, argument);
  }
  // Uniform methods of the System interfaces sit at their slots too.
  Ref<IOCLAny> same[] = {leaf, leaf};
  Ref<IOCLAny> result;
  CallSlotMethod(same, 1, 36, result);  // IOCLAny._EQ_
  EXPECT_EQ(result, Ref<IOCLAny>(OCLBoolean(true)));
  CallSlotGetter(leaf, 32, result);  // oclIsDefined
  EXPECT_EQ(result, Ref<IOCLAny>(OCLBoolean(true)));
}

TEST_F(SlotCalls, ExceptionsOfTheMethodReachTheCaller) {
  Ref<IOCLAny> node(new TTestNode);
  Ref<IOCLAny> result;
  try {
    CallSlotGetter(node, 47, result);
    FAIL() << "nothing raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "cannot negate <Node: TTestNode>");
  }
  EXPECT_FALSE(result);
}

TEST_F(SlotCalls, PropertyPathsReadAndWriteThroughSlots) {
  Ref<IOCLAny> node(new TTestNode);
  Ref<IOCLAny> parent(new TTestLeaf);
  node->SetPropertyByName("parent", parent);
  EXPECT_EQ(Ref<IOCLAny>(Supports<IOCLAny>(node->GetPropertyByName("parent"))), parent);
  EXPECT_EQ(Ref<IOCLAny>(Supports<IOCLAny>(node->GetPropertyValue(0))), parent);
  node->SetPropertyValue(0, nullptr);  // absent reaches the setter as absent
  EXPECT_FALSE(node->GetPropertyByName("parent"));
  EXPECT_FALSE(node->GetPropertyByName("nothing"));
  node->SetPropertyByName("nothing", parent);  // no such property: nothing happens

  try {
    node->SetPropertyByName("parent", Ref<IOCLAny>(new TOCLAny));
    FAIL() << "nothing raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "incompatible type for Node.parent := Any");
  }
}

TEST_F(SlotCalls, PropertyPathFailuresAreLoggedOrRaised) {
  Ref<IOCLAny> node(new TTestNode);
  node->SetInstanceType(gTestModel.kind);  // a class whose interface the value lacks
  Ref<IRTTIProperty> code = Property(gTestModel.kind, "code");
  Ref<IRTTIProperty> unbound(new TRTTIProperty("loose", gTestModel.node));

  TDiagnosticCapture log;
  TOCLAny* value = TOCLAny::Of(node.get());
  EXPECT_FALSE(value->GetProperty(code));
  EXPECT_FALSE(value->GetProperty(nullptr));
  node->SetInstanceType(nullptr);
  EXPECT_FALSE(value->GetProperty(unbound));
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "Internal OCL error: mismatching instance class and GUID for Kind.code " +
                               ITestKind::IID.ToString(),
                           "Internal OCL error: VMTIndex undefined for property Node.loose"}));
  EXPECT_EQ(ITestKind::IID.ToString().front(), '{');

  node->SetInstanceType(gTestModel.kind);
  try {
    value->SetProperty(code, nullptr);
    FAIL() << "nothing raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "Internal OCL error: mismatching Instance Type and GUID for Kind");
  }
  value->SetProperty(nullptr, node);  // nothing
}

// A getter alone gives a read-only property: writing it changes nothing.
TEST_F(SlotCalls, ReadOnlyPropertiesRefuseWrites) {
  Ref<IOCLAny> leaf(new TTestLeaf);
  Ref<IOCLAny> parent(new TTestNode);
  TDiagnosticCapture log;
  leaf->SetPropertyByName("parent", parent);  // the leaf's own "parent" has no setter
  EXPECT_FALSE(leaf->GetPropertyByName("parent"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"Internal OCL error: VMTIndex undefined for property Leaf.parent"});
}

// The value-form readers pass a read-only property over without the line
// a write of it logs; one that holds a value has it filled in place.
TEST_F(SlotCalls, ReadersPassReadOnlyPropertiesOverSilently) {
  Ref<IOCLAny> leaf(new TTestLeaf);
  TDiagnosticCapture log;
  TOCLAny::Of(leaf.get())->SetasCompactJSON(JSONParseString("{\"parent\": {\"#type\": \"Node\"}}"));
  EXPECT_FALSE(leaf->GetPropertyByName("parent"));
  EXPECT_EQ(log.lines, std::vector<std::string>{});
  EXPECT_TRUE(IsReadOnlyProperty(Property(gTestModel.leaf, "parent")));
  EXPECT_FALSE(IsReadOnlyProperty(Property(gTestModel.node, "parent")));
}

TEST_F(SlotCalls, NativePropertiesAreReadAndWrittenDirectly) {
  static Ref<IOCLAny> stored;
  static const TRTTIPropInfo direct{[](TOCLAny*) { return stored; },
                                    [](TOCLAny*, const Ref<IOCLAny>& v) { stored = v; }};
  Ref<IRTTIProperty> native(new TRTTIProperty("native", gTestModel.node));
  native->SetPropInfo(&direct);
  Ref<IOCLAny> node(new TTestNode);
  Ref<IOCLAny> plain(new TOCLAny);  // no type check on the direct path
  TOCLAny::Of(node.get())->SetProperty(native, plain);
  EXPECT_EQ(TOCLAny::Of(node.get())->GetProperty(native), plain);
  stored = nullptr;
}

TEST_F(SlotCalls, CreatePropertyStoresANewValueOfThePropertyType) {
  Ref<IOCLAny> node(new TTestNode);
  Ref<IRTTIClassInstance> made = node->CreateProperty("parent");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetInstanceType(), gTestModel.node);
  EXPECT_EQ(Ref<IRTTIClassInstance>(node->GetPropertyByName("parent")), made);
  EXPECT_FALSE(node->CreateProperty("nothing"));
}

TEST_F(SlotCalls, QueryHelpers) {
  Ref<IOCLAny> node(new TTestNode);
  EXPECT_EQ(Ref<IRTTIClassInstance>(QueryInterfaceOf(node, ITestNode::IID)), Ref<IRTTIClassInstance>(node));
  EXPECT_FALSE(QueryInterfaceOf(node, ITestLeaf::IID));
  EXPECT_FALSE(QueryInterfaceOf(nullptr, ITestNode::IID));
  EXPECT_EQ(ObjectOfInterface(node), node->GetasObject());
  EXPECT_EQ(ObjectOfInterface(nullptr), nullptr);
  EXPECT_EQ(TOCLAny::Of(node.get())->GetRefCount(), 1);  // the queries gave their references back
}

}  // namespace
