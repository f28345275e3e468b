#pragma once
// The application-level handler around every command of the program's
// windows: nothing a command raises unwinds into the window system.
//
//   RunGuarded([&] { OpenFile(name, true); });
//
// The windows connect their signals through ConnectGuarded
// (ide/common_ui/connectguarded.h), which runs every slot in it.
#include <functional>

// Runs body. EAbort ends it silently; what else it raises is shown and swallowed: the framework's family
// through HandleCurrentException (its own box); any other Exception in an
// error box with its message under the application title; anything else
// through HandleCurrentException as well (it leaves a report) and the box.
// Answers true when body ran to its end.
bool RunGuarded(const std::function<void()>& body);
