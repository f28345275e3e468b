/*
 * Gives expressions their types and builds the nodes for them, from operands that are already
 * typed. Operators on literals are folded first, then simplified, and otherwise bound to a method
 * found on the operand's class or its ancestors; names, member access, calls, indexing and
 * collection operations resolve through the scope stack or the left operand's class. Errors go to
 * the report callback, and a failed lookup leaves the result without a type, which later steps
 * mostly accept without a second message. Results start as a copy of the left operand, so fields
 * that a path doesn't set carry over. Collection classes made on the way are added to the
 * context's current package, where there is one.
 */
#include "zudaz/compiler/typing.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/sysutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/rttitext.h"

namespace {

// Variable name for the collect that Navigation builds when an attribute is read from a
// collection.
constexpr const char* kIteratorName = "$ITERATOR$";

// A null list counts as empty, so optional parameter and argument lists need no check before a
// loop.
int32_t CountOf(const Ref<IRTTIElementList>& list) { return list ? list->Count() : 0; }

// Null if the element is not a value. The list must exist and the index be within it.
Ref<IRTTIValue> ValueAt(const Ref<IRTTIElementList>& list, int32_t index) {
  return Supports<IRTTIValue>(list->Get(index));
}

Ref<IRTTIClass> ValueTypeOf(const Ref<IRTTIValue>& value) { return value ? value->GetValueType() : nullptr; }

// False when either class is null, so an operand without a type fails every conformance test made
// through here.
bool Conforms(const Ref<IRTTIClass>& cls, const Ref<IRTTIClass>& to) { return cls && to && cls->ConformsToClass(to); }

std::string NameOf(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : std::string(); }

// Changes the node itself and hands the same one back, so it is meant for nodes that were just
// created.
Ref<IRTTIValue> WithLine(const Ref<IRTTIValue>& node, const TTypingContext& ctx, int32_t line) {
  node->SetDebugInfo(Ref<IRTTIDebugInfo>(new TRTTIDebugInfo(ctx.SourceFile, line)));
  return node;
}

// A reference to a variable, bound to its symbol.
Ref<IRTTIValue> VariableRef(const Ref<IRTTIProperty>& variable) {
  Ref<IRTTIPropertyRef> ref(new TRTTIPropertyRef(variable->GetName(), variable->GetPropertyType(), nullptr));
  ref->SetVariable(variable);
  return ref;
}

// The innermost iterator variable (implicit or named) whose element has the
// attribute: a bare attribute found on the context instead, or hidden from
// the iterator by an accumulator above it, is not the iterator's.
Ref<IRTTIProperty> IteratorOwning(const Ref<IRTTIElementStack>& iterators, const std::string& name,
                                  const Ref<IRTTIProperty>& attribute) {
  // From the top of the stack down, so an inner iterator wins over an outer one with the same
  // attribute.
  for (int32_t i = CountOf(iterators) - 1; i >= 0; --i) {
    Ref<IRTTIProperty> iterator = Supports<IRTTIProperty>(iterators->Get(i));
    Ref<IRTTIClass> type = iterator ? iterator->GetPropertyType() : nullptr;
    // Compares the property object, not just the name: a same-named attribute of an unrelated
    // class does not make this iterator the owner.
    if (type && type->Lookup(name, IRTTIProperty::IID).get() == attribute.get()) return iterator;
  }
  return {};
}

// The classes from cls up its ancestors, each once; an alias stands for its class.
template <class F>
void WalkAncestors(Ref<IRTTIClass> cls, F visit) {
  // Ends the walk if the ancestor chain loops back on itself.
  std::unordered_set<IRTTIClass*> seen;
  if (Ref<IRTTIClassAlias> alias = Supports<IRTTIClassAlias>(cls)) cls = alias->GetActualClass();
  for (; cls && seen.insert(cls.get()).second; cls = cls->GetAncestor())
    if (visit(cls)) return;
}

// The first own method named op with paramCount parameters whose parameter
// (when there is one) the argument type conforms to, from cls upwards.
Ref<IRTTIMethod> FindOperatorMethod(const Ref<IRTTIClass>& cls, const std::string& op, int32_t paramCount,
                                    const Ref<IRTTIClass>& argType) {
  Ref<IRTTIMethod> found;
  WalkAncestors(cls, [&](const Ref<IRTTIClass>& c) {
    Ref<IRTTIElementList> methods = c->FindMembers(op, IRTTIMethod::IID);
    // Testing found in the loop keeps the first fit in declaration-list order, and the visitor's
    // result then stops the walk, so the nearest class wins.
    for (int32_t i = 0, n = CountOf(methods); i < n && !found; ++i) {
      Ref<IRTTIMethod> method = Supports<IRTTIMethod>(methods->Get(i));
      Ref<IRTTIElementList> params = method ? method->GetParams() : nullptr;
      if (!method || CountOf(params) != paramCount) continue;
      // Argument types are checked for one parameter; the callers here pass a count of 0 or 1.
      if (paramCount == 1) {
        Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(0));
        if (!param || !Conforms(argType, param->GetPropertyType())) continue;
      }
      found = method;
    }
    return found != nullptr;
  });
  return found;
}

// Null unless the value is a literal node, which is how the operators decide whether folding is
// possible.
Ref<IRTTILiteral> LiteralOf(const TTypedExpr& e) { return Supports<IRTTILiteral>(e.value); }

}  // namespace

// Numeric nodes give their stored value without a detour through text; an integer is widened, so 2
// can be compared with 2.5. Other literals are parsed from their text.
long double RealValueOf(const Ref<IRTTILiteral>& literal) {
  if (auto* real = dynamic_cast<TRTTIRealLiteral*>(literal.get())) return real->GetValue();
  if (auto* integer = dynamic_cast<TRTTIIntegerLiteral*>(literal.get()))
    return static_cast<long double>(integer->GetValue());
  return RTTIStrToFloat(literal->GetValueText());
}

namespace {

// The three-valued Boolean of a literal's text; EConvertError otherwise.
TRTTIExtendedBoolean BooleanOf(const std::string& text) { return StringToExtendedBoolean(text); }

// Sets the row and column order of the tables below: false 0, true 1, unknown 2.
int Index(TRTTIExtendedBoolean b) { return b == rtti_false ? 0 : b == rtti_true ? 1 : 2; }

// The left operand picks the row and the right one the column: true and unknown is kAnd[1][2],
// unknown, while false implies unknown is kImplies[0][2], true. Any operator other than and, or
// and xor is read as implies, so the caller has to filter them first.
TRTTIExtendedBoolean BooleanTable(const std::string& op, TRTTIExtendedBoolean l, TRTTIExtendedBoolean r) {
  constexpr TRTTIExtendedBoolean F = rtti_false, T = rtti_true, U = rtti_unknown;
  static const TRTTIExtendedBoolean kAnd[3][3] = {{F, F, F}, {F, T, U}, {F, U, U}};
  static const TRTTIExtendedBoolean kOr[3][3] = {{F, T, U}, {T, T, T}, {U, T, U}};
  static const TRTTIExtendedBoolean kXor[3][3] = {{F, T, U}, {T, F, U}, {U, U, U}};
  static const TRTTIExtendedBoolean kImplies[3][3] = {{T, T, T}, {F, T, U}, {U, T, U}};
  const auto& table = op == "and" ? kAnd : op == "or" ? kOr : op == "xor" ? kXor : kImplies;
  return table[Index(l)][Index(r)];
}

TRTTIExtendedBoolean Not(TRTTIExtendedBoolean b) {
  return b == rtti_false ? rtti_true : b == rtti_true ? rtti_false : rtti_unknown;
}

// A value computed in extended precision as a 64-bit Integer, rounded.
int64_t ToInteger(long double value) {
  const long double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN is refused too. The upper bound is exclusive:
  // -9223372036854775808 fits into 64 bits, 9223372036854775808 does not.
  if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L))
    throw EConvertError("integer overflow");
  return static_cast<int64_t>(rounded);
}

// None means that no rule applied and the method lookup goes on. Done means that the result is
// final, even after a calculation error. DivideByZero leaves the message to the caller, which then
// goes on to the lookup as well.
enum class TFold { None, Done, DivideByZero };

// The three folding rules of a binary operator on two literals.
TFold FoldBinary(const TTypingContext& ctx, const std::string& op, const TTypedExpr& left, const TTypedExpr& right,
                 TTypedExpr& result, const TTypingReport& report) {
  const Ref<IRTTIClass> integer = ctx.Symbols->GetIntegerClass();
  const Ref<IRTTIClass> real = ctx.Symbols->GetRealClass();
  const Ref<IRTTIClass> boolean = ctx.Symbols->GetBooleanClass();
  // Both operands must hold literals, as these two lines dereference them unchecked;
  // BinaryOperator tests that before the call.
  const std::string lt = LiteralOf(left)->GetValueText();
  const std::string rt = LiteralOf(right)->GetValueText();
  // Throws instead of reporting, so that the handler at the end turns every failure into one
  // message.
  const auto integerValue = [](const std::string& text) {
    int64_t v = 0;
    if (!TryStrToInt64(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
  };
  try {
    // Integer comes before Real so that 2 + 3 gives an Integer. Operators missing from this list,
    // such as / and =, can still reach the real rule if the types conform to Real.
    if (Conforms(left.type, integer) && Conforms(right.type, integer) &&
        (op == "+" || op == "-" || op == "*" || op == "div" || op == "mod" || op == "min" || op == "max")) {
      // Set before the calculation, so that a result that overflows is still typed as Integer.
      result.type = integer;
      const int64_t a = integerValue(lt), b = integerValue(rt);
      // Has to precede the division, since dividing an int64_t by zero is undefined in C++.
      if ((op == "div" || op == "mod") && b == 0) return TFold::DivideByZero;
      int64_t v = 0;
      // Sums, differences and products are formed in long double so that ToInteger can see a
      // result beyond 64 bits instead of a signed overflow. The smallest integer divided by -1 has
      // no 64-bit result and is refused on its own. Division truncates toward zero: -7 div 2 is -3
      // and -7 mod 2 is -1.
      if (op == "+") v = ToInteger(static_cast<long double>(a) + b);
      else if (op == "-") v = ToInteger(static_cast<long double>(a) - b);
      else if (op == "*") v = ToInteger(static_cast<long double>(a) * b);
      else if (op == "min") v = a < b ? a : b;
      else if (op == "max") v = a > b ? a : b;
      else if (a == std::numeric_limits<int64_t>::min() && b == -1) throw EConvertError("integer overflow");
      else v = op == "div" ? a / b : a % b;
      result.value = new TRTTIIntegerLiteral(integer, v);
      return TFold::Done;
    }
    if (Conforms(left.type, real) && Conforms(right.type, real)) {
      const bool arithmetic = op == "+" || op == "-" || op == "*" || op == "/" || op == "min" || op == "max";
      const bool comparison = op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
      if (arithmetic || comparison) {
        // A comparison of two reals yields a Boolean, so the result type depends on the operator
        // and not on the operands.
        result.type = arithmetic ? real : boolean;
        const long double a = RealValueOf(LiteralOf(left)), b = RealValueOf(LiteralOf(right));
        if (arithmetic) {
          if (op == "/" && b == 0) return TFold::DivideByZero;
          long double v = op == "+" ? a + b : op == "-" ? a - b : op == "*" ? a * b : op == "/" ? a / b
                        : op == "min" ? (a < b ? a : b) : (a > b ? a : b);
          result.value = new TRTTIRealLiteral(real, v);
        } else {
          bool v = op == "=" ? a == b : op == "<>" ? a != b : op == "<" ? a < b : op == ">" ? a > b
                 : op == "<=" ? a <= b : a >= b;
          result.value = new TRTTIBooleanLiteral(boolean, v);
        }
        return TFold::Done;
      }
    }
    // The text is converted only for the operators listed here; for others the result is None and
    // the method lookup decides.
    if (Conforms(left.type, boolean) && Conforms(right.type, boolean)) {
      const bool logical = op == "and" || op == "or" || op == "xor" || op == "implies";
      if (logical || op == "=" || op == "<>") {
        result.type = boolean;
        const TRTTIExtendedBoolean a = BooleanOf(lt), b = BooleanOf(rt);
        // For = and <> the three states are compared as plain values: unknown = unknown is true.
        // With true <> false, a == b is false and so is op == "=", the two agree, and the result
        // is true.
        TRTTIExtendedBoolean v = logical ? BooleanTable(op, a, b)
                                 : ((a == b) == (op == "=")) ? rtti_true : rtti_false;
        result.value = new TRTTIBooleanLiteral(boolean, v);
        return TFold::Done;
      }
    }
  } catch (const std::exception&) {
    // The left value stands in for the failed result, and Done keeps the caller from looking for a
    // method and reporting again.
    report(TTypingSite::Left, "error in calculation");
    result.value = left.value;
    return TFold::Done;
  }
  return TFold::None;
}

// "x = true" is x, "x = false" is not x (and the same with "<>" turned round).
bool SimplifyBoolean(const TTypingContext& ctx, const std::string& op, const TTypedExpr& left,
                     const TTypedExpr& right, TTypedExpr& result) {
  // Looks at a literal on the right side; "true = x" is left to the method lookup.
  const Ref<IRTTIClass> boolean = ctx.Symbols->GetBooleanClass();
  Ref<IRTTILiteral> literal = LiteralOf(right);
  if ((op != "=" && op != "<>") || !literal || literal->GetValueText() == "null") return false;
  if (!Conforms(left.type, boolean) || !Conforms(right.type, boolean)) return false;
  TRTTIExtendedBoolean b;
  try {
    b = BooleanOf(literal->GetValueText());
  } catch (const std::exception&) {
    // Text that is no Boolean is not an error at this point, as the operator may still resolve to
    // a method.
    return false;
  }
  // A comparison with unknown is neither x nor not x, so it stays a real comparison.
  if (b == rtti_unknown) return false;
  result.type = boolean;
  // Keeps x when literal and operator agree: "x = true" and "x <> false". The other two, "x =
  // false" and "x <> true", need the not call below.
  if ((b == rtti_true) == (op == "=")) {
    result.value = left.value;
    return true;
  }
  Ref<IRTTIMethod> notMethod = FindOperatorMethod(boolean, "not", 0, nullptr);
  // The type has already been written here, which does no harm: BinaryOperator sets or clears it
  // again on both paths that follow.
  if (!notMethod) return false;
  result.value = new TRTTIMethodCall("not", boolean, left.value, Ref<IRTTIElementList>(new TRTTIElementList),
                                     notMethod);
  return true;
}

}  // namespace

// Any keyword other than these two gives the Bag class, without an error.
Ref<IRTTIClass> CollectionKindClass(const Ref<IRTTIGlobals>& symbols, const std::string& keyword) {
  if (keyword == "Set") return symbols->GetSetClass();
  if (keyword == "Sequence") return symbols->GetSequenceClass();
  return symbols->GetBagClass();
}

// Finds or creates the collection class of a kind for one element class. Looking it up by name
// first lets later uses share the same class object, which matters where classes are compared by
// pointer.
Ref<IRTTIClass> GenericInstance(const TTypingContext& ctx, const Ref<IRTTIClass>& kind,
                                const Ref<IRTTIClass>& element) {
  std::string name = kind->GetName();
  // Replaces what stands in parentheses: a kind named Set(T) with the element Integer gives
  // Set(Integer). A name without a parenthesis is kept whole and gets one appended.
  name = name.substr(0, name.find('(')) + "(" + NameOf(element) + ")";
  Ref<IRTTIClass> cls = Supports<IRTTIClass>(LookupInScopes(ctx.Scopes, name, IRTTIClass::IID).element);
  if (cls) return cls;
  cls = new TRTTIClass(name, kind, element);
  // The instance shares the GUID of its kind.
  cls->SetGUID(kind->GetGUID());
  cls->SetResolved(true);
  // Makes the class available to later lookups through the package; without a current package it
  // is returned unregistered.
  if (ctx.CurrentPackage) ctx.CurrentPackage->AddMember(cls);
  return cls;
}

// Strips the quotes and decodes the line break escapes of a string token.
std::string StringLiteralText(const std::string& token) {
  std::string text = token;
  // The length test keeps a lone quote character from counting as both ends. Quotes of different
  // kinds at the two ends are left in place.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Other backslashes are copied as they stand, and the bounds test keeps one at the end of the
    // text from reading past it.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
      // The increment steps over the letter, so that it isn't copied as well.
      out += text[++i] == 'n' ? '\n' : '\r';
      continue;
    }
    out += text[i];
  }
  return out;
}

// Throws EConvertError for text that does not convert, so callers need a handler, as UnaryOperator
// has.
int64_t IntegerLiteralValue(const std::string& token) {
  int64_t value = 0;
  if (!TryStrToInt64(token, value)) throw EConvertError("'" + token + "' is not a valid integer value");
  return value;
}

// Tries folding, then the Boolean shortcut, then a one-parameter method on the left type. The
// order matters: two literals should end as one literal and not as a call.
TTypedExpr BinaryOperator(const TTypingContext& ctx, const std::string& op, const TTypedExpr& left,
                          const TTypedExpr& right, int32_t rightLine, const TTypingReport& report) {
  TTypedExpr result = left;
  // Silent, without a message. If the right operand alone lacks a type, the result keeps the left
  // type.
  if (!left.type || !right.type) return result;
  if (LiteralOf(left) && LiteralOf(right)) {
    switch (FoldBinary(ctx, op, left, right, result, report)) {
      case TFold::Done:
        return result;
      case TFold::DivideByZero:
        // Control goes on after the message, so that the division still gets a call node and a
        // type if the class has such a method.
        report(TTypingSite::Right, "divide by zero");
        break;
      case TFold::None:
        break;
    }
  }
  if (SimplifyBoolean(ctx, op, left, right, result)) return result;

  if (Ref<IRTTIMethod> method = FindOperatorMethod(left.type, op, 1, right.type)) {
    Ref<IRTTIClass> type = method->GetResultType();
    if (left.type->IsCollection() && type && type->IsCollection()) {
      Ref<IRTTIClass> element = type->GetElementType();
      // A generic collection result takes the left operand's element class: a method declared to
      // return Set(T), called on a Set(Integer), gives Set(Integer).
      if (element && element->IsGeneric()) type = GenericInstance(ctx, type, left.type->GetElementType());
    }
    result.type = type;
    // A chain of one binary operator ("x = 0 or x = 1 or ...") stays one
    // call with an argument per further term, which the code generator
    // folds from the left as the nested calls would: long code lists and
    // sums are no nesting. The new call takes over the left one's list.
    if (Ref<IRTTIMethodCall> chain = Supports<IRTTIMethodCall>(left.value);
        chain && chain->GetMethod() == method && chain->GetClassRef() && chain->GetParams() &&
        chain->GetParams()->Count() >= 1 && method->GetParams() && method->GetParams()->Count() == 1 &&
        type == left.type && !type->IsCollection()) {
      // For "a or b or c" the first call has target a and the list [b]; this step appends c to
      // that same list and makes a new call on a. The left call's list grows with it, so that node
      // should not be used on its own afterwards.
      Ref<IRTTIElementList> args = chain->GetParams();
      args->Add(right.value);
      result.value = WithLine(
          Ref<IRTTIValue>(new TRTTIMethodCall(op, method->GetResultType(), chain->GetClassRef(), args, method)), ctx,
          rightLine);
      return result;
    }
    Ref<IRTTIElementList> args(new TRTTIElementList);
    args->Add(right.value);
    result.value = WithLine(
        Ref<IRTTIValue>(new TRTTIMethodCall(op, method->GetResultType(), left.value, args, method)), ctx, rightLine);
    return result;
  }
  report(TTypingSite::Left, "binary operator <" + left.type->GetName() + "> " + op + " <" + right.type->GetName() +
                                "> is not supported.");
  // Clearing the type keeps enclosing operators from reporting the same error again.
  result.type = nullptr;
  return result;
}

// Folds minus on numbers and not on Booleans, and looks for a method without parameters in all
// other cases.
TTypedExpr UnaryOperator(const TTypingContext& ctx, const std::string& op, const TTypedExpr& operand,
                         int32_t operandLine, const TTypingReport& report) {
  TTypedExpr result = operand;
  if (!operand.type) return result;
  if (Ref<IRTTILiteral> literal = LiteralOf(operand)) {
    const Ref<IRTTIClass> integer = ctx.Symbols->GetIntegerClass();
    const Ref<IRTTIClass> real = ctx.Symbols->GetRealClass();
    const Ref<IRTTIClass> boolean = ctx.Symbols->GetBooleanClass();
    try {
      // Tested before Real, so that the negative of an Integer literal stays an Integer.
      if (op == "-" && Conforms(operand.type, integer)) {
        const int64_t v = IntegerLiteralValue(literal->GetValueText());
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
        if (v == std::numeric_limits<int64_t>::min()) throw EConvertError("integer overflow");
        result.type = integer;
        result.value = new TRTTIIntegerLiteral(integer, -v);
        return result;
      }
      if (op == "-" && Conforms(operand.type, real)) {
        result.type = real;
        result.value = new TRTTIRealLiteral(real, -RealValueOf(literal));
        return result;
      }
      if (op == "not" && Conforms(operand.type, boolean)) {
        result.type = boolean;
        // The negation of unknown is unknown again.
        result.value = new TRTTIBooleanLiteral(boolean, Not(BooleanOf(literal->GetValueText())));
        return result;
      }
    } catch (const std::exception&) {
      report(TTypingSite::Operand, "error in calculation");
      // The operand's own value is kept and the lookup skipped, which leaves one message for the
      // failure.
      result.value = operand.value;
      return result;
    }
  }
  // The parameter count of 0 tells a unary minus from a binary one of the same name.
  if (Ref<IRTTIMethod> method = FindOperatorMethod(operand.type, op, 0, nullptr)) {
    result.type = method->GetResultType();
    result.value = WithLine(Ref<IRTTIValue>(new TRTTIMethodCall(op, method->GetResultType(), operand.value,
                                                                 Ref<IRTTIElementList>(new TRTTIElementList), method)),
                            ctx, operandLine);
    return result;
  }
  report(TTypingSite::Operand, "unary operator " + op + " <" + operand.type->GetName() + "> is not supported.");
  result.type = nullptr;
  return result;
}

// Searches from the innermost scope outwards and returns the scope along with the element, because
// NameReference treats a property found in a class differently from a variable. Stack entries that
// are no scopes are passed over, and a miss gives an empty hit.
TScopeHit LookupInScopes(const Ref<IRTTIElementStack>& scopes, const std::string& name, const TGUID& iid) {
  for (int32_t i = CountOf(scopes) - 1; i >= 0; --i) {
    Ref<IRTTIScope> scope = Supports<IRTTIScope>(scopes->Get(i));
    if (!scope) continue;
    if (Ref<IRTTIElement> found = scope->Lookup(name, iid)) return {found, scope};
  }
  return {};
}

// Resolves a bare name as a property or variable, a method or a class, by what the innermost scope
// that knows it holds.
TTypedExpr NameReference(const TTypingContext& ctx, const std::string& name, const Ref<IRTTIElementStack>& iterators,
                         const TTypingReport& report) {
  TTypedExpr result;
  result.text = name;
  TScopeHit hit = LookupInScopes(ctx.Scopes, name, IRTTIElement::IID);
  result.element = hit.element;
  if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(hit.element)) {
    result.type = property->GetPropertyType();
    // An attribute found through a class needs an object to be read from: the iterator variable
    // that owns it, or Self if none does.
    if (Ref<IRTTIClass> owner = Supports<IRTTIClass>(hit.scope)) {
      Ref<IRTTIProperty> iterator = IteratorOwning(iterators, name, property);
      Ref<IRTTIValue> target = iterator ? VariableRef(iterator)
                                        : Ref<IRTTIValue>(new TRTTIPropertyRef("Self", owner, nullptr));
      result.value = new TRTTIPropertyRef(name, result.type, target);
      return result;
    }
    Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(property->GetPropertyValue());
    // A flagged property with a literal value of these types is replaced by the literal itself, so
    // that operators around it can still be folded. Others stay references to the variable.
    if (property->GetFlag() && literal &&
        (Conforms(result.type, ctx.Symbols->GetRealClass()) || Conforms(result.type, ctx.Symbols->GetBooleanClass()) ||
         Conforms(result.type, ctx.Symbols->GetStringClass()))) {
      result.value = literal;
      return result;
    }
    result.value = VariableRef(property);
    return result;
  }
  if (Supports<IRTTIMethod>(hit.element)) {
    // No value is made for a bare method name. The owning class goes into the type, which is where
    // MethodCall starts its search for the name in text.
    result.type = Supports<IRTTIClass>(hit.scope);
    return result;
  }
  if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(hit.element)) {
    result.type = cls;
    result.value = new TRTTIClassLiteral(cls, cls->GetName());
    return result;
  }
  // The result has no type, so operators applied to it stay silent.
  report(TTypingSite::Name, "variable not defined at this scope");
  return result;
}

// Resolves the name after a dot: first as a member of the left type itself, then, for a
// collection, as an attribute of its elements.
TTypedExpr Navigation(const TTypingContext& ctx, const TTypedExpr& left, const std::string& name,
                      const TTypingReport& report) {
  TTypedExpr result = left;
  if (!left.type) return result;
  Ref<IRTTIElement> member = left.type->Lookup(name, IRTTIElement::IID);
  if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member)) {
    result.element = property;
    result.type = property->GetPropertyType();
    result.value = new TRTTIPropertyRef(name, result.type, left.value);
    return result;
  }
  if (Supports<IRTTIMethod>(member)) {
    // Type and value still describe the left operand, as MethodCall needs them for the search and
    // as the call's target.
    result.element = member;
    result.text = name;
    return result;
  }
  if (left.type->IsCollection()) {
    Ref<IRTTIClass> elementType = left.type->GetElementType();
    Ref<IRTTIProperty> property =
        elementType ? Supports<IRTTIProperty>(elementType->Lookup(name, IRTTIProperty::IID)) : nullptr;
    if (!property) {
      report(TTypingSite::Name, "attribute not defined in collection element.");
      result.type = nullptr;
      result.element = nullptr;
      return result;
    }
    // A sequence keeps its order. Sets give a bag as well, because different elements can share a
    // value: two items that both cost 5 must yield 5 twice.
    Ref<IRTTIClass> kind = Conforms(left.type, ctx.Symbols->GetSequenceClass()) ? ctx.Symbols->GetSequenceClass()
                                                                                : ctx.Symbols->GetBagClass();
    result.element = property;
    result.type = GenericInstance(ctx, kind, property->GetPropertyType());
    // Builds the long form: for a collection c, "c.price" becomes a collect over c whose body
    // reads price from this new variable.
    Ref<IRTTIProperty> iterator(new TRTTIProperty(kIteratorName, elementType));
    Ref<IRTTIElementList> body(new TRTTIElementList);
    body->Add(Ref<IRTTIValue>(new TRTTIPropertyRef(name, property->GetPropertyType(), VariableRef(iterator))));
    result.value = new TRTTICollectionMethod("collect", result.type, left.value, iterator, nullptr, body);
    return result;
  }
  report(TTypingSite::Name, "attribute or operation not defined for this type.");
  result.type = nullptr;
  result.element = nullptr;
  return result;
}

// Picks the overload for a method name that NameReference or Navigation has left in the callee,
// and builds the call with the callee's value as its target.
TTypedExpr MethodCall(const TTypingContext& ctx, const TTypedExpr& callee, const Ref<IRTTIElementList>& args,
                      int32_t closeLine, const TTypingReport& report) {
  TTypedExpr result = callee;
  // The arguments stay in the result even when no method is found.
  result.list = args;
  if (!callee.type) return result;
  const int32_t argCount = CountOf(args);
  const auto fits = [&](const Ref<IRTTIMethod>& method) {
    Ref<IRTTIElementList> params = method ? method->GetParams() : nullptr;
    if (!method || CountOf(params) != argCount) return false;
    for (int32_t k = 0; k < argCount; ++k) {
      Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(k));
      Ref<IRTTIClass> paramType = param ? param->GetPropertyType() : nullptr;
      Ref<IRTTIClass> argType = ValueTypeOf(ValueAt(args, k));
      // An argument without a type fits any parameter, so that an earlier error does not bring a
      // second one here. A generic parameter takes any argument.
      if (argType && !(paramType && (paramType->IsGeneric() || argType->ConformsToClass(paramType)))) return false;
    }
    return true;
  };
  // A class that declares the name again hides its ancestors' methods of
  // that name: the nearest class with a match decides, and only two
  // matches there are ambiguous.
  bool found = false;
  Ref<IRTTIElementList> matches(new TRTTIElementList);
  WalkAncestors(callee.type, [&](const Ref<IRTTIClass>& c) {
    Ref<IRTTIElementList> methods = c->FindMembers(callee.text, IRTTIMethod::IID);
    // Kept apart from the matches to tell an unknown name from a wrong parameter list. A class
    // that declares the name without a fitting method does not stop the walk.
    found = found || CountOf(methods) > 0;
    for (int32_t i = 0, n = CountOf(methods); i < n; ++i)
      if (fits(Supports<IRTTIMethod>(methods->Get(i)))) matches->Add(methods->Get(i));
    return matches->Count() > 0;
  });
  if (!found) {
    report(TTypingSite::LastToken, "method not found.");
    result.element = nullptr;
    result.type = nullptr;
    return result;
  }
  if (matches->Count() == 0) {
    report(TTypingSite::LastToken, "no matching method for this parameter list.");
    result.element = nullptr;
    result.type = nullptr;
    return result;
  }
  // Usually runs once. With several matches each further one is reported as ambiguous, and the
  // last one supplies the result.
  for (int32_t i = 0; i < matches->Count(); ++i) {
    Ref<IRTTIMethod> method = Supports<IRTTIMethod>(matches->Get(i));
    Ref<IRTTIElementList> params = method->GetParams();
    for (int32_t k = 0; k < argCount; ++k) {
      Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(k));
      Ref<IRTTIElementList> enums = param && param->GetPropertyType() ? param->GetPropertyType()->GetEnums() : nullptr;
      Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(args->Get(k));
      // Enum arguments are checked when they are literals, by comparing their text with the names
      // in the enum. A mismatch is reported, but the call is still built.
      if (CountOf(enums) == 0 || !literal) continue;
      if (!enums->FindByName(literal->GetValueText()))
        report(TTypingSite::Arguments, "Enum value for parameter " + std::to_string(k + 1) + " does not match.");
    }
    Ref<IRTTIClass> type = method->GetResultType();
    // A generic result takes the type of the last argument: with arguments of type String and
    // Integer it becomes Integer. Without arguments it stays generic.
    if (type && type->IsGeneric() && argCount > 0)
      if (Ref<IRTTIClass> last = ValueTypeOf(ValueAt(args, argCount - 1))) type = last;
    if (i > 0) report(TTypingSite::LastToken, "ambiguous overloaded method parameter list.");
    result.element = method;
    result.type = type;
    result.value = WithLine(Ref<IRTTIValue>(new TRTTIMethodCall(method->GetName(), type, callee.value, args, method)),
                            ctx, closeLine);
  }
  return result;
}

// Turns an index in brackets into a call of "at" on the collection, with the element class as its
// type.
TTypedExpr IndexExpression(const TTypingContext& ctx, const TTypedExpr& left, const Ref<IRTTIElementList>& args,
                           const TTypingReport& report) {
  TTypedExpr result = left;
  if (!left.type) {
    // Falls back to the Any class instead of leaving the type empty, so the expression around it
    // can go on.
    result.type = ctx.Symbols->GetAnyClass();
    return result;
  }
  if (!left.type->IsCollection()) {
    report(TTypingSite::Whole, "operand must be collection.");
    return result;
  }
  if (CountOf(args) > 1) report(TTypingSite::Arguments, "Cna't index more than one dimension");
  Ref<IRTTIClass> element = left.type->GetElementType();
  Ref<IRTTIElementList> index(new TRTTIElementList);
  // The first index is used; further ones have been reported above and are dropped.
  if (CountOf(args) > 0) index->Add(args->Get(0));
  result.type = element;
  result.value = new TRTTIMethodCall("at", element, left.value, index, nullptr);
  return result;
}

// Compares an argument with a parameter of a collection operation. Unlike the test in MethodCall,
// it looks into the element types of collections too.
bool ArgumentTypeMatches(const Ref<IRTTIClass>& param, const Ref<IRTTIClass>& arg) {
  if (!param) return false;
  // Generic parameters accept everything, and an argument without a type is let through.
  if (param->IsGeneric() || !arg) return true;
  if (!param->IsCollection()) return arg->ConformsToClass(param);
  if (!arg->ConformsToClass(param)) return false;
  Ref<IRTTIClass> paramElement = param->GetElementType();
  if (!paramElement || paramElement->IsGeneric()) return true;
  Ref<IRTTIClass> argElement = arg->GetElementType();
  // Conforming collections are not enough: where the parameter is a Sequence(Integer), a
  // Sequence(String) is refused here if String does not conform to Integer. An argument without an
  // element type is refused as well.
  return argElement && argElement->ConformsToClass(paramElement);
}

namespace {

// The result type of a collection operation's winning method.
Ref<IRTTIClass> OperationResultType(const TTypingContext& ctx, const std::string& name, const Ref<IRTTIClass>& coll,
                                    const Ref<IRTTIMethod>& method, const Ref<IRTTIElementList>& args) {
  const Ref<IRTTIClass> sequence = ctx.Symbols->GetSequenceClass();
  const Ref<IRTTIClass> set = ctx.Symbols->GetSetClass();
  const Ref<IRTTIClass> bag = ctx.Symbols->GetBagClass();
  Ref<IRTTIClass> resultType = method->GetResultType();
  Ref<IRTTIClass> element = coll->GetElementType();
  if (name == "collect") {
    // The body's type becomes the new element type: a collect over a Set(Customer) whose body is a
    // String gives Bag(String), while over a sequence it gives Sequence(String).
    Ref<IRTTIClass> first = CountOf(args) > 0 ? ValueTypeOf(ValueAt(args, 0)) : nullptr;
    return GenericInstance(ctx, Conforms(coll, sequence) ? sequence : bag, first ? first : ctx.Symbols->GetAnyClass());
  }
  if (name == "flatten") {
    Ref<IRTTIClass> inner = element;
    std::unordered_set<IRTTIClass*> seen;
    // Goes down to the innermost element, so Set(Bag(Integer)) ends at Integer. The seen set stops
    // a type that contains itself.
    while (inner && inner->IsCollection() && seen.insert(inner.get()).second && inner->GetElementType())
      inner = inner->GetElementType();
    // The kind follows the result declared by the method, not the collection it is applied to.
    Ref<IRTTIClass> kind = Conforms(resultType, sequence) ? sequence : Conforms(resultType, set) ? set : bag;
    return GenericInstance(ctx, kind, inner ? inner : ctx.Symbols->GetAnyClass());
  }
  if (!resultType) return resultType;
  if (resultType->IsCollection() && resultType->GetElementType() && resultType->GetElementType()->IsGeneric()) {
    const TRTTIClassKind kind = resultType->GetClassKind();
    const bool sameKind = (kind == ckSequence || kind == ckSet || kind == ckBag) && coll->GetClassKind() == kind;
    // Returning the collection's own class keeps its element type, and no new class has to be
    // looked up or created.
    if (coll->ConformsToClass(resultType) || sameKind) return coll;
    // The kind changes but the elements stay: a method declared to return Set(T), applied to a
    // Bag(Integer), gives Set(Integer).
    return GenericInstance(ctx, resultType, element ? element : ctx.Symbols->GetAnyClass());
  }
  // A plain generic result stands for one element, so on a Set(Integer) it is Integer.
  if (resultType->IsGeneric()) return element;
  return resultType;
}

}  // namespace

// Types an operation applied to a collection. The operation carries its name in text, its iterator
// variable in element and its arguments in list.
TTypedExpr CollectionOperation(const TTypingContext& ctx, const TTypedExpr& collection,
                               const TTypedExpr& operation, const TTypingReport& report) {
  TTypedExpr result = collection;
  const std::string& name = operation.text;
  Ref<IRTTIProperty> iterator = Supports<IRTTIProperty>(operation.element);
  // Handled before the collection's type is looked at, since it needs no method: the type comes
  // from the operation and the accumulator is the first list entry.
  if (name == "iterate") {
    result.type = operation.type;
    Ref<IRTTIProperty> accumulator = CountOf(operation.list) > 0 ? Supports<IRTTIProperty>(operation.list->Get(0))
                                                                 : nullptr;
    Ref<IRTTIElementList> body(new TRTTIElementList);
    if (operation.value) body->Add(operation.value);
    result.value = new TRTTICollectionMethod("iterate", result.type, collection.value, iterator, accumulator, body);
    return result;
  }
  // An operand that is no collection is returned unchanged, without a message.
  if (!collection.type || !collection.type->IsCollection()) return result;
  Ref<IRTTIClass> element = collection.type->GetElementType();

  // The typed iterator form carries its variable first: checked against the
  // element type here, never matched as an argument.
  Ref<IRTTIElementList> args(new TRTTIElementList);
  for (int32_t i = 0, n = CountOf(operation.list); i < n; ++i) {
    Ref<IRTTIElement> arg = operation.list->Get(i);
    // Recognised by identity, so an ordinary first argument stays in the list. The variable is
    // left out even after a type error, as it would upset the parameter count below.
    if (i == 0 && iterator && arg.get() == static_cast<IRTTIElement*>(iterator.get())) {
      Ref<IRTTIClass> declared = iterator->GetPropertyType();
      if (element && declared && !element->ConformsToClass(declared))
        report(TTypingSite::Operation, "incompatible types (" + declared->GetName() + " and " + element->GetName() + ")");
      continue;
    }
    args->Add(arg);
  }

  Ref<IRTTIElementList> candidates = collection.type->LookupAll(name, IRTTIMethod::IID);
  if (CountOf(candidates) == 0) {
    report(TTypingSite::Operation, "collection operator not defined - " + name);
    result.type = nullptr;
    return result;
  }
  Ref<IRTTIMethod> winner;
  // The first candidate that fits wins, in the order LookupAll returns them; there is no ambiguity
  // error as in MethodCall.
  for (int32_t i = 0; i < candidates->Count() && !winner; ++i) {
    Ref<IRTTIMethod> method = Supports<IRTTIMethod>(candidates->Get(i));
    Ref<IRTTIElementList> params = method ? method->GetParams() : nullptr;
    if (!method || CountOf(params) != args->Count()) continue;
    bool fits = true;
    for (int32_t k = 0; k < args->Count() && fits; ++k) {
      Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(k));
      fits = param && ArgumentTypeMatches(param->GetPropertyType(), ValueTypeOf(ValueAt(args, k)));
    }
    if (fits) winner = method;
  }
  if (!winner) {
    report(TTypingSite::Operation, "collection operator does not match this parameter list - " + name);
    result.type = nullptr;
    return result;
  }
  result.element = winner;
  result.list = args;
  // Needs the arguments without the iterator variable, because a collect takes its element type
  // from the first one.
  result.type = OperationResultType(ctx, name, collection.type, winner, args);
  // Iterator methods get a node that holds the variable and takes the arguments as its body; the
  // others become an ordinary call bound to the winner.
  if (winner->GetIsIterator())
    result.value = new TRTTICollectionMethod(name, result.type, collection.value, iterator, nullptr, args);
  else
    result.value = new TRTTIMethodCall(name, result.type, collection.value, args, winner);
  return result;
}
