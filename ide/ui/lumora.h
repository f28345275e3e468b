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

#include "platform/classes.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/rttiintf.h"

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QsciScintilla;
struct TCompletionList;
class TEditorAssistant;
class TFindDialog;
class TMemoTabSheet;
class TMemoTextfile;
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

  // ---- Editor assistance (editorassist.cpp) ----
  // The completion list for the active editor's text up to the caret: the
  // Output tab cleared, the text parsed in the tab's compile context (its
  // messages, symbol table and parse tree replaced, its program kept).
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
  std::vector<QAction*> actions_;
  std::map<std::string, QAction*> actionsByName_;
  QTabWidget* pageControl_ = nullptr;
  QTabWidget* pageControlInfo_ = nullptr;
  QWidget *tsMessages_ = nullptr, *tsModelExplorer_ = nullptr, *tsDataExplorer_ = nullptr, *tsVMR_ = nullptr,
          *tsOutput_ = nullptr;
  QListWidget* compilerMessages_ = nullptr;
  QTreeWidget *modelExplorer_ = nullptr, *dataExplorer_ = nullptr, *vmrExplorer_ = nullptr;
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
};

// The application's title.
inline constexpr const char* kLumoraTitle = "Quendrix Lumora";
