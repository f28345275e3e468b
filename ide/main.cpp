// The program's main block. Until the IDE's windows exist it starts the
// libraries in dependency order and reports what this build contains.
#include <cstdio>
#include <string>

#include "framework/app/register.h"
#include "platform/crashreport.h"
#include "platform/register.h"
#include "platform/resources.h"

int main(int argc, char** argv) {
  InstallCrashHandlers();
  RegisterPlatform();
  RegisterFramework();
  std::printf("ZUDAZ IDE build: libraries platform and framework started.\n");
  std::printf("Built-in grammar tables:\n");
  for (const char* name : {"JSONLEX", "JSONYACC", "XMLLITELEX", "XMLLITEYACC"}) {
    auto table = platform::FindResource("BIN", name);
    std::printf("  %-12s %s\n", name, table ? (std::to_string(table->size()) + " bytes").c_str() : "missing");
  }
  std::printf("The IDE's windows are not part of this build yet.\n");
  return 0;
}
