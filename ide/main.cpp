// The program's main block. Until the IDE's windows exist it starts the
// libraries in dependency order, starts the framework, reports what this
// build contains and stops the framework on the way out.
#include <cstdio>
#include <string>

#include "framework/app/framework.h"
#include "framework/app/register.h"
#include "framework/ui/register.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/crashreport.h"
#include "platform/process.h"
#include "platform/register.h"
#include "platform/resources.h"
#include "transport/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"
#include "zudaz/vm/register.h"
#include "zudaz/wizardlookup.h"

namespace {
// Stops the framework however the main block ends.
struct TFrameworkRun {
  TFrameworkRun() { StartDefaultFramework(); }
  ~TFrameworkRun() {
    try {
      StopDefaultFramework();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Error stopping the framework: %s\n", e.what());
    }
  }
  TFrameworkRun(const TFrameworkRun&) = delete;
  TFrameworkRun& operator=(const TFrameworkRun&) = delete;
};
}  // namespace

int main(int argc, char** argv) {
  InstallCrashHandlers();
  try {
    RegisterPlatform();
    RegisterFramework();
    RegisterFrameworkUi();
    RegisterZudazSymbols();
    RegisterZudazRuntime();
    RegisterZudazVM();
    RegisterZudazCompiler();
    RegisterZudazUnits();
    RegisterZudazWizard();
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterTransport();
    SetApplicationTitle("ZUDAZ IDE");
    TFrameworkRun run;
    RegisterApplicationConfigFrames();
    Ref<IFramework> framework = GetFramework();
    std::printf("ZUDAZ IDE build: every library registered and the framework started.\n");
    std::printf("Framework: %s, mode %s, data directory %s\n", ProductNumberToName(framework->GetProduct()).c_str(),
                framework->GetMode().c_str(), framework->GetMainDir().c_str());
    std::printf("Built-in grammar tables:\n");
    for (const char* name : {"JSONLEX", "JSONYACC", "XMLLITELEX", "XMLLITEYACC", "ZUDAZ_REV2A_NORW_LEX",
                             "ZUDAZ_REV2A_NORW_YACC", "UNITSLANGLEX", "UNITSLANGYACC"}) {
      auto table = platform::FindResource("BIN", name);
      std::printf("  %-22s %s\n", name, table ? (std::to_string(table->size()) + " bytes").c_str() : "missing");
    }
    std::printf("The IDE's windows are not part of this build yet.\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZUDAZ IDE: %s\n", e.what());
    return 1;
  }
  std::printf("Framework stopped.\n");
  return 0;
}
