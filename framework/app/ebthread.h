#pragma once
// TebThread: the base of the system's background threads. Its thread body
// registers the task with the framework's thread manager, logs the start,
// runs DoExecute and reports the end (success, or the error text) to the
// thread manager. An exception of the work is logged, never passed on.
//
//   class TRefreshThread : public TebThread {
//    public:
//     TRefreshThread() { TaskDescription = "Refresh certificates"; }
//     ~TRefreshThread() override { Terminate(); WaitFor(); }
//    protected:
//     void DoExecute() override { ... SuccessText = "3 refreshed"; }
//   };
//   TRefreshThread t;  // made suspended
//   t.Start();
#include <string>

#include "platform/thread.h"

struct IThreadManager;

class TebThread : public TThread {
 public:
  // Filled by the thread body; read them after the end.
  bool Succeeded = false;
  std::string ErrorText;
  // Set by a descendant before Start (empty: "Unspecified Background Process").
  std::string TaskDescription;
  // The message of a successful end (empty: "Task successfull").
  std::string SuccessText;

 protected:
  // When the thread manager refuses the task (it is closing), the work does
  // not run, no end is reported and its exception is the FatalException.
  void Execute() final;
  // The work.
  virtual void DoExecute() = 0;
  // The descendant's class name, for the log.
  std::string ClassName() const;

 private:
  void ReportEnd(IThreadManager& manager);
};
