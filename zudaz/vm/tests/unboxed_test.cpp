// Numbers kept unboxed on the machine's stack: the arithmetic that runs
// without a call answers exactly what the slot call answers (values,
// wrapping, errors, undefined operands, descendant classes), and a value
// leaving the machine is the object it was before.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/tests/capture.h"
#include "zudaz/vm/instructions.h"

namespace {

// The 64-bit limits matter because kMax + 1, kMin - 1 and kMin * -1 have no exact Integer result,
// so they show whether both paths wrap alike.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// An Integer whose + answers 7 whatever it adds.
class TSevenInteger : public TOCLInteger {
 public:
  explicit TSevenInteger(int64_t value) : TOCLInteger(value) {}
  Ref<IOCLInteger> _ADD_Int(const Ref<IOCLInteger>&) override { return TOCLInteger::Create(7); }
};

// Googletest builds a fresh fixture for each test, so the class registry is set up before a test
// body runs and released after it. The helpers look classes up in that registry and work only
// while a fixture exists.
class Unboxed : public ::testing::Test {
 protected:
  Unboxed() { InitOCLClassRegistry(); }
  ~Unboxed() override { ReleaseOCLClassRegistry(); }

  Ref<IRTTIClass> Integer() { return OCLSystemClass(scInteger); }
  Ref<IRTTIClass> Real() { return OCLSystemClass(scReal); }
  // Finds a method the way a typed call would, by name and by the class of its one argument, so
  // Real + Integer and Real + Real are separate lookups. It answers 0 when nothing matches, which
  // is why callers test for a slot above 0.
  int32_t Slot(const Ref<IRTTIClass>& cls, const std::string& name, const Ref<IRTTIClass>& argClass) {
    Ref<IRTTIElementList> args(new TRTTIElementList);
    args->Add(Ref<IRTTIElement>(new TRTTIValue(argClass)));
    Ref<IRTTIMethod> m = cls->ResolveMember(name, args);
    return m ? m->GetSlotIndex() : 0;
  }
  // What a test compares of a result: its class, and its text or error.
  static std::string Describe(const Ref<IOCLAny>& value) {
    // Comparing text rather than numbers lets two NaN results count as equal, and lets an
    // undefined result be compared by its error message. The class name in front keeps an Integer
    // 3 apart from a Real 3.
    if (!value) return "<null>";
    return std::string(value->RuntimeClass()->name) + " " +
           (value->GetunDefined() ? "undefined: " + value->GetExceptionMessage() : value->GetasString());
  }

  TDiagnosticCapture diagnostics_;
};

// How an operand reaches the operation.
enum class TFrom { Context, Constant };

// The real flag is read only when the operand is emitted as a constant, where it picks T_RCONST
// over T_ICONST. An operand that arrives as the context is passed as the object itself.
struct TOperand {
  Ref<IOCLAny> value;  // the context's, or the constant's number
  bool real = false;
};

TOperand IntegerOperand(int64_t v) { return {TOCLInteger::Create(v), false}; }
TOperand RealOperand(long double v) { return {TOCLReal::Create(v), true}; }

// receiver op argument, one of them the context and the other a constant
// (or both the context), through the given instruction.
Ref<IOCLAny> RunOperation(const TOperand& receiver, TFrom receiverFrom, const TOperand& argument, TFrom argumentFrom,
                 std::unique_ptr<TZudazInstruction> operation) {
  // Builds a small program that pushes the receiver, then the argument, then runs the operation
  // and exits with its result. The machine is new for each call, so no state passes from one run
  // to the next.
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ENTER>(0);
  // The receiver has to be pushed first: for 5 div 0 the stack holds 5 below 0, and swapping the
  // two would compute 0 div 5.
  for (auto [operand, from] : {std::pair{&receiver, receiverFrom}, std::pair{&argument, argumentFrom}}) {
    if (from == TFrom::Context) {
      // Index -2 loads the context given to Execute. With both operands taken from the context,
      // both loads answer the receiver, and the argument's own value is not used.
      vm->Emit<T_LDL>(-2);
    } else if (operand->real) {
      // Only the number goes into the instruction, not the boxed object, so a constant cannot
      // carry an undefined value or a descendant class.
      vm->Emit<T_RCONST>(As<IOCLReal>(operand->value)->GetasExtended());
    } else {
      vm->Emit<T_ICONST>(As<IOCLInteger>(operand->value)->GetasInt64());
    }
  }
  vm->Append(std::move(operation));
  vm->Emit<T_EXIT>(1);
  // When neither operand comes from the context, the argument is still passed here, but the
  // program has no load that reads it.
  const TOperand& context = receiverFrom == TFrom::Context ? receiver : argument;
  return vm->Execute(context.value, nullptr);
}

TEST_F(Unboxed, ArithmeticAnswersWhatTheSlotCallAnswers) {
  // An undefined Integer that carries its own error text, used below as a receiver to see how that
  // text is reported.
  const Ref<IOCLAny> gone = TOCLAny::CreateWithError(TOCLInteger::kRuntimeClass, "gone");
  const long double huge = std::numeric_limits<long double>::max();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // The two flags choose the classes for the method lookup, while each operand keeps its own flag
  // for emitting constants, so a new row must set both alike. 3037000500 is the smallest positive
  // integer whose square overflows: 9223372037000250000 is above kMax, 9223372036854775807.
  struct Case {
    const char* name;  // the method
    bool realReceiver, realArgument;
    TOperand receiver, argument;
  } cases[] = {
      {"+", false, false, IntegerOperand(40), IntegerOperand(2)},
      {"+", false, false, IntegerOperand(kMax), IntegerOperand(1)},  // wraps
      {"-", false, false, IntegerOperand(kMin), IntegerOperand(1)},
      {"*", false, false, IntegerOperand(kMin), IntegerOperand(-1)},
      {"*", false, false, IntegerOperand(3037000500), IntegerOperand(3037000500)},
      {"div", false, false, IntegerOperand(-7), IntegerOperand(2)},
      {"div", false, false, IntegerOperand(kMin), IntegerOperand(-1)},
      {"div", false, false, IntegerOperand(5), IntegerOperand(0)},  // raises: undefined
      {"mod", false, false, IntegerOperand(-7), IntegerOperand(3)},
      {"mod", false, false, IntegerOperand(kMin), IntegerOperand(-1)},
      {"mod", false, false, IntegerOperand(5), IntegerOperand(0)},
      {"+", true, true, RealOperand(1.5L), RealOperand(2.25L)},
      {"*", true, true, RealOperand(huge), RealOperand(2)},   // overflow
      {"/", true, true, RealOperand(1), RealOperand(0)},      // zero divide
      {"/", true, true, RealOperand(0), RealOperand(0)},      // invalid
      {"/", false, false, IntegerOperand(1), IntegerOperand(3)},
      {"-", true, true, RealOperand(INFINITY), RealOperand(INFINITY)},  // passes NaN through
      {"+", true, false, RealOperand(0.5L), IntegerOperand(kMax)},
      {"=", false, false, IntegerOperand(kMax), IntegerOperand(kMax)},
      {"=", false, false, IntegerOperand(kMax), IntegerOperand(kMax - 1)},
      {"<>", true, true, RealOperand(nan), RealOperand(nan)},
      {"<", false, true, IntegerOperand(2), RealOperand(2.5L)},
      {"<=", true, true, RealOperand(nan), RealOperand(1)},
      {">", false, false, IntegerOperand(-1), IntegerOperand(kMin)},
      {">=", true, false, RealOperand(3), IntegerOperand(3)},
  };
  int fastOperations = 0;
  for (const Case& c : cases) {
    // The lookup uses the receiver's class and the argument's class separately, so the row 2 < 2.5
    // resolves Integer's < for a Real argument.
    const Ref<IRTTIClass> receiverClass = c.realReceiver ? Real() : Integer();
    const int32_t slot = Slot(receiverClass, c.name, c.realArgument ? Real() : Integer());
    ASSERT_GT(slot, 0) << c.name;
    // The method is resolved a second time because Slot gives only the index and the call also
    // needs the result type. The result is used without a null test, since the assertion above has
    // already shown that the method exists.
    const Ref<IRTTIMethod> method = [&] {
      Ref<IRTTIElementList> args(new TRTTIElementList);
      args->Add(Ref<IRTTIElement>(new TRTTIValue(c.realArgument ? Real() : Integer())));
      return receiverClass->ResolveMember(c.name, args);
    }();
    // A factory rather than one object, because each machine takes ownership of the instruction it
    // runs. It is called once for the plain run and once more for the call that T_ARITHMETIC
    // holds.
    auto call = [&] {
      return std::make_unique<T_NATIVE_METHOD>(false, c.name, 1, method->GetResultType(), slot, receiverClass);
    };
    TZudazArithmetic operation;
    // A slot with no fast operation is passed over here without failing; the count after the loop
    // turns such a gap into a failure.
    if (!T_ARITHMETIC::OperationOf(receiverClass, slot, operation)) continue;
    ++fastOperations;
    // Each row runs twice, so the boxed context is once the receiver and once the argument while
    // the other operand is a bare constant. Both operands as constants are covered by the edge
    // test below.
    for (auto [receiverFrom, argumentFrom] : {std::pair{TFrom::Context, TFrom::Constant},
                                              std::pair{TFrom::Constant, TFrom::Context}}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.receiver.value->GetasString() + " " +
                   c.argument.value->GetasString() + (receiverFrom == TFrom::Context ? " (context first)" : ""));
      // The expected text comes from the plain slot call with the same operand placement, so this
      // loop checks that the two paths agree and not that either matches a written answer.
      const std::string expected = Describe(RunOperation(c.receiver, receiverFrom, c.argument, argumentFrom, call()));
      EXPECT_EQ(Describe(RunOperation(c.receiver, receiverFrom, c.argument, argumentFrom,
                             std::make_unique<T_ARITHMETIC>(operation, call()))),
                expected);
    }
  }
  // Without this check, a row whose operation was not recognised would be skipped and the test
  // would still pass.
  EXPECT_EQ(fastOperations, static_cast<int>(std::size(cases)));  // every case ran both ways

  // An undefined receiver and a descendant class answer as the call does.
  const int32_t add = Slot(Integer(), "+", Integer());
  TZudazArithmetic operation;
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Integer(), add, operation));
  // These receivers have their answers written out, because agreement alone would not show that
  // the override ran. TSevenInteger(1) + 1 must give 7, where adding the stored numbers would give
  // 2.
  struct Odd {
    Ref<IOCLAny> receiver;
    std::string expected;
  } odd[] = {
      {gone, "TOCLInteger undefined: Null method or property reference (gone)"},
      {Ref<IOCLAny>(static_cast<IOCLInteger*>(new TSevenInteger(1))), "TOCLInteger 7"},
  };
  for (const Odd& o : odd) {
    auto call = [&] { return std::make_unique<T_NATIVE_METHOD>(false, "+", 1, Integer(), add, Integer()); };
    // The receiver goes in as the context so that the object itself reaches the operation; as a
    // constant it would be reduced to its number and lose its class or its error.
    const TOperand receiver{o.receiver, false};
    EXPECT_EQ(Describe(RunOperation(receiver, TFrom::Context, IntegerOperand(1), TFrom::Constant, call())), o.expected);
    EXPECT_EQ(Describe(RunOperation(receiver, TFrom::Context, IntegerOperand(1), TFrom::Constant,
                           std::make_unique<T_ARITHMETIC>(operation, call()))),
              o.expected);
  }
}

// Two unboxed Integers at the 64-bit edges: the program form (two literals,
// or two locals stored from them) and the in-place step itself answer what
// the slot call over the boxed values answers, wrapping as the runtime's
// Integer does; only a zero divisor leaves the in-place step to the call.
TEST_F(Unboxed, TwoUnboxedIntegersAtTheEdgesAnswerInPlaceWhatTheSlotCallAnswers) {
  // All 100 ordered pairs run for each operator. They include kMin with -1, where the quotient
  // does not fit in 64 bits, and 3037000500 with its negative, whose product falls below kMin.
  const int64_t edges[] = {kMax, kMax - 1, kMin, kMin + 1, -1, 0, 1, 2, 3037000500, -3037000500};
  const char* const names[] = {"+", "-", "*", "div", "mod", "=", "<>", "<", "<=", ">", ">="};
  for (const char* name : names) {
    const int32_t slot = Slot(Integer(), name, Integer());
    ASSERT_GT(slot, 0) << name;
    TZudazArithmetic operation;
    ASSERT_TRUE(T_ARITHMETIC::OperationOf(Integer(), slot, operation)) << name;
    Ref<IRTTIElementList> args(new TRTTIElementList);
    args->Add(Ref<IRTTIElement>(new TRTTIValue(Integer())));
    // The result class is read from the resolved method because the list mixes arithmetic, which
    // gives Integers, with comparisons, which give Booleans.
    const Ref<IRTTIClass> resultClass = Integer()->ResolveMember(name, args)->GetResultType();
    auto call = [&] { return std::make_unique<T_NATIVE_METHOD>(false, name, 1, resultClass, slot, Integer()); };
    for (const int64_t a : edges) {
      for (const int64_t b : edges) {
        SCOPED_TRACE(std::to_string(a) + " " + name + " " + std::to_string(b));
        // The slot call on a boxed receiver (the context) and a literal.
        const std::string expected =
            Describe(RunOperation(IntegerOperand(a), TFrom::Context, IntegerOperand(b), TFrom::Constant, call()));
        // With both operands as constants, neither reaches the operation as an object the test
        // supplied, unlike the expected run, where the receiver is boxed.
        EXPECT_EQ(Describe(RunOperation(IntegerOperand(a), TFrom::Constant, IntegerOperand(b), TFrom::Constant,
                                        std::make_unique<T_ARITHMETIC>(operation, call()))),
                  expected);

        // The same pair goes through local slots: a is stored in 1 and b in 2, then they are
        // loaded in that order so that a is again the receiver. This checks that storing and
        // loading a number does not change the answer.
        Ref<TZudazVM> locals(new TZudazVM);
        locals->Emit<T_ENTER>(2);
        locals->Emit<T_ICONST>(a);
        locals->Emit<T_STL>(1);
        locals->Emit<T_ICONST>(b);
        locals->Emit<T_STL>(2);
        locals->Emit<T_LDL>(1);
        locals->Emit<T_LDL>(2);
        locals->Append(std::make_unique<T_ARITHMETIC>(operation, call()));
        locals->Emit<T_EXIT>(1);
        EXPECT_EQ(Describe(locals->Execute(nullptr, nullptr)), expected) << "through locals";

        // The in-place step on a stack holding the two bare numbers.
        const bool zeroDivisor = b == 0 && (std::string(name) == "div" || std::string(name) == "mod");
        // This part runs no program. It places the operands on the stack by hand and calls the
        // step directly, so its return value and its effect on the stack can be seen.
        Ref<TZudazVM> stack(new TZudazVM);
        stack->PushInteger(a);
        stack->PushInteger(b);
        const T_ARITHMETIC step(operation, call());
        // A false answer means that the step did not compute a result and the slot call has to do
        // it. Here that is expected just for div and mod with b equal to 0.
        ASSERT_EQ(step.ExecuteOnIntegers(*stack), !zeroDivisor);
        if (zeroDivisor) {
          // Top is the index of the highest entry, so 1 means that both operands are still there.
          // They must be, because the call that takes over needs them as its receiver and
          // argument.
          EXPECT_EQ(stack->Top(), 1);  // untouched for the call
          stack->Drop(2);
          continue;
        }
        // Two operands have become one result at index 0. Popping it yields an object, which
        // Describe can compare with the slot call's answer.
        ASSERT_EQ(stack->Top(), 0);
        EXPECT_EQ(Describe(stack->Pop()), expected) << "in place";
      }
    }
  }
}

TEST_F(Unboxed, BooleanOperationsAnswerWhatTheSlotCallAnswers) {
  const Ref<IRTTIClass> boolean = OCLSystemClass(scBoolean);
  // Booleans have a third value, unknown, so the truth tables have nine pairs instead of four. The
  // undefined Boolean is a separate case and is added to the contexts below.
  const TRTTIExtendedBoolean values[] = {rtti_false, rtti_true, rtti_unknown};
  // Each operation over every pair, one operand the context (the shared
  // value, or the shared undefined one) and the other a constant.
  for (const char* name : {"and", "or", "xor", "implies", "=", "<>", "not"}) {
    const bool unary = std::string(name) == "not";
    Ref<IRTTIElementList> args(new TRTTIElementList);
    // The operation not takes no argument, so its lookup needs an empty list; with a Boolean in
    // the list it would be asking for a different signature.
    if (!unary) args->Add(Ref<IRTTIElement>(new TRTTIValue(boolean)));
    Ref<IRTTIMethod> method = boolean->ResolveMember(name, args);
    ASSERT_TRUE(method) << name;
    TZudazArithmetic operation;
    ASSERT_TRUE(T_ARITHMETIC::OperationOf(boolean, method->GetSlotIndex(), operation)) << name;
    // ArgumentsOf leaves the receiver out: 0 for not and 1 for the binary operations, the same
    // number that is given to the slot call.
    ASSERT_EQ(T_ARITHMETIC::ArgumentsOf(operation), unary ? 0 : 1);
    auto call = [&] {
      return std::make_unique<T_NATIVE_METHOD>(false, name, unary ? 0 : 1, boolean, method->GetSlotIndex(), boolean);
    };
    // Four contexts against three constants in two orders give 24 runs for each binary operation.
    // An undefined value appears only as a context, since T_BCONST is given just the three
    // ordinary values here.
    std::vector<Ref<IOCLAny>> contexts;
    for (TRTTIExtendedBoolean v : values) contexts.push_back(OCLExtendedBoolean(v));
    contexts.push_back(OCLUndefinedBoolean());
    for (const Ref<IOCLAny>& context : contexts) {
      for (TRTTIExtendedBoolean constant : values) {
        for (bool contextFirst : {true, false}) {
          // A constant pushed first would leave not with an extra value below its operand, so only
          // the context form is run. Its result does not depend on the constant, and the three
          // passes repeat the same program.
          if (unary && !contextFirst) continue;
          SCOPED_TRACE(std::string(name) + " " + Describe(context) + " " + std::to_string(constant) +
                       (contextFirst ? "" : " (constant first)"));
          auto run = [&](std::unique_ptr<TZudazInstruction> op) {
            Ref<TZudazVM> vm(new TZudazVM);
            vm->Emit<T_ENTER>(0);
            // The constant goes either before or after the context load, and that alone decides
            // which operand is the receiver. This matters for implies, where false implies true
            // and true implies false differ.
            if (!contextFirst) vm->Emit<T_BCONST>(constant);
            vm->Emit<T_LDL>(-2);
            if (contextFirst && !unary) vm->Emit<T_BCONST>(constant);
            vm->Append(std::move(op));
            vm->Emit<T_EXIT>(1);
            Ref<IOCLAny> value = vm->Execute(context, nullptr);
            // The suffix records object identity. A new Boolean with the right text would lack it
            // and fail the comparison, so the fast path must hand out a shared object wherever the
            // slot call does.
            return Describe(value) + (value.get() == Ref<IOCLAny>(OCLExtendedBoolean(rtti_true)).get() ||
                                              value.get() == Ref<IOCLAny>(OCLExtendedBoolean(rtti_false)).get() ||
                                              value.get() == Ref<IOCLAny>(OCLExtendedBoolean(rtti_unknown)).get()
                                          ? " shared"
                                          : "");
          };
          const std::string expected = run(call());
          EXPECT_EQ(run(std::make_unique<T_ARITHMETIC>(operation, call())), expected);
        }
      }
    }
  }
}

TEST_F(Unboxed, ValuesLeaveTheMachineAsBefore) {
  const int32_t add = Slot(Integer(), "+", Integer());
  const int32_t less = Slot(Integer(), "<", Integer());
  TZudazArithmetic addition, comparison;
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Integer(), add, addition));
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Integer(), less, comparison));
  // The results tuple has a class of its own below the system tuple. T_LOCALVAR records values in
  // it by name, and the test reads them back with GetPropertyByName.
  Ref<IRTTIClass> cls(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
  cls->SetIsTuple(true);
  Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, cls, true);

  // let x = 40 + 2 in (x, x < 50, 7, unknown): the sum through a local, the
  // constant and the Booleans as they leave.
  Ref<TZudazVM> vm(new TZudazVM);
  vm->Emit<T_ENTER>(1);
  vm->Emit<T_ICONST>(40);
  vm->Emit<T_ICONST>(2);
  vm->Emit<T_ARITHMETIC>(addition, std::make_unique<T_NATIVE_METHOD>(false, "+", 1, Integer(), add, Integer()));
  // Recording x leaves the sum on the stack, where the next instruction stores it in local 1. The
  // final load of that local gives the 42 that Execute returns.
  vm->Emit<T_LOCALVAR>("x");
  vm->Emit<T_STL>(1);
  vm->Emit<T_LDL>(1);
  vm->Emit<T_ICONST>(50);
  vm->Emit<T_ARITHMETIC>(comparison, std::make_unique<T_NATIVE_METHOD>(false, "<", 1, OCLSystemClass(scBoolean),
                                                                      less, Integer()));
  vm->Emit<T_LOCALVAR>("less");
  vm->Emit<T_ICONST>(7);
  vm->Emit<T_LOCALVAR>("seven");
  vm->Emit<T_BCONST>(rtti_unknown);
  vm->Emit<T_LOCALVAR>("unknown");
  vm->Emit<T_LDL>(1);
  vm->Emit<T_EXIT>(1);
  // The same program runs twice on one machine, so the second pass also shows that the first left
  // nothing behind that changes the answers.
  for (int run = 0; run < 2; ++run) {
    Ref<IOCLAny> value = vm->Execute(nullptr, results);
    ASSERT_TRUE(value);
    // The value is checked both for its C++ runtime class and for its model type, since a number
    // boxed on the way out needs both to pass for an ordinary Integer.
    EXPECT_EQ(value->RuntimeClass(), &TOCLInteger::kRuntimeClass);
    EXPECT_EQ(value->GetInstanceType().get(), Integer().get());
    EXPECT_EQ(As<IOCLInteger>(value)->GetasInt64(), 42);
    EXPECT_EQ(As<IOCLInteger>(results->GetPropertyByName("x"))->GetasInt64(), 42);
    // The Booleans are the shared ones.
    EXPECT_EQ(Supports<IOCLAny>(results->GetPropertyByName("less")).get(), Ref<IOCLAny>(OCLBoolean(true)).get());
    EXPECT_EQ(Supports<IOCLAny>(results->GetPropertyByName("unknown")).get(),
              Ref<IOCLAny>(OCLExtendedBoolean(rtti_unknown)).get());
    // The entries for less, seven and unknown are recorded but not stored in a local, so this also
    // shows that the stack is cleared when the program ends.
    EXPECT_EQ(vm->Top(), -1);
  }
  // A constant is made once: both runs recorded the same object.
  Ref<IRTTIClassInstance> seven = results->GetPropertyByName("seven");
  // Keeping this reference holds the object alive during the next run. Without it the address
  // could be reused by a new object, and the pointer comparison below would prove nothing.
  EXPECT_EQ(As<IOCLInteger>(seven)->GetasInt64(), 7);
  Ref<IOCLAny> again = vm->Execute(nullptr, results);
  EXPECT_EQ(Supports<IOCLAny>(results->GetPropertyByName("seven")).get(), Supports<IOCLAny>(seven).get());

  // null->oclIsDefined() is the shared false, not a Boolean of its own.
  Ref<TZudazVM> defined(new TZudazVM);
  defined->Emit<T_ENTER>(0);
  defined->Emit<T_NULL>();
  defined->Emit<T_ISDEFINED>();
  defined->Emit<T_EXIT>(1);
  // The comparison is by pointer, so a newly made false would fail even though it has the same
  // text.
  EXPECT_EQ(defined->Execute(nullptr, nullptr).get(), Ref<IOCLAny>(OCLBoolean(false)).get());
}

TEST_F(Unboxed, IteratorsBindElementsAsTheirViewSeesThem) {
  const Ref<IRTTIClass> seq = OCLSystemClass(scSequence);
  Ref<IOCLCollection> items = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
  // The positions matter, because the index lists below refer to this array: 0 is 4, 1 is 3.5, 2
  // is the descendant holding 100, 3 is undefined, 4 is the String and 5 is 10.
  const Ref<IOCLAny> elements[] = {
      TOCLInteger::Create(4),
      TOCLReal::Create(3.5L),
      Ref<IOCLAny>(static_cast<IOCLInteger*>(new TSevenInteger(100))),
      TOCLAny::CreateWithError(TOCLInteger::kRuntimeClass, "gone"),
      TOCLString::Create("x"),
      TOCLInteger::Create(10),
  };
  for (const Ref<IOCLAny>& e : elements) items->Add(e);
  const int32_t greater = Slot(Real(), ">", Real());
  const int32_t add = Slot(Integer(), "+", Integer());
  TZudazArithmetic isGreater, plus;
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Real(), greater, isGreater));
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Integer(), add, plus));

  // select(e : Real | e > 3): the Reals and Integers above 3, the very
  // elements; the String has no Real view, the undefined value's test is no
  // Boolean, the descendant compares as a Real.
  Ref<TZudazVM> select(new TZudazVM);
  select->Emit<T_ENTER>(1);
  select->Emit<T_LDL>(-2);
  // The last argument is the address of the body, counted in instructions from 0: ENTER, LDL,
  // SELECT and EXIT take 0 to 3, so the body starts at 4. Adding an instruction before it means
  // changing this number. The 1 is the local that the body reads the element from.
  select->Emit<T_SELECT>(seq, IOCLReal::IID, 1, OCLValueClasses().sequence, 4);
  select->Emit<T_EXIT>(1);
  select->Emit<T_LDL>(1);  // 4: the body
  select->Emit<T_ICONST>(3);
  select->Emit<T_ARITHMETIC>(isGreater, std::make_unique<T_NATIVE_METHOD>(false, ">", 1, OCLSystemClass(scBoolean),
                                                                         greater, Real()));
  // The body ends with T_RETURN and not T_EXIT, as it is run once per element and must give
  // control back to the iterator.
  select->Emit<T_RETURN>(0);
  Ref<IOCLCollection> selected = As<IOCLCollection>(select->Execute(items, nullptr));
  ASSERT_TRUE(selected);
  ASSERT_EQ(selected->GetCount(), 4);
  const size_t kept[] = {0, 1, 2, 5};
  // Comparing pointers shows that select keeps the original objects in their order. An Integer
  // seen as a Real for the test still comes out as the same Integer object.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(selected->GetItems(i).get(), elements[kept[i]].get()) << i;

  // iterate(e : Integer; acc = 0 | e + acc) over the Integers: the
  // descendant's own + answers where it is the receiver.
  Ref<IOCLCollection> integers = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
  for (int i : {0, 2, 5}) integers->Add(elements[i]);
  Ref<TZudazVM> iterate(new TZudazVM);
  iterate->Emit<T_ENTER>(2);
  iterate->Emit<T_ICONST>(0);
  iterate->Emit<T_STL>(2);
  iterate->Emit<T_LDL>(-2);
  // Local 2 holds the accumulator, already set to 0, and local 1 the element. The body starts at 6
  // here because setting the accumulator adds two instructions before the loop.
  iterate->Emit<T_ITERATE>(2, IOCLInteger::IID, 1, 6);
  iterate->Emit<T_EXIT>(1);
  // The element is loaded before the accumulator, which makes it the receiver of +. In the other
  // order the descendant would be only an argument, and its override would not be the method
  // called.
  iterate->Emit<T_LDL>(1);  // 6: the body
  iterate->Emit<T_LDL>(2);
  iterate->Emit<T_ARITHMETIC>(plus, std::make_unique<T_NATIVE_METHOD>(false, "+", 1, Integer(), add, Integer()));
  iterate->Emit<T_RETURN>(0);
  // Adding the stored numbers would give 4 + 100 + 10 = 114, so 17 shows that the override was
  // used at the second element.
  EXPECT_EQ(Describe(iterate->Execute(integers, nullptr)), "TOCLInteger 17");  // 4, then 7, then 10 + 7
  EXPECT_EQ(iterate->Top(), -1);

  // sortedBy(e : Real | 0 - e): unboxed keys order as the boxed ones do,
  // the descendant's key through its own call.
  Ref<IOCLCollection> numbers = As<IOCLCollection>(NewOCLValue(OCLValueClasses().sequence, seq, true));
  // The undefined value and the String are left out, so that each element has a Real view and a
  // key that can be ordered.
  for (int i : {0, 1, 2, 5}) numbers->Add(elements[i]);
  const int32_t minus = Slot(Real(), "-", Real());
  TZudazArithmetic subtract;
  ASSERT_TRUE(T_ARITHMETIC::OperationOf(Real(), minus, subtract));
  Ref<TZudazVM> sort(new TZudazVM);
  sort->Emit<T_ENTER>(1);
  sort->Emit<T_LDL>(-2);
  sort->Emit<T_SORTEDBY>(seq, IOCLReal::IID, 1, OCLValueClasses().sequence, 4);
  sort->Emit<T_EXIT>(1);
  // The constant is pushed first so that the key is 0 - e. The keys for 4, 3.5, 100 and 10 are -4,
  // -3.5, -100 and -10, and in ascending order they put the largest element first.
  sort->Emit<T_RCONST>(0);  // 4: the body
  sort->Emit<T_LDL>(1);
  sort->Emit<T_ARITHMETIC>(subtract, std::make_unique<T_NATIVE_METHOD>(false, "-", 1, Real(), minus, Real()));
  sort->Emit<T_RETURN>(0);
  Ref<IOCLCollection> sorted = As<IOCLCollection>(sort->Execute(numbers, nullptr));
  ASSERT_TRUE(sorted);
  // These are positions in the elements array, not in the numbers collection: 100 is at 2 in the
  // array and 10 is at 5.
  const size_t order[] = {2, 5, 0, 1};  // 100, 10, 4, 3.5
  ASSERT_EQ(sorted->GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(sorted->GetItems(i).get(), elements[order[i]].get()) << i;
}

}  // namespace
