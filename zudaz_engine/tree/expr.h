#pragma once
// The nodes of a compiled ZUDAZ expression. Each holds its operands and the
// static type the compiler gave, and evaluates by asking its operand values
// to do the work: the values carry arithmetic, comparison, three-valued
// logic and method dispatch. Nothing is passed down the tree; a variable
// read holds the very variable a let assigns.
//
//   Ref<IZudazExpression> one(new TZudazLiteral(TOCLInteger::CreateWithValue(1)));
//   Ref<IZudazExpression> two(new TZudazLiteral(TOCLInteger::CreateWithValue(2)));
//   Ref<IZudazExpression> sum(new TZudazGenericAdd(one, integerType, two));
//   sum->Evaluate()->AsString();                        // "3"
//
// Two-operand nodes evaluate Right, then Left, then call Left's operation;
// "and" and "or" evaluate both operands. Comparisons and integer division
// of two defined numbers of the number classes themselves read the numbers
// directly, and an operand a literal or variable holds is read without a
// count. A tree keeps no state between evaluations other than an integer
// node's spare result, reused only once nobody else holds it; it must not
// be evaluated on two threads at once: its variables are shared by every
// evaluation.
#include <cstddef>
#include <string>
#include <vector>

#include "framework/core/valuepool.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/tree/expressions.h"

namespace ZudazDatatypes {
class TOCLInteger;
}

namespace ZudazExpr {

using namespace ZudazExpressions;
using Zudaz::IZudazVariable;
using ZudazTypes::IZudazProperty;

class TZudazExpression : public ImplementsValue<TebInterfacedObject, IZudazExpression> {
 public:
  // Nodes made while a program compiles take their storage from its pool
  // (TValuePoolFilling): a tree of many small nodes is made and freed
  // without a heap call each. The rest come from the heap.
  static void* operator new(std::size_t size) { return value_pool::Allocate(size, TValuePoolFilling::Current()); }
  static void operator delete(void* p) noexcept { value_pool::Free(p); }

  explicit TZudazExpression(Ref<IZudazType> type) : type_(std::move(type)) {}
  Ref<IOCLAny> Evaluate() override = 0;
  TObject* GetObject() override { return this; }
  Ref<IZudazType> GetType() override { return type_; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }

  // Evaluate's value for a caller that reads it at once, without a count
  // where an object that outlives that use holds it: a literal's value or
  // a shared constant (Lasting: valid however many nodes run meanwhile), a
  // variable's current value or a node's spare result (not Lasting: valid
  // until another node runs). Otherwise the value is kept in holder
  // (Lasting). Never nullptr: a node that delivers no value raises.
  virtual IOCLAny* EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting);

 protected:
  Ref<IZudazExpression> Self() { return Ref<IZudazExpression>(static_cast<IZudazExpression*>(this)); }

 private:
  Ref<IZudazType> type_;
};

// The shared True and False, the usual answers of comparisons and query
// bodies, as value addresses: told apart by identity, they need no
// interface query. Both live as long as the process.
struct TSharedTruths {
  IOCLAny* yes;
  IOCLAny* no;
};
const TSharedTruths& SharedTruths();

// node as this library's node class, else nullptr.
TZudazExpression* AsTreeNode(const Ref<IZudazExpression>& node);
// variable as the runtime's variable class itself, whose value can be read
// and taken over in place; nullptr for another class (a subclass may keep
// its value otherwise).
Zudaz::TZudazVariable* PlainVariable(const Ref<IZudazVariable>& variable);

class TZudazExpressionList : public Implements<TebInterfacedObject, IZudazExpressionList> {
 public:
  // From the compiling program's pool, as the nodes.
  static void* operator new(std::size_t size) { return value_pool::Allocate(size, TValuePoolFilling::Current()); }
  static void operator delete(void* p) noexcept { value_pool::Free(p); }

  Ref<IZudazExpression> GetItem(int index) override;
  void Add(const Ref<IZudazExpression>& expression) override { items_.push_back(expression); }
  void AddAll(const Ref<IZudazExpressionList>& other) override;
  void Clear() override { items_.clear(); }
  int Count() override { return static_cast<int>(items_.size()); }

 private:
  std::vector<Ref<IZudazExpression>> items_;
};

// Hands out its one value on every evaluation; typed by the registered type
// the value's GetTypeName names (an unknown name raises EZudazClassError).
class TZudazLiteral : public TZudazExpression {
 public:
  explicit TZudazLiteral(Ref<IOCLAny> value);
  // Typed by type, which the caller looked up as above (the compiler does
  // so once per kind of literal).
  TZudazLiteral(Ref<IOCLAny> value, Ref<IZudazType> type)
      : TZudazExpression(std::move(type)), value_(std::move(value)) {}
  Ref<IOCLAny> Evaluate() override { return value_; }
  IOCLAny* EvaluateHeld(Ref<IOCLAny>&, bool& lasting) override {
    lasting = true;
    return value_.get();
  }

 private:
  Ref<IOCLAny> value_;
};

// The variable's current value; a variable without one raises
// EZudazException "Zudaz error: nil variable".
class TZudazLoadVar : public TZudazExpression {
 public:
  explicit TZudazLoadVar(Ref<IZudazVariable> variable);
  Ref<IOCLAny> Evaluate() override;
  IOCLAny* EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) override;
  const Ref<IZudazVariable>& GetVariable() const { return variable_; }

 private:
  Ref<IZudazVariable> variable_;
  Zudaz::TZudazVariable* held_ = nullptr;  // variable_ when it is the runtime's class, else nullptr
  bool heldKnown_ = false;                 // held_ worked out (at the first evaluation)
};

class TZudazOneOp : public TZudazExpression {
 public:
  TZudazOneOp(Ref<IZudazExpression> operand, Ref<IZudazType> type)
      : TZudazExpression(std::move(type)), operand_(std::move(operand)) {}
  const Ref<IZudazExpression>& GetOperand() const { return operand_; }

 protected:
  // The operand's value; raises for a node that delivers none.
  Ref<IOCLAny> EvaluateOperand();

 private:
  Ref<IZudazExpression> operand_;
};

class TZudazTwoOp : public TZudazExpression {
 public:
  TZudazTwoOp(Ref<IZudazExpression> left, Ref<IZudazType> type, Ref<IZudazExpression> right)
      : TZudazExpression(std::move(type)), left_(std::move(left)), right_(std::move(right)) {}
  const Ref<IZudazExpression>& GetLeft() const { return left_; }
  const Ref<IZudazExpression>& GetRight() const { return right_; }
  // The operands as this library's nodes (nullptr for another class),
  // worked out at the first evaluation, not at construction.
  TZudazExpression* LeftNode() {
    if (!nodesKnown_) KnowNodes();
    return leftNode_;
  }
  TZudazExpression* RightNode() {
    if (!nodesKnown_) KnowNodes();
    return rightNode_;
  }

 protected:
  // Right's value, then Left's, in this order.
  void EvaluateOperands(Ref<IOCLAny>& left, Ref<IOCLAny>& right);

 private:
  void KnowNodes();

  Ref<IZudazExpression> left_;
  Ref<IZudazExpression> right_;
  TZudazExpression* leftNode_ = nullptr;
  TZudazExpression* rightNode_ = nullptr;
  bool nodesKnown_ = false;
};

// div and mod: 64-bit quotient and remainder truncated toward zero; a zero
// divisor raises EDivByZero. +, - and * of two Integers answer a spare
// result the same way.
class TZudazIntegerOp : public TZudazTwoOp {
 public:
  using TZudazTwoOp::TZudazTwoOp;

 protected:
  // A defined Integer of value: the spare of the last evaluation when only
  // this node holds it still, else a new one that becomes the spare. The
  // node keeps it: the answer is uncounted.
  IOCLAny* IntegerResult(int64_t value);
  using TIntegerRule = int64_t (*)(int64_t, int64_t);
  using TIntegerCall = Ref<ZudazTypes::IOCLInteger> (ZudazTypes::IOCLInteger::*)(const Ref<ZudazTypes::IOCLInteger>&);
  // Rule over two Integers' numbers, else Left's operation Call into holder.
  // The rule is a template argument, so that it is inlined.
  template <TIntegerRule Rule>
  IOCLAny* Divide(Ref<IOCLAny>& holder, bool& lasting, TIntegerCall call);
  using TGenericCall = Ref<IOCLAny> (IOCLAny::*)(const Ref<IOCLAny>&);
  // Rule over two Integers' whole numbers, else Left's Call into holder.
  template <TIntegerRule Rule>
  IOCLAny* Combine(Ref<IOCLAny>& holder, bool& lasting, TGenericCall call);

 private:
  Ref<IOCLAny> spare_;
  ZudazDatatypes::TOCLInteger* spareObject_ = nullptr;  // spare_'s object
};

#define ZUDAZ_ONE_OP(Name)                                       \
  class Name : public TZudazOneOp {                              \
   public:                                                       \
    using TZudazOneOp::TZudazOneOp;                              \
    Ref<IOCLAny> Evaluate() override;                            \
  };
#define ZUDAZ_TWO_OP(Name)                                       \
  class Name : public TZudazTwoOp {                              \
   public:                                                       \
    using TZudazTwoOp::TZudazTwoOp;                              \
    Ref<IOCLAny> Evaluate() override;                            \
  };

// A new Real of the Integer operand's stored number (undefined stays undefined).
ZUDAZ_ONE_OP(TZudazToReal)
ZUDAZ_ONE_OP(TZudazNot)
ZUDAZ_ONE_OP(TZudazGenericNeg)

// Nodes that can hand their answer on without a count (EvaluateHeld).
#define ZUDAZ_HELD_OP(Name, Base)                                           \
  class Name : public Base {                                                \
   public:                                                                  \
    using Base::Base;                                                       \
    Ref<IOCLAny> Evaluate() override;                                       \
    IOCLAny* EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) override;    \
  };
// Two defined numbers of the number classes themselves compare as numbers,
// answering the shared True or False; anything else through Left's
// operation.
ZUDAZ_HELD_OP(TZudazEq, TZudazTwoOp)
ZUDAZ_HELD_OP(TZudazNe, TZudazTwoOp)
ZUDAZ_HELD_OP(TZudazLt, TZudazTwoOp)
ZUDAZ_HELD_OP(TZudazGt, TZudazTwoOp)
ZUDAZ_HELD_OP(TZudazLe, TZudazTwoOp)
ZUDAZ_HELD_OP(TZudazGe, TZudazTwoOp)
ZUDAZ_TWO_OP(TZudazAnd)
ZUDAZ_TWO_OP(TZudazOr)
ZUDAZ_TWO_OP(TZudazXor)
ZUDAZ_HELD_OP(TZudazIDiv, TZudazIntegerOp)
ZUDAZ_HELD_OP(TZudazIMod, TZudazIntegerOp)
ZUDAZ_HELD_OP(TZudazGenericAdd, TZudazIntegerOp)
ZUDAZ_HELD_OP(TZudazGenericSub, TZudazIntegerOp)
ZUDAZ_HELD_OP(TZudazGenericMul, TZudazIntegerOp)
#undef ZUDAZ_HELD_OP
ZUDAZ_TWO_OP(TZudazGenericDiv)

#undef ZUDAZ_ONE_OP
#undef ZUDAZ_TWO_OP

// The member ElementName of the tuple its operand delivers.
class TZudazTupleRef : public ImplementsValue<TZudazOneOp, IZudazTupleRef> {
 public:
  TZudazTupleRef(Ref<IZudazExpression> target, Ref<IZudazType> type, std::string elementName)
      : ImplementsValue(std::move(target), std::move(type)), elementName_(std::move(elementName)) {}
  Ref<IOCLAny> Evaluate() override;
  std::string GetElementName() override { return elementName_; }
  void SetElementName(const std::string& name) override { elementName_ = name; }

 private:
  std::string elementName_;
};

// Arguments evaluate in order before the target. Only "isUndefined" and
// "isDefined" run on an undefined target; a method without a callback goes
// through the target's call by name.
class TZudazMethodCall : public ImplementsValue<TZudazExpression, IZudazMethodCall> {
 public:
  // Typed by the method's result type; Name and TargetType are taken from
  // the method and the target here.
  TZudazMethodCall(Ref<IZudazExpression> target, Ref<IZudazExpressionList> arguments, Ref<IZudazMethod> method);
  Ref<IOCLAny> Evaluate() override;

  void SetName(const std::string& name) override { name_ = name; }
  void SetArguments(const Ref<IZudazExpressionList>& arguments) override { arguments_ = arguments; }
  void SetTarget(const Ref<IZudazExpression>& target) override { target_ = target; }
  Ref<IZudazExpression> GetTarget() override { return target_; }
  Ref<IZudazMethod> GetMethod() override { return method_; }
  Ref<IZudazType> GetTargetType() override { return targetType_; }
  std::string GetName() override { return name_; }
  Ref<IZudazExpressionList> GetArguments() override { return arguments_; }
  void SetMethod(const Ref<IZudazMethod>& method) override { method_ = method; }
  void SetTargetType(const Ref<IZudazType>& type) override { targetType_ = type; }

 private:
  std::string name_;
  Ref<IZudazExpressionList> arguments_;
  Ref<IZudazExpression> target_;
  Ref<IZudazMethod> method_;
  Ref<IZudazType> targetType_;
};

class TZudazPropertyRef : public TZudazExpression {
 public:
  TZudazPropertyRef(Ref<IZudazExpression> target, Ref<IZudazProperty> property);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> target_;
  Ref<IZudazProperty> property_;
};

// Evaluating it directly raises: the tuple builder evaluates its expression.
class TZudazTupleElement : public ImplementsValue<TZudazExpression, IZudazTupleElement> {
 public:
  TZudazTupleElement(std::string name, Ref<IZudazExpression> expression);
  Ref<IOCLAny> Evaluate() override;
  std::string GetName() override { return name_; }
  Ref<IZudazExpression> GetExpression() override { return expression_; }
  void SetName(const std::string& name) override { name_ = name; }
  void SetExpression(const Ref<IZudazExpression>& expression) override { expression_ = expression; }

 private:
  std::string name_;
  Ref<IZudazExpression> expression_;
};

// A new tuple of the node's type, members in the literal's order; a name
// twice raises.
class TZudazTupleBuilder : public TZudazExpression {
 public:
  TZudazTupleBuilder(Ref<IZudazExpressionList> elements, Ref<IZudazType> type)
      : TZudazExpression(std::move(type)), elements_(std::move(elements)) {}
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpressionList> elements_;
};

// A new collection of the type's implementing class; each item's value goes
// in through the collection's Add (a Set keeps one of equal elements), a
// range item's values one by one in its place.
class TZudazCollectionBuilder : public TZudazExpression {
 public:
  TZudazCollectionBuilder(Ref<IZudazType> collectionType, Ref<IZudazExpressionList> items);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazType> collectionType_;
  Ref<IZudazExpressionList> items_;
};

// The Integers low, low + 1, ..., high as a new Sequence, empty when high is
// less than low; an item of collection literals only.
class TZudazCollectionRange : public TZudazExpression {
 public:
  TZudazCollectionRange(Ref<IZudazType> type, Ref<IZudazExpression> low, Ref<IZudazExpression> high)
      : TZudazExpression(std::move(type)), low_(std::move(low)), high_(std::move(high)) {}
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> low_;
  Ref<IZudazExpression> high_;
};

// Whether the value's type is TestType itself (no base-type search).
class TZudazIsTypeOf : public TZudazExpression {
 public:
  TZudazIsTypeOf(Ref<IZudazExpression> operand, Ref<IZudazType> testType);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> operand_;
  Ref<IZudazType> testType_;
};

// Whether the value implements the interface whose GUID TestType carries.
class TZudazHasInterface : public TZudazExpression {
 public:
  TZudazHasInterface(Ref<IZudazExpression> operand, Ref<IZudazType> testType);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> operand_;
  Ref<IZudazType> testType_;
};

// The value unchanged when it implements TestType's interface, else
// EZudazException "unsupported interface in typecast".
class TZudazAsType : public TZudazExpression {
 public:
  TZudazAsType(Ref<IZudazExpression> operand, Ref<IZudazType> testType);
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazExpression> operand_;
  Ref<IZudazType> testType_;
};

// A statement as an expression (the if expression): the value it concludes with.
class TZudazExpressionBlock : public TZudazExpression {
 public:
  TZudazExpressionBlock(Ref<IZudazStatement> statement, Ref<IZudazType> type)
      : TZudazExpression(std::move(type)), statement_(std::move(statement)) {}
  Ref<IOCLAny> Evaluate() override;

 private:
  Ref<IZudazStatement> statement_;
};

}  // namespace ZudazExpr
