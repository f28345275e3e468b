#include "ide/completion.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <unordered_map>

#include "ide/zudazsyntax.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/symbols/rtticlass.h"

namespace {
std::string SourceText(const Ref<IRTTIElement>& element, bool declaration) {
  std::string text;
  element->GetSourceText(txZudaz, declaration, text, 0);
  return text;
}

// A declaration's text for a hint: "\n" line ends, no trailing line end.
std::string HintText(const Ref<IRTTIClass>& type) {
  std::string text;
  for (char c : SourceText(type, true))
    if (c != '\r') text += c;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool IsCollectionClass(const Ref<IRTTIScope>& scope) {
  Ref<IRTTIClass> cls = Supports<IRTTIClass>(scope);
  return cls && cls->IsCollection();
}

// The open scopes, top of the stack first.
std::vector<Ref<IRTTIScope>> OpenScopes(Zudaz_rev2a_norwYaccClass& context) {
  std::vector<Ref<IRTTIScope>> scopes;
  if (!context.ScopeStack) return scopes;
  for (int32_t i = context.ScopeStack->Count() - 1; i >= 0; --i)
    if (Ref<IRTTIScope> scope = Supports<IRTTIScope>(context.ScopeStack->Get(i))) scopes.push_back(scope);
  return scopes;
}
}  // namespace

void TCompletionList::Add(std::string insert, std::string display) {
  InsertTexts.push_back(std::move(insert));
  DisplayTexts.push_back(std::move(display));
}

void TCompletionList::Sort() {
  std::vector<size_t> order(Count());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return DisplayTexts[a] < DisplayTexts[b]; });
  TCompletionList sorted;
  for (size_t i : order) sorted.Add(std::move(InsertTexts[i]), std::move(DisplayTexts[i]));
  *this = std::move(sorted);
}

bool IsPlainIdentifier(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void AddCompletionItems(const Ref<IRTTIScope>& start, uint8_t flags, TCompletionList& list,
                        std::unordered_set<IRTTIScope*>& visited) {
  // Packages are walked from a work list and ancestors in a loop, so a deep
  // model never deepens the stack.
  std::vector<Ref<IRTTIScope>> pending{start};
  while (!pending.empty()) {
    Ref<IRTTIScope> scope = pending.back();
    pending.pop_back();
    std::vector<Ref<IRTTIScope>> packages;
    while (scope && visited.insert(scope.get()).second) {
      const bool collection = IsCollectionClass(scope);
      Ref<IRTTIElementList> members = scope->GetMembers();
      for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
        Ref<IRTTIElement> member = members->Get(i);
        if (!member || !IsPlainIdentifier(member->GetName())) continue;
        if (Supports<IRTTIMethod>(member)) {
          if (((flags & cfMembers) && !collection) || ((flags & cfCollectionMethods) && collection))
            list.Add(member->GetName(), SourceText(member, false));
        } else if (Supports<IRTTIProperty>(member)) {
          if (flags & cfMembers) list.Add(member->GetName(), SourceText(member, false));
        } else if (Supports<IRTTIClass>(member)) {
          if (flags & cfClasses) {
            std::string text = SourceText(member, false);
            list.Add(text, text);
          }
        } else if (Ref<IRTTIPackage> package = Supports<IRTTIPackage>(member)) {
          packages.push_back(package);
        }
      }
      Ref<IRTTIClass> cls = Supports<IRTTIClass>(scope);
      scope = cls ? Ref<IRTTIScope>(cls->GetAncestor()) : nullptr;
    }
    // In member order once this scope's ancestors are done.
    pending.insert(pending.end(), packages.rbegin(), packages.rend());
  }
}

TCompletionList BuildCompletionList(Zudaz_rev2a_norwYaccClass& context) {
  TCompletionList list;
  std::unordered_set<IRTTIScope*> visited;
  auto eachOpenScope = [&](uint8_t flags) {
    for (const Ref<IRTTIScope>& scope : OpenScopes(context)) AddCompletionItems(scope, flags, list, visited);
  };
  switch (context.CompletionMode) {
    case 1:
      eachOpenScope(cfClasses);
      break;
    case 2:
      if (context.CompletionType)
        AddCompletionItems(context.CompletionType, cfMembers, list, visited);
      else
        eachOpenScope(cfMembers);
      break;
    case 3:
      if (context.CompletionScope) AddCompletionItems(context.CompletionScope, cfClasses | cfMembers, list, visited);
      break;
    case 4:
      if (context.CompletionType) AddCompletionItems(context.CompletionType, cfCollectionMethods, list, visited);
      break;
    default:
      break;
  }
  list.Sort();
  return list;
}

std::string TokenHint(Zudaz_rev2a_norwYaccClass& context, int32_t line, int32_t column) {
  if (!context.ParseTreeRoot) return {};
  std::vector<TYaccStackElement*> path;
  TYaccStackElement* token = FindParseNodeAt(context.ParseTreeRoot.get(), column, line, path);
  if (!token) return {};
  std::string hint = ParseNodeText(token);
  Ref<IRTTIClass> type;
  for (TYaccStackElement* element : path) {
    auto* zudaz = dynamic_cast<TZudazStackElement*>(element);
    if (zudaz && zudaz->Type) {
      type = zudaz->Type;
      break;
    }
  }
  if (!type) return hint;
  hint += ": " + HintText(type);
  // A class that is its own ancestor somewhere up the chain ends the lines.
  std::unordered_set<IRTTIClass*> seen{type.get()};
  while ((type = type->GetAncestor()) && seen.insert(type.get()).second) hint += "\ninherits " + HintText(type);
  return hint;
}

// ---- The look-up of its own ---------------------------------------------

using TDeclaration = TCompletionLookup::TDeclaration;

namespace {

enum class TKeyword : uint8_t { None, Let, If, Endif, Package, Endpackage, Context, Imports, Def };

// The lexer's own spellings of the keywords that open or close a declaration.
TKeyword KeywordOf(std::string_view w) {
  switch (w.size()) {
    case 2:
      return w == "if" || w == "If" ? TKeyword::If : TKeyword::None;
    case 3:
      if (w == "let" || w == "Let") return TKeyword::Let;
      return w == "def" || w == "Def" ? TKeyword::Def : TKeyword::None;
    case 5:
      return w == "endif" ? TKeyword::Endif : TKeyword::None;
    case 7:
      if (w == "package" || w == "Package") return TKeyword::Package;
      if (w == "context" || w == "Context") return TKeyword::Context;
      return w == "imports" || w == "Imports" ? TKeyword::Imports : TKeyword::None;
    case 10:
      return w == "endpackage" || w == "endPackage" || w == "EndPackage" ? TKeyword::Endpackage : TKeyword::None;
    default:
      return TKeyword::None;
  }
}

bool IsName(TZudazTokenKind kind) {
  return kind == TZudazTokenKind::Identifier || kind == TZudazTokenKind::Reserved || kind == TZudazTokenKind::Operator;
}

// Appends the top-level declarations of text from `from` on, in order, by
// the keywords that open them outside "if ... endif" and "package ...
// endpackage"; from is the text's start or a declaration's. From the first
// "def" on no further one is split off.
void TopLevelDeclarations(std::string_view text, size_t from, std::vector<TDeclaration>& declarations) {
  int ifDepth = 0, packageDepth = 0;
  bool definitions = false;
  // A let's head as it is read: 1 after "let", 2 after its name, 3 in its type.
  int head = 0;
  size_t typeStart = 0;
  const size_t first = declarations.size();
  bool inComment = false;
  ScanZudazLine(text.substr(from), inComment, [&](TZudazTokenKind kind, size_t at, size_t length) {
    if (kind == TZudazTokenKind::Unknown || kind == TZudazTokenKind::Comment) return;
    const size_t start = from + at;
    const std::string_view w = text.substr(start, length);
    const TKeyword keyword = IsName(kind) ? KeywordOf(w) : TKeyword::None;
    if (head == 1) {
      head = IsName(kind) && keyword == TKeyword::None ? 2 : 0;
      if (head == 2) declarations.back().name = std::string(w);
      return;
    }
    if (head == 2) {
      head = w == ":" ? 3 : 0;
      typeStart = start + length;
      if (head == 0) declarations.back().name.clear();
      return;
    }
    if (head == 3) {
      if (w == "=") {
        std::string_view type = text.substr(typeStart, start - typeStart);
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front()))) type.remove_prefix(1);
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.remove_suffix(1);
        declarations.back().type = std::string(type);
        if (type.empty()) declarations.back().name.clear();
        head = 0;
        return;
      }
      if (keyword == TKeyword::None) return;
      // A keyword in a type: no let head this look-up understands.
      declarations.back().name.clear();
      head = 0;
    }
    switch (keyword) {
      case TKeyword::If:
        ++ifDepth;
        break;
      case TKeyword::Endif:
        if (ifDepth > 0) --ifDepth;
        break;
      case TKeyword::Endpackage:
        if (packageDepth > 0) --packageDepth;
        break;
      case TKeyword::Def:
        definitions = true;
        break;
      default:
        break;
    }
    const bool top = ifDepth == 0 && packageDepth == 0 && !definitions;
    if (keyword == TKeyword::Package) {
      if (top) declarations.push_back({start});
      ++packageDepth;
    } else if (top && (keyword == TKeyword::Context || keyword == TKeyword::Imports)) {
      declarations.push_back({start});
    } else if (top && keyword == TKeyword::Let) {
      declarations.push_back({start, true});
      head = 1;
    }
  });
  // A head the text ends in is the caret's statement's: it needs no name.
  if (head != 0 && declarations.size() > first) declarations.back().name.clear();
}

// The names the text uses.
std::unordered_set<std::string> NamesIn(std::string_view text) {
  std::unordered_set<std::string> names;
  bool inComment = false;
  ScanZudazLine(text, inComment, [&](TZudazTokenKind kind, size_t start, size_t length) {
    if (kind == TZudazTokenKind::Identifier || kind == TZudazTokenKind::Reserved)
      names.emplace(text.substr(start, length));
  });
  return names;
}

}  // namespace

TCompletionLookup::TCompletionLookup() = default;
TCompletionLookup::~TCompletionLookup() = default;

void TCompletionLookup::Keep(std::string_view text, std::vector<TDeclaration>& fresh, size_t tail) {
  // fresh continues the kept declarations; those before tail join them.
  const size_t kept = declarations_.size();
  auto at = [&](size_t i) -> TDeclaration& { return fresh[i - kept]; };
  for (size_t i = kept; i < tail; ++i) {
    TDeclaration& d = at(i);
    const size_t end = at(i + 1).start;
    if (!d.let || d.name.empty()) {
      base_ += text.substr(d.start, end - d.start);
      if (base_.back() != '\n') base_ += '\n';
    } else {
      lets_.emplace(d.name, TKeptLet{i, d.type});
      if (firstOfType_.emplace(d.type, d.name).second) base_ += "let " + d.name + " : " + d.type + " = null\n";
    }
    declarations_.push_back(std::move(d));
  }
  fresh.erase(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(tail - kept));
  // Copied only when it grew: the text can be long and its start is the same.
  if (tail > kept || prefix_.empty()) prefix_.assign(text.substr(0, fresh.front().start));
}

TCompletionLookup::TPrepared TCompletionLookup::Prepare(std::string_view text) {
  const bool continues = !declarations_.empty() && text.size() >= prefix_.size() &&
                         text.compare(0, prefix_.size(), prefix_) == 0;
  if (!continues) *this = TCompletionLookup();
  // The declarations after the kept ones.
  std::vector<TDeclaration> fresh;
  TopLevelDeclarations(text, continues ? prefix_.size() : 0, fresh);
  TPrepared out;
  if (declarations_.size() + fresh.size() == 0) {
    out.Text = std::string(text);
    return out;
  }
  // The caret's statement and the one before it as written: a statement
  // ends only where the next one's first token is read, so the one before
  // may still decide the list.
  size_t total = declarations_.size() + fresh.size();
  size_t tail = total >= 2 ? total - 2 : 0;
  if (tail < declarations_.size()) {
    // Fewer declarations than kept (the text ends where the kept part did): start afresh.
    *this = TCompletionLookup();
    fresh.clear();
    TopLevelDeclarations(text, 0, fresh);
    total = fresh.size();
    tail = total >= 2 ? total - 2 : 0;
  }
  Keep(text, fresh, tail);
  const std::string_view statement = text.substr(fresh.front().start);
  out.Used = NamesIn(statement);
  // The used lets, in their order, each as a let of its type with the value null.
  std::vector<const std::pair<const std::string, TKeptLet>*> standIns;
  for (const std::string& name : out.Used) {
    auto let = lets_.find(name);
    if (let != lets_.end() && firstOfType_.at(let->second.type) != name) standIns.push_back(&*let);
  }
  std::sort(standIns.begin(), standIns.end(), [](auto* a, auto* b) { return a->second.index < b->second.index; });
  out.Text = base_;
  for (auto* let : standIns) out.Text += "let " + let->first + " : " + let->second.type + " = null\n";
  out.Text += statement;
  return out;
}

std::vector<TCompletionText::TOmittedLet> TCompletionLookup::Omitted(const std::unordered_set<std::string>& used) const {
  std::vector<TCompletionText::TOmittedLet> omitted;
  for (const TDeclaration& d : declarations_) {
    if (!d.let || d.name.empty() || used.count(d.name)) continue;
    const std::string& typeOf = firstOfType_.at(d.type);
    if (typeOf != d.name) omitted.push_back({d.name, typeOf});
  }
  return omitted;
}

TCompletionText TCompletionLookup::LookupText(std::string_view text) {
  TPrepared prepared = Prepare(text);
  return {std::move(prepared.Text), Omitted(prepared.Used)};
}

TCompletionList TCompletionLookup::ListFor(const std::string& textUpToCaret, const TCompletionSettings& settings) {
  // Read in place: a copy only for a byte-order mark.
  const bool mark = textUpToCaret.rfind("\xEF\xBB\xBF", 0) == 0;
  const std::string marked = mark ? ZudazCompilerText(textUpToCaret) : std::string();
  const std::string_view text = mark ? std::string_view(marked) : std::string_view(textUpToCaret);
  TPrepared lookup = Prepare(text);
  // "->" is followed by a name, so the parse gets as far as the operation.
  if (!text.empty() && text.back() == '>') lookup.Text += 'x';
  Ref<IZudazV1_1Parser> parser(new TZudazV1_1Parser);
  Zudaz_rev2a_norwYaccClass& context = *parser->GetCompiler();
  context.NoOutputFiles = true;
  context.SearchPath = settings.SearchPath;
  context.SetDefaultModel(settings.DefaultModel);
  context.SourceFileName = settings.SourceFileName;
  try {
    // The text stops at the caret: its end is a syntax error more often than not.
    parser->ParseString(lookup.Text);
  } catch (const std::exception&) {
    // The parser runtime's own error is a syntax error here: the list is shorter.
  }
  // The omitted lets matter only to a list of the Main package's members:
  // the open scopes' (mode 2 without a type) or Main's own (mode 3).
  Ref<IRTTIPackage> main = context.MainPackage;
  const bool listsMain = (context.CompletionMode == 2 && !context.CompletionType) ||
                         (context.CompletionMode == 3 && context.CompletionScope.get() == static_cast<IRTTIScope*>(main.get()));
  if (main && listsMain) {
    std::unordered_map<std::string, Ref<IRTTIClass>> types;
    for (const TCompletionText::TOmittedLet& let : Omitted(lookup.Used)) {
      auto [known, first] = types.emplace(let.TypeOf, nullptr);
      if (first) {
        Ref<IRTTIProperty> typed = Supports<IRTTIProperty>(main->FindMember(let.TypeOf, IRTTIProperty::IID));
        known->second = typed ? typed->GetPropertyType() : nullptr;
      }
      if (known->second && !main->FindMember(let.Name, IRTTIElement::IID))
        main->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(let.Name, known->second)));
    }
  }
  return BuildCompletionList(context);
}

TCompletionText CompletionLookupText(std::string_view textUpToCaret) {
  return TCompletionLookup().LookupText(textUpToCaret);
}

TCompletionList CompletionListFor(const std::string& textUpToCaret, const TCompletionSettings& settings) {
  return TCompletionLookup().ListFor(textUpToCaret, settings);
}
