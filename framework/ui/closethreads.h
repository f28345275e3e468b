#pragma once
// The "Closing Background Processes" window: shown by the thread manager
// while the main thread waits for background tasks to end at shutdown. A
// bar of blue blocks grows across it, one pixel every 25 ms, and starts
// again at the left once it reaches the right edge.
//
//   InstallCloseThreadsWindow();   // once the QApplication exists
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class TfrmCloseThreads : public QWidget {
 public:
  explicit TfrmCloseThreads(QWidget* parent = nullptr);

  // The bar's position in pixels.
  int Position() const { return position_; }
  // How many blocks the bar shows at the position.
  static int BlockCount(int position);
  // Moves the bar on by steps pixels, starting again past the right edge.
  void Advance(int steps);

  static constexpr int kBlockWidth = 10;
  static constexpr int kBlockStep = 12;
  static constexpr int kStepMs = 25;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Advances the position by the 25 ms steps elapsed since the last tick.
  void Tick();

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 steps_ = 0;
  int position_ = 0;
};

// Makes the thread manager's wait window this form (platform/closewindow.h).
// Without a QApplication, or off its thread, no window is shown.
void InstallCloseThreadsWindow();
