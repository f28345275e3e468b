#include "ide/completion.h"

#include <algorithm>
#include <numeric>

#include "zudaz/compiler/zudazparser.h"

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
