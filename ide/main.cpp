// The program's main block: the libraries registered in dependency order,
// the framework started, then the IDE's forms and the message loop; the
// framework stops after the main window has gone.
#include <QApplication>
#include <cstdio>
#include <string>

#include "archetypes/forms/hl72adl.h"
#include "archetypes/reading/register.h"
#include "config/register.h"
#include "config/ui/configeditor.h"
#include "framework/app/framework.h"
#include "framework/app/register.h"
#include "framework/core/ieblog.h"
#include "framework/ui/register.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "ide/common_ui/helpview.h"
#include "ide/register.h"
#include "ide/ui/compilersettings.h"
#include "ide/common_ui/imagesdm.h"
#include "ide/ui/lumora.h"
#include "models/patient_record/register.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/register.h"
#include "terminology/expressions/register.h"
#include "terminology/forms/register.h"
#include "terminology/forms/snomedexplorer.h"
#include "terminology/local_db/register.h"
#include "terminology/snomed/register.h"
#include "transport/configsettings.h"
#include "transport/register.h"
#include "transport/ui/register.h"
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

// The libraries' diagnostic lines go to the framework log at debug level
// while the framework runs, not to the terminal.
struct TDiagnosticsToLog {
  TDiagnosticsToLog() {
    SetDiagnosticHook([](const std::string& text) {
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(kDebugLogLevel, "Diagnostic", text);
    });
  }
  ~TDiagnosticsToLog() { SetDiagnosticHook(nullptr); }
  TDiagnosticsToLog(const TDiagnosticsToLog&) = delete;
  TDiagnosticsToLog& operator=(const TDiagnosticsToLog&) = delete;
  static constexpr int32_t kDebugLogLevel = 5;
};
}  // namespace

int main(int argc, char** argv) {
  InstallCrashHandlers();
  QApplication application(argc, argv);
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
    RegisterHL7Processing();
    RegisterTransport();
    RegisterTerminologySnomed();
    RegisterTerminologyExpressions();
    RegisterConfig();
    RegisterTransportConfigSettings();
    RegisterConfigUi();
    RegisterTransportUi();
    RegisterTerminologyLocalDb();
    RegisterTerminologyUi();
    RegisterPatientRecord();
    RegisterIde();
    RegisterArchetypesRepository();
    RegisterIdeHelp();
    TFrameworkRun run;
    TDiagnosticsToLog diagnostics;
    RegisterApplicationConfigFrames();
    SetApplicationTitle(kLumoraTitle);
    QApplication::setApplicationName(kLumoraTitle);
    int result = 1;
    {
      // Help pages are built in (ide/help.h): there is no help file to name.
      TLumora window(CommandLineArguments(), ExecutableDir());
      FCompilerSettings();
      // Made at start-up, unshown, and kept while the IDE runs; the
      // explorer empties the concept cache as it goes.
      TfrmSnomed snomedExplorer;
      TfrmHL72ADL hl7ToADL;
      GetImagesDM();
      result = QApplication::exec();
    }
    return result;
  } catch (const std::exception& e) {
    // A start that fails before the message loop: the handlers show or
    // report it, and the terminal names it too.
    std::fprintf(stderr, "%s: %s\n", kLumoraTitle, e.what());
    HandleCurrentException();
    return 1;
  }
}
