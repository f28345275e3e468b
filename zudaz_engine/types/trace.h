#pragma once
// The ZUDAZ engine's trace switch and its diagnostic entries: a caption with
// a text, lines under a title, an exception with its class name. Entries go
// to DiagnosticLog (platform/dialogs.h: the program's receiver, else standard
// error) only while the switch is on. It is off by default, because entries
// can carry patient content (display texts of results, values a statement
// failed on) and standard error or the log is no place for it unasked.
//
//   const bool was = Zudaz::SetZudazTrace(true);
//   Zudaz::ZudazTrace("Adding Archetype", observation->AsString());
//   Zudaz::SetZudazTrace(was);
#include <exception>
#include <string>
#include <vector>

namespace Zudaz {

// Switches the trace for the whole process; answers the previous setting.
bool SetZudazTrace(bool on);
bool ZudazTraceOn();

// "caption: text".
void ZudazTrace(const std::string& caption, const std::string& text);
// The title, then each line indented by two blanks.
void ZudazTraceLines(const std::string& title, const std::vector<std::string>& lines);
// "caption: <class name>: <message>"; the class name of the engine's and the
// platform's exceptions, "std::exception" for others.
void ZudazTraceException(const std::string& caption, const std::exception& e);

}  // namespace Zudaz
