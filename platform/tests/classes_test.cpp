/*
 * Checks the memory and string streams at their edges: reading short, writing beyond the end, and
 * how size, position and capacity move together when one of them is set.
 */
#include "platform/classes.h"

#include <gtest/gtest.h>

TEST(MemoryStream, WritesReadsAndSeeks) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.Size(), 5);
  EXPECT_EQ(m.Position(), 5);
  m.SetPosition(1);
  m.WriteBuffer("EL", 2);  // overwrites in place
  // Two beyond the size of 5 is position 7, so bytes 5 and 6 become zero.
  m.Seek(2, TSeekOrigin::soEnd);
  m.WriteBuffer("!", 1);  // past the end: the gap is zero bytes
  EXPECT_EQ(std::string(m.Memory(), static_cast<size_t>(m.Size())), std::string("hELlo\0\0!", 8));

  char buffer[8];
  m.SetPosition(6);
  EXPECT_EQ(m.Read(buffer, 8), 2);
  EXPECT_EQ(m.Read(buffer, 8), 0);
  m.SetPosition(7);
  // One byte is left of the two asked for; unlike Read, ReadBuffer accepts no short count.
  EXPECT_THROW(m.ReadBuffer(buffer, 2), EStreamError);
}

TEST(MemoryStream, SizeAndCapacity) {
  TStringStream s("abcdef");
  EXPECT_EQ(s.Position(), 0);
  s.Seek(0, TSeekOrigin::soEnd);
  s.SetSize(3);  // the position follows a shrink
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(s.DataString(), "abc");
  s.SetSize(5);
  EXPECT_EQ(s.DataString(), std::string("abc\0\0", 5));
  s.SetCapacity(1);  // never below the size
  EXPECT_GE(s.Capacity(), 5);
  s.SetCapacity(1 << 20);
  EXPECT_EQ(s.DataString(), std::string("abc\0\0", 5));
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.DataString(), "");
}
