// The editor's ZUDAZ scanner over any text, line by line as the highlighter
// runs it: every byte in exactly one token, in order; a token found at a
// column covers it; a classified name is a name.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "ide/zudazsyntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool open = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    const bool openBefore = open;
    size_t next = 0;
    ScanZudazLine(line, open, [&](TZudazTokenKind kind, size_t at, size_t length) {
      FUZZ_CHECK(at == next && length > 0 && at + length <= line.size(), std::string(line));
      if (kind == TZudazTokenKind::Identifier || kind == TZudazTokenKind::Reserved ||
          kind == TZudazTokenKind::Operator)
        FUZZ_CHECK(ClassifyZudazName(line.substr(at, length)) == kind, std::string(line));
      next = at + length;
    });
    FUZZ_CHECK(next == line.size(), std::string(line));
    for (size_t column = 0; column < line.size(); column += 7) {
      if (auto token = ZudazTokenAt(line, openBefore, column))
        FUZZ_CHECK(token->start <= column && column < token->start + token->length, std::string(line));
    }
    start = end;
  }
  return 0;
}
