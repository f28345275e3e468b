#pragma once
// The root package "Globals" of a symbol table: the packages Main and
// System, the built-in classes, and class search across every package.
#include <string>

#include "zudaz/symbols/package.h"

class TRTTIGlobals final : public TRTTIPackageBase<IRTTIGlobals> {
 public:
  // A new root with Main, System and the built-ins, all resolved.
  static Ref<IRTTIGlobals> Create();
  // Shares every package (Main and System too) and built-in of source; only
  // the member list is its own, and the copy owns nothing.
  static Ref<IRTTIGlobals> CreateCopy(const Ref<IRTTIGlobals>& source);
  // CreateCopy with main in place of source's Main package, so that what
  // one user of the copy adds to Main no other sees.
  static Ref<IRTTIGlobals> CreateCopyWithMain(const Ref<IRTTIGlobals>& source, const Ref<IRTTIPackage>& main);
  TRTTIGlobals(TNameOnly, const std::string& name) : TRTTIPackageBase(kNameOnly, name) {}

  void Clear() override;
  // Unknown names give a fresh placeholder entered nowhere; nil for "".
  Ref<IRTTIClass> FindClass(const std::string& name) override;
  // Own members, then the direct members of each member scope.
  Ref<IRTTIElement> Lookup(const std::string& name, const TGUID& iid) override;

  Ref<IRTTIClass> FindGenericClass(const std::string& name, const std::string& parameter) override;
  Ref<IRTTIPackage> GetCurrentPackage() override { return currentPackage_; }
  Ref<IRTTIClass> GetAnyClass() override { return any_; }
  Ref<IRTTIClass> GetBagClass() override { return bag_; }
  Ref<IRTTIClass> GetBooleanClass() override { return boolean_; }
  Ref<IRTTIClass> GetCollectionClass() override { return collection_; }
  Ref<IRTTIClass> GetIntegerClass() override { return integer_; }
  Ref<IRTTIPackage> GetMainPackage() override { return main_; }
  Ref<IRTTIClass> GetRealClass() override { return real_; }
  Ref<IRTTIClass> GetSequenceClass() override { return sequence_; }
  Ref<IRTTIClass> GetSetClass() override { return set_; }
  Ref<IRTTIClass> GetStringClass() override { return string_; }
  Ref<IRTTIPackage> GetSystemPackage() override { return system_; }
  Ref<IRTTIClass> GetTClass() override { return t_; }
  Ref<IRTTIClass> GetTupleClass() override { return tuple_; }
  Ref<IRTTIClass> GetUndefinedClass() override { return undefined_; }
  Ref<IRTTIClass> GetUntypedClass() override { return untyped_; }
  void SetCurrentPackage(const Ref<IRTTIPackage>& package) override { currentPackage_ = package; }

 private:
  TRTTIGlobals() : TRTTIPackageBase("Globals") {}
  void MakeBuiltIns();
  void DropBuiltIns();

  Ref<IRTTIPackage> currentPackage_;
  Ref<IRTTIClass> any_, bag_, boolean_, collection_, integer_;
  Ref<IRTTIPackage> main_;
  Ref<IRTTIClass> real_, sequence_, set_, string_;
  Ref<IRTTIPackage> system_;
  Ref<IRTTIClass> t_, tuple_, undefined_, untyped_;
};
