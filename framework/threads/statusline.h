#pragma once
// The status line as the pools reach it. The status manager (IStatusManager,
// framework/app/services.h) sits above this library, so the framework's
// registration installs the hook that hands these calls to it.
#include <cstdint>
#include <functional>
#include <string>

using TStatusTextHook = std::function<void(const std::string& text, int32_t tag)>;

// An empty hook removes it.
void SetStatusTextHook(TStatusTextHook text);
// IStatusManager::SetTextEx through the hook; nothing without one. What the
// status manager raises reaches the caller.
void ShowStatusText(const std::string& text, int32_t tag);
