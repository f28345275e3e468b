#pragma once
// The code generator: turns the type-checked expression tree of a program
// (the main block of the Main package) and every ZUDAZ method it calls,
// transitively, into the instructions of a TZudazVM. Each called method is
// generated once, after the main program; until then its calls form a
// chain through their targets, patched when the method's entry is known.
//
// The compiler's registration installs GenerateZudazCode as the machine's
// generator, so IZudazVM::Compile reaches it without the machine linking
// this library.
#include <string>
#include <unordered_map>

#include "zudaz/vm/instructions.h"

class TZudazCodeGenerator {
 public:
  explicit TZudazCodeGenerator(TZudazVM& vm) : vm_(vm), gen_(vm.Gen()) {}

  void Compile(const Ref<IRTTIGlobals>& globals);
  void Generate(const Ref<IRTTIValue>& node, const Ref<IRTTIClass>& expected);
  // Emits the CALL of method at address, linking it into the method's chain.
  void GetCallInstruction(const Ref<IRTTIMethod>& method, int32_t address, const Ref<IRTTIClass>& selfClass);
  void GeneratePendingMethods();
  // The interface a value of cls is seen through.
  static TGUID InterfaceIdOf(const Ref<IRTTIClass>& cls);

 private:
  void GenerateBlock(const Ref<IRTTIStatements>& block);
  void GenerateLiteral(const Ref<IRTTILiteral>& literal);
  void GenerateCall(const Ref<IRTTIMethodCall>& call);
  // The instruction that calls method on a receiver and argCount arguments
  // already on the stack.
  void EmitCall(const Ref<IRTTIMethodCall>& call, const Ref<IRTTIMethod>& method, const Ref<IRTTIClass>& receiverClass,
                int32_t argCount);
  void GeneratePropertyRef(const Ref<IRTTIPropertyRef>& ref);
  void GenerateConditional(const Ref<IRTTIConditional>& conditional);
  void GenerateTuple(const Ref<IRTTITupleValue>& tuple, const Ref<IRTTIClass>& expected);
  void GenerateCollection(const Ref<IRTTICollectionValue>& collection, const Ref<IRTTIClass>& expected);
  void GenerateIterator(const Ref<IRTTICollectionMethod>& call);
  void GenerateVariable(const Ref<IRTTIPropertyRef>& ref);
  void StartFrame(const Ref<IRTTIProperty>& self);
  // Makes variable visible by name and by symbol in the frame being generated.
  void Declare(const Ref<IRTTIProperty>& variable);
  // Back to the first size entries of the scope.
  void Undeclare(size_t size);
  bool Visible(const Ref<IRTTIProperty>& variable) const;

  TZudazVM& vm_;
  TZudazGenState& gen_;
  Ref<IRTTIProperty> self_;  // of the frame being generated
  bool programFrame_ = true;  // the main program's frame, before the methods
  int32_t depth_ = 0;         // of Generate's recursion
  // Where each declared variable stands in the scope: a variable is visible
  // while that entry of the scope still holds it.
  std::unordered_map<const IRTTIProperty*, size_t> scopeIndex_;
  // The lets of the main block: the program's frame holds them while any
  // method runs, so method bodies reach them there.
  std::unordered_map<const IRTTIProperty*, int32_t> programLocals_;
  std::unordered_map<const IRTTIMethod*, TMethodDetail*> details_;
};

// The generator as the machine calls it.
void GenerateZudazCode(TZudazVM& vm, const Ref<IRTTIGlobals>& globals);

// A node for error messages: "<nil>", "Unknown Class", or its class name
// and " as " the registry's name of the node's interface.
std::string DescribeNode(const Ref<IRTTIValue>& node);
