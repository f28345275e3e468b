// Programs built as expression trees, compiled by the code generator and
// run: listings, frames, method chains, iterators and generator errors.
#include <gtest/gtest.h>

#include "zudaz/compiler/codegen.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

using TNodes = std::vector<Ref<IRTTIValue>>;

// Wraps the nodes in a new element list, keeping their order. The helpers below use it for call
// arguments, collection elements and the main block, so argument order here is parameter order in
// the call.
Ref<IRTTIElementList> List(const TNodes& nodes) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const auto& n : nodes) list->Add(n);
  return list;
}

// Fixture that builds typed expression trees by hand, without a parser. The small helpers each
// make one node, Compile turns a finished tree into a VM, and Run executes it and leaves the named
// variables in results_. A helper reads the type of a node from its operands, so trees have to be
// built from the leaves up.
class CodeGen : public ::testing::Test {
 protected:
  CodeGen() {
    // The registry has to be set up before anything asks for a system class, because Int, Bool,
    // Str and Seq all look theirs up. The destructor releases it again, so the two calls pair up
    // once per test.
    InitOCLClassRegistry();
    globals_ = OCLClassRegistry().Globals();
  }
  ~CodeGen() override {
    // Trees can refer back to themselves: the body of a recursive method contains a call built
    // from that same method. The methods and classes are therefore cleared by hand, and before the
    // registry is released, since they are built on its system classes.
    for (auto& m : methods_) m->Clear();
    for (auto& c : classes_) c->Clear();
    ReleaseOCLClassRegistry();
  }

  Ref<IRTTIClass> Int() { return OCLSystemClass(scInteger); }
  Ref<IRTTIClass> Bool() { return OCLSystemClass(scBoolean); }
  Ref<IRTTIClass> Str() { return OCLSystemClass(scString); }
  // Finds the Sequence instance by the name of its element class and records it for clearing in
  // the destructor. A test that creates a class of its own without a helper has to add it to
  // classes_ itself, as the tuple tests do.
  Ref<IRTTIClass> Seq(const Ref<IRTTIClass>& element) {
    Ref<IRTTIClass> cls = globals_->FindGenericClass("Sequence", element->GetName());
    classes_.push_back(cls);
    return cls;
  }

  Ref<IRTTIValue> I(int64_t v) { return Ref<IRTTIValue>(new TRTTIIntegerLiteral(Int(), v)); }
  Ref<IRTTIValue> S(const std::string& v) { return Ref<IRTTIValue>(new TRTTIStringLiteral(Str(), v)); }
  Ref<IRTTIValue> B(TRTTIExtendedBoolean v) { return Ref<IRTTIValue>(new TRTTIBooleanLiteral(Bool(), v)); }
  // An unbound reference: with only a name and a class, the generator has to find the variable by
  // name among those in scope. "Self" names the context object. The last test group binds
  // references with SetVariable instead.
  Ref<IRTTIValue> Var(const std::string& name, const Ref<IRTTIClass>& cls) {
    return Ref<IRTTIValue>(new TRTTIPropertyRef(name, cls, nullptr));
  }
  // A call resolved on the receiver's class by name and arguments.
  Ref<IRTTIValue> Op(const Ref<IRTTIValue>& receiver, const std::string& name, const TNodes& args) {
    // The argument nodes decide which member is found, so the list is built first and then shared
    // by the lookup and the call node.
    Ref<IRTTIElementList> list = List(args);
    Ref<IRTTIMethod> method = receiver->GetValueType()->ResolveMember(name, list);
    EXPECT_TRUE(method) << name;
    return Ref<IRTTIValue>(new TRTTIMethodCall(name, method->GetResultType(), receiver, list, method));
  }
  // Takes the method itself instead of looking it up, which allows calls to methods that belong to
  // no class. With a null receiver the called method gets the caller's Self, as FrameLayout
  // checks.
  Ref<IRTTIValue> Call(const Ref<IRTTIMethod>& method, const Ref<IRTTIValue>& receiver, const TNodes& args) {
    return Ref<IRTTIValue>(
        new TRTTIMethodCall(method->GetName(), method->GetResultType(), receiver, List(args), method));
  }
  // A variable with an initial value, typed after that value. It serves as a let of a Block and as
  // the accumulator of iterate; Variable makes the kind without a value, for parameters and
  // iterator variables.
  Ref<IRTTIProperty> Let(const std::string& name, const Ref<IRTTIValue>& value) {
    Ref<IRTTIProperty> p(new TRTTIProperty(name, value->GetValueType()));
    p->SetPropertyValue(value);
    return p;
  }
  // The lets are declared in the given order, so a later one may read an earlier one, as y reads x
  // in the first test. The block takes its type from its result, and has none if the result is
  // null.
  Ref<IRTTIValue> Block(const std::vector<Ref<IRTTIProperty>>& lets, const Ref<IRTTIValue>& result) {
    Ref<IRTTIElementList> decls(new TRTTIElementList);
    for (const auto& l : lets) decls->Add(l);
    return Ref<IRTTIValue>(new TRTTIStatements(result ? result->GetValueType() : nullptr, decls, result));
  }
  // The type comes from the then branch alone, so both branches should have the same class.
  Ref<IRTTIValue> If(const Ref<IRTTIValue>& c, const Ref<IRTTIValue>& t, const Ref<IRTTIValue>& e) {
    return Ref<IRTTIValue>(new TRTTIConditional(t->GetValueType(), c, t, e));
  }
  Ref<IRTTIValue> Ints(const std::vector<int64_t>& values) {
    TNodes nodes;
    for (int64_t v : values) nodes.push_back(I(v));
    return Ref<IRTTIValue>(new TRTTICollectionValue(Seq(Int()), List(nodes)));
  }
  // cls is the class of the iterator's result, not of its elements: Boolean for exists and forAll,
  // a sequence for select or collect. Only iterate passes an accumulator.
  Ref<IRTTIValue> Iter(const std::string& name, const Ref<IRTTIClass>& cls, const Ref<IRTTIValue>& source,
                       const Ref<IRTTIProperty>& variable, const Ref<IRTTIValue>& body,
                       const Ref<IRTTIProperty>& accumulator = nullptr) {
    return Ref<IRTTIValue>(new TRTTICollectionMethod(name, cls, source, variable, accumulator, List({body})));
  }
  Ref<IRTTIProperty> Variable(const std::string& name, const Ref<IRTTIClass>& cls) {
    return Ref<IRTTIProperty>(new TRTTIProperty(name, cls));
  }
  // Returns the method before it has a body, so that the body can contain calls to the method
  // itself. Callers set it afterwards with SetResultValue; without that step the generator has
  // nothing to compile, which GeneratorErrors relies on.
  Ref<IRTTIMethod> Method(const std::string& name, const std::vector<Ref<IRTTIProperty>>& params,
                          const Ref<IRTTIClass>& result) {
    Ref<IRTTIElementList> list(new TRTTIElementList);
    for (const auto& p : params) list->Add(p);
    Ref<IRTTIMethod> m(new TRTTIMethod(name, list, result));
    methods_.push_back(m);
    return m;
  }

  // Compiles program as the Main package's main block.
  Ref<TZudazVM> Compile(const Ref<IRTTIValue>& program) {
    // The tree becomes the whole main block, and debug_ receives the debug records of the compile.
    // Tests that expect an error call the VM directly instead of coming through here.
    globals_->GetMainPackage()->SetMainBlock(List({program}));
    Ref<TZudazVM> vm(new TZudazVM);
    vm->Compile(globals_, &debug_);
    return vm;
  }
  // Returns the program's value and replaces results_, so checks on named variables refer to the
  // latest run only. Without a context, Self is null in the program.
  Ref<IOCLAny> Run(const Ref<TZudazVM>& vm, const Ref<IOCLAny>& context = nullptr) {
    results_ = NewOCLValue(OCLValueClasses().tuple, ResultsClass(), true);
    return vm->Execute(context, results_);
  }
  // A new tuple class for each run, so variable names stored by one program cannot show up in the
  // results of the next.
  Ref<IRTTIClass> ResultsClass() {
    Ref<IRTTIClass> cls(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    cls->SetIsTuple(true);
    classes_.push_back(cls);
    return cls;
  }
  static int64_t IntOf(const Ref<IRTTIClassInstance>& v) { return As<IOCLInteger>(v)->GetasInt64(); }
  // Joins the elements' texts with commas, so {2, 4} gives "2,4" and an empty collection gives an
  // empty text. The elements must not be null, since each one is asked for its string.
  static std::string Items(const Ref<IOCLAny>& v) {
    Ref<IOCLCollection> c = As<IOCLCollection>(v);
    std::string text;
    for (int32_t i = 0; i < c->GetCount(); ++i) text += (i ? "," : "") + c->GetItems(i)->GetasString();
    return text;
  }

  Ref<IRTTIGlobals> globals_;
  // Variables of the last Run by name, with the program's value under "_Result_".
  Ref<IOCLAny> results_;
  TZudazDebugList debug_;
  // Methods and classes made by the current test, kept so the destructor can clear them.
  std::vector<Ref<IRTTIMethod>> methods_;
  std::vector<Ref<IRTTIClass>> classes_;
  // Collects the lines sent as diagnostics, among them the listing of each compile. As a member it
  // is in place before the constructor's body sets up the registry.
  TDiagnosticCapture diagnostics_;
};

TEST_F(CodeGen, StraightLineProgramAndItsListing) {
  // let x = 2 + 3, y = x * 4 in if y > 10 then 'big' else 'small'
  Ref<IRTTIProperty> x = Let("x", Op(I(2), "+", {I(3)}));
  Ref<IRTTIProperty> y = Let("y", Op(Var("x", Int()), "*", {I(4)}));
  Ref<TZudazVM> vm = Compile(Block({x, y}, If(Op(Var("y", Int()), ">", {I(10)}), S("big"), S("small"))));
  // Slot numbers are asked from the class at run time, so the expected listing stays right when
  // members of Integer are added or reordered. The zero only supplies an Integer argument for the
  // lookup.
  const std::string plus = std::to_string(Int()->ResolveMember("+", List({I(0)}))->GetSlotIndex());
  const std::string times = std::to_string(Int()->ResolveMember("*", List({I(0)}))->GetSlotIndex());
  const std::string greater = std::to_string(Int()->ResolveMember(">", List({I(0)}))->GetSlotIndex());
  // ENTER reserves one more slot than the highest local offset: x is at 1 and y at 2, hence 3.
  // BRFL leaves for the else branch at 17, while the then branch skips it with BRUN 18, so both
  // meet at LEAVE with one value on the stack.
  EXPECT_EQ(vm->Listing(),
            "0: ENTER 3\n"
            "1: ICONST 2\n2: ICONST 3\n3: NATIVE_METHOD + " + plus + " 1\n4: LOCALVAR x\n5: STL 1\n"
            "6: LDL 1\n7: ICONST 4\n8: NATIVE_METHOD * " + times + " 1\n9: LOCALVAR y\n10: STL 2\n"
            "11: LDL 2\n12: ICONST 10\n13: NATIVE_METHOD > " + greater + " 1\n"
            "14: BRFL 17 18\n15: SCONST big\n16: BRUN 18\n17: SCONST small\n"
            "18: LEAVE");
  EXPECT_TRUE(diagnostics_.Has(vm->Listing()));  // every compile sends its listing
  // x is 2 + 3 = 5 and y is 5 * 4 = 20, which exceeds 10, so the then branch supplies the value.
  Ref<IOCLAny> value = Run(vm);
  EXPECT_EQ(value->GetasString(), "big");
  EXPECT_EQ(IntOf(results_->GetPropertyByName("x")), 5);
  EXPECT_EQ(IntOf(results_->GetPropertyByName("y")), 20);
  EXPECT_EQ(results_->GetPropertyByName("_Result_")->GetasString(), "big");
}

TEST_F(CodeGen, LiteralsOfEveryKind) {
  Ref<IRTTIClass> any = OCLSystemClass(scAny);
  // Each literal is a whole program: one instruction between ENTER and LEAVE. ENTER 1 is the frame
  // of a program without variables.
  struct Case {
    Ref<IRTTIValue> literal;
    std::string listing, value;
  } cases[] = {
      {I(-7), "ICONST -7", "-7"},
      {Ref<IRTTIValue>(new TRTTIRealLiteral(OCLSystemClass(scReal), 0.5L)), "RCONST 0.5", "0.5"},
      {B(rtti_true), "BCONST true", "true"},
      {S("a b"), "SCONST a b", "a b"},
      {Ref<IRTTIValue>(new TRTTINullLiteral(any)), "NULL", ""},
      {Ref<IRTTIValue>(new TRTTIClassLiteral(Int(), "Integer")), "CCONST Integer", "Integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    Ref<TZudazVM> vm = Compile(c.literal);
    EXPECT_EQ(vm->Listing(), "0: ENTER 1\n1: " + c.listing + "\n2: LEAVE");
    Ref<IOCLAny> value = Run(vm);
    // The null literal yields a null reference, not an object, so it is mapped to the empty text
    // before comparing.
    EXPECT_EQ(value ? value->GetasString() : "", c.value);
  }
}

// fact(n) = if n <= 1 then 1 else n * fact(n - 1), called from three places
// and from itself: generated once after the main program, every CALL patched.
TEST_F(CodeGen, MethodCalledFromThreePlacesAndItselfIsGeneratedOnce) {
  Ref<IRTTIProperty> n = Variable("n", Int());
  Ref<IRTTIMethod> fact = Method("fact", {n}, Int());
  // The body can name fact because Method returned it before the body existed. This self-call is
  // the fourth CALL counted below, next to the three in the main program.
  fact->SetResultValue(If(Op(Var("n", Int()), "<=", {I(1)}), I(1),
                          Op(Var("n", Int()), "*", {Call(fact, nullptr, {Op(Var("n", Int()), "-", {I(1)})})})));
  Ref<IRTTIProperty> a = Let("a", Call(fact, nullptr, {I(3)}));
  Ref<IRTTIProperty> b = Let("b", Call(fact, nullptr, {I(4)}));
  Ref<TZudazVM> vm = Compile(Block({a, b}, Op(Op(Var("a", Int()), "+", {Var("b", Int())}), "+",
                                              {Call(fact, nullptr, {I(5)})})));
  std::vector<T_CALL*> calls;
  int32_t entry = -1;
  for (int32_t i = 0; i < vm->CodeCount(); ++i) {
    if (auto* call = dynamic_cast<T_CALL*>(vm->CodeAt(i))) calls.push_back(call);
    // The ENTER at index 0 opens the main program, so one found later must open a method. A second
    // such ENTER would mean that fact was generated again for another call.
    if (dynamic_cast<T_ENTER*>(vm->CodeAt(i)) && i > 0) {
      EXPECT_EQ(entry, -1) << "generated twice";
      entry = i;
    }
  }
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_GT(entry, 0);
  for (T_CALL* call : calls) EXPECT_EQ(call->Target, entry);
  // DropCount is the number of values below the frame that go away at the end: Self alone for the
  // main program, Self and n for fact. It has to match what the caller pushed, or the stack would
  // be left unbalanced.
  EXPECT_EQ(dynamic_cast<T_EXIT*>(vm->CodeAt(entry - 1))->DropCount, 1);  // the main program ends before
  EXPECT_EQ(dynamic_cast<T_EXIT*>(vm->CodeAt(vm->CodeCount() - 1))->DropCount, 2);
  EXPECT_EQ(IntOf(Run(vm)), 6 + 24 + 120);
  // Top is -1 when the stack is empty, so all frames, arguments and receivers were removed.
  EXPECT_EQ(vm->Top(), -1);
}

// Self and parameter offsets of the frame table.
TEST_F(CodeGen, FrameLayout) {
  // Receiver and arguments lie below the frame, Self deepest. With n parameters Self is at -(n +
  // 2) and parameter i at i - n - 1: for three, Self is at -5 and the parameters at -4, -3 and -2.
  // The last parameter is at -2 for any count.
  struct Case {
    size_t params;
    int32_t self;
    std::vector<int32_t> offsets;
  } cases[] = {{0, -2, {}}, {1, -3, {-2}}, {3, -5, {-4, -3, -2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    std::vector<Ref<IRTTIProperty>> params;
    TNodes args;
    // The arguments are 10, 20, 30 and so on, all different, so reading a neighbouring slot would
    // give a wrong k.
    for (size_t i = 0; i < c.params; ++i) {
      params.push_back(Variable("p" + std::to_string(i), Int()));
      args.push_back(I(static_cast<int64_t>(10 * (i + 1))));
    }
    // m(p0, p1, p2) = let k = p_last in Self
    Ref<IRTTIMethod> m = Method("m", params, Int());
    // Without parameters there is no last one to copy, so the body is Self alone. The let in the
    // other cases also proves that a local of the method does not overwrite Self or a parameter.
    Ref<IRTTIValue> body = c.params ? Block({Let("k", Var(params.back()->GetName(), Int()))}, Var("Self", Int()))
                                    : Var("Self", Int());
    m->SetResultValue(body);
    Ref<TZudazVM> vm = Compile(Call(m, nullptr, args));
    for (size_t i = 0; i < c.params; ++i) EXPECT_EQ(params[i]->GetLocalOffset(), c.offsets[i]);
    // The method's Self is the context: the main program passed its own Self.
    EXPECT_EQ(IntOf(Run(vm, TOCLInteger::Create(99))), 99);
    EXPECT_EQ(vm->Top(), -1);
    // k copies the last argument, 10 * n: 30 for three parameters.
    if (c.params) EXPECT_EQ(IntOf(results_->GetPropertyByName("k")), static_cast<int64_t>(10 * c.params));
  }
}

TEST_F(CodeGen, SiblingBlocksReuseOffsetsAndNestedBlocksGoHigher) {
  Ref<IRTTIProperty> a = Let("a", I(1));
  Ref<IRTTIProperty> b = Let("b", I(2));
  Ref<IRTTIProperty> c = Let("c", I(3));
  Ref<IRTTIProperty> d = Let("d", I(4));
  // let a = 1 in (let b = 2 in b) + (let c = 3 in let d = 4 in c + d) + a
  Ref<IRTTIValue> first = Block({b}, Var("b", Int()));
  Ref<IRTTIValue> second = Block({c}, Block({d}, Op(Var("c", Int()), "+", {Var("d", Int())})));
  Ref<TZudazVM> vm =
      Compile(Block({a}, Op(Op(first, "+", {second}), "+", {Var("a", Int())})));
  EXPECT_EQ(a->GetLocalOffset(), 1);
  EXPECT_EQ(b->GetLocalOffset(), 2);
  EXPECT_EQ(c->GetLocalOffset(), 2);  // the sibling's slot again
  EXPECT_EQ(d->GetLocalOffset(), 3);
  // The highest offset in use is 3, for d, and the frame needs one slot more. Counting all four
  // variables separately would give 5.
  EXPECT_EQ(dynamic_cast<T_ENTER*>(vm->CodeAt(0))->Size, 4);
  // The program computes b + (c + d) + a = 2 + 7 + 1 = 10, which the expression on the right also
  // adds up to.
  EXPECT_EQ(IntOf(Run(vm)), 1 + 2 + 3 + 4 + 1 - 1);
  // Only the outermost block stores its variables under their plain names. Nested blocks get a
  // numbered prefix in the order they are generated, which keeps equal names in different blocks
  // apart in the results.
  for (const char* name : {"a", "$SCOPE1.b", "$SCOPE2.c", "$SCOPE3.d"})
    EXPECT_TRUE(results_->GetPropertyByName(name)) << name;
}

TEST_F(CodeGen, Iterators) {
  Ref<IRTTIClass> seq = Seq(Int());
  auto even = [&](const Ref<IRTTIProperty>& e) {
    return Op(Op(Var(e->GetName(), Int()), "mod", {I(2)}), "=", {I(0)});
  };
  // build makes the tree from a fresh iterator variable and the source, so one lambda serves
  // several sources and no variable is shared between two compiles.
  struct Case {
    const char* what;
    std::function<Ref<IRTTIValue>(const Ref<IRTTIProperty>&, const Ref<IRTTIValue>&)> build;
    Ref<IRTTIValue> source;
    std::string expected;  // collection items, a value text, or "<null>"
  };
  auto select = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) { return Iter("select", seq, s, e, even(e)); };
  auto reject = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) { return Iter("reject", seq, s, e, even(e)); };
  auto exists = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) { return Iter("exists", Bool(), s, e, even(e)); };
  auto forAll = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) { return Iter("forAll", Bool(), s, e, even(e)); };
  auto collect = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) {
    return Iter("collect", seq, s, e, Op(Var(e->GetName(), Int()), "*", {I(10)}));
  };
  auto sorted = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) {
    return Iter("sortedBy", seq, s, e, Op(Var(e->GetName(), Int()), "mod", {I(3)}));
  };
  // Starting at 100 instead of 0 shows that the initial value is used: 100 + 1 + 2 + 3 = 106, and
  // an empty source returns the 100 unchanged.
  auto sum = [&](const Ref<IRTTIProperty>& e, const Ref<IRTTIValue>& s) {
    Ref<IRTTIProperty> acc = Let("acc", I(100));
    return Iter("iterate", Int(), s, e, Op(Var("acc", Int()), "+", {Var(e->GetName(), Int())}), acc);
  };
  Ref<IRTTIValue> null = Var("Self", seq);  // the context, null in these runs
  Case cases[] = {
      {"select", select, Ints({1, 2, 3, 4}), "2,4"},
      {"select over an empty collection", select, Ints({}), ""},
      {"select over null", select, null, "<null>"},
      {"reject", reject, Ints({1, 2, 3, 4}), "1,3"},
      {"exists", exists, Ints({1, 3, 4}), "true"},
      {"exists over an empty collection", exists, Ints({}), "false"},
      {"forAll", forAll, Ints({2, 3}), "false"},
      {"forAll over an empty collection", forAll, Ints({}), "true"},
      {"collect", collect, Ints({1, 2}), "10,20"},
      {"sortedBy with equal keys", sorted, Ints({5, 3, 4, 8}), "3,4,5,8"},
      {"iterate", sum, Ints({1, 2, 3}), "106"},
      {"iterate over an empty collection", sum, Ints({}), "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IRTTIValue> program = c.build(Variable("e", Int()), c.source);
    Ref<IOCLAny> value = Run(Compile(program));
    // The null case comes first, since the later branches ask the value for its interfaces and
    // text. A null source gives a null result, while an empty one gives an empty collection.
    if (c.expected == "<null>") {
      EXPECT_FALSE(value);
    } else if (Supports<IOCLCollection>(value)) {
      if (std::string(c.what) == "sortedBy with equal keys") {
        // Keys 2, 0, 1, 2: 3 first, then 4, then 5 and 8 in either order.
        std::string items = Items(value);
        EXPECT_TRUE(items == "3,4,5,8" || items == "3,4,8,5") << items;
      } else {
        EXPECT_EQ(Items(value), c.expected);
      }
      EXPECT_TRUE(Supports<IOCLSequence>(value));  // the source's class
    } else {
      // Stops here on a null value, because the next line reads through it.
      ASSERT_TRUE(value);
      EXPECT_EQ(value->GetasString(), c.expected);
    }
  }
}

// The iterator variable shadows an outer one of the same name inside the
// body only; exists stops at the first true body.
TEST_F(CodeGen, IteratorScopesAndEarlyStop) {
  Ref<IRTTIProperty> outer = Let("e", I(7));
  Ref<IRTTIProperty> e = Variable("e", Int());
  // let e = 7 in Sequence{1, 2, 3}->exists(e | e = 2) ... and then e itself
  Ref<IRTTIValue> found = Iter("exists", Bool(), Ints({1, 2, 3}), e, Op(Var("e", Int()), "=", {I(2)}));
  Ref<IRTTIValue> program = Block({outer, Let("found", found)}, Var("e", Int()));
  Ref<TZudazVM> vm = Compile(program);
  const uint64_t before = vm->Steps();
  EXPECT_EQ(IntOf(Run(vm)), 7);
  EXPECT_EQ(results_->GetPropertyByName("found")->GetasString(), "true");
  // A body run is 4 instructions: the program over three elements that
  // never finds one runs one body more than the one stopping at the second.
  const uint64_t ran = vm->Steps() - before;
  // Same program shape with a source that has no 2, so exists goes through all three elements.
  // Everything outside the loop costs the same in both programs and cancels out in the
  // subtraction.
  Ref<IRTTIValue> all = Iter("exists", Bool(), Ints({1, 3, 5}), Variable("e", Int()),
                             Op(Var("e", Int()), "=", {I(2)}));
  Ref<TZudazVM> full = Compile(Block({Let("e", I(7)), Let("found", all)}, Var("e", Int())));
  Run(full);
  EXPECT_EQ(full->Steps() - ran, 4u);
}

TEST_F(CodeGen, IteratorBodiesThatAreNotDefiniteBooleans) {
  Ref<IRTTIClass> seq = Seq(Int());
  // Elements are Integers; a body of unknown selects nothing, and reject
  // and forAll raise through the two-valued test, which ends the run.
  struct Case {
    const char* name;
    Ref<IRTTIClass> cls;
    std::string expected;
  } cases[] = {
      {"select", seq, ""},
      {"exists", Bool(), "false"},
      {"reject", seq, "unable to convert"},
      {"forAll", Bool(), "unable to convert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IOCLAny> value = Run(Compile(Iter(c.name, c.cls, Ints({1, 2}), Variable("e", Int()), B(rtti_unknown))));
    ASSERT_TRUE(value);
    // A run-time error does not leave Run as a C++ exception. It comes back as an undefined value
    // that carries the message, so this has to be tested before the value is treated as a
    // collection or a Boolean.
    if (value->GetunDefined())
      EXPECT_NE(value->GetExceptionMessage().find(c.expected), std::string::npos) << value->GetExceptionMessage();
    else if (Supports<IOCLCollection>(value))
      EXPECT_EQ(Items(value), c.expected);
    else
      EXPECT_EQ(value->GetasString(), c.expected);
  }
}

TEST_F(CodeGen, ForeignElementsAreSkippedOrPassedAsNull) {
  // Sequence(String) over Integers: no element provides IOCLString.
  Ref<IRTTIClass> strings = Seq(Str());
  Ref<IRTTIValue> source(new TRTTICollectionValue(strings, List({I(1), I(2)})));
  Ref<IRTTIProperty> e = Variable("e", Str());
  // The body is true for whatever it is given, so a count of 0 can only mean that the Integers
  // never reached it.
  Ref<IOCLAny> selected = Run(Compile(Iter("select", strings, source, e, B(rtti_true))));
  EXPECT_EQ(As<IOCLCollection>(selected)->GetCount(), 0);
  Ref<IRTTIProperty> f = Variable("f", Str());
  // Despite its name, isNull is oclIsDefined on f. collect keeps one result per element, so two
  // Integers passed as null give false twice, where skipping them would give an empty collection.
  Ref<IRTTIValue> isNull = Ref<IRTTIValue>(new TRTTIMethodCall("oclIsDefined", Bool(), Var("f", Str()), List({}),
                                                               OCLSystemClass(scAny)->ResolveMember("oclIsDefined", List({}))));
  Ref<IOCLAny> collected = Run(Compile(Iter("collect", Seq(Bool()), source, f, isNull)));
  EXPECT_EQ(Items(collected), "false,false");
}

TEST_F(CodeGen, TuplesAndCollectionLiterals) {
  Ref<IRTTIClass> point(new TRTTIClass("Point", OCLSystemClass(scTuple)));
  point->SetIsTuple(true);
  classes_.push_back(point);
  point->AddMember(Ref<IRTTIElement>(new TRTTIProperty("x", Int())));
  point->AddMember(Ref<IRTTIElement>(new TRTTIProperty("y", Int())));
  // The literal has a class of its own with x and z, while Point has x and y. They overlap in x
  // only, which is what the assignment to a Point variable below depends on.
  Ref<IRTTIClass> literalClass(new TRTTIClass("Tuple", OCLSystemClass(scTuple)));
  literalClass->SetIsTuple(true);
  classes_.push_back(literalClass);
  Ref<IRTTIProperty> x = Let("x", I(1));
  Ref<IRTTIProperty> z = Let("z", I(3));
  // The same property objects serve as members of the class and as values of the literal: each
  // carries both its name and its initial value.
  literalClass->AddMember(x);
  literalClass->AddMember(z);
  Ref<IRTTIValue> tuple(new TRTTITupleValue(literalClass, List({})));
  Supports<IRTTITupleValue>(tuple)->GetValues()->Add(x);
  Supports<IRTTITupleValue>(tuple)->GetValues()->Add(z);

  // Declared as Point: only x is set.
  Ref<IRTTIProperty> p(new TRTTIProperty("p", point));
  p->SetPropertyValue(tuple);
  // The declared class decides the shape: the result is a Point, x is copied by name, y has no
  // counterpart and stays null.
  Ref<IOCLAny> declared = Run(Compile(Block({p}, Var("p", point))));
  EXPECT_EQ(declared->GetInstanceType().get(), point.get());
  EXPECT_EQ(IntOf(declared->GetPropertyByName("x")), 1);
  EXPECT_FALSE(declared->GetPropertyByName("y"));
  // As a plain tuple: its own members.
  Ref<IOCLAny> own = Run(Compile(tuple));
  EXPECT_EQ(IntOf(own->GetPropertyByName("z")), 3);

  Ref<IOCLAny> list = Run(Compile(Ints({4, 5})));
  EXPECT_EQ(Items(list), "4,5");
}

TEST_F(CodeGen, DebugRecordsInGenerationOrder) {
  Ref<IRTTIValue> a = I(1);
  Ref<IRTTIValue> b = I(2);
  a->SetDebugInfo(Ref<IRTTIDebugInfo>(new TRTTIDebugInfo("p.zudaz", 1)));
  b->SetDebugInfo(Ref<IRTTIDebugInfo>(new TRTTIDebugInfo("p.zudaz", 2)));
  Compile(Op(a, "+", {b}));
  ASSERT_EQ(debug_.size(), 2u);
  EXPECT_EQ(debug_[0]->GetLine(), 1);
  EXPECT_EQ(debug_[1]->GetLine(), 2);
}

TEST_F(CodeGen, GeneratorErrors) {
  Ref<IRTTIClass> point(new TRTTIClass("Point", OCLSystemClass(scAny)));
  classes_.push_back(point);
  // No SetResultValue follows, and the method was never added to a class, so it has neither code
  // to call nor a native slot.
  Ref<IRTTIMethod> bodiless = Method("nothing", {}, Int());
  struct Case {
    const char* what;
    Ref<IRTTIValue> program;
    std::string message;
  } cases[] = {
      {"an unsupported node", Ref<IRTTIValue>(new TRTTIValue(Int())), "undefined value TRTTIValue as <unknown>"},
      {"a missing property", Ref<IRTTIValue>(new TRTTIPropertyRef("q", Int(), Ref<IRTTIValue>(new TRTTINullLiteral(point)))),
       "bad property lookup: Point.q"},
      {"an unknown iterator", Iter("detect", Int(), Ints({1}), Variable("e", Int()), B(rtti_true)),
       "undefined collection operator detect"},
      {"an unresolved call", Ref<IRTTIValue>(new TRTTIMethodCall("nope", Int(), I(1), List({}), nullptr)),
       "unresolved method call nope"},
      {"a method without body or slot", Call(bodiless, I(1), {}), "method nothing has neither a body nor a slot"},
      {"a literal of a collection kind", Ref<IRTTIValue>(new TRTTIStringLiteral(Seq(Int()), "x")),
       "undefined value TRTTIStringLiteral"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    globals_->GetMainPackage()->SetMainBlock(List({c.program}));
    Ref<TZudazVM> vm(new TZudazVM);
    // Lines of earlier cases are dropped, so the count at the end belongs to this compile alone.
    diagnostics_.lines.clear();
    try {
      vm->Compile(globals_, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const EOCLException& e) {
      // Only the start of the message is compared, so a case may give just the part it cares
      // about.
      EXPECT_EQ(std::string(e.Message()).substr(0, c.message.size()), c.message);
    }
    EXPECT_EQ(diagnostics_.lines.size(), 1u);  // the listing, also of a failed compile
  }
}

// References bound to their variables reach those, whatever names are in
// scope where the code runs.
TEST_F(CodeGen, BoundReferencesReadTheirVariables) {
  // Keeps the concrete reference type until SetVariable has been called, then hands it out as a
  // plain value. The name is still set, but the binding decides which variable is read.
  const auto ref = [&](const Ref<IRTTIProperty>& variable) {
    Ref<IRTTIPropertyRef> r(new TRTTIPropertyRef(variable->GetName(), variable->GetPropertyType(), nullptr));
    r->SetVariable(variable);
    return Ref<IRTTIValue>(r);
  };
  // let x = 2 in (let x = x + 1 in x): the inner initial value reads the outer x.
  Ref<IRTTIProperty> outer = Let("x", I(2));
  Ref<IRTTIProperty> inner(new TRTTIProperty("x", Int()));
  // Both variables are called x, so a search by name could end at the inner one while it is still
  // being initialised. Bound to outer, the sum is 2 + 1 = 3.
  inner->SetPropertyValue(Op(ref(outer), "+", {I(1)}));
  EXPECT_EQ(IntOf(Run(Compile(Block({outer}, Block({inner}, ref(inner)))))), 3);

  // A let of the main block read in a method's body: from the program's frame.
  Ref<IRTTIProperty> base = Let("base", I(40));
  Ref<IRTTIMethod> plus = Method("plus", {}, Int());
  // base lives in the main program's frame, at offset 1, and plus runs in a frame of its own. A
  // frame-relative load would read the wrong slot, so the generator emits LDG 1, and the result is
  // 40 + 2 = 42.
  plus->SetResultValue(Op(ref(base), "+", {I(2)}));
  Ref<TZudazVM> vm = Compile(Block({base}, Call(plus, nullptr, {})));
  EXPECT_EQ(IntOf(Run(vm)), 42);
  EXPECT_NE(vm->Listing().find("LDG 1"), std::string::npos) << vm->Listing();

  // A variable bound but out of reach is the tree's fault, not Self.
  Ref<IRTTIProperty> stray = Let("stray", I(1));
  // No block declares stray, so it never gets a place in a frame. The compile has to fail instead
  // of falling back to another meaning of the name.
  globals_->GetMainPackage()->SetMainBlock(List({ref(stray)}));
  Ref<TZudazVM> failing(new TZudazVM);
  try {
    failing->Compile(globals_, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EOCLException& e) {
    EXPECT_EQ(std::string(e.Message()), "variable stray is not in scope here");
  }
}

// The generator recurses per level: a deeper tree is refused, not a crash.
TEST_F(CodeGen, NestingBeyondTheModelLimitIsAnError) {
  // Each new sum takes the previous one as its receiver, so the tree leans left and gets one level
  // deeper per term. The value equals the number of terms, which makes the accepted case easy to
  // check.
  const auto chain = [&](int terms) {
    Ref<IRTTIValue> sum = I(1);
    for (int i = 1; i < terms; ++i) sum = Op(sum, "+", {I(1)});
    return sum;
  };
  EXPECT_EQ(IntOf(Run(Compile(chain(kMaxModelNesting / 2)))), kMaxModelNesting / 2);
  // Far above the limit, not just past it, so the result does not hinge on how exactly levels are
  // counted.
  Ref<IRTTIValue> deep = chain(5 * kMaxModelNesting);
  globals_->GetMainPackage()->SetMainBlock(List({deep}));
  Ref<TZudazVM> vm(new TZudazVM);
  try {
    vm->Compile(globals_, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EOCLException& e) {
    EXPECT_EQ(std::string(e.Message()), "expression nests deeper than " + std::to_string(kMaxModelNesting) + " levels");
  }
}

TEST_F(CodeGen, DeepRecursionHitsTheCap) {
  // down(n) = if n = 0 then 0 else down(n - 1), far deeper than the stack holds.
  Ref<IRTTIProperty> n = Variable("n", Int());
  Ref<IRTTIMethod> down = Method("down", {n}, Int());
  // Each level waits for the next one with its Self and n still on the stack, so the need for
  // stack grows with the argument.
  down->SetResultValue(If(Op(Var("n", Int()), "=", {I(0)}), I(0), Call(down, nullptr, {Op(Var("n", Int()), "-", {I(1)})})));
  Ref<TZudazVM> vm = Compile(Call(down, nullptr, {I(10000000)}));
  Ref<IOCLAny> value = Run(vm);
  // Overflow ends the run with an undefined value like other run-time errors, and the stack is
  // emptied even though millions of calls never returned.
  EXPECT_EQ(value->GetExceptionMessage(), "stack overflow");
  EXPECT_EQ(vm->Top(), -1);
  // The method itself is sound: a shallow depth runs.
  Ref<TZudazVM> shallow = Compile(Call(down, nullptr, {I(1000)}));
  EXPECT_EQ(IntOf(Run(shallow)), 0);
}

}  // namespace
