/*
 * Turns a tree of typed expression nodes into instructions for the stack-based VM. Compile emits
 * the program's frame first and then the bodies of the methods it calls, which may queue further
 * methods. Generate picks the emitter for a node by the interfaces it supports, and the emitters
 * call Generate again for their operands. A variable's frame offset is stored in its own property
 * node, while gen_.Scope and scopeIndex_ decide whether it can be reached. Addresses and frame
 * sizes not yet known at emission are patched into the instruction afterwards.
 */
#include "zudaz/compiler/codegen.h"

#include "platform/sysutils.h"
#include "zudaz/compiler/typing.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/symbols/rttitext.h"

namespace {
// Being noreturn, it can end a branch of a function that must return a value, as in InterfaceIdOf.
[[noreturn]] void Fail(const std::string& message) { throw EOCLException(message); }

Ref<IRTTIClass> ValueTypeOf(const Ref<IRTTIValue>& node) { return node ? node->GetValueType() : nullptr; }

int32_t ListCount(const Ref<IRTTIElementList>& list) { return list ? list->Count() : 0; }

// Gives null if the element is not a value. The list itself must not be null; callers loop up to
// ListCount, which is 0 for a null list.
Ref<IRTTIValue> ValueAt(const Ref<IRTTIElementList>& list, int32_t index) {
  return Supports<IRTTIValue>(list->Get(index));
}

// Throws EConvertError, not the EOCLException of Fail, if the text is no integer or doesn't fit in
// 64 bits.
int64_t ReadInteger(const std::string& text) {
  int64_t value = 0;
  if (!TryStrToInt64(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}
}  // namespace

// Names a node for error messages. It accepts null, so a failure caused by a missing node can
// still be reported.
std::string DescribeNode(const Ref<IRTTIValue>& node) {
  if (!node) return "<nil>";
  TObject* object = ObjectOfInterface(node);
  if (!object) return "Unknown Class";
  return object->ClassName() + " as " + OCLClassRegistry().InterfaceNameOfGUID(IRTTIValue::IID);
}

void GenerateZudazCode(TZudazVM& vm, const Ref<IRTTIGlobals>& globals) { TZudazCodeGenerator(vm).Compile(globals); }

// Begins a frame with only Self in scope. Compile calls it for the program and
// GeneratePendingMethods for each method with a body of its own, so the counters here are per
// frame.
void TZudazCodeGenerator::StartFrame(const Ref<IRTTIProperty>& self) {
  gen_.LocalCount = 0;
  gen_.MaxLocals = 0;
  vm_.AllocLocal();  // local 0 is never given out
  // scopeIndex_ keeps its entries from earlier frames. Visible rejects them, because it also
  // compares the variable found at the index.
  gen_.Scope.clear();
  self_ = self;
  Declare(self);
}

void TZudazCodeGenerator::Declare(const Ref<IRTTIProperty>& variable) {
  // Taken before the push: with 3 variables in scope the new one gets index 3, the place it is
  // about to fill.
  scopeIndex_[variable.get()] = gen_.Scope.size();
  vm_.PushScope(variable);
}

// Drops the variables declared since Scope had this size. Callers save the size before their first
// Declare.
void TZudazCodeGenerator::Undeclare(size_t size) { gen_.Scope.resize(size); }

bool TZudazCodeGenerator::Visible(const Ref<IRTTIProperty>& variable) const {
  auto it = scopeIndex_.find(variable.get());
  // The index alone is not enough. If a variable at index 3 goes out of scope and another one
  // takes index 3, the old entry is in range again, and only the comparison shows that it is
  // stale.
  return it != scopeIndex_.end() && it->second < gen_.Scope.size() && gen_.Scope[it->second] == variable;
}

// The program must be generated before the methods, because its calls are what fills the list of
// pending methods.
void TZudazCodeGenerator::Compile(const Ref<IRTTIGlobals>& globals) {
  Ref<IRTTIProperty> self(new TRTTIProperty("Self"));
  // The same layout as a method without parameters: Self at -(0 + 2) = -2, and T_EXIT(1) below for
  // Self alone.
  self->SetLocalOffset(-2);
  StartFrame(self);
  T_ENTER* enter = vm_.Emit<T_ENTER>();
  enter->ProgramFrame = true;

  // The front end hands the program's value to the Main package as its main block.
  Ref<IRTTIPackage> main = globals ? globals->GetMainPackage() : nullptr;
  Ref<IRTTIElementList> block = main ? main->GetMainBlock() : nullptr;
  if (ListCount(block) > 1) Fail("main block holds " + std::to_string(block->Count()) + " statements, not one");
  if (ListCount(block) == 1) {
    Ref<IRTTIValue> program = ValueAt(block, 0);
    if (!program) Fail("undefined value " + DescribeNode(program));
    Generate(program, program->GetValueType());
  } else {
    // A missing or empty main block still yields a value, null.
    vm_.Emit<T_NULL>();
  }
  // The frame size is known only now, after the whole body has taken its locals, so it is filled
  // into the T_ENTER emitted at the start.
  enter->Size = gen_.MaxLocals;
  vm_.Emit<T_EXIT>(1);
  // Cleared before the methods are generated. A program without a block can leave scope 0 to the
  // first block of a method, and its locals must not be recorded as program locals.
  programFrame_ = false;
  GeneratePendingMethods();
}

// Emits code for one node and, through the emitters, for its whole subtree. The expected class
// matters only to tuples and collections, which are built as that class; other nodes ignore it.
void TZudazCodeGenerator::Generate(const Ref<IRTTIValue>& node, const Ref<IRTTIClass>& expected) {
  // Generation recurses per level of the tree: bounded by the readers' limit.
  if (depth_ >= kMaxModelNesting) Fail("expression nests deeper than " + std::to_string(kMaxModelNesting) + " levels");
  ++depth_;
  // Lowers the depth on each way out, the many early returns as well as a thrown error.
  struct TLeave {
    int32_t& depth;
    ~TLeave() { --depth; }
  } leave{depth_};
  // Recorded before the node's code is generated, so a parent's entry comes ahead of those of its
  // children.
  if (node && gen_.DebugList)
    if (Ref<IRTTIDebugInfo> info = node->GetDebugInfo()) gen_.DebugList->push_back(info);

  // The first interface that matches decides, so the order of these tests counts for a node that
  // supports more than one. A class literal is tried before a plain literal.
  if (Ref<IRTTIStatements> block = Supports<IRTTIStatements>(node)) return GenerateBlock(block);
  if (Supports<IRTTIClassLiteral>(node)) {
    vm_.Emit<T_CCONST>(node->GetValueType());
    return;
  }
  if (Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(node)) return GenerateLiteral(literal);
  if (Ref<IRTTIMethodCall> call = Supports<IRTTIMethodCall>(node)) return GenerateCall(call);
  if (Ref<IRTTIPropertyRef> ref = Supports<IRTTIPropertyRef>(node)) return GeneratePropertyRef(ref);
  if (Ref<IRTTIConditional> conditional = Supports<IRTTIConditional>(node)) return GenerateConditional(conditional);
  if (Ref<IRTTITupleValue> tuple = Supports<IRTTITupleValue>(node)) return GenerateTuple(tuple, expected);
  if (Ref<IRTTICollectionValue> collection = Supports<IRTTICollectionValue>(node))
    return GenerateCollection(collection, expected);
  if (Ref<IRTTICollectionMethod> iterator = Supports<IRTTICollectionMethod>(node)) return GenerateIterator(iterator);
  if (Supports<IRTTIFactory>(node)) {
    vm_.Emit<T_FACTORY>(node->GetValueType());
    return;
  }
  Fail("undefined value " + DescribeNode(node));
}

// Emits the declared variables in order, each one's value followed by its store, and then the
// block's result, or null if it has none.
void TZudazCodeGenerator::GenerateBlock(const Ref<IRTTIStatements>& block) {
  // Numbers blocks in the order they are entered. Scope 0 keeps plain variable names; the others
  // get a prefix, so x in scope 2 is named $SCOPE2.x.
  const int32_t scope = gen_.ScopeCounter++;
  const int32_t localCount = gen_.LocalCount;
  const size_t scopeSize = gen_.Scope.size();
  Ref<IRTTIElementList> declaratives = block->GetDeclaratives();
  for (int32_t i = 0, n = ListCount(declaratives); i < n; ++i) {
    Ref<IRTTIProperty> variable = Supports<IRTTIProperty>(declaratives->Get(i));
    if (!variable) continue;
    const int32_t offset = vm_.AllocLocal();
    variable->SetLocalOffset(offset);
    // Visible by name from here on; a reference the compiler bound to an
    // outer variable of the same name still reaches that one.
    Declare(variable);
    // Remembers the slots of the program's outermost variables, so that GenerateVariable can reach
    // them from a method body, which runs in another frame.
    if (scope == 0 && programFrame_) programLocals_[variable.get()] = offset;
    Generate(variable->GetPropertyValue(), variable->GetPropertyType());
    const std::string& name = variable->GetName();
    vm_.Emit<T_LOCALVAR>(scope == 0 ? name : "$SCOPE" + std::to_string(scope) + "." + name);
    vm_.Emit<T_STL>(offset);
  }
  if (Ref<IRTTIValue> result = block->GetReturnValue())
    Generate(result, result->GetValueType());
  else
    vm_.Emit<T_NULL>();
  Undeclare(scopeSize);
  // Gives the slots back, so the next block in this frame can use them again. MaxLocals is not
  // lowered, as the frame must fit the largest use.
  gen_.LocalCount = localCount;
}

void TZudazCodeGenerator::GenerateLiteral(const Ref<IRTTILiteral>& literal) {
  Ref<IRTTIClass> cls = literal->GetValueType();
  const std::string text = literal->GetValueText();
  // A literal without a class is treated as ckClass and so ends in the failure below.
  switch (cls ? cls->GetClassKind() : ckClass) {
    case ckAny:
      if (text == "null")
        vm_.Emit<T_NULL>();
      else
        vm_.Emit<T_CCONST>(cls);
      return;
    case ckString:
      vm_.Emit<T_SCONST>(text);
      return;
    case ckInteger:
      vm_.Emit<T_ICONST>(ReadInteger(text));
      return;
    case ckReal:
      vm_.Emit<T_RCONST>(RealValueOf(literal));  // the binary value: a folded constant stays exact
      return;
    case ckBoolean:
      vm_.Emit<T_BCONST>(StringToExtendedBoolean(text));
      return;
    default:
      // A literal of a collection or model kind has no value to push.
      Fail("undefined value " + DescribeNode(literal) + " (literal of class " + (cls ? cls->GetName() : "<nil>") +
           ")");
  }
}

// Emits the receiver, then the arguments from left to right, then the call itself. A method not
// already bound to the node is looked up by name and arguments in the receiver's class.
void TZudazCodeGenerator::GenerateCall(const Ref<IRTTIMethodCall>& call) {
  Ref<IRTTIValue> receiver = call->GetClassRef();
  Ref<IRTTIClass> receiverClass;
  if (receiver) {
    receiverClass = receiver->GetValueType();
    Generate(receiver, receiverClass);
  } else {
    // A call without a receiver is made on Self.
    assert(self_ && "Self is always in scope");
    receiverClass = self_->GetPropertyType();
    vm_.Emit<T_LDL>(self_->GetLocalOffset());
  }

  Ref<IRTTIElementList> args = call->GetParams();
  Ref<IRTTIMethod> method = call->GetMethod();
  if (!method && receiverClass) method = receiverClass->ResolveMember(call->GetName(), args);
  // A chain of one binary operator (typing.cpp) read back from a model file:
  // the method takes its first argument.
  if (!method && receiverClass && ListCount(args) > 1) {
    Ref<IRTTIElementList> first(new TRTTIElementList);
    first->Add(args->Get(0));
    method = receiverClass->ResolveMember(call->GetName(), first);
    // Only a method with exactly one parameter can be applied term by term, so any other match is
    // dropped.
    if (method && ListCount(method->GetParams()) != 1) method = nullptr;
  }
  if (!method) Fail("unresolved method call " + call->GetName() + " on " + DescribeNode(call));

  Ref<IRTTIElementList> params = method->GetParams();
  const int32_t argCount = ListCount(args);
  // For a + b + c the receiver is a and the arguments are b and c. The code emitted is a, b, call,
  // c, call, which computes (a + b) + c.
  if (params->Count() == 1 && argCount > 1) {
    // The chain folded from the left, one call per term: the receiver of
    // each further call is the last one's result.
    Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(0));
    for (int32_t i = 0; i < argCount; ++i) {
      Generate(ValueAt(args, i), param ? param->GetPropertyType() : nullptr);
      EmitCall(call, method, receiverClass, 1);
      // EmitCall chooses the instruction by the receiver's class, so the class must follow the
      // result: after an integer receiver yields a real, the next call is made on a real.
      receiverClass = method->GetResultType();
    }
    return;
  }
  for (int32_t i = 0; i < argCount; ++i) {
    // Arguments beyond the declared parameters are generated with no expected class.
    Ref<IRTTIProperty> param = i < params->Count() ? Supports<IRTTIProperty>(params->Get(i)) : nullptr;
    Generate(ValueAt(args, i), param ? param->GetPropertyType() : nullptr);
  }
  EmitCall(call, method, receiverClass, argCount);
}

// Picks the instruction for a call whose operands are already emitted. The order matters: the two
// methods with instructions of their own come first, then methods with a body, then arithmetic,
// and last any other native slot.
void TZudazCodeGenerator::EmitCall(const Ref<IRTTIMethodCall>& call, const Ref<IRTTIMethod>& method,
                                   const Ref<IRTTIClass>& receiverClass, int32_t argCount) {
  Ref<IRTTIElementList> params = method->GetParams();
  const std::string name = method->GetName();
  if (name == "oclAsType" && params->Count() == 1) {
    vm_.Emit<T_ASTYPE>();
  } else if (name == "oclIsDefined" && params->Count() == 0) {
    vm_.Emit<T_ISDEFINED>();
  } else if (method->GetResultValue()) {
    // The current code count is passed as the address because the T_CALL emitted next will stand
    // there.
    GetCallInstruction(method, vm_.CodeCount(), receiverClass);
  } else if (TZudazArithmetic operation;
             T_ARITHMETIC::OperationOf(receiverClass, method->GetSlotIndex(), operation) &&
             argCount == T_ARITHMETIC::ArgumentsOf(operation)) {
    // The arithmetic instruction is given the ordinary native call as well, built for the same
    // method, slot and receiver class.
    vm_.Emit<T_ARITHMETIC>(operation, std::make_unique<T_NATIVE_METHOD>(false, name, argCount, method->GetResultType(),
                                                                        method->GetSlotIndex(), receiverClass));
  } else if (method->GetSlotIndex() > 0) {
    vm_.Emit<T_NATIVE_METHOD>(name == "oclIsDefined", name, argCount, method->GetResultType(),
                              method->GetSlotIndex(), receiverClass);
  } else {
    Fail("method " + name + " has neither a body nor a slot (" + DescribeNode(call) + ")");
  }
}

// Emits a call to a method whose body may not exist yet. Until it does, the calls form a chain
// through their targets: with calls at 10 and 25, the one at 25 targets 10, the one at 10 holds
// the end mark -1, and Address is 25. Once the body is generated, Address is its entry and calls
// target it directly.
void TZudazCodeGenerator::GetCallInstruction(const Ref<IRTTIMethod>& method, int32_t address,
                                             const Ref<IRTTIClass>& selfClass) {
  // A reference into the map: a method met for the first time has a null entry here, which is then
  // filled in place.
  TMethodDetail*& detail = details_[method.get()];
  if (!detail) {
    auto created = std::make_unique<TMethodDetail>();
    created->Method = method;
    // The body is generated once per method, so Self has the class of the first call's receiver
    // for all calls.
    created->SelfClass = selfClass;
    detail = created.get();
    gen_.MethodDetails.push_back(std::move(created));
    // MethodDetails owns the detail; the pending list and the map hold plain pointers to it.
    gen_.PendingMethods.push_back(detail);
  }
  vm_.Emit<T_CALL>(detail->Address);
  if (!detail->Generated) detail->Address = address;
}

// Generating a body can queue more methods, so the loop runs until the list is empty rather than
// over a fixed range. Each method is queued once, when its detail is created.
void TZudazCodeGenerator::GeneratePendingMethods() {
  while (!gen_.PendingMethods.empty()) {
    TMethodDetail* detail = gen_.PendingMethods.back();
    gen_.PendingMethods.pop_back();
    const int32_t entry = vm_.CodeCount();
    // Walks the chain built by GetCallInstruction and points each call at the entry. The next
    // address must be read from Target before it is overwritten.
    for (int32_t address = detail->Address; address != -1;) {
      auto* call = dynamic_cast<T_CALL*>(vm_.CodeAt(address));
      if (!call) Fail("call chain of " + detail->Method->GetName() + " meets no CALL at " + std::to_string(address));
      address = call->Target;
      call->Target = entry;
    }
    // Set before the body is generated, so that a method calling itself gets the real entry and
    // doesn't start a new chain.
    detail->Address = entry;
    detail->Generated = true;

    Ref<IRTTIMethod> method = detail->Method;
    Ref<IRTTIValue> body = method->GetResultValue();
    Ref<IRTTIElementList> params = method->GetParams();
    const int32_t n = params->Count();
    // An external method needs no frame: this one instruction is its whole body and the target of
    // its calls.
    if (Ref<IRTTIPragma> pragma = Supports<IRTTIPragma>(body)) {
      vm_.Emit<T_EXTERNAL_METHOD>(method, n, pragma);
      continue;
    }
    Ref<IRTTIProperty> self(new TRTTIProperty("Self", detail->SelfClass));
    // Self and the arguments lie below the frame in the order they were pushed. With 2 parameters,
    // Self is at -4 and the parameters are at -3 and -2. T_EXIT below gets 3, for the two
    // parameters and Self.
    self->SetLocalOffset(-(n + 2));
    StartFrame(self);
    T_ENTER* enter = vm_.Emit<T_ENTER>();
    for (int32_t i = 0; i < n; ++i) {
      Ref<IRTTIProperty> param = As<IRTTIProperty>(params->Get(i));
      param->SetLocalOffset(-(n + 1) + i);
      Declare(param);
    }
    Generate(body, method->GetResultType());
    enter->Size = gen_.MaxLocals;
    vm_.Emit<T_EXIT>(n + 1);
  }
}

// Loads a variable from the current frame if it is visible there, or else from the program's frame
// if it is one of the program's outermost variables. Bound references go by the identity of the
// variable, not by its name, so an inner variable of the same name doesn't capture them.
void TZudazCodeGenerator::GenerateVariable(const Ref<IRTTIPropertyRef>& ref) {
  const std::string name = ref->GetName();
  if (Ref<IRTTIProperty> variable = ref->GetVariable()) {
    if (Visible(variable)) {
      vm_.Emit<T_LDL>(variable->GetLocalOffset());
      return;
    }
    auto program = programLocals_.find(variable.get());
    if (program != programLocals_.end()) {
      vm_.Emit<T_LDG>(program->second);
      return;
    }
    // The alias a context declaration gives its object is no local: it is
    // Self. A let out of reach is a fault of the tree, not Self.
    if (variable->GetPropertyValue()) Fail("variable " + name + " is not in scope here");
    vm_.Emit<T_LDL>(self_->GetLocalOffset());
    return;
  }
  // A tree without bindings (read from a model file, built by hand): by name.
  Ref<IRTTIProperty> local = name == "Self" ? self_ : vm_.FindLocal(name);
  // A name that matches no local is taken as another name for Self.
  if (!local) local = self_;
  vm_.Emit<T_LDL>(local->GetLocalOffset());
}

void TZudazCodeGenerator::GeneratePropertyRef(const Ref<IRTTIPropertyRef>& ref) {
  const std::string name = ref->GetName();
  Ref<IRTTIValue> receiver = ref->GetClassRef();
  if (!receiver) return GenerateVariable(ref);
  Ref<IRTTIClass> cls = receiver->GetValueType();
  Ref<IRTTIProperty> property;
  if (cls) {
    // The properties must be numbered before the offset is read below.
    cls->NumberProperties();
    property = Supports<IRTTIProperty>(cls->Lookup(name, IRTTIProperty::IID));
  }
  Generate(receiver, cls);
  if (!property) Fail("bad property lookup: " + (cls ? cls->GetName() : std::string("<nil>")) + "." + name);
  Ref<IRTTIClass> type = property->GetPropertyType();
  // The native getter is called only if there is one and the property's type has no type info.
  // Otherwise the value is read by its offset, with the interface expected of it.
  if (property->GetGetterIndex() > 0 && !(type && type->GetTypeInfo()))
    vm_.Emit<T_NATIVE_METHOD>(false, name + ".getter", 0, type, property->GetGetterIndex(), cls);
  else
    vm_.Emit<T_PROPERTY_GET>(property->GetLocalOffset(), InterfaceIdOf(type));
}

// Emits the condition, a branch, the then part, a jump and the else part. With the branch at 5,
// the then part at 6 to 7 and the jump at 8, the else part starts at 9. If it ends at 10,
// ElseAddress is 9, and both EndAddress and the jump's target are 11.
void TZudazCodeGenerator::GenerateConditional(const Ref<IRTTIConditional>& conditional) {
  Generate(conditional->GetCondition(), conditional->GetValueType());
  T_BRFL* branch = vm_.Emit<T_BRFL>();
  Ref<IRTTIValue> thenPart = conditional->GetThenPart();
  Generate(thenPart, ValueTypeOf(thenPart));
  T_BRUN* jump = vm_.Emit<T_BRUN>();
  // Taken after the jump is emitted, so that the else part starts behind it.
  branch->ElseAddress = vm_.CodeCount();
  Ref<IRTTIValue> elsePart = conditional->GetElsePart();
  Generate(elsePart, ValueTypeOf(elsePart));
  jump->Target = branch->EndAddress = vm_.CodeCount();
}

void TZudazCodeGenerator::GenerateTuple(const Ref<IRTTITupleValue>& tuple, const Ref<IRTTIClass>& expected) {
  Ref<IRTTIClass> own = tuple->GetValueType();
  Ref<IRTTIElementList> members = tuple->GetValues();
  const int32_t count = ListCount(members);
  // A tuple class without properties says nothing about the members, so the tuple is then built as
  // its own class, as it is when no class is expected.
  if (expected && (!expected->GetIsTuple() || expected->GetPropertyCount() > 0)) {
    // Built as the declared class: only the members it has are set.
    vm_.Emit<T_CONSTRUCTOR>(expected);
    if (own) own->NumberProperties();
    expected->NumberProperties();
    for (int32_t i = 0; i < count; ++i) {
      Ref<IRTTIProperty> member = Supports<IRTTIProperty>(members->Get(i));
      if (!member) continue;
      // Matched by name, because the same member can have another offset in the declared class
      // than in the tuple's own.
      Ref<IRTTIProperty> target = Supports<IRTTIProperty>(expected->Lookup(member->GetName(), IRTTIProperty::IID));
      // The value of a member the class lacks is not generated at all, so it is never evaluated.
      if (!target) continue;
      Generate(member->GetPropertyValue(), target->GetPropertyType());
      vm_.Emit<T_PROPERTY_SET>(target->GetLocalOffset());
    }
    return;
  }
  vm_.Emit<T_CONSTRUCTOR>(own);
  // Comes before the loop because the stores use the members' own offsets.
  if (own) own->NumberProperties();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IRTTIProperty> member = Supports<IRTTIProperty>(members->Get(i));
    if (!member) continue;
    Generate(member->GetPropertyValue(), member->GetPropertyType());
    vm_.Emit<T_PROPERTY_SET>(member->GetLocalOffset());
  }
}

void TZudazCodeGenerator::GenerateCollection(const Ref<IRTTICollectionValue>& collection,
                                             const Ref<IRTTIClass>& expected) {
  // The declared class wins over the literal's own and also sets the class expected of the
  // elements. An empty collection is the constructor alone.
  Ref<IRTTIClass> cls = expected ? expected : collection->GetValueType();
  vm_.Emit<T_CONSTRUCTOR>(cls);
  Ref<IRTTIClass> elementClass = cls ? cls->GetElementType() : nullptr;
  Ref<IRTTIElementList> elements = collection->GetElements();
  for (int32_t i = 0, n = ListCount(elements); i < n; ++i) {
    Generate(ValueAt(elements, i), elementClass);
    vm_.Emit<T_ADD_ELEMENT>();
  }
}

// Emits the source, the accumulator's first value if there is one, the body as a subroutine, and
// then the operator's instruction, which is given the body's address and the slots of the
// variables.
void TZudazCodeGenerator::GenerateIterator(const Ref<IRTTICollectionMethod>& call) {
  const std::string name = call->GetName();
  Ref<IRTTIValue> source = call->GetClassRef();
  Ref<IRTTIClass> sourceClass = ValueTypeOf(source);
  Generate(source, sourceClass);

  Ref<IRTTIProperty> iterator = call->GetIterator();
  if (!iterator) Fail("iterator call " + name + " without an iterator variable");
  const int32_t iteratorOffset = vm_.AllocLocal();
  iterator->SetLocalOffset(iteratorOffset);
  const size_t scopeSize = gen_.Scope.size();
  // Declared after the source is generated, so the source can't see the iterator, but before the
  // accumulator's value and the body, which can.
  Declare(iterator);

  Ref<IRTTIProperty> accumulator = call->GetAccumulator();
  int32_t accumulatorOffset = -1;
  if (accumulator) {
    accumulatorOffset = vm_.AllocLocal();
    accumulator->SetLocalOffset(accumulatorOffset);
    Declare(accumulator);
    Generate(accumulator->GetPropertyValue(), accumulator->GetPropertyType());
    vm_.Emit<T_STL>(accumulatorOffset);
  }

  // Jumps over the body, which must run only when the operator calls for it. With this jump at 7
  // and the body at 8 to 11, T_RETURN is at 12 and the jump's target is 13.
  T_BRUN* skip = vm_.Emit<T_BRUN>();
  const int32_t body = vm_.CodeCount();
  Ref<IRTTIElementList> bodies = call->GetParams();
  for (int32_t i = 0, n = ListCount(bodies); i < n; ++i) {
    Ref<IRTTIValue> expression = ValueAt(bodies, i);
    Generate(expression, ValueTypeOf(expression));
  }
  vm_.Emit<T_RETURN>(0);
  skip->Target = vm_.CodeCount();

  Ref<IRTTIClass> elementClass = sourceClass ? sourceClass->GetElementType() : nullptr;
  const TRTTIRuntimeClass* sourceImplementation = sourceClass ? sourceClass->GetImplementingClass() : nullptr;
  // The element class's own id, used by collect and iterate. The other operators use
  // InterfaceIdOf, which falls back on an ancestor or the class kind and fails if there is no
  // element class.
  const TGUID ownElementId = elementClass ? elementClass->GetGUID() : TGUID();
  if (name == "select") {
    vm_.Emit<T_SELECT>(sourceClass, InterfaceIdOf(elementClass), iteratorOffset, sourceImplementation, body);
  } else if (name == "reject") {
    vm_.Emit<T_REJECT>(sourceClass, InterfaceIdOf(elementClass), iteratorOffset, sourceImplementation, body);
  } else if (name == "sortedBy") {
    vm_.Emit<T_SORTEDBY>(sourceClass, InterfaceIdOf(elementClass), iteratorOffset, sourceImplementation, body);
  } else if (name == "exists") {
    vm_.Emit<T_EXISTS>(InterfaceIdOf(elementClass), iteratorOffset, body);
  } else if (name == "forAll") {
    vm_.Emit<T_FORALL>(InterfaceIdOf(elementClass), iteratorOffset, body);
  } else if (name == "collect") {
    Ref<IRTTIClass> resultClass = call->GetValueType();
    vm_.Emit<T_COLLECT>(sourceClass, ownElementId, iteratorOffset,
                        resultClass ? resultClass->GetImplementingClass() : nullptr, resultClass, body);
  } else if (name == "iterate") {
    if (!accumulator) Fail("iterate without an accumulator");
    vm_.Emit<T_ITERATE>(accumulatorOffset, ownElementId, iteratorOffset, body);
  } else {
    Fail("undefined collection operator " + name);
  }
  // Out of sight again; their slots stay taken for the rest of the frame.
  Undeclare(scopeSize);
}

// Finds the interface under which values of a class are handled: the class's own id, else that of
// its nearest implemented ancestor, else the one that fits its kind.
TGUID TZudazCodeGenerator::InterfaceIdOf(const Ref<IRTTIClass>& cls) {
  if (!cls) Fail("Internal error: undefined class kind (<nil>)");
  const TGUID own = cls->GetGUID();
  if (own != TGUID()) return own;
  // Only there to receive the second result of the search; the id comes from the class returned.
  const TRTTIRuntimeClass* rc = nullptr;
  if (Ref<IRTTIClass> implemented = NearestImplementedClass(cls->GetAncestor(), rc)) return implemented->GetGUID();
  switch (cls->GetClassKind()) {
    case ckAny:
      return IOCLTuple::IID;
    case ckBag:
      return IOCLBag::IID;
    case ckSequence:
      return IOCLSequence::IID;
    case ckSet:
      return IOCLSet::IID;
    case ckString:
      return IOCLString::IID;
    case ckInteger:
      return IOCLInteger::IID;
    case ckReal:
      return IOCLReal::IID;
    case ckBoolean:
      return IOCLBoolean::IID;
    default:
      Fail("Internal error: undefined class kind (" + cls->GetName() + ")");
  }
}
