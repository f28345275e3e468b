/*
 * Checks that GUIDs convert between registry text and fields, at compile time as well as at run
 * time, and that CreateGUID gives distinct values on two threads at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/guid.h"
#include "platform/sysutils.h"

TEST(Guid, ParsesAndFormatsRegistryForm) {
  constexpr TGUID g = MakeGUID("{6F7C1C21-F527-11D2-8F2E-D8FD07C10000}");
  static_assert(g.D1 == 0x6F7C1C21u && g.D2 == 0xF527 && g.D4[7] == 0x00);
  EXPECT_EQ(g.ToString(), "{6F7C1C21-F527-11D2-8F2E-D8FD07C10000}");
  EXPECT_EQ(TGUID::FromString("{6f7c1c21-f527-11d2-8f2e-d8fd07c10000}"), g);
  for (const char* bad : {"", "{6F7C1C21-F527-11D2-8F2E-D8FD07C1000}", "6F7C1C21-F527-11D2-8F2E-D8FD07C10000",
                          "{6F7C1C21+F527-11D2-8F2E-D8FD07C10000}", "{6F7C1C21-F527-11D2-8F2E-D8FD07C1000G}"}) {
    EXPECT_THROW(TGUID::FromString(bad), EConvertError) << bad;
  }
}

TEST(Guid, CreateGUIDIsRandomVersion4) {
  std::set<std::string> seen;
  std::vector<TGUID> fromThread(200);
  std::thread other([&] {
    for (TGUID& g : fromThread) g = CreateGUID();
  });
  for (int i = 0; i < 200; ++i) {
    const TGUID g = CreateGUID();
    // The top four bits of D3 hold the version, 4 for random, and the top two bits of D4[0] hold
    // the variant, binary 10.
    EXPECT_EQ(g.D3 >> 12, 4) << g.ToString();
    EXPECT_EQ(g.D4[0] & 0xC0, 0x80) << g.ToString();
    seen.insert(g.ToString());
  }
  // The other thread fills fromThread, so it must have ended before the vector is read.
  other.join();
  for (const TGUID& g : fromThread) seen.insert(g.ToString());
  EXPECT_EQ(seen.size(), 400u);  // no repeats, also across threads
  EXPECT_FALSE(seen.count(TGUID().ToString()));
}
