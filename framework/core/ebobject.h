#pragma once
// Reference-counted object base of the framework: TebInterfacedObject with
// aggregation through a controller, its component counterpart
// TInterfacedComponent, the identity interface both answer, and
// Implements<>, which adds interfaces to a base class, and ImplementsValue<>,
// which adds them as virtual bases.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/classes.h"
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

class TebInterfacedObject : public TPersistent, public IebObjectIdentity {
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

// A new T whose count is kept by controller (the outer object); T's
// parameterless constructor runs first, as for a plain object.
template <class T, class... Args>
T* CreateAggregated(IInterface* controller, Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  obj->SetController(controller);
  return obj;
}

// The base of an aggregated object that is a facet of its controller: its
// QueryInterface goes to the controller too, so the inner object answers
// whatever the outer one answers (the outer one hands the inner one out for
// the inner one's own interfaces). Made with CreateAggregated<>.
class TebDelegatingObject : public TebInterfacedObject {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    IInterface* controller = Controller();
    return controller ? controller->QueryInterface(iid, obj) : TebInterfacedObject::QueryInterface(iid, obj);
  }
};

// A component that is also reference counted. The constructor takes one
// reference on the new component itself, so the last outside reference
// brings the count back to 1 and does not free it: it lives until its
// owner or its creator frees it.
class TInterfacedComponent : public TComponent, public IebObjectIdentity {
 public:
  explicit TInterfacedComponent(TComponent* owner) : TComponent(owner) { refCount_.store(1); }

  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComponent::QueryInterface(iid, obj); }
  int32_t _AddRef() override { return refCount_.fetch_add(1) + 1; }
  int32_t _Release() override {
    const int32_t n = refCount_.fetch_sub(1) - 1;
    assert(n >= 0 && "released more often than referenced");
    if (n == 0) delete this;
    return n;
  }

  std::string GetClassName() override { return ClassName(); }
  TObject* GetObject() override { return this; }
  int32_t GetRefCount() const { return refCount_.load(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return eb_detail::QueryOne<IebObjectIdentity>(static_cast<IebObjectIdentity*>(this), iid, obj) ||
           TComponent::GetInterface(iid, obj);
  }

 private:
  std::atomic<int32_t> refCount_{0};
};

// class TFoo : public Implements<TebInterfacedObject, IFoo, IBar> { ... };
// Base is TebInterfacedObject, TInterfacedComponent or a class derived from
// them (or any class with the same three IInterface methods and a virtual
// GetInterface).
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

// Implements<> for the value classes of both ZUDAZ engines: the interfaces
// become virtual bases, so a class that extends a value class and adds a
// descendant of the base's interface shares that interface and inherits the
// base's method bodies.
// A virtual base does not start its interface, so the query takes its
// reference through the object rather than through the answer.
template <class Base, class... Intfs>
class ImplementsValue : public Base, public virtual Intfs... {
 public:
  using Base::Base;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    void* found = nullptr;
    if (!this->GetInterface(iid, &found) || !found) {
      *obj = nullptr;
      return E_NOINTERFACE;
    }
    *obj = found;
    Base::_AddRef();
    return S_OK;
  }
  int32_t _AddRef() override { return Base::_AddRef(); }
  int32_t _Release() override { return Base::_Release(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    return (eb_detail::QueryOne<Intfs>(this, iid, obj) || ...) || Base::GetInterface(iid, obj);
  }
};
