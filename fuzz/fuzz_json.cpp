// The JSON reader: any bytes load or raise; a loaded value's text loads
// again to the same text.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/json/jsonreader.h"
#include "framework/json/register.h"
#include "fuzz/check.h"
#include "platform/register.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = JSONParseString(text)->ToJSON();
  } catch (const Exception&) {
    return 0;  // refusing bad input is a correct answer
  }
  std::string again;
  try {
    again = JSONParseString(written)->ToJSON();
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written text refused: " + e.Message() + "\n" + written);
  }
  FUZZ_CHECK(again == written, written + "\n---\n" + again);
  return 0;
}
