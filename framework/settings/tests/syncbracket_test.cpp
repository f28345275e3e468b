// The store's read and write brackets as scope guards: each begin has its
// end, on an exception too, and no sync brackets nothing.
#include "framework/settings/syncbracket.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/core/ebobject.h"

namespace {

// Records the brackets in the order they are called.
class TRecordingSync : public Implements<TebInterfacedObject, ISync> {
 public:
  void BeginRead() override { calls += "r("; }
  void EndRead() override { calls += ")r"; }
  void BeginWrite() override { calls += "w("; }
  void EndWrite() override { calls += ")w"; }
  std::string calls;
};

TEST(SyncBracket, EachBracketIsEndedOnEveryExit) {
  TRecordingSync* sync = new TRecordingSync;
  Ref<ISync> held(sync);
  {
    TSyncReadBracket read(held);
    EXPECT_EQ(sync->calls, "r(");
  }
  {
    TSyncWriteBracket write(held);
    TSyncReadBracket nested(held);
  }
  EXPECT_EQ(sync->calls, "r()rw(r()r)w");
  sync->calls.clear();
  EXPECT_THROW(
      {
        TSyncWriteBracket write(held);
        throw std::runtime_error("failed inside the bracket");
      },
      std::runtime_error);
  EXPECT_EQ(sync->calls, "w()w");
}

TEST(SyncBracket, NoSyncBracketsNothing) {
  TSyncReadBracket read{Ref<ISync>()};
  TSyncWriteBracket write{Ref<ISync>()};
  SUCCEED();
}

}  // namespace
