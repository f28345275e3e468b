#pragma once
// The base of every ZUDAZ value (TOCLAny), its error records, the runtime's
// exception and the null value.
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclintf.h"

// The runtime's exception: a message only, from the platform's base class.
class EOCLException : public Exception {
 public:
  using Exception::Exception;
};

// One error record; a value's records form a chain from its head.
class TInternalOCLException {
 public:
  explicit TInternalOCLException(std::string message) : Message(std::move(message)) {}
  std::unique_ptr<TInternalOCLException> Next;  // owned
  std::string Message;
};

class TOCLAny : public ImplementsValue<TebInterfacedObject, IOCLT> {
  ZUDAZ_VALUE_CLASS(TOCLAny, IOCLT)

 public:
  // Create: a defined value without a class of its own. Both out of line,
  // so the hundreds of generated value classes call them rather than each
  // compiling the base's construction and teardown again.
  TOCLAny();
  ~TOCLAny() override;

  // The creator behind ZUDAZ_DEFINE_VALUE_CLASS: Create, then CreateOfClass.
  template <class T>
  static Ref<IOCLAny> Construct(const Ref<IRTTIClass>& cls, bool withList) {
    T* value = new T;
    Ref<IOCLAny> hold(value);
    value->CreateOfClass(cls, withList);
    return hold;
  }
  // A value of runtime class rc (Create only) carrying message as its error.
  static Ref<IOCLAny> CreateWithError(const TRTTIRuntimeClass& rc, const std::string& message);
  // A new value of the runtime class that implements cls.
  static Ref<IOCLAny> CreateInstance(const Ref<IRTTIClass>& cls);
  // value, or a new null value when it is absent.
  static Ref<IOCLAny> NullIfAbsent(const Ref<IOCLAny>& value);
  // A value of cls filled by SetasCompactJSON; without cls, one built from
  // the JSON kinds (Boolean, Real, String, Sequence, tuple), whose classes
  // come from package when it has them. Absent for JSON null.
  static Ref<IOCLAny> CreateFromJSON(const Ref<IJSONValue>& json, const Ref<IRTTIClass>& cls,
                                     const Ref<IRTTIPackage>& package = nullptr);
  // A value of cls filled from the element at the reader's position.
  static Ref<IOCLAny> CreateFromXML(const Ref<IRTTIClass>& cls, const Ref<IXMLTextReader>& reader);
  // Fills target from the reader's next element to its end. Unknown names
  // and texts that do not convert are logged and passed over; a root that
  // does not name target's class and reader failures are logged and raised.
  static void ReadFromXML(const Ref<IRTTIClassInstance>& target, const Ref<IXMLTextReader>& reader);
  // The implementing object behind any interface of a value; null for none.
  static TOCLAny* Of(IRTTIClassInstance* value) {
    return value ? static_cast<TOCLAny*>(value->GetasObject()) : nullptr;
  }

  // The class step of construction: the base checks cls's GUID and keeps nothing.
  virtual void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList);
  // Replaces the error chain with one record (values read from a form).
  void SetError(const std::string& message);

  // IOCLT
  Ref<IRTTIClass> GetclassType() override;
  void SetclassType(const Ref<IRTTIClass>& value) override {}

  // IOCLAny
  Ref<IOCLSet> allInstances() override;
  std::string Display() override { return GetasString(); }
  TInternalOCLException* GetExceptions() override { return errors_.get(); }
  std::string GetExceptionMessage() override;
  bool isEqual(const Ref<IOCLAny>& other) override;
  bool GetunDefined() override { return errors_ != nullptr; }
  bool _LessThan(const Ref<IOCLAny>& other) override;
  Ref<IOCLT> oclAsType(const Ref<IOCLT>& t) override;
  Ref<IOCLBoolean> oclIsDefined() override;
  Ref<IOCLBoolean> oclIsInState(const Ref<IOCLString>& statename) override;
  Ref<IOCLBoolean> oclIsKindOf(const Ref<IOCLT>& baseType) override;
  Ref<IOCLT> oclType() override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLAny>& o) override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLAny>& o) override;

  // IRTTIClassInstance
  Ref<IRTTIClassInstance> CreateProperty(const std::string& name) override;
  Ref<IRTTIClassInstance> ClassFactory(const std::string& className) override;
  // The JSON forms (valuejson.cpp): an object with "#type", "#undefined"
  // and "#message" when undefined, then one member per property name.
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  TObject* GetasObject() override { return this; }
  std::string GetasString() override;
  std::string GetasToken() override { return GetasString(); }
  // The XML document of the value (valuexml.cpp), indented.
  std::string GetasXML() override;
  Ref<IRTTIClass> GetInstanceType() override;
  Ref<IRTTIClassInstance> GetPropertyByName(const std::string& name) override;
  int32_t GetPropertyCount() override;
  std::string GetPropertyName(int32_t index) override;
  Ref<IRTTIClassInstance> GetPropertyValue(int32_t index) override;
  // Reads the members of a JSON object into the properties they name;
  // other JSON kinds and unknown names are ignored.
  void SetasCompactJSON(const Ref<IJSONValue>& value) override;
  void SetasJSON(const Ref<IJSONObject>& value) override {}
  void SetasString(const std::string& value) override;
  void SetasToken(const std::string& value) override { SetasString(value); }
  void SetInstanceType(const Ref<IRTTIClass>& value) override {}
  void SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) override;
  void SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) override;
  // The document rooted at an element named by the class; ends the document.
  void WriteToXML(const Ref<IXMLTextWriter>& writer) override;

  // The read and write paths of properties of native classes.
  virtual Ref<IOCLAny> GetProperty(const Ref<IRTTIProperty>& property);
  virtual void SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value);
  virtual bool IsDefined() { return !GetunDefined(); }
  // A read-only property's value as a JSON or XML form read it back, after
  // the members before it: a class with state behind the property (TS's
  // precision letter) takes it in a form hook its model table names; the
  // others pass it over.
  virtual void ReadFormProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) {}

 protected:
  // The simple name of the instance type; "" without one.
  std::string InstanceTypeName();
  Ref<IOCLAny> Self() { return Ref<IOCLAny>(static_cast<IOCLAny*>(this)); }

 private:
  std::unique_ptr<TInternalOCLException> errors_;
};

// Stands for a missing value and for classes whose kind lies above Boolean:
// neither defined nor, without an error record, undefined.
class TOCLNull : public TOCLAny {
  ZUDAZ_VALUE_CLASS(TOCLNull, IOCLT)

 public:
  // JSON null, or the error object when undefined; full: {".value": null}.
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  Ref<IOCLAny> GetProperty(const Ref<IRTTIProperty>& property) override { return {}; }
  bool IsDefined() override { return false; }
};
