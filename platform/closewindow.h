#pragma once
// The window shown while the program waits for its background work to stop
// at shutdown. The core libraries open it through a hook that the user
// interface installs; without one nothing is shown.
//
//   std::unique_ptr<TCloseWindow> window = ShowCloseThreadsWindow();  // null without a hook
//   while (!done()) {
//     wait(25);
//     if (window) window->ProcessEvents();  // lets it paint its progress
//   }
//   window.reset();                          // closes it
#include <functional>
#include <memory>

class TCloseWindow {
 public:
  virtual ~TCloseWindow() = default;
  // Runs the user interface's pending events (painting, timers); called on
  // the thread that opened the window, between slices of a wait.
  virtual void ProcessEvents() = 0;
};

// Opens the window on the calling thread (the main thread), shown and painted.
using TCloseWindowHook = std::function<std::unique_ptr<TCloseWindow>()>;

// Installs the user interface's window; an empty hook removes it.
void SetCloseThreadsWindowHook(TCloseWindowHook hook);
// Through the hook; null without one.
std::unique_ptr<TCloseWindow> ShowCloseThreadsWindow();
