#pragma once
// The process-wide registry of the ZUDAZ engine's types, one table of
// IZudazType under their ZUDAZ names (compared ignoring ASCII case). The
// compiler resolves type names here, values find their type here, and the
// XML reader re-creates values from the type names it stores.
//
//   Ref<IZudazType> any = GetZudazRegistry()->Register("Any", zkClass, nullptr, &kAnyClass, IOCLAny::IID);
//   GetZudazRegistry()->Find("ANY");   // the same type; unknown names raise EZudazClassError
#include <string>

#include "zudaz_engine/types/zudaztypes.h"

namespace ZudazRegistration {

using ZudazTypes::IZudazType;
using ZudazTypes::TZudazKind;
using ZudazTypes::TZudazValueClass;

struct IZudazRegistry : IInterface {
  static constexpr TGUID IID = MakeGUID("{E592E93F-2967-429A-84E0-3320885273D1}");
  using Parent = IInterface;
  // Always a new type (parent base, base's kind and class); a present name
  // fails with the table's duplicate error.
  virtual Ref<IZudazType> RegisterCollection(const std::string& name, const Ref<IZudazType>& base,
                                             const Ref<IZudazType>& elementType, const TGUID& guid) = 0;
  // A present name keeps its type object (and its members) and takes the
  // new kind, parent, class and GUID.
  virtual Ref<IZudazType> Register(const std::string& name, TZudazKind kind, const Ref<IZudazType>& parent,
                                   const TZudazValueClass* implementingClass, const TGUID& guid) = 0;
  virtual bool Contains(const std::string& name) = 0;
  virtual Ref<IZudazType> Find(const std::string& name) = 0;
  // The first type in table order with that GUID, or nothing.
  virtual Ref<IZudazType> FindByGUID(const TGUID& guid) = 0;
  virtual int Count() = 0;
  virtual Ref<ZudazTypes::ISymbolTable> GetTypes() = 0;
  virtual Ref<IZudazType> GetType(int index) = 0;
};

class TZudazRegistry : public Implements<TebInterfacedObject, IZudazRegistry> {
 public:
  TZudazRegistry();
  ~TZudazRegistry() override;
  Ref<IZudazType> RegisterCollection(const std::string& name, const Ref<IZudazType>& base,
                                     const Ref<IZudazType>& elementType, const TGUID& guid) override;
  Ref<IZudazType> Register(const std::string& name, TZudazKind kind, const Ref<IZudazType>& parent,
                           const TZudazValueClass* implementingClass, const TGUID& guid) override;
  bool Contains(const std::string& name) override;
  Ref<IZudazType> Find(const std::string& name) override;
  Ref<IZudazType> FindByGUID(const TGUID& guid) override;
  int Count() override { return types_->Count(); }
  Ref<ZudazTypes::ISymbolTable> GetTypes() override { return types_; }
  Ref<IZudazType> GetType(int index) override;

 private:
  Ref<ZudazTypes::ISymbolTable> types_;
};

// The one registry of the process, made on first use (once, whichever
// thread comes first) and never destroyed.
Ref<IZudazRegistry> GetZudazRegistry();

}  // namespace ZudazRegistration
