// The program's main block: the libraries registered (ide/startup), the
// framework started, then the IDE's forms and the message loop; the
// framework stops after the main window has gone.
#include <QApplication>
#include <cstdio>
#include <string>

#include "archetypes/forms/hl72adl.h"
#include "framework/app/framework.h"
#include "framework/core/ieblog.h"
#include "ide/startup/libraries.h"
#include "ide/ui/compilersettings.h"
#include "ide/common_ui/imagesdm.h"
#include "ide/ui/lumora.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "terminology/forms/snomedexplorer.h"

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
    RegisterProgramLibraries();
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
