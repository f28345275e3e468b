#pragma once
// A name=value list a caller keeps with a request (or any object) for its
// own use, made on first request.
//
//   Ref<IPropertyBag> bag(new TPropertyBag);
//   bag->GetProperties().SetValue("Patient", "8");
#include <memory>

#include "framework/core/ebobject.h"
#include "platform/classes.h"

struct IPropertyBag : IInterface {
  static constexpr TGUID IID = MakeGUID("{63C666B9-11D9-4449-BA1E-7AFD4C914D89}");
  using Parent = IInterface;
  // The bag's list, empty at first; freed with the bag.
  virtual TStringList& GetProperties() = 0;
};

class TPropertyBag : public Implements<TebInterfacedObject, IPropertyBag> {
 public:
  TStringList& GetProperties() override {
    if (!properties_) properties_ = std::make_unique<TStringList>();
    return *properties_;
  }

 private:
  std::unique_ptr<TStringList> properties_;
};
