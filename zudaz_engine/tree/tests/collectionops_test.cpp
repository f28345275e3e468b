// The nodes after "->" over real collections held in variables: result
// classes and types, iteration order, early stops, the iterator variable
// left behind, positional access, aggregates, membership, set operations,
// flatten over trees and cycles, and sortBy against std::sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "zudaz_engine/tree/collectionops.h"
#include "zudaz_engine/tree/tests/nodes.h"

namespace zudaz_tree_test {
namespace {

using ZudazCollection::TOCLBag;
using ZudazCollection::TOCLSequence;
using ZudazCollection::TOCLSet;
using Variable = Ref<Zudaz::IZudazVariable>;

// Derives the collection type from a kind such as Sequence and its element type.
Ref<IZudazType> Of(const Ref<IZudazType>& kind, const Ref<IZudazType>& element) {
  return ZudazTypes::TZudazType::CreateDerived(kind, element);
}

// A new collection of the type's class, typed so, holding the Integers.
Ref<IOCLAny> Coll(const Ref<IZudazType>& type, std::initializer_list<int64_t> values) {
  Ref<IOCLCollection> c = As<IOCLCollection>(type->CreateInstance());
  for (int64_t v : values) c->Add(Int(v));
  return c;
}

// A variable holding the value, read by the returned node.
Node Held(const Ref<IOCLAny>& value) { return Load(Var(value->GetZudazType(), value)); }

// Counts its evaluations and delivers Body's value.
class TCountingNode : public TZudazExpression {
 public:
  // The base is initialised before body_, so the type is read from body before the move empties
  // it.
  TCountingNode(Node body, int& count) : TZudazExpression(body->GetType()), body_(std::move(body)), count_(count) {}
  Ref<IOCLAny> Evaluate() override {
    // Counted before the body runs, so an evaluation that raises counts too.
    ++count_;
    return body_->Evaluate();
  }

 private:
  Node body_;
  // Refers to the test's own counter, which has to outlive the node.
  int& count_;
};

// Holds the collection types and the iterator variable x that the tests share. A query assigns
// each element to x and the body nodes read it back through X(), so both sides have to use the
// same variable. GoogleTest builds a new fixture for each test, so no value of x carries over from
// one test to another.
class CollectionOpsTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    seqInt = Of(Types().Sequence, Types().Integer);
    bagInt = Of(Types().Bag, Types().Integer);
    setInt = Of(Types().Set, Types().Integer);
    x = Var(Types().Integer);
  }
  Node X() { return Load(x); }
  // x op literal, as a Boolean node.
  template <class Op>
  Node Cmp(int64_t v) {
    return Two<Op>(X(), LitInt(v), Types().Boolean);
  }
  template <class Q>
  Node Query(Node source, const Ref<IZudazType>& type, Node body) {
    // Binds x as the iterator in every case. A body that reads another variable needs its query
    // built by hand, as the tests with counted and b do.
    return Node(new Q(std::move(source), type, std::move(body), x));
  }

  Ref<IZudazType> seqInt, bagInt, setInt;
  Variable x;
};

// The class of a result and its type are separate things: select and reject build a Bag although
// they are given a Sequence type, and collect builds a Sequence although it is given a Bag type.
// The value carries the type handed to the node.
TEST_F(CollectionOpsTest, QueriesDeliverTheirClassTypedAsTheCompilerSaysInStorageOrder) {
  const Node source = Held(Coll(seqInt, {3, 1, 2}));
  struct Row {
    Node node;
    const char* shown;
    Ref<IZudazType> type;
  };
  // Over {3, 1, 2}, x > 1 holds for 3 and 2, so select keeps those in source order and reject
  // keeps 1. Collect doubles each element to 6, 2, 4. In the modulo row, a single result object
  // overwritten on each step would show 2 three times instead of 0, 1, 2.
  const Row rows[] = {
      {Query<TZudazSelectQuery>(source, seqInt, Cmp<TZudazGt>(1)), "Bag{3, 2}", seqInt},
      {Query<TZudazRejectQuery>(source, seqInt, Cmp<TZudazGt>(1)), "Bag{1}", seqInt},
      {Query<TZudazCollectQuery>(source, bagInt, Two<TZudazGenericMul>(X(), LitInt(2))), "Sequence{6, 2, 4}",
       bagInt},
      {Query<TZudazForAllQuery>(source, Types().Boolean, Cmp<TZudazGt>(0)), "True", nullptr},
      {Query<TZudazForAllQuery>(source, Types().Boolean, Cmp<TZudazGt>(1)), "False", nullptr},
      {Query<TZudazExistsQuery>(source, Types().Boolean, Cmp<TZudazEq>(1)), "True", nullptr},
      {Query<TZudazExistsQuery>(source, Types().Boolean, Cmp<TZudazGt>(3)), "False", nullptr},
      // Integer results a collection keeps stay apart however the node reuses its own.
      {Query<TZudazCollectQuery>(source, bagInt, Two<TZudazIMod>(X(), LitInt(3))), "Sequence{0, 1, 2}", bagInt},
      {Query<TZudazSelectQuery>(source, seqInt, Two<TZudazEq>(Two<TZudazIMod>(X(), LitInt(2)), LitInt(0))),
       "Bag{2}", seqInt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    const Ref<IOCLAny> v = r.node->Evaluate();
    EXPECT_EQ(Show(v), r.shown);
    // The Boolean rows carry no expected type, so just their text is compared.
    if (r.type) {
      EXPECT_EQ(v->GetZudazType(), r.type);
    }
  }
}

// Counts the values assigned to it.
class TCountingVariable : public Zudaz::TZudazVariable {
 public:
  // A virtual call made during the base constructor does not reach this class, so count covers
  // assignments made after construction.
  TCountingVariable(Ref<IZudazType> type, int& count) : TZudazVariable(std::move(type), nullptr), count_(count) {}
  void SetValue(const Ref<IOCLAny>& value) override {
    ++count_;
    // Passes the value on, since the query body reads it back from the variable.
    TZudazVariable::SetValue(value);
  }

 private:
  int& count_;
};

// Selected elements are the source's own objects, and a variable of another
// class is assigned through its own SetValue.
TEST_F(CollectionOpsTest, QueriesBindEachElementThroughTheVariable) {
  const Ref<IOCLCollection> items = As<IOCLCollection>(Coll(seqInt, {4, 7, 8}));
  const Node even = Two<TZudazEq>(Two<TZudazIMod>(X(), LitInt(2)), LitInt(0));
  const Ref<IOCLCollection> selected =
      As<IOCLCollection>(Query<TZudazSelectQuery>(Held(items), seqInt, even)->Evaluate());
  // Stops the test on a wrong count, before the GetItem calls below use positions 0 and 1.
  ASSERT_EQ(selected->Count(), 2);
  // Compares object addresses rather than values: a copied 4 would show the same text but fail
  // here. Of {4, 7, 8} the even ones are items 0 and 2.
  EXPECT_EQ(selected->GetItem(0).get(), items->GetItem(0).get());
  EXPECT_EQ(selected->GetItem(1).get(), items->GetItem(2).get());
  // The loop ran to the end, so x still holds the last element, 8, and not a restored earlier
  // value.
  EXPECT_EQ(x->GetValue().get(), items->GetItem(2).get());

  int count = 0;
  const Variable counted(new TCountingVariable(Types().Integer, count));
  const Node body = Two<TZudazGt>(Load(counted), LitInt(5), Types().Boolean);
  const Node rejects(new TZudazRejectQuery(Held(items), seqInt, body, counted));
  EXPECT_EQ(Show(rejects->Evaluate()), "Bag{4}");
  // One assignment for each of the three elements, rejected or kept, and none before or after the
  // loop.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Show(counted->GetValue()), "8");
}

TEST_F(CollectionOpsTest, ForAllAndExistsStopOnceDecidedAndAnUnknownBodyRaises) {
  const Node source = Held(Coll(seqInt, {1, 5, 2, 7}));
  int count = 0;
  const Node over4(new TCountingNode(Cmp<TZudazGt>(4), count));
  EXPECT_EQ(Show(Query<TZudazExistsQuery>(source, Types().Boolean, over4)->Evaluate()), "True");
  // 1 > 4 is false and 5 > 4 is true, so exists stops after two evaluations and leaves x at 5
  // without reaching 2 or 7.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Show(x->GetValue()), "5");
  count = 0;
  EXPECT_EQ(Show(Query<TZudazForAllQuery>(source, Types().Boolean, over4)->Evaluate()), "False");
  // 1 > 4 is already false, which decides forAll on the first element.
  EXPECT_EQ(count, 1);

  // A body that is an undefined Boolean (here the element itself) has no truth value.
  const Ref<IZudazType> seqBool = Of(Types().Sequence, Types().Boolean);
  Ref<IOCLCollection> withHole = As<IOCLCollection>(seqBool->CreateInstance());
  // The leading true lets forAll go on to the undefined second element, where the exception
  // arises. Exists would be decided by that true before it reached the hole, so it does not appear
  // in the loop below.
  withHole->Add(Bool(oclTrue));
  withHole->Add(UndefinedBool());
  Variable b = Var(Types().Boolean);
  // Expected texts that begin with an exclamation mark stand for a raised exception, with its
  // class and message.
  const char* message = "!EZudazException: unknown boolean result";
  for (Node q : {Node(new TZudazSelectQuery(Held(withHole), seqBool, Load(b), b)),
                 Node(new TZudazRejectQuery(Held(withHole), seqBool, Load(b), b)),
                 Node(new TZudazForAllQuery(Held(withHole), Types().Boolean, Load(b), b))})
    EXPECT_EQ(Outcome([&] { return q->Evaluate(); }), message);
}

// Covers an undefined value in place of the source collection. Each node answers as it would for a
// collection without elements, so bodies are not needed to reach a result, and the nodes that
// cannot answer for zero elements raise.
TEST_F(CollectionOpsTest, AnUndefinedSourceIsAnEmptyCollectionEverywhere) {
  const Node none = Held(Undefined());
  Variable acc = Var(Types().Integer);
  struct Row {
    Node node;
    const char* shown;
  };
  // Without elements forAll is true and exists is false, and iterate delivers its initial value 7
  // because no step replaces it. Sum gives an undefined Integer rather than 0, while size does
  // give 0.
  const Row rows[] = {
      {Query<TZudazSelectQuery>(none, seqInt, Cmp<TZudazGt>(0)), "Bag{}"},
      {Query<TZudazCollectQuery>(none, bagInt, X()), "Sequence{}"},
      {Query<TZudazForAllQuery>(none, Types().Boolean, Cmp<TZudazGt>(0)), "True"},
      {Query<TZudazExistsQuery>(none, Types().Boolean, Cmp<TZudazGt>(0)), "False"},
      {Query<TZudazFlattenQuery>(none, bagInt, X()), "Bag{}"},
      {Node(new TZudazIterateQuery(none, X(), LitInt(7), acc, x)), "7"},
      {One<TZudazSum>(none, Types().Integer), "U Integer"},
      {One<TZudazCollectionSize>(none, Types().Integer), "0"},
      {One<TZudazIsEmpty>(none, Types().Boolean), "True"},
      {One<TZudazFirst>(none, Types().Integer), "<undefined>"},
      {One<TZudazMax>(none, Types().Integer), "<undefined>"},
      {Two<TZudazIncludes>(none, LitInt(1), Types().Boolean), "False"},
      {Two<TZudazBagUnion>(none, none, bagInt), "Bag{}"},
  };
  for (const Row& r : rows) EXPECT_EQ(Outcome([&] { return r.node->Evaluate(); }), r.shown) << r.shown;
  EXPECT_EQ(Outcome([&] { return One<TZudazAverage>(none)->Evaluate(); }),
            "!EZudazException: average() with 0 elements.");
  // The standard deviation fails with the variance's message, so the text names variance() and not
  // the node that was evaluated.
  EXPECT_EQ(Outcome([&] { return One<TZudazStDev>(none)->Evaluate(); }),
            "!EZudazException: variance() with 0 elements.");
  // A defined value that is no collection is not treated as empty; it fails the cast. Searching
  // backwards from position 0 makes rfind a prefix test, so the rest of the message is left open.
  EXPECT_EQ(Outcome([&] { return One<TZudazSum>(Lit(Int(3)))->Evaluate(); }).rfind("!EIntfCastError", 0), 0u);
}

TEST_F(CollectionOpsTest, IterateAccumulatesAndLeavesTheIteratorAtTheLastElement) {
  Variable acc = Var(Types().Integer);
  // The body adds x to the accumulator, which goes through 0, 1, 3 and 6. The node reads acc
  // through its own Load, so acc has to be the same variable that the query assigns.
  const Node sum(new TZudazIterateQuery(Held(Coll(seqInt, {1, 2, 3})), Two<TZudazGenericAdd>(Load(acc), X()),
                                        LitInt(0), acc, x));
  // No type is passed to the constructor; the node still reports Integer, which is the type of
  // both the accumulator and the initial value.
  EXPECT_EQ(sum->GetType(), Types().Integer);
  EXPECT_EQ(Show(sum->Evaluate()), "6");
  EXPECT_EQ(Show(x->GetValue()), "3");
  // Starting from the old accumulator would give 12 here.
  EXPECT_EQ(Show(sum->Evaluate()), "6");  // the initial value is assigned afresh
}

TEST_F(CollectionOpsTest, PositionalOperationsAreOneBasedAndOutsideGiveTheSharedUndefined) {
  const Node s = Held(Coll(seqInt, {10, 20, 30}));
  struct Row {
    Node node;
    const char* shown;
  };
  // Counts are clamped to the collection: asking for 5 or 9 of three elements gives all three, and
  // 0 or -1 gives none. Positions run from 1 to 3, and 0 and 4 deliver undefined instead of
  // raising.
  const Row rows[] = {
      {Two<TZudazLastN>(s, LitInt(2), seqInt), "Sequence{20, 30}"},
      {Two<TZudazLastN>(s, LitInt(5), seqInt), "Sequence{10, 20, 30}"},
      {Two<TZudazLastN>(s, LitInt(-1), seqInt), "Sequence{}"},
      {Two<TZudazFirstN>(s, LitInt(0), seqInt), "Sequence{}"},
      {Two<TZudazFirstN>(s, LitInt(2), seqInt), "Sequence{10, 20}"},
      {Two<TZudazFirstN>(s, LitInt(9), seqInt), "Sequence{10, 20, 30}"},
      {Two<TZudazElemAt>(s, LitInt(1)), "10"},
      {Two<TZudazElemAt>(s, LitInt(3)), "30"},
      {Two<TZudazElemAt>(s, LitInt(0)), "<undefined>"},
      {Two<TZudazElemAt>(s, LitInt(4)), "<undefined>"},
      {One<TZudazFirst>(s), "10"},
      {One<TZudazLast>(s), "30"},
      {One<TZudazLast>(Held(Coll(seqInt, {}))), "<undefined>"},
      {One<TZudazCollectionSize>(s), "3"},
      {One<TZudazNotEmpty>(s), "True"},
  };
  for (const Row& r : rows) EXPECT_EQ(Outcome([&] { return r.node->Evaluate(); }), r.shown) << r.shown;
  // Checks for the very object the globals hold, which the shown text "<undefined>" alone cannot
  // prove.
  EXPECT_EQ(Two<TZudazElemAt>(s, LitInt(0))->Evaluate(), Zudaz::GetZudazGlobals()->GetUndefined());
  EXPECT_EQ(Two<TZudazLastN>(s, LitInt(1), seqInt)->Evaluate()->GetZudazType(), seqInt);
  // A String is not read as a number, even when its text is "2"; the count fails the cast.
  EXPECT_EQ(Outcome([&] { return Two<TZudazFirstN>(s, Lit(Str("2")))->Evaluate(); }).rfind("!EIntfCastError", 0),
            0u);
}

TEST_F(CollectionOpsTest, AggregatesUseTheElementsOwnArithmetic) {
  const Ref<IZudazType> seqReal = Of(Types().Sequence, Types().Real);
  // The expected text comes from the engine's own square root and formatting, so the row does not
  // depend on how many digits a Real shows. The string has to outlive rows, which keeps a pointer
  // to its characters.
  const std::string root2 = Ref<IOCLAny>(ZudazDatatypes::TOCLReal::CreateWithValue(2))->GenericSqrt()->AsString();
  struct Row {
    const char* name;
    Node node;
    const char* shown;
  };
  // The variance of {2, 4} has mean 3 and squared deviations 1 + 1, divided by n - 1 = 1, which
  // gives 2; dividing by n would give 1. The average of two Integers is a fraction, 1.5. An empty
  // sum is undefined in the element type, Integer or Real.
  const Row rows[] = {
      {"sum", One<TZudazSum>(Held(Coll(seqInt, {1, 2, 3}))), "6"},
      {"empty sum", One<TZudazSum>(Held(Coll(seqInt, {}))), "U Integer"},
      {"empty Real sum", One<TZudazSum>(Held(Coll(seqReal, {}))), "U Real"},
      {"average", One<TZudazAverage>(Held(Coll(seqInt, {1, 2}))), "1.5"},
      {"variance", One<TZudazVariance>(Held(Coll(seqInt, {2, 4}))), "2"},
      {"stdev", One<TZudazStDev>(Held(Coll(seqInt, {2, 4}))), root2.c_str()},
      {"min", One<TZudazMin>(Held(Coll(seqInt, {3, 1, 2, 1}))), "1"},
      {"max", One<TZudazMax>(Held(Coll(seqInt, {3, 1, 3}))), "3"},
      {"empty min", One<TZudazMin>(Held(Coll(seqInt, {}))), "<undefined>"},
      {"empty variance", One<TZudazVariance>(Held(Coll(seqInt, {}))), "!EZudazException: variance() with 0 elements."},
      {"empty average", One<TZudazAverage>(Held(Coll(seqInt, {}))), "!EZudazException: average() with 0 elements."},
  };
  for (const Row& r : rows) EXPECT_EQ(Outcome([&] { return r.node->Evaluate(); }), r.shown) << r.name;

  // The first of equal extremes: told apart by identity.
  Ref<IOCLCollection> twins = As<IOCLCollection>(Coll(seqInt, {}));
  // Two objects with equal values. An aggregate that replaced its candidate on equality would
  // deliver second.
  const Ref<IOCLAny> first = Int(1), second = Int(1);
  twins->Add(first);
  twins->Add(second);
  EXPECT_EQ(One<TZudazMin>(Held(twins))->Evaluate(), first);
  EXPECT_EQ(One<TZudazMax>(Held(twins))->Evaluate(), first);
}

TEST_F(CollectionOpsTest, MembershipGoesByEqualsAndSetOperationsByHash) {
  const Ref<IZudazType> seqString = Of(Types().Sequence, Types().String);
  struct Row {
    const char* name;
    Node node;
    const char* shown;
  };
  // A Bag typed for Integers that holds an undefined Boolean, so comparing a value with its
  // element has no known answer.
  Ref<IOCLCollection> withHole = As<IOCLCollection>(Coll(bagInt, {}));
  withHole->Add(UndefinedBool());
  // Including 2 leaves a Set unchanged but gives a Bag its second 2. Excluding drops each equal
  // element, so {2, 1, 2} becomes {1}, shown as a Sequence. An intersection into a Set folds the
  // Bag's two 2s into one, while the bag union adds the counts: one 2 and two more make three.
  // Where equality with the undefined element is unknown, includes raises instead of answering
  // False.
  const Row rows[] = {
      {"Set including present", Two<TZudazIncluding>(Held(Coll(setInt, {1, 2})), LitInt(2), setInt), "Set{1, 2}"},
      {"Bag including present", Two<TZudazIncluding>(Held(Coll(bagInt, {1, 2})), LitInt(2), bagInt), "Bag{1, 2, 2}"},
      {"Set including new", Two<TZudazIncluding>(Held(Coll(setInt, {1})), LitInt(3), setInt), "Set{1, 3}"},
      {"excluding", Two<TZudazExcluding>(Held(Coll(bagInt, {2, 1, 2})), LitInt(2), bagInt), "Sequence{1}"},
      {"count", Two<TZudazCount>(Held(Coll(bagInt, {2, 1, 2})), LitInt(2)), "2"},
      {"includes", Two<TZudazIncludes>(Held(Coll(seqInt, {4, 5})), LitInt(5)), "True"},
      {"excludes", Two<TZudazIncludes>(Held(Coll(seqInt, {4, 5})), LitInt(6)), "False"},
      {"includes undefined", Two<TZudazIncludes>(Held(withHole), Lit(Bool(oclTrue))), "!EZudazException: unknown boolean result"},
      {"includesAll", Two<TZudazIncludesAll>(Held(Coll(seqInt, {4, 5, 6})), Held(Coll(setInt, {6, 4}))), "True"},
      {"includesAll missing", Two<TZudazIncludesAll>(Held(Coll(seqInt, {4, 5})), Held(Coll(setInt, {4, 7}))),
       "False"},
      {"includesAll empty", Two<TZudazIncludesAll>(Held(Coll(seqInt, {})), Held(Coll(setInt, {}))), "True"},
      {"intersection", Two<TZudazIntersection>(Held(Coll(bagInt, {2, 2, 3})), Held(Coll(setInt, {2})), setInt),
       "Set{2}"},
      {"set union", Two<TZudazSetUnion>(Held(Coll(setInt, {1, 2})), Held(Coll(setInt, {2, 3})), setInt),
       "Set{1, 2, 3}"},
      {"bag union", Two<TZudazBagUnion>(Held(Coll(setInt, {1, 2})), Held(Coll(bagInt, {2, 2})), bagInt),
       "Bag{1, 2, 2, 2}"},
      {"sequence union", Two<TZudazSequenceUnion>(Held(Coll(seqInt, {3, 1})), Held(Coll(seqInt, {1})), seqInt),
       "Sequence{3, 1, 1}"},
      {"reverse", One<TZudazReverse>(Held(Coll(seqInt, {1, 2, 3, 4})), seqInt), "Sequence{4, 3, 2, 1}"},
      {"reverse odd", One<TZudazReverse>(Held(Coll(seqInt, {1, 2, 3})), seqInt), "Sequence{3, 2, 1}"},
  };
  for (const Row& r : rows) EXPECT_EQ(Outcome([&] { return r.node->Evaluate(); }), r.shown) << r.name;

  // The left operand is a Bag, so the Set type found on the result comes from the node and not
  // from that operand.
  const Ref<IOCLAny> typed = Two<TZudazIntersection>(Held(Coll(bagInt, {2})), Held(Coll(setInt, {2})), setInt)
                                 ->Evaluate();
  EXPECT_EQ(typed->GetZudazType(), setInt);
  EXPECT_EQ(Two<TZudazExcluding>(Held(Coll(bagInt, {1})), LitInt(2), bagInt)->Evaluate()->GetZudazType(), bagInt);
  // Strings: equal texts are one element to hashing and to Equals alike.
  Ref<IOCLCollection> words = As<IOCLCollection>(seqString->CreateInstance());
  // This "a" and the one searched for are built by separate calls, so the match rests on the text.
  words->Add(Str("a"));
  EXPECT_EQ(Show(Two<TZudazIncludes>(Held(words), Lit(Str("a")))->Evaluate()), "True");
}

// Each element's children by value; elements are the very objects the
// children collections hold, so a cycle leads back to one object.
class FlattenTest : public CollectionOpsTest {
 protected:
  // The body of the flatten query: looks up the children of the number that the iterator holds at
  // the moment. It reads the fixture's map by reference, so links added after construction are
  // seen too.
  class TChildren : public TZudazExpression {
   public:
    TChildren(Variable v, std::map<int64_t, Ref<IOCLAny>>& children)
        : TZudazExpression(nullptr), v_(std::move(v)), children_(children) {}
    Ref<IOCLAny> Evaluate() override {
      auto it = children_.find(As<IOCLInteger>(v_->GetValue())->AsInt64());
      // A number without an entry is a leaf. Its undefined value counts as an empty collection, so
      // the walk goes no deeper there.
      return it == children_.end() ? Undefined() : it->second;
    }

   private:
    Variable v_;
    std::map<int64_t, Ref<IOCLAny>>& children_;
  };
  Ref<IOCLAny> Node_(int64_t v) {
    // try_emplace keeps the object stored first, so each later request for the same number gets
    // that object again and parents can share a child.
    auto [it, added] = nodes.try_emplace(v, Int(v));
    return it->second;
  }
  void Link(int64_t parent, std::initializer_list<int64_t> kids) {
    Ref<IOCLCollection> c = As<IOCLCollection>(seqInt->CreateInstance());
    for (int64_t k : kids) c->Add(Node_(k));
    // A second Link for the same parent replaces its children instead of adding to them.
    children[parent] = c;
  }
  std::string Flatten(std::initializer_list<int64_t> roots) {
    Ref<IOCLCollection> source = As<IOCLCollection>(seqInt->CreateInstance());
    // Roots come from the same store as the children, so a link back to a root leads to the root's
    // own object.
    for (int64_t r : roots) source->Add(Node_(r));
    const Node body(new TChildren(x, children));
    return Outcome([&] { return Query<TZudazFlattenQuery>(Held(source), bagInt, body)->Evaluate(); });
  }
  std::map<int64_t, Ref<IOCLAny>> nodes;
  std::map<int64_t, Ref<IOCLAny>> children;
};

TEST_F(FlattenTest, VisitsDepthFirstInPreOrderOncePerPath) {
  Link(1, {2, 5});
  Link(2, {3, 4});
  // Each element comes before its children, and a root's whole subtree before the next root: 1,
  // then 2 with 3 and 4, then 5, then root 6.
  EXPECT_EQ(Flatten({1, 6}), "Bag{1, 2, 3, 4, 5, 6}");
  Link(5, {2});  // 2 is reached through 1 and through 5
  // Having been visited before does not stop the walk. When 5 is reached, 2 is no longer on the
  // path from the root, so it appears again with its children 3 and 4.
  EXPECT_EQ(Flatten({1}), "Bag{1, 2, 3, 4, 5, 2, 3, 4}");
}

TEST_F(FlattenTest, ACycleEndsTheBranchThatLeadsBack) {
  Link(1, {2});
  Link(2, {3, 1});
  Link(3, {3});
  // 3 is its own child, and 2 leads back to its parent 1. Both links meet an element on the
  // current path and are dropped, leaving each number once.
  EXPECT_EQ(Flatten({1}), "Bag{1, 2, 3}");
  // Deep chains need no stack of calls.
  for (int64_t i = 10; i < 100000; ++i) Link(i, {i + 1});
  // The chain runs from 10 up to 100000, so starting at 99998 leaves three elements.
  EXPECT_EQ(Flatten({99998}), "Bag{99998, 99999, 100000}");
  const std::string all = Flatten({10});
  // From 10 to 100000 there are 99991 elements, with one comma fewer between them.
  EXPECT_EQ(std::count(all.begin(), all.end(), ','), 99990);
}

TEST_F(FlattenTest, ABodyThatIsNoCollectionFailsTheCast) {
  // The body delivers the element itself, a defined Integer. Unlike an undefined body value, it
  // does not pass for an empty collection.
  const Node body = X();
  const Node q = Query<TZudazFlattenQuery>(Held(Coll(seqInt, {1})), bagInt, body);
  EXPECT_EQ(Outcome([&] { return q->Evaluate(); }).rfind("!EIntfCastError", 0), 0u);
}

TEST_F(CollectionOpsTest, SortByMatchesStdSortAndLeavesTheSourceAlone) {
  // A fixed seed gives the same inputs on every run, so a failing round can be repeated.
  std::mt19937 random(132);
  for (int round = 0; round < 40; ++round) {
    // Sizes run from 0 to 59, so an empty source is possible as well.
    const int n = static_cast<int>(random() % 60);
    std::vector<int64_t> values(static_cast<size_t>(n));
    // Just 25 different values are possible, so any source of more than 25 elements holds
    // duplicates.
    for (int64_t& v : values) v = static_cast<int64_t>(random() % 25);
    Ref<IOCLCollection> source = As<IOCLCollection>(Coll(seqInt, {}));
    for (int64_t v : values) source->Add(Int(v));
    const std::string before = source->AsString();

    // Sorts the current source by the given key nodes, which read x, and returns the result as
    // plain numbers in sorted order.
    auto run = [&](std::vector<Node> keys) {
      const Ref<IOCLCollection> sorted =
          As<IOCLCollection>(Node(new TZudazSortBy(Held(source), List(std::move(keys)), x))->Evaluate());
      std::vector<int64_t> got;
      for (int i = 0; i < sorted->Count(); ++i) got.push_back(As<IOCLInteger>(sorted->GetItem(i))->AsInt64());
      return got;
    };
    // One key with ties (x mod 7): keys ascending, the elements the same multiset.
    const std::vector<int64_t> byMod = run({Two<TZudazIMod>(X(), LitInt(7))});
    // Compares the keys and not the elements, because the order among ties is left open: 7 and 14
    // both have key 0 and may come out either way round.
    std::vector<int64_t> keys, expectedKeys;
    for (int64_t v : byMod) keys.push_back(v % 7);
    for (int64_t v : values) expectedKeys.push_back(v % 7);
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(keys, expectedKeys);
    // Sorting both sides shows that no element was lost, doubled or changed. The sorted b also
    // serves as the expected result for two keys: 12 gives keys 2 and 2, 13 gives 2 and 3, so the
    // second key settles what the first leaves tied.
    std::vector<int64_t> a = byMod, b = values;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Two keys (x div 5, then x mod 5) order as x itself.
    EXPECT_EQ(run({Two<TZudazIDiv>(X(), LitInt(5)), Two<TZudazIMod>(X(), LitInt(5))}), b);
    // Neither sort may have reordered the source collection itself.
    EXPECT_EQ(source->AsString(), before);
  }
  const Node sort(new TZudazSortBy(Held(Coll(seqInt, {2, 1})), List({X()}), x));
  // The constructor is given no type; node and result both report the source's Sequence type.
  EXPECT_EQ(sort->GetType(), seqInt);
  EXPECT_EQ(sort->Evaluate()->GetZudazType(), seqInt);
}

}  // namespace
}  // namespace zudaz_tree_test
