#include "zudaz_engine/compiler/zudazyacc.h"

#include <algorithm>
#include <array>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "framework/grammar/tables.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/types/registry.h"

namespace ZudazParser {

using ZudazTypes::ISymbolTable;
using ZudazTypes::TZudazScope;
using ZudazTypes::TZudazType;
using ZudazTypes::ZudazTypeVariables;

namespace {

constexpr int32_t kLastProduction = 185;

std::array<TZudazAction, kLastProduction + 1>& Actions() {
  static std::array<TZudazAction, kLastProduction + 1> actions{};
  return actions;
}

// The productions whose action fills their one token's element.
std::array<bool, kLastProduction + 1>& TokenActions() {
  static std::array<bool, kLastProduction + 1> inPlace{};
  return inPlace;
}

// The lists: a longer list nests no deeper than its items.
bool IsListProduction(int32_t production) {
  switch (production) {
    case 7: case 31: case 35: case 39: case 123: case 130: case 136: case 147: case 157: case 159: case 164:
    case 183:
      return true;
    default:
      return false;
  }
}

// The framework's status manager, or nothing (no framework running).
Ref<IStatusManager> StatusManager() {
  try {
    return GetFramework()->GetStatusManager();
  } catch (const Exception&) {
    return {};
  }
}

// The type's display text; "nil?" for none, "Set(?)" for a collection
// without an element type (whose own display text raises).
std::string TypeText(const Ref<IZudazType>& type) {
  if (!type) return "nil?";
  if (type->IsCollection()) {
    static constexpr const char* kNames[] = {"", "Set(", "Bag(", "Sequence("};
    return kNames[type->GetKind()] + (type->HasElementType() ? TypeText(type->GetElementType()) : "?") + ")";
  }
  return type->GetDisplayName();
}

}  // namespace

bool TZudazStackElement::TypeIsBoolean() const { return Type && Type == ZudazTypeVariables().Boolean; }
bool TZudazStackElement::TypeIsInteger() const { return Type && Type == ZudazTypeVariables().Integer; }
bool TZudazStackElement::TypeIsReal() const { return Type && Type == ZudazTypeVariables().Real; }
bool TZudazStackElement::TypeIsString() const { return Type && Type == ZudazTypeVariables().String; }
bool TZudazStackElement::TypeIsAny() const { return Type && Type == ZudazTypeVariables().Any; }

std::string TZudazStackElement::Text() const {
  TLexeme* l = Lexeme();
  return l ? l->Text() : std::string();
}

int32_t TZudazStackElement::Line() const {
  TLexeme* l = Lexeme();
  return l ? l->Line() : 0;
}

void ZYaccX::Error(const TLexeme& lexeme) {
  Ref<IStatusManager> status = StatusManager();
  if (!status) return;
  status->SetTextEx("Valid tokens are:", kStatusCode);
  status->SetTextEx(" ", kStatusCode);
  for (int32_t token : ExpectedTokens())
    status->SetTextEx(Lexer() ? Lexer()->TokenName(token) : std::to_string(token), kStatusCode);
  (void)lexeme;
}

TZudazYacc::TZudazYacc(TLexer* lexer, const TYaccTable& table)
    : ZYaccX(lexer, table), rootScope_(new TZudazScope("")), scope_(rootScope_) {}

// Declared types may refer to each other through their members: clearing
// them breaks the cycles.
TZudazYacc::~TZudazYacc() {
  Statements = nullptr;
  CurrentClass = nullptr;
  for (Ref<IZudazScope> s = scope_; s; s = s->GetParent()) s->GetTypes()->Clear();
}

void TZudazYacc::Reset() {
  ZYaccX::Reset();
  GetEnvironment()->Reset();
  // A parse that failed inside a block leaves its scopes open.
  for (Ref<IZudazScope> s = scope_; s; s = s->GetParent()) s->GetTypes()->Clear();
  scope_ = rootScope_;
  blocks_.clear();
  CurrentClass = nullptr;
  Statements = nullptr;
  depth_ = 0;
  ResultType = nullptr;
  for (TLiteralSlot& slot : literals_) slot.node = nullptr;
  literalTypes_ = {};
}

namespace {

// Literal productions are numbered 140 to 145.
constexpr int32_t kFirstLiteral = 140;
// Enough places that the constants a program repeats stay while others pass.
constexpr size_t kLiteralSlots = 1024;

size_t LiteralSlot(int32_t kind, std::string_view text) {
  return (std::hash<std::string_view>()(text) + static_cast<size_t>(kind) * 0x9E3779B97F4A7C15ull) % kLiteralSlots;
}

}  // namespace

Ref<IZudazExpression> TZudazYacc::Literal(int32_t kind, std::string_view text) {
  if (literals_.empty()) return nullptr;
  const TLiteralSlot& slot = literals_[LiteralSlot(kind, text)];
  return slot.node && slot.kind == kind && slot.text == text ? slot.node : nullptr;
}

void TZudazYacc::AddLiteral(int32_t kind, std::string_view text, const Ref<IZudazExpression>& node) {
  if (literals_.empty()) literals_.resize(kLiteralSlots);
  TLiteralSlot& slot = literals_[LiteralSlot(kind, text)];
  slot.kind = kind;
  slot.text.assign(text);
  slot.node = node;
}

Ref<IZudazType> TZudazYacc::LiteralType(int32_t kind, const Ref<IOCLAny>& value) {
  const size_t i = static_cast<size_t>(kind - kFirstLiteral);
  if (i >= literalTypes_.size()) return ZudazRegistration::GetZudazRegistry()->Find(value->GetTypeName());
  if (!literalTypes_[i]) literalTypes_[i] = ZudazRegistration::GetZudazRegistry()->Find(value->GetTypeName());
  return literalTypes_[i];
}

void TZudazYacc::BadElementIndex() { throw EGrammarError("ZYacc0108e: Invalid index on ElementFromxxx"); }

void TZudazYacc::RaiseError(const std::string& message, const TLexeme* lexeme) {
  if (lexeme && OnError) OnError(*lexeme);
  throw EZudazError(message);
}

void TZudazYacc::CheckTypes(const Ref<IZudazType>& a, const Ref<IZudazType>& b, const TLexeme* lexeme) {
  if (a && a->ConformsTo(b)) return;
  RaiseError("incompatible types " + TypeText(a) + " " + TypeText(b), lexeme);
}

void TZudazYacc::CheckElementTypes(TZudazKind kind, const Ref<IZudazType>& a, const Ref<IZudazType>& b,
                                   const TLexeme* lexeme) {
  if (a && a->ConformsToWithin(b, kind)) return;
  RaiseError("incompatible element types " + TypeText(a) + " " + TypeText(b), lexeme);
}

Ref<IZudazType> TZudazYacc::DeclareClass(const std::string& name) {
  Ref<IZudazType> type(new TZudazType(name, nullptr, nullptr, ZudazTypes::zkClass, nullptr));
  AddDeclaredType(type);
  return type;
}

Ref<IZudazType> TZudazYacc::DeriveType(const Ref<IZudazType>& base) {
  return ZudazTypes::CreateTempZudazType(base, nullptr);
}

Ref<IZudazType> TZudazYacc::SpecializeType(const Ref<IZudazType>& base, const Ref<IZudazType>& element) {
  return ZudazTypes::CreateTempZudazType(base, element);
}

// A copy with tables of its own: members declared on it later stay off the base.
Ref<IZudazType> TZudazYacc::DeclareNamedType(const std::string& name, const Ref<IZudazType>& base) {
  Ref<IZudazType> type(new TZudazType(name, base->HasElementType() ? base->GetElementType() : nullptr, base,
                                      base->GetKind(), base->GetImplementingClass()));
  type->SetGUID(base->GetGUID());
  type->SetClassName(base->GetClassName());
  type->SetNumeric(base->IsNumeric());
  type->GetMethods()->AddAll(base->GetMethods());
  type->GetProperties()->AddAll(base->GetProperties());
  AddDeclaredType(type);
  return type;
}

Ref<IZudazScope> TZudazYacc::OwnTypeScope() {
  if (blocks_.empty() || blocks_.back()) return scope_;
  Ref<IZudazScope> inner(new TZudazScope(""));
  inner->SetParent(scope_);
  blocks_.back() = inner;
  scope_ = inner;
  return inner;
}

void TZudazYacc::AddDeclaredType(const Ref<IZudazType>& type) { OwnTypeScope()->GetTypes()->Add(type); }

bool TZudazYacc::IsTypeDeclared(const std::string& name) {
  if (!blocks_.empty() && !blocks_.back()) return false;
  return scope_->GetTypes()->Contains(name);
}

Ref<IZudazType> TZudazYacc::LookupType(const std::string& name) {
  for (Ref<IZudazScope> s = scope_; s; s = s->GetParent())
    if (Ref<ZudazTypes::ISymbol> found = s->GetTypes()->Find(name)) return Supports<IZudazType>(found);
  Ref<ZudazRegistration::IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  return registry->Contains(name) ? registry->Find(name) : nullptr;
}

Ref<IZudaz> TZudazYacc::GetEnvironment() {
  if (!environment_) environment_ = Ref<IZudaz>(new Zudaz::TZudazEnvironment);
  return environment_;
}

Ref<IZudazVariable> TZudazYacc::FindLocal(const std::string& name) { return GetEnvironment()->GetLocal(name); }

Ref<IZudazVariable> TZudazYacc::FindVariable(const std::string& name) {
  return GetEnvironment()->FindVariable(name);
}

void TZudazYacc::AddVariable(const std::string& name, const Ref<IZudazVariable>& variable) {
  GetEnvironment()->AddVariable(name, variable);
}

void TZudazYacc::OpenScope() {
  GetEnvironment()->PushScope();
  blocks_.push_back(nullptr);
}

void TZudazYacc::CloseScope() {
  if (!blocks_.empty()) {
    if (blocks_.back()) scope_ = blocks_.back()->GetParent();
    blocks_.pop_back();
  }
  GetEnvironment()->PopScope();
}

namespace {

thread_local int tRunningNesting = 0;

}  // namespace

int RunningZudazNesting() { return tRunningNesting; }

void TZudazYacc::CheckDepth(int depth) {
  if (depth + tRunningNesting > kMaxZudazNesting)
    throw EZudazError("expression nests deeper than " + std::to_string(kMaxZudazNesting) + " levels" +
                      (tRunningNesting > 0 ? " with the programs running it" : ""));
  depth_ = std::max(depth_, depth);
}

Ref<IOCLAny> TZudazYacc::Execute() {
  GetEnvironment()->ClearValues();
  return ExecuteKeepValues();
}

Ref<IOCLAny> TZudazYacc::ExecuteKeepValues() {
  // The program's depth is on this thread's stack while it runs, so what it
  // compiles meanwhile (a module it runs) has less room.
  struct TRunning {
    int depth;
    explicit TRunning(int d) : depth(d) { tRunningNesting += depth; }
    ~TRunning() { tRunningNesting -= depth; }
  } running(depth_);
  Ref<IOCLAny> result = Statements ? Statements->Execute() : nullptr;
  GetEnvironment()->SetResult(result ? result : Zudaz::GetZudazGlobals()->GetUndefined());
  return result;
}

TZudazAction ZudazActionOf(int32_t production) {
  return production >= 0 && production <= kLastProduction ? Actions()[production] : nullptr;
}

void SetZudazAction(int32_t production, TZudazAction action) {
  if (production < 0 || production > kLastProduction) throw EListError("No production " + std::to_string(production));
  Actions()[production] = action;
  TokenActions()[production] = false;
}

void SetZudazTokenAction(int32_t production, TZudazAction action) {
  SetZudazAction(production, action);
  TokenActions()[production] = true;
}

namespace {

// Whether the element carries no more than the default copy takes over.
bool OnlyCopiedValues(const TZudazStackElement& e) {
  return !e.InitialExpression && !e.ExpressionList && !e.Variable && !e.Accumulator && !e.Parameter &&
         !e.ParameterList;
}

// Whether the element is a shifted token's that carries nothing yet: a
// copy of it would be the same.
bool FreshToken(const TZudazStackElement& e) {
  return e.Token() && !e.Type && !e.Expression && !e.Statement && !e.StatementList && OnlyCopiedValues(e);
}

}  // namespace

Ref<TYaccStackElement> ZudazYaccClass::Reduce(int32_t production, int32_t length) {
  BeginReduce(length);
  TZudazStackElement* first = length > 0 ? ElementAt(0) : nullptr;
  const TZudazAction action = ZudazActionOf(production);
  // A chain production without an action (expression from primary, primary
  // from literal, ...) would make a copy of its one symbol's values and drop
  // the symbol: the symbol goes up in its place, at the same depth.
  if (length == 1 && !action && OnlyCopiedValues(*first)) return Ref<TYaccStackElement>(first);
  // A literal fills its token's element, which goes up in its place.
  if (length == 1 && action && TokenActions()[production] && FreshToken(*first)) {
    try {
      action(*this, *first);
    } catch (const std::exception& e) {
      RaiseError(e.what(), first->Lexeme());
    }
    return Ref<TYaccStackElement>(first);
  }
  // Element 0's token, kept while the guard may report at it.
  Ref<TLexeme> at(first ? first->Lexeme() : nullptr);
  Ref<TYaccStackElement> made = NewStackElement();
  auto* result = static_cast<TZudazStackElement*>(made.get());
  try {
    if (first) {
      if (at) result->SetLexeme(at);
      result->Type = first->Type;
      result->Expression = first->Expression;
      result->Statement = first->Statement;
      result->StatementList = first->StatementList;
    }
    int depth = 0;
    for (int32_t i = 0; i < length; ++i) depth = std::max(depth, ElementAt(i)->Depth);
    if (length > 1 && !IsListProduction(production)) ++depth;
    CheckDepth(depth);
    result->Depth = depth;
    if (action) action(*this, *result);
  } catch (const std::exception& e) {
    made = nullptr;
    RaiseError(e.what(), at.get());
  }
  return made;
}

}  // namespace ZudazParser
