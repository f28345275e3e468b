#pragma once
// The ZUDAZ engine's type system: the root of its runtime values
// (TZudazValue), the type descriptor the registry holds and the compiler
// checks against (TZudazType), descriptors of methods, properties and
// variables, compile scopes, argument lists, the three-valued logic
// TOCLBool and the engine's two exception classes.
//
// Cycles run through types, methods and parameter types: a type's Clear
// (the registry's table runs it at shutdown) empties its tables to break
// them.
//
//   Ref<IZudazType> t(new TZudazType("Point", nullptr, nullptr, zkClass, &kPointClass));
//   t->AddMethod("dist", {"other"}, {t}, real, &PointDist);
//   t->FindMethod("dist")->GetBody();
#include <atomic>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/guid.h"
#include "platform/sysutils.h"
#include "zudaz_engine/types/symboltable.h"

class TJSONEncoder;
class TXMLNode;
struct IJSONValue;

namespace ZudazTypes {

using ebSymbolTable::ISymbol;
using ebSymbolTable::ISymbolList;
using ebSymbolTable::ISymbolTable;
using ebSymbolTable::TSymbol;
using ebSymbolTable::TSymbolList;
using ebSymbolTable::TSymbolTable;

// The engine's own failures: data-type misuse and malformed value XML.
class EZudazException : public Exception {
 public:
  using Exception::Exception;
};
// Misuse of the type system: unknown names, inconsistent declarations.
class EZudazClassError : public EZudazException {
 public:
  using EZudazException::EZudazException;
};

// Three-valued logic, Kleene's tables with unknown for undefined.
enum TOCLBool { oclUnknown = 0, oclFalse = 1, oclTrue = 2 };
// "Unknown", "False", "True".
std::string OCLBoolToStr(TOCLBool value);
// The names above ignoring case; -1 for any other text.
int StrToOCLBool(const std::string& text);
TOCLBool OCLAnd(TOCLBool a, TOCLBool b);
TOCLBool OCLOr(TOCLBool a, TOCLBool b);
TOCLBool OCLXor(TOCLBool a, TOCLBool b);
TOCLBool OCLImplies(TOCLBool a, TOCLBool b);
TOCLBool OCLNot(TOCLBool a);

// A fixed underlying type: a kind outside the five is a value, shown as "unknown type".
enum TZudazKind : int { zkClass = 0, zkSet = 1, zkBag = 2, zkSequence = 3, zkTuple = 4 };

// Value nesting in XML and JSON forms read back; deeper input is refused.
inline constexpr int kMaxValueNesting = 256;

// Counts the calling thread's nesting of value readers for its scope;
// beyond kMaxValueNesting it raises EZudazException.
class TZudazNestingGuard {
 public:
  TZudazNestingGuard();
  ~TZudazNestingGuard();
  TZudazNestingGuard(const TZudazNestingGuard&) = delete;
  TZudazNestingGuard& operator=(const TZudazNestingGuard&) = delete;
};

struct IZudazType;
struct IZudazList;
struct IZudazProperty;
struct IOCLAny;  // oclintf.h

struct IZudazValue : IInterface {
  static constexpr TGUID IID = MakeGUID("{70986CB2-1D01-47D0-8DC4-BDEC0AEB2DA3}");
  using Parent = IInterface;
  virtual std::string GetTypeName() = 0;
  virtual Ref<IJSONValue> AsJSONValue() = 0;
  virtual std::string AsJSON() = 0;
  virtual std::string AsString() = 0;
  virtual Ref<IZudazType> GetZudazType() = 0;
  virtual bool IsUndefined() = 0;
  // Values the engine's Equals calls equal answer one code, also across
  // classes (an Integer and a Real of one number), since membership in a
  // collection looks among the values of a key only. A class whose Equals
  // compares values declares its HashCode beside it; the others keep one
  // code for the whole class, among whose values Equals decides. Coded
  // values and quantities, which Equals matches more loosely, give
  // collections keys of their own (ZudazCollection::IOCLKeyedValue).
  virtual uint32_t HashCode() = 0;
  virtual void ReadFromXML(TXMLNode* element) = 0;
  virtual Ref<IZudazValue> ReadProperty(const Ref<IZudazProperty>& property) = 0;
  virtual void Reserved() = 0;
  virtual void SetAsString(const std::string& text) = 0;
  virtual void SetType(const Ref<IZudazType>& type) = 0;
  virtual void SetUndefined(bool value) = 0;
  virtual void WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) = 0;
  virtual void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) = 0;
  virtual void WriteToXML(TXMLNode* element) = 0;
};

// The value class a type creates: its name and parameterless creation.
struct TZudazValueClass {
  const char* name;
  Ref<IZudazValue> (*create)();
};

// Bodies held by descriptors: plain routines, never methods of objects.
using TZudazMethodBody = void (*)(const Ref<IZudazValue>& self, const Ref<IZudazList>& args,
                                  Ref<IOCLAny>& result);
using TZudazReadBody = void (*)(const Ref<IZudazValue>& self, Ref<IZudazValue>& value);
using TZudazWriteBody = void (*)(const Ref<IZudazValue>& self, const Ref<IZudazValue>& value);

struct IZudazVar : ISymbol {
  static constexpr TGUID IID = MakeGUID("{6D0A089C-7FB3-4D54-84AF-05032DD1B7FA}");
  using Parent = ISymbol;
  virtual Ref<IZudazType> GetType() = 0;
  virtual void SetType(const Ref<IZudazType>& type) = 0;
};

struct IZudazMethod : ISymbol {
  static constexpr TGUID IID = MakeGUID("{00983050-A740-4656-883B-1C3A02A059B6}");
  using Parent = ISymbol;
  virtual TZudazMethodBody GetBody() = 0;
  virtual Ref<ISymbolList> GetParameters() = 0;
  virtual Ref<IZudazType> GetResultType() = 0;
  virtual int ParameterCount() = 0;
  virtual void SetBody(TZudazMethodBody body) = 0;
  virtual void SetParameters(const Ref<ISymbolList>& parameters) = 0;
  virtual void SetResultType(const Ref<IZudazType>& type) = 0;
};

// The kinds of published property a ZUDAZ property can be bound to.
enum TZudazPublishedKind { pkInteger, pkFloat, pkText, pkWideText, pkInterface, pkOther };

// A published property of the implementing class a property is bound to:
// accessors of the one kind it has (the others stay empty). Interface
// properties name the interface they hold.
struct TZudazBinding {
  const char* name;
  TZudazPublishedKind kind;
  TGUID iid{};  // pkInterface
  int64_t (*readInteger)(const Ref<IZudazValue>& self) = nullptr;
  void (*writeInteger)(const Ref<IZudazValue>& self, int64_t value) = nullptr;
  long double (*readFloat)(const Ref<IZudazValue>& self) = nullptr;
  void (*writeFloat)(const Ref<IZudazValue>& self, long double value) = nullptr;
  std::string (*readText)(const Ref<IZudazValue>& self) = nullptr;  // pkText and pkWideText
  void (*writeText)(const Ref<IZudazValue>& self, const std::string& value) = nullptr;
  Ref<IZudazValue> (*readInterface)(const Ref<IZudazValue>& self) = nullptr;
  void (*writeInterface)(const Ref<IZudazValue>& self, const Ref<IZudazValue>& value) = nullptr;
};

struct IZudazProperty : ISymbol {
  static constexpr TGUID IID = MakeGUID("{36EF3E1D-0C2B-4A78-9D2F-F94C24FD99E4}");
  using Parent = ISymbol;
  virtual const TZudazBinding* GetBinding() = 0;
  virtual Ref<IZudazType> GetType() = 0;
  virtual TZudazReadBody GetReader() = 0;
  virtual TZudazWriteBody GetWriter() = 0;
  virtual void SetBinding(const TZudazBinding* binding) = 0;
  virtual void SetType(const Ref<IZudazType>& type) = 0;
  virtual void SetReader(TZudazReadBody body) = 0;
  virtual void SetWriter(TZudazWriteBody body) = 0;
};

struct IZudazType : ISymbol {
  static constexpr TGUID IID = MakeGUID("{A008D05F-1D21-47DC-96D2-7FC56C5268A1}");
  using Parent = ISymbol;
  virtual Ref<IZudazMethod> AddMethod(const std::string& name, const std::vector<std::string>& parameterNames,
                                      const std::vector<Ref<IZudazType>>& parameterTypes,
                                      const Ref<IZudazType>& resultType, TZudazMethodBody body) = 0;
  virtual Ref<IZudazMethod> AddMethodWithParameters(const std::string& name, const Ref<ISymbolList>& parameters,
                                                    const Ref<IZudazType>& resultType, TZudazMethodBody body) = 0;
  virtual Ref<IZudazProperty> AddProperty(const std::string& name, const Ref<IZudazType>& type, TZudazReadBody reader,
                                          TZudazWriteBody writer) = 0;
  virtual Ref<IZudazProperty> DeclareProperty(const std::string& name, const Ref<IZudazType>& type) = 0;
  virtual std::string GetDisplayName() = 0;
  virtual Ref<IZudazValue> CreateInstance() = 0;
  virtual Ref<IZudazMethod> FindMethod(const std::string& name) = 0;
  virtual Ref<ISymbolList> FindMethods(const std::string& name) = 0;
  virtual Ref<IZudazProperty> FindProperty(const std::string& name) = 0;
  virtual Ref<IZudazType> GetParent() = 0;
  virtual std::string GetClassName() = 0;
  virtual TGUID GetGUID() = 0;
  virtual Ref<IZudazType> GetElementType() = 0;
  virtual bool IsNumeric() = 0;
  virtual Ref<ISymbolTable> GetMethods() = 0;
  virtual Ref<ISymbolTable> GetProperties() = 0;
  virtual TZudazKind GetKind() = 0;
  virtual const TZudazValueClass* GetImplementingClass() = 0;
  virtual bool HasElementType() = 0;
  virtual bool FindUnaryMethod(const std::string& name, const Ref<IZudazType>& argumentType,
                               Ref<IZudazMethod>& method) = 0;
  virtual bool IsCollection() = 0;
  virtual bool ConformsTo(const Ref<IZudazType>& other) = 0;
  virtual bool ConformsToWithin(const Ref<IZudazType>& other, TZudazKind kind) = 0;
  virtual bool IsTempClass() = 0;
  virtual bool InheritsFrom(const Ref<IZudazType>& other) = 0;
  virtual int MethodCount() = 0;
  virtual int PropertyCount() = 0;
  virtual bool HasMethod(const std::string& name) = 0;
  virtual bool HasProperty(const std::string& name) = 0;
  virtual void SetParent(const Ref<IZudazType>& parent) = 0;
  virtual void SetClassName(const std::string& name) = 0;
  virtual void SetGUID(const TGUID& guid) = 0;
  virtual void SetElementType(const Ref<IZudazType>& type) = 0;
  virtual void SetNumeric(bool value) = 0;
  virtual void SetMethods(const Ref<ISymbolTable>& methods) = 0;
  virtual void SetProperties(const Ref<ISymbolTable>& properties) = 0;
  virtual void SetKind(TZudazKind kind) = 0;
  virtual void SetImplementingClass(const TZudazValueClass* cls) = 0;
};

struct IZudazScope : ISymbol {
  static constexpr TGUID IID = MakeGUID("{AD801601-E23D-4BF8-A73F-1EFE686D04CE}");
  using Parent = ISymbol;
  virtual Ref<ISymbolTable> GetTypes() = 0;
  virtual Ref<IZudazScope> GetParent() = 0;
  virtual Ref<ISymbolTable> GetSymbols() = 0;
  virtual void SetTypes(const Ref<ISymbolTable>& types) = 0;
  virtual void SetParent(const Ref<IZudazScope>& parent) = 0;
  virtual void SetSymbols(const Ref<ISymbolTable>& symbols) = 0;
};

struct IZudazList : IInterface {
  static constexpr TGUID IID = MakeGUID("{7EF0A5E9-8A62-4B10-B4D1-9182CBED5F9A}");
  using Parent = IInterface;
  // The element as IOCLAny; one without it raises EIntfCastError.
  virtual Ref<IOCLAny> GetItem(int index) = 0;
  virtual void Add(const Ref<IZudazValue>& value) = 0;
  virtual void AddAll(const Ref<IZudazList>& other) = 0;
  virtual void Clear() = 0;
  virtual int Count() = 0;
  // One debug-log line per element: caption, class name, ":" and HashCode.
  virtual void LogContents(const std::string& caption) = 0;
};

// Root of the engine's values: JSON and XML forms driven by the properties
// of the value's own type.
// IZudazValue is a virtual base, which the value interfaces extending it share.
class TZudazValue : public ImplementsValue<TebInterfacedObject, IZudazValue> {
 public:
  std::string GetTypeName() override;
  Ref<IJSONValue> AsJSONValue() override;
  std::string AsJSON() override;
  std::string AsString() override { return "<undefined>"; }
  Ref<IZudazType> GetZudazType() override { return nullptr; }
  bool IsUndefined() override { return true; }
  uint32_t HashCode() override;
  void ReadFromXML(TXMLNode* element) override;
  Ref<IZudazValue> ReadProperty(const Ref<IZudazProperty>& property) override;
  void Reserved() override {}
  void SetAsString(const std::string&) override {}
  void SetType(const Ref<IZudazType>&) override {}
  void SetUndefined(bool) override {}
  void WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;
  void WriteToXML(TXMLNode* element) override;
};

class TZudazVar : public Implements<TSymbol, IZudazVar> {
 public:
  TZudazVar(const std::string& name, Ref<IZudazType> type) : type_(std::move(type)) { SetName(name); }
  void Clear() override {}
  std::string GetName() override { return TSymbol::GetName(); }
  void SetName(const std::string& name) override { TSymbol::SetName(name); }
  Ref<IZudazType> GetType() override { return type_; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }

 private:
  Ref<IZudazType> type_;
};

class TZudazMethod : public Implements<TSymbol, IZudazMethod> {
 public:
  TZudazMethod(const std::string& name, Ref<IZudazType> resultType);
  void Clear() override { parameters_->Clear(); }
  std::string GetName() override { return TSymbol::GetName(); }
  void SetName(const std::string& name) override { TSymbol::SetName(name); }
  TZudazMethodBody GetBody() override { return body_; }
  Ref<ISymbolList> GetParameters() override { return parameters_; }
  Ref<IZudazType> GetResultType() override { return resultType_; }
  int ParameterCount() override { return parameters_->Count(); }
  void SetBody(TZudazMethodBody body) override { body_ = body; }
  void SetParameters(const Ref<ISymbolList>& parameters) override { parameters_ = parameters; }
  void SetResultType(const Ref<IZudazType>& type) override { resultType_ = type; }

 private:
  TZudazMethodBody body_ = nullptr;
  Ref<ISymbolList> parameters_;
  Ref<IZudazType> resultType_;
};

// Tuple members are properties that also answer as variables (name and type).
class TZudazProperty : public Implements<TSymbol, IZudazProperty, IZudazVar> {
 public:
  TZudazProperty(const std::string& name, Ref<IZudazType> type, TZudazReadBody reader, TZudazWriteBody writer);
  void Clear() override {}
  std::string GetName() override { return TSymbol::GetName(); }
  void SetName(const std::string& name) override { TSymbol::SetName(name); }
  const TZudazBinding* GetBinding() override { return binding_; }
  Ref<IZudazType> GetType() override { return type_; }
  TZudazReadBody GetReader() override { return reader_; }
  TZudazWriteBody GetWriter() override { return writer_; }
  void SetBinding(const TZudazBinding* binding) override { binding_ = binding; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }
  void SetReader(TZudazReadBody body) override { reader_ = body; }
  void SetWriter(TZudazWriteBody body) override { writer_ = body; }

 private:
  const TZudazBinding* binding_ = nullptr;
  Ref<IZudazType> type_;
  TZudazReadBody reader_;
  TZudazWriteBody writer_;
};

class TZudazType : public Implements<TSymbol, IZudazType> {
 public:
  TZudazType(const std::string& name, Ref<IZudazType> elementType, Ref<IZudazType> parent, TZudazKind kind,
             const TZudazValueClass* implementingClass);
  // The source's name, kind and class, parent the source, its property and
  // method descriptors shared (not copied).
  static Ref<IZudazType> CreateDerived(const Ref<IZudazType>& source, const Ref<IZudazType>& elementType);
  ~TZudazType() override;

  void Clear() override;
  std::string GetName() override { return TSymbol::GetName(); }
  void SetName(const std::string& name) override { TSymbol::SetName(name); }
  Ref<IZudazMethod> AddMethod(const std::string& name, const std::vector<std::string>& parameterNames,
                              const std::vector<Ref<IZudazType>>& parameterTypes, const Ref<IZudazType>& resultType,
                              TZudazMethodBody body) override;
  Ref<IZudazMethod> AddMethodWithParameters(const std::string& name, const Ref<ISymbolList>& parameters,
                                            const Ref<IZudazType>& resultType, TZudazMethodBody body) override;
  Ref<IZudazProperty> AddProperty(const std::string& name, const Ref<IZudazType>& type, TZudazReadBody reader,
                                  TZudazWriteBody writer) override;
  Ref<IZudazProperty> DeclareProperty(const std::string& name, const Ref<IZudazType>& type) override;
  std::string GetDisplayName() override;
  Ref<IZudazValue> CreateInstance() override;
  Ref<IZudazMethod> FindMethod(const std::string& name) override;
  Ref<ISymbolList> FindMethods(const std::string& name) override;
  Ref<IZudazProperty> FindProperty(const std::string& name) override;
  Ref<IZudazType> GetParent() override { return parent_; }
  std::string GetClassName() override { return className_; }
  TGUID GetGUID() override { return guid_; }
  Ref<IZudazType> GetElementType() override;
  bool IsNumeric() override { return numeric_; }
  Ref<ISymbolTable> GetMethods() override { return methods_; }
  Ref<ISymbolTable> GetProperties() override { return properties_; }
  TZudazKind GetKind() override { return kind_; }
  const TZudazValueClass* GetImplementingClass() override { return class_; }
  bool HasElementType() override { return static_cast<bool>(elementType_); }
  bool FindUnaryMethod(const std::string& name, const Ref<IZudazType>& argumentType,
                       Ref<IZudazMethod>& method) override;
  bool IsCollection() override { return kind_ == zkSet || kind_ == zkBag || kind_ == zkSequence; }
  bool ConformsTo(const Ref<IZudazType>& other) override;
  bool ConformsToWithin(const Ref<IZudazType>& other, TZudazKind kind) override;
  bool IsTempClass() override;
  bool InheritsFrom(const Ref<IZudazType>& other) override;
  int MethodCount() override { return methods_->Count(); }
  int PropertyCount() override { return properties_->Count(); }
  bool HasMethod(const std::string& name) override;
  bool HasProperty(const std::string& name) override;
  void SetParent(const Ref<IZudazType>& parent) override { parent_ = parent; }
  void SetClassName(const std::string& name) override { className_ = name; }
  void SetGUID(const TGUID& guid) override { guid_ = guid; }
  void SetElementType(const Ref<IZudazType>& type) override { elementType_ = type; }
  void SetNumeric(bool value) override { numeric_ = value; }
  void SetMethods(const Ref<ISymbolTable>& methods) override { methods_ = methods; }
  void SetProperties(const Ref<ISymbolTable>& properties) override { properties_ = properties; }
  void SetKind(TZudazKind kind) override { kind_ = kind; }
  void SetImplementingClass(const TZudazValueClass* cls) override { class_ = cls; }

 private:
  Ref<IZudazType> Self() { return Ref<IZudazType>(static_cast<IZudazType*>(this)); }

  Ref<IZudazType> parent_;
  std::string className_;
  TGUID guid_{};
  Ref<IZudazType> elementType_;
  bool numeric_ = false;
  Ref<ISymbolTable> methods_;
  Ref<ISymbolTable> properties_;
  TZudazKind kind_;
  const TZudazValueClass* class_;
};

// "$TempClass$" and a process-wide counter (the first is "$TempClass$1");
// parent, kind and class from base. Not registered.
Ref<IZudazType> CreateTempZudazType(const Ref<IZudazType>& base, const Ref<IZudazType>& elementType);

class TZudazScope : public Implements<TSymbol, IZudazScope> {
 public:
  explicit TZudazScope(const std::string& name);
  ~TZudazScope() override;
  void Clear() override {}
  std::string GetName() override { return TSymbol::GetName(); }
  void SetName(const std::string& name) override { TSymbol::SetName(name); }
  Ref<ISymbolTable> GetTypes() override { return types_; }
  Ref<IZudazScope> GetParent() override { return parent_; }
  Ref<ISymbolTable> GetSymbols() override { return symbols_; }
  void SetTypes(const Ref<ISymbolTable>& types) override { types_ = types; }
  void SetParent(const Ref<IZudazScope>& parent) override { parent_ = parent; }
  void SetSymbols(const Ref<ISymbolTable>& symbols) override { symbols_ = symbols; }

 private:
  Ref<ISymbolTable> types_;
  Ref<IZudazScope> parent_;
  Ref<ISymbolTable> symbols_;
};

class TZudazList : public Implements<TebInterfacedObject, IZudazList> {
 public:
  Ref<IOCLAny> GetItem(int index) override;
  void Add(const Ref<IZudazValue>& value) override { items_.push_back(value); }
  void AddAll(const Ref<IZudazList>& other) override;
  void Clear() override { items_.clear(); }
  int Count() override { return static_cast<int>(items_.size()); }
  void LogContents(const std::string& caption) override;

 private:
  std::vector<Ref<IZudazValue>> items_;
};

// The built-in types the engine's start-up registration keeps, read by the
// value classes' GetZudazType and by their member declarations; empty until
// RegisterZudazTypes has run (and empty for a type whose class the engine
// does not have yet). Filled by the registration, then only read.
struct TZudazTypeVariables {
  Ref<IZudazType> Any, Real, Integer, String, Boolean;
  Ref<IZudazType> Undefined;  // the undefined value's registration: the "Sequence" type
  Ref<IZudazType> Sequence, Set, Bag, Tuple;
  Ref<IZudazType> Duration, AbsoluteTime, PhysicalQuantity, Ratio, DurationInterval, PhysicalQuantityInterval;
  Ref<IZudazType> CodedValue, SnomedAttribute, Attributes, SnomedAttributeGroup, Groups, SD;
  Ref<IZudazType> Observation, Patient, Observations, ObservationManager, GTS, Medication, Allergy, Lib;
  Ref<IZudazType> CTS_ValidationCodeReturn, CTS, PastHistory, Procedure, ClinicalGenomicObservation;
  Ref<IZudazType> GenomicObservations, ClinicalGenomicChoice, Relative, FamilyHistory, ObservationSequence;
  Ref<IZudazType> ProblemList, Procedures, Reports, Archetypes, Allergies, Medications;
  Ref<IZudazType> Model, AnnotatedBoolean, Module, Modules, HD;
};
TZudazTypeVariables& ZudazTypeVariables();

}  // namespace ZudazTypes
