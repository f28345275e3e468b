// Statement lists, let, conclude and if under both error policies, stepping,
// and the instruction layout run by a small program object.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "zudaz_engine/tree/tests/nodes.h"

namespace zudaz_tree_test {
namespace {

// The line defaults to 1 for tests that do not look at line numbers. The statement's constructor
// takes the value before the variable, the reverse of the order here.
Statement Let(const Ref<Zudaz::IZudazVariable>& v, Node value, int line = 1) {
  return Statement(new TZudazLetStatement(line, std::move(value), v));
}
Statement Conclude(Node value, int line = 1) { return Statement(new TZudazConcludeStatement(line, std::move(value))); }
// The result converts to a Statement, so a block can itself be an item of another block or a
// branch of an If.
Ref<IZudazStatements> Block(std::vector<Statement> items, int line = 1) {
  Ref<IZudazStatements> list(new TZudazStatements(line));
  for (Statement& s : items) list->Add(s);
  return list;
}
// Callers write condition, then, else. The constructor wants else, then, condition, so the
// arguments are turned round here; swapping the two branches would still compile, since both have
// the same type.
Statement If(Node condition, Statement thenBranch, Statement elseBranch, int line = 1) {
  return Statement(new TZudazIfStatement(line, std::move(elseBranch), std::move(thenBranch), std::move(condition)));
}

TEST_F(TreeTest, AListEndsAtItsFirstConclusion) {
  // let a = 1 let b = a + 1 b, then a conclusion that never runs
  std::vector<std::string> log;
  const Ref<Zudaz::IZudazVariable> a = Var(Types().Integer);
  const Ref<Zudaz::IZudazVariable> b = Var(Types().Integer);
  // Execution stores 1 in a, then 1 + 1 = 2 in b, and the first Conclude ends the list with b's
  // value. The recording node would leave "after" in the log if the fourth item ran.
  const Ref<IZudazStatements> program = Block({
      Let(a, LitInt(1)),
      Let(b, Two<TZudazGenericAdd>(Load(a), LitInt(1))),
      Conclude(Load(b)),
      Conclude(Node(new TRecordingNode("after", Int(9), log))),
  });
  EXPECT_EQ(Show(program->Execute()), "2");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Show(a->GetValue()), "1");
  // A list without a conclusion delivers nothing, and an enclosing list goes on.
  const Ref<IZudazStatements> outer = Block({Block({Let(a, LitInt(5))}), Conclude(Load(a))});
  EXPECT_EQ(Show(outer->Execute()), "5");
  EXPECT_EQ(Show(Block({Let(a, LitInt(6))})->Execute()), "-");
}

// Each row runs under both policies: (statement, strict) gives the result
// or the exception, and what the variable x holds afterwards.
TEST_F(TreeTest, PolicyTable) {
  const Ref<IZudazType> integer = Types().Integer;
  // Declared outside the table because the rows' lambdas capture it by reference; the loop puts a
  // new variable in it before it calls a row's make.
  Ref<Zudaz::IZudazVariable> x;
  // Building the node raises nothing; the division fails when the node is evaluated. That lets
  // several rows share it, and each run meets the error afresh.
  const Node divByZero = Two<TZudazIDiv>(LitInt(1), LitInt(0));
  const Node sequence(new TZudazCollectionBuilder(Types().Sequence, List({LitInt(1)})));
  struct Row {
    const char* what;
    std::function<Statement()> make;
    const char* lenient;  // result | x afterwards
    const char* strict;
  };
  // Under the lenient policy a failure becomes an undefined value carrying the exception's class
  // and message, which a let stores and a conclude or if delivers. Under the strict one the
  // exception leaves Execute. Two rows stand out: the strict type mismatch still leaves
  // Sequence{1} in x, and a condition that is no Boolean raises EIntfCastError under both
  // policies.
  const Row rows[] = {
      {"let x = 1 div 0; x", [&] { return Statement(Block({Let(x, divByZero), Conclude(Load(x))})); },
       "<undefined> (EDivByZero, Division by zero) | <undefined> (EDivByZero, Division by zero)",
       "!EDivByZero: Division by zero | -"},
      {"let x : Integer = Sequence{1}", [&] { return Let(x, sequence); },
       "- | <undefined> (EZudazException, collection type mismatch on assignment)",
       "!EZudazException: collection type mismatch on assignment | Sequence{1}"},
      {"let x : Integer = undefined", [&] { return Let(x, Load(Var(Types().Any, Undefined("why")))); }, "- | <undefined> (why)",
       "- | <undefined> (why)"},
      {"let x : Integer = 3", [&] { return Let(x, LitInt(3)); }, "- | 3", "- | 3"},
      {"conclude nil variable", [&] { return Conclude(Load(Var(integer))); },
       "<undefined> (EZudazException, Zudaz error: nil variable) | -",
       "!EZudazException: Zudaz error: nil variable | -"},
      {"if unknown then 1 else 2", [&] { return If(Lit(Bool(oclUnknown)), Conclude(LitInt(1)), Conclude(LitInt(2))); },
       "<undefined> (undefined conditional) | -", "!EZudazException: undefined conditional | -"},
      {"if undefined Boolean", [&] { return If(Lit(UndefinedBool()), Conclude(LitInt(1)), Conclude(LitInt(2))); },
       "<undefined> (undefined conditional) | -", "!EZudazException: undefined conditional | -"},
      {"if 1 then", [&] { return If(LitInt(1), Conclude(LitInt(1)), Conclude(LitInt(2))); },
       "!EIntfCastError: Interface not supported | -", "!EIntfCastError: Interface not supported | -"},
      {"if true then 1 div 0: the branch's conclusion decides",
       [&] { return If(Lit(Bool(oclTrue)), Conclude(divByZero), Conclude(LitInt(2))); },
       "<undefined> (EDivByZero, Division by zero) | -", "!EDivByZero: Division by zero | -"},
      {"if false then 1 else 2", [&] { return If(Lit(Bool(oclFalse)), Conclude(LitInt(1)), Conclude(LitInt(2))); },
       "2 | -", "2 | -"},
  };
  for (const Row& r : rows) {
    for (bool strict : {false, true}) {
      // This must come before make, which builds the statement around whatever variable x refers
      // to at that moment. A new variable per run also keeps one policy's result from showing up
      // in the other's.
      x = Var(integer);
      const Statement statement = r.make();
      // Lives until the end of the iteration, so both the run and the reading of x happen under
      // the chosen policy, and the earlier features are back before the next run.
      TStrictScope scope(strict);
      const std::string result = Outcome([&] { return statement->Execute(); });
      const std::string got = result + " | " + Show(x->GetValue());
      EXPECT_EQ(got, strict ? r.strict : r.lenient) << r.what << (strict ? " (strict)" : "");
    }
  }
}

// A failing let leaves a trace entry naming the exception; a failing
// conclusion leaves none; nothing at all while the trace is off.
TEST_F(TreeTest, AFailingLetIsTraced) {
  std::vector<std::string> entries;
  // The hook refers to the local entries, so the previous hook has to be put back before this test
  // returns.
  const TDiagnosticHook previous = SetDiagnosticHook([&](const std::string& text) { entries.push_back(text); });
  const Ref<Zudaz::IZudazVariable> x = Var(Types().Integer);
  const Node divByZero = Two<TZudazIDiv>(LitInt(1), LitInt(0));
  const Statement let = Let(x, divByZero);
  const Statement conclude = Conclude(divByZero);
  TStrictScope lenient(false);
  let->Execute();
  EXPECT_TRUE(entries.empty());
  // From here the let and the conclusion each run once with the trace on. The single entry
  // expected below is therefore the let's.
  const bool was = Zudaz::SetZudazTrace(true);
  let->Execute();
  conclude->Execute();
  Zudaz::SetZudazTrace(was);
  SetDiagnosticHook(previous);
  // An ASSERT, not an EXPECT, because the next line indexes entries[0].
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find("EDivByZero: Division by zero"), std::string::npos) << entries[0];
}

TEST_F(TreeTest, AnIfExpressionDeliversItsBranchConclusion) {
  // Wraps an if statement as an expression node: the conclusion reached inside the chosen block
  // becomes the value of Evaluate.
  auto ifExpression = [](TOCLBool condition) {
    const Statement branches = If(Lit(Bool(condition)), Block({Conclude(LitInt(1))}), Block({Conclude(LitInt(2))}));
    return Node(new TZudazExpressionBlock(branches, Types().Integer));
  };
  EXPECT_EQ(Show(ifExpression(oclTrue)->Evaluate()), "1");
  EXPECT_EQ(Show(ifExpression(oclFalse)->Evaluate()), "2");
  TStrictScope lenient(false);
  const Node unknown = ifExpression(oclUnknown);
  EXPECT_EQ(Show(unknown->Evaluate()), "<undefined> (undefined conditional)");
  // The add does not pass its operand's message on; the result is undefined with a message of its
  // own.
  EXPECT_EQ(Show(Two<TZudazGenericAdd>(unknown, LitInt(1))->Evaluate()), "<undefined> (undefined value in add.)");
}

TEST_F(TreeTest, StepRunsOneItemAtATime) {
  const Ref<Zudaz::IZudazVariable> a = Var(Types().Integer);
  const Ref<IZudazStatements> list = Block({
      Let(a, LitInt(1)),
      Let(a, Two<TZudazGenericAdd>(Load(a), LitInt(1))),
      Let(a, Two<TZudazGenericAdd>(Load(a), LitInt(1))),
      Conclude(Load(a)),
  });
  std::vector<std::string> steps;
  // Each step records the shown result and the position after it. The three lets give "-" at 1, 2
  // and 3, and the conclusion gives "3" at 4. The fifth step finds no item left, gives "-" and
  // leaves the position at 4.
  for (int i = 0; i < 5; ++i) {
    steps.push_back(Show(list->Step()));
    steps.push_back(std::to_string(list->GetPosition()));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"-", "1", "-", "2", "-", "3", "3", "4", "-", "4"}));
  EXPECT_EQ(list->GetPosition(), list->Count());
  // Execute ignores the position; Reset starts stepping over.
  EXPECT_EQ(Show(list->Execute()), "3");
  list->Reset();
  EXPECT_EQ(list->GetPosition(), 0);
  // Position 3 is the conclusion. Its result is 3 without running the lets again, because a still
  // holds the value from Execute; Reset moved the position and left the variable alone.
  list->SetPosition(3);
  EXPECT_EQ(Show(list->Step()), "3");
  // A single statement steps by executing.
  EXPECT_EQ(Show(Conclude(LitInt(8))->Step()), "8");
}

TEST_F(TreeTest, StatementListsAppendAndRefuseOutsidePositions) {
  const Ref<IZudazStatements> list = Block({Conclude(LitInt(1)), Conclude(LitInt(2))});
  // Appending the list to itself must add just the two items it held at the start, giving 1, 2, 1,
  // 2. Position 3 is then the second copy of the conclusion 2, and position 4, equal to the count,
  // is already outside.
  list->AddAll(list);
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(Show(list->GetItem(3)->Execute()), "2");
  EXPECT_THROW(list->GetItem(4), EListError);
  list->Clear();
  EXPECT_EQ(Show(list->Execute()), "-");
}

// Runs instructions from position 0, moving on unless one branched, until
// the end or a value.
class TTestProgram : public Implements<TebInterfacedObject, IZudazProgram> {
 public:
  void SetPosition(int position) override {
    position_ = position;
    // A flag is needed because the position alone cannot tell a branch back to the running
    // instruction from no branch at all.
    jumped_ = true;
  }
  void Add(const Ref<IZudazInstruction>& instruction) override { items_.push_back(instruction); }
  int Count() override { return static_cast<int>(items_.size()); }

  // Stops at the first instruction that delivers a value and returns it; an empty result means go
  // on. The trail is not cleared here, so a caller that runs twice clears it in between.
  Ref<IOCLAny> Run() {
    Ref<IZudazProgram> self(this);
    position_ = 0;
    // A branch ends the run by leaving this range on either side: a target of -1 does it, and so
    // does a target equal to Count.
    while (position_ >= 0 && position_ < Count()) {
      jumped_ = false;
      const int at = position_;
      trail_ += std::to_string(at);
      if (Ref<IOCLAny> result = items_[static_cast<size_t>(at)]->Execute(self)) return result;
      if (!jumped_) position_ = at + 1;
    }
    return {};
  }
  // "B4" for a branch-if-false to 4, "J5" for a branch to 5, "S" for a
  // statement, "I" for a plain instruction; each with "@" and its line.
  std::string Layout() {
    std::string text;
    for (const Ref<IZudazInstruction>& i : items_) {
      // The raw pointer outlives the temporary Ref it came from because items_ still holds the
      // instruction.
      TObject* object = Supports<IebObjectIdentity>(i)->GetObject();
      if (auto* b = dynamic_cast<TZudazBranchIfFalseInstruction*>(object))
        text += "B" + std::to_string(b->GetTarget());
      else if (auto* j = dynamic_cast<TZudazBranchInstruction*>(object))
        text += "J" + std::to_string(j->GetTarget());
      else if (dynamic_cast<TZudazStatementInstruction*>(object))
        text += "S";
      else
        text += "I";
      text += "@" + std::to_string(i->GetLine()) + " ";
    }
    return text;
  }
  // Positions executed, in order and without separators, so it reads unambiguously while programs
  // have at most ten instructions.
  std::string trail_;

 private:
  std::vector<Ref<IZudazInstruction>> items_;
  int position_ = 0;
  bool jumped_ = false;
};

TEST_F(TreeTest, BuildProgramLaysAnIfOutWithBranches) {
  const Ref<Zudaz::IZudazVariable> a = Var(Types().Integer);
  const Ref<Zudaz::IZudazVariable> condition = Var(Types().Boolean);
  // line 10: if c then (11) let a = 1 (12) a else (14) 2 endif
  const Statement program = If(Load(condition), Block({Let(a, LitInt(1), 11), Conclude(Load(a), 12)}, 11),
                               Block({Conclude(LitInt(2), 14)}, 14), 10);
  Ref<TTestProgram> instructions(new TTestProgram);
  program->BuildProgram(Ref<IZudazProgram>(instructions.get()));
  // Position 0 tests the condition and goes to 4, the else part, when it is false. Positions 1 and
  // 2 are the then part, and 3 jumps over the else part to 5, one past the end.
  EXPECT_EQ(instructions->Layout(), "B4@10 S@11 S@12 J5@13 S@14 ");

  condition->SetValue(Bool(oclTrue));
  EXPECT_EQ(Show(instructions->Run()), "1");
  // The conclusion at 2 delivers a value, so the jump at 3 is not reached.
  EXPECT_EQ(instructions->trail_, "012");
  instructions->trail_.clear();
  condition->SetValue(Bool(oclFalse));
  EXPECT_EQ(Show(instructions->Run()), "2");
  EXPECT_EQ(instructions->trail_, "04");

  // The instruction form has no lenient policy for its condition.
  condition->SetValue(Bool(oclUnknown));
  TStrictScope lenient(false);
  EXPECT_EQ(Outcome([&] { return instructions->Run(); }), "!EZudazException: unknown boolean result");
  EXPECT_EQ(Outcome([&] { return program->Execute(); }), "<undefined> (undefined conditional)");
}

TEST_F(TreeTest, InstructionsOnTheirOwn) {
  Ref<TTestProgram> program(new TTestProgram);
  const Ref<IZudazProgram> asProgram(program.get());
  for (int i = 0; i < 3; ++i) program->Add(Ref<IZudazInstruction>(new TZudazInstruction));
  const Ref<IZudazInstruction> toEnd(new TZudazBranchInstruction(-1));
  const Ref<IZudazInstruction> toOne(new TZudazBranchInstruction(1));
  // Sits at position 3 after three plain instructions, hence the trail "0123".
  program->Add(toEnd);
  EXPECT_EQ(program->Run().get(), nullptr);
  EXPECT_EQ(program->trail_, "0123");
  // A branch acts through SetPosition and delivers no value, which is what lets Run carry on.
  EXPECT_EQ(Show(toOne->Execute(asProgram)), "-");
  EXPECT_EQ(Show(Ref<IZudazInstruction>(new TZudazInstruction)->Execute(asProgram)), "-");
  EXPECT_EQ(Ref<IZudazInstruction>(new TZudazInstruction)->GetLine(), 0);
  const Ref<IZudazInstruction> statement(new TZudazStatementInstruction(Conclude(LitInt(4), 7)));
  EXPECT_EQ(statement->GetLine(), 7);
  EXPECT_EQ(Show(statement->Execute(asProgram)), "4");
  const Ref<IZudazInstruction> notBoolean(new TZudazBranchIfFalseInstruction(LitInt(1), 0));
  EXPECT_THROW(notBoolean->Execute(asProgram), EIntfCastError);
}

TEST_F(TreeTest, ALongListRunsAndIsFreedItemByItem) {
  // Starts at 0 because the first let reads the variable, and loading a nil variable is an error.
  const Ref<Zudaz::IZudazVariable> a = Var(Types().Integer, Int(0));
  const Node one = LitInt(1);
  Ref<IZudazStatements> list(new TZudazStatements(1));
  for (int i = 0; i < 200000; ++i) list->Add(Let(a, Two<TZudazGenericAdd>(Load(a), one)));
  list->Add(Conclude(Load(a)));
  EXPECT_EQ(Show(list->Execute()), "200000");
  // Drops the test's reference to the list, so its 200001 statements are released here, before the
  // variable is read again.
  list = nullptr;
  // Trees sharing the variable and the literal are gone; the variable keeps its value.
  EXPECT_EQ(Show(a->GetValue()), "200000");
}

}  // namespace
}  // namespace zudaz_tree_test
