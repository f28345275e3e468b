#pragma once
// The model editor's data: a package as four linked tables (classes,
// their members, the methods' parameters, the package's imports), read
// from a package and built back into one, or written as model XML.
//
//   TdmZudazModel model;
//   model.LoadPackage(package);
//   Ref<IRTTIPackage> copy(new TRTTIPackage(package->GetName()));
//   model.BuildPackage(copy);   // types resolved in model.Globals()
#include <string>
#include <vector>

#include "ide/model_editor/modeltable.h"
#include "zudaz/symbols/rttiintf.h"

class TXMLNode;

class TdmZudazModel {
 public:
  // Without a symbol table, a fresh one is made on first need.
  explicit TdmZudazModel(const Ref<IRTTIGlobals>& globals = nullptr);
  ~TdmZudazModel();
  TdmZudazModel(const TdmZudazModel&) = delete;
  TdmZudazModel& operator=(const TdmZudazModel&) = delete;

  TModelTable CLASSES;  // CLASSID, Ancestor, ElementType
  TModelTable MEMBERS;  // CLASS, Name, Property ("Y" or "N"), DataType
  TModelTable PARAMS;   // CLASS, MEMBER, Name, DataType, Position
  TModelTable IMPORTS;  // MODULE

  Ref<IRTTIGlobals> Globals();

  // The detail rows of a class row and of a member row.
  std::vector<size_t> MembersOf(size_t classRow) const;
  std::vector<size_t> ParamsOf(size_t memberRow) const;
  // New detail rows carry their master's link fields.
  size_t AddMemberRow(size_t classRow);
  size_t AddParamRow(size_t memberRow);

  void LoadPackage(const Ref<IRTTIPackage>& package);
  void AddClass(const Ref<IRTTIClass>& cls);
  void AddMember(const Ref<IRTTIElement>& member, const std::string& className);

  // Imports (read from "<name>.model" of the current folder when there),
  // every class row, then the members sorted by name.
  void BuildPackage(const Ref<IRTTIPackage>& package);
  void BuildClass(const Ref<IRTTIPackage>& package, size_t classRow);
  // The package's own class, else System's, else the first package of
  // Globals holding one, else a new class of the package.
  Ref<IRTTIClass> FindOrCreateClass(const Ref<IRTTIPackage>& package, const std::string& name);

  // Under root (a "ZUDAZ" element): "members" with one element per class
  // row, then "imports".
  void WriteModelXML(TXMLNode* root);

 private:
  Ref<IRTTIGlobals> globals_;
  bool ownsGlobals_ = false;
};
