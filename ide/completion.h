#pragma once
// Completion lists and token hints from a compile context, without windows.
// A parse records where it ended (CompletionScope, CompletionType,
// CompletionMode, ScopeStack); the list is built from that record, and a
// hint from the parse tree the parse kept.
//
//   parser->ParseString(textUpToCaret);
//   TCompletionList list = BuildCompletionList(*parser->GetCompiler());
//   std::string hint = TokenHint(*parser->GetCompiler(), line, column);
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/classes.h"
#include "zudaz/symbols/rttiintf.h"

class Zudaz_rev2a_norwYaccClass;

// Two parallel lists: what a pick inserts and what the list shows.
struct TCompletionList {
  std::vector<std::string> InsertTexts;
  std::vector<std::string> DisplayTexts;
  size_t Count() const { return InsertTexts.size(); }
  void Add(std::string insert, std::string display);
  // Both lists in the order of the display texts.
  void Sort();
};

// What AddCompletionItems offers of a scope's members.
enum TCompletionFlags : uint8_t {
  cfClasses = 1,            // classes
  cfMembers = 2,            // attributes, and operations of scopes that are no collection class
  cfCollectionMethods = 4,  // operations of collection classes
};

// Only ASCII letters, digits and "_" (an empty text passes).
bool IsPlainIdentifier(std::string_view text);

// Adds the scope's members that flags ask for, walking into packages and up
// to the ancestors; a scope in visited is skipped, so each is walked once.
void AddCompletionItems(const Ref<IRTTIScope>& scope, uint8_t flags, TCompletionList& list,
                        std::unordered_set<IRTTIScope*>& visited);

// The list for where the context's last parse ended, sorted: mode 1 the
// classes of the open scopes (top of the stack first), mode 2 the members of
// CompletionType (of the open scopes without one), mode 3 the classes and
// members of the package in CompletionScope, mode 4 the collection
// operations of CompletionType and its ancestors.
TCompletionList BuildCompletionList(Zudaz_rev2a_norwYaccClass& context);

// The hint for the token at the position (line and column from 0) of the
// context's parse tree: its text, and with a type on it or an enclosing
// element ": " and the type's declaration, then an "inherits " line per
// ancestor. Empty when no token lies there.
std::string TokenHint(Zudaz_rev2a_norwYaccClass& context, int32_t line, int32_t column);
