/*
 * Exercises the thread-safe queues, priority queues, deques and lists: refused misuse, waiting
 * takes with stop events, order, ownership and iterators. Plain elements are small numbers cast to
 * pointers, so order and disposal can be checked by value. Interface elements are counted objects
 * whose references show who holds them. Many tests are tables of closures run by one shared body,
 * and those with threads use short sleeps to let the other side reach its wait.
 */
#include "framework/threads/containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "framework/core/tests/counted.h"

using namespace std::chrono_literals;

namespace {

Ref<IStructureFactory> Factory() { return NewStructureFactory(); }

// The number serves as an identity and is not dereferenced here, so elements need no memory and a
// dispose procedure can simply record them.
void* P(uintptr_t v) { return reinterpret_cast<void*>(v); }
uintptr_t V(void* p) { return reinterpret_cast<uintptr_t>(p); }
// An empty reference gives -1, which differs from the tags 1 to 3 used here.
int TagOf(const Ref<IInterface>& i) { return i ? Supports<ICounted>(i)->Tag() : -1; }

// Compares instead of subtracting, because a difference of two unsigned pointer-sized values may
// not fit an int or keep its sign.
int CompareValues(void* a, void* b) { return V(a) < V(b) ? -1 : V(a) > V(b) ? 1 : 0; }

// Gives class and text in one string, such as "EIteratorError: No Item Selected", or an empty
// string when nothing was raised. Other exception types pass through and fail the test.
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message();
  }
  return "";
}

}  // namespace

TEST(Containers, FactoryRefusesOwnersWithoutDisposal) {
  auto f = Factory();
  auto dispose = [](void*) {};
  struct Case {
    std::function<void()> make;
    std::string error;
  };
  // The rows run inside MessageOf, not while the table is built. The last one is the
  // counter-check: owners with a dispose procedure and a borrower without one must raise nothing.
  const Case cases[] = {
      {[&] { f->NewPointerList(true, nullptr); }, "ELinkedListError: If you are the Dataowner you need a dispose procedure!"},
      {[&] { f->NewSortedPointerList(CompareValues, true, nullptr); },
       "ELinkedListError: You must define a dispose proc if you are a dataowner"},
      {[&] { f->NewPointerQueue(true, nullptr); }, "EQueueError: You must have a dispose data procedure"},
      {[&] { f->NewPriorityQueue(true, nullptr); }, "EQueueError: You must have a dispose data procedure"},
      {[&] { f->NewSortedObjectList(nullptr, false); }, "EEZAssertionError: A sorted list needs a compare procedure"},
      {[&] { f->NewSortedInterfacedList(nullptr); }, "EEZAssertionError: A sorted list needs a compare procedure"},
      {[] { Ref<IPointerQueue> q(static_cast<IPointerQueue*>(new TThreadSafeQueue(3, false, nullptr))); },
       "Exception: Unknown Data type"},
      {[&] { f->NewPointerList(true, dispose); f->NewPointerQueue(false, nullptr); f->NewPriorityQueue(true, dispose); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.make), c.error);
}

TEST(Containers, EachContainerAnswersOnlyTheFormsOfItsKind) {
  auto f = Factory();
  auto iq = f->NewInterfacedQueue();
  EXPECT_TRUE(Supports<IThreadSafeContainer>(iq));
  EXPECT_FALSE(Supports<IPointerQueue>(iq));
  auto pq = f->NewPointerQueue(false, nullptr);
  EXPECT_FALSE(Supports<IInterfacedQueue>(pq));
  auto dq = f->NewInterfacedDeque();
  EXPECT_TRUE(Supports<IInterfacedQueue>(dq));
  EXPECT_FALSE(Supports<IPointerDeque>(dq));
  // Sorted and plain lists deny each other's interface, so a caller cannot reach Append on a
  // sorted list by asking for the plain form.
  auto sorted = f->NewSortedPointerList(CompareValues, false, nullptr);
  EXPECT_FALSE(Supports<IPointerList>(sorted));
  auto plain = f->NewPointerList(false, nullptr);
  EXPECT_FALSE(Supports<ISortedPointerList>(plain));
  EXPECT_FALSE(Supports<ISortedInterfacedList>(f->NewInterfacedList()));
  // Looks behind the interface: the queue keeps its elements in a TQueuePack.
  EXPECT_NE(dynamic_cast<TQueuePack*>(Supports<IThreadSafeContainer>(iq)->GetContainer()), nullptr);
}

// The waiting take, the same for every container: one row per container.
TEST(Containers, WaitingTakes) {
  auto f = Factory();
  // The closures give containers with different interfaces one shape, so the same steps run on
  // them all.
  struct Case {
    const char* name;
    std::function<bool(void*)> put;
    std::function<bool(void*&, int32_t, TMclEvent*)> pop;
    std::function<bool()> isEmpty;
  };
  auto queue = f->NewPointerQueue(false, nullptr);
  auto prio = f->NewPriorityQueue(false, nullptr);
  auto list = f->NewPointerList(false, nullptr);
  auto sorted = f->NewSortedPointerList(CompareValues, false, nullptr);
  // Built from the class with dkPointer, since the factory's interfaced deque does not answer
  // IPointerDeque.
  auto deque = Supports<IPointerDeque>(static_cast<IPointerQueue*>(new TThreadsafeDeQueue(dkPointer, false, nullptr)));
  // The containers serve both passes of the outer loop, so the body must leave them empty: 1, 2
  // and 3 are all taken again before a pass ends.
  const Case cases[] = {
      {"queue", [&](void* p) { return queue->Append(p); }, [&](void*& p, int32_t t, TMclEvent* s) { return queue->Pop(p, t, s); },
       [&] { return queue->IsEmpty(); }},
      {"priority", [&](void* p) { return prio->Append(p); }, [&](void*& p, int32_t t, TMclEvent* s) { return prio->Pop(p, t, s); },
       [&] { return prio->IsEmpty(); }},
      {"deque", [&](void* p) { return deque->Append(p); }, [&](void*& p, int32_t t, TMclEvent* s) { return deque->Pop(p, t, s); },
       [&] { return deque->IsEmpty(); }},
      {"list", [&](void* p) { return list->Append(p); }, [&](void*& p, int32_t t, TMclEvent* s) { return list->Pop(p, t, s); },
       [&] { return list->IsEmpty(); }},
      {"sorted list", [&](void* p) { sorted->InsertSorted(p); return true; },
       [&](void*& p, int32_t t, TMclEvent* s) { return sorted->Pop(p, t, s); }, [&] { return sorted->IsEmpty(); }},
  };
  // The log's stop event is auto-reset, a thread's shutdown event manual.
  for (const bool manualReset : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (manualReset ? ", manual-reset stop" : ", auto-reset stop"));
    TMclEvent stop(manualReset, false, "");
    void* got = nullptr;
    // A time-out of 0 looks once and does not wait, so an empty container answers false at once,
    // with or without a stop event.
    EXPECT_FALSE(c.pop(got, 0, nullptr));
    EXPECT_FALSE(c.pop(got, 0, &stop));

    c.put(P(1));
    stop.SetEvent();
    EXPECT_FALSE(c.pop(got, 0, &stop)) << "a set stop event wins over a queued element";
    // A manual-reset stop stays set and would refuse the next take as well. For the auto-reset
    // one, already used up by the look above, this changes nothing.
    stop.ResetEvent();
    // The refused take must have left 1 in place, so it comes out now.
    EXPECT_TRUE(c.pop(got, 0, &stop));
    EXPECT_EQ(V(got), 1u);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(c.pop(got, 20, nullptr)) << "the last take left the signal reset";

    // Two takers, one element: one gets it, the other waits on for the next.
    std::atomic<int> taken{0};
    // Answers 0 for a failed take, which the checks for 2 and 3 below would notice. The limit of
    // 10000 ms keeps a lost wake-up from hanging the test.
    auto taker = [&] {
      void* p = nullptr;
      const bool ok = c.pop(p, 10000, &stop);
      if (ok) taken.fetch_add(1);
      return ok ? V(p) : 0;
    };
    auto a = std::async(std::launch::async, taker);
    auto b = std::async(std::launch::async, taker);
    // Gives both takers time to start waiting, so that one element meets two waiters.
    std::this_thread::sleep_for(30ms);
    c.put(P(2));
    // Leaves time for a wrong second take to show before the count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(taken.load(), 1);
    c.put(P(3));
    const uintptr_t x = a.get(), y = b.get();
    // Which taker gets 2 is up to the scheduler, so the results are compared by minimum and
    // maximum.
    EXPECT_EQ(std::min(x, y), 2u);
    EXPECT_EQ(std::max(x, y), 3u);

    // A stop event ends takers that wait without limit.
    auto waiting = std::async(std::launch::async, [&] {
      void* p;
      return c.pop(p, -1, &stop);
    });
    // Lets the thread reach its wait, so that the stop has to wake it and is not merely found set.
    std::this_thread::sleep_for(20ms);
    stop.SetEvent();
    EXPECT_FALSE(waiting.get());
  }
}

// A stop set while elements are queued ends a taker's loop at once, even
// when the stop event resets itself on the first look.
TEST(Containers, AStopSetBeforeTheTakerLooksEndsItsLoop) {
  for (const bool manualReset : {true, false}) {
    SCOPED_TRACE(manualReset ? "manual-reset stop" : "auto-reset stop");
    Ref<IInterfacedQueue> q = Factory()->NewInterfacedQueue();
    Ref<TCounted> item(new TCounted(1));
    q->Append(item->Intf());
    TMclEvent stop(manualReset, false, "");
    stop.SetEvent();
    std::atomic<int> taken{0};
    // The take has no time limit. If the first look used up an auto-reset stop and still handed
    // out the element, the next round would wait with nothing left to end it.
    auto taker = std::async(std::launch::async, [&] {
      Ref<IInterface> got;
      while (q->Pop(got, -1, &stop)) ++taken;
    });
    // A bounded wait turns a stuck taker into a failed check; calling get() directly would hang.
    const bool ended = taker.wait_for(5s) == std::future_status::ready;
    if (!ended) stop.SetEvent();  // let a stuck taker go, so the test ends
    taker.get();
    EXPECT_TRUE(ended) << "the taker waited on after the stop";
    // No take and one element left show that the stop was honoured before the queue was looked at.
    EXPECT_EQ(taken.load(), 0);
    EXPECT_EQ(q->Count(), 1u);
    Ref<IInterface> left;
    // The stop refused the taker but did no harm to the queue: a take without a stop event still
    // gets the element.
    EXPECT_TRUE(q->Pop(left, 0, nullptr));
  }
}

TEST(Containers, OrderOfTakes) {
  auto f = Factory();
  // Takes without waiting until the container is empty, so the result is the full order of takes.
  auto drain = [](auto& c) {
    std::vector<uintptr_t> out;
    void* p = nullptr;
    while (c->Pop(p, 0, nullptr)) out.push_back(V(p));
    return out;
  };
  auto queue = f->NewPointerQueue(false, nullptr);
  auto prio = f->NewPriorityQueue(false, nullptr);
  for (uintptr_t v : {3, 1, 2}) {
    queue->Append(P(v));
    prio->Append(P(v));
  }
  EXPECT_EQ(drain(queue), (std::vector<uintptr_t>{3, 1, 2}));
  EXPECT_EQ(drain(prio), (std::vector<uintptr_t>{3, 1, 2})) << "no compare procedure: the order they came";

  // With a compare procedure, lowest first; equal keys in the order they came.
  Ref<IPointerQueue> ordered(new TThreadSafePriorityQueue(dkPointer, false, nullptr, [](void* a, void* b) {
    // Compares the tens, so 31 and 32 are equal with key 3, and 10 and 11 with key 1. The casts
    // come before the subtraction to keep a negative result negative.
    return int(V(a) / 10) - int(V(b) / 10);
  }));
  // The keys arrive as 3, 1, 3, 1, 2. Sorting by key gives 10, 11, 20, 31, 32, with 10 still
  // before 11 and 31 before 32.
  for (uintptr_t v : {31, 10, 32, 11, 20}) ordered->Append(P(v));
  EXPECT_EQ(drain(ordered), (std::vector<uintptr_t>{10, 11, 20, 31, 32}));

  auto sorted = f->NewSortedPointerList([](void* a, void* b) { return int(V(a) / 10) - int(V(b) / 10); }, false, nullptr);
  // The late 33 shares key 3 with 31 and 32 and must land behind both.
  for (uintptr_t v : {31, 10, 32, 11, 20, 33}) sorted->InsertSorted(P(v));
  EXPECT_EQ(drain(sorted), (std::vector<uintptr_t>{10, 11, 20, 31, 32, 33}));

  auto list = f->NewPointerList(false, nullptr);
  list->Append(P(2));
  list->Prepend(P(1));
  list->Append(P(3));
  void* p = nullptr;
  EXPECT_TRUE(list->Peek(p, 0, nullptr));
  EXPECT_EQ(V(p), 1u);
  // Still three, since Peek shows the head and leaves it in the list.
  EXPECT_EQ(list->Count(), 3u);
  EXPECT_EQ(drain(list), (std::vector<uintptr_t>{1, 2, 3}));

  Ref<IInterfacedDeque> deque = f->NewInterfacedDeque();
  Ref<TCounted> a(new TCounted(1)), b(new TCounted(2));
  deque->Append(a->Intf());
  deque->Push(b->Intf());
  Ref<IInterface> got;
  EXPECT_TRUE(deque->Pop(got, 0, nullptr));
  EXPECT_EQ(TagOf(got), 2) << "pushed to the front";
}

TEST(Containers, SortedAndUnsortedListsRefuseTheOtherInsertions) {
  auto f = Factory();
  auto sorted = f->NewSortedPointerList(CompareValues, false, nullptr);
  auto plain = f->NewPointerList(false, nullptr);
  // The compare procedure may answer a constant 0 because this list stays empty.
  auto sortedObjects = f->NewSortedObjectList([](TObject*, TObject*) { return 0; }, false);
  struct Case {
    std::function<void()> misuse;
    std::string error;
  };
  const Case cases[] = {
      {[&] { plain->InsertSorted(P(1)); }, "EEZAssertionError: InsertSorted needs a sorted list"},
      {[&] { sorted->GetIterator(false)->InsertBefore(P(1)); },
       "EEZAssertionError: A sorted list takes elements only through InsertSorted"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.misuse), c.error);
  EXPECT_FALSE(Supports<IObjectList>(sortedObjects)) << "a sorted list offers no Append or Prepend";
  // The refused insertions must not have left an element behind.
  EXPECT_EQ(plain->Count(), 0u);
  EXPECT_EQ(sorted->Count(), 0u);
  EXPECT_EQ(sortedObjects->Count(), 0u);

  // Remove: by the compare procedure, else by identity; never waits, never disposes.
  sorted->InsertSorted(P(5));
  sorted->InsertSorted(P(7));
  void* out = nullptr;
  // 6 lies between the stored 5 and 7, so a search by order has to report a miss and not a
  // neighbour.
  EXPECT_FALSE(sorted->Remove(P(6), out));
  EXPECT_TRUE(sorted->Remove(P(7), out));
  EXPECT_EQ(V(out), 7u);
  // The plain list is still empty here; Remove answers false and does not wait for an element.
  EXPECT_FALSE(plain->Remove(P(5), out));
  plain->Append(P(5));
  EXPECT_TRUE(plain->Remove(P(5), out));
  EXPECT_TRUE(plain->IsEmpty());
  EXPECT_FALSE(plain->Pop(out, 0, nullptr)) << "removing the last element reset the signal";
}

TEST(Containers, OwnersDisposeWhatTheyDiscardAndHandOverWhatIsTaken) {
  auto f = Factory();
  std::vector<uintptr_t> disposed;
  // Records the value instead of freeing anything. The vector lives outside the block, so it is
  // still there when the containers' destructors call this.
  auto dispose = [&](void* p) { disposed.push_back(V(p)); };
  {
    auto queue = f->NewPointerQueue(true, dispose);
    auto list = f->NewPointerList(true, dispose);
    for (uintptr_t v : {1, 2, 3}) queue->Append(P(v));
    for (uintptr_t v : {11, 12, 13, 14}) list->Append(P(v));
    void* p = nullptr;
    queue->Pop(p, 0, nullptr);  // taken: the caller's now
    queue->Clear();
    // 1 is missing because it was taken before Clear, and a taken element is no longer the queue's
    // to dispose.
    EXPECT_EQ(disposed, (std::vector<uintptr_t>{2, 3}));
    EXPECT_EQ(queue->Count(), 0u);
    // Remove hands 12 to the caller like a take, so it must not turn up among the disposed values.
    list->Remove(P(12), p);
    auto it = list->GetIterator(false);
    it->DeleteCurrent();  // 11
    it->Finish();
    // Forgets 2, 3 and 11. Of the list's 11, 12, 13 and 14, two are gone by now, which leaves 13
    // and 14 for the destructor.
    disposed.clear();
  }
  EXPECT_EQ(disposed, (std::vector<uintptr_t>{13, 14})) << "destruction disposes the rest";

  // The counter is shared by the whole program, so it starts afresh here.
  TCounted::Alive() = 0;
  {
    auto owner = f->NewObjectList(true);
    auto borrower = f->NewObjectList(false);
    TCounted* kept = new TCounted(1);
    owner->Append(new TCounted(2));
    owner->Append(new TCounted(3));
    borrower->Append(kept);
    EXPECT_EQ(TCounted::Alive(), 3);
    TObject* out = nullptr;
    EXPECT_TRUE(owner->Pop(out, 0, nullptr));
    // Pop made the caller the owner, so the caller deletes. That leaves two alive; the owner's
    // Clear frees one more, and the borrower's Clear must not touch kept.
    delete out;
    owner->Clear();
    borrower->Clear();
    EXPECT_EQ(TCounted::Alive(), 1);
    delete kept;
  }
  EXPECT_EQ(TCounted::Alive(), 0);
}

TEST(Containers, InterfaceReferencesThroughEveryOperation) {
  auto f = Factory();
  // The test keeps one reference to each object itself. Others tells how many exist besides it, so
  // 0 means that no container holds the object.
  Ref<TCounted> a(new TCounted(1)), b(new TCounted(2)), c(new TCounted(3));
  {
    auto queue = f->NewInterfacedQueue();
    EXPECT_FALSE(queue->Append(nullptr));
    EXPECT_EQ(queue->Count(), 0u);
    queue->Append(a->Intf());
    queue->Append(b->Intf());
    EXPECT_EQ(Others(a), 1);
    Ref<IInterface> got;
    EXPECT_TRUE(queue->Peek(got, 0, nullptr));
    EXPECT_EQ(Others(a), 2) << "Peek answers a further reference";
    // Dropped before the Pop, so that the count of 1 afterwards can only be the reference that Pop
    // handed over.
    got = nullptr;
    EXPECT_TRUE(queue->Pop(got, 0, nullptr));
    EXPECT_EQ(Others(a), 1) << "Pop hands over the queue's reference";
    got = nullptr;
    EXPECT_EQ(Others(a), 0);
    queue->Append(c->Intf());
    EXPECT_EQ(Others(b), 1);
    EXPECT_EQ(Others(c), 1);
  }
  EXPECT_EQ(Others(b), 0) << "destruction releases what is left";
  EXPECT_EQ(Others(c), 0);

  auto list = f->NewInterfacedList();
  EXPECT_FALSE(list->Append(nullptr));
  list->Append(a->Intf());
  list->Append(b->Intf());
  {
    auto it = list->GetIterator(false);
    // Two references: the list's own and the one Current answers.
    Ref<IInterface> current = it->Current();
    EXPECT_EQ(Others(a), 2);
    current = nullptr;
    // The iterator stays on a after the insertion, which is why the deletion below hits a and then
    // moves on to c.
    it->InsertAfter(c->Intf());  // a, c, b
    EXPECT_EQ(Others(c), 1);
    it->DeleteCurrent();  // c, b; on c
    EXPECT_EQ(Others(a), 0);
    EXPECT_EQ(TagOf(it->Current()), 3);
    it->Finish();
  }
  Ref<IInterface> removed;
  EXPECT_TRUE(list->Remove(c->Intf(), removed));
  EXPECT_EQ(Others(c), 1) << "Remove hands the list's reference over";
  removed = nullptr;
  EXPECT_EQ(Others(c), 0);
  auto sorted = f->NewSortedInterfacedList([](IInterface* x, IInterface* y) {
    return Supports<ICounted>(x)->Tag() - Supports<ICounted>(y)->Tag();
  });
  // Inserted as tags 3 and 1; the compare procedure puts 1 at the head, which the Peek below
  // confirms.
  sorted->InsertSorted(c->Intf());
  sorted->InsertSorted(a->Intf());
  EXPECT_EQ(Others(a), 1);
  Ref<IInterface> head;
  sorted->Peek(head, 0, nullptr);
  EXPECT_EQ(TagOf(head), 1);
  // Peek gave a reference of its own, which would spoil the sum of 0 below.
  head = nullptr;
  list->Clear();
  sorted->Clear();
  EXPECT_EQ(Others(a) + Others(b) + Others(c), 0);

  auto deque = f->NewInterfacedDeque();
  deque->Push(a->Intf());
  EXPECT_EQ(Others(a), 1);
  deque->Push(nullptr);  // stored as nil
  Ref<IInterface> nil;
  // The take succeeds although the reference is empty, so for a deque the result and not the
  // reference tells whether something was taken.
  EXPECT_TRUE(deque->Pop(nil, 0, nullptr));
  EXPECT_FALSE(nil);
  // a is still inside, behind the nil taken first; freeing the deque has to release it.
  deque = nullptr;
  EXPECT_EQ(Others(a), 0);
}

// Positions through the list 1 2 3, forward and backward; each row runs a
// few iterator steps and shows the list afterwards.
TEST(ContainerIterators, StepsInBothDirections) {
  struct Case {
    bool backwards;
    std::function<void(IPointerIterator&)> steps;
    std::vector<uintptr_t> list;
    std::string error;
  };
  // After and before follow the direction of the walk. Backwards the iterator starts on 3, so
  // InsertAfter(9) gives 1 2 9 3 and InsertBefore(9) gives 1 2 3 9. Next answers true on reaching
  // the end; InsertBefore still works there and adds at that end, while InsertAfter and
  // DeleteCurrent raise. DeleteCurrent moves on in the walk's direction: forward from 2, two
  // deletions leave just 1.
  const Case cases[] = {
      {false, [](IPointerIterator& it) { it.InsertAfter(P(9)); }, {1, 9, 2, 3}, ""},
      {false, [](IPointerIterator& it) { it.InsertBefore(P(9)); }, {9, 1, 2, 3}, ""},
      {true, [](IPointerIterator& it) { it.InsertAfter(P(9)); }, {1, 2, 9, 3}, ""},
      {true, [](IPointerIterator& it) { it.InsertBefore(P(9)); }, {1, 2, 3, 9}, ""},
      {false, [](IPointerIterator& it) { it.Next(); it.DeleteCurrent(); it.DeleteCurrent(); EXPECT_TRUE(it.Eof()); }, {1}, ""},
      {true, [](IPointerIterator& it) { it.DeleteCurrent(); EXPECT_EQ(V(it.Current()), 2u); }, {1, 2}, ""},
      {false, [](IPointerIterator& it) { while (!it.Next()) {} it.InsertBefore(P(9)); }, {1, 2, 3, 9}, ""},
      {true, [](IPointerIterator& it) { while (!it.Next()) {} it.InsertBefore(P(9)); }, {9, 1, 2, 3}, ""},
      {false, [](IPointerIterator& it) { while (!it.Next()) {} it.InsertAfter(P(9)); }, {1, 2, 3},
       "EEZAssertionError: Cannot insert after the end of the list"},
      {true, [](IPointerIterator& it) { while (!it.Next()) {} it.DeleteCurrent(); }, {1, 2, 3}, "EIteratorError: No Item Selected"},
      {false, [](IPointerIterator& it) { it.Finish(); it.Next(); }, {1, 2, 3}, "EIteratorError: Data No Longer Exists"},
      {false, [](IPointerIterator& it) { it.Finish(); it.Finish(); }, {1, 2, 3}, "EIteratorError: Data No Longer Exists"},
  };
  for (const Case& c : cases) {
    // A fresh list for each row, since the steps change it.
    auto list = Factory()->NewPointerList(false, nullptr);
    for (uintptr_t v : {1, 2, 3}) list->Append(P(v));
    {
      auto it = list->GetIterator(c.backwards);
      EXPECT_EQ(MessageOf([&] { c.steps(*it); }), c.error);
    }
    std::vector<uintptr_t> seen;
    auto it = list->GetIterator(false);
    // Reads the list with a second, forward iterator, so the expected order is the list's own even
    // for backward rows.
    for (; !it->Eof(); it->Next()) seen.push_back(V(it->Current()));
    it->Finish();
    EXPECT_EQ(seen, c.list) << "backwards " << c.backwards << ", error " << c.error;
    // The count is checked besides the walk, as it could go wrong while the links are right.
    EXPECT_EQ(list->Count(), c.list.size());
  }

  // Walking backwards visits last to first; an empty list is at its end at once.
  auto list = Factory()->NewPointerList(false, nullptr);
  auto empty = list->GetIterator(true);
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->Current(), nullptr);
  empty->InsertBefore(P(4));
  // Count and Peek work while the iterator is alive because they run on the same thread; the hold
  // is against other threads.
  EXPECT_EQ(list->Count(), 1u);
  void* p = nullptr;
  EXPECT_TRUE(list->Peek(p, 0, nullptr)) << "an insertion through an iterator sets the signal";
  // Moves onto the inserted 4, because a deletion at the end would raise "No Item Selected".
  empty->First();
  empty->DeleteCurrent();
  EXPECT_FALSE(list->Pop(p, 0, nullptr)) << "and a deletion of the last resets it";
  empty->Finish();
}

TEST(ContainerIterators, HoldTheListUntilFinish) {
  auto list = Factory()->NewInterfacedList();
  Ref<TCounted> a(new TCounted(1));
  auto it = list->GetIterator(false);
  std::atomic<bool> appended{false};
  auto other = std::async(std::launch::async, [&] {
    list->Append(a->Intf());
    appended = true;
  });
  // Time for the other thread to run into the hold; without a hold it would have appended by now.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(appended.load()) << "another thread waits while the iterator lives";
  EXPECT_TRUE(it->Eof());
  // Must come before get(): the other thread waits for the list, and waiting for that thread first
  // would deadlock.
  it->Finish();
  other.get();
  EXPECT_TRUE(appended.load());
  EXPECT_EQ(MessageOf([&] { it->First(); }), "EIteratorError: Data No Longer Exists");

  // An iterator that outlives its list refuses use.
  Ref<IInterfacedIterator> orphan = list->GetIterator(false);
  // The iterator does not keep the list alive: the count of 0 below shows that the list was
  // destroyed and released its element.
  list = nullptr;
  EXPECT_EQ(Others(a), 0);
  EXPECT_EQ(MessageOf([&] { orphan->Current(); }), "EIteratorError: Data No Longer Exists");
}

TEST(Containers, CopiesOfAPackSignalWhenNotEmpty) {
  TQueuePack source;
  source.items = {P(1), P(2)};
  // The copy function runs on each element, so the source's 1 and 2 become 10 and 20 in the copy.
  Ref<IPointerQueue> copy(static_cast<IPointerQueue*>(
      new TThreadSafeQueue(dkPointer, false, nullptr, source, [](void* p) { return P(V(p) * 10); })));
  void* p = nullptr;
  EXPECT_EQ(copy->Count(), 2u);
  // A take with time-out 0 succeeds only if the constructor set the signal for the copied
  // elements, as no Append did.
  EXPECT_TRUE(copy->Pop(p, 0, nullptr));
  EXPECT_EQ(V(p), 10u);

  EXPECT_EQ(source.items.size(), 2u) << "the source is left as it was";

  TListPack none;
  Ref<IPointerQueue> empty(static_cast<IPointerQueue*>(
      new TThreadSafePriorityQueue(dkPointer, false, nullptr, CompareValues, none, [](void* p) { return p; })));
  // A list pack may fill a queue too. With nothing copied the signal must stay unset, or this take
  // would find no element behind it.
  EXPECT_FALSE(empty->Pop(p, 0, nullptr));

  // Interface elements copied are held like appended ones.
  Ref<TCounted> a(new TCounted(1));
  TQueuePack interfaces;
  // The pack stores a bare pointer and adds no reference, so the count of 1 below is the copying
  // queue's own.
  interfaces.items = {static_cast<void*>(a->Intf())};
  {
    Ref<IInterfacedQueue> held(static_cast<IInterfacedQueue*>(
        new TThreadSafeQueue(dkInterface, true, nullptr, interfaces, [](void* p) { return p; })));
    EXPECT_EQ(Others(a), 1);
  }
  // The queue gave back exactly the reference it took; the source pack still has its bare pointer
  // and counts for nothing.
  EXPECT_EQ(Others(a), 0);
}
