#pragma once
// The ZUDAZ 1.1 compiler: TZudazV1_1Parser drives the grammar
// "Zudaz_rev2a_norw"; its parser class Zudaz_rev2a_norwYaccClass carries the
// compile context (the compile's own symbol table, the scope stacks, the
// counters and switches the caller sets and reads), imports packages along
// the search path, and reports diagnostics.
//
//   Ref<TZudazV1_1Parser> p(new TZudazV1_1Parser);
//   Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
//   c.SearchPath = "models;\"my models\"";
//   c.SetDefaultModel("models/vmr.model");
//   c.Messages = &messageList;
//   if (p->ParseString(text) && c.ErrorCount == 0) Ref<IZudazVM> vm = c.CreateVM();
//
// Semantic actions are plain functions installed per production with
// SetZudazAction. Before an action runs, the new element holds a copy of
// its first right-hand-side element (the default action); the action reads
// the right-hand side through Rhs and the context through the compiler. An
// exception leaving an action becomes "Internal Compiler Error - ..." and
// stops the parse.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/grammar/genericparser.h"
#include "framework/grammar/yacc.h"
#include "zudaz/compiler/tokens.h"
#include "zudaz/runtime/zudazvm.h"
#include "zudaz/symbols/rttiintf.h"

class TStringList;

// The parse-stack element of the grammar: what a reduction built.
class TZudazStackElement : public TYaccStackElement {
 public:
  // The symbol built: a property, method, class, package, enumeration
  // literal or a plain named element.
  Ref<IRTTIElement> Element;
  // Items, arguments, parameters, declarations.
  Ref<IRTTIElementList> List;
  // The construct's composed text (dotted and qualified names, collection
  // type names); a token's own text is its lexeme's (ParseNodeText).
  std::string Text;
  // Static type of the expression, or the type named.
  Ref<IRTTIClass> Type;
  // The expression tree node built.
  Ref<IRTTIValue> Value;
};

enum TZudazSeverity : uint8_t { zsError, zsWarning };

class Zudaz_rev2a_norwYaccClass;

// A production's semantic action; result is the new element ($$).
using TZudazAction = void (*)(Zudaz_rev2a_norwYaccClass& compiler, TZudazStackElement& result);
// Installs the action of a production (nullptr leaves only the default
// action) and answers the one it replaces. Done by the registration of the
// library.
TZudazAction SetZudazAction(int32_t production, TZudazAction action);

// One row of an action table: the production and its action.
struct TZudazActionEntry {
  int32_t production;
  TZudazAction action;
};
// Installs every row of a table through SetZudazAction.
void InstallZudazActions(std::span<const TZudazActionEntry> table);
// The productions of a table, in its order (for tests that reach them all).
std::vector<int32_t> ZudazActionProductions(std::span<const TZudazActionEntry> table);

class Zudaz_rev2a_norwYaccClass : public TYaccParser {
 public:
  // Runs the compile start (no input is attached yet, so its diagnostics
  // are only counted).
  Zudaz_rev2a_norwYaccClass(TLexer* lexer, const TYaccTable& table);
  ~Zudaz_rev2a_norwYaccClass() override;

  // ---- Set by the caller ----
  // Rebuild every imported package from its ".zudaz_model" source.
  bool RebuildPackages = false;
  // Keep each reduction's right-hand side as the new element's children.
  bool KeepParseTree = false;
  // The default model (".model" file) every compile imports.
  std::string DefaultModel;
  // Where diagnostics are appended; not owned, may be null.
  TStringList* Messages = nullptr;
  // The path of the source; empty for unsaved text.
  std::string SourceFileName;
  // Called with every diagnostic and status line.
  std::function<void(const std::string&)> OnMessage;
  // Directories for package import, separated by ";".
  std::string SearchPath;
  // Write no ".model" or ".zudaz_output" file.
  bool NoOutputFiles = false;

  // ---- Compile state, read by the caller, worked on by the actions ----
  // The class named by the last context declaration.
  Ref<IRTTIClass> ContextClass;
  int32_t ErrorCount = 0;
  // The compile's own copy of the class registry's symbol table.
  Ref<IRTTIGlobals> SymbolTable;
  // Completion context: the last type, the mode (1 a type name, 2 an
  // expression or a member of CompletionType, 3 a member of the package in
  // CompletionScope, 4 a collection operation) and the last scope.
  Ref<IRTTIClass> CompletionType;
  uint8_t CompletionMode = 2;
  Ref<IRTTIScope> CompletionScope;
  // Line records of the program, filled by CreateVM.
  TZudazDebugList DebugInfoList;
  // SymbolTable's package "Main", this compile's own.
  Ref<IRTTIPackage> MainPackage;
  // Package declarations completed in this compile.
  int32_t PackageCount = 0;
  // Receives new classes and generic instances.
  Ref<IRTTIPackage> CurrentPackage;
  // Scopes searched for names, innermost last.
  Ref<IRTTIElementStack> ScopeStack;
  // Implicit iterator variables of the collection operations being compiled.
  Ref<IRTTIElementStack> IteratorStack;
  // The class "Factory" of this compile, holding the members of every
  // imported package's "Factory" class; made by the first such import.
  Ref<IRTTIClass> FactoryClass;
  // The element of the last reduction: after a parse the program, the root
  // of the parse tree when KeepParseTree is set.
  Ref<TYaccStackElement> ParseTreeRoot;

  // ---- Operations ----
  // The compile start: the previous context released (its Main cleared),
  // counters and messages cleared, a new copy of the
  // registry's symbol table with a Main package of its own, the default
  // model imported (not while a ".zudaz_model" file is compiled), the
  // scope stack holding SymbolTable and MainPackage.
  void StartCompile();
  // Engine reset, then StartCompile.
  void Reset() override;
  void SetDefaultModel(const std::string& fileName) { DefaultModel = fileName; }
  void SetCompletion(const Ref<IRTTIScope>& scope, const Ref<IRTTIClass>& type, uint8_t mode) {
    CompletionScope = scope;
    CompletionType = type;
    CompletionMode = mode;
  }
  // A new machine with SymbolTable compiled into it; DebugInfoList refilled.
  Ref<IZudazVM> CreateVM();

  // Finds, rebuilds when its source is newer (or RebuildPackages is set and
  // rebuild is allowed) and loads the package; the process-wide cache
  // answers a package read before. Failures are reported, never raised: the
  // result is then an empty package of that name, still entered in
  // SymbolTable.
  Ref<IRTTIPackage> ImportPackage(const std::string& name, bool rebuildAllowed, const std::string& extraDirectory);

  // "Error: line L offset O message" or "Warning: ...", appended to
  // Messages and passed to OnMessage.
  void ReportDiagnostic(TZudazSeverity severity, int32_t line, const std::string& message, int32_t offset);
  // Reports at the first token under element ("<token> --> message"), else
  // at the input's position ("- message"), else only counts. Every error is
  // counted.
  void ReportAt(TYaccStackElement* element, const std::string& message, TZudazSeverity severity = zsError);
  // A syntax error or an invalid token: the lexeme's text at its position.
  void ReportLexeme(const TLexeme& lexeme);
  // A status line: OnMessage only.
  void FireMessage(const std::string& text);

  // Writes a compile's end product, when no error was reported and
  // NoOutputFiles is clear: MainPackage as "<source>.zudaz_output" beside
  // a source file that declared no package, any other package as
  // "<package>.model" in the source's folder (no folder for unsaved text).
  // Answers the path written, "" when nothing was written; a file that
  // cannot be written is a warning naming it, and the compile goes on.
  std::string WriteEndProduct(const Ref<IRTTIPackage>& package);

  // During an action: the right-hand-side element at index (0 the
  // leftmost) and the right-hand side's length.
  TZudazStackElement& Rhs(int32_t index) const {
    return *static_cast<TZudazStackElement*>(ElementFromProduction(index));
  }
  int32_t RhsLength() const { return rhsLength_; }

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;
  TYaccStackElement* NewStackElement() override { return new TZudazStackElement; }
  void Error(const TLexeme& lexeme) override { ReportLexeme(lexeme); }

 private:
  void HookLexer();
  void ReleaseContext();
  void MergeFactory(const Ref<IRTTIPackage>& package);
  // Compiles the package source with a nested compiler.
  void Rebuild(const std::string& name, const std::string& source);

  // How deep the model-file form of the value nests (ModelNestingOf), from
  // the counts of the values built before it.
  int32_t NestingOf(const Ref<IRTTIValue>& value);

  int32_t rhsLength_ = 0;
  // The nesting of every value built in this compile; the values are kept
  // so that no address is reused for another one.
  std::unordered_map<IInterface*, int32_t> nesting_;
  // A method call's argument list by the nesting of the call that last
  // held it: a chain call extends the list and counts only the new term.
  std::unordered_map<IInterface*, int32_t> chains_;
  std::vector<Ref<IRTTIValue>> counted_;
};

struct IZudazV1_1Parser : IGenericParser {
  static constexpr TGUID IID = MakeGUID("{66FB190F-3348-4794-8C08-E89905AC584A}");
  using Parent = IGenericParser;
  virtual Zudaz_rev2a_norwYaccClass* GetCompiler() = 0;
  // Replaces (and frees) the compile context.
  virtual void SetCompiler(std::unique_ptr<Zudaz_rev2a_norwYaccClass> compiler) = 0;
};

class TZudazV1_1Parser : public Implements<TGenericParser, IZudazV1_1Parser> {
 public:
  TZudazV1_1Parser();

  TYaccParser* GetParser() override { return TGenericParser::GetParser(); }
  bool ParseFile(const std::string& fileName) override { return TGenericParser::ParseFile(fileName); }
  bool ParseString(const std::string& text) override { return TGenericParser::ParseString(text); }
  void SetParser(std::unique_ptr<TYaccParser> parser) override { TGenericParser::SetParser(std::move(parser)); }

  Zudaz_rev2a_norwYaccClass* GetCompiler() override {
    return static_cast<Zudaz_rev2a_norwYaccClass*>(TGenericParser::GetParser());
  }
  void SetCompiler(std::unique_ptr<Zudaz_rev2a_norwYaccClass> compiler) override {
    TGenericParser::SetParser(std::move(compiler));
  }
};

// The process-wide cache of imported packages: a package is read once per
// process unless the cache is emptied (Build All, a new default model).
Ref<IRTTIPackageList> ZudazPackageCache();
void ClearZudazPackageCache();

// The name itself when such a file exists; else the first existing
// "<directory>/<name><extension>" over the search path's directories ("."
// first unless named; ";"-separated, double-quoted entries may hold
// blanks) and the extensions (separated by blanks or commas); else the name.
std::string FindFileOnSearchPath(const std::string& fileName, const std::string& extensions,
                                 const std::string& searchPath);
// The search path with directory appended, entries with a blank, ";" or a
// double quote quoted.
std::string AppendToSearchPath(const std::string& searchPath, const std::string& directory);

// Depth first, the token element whose lexeme covers the position (column
// and line counted from 0); path receives it and its ancestors, innermost
// first. nullptr (and path unchanged) when no token covers it.
TYaccStackElement* FindParseNodeAt(TYaccStackElement* root, int32_t column, int32_t line,
                                   std::vector<TYaccStackElement*>& path);
// A token's text, else the element's Text.
std::string ParseNodeText(const TYaccStackElement* element);
