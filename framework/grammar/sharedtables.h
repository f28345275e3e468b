#pragma once
// The process-wide table pairs of the grammars. Each pair is loaded once,
// under a creation lock, and kept until the process ends: it is never freed,
// so code that runs while the process ends (static destructors, exit
// handlers, threads still parsing) finds its tables intact. Tables are only
// read after loading, so every thread shares them.
//
//   constinit TSharedGrammarTables gJsonTables("JSONLEX", "JSONYACC");
//   const TGrammarTables& t = gJsonTables.Get();   // t.Lex, t.Yacc
#include <atomic>
#include <memory>
#include <string>

#include "framework/grammar/tables.h"

struct TGrammarTables {
  std::unique_ptr<TLexTable> Lex;
  std::unique_ptr<TYaccTable> Yacc;
};

// Loads a pair; raises the loaders' messages.
using TGrammarTablesLoader = TGrammarTables (*)(const std::string& first, const std::string& second);

// The one pair of the process under key, made by load(first, second) on the
// first call. A load that raises leaves nothing behind and is tried again
// by the next call.
const TGrammarTables& SharedGrammarTables(const std::string& key, TGrammarTablesLoader load, const std::string& first,
                                          const std::string& second);

// The pair in the "BIN" resources lexResource and yaccResource.
const TGrammarTables& SharedResourceTables(const std::string& lexResource, const std::string& yaccResource);
// The pair in the files dfaFile and llrFile, read once per process.
const TGrammarTables& SharedFileTables(const std::string& dfaFile, const std::string& llrFile);

// A built-in grammar's handle on its shared resource pair: after the first
// Get, one atomic read. Trivially destructible, so it stays usable until
// the process ends; declare it constinit at namespace scope.
class TSharedGrammarTables {
 public:
  constexpr TSharedGrammarTables(const char* lexResource, const char* yaccResource)
      : lexResource_(lexResource), yaccResource_(yaccResource) {}

  const TGrammarTables& Get() {
    if (const TGrammarTables* t = tables_.load(std::memory_order_acquire)) return *t;
    const TGrammarTables& t = SharedResourceTables(lexResource_, yaccResource_);
    tables_.store(&t, std::memory_order_release);
    return t;
  }

 private:
  const char* lexResource_;
  const char* yaccResource_;
  std::atomic<const TGrammarTables*> tables_{nullptr};
};
