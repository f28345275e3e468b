#pragma once
// The nodes for everything a program writes after "->": queries that bind
// an iterator variable (select, reject, collect, forAll, exists, flatten),
// iterate, sortBy, positional access, size and emptiness, aggregates,
// membership, reverse and the set operations.
//
// The compiler hands each query the very variable its body reads; the node
// assigns every element to it before evaluating the body, so the variable
// keeps the last element afterwards:
//
//   Ref<IZudazVariable> x = ...;                       // also read by body
//   Ref<IZudazExpression> q(new TZudazSelectQuery(source, sourceType, body, x));
//   q->Evaluate();                                     // a Bag typed sourceType
//
// Elements come in storage order; an undefined source (an empty Sequence)
// behaves as an empty collection everywhere. Result collections are new
// objects holding the source's element objects themselves.
#include "zudaz_engine/tree/expr.h"

namespace ZudazExpr {

class TZudazQueryCall : public TZudazExpression {
 public:
  TZudazQueryCall(Ref<IZudazExpression> source, Ref<IZudazType> type, Ref<IZudazExpression> body,
                  Ref<IZudazVariable> variable)
      : TZudazExpression(std::move(type)),
        source_(std::move(source)),
        variable_(std::move(variable)),
        body_(std::move(body)) {}
  const Ref<IZudazExpression>& GetSource() const { return source_; }
  const Ref<IZudazVariable>& GetVariable() const { return variable_; }
  const Ref<IZudazExpression>& GetBody() const { return body_; }

 protected:
  Ref<ZudazTypes::IOCLCollection> EvaluateSource();
  // Variable := element, then Body's value; the second form takes the
  // element over.
  Ref<IOCLAny> EvaluateBodyFor(const Ref<IOCLAny>& element);
  Ref<IOCLAny> EvaluateBodyFor(Ref<IOCLAny>&& element);
  // Body's value for the element (taken over) as a truth value ("unknown
  // boolean result" for an unknown or undefined one).
  bool HoldsFor(Ref<IOCLAny>&& element);
  // Adds Variable's value to result.
  void AddBound(const Ref<ZudazTypes::IOCLCollection>& result);

 private:
  void Bind(Ref<IOCLAny>&& element);
  // Works out bodyNode_ and heldVariable_ (at the first evaluation).
  void Know();

  Ref<IZudazExpression> source_;
  Ref<IZudazVariable> variable_;
  Ref<IZudazExpression> body_;
  TZudazExpression* bodyNode_ = nullptr;           // body_ as this library's node, else nullptr
  Zudaz::TZudazVariable* heldVariable_ = nullptr;  // variable_ when it is the runtime's class, else nullptr
  bool known_ = false;
};

#define ZUDAZ_QUERY(Name)                          \
  class Name : public TZudazQueryCall {            \
   public:                                         \
    using TZudazQueryCall::TZudazQueryCall;        \
    Ref<IOCLAny> Evaluate() override;              \
  };
// A Bag typed as the node: the elements whose body is true (reject: false).
ZUDAZ_QUERY(TZudazSelectQuery)
ZUDAZ_QUERY(TZudazRejectQuery)
// A Sequence typed as the node (a Bag type) of the body's values.
ZUDAZ_QUERY(TZudazCollectQuery)
// Stop at the first element that decides.
ZUDAZ_QUERY(TZudazForAllQuery)
ZUDAZ_QUERY(TZudazExistsQuery)
// The depth-first closure: every element reached, in pre-order, each once
// per path; an element already on the current path ends that branch, so a
// cycle ends rather than recursing for ever. Walks with its own stack.
ZUDAZ_QUERY(TZudazFlattenQuery)
#undef ZUDAZ_QUERY

// Accumulator := Initial; per element Accumulator := Body. Typed by the
// accumulator's declared type.
class TZudazIterateQuery : public TZudazQueryCall {
 public:
  TZudazIterateQuery(Ref<IZudazExpression> source, Ref<IZudazExpression> body, Ref<IZudazExpression> initial,
                     Ref<IZudazVariable> accumulator, Ref<IZudazVariable> iterator);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> initial_;
  Ref<IZudazVariable> accumulator_;
};

// A new Sequence of the source's elements in ascending order of the keys,
// compared by CompareTo, the first key first. Keys are evaluated afresh for
// every comparison; the sort is not stable.
class TZudazSortBy : public TZudazExpression {
 public:
  TZudazSortBy(Ref<IZudazExpression> source, Ref<IZudazExpressionList> keys, Ref<IZudazVariable> variable);
  Ref<IOCLAny> Evaluate() override;

 private:
  int Compare(const Ref<ZudazTypes::IOCLCollection>& c, int a, int b);
  void QuickSort(const Ref<ZudazTypes::IOCLCollection>& c, int low, int high);

  Ref<IZudazExpression> source_;
  Ref<IZudazVariable> variable_;
  Ref<IZudazExpressionList> keys_;
};

#define ZUDAZ_COLLECTION_TWO_OP(Name)              \
  class Name : public TZudazTwoOp {                \
   public:                                         \
    using TZudazTwoOp::TZudazTwoOp;                \
    Ref<IOCLAny> Evaluate() override;              \
  };
#define ZUDAZ_COLLECTION_ONE_OP(Name)              \
  class Name : public TZudazOneOp {                \
   public:                                         \
    using TZudazOneOp::TZudazOneOp;                \
    Ref<IOCLAny> Evaluate() override;              \
  };

// Left is the collection, Right the Integer (evaluated first); positions
// outside the collection give the shared undefined value.
ZUDAZ_COLLECTION_TWO_OP(TZudazFirstN)
ZUDAZ_COLLECTION_TWO_OP(TZudazLastN)
ZUDAZ_COLLECTION_TWO_OP(TZudazElemAt)
// Left, then Right; equality is Equals as a truth value.
ZUDAZ_COLLECTION_TWO_OP(TZudazCount)
ZUDAZ_COLLECTION_TWO_OP(TZudazIncludes)
// Right is a collection: whether Left includes each of its elements.
ZUDAZ_COLLECTION_TWO_OP(TZudazIncludesAll)
ZUDAZ_COLLECTION_TWO_OP(TZudazIncluding)
ZUDAZ_COLLECTION_TWO_OP(TZudazExcluding)
// Membership as the collections' Includes decides it: equal elements.
ZUDAZ_COLLECTION_TWO_OP(TZudazIntersection)
ZUDAZ_COLLECTION_TWO_OP(TZudazSetUnion)
ZUDAZ_COLLECTION_TWO_OP(TZudazBagUnion)
ZUDAZ_COLLECTION_TWO_OP(TZudazSequenceUnion)

ZUDAZ_COLLECTION_ONE_OP(TZudazCollectionSize)
ZUDAZ_COLLECTION_ONE_OP(TZudazFirst)
ZUDAZ_COLLECTION_ONE_OP(TZudazLast)
ZUDAZ_COLLECTION_ONE_OP(TZudazIsEmpty)
ZUDAZ_COLLECTION_ONE_OP(TZudazNotEmpty)
// Empty: a default value of the collection's element type.
ZUDAZ_COLLECTION_ONE_OP(TZudazSum)
ZUDAZ_COLLECTION_ONE_OP(TZudazAverage)
// The sample variance (n·Σx² − (Σx)²) / n / (n − 1).
ZUDAZ_COLLECTION_ONE_OP(TZudazVariance)
// Empty: the shared undefined value, as first() and last() give.
ZUDAZ_COLLECTION_ONE_OP(TZudazMin)
ZUDAZ_COLLECTION_ONE_OP(TZudazMax)
ZUDAZ_COLLECTION_ONE_OP(TZudazReverse)
#undef ZUDAZ_COLLECTION_TWO_OP
#undef ZUDAZ_COLLECTION_ONE_OP

class TZudazStDev : public TZudazVariance {
 public:
  using TZudazVariance::TZudazVariance;
  Ref<IOCLAny> Evaluate() override;
};

}  // namespace ZudazExpr
