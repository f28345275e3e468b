#pragma once
// TCompileCommands: Compile and Build All on the active tab, owned by the
// main window. The parse runs in the tab's own compile context; the
// messages go to the Messages page with their marks in the editor; a
// double-click on a message (or an Output line) goes to its place.
#include <QObject>
#include <string>

class TLumora;

class TCompileCommands : public QObject {
  Q_OBJECT

 public:
  // Binds actCompile, actBuildAll and the double-clicks of Messages and Output.
  explicit TCompileCommands(TLumora& window);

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
  // Goes to the place a message line names: "Error: line L offset O token
  // ..." selects the token (select) or underlines it; "OK: file" and
  // "Fail: file" open the file. Other lines do nothing.
  void ShowCompilerMessage(const std::string& line, bool select);

 private:
  // The Messages list refilled from the active tab's message lines.
  void FillCompilerMessages();

  TLumora& window_;
};
