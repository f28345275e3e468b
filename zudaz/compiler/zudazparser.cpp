#include "zudaz/compiler/zudazparser.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "platform/classes.h"
#include "platform/sysutils.h"
#include "zudaz/compiler/actionsupport.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/mifimport.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/vm/vm.h"

namespace {

// Above the grammar's production count (233), so the table never needs to grow.
constexpr size_t kMaxProductions = 512;

std::array<TZudazAction, kMaxProductions>& Actions() {
  static std::array<TZudazAction, kMaxProductions> actions{};
  return actions;
}

TZudazAction ActionOf(int32_t production) {
  return static_cast<uint32_t>(production) < kMaxProductions ? Actions()[static_cast<size_t>(production)] : nullptr;
}

// How many collection levels a type has (its element's element ...),
// counted no further than just past the limit.
int32_t ElementNesting(Ref<IRTTIClass> type) {
  int32_t depth = 0;
  for (; type && depth <= kMaxExpressionNesting; type = type->GetElementType()) ++depth;
  return depth;
}

std::string DirectoryOf(const std::string& fileName) { return ExtractFilePath(fileName); }

// The file name without folder and extension.
std::string BaseNameOf(const std::string& fileName) { return ChangeFileExt(ExtractFileName(fileName), ""); }

bool OlderThan(const std::string& file, const std::string& than) {
  std::error_code e1, e2;
  const auto a = std::filesystem::last_write_time(file, e1);
  const auto b = std::filesystem::last_write_time(than, e2);
  return !e1 && !e2 && a < b;
}

// A search path's entries: split at ";" and at unquoted blanks, double
// quotes around entries that hold either.
void SplitSearchPath(const std::string& searchPath, TStringList& list) {
  list.SetDelimiter(';');
  list.SetQuoteChar('"');
  list.SetDelimitedText(searchPath);
}

}  // namespace

TZudazAction SetZudazAction(int32_t production, TZudazAction action) {
  if (static_cast<uint32_t>(production) >= kMaxProductions)
    throw EListError("Production " + std::to_string(production) + " outside the action table");
  TZudazAction previous = Actions()[static_cast<size_t>(production)];
  Actions()[static_cast<size_t>(production)] = action;
  return previous;
}

void InstallZudazActions(std::span<const TZudazActionEntry> table) {
  for (const TZudazActionEntry& entry : table) SetZudazAction(entry.production, entry.action);
}

std::vector<int32_t> ZudazActionProductions(std::span<const TZudazActionEntry> table) {
  std::vector<int32_t> list;
  for (const TZudazActionEntry& entry : table) list.push_back(entry.production);
  return list;
}

// ---- The package cache ---------------------------------------------------

Ref<IRTTIPackageList> ZudazPackageCache() {
  static Ref<IRTTIPackageList> cache(new TRTTIPackageList);
  return cache;
}

void ClearZudazPackageCache() { ZudazPackageCache()->Clear(); }

// ---- Search path ---------------------------------------------------------

std::string FindFileOnSearchPath(const std::string& fileName, const std::string& extensions,
                                 const std::string& searchPath) {
  if (FileExists(fileName)) return fileName;
  TStringList dirs;
  SplitSearchPath(searchPath, dirs);
  if (dirs.IndexOf(".") < 0) dirs.Insert(0, ".");
  std::vector<std::string> exts;
  std::string ext;
  for (char c : extensions + " ") {
    if (c == ' ' || c == ',') {
      if (!ext.empty()) exts.push_back(ext);
      ext.clear();
    } else {
      ext += c;
    }
  }
  for (int32_t i = 0; i < dirs.Count(); ++i) {
    if (dirs[i].empty()) continue;
    for (const std::string& e : exts) {
      std::string candidate = IncludeTrailingPathDelimiter(dirs[i]) + fileName + e;
      if (FileExists(candidate)) return candidate;
    }
  }
  return fileName;
}

std::string AppendToSearchPath(const std::string& searchPath, const std::string& directory) {
  TStringList dirs;
  SplitSearchPath(searchPath, dirs);
  dirs.Add(directory);
  return dirs.DelimitedText();
}

// ---- Parse tree ----------------------------------------------------------

std::string ParseNodeText(const TYaccStackElement* element) {
  if (!element) return "";
  if (TLexeme* lexeme = element->Lexeme()) return lexeme->Text();
  if (const auto* z = dynamic_cast<const TZudazStackElement*>(element)) return z->Text;
  return "";
}

TYaccStackElement* FindParseNodeAt(TYaccStackElement* root, int32_t column, int32_t line,
                                   std::vector<TYaccStackElement*>& path) {
  const auto covers = [column, line](TYaccStackElement* e) {
    TLexeme* lexeme = e->Lexeme();
    if (!lexeme || lexeme->Line() != line + 1) return false;
    // The lexer counts columns from 1 after the first line.
    const int32_t first = lexeme->Line() == 1 ? lexeme->Offset() : lexeme->Offset() - 1;
    const int32_t size = static_cast<int32_t>(lexeme->Text().size());
    return column >= first && column < first + size;
  };
  if (!root) return nullptr;
  // The tree is as deep as the source: walked with a stack of its own.
  struct TFrame {
    TYaccStackElement* node;
    int32_t next;  // the child to visit next
  };
  std::vector<TFrame> stack;
  TYaccStackElement* found = covers(root) ? root : nullptr;
  if (!found) stack.push_back({root, 0});
  while (!found && !stack.empty()) {
    TFrame& top = stack.back();
    if (top.next >= top.node->ChildCount()) {
      stack.pop_back();
      continue;
    }
    TYaccStackElement* child = top.node->Child(top.next++);
    if (!child) continue;
    if (covers(child))
      found = child;
    else
      stack.push_back({child, 0});
  }
  if (!found) return nullptr;
  path.push_back(found);
  for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) path.push_back(frame->node);
  return found;
}

// ---- The compile context -------------------------------------------------

namespace {

// The lexer's error hook into a compile context; named so that a context
// going away can tell whether the hook is still its own.
struct TLexerHook {
  Zudaz_rev2a_norwYaccClass* owner;
  void operator()(const TLexeme& lexeme) const { owner->ReportLexeme(lexeme); }
};

}  // namespace

Zudaz_rev2a_norwYaccClass::Zudaz_rev2a_norwYaccClass(TLexer* lexer, const TYaccTable& table)
    : TYaccParser(lexer, table) {
  HookLexer();
  StartCompile();
}

Zudaz_rev2a_norwYaccClass::~Zudaz_rev2a_norwYaccClass() {
  // A replacing context hooks the lexer before this one goes.
  if (auto* lex = dynamic_cast<Zudaz_rev2a_norwLexClass*>(Lexer()))
    if (const TLexerHook* hook = lex->OnError.target<TLexerHook>(); hook && hook->owner == this) lex->OnError = nullptr;
  ReleaseContext();
}

void Zudaz_rev2a_norwYaccClass::HookLexer() {
  if (auto* lex = dynamic_cast<Zudaz_rev2a_norwLexClass*>(Lexer())) lex->OnError = TLexerHook{this};
}

void Zudaz_rev2a_norwYaccClass::ReleaseContext() {
  CurrentPackage = nullptr;
  ParseTreeRoot = nullptr;
  // The merged factory holds the imported packages' own methods: release
  // them before anything could clear them.
  if (FactoryClass) {
    if (Ref<IRTTIElementList> members = FactoryClass->GetMembers()) members->ReleaseAll();
    FactoryClass = nullptr;
  }
  // The copy owns nothing but its Main package, which Clear empties.
  if (SymbolTable) SymbolTable->Clear();
  SymbolTable = nullptr;
  MainPackage = nullptr;
  ContextClass = nullptr;
  if (ScopeStack) ScopeStack->ReleaseAll();
  if (IteratorStack) IteratorStack->ReleaseAll();
  nesting_.clear();
  chains_.clear();
  // Newest first: each value goes while its parts are still held here.
  while (!counted_.empty()) counted_.pop_back();
}

void Zudaz_rev2a_norwYaccClass::Reset() {
  TYaccParser::Reset();
  SetParseTree(KeepParseTree);
  HookLexer();
  StartCompile();
}

void Zudaz_rev2a_norwYaccClass::StartCompile() {
  // Also when the caller starts a compile itself: the old copy's Main is
  // this compiler's own, and clearing it frees its cycles.
  ReleaseContext();
  ErrorCount = 0;
  PackageCount = 0;
  if (Messages) Messages->Clear();
  ScopeStack = Ref<IRTTIElementStack>(new TRTTIElementStack);
  IteratorStack = Ref<IRTTIElementStack>(new TRTTIElementStack);
  SymbolTable = TRTTIGlobals::CreateCopyWithMain(OCLClassRegistry().Globals(), new TRTTIPackage("Main"));
  MainPackage = SymbolTable->GetMainPackage();
  MainPackage->SetImports(new TRTTIElementList);
  if (LowerCase(ExtractFileExt(SourceFileName)) != ".zudaz_model" && !DefaultModel.empty()) {
    const std::string name = BaseNameOf(DefaultModel);
    if (!MainPackage->Lookup(name, IRTTIPackage::IID)) {
      ImportPackage(name, false, DirectoryOf(DefaultModel));
      MainPackage->GetImports()->Add(new TRTTIElement(name));
    }
  }
  ScopeStack->Push(SymbolTable);
  ScopeStack->Push(MainPackage);
  CurrentPackage = MainPackage;
  SetCompletion(nullptr, nullptr, 2);
}

Ref<IZudazVM> Zudaz_rev2a_norwYaccClass::CreateVM() {
  Ref<IZudazVM> vm = NewZudazVM();
  DebugInfoList.clear();
  vm->Compile(SymbolTable, &DebugInfoList);
  return vm;
}

// ---- Package import ------------------------------------------------------

void Zudaz_rev2a_norwYaccClass::Rebuild(const std::string& name, const std::string& source) {
  if (RebuildPackages)
    FireMessage("rebuilding package " + name);
  else
    ReportAt(nullptr, "package " + name + " is out of date - rebuilding", zsWarning);
  Ref<TZudazV1_1Parser> nested(new TZudazV1_1Parser);
  Zudaz_rev2a_norwYaccClass& inner = *nested->GetCompiler();
  inner.SourceFileName = source;
  inner.SearchPath = SearchPath;
  inner.KeepParseTree = true;
  // Its lines reach the caller's status writer; its message list is its own.
  inner.OnMessage = OnMessage;
  const bool parsed = nested->ParseFile(source);
  if (parsed && inner.ErrorCount == 0) return;
  ReportAt(nullptr, "package " + name + " not rebuilt - " + std::to_string(inner.ErrorCount) + " error(s) in " + source,
           zsWarning);
}

void Zudaz_rev2a_norwYaccClass::MergeFactory(const Ref<IRTTIPackage>& package) {
  Ref<IRTTIClass> factory = Supports<IRTTIClass>(package->FindMember("Factory", IRTTIClass::IID));
  if (!factory || factory == FactoryClass) return;
  if (!FactoryClass) {
    // Derived from the factory the registry's packages already show, else
    // from the first imported one: its instances are made as that one's
    // and its methods stay reachable; imported factories only add members.
    Ref<IRTTIClass> visible = Supports<IRTTIClass>(SymbolTable->Lookup("Factory", IRTTIClass::IID));
    FactoryClass = Ref<IRTTIClass>(new TRTTIClass("Factory", visible ? visible : factory));
    FactoryClass->SetOwnsMembers(false);
    FactoryClass->SetResolved(true);
    SymbolTable->GetMembers()->Insert(0, FactoryClass);
  }
  Ref<IRTTIElementList> members = factory->GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Ref<IRTTIElement> member = members->Get(i)) FactoryClass->AddMember(member);
}

Ref<IRTTIPackage> Zudaz_rev2a_norwYaccClass::ImportPackage(const std::string& name, bool rebuildAllowed,
                                                           const std::string& extraDirectory) {
  Ref<IRTTIPackageList> cache = ZudazPackageCache();
  Ref<IRTTIPackage> package = cache->FindPackage(name);
  const bool cached = static_cast<bool>(package);
  if (!cached) {
    package = Ref<IRTTIPackage>(new TRTTIPackage(name));
    const std::string path = extraDirectory.empty() ? SearchPath : AppendToSearchPath(SearchPath, extraDirectory);
    try {
      std::string model = FindFileOnSearchPath(name, ".model", path);
      const std::string source = FindFileOnSearchPath(name, ".zudaz_model", path);
      const std::string mif = FindFileOnSearchPath(name, ".mif .coremif", path);
      if (rebuildAllowed && FileExists(source) && (!FileExists(model) || OlderThan(model, source) || RebuildPackages)) {
        Rebuild(name, source);
        model = ExtractFilePath(source) + name + ".model";
      }
      if (FileExists(mif)) {
        LoadFromMIF(package, mif, SymbolTable);
        package->Resolve(SymbolTable);
        cache->GetMembers()->Add(package);
      } else if (FileExists(model)) {
        FireMessage("loading package " + name);
        struct TRestore {
          IRTTIGlobals* root;
          Ref<IRTTIPackage> previous;
          ~TRestore() { root->SetCurrentPackage(previous); }
        } restore{SymbolTable.get(), SymbolTable->GetCurrentPackage()};
        SymbolTable->SetCurrentPackage(package);
        package->LoadFromModelFile(model, SymbolTable);
        cache->GetMembers()->Add(package);
      } else {
        ReportAt(nullptr, "unable to load package " + name);
      }
    } catch (const std::exception& e) {
      ReportAt(nullptr,
               "Exception " + ExceptionClassName(e) + ": " + ExceptionMessage(e) + " importing package " + name);
    }
  }
  if (!SymbolTable->FindMember(name, IRTTIPackage::IID)) SymbolTable->GetMembers()->Add(package);
  MergeFactory(package);
  if (Ref<IRTTIElementList> imports = package->GetImports()) {
    for (int32_t i = 0; i < imports->Count(); ++i) {
      Ref<IRTTIElement> import = imports->Get(i);
      if (import && !SymbolTable->FindMember(import->GetName(), IRTTIPackage::IID))
        ImportPackage(import->GetName(), true, extraDirectory);
    }
  }
  if (!cached) package->Resolve(SymbolTable);
  return package;
}

// ---- Diagnostics ---------------------------------------------------------

void Zudaz_rev2a_norwYaccClass::ReportDiagnostic(TZudazSeverity severity, int32_t line, const std::string& message,
                                                 int32_t offset) {
  const std::string text = std::string(severity == zsError ? "Error: line " : "Warning: line ") + std::to_string(line) +
                           " offset " + std::to_string(offset) + " " + message;
  if (Messages) Messages->Add(text);
  if (OnMessage) OnMessage(text);
}

void Zudaz_rev2a_norwYaccClass::ReportAt(TYaccStackElement* element, const std::string& message,
                                         TZudazSeverity severity) {
  if (severity == zsError) ++ErrorCount;
  TYaccStackElement* at = FirstToken(element);
  if (at && at->Lexeme()) {
    const TLexeme& lexeme = *at->Lexeme();
    ReportDiagnostic(severity, lexeme.Line(), lexeme.Text() + " --> " + message, lexeme.Offset());
  } else if (TLexConsumer* input = Lexer() ? Lexer()->Consumer() : nullptr) {
    ReportDiagnostic(severity, input->Line(), "- " + message, input->Offset() - 1);
  }
}

void Zudaz_rev2a_norwYaccClass::ReportLexeme(const TLexeme& lexeme) {
  ++ErrorCount;
  ReportDiagnostic(zsError, lexeme.Line(), lexeme.Text(), lexeme.Offset());
}

void Zudaz_rev2a_norwYaccClass::FireMessage(const std::string& text) {
  if (OnMessage) OnMessage(text);
}

// ---- End products --------------------------------------------------------

std::string Zudaz_rev2a_norwYaccClass::WriteEndProduct(const Ref<IRTTIPackage>& package) {
  if (!package || ErrorCount > 0 || NoOutputFiles) return "";
  std::string path;
  if (package == MainPackage) {
    if (SourceFileName.empty() || PackageCount > 0) return "";
    path = ChangeFileExt(SourceFileName, ".zudaz_output");
  } else {
    path = ExtractFilePath(SourceFileName) + package->GetName() + ".model";
  }
  // The file is a by-product of a correct compile: a folder that takes no
  // file (read-only, a shared sample) costs the file, never the program.
  try {
    package->SaveToModelFile(path);
  } catch (const std::exception& e) {
    ReportAt(nullptr, "cannot write " + path + ": " + ExceptionMessage(e), zsWarning);
    return "";
  }
  return path;
}

// ---- Reductions ----------------------------------------------------------

Ref<TYaccStackElement> Zudaz_rev2a_norwYaccClass::Reduce(int32_t production, int32_t length) {
  Ref<TYaccStackElement> made(NewStackElement());
  auto& result = static_cast<TZudazStackElement&>(*made);
  rhsLength_ = length;
  if (length > 0) {
    const TZudazStackElement& first = Rhs(0);
    result.Text = ParseNodeText(&first);
    result.Type = first.Type;
    result.Value = first.Value;
    result.List = first.List;
    result.Element = first.Element;
  }
  if (TZudazAction action = ActionOf(production)) {
    try {
      action(*this, result);
    } catch (const std::exception& e) {
      const std::string text = "Internal Compiler Error - " + ExceptionClassName(e) + ": " + ExceptionMessage(e);
      try {
        GetFramework()->GetLog()->Log(0, text, "Zudaz_rev2a_norwYaccClass.Reduce");
      } catch (const std::exception&) {
        // Without a log service the diagnostic below still tells the user.
      }
      ReportAt(length > 0 ? &Rhs(0) : nullptr, text);
      rhsLength_ = 0;
      return nullptr;
    }
  }
  // Nothing deeper than the model reader accepts is built, so the trees
  // stay within the stack of everything that walks them. A kept parse tree
  // has no limit of its own: it is walked and freed without recursion.
  const bool newType = result.Type && (length == 0 || result.Type != Rhs(0).Type);
  if ((result.Value && NestingOf(result.Value) > kMaxExpressionNesting) ||
      (newType && ElementNesting(result.Type) > kMaxExpressionNesting)) {
    TYaccStackElement* at = length > 0 ? &Rhs(0) : nullptr;
    for (int32_t i = 0; i < length; ++i)
      if (Rhs(i).Lexeme()) {
        at = &Rhs(i);
        break;
      }
    ReportAt(at, "expression nests deeper than " + std::to_string(kMaxExpressionNesting) + " levels");
    rhsLength_ = 0;
    return nullptr;
  }
  rhsLength_ = 0;
  ParseTreeRoot = made;
  return made;
}

int32_t Zudaz_rev2a_norwYaccClass::NestingOf(const Ref<IRTTIValue>& value) {
  IInterface* key = value.get();
  if (auto known = nesting_.find(key); known != nesting_.end()) return known->second;
  // A chain call that took over a counted one's argument list: that one's
  // nesting, or the new last argument's one level down, whichever is deeper
  // (counting the whole list again would be quadratic in the chain).
  if (Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(value); call && call->GetParams()) {
    Ref<IRTTIElementList> args = call->GetParams();
    auto shorter = chains_.find(args.get());
    if (shorter != chains_.end() && args->Count() > 1) {
      const int32_t n = std::max(shorter->second, 1 + NestingOf(Supports<IRTTIValue>(args->Get(args->Count() - 1))));
      nesting_.emplace(key, n);
      chains_[args.get()] = n;
      counted_.push_back(value);
      return n;
    }
  }
  const int32_t n = ModelNestingOf(value, [this](IInterface* part) {
    auto known = nesting_.find(part);
    return known == nesting_.end() ? -1 : known->second;
  });
  nesting_.emplace(key, n);
  if (Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(value); call && call->GetParams())
    chains_[call->GetParams().get()] = n;
  counted_.push_back(value);
  return n;
}

// ---- The compiler object -------------------------------------------------

TZudazV1_1Parser::TZudazV1_1Parser()
    : Implements("Zudaz_rev2a_norw", LexerClassOf<Zudaz_rev2a_norwLexClass>(),
                 YaccClassOf<Zudaz_rev2a_norwYaccClass>()) {}
