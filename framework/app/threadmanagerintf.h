#pragma once
// IThreadManager: the table of the process's background tasks. Every
// background thread (TebThread, framework/app/ebthread.h) registers when it
// starts and reports its end; reached through GetFramework()->GetThreadManager().
#include <cstdint>
#include <string>

#include "platform/interface.h"
#include "platform/thread.h"

class TdmTBR;  // the tabular-response builder of the HL7 processing

struct IThreadManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{88294B9C-CBB0-43FD-A0DC-3F96686AC5C3}");
  using Parent = IInterface;
  // Running tasks.
  virtual int32_t GetTaskCount() = 0;
  // Asks every running task's thread to stop; does not wait.
  virtual void TerminateAll() = 0;
  // Stops all background work for shutdown; false when tasks did not end in time.
  virtual bool CloseAll() = 0;
  // Registers a running task; while closing it raises EAbort (the task is refused).
  virtual void AddTask(TThread* thread, const std::string& description) = 0;
  virtual void EndTask(TThread* thread, bool success, const std::string& message) = 0;
  // Nothing when the thread is not registered.
  virtual void UpdateTask(TThread* thread, const std::string& info, uint8_t status) = 0;
  // The "Thread Status" reply as HL7 text.
  virtual std::string GetStatusMessage() = 0;
  virtual void AddStatusToMessage(TdmTBR& message) = 0;
  virtual bool CloseAllAndReset() = 0;
  virtual void ResetClosing() = 0;
};
