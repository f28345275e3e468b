#pragma once
// TLumora: the IDE's main window. Editor tabs above, the information pages
// (Messages, Model Explorer, Data Explorer, VMR, Output) and the
// patient-record panel below, a status bar, and the 45 actions behind every
// menu entry, button and shortcut. Every command runs inside RunGuarded.
//
//   TLumora window(CommandLineArguments());  // FormCreate: plug-in, settings, files
//   window.OpenFile("rules.zudaz", true);
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ide/settings.h"
#include "platform/classes.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/rttiintf.h"

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QsciScintilla;
class TDataExplorerModel;
struct TCompletionList;
class TEditorAssistant;
class TFindDialog;
class TMemoTabSheet;
class TMemoTextfile;
class TModelExplorerModel;
class TfrmZudazModel;
class Zudaz_rev2a_norwYaccClass;

class TLumora : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate with the command-line arguments
  // (without the program's own name). The settings file is
  // "<settingsFolder>tarvik.ini"; the program gives its own folder.
  explicit TLumora(const std::vector<std::string>& arguments, const std::string& settingsFolder,
                   QWidget* parent = nullptr);
  // FormDestroy.
  ~TLumora() override;

  // ---- Tabs ----
  TMemoTabSheet* ActiveTab() const;
  QsciScintilla* ActiveMemo() const;
  Zudaz_rev2a_norwYaccClass* ActiveCompileContext() const;
  int TabCount() const;
  TMemoTabSheet* TabAt(int index) const;
  void SetStatusText(const std::string& text);
  std::string StatusText() const;

  void NewEditorTab(const std::string& fileName, bool compile);
  void OpenFile(const std::string& fileName, bool compile);
  bool ActivateTabOfFile(const std::string& fileName, bool refresh);
  // True when the tab may close: unmodified, No, or Yes with the save done.
  bool AskSaveTab(TMemoTabSheet* tab);
  void CloseActiveTab();
  // Writes the active editor's bytes to name and clears its modified flag.
  void SaveActiveTab(const std::string& name);
  void BindEditorTools(bool refresh);

  // ---- Settings ----
  void ReadSettings();
  // Writes the values changed since the read or the last write, into the
  // file as it is now (another window may share it); nothing when none changed.
  void WriteSettings();
  std::string SettingsFileName() const { return settingsFile_; }
  void SetDefaultModelName(const std::string& name);
  std::string GetPIDText() const;
  void SetPIDText(const std::string& text);
  void RefreshVMRView();

  // The action of that object name ("actNew"); nullptr for none.
  QAction* Action(const std::string& name) const;
  const std::vector<QAction*>& Actions() const { return actions_; }
  TFindDialog* FindDialog() const { return find_; }
  TFindDialog* ReplaceDialog() const { return replace_; }
  TMemoTextfile* OutputFile() const { return outputFile_; }

  // ---- Compiling (compile.cpp) ----
  // Compile (false) and Build All (true, every model package read again):
  // true when the text compiled without errors. A failed compile keeps the
  // tab's last program.
  bool CompileZudaz(bool buildAll);
  bool ParseAndCompile(bool buildAll);
  // Parses text in the active tab's compile context with the window's
  // default model and search path; buildAll rebuilds every imported package
  // from its source. False without a tab, on a syntax error ("failed.") or
  // on an exception (its message), with failureText saying which.
  bool ParseZudaz(const std::string& text, std::string& failureText, bool buildAll);
  // The Model Explorer's own symbol table when one is set (a remote
  // execution's), else the active tab's compile-context symbol table.
  Ref<IRTTIGlobals> ExplorerGlobals() const;
  // Clears the previous own symbol table (its cycles broken) and keeps globals.
  void SetExplorerGlobals(const Ref<IRTTIGlobals>& globals);
  // Goes to the place a message line names: "Error: line L offset O token
  // ..." selects the token (select) or underlines it; "OK: file" and
  // "Fail: file" open the file. Other lines do nothing.
  void ShowCompilerMessage(const std::string& line, bool select);

  // ---- Executing and the data explorers (execute.cpp) ----
  void ExecuteZudaz();
  // Asks for an XML instance file of cls and reads it as the tab's data;
  // false when cancelled.
  bool ChooseTestDataFile(const Ref<IRTTIClass>& cls);
  void ReadTestData(const Ref<IRTTIClass>& cls);
  // Read Test Data for the Model Explorer's focused element (nullptr: none):
  // a class, or a package's "InfrastructureRoot"; anything else is refused.
  void ReadTestDataFor(const Ref<IRTTIElement>& focused);
  void SetResultView(const Ref<IRTTIClassInstance>& object);
  Ref<IRTTIClassInstance> GetViewObject() const;
  void RefreshDataExplorer();

  // ---- Patient-record panel (vmrpanel.cpp) ----
  void LoadVMRFromFile();
  // Through the record web service.
  void LoadVMRFromNet();
  void SetLoadedVMR(const Ref<IRTTIClassInstance>& record);

  // ---- Remote execution (remote.cpp) ----
  void RemoteExecuteZudaz();
  std::string NextRequestId();
  // "http://" + RemoteHost + the query path; a host given as "https://..." keeps its scheme.
  std::string RemoteUrl() const;

  // ---- Model Explorer and model commands (modelcommands.cpp) ----
  // The tree emptied, then lazily filled from ExplorerGlobals; empty without a tab.
  void RefreshModelExplorer();
  TModelExplorerModel* ModelExplorerModel() const { return modelExplorerModel_; }
  // The focused root-level node's package; nothing when another node or none is focused.
  Ref<IRTTIPackage> SelectedModel() const;
  void ModelExplorerClick();
  void ModelExplorerDblClick();
  // The model editor, made on first use and owned by the window.
  TfrmZudazModel* ModelEditor();

  // ---- Editor assistance (editorassist.cpp) ----
  // The completion list for the active editor's text up to the caret: the
  // Output tab cleared, the text looked up in a compile context of its own
  // (CompletionListFor); the tab's compile context, program, status and
  // output file stay as the last compile left them.
  TCompletionList CompletionItems();
  // The completion list shown at the active editor's caret; none when empty.
  void ShowCompletion();
  // The hint for the token at the position of the active editor, from the
  // tab's last parse; "" when no token or no tab is there.
  std::string TokenHintAt(long position);
  // Opens the package named by the token at the caret, found as
  // ".zudaz_model" over the tab's search path, compiled; else nothing.
  void OpenFileAtCursor();
  TEditorAssistant* EditorAssistant() const { return assistant_; }

  std::string DefaultModelName;
  std::string RemoteHost;
  int32_t RequestCounter = 0;
  std::string SearchPath;
  bool SettingsChanged = false;
  std::string TemplateFile;
  Ref<IRTTIClassInstance> LoadedVMR;
  std::string VMRRootDir;
  bool ChangedSinceCompile = false;

 protected:
  // FormCloseQuery: each tab asked in order; the first Cancel keeps the window open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolbars();
  void BuildLayout();
  void BuildModelExplorer();
  void SetModel();
  void EditModel();
  void ImportModel();
  void ImportXMI();
  void ExportModel();
  void ExportAsJSON();
  void ExportAsXMI();
  void ExportDelphi();
  void ExportFactoryToClipboard();
  // Writes an imported or exported package's text to file, asking first when it exists; false on No.
  bool WriteModelFile(const std::string& file, const std::string& text);
  void FormCreate(const std::vector<std::string>& arguments);
  void FormDestroy();
  QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut = {});
  void OnAction(const char* name, std::function<void()> command);
  // The active editor when it has the focus, else nullptr.
  QsciScintilla* FocusedMemo() const;
  void SaveTab();
  void SaveTabAs();
  // Save or Save as on the active tab; false when cancelled.
  bool SaveActive();
  void ShowHelp();
  void ExportToHtml();

  std::string settingsFolder_, settingsFile_;
  // The values as this window read or wrote them last.
  TIdeSettings savedSettings_;
  std::vector<QAction*> actions_;
  std::map<std::string, QAction*> actionsByName_;
  QTabWidget* pageControl_ = nullptr;
  QTabWidget* pageControlInfo_ = nullptr;
  QWidget *tsMessages_ = nullptr, *tsModelExplorer_ = nullptr, *tsDataExplorer_ = nullptr, *tsVMR_ = nullptr,
          *tsOutput_ = nullptr;
  QListWidget* compilerMessages_ = nullptr;
  QTreeView* modelExplorer_ = nullptr;
  QTreeView *dataExplorer_ = nullptr, *vmrExplorer_ = nullptr;
  TModelExplorerModel* modelExplorerModel_ = nullptr;
  TfrmZudazModel* modelEditor_ = nullptr;
  QPlainTextEdit* memoOutput_ = nullptr;
  QWidget* pidPanel_ = nullptr;
  QLineEdit* editPID_ = nullptr;
  QMenu* wizardsMenu_ = nullptr;
  TFindDialog* find_ = nullptr;
  TFindDialog* replace_ = nullptr;
  TEditorAssistant* assistant_ = nullptr;
  TMemoTextfile* outputFile_ = nullptr;
  QPixmap positionMark_;
  bool pluginStarted_ = false;
  Ref<IRTTIGlobals> explorerGlobals_;

  // Compile, execute, record and remote actions (execute.cpp).
  void BuildRunActions();
  void ShowInfoTab(QWidget* sheet, bool visible);
  // Messages and Output shown only while they hold lines.
  void ShowInfoTabsWithLines();
  void BringToFront(QWidget* sheet);
  void LoadVMR(bool fromNet);
  // The Messages list refilled from the active tab's message lines.
  void FillCompilerMessages();
  TDataExplorerModel *dataModel_ = nullptr, *vmrModel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;
};

// The application's title.
inline constexpr const char* kLumoraTitle = "Quendrix Lumora";
