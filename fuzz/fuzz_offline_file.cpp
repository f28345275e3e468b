// The offline queue's file reader over any bytes (a queued file is read
// back from disk, where anything may have changed it). What it accepts
// reads back equal once written again, and its server name has no line
// break.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "transport/offlinefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::string server, text;
  if (!ReadOfflineFile(file, server, text)) return 0;
  FUZZ_CHECK(!server.empty(), "an empty server name accepted");
  FUZZ_CHECK(server.find_first_of("\r\n") == std::string::npos, "a line break in the server name");
  FUZZ_CHECK(OfflineFileText(server, text) == file, "the file does not read back equal");
  return 0;
}
