#pragma once
// The expression tree: the typed nodes the compiler builds, the model files
// store and the code generator compiles, with the debug record the
// compiler attaches to them. Every node is a symbol element whose
// ValueType is the ZUDAZ class of its value; that class may be a
// placeholder carrying only a name until Resolve binds it.
//
//   Ref<IRTTIElementList> args(new TRTTIElementList);
//   args->Add(Ref<IRTTIElement>(new TRTTIIntegerLiteral(root->GetIntegerClass(), 2)));
//   Ref<IRTTIMethodCall> call(new TRTTIMethodCall("abs", root->GetIntegerClass(), nullptr, args, nullptr));
//   call->Resolve(root);   // placeholders in the tree replaced by the root's classes
#include <cstdint>
#include <functional>
#include <string>

#include "zudaz/symbols/rtticlass.h"

// The nesting a part's model-file form has already been counted at (a value
// or an element list), or -1 when it has not.
using TKnownNesting = std::function<int32_t(IInterface* part)>;
// How deep the value's model-file form nests, counted as the model reader
// counts (TModelNestingGuard): its own element, then the deepest part: a
// value part or list one level more, a property (a declaration, an
// iterator) one more for its value. Parts that known answers are not
// visited, so a tree built bottom up is counted once per node.
int32_t ModelNestingOf(const Ref<IRTTIValue>& value, const TKnownNesting& known);

class TRTTIDebugInfo final : public Implements<TebInterfacedObject, IRTTIDebugInfo> {
 public:
  TRTTIDebugInfo(const std::string& sourceFile, int32_t line) : line_(line), sourceFile_(sourceFile) {}
  int32_t GetLine() override { return line_; }
  std::string GetSourceFile() override { return sourceFile_; }
  void SetLine(int32_t line) override { line_ = line; }
  void SetSourceFile(const std::string& fileName) override { sourceFile_ = fileName; }

 private:
  int32_t line_;
  std::string sourceFile_;
};

// ValueType and the element part; the base of every node class.
template <class I>
class TRTTIValueBase : public TRTTIElementBase<I> {
 public:
  explicit TRTTIValueBase(const Ref<IRTTIClass>& valueType, const std::string& name = "")
      : TRTTIElementBase<I>(name), valueType_(valueType) {}
  TRTTIValueBase(TNameOnly, const std::string& name) : TRTTIElementBase<I>(name) {}

  Ref<IRTTIClass> GetValueType() override { return valueType_; }
  void SetValueType(const Ref<IRTTIClass>& cls) override { valueType_ = cls; }

  void Clear() override { valueType_ = nullptr; }
  // An expression's ZUDAZ text is not kept: empty.
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override {
    text.clear();
  }
  // Marks the node resolved and replaces a placeholder ValueType by the
  // class of its name that scope finds; the kinds resolve their parts after.
  void Resolve(const Ref<IRTTIScope>& scope) override {
    TRTTIElementBase<I>::Resolve(scope);
    ResolveClassRef(scope, valueType_);
  }

  // Element part, then "type" when ValueType is set.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // Element part, then "type"; reading makes a placeholder of that name.
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 private:
  Ref<IRTTIClass> valueType_;
};

class TRTTIValue final : public TRTTIValueBase<IRTTIValue> {
 public:
  using TRTTIValueBase::TRTTIValueBase;
};

// Literals keep their value as text in the model files ("value").
class TRTTILiteral : public TRTTIValueBase<IRTTILiteral> {
 public:
  using TRTTIValueBase::TRTTIValueBase;
  // A literal of no particular kind has no value: "" and nothing kept.
  std::string GetValueText() override { return {}; }
  void SetValueText(const std::string& text) override {}

  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;
};

class TRTTIStringLiteral final : public TRTTILiteral {
 public:
  TRTTIStringLiteral(const Ref<IRTTIClass>& valueType, const std::string& text)
      : TRTTILiteral(valueType), text_(text) {}
  TRTTIStringLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  std::string GetValueText() override { return text_; }
  void SetValueText(const std::string& text) override { text_ = text; }
  const std::string& GetText() const { return text_; }

 private:
  std::string text_;
};

class TRTTIIntegerLiteral final : public TRTTILiteral {
 public:
  TRTTIIntegerLiteral(const Ref<IRTTIClass>& valueType, int64_t value) : TRTTILiteral(valueType), value_(value) {}
  TRTTIIntegerLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  std::string GetValueText() override;
  // The whole text as a 64-bit decimal: folded constants outgrow 32 bits.
  void SetValueText(const std::string& text) override;
  int64_t GetValue() const { return value_; }
  void SetValue(int64_t value) { value_ = value; }

 private:
  int64_t value_ = 0;
};

class TRTTIRealLiteral final : public TRTTILiteral {
 public:
  TRTTIRealLiteral(const Ref<IRTTIClass>& valueType, long double value) : TRTTILiteral(valueType), value_(value) {}
  TRTTIRealLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  // 18 significant digits with "."; "NAN", "INF", "-INF".
  std::string GetValueText() override;
  void SetValueText(const std::string& text) override;
  long double GetValue() const { return value_; }
  void SetValue(long double value) { value_ = value; }

 private:
  long double value_ = 0;
};

class TRTTIBooleanLiteral final : public TRTTILiteral {
 public:
  TRTTIBooleanLiteral(const Ref<IRTTIClass>& valueType, TRTTIExtendedBoolean value)
      : TRTTILiteral(valueType), value_(value) {}
  TRTTIBooleanLiteral(const Ref<IRTTIClass>& valueType, bool value)
      : TRTTIBooleanLiteral(valueType, value ? rtti_true : rtti_false) {}
  TRTTIBooleanLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  // "false", "true", "unknown".
  std::string GetValueText() override;
  // StringToExtendedBoolean: "" is unknown, other words raise EConvertError.
  void SetValueText(const std::string& text) override;
  TRTTIExtendedBoolean GetValue() const { return value_; }
  void SetValue(TRTTIExtendedBoolean value) { value_ = value; }

 private:
  TRTTIExtendedBoolean value_ = rtti_unknown;
};

class TRTTINullLiteral final : public TRTTILiteral {
 public:
  explicit TRTTINullLiteral(const Ref<IRTTIClass>& valueType) : TRTTILiteral(valueType) {}
  TRTTINullLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  std::string GetValueText() override { return "null"; }
  void SetValueText(const std::string& text) override {}
};

// An enumeration value: its name is the value, Ordinal its position in the
// enumeration. Importers type it with String, so it behaves as a string.
class TRTTIEnumLiteral final : public TRTTILiteral {
 public:
  TRTTIEnumLiteral(const std::string& name, const Ref<IRTTIClass>& valueType, int32_t ordinal)
      : TRTTILiteral(valueType, name), ordinal_(ordinal) {}
  TRTTIEnumLiteral(TNameOnly, const std::string& name) : TRTTILiteral(kNameOnly, name) {}
  std::string GetValueText() override { return GetName(); }
  void SetValueText(const std::string& text) override { SetName(text); }
  // The name: the one node whose ZUDAZ text is kept.
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override {
    text = GetName();
  }
  int32_t GetOrdinal() const { return ordinal_; }
  void SetOrdinal(int32_t ordinal) { ordinal_ = ordinal; }

 private:
  int32_t ordinal_ = 0;
};

// name: the method's name. The model files keep no Method: the code
// generator finds it again by name and arguments.
class TRTTIMethodCall final : public TRTTIValueBase<IRTTIMethodCall> {
 public:
  TRTTIMethodCall(const std::string& name, const Ref<IRTTIClass>& valueType, const Ref<IRTTIValue>& classRef,
                  const Ref<IRTTIElementList>& params, const Ref<IRTTIMethod>& method)
      : TRTTIValueBase(valueType, name), classRef_(classRef), method_(method), params_(params) {}
  TRTTIMethodCall(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIValue> GetClassRef() override { return classRef_; }
  Ref<IRTTIMethod> GetMethod() override { return method_; }
  Ref<IRTTIElementList> GetParams() override { return params_; }
  void SetClassRef(const Ref<IRTTIValue>& value) override { classRef_ = value; }
  void SetMethod(const Ref<IRTTIMethod>& method) override { method_ = method; }
  void SetParams(const Ref<IRTTIElementList>& params) override { params_ = params; }

  // Drops ValueType and ClassRef and clears the arguments.
  void Clear() override;
  void Resolve(const Ref<IRTTIScope>& scope) override;
  // "classref" always (empty without a receiver), "params" when set.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  Ref<IJSONValue> GetAsJSON() override;

 private:
  Ref<IRTTIValue> classRef_;
  Ref<IRTTIMethod> method_;
  Ref<IRTTIElementList> params_;
};

// name: the property's or variable's name; no ClassRef for a variable.
class TRTTIPropertyRef final : public TRTTIValueBase<IRTTIPropertyRef> {
 public:
  TRTTIPropertyRef(const std::string& name, const Ref<IRTTIClass>& valueType, const Ref<IRTTIValue>& classRef)
      : TRTTIValueBase(valueType, name), classRef_(classRef) {}
  TRTTIPropertyRef(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIValue> GetClassRef() override { return classRef_; }
  void SetClassRef(const Ref<IRTTIValue>& value) override { classRef_ = value; }
  Ref<IRTTIProperty> GetVariable() override { return variable_; }
  void SetVariable(const Ref<IRTTIProperty>& variable) override { variable_ = variable; }

  void Clear() override {
    TRTTIValueBase::Clear();
    variable_ = nullptr;
  }
  void Resolve(const Ref<IRTTIScope>& scope) override;
  // The variable binding is the compile's own: model files keep the name.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  Ref<IJSONValue> GetAsJSON() override;

 private:
  Ref<IRTTIValue> classRef_;
  Ref<IRTTIProperty> variable_;
};

// A class named in an expression; its name text is the literal's value.
class TRTTIClassLiteral final : public TRTTIValueBase<IRTTIClassLiteral> {
 public:
  TRTTIClassLiteral(const Ref<IRTTIClass>& valueType, const std::string& className)
      : TRTTIValueBase(valueType), className_(className) {}
  TRTTIClassLiteral(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  std::string GetValueText() { return className_; }
  void SetValueText(const std::string& text) { className_ = text; }

  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 private:
  std::string className_;
};

// name: the iterator operation ("select", "reject", "exists", "forAll",
// "collect", "iterate", "sortedBy"). Iterator is the loop variable,
// Accumulator the one of "iterate" (its value is the initial value),
// Params the body expressions.
class TRTTICollectionMethod final : public TRTTIValueBase<IRTTICollectionMethod> {
 public:
  TRTTICollectionMethod(const std::string& name, const Ref<IRTTIClass>& valueType, const Ref<IRTTIValue>& classRef,
                        const Ref<IRTTIProperty>& iterator, const Ref<IRTTIProperty>& accumulator,
                        const Ref<IRTTIElementList>& params)
      : TRTTIValueBase(valueType, name),
        accumulator_(accumulator),
        classRef_(classRef),
        iterator_(iterator),
        params_(params) {}
  TRTTICollectionMethod(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIProperty> GetAccumulator() override { return accumulator_; }
  Ref<IRTTIValue> GetClassRef() override { return classRef_; }
  Ref<IRTTIProperty> GetIterator() override { return iterator_; }
  Ref<IRTTIElementList> GetParams() override { return params_; }
  void SetAccumulator(const Ref<IRTTIProperty>& accumulator) override { accumulator_ = accumulator; }
  void SetClassRef(const Ref<IRTTIValue>& value) override { classRef_ = value; }
  void SetIterator(const Ref<IRTTIProperty>& iterator) override { iterator_ = iterator; }
  void SetParams(const Ref<IRTTIElementList>& params) override { params_ = params; }

  void Resolve(const Ref<IRTTIScope>& scope) override;
  // "iterator", "accum" when set, "classref" always, "params" when set.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  Ref<IRTTIProperty> accumulator_;
  Ref<IRTTIValue> classRef_;
  Ref<IRTTIProperty> iterator_;
  Ref<IRTTIElementList> params_;
};

class TRTTIConditional final : public TRTTIValueBase<IRTTIConditional> {
 public:
  TRTTIConditional(const Ref<IRTTIClass>& valueType, const Ref<IRTTIValue>& condition,
                   const Ref<IRTTIValue>& thenPart, const Ref<IRTTIValue>& elsePart)
      : TRTTIValueBase(valueType), condition_(condition), elsePart_(elsePart), thenPart_(thenPart) {}
  TRTTIConditional(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIValue> GetCondition() override { return condition_; }
  Ref<IRTTIValue> GetElsePart() override { return elsePart_; }
  Ref<IRTTIValue> GetThenPart() override { return thenPart_; }
  void SetCondition(const Ref<IRTTIValue>& value) override { condition_ = value; }
  void SetElsePart(const Ref<IRTTIValue>& value) override { elsePart_ = value; }
  void SetThenPart(const Ref<IRTTIValue>& value) override { thenPart_ = value; }

  void Resolve(const Ref<IRTTIScope>& scope) override;
  // "condition", "thenpart", "elsepart", always.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  Ref<IRTTIValue> condition_;
  Ref<IRTTIValue> elsePart_;
  Ref<IRTTIValue> thenPart_;
};

// A block: Declaratives are let variables (properties whose value is the
// initial value) in order, ReturnValue the result (may be absent).
class TRTTIStatements final : public TRTTIValueBase<IRTTIStatements> {
 public:
  TRTTIStatements(const Ref<IRTTIClass>& valueType, const Ref<IRTTIElementList>& declaratives,
                  const Ref<IRTTIValue>& returnValue)
      : TRTTIValueBase(valueType), declaratives_(declaratives), returnValue_(returnValue) {}
  TRTTIStatements(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIElementList> GetDeclaratives() override { return declaratives_; }
  Ref<IRTTIValue> GetReturnValue() override { return returnValue_; }
  void SetDeclaratives(const Ref<IRTTIElementList>& declaratives) override { declaratives_ = declaratives; }
  void SetReturnValue(const Ref<IRTTIValue>& value) override { returnValue_ = value; }

  void Resolve(const Ref<IRTTIScope>& scope) override;
  // "declaratives" always, "returnvalue" when set.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  Ref<IRTTIElementList> declaratives_;
  Ref<IRTTIValue> returnValue_;
};

// Values: one property symbol per member with its value expression;
// ValueType is the tuple's class.
class TRTTITupleValue final : public TRTTIValueBase<IRTTITupleValue> {
 public:
  TRTTITupleValue(const Ref<IRTTIClass>& valueType, const Ref<IRTTIElementList>& values)
      : TRTTIValueBase(valueType), values_(values) {}
  TRTTITupleValue(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIElementList> GetValues() override { return values_; }
  void SetValues(const Ref<IRTTIElementList>& values) override { values_ = values; }

  void Resolve(const Ref<IRTTIScope>& scope) override;
  // "values"; reading makes the tuple's class again from the members.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  Ref<IRTTIElementList> values_;
};

class TRTTICollectionValue final : public TRTTIValueBase<IRTTICollectionValue> {
 public:
  TRTTICollectionValue(const Ref<IRTTIClass>& valueType, const Ref<IRTTIElementList>& elements)
      : TRTTIValueBase(valueType), elements_(elements) {}
  TRTTICollectionValue(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  Ref<IRTTIElementList> GetElements() override { return elements_; }
  void SetElements(const Ref<IRTTIElementList>& elements) override { elements_ = elements; }

  void Resolve(const Ref<IRTTIScope>& scope) override;
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  Ref<IRTTIElementList> elements_;
};

// A new instance of ValueType; no operands.
class TRTTIFactory final : public TRTTIValueBase<IRTTIFactory> {
 public:
  using TRTTIValueBase::TRTTIValueBase;
};

// A method body declared as a pragma: Directive names it ("webservice"),
// Pragmas are its arguments as literals in order.
class TRTTIPragma final : public TRTTIValueBase<IRTTIPragma> {
 public:
  TRTTIPragma(const Ref<IRTTIClass>& valueType, const std::string& directive, const Ref<IRTTIElementList>& pragmas)
      : TRTTIValueBase(valueType), directive_(directive), pragmas_(pragmas) {}
  TRTTIPragma(TNameOnly, const std::string& name) : TRTTIValueBase(kNameOnly, name) {}

  std::string GetDirective() override { return directive_; }
  Ref<IRTTIElementList> GetPragmas() override { return pragmas_; }
  void SetDirective(const std::string& directive) override { directive_ = directive; }
  void SetPragmas(const Ref<IRTTIElementList>& pragmas) override { pragmas_ = pragmas; }

  // "directive", then the "pragmas" child.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

 private:
  std::string directive_;
  Ref<IRTTIElementList> pragmas_;
};
