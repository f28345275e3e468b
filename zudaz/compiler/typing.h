#pragma once
// Type checking of ZUDAZ 1.1 expressions: the part of the semantic actions
// that works on symbols and expression nodes only. Each check takes the
// operands as the parts of their stack elements (TTypedExpr), answers the
// parts of the new element, and sends every message to a report callback
// with the site it belongs to; the parser maps sites to its stack elements.
//
//   TTypingContext ctx{symbols, scopes, mainPackage, "rules.zudaz"};
//   TTypedExpr sum = BinaryOperator(ctx, "+", left, right, rightLine,
//                                   [&](TTypingSite site, const std::string& m) { ... });
#include <cstdint>
#include <functional>
#include <string>

#include "zudaz/symbols/nodes.h"

// What the compile gives every check: the symbol table, the scopes names
// are searched in (innermost on top) and the package new generic instances
// go to.
struct TTypingContext {
  Ref<IRTTIGlobals> Symbols;
  Ref<IRTTIElementStack> Scopes;
  Ref<IRTTIPackage> CurrentPackage;
  std::string SourceFile;  // for the debug records of the nodes made
};

// The five parts of a stack element.
struct TTypedExpr {
  Ref<IRTTIElement> element;
  Ref<IRTTIElementList> list;
  std::string text;
  Ref<IRTTIClass> type;
  Ref<IRTTIValue> value;
};

// Where a message belongs, relative to the production being reduced.
enum class TTypingSite {
  Left,       // the left operand of a binary operator
  Right,      // its right operand
  Operand,    // the operand of a unary operator
  Name,       // the name token of a name, navigation or lookup
  LastToken,  // the last token of the left-hand part ($1)
  Arguments,  // the argument list of a call or index
  Whole,      // the last token of the new element
  Operation,  // the collection operation after "->"
};

using TTypingReport = std::function<void(TTypingSite site, const std::string& message)>;

// The kind class a collection keyword names: "Set" Set(T), "Sequence"
// Sequence(T), anything else (also "") Bag(T).
Ref<IRTTIClass> CollectionKindClass(const Ref<IRTTIGlobals>& symbols, const std::string& keyword);
// The class kind(element): found through the scopes, else made (ancestor
// kind, element type element, kind's interface, resolved) and added to the
// current package.
Ref<IRTTIClass> GenericInstance(const TTypingContext& ctx, const Ref<IRTTIClass>& kind,
                                const Ref<IRTTIClass>& element);

// A string literal's value: the text inside matching quotes with "\n" and
// "\r" turned into line feed and carriage return.
std::string StringLiteralText(const std::string& token);
// An integer literal's value, read as 64 bits (folded constants are 64-bit
// too); EConvertError for a text that is no integer or outgrows 64 bits.
int64_t IntegerLiteralValue(const std::string& token);

// The value of a Real or Integer literal as the machine holds it: the
// binary value, never read back from the literal's text, so that a folded
// constant equals the same computation at run time.
long double RealValueOf(const Ref<IRTTILiteral>& literal);

// Folding, Boolean simplification, operator method or a report; operands
// without a type give the left operand back unchanged.
TTypedExpr BinaryOperator(const TTypingContext& ctx, const std::string& op, const TTypedExpr& left,
                          const TTypedExpr& right, int32_t rightLine, const TTypingReport& report);
TTypedExpr UnaryOperator(const TTypingContext& ctx, const std::string& op, const TTypedExpr& operand,
                         int32_t operandLine, const TTypingReport& report);

struct TScopeHit {
  Ref<IRTTIElement> element;
  Ref<IRTTIScope> scope;
};
// The scopes from the top down; the first member of that name answering iid.
TScopeHit LookupInScopes(const Ref<IRTTIElementStack>& scopes, const std::string& name, const TGUID& iid);

// A bare name: a variable, attribute (of the innermost implicit iterator
// when there is one, else of Self), method or class. iterators may be nil.
TTypedExpr NameReference(const TTypingContext& ctx, const std::string& name, const Ref<IRTTIElementStack>& iterators,
                         const TTypingReport& report);
// left "." name: a property, a method (called next) or, on a collection,
// the collect shorthand over the element attribute.
TTypedExpr Navigation(const TTypingContext& ctx, const TTypedExpr& left, const std::string& name,
                      const TTypingReport& report);
// callee "(" args ")": overload resolution among callee.type's methods
// named callee.text, on callee.value. closeLine: the ")" token's line.
TTypedExpr MethodCall(const TTypingContext& ctx, const TTypedExpr& callee, const Ref<IRTTIElementList>& args,
                      int32_t closeLine, const TTypingReport& report);
// left "[" args "]".
TTypedExpr IndexExpression(const TTypingContext& ctx, const TTypedExpr& left, const Ref<IRTTIElementList>& args,
                           const TTypingReport& report);

// Whether an argument of type arg fits a collection operation's parameter.
bool ArgumentTypeMatches(const Ref<IRTTIClass>& param, const Ref<IRTTIClass>& arg);
// collection "->" operation. The operation's parts: text its name, list
// its arguments, element its iterator variable; for "iterate" type the
// accumulator's type, value the body and list the accumulator.
TTypedExpr CollectionOperation(const TTypingContext& ctx, const TTypedExpr& collection,
                               const TTypedExpr& operation, const TTypingReport& report);
