/*
 * Checks TInterfaceList as an indexed list of counted references and as a lock shared between
 * threads. TProbe supplies objects that delete themselves with their last reference, so the list
 * and the Ref variables together decide how long they live. Index errors must raise instead of
 * reaching past the items.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/classes.h"

namespace {
// A counted object whose IInterface view is reached from a second interface.
struct IProbe : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0E1C52-9B1D-4F7E-8C3A-2D4B5E6F7081}");
  using Parent = IInterface;
};

class TProbe final : public IProbe {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    return AnswerQuery(iid == IProbe::IID || iid == IInterface::IID ? static_cast<IProbe*>(this) : nullptr, obj);
  }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const int32_t n = --count_;
    if (n == 0) delete this;
    return n;
  }

 private:
  std::atomic<int32_t> count_{0};
};

TEST(InterfaceList, ItemsByIndexAndIdentity) {
  Ref<IInterfaceList> list(new TInterfaceList);
  Ref<IInterface> a(new TProbe), b(new TProbe);
  EXPECT_EQ(list->Add(a), 0);
  EXPECT_EQ(list->Add(b), 1);
  EXPECT_EQ(list->Add(a), 2);
  EXPECT_EQ(list->Add(nullptr), 3);
  EXPECT_EQ(list->IndexOf(a), 0);
  EXPECT_EQ(list->IndexOf(Ref<IInterface>(new TProbe)), -1);
  EXPECT_EQ(list->IndexOf(nullptr), 3);
  // The list is a, b, a, null. Removing the first a leaves b, a, null; Put then makes it b, b,
  // null, and deleting index 2 leaves b, b, so a is no longer found.
  EXPECT_EQ(list->Remove(a), 0) << "the first occurrence";
  EXPECT_EQ(list->Get(0), b);
  EXPECT_EQ(list->Get(1), a);
  list->Put(1, b);
  EXPECT_EQ(list->Get(1), b);
  list->Delete(2);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Remove(a), -1);
  for (int32_t index : {2, -1}) {
    try {
      list->Get(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(list->Delete(2), EListError);
  EXPECT_THROW(list->Put(-1, a), EListError);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(Supports<IInterfaceList>(Ref<IInterface>(list)));
}

// LockList keeps other threads out until UnlockList.
TEST(InterfaceList, LockListHoldsOtherThreadsOut) {
  Ref<TInterfaceList> list(new TInterfaceList);
  std::vector<Ref<IInterface>>& items = list->LockList();
  std::atomic<bool> added{false};
  std::thread other([&] {
    list->Add(Ref<IInterface>(new TProbe));
    added = true;
  });
  // Gives the other thread time to reach Add, which has to block there.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(added.load());
  // Reading the items directly is allowed here because this thread still holds the lock.
  EXPECT_TRUE(items.empty());
  list->UnlockList();
  other.join();
  EXPECT_EQ(list->Count(), 1);
}
}  // namespace
