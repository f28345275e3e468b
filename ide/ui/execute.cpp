// Executing the active tab's program on the loaded record or test data,
// and the data explorers' views.
#include "ide/ui/execute.h"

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
#include "ide/ui/compile.h"
#include "ide/ui/dataexplorer.h"
#include "framework/ui/filedialogs.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "platform/dialogs.h"
#include "platform/streams.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

// Each model gets a function instead of a value and calls it on Refresh, so switching tabs or
// loading another record needs a refresh before the tree follows. Both models are children of this
// object, and the pages' trees must exist already.
TRunCommands::TRunCommands(TLumora& window) : QObject(&window), window_(window) {
  const TLumora::TPages& pages = window.Pages();
  dataModel_ = new TDataExplorerModel([this] { return GetViewObject(); }, this);
  SetUpDataTree(*pages.DataExplorerTree, *dataModel_);
  vmrModel_ = new TDataExplorerModel([this] { return LoadedVMR; }, this);
  SetUpDataTree(*pages.VMRTree, *vmrModel_);
  window.Bind("actExecute", [this] { ExecuteZudaz(); });
  window.Bind("actViewData", [this] {
    if (TMemoTabSheet* tab = window_.ActiveTab()) SetResultView(tab->DataObject);
  });
  window.Bind("actViewResult", [this] {
    if (TMemoTabSheet* tab = window_.ActiveTab()) SetResultView(tab->ResultObject);
  });
  window.Bind("actToJSON", [this] {
    // Converts whatever the explorer shows at the moment, be it input or result.
    Ref<IRTTIClassInstance> view = GetViewObject();
    if (!view) return;
    Ref<IJSONText> text(new TJSONText(view->GetasCompactJSON()));
    window_.OutputFile()->Clear();
    window_.Pages().MemoOutput->setPlainText(ToQString(text->GetText()));
    window_.ShowInfoTab(window_.Pages().Output, true);
    window_.BringToFront(window_.Pages().Output);
  });
  BindRecordPanel();
}

void TRunCommands::ExecuteZudaz() {
  const Ref<IInterface> wait = HourglassCursor();
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return;
  // Compiles only if the text changed since the last compile; a failed compile ends the command,
  // so an outdated program is not run.
  if (window_.ChangedSinceCompile && !window_.Compiler().CompileZudaz(false)) return;
  if (!tab->Program) return;
  // Clears the explorer first, so an earlier result is not taken for this run's if the run stops
  // halfway.
  SetResultView(nullptr);
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  if (Ref<IRTTIClass> contextClass = context->ContextClass) {
    // A loaded record takes precedence over test data. Without one, test data the tab already
    // holds is used again, and the file dialog appears only when there is none. Cancelling it
    // cancels the run.
    if (!LoadedVMR && !window_.GetPIDText().empty()) LoadVMRFromFile();
    if (LoadedVMR) {
      tab->DataObject = LoadedVMR;
    } else if (!tab->DataObject && !ChooseTestDataFile(contextClass)) {
      return;
    }
    // The very class symbol: a class of the same name from another model is another class.
    Ref<IRTTIClass> dataClass = tab->DataObject ? tab->DataObject->GetInstanceType() : nullptr;
    // Compares object identity, not names. Missing data gives a null class and is refused here as
    // well.
    if (dataClass.get() != contextClass.get()) {
      MessageBox("Loaded data model does not match Zudaz context class", "Execute Zudaz", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  // The result tuple gets a new class of its own for each run.
  Ref<IRTTIClass> resultClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
  resultClass->SetIsTuple(true);
  Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultClass, true);
  tab->Program->Execute(Supports<IOCLAny>(tab->DataObject), results);
  window_.BringToFront(window_.Pages().DataExplorer);
  // Assigned only after Execute has returned: if it throws, the tab keeps its former result while
  // the view stays cleared.
  tab->ResultObject = results;
  SetResultView(tab->ResultObject);
}

// True means that a file was chosen and reading it raised nothing; cancelling gives false and
// leaves the tab's data as it was.
bool TRunCommands::ChooseTestDataFile(const Ref<IRTTIClass>& cls) {
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab) return false;
  TFileDialogRequest request{TFileDialogKind::Open, "Open Test Data", "XML Instance files (*.xml)|*.xml", "xml", 0};
  auto name = RunFileDialog(&window_, request);
  if (!name) return false;
  tab->TestDataFile = *name;
  // ReadTestData returns at once while the tab holds data, so the old object has to go first.
  tab->DataObject = nullptr;
  ReadTestData(cls);
  return true;
}

void TRunCommands::ReadTestData(const Ref<IRTTIClass>& cls) {
  TMemoTabSheet* tab = window_.ActiveTab();
  if (!tab || tab->TestDataFile.empty() || tab->DataObject) return;
  // Declared before the reader that draws on it, so the local reader reference is released before
  // the stream closes.
  TFileStream file(tab->TestDataFile, fmOpenRead | fmShareDenyWrite);
  Ref<IXMLTextReader> reader(new TXMLTextReader(file));
  window_.BringToFront(window_.Pages().DataExplorer);
  tab->DataObject = TOCLAny::CreateFromXML(cls, reader);
  SetResultView(tab->DataObject);
}

// A focused class is used directly as the type of the data. For a package its class
// "InfrastructureRoot" is looked up, and anything else only brings up a message.
void TRunCommands::ReadTestDataFor(const Ref<IRTTIElement>& focused) {
  if (!window_.ActiveTab()) return;
  const auto warn = [](const std::string& text) { MessageBox(text, "Read Test Data", MB_OK | MB_ICONWARNING); };
  const char* const selectOne = "please select a package or class from the Model explorer";
  Ref<IRTTIClass> cls;
  if (!focused) {
    warn(selectOne);
    return;
  }
  if (Ref<IRTTIPackage> package = Supports<IRTTIPackage>(focused)) {
    cls = package->FindClass("InfrastructureRoot");
    if (!cls) {
      warn("package does not contain the required class \"InfrastructureRoot\"");
      return;
    }
  } else if (!(cls = Supports<IRTTIClass>(focused))) {
    warn(selectOne);
    return;
  }
  ChooseTestDataFile(cls);
}

// The view object belongs to the tab, so each tab keeps its own. The refresh runs even without an
// active tab and then empties the tree.
void TRunCommands::SetResultView(const Ref<IRTTIClassInstance>& object) {
  if (TMemoTabSheet* tab = window_.ActiveTab()) tab->ViewObject = object;
  RefreshDataExplorer();
}

Ref<IRTTIClassInstance> TRunCommands::GetViewObject() const {
  TMemoTabSheet* tab = window_.ActiveTab();
  return tab ? tab->ViewObject : nullptr;
}

void TRunCommands::RefreshDataExplorer() {
  // The model calls GetViewObject again here. Assigning ViewObject alone would leave the old nodes
  // on screen.
  dataModel_->Refresh();
  window_.Pages().DataExplorerTree->repaint();
}
