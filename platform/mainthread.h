#pragma once
// Work handed to the main thread without a window system in the core
// libraries: receivers known by a handle that take posted messages (a
// number, a counted object and a 32-bit value) without the poster waiting,
// and calls run on the main thread while the calling thread waits. Both
// run when the main thread pumps the queue: the Qt user interface pumps
// whenever something is queued (framework/ui), tests pump themselves.
//
//   TWindowHandle window = AllocateReceiver([](const TPostedMessage& m) { ... });
//   PostMessage(window, 7069, Ref<IInterface>(job), 3);    // returns at once
//   bool ran = RunOnMainThread([&] { form.Show(); });     // waits until it has run
//   ProcessMainThreadQueue(100);                          // on the main thread
//   DeallocateReceiver(window);                           // drops what is still queued for it
//
// A post holds its object until the receiver has it, or until the post is
// dropped with its receiver. Once the pump stops at shutdown
// (StopMainThreadQueue), waiting calls end unrun and later ones are not
// queued, so no worker waits for a main thread that no longer pumps.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/interface.h"

using TWindowHandle = int64_t;
// No receiver.
constexpr TWindowHandle kNoWindow = -1;

struct TPostedMessage {
  uint32_t Msg = 0;
  Ref<IInterface> Object;
  int32_t Param = 0;
};

using TMessageReceiver = std::function<void(const TPostedMessage& message)>;

// A new receiver; its handle is never kNoWindow, 0 or reused.
TWindowHandle AllocateReceiver(TMessageReceiver receiver);
// Removes the receiver and drops the posts still queued for it. Unknown
// handles are ignored.
void DeallocateReceiver(TWindowHandle handle);

// Queues the message for the receiver and returns at once: false (and
// nothing held) for an unknown receiver or a stopped queue.
bool PostMessage(TWindowHandle handle, uint32_t msg, Ref<IInterface> object, int32_t param);

// Runs call on the main thread, at once when called there; elsewhere
// queues it and waits until the main thread has run it. What call raises
// reaches the caller. false when it did not run: the queue is stopped, or
// stopped while the call waited (logged to the diagnostic log).
bool RunOnMainThread(const std::function<void()>& call);

// True on the thread that started the process.
bool IsMainThread();

// On the main thread: waits up to waitMs for work when none is queued,
// then runs every posted message and call queued so far; answers how many.
// Work queued by the work it runs waits for the next pump.
size_t ProcessMainThreadQueue(uint32_t waitMs = 0);

// Shutdown: waiting calls end unrun, queued posts are dropped, and nothing
// is queued any more until RestartMainThreadQueue.
void StopMainThreadQueue();
void RestartMainThreadQueue();

// Called (on the queuing thread) after each message or call is queued, so
// the user interface can schedule a pump. An empty hook removes it.
void SetMainThreadWakeHook(std::function<void()> hook);
