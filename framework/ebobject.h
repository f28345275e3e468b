#pragma once
// Reference-counted object base of the framework: TebInterfacedObject with
// aggregation through a controller, the identity interface every framework
// object answers, and Implements<>, which adds interfaces to a base class.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/interface.h"

struct IebObjectIdentity : IInterface {
  static constexpr TGUID IID = MakeGUID("{6F7C1C21-F527-11D2-8F2E-D8FD07C10000}");
  using Parent = IInterface;
  virtual std::string GetClassName() = 0;
  virtual TObject* GetObject() = 0;
};

namespace eb_detail {
// Fills obj with I (or one of its parents) when the IID names it.
template <class I, class Self>
bool QueryOne(Self* self, const TGUID& iid, void** obj) {
  if (iid == I::IID) {
    *obj = static_cast<I*>(self);
    return true;
  }
  if constexpr (!std::is_same_v<I, IInterface>) {
    return QueryOne<typename I::Parent>(static_cast<I*>(self), iid, obj);
  }
  return false;
}
}  // namespace eb_detail

class TebInterfacedObject : public TObject, public IebObjectIdentity {
 public:
  TebInterfacedObject() = default;
  TebInterfacedObject(const TebInterfacedObject&) = delete;
  TebInterfacedObject& operator=(const TebInterfacedObject&) = delete;

  // Answers the interfaces the class declares (GetInterface); adds a reference.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  // Forwarded to the controller when aggregated; else the own atomic count.
  int32_t _AddRef() override;
  int32_t _Release() override;

  std::string GetClassName() override { return ClassName(); }
  TObject* GetObject() override { return this; }

  int32_t GetRefCount() const { return refCount_.load(); }
  // The outer object that keeps the count; not counted itself.
  void SetController(IInterface* controller) { controller_ = controller; }
  IInterface* Controller() const { return controller_; }

 protected:
  // Class-level interface lookup: fills obj without adding a reference.
  // Implements<> extends it; hand-written classes may override it too.
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  std::atomic<int32_t> refCount_{0};
  IInterface* controller_ = nullptr;
};

// class TFoo : public Implements<TebInterfacedObject, IFoo, IBar> { ... };
// Base must be TebInterfacedObject or a class derived from it (or any class
// with the same three IInterface methods and a virtual GetInterface).
template <class Base, class... Intfs>
class Implements : public Base, public Intfs... {
 public:
  using Base::Base;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return Base::QueryInterface(iid, obj); }
  int32_t _AddRef() override { return Base::_AddRef(); }
  int32_t _Release() override { return Base::_Release(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return (eb_detail::QueryOne<Intfs>(this, iid, obj) || ...) || Base::GetInterface(iid, obj);
  }
};
