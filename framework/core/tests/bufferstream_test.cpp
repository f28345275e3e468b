/*
 * Checks TS_BufferStream, which puts an 8192-byte buffer between its caller and an inner stream.
 * The tests compare the logical position the caller sees with what has really reached or left the
 * inner stream. They cover delayed writes, read-ahead, the switch from reading to writing, and the
 * errors. The inner stream is declared before the buffer stream, because the buffer stream may
 * still write to it while being destroyed.
 */
#include "framework/core/bufferstream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the writes that reach it; refuses writes once full is set.
struct TCountingStream : TStringStream {
  int writes = 0;
  bool full = false;
  int32_t Write(const void* buffer, int32_t count) override {
    // A result of 0 bytes written is how a full target shows itself to the buffer stream.
    if (full) return 0;
    ++writes;
    return TStringStream::Write(buffer, count);
  }
};

TEST(BufferStream, WritesReachTheInnerStreamWhenTheBufferFillsOrOnFlush) {
  TCountingStream inner;
  {
    TS_BufferStream s(inner);
    std::string chunk(5000, 'a');
    s.WriteBuffer(chunk.data(), 5000);
    EXPECT_EQ(inner.writes, 0);
    // 5000 + 5000 passes the buffer size, so 8192 bytes go out in one write and 1808 stay behind
    // until destruction.
    s.WriteBuffer(chunk.data(), 5000);
    EXPECT_EQ(inner.writes, 1);  // the first 8192 bytes
    EXPECT_EQ(inner.DataString().size(), 8192u);
    EXPECT_EQ(s.Position(), 10000);
  }
  EXPECT_EQ(inner.DataString(), std::string(10000, 'a'));  // destruction wrote the rest
  EXPECT_EQ(inner.writes, 2);
}

TEST(BufferStream, ReadsServeFromReadAheadAndSeeksKeepThePosition) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>('a' + i % 26);
  TStringStream inner(data);
  TS_BufferStream s(inner);
  char buf[10] = {};
  ASSERT_EQ(s.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(inner.Position(), 8192);  // one buffer read ahead
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.Seek(3, soBeginning), 3);  // already there: nothing happens
  EXPECT_EQ(inner.Position(), 8192);
  // 3 + 26 = 29, and 29 % 26 = 3, so the next byte is "d".
  EXPECT_EQ(s.Seek(26, soCurrent), 29);
  ASSERT_EQ(s.Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "de");
  // The position steps back from 31 to 30 and "X" takes the place of "e" in the buffer alone. The
  // full read further down still equals data, so the inner stream was not changed.
  s.PutBack('X');
  ASSERT_EQ(s.Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "Xf");
  EXPECT_EQ(s.Seek(0, soEnd), 20000);
  EXPECT_EQ(s.Read(buf, 1), 0);
  std::string all(20000, '\0');
  s.SetPosition(0);
  EXPECT_EQ(s.Read(all.data(), 20000), 20000);
  EXPECT_EQ(all, data);
  EXPECT_EQ(s.Size(), 20000);
}

TEST(BufferStream, WriteAfterReadLandsAtTheLogicalPosition) {
  TStringStream inner(std::string(100, '.'));
  {
    TS_BufferStream s(inner);
    char buf[4];
    s.ReadBuffer(buf, 4);
    // The read-ahead has moved the inner stream past offset 4. The write must first bring it back
    // there, or "AB" would land behind the data already read.
    s.WriteBuffer("AB", 2);
  }
  EXPECT_EQ(inner.DataString().substr(0, 8), "....AB..");
}

TEST(BufferStream, Errors) {
  TCountingStream inner;
  TS_BufferStream s(inner);
  try {
    // Nothing has been read yet, so there is no position before the current one to put a byte back
    // to.
    s.PutBack('x');
    ADD_FAILURE();
  } catch (const EPutBackOverFlow& e) {
    EXPECT_EQ(e.Message(), "S_PutBackOverflow");
  }
  try {
    s.Seek(0, static_cast<TSeekOrigin>(7));
    ADD_FAILURE();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "S_InvalidOrigin");
  }
  s.WriteBuffer("abc", 3);
  // The three pending bytes must be flushed before the position can move. As the inner stream now
  // takes none, Seek has to fail. The inner stream still refuses when s is destroyed, so the
  // destructor must get by without letting an exception out.
  inner.full = true;
  try {
    s.Seek(0, soBeginning);
    ADD_FAILURE();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "S_SeekError");
  }
}

}  // namespace
