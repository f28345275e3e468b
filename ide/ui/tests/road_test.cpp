// The road of one IDE use on the shipped sample program and the sample
// extract: open it with an error put in, compile, fix, compile, load the
// patient "8" from file, execute, look at the result. Each step leaves a
// screenshot in the build tree, checked here and kept for a person to see.
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <set>

#include "ide/ui/dataexplorer.h"
#include "ide/ui/editor.h"
#include "ide/ui/modelexplorer.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

class RoadTest : public TLumoraTest {
 protected:
  void SetUp() override {
    TLumoraTest::SetUp();
    ClearZudazPackageCache();
    program.Write("nhin/getNHINdata.8.xml", TTestFolder::Read(NHIN_SAMPLE));
    settings.Write("tarvik.ini", "[Tarvik]\nVMRRootDir=" + program.File("nhin") + "\nRemotePID=1\n");
  }
  void TearDown() override {
    TLumoraTest::TearDown();
    ClearZudazPackageCache();
  }
  // Grabs the window, checks the picture and keeps it as name.png.
  void Screenshot(const std::string& name, const std::string& front) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Front(), front);
    window->repaint();
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "a picture of one colour";
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(SCREENSHOT_DIR) + "/road-" + name + ".png")));
  }

  TTestFolder program{"lumora-program"};
};

TEST_F(RoadTest, OpenCompileFixLoadExecute) {
  const std::string shipped = TTestFolder::Read(SAMPLE_PROGRAM);
  const std::string good = "Conditions->size()";
  ASSERT_NE(shipped.find(good), std::string::npos);
  std::string broken = shipped;
  broken.replace(broken.find(good), good.size(), "Conditions->sizes()");
  const std::string file = program.Write("patient_summary.zudaz", broken);

  Open();
  TDialogScript dialogs;
  dialogs.Answer(file);
  Act("actOpen")->trigger();  // File > Open compiles what it opens
  ASSERT_EQ(window->ActiveTab()->Caption(), "patient_summary.zudaz");
  auto* messages = window->findChild<QListWidget*>("CompilerMessages");
  ASSERT_GT(messages->count(), 0);
  const std::string first = messages->item(0)->text().toStdString();
  EXPECT_EQ(first.rfind("Error: line 2 offset ", 0), 0u) << first;
  EXPECT_EQ(window->ActiveMemo()->selectedText().toStdString(), "sizes");
  EXPECT_EQ(window->StatusText(), "ZUDAZ syntax is OK, but has compile errors.");
  Screenshot("1-compile-error", "tsMessages");

  // The fix, typed over the selected token.
  window->ActiveMemo()->replaceSelectedText("size");
  EXPECT_TRUE(window->ChangedSinceCompile);
  Act("actCompile")->trigger();
  EXPECT_EQ(window->StatusText(), "ZUDAZ is valid, no compile errors found in context of current model");
  EXPECT_EQ(messages->count(), 0);
  {
    // The Model Explorer lists the compile's packages, the record's among them.
    std::vector<std::string> names;
    TModelExplorerModel* model = window->Models().ModelExplorerModel();
    for (int r = 0; r < model->rowCount(); ++r) names.push_back(model->index(r, 0).data().toString().toStdString());
    for (const char* name : {"Main", "System", "KZVMR"})
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  Screenshot("2-compiled", "tsModelExplorer");

  auto* pid = window->findChild<QLineEdit*>("EditPID");
  pid->selectAll();
  QTest::keyClicks(pid, "8");
  window->findChild<QPushButton*>("btnLoadVMR")->click();
  ASSERT_TRUE(window->Run().LoadedVMR);
  Screenshot("3-record-loaded", "tsVMR");

  Act("actExecute")->trigger();
  Ref<IRTTIClassInstance> result = window->ActiveTab()->ResultObject;
  ASSERT_TRUE(result);
  auto* tree = window->findChild<QTreeView*>("DataExplorer");
  auto* model = static_cast<TDataExplorerModel*>(tree->model());
  std::map<std::string, std::string> rows;
  QModelIndex collection;
  for (int i = 0; i < model->rowCount(); ++i) {
    const QModelIndex index = model->index(i, 0);
    rows[model->Text(index, 0)] = model->Text(index, 1) + " " + model->Text(index, 2);
    if (model->Text(index, 0) == "_Result_[2]") collection = index;
  }
  EXPECT_EQ(rows["conditions"], "Integer 2") << testing::PrintToString(rows);
  EXPECT_EQ(rows["familyName"], "String SAMPLE") << testing::PrintToString(rows);
  ASSERT_TRUE(collection.isValid()) << testing::PrintToString(rows);
  tree->expand(collection);
  EXPECT_EQ(model->Text(model->index(0, 0, collection), 0), "[1]");
  EXPECT_EQ(model->Text(model->index(1, 0, collection), 0), "[2]");
  Screenshot("4-executed", "tsDataExplorer");
}

}  // namespace
