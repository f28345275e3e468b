#include "framework/threads/statusline.h"
#include "platform/nodestructor.h"

#include <mutex>

namespace {
struct THooks {
  std::mutex lock;  // guards both
  TStatusGlyphHook glyph;
  TStatusTextHook text;
};
THooks& Hooks() {
  static TNoDestructor<THooks> hooks;
  return *hooks;
}
}  // namespace

void SetStatusLineHooks(TStatusGlyphHook glyph, TStatusTextHook text) {
  THooks& h = Hooks();
  std::lock_guard<std::mutex> g(h.lock);
  h.glyph = std::move(glyph);
  h.text = std::move(text);
}

void ShowStatusGlyph(const std::string& text, int32_t glyph, int32_t value) {
  TStatusGlyphHook hook;
  {
    std::lock_guard<std::mutex> g(Hooks().lock);
    hook = Hooks().glyph;
  }
  if (hook) hook(text, glyph, value);
}

void ShowStatusText(const std::string& text, int32_t tag) {
  TStatusTextHook hook;
  {
    std::lock_guard<std::mutex> g(Hooks().lock);
    hook = Hooks().text;
  }
  if (hook) hook(text, tag);
}
