/*
 * Builds small class graphs in memory and checks how class symbols conform, look up members,
 * number their properties, resolve placeholders and report dependencies. The helpers make classes
 * that count as resolved without a Resolve pass, and tests that need built-in types take them from
 * a fresh globals root. Classes, properties and types hold one another through counted references,
 * so the graphs are taken apart with Clear at the end. The expected property indexes rest on one
 * order: the ancestors' properties first, then the class's own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "zudaz/symbols/globals.h"
#include "capture.h"

namespace {
Ref<IRTTIClass> Class(const std::string& name, const Ref<IRTTIClass>& ancestor = nullptr,
                      const Ref<IRTTIClass>& element = nullptr) {
  Ref<IRTTIClass> cls(new TRTTIClass(name, ancestor, element));
  cls->SetResolved(true);
  return cls;
}

void AddProperty(const Ref<IRTTIClass>& cls, const std::string& name, const Ref<IRTTIClass>& type) {
  cls->AddMember(Ref<IRTTIElement>(new TRTTIProperty(name, type)));
}

// Two tuples made here share the name Tuple and the root's tuple class as ancestor, so a
// conformance check has to compare their properties to tell them apart.
Ref<IRTTIClass> Tuple(const Ref<IRTTIGlobals>& root, std::initializer_list<std::pair<const char*, Ref<IRTTIClass>>> props) {
  Ref<IRTTIClass> t = Class("Tuple", root->GetTupleClass());
  t->SetIsTuple(true);
  for (const auto& [name, type] : props) AddProperty(t, name, type);
  return t;
}
}  // namespace

TEST(Conformance, Table) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  const Ref<IRTTIClass> integer = root->GetIntegerClass(), real = root->GetRealClass(),
                        string = root->GetStringClass(), t = root->GetTClass(), any = root->GetAnyClass();
  const auto seq = [&](const Ref<IRTTIClass>& e) { return root->FindGenericClass("Sequence", e->GetName()); };
  Ref<IRTTIClass> seqInteger = seq(integer), seqReal = seq(real);
  Ref<IRTTIClass> setInteger = root->FindGenericClass("Set", "Integer");
  Ref<IRTTIClass> seqUntyped = seq(root->GetUntypedClass());
  Ref<IRTTIClass> color = Class("Color", string);
  // The list is empty but not null. Color descends from String, yet the table expects String to
  // conform to Color, which runs down the chain and is not ordinary inheritance.
  color->SetEnums(Ref<IRTTIElementList>(new TRTTIElementList));
  Ref<IRTTIClass> abTuple = Tuple(root, {{"a", integer}, {"b", string}});
  Ref<IRTTIClass> abRealTuple = Tuple(root, {{"a", real}, {"b", string}});
  Ref<IRTTIClass> aTuple = Tuple(root, {{"a", real}});
  // A plain class, not a tuple, with wider types than abTuple: a goes from Integer to Real and b
  // from String to Any, so the tuple conforms to it although it is no ancestor.
  Ref<IRTTIClass> abClass = Class("AB", any);
  AddProperty(abClass, "a", real);
  AddProperty(abClass, "b", any);
  Ref<IRTTIClass> emptyClass = Class("Empty", any);
  Ref<IRTTIClass> seqTuple = seq(abTuple), seqRealTuple = seq(abRealTuple);

  // Read a row as s conforms to c. The relation is one-way: {a: Integer, b: String} conforms to
  // {a: Real, b: String} because Integer conforms to Real, while the reverse stops at Real to
  // Integer. abTuple has two properties and aTuple one, so that pair fails although a alone would
  // conform.
  const struct {
    const char* label;
    Ref<IRTTIClass> s, c;
    bool conforms;
  } cases[] = {
      {"Integer to Real", integer, real, true},
      {"Real to Integer", real, integer, false},
      {"Integer to Any", integer, any, true},
      {"T to anything", t, integer, true},
      {"Integer to T", integer, t, false},
      {"to none", integer, nullptr, false},
      {"Sequence(Integer) to Sequence(Real)", seqInteger, seqReal, true},
      {"Sequence(Real) to Sequence(Integer)", seqReal, seqInteger, false},
      {"Sequence(Integer) to Set(Integer)", seqInteger, setInteger, false},
      {"Sequence(_Untyped_) to Sequence(Integer)", seqUntyped, seqInteger, true},
      {"Sequence(Integer) to Sequence(T)", seqInteger, root->GetSequenceClass(), true},
      {"Sequence of tuples", seqTuple, seqRealTuple, true},
      {"String to its enumeration", string, color, true},
      {"Integer to an enumeration of String", integer, color, false},
      {"tuple to wider tuple", abTuple, abRealTuple, true},
      {"tuple back to narrower", abRealTuple, abTuple, false},
      {"tuple to tuple of other count", abTuple, aTuple, false},
      {"tuple to class with the properties", abTuple, abClass, true},
      {"tuple to class without properties", abTuple, emptyClass, false},
      {"class to tuple", abClass, abTuple, false},
  };
  TDiagnosticCapture quiet;
  for (const auto& c : cases) {
    EXPECT_EQ(c.s->ConformsToClass(c.c), c.conforms) << c.label;
    EXPECT_EQ(c.s->ConformsTo(c.c), c.conforms) << c.label;
  }
  EXPECT_TRUE(quiet.Has("Testing Collection Sequence(Integer),ElementType=Integer with Set(Integer),ElementType=Integer"));
  for (const Ref<IRTTIClass>& c : {seqInteger, seqReal, setInteger, seqUntyped, color, abTuple, abRealTuple, aTuple,
                                   abClass, emptyClass, seqTuple, seqRealTuple})
    c->Clear();
  root->Clear();
}

TEST(ClassSymbol, MembersAndElementTypeAlongTheChain) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> list = Class("Results", root->GetSequenceClass());
  // Results has no element type of its own: GetElementType climbs to Sequence(T) and finds T,
  // while GetImmediateElementType stays at the class itself. The collection kind comes down the
  // same way.
  EXPECT_EQ(list->GetElementType(), root->GetTClass());
  EXPECT_EQ(list->GetImmediateElementType(), nullptr);
  EXPECT_TRUE(list->IsCollection());
  EXPECT_EQ(list->GetClassKind(), ckSequence);
  EXPECT_EQ(list->GetGUID(), kIRTTIClassInstanceIID);
  // A new class starts with kIRTTIClassInstanceIID as its own GUID, so it has to be set to null
  // before the ancestor's can show through.
  list->SetGUID(TGUID());
  root->GetSequenceClass()->SetGUID(MakeGUID("{11111111-2222-4333-8444-555555555555}"));
  EXPECT_EQ(list->GetGUID(), MakeGUID("{11111111-2222-4333-8444-555555555555}"));  // null: the ancestors'
  EXPECT_EQ(root->GetSequenceClass()->GetRuntimeName(), "OCLSequence");
  list->Clear();
  root->Clear();
}

TEST(ClassSymbol, PropertyNumberingAndCountFollowLaterAdditions) {
  Ref<IRTTIClass> base = Class("Base");
  AddProperty(base, "a", nullptr);
  AddProperty(base, "b", nullptr);
  // A method takes no property number: a is 0, b is 1, and c in Own follows at 2.
  base->AddMember(Ref<IRTTIElement>(new TRTTIMethod("m")));
  Ref<IRTTIClass> own = Class("Own", base);
  AddProperty(own, "c", nullptr);
  EXPECT_EQ(own->NumberProperties(), 3);
  EXPECT_EQ(Supports<IRTTIProperty>(own->Lookup("c", IRTTIProperty::IID))->GetLocalOffset(), 2);
  EXPECT_EQ(Supports<IRTTIProperty>(own->Lookup("b", IRTTIProperty::IID))->GetLocalOffset(), 1);
  EXPECT_EQ(own->GetPropertyCount(), 3);

  // An index outside 0 to count - 1 gives null and does not throw; 3 and -1 are the nearest misses
  // on either side.
  const struct {
    int32_t index;
    const char* name;
  } byIndex[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, nullptr}, {-1, nullptr}};
  for (const auto& c : byIndex) {
    Ref<IRTTIProperty> p = own->GetPropertyByIndex(c.index);
    EXPECT_EQ(p ? p->GetName() : std::string(), c.name ? c.name : "") << c.index;
  }

  // Properties added after the first count: to the class itself, to the
  // ancestor, and straight into the member list as the registry does.
  AddProperty(own, "d", nullptr);
  EXPECT_EQ(own->GetPropertyCount(), 4);
  // Base comes first, so e takes index 2 and pushes c to 3 and d to 4.
  AddProperty(base, "e", nullptr);
  EXPECT_EQ(own->GetPropertyCount(), 5);
  EXPECT_EQ(own->GetPropertyByIndex(2)->GetName(), "e");
  EXPECT_EQ(own->GetPropertyByIndex(4)->GetName(), "d");
  // Goes past AddMember, so the class itself is not called; the count still has to see f, which
  // lands last at 5.
  own->GetMembers()->Add(Ref<IRTTIElement>(new TRTTIProperty("f")));
  EXPECT_EQ(own->GetPropertyCount(), 6);
  EXPECT_EQ(own->NumberProperties(), 6);  // renumbered: both classes got properties through AddMember
  EXPECT_EQ(Supports<IRTTIProperty>(own->Lookup("f", IRTTIProperty::IID))->GetLocalOffset(), 5);
  base->Clear();
  own->Clear();
}

// The index of properties a class keeps between reads goes stale with any
// change of a member list up the chain or of an ancestor, whichever way it
// is made; each step is read after the index was built by the one before.
TEST(ClassSymbol, PropertyIndexFollowsEveryChangeAfterItWasBuilt) {
  Ref<IRTTIClass> base = Class("Base"), mid = Class("Mid", base), own = Class("Own", mid);
  AddProperty(base, "a", nullptr);
  AddProperty(base, "b", nullptr);
  AddProperty(mid, "c", nullptr);
  own->AddMember(Ref<IRTTIElement>(new TRTTIMethod("m")));
  AddProperty(own, "d", nullptr);
  const auto names = [](const Ref<IRTTIClass>& cls) {
    std::string text;
    for (int32_t i = 0, n = cls->GetPropertyCount(); i < n; ++i) {
      Ref<IRTTIProperty> p = cls->GetPropertyByIndex(i);
      text += (text.empty() ? "" : " ") + (p ? p->GetName() : std::string("?"));
    }
    return text;
  };
  const auto property = [](const char* name) { return Ref<IRTTIElement>(new TRTTIProperty(name)); };
  Ref<IRTTIClass> alias(new TRTTIClassAlias("AliasOfBase", base));
  Ref<IRTTIClass> unbound(new TRTTIClassAlias("Unbound", nullptr));
  Ref<IRTTIElementList> replacement(new TRTTIElementList);
  replacement->Add(property("y"));

  // The steps build on one another and must stay in this order. After the first three changes Base
  // holds w and x, Put finds no z and appends it, and replacing Mid's list turns c into y. Moving
  // Own straight under Base then drops y, since Mid is out of its chain.
  const struct {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"as built", [] {}, "a b c d"},
      {"a member of a grandparent removed", [&] { base->GetMembers()->Delete(0); }, "b c d"},
      {"one replaced", [&] { base->GetMembers()->SetItem(0, property("x")); }, "x c d"},
      {"one inserted ahead", [&] { base->GetMembers()->Insert(0, property("w")); }, "w x c d"},
      {"sorted", [&] { base->GetMembers()->Sort(); }, "w x c d"},
      {"put under a new name", [&] { base->GetMembers()->Put("z", property("z")); }, "w x z c d"},
      {"the parent's list replaced", [&] { mid->SetMembers(replacement); }, "w x z y d"},
      {"the ancestor changed", [&] { own->SetAncestor(base); }, "w x z d"},
      {"an alias as ancestor", [&] { own->SetAncestor(alias); }, "w x z d"},
      {"a member through the alias", [&] { AddProperty(base, "v", nullptr); }, "w x z v d"},
      {"an alias of no class", [&] { own->SetAncestor(unbound); }, "d"},
      {"a member beside it, asked afresh", [&] { AddProperty(own, "e", nullptr); }, "d e"},
      {"no ancestor", [&] { own->SetAncestor(nullptr); }, "d e"},
      {"the own list emptied", [&] { own->GetMembers()->ReleaseAll(); }, ""},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(names(own), step.expected) << step.what;
    EXPECT_FALSE(own->GetPropertyByIndex(own->GetPropertyCount())) << step.what;
  }
  // Mid left Own's chain but still extends Base, so it shows v, which Base gained after that move.
  // Its own y therefore sits at index 4, behind w x z v.
  EXPECT_EQ(names(mid), "w x z v y");
  // The same objects as the member lists hold, read after read.
  EXPECT_EQ(mid->GetPropertyByIndex(4).get(), Supports<IRTTIProperty>(replacement->Get(0)).get());
  EXPECT_EQ(mid->GetPropertyByIndex(4).get(), mid->GetPropertyByIndex(4).get());
  base->Clear();
  mid->Clear();
  own->Clear();
}

// Readers on several threads share a class's index while another thread
// changes lists of its own, which makes every index be looked at again.
TEST(ClassSymbol, PropertyIndexReadOnSeveralThreads) {
  Ref<IRTTIClass> base = Class("Base");
  Ref<IRTTIClass> own = Class("Own", base);
  std::vector<std::string> expected;
  // Eight properties go to Base and twelve to Own, so the reads cross the border between the
  // classes at index 8. The expected names are complete before the threads start and are not
  // changed after that.
  for (int i = 0; i < 20; ++i) {
    expected.push_back("p" + std::to_string(i));
    AddProperty(i < 8 ? base : own, expected.back(), nullptr);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      for (int round = 0; round < 2000; ++round) {
        if (own->GetPropertyCount() != 20) ++wrong;
        for (int32_t i = 0; i < 20; ++i)
          if (Ref<IRTTIProperty> p = own->GetPropertyByIndex(i); !p || p->GetName() != expected[i]) ++wrong;
      }
    });
  // The list belongs to no class, so Own's answers must stay the same while it changes. It is
  // emptied when it reaches 51 items, which keeps it small and mixes removals with additions.
  std::thread writer([&] {
    Ref<IRTTIElementList> other(new TRTTIElementList);
    while (!stop) {
      other->Add(Ref<IRTTIElement>(new TRTTIProperty("x")));
      if (other->Count() > 50) other->ReleaseAll();
    }
  });
  // Readers are joined first so that the writer keeps going until the last of them is done.
  // Joining the writer before stop is set would wait forever.
  for (std::thread& reader : readers) reader.join();
  stop = true;
  writer.join();
  EXPECT_EQ(wrong.load(), 0);
  base->Clear();
  own->Clear();
}

// A class numbered between additions (the results of a run gain a property
// per let) gives each newcomer the next index, and every index equals what
// numbering the class afresh gives; a deleted member or a grown ancestor
// renumbers.
TEST(ClassSymbol, NumberingBetweenAdditionsMatchesAFreshNumbering) {
  Ref<IRTTIClass> base = Class("Base");
  AddProperty(base, "a", nullptr);
  Ref<IRTTIClass> own = Class("Own", base);
  // Reports the offsets stored on the class's own properties and numbers nothing itself, so the
  // text shows what the last NumberProperties left behind.
  const auto offsets = [&](const Ref<IRTTIClass>& cls) {
    std::string text;
    Ref<IRTTIElementList> members = cls->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(members->Get(i)))
        text += p->GetName() + "=" + std::to_string(p->GetLocalOffset()) + " ";
    return text;
  };
  for (const char* name : {"b", "c", "d"}) {
    AddProperty(own, name, nullptr);
    // The methods keep list position and property number apart: d stands at position 4 in the list
    // but has number 3.
    own->AddMember(Ref<IRTTIElement>(new TRTTIMethod(std::string("m") + name)));
    own->NumberProperties();
  }
  EXPECT_EQ(own->NumberProperties(), 4);
  EXPECT_EQ(offsets(own), "b=1 c=2 d=3 ");

  Ref<IRTTIElementList> members = own->GetMembers();
  members->Delete(members->IndexOf(own->Lookup("c", IRTTIProperty::IID)));
  EXPECT_EQ(own->NumberProperties(), 3);
  EXPECT_EQ(offsets(own), "b=1 d=2 ");
  // z takes 1 in Base and shifts b to 2 and d to 3. Numbering Own also numbers Base, which is why
  // Base's offsets are right without a call on it.
  AddProperty(base, "z", nullptr);
  EXPECT_EQ(own->NumberProperties(), 4);
  EXPECT_EQ(offsets(own), "b=2 d=3 ");
  EXPECT_EQ(offsets(base), "a=0 z=1 ");
  base->Clear();
  own->Clear();
}

TEST(ClassSymbol, AncestorsThatWouldLoopAreRefused) {
  TDiagnosticCapture capture;
  // A starts under Root so that a null ancestor afterwards proves a reset and not a value that was
  // null all along.
  Ref<IRTTIClass> a = Class("A", Class("Root"));
  a->SetClassKind(ckClass);
  a->SetAncestor(a);
  EXPECT_EQ(a->GetAncestor(), nullptr);
  EXPECT_TRUE(capture.Has("Warning: trying to set Class ancestor to Self (A). resetting to nil"));

  Ref<IRTTIClass> b = Class("B", a);
  // B already descends from A, so this link would close a ring. A is left without an ancestor and
  // B stays under A, so the InheritsFrom and Lookup calls below, which find nothing, still come to
  // an end.
  a->SetAncestor(b);  // A under B under A
  EXPECT_EQ(a->GetAncestor(), nullptr);
  EXPECT_TRUE(capture.Has("Warning: ancestors of B lead back to Class A. resetting to nil"));
  EXPECT_FALSE(b->InheritsFrom(Class("Other")));
  EXPECT_EQ(b->Lookup("none", IRTTIElement::IID), nullptr);

  // Through an alias of the class, and through resolution of a placeholder.
  Ref<IRTTIClass> alias(new TRTTIClassAlias("AliasOfB", b));
  a->SetAncestor(alias);
  EXPECT_EQ(a->GetAncestor(), nullptr);
  Ref<IRTTIScope> scope(new TRTTIScope("S", true));
  scope->AddMember(b);
  // A placeholder carries just the name, so the ring cannot be seen yet. Resolve finds the real B
  // in the scope, whose chain leads to A, and leaves the placeholder where it is.
  a->SetAncestor(NewPlaceholderClass("B"));
  a->Resolve(scope);
  EXPECT_EQ(a->GetAncestor()->GetName(), "B");
  EXPECT_NE(a->GetAncestor(), b);  // the placeholder stays
  scope->Clear();
  a->Clear();
  alias->Clear();
}

TEST(ClassSymbol, ResolveBindsPlaceholdersAndTakesTheKind) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> cls(new TRTTIClass("Lab", NewPlaceholderClass("Integer"), NewPlaceholderClass("String")));
  Ref<IRTTIProperty> p(new TRTTIProperty("when", NewPlaceholderClass("Missing")));
  cls->AddMember(p);
  EXPECT_EQ(cls->GetClassKind(), ckClass);
  EXPECT_FALSE(cls->GetResolved());
  cls->Resolve(root);
  // The class counts as resolved even though a property's type was not found; that type stays an
  // unresolved placeholder.
  EXPECT_TRUE(cls->GetResolved());
  EXPECT_EQ(cls->GetAncestor(), root->GetIntegerClass());
  EXPECT_EQ(cls->GetClassKind(), ckInteger);
  EXPECT_EQ(cls->GetImmediateElementType(), root->GetStringClass());
  EXPECT_EQ(p->GetPropertyType()->GetName(), "Missing");
  EXPECT_FALSE(p->GetPropertyType()->GetResolved());
  cls->Clear();
  root->Clear();
}

TEST(ClassSymbol, DependsOnAndCollectClasses) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> node = Class("Node", root->GetAnyClass());
  Ref<IRTTIClass> target = Class("Target", root->GetAnyClass());
  AddProperty(node, "next", node);  // refers to itself
  Ref<IRTTIClass> holder = Class("Holder", root->GetAnyClass());
  AddProperty(holder, "items", root->FindGenericClass("Sequence", "Target"));
  Ref<IRTTIClass> items = Supports<IRTTIProperty>(holder->Lookup("items", IRTTIProperty::IID))->GetPropertyType();
  // Target is in no package, so the root cannot find it by name. The real class is put in by hand,
  // or holder would not reach target.
  items->SetImmediateElementType(target);
  const auto depends = [](const Ref<IRTTIClass>& s, const Ref<IRTTIClass>& c) {
    return s->DependsOn(c, Ref<IRTTIElementList>(new TRTTIElementList));
  };
  EXPECT_FALSE(depends(node, target));
  // Node reaches itself through its property next; the same loop must not keep the query for
  // Target above from ending.
  EXPECT_TRUE(depends(node, node));
  EXPECT_TRUE(depends(holder, target));  // through the collection's element type

  Ref<IRTTIElementList> found(new TRTTIElementList);
  holder->CollectClasses(found);
  EXPECT_TRUE(found->Contains(items));  // the generic instance a member names
  EXPECT_TRUE(found->Contains(target));
  EXPECT_TRUE(found->Contains(root->GetAnyClass()));
  Ref<IRTTIElementList> closure(new TRTTIElementList);
  items->CollectClassClosure(closure);
  EXPECT_EQ(closure->Get(0), Ref<IRTTIElement>(items));
  EXPECT_EQ(closure->Get(1), Ref<IRTTIElement>(target));
  EXPECT_FALSE(closure->Contains(holder));
  for (const Ref<IRTTIClass>& c : {node, target, holder, items}) c->Clear();
  root->Clear();
}
