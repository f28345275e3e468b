// The "Snomed Lookup" page over the real settings store and a real local
// database: loading and saving the settings, the modified bookkeeping with
// and without a controller, the test search, the refusal to add data to a
// filled database, a build on a pool thread whose status texts reach the
// main thread in order while the page stays usable, the page's place among
// the editor's frames and a round in the editor itself. A picture of the
// page is saved in the build folder's "screenshots".
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <future>
#include <optional>

#include "framework/app/services.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/statuslistener.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/dialogs.h"
#include "platform/mainthread.h"
#include "terminology/forms/snomedlitecombo.h"
#include "terminology/forms/snomedliteframe.h"
#include "terminology/forms/tests/snomedlite_fixture.h"
#include "transport/ui/configframes.h"

namespace {

using snomeduitest::SnomedLiteFixture;

Ref<ISnomedConfig> Snomed() { return GetFrameworkConfig()->GetSnomedConfig(); }

struct TBox {
  std::string text;
  uint32_t flags;
};

class Frame : public SnomedLiteFixture {
 protected:
  void SetUp() override {
    SnomedLiteFixture::SetUp();
    App();
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t flags) {
      boxes_.push_back({text, flags});
      return IDOK;
    });
    SetFileDialogHook([this](const TFileDialogRequest& request) {
      dialogs_.push_back(request);
      return folder_;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetFileDialogHook(nullptr);
    SnomedLiteFixture::TearDown();
  }
  // Made and set up the way the editor does it.
  std::unique_ptr<TFSnomedLite> NewPage(TConfigController* controller) {
    std::unique_ptr<TFSnomedLite> page(dynamic_cast<TFSnomedLite*>(CreateConfigPage(kSnomedLiteFrame)));
    page->SetFramework(GetFramework());
    page->SetController(controller);
    page->SetData(nullptr);
    return page;
  }
  static bool Listed(const TConfigController& controller, QWidget* page) {
    const auto& frames = controller.ModifiedFrames();
    return std::find(frames.begin(), frames.end(), page) != frames.end();
  }
  template <class W>
  static W* Child(QWidget* page, const char* name) {
    W* w = page->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  std::vector<TBox> boxes_;
  std::vector<TFileDialogRequest> dialogs_;
  std::optional<std::string> folder_;
};

TEST_F(Frame, LoadsModifiesAndSavesOnlyWhenChanged) {
  Snomed()->SetUseEmbedded(false);
  Snomed()->SetTablePath(dir_ + "db/");
  Build();
  TConfigController controller(nullptr);
  auto page = NewPage(&controller);
  page->resize(460, 300);
  Screenshot(page.get(), "snomedlite_frame");
  auto* embedded = Child<QCheckBox>(page.get(), "cbUseEmbedded");
  auto* path = Child<QLineEdit>(page.get(), "edDataPath");
  EXPECT_EQ(embedded->text().toStdString(), "Use Embedded Codes");
  EXPECT_FALSE(embedded->isChecked());
  EXPECT_EQ(path->text().toStdString(), dir_ + "db/");
  EXPECT_FALSE(page->Modified());
  EXPECT_FALSE(Listed(controller, page.get()));
  ASSERT_NE(page->SelectionCombo(), nullptr);
  EXPECT_EQ(page->SelectionCombo()->parentWidget(), Child<QWidget>(page.get(), "pnlSnomedRaft"));
  EXPECT_TRUE(Child<QWidget>(page.get(), "pnlSnomedRaft")->isHidden());
  for (auto [name, caption] : {std::pair{"btnTest", "Test Lookup"}, std::pair{"ebButton1", "Add Data Files"},
                               std::pair{"ebButton2", "Add AMT Data Files"}})
    EXPECT_EQ(Child<QPushButton>(page.get(), name)->text().toStdString(), caption);

  // Unchanged: Save writes nothing and leaves the database open.
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  manager->OpenDatabase();
  Snomed()->SetUseEmbedded(true);
  page->Save();
  EXPECT_TRUE(Snomed()->GetUseEmbedded());
  EXPECT_TRUE(dynamic_cast<TSnomedLiteManager*>(manager.get())->Opened());
  Snomed()->SetUseEmbedded(false);

  embedded->click();
  EXPECT_TRUE(page->Modified());
  EXPECT_TRUE(Listed(controller, page.get()));
  path->setText(QString::fromStdString(dir_ + "other/"));
  page->Cancel();  // nothing to undo in the store: nothing was written
  EXPECT_EQ(Snomed()->GetTablePath(), dir_ + "db/");
  page->Save();
  EXPECT_TRUE(Snomed()->GetUseEmbedded());
  EXPECT_EQ(Snomed()->GetTablePath(), dir_ + "other/");
  EXPECT_FALSE(page->Modified());
  EXPECT_FALSE(Listed(controller, page.get()));
  // Closed, so the next use opens the database at the new place.
  EXPECT_FALSE(dynamic_cast<TSnomedLiteManager*>(manager.get())->Opened());
}

TEST_F(Frame, APageWithoutAControllerKeepsItsState) {
  std::unique_ptr<TFSnomedLite> page(dynamic_cast<TFSnomedLite*>(CreateConfigPage(kSnomedLiteFrame)));
  page->SetFramework(GetFramework());
  page->SetData(nullptr);
  Child<QLineEdit>(page.get(), "edDataPath")->setText("elsewhere");
  EXPECT_FALSE(page->Modified());
}

TEST_F(Frame, TheFolderButtonFillsThePath) {
  TConfigController controller(nullptr);
  auto page = NewPage(&controller);
  folder_ = std::nullopt;
  QTest::mouseClick(Child<QWidget>(page.get(), "edDataPathButton"), Qt::LeftButton);
  EXPECT_FALSE(page->Modified());
  folder_ = dir_ + "chosen";
  QTest::mouseClick(Child<QWidget>(page.get(), "edDataPathButton"), Qt::LeftButton);
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[1].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(Child<QLineEdit>(page.get(), "edDataPath")->text().toStdString(), dir_ + "chosen");
  EXPECT_TRUE(Listed(controller, page.get()));
}

TEST_F(Frame, TestLookupHelpAndActivate) {
  TConfigController controller(nullptr);
  QPushButton help("Help");
  controller.HelpButton = &help;
  auto page = NewPage(&controller);
  QTest::mouseClick(Child<QPushButton>(page.get(), "btnTest"), Qt::LeftButton);
  Build();
  ReleaseSnomedLiteManager();  // the availability answer is remembered for a while
  QTest::mouseClick(Child<QPushButton>(page.get(), "btnTest"), Qt::LeftButton);
  page->Help();
  page->Activate();
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0].text, "False");
  EXPECT_EQ(boxes_[1].text, "True");
  EXPECT_EQ(boxes_[2].text, "No help currenly available!");
  EXPECT_FALSE(help.isEnabled());
  EXPECT_EQ(page->GetEditorValue(), 0);
}

TEST_F(Frame, AddingDataToAFilledDatabaseIsRefused) {
  Build();
  TConfigController controller(nullptr);
  auto page = NewPage(&controller);
  folder_ = DataFolder();
  QTest::mouseClick(Child<QPushButton>(page.get(), "ebButton1"), Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Data has already been loaded");
  EXPECT_EQ(boxes_[0].flags, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(dialogs_.empty());
  // The AMT check searches for its own concept, which this database lacks
  // (a new manager: the last answer is remembered for a while).
  ReleaseSnomedLiteManager();
  folder_ = std::nullopt;
  QTest::mouseClick(Child<QPushButton>(page.get(), "ebButton2"), Qt::LeftButton);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(dialogs_.size(), 1u);
}

// Holds the build at its first file until the test lets it go.
class TGate : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t) override {
    if (text.rfind("Snomed File", 0) == 0 && !held_) {
      held_ = true;
      reached.set_value();
      open.get_future().wait();
    }
  }
  std::promise<void> reached;
  std::promise<void> open;

 private:
  bool held_ = false;
};

TEST_F(Frame, ABuildRunsOnThePoolAndReportsOnTheMainThread) {
  WriteData(snomeduitest::Concepts());
  TConfigController controller(nullptr);
  auto page = NewPage(&controller);
  QWidget window;
  struct TSeen {
    std::string text;
    bool mainThread;
  };
  std::vector<TSeen> seen;
  Ref<TMainThreadStatusListener> bar(new TMainThreadStatusListener(
      &window, [&seen](const std::string& text, int32_t) { seen.push_back({text, IsMainThread()}); }));
  Ref<TGate> gate(new TGate);
  Ref<IStatusManager> status = GetFramework()->GetStatusManager();
  status->AddListener(bar);
  status->AddListener(gate);
  std::future<void> reached = gate->reached.get_future();

  folder_ = DataFolder();
  QTest::mouseClick(Child<QPushButton>(page.get(), "ebButton1"), Qt::LeftButton);
  // The click has returned while the build waits at its first file.
  ASSERT_EQ(reached.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  Ref<ISnomedLiteManager> manager;
  GetSnomedLiteManager(manager);
  EXPECT_TRUE(dynamic_cast<TSnomedLiteManager*>(manager.get())->Building());
  EXPECT_TRUE(page->isEnabled());
  gate->open.set_value();
  const bool finished = QTest::qWaitFor(
      [&] { return !seen.empty() && seen.back().text == "Finished building Snomed database"; }, 20000);
  status->RemoveListener(gate);
  status->RemoveListener(bar);
  bar->Detach();
  ASSERT_TRUE(finished);
  std::vector<std::string> texts;
  for (const TSeen& s : seen) {
    EXPECT_TRUE(s.mainThread) << s.text;
    texts.push_back(s.text);
  }
  const auto file = std::find(texts.begin(), texts.end(), "Snomed File concepts.rdt - 0 of 1");
  EXPECT_NE(file, texts.end());
  EXPECT_LT(file - texts.begin(), static_cast<long>(texts.size()) - 1);  // before the last text
  // A built database: the page's own test finds it now.
  ReleaseSnomedLiteManager();
  QTest::mouseClick(Child<QPushButton>(page.get(), "btnTest"), Qt::LeftButton);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back().text, "True");
}

TEST_F(Frame, ListedLastAmongTheApplicationsFrames) {
  RegisterApplicationConfigFrames();
  auto* list = dynamic_cast<TConfigItemList*>(GetFramework()->GetEditConfig().get());
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->Count(), 0);
  EXPECT_EQ(list->Item(list->Count() - 1).ClassName(), "TFSnomedLite");
  EXPECT_EQ(list->Item(list->Count() - 1).Caption(), "Snomed Lookup");
}

TEST_F(Frame, SavedAndCancelledInTheEditor) {
  RegisterApplicationConfigFrames();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Snomed()->SetUseEmbedded(true);
    bool applyOn = false;
    WhenModal([&](QWidget* form) {
      auto* embedded = form->findChild<QCheckBox*>("cbUseEmbedded");
      if (!embedded) return;
      embedded->click();
      applyOn = form->findChild<QPushButton*>("btnApply")->isEnabled();
      QTest::mouseClick(form->findChild<QPushButton*>(ok ? "btnOK" : "btnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(GetFramework()->GetEditConfig()->EditItem(kSnomedLiteFrame), ok);
    EXPECT_TRUE(applyOn);
    EXPECT_EQ(Snomed()->GetUseEmbedded(), !ok);
  }
}

}  // namespace
