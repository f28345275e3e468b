// The comma-separated file reader over a file of the fuzz bytes: the first
// byte picks header, quote and separator. Every row selects and splits;
// fields past the last read empty; a line holds no more fields than bytes + 1.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/core/csvfile.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "fuzz/tempfolder.h"
#include "platform/register.h"
#include "platform/sysutils.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  gFile = FuzzTempFolder("fuzz_csv_") + "input.csv";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool header = data[0] & 1;
  const char quote = (data[0] & 2) ? '\'' : '"';
  const char separator = (data[0] & 4) ? ';' : (data[0] & 8) ? '\t' : ',';
  {
    FILE* f = std::fopen(gFile.c_str(), "wb");
    FUZZ_CHECK(f != nullptr, gFile);
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  TcsFile csv(header, quote, separator);
  try {
    csv.LoadFromFile(gFile);
  } catch (const Exception&) {
    return 0;
  }
  const int32_t rows = csv.RowCount();
  FUZZ_CHECK(rows >= 0, std::to_string(rows));
  for (int32_t r = 0; r < rows; ++r) {
    csv.SetRow(r);
    FUZZ_CHECK(csv.CurrentRow() == r, std::to_string(r));
    const int32_t count = csv.Fields().Count();
    FUZZ_CHECK(csv.GetField(count).empty() && csv.GetField(-1).empty(), std::to_string(count));
    const std::string& line = csv.Lines()[r + (header ? 1 : 0)];
    FUZZ_CHECK(static_cast<size_t>(count) <= line.size() + 1, line);
  }
  bool refused = false;
  try {
    csv.SetRow(rows);
  } catch (const Exception&) {
    refused = true;
  }
  FUZZ_CHECK(refused, "a row past the end was selected");
  return 0;
}
