#pragma once
// The one seam for the program's file dialogs and folder picker:
// QFileDialog by default, a script in tests. A dialog's Help button shows
// its context through the help the program installs (the IDE's pages).
//
//   TFileDialogRequest r{TFileDialogKind::Open, "Open", "ZUDAZ files (*.zudaz)|*.zudaz;*.txt"};
//   if (auto name = RunFileDialog(window, r)) OpenFile(*name, true);
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

enum class TFileDialogKind { Open, Save, Folder };

struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  // "Description|patterns|Description|patterns", patterns separated by ";".
  std::string Filter;
  // Appended (without its ".") to a name chosen without an extension.
  std::string DefaultExtension;
  // A Help button that shows this help context (when help is installed); 0 for none.
  int HelpContext = 0;
  // The name the dialog proposes; empty for none.
  std::string FileName;
};

// The chosen file or folder, or none when the user cancelled.
using TFileDialogHook = std::function<std::optional<std::string>(const TFileDialogRequest& request)>;

// Installs a script in place of the dialogs; an empty hook puts the dialogs
// back. Answers the hook it replaces.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);
std::optional<std::string> RunFileDialog(QWidget* parent, const TFileDialogRequest& request);

// Shows a help context over a dialog; installed once by the program.
using TFileDialogHelp = std::function<void(int context, QWidget* parent)>;
void SetFileDialogHelp(TFileDialogHelp help);

// The filter in Qt's form: "Description (patterns);;..." with the
// patterns separated by blanks.
QString QtFileFilter(const std::string& filter);
