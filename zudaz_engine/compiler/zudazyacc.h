#pragma once
// The semantic parser of the framework ZUDAZ language: the LALR parser over
// the "Zudaz_v3" table whose reduce actions type-check a program and build
// its expression tree and statements. It keeps the compile-time state (the
// stack elements' values, the nested scopes of declared types and of
// variables, the class being declared, the compiled statement list, the
// environment the program runs in) and raises every compile error as
// EZudazError.
//
//   TZudazYacc* yacc = parser->GetYacc();         // after parser->Parse(text)
//   Ref<IOCLAny> result = yacc->Execute();        // values cleared first
//
// The reduce actions are installed per production (InstallZudazActions);
// a production without one keeps the copy of its first symbol's values.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/grammar/yacc.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/tree/expressions.h"
#include "zudaz_engine/types/oclintf.h"

namespace ZudazParser {

using Zudaz::IZudaz;
using Zudaz::IZudazVariable;
using ZudazExpressions::IZudazExpression;
using ZudazExpressions::IZudazExpressionList;
using ZudazExpressions::IZudazStatement;
using ZudazExpressions::IZudazStatements;
using ZudazTypes::IOCLAny;
using ZudazTypes::ISymbolList;
using ZudazTypes::IZudazScope;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazVar;
using ZudazTypes::TZudazKind;

// A semantic compile error; its position went through the parse-error event.
class EZudazError : public Exception {
 public:
  using Exception::Exception;
};

// How deep operators, brackets, calls and blocks may nest. Trees are
// evaluated and freed by recursion, so deeper text is refused when it is
// compiled. The limit holds for a thread's whole stack: a program compiled
// while others run on the thread (a module or rule module one of them runs)
// has their depths counted in.
inline constexpr int kMaxZudazNesting = 1000;

// The nesting of the programs this thread is running now.
int RunningZudazNesting();

// The values a grammar symbol carries on the parser stack.
class TZudazStackElement : public TYaccStackElement {
 public:
  Ref<IZudazExpression> Expression;
  Ref<IZudazExpression> InitialExpression;  // iterate head: the accumulator's start
  Ref<IZudazExpressionList> ExpressionList;
  Ref<IZudazStatement> Statement;
  Ref<IZudazStatements> StatementList;
  Ref<IZudazType> Type;  // empty: no type (a method reference not yet called)
  Ref<IZudazVariable> Variable;
  Ref<IZudazVariable> Accumulator;
  Ref<IZudazVar> Parameter;
  Ref<ISymbolList> ParameterList;
  int Depth = 0;  // nesting of what the symbol covers

  // Identity tests against the engine's shared types.
  bool TypeIsBoolean() const;
  bool TypeIsInteger() const;
  bool TypeIsReal() const;
  bool TypeIsString() const;
  bool TypeIsAny() const;
  bool TypeIsNumeric() const { return Type && Type->IsNumeric(); }
  bool TypeIsCollection() const { return Type && Type->IsCollection(); }
  bool TypeIsTuple() const { return Type && Type->GetKind() == ZudazTypes::zkTuple; }
  // The symbol's first token's text and line ("" and 0 when it covers none).
  std::string Text() const;
  int32_t Line() const;
};

// Reports the tokens a syntax error's state would have taken to the
// framework's status manager ("Valid tokens are:", " ", then each token's
// name, all with code 25), before the runtime's error event.
class ZYaccX : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;
  static constexpr int32_t kStatusCode = 25;

 protected:
  void Error(const TLexeme& lexeme) override;
};

class TZudazYacc : public ZYaccX {
 public:
  TZudazYacc(TLexer* lexer, const TYaccTable& table);
  ~TZudazYacc() override;

  // The runtime's reset, then the environment's, back to the root type
  // scope with its declared types cleared, and no compiled program.
  void Reset() override;

  // During a reduction: the element of the i-th right-hand symbol (from 0);
  // outside the right side "ZYacc0108e: Invalid index on ElementFromxxx".
  TZudazStackElement* ElementAt(int32_t index) const {
    if (index < 0 || index >= length_) BadElementIndex();
    return static_cast<TZudazStackElement*>(ElementFromProduction(index));
  }
  int32_t RightSideLength() const { return length_; }

  // Fires the parse-error event at lexeme (when given), then raises EZudazError.
  [[noreturn]] void RaiseError(const std::string& message, const TLexeme* lexeme);
  // "incompatible types A B" unless a conforms to b.
  void CheckTypes(const Ref<IZudazType>& a, const Ref<IZudazType>& b, const TLexeme* lexeme);
  // "incompatible element types A B" unless a conforms to b as an element of kind.
  void CheckElementTypes(TZudazKind kind, const Ref<IZudazType>& a, const Ref<IZudazType>& b,
                         const TLexeme* lexeme);

  // Types. Declared ones go into the current type scope's table.
  Ref<IZudazType> DeclareClass(const std::string& name);
  Ref<IZudazType> DeriveType(const Ref<IZudazType>& base);
  Ref<IZudazType> SpecializeType(const Ref<IZudazType>& base, const Ref<IZudazType>& element);
  Ref<IZudazType> DeclareNamedType(const std::string& name, const Ref<IZudazType>& base);
  void AddDeclaredType(const Ref<IZudazType>& type);
  bool IsTypeDeclared(const std::string& name);
  // A declared type (the current scope's, then the enclosing ones'), else
  // the registry's, else nothing.
  Ref<IZudazType> LookupType(const std::string& name);

  // Variables, through the environment (made on first use).
  Ref<IZudaz> GetEnvironment();
  Ref<IZudazVariable> FindLocal(const std::string& name);
  Ref<IZudazVariable> FindVariable(const std::string& name);
  void AddVariable(const std::string& name, const Ref<IZudazVariable>& variable);
  void OpenScope();
  void CloseScope();

  // The literals of this parse (cleared by Reset). A constant written again
  // is the node made for it before: a literal hands out the same value on
  // every evaluation anyway, so its copies would only cost memory. kind is
  // the literal's production; Literal answers nothing for a constant not
  // seen yet. The cache is bounded: a constant whose place another took is
  // made anew, which costs a node, never a different result.
  Ref<IZudazExpression> Literal(int32_t kind, std::string_view text);
  void AddLiteral(int32_t kind, std::string_view text, const Ref<IZudazExpression>& node);
  // The registered type a literal of kind is typed by, looked up by its
  // value's type name the first time in a parse.
  Ref<IZudazType> LiteralType(int32_t kind, const Ref<IOCLAny>& value);

  // Runs the compiled program and stores its result in the environment:
  // Execute clears the current scope's values first.
  Ref<IOCLAny> Execute();
  Ref<IOCLAny> ExecuteKeepValues();

  // The parse-error event for a compile error's position (the parser object
  // sets it to its own report, as for syntax errors).
  std::function<void(const TLexeme&)> OnError;
  Ref<IZudazType> CurrentClass;
  Ref<IZudazStatements> Statements;
  Ref<IZudazType> ResultType;  // of the program's result expression

 protected:
  TYaccStackElement* NewStackElement() override { return new TZudazStackElement; }
  // Remembers the right side's length for ElementAt.
  void BeginReduce(int32_t length) { length_ = length; }
  // The nesting of a reduced symbol: past the limit (with the running
  // programs') it raises EZudazError; it counts for the program's depth.
  void CheckDepth(int depth);

 private:
  [[noreturn]] static void BadElementIndex();
  // The block's own type scope, made when it first declares a type.
  Ref<IZudazScope> OwnTypeScope();

  Ref<IZudazScope> rootScope_;
  Ref<IZudazScope> scope_;  // the innermost type scope made
  // One entry per open block: its type scope, empty while it declares none
  // (most blocks never do, and lookups pass an empty scope by anyway).
  std::vector<Ref<IZudazScope>> blocks_;
  Ref<IZudaz> environment_;
  int32_t length_ = 0;
  int depth_ = 0;  // the program's deepest nesting
  struct TLiteralSlot {
    int32_t kind = 0;
    std::string text;
    Ref<IZudazExpression> node;
  };
  // Direct-mapped by the hash of kind and text; made on first use.
  std::vector<TLiteralSlot> literals_;
  std::array<Ref<IZudazType>, 8> literalTypes_;
};

// The grammar's parser class: every reduction under the error guard.
class ZudazYaccClass : public TZudazYacc {
 public:
  using TZudazYacc::TZudazYacc;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;
};

// A production's action: fills result from the right side (yacc.ElementAt).
using TZudazAction = void (*)(TZudazYacc& yacc, TZudazStackElement& result);
// The production's action, or nullptr (the copy of the first symbol's values).
TZudazAction ZudazActionOf(int32_t production);
void SetZudazAction(int32_t production, TZudazAction action);
// For a production of one terminal: the action fills the token's own
// element, which becomes the result, instead of a copy of it.
void SetZudazTokenAction(int32_t production, TZudazAction action);
// The actions of the program structure, statements, types and declarations,
// and of the operators, the if expression and the literals.
void InstallZudazStructureActions();
void InstallZudazOperatorActions();
// The actions of names, navigation, calls, indexing, type tests and
// expression lists.
void InstallZudazNameActions();
// The actions after "->" and of the collection, range and tuple literals.
void InstallZudazCollectionActions();

// A string literal's text: the quotes dropped, "&nl;" as CR LF, "&quot;"
// and "&apos;" as their quotes (exact, lower case); any other "&" stays.
std::string DecodeZudazString(const std::string& lexeme);

}  // namespace ZudazParser
