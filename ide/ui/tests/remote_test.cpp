// Remote execution against a recording server on 127.0.0.1.
#include <QListWidget>
#include <cerrno>
#include <QTabWidget>
#include <QTreeView>

#include "framework/json/json.h"
#include "framework/net/tests/tsl_test_server.h"
#include "ide/ui/dataexplorer.h"
#include "ide/ui/editor.h"
#include "ide/ui/modelexplorer.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

using tsltest::Step;
using tsltest::TestServer;

// Content-Length is the body's size in bytes, which tells the client where the reply ends: the
// body "oops" announces 4, and an empty body announces 0 behind a full header.
std::string Reply(const std::string& body, const std::string& status = "200 OK") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The request must contain the blank line that ends the headers; the 4 steps over its two CR LF
// pairs.
std::string Body(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

class RemoteTest : public TLumoraTest {
 protected:
  void OpenFor(const TestServer& server) {
    Open();
    window->RemoteHost = "127.0.0.1:" + std::to_string(server.Port());
    SetEditorBytes(*window->ActiveMemo(), code);
  }
  TDataExplorerModel* Data() const {
    return static_cast<TDataExplorerModel*>(window->findChild<QTreeView*>("DataExplorer")->model());
  }

  // Quotes, line feed and tab need escaping in JSON, so comparing this with the parsed request
  // shows that the text survives the round trip; the closing tab shows that the end isn't trimmed.
  const std::string code = "context KZVMR::SinglePatient\n\"quoted\" and a tab\t";
};

TEST_F(RemoteTest, TheRequestBodyAndItsCounter) {
  TestServer server(std::vector<Step>{{Reply("{\"Results\":[{\"wasSuccessful\":true}]}"), Step::Close}});
  OpenFor(server);
  // The first run has an empty patient id and the second has "8". PatientId has to be sent both
  // times, as "" in the first.
  window->SetPIDText("");
  Act("actRemoteExecute")->trigger();
  window->SetPIDText("8");
  Act("actRemoteExecute")->trigger();
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "POST /rest/zudazv2/patientquery HTTP/1.1");
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string body = Body(requests[i]);
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body.back(), '\n');
    // The size check above keeps this index in range. A byte other than a line feed here means
    // that the body ends with exactly one.
    EXPECT_NE(body[body.size() - 2], '\n') << "one line feed";
    Ref<IJSONText> sent = TJSONText::CreateFromText(body);
    Ref<IJSONObject> root = sent->GetRoot()->GetAsObject();
    ASSERT_EQ(root->Count(), 3);
    // The names are read by position, so the order of the members is checked too, not just their
    // presence.
    EXPECT_EQ(root->GetName(0), "PatientId");
    EXPECT_EQ(root->GetName(1), "Debug");
    EXPECT_EQ(root->GetName(2), "Requests");
    EXPECT_EQ(sent->GetString(".PatientId"), i == 0 ? "" : "8");
    EXPECT_EQ(sent->GetString(".Debug"), "V");
    ASSERT_EQ(sent->GetArray(".Requests")->Count(), 1);
    Ref<IJSONObject> request = sent->GetObject(".Requests[0]");
    EXPECT_EQ(request->GetName(0), "RequestId");
    EXPECT_EQ(request->GetName(1), "ZudazCode");
    // The counter goes on within one window: the first request has id 1, the second id 2.
    EXPECT_EQ(request->GetString("RequestId"), std::to_string(i + 1));
    EXPECT_EQ(request->GetString("ZudazCode"), code);
  }
}

TEST_F(RemoteTest, RepliesAndFailures) {
  struct Row {
    const char* label;
    std::string reply;  // "" for a port nothing listens on
    std::string status;  // a trailing "*" matches any rest
    std::vector<std::string> messages;
    // nullptr means that the run must leave the page in front as it was.
    const char* front;
  } rows[] = {
      {"success", Reply(R"({"Results":[{"wasSuccessful":true,"count":3,"name":"x"}]})"), "Success.", {},
       "tsDataExplorer"},
      {"errors", Reply(R"({"Results":[{"wasSuccessful":false,"errors":["line 1: bad",7]}]})"), "Errors detected.",
       {"line 1: bad", "7"}, "tsMessages"},
      {"no errors", Reply(R"({"Results":[{"wasSuccessful":false,"errors":[]}]})"), "Errors detected.", {},
       "tsModelExplorer"},
      {"no errors member", Reply(R"({"Results":[{"wasSuccessful":false}]})"), "Errors detected.", {},
       "tsModelExplorer"},
      {"empty body", Reply(""), "Failed: empty response from server (probably access is restricted)", {}, nullptr},
      {"500", Reply("oops", "500 Internal Server Error"),
       "Failed: ZEV HTTP Client Response code #500, Internal Server Error", {}, nullptr},
      {"not JSON", Reply("<html>"), "Failed: *", {}, nullptr},
      {"no Results", Reply(R"({"Answers":[]})"), "Failed: *", {}, nullptr},
      {"no wasSuccessful", Reply(R"({"Results":[{}]})"), "Failed: *", {}, nullptr},
      // This system's text, not the socket layer's WinSock number.
      {"refused port", "", "Failed: Socket error in Connect (127.0.0.1,<port>): " + SysErrorMessage(ECONNREFUSED), {},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::unique_ptr<TestServer> server;
    // Only the "refused port" row has an empty string here. The "empty body" row gets a server,
    // since Reply("") still holds the status line and headers.
    if (!row.reply.empty()) server = std::make_unique<TestServer>(std::vector<Step>{{row.reply, Step::Close}});
    Open();
    const int port = server ? server->Port() : tsltest::ClosedPort();
    window->RemoteHost = "127.0.0.1:" + std::to_string(port);
    SetEditorBytes(*window->ActiveMemo(), code);
    const std::string before = Front();
    Act("actRemoteExecute")->trigger();
    const std::string status = window->StatusText();
    if (row.status.back() == '*') {
      const std::string prefix = row.status.substr(0, row.status.size() - 1);
      EXPECT_EQ(status.rfind(prefix, 0), 0u) << status;
      // A longer status means that a reason follows the prefix; its wording is left open.
      EXPECT_GT(status.size(), prefix.size()) << status;
    } else {
      std::string wanted = row.status;
      // The port is known only at run time, so it is filled in here; 6 is the length of "<port>".
      if (const size_t at = wanted.find("<port>"); at != std::string::npos) wanted.replace(at, 6, std::to_string(port));
      EXPECT_EQ(status, wanted);
    }
    // Errors needn't be strings: the number 7 in the "errors" row has to appear as the line "7".
    EXPECT_EQ(MessageLines(), row.messages);
    EXPECT_EQ(Shown("tsMessages"), !row.messages.empty());
    EXPECT_EQ(Front(), row.front ? row.front : before);
    Ref<IRTTIGlobals> globals = window->Models().ExplorerGlobals();
    ASSERT_TRUE(globals);
    // The remote table is expected after each row, the refused port included, so it can't depend
    // on a usable reply.
    EXPECT_TRUE(globals->FindMember("Remote", IRTTIPackage::IID));
    if (std::string(row.label) == "success") {
      ASSERT_TRUE(window->ActiveTab()->ResultObject);
      EXPECT_EQ(window->Run().GetViewObject(), window->ActiveTab()->ResultObject);
      std::vector<std::string> names;
      // Joins name and value, as in "count=3". The checks below search the list, so the order of
      // the rows doesn't matter.
      for (int i = 0; i < Data()->rowCount(); ++i) names.push_back(Data()->Text(Data()->index(i, 0), 0) + "=" +
                                                                     Data()->Text(Data()->index(i, 0), 2));
      EXPECT_NE(std::find(names.begin(), names.end(), "count=3"), names.end()) << testing::PrintToString(names);
      EXPECT_NE(std::find(names.begin(), names.end(), "name=x"), names.end()) << testing::PrintToString(names);
    } else {
      EXPECT_EQ(Data()->rowCount(), 0);
    }
    // The window goes before the server, which is destroyed at the end of the round, and the next
    // row starts with a new window.
    window.reset();
  }
}

TEST_F(RemoteTest, TheNextCompileGivesTheModelExplorerTheTabsSymbolsAgain) {
  TestServer server(std::vector<Step>{{Reply(R"({"Results":[{"wasSuccessful":false}]})"), Step::Close}});
  OpenFor(server);
  Act("actRemoteExecute")->trigger();
  ASSERT_TRUE(window->Models().ExplorerGlobals()->FindMember("Remote", IRTTIPackage::IID));
  // The tree shows the remote run's own table.
  auto roots = [this] {
    std::vector<std::string> names;
    TModelExplorerModel* model = window->Models().ModelExplorerModel();
    for (int r = 0; r < model->rowCount(); ++r) names.push_back(model->index(r, 0).data().toString().toStdString());
    return names;
  };
  const auto remote = roots();
  EXPECT_NE(std::find(remote.begin(), remote.end(), "Remote"), remote.end());
  SetEditorBytes(*window->ActiveMemo(), "1");
  window->Compiler().CompileZudaz(false);
  // The remote run put its own table in the explorer. A local compile has to put the tab's table
  // back, and the tree, read again through roots, has to show its packages.
  EXPECT_EQ(window->Models().ExplorerGlobals(), window->ActiveCompileContext()->SymbolTable);
  const auto names = roots();
  for (const char* name : {"Main", "System"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(RemoteTest, TheUrlIsPlainHttpUnlessTheHostNamesHttps) {
  Open();
  window->RemoteHost = "localhost:2511";
  EXPECT_EQ(window->Remote().RemoteUrl(), "http://localhost:2511/rest/zudazv2/patientquery");
  window->RemoteHost = "https://rules.example:8443";
  EXPECT_EQ(window->Remote().RemoteUrl(), "https://rules.example:8443/rest/zudazv2/patientquery");
}

}  // namespace
