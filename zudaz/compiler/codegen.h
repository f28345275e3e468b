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
  void GeneratePropertyRef(const Ref<IRTTIPropertyRef>& ref);
  void GenerateConditional(const Ref<IRTTIConditional>& conditional);
  void GenerateTuple(const Ref<IRTTITupleValue>& tuple, const Ref<IRTTIClass>& expected);
  void GenerateCollection(const Ref<IRTTICollectionValue>& collection, const Ref<IRTTIClass>& expected);
  void GenerateIterator(const Ref<IRTTICollectionMethod>& call);
  void StartFrame();

  TZudazVM& vm_;
  TZudazGenState& gen_;
};

// The generator as the machine calls it.
void GenerateZudazCode(TZudazVM& vm, const Ref<IRTTIGlobals>& globals);

// A node for error messages: "<nil>", "Unknown Class", or its class name
// and " as " the registry's name of the node's interface.
std::string DescribeNode(const Ref<IRTTIValue>& node);
