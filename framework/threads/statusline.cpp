#include "framework/threads/statusline.h"

#include <mutex>

namespace {
std::mutex gLock;
TStatusGlyphHook gGlyph;
TStatusTextHook gText;
}  // namespace

void SetStatusLineHooks(TStatusGlyphHook glyph, TStatusTextHook text) {
  std::lock_guard<std::mutex> g(gLock);
  gGlyph = std::move(glyph);
  gText = std::move(text);
}

void ShowStatusGlyph(const std::string& text, int32_t glyph, int32_t value) {
  TStatusGlyphHook hook;
  {
    std::lock_guard<std::mutex> g(gLock);
    hook = gGlyph;
  }
  if (hook) hook(text, glyph, value);
}

void ShowStatusText(const std::string& text, int32_t tag) {
  TStatusTextHook hook;
  {
    std::lock_guard<std::mutex> g(gLock);
    hook = gText;
  }
  if (hook) hook(text, tag);
}
