#pragma once
// The statements of a compiled ZUDAZ program and their instruction form.
// A statement list runs its items in order and ends at the first that
// delivers a value: lets assign and deliver nothing, a conclusion delivers
// its expression's value, an if runs one of its two blocks.
//
//   Ref<IZudazStatements> program(new TZudazStatements(1));
//   program->Add(Ref<IZudazStatement>(new TZudazLetStatement(1, value, a)));
//   program->Add(Ref<IZudazStatement>(new TZudazConcludeStatement(2, readA)));
//   Ref<IOCLAny> result = program->Execute();
//
// The error policy lives here. Unless the calling thread's language
// version has strict statements, a failing let stores, and a failing
// conclusion delivers, an undefined value naming the failure ("EDivByZero,
// Division by zero"), and an if over unknown delivers one carrying
// "undefined conditional"; with strict statements they raise.
#include <cstddef>
#include <vector>

#include "framework/core/valuepool.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/tree/expressions.h"

namespace ZudazExpr {

using namespace ZudazExpressions;
using Zudaz::IZudazVariable;

class TZudazStatement : public ImplementsValue<TebInterfacedObject, IZudazStatement> {
 public:
  // From the compiling program's pool, as the expression nodes.
  static void* operator new(std::size_t size) { return value_pool::Allocate(size, TValuePoolFilling::Current()); }
  static void operator delete(void* p) noexcept { value_pool::Free(p); }

  explicit TZudazStatement(int line) : line_(line) {}
  int GetLine() override { return line_; }
  void SetLine(int line) override { line_ = line; }
  Ref<IOCLAny> Execute() override = 0;
  Ref<IOCLAny> Step() override { return Execute(); }
  void BuildProgram(const Ref<IZudazProgram>& program) override = 0;

 protected:
  Ref<IZudazStatement> Self() { return Ref<IZudazStatement>(static_cast<IZudazStatement*>(this)); }

 private:
  int line_;
};

class TZudazStatements : public ImplementsValue<TZudazStatement, IZudazStatements> {
 public:
  using ImplementsValue::ImplementsValue;
  Ref<IOCLAny> Execute() override;
  // Runs the item at the position: after a value the position is Count,
  // otherwise the next item; nothing once past the end.
  Ref<IOCLAny> Step() override;
  void BuildProgram(const Ref<IZudazProgram>& program) override;

  Ref<IZudazStatement> GetItem(int index) override;
  void Add(const Ref<IZudazStatement>& statement) override { items_.push_back(statement); }
  void AddAll(const Ref<IZudazStatements>& other) override;
  void Clear() override { items_.clear(); }
  int Count() override { return static_cast<int>(items_.size()); }
  int GetPosition() override { return position_; }
  void SetPosition(int position) override { position_ = position; }
  void Reset() override { position_ = 0; }

 private:
  // A vector: freeing a long list releases its items one after another.
  std::vector<Ref<IZudazStatement>> items_;
  int position_ = 0;
};

// Assigns Value's value to Variable and delivers nothing. A defined value
// whose collection-ness differs from the variable's declared type fails
// ("collection type mismatch on assignment"); a failure is logged.
class TZudazLetStatement : public TZudazStatement {
 public:
  TZudazLetStatement(int line, Ref<IZudazExpression> value, Ref<IZudazVariable> variable)
      : TZudazStatement(line), value_(std::move(value)), variable_(std::move(variable)) {}
  Ref<IOCLAny> Execute() override;
  void BuildProgram(const Ref<IZudazProgram>& program) override;

 private:
  Ref<IZudazExpression> value_;
  Ref<IZudazVariable> variable_;
};

class TZudazConcludeStatement : public TZudazStatement {
 public:
  TZudazConcludeStatement(int line, Ref<IZudazExpression> value) : TZudazStatement(line), value_(std::move(value)) {}
  Ref<IOCLAny> Execute() override;
  void BuildProgram(const Ref<IZudazProgram>& program) override;

 private:
  Ref<IZudazExpression> value_;
};

// Runs Then for true, Else for false. A condition that is no Boolean raises
// the interface-cast error whatever the policy.
class TZudazIfStatement : public TZudazStatement {
 public:
  TZudazIfStatement(int line, Ref<IZudazStatement> elseBranch, Ref<IZudazStatement> thenBranch,
                    Ref<IZudazExpression> condition)
      : TZudazStatement(line),
        condition_(std::move(condition)),
        else_(std::move(elseBranch)),
        then_(std::move(thenBranch)) {}
  Ref<IOCLAny> Execute() override;
  // Branch-if-false to the else part, the then part, a branch to the end,
  // the else part.
  void BuildProgram(const Ref<IZudazProgram>& program) override;

 private:
  Ref<IZudazExpression> condition_;
  Ref<IZudazStatement> else_;
  Ref<IZudazStatement> then_;
};

// Does nothing and delivers nothing.
class TZudazInstruction : public Implements<TebInterfacedObject, IZudazInstruction> {
 public:
  Ref<IOCLAny> Execute(const Ref<IZudazProgram>& program) override { return {}; }
  int GetLine() override { return line_; }
  void SetLine(int line) override { line_ = line; }

 private:
  int line_ = 0;
};

// Executes the statement under its own error policy.
class TZudazStatementInstruction : public TZudazInstruction {
 public:
  explicit TZudazStatementInstruction(Ref<IZudazStatement> statement);
  Ref<IOCLAny> Execute(const Ref<IZudazProgram>& program) override { return statement_->Execute(); }
  const Ref<IZudazStatement>& GetStatement() const { return statement_; }

 private:
  Ref<IZudazStatement> statement_;
};

// Moves the program to Target; a negative target is the end.
class TZudazBranchInstruction : public TZudazInstruction {
 public:
  explicit TZudazBranchInstruction(int target) : target_(target) {}
  Ref<IOCLAny> Execute(const Ref<IZudazProgram>& program) override;
  int GetTarget() const { return target_; }
  void SetTarget(int target) { target_ = target; }

 private:
  int target_;
};

// Branches when the condition is false; goes on when true. Unknown raises
// EZudazException "unknown boolean result": the if's lenient policy does
// not hold in this form.
class TZudazBranchIfFalseInstruction : public TZudazBranchInstruction {
 public:
  TZudazBranchIfFalseInstruction(Ref<IZudazExpression> condition, int target)
      : TZudazBranchInstruction(target), condition_(std::move(condition)) {}
  Ref<IOCLAny> Execute(const Ref<IZudazProgram>& program) override;

 private:
  Ref<IZudazExpression> condition_;
};

}  // namespace ZudazExpr
