// The streaming XML reader over libxml2: every node and attribute of any
// bytes is read or the read raises. The entity guard in front of it gives
// the same answer however the bytes are cut into pieces.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/xml/xmltext.h"
#include "fuzz/check.h"
#include "platform/streams.h"

namespace {

bool GuardAccepts(const std::string& text, size_t piece) {
  TXMLEntityGuard guard;
  bool accepted = true;
  for (size_t at = 0; at < text.size(); at += piece)
    accepted = guard.Accept(text.data() + at, static_cast<int32_t>(std::min(piece, text.size() - at)));
  return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool whole = GuardAccepts(text, std::max<size_t>(text.size(), 1));
  FUZZ_CHECK(GuardAccepts(text, piece) == whole, "pieces of " + std::to_string(piece));

  TStringStream stream(text);
  try {
    Ref<IXMLTextReader> reader = new TXMLTextReader(stream);
    while (reader->Read() == 1) {
      const std::string path = reader->Path(), name = reader->Name();
      if (reader->NodeType() == 1)  // an element's path ends with its own name
        FUZZ_CHECK(path.size() > name.size() && path.compare(path.size() - name.size() - 1, std::string::npos,
                                                              "/" + name) == 0,
                   path + " " + name);
      reader->Value();
      reader->Depth();
      reader->IsEmptyElement();
      reader->NodeType();
      while (reader->MoveToNextAttribute() == 1) {
        reader->Name();
        reader->Value();
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
