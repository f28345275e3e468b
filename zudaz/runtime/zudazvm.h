#pragma once
// The interface of a compiled ZUDAZ program. Declared with the values
// because collections run ZUDAZ bodies through it (IOCLCollection.iterate);
// the machine itself is TZudazVM (zudaz/vm/vm.h).
//
//   Ref<IZudazVM> vm = NewZudazVM();
//   vm->Compile(symbolTable, &debugRecords);          // needs the compiler's registration
//   Ref<IOCLAny> result = vm->Execute(patient, results);
#include <cstdint>
#include <vector>

#include "zudaz/runtime/oclintf.h"

// Receives the debug record of every generated node that carries one, in
// generation order.
using TZudazDebugList = std::vector<Ref<IRTTIDebugInfo>>;

struct IZudazVM : IInterface {
  static constexpr TGUID IID = MakeGUID("{DC8C12E5-C307-4829-B9BB-5760248A8D8C}");
  using Parent = IInterface;
  // Runs code from address until control comes back, then pops and answers
  // the value left on the stack. Before any Execute: nothing runs, null.
  virtual Ref<IOCLAny> CallAt(int32_t address) = 0;
  // Runs the program for context; records every let variable and
  // "_Result_" on results (when given). Errors come back as undefined values.
  virtual Ref<IOCLAny> Execute(const Ref<IOCLAny>& context, const Ref<IOCLAny>& results) = 0;
  // Generates the code of globals' Main package; debugList may be null.
  virtual void Compile(const Ref<IRTTIGlobals>& globals, TZudazDebugList* debugList) = 0;
  virtual Ref<IOCLAny> Pop() = 0;
  virtual void Push(const Ref<IOCLAny>& value) = 0;
};
