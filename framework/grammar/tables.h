#pragma once
// Grammar tables used in place: the lexer table (one DFA per expression
// list) and the LALR(1) parser table, read once from a file or taken over
// from a built-in resource of type "BIN" without copying. Loading checks
// every offset, count and state index once, so the engine's inner loops
// read the words without further checks.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/grammar/format.h"
#include "platform/sysutils.h"

// Raised by the loaders and by the engine; Message() is the engine's text
// ("ZLex0105e: Invalid token, ...", "ZYacc0102e: ...").
class EGrammarError : public Exception {
 public:
  using Exception::Exception;
};

class TLexTable {
 public:
  // "ZLex0101e: Error opening file, <name>" / "ZLex0104e: Invalid table, <name>".
  static std::unique_ptr<TLexTable> LoadFromFile(const std::string& fileName);
  // Resource of type "BIN", name matched ignoring case; the bytes stay in place.
  // "ZLex0108e: Unable to locate resource, <name>" / "ZLex0109e: Bad resource format, <name>".
  static std::unique_ptr<TLexTable> LoadFromResource(const std::string& name);
  // In place over bytes that outlive the table; refused like a resource.
  static std::unique_ptr<TLexTable> LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name);

  TLexTable(const TLexTable&) = delete;
  TLexTable& operator=(const TLexTable&) = delete;

  int32_t ListCount() const { return static_cast<int32_t>(lists_.size()); }
  int32_t StateCount(int32_t list) const { return lists_[list].states; }
  std::span<const uint8_t> Bytes() const { return bytes_; }

  // State record fields.
  int32_t Token(int32_t list, int32_t state) const { return grammar_format::SignedWord(Record(list, state)); }
  int32_t TargetList(int32_t list, int32_t state) const { return grammar_format::SignedWord(Record(list, state) + 4); }
  uint32_t Flags(int32_t list, int32_t state) const { return grammar_format::Word(Record(list, state) + 8); }

  struct List {
    const uint8_t* block;
    const uint8_t* records;
    const uint8_t* rowOffsets;
    int32_t states;
  };
  const List& ListAt(int32_t list) const { return lists_[list]; }

  // The state reached from state on input code (a byte, or -1 before the
  // first byte), or -1 when the row has no range holding the code.
  int32_t Next(int32_t list, int32_t state, int32_t code) const { return Next(lists_[list], state, code); }
  static int32_t Next(const List& list, int32_t state, int32_t code) {
    using grammar_format::SignedWord;
    const uint8_t* row = list.block + grammar_format::Word(list.rowOffsets + 4u * state);
    int32_t count = SignedWord(row);
    const uint8_t* t = row + 4;
    if (count <= 16) {  // sorted and disjoint: stop at the first low bound above code
      for (; count > 0; --count, t += 12) {
        if (code < SignedWord(t)) return -1;
        if (code <= SignedWord(t + 4)) return SignedWord(t + 8);
      }
      return -1;
    }
    while (count > 1) {  // the last range whose low bound is at most code
      int32_t half = count / 2;
      t = SignedWord(t + 12 * half) <= code ? t + 12 * half : t;
      count -= half;
    }
    return SignedWord(t) <= code && code <= SignedWord(t + 4) ? SignedWord(t + 8) : -1;
  }
  // Checks one expression-list block at offset within bytes whose push and
  // switch targets must be below listCount; fills list. Also used for the
  // parser table's embedded lists.
  static bool CheckBlock(std::span<const uint8_t> bytes, size_t offset, int32_t listCount, List& list,
                         uint32_t& blockSize);

  // A dense form of one expression list for the lexer's inner loop: bytes
  // fall into classes that every state treats alike, and each state has a
  // row of next-state entries, one per class, padded to a power of two.
  // Entries hold the start of the next state's row (state << shift), or -1.
  // A state that ends a discarded lexeme without changing the list goes on,
  // where it has no transition, as the start state would: such entries lead
  // into a copy of the rows from `restart` on (state << shift + restart), so
  // the scan marks where the next lexeme begins without leaving its loop.
  // The -1 pseudo-code keeps going through Next.
  struct DenseList {
    uint8_t classOf[256];
    int32_t classes = 0;
    int32_t shift = 0;                   // log2 of the row length
    int32_t restart = 0;                 // first entry of the copied rows
    const int32_t* next = nullptr;       // nullptr: too big to be dense, use Next
    const uint8_t* accepting = nullptr;  // per state, non-zero when it accepts
  };
  struct Dense {
    std::vector<DenseList> lists;
    std::vector<int32_t> next;
    std::vector<uint8_t> accepting;
    size_t bytes = 0;           // memory held by the dense form
    double buildSeconds = 0;    // time taken to build it
  };
  // Built on first use, once per table, under the creation lock; shared by
  // every lexer over the table.
  const Dense& Accelerated() const {
    if (const Dense* d = dense_.load(std::memory_order_acquire)) return *d;
    return BuildDense();
  }

  ~TLexTable();

 private:
  TLexTable(std::vector<uint8_t> owned, std::span<const uint8_t> bytes);
  bool Check();
  const Dense& BuildDense() const;
  const uint8_t* Record(int32_t list, int32_t state) const {
    return lists_[list].records + static_cast<size_t>(state) * grammar_format::kRecordSize;
  }

  std::vector<uint8_t> owned_;  // file contents; empty for resources
  std::span<const uint8_t> bytes_;
  std::vector<List> lists_;  // where each block starts (at most a few)
  mutable std::atomic<const Dense*> dense_{nullptr};
};

class TYaccTable {
 public:
  // "ZYacc0101e: Open file failed, <name>" / "ZYacc0111e: Error reading table, <name>".
  static std::unique_ptr<TYaccTable> LoadFromFile(const std::string& fileName);
  // "ZYacc0107e: Unable to locate resource, <name>" / "ZYacc0108e: Invalid resource, <name>".
  static std::unique_ptr<TYaccTable> LoadFromResource(const std::string& name);
  static std::unique_ptr<TYaccTable> LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name);
  // Both sources: "ZYacc0112e: Table too big" when 20 + 4T + 8P exceeds 65528.

  TYaccTable(const TYaccTable&) = delete;
  TYaccTable& operator=(const TYaccTable&) = delete;

  int32_t ProductionCount() const { return productions_; }
  int32_t StateCount() const { return states_; }
  int32_t ConflictListCount() const { return static_cast<int32_t>(conflictLists_.size()); }
  std::span<const uint8_t> Bytes() const { return bytes_; }

  int32_t RhsLength(int32_t production) const { return grammar_format::SignedWord(ProductionRecord(production)); }
  int32_t Lhs(int32_t production) const { return grammar_format::SignedWord(ProductionRecord(production) + 4); }

  // The action word for a terminal in state, 0 (error) when the row has none.
  uint32_t Action(int32_t state, int32_t symbol) const { return ActionIn(bytes_.data(), state, symbol); }
  // The goto target for a non-terminal, or -1.
  int32_t Goto(int32_t state, int32_t symbol) const { return GotoIn(bytes_.data(), state, symbol); }

  // The same over the table's first byte, for the driver's inner loop.
  static const uint8_t* RowIn(const uint8_t* base, int32_t state) {
    return base + grammar_format::Word(base + grammar_format::kYaccHeaderSize + 4u * state);
  }
  static uint32_t ActionIn(const uint8_t* base, int32_t state, int32_t symbol) {
    const uint8_t* row = RowIn(base, state);
    const uint8_t* e = Actions(row);
    for (int32_t n = ActionCount(row); n > 0; --n, e += 8)
      if (grammar_format::SignedWord(e + 4) == symbol) return grammar_format::Word(e);
    return 0;
  }
  static int32_t GotoIn(const uint8_t* base, int32_t state, int32_t symbol) {
    const uint8_t* row = RowIn(base, state);
    const uint8_t* e = Actions(row) + 8 * ActionCount(row);
    for (int32_t n = GotoCount(row); n > 0; --n, e += 8)
      if (grammar_format::SignedWord(e + 4) == symbol) return grammar_format::SignedWord(e);
    return -1;
  }
  // The state entered when the error token is shifted in state, or -1.
  int32_t ErrorState(int32_t state) const;

  // Dense action and goto arrays for the driver's inner loop: each symbol
  // seen in the rows has a column, and each state one entry per column
  // holding what the row search finds first (0 and -1 where it finds none).
  // Left empty when the symbols' span or the arrays would be too big; the
  // rows are searched then.
  struct Dense {
    int32_t firstTerminal = 0;
    std::vector<int32_t> terminalColumn;  // symbol - firstTerminal -> column, or -1
    int32_t terminals = 0;
    std::vector<uint32_t> actions;  // [state * terminals + column]
    int32_t firstNonTerminal = 0;
    std::vector<int32_t> nonTerminalColumn;
    int32_t nonTerminals = 0;
    std::vector<int32_t> gotos;  // [state * nonTerminals + column]
    size_t bytes = 0;            // memory held by the dense form
    double buildSeconds = 0;     // time taken to build it
  };
  // Built on first use, once per table, under the creation lock.
  const Dense& Accelerated() const {
    if (const Dense* d = dense_.load(std::memory_order_acquire)) return *d;
    return BuildDense();
  }
  static uint32_t ActionIn(const Dense& d, const uint8_t* base, int32_t state, int32_t symbol) {
    if (d.actions.empty()) return ActionIn(base, state, symbol);
    const size_t i = static_cast<uint32_t>(symbol) - static_cast<uint32_t>(d.firstTerminal);
    if (i >= d.terminalColumn.size()) return 0;
    const int32_t column = d.terminalColumn[i];
    return column < 0 ? 0 : d.actions[static_cast<size_t>(state) * d.terminals + column];
  }
  static int32_t GotoIn(const Dense& d, const uint8_t* base, int32_t state, int32_t symbol) {
    if (d.gotos.empty()) return GotoIn(base, state, symbol);
    const size_t i = static_cast<uint32_t>(symbol) - static_cast<uint32_t>(d.firstNonTerminal);
    if (i >= d.nonTerminalColumn.size()) return -1;
    const int32_t column = d.nonTerminalColumn[i];
    return column < 0 ? -1 : d.gotos[static_cast<size_t>(state) * d.nonTerminals + column];
  }

  ~TYaccTable();

  // Raw row access: flags, goto count G, action count A, A actions, G gotos.
  const uint8_t* Row(int32_t state) const { return RowIn(bytes_.data(), state); }
  static int32_t GotoCount(const uint8_t* row) { return grammar_format::SignedWord(row + 4); }
  static int32_t ActionCount(const uint8_t* row) { return grammar_format::SignedWord(row + 8); }
  static const uint8_t* Actions(const uint8_t* row) { return row + 12; }

 private:
  TYaccTable(std::vector<uint8_t> owned, std::span<const uint8_t> bytes);
  const Dense& BuildDense() const;
  enum class Fault { None, Invalid, TooBig };
  Fault Check();
  // t when its layout checks out; else raises "Table too big" or invalidText.
  static std::unique_ptr<TYaccTable> Checked(std::unique_ptr<TYaccTable> t, const std::string& invalidText);
  const uint8_t* ProductionRecord(int32_t production) const {
    return bytes_.data() + productionTable_ + 8u * production;
  }

  std::vector<uint8_t> owned_;
  std::span<const uint8_t> bytes_;
  int32_t productions_ = 0;
  int32_t states_ = 0;
  uint32_t productionTable_ = 0;
  std::vector<TLexTable::List> conflictLists_;
  mutable std::atomic<const Dense*> dense_{nullptr};
};
