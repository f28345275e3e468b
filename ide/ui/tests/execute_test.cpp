// Executing on the loaded patient record or on test data, the record loads
// of the panel, and the data trees' rows.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <cerrno>
#include <filesystem>

#include "framework/core/framework.h"
#include "framework/net/tests/tsl_test_server.h"
#include "framework/settings/storeintf.h"
#include "ide/ui/dataexplorer.h"
#include "ide/ui/editor.h"
#include "ide/ui/tests/lumorafixture.h"
#include "models/patient_record/cache/vmrcache.h"

namespace {

using tsltest::TestConn;
using tsltest::TestServer;

// Runs the execute, load and view commands of the main window on a record file, on test data
// picked in a scripted dialog, or on a local HTTP service. ExecuteTest stores the sample as the
// file of PID 8 and points the settings there before a test opens the window. NetworkLoadTest adds
// a server and puts its address into the framework's global storage, where the load from the net
// finds it. A loaded record is held by Run().LoadedVMR; executing hands it to the tab as
// DataObject and leaves the outcome in ResultObject, which the data tree then shows.
constexpr char kRecordProgram[] =
    "context KZVMR::SinglePatient\n"
    "let conditions : Integer = Conditions->size()\n"
    "let xs : Sequence(Integer) = Sequence{4, 5, 6}\n"
    "conditions";
// Its context is the extract's root class, not the patient class of the program above. It
// therefore runs on test data and is refused on a loaded record.
constexpr char kExtractProgram[] =
    "context NHIN::results\n"
    "let one : Integer = 1\n"
    "one";

class ExecuteTest : public TLumoraTest {
 protected:
  // The settings file is written here because tests open the window later. The 8 in the record's
  // file name and the 8 of RemotePID have to agree, or no record is found.
  void SetUp() override {
    TLumoraTest::SetUp();
    ClearZudazPackageCache();
    sample = TTestFolder::Read(NHIN_SAMPLE);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so an unreadable sample is
    // reported here and not as a string of later failures.
    ASSERT_FALSE(sample.empty());
    records.Write("getNHINdata.8.xml", sample);
    settings.Write("tarvik.ini", "[Tarvik]\nVMRRootDir=" + records.Dir() + "\nRemotePID=8\n");
  }
  void TearDown() override {
    TLumoraTest::TearDown();
    ClearZudazPackageCache();
  }
  void OpenProgram(const std::string& text) {
    Open();
    SetEditorBytes(*window->ActiveMemo(), text);
    // Set by hand so that the text just put in counts as changed since the last compile.
    window->ChangedSinceCompile = true;
  }
  TDataExplorerModel* Model(const char* tree) const {
    // The cast is unchecked: pass the name of a tree whose model is a TDataExplorerModel, such as
    // DataExplorer or VMRExplorer.
    return static_cast<TDataExplorerModel*>(window->findChild<QTreeView*>(tree)->model());
  }
  // "name | class | data" of each row under parent.
  static std::vector<std::string> Rows(TDataExplorerModel* model, const QModelIndex& parent = {}) {
    std::vector<std::string> rows;
    // rowCount gives the rows handed out so far, so a long collection yields its first batch until
    // more is fetched.
    for (int i = 0; i < model->rowCount(parent); ++i) {
      const QModelIndex index = model->index(i, 0, parent);
      rows.push_back(model->Text(index, 0) + " | " + model->Text(index, 1) + " | " + model->Text(index, 2));
    }
    return rows;
  }
  // Compares the whole name column, so a collection is found with its count, as in "xs[3]". It
  // looks at the direct rows of parent, not deeper, and returns an invalid index if none matches.
  static QModelIndex Find(TDataExplorerModel* model, const std::string& name, const QModelIndex& parent = {}) {
    for (int i = 0; i < model->rowCount(parent); ++i) {
      const QModelIndex index = model->index(i, 0, parent);
      if (model->Text(index, 0) == name) return index;
    }
    return {};
  }
  static std::string Result(const Ref<IRTTIClassInstance>& results, const std::string& name) {
    Ref<IRTTIClassInstance> value = results ? results->GetPropertyByName(name) : nullptr;
    return value ? value->GetasString() : "<none>";
  }

  TTestFolder records{"lumora-records"};
  std::string sample;
};

TEST_F(ExecuteTest, ExecuteLoadsTheTypedPatientsRecordAndShowsTheResult) {
  OpenProgram(kRecordProgram);
  // Opening a program loads no record, so the one found after the command was loaded by Execute
  // itself.
  ASSERT_FALSE(window->Run().LoadedVMR);
  Act("actExecute")->trigger();
  ASSERT_TRUE(window->Run().LoadedVMR) << window->StatusText();
  TMemoTabSheet* tab = window->ActiveTab();
  EXPECT_EQ(tab->DataObject, window->Run().LoadedVMR);
  EXPECT_EQ(Result(tab->ResultObject, "conditions"), "2");
  EXPECT_EQ(Front(), "tsDataExplorer");
  EXPECT_EQ(window->Run().GetViewObject(), tab->ResultObject);
  TDataExplorerModel* data = Model("DataExplorer");
  const std::vector<std::string> rows = Rows(data);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "conditions | Integer | 2"), rows.end())
      << testing::PrintToString(rows);
  // A collection of three: its count in the name, its elements numbered from 1.
  const QModelIndex xs = Find(data, "xs[3]");
  ASSERT_TRUE(xs.isValid()) << testing::PrintToString(rows);
  EXPECT_TRUE(data->hasChildren(xs));
  // Compares the complete list, so an extra row or another order fails as well.
  EXPECT_EQ(Rows(data, xs), (std::vector<std::string>{"[1] | Integer | 4", "[2] | Integer | 5", "[3] | Integer | 6"}));

  // Each run makes its own result class.
  Ref<IRTTIClass> first = tab->ResultObject->GetInstanceType();
  Act("actExecute")->trigger();
  EXPECT_EQ(tab->ResultObject->GetInstanceType()->GetName(), "ZUDAZ_Results");
  // The variable first still holds the old class, so its address cannot have been reused, and
  // unequal pointers mean a new class.
  EXPECT_NE(tab->ResultObject->GetInstanceType(), first);

  // View Data shows the record, View Result the result again, Convert to JSON writes the view.
  Act("actViewData")->trigger();
  EXPECT_EQ(window->Run().GetViewObject(), window->Run().LoadedVMR);
  // The tree has one top-level row for each property of the record's class.
  EXPECT_EQ(Model("DataExplorer")->rowCount(), window->Run().LoadedVMR->GetInstanceType()->GetPropertyCount());
  Act("actViewResult")->trigger();
  Act("actToJSON")->trigger();
  EXPECT_EQ(Front(), "tsOutput");
  const std::string json = window->findChild<QPlainTextEdit*>("MemoOutput")->toPlainText().toStdString();
  // The lower-case name is the program's own variable; the record's property is spelt
  // "Conditions".
  EXPECT_NE(json.find("\"conditions\""), std::string::npos) << json;
}

TEST_F(ExecuteTest, TheVMRTreeShowsAFailingConversionInItsRow) {
  // The sample with its allergy type a word where a letter belongs.
  const std::string type = "<adverseEventType value=\"D\"/>";
  std::string broken = sample;
  // Checked first because std::string::replace throws out_of_range when it is given npos as its
  // position.
  ASSERT_NE(broken.find(type), std::string::npos);
  broken.replace(broken.find(type), type.size(), "<adverseEventType value=\"DRUG\"/>");
  // Overwrites the file written by SetUp before anything is loaded, so the load for PID 8 reads
  // the broken text.
  records.Write("getNHINdata.8.xml", broken);
  OpenProgram(kRecordProgram);
  TBoxScript boxes;
  Act("actLoadVMR")->trigger();
  // The load succeeds in spite of the bad value: the conversion runs when the property is read, so
  // the error stays in that property's row.
  ASSERT_TRUE(window->Run().LoadedVMR);
  EXPECT_EQ(Front(), "tsVMR");
  TDataExplorerModel* vmr = Model("VMRExplorer");
  EXPECT_EQ(vmr->rowCount(), window->Run().LoadedVMR->GetInstanceType()->GetPropertyCount());
  // Reading the allergies raises; the row says why.
  const QModelIndex allergies = Find(vmr, "Allergies");
  ASSERT_TRUE(allergies.isValid()) << testing::PrintToString(Rows(vmr));
  EXPECT_EQ(vmr->Text(allergies, 2), "<null: nhin allergy event type \"DRUG\" unknown>");
  EXPECT_FALSE(vmr->hasChildren(allergies));
  // The failed conversion is told in the tree and must not open a box as well.
  EXPECT_TRUE(boxes.asked.empty());
  // Conditions convert: two of them.
  const QModelIndex conditions = Find(vmr, "Conditions[2]");
  ASSERT_TRUE(conditions.isValid()) << testing::PrintToString(Rows(vmr));
  EXPECT_EQ(vmr->rowCount(conditions), 2);
  EXPECT_EQ(vmr->Text(vmr->index(0, 0, conditions), 0), "[1]");

  // A changed id forgets the record at once.
  window->findChild<QLineEdit*>("EditPID")->setText("9");
  // Setting the text is enough; no load command has run in between.
  EXPECT_FALSE(window->Run().LoadedVMR);
  // The same model object is asked as before: it is emptied in place, not replaced.
  EXPECT_EQ(vmr->rowCount(), 0);
  EXPECT_TRUE(window->SettingsChanged);
}

TEST_F(ExecuteTest, TheSameIdTwiceIsReadOnceAMissingFileIsToldAndGivesAnEmptyTab) {
  Open();
  window->Run().LoadVMRFromFile();
  Ref<IRTTIClassInstance> first = window->Run().LoadedVMR;
  ASSERT_TRUE(first);
  // With the file gone a second read could not succeed, so getting the same object back shows that
  // the loaded record was kept.
  std::filesystem::remove(records.File("getNHINdata.8.xml"));
  window->Run().LoadVMRFromFile();
  EXPECT_EQ(window->Run().LoadedVMR, first);

  // There is a file for PID 8 and none for 77, so this load has to fail.
  window->SetPIDText("77");
  TBoxScript boxes;
  Act("actLoadVMR")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].text, "No record file for PID 77 in " + records.Dir());
  EXPECT_EQ(boxes.asked[0].caption, "Load VMR");
  EXPECT_FALSE(window->Run().LoadedVMR);
  // The record tab comes to the front after a failed load too, with an empty tree.
  EXPECT_EQ(Front(), "tsVMR");
  EXPECT_TRUE(Info()->isTabVisible(Info()->indexOf(window->findChild<QWidget*>("tsVMR"))));
  EXPECT_EQ(Model("VMRExplorer")->rowCount(), 0);
}

TEST_F(ExecuteTest, ThePanelAndTheVMRTabOnlyWhileACacheIsRegistered) {
  Open();
  auto* panel = window->findChild<QWidget*>("PIDPanel");
  // The index can be reused below because hiding a tab leaves it in the tab widget at its place.
  const int vmr = Info()->indexOf(window->findChild<QWidget*>("tsVMR"));
  EXPECT_TRUE(panel->isVisible());
  // Holds on to the registered cache while it is unregistered, so that the same one can be put
  // back for the tests that follow.
  Ref<IVMRCacheSingleton> cache = GetVMRCache();
  SetVMRCache(nullptr);
  // Called by hand after the registration changes, here and after the cache is put back, to bring
  // the panel and the tab up to date.
  window->Run().RefreshVMRView();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(Info()->isTabVisible(vmr));
  TBoxScript boxes;
  // The action can still be triggered while the panel is hidden, and it then answers with a box.
  Act("actLoadVMR")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].text, "No VMR cache registered.");
  SetVMRCache(cache);
  window->Run().RefreshVMRView();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(Info()->isTabVisible(vmr));
}

TEST_F(ExecuteTest, WithoutARecordTestDataIsAskedForOnceAndReused) {
  const std::string data = files.Write("extract.xml", sample);
  OpenProgram(kExtractProgram);
  // With the PID left at 8 the command would load the record instead of asking for test data.
  window->SetPIDText("");
  TDialogScript dialogs;
  // One answer is queued for the first run; the second run must do without a dialog.
  dialogs.Answer(data);
  Act("actExecute")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].Title, "Open Test Data");
  EXPECT_EQ(dialogs.asked[0].Filter, "XML Instance files (*.xml)|*.xml");
  TMemoTabSheet* tab = window->ActiveTab();
  EXPECT_EQ(tab->TestDataFile, data);
  ASSERT_TRUE(tab->DataObject);
  EXPECT_EQ(tab->DataObject->GetInstanceType()->GetName(), "results");
  EXPECT_EQ(Result(tab->ResultObject, "one"), "1");
  Ref<IRTTIClassInstance> read = tab->DataObject;
  Act("actExecute")->trigger();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // The very same object, so the data was reused and not read again from the file.
  EXPECT_EQ(tab->DataObject, read);

  // Cancelled: nothing runs.
  tab->DataObject = nullptr;
  // Clears the earlier result, so that the check at the end cannot be met or broken by what the
  // first runs left.
  tab->ResultObject = nullptr;
  // Without a data object the command asks again, although a test data file was chosen before. The
  // script has no answer left, which counts as cancelling.
  Act("actExecute")->trigger();
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_FALSE(tab->ResultObject);
}

TEST_F(ExecuteTest, ARecordOfAnotherClassThanTheContextIsRefused) {
  OpenProgram(kExtractProgram);
  // Loads the record of PID 8 before executing; its class is the patient class, while the program
  // expects results.
  window->Run().LoadVMRFromFile();
  ASSERT_TRUE(window->Run().LoadedVMR);
  TBoxScript boxes;
  Act("actExecute")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].text, "Loaded data model does not match Zudaz context class");
  EXPECT_EQ(boxes.asked[0].caption, "Execute Zudaz");
  EXPECT_FALSE(window->ActiveTab()->ResultObject);
}

TEST_F(ExecuteTest, ReadTestDataTakesAClassOrAPackagesRoot) {
  OpenProgram(kExtractProgram);
  // The symbol table used below comes from this compile, so it has to succeed first.
  ASSERT_TRUE(window->Compiler().CompileZudaz(false));
  Ref<IRTTIGlobals> globals = window->ActiveCompileContext()->SymbolTable;
  Ref<IRTTIClass> results = globals->FindClass("results");
  ASSERT_TRUE(results);
  const std::string data = files.Write("extract.xml", sample);
  const std::string missing = "package does not contain the required class \"InfrastructureRoot\"";
  TBoxScript boxes;
  TDialogScript dialogs;
  // The menu's command with nothing selected in the Model Explorer.
  ASSERT_FALSE(window->findChild<QTreeView*>("ModelExplorer")->currentIndex().isValid());
  Act("actReadTestData")->trigger();
  // The system package lacks the required root class, which gives the second message.
  window->Run().ReadTestDataFor(globals->GetSystemPackage());
  // A property is neither a package nor a class and gets the same message as an empty selection.
  window->Run().ReadTestDataFor(results->GetPropertyByIndex(0));
  ASSERT_EQ(boxes.asked.size(), 3u);
  EXPECT_EQ(boxes.asked[0].text, "please select a package or class from the Model explorer");
  EXPECT_EQ(boxes.asked[1].text, missing);
  EXPECT_EQ(boxes.asked[2].text, "please select a package or class from the Model explorer");
  for (const TAskedBox& box : boxes.asked) EXPECT_EQ(box.caption, "Read Test Data");
  // The three refusals came before a file was asked for; the answer is queued after this check.
  EXPECT_TRUE(dialogs.asked.empty());
  dialogs.Answer(data);
  window->Run().ReadTestDataFor(results);
  ASSERT_TRUE(window->ActiveTab()->DataObject);
  EXPECT_EQ(window->Run().GetViewObject(), window->ActiveTab()->DataObject);
  EXPECT_EQ(Front(), "tsDataExplorer");
}

// The record service on 127.0.0.1: each operation answered with its reply
// root, getNhinData with the sample; or every request with a 500.
class NetworkLoadTest : public ExecuteTest {
 protected:
  // The storage belongs to the framework, not to the window, so both sections are erased before
  // and after a test. Otherwise a service address or cache setting could reach the next one.
  void SetUp() override {
    ExecuteTest::SetUp();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
  }
  void TearDown() override {
    ExecuteTest::TearDown();
    Storage()->EraseSection("STAVREL");
    Storage()->EraseSection("VMR_CACHE");
  }
  static Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }
  // The connection stays open for further requests, so Content-Length is what tells the client
  // where the body ends. It is taken from the body and cannot drift from it.
  static std::string Reply(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  // Needed because the extract travels as text inside an element. It works character by character,
  // so the ampersand of an added "&lt;" is not escaped a second time.
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '&') out += "&amp;";
      else if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else out += c;
    }
    return out;
  }
  // Stores the server's address before it returns, so call it ahead of the load command. Keep the
  // returned pointer for as long as requests are expected, because the server ends with it.
  std::unique_ptr<TestServer> Service(bool failing) {
    auto server = std::make_unique<TestServer>([this, failing](TestConn& c) {
      for (;;) {
        const std::string request = c.ReadRequest();
        // An empty request means that the client has closed the connection, which ends the loop.
        if (request.empty()) return;
        if (failing) {
          c.Send(Reply("no", "500 Internal Server Error"));
          continue;
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        // 14 is the length of "/Stavrel.asmx/", so start is the first character of the operation's
        // name.
        const size_t start = line.find("/Stavrel.asmx/") + 14;
        // The name ends at a question mark or a space: "/Stavrel.asmx/login?a=b HTTP/1.1" gives
        // "login".
        const std::string op = line.substr(start, line.find_first_of("? ", start) - start);
        // These operations are answered with an empty root element of the given name; one that is
        // not listed gets "<Unknown/>".
        static const std::map<std::string, std::string> roots = {{"connect", "DataSourceArray"},
                                                                 {"login", "UserTO"},
                                                                 {"select", "PatientTO"},
                                                                 {"disconnect", "TaggedTextArray"}};
        if (op == "getNhinData")
          c.Send(Reply("<TaggedTextArray><results><TaggedText><text>" + Escaped(LargeExtract()) +
                       "</text></TaggedText></results></TaggedTextArray>"));
        else
          c.Send(Reply("<" + (roots.count(op) ? roots.at(op) : std::string("Unknown")) + "/>"));
      }
    });
    Storage()->WriteString("STAVREL", "BASEADDRESS", server->Url("/Stavrel.asmx"));
    return server;
  }
  // The sample with a megabyte of comment before its end: read in several steps.
  std::string LargeExtract() const {
    std::string large = sample;
    // Goes before the last closing tag, so the comment lies inside the root and the document stays
    // well formed. Its 1 << 20 characters, 1048576 bytes, change the size and not the data.
    large.insert(large.rfind("</results>"), "<!--" + std::string(1 << 20, 'x') + "-->");
    return large;
  }
  // What the status bar and the progress bar showed.
  void Watch() {
    // Connects to the window's status bar, so call it after the program is opened and before the
    // command whose messages are wanted.
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                     [this](const QString& text) { status.push_back(text.toStdString()); });
  }
  std::vector<std::string> status;
};

TEST_F(NetworkLoadTest, PhasesInOrderBytesRisingTheBarHiddenAtTheEnd) {
  auto server = Service(false);
  OpenProgram(kRecordProgram);
  Watch();
  std::vector<int> bytes;
  Act("actLoadVMR")->trigger();  // makes the bar
  auto* bar = window->findChild<QProgressBar*>("LoadProgress");
  ASSERT_TRUE(bar);
  // The bar exists since the first load, so it can be watched now; valueChanged is sent when the
  // value differs from the last one.
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { bytes.push_back(value); });
  // Drops the messages of the first load, leaving those of the load from the net.
  status.clear();
  window->SetPIDText("9");  // not cached yet
  TBoxScript boxes;
  Act("actLoadVMRfromNet")->trigger();
  // Reports the text of an unexpected box first, so the reason is known when the next check stops
  // the test.
  for (const TAskedBox& box : boxes.asked) ADD_FAILURE() << box.text;
  ASSERT_TRUE(window->Run().LoadedVMR);
  EXPECT_EQ(Front(), "tsVMR");
  // Repeats in a row are folded: "Reading record" shown twice counts once, while a phase that came
  // back later would appear again.
  std::vector<std::string> phases;
  for (const std::string& s : status)
    if (phases.empty() || phases.back() != s) phases.push_back(s);
  // The phases as they came, then none left behind.
  EXPECT_EQ(phases,
            (std::vector<std::string>{"Logging in", "Selecting patient", "Fetching record", "Reading record", ""}));
  ASSERT_GE(bytes.size(), 2u);
  // Equal neighbours pass, a step back does not; a bar reset to zero at the end would fail here.
  EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
  EXPECT_GT(bytes.back(), bytes.front());
  EXPECT_FALSE(bar->isVisible());
  // Null means that no override cursor is left, so the waiting cursor was taken back as often as
  // it was set.
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(NetworkLoadTest, AFailingServiceShowsTheBoxAndKeepsTheRecord) {
  OpenProgram(kRecordProgram);
  // Brings the record of PID 8 into the cache, so the first load from the net below needs no
  // service.
  window->Run().LoadVMRFromFile();
  Ref<IRTTIClassInstance> kept = window->Run().LoadedVMR;
  ASSERT_TRUE(kept);
  auto server = Service(true);
  // Another cache entry is asked for: a new id, then back to the loaded record's.
  TBoxScript boxes;
  Act("actLoadVMRfromNet")->trigger();  // the cached record answers
  EXPECT_TRUE(boxes.asked.empty());
  window->SetPIDText("12");
  // A changed id drops the loaded record. It is put back by hand, so that there is something for
  // the failed load to keep.
  window->Run().SetLoadedVMR(kept);
  Act("actLoadVMRfromNet")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  // A search that may start no later than position 0 tests for the prefix; what follows it is not
  // compared.
  EXPECT_EQ(boxes.asked[0].text.rfind("Web Service Failure: ", 0), 0u) << boxes.asked[0].text;
  EXPECT_EQ(window->Run().LoadedVMR, kept);
  EXPECT_FALSE(QApplication::overrideCursor());
  EXPECT_FALSE(window->findChild<QProgressBar*>("LoadProgress")->isVisible());
}

// A record service nothing listens on: the box gives this system's reason,
// not the socket layer's WinSock number.
TEST_F(NetworkLoadTest, ARefusedConnectionReadsAsThisSystemsError) {
  const int port = tsltest::ClosedPort();
  // No server is made in this test, so the address is stored here as Service would do it.
  Storage()->WriteString("STAVREL", "BASEADDRESS", "http://127.0.0.1:" + std::to_string(port) + "/Stavrel.asmx");
  OpenProgram(kRecordProgram);
  window->SetPIDText("12");
  TBoxScript boxes;
  Act("actLoadVMRfromNet")->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  // The reason is built from the system's own error text, so the check does not depend on the
  // platform's wording.
  EXPECT_EQ(boxes.asked[0].text, "Web Service Failure: Socket error in Connect (127.0.0.1," + std::to_string(port) +
                                     "): " + SysErrorMessage(ECONNREFUSED));
}

}  // namespace
