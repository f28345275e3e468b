#include "config/launch/configwiki.h"

#include <atomic>
#include <cerrno>
#include <deque>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/interface.h"
#include "platform/mainthread.h"
#include "platform/process.h"

const char* const kConfigWikiBase = "http://help.zudaz.org/index.php/";

std::string ConfigHelpAddress(const std::string& programName, const std::string& item, const std::string& section) {
  std::string cleaned;
  for (const char c : item) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      cleaned.push_back(c);
    else if (c == ' ')
      cleaned.push_back('_');
  }
  std::string address = kConfigWikiBase + programName;
  if (item.empty() && section.empty()) return address;
  if (section.empty()) return address + "/" + cleaned;
  return address + "/" + section + "/" + cleaned;
}

namespace {

// How long an opener that ends with an error has to have run for its error
// to be the page's: xdg-open hands the page to a running browser or finds
// none at once, while a browser it runs itself (its generic road) goes on,
// and how that browser ends later says nothing about the page.
constexpr uint32_t kOpenerWait = 2000;
// setsid's exit code when the program it was to run is not there.
constexpr int kNotFound = 127;
constexpr uint32_t kHelpFailedMessage = 1;

// Plain text, not a std::string: a worker may still read it while the
// process ends and destroys its static objects.
constexpr char kFailed[] = "The help page could not be opened: ";

std::string Missing(const std::string& where) {
  return std::string(kFailed) + "xdg-open, which opens it in the desktop's browser, is not installed" + where;
}

// What an opener's exit code tells; "" when it opened the page.
std::string FailureOf(int code, const std::string& where) {
  if (code == 0) return "";
  if (code == kNotFound) return Missing(where);
  return std::string(kFailed) + (code == 3 ? "no web browser was found" : "xdg-open failed") + " (xdg-open exit code " +
         std::to_string(code) + ")" + where;
}

// A text travelling to the main thread with a post.
class TPostedText final : public IInterface {
 public:
  explicit TPostedText(std::string text) : Text(std::move(text)) {}
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    const int32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  const std::string Text;

 private:
  ~TPostedText() = default;
  std::atomic<int32_t> count_{0};
};

// On the main thread: the boxes one after another, never one over another
// (a modal box pumps the queue, which may bring the next failure).
void ShowFailure(const TPostedMessage& message) {
  static std::deque<std::string> waiting;
  static bool showing = false;
  const auto* text = static_cast<const TPostedText*>(message.Object.get());
  if (!text) return;
  waiting.push_back(text->Text);
  if (showing) return;
  showing = true;
  while (!waiting.empty()) {
    const std::string next = std::move(waiting.front());
    waiting.pop_front();
    try {
      MessageBox(next, ApplicationTitle(), MB_OK | MB_ICONERROR);
    } catch (...) {
      showing = false;
      throw;
    }
  }
  showing = false;
}

// The receiver of the openers' failures; made once and kept for the
// process's life, so that a worker can always post to it (the queue takes
// nothing once stopped at shutdown).
TWindowHandle FailureReceiver() {
  static const TWindowHandle receiver = AllocateReceiver(ShowFailure);
  return receiver;
}

}  // namespace

void TConfigWiki::OpenPage(const std::string& item, const std::string& section) {
  const std::string address = ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), item, section);
  const std::string where = ". Open it in a web browser: " + address;
  // In a session of its own (setsid), so that a browser it starts does not
  // share this program's terminal and its signals; without setsid, directly.
  std::unique_ptr<TChildProcess> opener;
  try {
    opener = std::make_unique<TChildProcess>("setsid", std::vector<std::string>{"-w", "xdg-open", address});
  } catch (const EProcessError&) {
    try {
      opener = std::make_unique<TChildProcess>("xdg-open", std::vector<std::string>{address});
    } catch (const EProcessError& e) {
      if (e.Error() == ENOENT) throw EWinExError(Missing(where), e.Error());
      throw EWinExError(std::string(kFailed) + "xdg-open could not start (" + e.Message() + ")" + where, e.Error());
    }
  }
  // The opener is waited for on a worker of its own, which owns all it
  // uses; the queue it posts to lives as long as the process. Still
  // running after the wait: a browser it started, left to run (and reaped
  // in the background once it ends).
  const TWindowHandle receiver = FailureReceiver();
  std::thread([opener = std::move(opener), where, receiver] {
    if (opener->Wait(kOpenerWait) != wrSignaled) return;
    const std::string failure = FailureOf(opener->ExitCode(), where);
    if (!failure.empty()) PostMessage(receiver, kHelpFailedMessage, Ref<IInterface>(new TPostedText(failure)), 0);
  }).detach();
}

void ShowConfigHelp(const std::string& item, const std::string& section) {
  TConfigWiki wiki;
  wiki.OpenPage(item, section);
}
