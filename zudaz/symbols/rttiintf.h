#pragma once
// The ZUDAZ symbol model's interfaces: elements, element lists and stacks,
// scopes, classes, methods, properties, packages, class aliases, package
// lists and the root package, with the expression-node and debug-record
// interfaces the symbols refer to. Every symbol is a counted object handed
// around through these interfaces; symbols reference each other freely, so
// a model's cycles are broken by Clear, never by the counts alone.
//
//   Ref<IRTTIGlobals> root = TRTTIGlobals::Create();        // Main, System, built-ins
//   Ref<IRTTIClass> foo(new TRTTIClass("Foo", root->GetAnyClass()));
//   root->GetMainPackage()->AddMember(foo);
//   Ref<IRTTIClass> found = root->FindClass("Foo");          // foo
//   root->Clear();                                           // frees the cycles
#include <cstdint>
#include <string>

#include "platform/interface.h"

class TStream;
class TXMLNode;
struct IJSONValue;

struct IRTTIClass;
struct IRTTIElementList;
struct IRTTIGlobals;
struct IRTTIMethod;
struct IRTTIPackage;
struct IRTTIProperty;
struct IRTTIScope;
struct IRTTIValue;
struct IRTTIDebugInfo;

// What the value runtime records on the symbols; the symbol model only
// stores and hands back these references.
struct TRTTIInterfaceInfo;  // method information of a runtime value interface
struct TRTTIRuntimeClass;   // a runtime value class
struct TRTTIPropInfo;       // published-property information of a runtime class

enum TRTTIExtendedBoolean : uint8_t { rtti_false, rtti_true, rtti_unknown };

enum TRTTIClassKind : uint8_t {
  ckClass,  // ordinary classes, placeholders
  ckAny,
  ckBag,
  ckSequence,
  ckSet,
  ckString,
  ckInteger,
  ckReal,
  ckBoolean,
};

// Text kinds of GetSourceText: ZUDAZ source, and the interface unit, the
// implementation unit and the method bodies of the model-class skeletons.
enum TRTTITextKind : int32_t { txZudaz = 0, txInterfaceUnit = 1, txImplementationUnit = 2, txMethodBody = 3 };

// The identity of the runtime values' base interface, which a new class
// symbol carries until the class registry records its own.
constexpr TGUID kIRTTIClassInstanceIID = MakeGUID("{0D3A4A0A-3F06-43A8-A84C-4B662DAC55A8}");

struct IRTTIDebugInfo : IInterface {
  static constexpr TGUID IID = MakeGUID("{FBEB0145-D7E0-488C-BBD0-EF9EA2016EAD}");
  using Parent = IInterface;
  // 1-based source line.
  virtual int32_t GetLine() = 0;
  virtual std::string GetSourceFile() = 0;
  virtual void SetLine(int32_t line) = 0;
  virtual void SetSourceFile(const std::string& fileName) = 0;
};

struct IRTTIElement : IInterface {
  static constexpr TGUID IID = MakeGUID("{0A506FDB-EB5C-450B-B812-E402ABBFD384}");
  using Parent = IInterface;
  // Drops the references the element holds, so that cycles can be freed.
  virtual void Clear() = 0;
  virtual bool ConformsTo(const Ref<IRTTIClass>& cls) = 0;
  // visited collects the classes already tested, so cycles end.
  virtual bool DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) = 0;
  // The ZUDAZ declaration, through the framework's log service.
  virtual void Dump() = 0;
  virtual std::string GetAnnotation() = 0;
  virtual Ref<IRTTIDebugInfo> GetDebugInfo() = 0;
  virtual std::string GetName() = 0;
  virtual bool GetResolved() = 0;
  // "ZV_" and the element's GUID in hex groups joined by "_", made once;
  // or the identifier it was read with.
  virtual std::string GetUMLID() = 0;
  // Replaces text. indent: the blanks the caller puts before the first line.
  virtual void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) = 0;
  virtual void Resolve(const Ref<IRTTIScope>& scope) = 0;
  virtual void SetAnnotation(const std::string& text) = 0;
  virtual void SetDebugInfo(const Ref<IRTTIDebugInfo>& info) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetResolved(bool resolved) = 0;
  virtual void CollectClasses(const Ref<IRTTIElementList>& list) = 0;
};

// A typed expression node: what the compiler builds and the code generator compiles.
struct IRTTIValue : IRTTIElement {
  static constexpr TGUID IID = MakeGUID("{2A0B0B49-98D8-4BF5-BD9F-9AC3E30698C5}");
  using Parent = IRTTIElement;
  virtual Ref<IRTTIClass> GetValueType() = 0;
  virtual void SetValueType(const Ref<IRTTIClass>& cls) = 0;
};

// A literal: its value as text, the form the model files store.
struct IRTTILiteral : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{01C0B5B2-A657-44A7-948F-DB0FF07343C3}");
  using Parent = IRTTIValue;
  virtual std::string GetValueText() = 0;
  // Raises EConvertError for text that is no value of the literal's kind.
  virtual void SetValueText(const std::string& text) = 0;
};

// A call of a method; no ClassRef for a call on the implicit Self.
struct IRTTIMethodCall : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{584B66A8-95DE-4299-B99D-CBEAEF7EC4B4}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIValue> GetClassRef() = 0;
  virtual Ref<IRTTIMethod> GetMethod() = 0;
  virtual Ref<IRTTIElementList> GetParams() = 0;
  virtual void SetClassRef(const Ref<IRTTIValue>& value) = 0;
  virtual void SetMethod(const Ref<IRTTIMethod>& method) = 0;
  virtual void SetParams(const Ref<IRTTIElementList>& params) = 0;
};

// A property of ClassRef's value, or without ClassRef a variable.
struct IRTTIPropertyRef : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{37BFEC7F-BD60-4C30-824F-E87AEE3DC978}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIValue> GetClassRef() = 0;
  virtual void SetClassRef(const Ref<IRTTIValue>& value) = 0;
  // Without ClassRef: the variable (let, parameter, iterator variable) the
  // compiler bound the name to, so that code is generated for that symbol
  // and not for whatever the name means where the code runs. Null when
  // unknown (trees read from model files): then the name stands.
  virtual Ref<IRTTIProperty> GetVariable() = 0;
  virtual void SetVariable(const Ref<IRTTIProperty>& variable) = 0;
};

// A class named in an expression; ValueType is the class itself.
struct IRTTIClassLiteral : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{576D011C-E710-429E-9341-935F37CA73C4}");
  using Parent = IRTTIValue;
};

// An iterator call ("select", "collect", "iterate" ...) over ClassRef's collection.
struct IRTTICollectionMethod : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{B400DD58-DA87-441E-B50C-97FDC99A531F}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIProperty> GetAccumulator() = 0;
  virtual Ref<IRTTIValue> GetClassRef() = 0;
  virtual Ref<IRTTIProperty> GetIterator() = 0;
  virtual Ref<IRTTIElementList> GetParams() = 0;
  virtual void SetAccumulator(const Ref<IRTTIProperty>& accumulator) = 0;
  virtual void SetClassRef(const Ref<IRTTIValue>& value) = 0;
  virtual void SetIterator(const Ref<IRTTIProperty>& iterator) = 0;
  virtual void SetParams(const Ref<IRTTIElementList>& params) = 0;
};

struct IRTTIConditional : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{A7C7F7F5-387B-46D6-B6C5-91AF95C6A1D1}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIValue> GetCondition() = 0;
  virtual Ref<IRTTIValue> GetElsePart() = 0;
  virtual Ref<IRTTIValue> GetThenPart() = 0;
  virtual void SetCondition(const Ref<IRTTIValue>& value) = 0;
  virtual void SetElsePart(const Ref<IRTTIValue>& value) = 0;
  virtual void SetThenPart(const Ref<IRTTIValue>& value) = 0;
};

// A block: let variables (properties with their initial values), then the result.
struct IRTTIStatements : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{ACACA61E-3367-4896-AB57-9063D4040973}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIElementList> GetDeclaratives() = 0;
  virtual Ref<IRTTIValue> GetReturnValue() = 0;
  virtual void SetDeclaratives(const Ref<IRTTIElementList>& declaratives) = 0;
  virtual void SetReturnValue(const Ref<IRTTIValue>& value) = 0;
};

// Tuple{...}: one property symbol per member, each with its value expression.
struct IRTTITupleValue : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{92EA4767-671D-4419-B4E1-076B81AC11C3}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIElementList> GetValues() = 0;
  virtual void SetValues(const Ref<IRTTIElementList>& values) = 0;
};

struct IRTTICollectionValue : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{4A75C5D7-621A-4FD8-A984-3E12F509C1D8}");
  using Parent = IRTTIValue;
  virtual Ref<IRTTIElementList> GetElements() = 0;
  virtual void SetElements(const Ref<IRTTIElementList>& elements) = 0;
};

// A new instance of ValueType made by the runtime.
struct IRTTIFactory : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{1CC11C28-0BDE-4183-9159-D5365A9A0F18}");
  using Parent = IRTTIValue;
};

// A method body declared as a pragma ("webservice"), its arguments as literals.
struct IRTTIPragma : IRTTIValue {
  static constexpr TGUID IID = MakeGUID("{6DBE5B2D-CF63-43D9-84BA-BF27DA76DBEF}");
  using Parent = IRTTIValue;
  virtual std::string GetDirective() = 0;
  virtual Ref<IRTTIElementList> GetPragmas() = 0;
  virtual void SetDirective(const std::string& directive) = 0;
  virtual void SetPragmas(const Ref<IRTTIElementList>& pragmas) = 0;
};

// Ordered element references (nil allowed) with a case-sensitive name
// index in which the newest of equal names comes first.
struct IRTTIElementList : IInterface {
  static constexpr TGUID IID = MakeGUID("{B3A31ED1-4FAB-4E6D-981A-8B3267913002}");
  using Parent = IInterface;
  virtual int32_t Add(const Ref<IRTTIElement>& element) = 0;
  // Clear on every item, then releases them all.
  virtual void Clear() = 0;
  // EListError "List index out of bounds (n)" outside the list, as for
  // Get, GetByNameOrder, Insert (up to Count) and SetItem.
  virtual void Delete(int32_t index) = 0;
  virtual bool Contains(const Ref<IRTTIElement>& element) = 0;
  virtual int32_t Count() = 0;
  virtual Ref<IRTTIElement> FindByName(const std::string& name) = 0;
  virtual Ref<IRTTIElement> FindByUMLID(const std::string& id) = 0;
  virtual Ref<IRTTIElement> Get(int32_t index) = 0;
  virtual bool GetMergeByName() = 0;
  virtual Ref<IRTTIElement> GetByNameOrder(int32_t index) = 0;
  virtual void AddAll(const Ref<IRTTIElementList>& other) = 0;
  virtual void AddUnique(const Ref<IRTTIElement>& element) = 0;
  // By identity; -1 when absent.
  virtual int32_t IndexOf(const Ref<IRTTIElement>& element) = 0;
  virtual void Insert(int32_t index, const Ref<IRTTIElement>& element) = 0;
  // A new list of the items of that name in list order; every item for "".
  virtual Ref<IRTTIElementList> Select(const std::string& name) = 0;
  virtual void GetSourceText(int32_t textKind, bool declaration, std::string& text, const std::string& separator,
                             int32_t indent) = 0;
  // Releases every item without clearing it.
  virtual void ReleaseAll() = 0;
  virtual void ResolveAll(const Ref<IRTTIScope>& scope) = 0;
  // Replaces the item of that name, or appends.
  virtual void Put(const std::string& name, const Ref<IRTTIElement>& element) = 0;
  virtual void SetItem(int32_t index, const Ref<IRTTIElement>& element) = 0;
  virtual void SetMergeByName(bool merge) = 0;
  virtual void Sort() = 0;
};

// The list used as a stack, top at the end. The empty-stack errors are Exception.
struct IRTTIElementStack : IRTTIElementList {
  static constexpr TGUID IID = MakeGUID("{1F807D78-1D37-4BAD-A910-ACF72D95294B}");
  using Parent = IRTTIElementList;
  virtual bool IsEmpty() = 0;
  virtual Ref<IRTTIElement> Pop() = 0;
  virtual void Push(const Ref<IRTTIElement>& element) = 0;
  virtual Ref<IRTTIElement> Top() = 0;
  virtual void SetTop(const Ref<IRTTIElement>& element) = 0;
};

// An element that owns a member list and looks names up in it. The
// interface ids name the kind of member wanted (IRTTIClass::IID ...).
struct IRTTIScope : IRTTIElement {
  static constexpr TGUID IID = MakeGUID("{3992B068-8B56-4F33-AA7B-9C0980180FD8}");
  using Parent = IRTTIElement;
  // False, and nothing added, when Lookup finds the name already.
  virtual bool AddMember(const Ref<IRTTIElement>& element) = 0;
  virtual Ref<IRTTIElementList> GetMembers() = 0;
  virtual Ref<IRTTIElement> Lookup(const std::string& name, const TGUID& iid) = 0;
  virtual Ref<IRTTIElement> FindMember(const std::string& name, const TGUID& iid) = 0;
  virtual Ref<IRTTIElementList> FindMembers(const std::string& name, const TGUID& iid) = 0;
  virtual Ref<IRTTIClass> FindClass(const std::string& name) = 0;
  virtual bool GetOwnsMembers() = 0;
  virtual Ref<IRTTIElementList> LookupAll(const std::string& name, const TGUID& iid) = 0;
  virtual void SetOwnsMembers(bool owns) = 0;
  virtual void SetMembers(const Ref<IRTTIElementList>& members) = 0;
};

struct IRTTIClass : IRTTIScope {
  static constexpr TGUID IID = MakeGUID("{D06A11DC-FAB6-48E5-B322-F61BBE794462}");
  using Parent = IRTTIScope;
  virtual int32_t NextUniqueID() = 0;
  // The first method of that name (own before inherited) whose parameters
  // take the arguments' value types; nil when none fits.
  virtual Ref<IRTTIMethod> ResolveMember(const std::string& name, const Ref<IRTTIElementList>& arguments) = 0;
  virtual Ref<IRTTIClass> GetAncestor() = 0;
  virtual std::string GetRuntimeName() = 0;
  virtual const TRTTIInterfaceInfo* GetTypeInfo() = 0;
  // Own element type, else the ancestor's.
  virtual Ref<IRTTIClass> GetElementType() = 0;
  virtual Ref<IRTTIElementList> GetEnums() = 0;
  // Own identity of the runtime values, else (when null) the ancestor's.
  virtual TGUID GetGUID() = 0;
  virtual Ref<IRTTIClass> GetImmediateElementType() = 0;
  virtual TRTTIClassKind GetClassKind() = 0;
  virtual const TRTTIRuntimeClass* GetImplementingClass() = 0;
  virtual bool IsGeneric() = 0;
  // Ancestors' properties first; nil outside 0 .. count - 1.
  virtual Ref<IRTTIProperty> GetPropertyByIndex(int32_t index) = 0;
  virtual int32_t GetPropertyCount() = 0;
  // Local offsets 0, 1, 2 ... over the chain, ancestors first; the count.
  virtual int32_t NumberProperties() = 0;
  virtual bool ConformsToClass(const Ref<IRTTIClass>& cls) = 0;
  virtual bool IsCollection() = 0;
  virtual bool GetIsTuple() = 0;
  virtual bool InheritsFrom(const Ref<IRTTIClass>& cls) = 0;
  virtual void SetAncestor(const Ref<IRTTIClass>& ancestor) = 0;
  virtual void SetRuntimeName(const std::string& name) = 0;
  virtual void SetTypeInfo(const TRTTIInterfaceInfo* info) = 0;
  virtual void SetImmediateElementType(const Ref<IRTTIClass>& cls) = 0;
  virtual void SetEnums(const Ref<IRTTIElementList>& enums) = 0;
  virtual void SetGUID(const TGUID& guid) = 0;
  virtual void SetClassKind(TRTTIClassKind kind) = 0;
  virtual void SetImplementingClass(const TRTTIRuntimeClass* cls) = 0;
  virtual void SetIsTuple(bool tuple) = 0;
  // The class, then the closures of its element type and its ancestor.
  virtual void CollectClassClosure(const Ref<IRTTIElementList>& list) = 0;
};

struct IRTTIMethod : IRTTIElement {
  static constexpr TGUID IID = MakeGUID("{AA9140C7-3BE2-4D29-B3B1-5E68980E5F6D}");
  using Parent = IRTTIElement;
  virtual bool GetIsIterator() = 0;
  // Property symbols; never nil.
  virtual Ref<IRTTIElementList> GetParams() = 0;
  virtual Ref<IRTTIClass> GetResultType() = 0;
  virtual Ref<IRTTIValue> GetResultValue() = 0;
  virtual int32_t GetSlotIndex() = 0;
  virtual void SetIsIterator(bool iterator) = 0;
  virtual void SetParams(const Ref<IRTTIElementList>& params) = 0;
  virtual void SetResultType(const Ref<IRTTIClass>& cls) = 0;
  virtual void SetResultValue(const Ref<IRTTIValue>& value) = 0;
  virtual void SetSlotIndex(int32_t slot) = 0;
};

// Properties, parameters and locals.
struct IRTTIProperty : IRTTIElement {
  static constexpr TGUID IID = MakeGUID("{9B16E667-0C2D-4643-AC4B-70792D8E52FF}");
  using Parent = IRTTIElement;
  virtual int32_t GetGetterIndex() = 0;
  virtual int32_t GetLocalOffset() = 0;
  virtual Ref<IRTTIClass> GetPropertyType() = 0;
  virtual Ref<IRTTIValue> GetPropertyValue() = 0;
  virtual const TRTTIPropInfo* GetPropInfo() = 0;
  virtual bool GetFlag() = 0;
  virtual int32_t GetSetterIndex() = 0;
  virtual void SetGetterIndex(int32_t slot) = 0;
  virtual void SetLocalOffset(int32_t offset) = 0;
  virtual void SetPropertyType(const Ref<IRTTIClass>& cls) = 0;
  virtual void SetPropertyValue(const Ref<IRTTIValue>& value) = 0;
  virtual void SetPropInfo(const TRTTIPropInfo* info) = 0;
  virtual void SetFlag(bool flag) = 0;
  virtual void SetSetterIndex(int32_t slot) = 0;
};

struct IRTTIVisitor : IInterface {
  static constexpr TGUID IID = MakeGUID("{79075F1F-B724-4F39-8923-B00DE9CA514D}");
  using Parent = IInterface;
  virtual void VisitPackage(const Ref<IRTTIPackage>& package, void* data) = 0;
};

struct IRTTIPackage : IRTTIScope {
  static constexpr TGUID IID = MakeGUID("{DAAD3583-0CA5-4E4B-A7B9-9A2EFBEB1A9C}");
  using Parent = IRTTIScope;
  // The model-class skeletons: the implementation and the interface unit.
  virtual std::string GetImplementationText() = 0;
  virtual std::string GetInterfaceText() = 0;
  // The package declaration in ZUDAZ, the ".zudaz_model" text.
  virtual std::string GetZudazText() = 0;
  // ZUDAZ text of a class "Factory" with one constructor method per class.
  virtual std::string BuildFactoryClass() = 0;
  // The class a type name stands for, made and added here when unknown.
  virtual Ref<IRTTIClass> FindOrCreateClass(const std::string& name, const Ref<IRTTIGlobals>& root) = 0;
  // One plain element per imported package, or nil.
  virtual Ref<IRTTIElementList> GetImports() = 0;
  virtual Ref<IRTTIElementList> GetMainBlock() = 0;
  // Reads a model file (".model", ".zudaz_output") into this package; an
  // unparsable file raises the XML error and loads nothing.
  virtual void LoadFromModelFile(const std::string& fileName, const Ref<IRTTIGlobals>& root) = 0;
  virtual void Accept(const Ref<IRTTIVisitor>& visitor, void* data) = 0;
  // Writes the package as a model file, replacing the file only once the
  // whole text is written.
  virtual void SaveToModelFile(const std::string& fileName) = 0;
  // Reads a UML model (XMI 2.1) into this package and resolves it against
  // itself; an unparsable file raises the XML error.
  virtual void LoadFromXMI(const std::string& fileName, const Ref<IRTTIGlobals>& root) = 0;
  // The package as the one package of an XMI 2.1 document.
  virtual void SaveToXMI(const std::string& fileName) = 0;
  virtual void SetImports(const Ref<IRTTIElementList>& imports) = 0;
  virtual void SetMainBlock(const Ref<IRTTIElementList>& block) = 0;
};

// The root of a symbol table: package "Globals" with Main, System and the
// built-in classes. FindClass (of IRTTIScope) searches every package and
// answers an unentered placeholder for an unknown name.
struct IRTTIGlobals : IRTTIPackage {
  static constexpr TGUID IID = MakeGUID("{BCBEC6D6-785F-421B-86E8-8375AE27A1FD}");
  using Parent = IRTTIPackage;
  // FindClass(name + "(" + parameter + ")") with its ancestor and element type set.
  virtual Ref<IRTTIClass> FindGenericClass(const std::string& name, const std::string& parameter) = 0;
  virtual Ref<IRTTIPackage> GetCurrentPackage() = 0;
  virtual Ref<IRTTIClass> GetAnyClass() = 0;
  virtual Ref<IRTTIClass> GetBagClass() = 0;
  virtual Ref<IRTTIClass> GetBooleanClass() = 0;
  virtual Ref<IRTTIClass> GetCollectionClass() = 0;
  virtual Ref<IRTTIClass> GetIntegerClass() = 0;
  virtual Ref<IRTTIPackage> GetMainPackage() = 0;
  virtual Ref<IRTTIClass> GetRealClass() = 0;
  virtual Ref<IRTTIClass> GetSequenceClass() = 0;
  virtual Ref<IRTTIClass> GetSetClass() = 0;
  virtual Ref<IRTTIClass> GetStringClass() = 0;
  virtual Ref<IRTTIPackage> GetSystemPackage() = 0;
  virtual Ref<IRTTIClass> GetTClass() = 0;
  virtual Ref<IRTTIClass> GetTupleClass() = 0;
  virtual Ref<IRTTIClass> GetUndefinedClass() = 0;
  virtual Ref<IRTTIClass> GetUntypedClass() = 0;
  virtual void SetCurrentPackage(const Ref<IRTTIPackage>& package) = 0;
};

// A name a ZUDAZ package declares for another class: class queries go to
// the actual class, class setters do nothing.
struct IRTTIClassAlias : IRTTIClass {
  static constexpr TGUID IID = MakeGUID("{508250F8-82BA-41CA-AB9A-FC8DD272FA44}");
  using Parent = IRTTIClass;
  virtual Ref<IRTTIClass> GetActualClass() = 0;
};

// The compiler's cache of loaded packages; Clear releases without clearing.
struct IRTTIPackageList : IRTTIScope {
  static constexpr TGUID IID = MakeGUID("{0F88B0C1-FB79-4E2C-89C4-237E33EAB372}");
  using Parent = IRTTIScope;
  virtual Ref<IRTTIPackage> FindPackage(const std::string& name) = 0;
};

// The model-file form of elements and lists: an element writes its
// attributes and children into the node it is given, the caller names it.
struct IRTTIXMLAdapter : IInterface {
  static constexpr TGUID IID = MakeGUID("{6C2E1F0B-58A4-4D0E-9E37-2B8F7D4C1A93}");
  using Parent = IInterface;
  // Class references through root's FindClass (placeholders for unknown names).
  virtual void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) = 0;
  virtual void SaveToXML(TXMLNode* node) = 0;
};

// The JSON form: an element is an object, a list an array.
struct IRTTIJSONAdapter : IInterface {
  static constexpr TGUID IID = MakeGUID("{9E5B3A27-0C4D-4F61-8B1A-D3E6C27F5B08}");
  using Parent = IInterface;
  virtual Ref<IJSONValue> GetAsJSON() = 0;
  virtual void LoadFromJSON(const Ref<IJSONValue>& value) = 0;
};

// The XMI 2.1 form of elements: an element writes its attributes and
// children into the node its parent made and named for it.
struct IRTTIXMIAdapter : IInterface {
  static constexpr TGUID IID = MakeGUID("{3F7A92C4-6B1E-4D85-A0C3-58E2B94D17F6}");
  using Parent = IInterface;
  // Class references through root's FindClass; in XMI they are UML ids.
  virtual void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) = 0;
  virtual void SaveToXMI(TXMLNode* node) = 0;
};

// The binary stream form of elements and lists (write only).
struct IStreamAdapter : IInterface {
  static constexpr TGUID IID = MakeGUID("{4897F979-EC9A-4A58-85A8-C65088222D32}");
  using Parent = IInterface;
  // Reads nothing: no reader of the form exists.
  virtual void ReadSteam(TStream& stream, const Ref<IRTTIGlobals>& root) = 0;
  virtual void WriteStream(TStream& stream) = 0;
};
