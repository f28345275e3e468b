/*
 * Exercises the component tree and the class registry, partly through probes that record what they
 * are told and when they die. A component registers with its owner in the constructor; the owner
 * passes notices down to its components and deletes them when it is deleted itself. Each probe
 * keeps its own list of notices, while gLog is shared, so a test that compares it clears it first.
 * Because a notice can name a component that is partly built or destroyed, such pointers serve
 * only as addresses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes.h"

namespace {

std::vector<std::string> gLog;

class TProbe : public TComponent {
 public:
  explicit TProbe(TComponent* owner, std::string tag = "") : TComponent(owner), tag_(std::move(tag)) {}
  ~TProbe() override { gLog.push_back("free " + tag_); }
  // What this component was told, in order ("insert" while a child is still
  // being constructed, so it is named by its address).
  std::vector<std::pair<TOperation, TComponent*>> heard;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    heard.emplace_back(op, c);
  }

 private:
  std::string tag_;
};

TEST(Component, OwnerFreesItsComponentsLastFirst) {
  gLog.clear();
  auto* root = new TProbe(nullptr, "root");
  auto* a = new TProbe(root, "a");
  auto* b = new TProbe(root, "b");
  auto* a1 = new TProbe(a, "a1");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(a->Owner(), root);
  // Owners pass what they hear on to their components.
  using Heard = std::vector<std::pair<TOperation, TComponent*>>;
  EXPECT_EQ(root->heard, (Heard{{opInsert, a}, {opInsert, b}}));
  // The arrival of b comes to a through root. The insertion of a itself is missing, because it
  // happened in the base constructor, before TProbe's override could receive it. Notices do not
  // travel upward, so root never hears of a1.
  EXPECT_EQ(a->heard, (Heard{{opInsert, b}, {opInsert, a1}}));
  delete root;
  // The log line is written in TProbe's destructor body, which runs before the base class frees
  // the owned components; that is why root precedes b and a precedes a1.
  EXPECT_EQ(gLog, (std::vector<std::string>{"free root", "free b", "free a", "free a1"}));
}

TEST(Component, FreeingAChildRemovesItFromItsOwnerWithNotification) {
  gLog.clear();
  TProbe root(nullptr, "root");
  auto* a = new TProbe(&root, "a");
  auto* b = new TProbe(&root, "b");
  // Kept as a number before the delete, since the pointer's own value may not be relied on
  // afterwards.
  const auto gone = reinterpret_cast<uintptr_t>(a);
  delete a;
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_EQ(root.heard.back().first, opRemove);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(root.heard.back().second), gone);
  root.RemoveComponent(b);  // given up, not freed
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"free a"}));
  delete b;
}

TEST(Component, FreeNotificationTellsTheOtherSide) {
  auto* watcher = new TProbe(nullptr, "w");
  auto* watched = new TProbe(nullptr, "x");
  watched->FreeNotification(watcher);
  const auto wasWatched = reinterpret_cast<uintptr_t>(watched);
  delete watched;
  ASSERT_EQ(watcher->heard.size(), 1u);
  EXPECT_EQ(watcher->heard[0].first, opRemove);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(watcher->heard[0].second), wasWatched);
  auto* other = new TProbe(nullptr, "y");
  other->FreeNotification(watcher);
  delete watcher;  // the watcher going first must not leave a dangling entry in other
  delete other;
}

TEST(Component, NamesAreIdentifiersUniqueUnderTheOwner) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  auto* b = new TComponent(&root);
  a->SetName("Edit1");
  EXPECT_EQ(root.FindComponent("EDIT1"), a);
  EXPECT_EQ(root.FindComponent(""), nullptr);
  struct Case {
    const char* name;
    const char* message;
  };
  // The name edit1 clashes with Edit1 because names compare without case; the message repeats the
  // spelling asked for.
  for (const Case& c : {Case{"edit1", "A component named edit1 already exists"},
                        Case{"1st", "'1st' is not a valid component name"},
                        Case{"a b", "'a b' is not a valid component name"}}) {
    try {
      b->SetName(c.name);
      ADD_FAILURE() << c.name;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  b->SetName("_Edit2");
  b->SetName("");
  EXPECT_EQ(b->Name(), "");
}

TEST(Component, IsNotReferenceCounted) {
  auto* c = new TComponent(nullptr);
  {
    Ref<IInterface> r(c);
    EXPECT_EQ(c->_AddRef(), -1);
    EXPECT_EQ(c->_Release(), -1);
    EXPECT_TRUE(Supports<IInterface>(r));
  }
  EXPECT_EQ(c->ComponentCount(), 0);  // still alive after the last reference
  delete c;
}

struct TPlain : TObject {
  int value = 7;
};
struct TThrows : TObject {
  // Registering must not build an instance: this constructor's Exception would escape the test's
  // handler for EComponentError.
  TThrows() { throw Exception("no"); }
};

TEST(ClassRegistry, FindsClassesByNameIgnoringCase) {
  RegisterClass<TPlain>();
  RegisterClass<TPlain>();  // the same class again is harmless
  RegisterClass<TComponent>();
  auto plain = GetClass("tplain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Name, "TPlain");
  // TPlain is no TComponent, so it has just the factory without an owner, and what that makes
  // belongs to the caller.
  EXPECT_FALSE(plain->NewComponent);
  std::unique_ptr<TObject> o(plain->NewObject());
  EXPECT_EQ(static_cast<TPlain*>(o.get())->value, 7);

  TComponent owner(nullptr);
  TComponent* c = FindClass("TCOMPONENT").NewComponent(&owner);
  EXPECT_EQ(c->Owner(), &owner);

  EXPECT_FALSE(GetClass("TMissing"));
  try {
    FindClass("TMissing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TMissing not found");
  }
  try {
    RegisterClass<TThrows>("tplain");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A class named tplain already exists");
  }
  UnRegisterClass("TPLAIN");
  EXPECT_FALSE(GetClass("TPlain"));
}

}  // namespace
