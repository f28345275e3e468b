#include "framework/ui/closethreads.h"

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <memory>

#include "platform/closewindow.h"

TfrmCloseThreads::TfrmCloseThreads(QWidget* parent) : QWidget(parent) {
  setObjectName("frmCloseThreads");
  setWindowTitle("Closing Background Processes");
  resize(320, 24);
  setAutoFillBackground(true);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  clock_.start();
  timer_.start();
}

int TfrmCloseThreads::BlockCount(int position) {
  if (position <= kBlockWidth) return 0;
  // Blocks at x = 0, 12, 24, ... while x + 10 < position.
  return (position - kBlockWidth - 1) / kBlockStep + 1;
}

void TfrmCloseThreads::Advance(int steps) {
  for (int i = 0; i < steps; ++i) {
    ++position_;
    if (position_ >= width()) position_ = 0;
    // A new round starts from a cleared bar, a block's width and a gap in.
    if (position_ == 0) position_ += kBlockWidth + 1;
  }
}

void TfrmCloseThreads::Tick() {
  // Timer events may come late while the main thread waits: count the steps
  // by the clock, so the bar moves at its own pace.
  const qint64 due = clock_.elapsed() / kStepMs;
  Advance(static_cast<int>(due - steps_));
  steps_ = due;
  update();
}

void TfrmCloseThreads::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int blocks = BlockCount(position_);
  for (int i = 0; i < blocks; ++i) painter.fillRect(i * kBlockStep, 0, kBlockWidth, height(), Qt::blue);
}

namespace {
class TCloseThreadsWindow : public TCloseWindow {
 public:
  TCloseThreadsWindow() {
    form_.show();
    form_.repaint();
  }
  void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

 private:
  TfrmCloseThreads form_;
};
}  // namespace

void InstallCloseThreadsWindow() {
  SetCloseThreadsWindowHook([]() -> std::unique_ptr<TCloseWindow> {
    if (!qApp || QThread::currentThread() != qApp->thread()) return nullptr;
    return std::make_unique<TCloseThreadsWindow>();
  });
}
