#pragma once
// The status line as the thread library reaches it. The status manager
// (IStatusManager, framework/app/services.h) sits above this library, so the
// framework's registration installs hooks that hand these calls to it.
#include <cstdint>
#include <functional>
#include <string>

using TStatusGlyphHook = std::function<void(const std::string& text, int32_t glyph, int32_t value)>;
using TStatusTextHook = std::function<void(const std::string& text, int32_t tag)>;

// Empty hooks remove them.
void SetStatusLineHooks(TStatusGlyphHook glyph, TStatusTextHook text);
// IStatusManager::SetGlyph / SetTextEx through the hooks; nothing without one.
// What the status manager raises reaches the caller.
void ShowStatusGlyph(const std::string& text, int32_t glyph, int32_t value);
void ShowStatusText(const std::string& text, int32_t tag);
