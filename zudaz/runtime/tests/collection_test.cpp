// Collections: the operation tables of the three kinds, equality, sorting,
// flatten through the class factory, the listing, iterators, external data
// and the reflective collection interface.
#include <gtest/gtest.h>

#include "zudaz/runtime/tests/values.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

class Collections : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this member is set up before every
  // test body and torn down after it.
  TValuesFixture values_;
};

template <class I>
Ref<I> Make(TOCLSystemClass cls, std::initializer_list<Ref<IOCLAny>> items) {
  // Created through the class symbol, as a value would be at run time, so the collection carries
  // the System class and its element type Any.
  Ref<IOCLCollection> c = Supports<IOCLCollection>(TOCLAny::CreateInstance(OCLSystemClass(cls)));
  // Fills with Add, which keeps repeats and absent elements. A Set built here is only free of
  // repeats if the caller lists distinct items.
  for (const Ref<IOCLAny>& e : items) c->Add(e);
  return Supports<I>(c);
}
Ref<IOCLSequence> Seq(std::initializer_list<Ref<IOCLAny>> items) { return Make<IOCLSequence>(scSequence, items); }
Ref<IOCLSet> Set(std::initializer_list<Ref<IOCLAny>> items) { return Make<IOCLSet>(scSet, items); }
Ref<IOCLBag> Bag(std::initializer_list<Ref<IOCLAny>> items) { return Make<IOCLBag>(scBag, items); }

// A generic instance the class factory can find by name.
Ref<IRTTIClass> Generic(const std::string& name, const std::string& parameter) {
  Ref<IRTTIGlobals> globals = OCLClassRegistry().Globals();
  Ref<IRTTIClass> cls = globals->FindGenericClass(name, parameter);
  // Looking the class up does not place it among the package's members; this step does, and lookup
  // by name then finds it.
  globals->GetMainPackage()->AddMember(cls);
  return cls;
}

// Each row runs one operation and compares its outcome as text: the result's listing, "(absent)"
// for no result, or the message of the exception raised. Errors and values can therefore share one
// table.
TEST_F(Collections, OperationTable) {
  const Ref<IOCLAny> a = S("a"), b = S("b"), c = S("c"), x = S("x");
  // Positions count from 1, but the edges differ by operation. insertAt clamps: 0 inserts in front
  // and 99 appends. at(0) becomes list index -1 and raises, while at(4) on three elements answers
  // absent. subSequence clamps both ends, so 0,2 gives {a,b} and 2,99 gives {b,c}; a start behind
  // the end, as in 3,2, gives an empty Sequence.
  const struct {
    const char* what;
    // A lambda rather than a finished value, because some rows raise. Evaluated while the table is
    // being built, such a row would end the whole test.
    std::function<Ref<IOCLAny>()> make;
    // For Sets and Bags the text also fixes which side decides order and repeats. Intersection
    // walks the argument: {1,2,3} with {3,1} lists as {3,1}, and Bag {1,2} with {2,2,5} gives
    // {2,2}. Bag union skips only argument elements the receiver already has, so {1,2} with {2,3}
    // gives {1,2,3}, yet {1} with {3,3} keeps both threes. The _COLLECTOP_ rows expect an empty
    // collection or false whatever the argument; collect on a Set already answers a Bag.
    std::string text;
  } cases[] = {
      {"insertAt 2", [&] { return Seq({a, b, c})->insertAt(I(2), x); }, "Sequence{a,x,b,c}"},
      {"insertAt 1", [&] { return Seq({a, b, c})->insertAt(I(1), x); }, "Sequence{x,a,b,c}"},
      {"insertAt 4", [&] { return Seq({a, b, c})->insertAt(I(4), x); }, "Sequence{a,b,c,x}"},
      {"insertAt 0", [&] { return Seq({a, b, c})->insertAt(I(0), x); }, "Sequence{x,a,b,c}"},
      {"insertAt 99", [&] { return Seq({a, b, c})->insertAt(I(99), x); }, "Sequence{a,b,c,x}"},
      {"indexOf first", [&] { return Seq({a, b, c})->indexOf(S("a")); }, "1"},
      {"indexOf missing", [&] { return Seq({a, b, c})->indexOf(x); }, "0"},
      {"at indexOf", [&] { return Seq({a, b, c})->at(Seq({a, b, c})->indexOf(S("c"))); }, "c"},
      {"at 0", [&] { return Seq({a, b, c})->at(I(0)); }, "List index out of bounds (-1)"},
      {"at beyond", [&] { return Seq({a, b, c})->at(I(4)); }, "(absent)"},
      {"first, last", [&] { return Seq({a, b, c})->last(); }, "c"},
      {"first of empty", [&] { return Seq({})->first(); }, "(absent)"},
      {"last of empty", [&] { return Seq({})->last(); }, "(absent)"},
      {"subSequence 0,2", [&] { return Seq({a, b, c})->subSequence(I(0), I(2)); }, "Sequence{a,b}"},
      {"subSequence 3,2", [&] { return Seq({a, b, c})->subSequence(I(3), I(2)); }, "Sequence{}"},
      {"subSequence 2,99", [&] { return Seq({a, b, c})->subSequence(I(2), I(99)); }, "Sequence{b,c}"},
      {"append, prepend", [&] { return Seq({a})->append(b)->prepend(c); }, "Sequence{c,a,b}"},
      {"excluding all", [&] { return Seq({a, b, a})->excluding(S("a")); }, "Sequence{b}"},
      {"sequence union keeps repeats", [&] { return Seq({I(1)})->union_(Seq({I(1)})); }, "Sequence{1,1}"},
      {"set including present", [&] { return Set({I(1), I(2)})->including(I(1)); }, "Set{1,2}"},
      {"set including new", [&] { return Set({I(1)})->including(I(3)); }, "Set{1,3}"},
      {"set union", [&] { return Set({I(1), I(2)})->union_(Set({I(2), I(3)})); }, "Set{1,2,3}"},
      {"set intersection order", [&] { return Set({I(1), I(2), I(3)})->intersection(Set({I(3), I(1)})); }, "Set{3,1}"},
      {"symmetricDifference", [&] { return Set({I(1), I(2)})->symmetricDifference(Set({I(2), I(3)})); }, "Set{1,3}"},
      {"set minus", [&] { return Set({I(1), I(2), I(3)})->_SUBTRACT_(Set({I(2)})); }, "Set{1,3}"},
      {"set excluding", [&] { return Set({I(1), I(2)})->excluding(I(2)); }, "Set{1}"},
      {"bag union", [&] { return Bag({I(1), I(2)})->union_(Bag({I(2), I(3)})); }, "Bag{1,2,3}"},
      {"bag union keeps the argument's repeats", [&] { return Bag({I(1)})->union_(Bag({I(3), I(3)})); },
       "Bag{1,3,3}"},
      {"bag union with set", [&] { return Bag({I(1)})->unionWithSet(Set({I(1), I(2)})); }, "Bag{1,2}"},
      {"bag intersection", [&] { return Bag({I(1), I(2)})->intersection(Bag({I(2), I(2), I(5)})); }, "Bag{2,2}"},
      {"bag including", [&] { return Bag({I(1)})->including(I(1)); }, "Bag{1,1}"},
      {"bag excluding", [&] { return Bag({I(1), I(2), I(1)})->excluding(I(1)); }, "Bag{2}"},
      {"count", [&] { return Bag({I(1), nullptr, I(1)})->_count_(I(1)); }, "2"},
      {"size counts empty places", [&] { return Bag({I(1), nullptr})->size(); }, "2"},
      {"null shown", [&] { return Seq({nullptr, a}); }, "Sequence{null,a}"},
      {"includes", [&] { return Seq({a, b})->includes(S("b")); }, "true"},
      {"excludes", [&] { return Seq({a, b})->excludes(S("b")); }, "false"},
      {"includesAll", [&] { return Seq({a, b})->includesAll(Set({S("b"), S("a")})); }, "true"},
      {"includesAll empty", [&] { return Seq({})->includesAll(Set({})); }, "true"},
      {"excludesAll empty", [&] { return Seq({a})->excludesAll(Set({})); }, "true"},
      {"excludesAll", [&] { return Seq({a})->excludesAll(Set({x, S("a")})); }, "false"},
      {"isEmpty", [&] { return Seq({})->isEmpty(); }, "true"},
      {"notEmpty", [&] { return Seq({})->notEmpty(); }, "false"},
      {"sort Reals", [&] { return Seq({R(3), R(-1), I(2), R(2.5L)})->sort(); }, "Sequence{-1,2,2.5,3}"},
      {"sort a Set", [&] { return Set({I(3), I(1)})->sort(); }, "Sequence{1,3}"},
      {"sort Strings", [&] { return Seq({S("b"), S("a")})->sort(); }, "Data type can't be sorted."},
      {"sort mixed", [&] { return Seq({R(1), S("a"), R(2)})->sort(); }, "Data types are incompatible for sorting."},
      {"sort empty", [&] { return Seq({})->sort(); }, "Sequence{}"},
      {"sortedBy holder", [&] { return Seq({a})->_COLLECTOP_sortedBy(a); }, "Sequence{}"},
      {"exists holder", [&] { return Seq({a})->_COLLECTOP_exists(TOCLBoolean::FromBoolean(true)); }, "false"},
      {"collect on a Set is a Bag", [&] { return Set({a})->_COLLECTOP_collect(a); }, "Bag{}"},
      {"select on a Bag", [&] { return Bag({a})->_COLLECTOP_select(nullptr); }, "Bag{}"},
      {"sum", [&] { return Seq({I(1)})->sum(); }, "null< Any: TOCLAny> sum not supported"},
      {"bag comparison", [&] { return Bag({})->_EQ_(Ref<IOCLCollection>(Bag({}))); }, "comparison of OCL Bag is not supported yet."},
      {"untyped comparison",
       [&] { return Supports<IOCLCollection>(TOCLAny::CreateInstance(OCLSystemClass(scCollection)))->_EQ_(Ref<IOCLCollection>(Seq({}))); },
       "comparison of untyped collections is undefined."},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.make), c.text) << c.what;
}

TEST_F(Collections, Equality) {
  // Unequal sizes appear in both directions, since a walk driven by one side alone could miss the
  // other's extra elements: everything in Set{1} is also in Set{1,2}. Order matters for Sequences
  // and not for Sets, the kinds must agree, and elements compare by value, so Real 1 equals
  // Integer 1.
  const struct {
    const char* what;
    Ref<IOCLCollection> left, right;
    bool equal;
  } cases[] = {
      {"one and none", Seq({I(1)}), Seq({}), false},
      {"none and one", Seq({}), Seq({I(1)}), false},
      {"same order", Seq({I(1), S("a")}), Seq({I(1), S("a")}), true},
      {"other order", Seq({I(1), I(2)}), Seq({I(2), I(1)}), false},
      {"a Sequence and a Set", Seq({I(1)}), Set({I(1)}), false},
      {"Set{1} and Set{1,2}", Set({I(1)}), Set({I(1), I(2)}), false},
      {"Set{1,2} and Set{1}", Set({I(1), I(2)}), Set({I(1)}), false},
      {"Sets in other orders", Set({I(1), I(2)}), Set({I(2), I(1)}), true},
      {"Real and Integer elements", Set({R(1)}), Set({I(1)}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.left->_EQ_(c.right)->GetasBoolean(), c.equal) << c.what;
    // Inequality must be the exact negation of equality on every row, including those with
    // differing kinds or sizes.
    EXPECT_EQ(c.left->_NE_(c.right)->GetasBoolean(), !c.equal) << c.what;
  }
}

TEST_F(Collections, ListingStopsAfterTwentyOneElements) {
  Ref<IOCLSequence> s = Seq({});
  for (int i = 1; i <= 25; ++i) s->Add(I(i));
  // Of 25 elements, 21 are written and the dots stand for the other four.
  EXPECT_EQ(s->GetasString(), "Sequence{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21...}");
  Ref<IOCLSequence> exact = Seq({});
  for (int i = 1; i <= 21; ++i) exact->Add(I(i));
  // Exactly 21 elements is the boundary: the listing must close right after the last one, without
  // dots.
  EXPECT_EQ(exact->GetasString().substr(exact->GetasString().size() - 4), ",21}");
  // A plain Collection has no listing of its own kind; its text names the ZUDAZ class and the
  // runtime class instead.
  EXPECT_EQ(TOCLAny::CreateInstance(OCLSystemClass(scCollection))->GetasString(), "(Collection:TOCLCollection)");
}

TEST_F(Collections, OperationsLeaveReceiverAndArgumentsAlone) {
  Ref<IOCLSequence> s = Seq({I(2), I(1)});
  Ref<IOCLSequence> other = Seq({I(3)});
  // The results are dropped on purpose. Each operation must build a new collection, and the
  // receiver starts as {2,1} so that a sort in place would show up as {1,2}.
  s->append(I(9));
  s->union_(other);
  s->sort();
  s->insertAt(I(1), I(0));
  EXPECT_EQ(s->GetasString(), "Sequence{2,1}");
  EXPECT_EQ(other->GetasString(), "Sequence{3}");
  // Set Add does not check for repeats; including does.
  Ref<IOCLSet> set = Set({I(1)});
  set->Add(I(1));
  EXPECT_EQ(set->GetCount(), 2);
  EXPECT_EQ(Set({I(1)})->including(I(1))->GetCount(), 1);
}

TEST_F(Collections, TypedResultsAndFlatten) {
  Ref<IRTTIClass> seqOfInt = Generic("Sequence", "Integer");
  Ref<IRTTIClass> seqOfSeq = Generic("Sequence", "Sequence(Integer)");
  Ref<IRTTIClass> setOfInt = Generic("Set", "Integer");
  // Its symbol is not kept, because the Bag(Integer) result below is checked by name.
  Generic("Bag", "Integer");

  Ref<IOCLSequence> inner = Supports<IOCLSequence>(TOCLAny::CreateInstance(seqOfInt));
  inner->Add(I(1));
  inner->Add(I(2));
  // Results keep the receiver's class.
  EXPECT_EQ(inner->append(I(3))->GetInstanceType().get(), seqOfInt.get());
  // Unlike append, sort answers the System Sequence class even when the receiver is a
  // Sequence(Integer).
  EXPECT_EQ(inner->sort()->GetInstanceType().get(), OCLSystemClass(scSequence).get());

  Ref<IOCLSequence> outer = Supports<IOCLSequence>(TOCLAny::CreateInstance(seqOfSeq));
  outer->Add(inner);
  // An absent element is dropped by flatten rather than carried over as null.
  outer->Add(nullptr);
  // This inner Sequence has the System class while the first is a Sequence(Integer); both must be
  // opened. {1,2}, null and {2,3} flatten to {1,2,2,3}, repeats kept.
  outer->Add(Seq({I(2), I(3)}));
  Ref<IOCLSequence> flat = outer->flatten();
  EXPECT_EQ(flat->GetasString(), "Sequence{1,2,2,3}");
  // The result takes the class of the receiver's element type: one level comes off
  // Sequence(Sequence(Integer)).
  EXPECT_EQ(flat->GetInstanceType()->GetName(), "Sequence(Integer)");

  Ref<IOCLSet> set = Supports<IOCLSet>(TOCLAny::CreateInstance(setOfInt));
  set->Add(Seq({I(1), I(2)}));
  // Flattening the nested {1,2} already supplies a 2, so this one must not appear twice in the
  // flattened Set.
  set->Add(I(2));
  EXPECT_EQ(set->flatten()->GetasString(), "Set{1,2}");
  // No flattening happens here: the nested Sequence stays one element. The receiver's elements
  // come first, the Bag's 2 is skipped as already present, and 5 is added.
  EXPECT_EQ(set->unionWithBag(Bag({I(2), I(5)}))->GetasString(), "Bag{Sequence{1,2},2,5}");
  EXPECT_EQ(set->unionWithBag(Bag({}))->GetInstanceType()->GetName(), "Bag(Integer)");
  // Repeats come from the Bag argument: the Set holds one 2, but both of the Bag's are kept.
  EXPECT_EQ(set->intersectionWithBag(Bag({I(2), I(2)}))->GetasString(), "Bag{2,2}");

  // Classes the symbol table lacks (a compile keeps its own): Bag(Real),
  // Sequence(Real) are made for the result.
  Ref<IOCLSet> reals = Supports<IOCLSet>(TOCLAny::CreateInstance(Generic("Set", "Real")));
  reals->Add(TOCLReal::Create(1.5));
  // The class name "Odd" tells nothing about the elements and the symbol is never added to a
  // package. The result class must therefore be worked out from the element type, Real.
  Ref<IOCLSequence> realSeq = Supports<IOCLSequence>(TOCLAny::CreateInstance(Ref<IRTTIClass>(new TRTTIClass("Odd", OCLSystemClass(scSequence), OCLSystemClass(scReal)))));
  realSeq->Add(TOCLReal::Create(2.5));
  EXPECT_EQ(Outcome([&] { return reals->unionWithBag(Bag({TOCLReal::Create(3)})); }), "Bag{1.5,3}");
  EXPECT_EQ(Outcome([&] { return reals->intersectionWithBag(Bag({TOCLReal::Create(1.5)})); }), "Bag{1.5}");
  EXPECT_EQ(Outcome([&] { return realSeq->flatten(); }), "Sequence{2.5}");
  // An empty argument is enough, since the result's class depends on the receiver's element type
  // and not on the elements.
  Ref<IRTTIClass> made = reals->unionWithBag(Bag({}))->GetInstanceType();
  EXPECT_EQ(made->GetName(), "Bag(Real)");
  // A class made on demand must be wired like a declared one, with the System Bag as ancestor and
  // Real as element type.
  EXPECT_EQ(made->GetAncestor().get(), OCLSystemClass(scBag).get());
  EXPECT_EQ(made->GetElementType().get(), OCLSystemClass(scReal).get());
  EXPECT_EQ(realSeq->flatten()->GetInstanceType()->GetName(), "Sequence(Real)");
  // The System classes' element type is Any.
  EXPECT_EQ(Seq({Seq({I(1)}), I(2)})->flatten()->GetasString(), "Sequence{1,2}");
}

TEST_F(Collections, IteratorsReadLive) {
  Ref<IOCLSequence> s = Seq({S("a"), S("b")});
  Ref<IFastIterator> it = s->FastIterator();
  EXPECT_FALSE(it->AtEnd());
  // The walk starts in front of the first element, so Current is absent until Next has been called
  // once.
  EXPECT_FALSE(it->Current());
  // Next answers true when it has run off the end, so false means that an element is now current.
  EXPECT_FALSE(it->Next());
  EXPECT_EQ(it->Current()->GetasString(), "a");
  EXPECT_EQ(it->Position(), 1);
  s->Add(S("c"));  // seen by the walk
  EXPECT_FALSE(it->Next());
  // From a at position 1, the two steps pass b and reach c, which was added after the walk began.
  EXPECT_FALSE(it->Next());
  EXPECT_EQ(it->Current()->GetasString(), "c");
  EXPECT_TRUE(it->Next());
  EXPECT_FALSE(it->Current());
  EXPECT_TRUE(it->AtEnd());

  // Unlike the fast iterator, this one starts on the first element, with no step needed before
  // reading.
  Ref<IOCLIterator> i = s->Iterator(nullptr);
  EXPECT_EQ(i->GetInstanceType().get(), OCLSystemClass(scIterator).get());
  Ref<IOCLAny> e;
  // Hands out the current element and then moves on: e receives a and the iterator stands at b, so
  // the next_position below brings it to c.
  EXPECT_FALSE(i->get_next_element(e));
  EXPECT_EQ(e->GetasString(), "a");
  i->next_position();
  EXPECT_EQ(i->get_element()->GetasString(), "c");
  i->next_position();
  EXPECT_TRUE(i->at_end());
  EXPECT_FALSE(i->get_element());
  // At the end the call answers true and clears e, which still held a from the earlier call.
  EXPECT_TRUE(i->get_next_element(e));
  EXPECT_FALSE(e);
  // Starting over puts the iterator back on the first element, readable at once.
  i->reset();
  EXPECT_EQ(i->get_element()->GetasString(), "a");
  EXPECT_TRUE(i->is_stable()->GetasBoolean());
}

TEST_F(Collections, ExternalDataMustSupplyItsIterator) {
  // Passing false for withList creates the value without a list of its own, the state of a class
  // that reads its elements from elsewhere.
  Ref<IOCLAny> external = TOCLSequence::kRuntimeClass.create(OCLSystemClass(scSequence), false);
  Ref<IOCLSequence> s = Supports<IOCLSequence>(external);
  s->Add(I(1));  // nothing without an own list
  // Exists answers false here instead of raising, unlike the operations checked next.
  EXPECT_FALSE(s->Exists(I(1)));
  // The lambda returns nullptr only to give Outcome a value; the expected text is the exception's
  // message.
  EXPECT_EQ(Outcome([&] { s->FastIterator(); return nullptr; }),
            "TOCLSequence must override FastIterator method for external data.");
  EXPECT_EQ(Outcome([&] { s->Iterator(nullptr); return nullptr; }),
            "TOCLSequence must override Iterator method for external data.");
  // Even the size is found by walking the fast iterator, so it fails with that method's message.
  // The append below fails likewise, as it has to read the receiver to copy it.
  EXPECT_EQ(Outcome([&] { return s->size(); }), "TOCLSequence must override FastIterator method for external data.");
  EXPECT_EQ(Outcome([&] { return s->append(I(1)); }),
            "TOCLSequence must override FastIterator method for external data.");
  // Without a list, index 0 answers absent and no bounds error is raised.
  EXPECT_FALSE(Supports<IRTTICollectionInstance>(external)->GetElement(0));
}

TEST_F(Collections, ReflectiveInterfaceAndListErrors) {
  Ref<IRTTIClass> seqOfInt = Generic("Sequence", "Integer");
  Ref<IRTTICollectionInstance> c = Supports<IRTTICollectionInstance>(TOCLAny::CreateInstance(seqOfInt));
  // The new element is created from the collection's element type, Integer, and is already in the
  // collection when returned; together with the 7 added next, the count is 2.
  Ref<IRTTIClassInstance> made = c->AddNewElement();
  EXPECT_EQ(made->GetasObject()->ClassName(), "TOCLInteger");
  c->AddElement(I(7));
  EXPECT_EQ(c->GetCount(), 2);
  EXPECT_EQ(c->GetElement(1)->GetasString(), "7");
  // Replacing does not check the element type: a String goes into a Sequence(Integer). Indexes in
  // this interface count from 0, unlike the positions of at.
  c->PutElement(0, S("z"));
  EXPECT_EQ(c->GetElement(0)->GetasString(), "z");
  // Growing from 2 to 3 fills the new place with an absent element.
  c->SetCount(3);
  EXPECT_FALSE(c->GetElement(2));
  // With three elements, index 3 is the first one out of range and raises, whereas at(4) on a
  // three-element Sequence answers absent.
  EXPECT_EQ(Outcome([&] { return Supports<IOCLAny>(c->GetElement(3)); }), "List index out of bounds (3)");
  EXPECT_EQ(Outcome([&] { c->PutElement(-1, nullptr); return nullptr; }), "List index out of bounds (-1)");
  EXPECT_EQ(Outcome([&] { c->SetCount(-1); return nullptr; }), "List count out of bounds (-1)");
  // Shrinking drops elements from the end.
  c->SetCount(1);
  EXPECT_EQ(c->GetCount(), 1);
  // Collections can be read as text but not set from it; the message names the value's own generic
  // class, not the System Sequence.
  EXPECT_EQ(Outcome([&] { Supports<IOCLAny>(c)->SetasString("x"); return nullptr; }),
            "no asString setter defined for class=Sequence(Integer)");
}

}  // namespace
