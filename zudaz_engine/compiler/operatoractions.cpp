// The reduce actions of the operators, the if expression and the literals:
// operand types are checked, Integer operands widened where the other is
// Real, and the node chosen by the operand types.
#include <charconv>
#include <cstring>

#include "zudaz_engine/compiler/zudazyacc.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/tree/expr.h"
#include "zudaz_engine/tree/statements.h"

namespace ZudazParser {

namespace {

using namespace ZudazExpr;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLReal;
using ZudazTypes::IZudazMethod;
using ZudazTypes::TOCLBool;
using ZudazTypes::ZudazTypeVariables;

using E = TZudazStackElement;

// Production numbers; the six literal ones double as the kind under which Literal looks up its
// nodes.
enum : int32_t {
  kAnd = 41, kOr, kXor, kEq, kNe, kLt, kGt, kLe, kGe, kAdd, kSub, kMul, kDiv, kIntDiv, kMod, kNegate, kNot,
  kIf = 59,
  kIntConstant = 140, kRealConstant, kStrConstant, kTrue, kFalse, kUnknown,
};

// Left and right operand of a two-operand production; the operator is position 1.
E* Left(TZudazYacc& y) { return y.ElementAt(0); }
E* Right(TZudazYacc& y) { return y.ElementAt(2); }
const TLexeme* Operator(TZudazYacc& y) { return y.ElementAt(1)->Lexeme(); }

// Wraps the operand instead of changing it. That matters for constants, whose node may be shared
// by several places in the parse.
Ref<IZudazExpression> ToReal(const Ref<IZudazExpression>& e) {
  return Ref<IZudazExpression>(new TZudazToReal(e, ZudazTypeVariables().Real));
}

// An Integer operand beside a Real one reads as Real; its element keeps the Integer type.
void Widen(E* a, E* b) {
  if (a->TypeIsInteger() && b->TypeIsReal()) a->Expression = ToReal(a->Expression);
  if (b->TypeIsInteger() && a->TypeIsReal()) b->Expression = ToReal(b->Expression);
}

template <class Node>
Ref<IZudazExpression> Two(E* l, const Ref<IZudazType>& type, E* r) {
  return Ref<IZudazExpression>(new Node(l->Expression, type, r->Expression));
}

// A call of method on target with the argument expressions.
Ref<IZudazExpression> Call(const Ref<IZudazExpression>& target, const Ref<IZudazMethod>& method,
                           std::initializer_list<Ref<IZudazExpression>> arguments) {
  Ref<IZudazExpressionList> list(new TZudazExpressionList);
  for (const Ref<IZudazExpression>& a : arguments) list->Add(a);
  return Ref<IZudazExpression>(new TZudazMethodCall(target, list, method));
}

void SetNode(E& r, const Ref<IZudazExpression>& node) {
  r.Expression = node;
  r.Type = node->GetType();
}

template <class Node>
void Logical(TZudazYacc& y, E& r) {
  E* l = Left(y);
  E* rt = Right(y);
  if (!l->TypeIsBoolean() || !rt->TypeIsBoolean())
    y.RaiseError("operands must be Boolean or Condition", Operator(y));
  SetNode(r, Two<Node>(l, ZudazTypeVariables().Boolean, rt));
}

// In 1 < 2.5 the left operand is widened before the node is built, since Two takes the expressions
// as they are at that moment. Two numeric operands need no further check; any other pair has to
// pass CheckTypes.
template <class Node>
void Comparison(TZudazYacc& y, E& r) {
  E* l = Left(y);
  E* rt = Right(y);
  Widen(l, rt);
  r.Expression = Two<Node>(l, ZudazTypeVariables().Boolean, rt);
  r.Type = ZudazTypeVariables().Boolean;
  if (!l->TypeIsNumeric() || !rt->TypeIsNumeric()) y.CheckTypes(l->Type, rt->Type, Operator(y));
}

// "+", "-", "*", "/": Any, then numbers, then String concatenation ("+"),
// then the left type's one-parameter method of the operator's name.
template <class Node>
void Arithmetic(TZudazYacc& y, E& r, const char* methodName, bool divide, bool concat) {
  E* l = Left(y);
  E* rt = Right(y);
  // An operand of type Any leaves the decision to evaluation: neither side is checked or widened,
  // and the result is Any as well.
  if (l->TypeIsAny() || rt->TypeIsAny()) {
    SetNode(r, Two<Node>(l, ZudazTypeVariables().Any, rt));
    return;
  }
  if (l->TypeIsNumeric() && rt->TypeIsNumeric()) {
    // Division widens both Integers, so 7 / 2 is a Real division; the other operators widen an
    // Integer only beside a Real and keep 7 + 2 an Integer.
    if (divide) {
      if (l->TypeIsInteger()) l->Expression = ToReal(l->Expression);
      if (rt->TypeIsInteger()) rt->Expression = ToReal(rt->Expression);
    } else {
      Widen(l, rt);
    }
    // The type comes from the expression, not from l->Type: in 1 + 2.5 the left element is still
    // typed Integer after widening, while its expression is already Real.
    SetNode(r, Two<Node>(l, l->Expression->GetType(), rt));
    return;
  }
  // Only Add passes concat. A String beside something else goes on to the method lookup below.
  if (concat && l->TypeIsString() && rt->TypeIsString()) {
    SetNode(r, Call(l->Expression, l->Type->FindMethod("concat"), {rt->Expression}));
    return;
  }
  Ref<IZudazMethod> method;
  // Only the left type is searched, with the right type as parameter, so exchanging the operands
  // can change whether a method is found.
  if (!l->Type || !rt->Type || !l->Type->FindUnaryMethod(methodName, rt->Type, method))
    y.RaiseError("operands must be numeric", Operator(y));
  SetNode(r, Call(l->Expression, method, {rt->Expression}));
}

void Add(TZudazYacc& y, E& r) { Arithmetic<TZudazGenericAdd>(y, r, "plus", false, true); }
void Sub(TZudazYacc& y, E& r) { Arithmetic<TZudazGenericSub>(y, r, "minus", false, false); }
void Mul(TZudazYacc& y, E& r) { Arithmetic<TZudazGenericMul>(y, r, "multiply", false, false); }
void Div(TZudazYacc& y, E& r) { Arithmetic<TZudazGenericDiv>(y, r, "divide", true, false); }

template <class Node>
void IntegerOp(TZudazYacc& y, E& r) {
  E* l = Left(y);
  E* rt = Right(y);
  if (!l->TypeIsInteger() || !rt->TypeIsInteger()) y.RaiseError("operands must be Integer", Operator(y));
  SetNode(r, Two<Node>(l, ZudazTypeVariables().Integer, rt));
}

// Takes the same order as Arithmetic: Any, numbers, then a method of the type.
void Negate(TZudazYacc& y, E& r) {
  E* operand = y.ElementAt(1);
  if (operand->TypeIsAny()) {
    SetNode(r, Ref<IZudazExpression>(new TZudazGenericNeg(operand->Expression, ZudazTypeVariables().Any)));
    return;
  }
  if (operand->TypeIsNumeric()) {
    SetNode(r, Ref<IZudazExpression>(new TZudazGenericNeg(operand->Expression, operand->Expression->GetType())));
    return;
  }
  Ref<IZudazMethod> method;
  // The null parameter type asks for the "minus" without parameters, as the empty argument list of
  // the call below shows; Sub looks up the same name with the right operand's type.
  if (!operand->Type || !operand->Type->FindUnaryMethod("minus", nullptr, method))
    y.RaiseError("operand must be numeric", operand->Lexeme());
  SetNode(r, Call(operand->Expression, method, {}));
}

void Not(TZudazYacc& y, E& r) {
  E* operand = y.ElementAt(1);
  if (!operand->TypeIsBoolean()) y.RaiseError("operand must be Boolean", operand->Lexeme());
  SetNode(r, Ref<IZudazExpression>(new TZudazNot(operand->Expression, ZudazTypeVariables().Boolean)));
}

// "if" condition "then" block "else" block "endif": no widening between the branches.
void If(TZudazYacc& y, E& r) {
  E* condition = y.ElementAt(1);
  E* thenBlock = y.ElementAt(3);
  E* elseBlock = y.ElementAt(5);
  if (!condition->TypeIsBoolean()) y.RaiseError("if expression must be boolean", condition->Lexeme());
  // The types must be the same, conforming is not enough: 1 in one branch and 2.5 in the other is
  // refused.
  if (thenBlock->Type != elseBlock->Type) y.RaiseError("conditional expression types must match", thenBlock->Lexeme());
  // Equal types do not prove that there is a value, so both blocks are also tested for an
  // expression.
  if (!thenBlock->Expression || !elseBlock->Expression)
    y.RaiseError("expression blocks must return a value", thenBlock->Lexeme());
  // The constructor takes the else statement before the then statement. Both have the same type,
  // so a swap would compile and invert the condition. The expression block around it lets the
  // statement be used as a value.
  Ref<IZudazStatement> statement(
      new TZudazIfStatement(y.ElementAt(0)->Line(), elseBlock->Statement, thenBlock->Statement, condition->Expression));
  r.Expression = Ref<IZudazExpression>(new TZudazExpressionBlock(statement, thenBlock->Type));
  r.Type = thenBlock->Type;
  // Clears what the element may still carry as a statement, so that it stands for a value alone.
  r.Statement = nullptr;
  r.StatementList = nullptr;
}

// A new value of type through the environment, as the literal's node.
template <class I>
Ref<I> NewValue(TZudazYacc& y, const Ref<IZudazType>& type) {
  Ref<IOCLAny> value = y.GetEnvironment()->CreateValue(type);
  Ref<I> typed = Supports<I>(value);
  // Guards against an environment that creates a value without the interface the literal needs;
  // the caller can then use the result without a null test.
  if (!typed) throw EZudazError("literal of type " + type->GetName() + " has no value of its kind");
  return typed;
}

// The node of a literal production: the parse's node for the same
// constant, else a new one with the value make() gives.
template <class Make>
void Literal(TZudazYacc& y, E& r, int32_t kind, std::string_view text, Make make) {
  // Kind and text together form the key, so the constants 1 and '1' stay apart, and 1.0 and 1.00
  // get separate nodes. In 5 + 5 both operands receive one node, and make() runs only for the
  // first.
  Ref<IZudazExpression> node = y.Literal(kind, text);
  if (!node) {
    Ref<IOCLAny> value = make();
    node = Ref<IZudazExpression>(new TZudazLiteral(value, y.LiteralType(kind, value)));
    y.AddLiteral(kind, text, node);
  }
  SetNode(r, node);
}

void IntConstant(TZudazYacc& y, E& r) {
  const std::string_view text = y.ElementAt(0)->TokenText();
  Literal(y, r, kIntConstant, text, [&] {
    int64_t number = 0;
    // Text that does not give a 64-bit integer ends here; 9223372036854775808, one above the
    // largest int64_t, is such a case.
    if (!TryStrToInt64(std::string(text), number))
      throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    Ref<IOCLInteger> value = NewValue<IOCLInteger>(y, ZudazTypeVariables().Integer);
    value->SetAsInt64(number);
    return Ref<IOCLAny>(value);
  });
}

// The lexeme always has "." for its point, whatever the locale's separator.
void RealConstant(TZudazYacc& y, E& r) {
  const std::string_view text = y.ElementAt(0)->TokenText();
  Literal(y, r, kRealConstant, text, [&] {
    long double number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars may stop early and still report success, so the end is compared too: for 1.5x it
    // stops at the x. A value outside the range of long double comes back as an error code.
    if (error != std::errc() || stop != end)
      throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    Ref<IOCLReal> value = NewValue<IOCLReal>(y, ZudazTypeVariables().Real);
    value->SetValue(number);
    return Ref<IOCLAny>(value);
  });
}

// The key is the raw lexeme with its quotes and entities; decoding happens only when a new node is
// made.
void StrConstant(TZudazYacc& y, E& r) {
  const std::string_view text = y.ElementAt(0)->TokenText();
  Literal(y, r, kStrConstant, text, [&] {
    Ref<ZudazTypes::IOCLString> value = NewValue<ZudazTypes::IOCLString>(y, ZudazTypeVariables().String);
    value->SetAsString(DecodeZudazString(std::string(text)));
    return Ref<IOCLAny>(value);
  });
}

// The three constants pass the same text, so the kind alone keeps their nodes apart. Unknown is a
// Boolean value of its own beside true and false.
template <int32_t kKind, TOCLBool kValue>
void BooleanConstant(TZudazYacc& y, E& r) {
  Literal(y, r, kKind, {}, [&] {
    Ref<IOCLBoolean> value = NewValue<IOCLBoolean>(y, ZudazTypeVariables().Boolean);
    value->SetValue(kValue);
    return Ref<IOCLAny>(value);
  });
}

}  // namespace

// Drops the first and last character, the quotes, and replaces three entities in a single pass, so
// 'a&nl;b' becomes a, CR, LF, b. A lexeme shorter than two characters gives an empty string.
std::string DecodeZudazString(const std::string& lexeme) {
  const std::string text = lexeme.size() >= 2 ? lexeme.substr(1, lexeme.size() - 2) : std::string();
  std::string out;
  // Enough for the whole result, since each replacement is shorter than its entity.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // At a final "&" the start i + 1 equals the size, which compare allows; it then compares an
      // empty rest and finds no match.
      if (text.compare(i + 1, 3, "nl;") == 0) {
        out += "\r\n";
        // Three here and one more from the loop's ++i pass over the four characters of the entity;
        // the six-character ones below add five for the same reason.
        i += 3;
        continue;
      }
      if (text.compare(i + 1, 5, "quot;") == 0) {
        out += '"';
        i += 5;
        continue;
      }
      if (text.compare(i + 1, 5, "apos;") == 0) {
        out += '\'';
        i += 5;
        continue;
      }
    }
    // An "&" that begins none of the three entities is copied as it stands, along with the text
    // after it.
    out += text[i];
  }
  return out;
}

void InstallZudazOperatorActions() {
  SetZudazAction(kAnd, Logical<TZudazAnd>);
  SetZudazAction(kOr, Logical<TZudazOr>);
  SetZudazAction(kXor, Logical<TZudazXor>);
  SetZudazAction(kEq, Comparison<TZudazEq>);
  SetZudazAction(kNe, Comparison<TZudazNe>);
  SetZudazAction(kLt, Comparison<TZudazLt>);
  SetZudazAction(kGt, Comparison<TZudazGt>);
  SetZudazAction(kLe, Comparison<TZudazLe>);
  SetZudazAction(kGe, Comparison<TZudazGe>);
  SetZudazAction(kAdd, Add);
  SetZudazAction(kSub, Sub);
  SetZudazAction(kMul, Mul);
  SetZudazAction(kDiv, Div);
  SetZudazAction(kIntDiv, IntegerOp<TZudazIDiv>);
  SetZudazAction(kMod, IntegerOp<TZudazIMod>);
  SetZudazAction(kNegate, Negate);
  SetZudazAction(kNot, Not);
  SetZudazAction(kIf, If);
  // The literals are installed as token actions, whose text the functions read through
  // TokenText().
  SetZudazTokenAction(kIntConstant, IntConstant);
  SetZudazTokenAction(kRealConstant, RealConstant);
  SetZudazTokenAction(kStrConstant, StrConstant);
  SetZudazTokenAction(kTrue, BooleanConstant<kTrue, ZudazTypes::oclTrue>);
  SetZudazTokenAction(kFalse, BooleanConstant<kFalse, ZudazTypes::oclFalse>);
  SetZudazTokenAction(kUnknown, BooleanConstant<kUnknown, ZudazTypes::oclUnknown>);
}

}  // namespace ZudazParser
