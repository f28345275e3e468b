/*
 * Turns resource and file requests into a string key plus a loader; both meet in
 * SharedGrammarTables, which looks the key up under gTablesLock and runs the loader while the key
 * has no pair yet. The lock stays held during the load, so a second thread asking for the same key
 * waits and then gets the finished pair.
 */
#include "framework/grammar/sharedtables.h"

#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "framework/core/creationlock.h"

static_assert(std::is_trivially_destructible_v<TSharedGrammarTables>,
              "a handle must outlive every static destructor that parses");

namespace {
constinit TebCreationLock gTablesLock;
// Neither the map nor its pairs are ever freed.
std::unordered_map<std::string, const TGrammarTables*>* gTablesByKey = nullptr;

TGrammarTables LoadResources(const std::string& lexResource, const std::string& yaccResource) {
  TGrammarTables t;
  t.Lex = TLexTable::LoadFromResource(lexResource);
  t.Yacc = TYaccTable::LoadFromResource(yaccResource);
  return t;
}

TGrammarTables LoadFiles(const std::string& dfaFile, const std::string& llrFile) {
  TGrammarTables t;
  t.Lex = TLexTable::LoadFromFile(dfaFile);
  t.Yacc = TYaccTable::LoadFromFile(llrFile);
  return t;
}
}  // namespace

const TGrammarTables& SharedGrammarTables(const std::string& key, TGrammarTablesLoader load, const std::string& first,
                                          const std::string& second) {
  std::lock_guard<TebCreationLock> guard(gTablesLock);
  if (!gTablesByKey) gTablesByKey = new std::unordered_map<std::string, const TGrammarTables*>;
  // The reference stays valid across rehashing, and a new key starts with a null slot.
  const TGrammarTables*& slot = (*gTablesByKey)[key];
  if (!slot) {
    try {
      slot = new TGrammarTables(load(first, second));
    } catch (...) {
      // Drops the null slot, so the next call starts afresh; slot dangles from here on.
      gTablesByKey->erase(key);
      throw;
    }
  }
  return *slot;
}

const TGrammarTables& SharedResourceTables(const std::string& lexResource, const std::string& yaccResource) {
  // The prefix keeps resources and files apart, and the newline keeps "ab", "c" from sharing a key
  // with "a", "bc".
  return SharedGrammarTables("resource:" + lexResource + "\n" + yaccResource, LoadResources, lexResource,
                             yaccResource);
}

const TGrammarTables& SharedFileTables(const std::string& dfaFile, const std::string& llrFile) {
  return SharedGrammarTables("file:" + dfaFile + "\n" + llrFile, LoadFiles, dfaFile, llrFile);
}
