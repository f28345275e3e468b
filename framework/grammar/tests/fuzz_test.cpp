// Damaged tables: thousands of random mutations of the test grammar's
// tables must be refused by the loaders or, when they pass the checks, make
// the engine raise or finish; never read outside the table, crash or hang.
// Each mutant lives in an allocation of exactly its size, so a sanitizer
// build sees any read past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "framework/grammar/tests/calc.h"
#include "platform/resources.h"

namespace {

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  std::vector<uint8_t> Mutate(std::span<const uint8_t> original) {
    std::vector<uint8_t> b(original.begin(), original.end());
    for (int edits = 1 + Pick(3); edits > 0 && !b.empty(); --edits) {
      size_t word = Pick(static_cast<int>(b.size() / 4)) * 4;
      switch (Pick(5)) {
        case 0:  // one bit
          b[Pick(static_cast<int>(b.size()))] ^= static_cast<uint8_t>(1 << Pick(8));
          break;
        case 1: {  // a word near its old value: counts, offsets and states off by a little
          uint32_t v;
          std::memcpy(&v, &b[word], 4);
          v += Pick(9) - 4;
          std::memcpy(&b[word], &v, 4);
          break;
        }
        case 2: {  // a word set to an edge value
          static const uint32_t kEdges[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x40000000, 0x20000000,
                                            0x10000000, 0x08000000, 0x4000FFFF, 0x2000FFFF, 0xFFFE, 16384};
          std::memcpy(&b[word], &kEdges[Pick(std::size(kEdges))], 4);
          break;
        }
        case 3:  // a small random word
          b[word] = static_cast<uint8_t>(Pick(64)), b[word + 1] = b[word + 2] = b[word + 3] = 0;
          break;
        case 4:  // cut short
          b.resize(Pick(static_cast<int>(b.size())));
          break;
      }
    }
    return b;
  }

  int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// A copy in an allocation of exactly its size (a vector may keep spare room).
struct Exact {
  std::unique_ptr<uint8_t[]> data;
  size_t size;
  explicit Exact(const std::vector<uint8_t>& b) : data(new uint8_t[b.size() ? b.size() : 1]), size(b.size()) {
    std::memcpy(data.get(), b.data(), b.size());
  }
  std::span<const uint8_t> Span() const { return {data.get(), size}; }
};

const char* const kInputs[] = {"1 + 2 * 3;", "(1 - -2) ^ 3 < 4; 5;", "1 + ; 2;", "((1;", "/* c */ 7 -- x\n;", ""};

// The dense forms must give what the rows give: every byte in every state of
// every list (an entry past a discarded lexeme restarts as the start state
// would), and every symbol's action and goto in every state.
void ExpectDenseAgreesWithRows(const TLexTable& lex, const TYaccTable& yacc) {
  const TLexTable::Dense& dense = lex.Accelerated();
  ASSERT_EQ(dense.lists.size(), static_cast<size_t>(lex.ListCount()));
  for (int32_t l = 0; l < lex.ListCount(); ++l) {
    const TLexTable::DenseList& d = dense.lists[l];
    ASSERT_NE(d.next, nullptr);
    for (int32_t s = 0; s < lex.StateCount(l); ++s) {
      ASSERT_EQ(d.accepting[s] != 0, (lex.Flags(l, s) & 0x10) != 0);
      for (int b = 0; b < 256; ++b) {
        const int32_t e = d.next[(static_cast<size_t>(s) << d.shift) + d.classOf[b]];
        const int32_t expected = lex.Next(l, s, b);
        if (e >= d.restart) {
          ASSERT_EQ(expected, -1) << l << " " << s << " " << b;
          ASSERT_EQ(lex.Flags(l, s) & 0x78, 0x50u);
          ASSERT_EQ((e - d.restart) >> d.shift, lex.Next(l, 0, b));
        } else {
          ASSERT_EQ(e < 0 ? -1 : e >> d.shift, expected) << l << " " << s << " " << b;
        }
      }
    }
  }
  const TYaccTable::Dense& dy = yacc.Accelerated();
  const uint8_t* base = yacc.Bytes().data();
  std::vector<int32_t> symbols{40000, INT32_MIN, INT32_MAX};  // the test grammar's terminals and non-terminals, and more
  for (int32_t t = -3; t <= 125; ++t) symbols.push_back(t);
  for (int32_t n = 16380; n <= 16400; ++n) symbols.push_back(n);
  for (int32_t s = 0; s < yacc.StateCount(); ++s)
    for (int32_t symbol : symbols) {
      ASSERT_EQ(TYaccTable::ActionIn(dy, base, s, symbol), yacc.Action(s, symbol)) << s << " " << symbol;
      ASSERT_EQ(TYaccTable::GotoIn(dy, base, s, symbol), yacc.Goto(s, symbol)) << s << " " << symbol;
    }
}

// Parses every input; every failure must be one of the engine's exceptions.
void Exercise(const TLexTable& lex, const TYaccTable& yacc) {
  ExpectDenseAgreesWithRows(lex, yacc);
  TCalcLexer lexer(lex);
  TCalcParser parser(&lexer, yacc);
  parser.SetParseTree(true);
  for (const char* text : kInputs) {
    std::string s = text;
    TLexStringConsumer input(s);
    lexer.SetConsumer(&input);
    try {
      parser.Reset();
      parser.Parse();
    } catch (const Exception&) {
    }
    lexer.SetConsumer(nullptr);
  }
}

}  // namespace

TEST(TableFuzz, MutatedTablesAreRefusedOrRaise) {
  auto lexBytes = platform::FindResource("BIN", "Calc_LEX");
  auto yaccBytes = platform::FindResource("BIN", "Calc_YACC");
  ASSERT_TRUE(lexBytes && yaccBytes);
  auto goodLex = TLexTable::LoadFromMemory(*lexBytes, "Calc_LEX");
  auto goodYacc = TYaccTable::LoadFromMemory(*yaccBytes, "Calc_YACC");
  Mutator m(4242);
  int refused[2] = {0, 0}, loaded[2] = {0, 0};
  for (int i = 0; i < 3000; ++i) {
    const bool lexer = i % 2 == 0;
    Exact mutant(m.Mutate(lexer ? *lexBytes : *yaccBytes));
    std::unique_ptr<TLexTable> lex;
    std::unique_ptr<TYaccTable> yacc;
    try {
      if (lexer) {
        lex = TLexTable::LoadFromMemory(mutant.Span(), "MUTANT");
      } else {
        yacc = TYaccTable::LoadFromMemory(mutant.Span(), "MUTANT");
      }
    } catch (const EGrammarError& e) {
      const std::string expected = lexer ? "ZLex0109e: Bad resource format, MUTANT"
                                         : "ZYacc0108e: Invalid resource, MUTANT";
      if (e.Message() != "ZYacc0112e: Table too big") {
        ASSERT_EQ(e.Message(), expected);
      }
      ++refused[lexer ? 0 : 1];
      continue;
    }
    ++loaded[lexer ? 0 : 1];
    Exercise(lex ? *lex : *goodLex, yacc ? *yacc : *goodYacc);
  }
  // Both outcomes must be frequent for the loop to test anything.
  for (int k = 0; k < 2; ++k) {
    EXPECT_GT(refused[k], 200) << k;
    EXPECT_GT(loaded[k], 200) << k;
  }
}

TEST(TableFuzz, RandomBytesAfterAValidHeaderAreRefusedOrRaise) {
  // Plausible headers over random contents reach the deeper checks.
  Mutator m(99);
  int loaded[2] = {0, 0};
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> b(36 + 88 + m.Pick(400));
    for (auto& c : b) c = static_cast<uint8_t>(m.Pick(4) ? m.Pick(8) : m.Pick(256));
    const bool lexer = i % 2 == 0;
    if (lexer) {
      // One block: records at 88, row offsets after them, rows anywhere.
      const uint32_t S = 1 + m.Pick(4);
      const uint32_t rowOffsets = 88 + 28 * S;
      b.resize(std::max<size_t>(b.size(), 36 + rowOffsets + 4 * S + 4));
      const uint32_t words[] = {1, 0x53534C58, 0, 0, 0, 0, 0, 0, 0, 0x53534C58, static_cast<uint32_t>(b.size() - 36)};
      std::memcpy(&b[0], words, sizeof words);
      const uint32_t block[] = {S, static_cast<uint32_t>(b.size() - 36), rowOffsets, 88};
      std::memcpy(&b[36 + 40], block, sizeof block);
      for (uint32_t st = 0; st < S; ++st) {
        uint32_t flags = m.Pick(2) ? 0x10 | (m.Pick(2) ? 0x40 : 0) | (m.Pick(3) ? 0 : 0x28) : 0;
        std::memcpy(&b[36 + 88 + 28 * st + 8], &flags, 4);
        uint32_t row = rowOffsets + 4 * S + 4 * m.Pick(static_cast<int>((b.size() - 36 - rowOffsets - 4 * S) / 4));
        std::memcpy(&b[36 + rowOffsets + 4 * st], &row, 4);
      }
    } else {
      // P and T small, offsets consistent, rows anywhere, action words of every kind.
      const uint32_t P = 1 + m.Pick(4), T = 1 + m.Pick(4), header = 20 + 4 * T + 8 * P;
      b.resize(header + 12 + m.Pick(200));
      static const uint32_t kKinds[] = {0, 0x40000000, 0x20000000, 0x10000000, 0x08000000};
      for (size_t w = 0; w + 4 <= b.size(); w += 4) {
        uint32_t v = m.Pick(3) ? m.Pick(6) : kKinds[m.Pick(5)] | m.Pick(6);
        if (m.Pick(8) == 0) v = static_cast<uint32_t>(m.Pick(3) - 2);  // -1, -2 and 0 as symbols
        if (m.Pick(8) == 0) v = 16384 + m.Pick(3);
        std::memcpy(&b[w], &v, 4);
      }
      const uint32_t words[] = {0x53535943, P, T, header, 20 + 4 * T};
      std::memcpy(&b[0], words, sizeof words);
      for (uint32_t s = 0; s < T; ++s) {
        uint32_t row = header + 4 * m.Pick(static_cast<int>((b.size() - header) / 4));
        std::memcpy(&b[20 + 4 * s], &row, 4);
      }
    }
    Exact bytes(b);
    try {
      if (lexer) {
        auto t = TLexTable::LoadFromMemory(bytes.Span(), "RANDOM");
        auto yacc = TYaccTable::LoadFromResource("Calc_YACC");
        Exercise(*t, *yacc);
      } else {
        auto t = TYaccTable::LoadFromMemory(bytes.Span(), "RANDOM");
        auto lex = TLexTable::LoadFromResource("Calc_LEX");
        Exercise(*lex, *t);
      }
      ++loaded[lexer ? 0 : 1];
    } catch (const EGrammarError&) {
    }
  }
  EXPECT_GT(loaded[0], 20) << "lexer tables";
  EXPECT_GT(loaded[1], 20) << "parser tables";
}
