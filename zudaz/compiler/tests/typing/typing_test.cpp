// The expression checks on the System classes and a small model: folding,
// Boolean simplification, operator methods, names, navigation, overloads,
// indexing and collection operations, with the messages and their sites.
#include <gtest/gtest.h>

#include "zudaz/compiler/typing.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

// One reported message with the part of the expression it was reported for. Equality covers both,
// so a test fails when the right text is reported at the wrong site.
struct TMessage {
  TTypingSite site;
  std::string text;
  bool operator==(const TMessage& o) const { return site == o.site && text == o.text; }
};
// GoogleTest finds this by argument-dependent lookup and prints failed comparisons through it, so
// it must stay in the namespace of TMessage. The site appears as its enumerator's number.
std::ostream& operator<<(std::ostream& os, const TMessage& m) {
  return os << static_cast<int>(m.site) << ":" << m.text;
}

// GoogleTest builds a new fixture for each test, so each starts with a fresh model and no
// messages. A test makes operands with the helpers, passes them with ctx_ and report_ to a check
// function, then looks at the returned type, value node and messages_.
class Typing : public ::testing::Test {
 protected:
  Typing() {
    InitOCLClassRegistry();
    // Must come before the class helpers are used: Int(), Str() and the others read symbols_, and
    // the Person attributes below already call them.
    symbols_ = OCLClassRegistry().Globals();
    ctx_.Symbols = symbols_;
    ctx_.Scopes = new TRTTIElementStack;
    // Scopes are pushed from the outermost inwards, the globals first and the main package above
    // them. Tests that need a nearer scope push it on top of these two.
    ctx_.Scopes->Push(symbols_);
    ctx_.Scopes->Push(symbols_->GetMainPackage());
    ctx_.CurrentPackage = symbols_->GetMainPackage();
    ctx_.SourceFile = "t.zudaz";
    // Messages are collected in the order they are reported. Tests compare the whole vector, so an
    // extra message or a changed order fails as surely as a wrong text.
    report_ = [this](TTypingSite site, const std::string& text) { messages_.push_back({site, text}); };

    person_ = new TRTTIClass("Person", symbols_->GetAnyClass());
    person_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("name", Str())));
    person_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("age", Int())));
    person_->SetResolved(true);
    symbols_->GetMainPackage()->AddMember(person_);
  }
  ~Typing() override {
    // Besides Person, the package holds what the test added to it, such as the instance
    // Bag(Person) that GenericInstance registers there. It is emptied while the registry is still
    // held; the release comes last.
    symbols_->GetMainPackage()->GetMembers()->Clear();
    person_->Clear();
    ReleaseOCLClassRegistry();
  }

  Ref<IRTTIClass> Int() { return symbols_->GetIntegerClass(); }
  Ref<IRTTIClass> Real() { return symbols_->GetRealClass(); }
  Ref<IRTTIClass> Bool() { return symbols_->GetBooleanClass(); }
  Ref<IRTTIClass> Str() { return symbols_->GetStringClass(); }
  // Goes through GenericInstance, so asking twice for the same element type gives the same class
  // object and tests may compare addresses.
  Ref<IRTTIClass> Seq(const Ref<IRTTIClass>& e) { return GenericInstance(ctx_, symbols_->GetSequenceClass(), e); }
  Ref<IRTTIClass> Bag(const Ref<IRTTIClass>& e) { return GenericInstance(ctx_, symbols_->GetBagClass(), e); }

  // The initialiser is positional: two empty references, an empty text, then type and value. The
  // type is read from the value, so the two agree until a test changes one of them.
  static TTypedExpr Of(const Ref<IRTTIValue>& v) { return {nullptr, nullptr, "", v->GetValueType(), v}; }
  TTypedExpr I(int64_t v) { return Of(Ref<IRTTIValue>(new TRTTIIntegerLiteral(Int(), v))); }
  TTypedExpr R(long double v) { return Of(Ref<IRTTIValue>(new TRTTIRealLiteral(Real(), v))); }
  TTypedExpr B(TRTTIExtendedBoolean v) { return Of(Ref<IRTTIValue>(new TRTTIBooleanLiteral(Bool(), v))); }
  TTypedExpr S(const std::string& v) { return Of(Ref<IRTTIValue>(new TRTTIStringLiteral(Str(), v))); }
  // A reference without an owning object. As it is not a literal, operators on it cannot be folded
  // and have to produce a call node, which is what many tests want to inspect.
  TTypedExpr Var(const std::string& name, const Ref<IRTTIClass>& cls) {
    return Of(Ref<IRTTIValue>(new TRTTIPropertyRef(name, cls, nullptr)));
  }
  // Passes on the value nodes alone; the type field of each expression is dropped. A test that
  // wants an argument of a special type must therefore set it on the value, as
  // EnumerationArgumentsAreChecked does.
  static Ref<IRTTIElementList> List(const std::vector<TTypedExpr>& items) {
    Ref<IRTTIElementList> list(new TRTTIElementList);
    for (const auto& i : items) list->Add(i.value);
    return list;
  }
  // A method of cls with parameters of those types.
  Ref<IRTTIMethod> AddMethod(const Ref<IRTTIClass>& cls, const std::string& name,
                             const std::vector<Ref<IRTTIClass>>& params, const Ref<IRTTIClass>& result) {
    Ref<IRTTIElementList> list(new TRTTIElementList);
    // Parameters are named by position, p0, p1 and so on; an empty params vector gives a method
    // without parameters.
    for (size_t i = 0; i < params.size(); ++i)
      list->Add(Ref<IRTTIProperty>(new TRTTIProperty("p" + std::to_string(i), params[i])));
    Ref<IRTTIMethod> m(new TRTTIMethod(name, list, result));
    // Appends to the member list, so repeated calls with one name build up overloads in call
    // order. OverloadResolution depends on that order when two overloads fit.
    cls->GetMembers()->Add(m);
    return m;
  }

  // The 7 is the source line handed to the check; DivisionByZeroIsReportedAndCompiledAsACall looks
  // for it in the debug info of the call.
  TTypedExpr Binary(const std::string& op, const TTypedExpr& l, const TTypedExpr& r) {
    return BinaryOperator(ctx_, op, l, r, 7, report_);
  }
  // Falls back to a readable marker, so an expression that was not folded shows up as a text
  // mismatch instead of a null dereference.
  static std::string Text(const TTypedExpr& e) {
    Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(e.value);
    return literal ? literal->GetValueText() : "<not a literal>";
  }
  static std::string TypeName(const TTypedExpr& e) { return e.type ? e.type->GetName() : "<none>"; }

  Ref<IRTTIGlobals> symbols_;
  TTypingContext ctx_;
  TTypingReport report_;
  std::vector<TMessage> messages_;
  Ref<IRTTIClass> person_;
  TDiagnosticCapture diagnostics_;
};

TEST_F(Typing, ConstantFolding) {
  // Short names for the three Boolean values, to let the rows below read like a truth table.
  constexpr auto F = rtti_false, T = rtti_true, U = rtti_unknown;
  // Each row must fold to a literal. Integer division truncates toward zero: -7 div 2 is -3, not
  // -4, and mod gives the matching rest, since -3 * 2 + -1 = -7. One Real operand makes arithmetic
  // Real, while "/" is Real even for 1 / 2. Unknown stays unknown unless the other operand decides
  // the result, as false does for "and"; "=" and "<>" instead compare unknown as a plain value, so
  // unknown = unknown is true.
  struct Case {
    std::string op;
    TTypedExpr left, right;
    std::string text, type;
  } cases[] = {
      {"+", I(2), I(12), "14", "Integer"},
      {"-", I(2), I(5), "-3", "Integer"},
      {"*", I(3), I(4), "12", "Integer"},
      {"*", I(3000000000), I(3), "9000000000", "Integer"},  // beyond 32 bits
      {"div", I(-7), I(2), "-3", "Integer"},
      {"mod", I(-7), I(2), "-1", "Integer"},
      {"min", I(4), I(-1), "-1", "Integer"},
      {"max", I(4), I(-1), "4", "Integer"},
      {"/", I(1), I(2), "0.5", "Real"},
      {"+", I(1), R(0.5L), "1.5", "Real"},
      {"max", R(0.25L), I(-1), "0.25", "Real"},
      {">", I(3), R(2.5L), "true", "Boolean"},
      {"<=", I(3), I(2), "false", "Boolean"},
      {"=", I(3), R(3), "true", "Boolean"},
      {"<>", I(3), I(3), "false", "Boolean"},
      {"xor", B(T), B(T), "false", "Boolean"},
      {"and", B(U), B(F), "false", "Boolean"},
      {"and", B(T), B(U), "unknown", "Boolean"},
      {"or", B(U), B(T), "true", "Boolean"},
      {"or", B(F), B(U), "unknown", "Boolean"},
      {"xor", B(U), B(F), "unknown", "Boolean"},
      {"implies", B(F), B(U), "true", "Boolean"},
      {"implies", B(T), B(F), "false", "Boolean"},
      {"=", B(U), B(U), "true", "Boolean"},
      {"<>", B(U), B(T), "true", "Boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.left) + " " + c.op + " " + Text(c.right));
    TTypedExpr result = Binary(c.op, c.left, c.right);
    EXPECT_EQ(Text(result), c.text);
    EXPECT_EQ(TypeName(result), c.type);
    // The type is checked on the value node too, because code that receives the node alone, as in
    // an argument list, has no other source for it.
    EXPECT_EQ(result.value->GetValueType()->GetName(), c.type);
  }
  EXPECT_TRUE(messages_.empty());
}

// Real folding works on the literals' binary values, as the machine
// computes: no trip through the literal's text.
TEST_F(Typing, RealsFoldAsTheMachineComputes) {
  // Computed with the same long double division that the fold should perform, so the comparisons
  // below can demand exact equality instead of a tolerance.
  const long double third = 1.0L / 3.0L;
  TTypedExpr folded = Binary("/", R(1), R(3));
  Ref<IRTTILiteral> quotient = Supports<IRTTILiteral>(folded.value);
  ASSERT_TRUE(quotient);
  EXPECT_EQ(RealValueOf(quotient), third);
  // The folded quotient is used as an operand again. The expectation is third * 3.0L rather than
  // 1, so that any rounding in the product is the same on both sides.
  EXPECT_EQ(RealValueOf(Supports<IRTTILiteral>(Binary("*", folded, R(3)).value)), third * 3.0L);
  EXPECT_EQ(Text(Binary("=", folded, R(third))), "true");
  EXPECT_EQ(RealValueOf(Supports<IRTTILiteral>(UnaryOperator(ctx_, "-", folded, 1, report_).value)), -third);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Typing, DivisionByZeroIsReportedAndCompiledAsACall) {
  // The first entry spells out std::pair to fix the element type; the bare braces after it convert
  // to that type. The last two entries divide by a Real and by an Integer zero, as "/" takes both.
  for (const auto& [op, right] : {std::pair{"div", I(0)}, {"mod", I(0)}, {"/", R(0)}, {"/", I(0)}}) {
    SCOPED_TRACE(op);
    // Needed in each round, since the comparison below expects exactly one message.
    messages_.clear();
    TTypedExpr result = Binary(op, I(7), right);
    EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Right, "divide by zero"}}));
    Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(result.value);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->GetName(), op);
    // The call is bound to a method even though folding failed, so the node is complete and the
    // division is left to run time.
    EXPECT_TRUE(call->GetMethod());
    // This is the line number passed by Binary, not the left operand, which happens to be 7 as
    // well.
    EXPECT_EQ(call->GetDebugInfo()->GetLine(), 7);
  }
}

TEST_F(Typing, OverflowWhileFoldingKeepsTheLeftOperand) {
  // INT64_MAX + INT64_MAX is 2^64 - 2, far outside the signed 64-bit range, so the sum cannot be
  // held in an Integer literal.
  TTypedExpr left = I(INT64_MAX);
  TTypedExpr result = Binary("+", left, I(INT64_MAX));
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Left, "error in calculation"}}));
  // Same node, not an equal copy. The expression keeps a value and a type, so checking can go on
  // after the message.
  EXPECT_EQ(result.value.get(), left.value.get());
  EXPECT_EQ(TypeName(result), "Integer");
}

TEST_F(Typing, BooleanSimplification) {
  TTypedExpr b = Var("b", Bool());
  // Comparing with a Boolean literal needs no comparison: b = true and b <> false are b itself, b
  // = false and b <> true are its negation. The third field tells which of the two forms is
  // expected.
  for (const auto& [op, right, negated] : {std::tuple{"=", rtti_true, false}, {"<>", rtti_false, false},
                                          {"=", rtti_false, true}, {"<>", rtti_true, true}}) {
    SCOPED_TRACE(std::string(op) + std::to_string(right));
    TTypedExpr result = Binary(op, b, B(right));
    EXPECT_EQ(TypeName(result), "Boolean");
    if (!negated) {
      EXPECT_EQ(result.value.get(), b.value.get());
      continue;
    }
    Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(result.value);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->GetName(), "not");
    // In a unary call the operand is the receiver, so the parameter list stays empty.
    EXPECT_EQ(call->GetClassRef().get(), b.value.get());
    EXPECT_EQ(call->GetParams()->Count(), 0);
  }
  // Unknown is not simplified: the "=" method compares.
  Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(Binary("=", b, B(rtti_unknown)).value);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->GetName(), "=");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Typing, OperatorMethodsAlongTheAncestors) {
  // The left operands are variables, which rules out folding and forces a method lookup. It starts
  // at the class of the left operand and climbs: for x + 1.0, Integer offers no "+" for a Real, so
  // the ancestor Real supplies the method and the result type.
  struct Case {
    std::string op;
    TTypedExpr left, right;
    std::string type;
  } cases[] = {
      {"+", Var("x", Int()), I(1), "Integer"},
      {"+", Var("x", Int()), R(1), "Real"},  // Integer's "+" takes Integer: Real's wins
      {"<", Var("x", Int()), I(1), "Boolean"},
      {"=", Var("s", Str()), S("a"), "Boolean"},
      {"and", Var("b", Bool()), Var("c", Bool()), "Boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + " " + c.type);
    TTypedExpr result = Binary(c.op, c.left, c.right);
    EXPECT_EQ(TypeName(result), c.type);
    Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(result.value);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->GetClassRef().get(), c.left.value.get());
    ASSERT_EQ(call->GetParams()->Count(), 1);
    // The list holds elements, so the value pointer is cast to that interface first; only then are
    // the two addresses comparable. Finding the very same node also shows that the operand was not
    // wrapped in a conversion.
    EXPECT_EQ(call->GetParams()->Get(0).get(), static_cast<IRTTIElement*>(c.right.value.get()));
  }
  EXPECT_TRUE(messages_.empty());

  // No class on the way up from Integer has a "+" taking a String. The message names both operand
  // types, and the result has no type, which stops later checks on it.
  TTypedExpr result = Binary("+", Var("x", Int()), S("a"));
  EXPECT_EQ(messages_,
            (std::vector<TMessage>{{TTypingSite::Left, "binary operator <Integer> + <String> is not supported."}}));
  EXPECT_FALSE(result.type);
}

TEST_F(Typing, CollectionOperatorResultTakesTheElementType) {
  // The operator method belongs to the generic Set, yet the result has to be the instance for the
  // operands' element type.
  Ref<IRTTIClass> set = GenericInstance(ctx_, symbols_->GetSetClass(), Int());
  TTypedExpr result = Binary("-", Var("s", set), Var("t", set));
  EXPECT_EQ(TypeName(result), "Set(Integer)");
  EXPECT_EQ(result.type.get(), set.get());  // the instance is found again, not made twice
}

TEST_F(Typing, OperandWithoutTypeStopsTheCheck) {
  // An operand without a type stands for an expression that already failed. It is handed back as
  // it is, text included, and nothing is reported, so one mistake does not set off a chain of
  // messages.
  TTypedExpr untyped;
  untyped.text = "x";
  TTypedExpr result = Binary("+", untyped, I(1));
  EXPECT_EQ(result.text, "x");
  EXPECT_FALSE(result.type);
  EXPECT_FALSE(UnaryOperator(ctx_, "-", untyped, 1, report_).type);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Typing, UnaryOperators) {
  EXPECT_EQ(Text(UnaryOperator(ctx_, "-", I(5), 1, report_)), "-5");
  EXPECT_EQ(TypeName(UnaryOperator(ctx_, "-", R(0.5L), 1, report_)), "Real");
  EXPECT_EQ(Text(UnaryOperator(ctx_, "-", R(0.5L), 1, report_)), "-0.5");
  EXPECT_EQ(Text(UnaryOperator(ctx_, "not", B(rtti_true), 1, report_)), "false");
  EXPECT_EQ(Text(UnaryOperator(ctx_, "not", B(rtti_unknown), 1, report_)), "unknown");
  TTypedExpr x = Var("x", Int());
  // A variable cannot be folded, so the minus becomes a call on x that carries the given line,
  // here 3.
  TTypedExpr negated = UnaryOperator(ctx_, "-", x, 3, report_);
  Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(negated.value);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->GetParams()->Count(), 0);
  EXPECT_EQ(call->GetDebugInfo()->GetLine(), 3);
  EXPECT_TRUE(messages_.empty());

  EXPECT_FALSE(UnaryOperator(ctx_, "not", Var("s", Str()), 1, report_).type);
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Operand, "unary operator not <String> is not supported."}}));
}

TEST_F(Typing, LiteralTexts) {
  // Matching quotes are stripped, and the other kind of quote may stand inside them. Of the
  // escapes shown, \n and \r are decoded while \t keeps its backslash. A lone quote or a pair that
  // does not match leaves the token unchanged.
  struct Case {
    std::string token, value;
  } strings[] = {{"'abc'", "abc"}, {"\"a'b\"", "a'b"}, {"'a\\nb\\r'", "a\nb\r"}, {"'", "'"},
                 {"'ab\"", "'ab\""}, {"''", ""}, {"'a\\tb'", "a\\tb"}};
  for (const Case& c : strings) EXPECT_EQ(StringLiteralText(c.token), c.value) << c.token;
  // 2147483648 is 2^31, one more than a signed 32-bit integer holds. The 20 digits on the next
  // line exceed 64 bits too and raise an exception instead of wrapping.
  EXPECT_EQ(IntegerLiteralValue("2147483648"), 2147483648LL);
  EXPECT_THROW(IntegerLiteralValue("99999999999999999999"), EConvertError);
}

TEST_F(Typing, GenericInstancesAreNamedAndAddedOnce) {
  Ref<IRTTIClass> bag = CollectionKindClass(symbols_, "");
  EXPECT_EQ(bag.get(), symbols_->GetBagClass().get());
  EXPECT_EQ(CollectionKindClass(symbols_, "Set").get(), symbols_->GetSetClass().get());
  EXPECT_EQ(CollectionKindClass(symbols_, "Sequence").get(), symbols_->GetSequenceClass().get());
  Ref<IRTTIClass> people = Bag(person_);
  EXPECT_EQ(people->GetName(), "Bag(Person)");
  EXPECT_EQ(people->GetElementType().get(), person_.get());
  // The instance descends from the generic class and shares its GUID, so what is declared for Bag
  // applies to Bag(Person) as well.
  EXPECT_EQ(people->GetAncestor().get(), bag.get());
  EXPECT_TRUE(people->GetResolved());
  EXPECT_TRUE(people->GetGUID() == bag->GetGUID());
  // The second request finds the instance by its name among the members of the main package, where
  // the first one put it.
  EXPECT_EQ(Bag(person_).get(), people.get());
  EXPECT_EQ(symbols_->GetMainPackage()->FindMember("Bag(Person)", IRTTIClass::IID).get(),
            static_cast<IRTTIElement*>(people.get()));
}

TEST_F(Typing, NamesThroughTheScopes) {
  Ref<IRTTIScope> local(new TRTTIScope("_local_", true));
  // limit and total carry the same flag and differ in their value. A literal value replaces the
  // name, so limit yields 5; total holds a reference to x, so its name stays a reference to the
  // symbol.
  Ref<IRTTIProperty> limit(new TRTTIProperty("limit", Int()));
  limit->SetPropertyValue(I(5).value);
  limit->SetFlag(true);  // a let constant
  Ref<IRTTIProperty> total(new TRTTIProperty("total", Int()));
  total->SetPropertyValue(Var("x", Int()).value);
  total->SetFlag(true);
  local->AddMember(limit);
  local->AddMember(total);
  // The local scope has to go on last to be the innermost one, with the class Person between it
  // and the package.
  ctx_.Scopes->Push(person_);
  ctx_.Scopes->Push(local);
  // Iterators are kept on a stack of their own and passed separately from the scopes; it starts
  // empty, so attributes first resolve to Self.
  Ref<IRTTIElementStack> iterators(new TRTTIElementStack);

  TTypedExpr constant = NameReference(ctx_, "limit", iterators, report_);
  EXPECT_EQ(Text(constant), "5");
  TTypedExpr variable = NameReference(ctx_, "total", iterators, report_);
  Ref<IRTTIPropertyRef> ref = Supports<IRTTIPropertyRef>(variable.value);
  ASSERT_TRUE(ref);
  // A local variable belongs to no object, so its reference has no owner, unlike the attribute
  // below.
  EXPECT_FALSE(ref->GetClassRef());
  EXPECT_EQ(ref->GetVariable().get(), total.get());  // the symbol found, for the generator

  // An attribute belongs to Self, or to the innermost implicit iterator.
  ref = Supports<IRTTIPropertyRef>(NameReference(ctx_, "age", iterators, report_).value);
  ASSERT_TRUE(ref);
  Ref<IRTTIPropertyRef> target = Supports<IRTTIPropertyRef>(ref->GetClassRef());
  ASSERT_TRUE(target);
  EXPECT_EQ(target->GetName(), "Self");
  EXPECT_EQ(target->GetValueType().get(), person_.get());
  Ref<IRTTIProperty> implicit(new TRTTIProperty("$ITERATOR$", person_));
  iterators->Push(implicit);
  ref = Supports<IRTTIPropertyRef>(NameReference(ctx_, "age", iterators, report_).value);
  target = Supports<IRTTIPropertyRef>(ref->GetClassRef());
  EXPECT_EQ(target->GetName(), "$ITERATOR$");
  EXPECT_EQ(target->GetVariable().get(), implicit.get());
  // Iterators whose element lacks the attribute (an accumulator, an
  // iteration over Integers) do not own it: the nearest that has it does,
  // and without one it is Self's.
  iterators->Push(Ref<IRTTIProperty>(new TRTTIProperty("acc", Int())));
  // The stack now holds the Person iterator with acc above it. The search starts at the top,
  // passes acc because Integer has no "age", and stops at the Person iterator.
  ref = Supports<IRTTIPropertyRef>(NameReference(ctx_, "age", iterators, report_).value);
  EXPECT_EQ(Supports<IRTTIPropertyRef>(ref->GetClassRef())->GetVariable().get(), implicit.get());
  Ref<IRTTIElementStack> overIntegers(new TRTTIElementStack);
  overIntegers->Push(Ref<IRTTIProperty>(new TRTTIProperty("$ITERATOR$", Int())));
  ref = Supports<IRTTIPropertyRef>(NameReference(ctx_, "age", overIntegers, report_).value);
  EXPECT_EQ(Supports<IRTTIPropertyRef>(ref->GetClassRef())->GetName(), "Self");

  TTypedExpr cls = NameReference(ctx_, "Person", iterators, report_);
  EXPECT_EQ(cls.type.get(), person_.get());
  EXPECT_TRUE(Supports<IRTTIClassLiteral>(cls.value));

  Ref<IRTTIMethod> greet = AddMethod(person_, "greet", {}, Str());
  // A method name alone makes no call yet. The type is the class that owns the method, Person, and
  // not its String result; the method found is kept in element.
  TTypedExpr method = NameReference(ctx_, "greet", iterators, report_);
  EXPECT_EQ(method.type.get(), person_.get());
  EXPECT_EQ(method.element.get(), static_cast<IRTTIElement*>(greet.get()));
  EXPECT_TRUE(messages_.empty());

  TTypedExpr missing = NameReference(ctx_, "nothing", iterators, report_);
  EXPECT_FALSE(missing.type);
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Name, "variable not defined at this scope"}}));
  local->Clear();
}

TEST_F(Typing, NavigationAndTheCollectShorthand) {
  TTypedExpr p = Var("p", person_);
  TTypedExpr name = Navigation(ctx_, p, "name", report_);
  EXPECT_EQ(TypeName(name), "String");
  EXPECT_EQ(Supports<IRTTIPropertyRef>(name.value)->GetClassRef().get(), p.value.get());

  // A sequence keeps its kind, while a bag and a set both give a bag: two persons may have the
  // same name, and a set of names would lose the duplicate.
  for (const auto& [cls, expected] : {std::pair{Seq(person_), "Sequence(String)"}, {Bag(person_), "Bag(String)"},
                                      {GenericInstance(ctx_, symbols_->GetSetClass(), person_), "Bag(String)"}}) {
    SCOPED_TRACE(cls->GetName());
    TTypedExpr people = Var("people", cls);
    TTypedExpr names = Navigation(ctx_, people, "name", report_);
    EXPECT_EQ(TypeName(names), expected);
    Ref<IRTTICollectionMethod> collect = Supports<IRTTICollectionMethod>(names.value);
    ASSERT_TRUE(collect);
    EXPECT_EQ(collect->GetName(), "collect");
    EXPECT_EQ(collect->GetClassRef().get(), people.value.get());
    EXPECT_EQ(collect->GetIterator()->GetName(), "$ITERATOR$");
    EXPECT_EQ(collect->GetIterator()->GetPropertyType().get(), person_.get());
    // The shorthand people.name is expanded to a collect whose body is $ITERATOR$.name, so the
    // attribute is read from the iterator and not from the collection.
    Ref<IRTTIPropertyRef> body = Supports<IRTTIPropertyRef>(collect->GetParams()->Get(0));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetName(), "name");
    EXPECT_EQ(Supports<IRTTIPropertyRef>(body->GetClassRef())->GetName(), "$ITERATOR$");
  }
  EXPECT_TRUE(messages_.empty());

  // The same unknown attribute gives two different messages: for a collection the element type was
  // searched, for a plain object its own class.
  EXPECT_FALSE(Navigation(ctx_, Var("people", Seq(person_)), "height", report_).type);
  EXPECT_FALSE(Navigation(ctx_, p, "height", report_).type);
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Name, "attribute not defined in collection element."},
                                              {TTypingSite::Name, "attribute or operation not defined for this type."}}));
}

TEST_F(Typing, OverloadResolution) {
  AddMethod(person_, "rate", {Int()}, Int());
  Ref<IRTTIMethod> byText = AddMethod(person_, "rate", {Str()}, Str());
  Ref<IRTTIMethod> generic = AddMethod(person_, "pick", {Int(), symbols_->GetTClass()}, symbols_->GetTClass());
  TTypedExpr p = Var("p", person_);
  // A callee carries the receiver in value and the method name in text; changing the text is
  // enough to call another method on the same receiver.
  p.text = "rate";

  // Both overloads take one parameter, so the String argument decides between them.
  TTypedExpr call = MethodCall(ctx_, p, List({S("x")}), 4, report_);
  EXPECT_EQ(call.element.get(), static_cast<IRTTIElement*>(byText.get()));
  EXPECT_EQ(TypeName(call), "String");
  Ref<IRTTIMethodCall> node = Supports<IRTTIMethodCall>(call.value);
  EXPECT_EQ(node->GetClassRef().get(), p.value.get());
  EXPECT_EQ(node->GetDebugInfo()->GetLine(), 4);

  p.text = "pick";
  EXPECT_EQ(TypeName(MethodCall(ctx_, p, List({I(1), S("a")}), 4, report_)), "String");  // T takes the argument's type
  EXPECT_TRUE(messages_.empty());

  // Two overloads that both take the argument: reported, the later one used.
  Ref<IRTTIMethod> anyRate = AddMethod(person_, "rate", {symbols_->GetAnyClass()}, Bool());
  p.text = "rate";
  call = MethodCall(ctx_, p, List({S("x")}), 4, report_);
  EXPECT_EQ(call.element.get(), static_cast<IRTTIElement*>(anyRate.get()));
  EXPECT_EQ(messages_,
            (std::vector<TMessage>{{TTypingSite::LastToken, "ambiguous overloaded method parameter list."}}));

  messages_.clear();
  // Two failures with separate messages: "rate" exists, but no overload takes two arguments, while
  // "fly" is not a method at all. Neither result has a type.
  EXPECT_FALSE(MethodCall(ctx_, p, List({I(1), I(2)}), 4, report_).type);
  p.text = "fly";
  EXPECT_FALSE(MethodCall(ctx_, p, List({}), 4, report_).type);
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::LastToken, "no matching method for this parameter list."},
                                              {TTypingSite::LastToken, "method not found."}}));
  EXPECT_EQ(generic->GetName(), "pick");
}

TEST_F(Typing, AMethodDeclaredAgainHidesTheAncestorsOfItsName) {
  Ref<IRTTIClass> employee(new TRTTIClass("Employee", person_));
  employee->SetResolved(true);
  symbols_->GetMainPackage()->AddMember(employee);
  Ref<IRTTIMethod> personRate = AddMethod(person_, "rate", {Int()}, Int());
  Ref<IRTTIMethod> personLabel = AddMethod(person_, "label", {}, Str());
  Ref<IRTTIMethod> ownRate = AddMethod(employee, "rate", {Int()}, Int());
  Ref<IRTTIMethod> ownRateText = AddMethod(employee, "rate", {Str()}, Str());
  // An own overload for the own class beside an ancestor's for any value
  // (TS's equals(TS) and ANY's equals(ANY)): both fit, the own one wins.
  AddMethod(person_, "same", {symbols_->GetAnyClass()}, Bool());
  Ref<IRTTIMethod> ownSame = AddMethod(employee, "same", {employee}, Bool());
  // Each row names the one method that must be chosen without a message. In the first row,
  // Person's rate(Integer) would fit too, but the search ends at Employee, the nearest class with
  // a match.
  struct Case {
    Ref<IRTTIClass> receiver;
    std::string name;
    std::vector<TTypedExpr> args;
    Ref<IRTTIMethod> chosen;
  } cases[] = {
      {employee, "rate", {I(1)}, ownRate},
      {employee, "rate", {S("a")}, ownRateText},
      {employee, "label", {}, personLabel},  // not declared again: the ancestor's
      {employee, "same", {Var("y", employee)}, ownSame},
      {person_, "rate", {I(1)}, personRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver->GetName() + "." + c.name);
    TTypedExpr callee = Var("x", c.receiver);
    callee.text = c.name;
    TTypedExpr call = MethodCall(ctx_, callee, List(c.args), 1, report_);
    EXPECT_EQ(call.element.get(), static_cast<IRTTIElement*>(c.chosen.get()));
    EXPECT_EQ(Supports<IRTTIMethodCall>(call.value)->GetMethod().get(), c.chosen.get());
  }
  EXPECT_TRUE(messages_.empty());

  // No match in the nearer class: the search goes on up the chain; two in
  // the nearest class with a match are ambiguous.
  TTypedExpr callee = Var("x", employee);
  callee.text = "rate";
  // Employee's own "rate" overloads take a single argument, so the arguments 1 and 2.0 fit nothing
  // there and Person's new overload is reached. The Integer 1 is accepted for a Real parameter.
  AddMethod(person_, "rate", {Real(), Real()}, Real());
  EXPECT_EQ(TypeName(MethodCall(ctx_, callee, List({I(1), R(2)}), 1, report_)), "Real");
  EXPECT_TRUE(messages_.empty());
  // Employee now has rate(Integer) and rate(Real), and the argument 1 fits both. An exact type
  // match gets no preference over a widening one, so the call is reported as ambiguous.
  AddMethod(employee, "rate", {Real()}, Real());
  MethodCall(ctx_, callee, List({I(1)}), 1, report_);
  EXPECT_EQ(messages_,
            (std::vector<TMessage>{{TTypingSite::LastToken, "ambiguous overloaded method parameter list."}}));
  // The method "same" has a parameter of type Employee, so the class and its member refer to each
  // other; clearing the members cuts that circle.
  employee->Clear();
}

TEST_F(Typing, EnumerationArgumentsAreChecked) {
  // The enumeration is a class below String with a list of allowed names. Its values are string
  // literals whose value type is set to the enumeration.
  Ref<IRTTIClass> colour(new TRTTIClass("Colour", Str()));
  Ref<IRTTIElementList> values(new TRTTIElementList);
  values->Add(Ref<IRTTIElement>(new TRTTIElement("red")));
  values->Add(Ref<IRTTIElement>(new TRTTIElement("green")));
  colour->SetEnums(values);
  AddMethod(person_, "paint", {Int(), colour}, Bool());
  TTypedExpr p = Var("p", person_);
  p.text = "paint";
  TTypedExpr red = S("red");
  // Set on the value node, since List passes nothing else on to the call.
  red.value->SetValueType(colour);
  TTypedExpr blue = S("blue");
  blue.value->SetValueType(colour);
  EXPECT_EQ(TypeName(MethodCall(ctx_, p, List({I(1), red}), 1, report_)), "Boolean");
  EXPECT_TRUE(messages_.empty());
  // A name outside the enumeration is reported, but the call is still built and keeps its result
  // type. The message counts parameters from 1, so the second one is number 2.
  EXPECT_EQ(TypeName(MethodCall(ctx_, p, List({I(1), blue}), 1, report_)), "Boolean");
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Arguments, "Enum value for parameter 2 does not match."}}));
  colour->Clear();
}

TEST_F(Typing, Indexing) {
  TTypedExpr people = Var("people", Seq(person_));
  TTypedExpr first = IndexExpression(ctx_, people, List({I(1)}), report_);
  EXPECT_EQ(first.type.get(), person_.get());
  Ref<IRTTIMethodCall> at = Supports<IRTTIMethodCall>(first.value);
  EXPECT_EQ(at->GetName(), "at");
  // The index becomes a call of "at" that is identified by name alone; no method is bound to it.
  // The result type comes from the element type of the collection.
  EXPECT_FALSE(at->GetMethod());
  EXPECT_TRUE(messages_.empty());

  // Neither case below ends in an exception: a second index is reported at the arguments, and
  // indexing a plain Integer at the whole expression, which then keeps the operand's type.
  IndexExpression(ctx_, people, List({I(1), I(2)}), report_);
  TTypedExpr scalar = IndexExpression(ctx_, Var("x", Int()), List({I(1)}), report_);
  EXPECT_EQ(TypeName(scalar), "Integer");
  EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Arguments, "Cna't index more than one dimension"},
                                              {TTypingSite::Whole, "operand must be collection."}}));
  // An operand without a type yields Any, so the expression around it still has a type to work
  // with.
  EXPECT_EQ(TypeName(IndexExpression(ctx_, TTypedExpr{}, List({I(1)}), report_)), "Any");
}

TEST_F(Typing, CollectionOperations) {
  Ref<IRTTIClass> people = Seq(person_);
  TTypedExpr source = Var("people", people);
  Ref<IRTTIProperty> iterator(new TRTTIProperty("$ITERATOR$", person_));
  // Captures by reference, so assigning a new expression to source changes the collection for
  // later calls. The operation is described as a name, an argument list and the iterator variable.
  const auto op = [&](const std::string& name, const std::vector<TTypedExpr>& args) {
    TTypedExpr operation;
    operation.text = name;
    operation.list = List(args);
    operation.element = iterator;
    return CollectionOperation(ctx_, source, operation, report_);
  };
  // The last field tells which node to expect: operations that evaluate a body for the elements
  // keep the iterator in a collection method, the others become a plain method call.
  struct Case {
    std::string name;
    std::vector<TTypedExpr> args;
    std::string type;
    bool iterator;
  } cases[] = {
      {"select", {Var("b", Bool())}, "Sequence(Person)", true},
      {"collect", {Var("n", Str())}, "Sequence(String)", true},
      {"exists", {Var("b", Bool())}, "Boolean", true},
      {"size", {}, "Integer", false},
      {"first", {}, "Person", false},
      {"including", {Var("q", person_)}, "Sequence(Person)", false},
      {"sort", {}, "Sequence(Person)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTypedExpr result = op(c.name, c.args);
    EXPECT_EQ(TypeName(result), c.type);
    if (c.iterator) {
      Ref<IRTTICollectionMethod> node = Supports<IRTTICollectionMethod>(result.value);
      ASSERT_TRUE(node);
      EXPECT_EQ(node->GetIterator().get(), iterator.get());
      EXPECT_EQ(node->GetClassRef().get(), source.value.get());
    } else {
      Ref<IRTTIMethodCall> node = Supports<IRTTIMethodCall>(result.value);
      ASSERT_TRUE(node);
      EXPECT_EQ(node->GetName(), c.name);
    }
  }
  EXPECT_TRUE(messages_.empty());

  // Sets and bags keep their own kind; a set's collect is a bag.
  source = Var("s", GenericInstance(ctx_, symbols_->GetSetClass(), person_));
  EXPECT_EQ(TypeName(op("select", {Var("b", Bool())})), "Set(Person)");
  EXPECT_EQ(TypeName(op("collect", {Var("n", Int())})), "Bag(Integer)");
  // flatten removes one level of nesting: a Sequence(Sequence(Integer)) becomes a
  // Sequence(Integer).
  source = Var("nested", Seq(Seq(Int())));
  EXPECT_EQ(TypeName(op("flatten", {})), "Sequence(Integer)");
  EXPECT_TRUE(messages_.empty());

  source = Var("people", people);
  EXPECT_FALSE(op("frobnicate", {}).type);
  // select is known, but its body has to be Boolean; a String body gives the mismatch message
  // instead of the one for an unknown operation.
  EXPECT_FALSE(op("select", {Var("n", Str())}).type);
  EXPECT_EQ(messages_,
            (std::vector<TMessage>{{TTypingSite::Operation, "collection operator not defined - frobnicate"},
                                   {TTypingSite::Operation,
                                    "collection operator does not match this parameter list - select"}}));
}

TEST_F(Typing, TypedIteratorVariableIsCheckedNotMatched) {
  TTypedExpr source = Var("people", Seq(person_));
  // A declared type is accepted when it is the element type or an ancestor of it, here Person and
  // Any. Integer is reported, yet the select is still built with its usual type.
  for (const auto& [declared, message] :
       {std::pair{Ref<IRTTIClass>(person_), ""}, {symbols_->GetAnyClass(), ""},
        {Int(), "incompatible types (Integer and Person)"}}) {
    SCOPED_TRACE(declared->GetName());
    messages_.clear();
    Ref<IRTTIProperty> variable(new TRTTIProperty("e", declared));
    TTypedExpr operation;
    operation.text = "select";
    operation.element = variable;
    operation.list = new TRTTIElementList;
    // A declared iterator comes first in the argument list, with the body behind it. The check has
    // to take it out again, or it would be matched as a parameter of select.
    operation.list->Add(variable);
    operation.list->Add(Var("b", Bool()).value);
    TTypedExpr result = CollectionOperation(ctx_, source, operation, report_);
    EXPECT_EQ(TypeName(result), "Sequence(Person)");
    Ref<IRTTICollectionMethod> node = Supports<IRTTICollectionMethod>(result.value);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetParams()->Count(), 1);  // the body only
    EXPECT_EQ(node->GetIterator().get(), variable.get());
    if (*message)
      EXPECT_EQ(messages_, (std::vector<TMessage>{{TTypingSite::Operation, message}}));
    else
      EXPECT_TRUE(messages_.empty());
  }
}

TEST_F(Typing, IterateTakesTheAccumulatorsType) {
  Ref<IRTTIProperty> element(new TRTTIProperty("e", Int()));
  Ref<IRTTIProperty> accumulator(new TRTTIProperty("acc", Int()));
  accumulator->SetPropertyValue(I(0).value);
  TTypedExpr operation;
  operation.text = "iterate";
  operation.element = element;
  // iterate uses the operation differently from the others: type and value describe the body, and
  // the list holds the accumulator with its start value.
  operation.type = Int();
  operation.value = Var("acc", Int()).value;
  operation.list = new TRTTIElementList;
  operation.list->Add(accumulator);
  TTypedExpr source = Var("xs", Seq(Int()));
  TTypedExpr result = CollectionOperation(ctx_, source, operation, report_);
  EXPECT_EQ(TypeName(result), "Integer");
  Ref<IRTTICollectionMethod> node = Supports<IRTTICollectionMethod>(result.value);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetAccumulator().get(), accumulator.get());
  EXPECT_EQ(node->GetIterator().get(), element.get());
  // The first parameter of the finished node is the body taken from value; the accumulator from
  // the list has moved to its own place in the node.
  EXPECT_EQ(node->GetParams()->Get(0).get(), static_cast<IRTTIElement*>(operation.value.get()));
}

}  // namespace
