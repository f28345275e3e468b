/*
 * Checks that entries pair up per thread, that threads do not hinder each other, and that the
 * process shares one guard. The first two tests make their own guard, so they leave the shared one
 * untouched.
 */
#include "archetypes/guard/parserguard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sysutils.h"

namespace {

// Gives an empty string when nothing was thrown, so a missing exception fails the comparison too.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(ParserGuard, RefusesNestingAndUnpairedLeave) {
  Ref<IParserGuard> guard(new TParserGuard);
  EXPECT_EQ(MessageOf([&] { guard->Leave(); }), "You do not have a lock on Parser!");
  guard->Enter();
  EXPECT_EQ(MessageOf([&] { guard->Enter(); }), "Parsing recursion is not allowed");
  // The refused Enter left the thread listed once: one Leave frees it.
  guard->Leave();
  EXPECT_EQ(MessageOf([&] { guard->Leave(); }), "You do not have a lock on Parser!");
  guard->Enter();  // usable again
  guard->Leave();
}

TEST(ParserGuard, OtherThreadsPassWhileOneIsInside) {
  Ref<IParserGuard> guard(new TParserGuard);
  guard->Enter();
  std::atomic<int> passed{0};
  std::string otherLeave;
  std::thread a([&] {
    guard->Enter();
    ++passed;
    guard->Leave();
  });
  std::thread b([&] {
    guard->Enter();
    ++passed;
    guard->Leave();
    // The main thread is still listed here, but Leave looks only for the caller's own id.
    otherLeave = MessageOf([&] { guard->Leave(); });
  });
  a.join();
  b.join();
  EXPECT_EQ(passed.load(), 2);
  EXPECT_EQ(otherLeave, "You do not have a lock on Parser!");
  guard->Leave();  // the main thread's entry survived the others
}

TEST(ParserGuard, OneProcessWideGuard) {
  Ref<IParserGuard> first;
  Ref<IParserGuard> second;
  // Both threads may ask for the guard first. The join must come before first is read.
  std::thread t([&] { first = GetParserGuard(); });
  second = GetParserGuard();
  t.join();
  EXPECT_EQ(first.get(), second.get());
  second->Enter();
  EXPECT_EQ(MessageOf([&] { first->Enter(); }), "Parsing recursion is not allowed");
  second->Leave();
}

}  // namespace
