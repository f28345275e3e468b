/*
 * Builds the main window and ties the editor tabs, explorers, settings and command objects
 * together. The constructor makes the actions first, then the menus and toolbars that look them up
 * by name, then the pages and the command objects that bind further actions, and only then starts
 * up in FormCreate. Saving and closing act on the active tab, so code that means another tab makes
 * it current first. BindEditorTools points the dialogs, the assistant and, on request, the
 * explorers at the active editor. FormDestroy lets the tabs go before the record plug-in.
 */
#include "ide/common_ui/connectguarded.h"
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
#include <mutex>
#include <optional>

#include "framework/app/framework.h"
#include "framework/app/services.h"
#include "framework/core/strutils.h"
#include "framework/ui/memotextfile.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "framework/ui/statuslistener.h"
#include "ide/commandline.h"
#include "framework/ui/guard.h"
#include "ide/help.h"
#include "ide/settings.h"
#include "ide/common_ui/aboutform.h"
#include "ide/ui/compile.h"
#include "ide/ui/compilersettings.h"
#include "ide/ui/dataexplorer.h"
#include "ide/ui/editorassist.h"
#include "ide/ui/editor.h"
#include "ide/ui/execute.h"
#include "framework/ui/filedialogs.h"
#include "ide/ui/finddialogs.h"
#include "ide/common_ui/helpview.h"
#include "ide/common_ui/imagesdm.h"
#include "ide/ui/memotabsheet.h"
#include "ide/ui/modelcommands.h"
#include "ide/wizard/terminologylookups.h"
#include "framework/xml/xmldoc.h"
#include "ide/ui/remote.h"
#include "models/patient_record/plugin.h"
#include "models/patient_record/cache/vmrcache.h"
#include "platform/dialogs.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {
// A filter is a label and its patterns, parted by "|"; patterns are parted by ";". The first entry
// thus also lists *.txt files, though its label names only *.zudaz.
constexpr const char* kOpenFilter = "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|ZUDAZ packages (*.zudaz_model)|*.zudaz_model";
constexpr const char* kSaveFilter = "ZUDAZ files (*.zudaz)|*.zudaz;*.txt|OCL files (*.ocl)|*.ocl";

// The help context of a widget: its own or its nearest parent's.
int HelpContextOf(QWidget* widget) {
  // The nearest widget with a helpContext property wins, so focus inside the Model Explorer tree
  // gives that tree's help. With no focused widget the loop does not run and the main window's
  // context is the answer.
  for (; widget; widget = widget->parentWidget()) {
    const QVariant context = widget->property("helpContext");
    if (context.isValid()) return context.toInt();
  }
  return kHelpMainWindow;
}

// A right-pointing triangle on a transparent ground. It is drawn once per window and handed to
// each new editor as its position marker.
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
  // The order of these four calls matters: menus, toolbars and layout fetch actions by name, and
  // the command objects made at the end of BuildLayout work on finished actions and pages.
  BuildActions();
  BuildMenus();
  BuildToolbars();
  BuildLayout();
  resize(1000, 720);
  // Texts of the general status line (SetText's tag 1, SetSenderText's 0),
  // from whichever thread set them: a database build reports from a pool
  // thread. Other tags belong to other lines (a selection box's row, 26).
  statusListener_ = Ref<TMainThreadStatusListener>(
      new TMainThreadStatusListener(this, [this](const std::string& text, int32_t tag) {
        if (tag == 0 || tag == 1) SetStatusText(text);
      }));
  if (Ref<IStatusManager> status = GetFramework()->GetStatusManager()) status->AddListener(statusListener_);
  // Comes last because it opens files and reads settings, which need the tabs, the PID box and the
  // command objects.
  FormCreate(arguments);
}

TLumora::~TLumora() {
  // Detached first and outside the guard, so this is done even when taking the listener off the
  // status manager fails.
  statusListener_->Detach();
  RunGuarded([this] {
    if (Ref<IStatusManager> status = GetFramework()->GetStatusManager()) status->RemoveListener(statusListener_);
  });
  FormDestroy();
}

// ---- Building -------------------------------------------------------------

QAction* TLumora::AddAction(const char* name, const char* caption, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // An action starts disabled and Bind enables it, so a command that nothing has bound shows
  // greyed out instead of doing nothing when chosen.
  action->setEnabled(false);
  actions_.push_back(action);
  actionsByName_[name] = action;
  return action;
}

// The name must have gone through AddAction before. Binding also enables the action, so a command
// that should stay grey has to be disabled again after this call.
void TLumora::Bind(const char* name, std::function<void()> command) {
  QAction* action = Action(name);
  assert(action);
  action->setEnabled(true);
  ConnectGuarded(action, &QAction::triggered, this, std::move(command));
}

// Names are matched exactly, case included, and an unknown one gives null. The menu and toolbar
// tables must therefore spell a name just as BuildActions does.
QAction* TLumora::Action(const std::string& name) const {
  auto it = actionsByName_.find(name);
  return it == actionsByName_.end() ? nullptr : it->second;
}

// Declares the actions, then binds those the window handles itself. The lambdas run only when
// triggered, so they may use find_ and replace_, which BuildLayout creates later. Others, such as
// actExecute, are bound by the command objects.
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
  // Hidden here and made visible in FormCreate.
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

  Bind("actNew", [this] { NewEditorTab("", true); });
  Bind("actOpen", [this] {
    TFileDialogRequest request{TFileDialogKind::Open, "Open", kOpenFilter, "zudaz", kHelpOpenDialog};
    // An empty result means the dialog was cancelled, and nothing is opened.
    if (auto name = RunFileDialog(this, request)) OpenFile(*name, true);
  });
  Bind("actSave", [this] { SaveTab(); });
  Bind("actSaveAs", [this] { SaveTabAs(); });
  Bind("actClose", [this] { CloseActiveTab(); });
  Bind("actExit", [this] { close(); });
  // The edit commands go through FocusedMemo, not ActiveMemo: with the cursor in the PID box,
  // Ctrl+X must not cut text from the program behind it.
  Bind("actUndo", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->undo();
  });
  Bind("actRedo", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->redo();
  });
  Bind("actCut", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->cut();
  });
  Bind("actCopy", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->copy();
  });
  Bind("actPaste", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->paste();
  });
  Bind("actDelete", [this] {
    if (QsciScintilla* memo = FocusedMemo()) memo->removeSelectedText();
  });
  Bind("actExporttoHTML", [this] { ExportToHtml(); });
  Bind("actOpenFileAtCursor", [this] { OpenFileAtCursor(); });
  Bind("actFind", [this] {
    if (!ActiveMemo()) return;
    // Sets the editor at opening; BindEditorTools moves the dialog along when the active tab
    // changes while it stays open.
    find_->SetEditor(ActiveMemo());
    find_->show();
    find_->raise();
    find_->activateWindow();
  });
  Bind("actReplace", [this] {
    if (!ActiveMemo()) return;
    replace_->SetEditor(ActiveMemo());
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
  });
  Bind("actSettings", [this] {
    TFCompilerSettings& form = FCompilerSettings();
    // The form is filled from the window's path each time, so edits cancelled earlier do not come
    // back. An accepted path is written at once and NewEditorTab gives it to tabs made later.
    form.SetSearchPath(SearchPath);
    if (form.exec() == QDialog::Accepted) {
      SearchPath = form.GetSearchPath();
      WriteSettings();
    }
  });
  Bind("actServerConfig", [] {
    // Without a configuration editor in the framework the command does nothing.
    if (Ref<IEditConfig> config = GetFramework()->GetEditConfig()) config->EditAll();
  });
  auto wizard = [this] {
    if (!ActiveTab() || !ActiveTab()->IsEmpty()) NewEditorTab("", true);
  };
  Bind("actZudazWizard", wizard);
  Bind("actZudazWizard2", wizard);
  Bind("actHelp", [this] { ShowHelp(); });
  Bind("actAbout", [this] { ShowAboutBox(this); });
}

void TLumora::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("TBToolbar1");
  bar->setWindowTitle("Menu");
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // Compared as a string, since comparing the char pointers would test addresses. A "-" stands
      // for a separator and anything else must be an action name.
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
  ConnectGuarded(wizardsMenu_, &QMenu::aboutToShow, this, [this] { RebuildWizardsMenu(); });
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
  // A button shows one letter or, where a letter would not say it, a picture.
  struct TButton {
    // A null action makes a separator. The glyph is used only when no picture is given, so a
    // button needs one of the two.
    const char* action;
    const char* glyph;
    QColor colour;
    std::optional<TToolPicture> picture;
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
      // Drawn for the screen's pixel ratio, so the lines stay sharp.
      const qreal ratio = devicePixelRatioF();
      // On a screen with ratio 1.5 the image is drawn 24 pixels wide and then marked with that
      // ratio, so it still takes up 16 units on the bar.
      const int pixels = static_cast<int>(16 * ratio);
      QPixmap image = b.picture ? DrawToolPicture(pixels, b.colour, *b.picture) : DrawGlyph(pixels, b.colour, b.glyph);
      image.setDevicePixelRatio(ratio);
      // The icon belongs to the action, which the toolbar shares with the menus, so it is not
      // limited to this button.
      action->setIcon(QIcon(image));
      bar->addAction(action);
    }
  };
  const QColor blue(0x2f, 0x6f, 0xb5), green(0x3a, 0x9a, 0x4a), amber(0xd6, 0x8a, 0x10), grey(0x70, 0x70, 0x70);
  using P = TToolPicture;
  make("tbStandard", "Standard",
       {{"actNew", "N", blue}, {"actOpen", "O", blue}, {"actSave", "S", blue}, {"actClose", "X", grey},
        {nullptr, nullptr, {}}, {"actCompile", "C", green}, {"actExecute", "E", green},
        {"actRemoteExecute", "R", amber}, {nullptr, nullptr, {}}, {"actSetModel", "D", blue},
        {"actEditModel", "M", blue}});
  make("tbEdit", "Edit",
       {{"actCut", nullptr, grey, P::Cut}, {"actCopy", nullptr, grey, P::Copy}, {"actPaste", nullptr, grey, P::Paste},
        {"actDelete", nullptr, grey, P::Delete}, {nullptr, nullptr, {}}, {"actUndo", nullptr, grey, P::Undo},
        {"actRedo", nullptr, grey, P::Redo}});
  make("tbSearch", "Search", {{"actFind", nullptr, amber, P::Find}, {"actReplace", nullptr, amber, P::Replace}});
}

void TLumora::BuildLayout() {
  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName("PageControl1");
  pageControl_->setDocumentMode(true);
  pageControl_->setContextMenuPolicy(Qt::ActionsContextMenu);
  pageControl_->addAction(Action("actClose"));
  // BindEditorTools uses the dialogs and the assistant made at the end of this method, so no tab
  // may be added before then. It passes false because this signal also comes while a tab is still
  // being set up, when the explorers have nothing to show for it.
  ConnectGuarded(pageControl_, &QTabWidget::currentChanged, this, [this] { BindEditorTools(false); });

  TPages& p = pages_;
  p.Info = new QTabWidget(this);
  p.Info->setObjectName("PageControlInfo");
  p.Info->setTabPosition(QTabWidget::South);
  // Wraps a widget in a margin-free sheet and adds it to the lower pages. The sheet is returned,
  // not the content, because ShowInfoTab and BringToFront find a page by its sheet.
  auto page = [this](const char* name, const char* caption, QWidget* content) {
    auto* sheet = new QWidget(pages_.Info);
    sheet->setObjectName(name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    pages_.Info->addTab(sheet, caption);
    return sheet;
  };
  p.CompilerMessages = new QListWidget;
  p.CompilerMessages->setObjectName("CompilerMessages");
  p.Messages = page("tsMessages", "Messages", p.CompilerMessages);
  p.ModelExplorerTree = new QTreeView;
  p.ModelExplorerTree->setObjectName("ModelExplorer");
  p.ModelExplorerTree->setProperty("helpContext", kHelpModelExplorer);
  p.ModelExplorer = page("tsModelExplorer", "Model Explorer", p.ModelExplorerTree);
  // The data trees share the pop-up menu; their node models are the run commands'.
  auto dataTree = [this](const char* name) {
    auto* tree = new QTreeView;
    tree->setObjectName(name);
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    tree->addActions({Action("actToJSON"), Action("actViewData"), Action("actViewResult")});
    return tree;
  };
  p.DataExplorerTree = dataTree("DataExplorer");
  p.DataExplorer = page("tsDataExplorer", "Data Explorer", p.DataExplorerTree);
  p.VMRTree = dataTree("VMRExplorer");
  p.VMR = page("tsVMR", "VMR", p.VMRTree);
  p.MemoOutput = new QPlainTextEdit;
  p.MemoOutput->setObjectName("MemoOutput");
  p.MemoOutput->setReadOnly(true);
  p.MemoOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  p.Output = page("tsOutput", "Output", p.MemoOutput);
  p.Info->setCurrentWidget(p.ModelExplorer);

  p.PIDPanel = new QWidget(this);
  p.PIDPanel->setObjectName("PIDPanel");
  QWidget* pidPanel = p.PIDPanel;
  auto* title = new QLabel("KZ VMR", pidPanel);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  editPID_ = new QLineEdit(pidPanel);
  editPID_->setObjectName("EditPID");
  auto* pidLabel = new QLabel("PID", pidPanel);
  pidLabel->setBuddy(editPID_);
  // Every change, typed or set: the id is written back at exit and any loaded record is forgotten.
  ConnectGuarded(editPID_, &QLineEdit::textChanged, this, [this] {
    SettingsChanged = true;
    // The box exists before run_ does, hence the test.
    if (run_) run_->SetLoadedVMR(nullptr);
  });
  // Makes a button that follows its action: a click triggers the action, and the changed signal
  // copies the enabled state. Both load actions are still disabled at this point; the buttons come
  // alive when TRunCommands binds the actions further down.
  auto actionButton = [this, pidPanel](const char* caption, const char* action, const char* name) {
    auto* button = new QPushButton(caption, pidPanel);
    button->setObjectName(name);
    QAction* a = Action(action);
    button->setEnabled(a->isEnabled());
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    // The button is the connection's context, so the lambda that holds its pointer ends with it.
    ConnectGuarded(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
    return button;
  };
  auto* fromFile = actionButton("&Load from file", "actLoadVMR", "btnLoadVMR");
  fromFile->setDefault(true);
  auto* fromNet = actionButton("Load from &Network", "actLoadVMRfromNet", "btnLoadVMRfromNet");
  auto* pidRow = new QHBoxLayout;
  pidRow->addWidget(pidLabel);
  pidRow->addWidget(editPID_);
  auto* pidLayout = new QVBoxLayout(pidPanel);
  pidLayout->addWidget(title);
  pidLayout->addLayout(pidRow);
  pidLayout->addWidget(fromFile);
  pidLayout->addWidget(fromNet);
  pidLayout->addStretch(1);

  auto* bottom = new QWidget(this);
  bottom->setObjectName("pnlBottom");
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(p.Info, 1);
  bottomLayout->addWidget(pidPanel);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("Splitter1");
  splitter->addWidget(pageControl_);
  splitter->addWidget(bottom);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  // These are the starting heights, shared out in proportion when the window's real height
  // differs; the stretch factors above steer later resizing in favour of the editors.
  splitter->setSizes({480, 200});
  setCentralWidget(splitter);

  statusBar()->setObjectName("StatusBar1");

  find_ = new TFindDialog(false, this);
  replace_ = new TFindDialog(true, this);
  // The commands that are no file, edit or window commands, each binding its own actions.
  compile_ = new TCompileCommands(*this);
  run_ = new TRunCommands(*this);
  remote_ = new TRemoteCommands(*this);
  models_ = new TModelCommands(*this);
  assistant_ = new TEditorAssistant(*this);
}

// ---- Life cycle -------------------------------------------------------------

void TLumora::FormCreate(const std::vector<std::string>& arguments) {
  Action("actServerConfig")->setVisible(true);
  // The lookups stay registered until the process ends: once for every window.
  static std::once_flag lookups;
  std::call_once(lookups, [] { RegisterTerminologyWizardLookups(); });
  outputFile_ = new TMemoTextfile(this);
  outputFile_->SetMemo(pages_.MemoOutput);
  outputFile_->AssignTextFile(std::cout);
  RegisterVMRPlugin();
  // Set only once registering has returned, so FormDestroy does not unregister a plug-in that
  // never started.
  pluginStarted_ = true;
  ReadSettings();
  // Follows the plug-in's registration, because the record panel is shown only while a record
  // cache is registered.
  run_->RefreshVMRView();
  show();
  const TIdeCommandLine line = ParseIdeCommandLine(arguments);
  if (line.EnableDelphiExport) Action("actExportDelphi")->setEnabled(true);
  // One file that cannot be read shows its box; the window opens with the others.
  for (const std::string& file : line.Files) RunGuarded([&] { OpenFile(file, true); });
  // A window started without files gets an empty tab. The test looks at the arguments, not at
  // whether the files could be opened.
  if (line.Files.empty()) Action("actNew")->trigger();
}

void TLumora::FormDestroy() {
  models_->SetExplorerGlobals(nullptr);
  // Released here because the loaded record, like the tabs below, must not outlive the plug-in.
  run_->LoadedVMR = nullptr;
  // Only what changed since the read or the last write: another window may have saved the rest.
  RunGuarded([this] { WriteSettings(); });
  // The tabs' parsers and programs hold classes of the registry the plug-in
  // made: they go before it does.
  while (pageControl_->count() > 0) {
    QWidget* tab = pageControl_->widget(0);
    // removeTab takes the page out but does not delete it. Its currentChanged signal moves the
    // dialogs and the assistant to the next tab before the old editor is deleted.
    pageControl_->removeTab(0);
    delete tab;
  }
  // The trees let go of the values they showed.
  run_->RefreshDataExplorer();
  run_->RefreshVMRView();
  // The explorers were refreshed after the tabs went, so they no longer hold values when the
  // plug-in takes its classes away.
  if (pluginStarted_) RunGuarded([] { UnregisterVMRPlugin(); });
  // Standard output gets its own buffer back before the memo goes.
  delete outputFile_;
  outputFile_ = nullptr;
}

// Asks for the modified tabs one after another. The first cancelled or failed save stops the
// closing and keeps the window with all its tabs; files saved before that stay saved. The tabs
// themselves are deleted later, in FormDestroy.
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

// Null when no tab is open; callers test for it.
QsciScintilla* TLumora::ActiveMemo() const {
  TMemoTabSheet* tab = ActiveTab();
  return tab ? tab->Memo : nullptr;
}

Zudaz_rev2a_norwYaccClass* TLumora::ActiveCompileContext() const {
  TMemoTabSheet* tab = ActiveTab();
  return tab ? tab->CompileContext() : nullptr;
}

int TLumora::TabCount() const { return pageControl_->count(); }

// An index out of range gives null, not an error.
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

// Opens a tab for three cases: an empty name gives "New file", an existing file is loaded, and a
// name not found on disk gives an empty tab that keeps the name, so that Save creates the file.
// The compile flag matters only for an existing file.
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
  // The first tab added becomes current at once and fires currentChanged, although its name,
  // compile context and text are not set yet.
  pageControl_->addTab(tab, QString());
  tab->SetFileName(fileName);

  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  // Points into the tab, so the context must not be used once the tab is deleted.
  context->Messages = &tab->Messages;
  context->OnMessage = [this](const std::string& text) { SetStatusText(text); };
  context->SearchPath = SearchPath;
  context->SetDefaultModel(DefaultModelOfSetting(DefaultModelName));
  context->Reset();

  if (fileName.empty()) {
    tab->SetCaption("New file");
    // A new file has no messages or output yet, so both pages are hidden until something brings
    // them back.
    ShowInfoTab(pages_.Messages, false);
    ShowInfoTab(pages_.Output, false);
  } else if (exists) {
    context->SourceFileName = tab->FileName;
    SetEditorBytes(*memo, bytes);
  }
  // Edits from here on, not the load, mark the program for recompiling.
  ConnectGuarded(memo, &QsciScintilla::textChanged, this, [this] { ChangedSinceCompile = true; });
  // Made current before compiling, since the compile action is triggered without naming a tab.
  pageControl_->setCurrentWidget(tab);
  if (exists && compile && Action("actCompile")->isEnabled()) Action("actCompile")->trigger();

  memo->setFocus();
  // Done after the compile, so the explorers show the objects it made and not an empty program.
  BindEditorTools(true);
  memo->markerDeleteAll(kPositionMarker);
  // Starts the position mark on the first line, clearing it elsewhere so there is one mark at
  // most.
  memo->markerAdd(0, kPositionMarker);
}

// A file already open is brought to the front, not loaded twice. An untitled, unmodified tab is
// closed first: opening a file right after start replaces the blank "New file" tab. That close
// asks nothing, because the tab has no changes.
void TLumora::OpenFile(const std::string& fileName, bool compile) {
  if (ActivateTabOfFile(fileName, true)) return;
  TMemoTabSheet* tab = ActiveTab();
  if (tab && tab->FileName.empty() && !tab->Memo->isModified()) CloseActiveTab();
  NewEditorTab(fileName, compile);
}

bool TLumora::ActivateTabOfFile(const std::string& fileName, bool refresh) {
  // Exactly the same file: names that differ in case are two files here.
  std::error_code error;
  // Resolves links and ".." before comparing, so "src/../a.zudaz" and "a.zudaz" find the same tab.
  // Parts that do not exist are allowed, which lets a tab match whose file is not on disk. A path
  // that cannot be resolved counts as not open.
  const auto wanted = std::filesystem::weakly_canonical(ExpandFileName(fileName), error);
  if (error) return false;
  for (int i = 0; i < TabCount(); ++i) {
    TMemoTabSheet* tab = TabAt(i);
    if (tab->FileName.empty()) continue;
    const auto have = std::filesystem::weakly_canonical(tab->FileName, error);
    if (error || have != wanted) continue;
    pageControl_->setCurrentIndex(i);
    // Needed besides the signal: currentChanged does not fire when the tab was already current,
    // and it never refreshes the explorers.
    BindEditorTools(refresh);
    return true;
  }
  return false;
}

// True means the tab may go: it is unmodified, was saved, or the user chose No. Cancel, or closing
// the box without an answer, gives false.
bool TLumora::AskSaveTab(TMemoTabSheet* tab) {
  if (!tab || !tab->Memo->isModified()) return true;
  // SaveActive works on the active tab, so the tab in question must be current before it is
  // called; the user also sees which text is meant.
  pageControl_->setCurrentWidget(tab);
  // Named: on exit the question comes once for each modified tab.
  switch (MessageBox("\"" + tab->Caption() + "\" is modified.  Save it?", "Save file", MB_YESNOCANCEL | MB_ICONQUESTION)) {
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
    // Signals are blocked so the tools are not bound in the middle of the removal; BindEditorTools
    // below does it once the old tab is gone.
    const QSignalBlocker quiet(pageControl_);
    pageControl_->removeTab(index);
  }
  delete tab;
  // The right neighbour takes the closed tab's place, or the left one when there is none: closing
  // index 2 of three leaves two tabs and selects 1, closing index 1 selects 1 again.
  if (TabCount() > 0) pageControl_->setCurrentIndex(index < TabCount() ? index : index - 1);
  // With the last tab closed the active editor is null, and the dialogs and the assistant are
  // given that null.
  BindEditorTools(true);
}

// False when there is no tab or the name dialog was cancelled. A failing write is not reported by
// the result but by an exception, which AskSaveTab catches with its guard.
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

// Asks for a name even when the tab has one; cancelling leaves both name and file untouched.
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
  // Reached only after the write succeeded. A failed save leaves the tab modified, so closing it
  // asks again.
  memo->setModified(false);
  SetStatusText("Saved " + name);
}

// Called with false for a plain tab switch, and with true after opening, closing or re-activating
// a file.
void TLumora::BindEditorTools(bool refresh) {
  // With refresh the explorers follow the active tab, once they show its objects.
  QsciScintilla* memo = ActiveMemo();
  find_->SetEditor(memo);
  replace_->SetEditor(memo);
  if (refresh) models_->RefreshModelExplorer();
  if (refresh) run_->RefreshDataExplorer();
  assistant_->SetEditor(memo);
}

void TLumora::ExportToHtml() {
  // The HTML source goes to the clipboard as plain text; no file is written.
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
  savedSettings_ = s;
  // Values as read are no change of this window's.
  SettingsChanged = false;
}

void TLumora::WriteSettings() {
  TIdeSettings s;
  s.DefaultModelName = DefaultModelName;
  s.SearchPath = SearchPath;
  s.RemotePID = GetPIDText();
  s.RemoteHost = RemoteHost;
  s.VMRRootDir = VMRRootDir;
  s.TemplateFile = TemplateFile;
  // Writes only values that differ from savedSettings_. If this window changed the search path and
  // another one saved a new remote host meanwhile, that host survives.
  WriteChangedIdeSettings(settingsFile_, savedSettings_, s);
  // The base moves on only after a successful write, so values that failed to be written still
  // count as changed next time.
  savedSettings_ = s;
  SettingsChanged = false;
}

void TLumora::SetDefaultModelName(const std::string& name) { DefaultModelName = name; }

std::string TLumora::GetPIDText() const { return FromQString(editPID_->text()); }

void TLumora::SetPIDText(const std::string& text) {
  editPID_->setText(ToQString(text));
  // Setting the same text again sends no textChanged, so the loaded record is dropped here
  // explicitly.
  run_->SetLoadedVMR(nullptr);
}

// Hiding keeps the sheet among the lower pages, so indexOf still finds it when it is to be shown
// again.
void TLumora::ShowInfoTab(QWidget* sheet, bool visible) { pages_.Info->setTabVisible(pages_.Info->indexOf(sheet), visible); }

// Shows the Messages and Output pages only when they hold something, and hides them otherwise.
void TLumora::ShowInfoTabsWithLines() {
  ShowInfoTab(pages_.Messages, pages_.CompilerMessages->count() > 0);
  ShowInfoTab(pages_.Output, !pages_.MemoOutput->document()->isEmpty());
}

void TLumora::BringToFront(QWidget* sheet) {
  // Made visible first, because NewEditorTab or ShowInfoTabsWithLines may have hidden the page.
  ShowInfoTab(sheet, true);
  pages_.Info->setCurrentWidget(sheet);
}
