#pragma once
// Background code that catches an error reports it here and goes on.
#include <exception>
#include <functional>
#include <string>

#include "framework/core/ieblog.h"
#include "platform/interface.h"

// Hands the error to the framework's log (IebLog::LogException) with the
// location label ("TMclThread.Execute"). Without a log to take it (none
// installed, none registered, the framework stopped, the log failing) the
// error is written to standard error. Never raises.
void LogCaughtException(const std::exception& e, const std::string& location) noexcept;

// The log that provider answers, for background code's own records; empty
// when there is none. Never raises.
Ref<IebLog> BackgroundLog() noexcept;

// Installed by the framework's start-up, which sits above this library:
// answers the framework's log, or raises / answers empty when there is none.
void SetCaughtExceptionLog(std::function<Ref<IebLog>()> provider);
