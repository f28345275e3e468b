// The streaming XML reader over libxml2 with its entity guard: any bytes
// are read node by node or refused, whichever way the stream cuts the bytes
// into reads (the first byte picks the piece size). An element's path ends
// with its own name.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/xml/xmltext.h"
#include "fuzz/check.h"
#include "platform/streams.h"

namespace {

// A stream that hands out at most piece bytes per read.
class TPieceStream : public TStringStream {
 public:
  TPieceStream(std::string data, int32_t piece) : TStringStream(std::move(data)), piece_(piece) {}
  int32_t Read(void* buffer, int32_t count) override { return TStringStream::Read(buffer, std::min(count, piece_)); }

 private:
  int32_t piece_;
};

// Every node as "type name=value path", or the refusal at the end.
std::string ReadAll(TStream& stream) {
  std::string nodes;
  try {
    Ref<IXMLTextReader> reader = new TXMLTextReader(stream);
    while (reader->Read() == 1) {
      const std::string path = reader->Path(), name = reader->Name();
      if (reader->NodeType() == 1)
        FUZZ_CHECK(path.size() > name.size() && path.compare(path.size() - name.size() - 1, std::string::npos,
                                                              "/" + name) == 0,
                   path + " " + name);
      nodes += std::to_string(reader->NodeType()) + " " + name + "=" + reader->Value() + " " + path + "\n";
      while (reader->MoveToNextAttribute() == 1) nodes += " @" + reader->Name() + "=" + reader->Value() + "\n";
    }
  } catch (const Exception& e) {
    nodes += "refused: " + e.Message();
  }
  return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t piece = 1 + data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  TStringStream whole(text);
  TPieceStream pieces(text, piece);
  const std::string expected = ReadAll(whole);
  const std::string got = ReadAll(pieces);
  // A document that is read whole gives the same nodes in any pieces; one
  // that is refused is refused in any pieces, though libxml2 may find the
  // fault after a different number of nodes.
  if (expected.find("refused: ") == std::string::npos)
    FUZZ_CHECK(got == expected, "pieces of " + std::to_string(piece) + "\n" + expected + "---\n" + got);
  else
    FUZZ_CHECK(got.find("refused: ") != std::string::npos, "pieces of " + std::to_string(piece) + "\n" + got);
  return 0;
}
