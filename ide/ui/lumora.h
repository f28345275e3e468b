#pragma once
// TLumora: the IDE's main window. Editor tabs above, the information pages
// (Messages, Model Explorer, Data Explorer, VMR, Output) and the
// patient-record panel below, a status bar, and the 45 actions behind every
// menu entry, button and shortcut. The window binds the file, edit, search,
// settings and help commands; the command objects it owns bind the rest,
// each in its own file: compiling (compile.h), executing with the record
// panel (execute.h), remote execution (remote.h) and the Model Explorer
// with the model commands (modelcommands.h). Every command runs inside
// RunGuarded.
//
//   TLumora window(CommandLineArguments());  // FormCreate: plug-in, settings, files
//   window.OpenFile("rules.zudaz", true);
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <map>
#include <memory>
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
struct TCompletionList;
class TCompileCommands;
class TModelCommands;
class TRemoteCommands;
class TRunCommands;
class TEditorAssistant;
class TFindDialog;
class TMemoTabSheet;
class TMemoTextfile;
class TTBTemplateItem;
class TXMLDoc;
class TMainThreadStatusListener;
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

  // The action of that object name ("actNew"); nullptr for none.
  QAction* Action(const std::string& name) const;
  const std::vector<QAction*>& Actions() const { return actions_; }
  TFindDialog* FindDialog() const { return find_; }
  TFindDialog* ReplaceDialog() const { return replace_; }
  TMemoTextfile* OutputFile() const { return outputFile_; }

  // ---- The command objects, each binding its own actions in its own file ----
  TCompileCommands& Compiler() const { return *compile_; }
  TRunCommands& Run() const { return *run_; }
  TRemoteCommands& Remote() const { return *remote_; }
  TModelCommands& Models() const { return *models_; }

  // Connects the action of that name to command (guarded) and enables it.
  void Bind(const char* name, std::function<void()> command);

  // The information pages and the trees the commands show their results in.
  struct TPages {
    QTabWidget* Info = nullptr;
    QWidget *Messages = nullptr, *ModelExplorer = nullptr, *DataExplorer = nullptr, *VMR = nullptr,
            *Output = nullptr;
    QListWidget* CompilerMessages = nullptr;
    QPlainTextEdit* MemoOutput = nullptr;
    QTreeView *ModelExplorerTree = nullptr, *DataExplorerTree = nullptr, *VMRTree = nullptr;
    QWidget* PIDPanel = nullptr;
  };
  const TPages& Pages() const { return pages_; }
  void ShowInfoTab(QWidget* sheet, bool visible);
  // Messages and Output shown only while they hold lines.
  void ShowInfoTabsWithLines();
  void BringToFront(QWidget* sheet);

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

  // ---- The template wizard (wizards.cpp) ----
  // Empties the Wizards submenu and fills it from TemplateFile, loaded
  // again; a missing file is told in a box. Run each time the submenu opens.
  void RebuildWizardsMenu();
  // Runs the item's template over the information pane into the active tab,
  // or into a new one when the active tab has a file or text; a new tab is
  // closed again when the wizard is cancelled.
  void eventWizardStart(TTBTemplateItem* item);
  QMenu* WizardsMenu() const { return wizardsMenu_; }

  std::string DefaultModelName;
  std::string RemoteHost;
  std::string SearchPath;
  bool SettingsChanged = false;
  std::string TemplateFile;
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
  void FormCreate(const std::vector<std::string>& arguments);
  void FormDestroy();
  QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut = {});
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
  TPages pages_;
  QLineEdit* editPID_ = nullptr;
  QMenu* wizardsMenu_ = nullptr;
  // The template file the Wizards items point into; kept until the next opening.
  std::unique_ptr<TXMLDoc> wizardTemplates_;
  TFindDialog* find_ = nullptr;
  TFindDialog* replace_ = nullptr;
  TEditorAssistant* assistant_ = nullptr;
  TMemoTextfile* outputFile_ = nullptr;
  QPixmap positionMark_;
  bool pluginStarted_ = false;
  TCompileCommands* compile_ = nullptr;
  TRunCommands* run_ = nullptr;
  TRemoteCommands* remote_ = nullptr;
  TModelCommands* models_ = nullptr;
  // The status manager's texts, shown in the status bar on the main thread.
  Ref<TMainThreadStatusListener> statusListener_;
};

// The application's title.
inline constexpr const char* kLumoraTitle = "Quendrix Lumora";
