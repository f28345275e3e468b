#pragma once
// The platform's thread class: a descendant overrides Execute, which runs on
// a thread of its own once Start is called.
//
//   class TCounter : public TThread {
//    protected:
//     void Execute() override {
//       while (!Terminated()) ...;
//       SetReturnValue(7);
//     }
//   };
//   TCounter t;  // made suspended
//   t.Start();
//   t.Terminate();
//   int32_t r = t.WaitFor();  // 7
//
// Every thread object is made suspended: a base constructor cannot start it,
// since Execute is not callable before the whole object is built. A class
// meant to run at once calls Start() as the last step of its own
// constructor; nothing derived from it may then override Execute.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/kernel.h"
#include "platform/sysutils.h"

// A thread object used out of turn (started twice, awaited before its start
// or from its own thread).
class EThread : public Exception {
 public:
  using Exception::Exception;
};

class TThread {
 public:
  TThread();
  // Terminates and awaits a running thread. A descendant whose Execute uses
  // its own members does the same in its own destructor, before they go.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Runs Execute on a new thread; once per object.
  void Start();
  void Resume() { Start(); }
  // Only asks: Execute looks at Terminated() and returns.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits for the end of Execute and DoTerminate; answers ReturnValue.
  // Not for a thread that frees itself.
  int32_t WaitFor();
  // The kernel's id of the thread (GetCurrentThreadId inside it); 0 before Start.
  uint32_t ThreadID() const { return threadId_; }
  // Signalled once the thread has ended (or the object goes unstarted);
  // joins WaitForSingleObject / WaitForMultipleObjects. Closed with the object.
  THandle Handle() const { return handle_; }
  bool Finished() const { return finished_; }
  // Set before Start: the object deletes itself when the thread ends.
  // Such an object is neither awaited nor deleted by others.
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }
  bool FreeOnTerminate() const { return freeOnTerminate_; }
  // What escaped Execute (or DoTerminate), else empty. Read after the end.
  std::exception_ptr FatalException() const { return fatalException_; }
  int32_t ReturnValue() const { return returnValue_; }

  // Called on the thread itself after Execute, also when Execute raised.
  std::function<void(TThread&)> OnTerminate;

 protected:
  virtual void Execute() = 0;
  // Calls OnTerminate.
  virtual void DoTerminate();
  void SetReturnValue(int32_t value) { returnValue_ = value; }

 private:
  void Run();

  std::thread thread_;
  std::mutex joinLock_;  // WaitFor from several threads joins once
  const THandle handle_;
  std::atomic<uint32_t> threadId_{0};
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  bool freeOnTerminate_ = false;
  int32_t returnValue_ = 0;
  std::exception_ptr fatalException_;
};
