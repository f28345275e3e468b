// Remote execution: the active editor's text and the patient id as one JSON
// request to the remote ZUDAZ server; its result or its errors shown here.
// The patient id and the code travel as the server speaks them: plain HTTP
// without a login, unless RemoteHost names an "https://" address.
#include <QListWidget>
#include <exception>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/json/json.h"
#include "framework/net/tsl_http.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/ui/editor.h"
#include "ide/ui/lumora.h"
#include "ide/ui/modelexplorer.h"
#include "ide/ui/memotabsheet.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"

namespace {
constexpr const char* kQueryPath = "/rest/zudazv2/patientquery";
// Without an answer in this time the request fails rather than holding the window.
constexpr int32_t kRemoteTimeout = 120000;  // ms

void LogReply(const std::string& reply) {
  try {
    if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(5, "Remote Zudaz Server Rseponse", reply);
  } catch (const std::exception&) {
    // No framework, no log.
  }
}
}  // namespace

std::string TLumora::NextRequestId() { return std::to_string(++RequestCounter); }

std::string TLumora::RemoteUrl() const {
  const bool hasScheme = RemoteHost.rfind("https://", 0) == 0 || RemoteHost.rfind("http://", 0) == 0;
  return (hasScheme ? RemoteHost : "http://" + RemoteHost) + kQueryPath;
}

void TLumora::RemoteExecuteZudaz() {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab || !tab->Memo) return;
  Ref<IRTTIGlobals> globals = TRTTIGlobals::Create();
  Ref<IRTTIPackage> remote(new TRTTIPackage("Remote"));
  globals->AddMember(remote);
  SetExplorerGlobals(globals);
  RefreshModelExplorer();

  const Ref<IInterface> wait = HourglassCursor();
  TtslHTTPClient http;
  http.SetTimeout(kRemoteTimeout);

  Ref<IJSONText> document(new TJSONText());
  document->SetString(".PatientId", GetPIDText());
  document->SetString(".Debug", "V");
  Ref<IJSONArray> requests(new TJSONArray());
  document->SetArray(".Requests", requests);
  Ref<IJSONObject> request(new TJSONObject());
  request->AddString("RequestId", NextRequestId());
  request->AddString("ZudazCode", EditorBytes(*tab->Memo));
  requests->Add(request);

  const std::string url = RemoteUrl();
  SetStatusText("Request to " + url);
  try {
    SetResultView(nullptr);
    compilerMessages_->clear();
    const std::string reply = http.PostText(url, document->GetText() + "\n");
    LogReply(reply);
    if (reply.empty()) {
      SetStatusText("Failed: empty response from server (probably access is restricted)");
    } else {
      Ref<IJSONText> answer = TJSONText::CreateFromText(reply);
      Ref<IJSONObject> result = answer->GetObject(".Results[0]");
      if (result->GetBoolean("wasSuccessful")) {
        SetStatusText("Success.");
        BringToFront(tsDataExplorer_);
        modelExplorerModel_->SetGlobals(nullptr);
        tab->ResultObject = TOCLAny::CreateFromJSON(result, nullptr, remote);
        SetResultView(tab->ResultObject);
        RefreshModelExplorer();
      } else {
        SetStatusText("Errors detected.");
        // Without an "errors" member the list stays empty.
        if (Ref<IJSONArray> errors = result->FindArray("errors")) {
          for (int32_t i = 0; i < errors->Count(); ++i) {
            Ref<IJSONValue> error = errors->GetItem(i);
            const std::string text = !error                            ? std::string()
                                     : error->IsValueType(jt_string) ? error->GetAsString()
                                                                     : error->ToJSON();
            compilerMessages_->addItem(ToQString(text));
          }
        }
        BringToFront(compilerMessages_->count() > 0 ? tsMessages_ : tsModelExplorer_);
      }
    }
  } catch (const EtslHTTPProtocolException& e) {
    SetStatusText("Failed: " + e.ResponseText());
  } catch (const std::exception& e) {
    SetStatusText(std::string("Failed: ") + e.what());
  }
  ShowInfoTabsWithLines();
}
