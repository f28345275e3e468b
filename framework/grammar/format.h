#pragma once
// Constants of the two grammar table formats: the lexer table ("XLSS": one
// DFA per expression list) and the LALR(1) parser table ("CYSS"). Shared by
// the engine and by the build-time generators in tools/. All words are
// 32-bit little-endian; offsets count from the first byte of their block.
#include <cstdint>
#include <cstring>

namespace grammar_format {

constexpr uint32_t kLexMagic = 0x53534C58;   // "XLSS"
constexpr uint32_t kYaccMagic = 0x53535943;  // "CYSS"

// Lexer table: N at 0, magic at 4, reserved to 35, blocks from 36.
constexpr uint32_t kLexHeaderSize = 36;
// Expression-list block header (88 bytes).
constexpr uint32_t kBlockMagic = 0;
constexpr uint32_t kBlockSize = 4;
constexpr uint32_t kBlockStates = 40;
constexpr uint32_t kBlockRowsEnd = 44;
constexpr uint32_t kBlockRowOffsets = 48;
constexpr uint32_t kBlockRecords = 52;
constexpr uint32_t kBlockHeaderSize = 88;
// State record: token, expression list, flags, four reserved words.
constexpr uint32_t kRecordSize = 28;
constexpr uint32_t kStateAccepting = 0x10;
constexpr uint32_t kStateDiscard = 0x40;
constexpr uint32_t kStatePush = 0x20;
constexpr uint32_t kStatePop = 0x08;  // with kStatePush: switch

// Parser table header.
constexpr uint32_t kYaccHeaderSize = 20;
// The header (20 + 4T + 8P) must stay addressable by the format's limit.
constexpr uint32_t kYaccMaxHeader = 65528;
constexpr uint32_t kRowHasError = 0x02;
constexpr uint32_t kActionShift = 0x40000000;
constexpr uint32_t kActionReduce = 0x20000000;
constexpr uint32_t kActionAccept = 0x10000000;
constexpr uint32_t kActionConflict = 0x08000000;
constexpr uint32_t kActionKindMask = 0xF8000000;
constexpr uint32_t kActionValueMask = 0x07FFFFFF;

// Symbols.
constexpr int32_t kEofToken = -1;
constexpr int32_t kErrorToken = -2;
constexpr int32_t kNonTerminalBase = 16384;

inline uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) v = __builtin_bswap32(v);
  return v;
}
inline int32_t SignedWord(const uint8_t* p) { return static_cast<int32_t>(Word(p)); }

}  // namespace grammar_format
