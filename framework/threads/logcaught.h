#pragma once
// Background code that catches an error reports it here and goes on.
#include <exception>
#include <string>

// Hands the error to the framework's log with the location label
// ("TMclThread.Execute"). Without a log to take it the error is written to
// standard error; this never raises.
void LogCaughtException(const std::exception& e, const std::string& location) noexcept;
