// Command lines from settings split into arguments (SplitCommandLine): it
// raises only EConvertError, and every argument list it gives comes back
// unchanged from the line that quotes each argument in single quotes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "platform/process.h"

namespace {
std::string Quoted(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += '\'';
    for (const char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  try {
    args = SplitCommandLine(text);
  } catch (const EConvertError&) {
    return 0;
  }
  size_t total = 0;
  for (const std::string& a : args) total += a.size();
  FUZZ_CHECK(total <= size, text);
  FUZZ_CHECK(SplitCommandLine(Quoted(args)) == args, text);
  return 0;
}
