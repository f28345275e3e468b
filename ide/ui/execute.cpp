// Executing the active tab's program on the loaded record or test data, the
// data explorers' views, and the commands of compiling, executing, the
// record panel and remote execution.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeView>
#include <functional>

#include "ide/common_ui/connectguarded.h"
#include "framework/json/json.h"
#include "framework/ui/memotextfile.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "framework/xml/xmltext.h"
#include "ide/ui/dataexplorer.h"
#include "ide/guard.h"
#include "ide/common_ui/filedialogs.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "platform/dialogs.h"
#include "platform/streams.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

namespace {
// Runs a command on a double-click with the clicked point, before the
// widget moves its caret there.
class TDoubleClickFilter : public QObject {
 public:
  TDoubleClickFilter(QObject* owner, std::function<void(const QPoint&)> command)
      : QObject(owner), command_(std::move(command)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick)
      command_(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }

 private:
  std::function<void(const QPoint&)> command_;
};
}  // namespace

void TLumora::BuildRunActions() {
  OnAction("actCompile", [this] { CompileZudaz(false); });
  OnAction("actBuildAll", [this] { CompileZudaz(true); });
  OnAction("actExecute", [this] { ExecuteZudaz(); });
  OnAction("actRemoteExecute", [this] { RemoteExecuteZudaz(); });
  OnAction("actLoadVMR", [this] { LoadVMRFromFile(); });
  OnAction("actLoadVMRfromNet", [this] { LoadVMRFromNet(); });
  OnAction("actViewData", [this] {
    if (TMemoTabSheet* tab = ActiveTab()) SetResultView(tab->DataObject);
  });
  OnAction("actViewResult", [this] {
    if (TMemoTabSheet* tab = ActiveTab()) SetResultView(tab->ResultObject);
  });
  OnAction("actToJSON", [this] {
    Ref<IRTTIClassInstance> view = GetViewObject();
    if (!view) return;
    Ref<IJSONText> text(new TJSONText(view->GetasCompactJSON()));
    outputFile_->Clear();
    memoOutput_->setPlainText(ToQString(text->GetText()));
    ShowInfoTab(tsOutput_, true);
    BringToFront(tsOutput_);
  });
  ConnectGuarded(compilerMessages_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item) ShowCompilerMessage(FromQString(item->text()), true);
  });
  auto* filter = new TDoubleClickFilter(memoOutput_, [this](const QPoint& at) {
    const QTextCursor caret = memoOutput_->cursorForPosition(at);
    if (caret.blockNumber() < memoOutput_->document()->blockCount())
      RunGuarded([&] { ShowCompilerMessage(FromQString(caret.block().text()), true); });
  });
  memoOutput_->viewport()->installEventFilter(filter);
}

void TLumora::ShowInfoTab(QWidget* sheet, bool visible) {
  pageControlInfo_->setTabVisible(pageControlInfo_->indexOf(sheet), visible);
}

void TLumora::ShowInfoTabsWithLines() {
  ShowInfoTab(tsMessages_, compilerMessages_->count() > 0);
  ShowInfoTab(tsOutput_, !memoOutput_->document()->isEmpty());
}

void TLumora::BringToFront(QWidget* sheet) {
  ShowInfoTab(sheet, true);
  pageControlInfo_->setCurrentWidget(sheet);
}

void TLumora::ExecuteZudaz() {
  const Ref<IInterface> wait = HourglassCursor();
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return;
  if (ChangedSinceCompile && !CompileZudaz(false)) return;
  if (!tab->Program) return;
  SetResultView(nullptr);
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  if (Ref<IRTTIClass> contextClass = context->ContextClass) {
    if (!LoadedVMR && !GetPIDText().empty()) LoadVMRFromFile();
    if (LoadedVMR) {
      tab->DataObject = LoadedVMR;
    } else if (!tab->DataObject && !ChooseTestDataFile(contextClass)) {
      return;
    }
    // The very class symbol: a class of the same name from another model is another class.
    Ref<IRTTIClass> dataClass = tab->DataObject ? tab->DataObject->GetInstanceType() : nullptr;
    if (dataClass.get() != contextClass.get()) {
      MessageBox("Loaded data model does not match Zudaz context class", "Execute Zudaz", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  Ref<IRTTIClass> resultClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
  resultClass->SetIsTuple(true);
  Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultClass, true);
  tab->Program->Execute(Supports<IOCLAny>(tab->DataObject), results);
  BringToFront(tsDataExplorer_);
  tab->ResultObject = results;
  SetResultView(tab->ResultObject);
}

bool TLumora::ChooseTestDataFile(const Ref<IRTTIClass>& cls) {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  TFileDialogRequest request{TFileDialogKind::Open, "Open Test Data", "XML Instance files (*.xml)|*.xml", "xml", 0};
  auto name = RunFileDialog(this, request);
  if (!name) return false;
  tab->TestDataFile = *name;
  tab->DataObject = nullptr;
  ReadTestData(cls);
  return true;
}

void TLumora::ReadTestData(const Ref<IRTTIClass>& cls) {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab || tab->TestDataFile.empty() || tab->DataObject) return;
  TFileStream file(tab->TestDataFile, fmOpenRead | fmShareDenyWrite);
  Ref<IXMLTextReader> reader(new TXMLTextReader(file));
  BringToFront(tsDataExplorer_);
  tab->DataObject = TOCLAny::CreateFromXML(cls, reader);
  SetResultView(tab->DataObject);
}

void TLumora::ReadTestDataFor(const Ref<IRTTIElement>& focused) {
  if (!ActiveTab()) return;
  const std::string missing = "package does not contain the required class \"InfrastructureRoot\"";
  Ref<IRTTIClass> cls;
  if (!focused) {
    MessageBox(missing, "Read Test Data", MB_OK | MB_ICONWARNING);
    return;
  }
  if (Ref<IRTTIPackage> package = Supports<IRTTIPackage>(focused)) {
    cls = package->FindClass("InfrastructureRoot");
    if (!cls) {
      MessageBox(missing, "Read Test Data", MB_OK | MB_ICONWARNING);
      return;
    }
  } else if (!(cls = Supports<IRTTIClass>(focused))) {
    MessageBox("please select a package or class from the Model explorer", "Read Test Data", MB_OK | MB_ICONWARNING);
    return;
  }
  ChooseTestDataFile(cls);
}

void TLumora::SetResultView(const Ref<IRTTIClassInstance>& object) {
  if (TMemoTabSheet* tab = ActiveTab()) tab->ViewObject = object;
  RefreshDataExplorer();
}

Ref<IRTTIClassInstance> TLumora::GetViewObject() const {
  TMemoTabSheet* tab = ActiveTab();
  return tab ? tab->ViewObject : nullptr;
}

void TLumora::RefreshDataExplorer() {
  dataModel_->Refresh();
  dataExplorer_->repaint();
}
