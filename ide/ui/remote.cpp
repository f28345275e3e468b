// Remote execution: the active editor's text and the patient id as one JSON
// request to the remote ZUDAZ server; its result or its errors shown here.
// The patient id and the code travel as the server speaks them: plain HTTP
// without a login, unless window_.RemoteHost names an "https://" address.
#include "ide/ui/remote.h"

#include <QListWidget>
#include <exception>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/json/json.h"
#include "framework/net/tsl_http.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/neterrors.h"
#include "ide/ui/editor.h"
#include "ide/ui/execute.h"
#include "ide/ui/lumora.h"
#include "ide/ui/modelcommands.h"
#include "ide/ui/modelexplorer.h"
#include "ide/ui/memotabsheet.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"

namespace {
constexpr const char* kQueryPath = "/rest/zudazv2/patientquery";
// Without an answer in this time the request fails rather than holding the window.
constexpr int32_t kRemoteTimeout = 120000;  // ms

// Called inside the request's try block, so an exception let out here would show a good reply as
// "Failed".
void LogReply(const std::string& reply) {
  try {
    if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(5, "Remote Zudaz Server Rseponse", reply);
  } catch (const std::exception&) {
    // No framework, no log.
  }
}
}  // namespace

TRemoteCommands::TRemoteCommands(TLumora& window) : QObject(&window), window_(window) {
  window.Bind("actRemoteExecute", [this] { RemoteExecuteZudaz(); });
}

// Counts up before use: with the counter at 0 the first id is "1".
std::string TRemoteCommands::NextRequestId() { return std::to_string(++RequestCounter); }

std::string TRemoteCommands::RemoteUrl() const {
  // rfind with position 0 can only match at the start, so this tests for a prefix. A host with
  // either scheme is used as it stands.
  const bool hasScheme = window_.RemoteHost.rfind("https://", 0) == 0 || window_.RemoteHost.rfind("http://", 0) == 0;
  return (hasScheme ? window_.RemoteHost : "http://" + window_.RemoteHost) + kQueryPath;
}

// Runs to the end on the calling thread: it shows an empty "Remote" package, posts the request,
// then shows the result, the server's errors or the failure in the status line. Without an active
// editor it changes nothing.
void TRemoteCommands::RemoteExecuteZudaz() {
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab || !tab->Memo) return;
  Ref<IRTTIGlobals> globals = TRTTIGlobals::Create();
  Ref<IRTTIPackage> remote(new TRTTIPackage("Remote"));
  globals->AddMember(remote);
  window_.Models().SetExplorerGlobals(globals);
  window_.Models().RefreshModelExplorer();

  // Named so that it lives until the method returns, on each way out; an unnamed one would be
  // released at once.
  const Ref<IInterface> wait = HourglassCursor();
  TtslHTTPClient http;
  http.SetTimeout(kRemoteTimeout);

  Ref<IJSONText> document(new TJSONText());
  document->SetString(".PatientId", window_.GetPIDText());
  document->SetString(".Debug", "V");
  Ref<IJSONArray> requests(new TJSONArray());
  document->SetArray(".Requests", requests);
  Ref<IJSONObject> request(new TJSONObject());
  request->AddString("RequestId", NextRequestId());
  request->AddString("ZudazCode", EditorBytes(*tab->Memo));
  requests->Add(request);

  const std::string url = RemoteUrl();
  window_.SetStatusText("Request to " + url);
  try {
    // The previous result and messages go before the request is sent, so a failure doesn't leave
    // them standing as if they belonged to this run.
    window_.Run().SetResultView(nullptr);
    window_.Pages().CompilerMessages->clear();
    const std::string reply = http.PostText(url, document->GetText() + "\n");
    LogReply(reply);
    // Checked before parsing, so that an empty reply gets its own message instead of a JSON error.
    if (reply.empty()) {
      window_.SetStatusText("Failed: empty response from server (probably access is restricted)");
    } else {
      Ref<IJSONText> answer = TJSONText::CreateFromText(reply);
      // One request was sent, so its answer is the first result.
      Ref<IJSONObject> result = answer->GetObject(".Results[0]");
      if (result->GetBoolean("wasSuccessful")) {
        window_.SetStatusText("Success.");
        window_.BringToFront(window_.Pages().DataExplorer);
        // The model's nodes don't read their children a second time. It is emptied before the
        // package goes to CreateFromJSON and refreshed afterwards, so the tree is built anew.
        window_.Models().ModelExplorerModel()->SetGlobals(nullptr);
        tab->ResultObject = TOCLAny::CreateFromJSON(result, nullptr, remote);
        window_.Run().SetResultView(tab->ResultObject);
        window_.Models().RefreshModelExplorer();
      } else {
        window_.SetStatusText("Errors detected.");
        // Without an "errors" member the list stays empty.
        if (Ref<IJSONArray> errors = result->FindArray("errors")) {
          for (int32_t i = 0; i < errors->Count(); ++i) {
            Ref<IJSONValue> error = errors->GetItem(i);
            // A null entry becomes an empty line and a string is shown without quotes. Anything
            // else, such as an object with a line and a text, is shown as its JSON.
            const std::string text = !error                            ? std::string()
                                     : error->IsValueType(jt_string) ? error->GetAsString()
                                                                     : error->ToJSON();
            window_.Pages().CompilerMessages->addItem(ToQString(text));
          }
        }
        // Messages comes to the front only when there is something to read in it; otherwise the
        // Model Explorer does.
        window_.BringToFront(window_.Pages().CompilerMessages->count() > 0 ? window_.Pages().Messages : window_.Pages().ModelExplorer);
      }
    }
  } catch (const EtslHTTPProtocolException& e) {
    // Handlers are tried in order, so this one stands before the general one. It shows the
    // response text where the other shows what().
    window_.SetStatusText("Failed: " + e.ResponseText());
  } catch (const std::exception& e) {
    window_.SetStatusText("Failed: " + WithSocketErrorTexts(e.what()));
  }
  // Reached after success, reported errors and caught exceptions alike; only the early return
  // without an editor skips it.
  window_.ShowInfoTabsWithLines();
}
