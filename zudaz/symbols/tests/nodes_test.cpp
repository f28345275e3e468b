/*
 * Checks the expression nodes of the symbol model: how literals parse and print their values,
 * which interfaces the kinds answer, and how nodes are written, read back, resolved and cleared.
 * The tests build small trees by hand, send them through XML or JSON, and compare child order,
 * type references and values with literal expectations. Type references tie the tests together:
 * XML reading is given a globals root and finds classes there, while JSON reading leaves
 * placeholders that a later Resolve swaps for the root's classes. Tests that create a root end by
 * calling Clear on it, after their last use of its classes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "capture.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"

namespace {
// An empty initializer gives an empty list, not a null one. The difference matters below: an empty
// list makes a node write its list element, while a null list can make it leave the element out.
Ref<IRTTIElementList> List(std::initializer_list<Ref<IRTTIElement>> items) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const Ref<IRTTIElement>& item : items) list->Add(item);
  return list;
}

// The literal starts with an empty name, so a name found on it later came from SetValueText.
// Callers that loop over kinds check the result before using it.
Ref<IRTTILiteral> Literal(const std::string& kind) { return Supports<IRTTILiteral>(CreateByKind("", kind)); }

// The node's attributes and children as a model file holds them.
std::unique_ptr<TXMLNode> Saved(const Ref<IRTTIElement>& element) {
  // The caller supplies the element and its tag; SaveToXML fills in attributes and children on it.
  auto node = std::make_unique<TXMLNode>("element");
  As<IRTTIXMLAdapter>(element)->SaveToXML(node.get());
  return node;
}

// The node made by Saved is a temporary that lives until the whole return expression is done, so
// the raw pointer stays valid while the copy is built.
Ref<IRTTIElement> ReadBack(const Ref<IRTTIElement>& element, const Ref<IRTTIGlobals>& root) {
  return CreateFromXMLNode(Saved(element).get(), root);
}

// Names come back in document order, so comparing them with a vector checks both which children
// were written and their sequence.
std::vector<std::string> ChildNames(const TXMLNode& node) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < node.Children().ElementCount(); ++i) names.push_back(node.Children().GetElement(i)->Name());
  return names;
}
}  // namespace

TEST(ExpressionNodes, LiteralValueTexts) {
  struct Case {
    const char* kind;
    const char* in;
    const char* out;  // nullptr: the text is refused with message
    // When out and message are both null, as for "2,5", the text must still be refused, but the
    // wording of the error is not compared.
    const char* message;
  };
  // Output is a normal form, not an echo: "TRUE" gives "true", "0" gives "false", and a
  // NullLiteral given "anything" still answers "null". Empty text is refused by an integer but
  // means "unknown" to a boolean. The two ends of the 64-bit range are covered by
  // -9223372036854775808, which is taken, and 9223372036854775808, one past the maximum, which is
  // refused.
  const Case cases[] = {
      {"IntegerLiteral", "2147483648", "2147483648", nullptr},  // folded constants outgrow 32 bits
      {"IntegerLiteral", "-5", "-5", nullptr},
      {"IntegerLiteral", "-9223372036854775808", "-9223372036854775808", nullptr},
      {"IntegerLiteral", "1e3", nullptr, "'1e3' is not a valid integer value"},
      {"IntegerLiteral", "$10", nullptr, "'$10' is not a valid integer value"},
      {"IntegerLiteral", "", nullptr, "'' is not a valid integer value"},
      {"IntegerLiteral", "9223372036854775808", nullptr, "'9223372036854775808' is not a valid integer value"},
      {"RealLiteral", "0.333333333333333333333", "0.333333333333333333", nullptr},
      {"RealLiteral", "2.5", "2.5", nullptr},
      {"RealLiteral", "INF", "INF", nullptr},
      {"RealLiteral", "-INF", "-INF", nullptr},
      {"RealLiteral", "NAN", "NAN", nullptr},
      {"RealLiteral", "2,5", nullptr, nullptr},
      {"BooleanLiteral", "TRUE", "true", nullptr},
      {"BooleanLiteral", "0", "false", nullptr},
      {"BooleanLiteral", "", "unknown", nullptr},
      {"BooleanLiteral", "maybe", nullptr, "bad StringToExtendedBoolean conversion: maybe"},
      {"StringLiteral", " a \"b\" ", " a \"b\" ", nullptr},
      {"NullLiteral", "anything", "null", nullptr},
      {"EnumLiteral", "red", "red", nullptr},
  };
  for (const Case& c : cases) {
    Ref<IRTTILiteral> literal = Literal(c.kind);
    // An ASSERT ends the test here, since the next lines would use the pointer.
    ASSERT_TRUE(literal) << c.kind;
    if (c.out) {
      literal->SetValueText(c.in);
      EXPECT_EQ(literal->GetValueText(), c.out) << c.kind << " " << c.in;
    } else {
      try {
        literal->SetValueText(c.in);
        // Reached only if SetValueText did not throw. An exception of another type is not caught
        // here and fails the test through the framework.
        ADD_FAILURE() << c.kind << " took " << c.in;
      } catch (const EConvertError& e) {
        if (c.message) EXPECT_EQ(e.Message(), c.message);
      }
    }
  }
  Ref<IRTTILiteral> enumLiteral = Literal("EnumLiteral");
  enumLiteral->SetValueText("green");
  // For an enumeration literal the value text is also the name: the node was created with an empty
  // name and now answers "green".
  EXPECT_EQ(enumLiteral->GetName(), "green");
  Ref<TRTTIRealLiteral> real(new TRTTIRealLiteral(nullptr, 0));
  real->SetValueText("INF");
  // Reading the number itself shows that "INF" became a real infinity and not merely remembered
  // text.
  EXPECT_TRUE(std::isinf(real->GetValue()));
}

TEST(ExpressionNodes, KindsAnswerTheirInterfaces) {
  struct Case {
    const char* kind;
    TGUID iid;
  };
  const Case cases[] = {
      {"Value", IRTTIValue::IID},           {"Literal", IRTTILiteral::IID},
      {"StringLiteral", IRTTILiteral::IID}, {"IntegerLiteral", IRTTILiteral::IID},
      {"RealLiteral", IRTTILiteral::IID},   {"BooleanLiteral", IRTTILiteral::IID},
      {"NullLiteral", IRTTILiteral::IID},   {"EnumLiteral", IRTTILiteral::IID},
      {"MethodCall", IRTTIMethodCall::IID}, {"PropertyRef", IRTTIPropertyRef::IID},
      {"CollectionMethod", IRTTICollectionMethod::IID}, {"Conditional", IRTTIConditional::IID},
      {"Factory", IRTTIFactory::IID},       {"TupleValue", IRTTITupleValue::IID},
      {"CollectionValue", IRTTICollectionValue::IID},   {"ClassLiteral", IRTTIClassLiteral::IID},
      {"Pragma", IRTTIPragma::IID},         {"Statements", IRTTIStatements::IID},
  };
  for (const Case& c : cases) {
    Ref<IRTTIElement> node = CreateByKind("n", c.kind);
    // The kind string must survive the trip through the factory, because it is what the "kind"
    // attribute holds in saved XML and JSON.
    EXPECT_EQ(RTTIKindOf(node), c.kind);
    EXPECT_TRUE(SupportsIID(node, c.iid)) << c.kind;
    EXPECT_TRUE(SupportsIID(node, IRTTIValue::IID)) << c.kind;
    EXPECT_EQ(node->GetName(), "n");
  }
  // The total covers kinds beyond the table above, so registering or removing any element kind
  // means changing this number.
  EXPECT_EQ(RegisteredElementKinds().size(), 27u);
  Ref<IRTTIDebugInfo> info(new TRTTIDebugInfo("a.zudaz", 12));
  EXPECT_EQ(info->GetSourceFile(), "a.zudaz");
  EXPECT_EQ(info->GetLine(), 12);
}

TEST(ExpressionNodes, SourceTextIsEmptyButForEnumerationLiterals) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  const Ref<IRTTIElement> nodes[] = {
      Ref<IRTTIElement>(new TRTTIStringLiteral(root->GetStringClass(), "x")),
      Ref<IRTTIElement>(new TRTTIMethodCall("abs", root->GetIntegerClass(), nullptr, nullptr, nullptr)),
      Ref<IRTTIElement>(new TRTTIPropertyRef("age", root->GetIntegerClass(), nullptr)),
  };
  for (const Ref<IRTTIElement>& node : nodes) {
    // The old content proves that GetSourceText overwrites its output argument: a version that
    // simply returned would leave "stale" behind.
    std::string text = "stale";
    node->GetSourceText(txZudaz, true, text, 2);
    EXPECT_EQ(text, "");
  }
  std::string text;
  Ref<IRTTIElement>(new TRTTIEnumLiteral("red", root->GetStringClass(), 0))->GetSourceText(txZudaz, true, text, 0);
  EXPECT_EQ(text, "red");
  root->Clear();
}

TEST(ExpressionNodes, MethodCallXMLFormAndReadingBack) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIMethod> method(new TRTTIMethod("max", nullptr, root->GetIntegerClass()));
  // The receiver is null, the first argument needs more than 32 bits, and the second has no type,
  // so one call covers three edge cases. The method is passed in so that its absence after reading
  // back means something.
  Ref<IRTTIMethodCall> call(new TRTTIMethodCall(
      "max", root->GetIntegerClass(), nullptr,
      List({Ref<IRTTIElement>(new TRTTIIntegerLiteral(root->GetIntegerClass(), 2147483648LL)),
            Ref<IRTTIElement>(new TRTTIValue(nullptr))}),
      method));
  auto node = Saved(call);
  EXPECT_EQ(node->GetAttribute("kind"), "MethodCall");
  EXPECT_EQ(node->GetAttribute("name"), "max");
  EXPECT_EQ(node->GetAttribute("type"), "Integer");
  EXPECT_FALSE(node->HasAttribute("annotation"));
  EXPECT_EQ(ChildNames(*node), (std::vector<std::string>{"classref", "params"}));
  TXMLNode* classref = node->FindChild("classref");
  // A null receiver is still written, as a bare classref with no attributes or children, and that
  // empty element is read back as null.
  EXPECT_EQ(classref->AttributeCount(), 0);
  EXPECT_EQ(classref->Children().Count(), 0);
  TXMLNode* params = node->FindChild("params");
  ASSERT_EQ(params->Children().ElementCount(), 2);
  EXPECT_EQ(params->Children().GetElement(0)->GetAttribute("value"), "2147483648");
  EXPECT_FALSE(params->Children().GetElement(1)->HasAttribute("type"));  // no ValueType, no "type"

  Ref<IRTTIMethodCall> back = Supports<IRTTIMethodCall>(CreateFromXMLNode(node.get(), root));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetClassRef(), nullptr);
  EXPECT_EQ(back->GetMethod(), nullptr);  // the code generator finds it again
  // The type was saved by name; reading with the root gives the root's own Integer object, without
  // a call to Resolve.
  EXPECT_EQ(back->GetValueType(), root->GetIntegerClass());
  ASSERT_EQ(back->GetParams()->Count(), 2);
  EXPECT_EQ(Supports<IRTTILiteral>(back->GetParams()->Get(0))->GetValueText(), "2147483648");
  EXPECT_EQ(Supports<IRTTIValue>(back->GetParams()->Get(1))->GetValueType(), nullptr);

  // Without an argument list only the receiver's child is written.
  Ref<IRTTIPropertyRef> self(new TRTTIPropertyRef("self", nullptr, nullptr));
  Ref<IRTTIMethodCall> bare(new TRTTIMethodCall("now", nullptr, self, nullptr, nullptr));
  auto bareNode = Saved(bare);
  EXPECT_EQ(ChildNames(*bareNode), (std::vector<std::string>{"classref"}));
  // The receiver's attributes sit directly on the classref element; there is no further element
  // around them.
  EXPECT_EQ(bareNode->FindChild("classref")->GetAttribute("name"), "self");
  // Unlike a call, a property reference built without a receiver writes no classref at all.
  EXPECT_EQ(ChildNames(*Saved(self)), std::vector<std::string>{});
  root->Clear();
}

TEST(ExpressionNodes, ChildrenOfEachKindInWrittenOrder) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  const Ref<IRTTIClass> integer = root->GetIntegerClass();
  // Makes a fresh literal on each call, so no two rows share a node.
  const auto value = [&] { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(integer, 1)); };
  struct Case {
    Ref<IRTTIElement> node;
    std::vector<std::string> children;
  };
  // Null parts are not treated alike. A collection method drops a null iterator, accum and params
  // but keeps classref; a conditional writes thenpart even when it is null; Statements writes
  // declaratives for a null list but drops a null returnvalue.
  const Case cases[] = {
      {Ref<IRTTIElement>(new TRTTICollectionMethod("iterate", integer, value(),
                                                   Ref<IRTTIProperty>(new TRTTIProperty("i", integer)),
                                                   Ref<IRTTIProperty>(new TRTTIProperty("acc", integer)),
                                                   List({value()}))),
       {"iterator", "accum", "classref", "params"}},
      {Ref<IRTTIElement>(new TRTTICollectionMethod("select", integer, nullptr, nullptr, nullptr, nullptr)),
       {"classref"}},
      {Ref<IRTTIElement>(new TRTTIConditional(integer, value(), nullptr, value())),
       {"condition", "thenpart", "elsepart"}},
      {Ref<IRTTIElement>(new TRTTIStatements(integer, nullptr, value())), {"declaratives", "returnvalue"}},
      {Ref<IRTTIElement>(new TRTTIStatements(integer, List({}), nullptr)), {"declaratives"}},
      {Ref<IRTTIElement>(new TRTTITupleValue(root->GetTupleClass(), List({}))), {"values"}},
      {Ref<IRTTIElement>(new TRTTICollectionValue(root->GetSequenceClass(), List({value()}))), {"elements"}},
      {Ref<IRTTIElement>(new TRTTIPragma(nullptr, "webservice", List({value()}))), {"pragmas"}},
      {Ref<IRTTIElement>(new TRTTIFactory(integer)), {}},
      {Ref<IRTTIElement>(new TRTTIClassLiteral(integer, "Integer")), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChildNames(*Saved(c.node)), c.children) << RTTIKindOf(c.node);
  auto pragma = Saved(cases[7].node);
  EXPECT_EQ(pragma->GetAttribute("directive"), "webservice");
  auto classLiteral = Saved(cases[9].node);
  EXPECT_EQ(classLiteral->GetAttribute("value"), "Integer");
  root->Clear();
}

TEST(ExpressionNodes, TupleReadBackRebuildsItsClassAndLogsMembers) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIProperty> a(new TRTTIProperty("a", root->GetIntegerClass()));
  a->SetPropertyValue(Ref<IRTTIValue>(new TRTTIIntegerLiteral(root->GetIntegerClass(), 3)));
  Ref<IRTTIProperty> b(new TRTTIProperty("b", root->GetStringClass()));
  Ref<IRTTITupleValue> tuple(new TRTTITupleValue(root->GetTupleClass(), List({a, b})));

  // Capture starts after the tuple is built, so it holds just what saving and reading back log.
  TDiagnosticCapture log;
  Ref<IRTTITupleValue> back = Supports<IRTTITupleValue>(ReadBack(tuple, root));
  ASSERT_TRUE(back);
  // Both members are logged in two full passes, a b a b, not a a b b.
  const std::vector<std::string> expected = {"Tuple.a Integer", "Tuple.b String", "Tuple.a Integer", "Tuple.b String"};
  EXPECT_EQ(log.lines, expected);
  Ref<IRTTIClass> cls = back->GetValueType();
  ASSERT_TRUE(cls);
  // The saved type name is "Tuple", yet the result is a new class of that name whose ancestor is
  // the root's Tuple. It is already resolved, and its members describe this one value.
  EXPECT_NE(cls, root->GetTupleClass());
  EXPECT_EQ(cls->GetName(), "Tuple");
  EXPECT_EQ(cls->GetAncestor(), root->GetTupleClass());
  EXPECT_TRUE(cls->GetIsTuple());
  EXPECT_TRUE(cls->GetResolved());
  EXPECT_EQ(cls->GetMembers()->Count(), 2);
  // The class member and the tuple value are the same object, so a change through one list shows
  // in the other.
  EXPECT_EQ(cls->GetMembers()->Get(0), back->GetValues()->Get(0));
  Ref<IRTTIProperty> backA = Supports<IRTTIProperty>(back->GetValues()->Get(0));
  EXPECT_EQ(Supports<IRTTILiteral>(backA->GetPropertyValue())->GetValueText(), "3");
  // This class is separate from the root's Tuple, so it gets its own Clear.
  cls->Clear();
  root->Clear();
}

TEST(ExpressionNodes, ResolveReplacesPlaceholdersInEveryPart) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> integer = root->GetIntegerClass();
  // Each call makes a new placeholder, so replacing the class in one node cannot fix another by
  // accident.
  const auto placeholder = [] { return NewPlaceholderClass("Integer"); };
  const auto leaf = [&] { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(placeholder(), 1)); };
  Ref<IRTTIValue> receiver = leaf(), argument = leaf(), condition = leaf(), thenPart = leaf(), elsePart = leaf();
  Ref<IRTTIProperty> iterator(new TRTTIProperty("i", placeholder()));
  Ref<IRTTIProperty> letVar(new TRTTIProperty("x", placeholder()));
  Ref<IRTTIValue> element = leaf(), ret = leaf();
  // Nests the parts at different depths: the call sits in the then branch, and the collection
  // method, with its source element, iterator and body, in the else branch. A single Resolve on
  // the outer node has to reach them.
  Ref<IRTTIValue> tree(new TRTTIStatements(
      placeholder(), List({letVar}),
      Ref<IRTTIValue>(new TRTTIConditional(
          placeholder(), condition,
          Ref<IRTTIValue>(new TRTTIMethodCall("m", placeholder(), receiver, List({argument}), nullptr)),
          Ref<IRTTIValue>(new TRTTICollectionMethod(
              "collect", placeholder(),
              Ref<IRTTIValue>(new TRTTICollectionValue(placeholder(), List({element}))), iterator, nullptr,
              List({ret})))))));
  // A resolved class is kept even when the root knows another of its name.
  Ref<IRTTIClass> own(new TRTTIClass("Integer"));
  // Being resolved is what protects this class: its name matches the root's Integer, and it is
  // still left in place.
  own->SetResolved(true);
  Ref<IRTTIValue> kept(new TRTTIIntegerLiteral(own, 1));

  tree->Resolve(root);
  kept->Resolve(root);
  EXPECT_TRUE(tree->GetResolved());
  EXPECT_EQ(tree->GetValueType(), integer);
  for (const Ref<IRTTIValue>& v : {receiver, argument, condition, element, ret}) {
    EXPECT_TRUE(v->GetResolved());
    EXPECT_EQ(v->GetValueType(), integer);
  }
  // Iterators and let variables are properties, not values, so their class is read through
  // GetPropertyType.
  EXPECT_EQ(iterator->GetPropertyType(), integer);
  EXPECT_EQ(letVar->GetPropertyType(), integer);
  EXPECT_EQ(kept->GetValueType(), own);
  // An unknown name stays a placeholder.
  Ref<IRTTIValue> unknown(new TRTTIValue(NewPlaceholderClass("Nowhere")));
  unknown->Resolve(root);
  // A failed lookup does not throw and does not null the type; callers have to test GetResolved.
  EXPECT_FALSE(unknown->GetValueType()->GetResolved());
  root->Clear();
}

TEST(ExpressionNodes, ClearDropsTypeReceiverAndArguments) {
  // Compared with a starting count instead of zero, so elements already alive do not matter.
  const int64_t before = LiveRTTIElementCount();
  {
    Ref<IRTTIClass> cls(new TRTTIClass("C"));
    Ref<IRTTIValue> argument(new TRTTIValue(cls));
    Ref<IRTTIElementList> params = List({argument});
    Ref<IRTTIMethodCall> call(new TRTTIMethodCall("m", cls, Ref<IRTTIValue>(new TRTTIValue(cls)), params, nullptr));
    // A class whose member holds the call through its initial value: a cycle.
    Ref<IRTTIProperty> property(new TRTTIProperty("p", cls));
    property->SetPropertyValue(call);
    cls->AddMember(property);
    call->Clear();
    EXPECT_EQ(call->GetValueType(), nullptr);
    EXPECT_EQ(call->GetClassRef(), nullptr);
    // Clear empties the very list that was passed in and clears the argument too, so a list or
    // argument shared with another node would lose its content there as well.
    EXPECT_EQ(params->Count(), 0);
    EXPECT_EQ(argument->GetValueType(), nullptr);
    // Clearing the call removes its own references to the class, but property p is still a member
    // of the class and has it as its type. Emptying the class breaks that remaining cycle.
    cls->Clear();
  }
  // Checked outside the block, once the local references are gone; a surplus means a cycle
  // survived.
  EXPECT_EQ(LiveRTTIElementCount(), before);
}

TEST(ExpressionNodes, JSONForm) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIMethodCall> call(new TRTTIMethodCall(
      "f", root->GetRealClass(), Ref<IRTTIValue>(new TRTTIPropertyRef("self", nullptr, nullptr)),
      List({Ref<IRTTIElement>(new TRTTIRealLiteral(root->GetRealClass(), 2.5L))}), nullptr));
  // Set so that its loss can be seen: the names below hold no annotation, and the call read back
  // answers an empty one.
  call->SetAnnotation("lost");
  Ref<IJSONObject> json = As<IJSONObject>(As<IRTTIJSONAdapter>(call)->GetAsJSON());
  std::vector<std::string> names;
  for (int32_t i = 0; i < json->Count(); ++i) names.push_back(json->GetName(i));
  // The comparison fixes the order of the names too, with the node's own attributes before its
  // child parts.
  EXPECT_EQ(names, (std::vector<std::string>{"name", "kind", "type", "classref", "params"}));
  EXPECT_EQ(json->GetString("kind"), "MethodCall");
  EXPECT_EQ(json->GetString("type"), "Real");
  Ref<IJSONObject> literal = As<IJSONObject>(json->FindArray("params")->GetItem(0));
  EXPECT_EQ(literal->GetString("value"), "2.5");

  // No root is passed here, unlike when reading XML, so the type can be no more than a name until
  // Resolve.
  Ref<IRTTILiteral> back = Supports<IRTTILiteral>(CreateFromJSON(literal));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetValueText(), "2.5");
  Ref<IRTTIClass> type = back->GetValueType();
  EXPECT_EQ(type->GetName(), "Real");
  EXPECT_NE(type, root->GetRealClass());  // a placeholder until Resolve
  EXPECT_FALSE(type->GetResolved());
  back->Resolve(root);
  EXPECT_EQ(back->GetValueType(), root->GetRealClass());
  Ref<IRTTIMethodCall> callBack = Supports<IRTTIMethodCall>(CreateFromJSON(json));
  EXPECT_EQ(callBack->GetAnnotation(), "");
  EXPECT_EQ(callBack->GetName(), "f");
  root->Clear();
}
