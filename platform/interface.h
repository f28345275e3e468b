#pragma once
// The object model's root: IInterface with QueryInterface/_AddRef/_Release,
// the intrusive smart pointer Ref<T>, and TObject, the root of plain classes.
//
// Declaring an interface:
//   struct IFoo : IInterface {
//     static constexpr TGUID IID = MakeGUID("{...}");
//     using Parent = IInterface;          // the interface it extends
//     virtual int Bar() = 0;
//   };
// See docs/object-model.md for implementing, aggregating and registering.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/guid.h"
#include "platform/sysutils.h"

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

struct IInterface {
  static constexpr TGUID IID = MakeGUID("{00000000-0000-0000-C000-000000000046}");
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;  // objects are freed by _Release, never through an interface
};

// Root of the platform's classes: a virtual destructor and the class name.
class TObject {
 public:
  virtual ~TObject() = default;
  // Unqualified C++ class name of the most derived class ("TebRegistrar").
  virtual std::string ClassName() const;
  // Message dispatch: message points at a record that starts with the
  // 32-bit message id (TMessage, platform/classes.h). The root ignores it.
  virtual void Dispatch(void* message) {}
};

// Intrusive reference to an interface or a counted object. Taking a raw
// pointer adds a reference (a new object with count 0 reaches 1).
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->_AddRef();
  }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { reset(); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->_Release();
  }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  // Hands the reference to the caller without releasing it.
  T* detach() noexcept { return std::exchange(p_, nullptr); }
  // Takes over a reference the caller already owns (QueryInterface out values).
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// QueryInterface's answer for what a class-level interface lookup found
// (nullptr: nothing): S_OK with a reference added for the caller, or
// E_NOINTERFACE with obj cleared.
HRESULT AnswerQuery(void* found, void** obj);

// The interface I of any counted object or interface, through QueryInterface;
// empty when it is not supported.
template <class I, class T>
Ref<I> Supports(T* p) {
  if (!p) return {};
  void* out = nullptr;
  if (p->QueryInterface(I::IID, &out) != S_OK || !out) return {};
  return Ref<I>::adopt(static_cast<I*>(out));
}
template <class I, class T>
Ref<I> Supports(const Ref<T>& p) {
  return Supports<I>(p.get());
}

// The interface I of p, raising EIntfCastError "Interface not supported"
// when p does not answer it. An empty p gives an empty result: what a
// missing value means is the caller's rule (copy routines have their own).
template <class I, class T>
Ref<I> As(T* p) {
  if (!p) return {};
  Ref<I> r = Supports<I>(p);
  if (!r) throw EIntfCastError("Interface not supported");
  return r;
}
template <class I, class T>
Ref<I> As(const Ref<T>& p) {
  return As<I>(p.get());
}
