/*
 * Builds binary lexer and parser tables in memory from short C++ lists. LexBytes writes a file
 * header and one block per list of LexStates; YaccBytes writes a header, row offsets, productions
 * and Rows. The Abc functions supply matching input for both. WriteFile and TempPath put bytes on
 * disk, and Cleanup removes the files.
 */
#pragma once
// Tables written byte by byte, independent of the generators, and a tiny
// grammar over them:
//   lexer:  ' ' discarded (51), 'a' 10, 'b' 11, 'c' 12
//   parser: 0 S' -> S eof   1 S -> a S b   2 S -> c   (3 S -> error, when used)
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hand {

// Appends v lowest byte first on any machine: 16384 becomes the bytes 0, 64, 0, 0.
inline void Put(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Overwrites four bytes that must already exist, so b needs at least at + 4 bytes.
inline void SetWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

struct LexState {
  int32_t token = 0;
  uint32_t flags = 0;  // 0x10 accepting, 0x40 discard, 0x20 push, 0x08 pop
  int32_t list = 0;
  std::vector<std::array<int32_t, 3>> ranges;  // low, high, next
};

// Block layout: header, state records at 88, row offsets, rows.
inline std::vector<uint8_t> LexBytes(const std::vector<std::vector<LexState>>& lists) {
  std::vector<uint8_t> out;
  Put(out, static_cast<uint32_t>(lists.size()));
  Put(out, 0x53534C58);
  out.resize(36, 0);
  for (const auto& states : lists) {
    std::vector<uint8_t> b(88, 0);
    for (const LexState& s : states) {
      Put(b, static_cast<uint32_t>(s.token));
      Put(b, static_cast<uint32_t>(s.list));
      Put(b, s.flags);
      for (int k = 0; k < 4; ++k) Put(b, 0);
    }
    const uint32_t rowOffsets = static_cast<uint32_t>(b.size());
    b.resize(b.size() + 4 * states.size(), 0);
    for (size_t i = 0; i < states.size(); ++i) {
      // Row offsets count from the start of the block, not of the file. For AbcLexer the records
      // end at 88 + 5 * 28 = 228 and the offsets at 248, where the first row starts.
      SetWord(b, rowOffsets + 4 * i, static_cast<uint32_t>(b.size()));
      Put(b, static_cast<uint32_t>(states[i].ranges.size()));
      for (auto& r : states[i].ranges)
        for (int32_t v : r) Put(b, static_cast<uint32_t>(v));
    }
    SetWord(b, 0, 0x53534C58);
    // The size is known only once the rows are in, so the block header is patched last.
    SetWord(b, 4, static_cast<uint32_t>(b.size()));
    SetWord(b, 40, static_cast<uint32_t>(states.size()));
    SetWord(b, 44, static_cast<uint32_t>(b.size()));
    SetWord(b, 48, rowOffsets);
    SetWord(b, 52, 88);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The lexer of the tiny grammar.
inline std::vector<std::vector<LexState>> AbcLexer() {
  // State 1 loops on a blank, so a run of blanks is one discarded lexeme; states 2 to 4 have no
  // ranges and end after one letter.
  return {{
      {0, 0, 0, {{' ', ' ', 1}, {'a', 'a', 2}, {'b', 'b', 3}, {'c', 'c', 4}}},
      {51, 0x50, 0, {{' ', ' ', 1}}},
      {10, 0x10, 0, {}},
      {11, 0x10, 0, {}},
      {12, 0x10, 0, {}},
  }};
}

constexpr uint32_t kShift = 0x40000000, kReduce = 0x20000000, kAccept = 0x10000000;
constexpr int32_t kS = 16384;

struct Row {
  std::vector<std::pair<uint32_t, int32_t>> actions;  // word, symbol
  std::vector<std::pair<uint32_t, int32_t>> gotos;
  int32_t errorState = -1;
};

inline std::vector<uint8_t> YaccBytes(const std::vector<std::pair<int32_t, int32_t>>& productions,
                                      const std::vector<Row>& rows) {
  const uint32_t T = static_cast<uint32_t>(rows.size()), P = static_cast<uint32_t>(productions.size());
  std::vector<uint8_t> out;
  Put(out, 0x53535943);
  Put(out, P);
  Put(out, T);
  Put(out, 20 + 4 * T + 8 * P);
  Put(out, 20 + 4 * T);
  // Must match what the last loop writes: 12 bytes per row and 8 per entry. For the Abc tables the
  // rows start at 20 + 24 + 32 = 76, and the second, after three entries, at 112.
  uint32_t offset = 20 + 4 * T + 8 * P;
  for (const Row& r : rows) {
    Put(out, offset);
    offset += 12 + 8 * static_cast<uint32_t>(r.actions.size() + r.gotos.size() + (r.errorState >= 0 ? 1 : 0));
  }
  for (auto [length, lhs] : productions) {
    Put(out, static_cast<uint32_t>(length));
    Put(out, static_cast<uint32_t>(lhs));
  }
  for (const Row& r : rows) {
    Put(out, r.errorState >= 0 ? 2 : 0);
    Put(out, static_cast<uint32_t>(r.gotos.size()));
    Put(out, static_cast<uint32_t>(r.actions.size()));
    for (auto [w, s] : r.actions) Put(out, w), Put(out, static_cast<uint32_t>(s));
    for (auto [w, s] : r.gotos) Put(out, w), Put(out, static_cast<uint32_t>(s));
    // The error entry comes last and is in neither count; only the 2 in the row's first word
    // announces it.
    if (r.errorState >= 0) Put(out, kShift | static_cast<uint32_t>(r.errorState)), Put(out, static_cast<uint32_t>(-2));
  }
  return out;
}

inline std::vector<std::pair<int32_t, int32_t>> AbcProductions() { return {{2, 0}, {3, kS}, {1, kS}, {1, kS}}; }

// States of S -> a S b | c.
inline std::vector<Row> AbcRows() {
  // Input "acb" shifts to 1 and 2, reduces by 2 back to 1 with goto 4, shifts to 5, reduces by 1
  // back to 0 with goto 3, and accepts at end of input (-1).
  return {
      {{{kShift | 1, 10}, {kShift | 2, 12}}, {{3, kS}}},
      {{{kShift | 1, 10}, {kShift | 2, 12}}, {{4, kS}}},
      {{{kReduce | 2, 11}, {kReduce | 2, -1}}, {}},
      {{{kAccept, -1}}, {}},
      {{{kShift | 5, 11}}, {}},
      {{{kReduce | 1, 11}, {kReduce | 1, -1}}, {}},
  };
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream o(path, std::ios::binary);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file path under the temporary folder, unique to this process.
inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

// Removes the files when the test ends.
struct Cleanup {
  std::vector<std::string> paths;
  // A path may be listed before its file exists, since the result of remove is ignored.
  ~Cleanup() {
    for (auto& p : paths) std::remove(p.c_str());
  }
};

}  // namespace hand
