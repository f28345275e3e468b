/*
 * Reads binary lexer and parser tables, checks them, and on demand expands them into flat arrays
 * for fast lookup. Each loader wraps the bytes in a table object and runs Check, throwing
 * EGrammarError on failure, so BuildDense can follow offsets without bounds tests. The parser
 * table may embed blocks in the lexer's format and has them checked by TLexTable::CheckBlock.
 * BuildDense works under gDenseLock, which both kinds of table share, and publishes its result
 * through the atomic dense_.
 */
#include "framework/grammar/tables.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>

#include "framework/core/creationlock.h"
#include "platform/resources.h"

using namespace grammar_format;

namespace {

// Reads a whole file; false when it cannot be opened or read.
bool ReadFile(const std::string& fileName, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return false;
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f);
    // Appends before testing for an error, so out may hold part of the file when the result is
    // false.
    out.insert(out.end(), chunk, chunk + n);
    // A short read means end of file or an error, and ferror tells which. A file of exactly 65536
    // bytes takes a second read that returns 0.
    if (n < sizeof chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// Subtracts instead of adding offset and length, which could wrap around. With 20 bytes, offset 12
// and length 9 fail because 9 > 8; the first test keeps the subtraction from going below zero.
bool Fits(std::span<const uint8_t> bytes, uint64_t offset, uint64_t length) {
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

// Guards the first build of every table's dense form.
TebCreationLock gDenseLock;

// A list's dense entries stay addressable by a 32-bit entry index.
constexpr uint64_t kMaxDenseEntries = uint64_t{1} << 24;

}  // namespace

// ---------------------------------------------------------------- lexer table

TLexTable::TLexTable(std::vector<uint8_t> owned, std::span<const uint8_t> bytes)
    : owned_(std::move(owned)), bytes_(owned_.empty() ? bytes : std::span<const uint8_t>(owned_)) {}

// The table takes over the file's bytes. An empty file leaves both owned_ and bytes_ empty, so it
// fails Check and is reported as an invalid table.
std::unique_ptr<TLexTable> TLexTable::LoadFromFile(const std::string& fileName) {
  std::vector<uint8_t> data;
  if (!ReadFile(fileName, data)) throw EGrammarError("ZLex0101e: Error opening file, " + fileName);
  std::unique_ptr<TLexTable> t(new TLexTable(std::move(data), {}));
  if (!t->Check()) throw EGrammarError("ZLex0104e: Invalid table, " + fileName);
  return t;
}

std::unique_ptr<TLexTable> TLexTable::LoadFromResource(const std::string& name) {
  auto bytes = platform::FindResource("BIN", name);
  if (!bytes) throw EGrammarError("ZLex0108e: Unable to locate resource, " + name);
  return LoadFromMemory(*bytes, name);
}

// Keeps only a span, so the bytes must stay in place as long as the table. The constructor is
// private, hence new rather than make_unique.
std::unique_ptr<TLexTable> TLexTable::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name) {
  std::unique_ptr<TLexTable> t(new TLexTable({}, bytes));
  if (!t->Check()) throw EGrammarError("ZLex0109e: Bad resource format, " + name);
  return t;
}

TLexTable::~TLexTable() { delete dense_.load(); }

// Groups bytes into classes, then writes each list's rows twice, the second copy marking that a
// new lexeme has begun. If anything throws, dense_ stays null, the lock is released and a later
// call builds again.
const TLexTable::Dense& TLexTable::BuildDense() const {
  gDenseLock.Enter();
  try {
    // Tests again under the lock, since another thread may have finished the build between the
    // caller's test and Enter.
    if (!dense_.load(std::memory_order_acquire)) {
      const auto started = std::chrono::steady_clock::now();
      auto d = std::make_unique<Dense>();
      d->lists.resize(lists_.size());
      // Remembers positions as offsets, because the shared vectors still grow and may move.
      // SIZE_MAX marks a list without dense rows.
      std::vector<size_t> nextAt(lists_.size(), SIZE_MAX), acceptingAt(lists_.size());
      for (size_t l = 0; l < lists_.size(); ++l) {
        const List& list = lists_[l];
        DenseList& dl = d->lists[l];
        // Bytes between two range bounds of any row go alike in every state;
        // such runs with the same column of next states share a class.
        std::vector<bool> cut(257, false);
        cut[0] = true;
        for (int32_t s = 0; s < list.states; ++s) {
          const uint8_t* row = list.block + Word(list.rowOffsets + 4u * s);
          const uint8_t* t = row + 4;
          for (int32_t n = SignedWord(row); n > 0; --n, t += 12) {
            // A range 48..57 cuts at 48 and 58, so bytes 48 to 57 stay in one run. The bounds
            // tests skip cuts outside the byte range; a range ending at -1 cuts at 0.
            const int64_t low = SignedWord(t), high = SignedWord(t + 4);
            if (low >= 0 && low <= 255) cut[low] = true;
            if (high >= -1 && high < 255) cut[high + 1] = true;
          }
        }
        std::map<std::vector<int32_t>, int32_t> classes;
        std::vector<int32_t> column(list.states);
        for (int b = 0; b < 256;) {
          int e = b + 1;
          while (e < 256 && !cut[e]) ++e;
          // Byte b can stand for its whole run b..e-1, as no row changes its answer inside it.
          for (int32_t s = 0; s < list.states; ++s) column[s] = Next(list, s, b);
          // The class number is the map's size before the insertion, so classes are numbered 0, 1,
          // 2 in order of first appearance. A column seen before keeps its old number. There are
          // at most 256 classes, so a number fits the uint8_t entry.
          auto [it, fresh] = classes.emplace(column, static_cast<int32_t>(classes.size()));
          for (int c = b; c < e; ++c) dl.classOf[c] = static_cast<uint8_t>(it->second);
          b = e;
        }
        dl.classes = static_cast<int32_t>(classes.size());
        while ((1 << dl.shift) < dl.classes) ++dl.shift;
        // Five classes give shift 3 and a stride of 8; the three spare entries of each row keep
        // the -1 fill.
        const size_t stride = size_t{1} << dl.shift;
        acceptingAt[l] = d->accepting.size();
        for (int32_t s = 0; s < list.states; ++s)
          d->accepting.push_back((Word(Record(static_cast<int32_t>(l), s) + 8) & kStateAccepting) ? 1 : 0);
        const size_t rowsSize = 2 * list.states * stride;  // the rows and their copy
        // Leaves next null, which tells the lexer to use Next for this list. The accepting flags
        // are already stored and remain available.
        if (rowsSize > kMaxDenseEntries) continue;
        nextAt[l] = d->next.size();
        d->next.resize(nextAt[l] + rowsSize, -1);
        int32_t* next = d->next.data() + nextAt[l];
        // With 10 states and shift 3 the copy starts at entry 80.
        dl.restart = list.states << dl.shift;
        for (const auto& [col, k] : classes)
          for (int32_t s = 0; s < list.states; ++s) {
            const uint32_t flags = Word(Record(static_cast<int32_t>(l), s) + 8);
            // Requires both accepting and discard, with neither push nor pop: the next lexeme then
            // starts in the same list, at state 0.
            const bool restarts = (flags & (kStateAccepting | kStateDiscard | kStatePush | kStatePop)) ==
                                  (kStateAccepting | kStateDiscard);
            // Stores the row start instead of the state number, which saves the scan a shift:
            // state 3 with shift 3 becomes 24.
            int32_t e = col[s] < 0 ? -1 : col[s] << dl.shift;
            // col[0] is where the start state goes on this class. If that is state 3, with restart
            // 80 and shift 3, the entry is 80 + 24 = 104. If the start state has no move either,
            // the entry stays -1 and the scan stops.
            if (col[s] < 0 && restarts && col[0] >= 0) e = dl.restart + (col[0] << dl.shift);
            // Both copies get the same entry, so an ordinary move out of the copy leads back to
            // the first rows. An entry at or above restart therefore appears just at the step that
            // begins a new lexeme.
            next[s * stride + k] = next[dl.restart + s * stride + k] = e;
          }
      }
      for (size_t l = 0; l < lists_.size(); ++l) {  // the vectors are complete: point into them
        d->lists[l].accepting = d->accepting.data() + acceptingAt[l];
        if (nextAt[l] != SIZE_MAX) d->lists[l].next = d->next.data() + nextAt[l];
      }
      d->bytes = sizeof(Dense) + d->lists.size() * sizeof(DenseList) + d->next.size() * sizeof(int32_t) +
                 d->accepting.size();
      d->buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // The release store pairs with the acquire load in Accelerated, so a thread that sees the
      // pointer also sees the filled arrays.
      dense_.store(d.release(), std::memory_order_release);
    }
  } catch (...) {
    gDenseLock.Leave();
    throw;
  }
  gDenseLock.Leave();
  return *dense_.load(std::memory_order_acquire);
}

// The header holds the list count and then the magic word; the blocks follow end to end, each
// one's size giving the start of the next. The List entries point into bytes_.
bool TLexTable::Check() {
  if (!Fits(bytes_, 0, kLexHeaderSize) || Word(bytes_.data() + 4) != kLexMagic) return false;
  int32_t n = SignedWord(bytes_.data());
  if (n < 1) return false;
  size_t offset = kLexHeaderSize;
  for (int32_t i = 0; i < n; ++i) {
    List list;
    uint32_t size;
    if (!CheckBlock(bytes_, offset, n, list, size)) return false;
    lists_.push_back(list);
    offset += size;
  }
  return true;
}

// Offsets inside a block count from the block's start and are checked against blockSize, not the
// whole table, so a row cannot reach into the next block. Writes list only on success, though
// blockSize may be set on failure too.
bool TLexTable::CheckBlock(std::span<const uint8_t> bytes, size_t offset, int32_t listCount, List& list,
                           uint32_t& blockSize) {
  if (!Fits(bytes, offset, kBlockHeaderSize)) return false;
  const uint8_t* b = bytes.data() + offset;
  if (Word(b + kBlockMagic) != kLexMagic) return false;
  blockSize = Word(b + kBlockSize);
  if (blockSize < kBlockHeaderSize || !Fits(bytes, offset, blockSize)) return false;
  std::span<const uint8_t> block(b, blockSize);
  int32_t states = SignedWord(b + kBlockStates);
  uint32_t rowOffsets = Word(b + kBlockRowOffsets);
  uint32_t records = Word(b + kBlockRecords);
  // The sizes are computed in 64 bits, so a huge state count cannot wrap to a small number and
  // pass.
  if (states < 1 || !Fits(block, rowOffsets, 4ull * states) || !Fits(block, records, 1ull * kRecordSize * states))
    return false;
  for (int32_t s = 0; s < states; ++s) {
    const uint8_t* rec = b + records + static_cast<size_t>(s) * kRecordSize;
    uint32_t flags = Word(rec + 8);
    int32_t target = SignedWord(rec + 4);
    if ((flags & kStatePush) && (target < 0 || target >= listCount)) return false;
    uint32_t row = Word(b + rowOffsets + 4u * s);
    if (!Fits(block, row, 4)) return false;
    int32_t count = SignedWord(b + row);
    if (count < 0 || !Fits(block, row + 4ull, 12ull * count)) return false;
    // Starts below every 32-bit value, so the first range of a row may begin at any low bound.
    int64_t previousHigh = INT64_MIN;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* t = b + row + 4 + 12 * i;
      int32_t low = SignedWord(t), high = SignedWord(t + 4), next = SignedWord(t + 8);
      // Sorted, disjoint ranges let the lexer stop early and search by halves.
      if (low > high || low <= previousHigh || next < 0 || next >= states) return false;
      previousHigh = high;
    }
  }
  list = List{b, b + records, b + rowOffsets, states};
  return true;
}

// --------------------------------------------------------------- parser table

TYaccTable::TYaccTable(std::vector<uint8_t> owned, std::span<const uint8_t> bytes)
    : owned_(std::move(owned)), bytes_(owned_.empty() ? bytes : std::span<const uint8_t>(owned_)) {}

// Takes ownership of t, so a table that fails is destroyed when the exception leaves.
std::unique_ptr<TYaccTable> TYaccTable::Checked(std::unique_ptr<TYaccTable> t, const std::string& invalidText) {
  switch (t->Check()) {
    case Fault::None:
      return t;
    case Fault::TooBig:
      throw EGrammarError("ZYacc0112e: Table too big");
    case Fault::Invalid:
      break;
  }
  throw EGrammarError(invalidText);
}

std::unique_ptr<TYaccTable> TYaccTable::LoadFromFile(const std::string& fileName) {
  std::vector<uint8_t> data;
  if (!ReadFile(fileName, data)) throw EGrammarError("ZYacc0101e: Open file failed, " + fileName);
  return Checked(std::unique_ptr<TYaccTable>(new TYaccTable(std::move(data), {})),
                 "ZYacc0111e: Error reading table, " + fileName);
}

std::unique_ptr<TYaccTable> TYaccTable::LoadFromResource(const std::string& name) {
  auto bytes = platform::FindResource("BIN", name);
  if (!bytes) throw EGrammarError("ZYacc0107e: Unable to locate resource, " + name);
  return LoadFromMemory(*bytes, name);
}

std::unique_ptr<TYaccTable> TYaccTable::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name) {
  return Checked(std::unique_ptr<TYaccTable>(new TYaccTable({}, bytes)), "ZYacc0108e: Invalid resource, " + name);
}

// The header must agree with itself: the sizes computed from the counts have to match the stored
// ones. Fills productions_, states_, productionTable_ and conflictLists_ on the way, which Row and
// RhsLength rely on.
TYaccTable::Fault TYaccTable::Check() {
  if (!Fits(bytes_, 0, kYaccHeaderSize) || Word(bytes_.data()) != kYaccMagic) return Fault::Invalid;
  const uint8_t* d = bytes_.data();
  uint32_t counts = Word(d + 4);
  // The low half of the word counts productions, the high half conflict lists: 0x0002000E gives 14
  // and 2.
  productions_ = static_cast<int32_t>(counts & 0xFFFF);
  int32_t conflictLists = static_cast<int32_t>(counts >> 16);
  states_ = static_cast<int32_t>(Word(d + 8) & 0xFFFF);
  uint64_t header = kYaccHeaderSize + 4ull * states_ + 8ull * productions_;
  // Comes before the test against the real length, so an oversized header is reported as too big
  // even when the data is cut short. With 30 states and 14 productions the header takes 20 + 120 +
  // 112 = 252 bytes.
  if (header > kYaccMaxHeader) return Fault::TooBig;
  productionTable_ = kYaccHeaderSize + 4u * states_;
  if (Word(d + 12) != header || Word(d + 16) != productionTable_ || !Fits(bytes_, 0, header) || states_ < 1)
    return Fault::Invalid;
  uint64_t rowsEnd = header;
  for (int32_t s = 0; s < states_; ++s) {
    uint32_t row = Word(d + kYaccHeaderSize + 4u * s);
    if (!Fits(bytes_, row, 12)) return Fault::Invalid;
    int32_t gotos = SignedWord(d + row + 4), actions = SignedWord(d + row + 8);
    if (gotos < 0 || actions < 0) return Fault::Invalid;
    // A row with kRowHasError carries one more 8-byte entry after its gotos, the one ErrorState
    // reads.
    uint64_t entries = static_cast<uint64_t>(gotos) + actions + ((Word(d + row) & kRowHasError) ? 1 : 0);
    if (!Fits(bytes_, row + 12ull, 8 * entries)) return Fault::Invalid;
    // Rows may lie in any order, so the furthest end is kept; the conflict lists start there. A
    // row at 252 with 2 actions, 1 goto and no error entry ends at 252 + 12 + 24 = 288.
    rowsEnd = std::max<uint64_t>(rowsEnd, row + 12 + 8 * entries);
  }
  for (int32_t p = 0; p < productions_; ++p)
    if (RhsLength(p) < 0) return Fault::Invalid;
  size_t offset = rowsEnd;
  for (int32_t i = 0; i < conflictLists; ++i) {
    TLexTable::List list;
    uint32_t size;
    if (!TLexTable::CheckBlock(bytes_, offset, conflictLists, list, size)) return Fault::Invalid;
    conflictLists_.push_back(list);
    offset += size;
  }
  return Fault::None;
}

TYaccTable::~TYaccTable() { delete dense_.load(); }

namespace {

// Columns for the symbols of one kind of row entry (actions or gotos); false
// when their span is too wide to map densely.
bool Columns(const std::vector<int32_t>& symbols, int32_t& first, std::vector<int32_t>& column, int32_t& count) {
  count = 0;
  if (symbols.empty()) return true;
  const auto [lo, hi] = std::minmax_element(symbols.begin(), symbols.end());
  // Widened to 64 bits, since the difference of two int32_t values can overflow.
  if (static_cast<int64_t>(*hi) - *lo >= (int64_t{1} << 16)) return false;
  first = *lo;
  column.assign(static_cast<size_t>(*hi - *lo) + 1, -1);
  for (int32_t s : symbols)
    if (column[s - first] < 0) column[s - first] = count++;
  return true;
}

}  // namespace

// Collects the symbols of every row, then fills the action and goto arrays independently: one may
// be dense while the other falls back to row search.
const TYaccTable::Dense& TYaccTable::BuildDense() const {
  gDenseLock.Enter();
  try {
    if (!dense_.load(std::memory_order_acquire)) {
      const auto started = std::chrono::steady_clock::now();
      auto d = std::make_unique<Dense>();
      std::vector<int32_t> terminals, nonTerminals;
      for (int32_t s = 0; s < states_; ++s) {
        const uint8_t* row = Row(s);
        const uint8_t* e = Actions(row);
        for (int32_t n = ActionCount(row); n > 0; --n, e += 8) terminals.push_back(SignedWord(e + 4));
        // The gotos follow the actions directly, so e simply runs on.
        for (int32_t n = GotoCount(row); n > 0; --n, e += 8) nonTerminals.push_back(SignedWord(e + 4));
      }
      const uint64_t states = static_cast<uint64_t>(states_);
      // Columns must run first, as it sets the terminal count used in the size test.
      if (Columns(terminals, d->firstTerminal, d->terminalColumn, d->terminals) &&
          states * d->terminals <= kMaxDenseEntries) {
        d->actions.assign(states * d->terminals, 0);
        // A stored action word may itself be 0, so the array alone cannot show whether an entry is
        // taken.
        std::vector<bool> found(d->actions.size(), false);  // the first entry of a row wins
        for (int32_t s = 0; s < states_; ++s) {
          const uint8_t* row = Row(s);
          const uint8_t* e = Actions(row);
          for (int32_t n = ActionCount(row); n > 0; --n, e += 8) {
            // State 2 with 3 terminals and column 1 lands at 2 * 3 + 1 = 7.
            const size_t at = s * static_cast<size_t>(d->terminals) + d->terminalColumn[SignedWord(e + 4) - d->firstTerminal];
            if (!found[at]) found[at] = true, d->actions[at] = Word(e);
          }
        }
      } else {
        // actions is still empty here, and that is what makes ActionIn search the rows.
        d->terminalColumn.clear();
      }
      if (Columns(nonTerminals, d->firstNonTerminal, d->nonTerminalColumn, d->nonTerminals) &&
          states * d->nonTerminals <= kMaxDenseEntries) {
        // -1 is GotoIn's answer for no entry, since 0 is a valid state.
        d->gotos.assign(states * d->nonTerminals, -1);
        std::vector<bool> found(d->gotos.size(), false);
        for (int32_t s = 0; s < states_; ++s) {
          const uint8_t* row = Row(s);
          const uint8_t* e = Actions(row) + 8 * ActionCount(row);
          for (int32_t n = GotoCount(row); n > 0; --n, e += 8) {
            const size_t at =
                s * static_cast<size_t>(d->nonTerminals) + d->nonTerminalColumn[SignedWord(e + 4) - d->firstNonTerminal];
            if (!found[at]) found[at] = true, d->gotos[at] = SignedWord(e);
          }
        }
      } else {
        d->nonTerminalColumn.clear();
      }
      d->bytes = sizeof(Dense) + 4 * (d->terminalColumn.size() + d->actions.size() + d->nonTerminalColumn.size() +
                                      d->gotos.size());
      d->buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      dense_.store(d.release(), std::memory_order_release);
    }
  } catch (...) {
    gDenseLock.Leave();
    throw;
  }
  gDenseLock.Leave();
  return *dense_.load(std::memory_order_acquire);
}

// Finds the extra entry by skipping the row's actions and gotos, and masks its word down to the
// state number. The flag must be tested first, because without it those bytes are not part of the
// row.
int32_t TYaccTable::ErrorState(int32_t state) const {
  const uint8_t* row = Row(state);
  if (!(Word(row) & kRowHasError)) return -1;
  const uint8_t* e = Actions(row) + 8 * (ActionCount(row) + GotoCount(row));
  return static_cast<int32_t>(Word(e) & kActionValueMask);
}
