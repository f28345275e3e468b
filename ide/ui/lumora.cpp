#include "ide/ui/lumora.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <iostream>

#include "framework/app/framework.h"
#include "framework/app/services.h"
#include "framework/core/strutils.h"
#include "framework/ui/memotextfile.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "ide/commandline.h"
#include "ide/guard.h"
#include "ide/help.h"
#include "ide/settings.h"
#include "ide/ui/aboutform.h"
#include "ide/ui/compilersettings.h"
#include "ide/ui/dataexplorer.h"
#include "ide/ui/editorassist.h"
#include "ide/ui/editor.h"
#include "ide/ui/filedialogs.h"
#include "ide/ui/finddialogs.h"
#include "ide/ui/helpview.h"
#include "ide/ui/imagesdm.h"
#include "ide/ui/memotabsheet.h"
#include "models/patient_record/plugin.h"
#include "models/patient_record/cache/vmrcache.h"
#include "platform/dialogs.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {
constexpr const char* kOpenFilter = "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|ZUDAZ packages (*.zudaz_model)|*.zudaz_model";
constexpr const char* kSaveFilter = "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|OCL files (*.ocl)|*.ocl";

// The help context of a widget: its own or its nearest parent's.
int HelpContextOf(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QVariant context = widget->property("helpContext");
    if (context.isValid()) return context.toInt();
  }
  return kHelpMainWindow;
}

QPixmap PositionMark() {
  QPixmap mark(12, 12);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2f, 0x6f, 0xb5));
  const QPointF arrow[] = {{2, 1}, {11, 6}, {2, 11}};
  painter.drawPolygon(arrow, 3);
  return mark;
}
}  // namespace

TLumora::TLumora(const std::vector<std::string>& arguments, const std::string& settingsFolder, QWidget* parent)
    : QMainWindow(parent),
      settingsFolder_(IncludeTrailingPathDelimiter(settingsFolder)),
      settingsFile_(IdeSettingsFileName(settingsFolder)),
      positionMark_(PositionMark()) {
  setObjectName("Lumora");
  setWindowTitle(kLumoraTitle);
  setProperty("helpContext", kHelpMainWindow);
  BuildActions();
  BuildMenus();
  BuildToolbars();
  BuildLayout();
  BuildModelExplorer();
  resize(1000, 720);
  FormCreate(arguments);
}

TLumora::~TLumora() { FormDestroy(); }

// ---- Building -------------------------------------------------------------

QAction* TLumora::AddAction(const char* name, const char* caption, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  action->setEnabled(false);
  actions_.push_back(action);
  actionsByName_[name] = action;
  return action;
}

void TLumora::OnAction(const char* name, std::function<void()> command) {
  QAction* action = Action(name);
  assert(action);
  action->setEnabled(true);
  connect(action, &QAction::triggered, this, [command = std::move(command)] { RunGuarded(command); });
}

QAction* TLumora::Action(const std::string& name) const {
  auto it = actionsByName_.find(name);
  return it == actionsByName_.end() ? nullptr : it->second;
}

void TLumora::BuildActions() {
  AddAction("actNew", "&New");
  AddAction("actOpen", "&Open");
  AddAction("actSave", "&Save");
  AddAction("actSaveAs", "Save &as");
  AddAction("actClose", "&Close");
  AddAction("actExit", "E&xit");
  AddAction("actUndo", "&Undo");
  AddAction("actRedo", "&Redo");
  AddAction("actCut", "Cu&t", QKeySequence("Ctrl+X"));
  AddAction("actCopy", "&Copy", QKeySequence("Ctrl+C"));
  AddAction("actPaste", "&Paste", QKeySequence("Ctrl+V"));
  AddAction("actDelete", "&Delete", QKeySequence("Ctrl+Del"));
  AddAction("actExporttoHTML", "Export to HTML");
  AddAction("actFind", "&Find...");
  AddAction("actReplace", "&Replace...");
  AddAction("actOpenFileAtCursor", "actOpenFileAtCursor", QKeySequence("Ctrl+Return"));
  AddAction("actCompile", "&Compile", QKeySequence("Ctrl+F9"));
  AddAction("actBuildAll", "&Build All");
  AddAction("actExecute", "Execute", QKeySequence("F9"));
  AddAction("actRemoteExecute", "Remote Execute");
  AddAction("actSetModel", "Default Model");
  AddAction("actEditModel", "&Model Editor");
  AddAction("actImportModel", "&Import Model...");
  AddAction("actImportXMI", "Import from XMI");
  AddAction("actImportArchetype", "Import &Archetype");
  AddAction("actImportMIF", "actImportMIF");
  AddAction("actExportModel", "&Export Model");
  AddAction("actExportasJSON", "Export As &JSON");
  AddAction("actExportasXMI", "Export as &XMI");
  AddAction("actExportDelphi", "Export as Delphi");
  AddAction("actExportFactoryToClipboard", "Export Factory to Clipboard");
  AddAction("actReadTestData", "Read Test Data for class...");
  AddAction("actViewData", "View &Data");
  AddAction("actViewResult", "View &Result");
  AddAction("actToJSON", "Convert to JSON");
  AddAction("actSettings", "Compiler &Settings");
  AddAction("actServerConfig", "Server Configuration")->setVisible(false);
  AddAction("actLoadVMR", "&Load VMR");
  AddAction("actLoadVMRfromNet", "actLoadVMRfromNet");
  AddAction("actZudazWizard", "Edit Zudaz Wizard");
  AddAction("actZudazWizard2", "Run Zudaz &Wizard");
  AddAction("actInstallZudazPackage", "Install Zudaz Packages")->setVisible(false);
  AddAction("actUninstallZudazPacakges", "Uninstall Zudaz Packages")->setVisible(false);
  AddAction("actHelp", "Zudaz &Help", QKeySequence("F1"));
  AddAction("actAbout", "A&bout");
  for (QAction* action : actions_) addAction(action);  // shortcuts work without menus

  OnAction("actNew", [this] { NewEditorTab("", true); });
  OnAction("actOpen", [this] {
    TFileDialogRequest request{TFileDialogKind::Open, "Open", kOpenFilter, "zudaz", kHelpOpenDialog};
    if (auto name = RunFileDialog(this, request)) OpenFile(*name, true);
  });
  OnAction("actSave", [this] { SaveTab(); });
  OnAction("actSaveAs", [this] { SaveTabAs(); });
  OnAction("actClose", [this] { CloseActiveTab(); });
  OnAction("actExit", [this] { close(); });
  OnAction("actUndo", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->undo();
  });
  OnAction("actRedo", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->redo();
  });
  OnAction("actCut", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->cut();
  });
  OnAction("actCopy", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->copy();
  });
  OnAction("actPaste", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->paste();
  });
  OnAction("actDelete", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->removeSelectedText();
  });
  OnAction("actExporttoHTML", [this] { ExportToHtml(); });
  OnAction("actOpenFileAtCursor", [this] { OpenFileAtCursor(); });
  OnAction("actFind", [this] {
    if (!ActiveMemo()) return;
    find_->SetEditor(ActiveMemo());
    find_->show();
    find_->raise();
    find_->activateWindow();
  });
  OnAction("actReplace", [this] {
    if (!ActiveMemo()) return;
    replace_->SetEditor(ActiveMemo());
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
  });
  OnAction("actSettings", [this] {
    TFCompilerSettings& form = FCompilerSettings();
    form.SetSearchPath(SearchPath);
    if (form.exec() == QDialog::Accepted) {
      SearchPath = form.GetSearchPath();
      WriteSettings();
    }
  });
  OnAction("actServerConfig", [] {
    if (Ref<IEditConfig> config = GetFramework()->GetEditConfig()) config->EditAll();
  });
  auto wizard = [this] {
    if (!ActiveTab() || !ActiveTab()->IsEmpty()) NewEditorTab("", true);
  };
  OnAction("actZudazWizard", wizard);
  OnAction("actZudazWizard2", wizard);
  OnAction("actHelp", [this] { ShowHelp(); });
  OnAction("actAbout", [this] { ShowAboutBox(this); });
}

void TLumora::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("TBToolbar1");
  bar->setWindowTitle("Menu");
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::string(name) == "-")
        menu->addSeparator();
      else
        menu->addAction(Action(name));
    }
  };
  QMenu* file = bar->addMenu("&File");
  file->setObjectName("mnuFile");
  add(file, {"actNew", "actOpen", "actSave", "actSaveAs", "actClose", "-", "actExit"});
  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("mnuEdit");
  add(edit, {"actUndo", "actRedo", "-", "actCut", "actCopy", "actPaste", "actDelete", "-", "actExporttoHTML"});
  QMenu* search = bar->addMenu("&Search");
  search->setObjectName("mnuSearch");
  add(search, {"actFind", "actReplace"});
  QMenu* build = bar->addMenu("&Build");
  build->setObjectName("mnuBuild");
  add(build, {"actCompile", "-", "actBuildAll", "actSetModel"});
  // Filled by the wizard commands each time it opens.
  wizardsMenu_ = bar->addMenu("Wi&zards");
  wizardsMenu_->setObjectName("mnuWizards");
  QMenu* tools = bar->addMenu("&Tools");
  tools->setObjectName("mnuTools");
  add(tools, {"actEditModel", "-", "actImportModel", "actImportArchetype", "actImportXMI", "actReadTestData", "-",
              "actExportModel", "actExportasJSON", "actExportasXMI", "actExportDelphi", "-",
              "actExportFactoryToClipboard", "-", "actSettings", "actServerConfig", "actLoadVMR", "-",
              "actInstallZudazPackage", "actUninstallZudazPacakges"});
  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("mnuHelp");
  add(help, {"actHelp", "actAbout"});
}

void TLumora::BuildToolbars() {
  struct TButton {
    const char* action;
    const char* glyph;
    QColor colour;
  };
  auto make = [this](const char* name, const char* title, std::initializer_list<TButton> buttons) {
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    for (const TButton& b : buttons) {
      if (!b.action) {
        bar->addSeparator();
        continue;
      }
      QAction* action = Action(b.action);
      action->setIcon(QIcon(DrawGlyph(16, b.colour, b.glyph)));
      bar->addAction(action);
    }
  };
  const QColor blue(0x2f, 0x6f, 0xb5), green(0x3a, 0x9a, 0x4a), amber(0xd6, 0x8a, 0x10), grey(0x70, 0x70, 0x70);
  make("tbStandard", "Standard",
       {{"actNew", "N", blue}, {"actOpen", "O", blue}, {"actSave", "S", blue}, {"actClose", "X", grey},
        {nullptr, nullptr, {}}, {"actCompile", "C", green}, {"actExecute", "E", green},
        {"actRemoteExecute", "R", amber}, {nullptr, nullptr, {}}, {"actSetModel", "D", blue},
        {"actEditModel", "M", blue}});
  make("tbEdit", "Edit",
       {{"actCut", "Ct", grey}, {"actCopy", "Cp", grey}, {"actPaste", "P", grey}, {"actDelete", "D", grey},
        {nullptr, nullptr, {}}, {"actUndo", "U", grey}, {"actRedo", "Re", grey}});
  make("tbSearch", "Search", {{"actFind", "F", amber}, {"actReplace", "Rp", amber}});
}

void TLumora::BuildLayout() {
  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName("PageControl1");
  pageControl_->setDocumentMode(true);
  pageControl_->setContextMenuPolicy(Qt::ActionsContextMenu);
  pageControl_->addAction(Action("actClose"));
  connect(pageControl_, &QTabWidget::currentChanged, this, [this] { BindEditorTools(false); });

  pageControlInfo_ = new QTabWidget(this);
  pageControlInfo_->setObjectName("PageControlInfo");
  pageControlInfo_->setTabPosition(QTabWidget::South);
  auto page = [this](const char* name, const char* caption, QWidget* content) {
    auto* sheet = new QWidget(pageControlInfo_);
    sheet->setObjectName(name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    pageControlInfo_->addTab(sheet, caption);
    return sheet;
  };
  compilerMessages_ = new QListWidget;
  compilerMessages_->setObjectName("CompilerMessages");
  tsMessages_ = page("tsMessages", "Messages", compilerMessages_);
  modelExplorer_ = new QTreeView;
  modelExplorer_->setObjectName("ModelExplorer");
  modelExplorer_->setProperty("helpContext", kHelpModelExplorer);
  tsModelExplorer_ = page("tsModelExplorer", "Model Explorer", modelExplorer_);
  // The data trees share one node model and the pop-up menu.
  auto dataTree = [this](const char* name, TDataExplorerModel* model) {
    auto* tree = new QTreeView;
    tree->setObjectName(name);
    SetUpDataTree(*tree, *model);
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    tree->addActions({Action("actToJSON"), Action("actViewData"), Action("actViewResult")});
    return tree;
  };
  dataModel_ = new TDataExplorerModel([this] { return GetViewObject(); }, this);
  dataExplorer_ = dataTree("DataExplorer", dataModel_);
  tsDataExplorer_ = page("tsDataExplorer", "Data Explorer", dataExplorer_);
  vmrModel_ = new TDataExplorerModel([this] { return LoadedVMR; }, this);
  vmrExplorer_ = dataTree("VMRExplorer", vmrModel_);
  tsVMR_ = page("tsVMR", "VMR", vmrExplorer_);
  memoOutput_ = new QPlainTextEdit;
  memoOutput_->setObjectName("MemoOutput");
  memoOutput_->setReadOnly(true);
  memoOutput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tsOutput_ = page("tsOutput", "Output", memoOutput_);
  pageControlInfo_->setCurrentWidget(tsModelExplorer_);

  pidPanel_ = new QWidget(this);
  pidPanel_->setObjectName("PIDPanel");
  auto* title = new QLabel("KZ VMR", pidPanel_);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  editPID_ = new QLineEdit(pidPanel_);
  editPID_->setObjectName("EditPID");
  auto* pidLabel = new QLabel("PID", pidPanel_);
  pidLabel->setBuddy(editPID_);
  // Every change, typed or set: the id is written back at exit and any loaded record is forgotten.
  connect(editPID_, &QLineEdit::textChanged, this, [this] {
    SettingsChanged = true;
    SetLoadedVMR(nullptr);
  });
  auto actionButton = [this](const char* caption, const char* action, const char* name) {
    auto* button = new QPushButton(caption, pidPanel_);
    button->setObjectName(name);
    QAction* a = Action(action);
    button->setEnabled(a->isEnabled());
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
    return button;
  };
  auto* fromFile = actionButton("&Load from file", "actLoadVMR", "btnLoadVMR");
  fromFile->setDefault(true);
  auto* fromNet = actionButton("Load from &Network", "actLoadVMRfromNet", "btnLoadVMRfromNet");
  auto* pidRow = new QHBoxLayout;
  pidRow->addWidget(pidLabel);
  pidRow->addWidget(editPID_);
  auto* pidLayout = new QVBoxLayout(pidPanel_);
  pidLayout->addWidget(title);
  pidLayout->addLayout(pidRow);
  pidLayout->addWidget(fromFile);
  pidLayout->addWidget(fromNet);
  pidLayout->addStretch(1);

  auto* bottom = new QWidget(this);
  bottom->setObjectName("pnlBottom");
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(pageControlInfo_, 1);
  bottomLayout->addWidget(pidPanel_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("Splitter1");
  splitter->addWidget(pageControl_);
  splitter->addWidget(bottom);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({480, 200});
  setCentralWidget(splitter);

  statusBar()->setObjectName("StatusBar1");

  find_ = new TFindDialog(false, this);
  replace_ = new TFindDialog(true, this);
  BuildRunActions();
  assistant_ = new TEditorAssistant(*this);
}

// ---- Life cycle -------------------------------------------------------------

void TLumora::FormCreate(const std::vector<std::string>& arguments) {
  Action("actServerConfig")->setVisible(true);
  outputFile_ = new TMemoTextfile(this);
  outputFile_->SetMemo(memoOutput_);
  outputFile_->AssignTextFile(std::cout);
  RegisterVMRPlugin();
  pluginStarted_ = true;
  ReadSettings();
  RefreshVMRView();
  show();
  const TIdeCommandLine line = ParseIdeCommandLine(arguments);
  if (line.EnableDelphiExport) Action("actExportDelphi")->setEnabled(true);
  for (const std::string& file : line.Files) OpenFile(file, true);
  if (line.Files.empty()) Action("actNew")->trigger();
}

void TLumora::FormDestroy() {
  SetExplorerGlobals(nullptr);
  LoadedVMR = nullptr;
  if (SettingsChanged) RunGuarded([this] { WriteSettings(); });
  // The tabs' parsers and programs hold classes of the registry the plug-in
  // made: they go before it does.
  while (pageControl_->count() > 0) {
    QWidget* tab = pageControl_->widget(0);
    pageControl_->removeTab(0);
    delete tab;
  }
  // The trees let go of the values they showed.
  RefreshDataExplorer();
  RefreshVMRView();
  if (pluginStarted_) RunGuarded([] { UnregisterVMRPlugin(); });
  // Standard output gets its own buffer back before the memo goes.
  delete outputFile_;
  outputFile_ = nullptr;
}

void TLumora::closeEvent(QCloseEvent* event) {
  for (int i = 0; i < TabCount(); ++i) {
    if (!AskSaveTab(TabAt(i))) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

// ---- Tabs -------------------------------------------------------------------

TMemoTabSheet* TLumora::ActiveTab() const { return qobject_cast<TMemoTabSheet*>(pageControl_->currentWidget()); }

QsciScintilla* TLumora::ActiveMemo() const {
  TMemoTabSheet* tab = ActiveTab();
  return tab ? tab->Memo : nullptr;
}

Zudaz_rev2a_norwYaccClass* TLumora::ActiveCompileContext() const {
  TMemoTabSheet* tab = ActiveTab();
  return tab ? tab->CompileContext() : nullptr;
}

int TLumora::TabCount() const { return pageControl_->count(); }

TMemoTabSheet* TLumora::TabAt(int index) const {
  if (index < 0 || index >= TabCount()) return nullptr;
  return qobject_cast<TMemoTabSheet*>(pageControl_->widget(index));
}

void TLumora::SetStatusText(const std::string& text) {
  statusBar()->showMessage(ToQString(text));
  // Painted now: long commands report while they run without taking input.
  statusBar()->repaint();
}

std::string TLumora::StatusText() const { return FromQString(statusBar()->currentMessage()); }

QsciScintilla* TLumora::FocusedMemo() const {
  QsciScintilla* memo = ActiveMemo();
  return memo && memo->hasFocus() ? memo : nullptr;
}

void TLumora::NewEditorTab(const std::string& fileName, bool compile) {
  // Read first: a file that cannot be read leaves no half-made tab.
  const bool exists = !fileName.empty() && FileExists(fileName);
  const std::string bytes = exists ? LoadFileToString(fileName) : std::string();

  auto* memo = new QsciScintilla;
  memo->setObjectName("Memo");
  ConfigureEditor(*memo, fileName, positionMark_);
  auto* tab = new TMemoTabSheet(this);
  tab->SetMemo(memo);
  tab->SetPageControl(pageControl_);
  pageControl_->addTab(tab, QString());
  tab->SetFileName(fileName);

  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  context->Messages = &tab->Messages;
  context->OnMessage = [this](const std::string& text) { SetStatusText(text); };
  context->SearchPath = SearchPath;
  context->SetDefaultModel(DefaultModelOfSetting(DefaultModelName));
  context->Reset();

  if (fileName.empty()) {
    tab->SetCaption("New file");
    pageControlInfo_->setTabVisible(pageControlInfo_->indexOf(tsMessages_), false);
    pageControlInfo_->setTabVisible(pageControlInfo_->indexOf(tsOutput_), false);
  } else if (exists) {
    context->SourceFileName = tab->FileName;
    SetEditorBytes(*memo, bytes);
  }
  // Edits from here on, not the load, mark the program for recompiling.
  connect(memo, &QsciScintilla::textChanged, this, [this] { ChangedSinceCompile = true; });
  pageControl_->setCurrentWidget(tab);
  if (exists && compile && Action("actCompile")->isEnabled()) Action("actCompile")->trigger();

  memo->setFocus();
  BindEditorTools(true);
  memo->markerDeleteAll(kPositionMarker);
  memo->markerAdd(0, kPositionMarker);
}

void TLumora::OpenFile(const std::string& fileName, bool compile) {
  if (ActivateTabOfFile(fileName, true)) return;
  TMemoTabSheet* tab = ActiveTab();
  if (tab && tab->FileName.empty() && !tab->Memo->isModified()) CloseActiveTab();
  NewEditorTab(fileName, compile);
}

bool TLumora::ActivateTabOfFile(const std::string& fileName, bool refresh) {
  // Exactly the same file: names that differ in case are two files here.
  std::error_code error;
  const auto wanted = std::filesystem::weakly_canonical(ExpandFileName(fileName), error);
  if (error) return false;
  for (int i = 0; i < TabCount(); ++i) {
    TMemoTabSheet* tab = TabAt(i);
    if (tab->FileName.empty()) continue;
    const auto have = std::filesystem::weakly_canonical(tab->FileName, error);
    if (error || have != wanted) continue;
    pageControl_->setCurrentIndex(i);
    BindEditorTools(refresh);
    return true;
  }
  return false;
}

bool TLumora::AskSaveTab(TMemoTabSheet* tab) {
  if (!tab || !tab->Memo->isModified()) return true;
  pageControl_->setCurrentWidget(tab);
  switch (MessageBox("file is modified.  Save it?", "Save file", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
      // A save that is cancelled or fails keeps the tab: nothing is lost.
      bool saved = false;
      RunGuarded([&] { saved = SaveActive(); });
      return saved;
    }
    case IDNO:
      return true;
    default:
      return false;
  }
}

void TLumora::CloseActiveTab() {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab || !AskSaveTab(tab)) return;
  const int index = pageControl_->indexOf(tab);
  {
    const QSignalBlocker quiet(pageControl_);
    pageControl_->removeTab(index);
  }
  delete tab;
  if (TabCount() > 0) pageControl_->setCurrentIndex(index < TabCount() ? index : index - 1);
  BindEditorTools(true);
}

bool TLumora::SaveActive() {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  if (tab->FileName.empty()) {
    TFileDialogRequest request{TFileDialogKind::Save, "Save as", kSaveFilter, "zudaz", 0};
    auto name = RunFileDialog(this, request);
    if (!name) return false;
    tab->SetFileName(*name);
  }
  SaveActiveTab(tab->FileName);
  return true;
}

void TLumora::SaveTab() { SaveActive(); }

void TLumora::SaveTabAs() {
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return;
  TFileDialogRequest request{TFileDialogKind::Save, "Save as", kSaveFilter, "zudaz", 0};
  if (auto name = RunFileDialog(this, request)) {
    tab->SetFileName(*name);
    SaveActiveTab(tab->FileName);
  }
}

void TLumora::SaveActiveTab(const std::string& name) {
  QsciScintilla* memo = ActiveMemo();
  if (!memo) return;
  // Replaced whole: a failing write leaves the old file as it was.
  SaveStringToFile(name, EditorBytes(*memo));
  memo->setModified(false);
  SetStatusText("Saved " + name);
}

void TLumora::BindEditorTools(bool refresh) {
  // With refresh the explorers follow the active tab, once they show its objects.
  QsciScintilla* memo = ActiveMemo();
  find_->SetEditor(memo);
  replace_->SetEditor(memo);
  if (refresh) RefreshModelExplorer();
  if (refresh) RefreshDataExplorer();
  assistant_->SetEditor(memo);
}

void TLumora::ExportToHtml() {
  if (QsciScintilla* memo = ActiveMemo()) QApplication::clipboard()->setText(ToQString(EditorHtml(*memo)));
}

void TLumora::ShowHelp() { ShowHelpContext(HelpContextOf(QApplication::focusWidget()), this); }

// ---- Settings -----------------------------------------------------------------

void TLumora::ReadSettings() {
  const TIdeSettings s = ReadIdeSettings(settingsFile_, settingsFolder_);
  SearchPath = s.SearchPath;
  SetDefaultModelName(s.DefaultModelName);
  SetPIDText(s.RemotePID);
  RemoteHost = s.RemoteHost;
  VMRRootDir = s.VMRRootDir;
  TemplateFile = s.TemplateFile;
}

void TLumora::WriteSettings() {
  TIdeSettings s;
  s.DefaultModelName = DefaultModelName;
  s.SearchPath = SearchPath;
  s.RemotePID = GetPIDText();
  s.RemoteHost = RemoteHost;
  s.VMRRootDir = VMRRootDir;
  s.TemplateFile = TemplateFile;
  WriteIdeSettings(settingsFile_, s);
  SettingsChanged = false;
}

void TLumora::SetDefaultModelName(const std::string& name) { DefaultModelName = name; }

std::string TLumora::GetPIDText() const { return FromQString(editPID_->text()); }

void TLumora::SetPIDText(const std::string& text) {
  editPID_->setText(ToQString(text));
  SetLoadedVMR(nullptr);
}

void TLumora::RefreshVMRView() {
  const bool registered = VMRCacheRegistered();
  pidPanel_->setVisible(registered);
  pageControlInfo_->setTabVisible(pageControlInfo_->indexOf(tsVMR_), registered);
  vmrModel_->Refresh();
  vmrExplorer_->repaint();
}
