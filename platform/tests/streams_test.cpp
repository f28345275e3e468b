/*
 * Checks reading, writing, seeking and resizing on string, memory and file streams, and which
 * exception each failed operation raises. The steps build on each other: the position and contents
 * left by one call are the starting point of the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/streams.h"

namespace {

std::string TempName(const char* tag) {
  // The process id keeps test runs going on at the same time from using the same file.
  return testing::TempDir() + "platform_streams_" + tag + "_" + std::to_string(::getpid());
}

TEST(Streams, MemoryAndStringStreamsReadWriteSeekAndResize) {
  TStringStream s("hello");
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 0);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // Two before the end of five bytes is position 3, so the eight bytes written replace "lo" and
  // grow the stream to 11.
  s.Seek(-2, soEnd);
  s.WriteBuffer("LO world", 8);
  EXPECT_EQ(s.DataString(), "helLO world");
  // Shrinking below the position, 11 here, pulls it back to the new end.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.DataString(), "hel");
  s.SetPosition(0);
  // ReadBuffer must deliver the full count: four bytes asked of three throw, where Read would
  // return a short count.
  EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);

  TMemoryStream m;
  m.CopyFrom(s, 0);  // all of the source from its start
  EXPECT_EQ(std::string(m.Memory(), static_cast<size_t>(m.Size())), "hel");
}

TEST(Streams, FileStreamCreatesOpensAndNamesTheFileOnError) {
  const std::string name = TempName("rw");
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abcdef", 6);
    f.SetSize(4);
    EXPECT_EQ(f.Position(), 4);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.Size(), 4);
    char buf[4];
    f.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  // Removed so that the next open fails with the system's "No such file" text.
  std::remove(name.c_str());
  try {
    TFileStream f(name, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + name + "\". No such file or directory");
  }
  EXPECT_THROW(TFileStream("/nonexistent-dir/x", fmCreate), EFCreateError);
}

}  // namespace
