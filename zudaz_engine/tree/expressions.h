#pragma once
// The interfaces of a compiled ZUDAZ program: expression nodes that evaluate
// themselves to values, lists of them, statements that run in order and the
// flat instruction form a stepping runner would execute.
//
// The compiler builds the nodes (zudaz_engine/tree/expr.h,
// zudaz_engine/tree/statements.h); a caller evaluates the root:
//
//   Ref<IOCLAny> value = expression->Evaluate();      // never empty
//   Ref<IOCLAny> result = program->Execute();         // empty: no conclusion
//
// The node interfaces extend IZudazExpression virtually, so a node class
// that adds its own interface shares the expression operations of its base.
#include <string>

#include "framework/core/ebobject.h"
#include "zudaz_engine/types/oclintf.h"

namespace ZudazExpressions {

using ZudazTypes::IOCLAny;
using ZudazTypes::IZudazMethod;
using ZudazTypes::IZudazType;

struct IZudazExpression : IInterface {
  static constexpr TGUID IID = MakeGUID("{170E361F-F09A-4662-B3DF-ACCD38DF88CC}");
  using Parent = IInterface;
  // The expression's value; a node raises rather than answer nothing.
  virtual Ref<IOCLAny> Evaluate() = 0;
  // The node object itself, for callers that test a node's class.
  virtual TObject* GetObject() = 0;
  // The static type the compiler gave.
  virtual Ref<IZudazType> GetType() = 0;
  virtual void SetType(const Ref<IZudazType>& type) = 0;
};

// Positions from 0.
struct IZudazExpressionList : IInterface {
  static constexpr TGUID IID = MakeGUID("{7B5661E1-E9E9-43B7-BF3D-48235CFF52C3}");
  using Parent = IInterface;
  // A position outside 0..Count-1 raises EListError.
  virtual Ref<IZudazExpression> GetItem(int index) = 0;
  virtual void Add(const Ref<IZudazExpression>& expression) = 0;
  // Appends the other list's items in their order.
  virtual void AddAll(const Ref<IZudazExpressionList>& other) = 0;
  virtual void Clear() = 0;
  virtual int Count() = 0;
};

// Plain reads and writes of the call's parts; the compiler appends
// arguments through GetArguments after construction.
struct IZudazMethodCall : virtual IZudazExpression {
  static constexpr TGUID IID = MakeGUID("{E13E09C8-1CAB-4CC9-BE4A-86B6D3E6FF52}");
  using Parent = IZudazExpression;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetArguments(const Ref<IZudazExpressionList>& arguments) = 0;
  virtual void SetTarget(const Ref<IZudazExpression>& target) = 0;
  virtual Ref<IZudazExpression> GetTarget() = 0;
  virtual Ref<IZudazMethod> GetMethod() = 0;
  virtual Ref<IZudazType> GetTargetType() = 0;
  virtual std::string GetName() = 0;
  virtual Ref<IZudazExpressionList> GetArguments() = 0;
  virtual void SetMethod(const Ref<IZudazMethod>& method) = 0;
  virtual void SetTargetType(const Ref<IZudazType>& type) = 0;
};

// A member of a tuple literal: a carrier of name and expression, which the
// tuple builder evaluates.
struct IZudazTupleElement : virtual IZudazExpression {
  static constexpr TGUID IID = MakeGUID("{87298265-95BC-4E6D-B0E5-5501C82AF2FF}");
  using Parent = IZudazExpression;
  virtual std::string GetName() = 0;
  virtual Ref<IZudazExpression> GetExpression() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetExpression(const Ref<IZudazExpression>& expression) = 0;
};

struct IZudazTupleRef : virtual IZudazExpression {
  static constexpr TGUID IID = MakeGUID("{97E42C0F-D4D1-47A5-9C70-FAB4DAD58042}");
  using Parent = IZudazExpression;
  virtual std::string GetElementName() = 0;
  virtual void SetElementName(const std::string& name) = 0;
};

struct IZudazInstruction;

// What an instruction list is built into and run against: the runner keeps
// the position of the next instruction, which branches set.
struct IZudazProgram : IInterface {
  static constexpr TGUID IID = MakeGUID("{6FBAC1BA-C784-4857-9955-0C0EF92C7883}");
  using Parent = IInterface;
  virtual void SetPosition(int position) = 0;
  virtual void Add(const Ref<IZudazInstruction>& instruction) = 0;
  virtual int Count() = 0;
};

struct IZudazStatement : IInterface {
  static constexpr TGUID IID = MakeGUID("{03EB4BDB-21C4-4D2F-853F-A560DE0BDAFD}");
  using Parent = IInterface;
  // The source line of the statement's first token.
  virtual int GetLine() = 0;
  virtual void SetLine(int line) = 0;
  // The value the statement delivers; empty when it delivers none (a let,
  // a list without a conclusion), so an enclosing list goes on.
  virtual Ref<IOCLAny> Execute() = 0;
  // One step of a stepping caller: a list runs one item, others Execute.
  virtual Ref<IOCLAny> Step() = 0;
  // Appends the statement's instructions to program.
  virtual void BuildProgram(const Ref<IZudazProgram>& program) = 0;
};

struct IZudazStatements : virtual IZudazStatement {
  static constexpr TGUID IID = MakeGUID("{7E075BAB-F669-4E31-A0C6-56C369B5A628}");
  using Parent = IZudazStatement;
  // A position outside 0..Count-1 raises EListError.
  virtual Ref<IZudazStatement> GetItem(int index) = 0;
  virtual void Add(const Ref<IZudazStatement>& statement) = 0;
  virtual void AddAll(const Ref<IZudazStatements>& other) = 0;
  virtual void Clear() = 0;
  virtual int Count() = 0;
  // The item Step runs next; Count once the list has concluded.
  virtual int GetPosition() = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Reset() = 0;
};

struct IZudazInstruction : IInterface {
  static constexpr TGUID IID = MakeGUID("{42ADE35F-4AEF-4595-9CB2-CC7496DFF8BD}");
  using Parent = IInterface;
  // Runs the instruction; a branch sets program's position. A value ends the run.
  virtual Ref<IOCLAny> Execute(const Ref<IZudazProgram>& program) = 0;
  virtual int GetLine() = 0;
  virtual void SetLine(int line) = 0;
};

}  // namespace ZudazExpressions
