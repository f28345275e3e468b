// Stored secrets as the settings store hands them back: the fuzz bytes after
// the seal's mark open or raise, never crash; the fuzz bytes sealed open to
// themselves; unmarked bytes open unchanged.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "framework/settings/secretvalue.h"
#include "fuzz/check.h"
#include "fuzz/tempfolder.h"
#include "platform/sysutils.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = FuzzTempFolder("fuzz_secret_");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    SecretValue::Open(gDir, "{zudaz-secret-1}" + bytes);
  } catch (const Exception&) {
  }
  FUZZ_CHECK(SecretValue::Open(gDir, SecretValue::Seal(gDir, bytes)) == bytes, bytes);
  if (!SecretValue::IsSealed(bytes)) FUZZ_CHECK(SecretValue::Open(gDir, bytes) == bytes, bytes);
  return 0;
}
