// The machine without the code generator: text forms, the stack, frames of
// hand-assembled programs, errors as values, the stack cap and web-service
// methods against a fake client.
#include <gtest/gtest.h>

#include <new>

#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/webserviceintf.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/tests/capture.h"
#include "zudaz/vm/instructions.h"

namespace {

// Runs small programs, emitted instruction by instruction, and checks what Execute returns, what
// the results tuple receives, and whether stack and program counter return to -1. Execute pushes
// the context, RunAt pushes the return address above it, and the code starts at address 0, so a
// main frame finds its context at local -2. Errors raised in a run come back as undefined values
// carrying a message, which the tests compare. Every test gets its own class registry from the
// fixture, and it has to exist before a class or value is asked for.
class VM : public ::testing::Test {
 protected:
  VM() { InitOCLClassRegistry(); }
  ~VM() override { ReleaseOCLClassRegistry(); }

  Ref<IRTTIClass> Integer() { return OCLSystemClass(scInteger); }
  // A results tuple of a class of its own.
  Ref<IOCLAny> NewResults() {
    // SetResult adds a member to the instance type of the results value for each name it stores. A
    // shared tuple class would gather the names of other runs, so each call makes a new one.
    Ref<IRTTIClass> cls(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    cls->SetIsTuple(true);
    classes_.push_back(cls);
    return NewOCLValue(OCLValueClasses().tuple, cls, true);
  }
  int64_t IntOf(const Ref<IRTTIClassInstance>& value) { return As<IOCLInteger>(value)->GetasInt64(); }
  // Resolves the member by name and argument classes; a null argClass looks it up with an empty
  // argument list. An unresolved name gives 0, which is why the callers check for a slot above 0
  // before they build a program with it.
  int32_t Slot(const Ref<IRTTIClass>& cls, const std::string& name, const Ref<IRTTIClass>& argClass = nullptr) {
    Ref<IRTTIElementList> args(new TRTTIElementList);
    if (argClass) args->Add(Ref<IRTTIElement>(new TRTTIValue(argClass)));
    Ref<IRTTIMethod> m = cls->ResolveMember(name, args);
    return m ? m->GetSlotIndex() : 0;
  }

  std::vector<Ref<IRTTIClass>> classes_;
  // As a member it is constructed before the fixture's constructor body and destroyed after its
  // destructor body, so it exists while the registry is set up and released.
  TDiagnosticCapture diagnostics_;
};

// Entries are paired with their texts by position: an instruction added to one array needs its
// text at the same index in the other.
TEST_F(VM, TextForms) {
  Ref<IRTTIClass> cls(new TRTTIClass("Foo"));
  const TGUID unknown = MakeGUID("{11111111-2222-3333-4444-555555555555}");
  Ref<IRTTIMethod> method(new TRTTIMethod("lookup"));
  Ref<IRTTIPragma> pragma(new TRTTIPragma(nullptr, "webservice", Ref<IRTTIElementList>(new TRTTIElementList)));
  // The operands probe the edges of the formatting: an integer beyond 32 bits, a fraction without
  // an exact decimal form, all three extended booleans, and an interface id that has a known name
  // beside one that has none.
  std::unique_ptr<TZudazInstruction> set[] = {
      std::make_unique<T_LDL>(-3),
      std::make_unique<T_STL>(2),
      std::make_unique<T_ICONST>(-9000000000LL),
      std::make_unique<T_RCONST>(0.5L),
      std::make_unique<T_RCONST>(1.0L / 3),
      std::make_unique<T_BCONST>(rtti_false),
      std::make_unique<T_BCONST>(rtti_true),
      std::make_unique<T_BCONST>(rtti_unknown),
      std::make_unique<T_SCONST>("a b"),
      std::make_unique<T_CCONST>(cls),
      std::make_unique<T_NULL>(),
      std::make_unique<T_NATIVE_METHOD>(false, "abs", 0, Integer(), 42),
      std::make_unique<T_PROPERTY_GET>(3, IOCLInteger::IID),
      std::make_unique<T_PROPERTY_GET>(0, unknown),
      std::make_unique<T_PROPERTY_SET>(1),
      std::make_unique<T_LOCALVAR>("$SCOPE2.x"),
      std::make_unique<T_BRFL>(7, 9),
      std::make_unique<T_BRUN>(12),
      std::make_unique<T_CONSTRUCTOR>(OCLSystemClass(scSequence)),
      std::make_unique<T_ADD_ELEMENT>(),
      std::make_unique<T_ITERATE>(2, IOCLInteger::IID, 1, 14),
      std::make_unique<T_SELECT>(nullptr, IOCLInteger::IID, 1, nullptr, 5),
      std::make_unique<T_REJECT>(nullptr, IOCLInteger::IID, 1, nullptr, 5),
      std::make_unique<T_EXISTS>(IOCLInteger::IID, 1, 6),
      std::make_unique<T_FORALL>(IOCLInteger::IID, 1, 6),
      std::make_unique<T_COLLECT>(nullptr, IOCLInteger::IID, 1, nullptr, nullptr, 8),
      std::make_unique<T_SORTEDBY>(nullptr, IOCLInteger::IID, 1, nullptr, 9),
      std::make_unique<T_ENTER>(1),
      std::make_unique<T_EXIT>(1),
      std::make_unique<T_RETURN>(0),
      std::make_unique<T_CALL>(20),
      std::make_unique<T_FACTORY>(Integer()),
      std::make_unique<T_EXTERNAL_METHOD>(method, 0, pragma),
      std::make_unique<T_ASTYPE>(),
      std::make_unique<T_ISDEFINED>(),
  };
  // The text is not a plain dump of the constructor's arguments. NATIVE_METHOD prints slot 42
  // before the argument count 0, the iterators print just their last operand, EXIT appears as
  // LEAVE without its operand, and 1/3 is cut to 15 digits.
  const char* const expected[] = {
      "LDL -3",
      "STL 2",
      "ICONST -9000000000",
      "RCONST 0.5",
      "RCONST 0.333333333333333",
      "BCONST false",
      "BCONST true",
      "BCONST unknown",
      "SCONST a b",
      "CCONST Foo",
      "NULL",
      "NATIVE_METHOD abs 42 0",
      "PROPERTY_GET 3 {7BA8AA21-21C8-44A8-B1FA-E708342353CD} IOCLInteger",
      "PROPERTY_GET 0 {11111111-2222-3333-4444-555555555555} <unknown>",
      "PROPERTY_SET 1",
      "LOCALVAR $SCOPE2.x",
      "BRFL 7 9",
      "BRUN 12",
      "CONSTRUCTOR Sequence(T) TOCLSequence",
      "ADD_ELEMENT",
      "ITERATE 14",
      "SELECT 5",
      "REJECT 5",
      "EXISTS 6",
      "FORALL 6",
      "COLLECT 8",
      "SORTEDBY 9",
      "ENTER 1",
      "LEAVE",
      "RETURN 0",
      "CALL 20",
      "FACTORY TOCLInteger",
      "EXTERNAL_METHOD lookup [webservice ]",
      "ASTYPE",
      "ISDEFINED",
  };
  // Has to stop the test on a mismatch, because the loop indexes both arrays by the length of the
  // first.
  ASSERT_EQ(std::size(set), std::size(expected));
  for (size_t i = 0; i < std::size(set); ++i) EXPECT_EQ(set[i]->Text(), expected[i]);
  cls->Clear();
}

TEST_F(VM, ConstructorOperands) {
  Ref<IRTTIClass> model(new TRTTIClass("Model", OCLSystemClass(scAny)));
  Ref<IRTTIClass> tuple(new TRTTIClass("Tuple"));
  tuple->SetIsTuple(true);
  // With no superclass and no tuple flag, the Integer passed as third argument is what makes this
  // class a collection. Loose has none of these and falls back to the value base.
  Ref<IRTTIClass> list(new TRTTIClass("List", nullptr, Integer()));
  Ref<IRTTIClass> loose(new TRTTIClass("Loose"));
  const TOCLValueClasses& v = OCLValueClasses();
  // Pairs a class with the runtime class and interface id that T_CONSTRUCTOR must derive from it
  // when it is built; no program is run here.
  struct Case {
    Ref<IRTTIClass> cls;
    const TRTTIRuntimeClass* rc;
    TGUID iid;
  } cases[] = {
      {OCLSystemClass(scAny), &TOCLAny::kRuntimeClass, IOCLAny::IID},  // Any itself stays the value base
      {model, v.tuple, IOCLTuple::IID},                               // a class under Any becomes a tuple
      {Integer(), v.integer, IOCLInteger::IID},
      {OCLSystemClass(scSequence), v.sequence, IOCLSequence::IID},
      {tuple, v.tuple, IOCLTuple::IID},
      {list, v.collection, IOCLCollection::IID},
      {loose, &TOCLAny::kRuntimeClass, IOCLAny::IID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->GetName());
    T_CONSTRUCTOR constructor(c.cls);
    EXPECT_EQ(constructor.ImplementingClass, c.rc);
    EXPECT_EQ(constructor.InterfaceId, c.iid);
  }
  for (auto& cls : {model, tuple, list, loose}) cls->Clear();
}

TEST_F(VM, StackKeepsIndexesWhileGrowing) {
  Ref<TZudazVM> vm(new TZudazVM);
  // The stack starts with 16 entries and doubles, so 100 pushes take it through 32 and 64 to 128.
  // Mixing integers and values shows that the parallel arrays grow together and keep their
  // indexes.
  for (int i = 0; i < 100; ++i) {
    if (i % 3 == 0)
      vm->PushInt(i);
    else
      vm->Push(TOCLInteger::Create(i));
  }
  EXPECT_EQ(vm->Top(), 99);
  // Reading back repeats the push pattern in reverse, since the caller has to choose PopInt or Pop
  // by the kind of entry that was pushed.
  for (int i = 99; i >= 0; --i) {
    if (i % 3 == 0)
      EXPECT_EQ(vm->PopInt(), i);
    else
      EXPECT_EQ(IntOf(vm->Pop()), i);
  }
  EXPECT_EQ(vm->Top(), -1);
  // Reserve marks the entries as values but does not clear them. The nulls expected below
  // therefore depend on Pop having moved the earlier values out.
  vm->Reserve(40);
  for (int k = 0; k <= 39; ++k) EXPECT_FALSE(vm->PeekAt(k)) << k;  // reserved entries hold null
  vm->Drop(40);
  EXPECT_EQ(vm->Top(), -1);
}

TEST_F(VM, CallAtBeforeExecuteRunsNothing) {
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ICONST>(1);
  // CallAt answers null until Execute has set running_, and it does so before pushing a return
  // address, so neither the stack nor the step count changes.
  EXPECT_FALSE(vm->CallAt(0));
  EXPECT_EQ(vm->Top(), -1);
  EXPECT_EQ(vm->Steps(), 0u);
}

// main: Self.twice(21); twice(x) = x + x, generated by hand.
TEST_F(VM, FramesOfAHandAssembledCall) {
  Ref<TZudazVM> vm(new TZudazVM);
  const int32_t add = Slot(Integer(), "+", Integer());
  ASSERT_GT(add, 0);
  // Main enters with 2 because it uses local 1; frames without a local of their own enter with 1.
  vm->Emit<T_ENTER>(2);                 // 0
  vm->Emit<T_LDL>(-2);                  // 1 Self
  vm->Emit<T_ICONST>(21);               // 2
  // Call targets are absolute code addresses, which is why the lines are numbered. An instruction
  // inserted before address 8 moves the callee, and this operand has to follow.
  vm->Emit<T_CALL>(8);                  // 3
  // Stores the call's result in the results tuple under "y" and leaves it on the stack, where the
  // STL after it picks up the same 42.
  vm->Emit<T_LOCALVAR>("y");            // 4
  vm->Emit<T_STL>(1);                   // 5
  vm->Emit<T_LDL>(1);                   // 6
  vm->Emit<T_EXIT>(1);                  // 7
  vm->Emit<T_ENTER>(1);                 // 8 twice: Self -3, x -2
  vm->Emit<T_LDL>(-2);                  // 9
  vm->Emit<T_LDL>(-2);                  // 10
  vm->Emit<T_NATIVE_METHOD>(false, "_ADD_", 1, Integer(), add);  // 11
  // The operand counts the entries below the return address to remove: Self and x here, just the
  // context in main. The sum, 21 + 21 = 42, takes their place.
  vm->Emit<T_EXIT>(2);                  // 12
  Ref<IOCLAny> results = NewResults();
  Ref<IOCLAny> value = vm->Execute(TOCLString::Create("ctx"), results);
  EXPECT_EQ(IntOf(value), 42);
  EXPECT_EQ(IntOf(results->GetPropertyByName("y")), 42);
  EXPECT_EQ(IntOf(results->GetPropertyByName("_Result_")), 42);
  EXPECT_EQ(vm->Top(), -1);  // the result took the context's place and was popped
  // Execute sets the counter to -1 before it starts, so -1 is the return address of the outermost
  // frame and reaching it ends the loop.
  EXPECT_EQ(vm->PC(), -1);
  EXPECT_EQ(vm->Steps(), 13u);  // 0-3, 8-12, 4-7: each instruction run once
}

// A program that runs past its last instruction raises; the run is answered
// with that error, its steps are counted, and the next run starts clean.
TEST_F(VM, ARunPastTheCodeRaisesAndCountsTheStepsItRan) {
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ENTER>(1);    // 0
  vm->Emit<T_ICONST>(7);   // 1, then nothing leaves the frame
  // The step count adds up over runs, giving 2 and then 4. The second run also shows that the
  // frame left open by the first was unwound.
  for (int run = 1; run <= 2; ++run) {
    Ref<IOCLAny> value = vm->Execute(TOCLString::Create("ctx"), nullptr);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->GetunDefined());
    EXPECT_EQ(value->GetExceptionMessage(), "code address out of range: 2");
    EXPECT_EQ(vm->Steps(), 2u * run);
    EXPECT_EQ(vm->Top(), -1);
    EXPECT_EQ(vm->PC(), -1);
  }
}

TEST_F(VM, BranchesOnDefiniteBooleansOnly) {
  // Null and an Integer share a message because neither yields an IOCLBoolean, whereas an unknown
  // Boolean is one and gets a message of its own.
  struct Case {
    Ref<IOCLAny> condition;
    std::string expected;  // the value's text
  } cases[] = {
      {OCLBoolean(true), "then"},
      {OCLBoolean(false), "else"},
      {OCLExtendedBoolean(rtti_unknown), "unknown value in IF expression"},
      {nullptr, "undefined value in IF expression"},
      {TOCLInteger::Create(1), "undefined value in IF expression"},
  };
  for (const Case& c : cases) {
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);       // 0
    vm->Emit<T_LDL>(-2);        // 1 the condition is the context
    // Address 5 is the else branch and 6 the EXIT behind both branches. True falls through to 3
    // and jumps over the else at 4; false goes on at 5.
    vm->Emit<T_BRFL>(5, 6);     // 2
    vm->Emit<T_SCONST>("then"); // 3
    vm->Emit<T_BRUN>(6);        // 4
    vm->Emit<T_SCONST>("else"); // 5
    vm->Emit<T_EXIT>(1);        // 6
    Ref<IOCLAny> value = vm->Execute(c.condition, nullptr);
    ASSERT_TRUE(value);
    // A defined value is compared by its text and an undefined one by its message, so a single
    // expected string serves both outcomes.
    if (value->GetunDefined())
      EXPECT_EQ(value->GetExceptionMessage(), c.expected);
    else
      EXPECT_EQ(value->GetasString(), c.expected);
  }
}

TEST_F(VM, NativeCallsAndTheirErrors) {
  const int32_t div = Slot(Integer(), "div", Integer());
  const int32_t isDefined = Slot(OCLSystemClass(scAny), "oclIsDefined");
  ASSERT_GT(div, 0);
  ASSERT_GT(isDefined, 0);
  Ref<IOCLAny> undefined = TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "gone");
  // The message is compared as a prefix, so the wording after "Native method exception: " may
  // vary. The null flag marks the cases that give no value at all, which is different from an
  // undefined one.
  struct Case {
    const char* what;
    Ref<IOCLAny> receiver;
    int32_t slot;
    bool callOnUndefined;
    bool null;
    std::string message;  // "" for a defined result
  } cases[] = {
      {"null receiver", nullptr, div, false, true, ""},
      {"no slot", TOCLInteger::Create(6), 0, false, true, ""},
      {"a call", TOCLInteger::Create(6), div, false, false, ""},
      {"undefined receiver", undefined, div, false, false, "Null method or property reference (gone)"},
      {"called on undefined", undefined, isDefined, true, false, ""},
      {"a raising method", TOCLInteger::Create(6), div, false, false, "Native method exception: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);
    vm->Emit<T_LDL>(-2);
    // The divisor is chosen by the case's label: renaming that case would turn 6 div 0 into 6 div
    // 3, and nothing would be raised.
    const bool zero = std::string(c.what) == "a raising method";
    // oclIsDefined takes no argument, so nothing is pushed above the receiver. Its first operand,
    // true, lets an undefined receiver reach the method instead of ending in the null reference
    // message.
    if (c.slot == isDefined)
      vm->Emit<T_NATIVE_METHOD>(true, "oclIsDefined", 0, OCLSystemClass(scBoolean), c.slot);
    else {
      vm->Emit<T_ICONST>(zero ? 0 : 3);
      vm->Emit<T_NATIVE_METHOD>(c.callOnUndefined, "div", 1, Integer(), c.slot);
    }
    vm->Emit<T_EXIT>(1);
    Ref<IOCLAny> value = vm->Execute(c.receiver, nullptr);
    // A null receiver or slot 0 gives null without an error, so there is no value to look into and
    // the checks below are skipped.
    if (c.null) {
      EXPECT_FALSE(value);
      continue;
    }
    ASSERT_TRUE(value);
    if (c.message.empty()) {
      EXPECT_FALSE(value->GetunDefined()) << value->GetExceptionMessage();
    } else {
      EXPECT_TRUE(value->GetunDefined());
      EXPECT_EQ(value->GetExceptionMessage().substr(0, c.message.size()), c.message);
      // Undefined results keep the result class's implementation.
      if (c.slot == div) EXPECT_TRUE(Supports<IOCLInteger>(value));
    }
  }
}

// An Integer whose div fails the way native code using the standard
// library can.
class TBadAllocInteger : public TOCLInteger {
 public:
  // Overriding the method keeps the object a genuine Integer for the receiver check, so the call
  // gets through to this body and the exception comes from inside it.
  Ref<IOCLInteger> _DIV_(const Ref<IOCLInteger>& rhs) override { throw std::bad_alloc(); }
};

// A slot reaches a value of another class when data from outside holds a
// value the compiler did not see; it and standard exceptions end as
// undefined values, never as a call through another class's table.
TEST_F(VM, ForeignReceiversAndStandardExceptionsGiveUndefinedValues) {
  const int32_t div = Slot(Integer(), "div", Integer());
  const int32_t ceiling = Slot(OCLSystemClass(scReal), "ceiling");
  ASSERT_GT(div, 0);
  ASSERT_GT(ceiling, 0);
  // With a receiver class the error names the method's interface and the value's class. Without
  // one the slot is looked up in the value's own tables, and the message reports that lookup
  // instead. An Integer passes as a Real, so ceiling of 6 gives "6".
  struct Case {
    const char* what;
    Ref<IOCLAny> receiver;
    int32_t slot;
    int32_t argCount;
    Ref<IRTTIClass> receiverClass;  // the compiler's view; null: unknown
    std::string value;              // the text, or the message of an undefined value
  } cases[] = {
      {"Integer's div on a String", TOCLString::Create("x"), div, 1, Integer(),
       "Native method exception: div of IOCLInteger called on a value of String"},
      {"Real's ceiling on a String", TOCLString::Create("x"), ceiling, 0, OCLSystemClass(scReal),
       "Native method exception: ceiling of IOCLReal called on a value of String"},
      {"a slot outside the receiver's tables", TOCLString::Create("x"), div, 1, nullptr,
       "Native method exception: no uniform method at slot " + std::to_string(div) + " of IOCLString"},
      {"Real's ceiling on an Integer", TOCLInteger::Create(6), ceiling, 0, OCLSystemClass(scReal), "6"},
      {"a standard exception", Ref<IOCLAny>(new TBadAllocInteger), div, 1, Integer(),
       "Native method exception: std::bad_alloc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);
    vm->Emit<T_LDL>(-2);
    // The number of values pushed has to agree with argCount, as the receiver lies directly below
    // the arguments.
    if (c.argCount) vm->Emit<T_ICONST>(3);
    vm->Emit<T_NATIVE_METHOD>(false, c.slot == div ? "div" : "ceiling", c.argCount, Integer(), c.slot,
                              c.receiverClass);
    vm->Emit<T_EXIT>(1);
    Ref<IOCLAny> value;
    // Execute turns just exceptions of type Exception into values and rethrows all others. A
    // std::bad_alloc must therefore be converted before it leaves the native call.
    ASSERT_NO_THROW(value = vm->Execute(c.receiver, nullptr));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetunDefined() ? value->GetExceptionMessage() : value->GetasString(), c.value);
  }
}

// A run that fails ends with an undefined "_Result_" of class Any; the
// stack is back where it was, so the next run starts clean.
TEST_F(VM, RaisedErrorsAndTheStackCapEndTheRunCleanly) {
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ENTER>(1);   // 0
  vm->Emit<T_LDL>(-2);    // 1
  vm->Emit<T_CALL>(4);    // 2
  vm->Emit<T_EXIT>(1);    // 3
  // Each round pushes Self and opens another frame, and address 7 is never reached, so the run can
  // end in no way but the overflow error.
  vm->Emit<T_ENTER>(1);   // 4 loop(): Self.loop(), without end
  vm->Emit<T_LDL>(-2);    // 5
  vm->Emit<T_CALL>(4);    // 6
  vm->Emit<T_EXIT>(1);    // 7
  Ref<IOCLAny> results = NewResults();
  for (int run = 0; run < 2; ++run) {
    Ref<IOCLAny> value = vm->Execute(TOCLInteger::Create(1), results);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->GetunDefined());
    EXPECT_EQ(value->GetExceptionMessage(), "stack overflow");
    EXPECT_EQ(value->GetInstanceType()->GetName(), "Any");
    // Compares identity, not content: the error value that Execute returns is the same object it
    // stored in the results.
    EXPECT_EQ(results->GetPropertyByName("_Result_").get(), static_cast<IRTTIClassInstance*>(value.get()));
    // Unwind restores the top and frame pointer saved before the context was pushed. Both were -1,
    // since the machine was idle.
    EXPECT_EQ(vm->Top(), -1);
    EXPECT_EQ(vm->FramePointer(), -1);
  }

  // An iterator source that is no collection: the cast error ends the run.
  Ref<TZudazVM> cast(new TZudazVM);
  cast->Emit<T_ENTER>(2);
  cast->Emit<T_LDL>(-2);
  // The body address 0 plays no part: the context is an Integer, and the cast to a collection
  // fails before a body could run.
  cast->Emit<T_SELECT>(OCLSystemClass(scSequence), IOCLInteger::IID, 1, OCLValueClasses().sequence, 0);
  cast->Emit<T_EXIT>(1);
  Ref<IOCLAny> value = cast->Execute(TOCLInteger::Create(1), nullptr);
  EXPECT_EQ(value->GetExceptionMessage(), "Interface not supported");
  EXPECT_EQ(cast->Top(), -1);
}

// The fake client answers what it was asked.
class TFakeClient : public ImplementsValue<TOCLAny, IOCLWebServiceClient> {
  ZUDAZ_VALUE_CLASS(TFakeClient, IOCLWebServiceClient)

 public:
  Ref<IOCLString> Getdummy() override { return {}; }
  Ref<IOCLAny> HttpGETMessage(const std::string& url, const Ref<IOCLTuple>& params,
                              const Ref<IRTTIClass>& baseClass) override {
    if (url == "fail") throw EOCLException("Web Service Failure: down");
    std::string text = url + "?";
    for (int32_t i = 0; i < params->GetPropertyCount(); ++i)
      text += params->GetPropertyName(i) + "=" + params->GetPropertyValue(i)->GetasString() + ";";
    text += baseClass ? baseClass->GetName() : "";
    return TOCLString::Create(text);
  }
  Ref<IOCLAny> HttpPOSTMessage(const Ref<IOCLString>& url, const Ref<IOCLTuple>& params) override { return {}; }
  void Setdummy(const Ref<IOCLString>& value) override {}
};
ZUDAZ_DEFINE_VALUE_CLASS(TFakeClient, TOCLAny);

TEST_F(VM, WebServiceMethods) {
  // The declared parameters supply the names for the values on the stack, in order: "p1" becomes
  // id and 7 becomes n.
  Ref<IRTTIElementList> params(new TRTTIElementList);
  params->Add(Ref<IRTTIElement>(new TRTTIProperty("id", OCLSystemClass(scString))));
  params->Add(Ref<IRTTIElement>(new TRTTIProperty("n", Integer())));
  Ref<IRTTIMethod> method(new TRTTIMethod("fetch", params, OCLSystemClass(scString)));
  // An empty expected text stands for a null result, which is what a directive other than
  // "webservice" gives.
  struct Case {
    const char* what;
    std::string directive, url;
    Ref<IOCLAny> receiver;
    std::string expected;
  } cases[] = {
      {"a call", "webservice", "http://h/op", Ref<IOCLAny>(new TFakeClient), "http://h/op?id=p1;n=7;String"},
      {"a failing call", "webservice", "fail", Ref<IOCLAny>(new TFakeClient),
       "External method exception: Web Service Failure: down"},
      {"no client", "webservice", "http://h/op", TOCLInteger::Create(3),
       "External method exception: Interface not supported"},
      {"another directive", "native", "http://h/op", Ref<IOCLAny>(new TFakeClient), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IRTTIElementList> arguments(new TRTTIElementList);
    arguments->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(OCLSystemClass(scString), "GET")));
    arguments->Add(Ref<IRTTIElement>(new TRTTIStringLiteral(OCLSystemClass(scString), c.url)));
    Ref<IRTTIPragma> pragma(new TRTTIPragma(nullptr, c.directive, arguments));
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);                           // 0
    vm->Emit<T_LDL>(-2);                            // 1
    vm->Emit<T_SCONST>("p1");                       // 2
    vm->Emit<T_ICONST>(7);                          // 3
    vm->Emit<T_CALL>(6);                            // 4
    vm->Emit<T_EXIT>(1);                            // 5
    // This single instruction is the whole callee, with no ENTER or EXIT around it. It has to
    // remove the two arguments and the receiver itself and go back to address 5 with the result on
    // top.
    vm->Emit<T_EXTERNAL_METHOD>(method, 2, pragma); // 6
    Ref<IOCLAny> value = vm->Execute(c.receiver, nullptr);
    EXPECT_EQ(vm->Top(), -1);
    if (c.expected.empty()) {
      EXPECT_FALSE(value);
    } else if (value->GetunDefined()) {
      EXPECT_EQ(value->GetExceptionMessage(), c.expected);
      EXPECT_TRUE(Supports<IOCLString>(value));  // of the method's result class
    } else {
      EXPECT_EQ(value->GetasString(), c.expected);
    }
  }
  method->Clear();
}

TEST_F(VM, TypeCastsAndDefinedness) {
  struct Case {
    Ref<IOCLAny> value;
    Ref<IRTTIClass> type;
    bool present;
  } casts[] = {
      {TOCLInteger::Create(2), OCLSystemClass(scReal), true},
      {TOCLString::Create("x"), Integer(), false},
      {nullptr, Integer(), false},
  };
  // Only the presence of a result is compared: a cast that does not fit gives null, not an
  // undefined value with a message.
  for (const Case& c : casts) {
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);
    vm->Emit<T_LDL>(-2);
    vm->Emit<T_CCONST>(c.type);
    vm->Emit<T_ASTYPE>();
    vm->Emit<T_EXIT>(1);
    EXPECT_EQ(static_cast<bool>(vm->Execute(c.value, nullptr)), c.present);
  }
  // The temporary vector lives until the loop ends, so binding references to its pairs is valid.
  // Null and an error value both answer a definite false, never null or unknown.
  for (auto& [value, defined] : std::vector<std::pair<Ref<IOCLAny>, TRTTIExtendedBoolean>>{
           {nullptr, rtti_false},
           {TOCLInteger::Create(1), rtti_true},
           {TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, "x"), rtti_false}}) {
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Emit<T_ENTER>(1);
    vm->Emit<T_LDL>(-2);
    vm->Emit<T_ISDEFINED>();
    vm->Emit<T_EXIT>(1);
    EXPECT_EQ(As<IOCLBoolean>(vm->Execute(value, nullptr))->GetasExtendedBoolean(), defined);
  }
}

// The main program at 0 to 2 returns null and never reaches the body at 3. It is run because
// CallAt answers null until a first Execute, and the machine stays callable afterwards.
TEST_F(VM, CollectionsRunBodiesThroughTheMachine) {
  // iterate of the runtime's collections reaches CallAt through the hook
  // the machine's registration installs.
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ENTER>(1);  // 0
  vm->Emit<T_NULL>();    // 1
  vm->Emit<T_EXIT>(1);   // 2
  vm->Emit<T_ICONST>(5); // 3 body
  vm->Emit<T_RETURN>(0); // 4
  vm->Execute(nullptr, nullptr);
  Ref<IOCLCollection> items = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, OCLSystemClass(scSequence), true));
  items->Add(TOCLInteger::Create(1));
  Ref<IOCLAny> element, accumulator;
  // For the one element, the body at 3 is called through CallAt: it pushes 5, and RETURN hands
  // that back as the new accumulator. CallAt pops the result, so the stack ends empty.
  items->iterate(element, accumulator, 3, Ref<IZudazVM>(vm.get()));
  EXPECT_EQ(IntOf(accumulator), 5);
  EXPECT_EQ(vm->Top(), -1);
}

}  // namespace
