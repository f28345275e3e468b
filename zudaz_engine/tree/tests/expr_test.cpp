// The expression nodes over the engine's real values: operand order, the
// three-valued logic, the operator table with its failures, the builders
// and the type tests.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "zudaz_engine/tree/tests/nodes.h"

namespace zudaz_tree_test {
namespace {

// One row per operand pair: U unknown, F false, T true, X an undefined Boolean.
TEST_F(TreeTest, LogicFollowsTheKleeneTablesAndUndefinedOperandsWin) {
  // Any letter other than U, F and T falls to the undefined Boolean, so a row has to spell its
  // operands with exactly these letters and X.
  auto value = [](char c) {
    switch (c) {
      case 'U': return Bool(oclUnknown);
      case 'F': return Bool(oclFalse);
      case 'T': return Bool(oclTrue);
      default: return UndefinedBool();
    }
  };
  // The undefined test has to come first, because X is a different state from U: unknown is a
  // defined value with an ordinal of its own. Indexing into "UFT" relies on oclUnknown, oclFalse
  // and oclTrue being 0, 1 and 2.
  auto text = [](const Ref<IOCLAny>& v) -> std::string {
    if (v->IsUndefined()) return "X";
    return std::string(1, "UFT"[As<IOCLBoolean>(v)->GetValue()]);
  };
  struct Row {
    const char* operands;  // left, right
    // Three letters, one per operator in that order. For operands "FU", false and unknown is F,
    // false or unknown is U, and false xor unknown is U, which gives "FUU".
    const char* andOrXor;
  };
  const Row rows[] = {
      {"UU", "UUU"}, {"UF", "FUU"}, {"UT", "UTU"}, {"UX", "XXX"},  //
      {"FU", "FUU"}, {"FF", "FFF"}, {"FT", "FTT"}, {"FX", "XXX"},  //
      {"TU", "UTU"}, {"TF", "FTT"}, {"TT", "TTF"}, {"TX", "XXX"},  //
      {"XU", "XXX"}, {"XF", "XXX"}, {"XT", "XXX"}, {"XX", "XXX"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.operands);
    // The same two literals feed all three operator nodes, so none of the operators may change its
    // operands.
    const Node left = Lit(value(r.operands[0]));
    const Node right = Lit(value(r.operands[1]));
    const std::string got = text(Two<TZudazAnd>(left, right)->Evaluate()) +
                            text(Two<TZudazOr>(left, right)->Evaluate()) +
                            text(Two<TZudazXor>(left, right)->Evaluate());
    EXPECT_EQ(got, r.andOrXor);
  }
  const std::pair<char, char> nots[] = {{'U', 'U'}, {'F', 'T'}, {'T', 'F'}, {'X', 'X'}};
  for (auto [operand, expected] : nots)
    EXPECT_EQ(text(One<TZudazNot>(Lit(value(operand)))->Evaluate()), std::string(1, expected)) << operand;
}

TEST_F(TreeTest, TwoOperandNodesRunRightFirstAndLogicNeverShortCircuits) {
  std::vector<std::string> log;
  // The log is captured by reference and each node writes to it when it runs, so it has to be
  // declared before the nodes and outlive them.
  auto rec = [&](const char* tag, Ref<IOCLAny> v) { return Node(new TRecordingNode(tag, std::move(v), log)); };
  // The tree is (1 - 2) - 3. The outer node runs 3 first, then its left subtree, which runs 2
  // before 1. The result -4 shows that only the running order is reversed: the operands still keep
  // their places in the subtraction.
  const Node minus = Two<TZudazGenericSub>(Two<TZudazGenericSub>(rec("1", Int(1)), rec("2", Int(2))), rec("3", Int(3)));
  EXPECT_EQ(minus->Evaluate()->AsString(), "-4");
  EXPECT_EQ(log, (std::vector<std::string>{"3", "2", "1"}));

  log.clear();
  // In both calls the left operand alone would settle the answer (false for and, true for or). The
  // log must still show both operands of each.
  Two<TZudazAnd>(rec("left", Bool(oclFalse)), rec("right", Bool(oclTrue)))->Evaluate();
  Two<TZudazOr>(rec("left", Bool(oclTrue)), rec("right", Bool(oclFalse)))->Evaluate();
  EXPECT_EQ(log, (std::vector<std::string>{"right", "left", "right", "left"}));
}

TEST_F(TreeTest, AMethodCallRunsItsArgumentsBeforeItsTarget) {
  std::vector<std::string> log;
  const Node target(new TRecordingNode("target", Str("a"), log));
  const Node first(new TRecordingNode("first", Str("b"), log));
  const Ref<IZudazMethod> concat = Types().String->FindMethod("concat");
  const Node call(new TZudazMethodCall(target, List({first}), concat));
  EXPECT_EQ(call->Evaluate()->AsString(), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "target"}));
  EXPECT_EQ(call->GetType(), Types().String);

  Ref<IZudazMethodCall> parts = As<IZudazMethodCall>(call);
  EXPECT_EQ(parts->GetName(), "concat");
  EXPECT_EQ(parts->GetTargetType(), Types().String);
  // The compiler appends arguments after construction.
  parts->GetArguments()->Add(Node(new TRecordingNode("second", Str("!"), log)));
  // The first evaluation left its entries behind. Clearing them lets the next comparison show that
  // a second Evaluate runs every operand again instead of returning a remembered result.
  log.clear();
  EXPECT_EQ(call->Evaluate()->AsString(), "ab");  // concat takes its first argument
  // Arguments run from first to last, unlike the operands of a two-operand node, and the target
  // still comes after all of them. The extra argument runs although the method makes no use of it,
  // so its side effects count.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "target"}));
}

// A type whose value class answers one call by name.
class TNamedCalls : public Zudaz::TOCLAny {
 public:
  // The call node gets here when the method carries no body, as with "answer" in the operator
  // table. Other names get an empty reference.
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override {
    if (name == "answer") return Int(42);
    return {};
  }
};

// A value whose type name the registry does not hold.
class TUnregistered : public Zudaz::TOCLAny {
 public:
  std::string GetTypeName() override { return "Unregistered"; }
};

TEST_F(TreeTest, OperatorTable) {
  const Ref<IZudazType> integer = Types().Integer;
  const Ref<IZudazMethod> isUndefined = Types().Any->FindMethod("isUndefined");
  const Ref<IZudazMethod> oclIsUndefined = Types().Any->FindMethod("oclIsUndefined");
  const Ref<IZudazMethod> isDefined = Types().Any->FindMethod("isDefined");
  // This method borrows the body of isUndefined and differs from it only in the capital letter.
  // The failure expected of it on an undefined target therefore comes from the name check and not
  // from what the body does.
  const Ref<IZudazMethod> capital(new TZudazMethod("IsUndefined", Types().Boolean));
  capital->SetBody(isUndefined->GetBody());
  // Neither this method nor the next is given a body, so a call depends on the target value
  // answering by name. An Integer has no answer for "frobnicate", and the node reports a nil
  // result.
  const Ref<IZudazMethod> without(new TZudazMethod("frobnicate", integer));
  const Ref<IZudazMethod> answer(new TZudazMethod("answer", integer));
  Ref<ZudazCollection::IZudazTuple> tuple(new ZudazCollection::TOCLTuple);
  // The tuple holds "a" and nothing else. It serves the property rows and the tuple reference rows
  // alike, where "a" is found while "b" and "x" bring out two different error messages.
  tuple->AddMember("a", Int(1));
  const Node tupleNode = Lit(tuple);
  const Ref<IZudazProperty> propA(new TZudazProperty("a", integer, nullptr, nullptr));
  const Ref<IZudazProperty> propB(new TZudazProperty("b", integer, nullptr, nullptr));
  auto call = [](Node target, Ref<IZudazMethod> m) { return Node(new TZudazMethodCall(target, List({}), m)); };
  auto tupleOf = [&](std::vector<std::pair<const char*, Node>> members) {
    std::vector<Node> elements;
    // An element node only carries a name and an expression for the builder to take apart.
    // Evaluating the element itself raises, as a row below shows.
    for (auto& [name, node] : members) elements.push_back(Node(new TZudazTupleElement(name, node)));
    return Node(new TZudazTupleBuilder(List(elements), Types().Tuple));
  };
  struct Row {
    const char* what;
    Node tree;
    // The text Outcome gives: "!" with the exception class and message when the evaluation throws,
    // "U" with the type name for a plain undefined value, and otherwise the value's own text.
    const char* expected;
  };
  // Integer division cuts toward zero and the remainder takes the sign of the left operand: -7 div
  // 2 is -3, which leaves -7 - (-6) = -1 for mod, while 7 mod -2 is 7 - 6 = 1. An undefined
  // operand is noticed before a zero divisor, so undefined div 0 is undefined and raises nothing.
  // The trees are built here, outside Outcome, so an exception from a constructor would end the
  // test instead of matching a row.
  const Row rows[] = {
      {"7 div 2", Two<TZudazIDiv>(LitInt(7), LitInt(2)), "3"},
      {"-7 div 2", Two<TZudazIDiv>(LitInt(-7), LitInt(2)), "-3"},
      {"7 div -2", Two<TZudazIDiv>(LitInt(7), LitInt(-2)), "-3"},
      {"-7 mod 2", Two<TZudazIMod>(LitInt(-7), LitInt(2)), "-1"},
      {"7 mod -2", Two<TZudazIMod>(LitInt(7), LitInt(-2)), "1"},
      {"2^40 div 3 in 64 bits", Two<TZudazIDiv>(LitInt(int64_t{1} << 40), LitInt(3)), "366503875925"},
      {"7 div 0", Two<TZudazIDiv>(LitInt(7), LitInt(0)), "!EDivByZero: Division by zero"},
      {"7 mod 0", Two<TZudazIMod>(LitInt(7), LitInt(0)), "!EDivByZero: Division by zero"},
      {"undefined div 0", Two<TZudazIDiv>(Lit(UndefinedInt()), LitInt(0)), "U Integer"},
      {"div of the undefined value", Two<TZudazIDiv>(Load(Var(Types().Any, Undefined())), LitInt(2)),
       "!EIntfCastError: Interface not supported"},
      {"and of an Integer", Two<TZudazAnd>(LitInt(1), Lit(Bool(oclTrue))), "!EIntfCastError: Interface not supported"},
      {"1 - 2", Two<TZudazGenericSub>(LitInt(1), LitInt(2)), "-1"},
      {"-(5)", One<TZudazGenericNeg>(LitInt(5)), "-5"},
      {"true + true", Two<TZudazGenericAdd>(Lit(Bool(oclTrue)), Lit(Bool(oclTrue))),
       "<undefined> (GenericAdd not supported.)"},
      {"toReal 7", One<TZudazToReal>(LitInt(7), Types().Real), "7"},
      {"toReal undefined", One<TZudazToReal>(Lit(UndefinedInt()), Types().Real), "U Real"},
      {"1 < 2", Two<TZudazLt>(LitInt(1), LitInt(2)), "True"},
      {"2 <= 1", Two<TZudazLe>(LitInt(2), LitInt(1)), "False"},
      {"undefined > 1", Two<TZudazGt>(Lit(UndefinedInt()), LitInt(1)), "U Boolean"},
      {"1 = undefined", Two<TZudazEq>(LitInt(1), Lit(UndefinedInt())), "U Boolean"},
      {"'a' <> 'b'", Two<TZudazNe>(Lit(Str("a")), Lit(Str("b"))), "True"},
      {"true >= true (unordered)", Two<TZudazGe>(Lit(Bool(oclTrue)), Lit(Bool(oclTrue))),
       "!EZudazException: Improper use of CompareTo() operator.  Zudaz Class is probably unordered."},
      {"nil variable", Load(Var(integer)), "!EZudazException: Zudaz error: nil variable"},
      {"undefined variable", Load(Var(integer, UndefinedInt())), "U Integer"},
      {"undefined.isUndefined()", call(Lit(UndefinedInt()), isUndefined), "True"},
      {"1.isUndefined()", call(LitInt(1), isUndefined), "False"},
      {"undefined.isDefined()", call(Lit(UndefinedInt()), isDefined), "False"},
      {"undefined.IsUndefined(): the names compare exactly", call(Lit(UndefinedInt()), capital),
       "!EZudazException: Zudaz error: undefined value in method call (IsUndefined)"},
      {"undefined.oclIsUndefined()", call(Lit(UndefinedInt()), oclIsUndefined),
       "!EZudazException: Zudaz error: undefined value in method call (oclIsUndefined)"},
      {"call by name", call(Lit(Ref<IOCLAny>(new TNamedCalls)), answer), "42"},
      {"nil result", call(LitInt(1), without), "!EZudazException: Zudaz error: method result is nil. (frobnicate)"},
      {"property a", Node(new TZudazPropertyRef(tupleNode, propA)), "1"},
      {"nil property", Node(new TZudazPropertyRef(tupleNode, propB)),
       "!EZudazException: Zudaz error: nil property (b)."},
      {"property of undefined", Node(new TZudazPropertyRef(Load(Var(Types().Any, Undefined())), propA)),
       "!EZudazException: Zudaz error: undefined value in property reference (a)."},
      {"Tuple{a = 1, b = 'x'}", tupleOf({{"a", LitInt(1)}, {"b", Lit(Str("x"))}}), "Tuple{A=1, B=x}"},
      {"duplicate member", tupleOf({{"a", LitInt(1)}, {"a", LitInt(2)}}),
       "!EZudazException: Duplicate Tuple Element \"a\"."},
      {"t.a", Node(new TZudazTupleRef(tupleNode, integer, "a")), "1"},
      {"t.x", Node(new TZudazTupleRef(tupleNode, integer, "x")),
       "!EZudazException: Tuple Element \"x\" does not exist."},
      {"member of an Integer", Node(new TZudazTupleRef(LitInt(1), integer, "a")),
       "!EIntfCastError: Interface not supported"},
      {"element evaluated", Node(new TZudazTupleElement("a", LitInt(1))),
       "!EZudazException: shouldn't be calling evaluate on this class!!"},
      {"1.asType(Real)", Node(new TZudazAsType(LitInt(1), Types().Real)), "1"},
      {"1.asType(String)", Node(new TZudazAsType(LitInt(1), Types().String)),
       "!EZudazException: unsupported interface in typecast"},
      {"1.isTypeOf(Integer)", Node(new TZudazIsTypeOf(LitInt(1), integer)), "True"},
      {"1.isTypeOf(Real)", Node(new TZudazIsTypeOf(LitInt(1), Types().Real)), "False"},
      {"1.hasInterface(Real)", Node(new TZudazHasInterface(LitInt(1), Types().Real)), "True"},
      {"1.hasInterface(String)", Node(new TZudazHasInterface(LitInt(1), Types().String)), "False"},
  };
  // The evaluation is passed as a lambda so that Outcome can run it and turn an exception into
  // text. The loop then goes on to the remaining rows.
  for (const Row& r : rows) EXPECT_EQ(Outcome([&] { return r.tree->Evaluate(); }), r.expected) << r.what;
}

TEST_F(TreeTest, NodesTakeTheirStaticTypesAtConstruction) {
  // The variable is declared Real but holds an Integer, so a read that took its type from the
  // current value would give the wrong answer in the table.
  const Ref<Zudaz::IZudazVariable> v = Var(Types().Real, Int(1));
  const Node load = Load(v);
  const Ref<IZudazProperty> prop(new TZudazProperty("p", Types().String, nullptr, nullptr));
  struct Row {
    const char* what;
    Node node;
    Ref<IZudazType> type;
  };
  // The operator row passes Integer as the type over two Real operands. This shows that the node
  // takes the type it is handed and does not work one out from its operands.
  const Row rows[] = {
      {"Integer literal", LitInt(1), Types().Integer},
      {"String literal", Lit(Str("s")), Types().String},
      {"variable read: the declared type", load, Types().Real},
      {"property read", Node(new TZudazPropertyRef(load, prop)), Types().String},
      {"tuple element: its expression's", Node(new TZudazTupleElement("a", Lit(Str("s")))), Types().String},
      {"isTypeOf", Node(new TZudazIsTypeOf(load, Types().String)), Types().Boolean},
      {"hasInterface", Node(new TZudazHasInterface(load, Types().String)), Types().Boolean},
      {"asType", Node(new TZudazAsType(load, Types().String)), Types().String},
      {"builder", Node(new TZudazCollectionBuilder(Types().Set, List({}))), Types().Set},
      {"operator", Two<TZudazGenericAdd>(load, load, Types().Integer), Types().Integer},
  };
  for (const Row& r : rows) EXPECT_EQ(r.node->GetType(), r.type) << r.what;
  // A later type change of the variable does not reach the node.
  v->SetType(Types().String);
  EXPECT_EQ(load->GetType(), Types().Real);
  // The literal's type comes from the registry by the value's type name.
  EXPECT_THROW(Lit(Ref<IOCLAny>(new TUnregistered)), EZudazClassError);
}

TEST_F(TreeTest, CollectionLiteralsExpandRangesInPlace) {
  auto range = [](int64_t low, int64_t high) {
    return Node(new TZudazCollectionRange(Types().Integer, LitInt(low), LitInt(high)));
  };
  // The builder is evaluated at once, so the rows below hold finished values, not nodes, and an
  // exception would leave the test before the loop starts.
  auto build = [](Ref<IZudazType> type, std::vector<Node> items) {
    return Node(new TZudazCollectionBuilder(type, List(std::move(items))))->Evaluate();
  };
  struct Row {
    const char* what;
    Ref<IOCLAny> value;
    const char* text;
  };
  // A range puts its numbers where it stands: 3, 1..2 stays 3, 1, 2 and is not sorted. A range
  // whose low bound is above its high bound, such as 5..4, adds nothing and is no error.
  // Duplicates are dropped by the Set, also when one of them comes from a range, and kept by the
  // Bag.
  const Row rows[] = {
      {"Sequence{1..3, 7, 5..4}", build(Types().Sequence, {range(1, 3), LitInt(7), range(5, 4)}),
       "Sequence{1, 2, 3, 7}"},
      {"Sequence{2..2}", build(Types().Sequence, {range(2, 2)}), "Sequence{2}"},
      {"Sequence{3, 1..2}", build(Types().Sequence, {LitInt(3), range(1, 2)}), "Sequence{3, 1, 2}"},
      {"Set{1, 1}", build(Types().Set, {LitInt(1), LitInt(1)}), "Set{1}"},
      {"Set{1..2, 2}", build(Types().Set, {range(1, 2), LitInt(2)}), "Set{1, 2}"},
      {"Bag{1, 1}", build(Types().Bag, {LitInt(1), LitInt(1)}), "Bag{1, 1}"},
      {"Sequence{}", build(Types().Sequence, {}), "Sequence{}"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.value->AsString(), r.text) << r.what;
  // Index 3 is the row "Set{1, 1}". A row inserted above it would shift the index and make these
  // two checks look at another kind of collection.
  EXPECT_EQ(rows[3].value->GetZudazType(), Types().Set);
  EXPECT_TRUE(Supports<ZudazCollection::IZudazSet>(rows[3].value));

  // A range bound at the 32-bit limit still ends; one beyond it raises.
  const Ref<IOCLAny> top = build(Types().Sequence, {range(2147483646, 2147483647)});
  // 2147483647 is the largest signed 32-bit number. A 32-bit counter that steps past the high
  // bound before it stops would overflow here, so both numbers must appear and the loop must still
  // end.
  EXPECT_EQ(top->AsString(), "Sequence{2147483646, 2147483647}");
  // The high bound is 2^33, which does not fit in 32 bits. The range has to refuse it instead of
  // wrapping it to a smaller number or starting on billions of elements.
  EXPECT_THROW(range(1, int64_t{1} << 33)->Evaluate(), EZudazException);
  EXPECT_THROW(Node(new TZudazCollectionRange(Types().Integer, Lit(Str("a")), LitInt(2)))->Evaluate(),
               EIntfCastError);
}

TEST_F(TreeTest, ALiteralHandsOutItsOneValue) {
  const Ref<IOCLAny> value = Int(5);
  const Node literal = Lit(value);
  // The comparison is with the reference itself, not with its text: the literal gives out the
  // object it was built with. Whoever changes that object in place changes the literal for every
  // later evaluation.
  EXPECT_EQ(literal->Evaluate(), value);
  EXPECT_EQ(literal->Evaluate(), value);
  // A variable read sees whatever the variable holds at that moment.
  const Ref<Zudaz::IZudazVariable> v = Var(Types().Integer, Int(1));
  // The sum is 1 + 5 = 6 and, once the variable is set to 10, 10 + 5 = 15 from the same tree. The
  // nodes must not keep an operand from one evaluation to the next.
  const Node sum = Two<TZudazGenericAdd>(Load(v), literal);
  EXPECT_EQ(sum->Evaluate()->AsString(), "6");
  v->SetValue(Int(10));
  EXPECT_EQ(sum->Evaluate()->AsString(), "15");
}

TEST_F(TreeTest, ExpressionListsKeepOrderAndRefuseOutsidePositions) {
  Ref<IZudazExpressionList> list = List({LitInt(1), LitInt(2)});
  // Adding a list to itself must stop after the items it had at the start, giving 1, 2, 1, 2. A
  // loop that asked for the count again after each addition would never reach the end.
  list->AddAll(list);
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(list->GetItem(3)->Evaluate()->AsString(), "2");
  // Valid positions run from 0 to Count() - 1, so with four items position 4 is the first one
  // refused.
  EXPECT_THROW(list->GetItem(4), EListError);
  EXPECT_THROW(list->GetItem(-1), EListError);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

// An Integer whose equality and order are its own: nodes must leave a
// subclass's operations to it rather than compare the stored numbers.
class TEverythingEqual : public ZudazDatatypes::TOCLInteger {
 public:
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>&) override { return Zudaz::GetZudazGlobals()->GetTrue(); }
  // Zero means that neither side comes first, so a strict comparison with any operand is false
  // whatever numbers are stored.
  int CompareTo(const Ref<IOCLAny>&) override { return 0; }
};

Ref<IOCLAny> Odd(int64_t v) {
  Ref<IOCLAny> value(static_cast<IOCLAny*>(new TEverythingEqual));
  As<IOCLInteger>(value)->SetAsInt64(v);
  return value;
}

// An Integer holding a stored number an Integer operation would not make.
Ref<IOCLAny> IntHolding(long double v) {
  // The object stays an Integer while its number is written through the Real interface. That is
  // how it can hold a fraction such as 7.75, or 1e30, which is far beyond the 64-bit range.
  Ref<IOCLAny> value = Int(0);
  As<IOCLReal>(value)->SetValue(v);
  return value;
}

// Whatever a node answers for two operands, the value's own operation
// answers too: the number classes compared and divided directly, anything
// else (a subclass, an undefined or absent value, another kind) through the
// operation, with the same exceptions.
TEST_F(TreeTest, OperatorNodesAnswerAsTheValuesOperations) {
  // Each operand is a function that makes a new value, not a value. Every evaluation starts from
  // fresh objects, so nothing one operator does to an operand can colour the next result.
  const std::vector<std::pair<const char*, std::function<Ref<IOCLAny>()>>> operands = {
      {"7", [] { return Int(7); }},
      {"-2", [] { return Int(-2); }},
      {"0", [] { return Int(0); }},
      {"2.5", [] { return Ref<IOCLAny>(ZudazDatatypes::TOCLReal::CreateWithValue(2.5L)); }},
      {"7.0", [] { return Ref<IOCLAny>(ZudazDatatypes::TOCLReal::CreateWithValue(7)); }},
      {"undefined Integer", [] { return UndefinedInt(); }},
      {"undefined Real", [] { return Ref<IOCLAny>(new ZudazDatatypes::TOCLReal); }},
      {"subclass 7", [] { return Odd(7); }},
      {"Integer holding 1e30", [] { return IntHolding(1e30L); }},
      {"Integer holding 7.75", [] { return IntHolding(7.75L); }},
      {"2^63-1", [] { return Int(std::numeric_limits<int64_t>::max()); }},
      {"'7'", [] { return Str("7"); }},
      {"the undefined value", [] { return Undefined("u"); }},
  };
  using Call = Ref<IOCLAny> (*)(const Ref<IOCLAny>&, const Ref<IOCLAny>&);
  struct Op {
    const char* name;
    Node (*node)(Node, Node);
    // This is a plain function pointer, so the lambdas in the table may not capture anything.
    // Those whose operation returns a more specific reference must also spell out Ref<IOCLAny> as
    // their return type, or they would not convert.
    Call call;
  };
  const Op ops[] = {
      {"=", [](Node l, Node r) { return Two<TZudazEq>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->Equals(b); }},
      {"<>", [](Node l, Node r) { return Two<TZudazNe>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->NotEquals(b); }},
      {"<", [](Node l, Node r) { return Two<TZudazLt>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->LessThan(b); }},
      {">", [](Node l, Node r) { return Two<TZudazGt>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->GreaterThan(b); }},
      {"<=", [](Node l, Node r) { return Two<TZudazLe>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->LessOrEqual(b); }},
      {">=", [](Node l, Node r) { return Two<TZudazGe>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> { return a->GreaterOrEqual(b); }},
      {"div", [](Node l, Node r) { return Two<TZudazIDiv>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> {
         // The casts raise when an operand is not an Integer, for example for '7'. The node has to
         // fail with the same exception and message for the texts to match.
         return As<IOCLInteger>(a)->Div(As<IOCLInteger>(b));
       }},
      {"mod", [](Node l, Node r) { return Two<TZudazIMod>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) -> Ref<IOCLAny> {
         return As<IOCLInteger>(a)->Mod(As<IOCLInteger>(b));
       }},
      {"+", [](Node l, Node r) { return Two<TZudazGenericAdd>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) { return a->GenericAdd(b); }},
      {"-", [](Node l, Node r) { return Two<TZudazGenericSub>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) { return a->GenericSubtract(b); }},
      {"*", [](Node l, Node r) { return Two<TZudazGenericMul>(l, r); },
       [](const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) { return a->GenericMultiply(b); }},
  };
  int fast = 0;
  std::vector<std::string> log;
  for (const Op& op : ops) {
    for (const auto& [leftName, left] : operands) {
      for (const auto& [rightName, right] : operands) {
        const std::string what = std::string(leftName) + " " + op.name + " " + rightName;
        // The expected text comes from calling the operation directly on the values. No answer is
        // written down by hand, so a new operand or operator is checked against every other one
        // without further work.
        const std::string expected = Outcome([&] { return op.call(left(), right()); });
        // Literals (where the value has a registered type), variables'
        // values and values a node works out, in each place.
        auto kinds = [&log](const std::function<Ref<IOCLAny>()>& make) {
          std::vector<Node> nodes = {Load(Var(Types().Any, make())), Node(new TRecordingNode("", make(), log))};
          // A literal looks its type up in the registry and throws when the name is not there.
          // Such a value is then tried only as a variable's value and as a worked-out value.
          try {
            nodes.push_back(Lit(make()));
          } catch (const EZudazClassError&) {
          }
          return nodes;
        };
        for (const Node& l : kinds(left))
          for (const Node& r : kinds(right))
            EXPECT_EQ(Outcome([&] { return op.node(l, r)->Evaluate(); }), expected) << what;
        // Only combinations with a plain Boolean answer are counted; numbers, undefined results
        // and exceptions add nothing.
        fast += expected == "True" || expected == "False";
      }
    }
  }
  // The loops would also pass if both sides failed alike everywhere. This lower bound makes sure
  // that many of the comparisons gave a real True or False.
  EXPECT_GT(fast, 50);
  // The subclass's own answers, where the numbers alone would differ.
  EXPECT_EQ(Outcome([] { return Two<TZudazEq>(Lit(Odd(1)), LitInt(2))->Evaluate(); }), "True");
  // By the stored numbers 1 = 2 would be False and 1 < 2 would be True. The subclass gives the
  // opposite in both cases, so a node that compared the numbers itself would be caught.
  EXPECT_EQ(Outcome([] { return Two<TZudazLt>(Lit(Odd(1)), LitInt(2))->Evaluate(); }), "False");
}

// Assigns a variable when it runs, then delivers its value.
class TAssigningNode : public TZudazExpression {
 public:
  // The base class is initialised before the members, so the type is read from the value while the
  // parameter still holds it; the move into value_ comes last.
  TAssigningNode(Ref<Zudaz::IZudazVariable> variable, Ref<IOCLAny> assigned, Ref<IOCLAny> value)
      : TZudazExpression(value->GetZudazType()),
        variable_(std::move(variable)),
        assigned_(std::move(assigned)),
        value_(std::move(value)) {}
  Ref<IOCLAny> Evaluate() override {
    variable_->SetValue(assigned_);
    return value_;
  }

 private:
  Ref<Zudaz::IZudazVariable> variable_;
  Ref<IOCLAny> assigned_;
  Ref<IOCLAny> value_;
};

// The right operand runs first: a variable read there keeps the value it
// read even when the left operand assigns the variable (and frees the old
// value) before the operation runs.
TEST_F(TreeTest, ARightOperandVariableSurvivesTheLeftOperandAssigningIt) {
  struct Row {
    const char* what;
    Node (*node)(Node, Node);
    const char* expected;
  };
  // x starts at 5, the left operand sets it to 100 and delivers 5. With the value read first, 5
  // mod 5 is 0 and 5 + 5 is 10; a late read would give 5 and 105. In every row the two readings
  // lead to different answers.
  const Row rows[] = {
      {"5 = x", [](Node l, Node r) { return Two<TZudazEq>(l, r); }, "True"},
      {"5 < x", [](Node l, Node r) { return Two<TZudazLt>(l, r); }, "False"},
      {"5 mod x", [](Node l, Node r) { return Two<TZudazIMod>(l, r); }, "0"},
      {"5 div x", [](Node l, Node r) { return Two<TZudazIDiv>(l, r); }, "1"},
      {"5 + x", [](Node l, Node r) { return Two<TZudazGenericAdd>(l, r); }, "10"},
  };
  for (const Row& r : rows) {
    // Running a tree leaves x at 100, so each row needs its own variable and assigning node.
    const Ref<Zudaz::IZudazVariable> x = Var(Types().Integer, Int(5));
    const Node assigning(new TAssigningNode(x, Int(100), Int(5)));
    EXPECT_EQ(Outcome([&] { return r.node(assigning, Load(x))->Evaluate(); }), r.expected) << r.what;
    // This confirms that the assignment did take place. Without it the row would pass even if the
    // left operand had never touched x.
    EXPECT_EQ(x->GetValue()->AsString(), "100") << r.what;
  }
}

// The Integer nodes (div, mod, +, -, *) hand out one Integer again and
// again while nobody else holds it; a result somebody keeps is never
// changed by a later evaluation.
TEST_F(TreeTest, IntegerNodesReuseOnlyAResultNobodyElseHolds) {
  struct Row {
    const char* what;
    Node (*node)(Node, Node);
    const char* answers[3];  // of x = 7, 9 and 10 with 4
    const char* kept;        // of x = 1 to 6 with 4
  };
  const Row rows[] = {
      {"x mod 4", [](Node l, Node r) { return Two<TZudazIMod>(l, r); }, {"3", "1", "2"}, "Sequence{1, 2, 3, 0, 1, 2}"},
      {"x + 4", [](Node l, Node r) { return Two<TZudazGenericAdd>(l, r); }, {"11", "13", "14"},
       "Sequence{5, 6, 7, 8, 9, 10}"},
      {"x - 4", [](Node l, Node r) { return Two<TZudazGenericSub>(l, r); }, {"3", "5", "6"},
       "Sequence{-3, -2, -1, 0, 1, 2}"},
      {"x * 4", [](Node l, Node r) { return Two<TZudazGenericMul>(l, r); }, {"28", "36", "40"},
       "Sequence{4, 8, 12, 16, 20, 24}"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Ref<Zudaz::IZudazVariable> x = Var(Types().Integer, Int(7));
    // One node is kept for the whole row, since the reuse is between evaluations of the same node.
    const Node node = r.node(Load(x), LitInt(4));
    // This reference is held to the end of the row. The node may therefore not write the next
    // answer into the same object and has to use another one.
    Ref<IOCLAny> first = node->Evaluate();
    x->SetValue(Int(9));
    Ref<IOCLAny> second = node->Evaluate();
    EXPECT_EQ(first->AsString(), r.answers[0]);
    EXPECT_EQ(second->AsString(), r.answers[1]);
    EXPECT_NE(first.get(), second.get());
    // Dropped, and spoilt by its last holder: the next result is sound.
    IOCLAny* const spare = second.get();
    // Marking the result undefined before letting go of it leaves a stale state in the object.
    // Reuse has to reset that state as well as the number, which the checks on the third result
    // prove.
    second->SetUndefined(true);
    second = nullptr;
    x->SetValue(Int(10));
    const Ref<IOCLAny> third = node->Evaluate();
    // The same address shows that the dropped object really was used again. Without this check a
    // node that made a new Integer each time would pass too.
    EXPECT_EQ(third.get(), spare);
    EXPECT_FALSE(third->IsUndefined());
    EXPECT_EQ(third->AsString(), r.answers[2]);
    EXPECT_EQ(first->AsString(), r.answers[0]);
    // Results a collection keeps stay as they were.
    Ref<IOCLCollection> kept = As<IOCLCollection>(ZudazCollection::TOCLSequence::Create());
    for (int i = 1; i <= 6; ++i) {
      x->SetValue(Int(i));
      // The collection becomes a holder of each result, so all six must be separate objects. If
      // the node reused one of them, x mod 4 would end as six copies of the last answer, 2,
      // instead of 1, 2, 3, 0, 1, 2.
      kept->Add(node->Evaluate());
    }
    EXPECT_EQ(kept->AsString(), r.kept);
  }
}

}  // namespace
}  // namespace zudaz_tree_test
