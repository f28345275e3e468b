/*
 * Runs a compiled program in either of two forms: as a tree of statements, or as the flat
 * instruction list that BuildProgram appends to a program. In both, an empty result means go on
 * and a non-empty one ends the run, so an undefined value also ends it. Failures in lets and
 * conclusions, and an if over unknown, look up the strict feature at that moment to choose between
 * raising and an undefined value. An if becomes two branches whose targets are filled in once the
 * positions are known.
 */
#include "zudaz_engine/tree/statements.h"

#include <string>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/types/trace.h"

namespace ZudazExpr {

using ZudazCollection::TOCLUndefined;
using ZudazTypes::EZudazException;
using ZudazTypes::IOCLBoolean;

namespace {

bool StrictStatements() { return Zudaz::HasLanguageFeature(Zudaz::kFeatureStrictStatements); }

// What the lenient policy keeps of a failure: "EDivByZero, Division by zero".
Ref<IOCLAny> UndefinedFor(const Exception& e) {
  return TOCLUndefined::CreateWithMessage(e.ClassName() + ", " + e.Message());
}

// The condition as a Boolean; a value that is none raises EIntfCastError.
Ref<IOCLBoolean> EvaluateCondition(const Ref<IZudazExpression>& condition) {
  Ref<IOCLBoolean> value = As<IOCLBoolean>(condition->Evaluate());
  if (!value) throw EIntfCastError("Interface not supported");
  return value;
}

}  // namespace

// Leaves position_ alone, so a full run neither starts from nor disturbs the place where Step
// stands.
Ref<IOCLAny> TZudazStatements::Execute() {
  for (const Ref<IZudazStatement>& item : items_)
    if (Ref<IOCLAny> result = item->Execute()) return result;
  return {};
}

Ref<IOCLAny> TZudazStatements::Step() {
  if (position_ < 0 || position_ >= Count()) return {};
  Ref<IOCLAny> result = items_[static_cast<size_t>(position_)]->Execute();
  // Set only after the item has returned: an item that raises stays the next one to run. With
  // three items, a value from item 0 moves the position to 3, and later steps deliver nothing.
  position_ = result ? Count() : position_ + 1;
  return result;
}

void TZudazStatements::BuildProgram(const Ref<IZudazProgram>& program) {
  // A list adds no instruction of its own; nested lists flatten into the same program.
  for (const Ref<IZudazStatement>& item : items_) item->BuildProgram(program);
}

Ref<IZudazStatement> TZudazStatements::GetItem(int index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

void TZudazStatements::AddAll(const Ref<IZudazStatements>& other) {
  // Counted first: a list appended to itself doubles once.
  const int n = other->Count();
  for (int i = 0; i < n; ++i) Add(other->GetItem(i));
}

Ref<IOCLAny> TZudazLetStatement::Execute() {
  try {
    Ref<IOCLAny> value = value_->Evaluate();
    // Assigned before the check below, so in strict mode a mismatched value is still in the
    // variable when the exception leaves; the lenient path overwrites it.
    variable_->SetValue(value);
    if (value && value->IsDefined()) {
      Ref<ZudazTypes::IZudazType> declared = variable_->GetType();
      // A variable without a declared type counts as no collection.
      const bool collection = declared && declared->IsCollection();
      if (value->IsCollection() != collection) throw EZudazException("collection type mismatch on assignment");
    }
  } catch (const Exception& e) {
    Zudaz::ZudazTraceException("Let statement", e);
    if (StrictStatements()) throw;
    variable_->SetValue(UndefinedFor(e));
  }
  return {};
}

void TZudazLetStatement::BuildProgram(const Ref<IZudazProgram>& program) {
  program->Add(Ref<IZudazInstruction>(new TZudazStatementInstruction(Self())));
}

Ref<IOCLAny> TZudazConcludeStatement::Execute() {
  try {
    return value_->Evaluate();
  } catch (const Exception& e) {
    if (StrictStatements()) throw;
    // The undefined value is not an empty Ref, so the enclosing list still ends here.
    return UndefinedFor(e);
  }
}

void TZudazConcludeStatement::BuildProgram(const Ref<IZudazProgram>& program) {
  program->Add(Ref<IZudazInstruction>(new TZudazStatementInstruction(Self())));
}

Ref<IOCLAny> TZudazIfStatement::Execute() {
  // Evaluated outside any try: a failing condition raises under either policy.
  switch (EvaluateCondition(condition_)->GetValue()) {
    case ZudazTypes::oclTrue:
      return then_->Execute();
    case ZudazTypes::oclFalse:
      return else_->Execute();
    default:
      if (StrictStatements()) throw EZudazException("undefined conditional");
      return TOCLUndefined::CreateWithMessage("undefined conditional");
  }
}

void TZudazIfStatement::BuildProgram(const Ref<IZudazProgram>& program) {
  // Target 0 is a placeholder. With one instruction in each part and an empty program, the order
  // is 0 branch-if-false, 1 then, 2 branch, 3 else; toElse becomes 3 and toEnd 4.
  Ref<TZudazBranchIfFalseInstruction> toElse(new TZudazBranchIfFalseInstruction(condition_, 0));
  toElse->SetLine(GetLine());
  program->Add(Ref<IZudazInstruction>(toElse.get()));
  then_->BuildProgram(program);
  Ref<TZudazBranchInstruction> toEnd(new TZudazBranchInstruction(0));
  toEnd->SetLine(else_->GetLine() - 1);
  program->Add(Ref<IZudazInstruction>(toEnd.get()));
  // Read after toEnd was added, so a false condition lands behind that branch.
  toElse->SetTarget(program->Count());
  else_->BuildProgram(program);
  toEnd->SetTarget(program->Count());
}

TZudazStatementInstruction::TZudazStatementInstruction(Ref<IZudazStatement> statement)
    : statement_(std::move(statement)) {
  SetLine(statement_->GetLine());
}

Ref<IOCLAny> TZudazBranchInstruction::Execute(const Ref<IZudazProgram>& program) {
  // A negative target is resolved at run time, against the finished program's count.
  program->SetPosition(target_ < 0 ? program->Count() : target_);
  return {};
}

Ref<IOCLAny> TZudazBranchIfFalseInstruction::Execute(const Ref<IZudazProgram>& program) {
  if (EvaluateCondition(condition_)->ToBoolean()) return {};
  return TZudazBranchInstruction::Execute(program);
}

}  // namespace ZudazExpr
