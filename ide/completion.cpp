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

namespace {

// A top-level declaration of the text: where it starts and, for a let, its
// name and declared type as written.
struct TDeclaration {
  size_t start = 0;
  bool let = false;
  std::string name, type;
};

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> spellings) {
  return std::find(spellings.begin(), spellings.end(), word) != spellings.end();
}

// The top-level declarations in order, by the keywords that open them
// outside "if ... endif" and "package ... endpackage" (the lexer's own
// spellings). From the first "def" on no further one is split off.
std::vector<TDeclaration> TopLevelDeclarations(std::string_view text) {
  struct TToken {
    TZudazTokenKind kind;
    size_t start, length;
  };
  std::vector<TToken> tokens;
  bool inComment = false;
  ScanZudazLine(text, inComment, [&](TZudazTokenKind kind, size_t start, size_t length) {
    if (kind != TZudazTokenKind::Unknown && kind != TZudazTokenKind::Comment) tokens.push_back({kind, start, length});
  });
  auto word = [&](const TToken& t) { return text.substr(t.start, t.length); };
  std::vector<TDeclaration> declarations;
  int ifDepth = 0, packageDepth = 0;
  bool definitions = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view w = word(tokens[i]);
    if (IsOneOf(w, {"if", "If"})) ++ifDepth;
    if (w == "endif" && ifDepth > 0) --ifDepth;
    if (IsOneOf(w, {"endpackage", "endPackage", "EndPackage"}) && packageDepth > 0) --packageDepth;
    const bool top = ifDepth == 0 && packageDepth == 0 && !definitions;
    if (IsOneOf(w, {"package", "Package"})) {
      if (top) declarations.push_back({tokens[i].start});
      ++packageDepth;
    } else if (IsOneOf(w, {"def", "Def"})) {
      definitions = true;
    } else if (top && IsOneOf(w, {"context", "Context", "imports", "Imports"})) {
      declarations.push_back({tokens[i].start});
    } else if (top && IsOneOf(w, {"let", "Let"})) {
      TDeclaration let{tokens[i].start, true};
      // "let name : type =": the type is what stands between the ":" and the "=".
      if (i + 2 < tokens.size() && word(tokens[i + 2]) == ":") {
        size_t end = i + 3;
        while (end < tokens.size() && word(tokens[end]) != "=" && !IsOneOf(word(tokens[end]), {"let", "Let"})) ++end;
        if (end < tokens.size() && word(tokens[end]) == "=" && end > i + 3) {
          let.name = std::string(word(tokens[i + 1]));
          let.type = std::string(text.substr(tokens[i + 3].start, tokens[end].start - tokens[i + 3].start));
          while (!let.type.empty() && std::isspace(static_cast<unsigned char>(let.type.back()))) let.type.pop_back();
        }
      }
      declarations.push_back(std::move(let));
    }
  }
  return declarations;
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

TCompletionText CompletionLookupText(std::string_view text) {
  const std::vector<TDeclaration> declarations = TopLevelDeclarations(text);
  TCompletionText out;
  if (declarations.empty()) {
    out.Text = std::string(text);
    return out;
  }
  // Before the first declaration stands nothing a look-up needs but blanks and comments.
  const std::string_view statement = text.substr(declarations.back().start);
  const std::unordered_set<std::string> used = NamesIn(statement);
  std::unordered_map<std::string, std::string> letOfType;
  for (size_t i = 0; i + 1 < declarations.size(); ++i) {
    const TDeclaration& d = declarations[i];
    const std::string_view written = text.substr(d.start, declarations[i + 1].start - d.start);
    if (!d.let || d.name.empty()) {
      out.Text += written;
      if (out.Text.back() != '\n') out.Text += '\n';
      continue;
    }
    auto [known, first] = letOfType.emplace(d.type, d.name);
    if (first || used.count(d.name)) {
      out.Text += "let " + d.name + " : " + d.type + " = null\n";
    } else {
      out.Omitted.push_back({d.name, known->second});
    }
  }
  out.Text += statement;
  return out;
}

TCompletionList CompletionListFor(const std::string& textUpToCaret, const TCompletionSettings& settings) {
  std::string text = ZudazCompilerText(textUpToCaret);
  // "->" is followed by a name, so the parse gets as far as the operation.
  if (!text.empty() && text.back() == '>') text += 'x';
  const TCompletionText lookup = CompletionLookupText(text);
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
  if (context.MainPackage) {
    for (const TCompletionText::TOmittedLet& let : lookup.Omitted) {
      Ref<IRTTIProperty> typed = Supports<IRTTIProperty>(context.MainPackage->FindMember(let.TypeOf, IRTTIProperty::IID));
      if (typed && !context.MainPackage->FindMember(let.Name, IRTTIElement::IID))
        context.MainPackage->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(let.Name, typed->GetPropertyType())));
    }
  }
  return BuildCompletionList(context);
}
