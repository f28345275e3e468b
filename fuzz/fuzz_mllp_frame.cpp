// The MLLP frame reader over any reply bytes, handed over in pieces whose
// size the first byte picks, with a text limit the second byte picks. A
// frame that ends holds exactly the bytes between 0x0B and the first 0x1C;
// the reader never keeps more than the limit nor takes bytes past the frame.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "transport/mllpframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = 1 + data[0] % 64;
  const size_t limit = data[1] == 0xFF ? SIZE_MAX : data[1] * 4;
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  const size_t length = size - 2;

  TMLLPFrameReader reader(limit);
  size_t used = 0;
  while (used < length) {
    const size_t n = std::min(piece, length - used);
    const size_t took = reader.Feed(bytes + used, n);
    FUZZ_CHECK(took <= n, "took more than it was given");
    used += took;
    FUZZ_CHECK(reader.Text().size() <= limit, "text over the limit");
    if (took < n) break;
  }
  if (reader.State() == TMLLPFrameReader::frDone || reader.Failed())
    FUZZ_CHECK(reader.Feed(bytes, length) == 0, "took bytes after the frame ended");
  if (reader.State() == TMLLPFrameReader::frDone) {
    FUZZ_CHECK(length >= 3 && bytes[0] == kMLLPStartBlock, "a frame without its start");
    const void* end = std::memchr(bytes + 1, kMLLPEndBlock, length - 1);
    FUZZ_CHECK(end != nullptr, "a frame without its end");
    const size_t textLength = static_cast<size_t>(static_cast<const char*>(end) - bytes) - 1;
    FUZZ_CHECK(reader.Text() == std::string(bytes + 1, textLength), "text differs from the frame's");
    FUZZ_CHECK(used == textLength + 3, "used bytes differ from the frame's length");
  }
  return 0;
}
