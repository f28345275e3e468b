#include "framework/app/ebthread.h"

#include <typeinfo>

#include "framework/app/framework.h"

namespace {
// The message's lines as comma text: a line holding a blank, comma or quote
// goes in double quotes.
std::string LinesAsCommaText(const std::string& message) {
  TStringList lines;
  lines.SetText(message);
  return lines.CommaText();
}
}  // namespace

std::string TebThread::ClassName() const { return TypeNameOf(typeid(*this)); }

void TebThread::Execute() {
  Succeeded = false;
  if (TaskDescription.empty()) TaskDescription = "Unspecified Background Process";
  Ref<IFramework> framework = GetFramework();
  Ref<IThreadManager> manager = framework->GetThreadManager();
  manager->AddTask(this, TaskDescription);
  try {
    framework->GetLog()->Log(4, "Starting Thread", ClassName());
    // COM needs no initialisation on this platform.
    DoExecute();
    Succeeded = true;
  } catch (const Exception& e) {
    ErrorText = LinesAsCommaText(e.Message());
    try {
      Ref<IebLog> log = framework->GetLog();
      log->Log(2, "Error in Thread", ClassName());
      log->LogException(&e, "TebThread.Execute");
    } catch (const std::exception&) {
      // Without a log the error still reaches the thread manager.
    }
  } catch (...) {
    // Not the platform's: reported as a failure, then it ends the thread.
    ReportEnd(*manager);
    throw;
  }
  ReportEnd(*manager);
}

void TebThread::ReportEnd(IThreadManager& manager) {
  if (Succeeded) {
    manager.EndTask(this, true, SuccessText.empty() ? "Task successfull" : SuccessText);
  } else {
    manager.EndTask(this, false, ErrorText.empty() ? "Unspecified Thread Error" : ErrorText);
  }
}
