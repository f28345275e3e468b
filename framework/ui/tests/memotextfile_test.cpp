// The memo text file: when the 128-byte buffer empties into the memo,
// Clear, refused input, the stream's own buffer given back, standard output
// bound, and the order of lines written by other threads.
#include "framework/ui/memotextfile.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "framework/ui/tests/uitesting.h"

namespace {

std::string MemoText(const QPlainTextEdit& memo) { return memo.toPlainText().toStdString(); }

// A string stream bound to a memo; the binding goes first, while both live.
struct TBoundMemo {
  std::ostringstream out;
  QPlainTextEdit memo{(App(), nullptr)};
  TMemoTextfile output;
  TBoundMemo() {
    output.SetMemo(&memo);
    output.AssignTextFile(out);
  }
};

TEST(MemoTextfileTest, ThreeLinesShowAndClearEmptiesBoth) {
  TBoundMemo bound;
  auto& [out, memo, output] = bound;
  memo.resize(360, 120);
  out << "Compiling package Demo\n" << "Result: 42" << std::endl << "Done\n";
  EXPECT_EQ(MemoText(memo), "Compiling package Demo\nResult: 42\nDone\n");
  EXPECT_EQ(output.PendingText(), "Compiling package Demo\nResult: 42\nDone\n");
  EXPECT_EQ(out.str(), "");  // nothing reached the stream's own buffer
  memo.show();
  QApplication::processEvents();
  Screenshot(&memo, "memotextfile");
  output.Clear();
  EXPECT_EQ(MemoText(memo), "");
  EXPECT_EQ(output.PendingText(), "");
}

TEST(MemoTextfileTest, TheBufferEmptiesWhenFullAtLineEndsAndOnFlush) {
  TBoundMemo bound;
  auto& [out, memo, output] = bound;
  const std::string hundred(100, 'a');
  const struct {
    const char* label;
    std::function<void()> write;
    size_t shown;  // characters in the memo afterwards
  } steps[] = {
      {"a part of a line waits", [&] { out << hundred; }, 0},
      {"full at 128", [&] { out << std::string(30, 'b'); }, 128},
      {"the rest waits", [&] { out << 'c'; }, 128},
      {"flush", [&] { out.flush(); }, 131},
      {"a line end", [&] { out << "xy\n"; }, 134},
      {"a flush with nothing waiting", [&] { out.flush(); }, 134},
      {"one large write in pieces", [&] { out << std::string(300, 'd'); }, 134 + 256},
  };
  for (const auto& s : steps) {
    s.write();
    EXPECT_EQ(MemoText(memo).size(), s.shown) << s.label;
  }
  // Clear keeps what waits in the buffer: it was written after the last flush.
  output.Clear();
  out.flush();
  EXPECT_EQ(MemoText(memo), std::string(44, 'd'));
}

TEST(MemoTextfileTest, InputIsRefusedAndTheStreamGetsItsBufferBack) {
  App();
  std::stringstream io("12 34");
  std::streambuf* own = io.rdbuf();
  {
    QPlainTextEdit memo;
    TMemoTextfile output;
    output.SetMemo(&memo);
    output.AssignTextFile(io);
    int n = 0;
    io >> n;
    EXPECT_TRUE(io.fail());
    io.clear();
    io << "last words";
    EXPECT_EQ(MemoText(memo), "");
  }
  // Freed: the stream reads from its own buffer again.
  EXPECT_EQ(io.rdbuf(), own);
  int n = 0;
  io >> n;
  EXPECT_EQ(n, 12);

  // Binding a second stream gives the first its buffer back.
  std::ostringstream a, b;
  std::streambuf* aOwn = a.rdbuf();
  TMemoTextfile output;
  output.AssignTextFile(a);
  output.AssignTextFile(b);
  EXPECT_EQ(a.rdbuf(), aOwn);
  b << "to b\n";
  EXPECT_EQ(output.PendingText(), "to b\n");  // no memo: the text is still kept
}

TEST(MemoTextfileTest, StandardOutputShowsInTheMemo) {
  App();
  QPlainTextEdit memo;
  std::streambuf* own = std::cout.rdbuf();
  {
    TMemoTextfile output;
    output.SetMemo(&memo);
    output.AssignTextFile(std::cout);
    std::cout << "to the Output tab\n";
  }
  EXPECT_EQ(std::cout.rdbuf(), own);
  EXPECT_EQ(MemoText(memo), "to the Output tab\n");
}

TEST(MemoTextfileTest, OtherThreadsReachTheMemoInOrderThroughTheGuiThread) {
  TBoundMemo bound;
  auto& [out, memo, output] = bound;
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&out, t] {
      // One write per line: a line is never torn by another thread's.
      for (int i = 0; i < kLines; ++i) out << std::to_string(t) + " " + std::to_string(i) + "\n";
    });
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(MemoText(memo), "");  // queued for the GUI thread
  out << "gui\n";                 // written last, shown last
  QApplication::processEvents();

  std::istringstream lines(MemoText(memo));
  std::vector<int> next(kThreads, 0);
  std::string line;
  int count = 0;
  while (std::getline(lines, line) && line != "gui") {
    const int t = std::stoi(line), i = std::stoi(line.substr(line.find(' ') + 1));
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(i, next[t]++) << line;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
  EXPECT_EQ(line, "gui");
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_EQ(output.PendingText(), MemoText(memo));
}

}  // namespace
