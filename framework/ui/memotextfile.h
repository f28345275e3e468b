#pragma once
// TMemoTextfile: a text memo as the target of an output stream, so the
// program's standard output shows in a window (the IDE's Output tab).
//
//   auto* output = new TMemoTextfile(window);
//   output->SetMemo(memoOutput);
//   output->AssignTextFile(std::cout);
//   std::cout << "Compiled\n";  // shows at once
//
// Bytes pass through a 128-byte buffer that is emptied when full, at each
// line end and on flush; every emptied byte is appended to the memo. Writes
// from other threads reach the memo in their order through the GUI thread.
// Reading from the bound stream fails.
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <ios>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TMemoTextfile : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t kBufferSize = 128;

  explicit TMemoTextfile(QObject* owner = nullptr);
  // Empties the buffer and gives the bound stream its own buffer back.
  ~TMemoTextfile() override;

  void SetMemo(QPlainTextEdit* memo);
  QPlainTextEdit* Memo() const { return memo_; }
  // Binds stream to the memo (and a stream bound before back to its own
  // buffer). The stream must outlive the binding.
  void AssignTextFile(std::ios& stream);
  // Empties the text written so far (also what other threads wrote and the
  // GUI thread has not shown yet) and the memo; the buffer keeps its bytes.
  void Clear();
  // Everything written since the last Clear that reached the GUI thread.
  const std::string& PendingText() const { return pending_; }

 private:
  class TBuffer;
  void Unbind();
  // From the buffer, on any thread, in the order written.
  void Deliver(std::string chunk);
  // On the GUI thread: the delivered chunks into the memo.
  void Drain();

  std::unique_ptr<TBuffer> buffer_;
  std::ios* stream_ = nullptr;
  std::streambuf* streamOwnBuffer_ = nullptr;
  QPointer<QPlainTextEdit> memo_;
  std::string pending_;
  std::mutex queueLock_;
  std::vector<std::string> queue_;  // guarded by queueLock_
  bool drainPosted_ = false;        // guarded by queueLock_
};
