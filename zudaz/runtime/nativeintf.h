#pragma once
// The value that wraps an interface outside the value hierarchy, so that
// its properties of plain native types (32-bit integers, extended numbers,
// texts, Booleans, other interfaces) are read and written from ZUDAZ
// through the getter and setter slots of its class.
#include "zudaz/runtime/oclany.h"

class TOCLNativeInterface : public TOCLAny {
  ZUDAZ_VALUE_CLASS(TOCLNativeInterface, IOCLT)

 public:
  TOCLNativeInterface();
  ~TOCLNativeInterface() override;

  // A value of class cls (its GUID checked) wrapping native.
  static Ref<IOCLAny> CreateWrapping(const Ref<IRTTIClass>& cls, const Ref<IInterface>& native);
  // Makes the native class the registry entry of cls records (a value
  // class, with its own list) and wraps its interface of cls's GUID; the
  // registry records none, so the value then wraps nothing.
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override;

  Ref<IRTTIClass> GetInstanceType() override { return class_; }
  void SetInstanceType(const Ref<IRTTIClass>& value) override { class_ = value; }
  // "(" + native object's class + ")", "[" + wrapped object's class + "]",
  // "[UnknownInterface]", else as any value.
  std::string GetasString() override;

  // A raising getter gives a String "EClass: message".
  Ref<IOCLAny> GetProperty(const Ref<IRTTIProperty>& property) override;
  void SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) override;

  Ref<IInterface> NativeInterface() const { return nativeInterface_; }

 private:
  Ref<IOCLAny> ReadProperty(const Ref<IRTTIProperty>& property);

  Ref<IRTTIClass> class_;
  Ref<IOCLAny> nativeObject_;  // made and owned by this value
  Ref<IInterface> nativeInterface_;
};
