#pragma once
// Completion lists and token hints from a compile context, without windows.
// A parse records where it ended (CompletionScope, CompletionType,
// CompletionMode, ScopeStack); the list is built from that record, and a
// hint from the parse tree the parse kept.
//
//   TCompletionList list = CompletionListFor(textUpToCaret, {searchPath, defaultModel, fileName});
//   std::string hint = TokenHint(*tabParser->GetCompiler(), line, column);
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// What a completion look-up takes of its tab: the settings of its compiles,
// never their state.
struct TCompletionSettings {
  std::string SearchPath;
  // A compile context's default model ("" for none).
  std::string DefaultModel;
  // The tab's file ("" for unsaved text): which folder imports look in and
  // whether the default model is imported.
  std::string SourceFileName;
};

// The text a look-up parses for textUpToCaret, and the earlier lets it
// leaves out. A program is a row of top-level declarations (lets, context,
// imports, packages) and the caret's statement is the last of them; the
// list depends on the others, bar the one just before it, only through
// their symbols. So the text holds every declaration that is no let as
// written, each earlier let whose name the last two statements use as a let
// of its declared type with the value null, one such let per other declared
// type, and the last two statements as written. The remaining lets (Omitted) take the type of the let named in
// TypeOf; their names are added to the look-up's symbols after the parse.
// Text with a "def" keeps everything from that statement on as written:
// a definition's block may hold lets of its own.
struct TCompletionText {
  struct TOmittedLet {
    std::string Name, TypeOf;
  };
  std::string Text;
  std::vector<TOmittedLet> Omitted;
};
TCompletionText CompletionLookupText(std::string_view textUpToCaret);

// The look-up of one editor, which keeps what it found of the text before
// the caret's statement: a request on a text that continues the last one
// (the same bytes up to that statement) reads only what follows them.
class TCompletionLookup {
 public:
  TCompletionLookup();
  ~TCompletionLookup();
  // CompletionListFor and CompletionLookupText over what is kept.
  TCompletionList ListFor(const std::string& textUpToCaret, const TCompletionSettings& settings);
  TCompletionText LookupText(std::string_view textUpToCaret);

  // A top-level declaration: where it starts and, for a let, its name and
  // declared type as written (no name: a let no look-up understands).
  struct TDeclaration {
    size_t start = 0;
    bool let = false;
    std::string name, type;
  };

 private:
  struct TKeptLet {
    size_t index;
    std::string type;
  };
  struct TPrepared {
    std::string Text;
    // The names the last two statements use.
    std::unordered_set<std::string> Used;
  };
  TPrepared Prepare(std::string_view text);
  // Keeps those of the declarations after the kept ones (fresh) that stand
  // before tail, with the text up to it; fresh keeps the rest.
  void Keep(std::string_view text, std::vector<TDeclaration>& fresh, size_t tail);
  // The kept lets neither used nor standing for their type.
  std::vector<TCompletionText::TOmittedLet> Omitted(const std::unordered_set<std::string>& used) const;

  std::string prefix_;
  std::vector<TDeclaration> declarations_;
  // The kept declarations that are no let as written, and the first let of
  // each declared type with the value null.
  std::string base_;
  std::unordered_map<std::string, TKeptLet> lets_;
  // Declared type -> the name of its first let.
  std::unordered_map<std::string, std::string> firstOfType_;
};

// The list at the end of textUpToCaret (ending in "->": the operation's
// name begun), from a compile context of the look-up's own, thrown away
// after: it writes no file, keeps no parse tree, reports nowhere, and
// leaves every tab's build state as it was. Its cost follows the caret's
// statement and the declarations, not the number of lets before it.
TCompletionList CompletionListFor(const std::string& textUpToCaret, const TCompletionSettings& settings);

// The hint for the token at the position (line and column from 0) of the
// context's parse tree: its text, and with a type on it or an enclosing
// element ": " and the type's declaration, then an "inherits " line per
// ancestor. Empty when no token lies there.
std::string TokenHint(Zudaz_rev2a_norwYaccClass& context, int32_t line, int32_t column);
