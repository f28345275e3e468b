// The value base: text forms, error chains, identity, property names,
// CreateInstance by kind and the class-level constructors.
#include <gtest/gtest.h>

#include "zudaz/runtime/tests/model.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

class ValueBase : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the registry that the tests use
  // without initialising it themselves is set up and torn down around each one.
  TRuntimeFixture runtime_;
};

// A class symbol of the registry's symbol table, for kinds the System lacks.
Ref<IRTTIClass> ClassOfKind(const std::string& name, int kind, const TGUID& guid = MakeGUID("{0D1E2F30-4152-4637-8899-AABBCCDDEEF0}")) {
  Ref<IRTTIClass> cls(new TRTTIClass(name));
  cls->SetClassKind(static_cast<TRTTIClassKind>(kind));
  cls->SetGUID(guid);
  return cls;
}

TEST_F(ValueBase, TextFormsAndErrorChains) {
  Ref<IOCLAny> plain(new TOCLAny);
  Ref<IOCLAny> failed = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "m");
  // An empty message still yields an undefined value: what counts is that an exception is
  // attached, not what it says.
  Ref<IOCLAny> empty = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "");
  Ref<IOCLAny> chained = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "first");
  // Each exception owns the next through its unique_ptr. The message getter walks the chain and
  // joins the texts with " | ", giving "first | second | third".
  chained->GetExceptions()->Next = std::make_unique<TInternalOCLException>("second");
  chained->GetExceptions()->Next->Next = std::make_unique<TInternalOCLException>("third");

  struct Case {
    const char* what;
    Ref<IOCLAny> value;
    bool undefined;
    // The text form of an undefined value is a null marker followed by a blank and the message, so
    // an empty message leaves a trailing blank that the comparison includes.
    std::string message, text;
  } cases[] = {
      {"defined", plain, false, "", "<Any: TOCLAny>"},
      {"with a message", failed, true, "m", "null< Any: TOCLAny> m"},
      {"with an empty message", empty, true, "", "null< Any: TOCLAny> "},
      {"a chain", chained, true, "first | second | third", "null< Any: TOCLAny> first | second | third"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value->GetunDefined(), c.undefined);
    EXPECT_EQ(c.value->GetExceptionMessage(), c.message);
    EXPECT_EQ(c.value->GetasString(), c.text);
    EXPECT_EQ(c.value->Display(), c.text);
    EXPECT_EQ(c.value->GetasToken(), c.text);
    // oclIsDefined is the inverse of GetunDefined for these cases; a null value, tested further
    // down, breaks that symmetry.
    EXPECT_EQ(c.value->oclIsDefined()->GetasExtendedBoolean(), c.undefined ? rtti_false : rtti_true);
  }
  EXPECT_EQ(plain->GetExceptions(), nullptr);
}

TEST_F(ValueBase, IdentityComparisonAndSharedBooleans) {
  // Both values have the same class and the same message, so nothing but object identity can tell
  // them apart in the checks below.
  Ref<IOCLAny> a = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "x");
  Ref<IOCLAny> b = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "x");
  EXPECT_TRUE(a->isEqual(a));
  EXPECT_FALSE(a->isEqual(b));
  EXPECT_FALSE(a->isEqual(nullptr));
  EXPECT_EQ(a->_EQ_(a), OCLBoolean(true));  // the shared objects themselves
  EXPECT_EQ(a->_EQ_(b), OCLBoolean(false));
  EXPECT_EQ(a->_NE_(b), OCLBoolean(true));
  EXPECT_EQ(a->oclIsInState(nullptr), OCLBoolean(false));
  // Undefined and unknown are separate states. The undefined Boolean reads as rtti_unknown and is
  // undefined as well, while the extended Boolean made from rtti_unknown reads the same and still
  // counts as a defined value.
  EXPECT_TRUE(OCLUndefinedBoolean()->GetunDefined());
  EXPECT_EQ(OCLUndefinedBoolean()->GetasExtendedBoolean(), rtti_unknown);
  EXPECT_EQ(OCLExtendedBoolean(rtti_unknown)->GetasExtendedBoolean(), rtti_unknown);
  EXPECT_FALSE(OCLExtendedBoolean(rtti_unknown)->GetunDefined());
}

TEST_F(ValueBase, InternalErrorsRaiseTheRuntimeException) {
  Ref<IOCLAny> plain(new TOCLAny);
  // The base value also answers for the class value interface, which is how GetclassType can be
  // reached on an object that does not implement it properly.
  Ref<IOCLT> asT = Supports<IOCLT>(plain);
  const struct {
    const char* message;
    // The lambdas capture by reference, so plain and asT must outlive the table, and nothing runs
    // until the loop calls it.
    std::function<void()> call;
  } cases[] = {
      {"Internal error:  should not call classType from TOCLAny class.", [&] { asT->GetclassType(); }},
      {"Internal OCL error: should not call oclAsType() directly.", [&] { plain->oclAsType(nullptr); }},
      {"Data type can't be sorted.", [&] { plain->_LessThan(plain); }},
      {"Internal Error: Zudaz Class is nil - has class registry been initialized?",
       [&] { TOCLAny::CreateInstance(nullptr); }},
      {"Internal error: undefined class kind (Vague)", [&] { TOCLAny::CreateInstance(ClassOfKind("Vague", 0)); }},
      {"null GUID for Zudaz Class Blank",
       [&] { TOCLAny::Construct<TOCLAny>(ClassOfKind("Blank", ckAny, TGUID()), true); }},
      {"Internal Error: Zudaz Class is nil - has class registry been initialized?",
       [&] { plain->ClassFactory("NoSuchClass"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.call();
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first
      // one.
      ADD_FAILURE() << "nothing raised";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.ClassName(), "EOCLException");
    }
  }
  // Handlers that catch the general Exception, as Outcome in values.h does, depend on this
  // inheritance.
  static_assert(std::is_base_of_v<Exception, EOCLException>);
}

TEST_F(ValueBase, CreateInstanceChoosesTheRuntimeClassByKind) {
  Ref<IRTTIGlobals> globals = OCLClassRegistry().Globals();
  Ref<IRTTIClass> textWithParts = ClassOfKind("Coded", ckString);
  // Kind and ancestor match the built-in String; the one added property is what moves the choice
  // from TFakeString to TFakeStringDescendant.
  textWithParts->SetAncestor(globals->GetStringClass());
  textWithParts->GetMembers()->Add(Ref<IRTTIProperty>(new TRTTIProperty("code", globals->GetStringClass())));
  // This class has no registered implementation, so a value of kind Any falls back to the tuple
  // class.
  Ref<IRTTIClass> record = ClassOfKind("Record", ckAny);
  // Must run before the table below is built, because the table copies its class references out of
  // gTestModel at that point.
  RegisterTestModel({0, 1, 2, 3}, {0, 1, 2, 3});

  // The kinds at the two ends of the range differ: a kind above Boolean, such as 9, gives a
  // TOCLNull, while kind 0 raises, as the test of internal errors shows.
  const struct {
    const char* what;
    Ref<IRTTIClass> cls;
    const char* runtimeClass;
  } cases[] = {
      {"String", globals->GetStringClass(), "TFakeString"},
      {"String with properties", textWithParts, "TFakeStringDescendant"},
      {"Integer", globals->GetIntegerClass(), "TFakeInteger"},
      {"Real", globals->GetRealClass(), "TFakeReal"},
      {"Boolean", globals->GetBooleanClass(), "TTestBoolean"},
      {"Any without implementation", record, "TFakeTuple"},
      {"plain Bag", globals->GetBagClass(), "TFakeBag"},
      {"plain Set", globals->GetSetClass(), "TFakeSet"},
      {"registered class", gTestModel.node, "TTestNode"},
      {"registered descendant", gTestModel.leaf, "TTestLeaf"},
      {"registered sequence", gTestModel.nodeSeq, "TFakeSequence"},
      {"kind above Boolean", ClassOfKind("Odd", 9), "TOCLNull"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IOCLAny> value = TOCLAny::CreateInstance(c.cls);
    ASSERT_TRUE(value);
    EXPECT_STREQ(value->RuntimeClass()->name, c.runtimeClass);
    // Values that are not recorders skip these checks. The recorders confirm that the constructor
    // received the very class asked for and the flag for creating its lists.
    if (auto* recorder = dynamic_cast<TTestRecorder*>(value->GetasObject())) {
      EXPECT_EQ(recorder->class_, c.cls);
      EXPECT_TRUE(recorder->withList_);
    }
  }
}

TEST_F(ValueBase, NullValuesAreNeitherDefinedNorUndefined) {
  Ref<IOCLAny> null = TOCLAny::NullIfAbsent(nullptr);
  Ref<IOCLAny> plain(new TOCLAny);
  EXPECT_EQ(null->RuntimeClass(), &TOCLNull::kRuntimeClass);
  EXPECT_EQ(TOCLAny::NullIfAbsent(plain), plain);
  // A null value carries no error, so it is not undefined, and yet oclIsDefined answers false.
  // Code that needs a usable value cannot rely on GetunDefined alone.
  EXPECT_FALSE(null->GetunDefined());
  EXPECT_EQ(null->oclIsDefined(), OCLBoolean(false));
  EXPECT_EQ(null->GetasString(), "<Any: TOCLNull>");
}

TEST_F(ValueBase, ClassValuesKindsAndFactory) {
  RegisterTestModel({0, 1, 2, 3}, {0, 1, 2, 3});
  Ref<IOCLAny> leaf(new TTestLeaf);
  Ref<IOCLT> type = leaf->oclType();
  EXPECT_EQ(type->GetclassType(), gTestModel.leaf);
  // The class value has two classes: the one it stands for, here the leaf, and its own, the System
  // class for class values.
  EXPECT_EQ(type->GetInstanceType(), OCLSystemClass(scT));

  // Made by hand, since oclType would need an instance of each class. It stands for nothing until
  // SetclassType is called.
  Ref<IOCLT> nodeType = Supports<IOCLT>(NewOCLValue(&TTestClassValue::kRuntimeClass, nullptr, true));
  nodeType->SetclassType(gTestModel.node);
  Ref<IOCLT> kindType = Supports<IOCLT>(NewOCLValue(&TTestClassValue::kRuntimeClass, nullptr, true));
  kindType->SetclassType(gTestModel.kind);
  EXPECT_EQ(leaf->oclIsKindOf(nodeType), OCLBoolean(true));
  EXPECT_EQ(leaf->oclIsKindOf(kindType), OCLBoolean(false));
  // The relation runs one way: a leaf is a kind of node, but a node is not a kind of leaf.
  EXPECT_EQ(Ref<IOCLAny>(new TTestNode)->oclIsKindOf(type), OCLBoolean(false));

  // Plain and qualified names, through the registry's symbol table.
  for (const char* name : {"Leaf", "Test::Leaf"}) {
    SCOPED_TRACE(name);
    Ref<IRTTIClassInstance> made = leaf->ClassFactory(name);
    EXPECT_EQ(made->GetInstanceType(), gTestModel.leaf);
    EXPECT_TRUE(Supports<ITestLeaf>(made));
  }
}

TEST_F(ValueBase, PropertyNamesAndMissingSetter) {
  Ref<IRTTIGlobals> globals = OCLClassRegistry().Globals();
  Ref<IRTTIClass> three = ClassOfKind("Three", ckAny);
  three->SetAncestor(globals->GetAnyClass());
  for (const char* name : {"a", "b", "c"})
    three->GetMembers()->Add(Ref<IRTTIProperty>(new TRTTIProperty(name, globals->GetStringClass())));
  Ref<IOCLAny> node(new TTestNode);
  // Replaces the class the node reports, so the names below come from the three members just
  // added, in the order of adding.
  node->SetInstanceType(three);
  EXPECT_EQ(node->GetPropertyCount(), 3);
  EXPECT_EQ(node->GetPropertyName(0), "a");
  EXPECT_EQ(node->GetPropertyName(2), "c");
  // An index outside 0 to 2 does not raise; it yields a made-up name built from the index,
  // negative ones included.
  EXPECT_EQ(node->GetPropertyName(7), "property_7");
  EXPECT_EQ(node->GetPropertyName(-1), "property_-1");

  // Created only now, so that the log holds nothing from the set-up above and can be compared as a
  // whole.
  TDiagnosticCapture log;
  Ref<IOCLAny> plain(new TOCLAny);
  plain->SetasString("x");
  // Setting the token ends in the same diagnostic as setting the string, hence two equal lines
  // that both name asString.
  plain->SetasToken("y");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"no asString setter defined for class=Any",
                                                 "no asString setter defined for class=Any"}));
  EXPECT_EQ(plain->GetasString(), "<Any: TOCLAny>");
}

TEST(ValueRegistry, UseBeforeInitialisationRaises) {
  // This test has no fixture, so it drops whatever registry an earlier test may have left and does
  // not depend on the order of the tests.
  ReleaseOCLClassRegistry();
  try {
    OCLClassRegistry();
    FAIL() << "nothing raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "Internal Error: OCL Registry has not been initialized.");
  }
  // Unlike OCLClassRegistry, these helpers do not raise without a registry; they return an empty
  // reference, which callers have to expect.
  EXPECT_FALSE(OCLSystemClass(scAny));
  EXPECT_FALSE(OCLBoolean(true));
}

}  // namespace
