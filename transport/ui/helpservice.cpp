/*
 * Resolves help names to files inside one folder and shows their pages in a modal window. ShowHelp
 * resolves the name to decide whether there is anything to load, then LoadDocument resolves it
 * again, because it can also be called directly. Both show methods gather the page in memory
 * first, so an empty result can be replaced by the no-help page.
 */
#include "transport/ui/helpservice.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/ui/helpform.h"
#include "platform/dialogs.h"
#include "platform/process.h"

namespace {

void LogRefused(const std::string& name) {
  std::string shown;
  // Control characters become "?", so a line break in a name cannot split the log entry. Without
  // the cast, bytes from 0x80 up would be negative where char is signed and be replaced too.
  for (char c : name) shown += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  try {
    GetFramework()->GetLog()->Log(1, "Help document name refused", shown);
  } catch (const std::exception&) {
    // Without a log the name is still refused.
  }
}

void ShowFailure(const std::string& heading, const std::exception& e) {
  MessageBox(heading + "\r\n" + ExceptionClassName(e) + ": " + ExceptionMessage(e), ApplicationTitle(),
             MB_OK | MB_ICONERROR);
}

// The canonical path, or "" when it does not exist (or cannot be resolved).
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string NoHelpAvailablePage() {
  return "<html><head><title>Help</title></head><body><h1>No Help Available</h1>"
         "<p>There is no help for this topic.</p></body></html>";
}

TProvideHelp::TProvideHelp() : TProvideHelp(IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) + "HELP/") {}

TProvideHelp::TProvideHelp(std::string folder) : folder_(IncludeTrailingPathDelimiter(folder)) {}

std::string TProvideHelp::ResolveName(const std::string& name) const {
  std::string relative = name;
  for (char& c : relative) {
    // Done before the check, so that it sees the same separators as the path built below.
    if (c == '\\') c = '/';
  }
  if (relative.find('\0') != std::string::npos || !IsSafeHelpName(relative)) {
    LogRefused(name);
    return {};
  }
  const std::string path = folder_ + relative;
  const std::string real = RealPath(path);
  if (real.empty()) return path;  // missing: nothing to load, nothing to escape to
  const std::string root = RealPath(folder_);
  // The added "/" keeps out siblings sharing the prefix: with root "/data/HELP", the file
  // "/data/HELP2/a.htm" differs at the eleventh character.
  if (root.empty() || real.compare(0, root.size() + 1, root + "/") != 0) {
    LogRefused(name);
    return {};
  }
  return real;
}

void TProvideHelp::ShowHelp(const std::string& name) {
  try {
    const std::string path = ResolveName(name);
    // A refused name opens no window at all, unlike a missing file.
    if (path.empty()) return;
    TMemoryStream page;
    // A folder's name also ends up at the no-help page. When reading fails, LoadDocument shows its
    // own message and leaves the page empty.
    if (IsRegularFile(path)) LoadDocument(name, page);
    if (page.Size() == 0) StringToStream(NoHelpAvailablePage(), page);
    Show(page);
  } catch (const std::exception& e) {
    ShowFailure("Unable to display Help - Application Error:", e);
  }
}

void TProvideHelp::ShowHelpStream(const std::function<void(TStream&)>& source) {
  try {
    TMemoryStream page;
    if (source) source(page);
    if (page.Size() == 0) StringToStream(NoHelpAvailablePage(), page);
    Show(page);
  } catch (const std::exception& e) {
    ShowFailure("Unable to display Help - Application Error:", e);
  }
}

void TProvideHelp::LoadDocument(const std::string& name, TStream& stream) {
  const std::string path = ResolveName(name);
  if (path.empty()) return;
  // -1 means the stream has not been touched yet, so a failure while reading the file has nothing
  // to undo.
  int64_t size = -1, position = -1;
  try {
    const std::string bytes = LoadFileToString(path);
    size = stream.Size();
    position = stream.Position();
    stream.WriteAll(bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    if (size >= 0) {
      try {
        // Cuts off a partial write: a stream of 10 bytes that grew to 14 goes back to 10.
        stream.SetSize(size);
        stream.SetPosition(position);
      } catch (const std::exception&) {
        // A stream that cannot be written cannot be put back either.
      }
    }
    ShowFailure("Unable to Load Image - Application Error:", e);
  }
}

void TProvideHelp::Show(TStream& page) {
  // The page was just written, so its position is at the end and must go back for the form to read
  // it.
  page.SetPosition(0);
  THelpForm form;
  form.SetHTML(page);
  form.exec();
}
