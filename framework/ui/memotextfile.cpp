#include "framework/ui/memotextfile.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <streambuf>

#include "framework/ui/guithread.h"
#include "framework/ui/qttext.h"

// No put area of the stream's own: every write comes here under the lock,
// so threads writing at once cannot tear the buffer.
class TMemoTextfile::TBuffer : public std::streambuf {
 public:
  explicit TBuffer(TMemoTextfile& owner) : owner_(owner) {}

  // Empties the buffer to the memo.
  void Flush() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    FlushLocked();
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard<std::recursive_mutex> g(lock_);
    Put(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::recursive_mutex> g(lock_);
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }
  int sync() override {
    Flush();
    return 0;
  }
  // The memo is for output only.
  int_type underflow() override { return traits_type::eof(); }

 private:
  void Put(char c) {
    buffer_[used_++] = c;
    if (c == '\n' || used_ == kBufferSize) FlushLocked();
  }
  void FlushLocked() {
    if (used_ == 0) return;
    std::string chunk(buffer_, used_);
    used_ = 0;
    // Still under the lock: chunks are delivered in the order written.
    owner_.Deliver(std::move(chunk));
  }

  TMemoTextfile& owner_;
  // Recursive: showing a chunk may write to the stream again on the GUI thread.
  std::recursive_mutex lock_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
};

TMemoTextfile::TMemoTextfile(QObject* owner) : QObject(owner), buffer_(std::make_unique<TBuffer>(*this)) {}

TMemoTextfile::~TMemoTextfile() {
  buffer_->Flush();
  Unbind();
}

void TMemoTextfile::SetMemo(QPlainTextEdit* memo) { memo_ = memo; }

void TMemoTextfile::AssignTextFile(std::ios& stream) {
  Unbind();
  stream_ = &stream;
  streamOwnBuffer_ = stream.rdbuf(buffer_.get());
  stream.clear();
}

void TMemoTextfile::Unbind() {
  if (stream_ && stream_->rdbuf() == buffer_.get()) stream_->rdbuf(streamOwnBuffer_);
  stream_ = nullptr;
  streamOwnBuffer_ = nullptr;
}

void TMemoTextfile::Clear() {
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
  }
  pending_.clear();
  if (memo_) memo_->clear();
}

void TMemoTextfile::Deliver(std::string chunk) {
  bool drainNow = !qApp || OnGuiThread();
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(std::move(chunk));
    if (!drainNow) {
      if (drainPosted_) return;
      drainPosted_ = true;
    }
  }
  if (drainNow)
    Drain();
  else
    QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
}

void TMemoTextfile::Drain() {
  std::vector<std::string> chunks;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    chunks.swap(queue_);
    drainPosted_ = false;
  }
  if (chunks.empty()) return;
  std::string text;
  for (const std::string& chunk : chunks) text += chunk;
  pending_ += text;
  if (!memo_) return;
  // Appended, not the whole text again: the cost of a line does not grow
  // with the lines before it.
  QScrollBar* bar = memo_->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQString(text));
  if (atEnd) bar->setValue(bar->maximum());
}
