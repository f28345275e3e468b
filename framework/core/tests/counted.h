#pragma once
// A counted test object whose references and lifetime tests can watch.
#include <atomic>
#include <string>

#include "framework/core/ebobject.h"

struct ICounted : IInterface {
  static constexpr TGUID IID = MakeGUID("{5E2A7C41-93B8-4F0D-8C6E-2B71D4A09F13}");
  using Parent = IInterface;
  virtual int Tag() = 0;
};

class TCounted : public Implements<TebInterfacedObject, ICounted> {
 public:
  explicit TCounted(int tag = 0) : tag_(tag) { ++Alive(); }
  ~TCounted() override { --Alive(); }
  int Tag() override { return tag_; }
  // Objects of this class not yet freed.
  static std::atomic<int>& Alive() {
    static std::atomic<int> n{0};
    return n;
  }
  IInterface* Intf() { return static_cast<ICounted*>(this); }

 private:
  int tag_;
};

// References held apart from the one the test keeps.
inline int32_t Others(const Ref<TCounted>& c) { return c->GetRefCount() - 1; }
