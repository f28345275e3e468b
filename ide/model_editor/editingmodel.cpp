#include "ide/model_editor/editingmodel.h"

#include "framework/xml/xmldoc.h"
#include "ide/packagefile.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

bool IsPropertyRow(const std::string& flag) { return SameText(flag, "Y"); }

void AddTo(const Ref<IRTTIClass>& cls, const Ref<IRTTIElement>& member) {
  // Not AddMember: two methods of one name are both kept, as the rows list them.
  Ref<IRTTIElementList> members = cls->GetMembers();
  if (!members) {
    members = Ref<IRTTIElementList>(new TRTTIElementList);
    cls->SetMembers(members);
  }
  members->Add(member);
}

}  // namespace

TdmZudazModel::TdmZudazModel(const Ref<IRTTIGlobals>& globals)
    : CLASSES({{"CLASSID", 255}, {"Ancestor", 100}, {"ElementType", 255}}),
      MEMBERS({{"CLASS", 100}, {"Name", 100}, {"Property", 1}, {"DataType", 255}}),
      PARAMS({{"CLASS", 100}, {"MEMBER", 100}, {"Name", 100}, {"DataType", 100}, {"Position", 11, true}}),
      IMPORTS({{"MODULE", 100}}),
      globals_(globals) {}

TdmZudazModel::~TdmZudazModel() {
  // A table made here holds the packages imported while saving, with their cycles.
  if (ownsGlobals_ && globals_) globals_->Clear();
}

Ref<IRTTIGlobals> TdmZudazModel::Globals() {
  if (!globals_) {
    globals_ = TRTTIGlobals::Create();
    ownsGlobals_ = true;
  }
  return globals_;
}

std::vector<size_t> TdmZudazModel::MembersOf(size_t classRow) const {
  return MEMBERS.RowsWhere({{"CLASS", CLASSES.Value(classRow, "CLASSID")}});
}

std::vector<size_t> TdmZudazModel::ParamsOf(size_t memberRow) const {
  return PARAMS.RowsWhere({{"CLASS", MEMBERS.Value(memberRow, "CLASS")}, {"MEMBER", MEMBERS.Value(memberRow, "Name")}});
}

size_t TdmZudazModel::AddMemberRow(size_t classRow) {
  return MEMBERS.Append({{"CLASS", CLASSES.Value(classRow, "CLASSID")}});
}

size_t TdmZudazModel::AddParamRow(size_t memberRow) {
  return PARAMS.Append({{"CLASS", MEMBERS.Value(memberRow, "CLASS")}, {"MEMBER", MEMBERS.Value(memberRow, "Name")}});
}

void TdmZudazModel::LoadPackage(const Ref<IRTTIPackage>& package) {
  if (Ref<IRTTIElementList> imports = package->GetImports())
    for (int32_t i = 0; i < imports->Count(); ++i)
      if (Ref<IRTTIElement> m = imports->Get(i)) IMPORTS.Append({{"MODULE", m->GetName()}});
  Ref<IRTTIElementList> members = package->GetMembers();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(i))) AddClass(cls);
}

void TdmZudazModel::AddClass(const Ref<IRTTIClass>& cls) {
  TModelTable::TValues row{{"CLASSID", cls->GetName()}};
  if (Ref<IRTTIClass> a = cls->GetAncestor()) row.emplace_back("Ancestor", a->GetName());
  if (Ref<IRTTIClass> e = cls->GetImmediateElementType()) row.emplace_back("ElementType", e->GetName());
  CLASSES.Append(row);
  Ref<IRTTIElementList> members = cls->GetMembers();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (Ref<IRTTIElement> m = members->Get(i)) AddMember(m, cls->GetName());
}

void TdmZudazModel::AddMember(const Ref<IRTTIElement>& member, const std::string& className) {
  TModelTable::TValues row{{"CLASS", className}};
  Ref<IRTTIMethod> method = Supports<IRTTIMethod>(member);
  if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(member)) {
    row.insert(row.end(), {{"Name", p->GetName()}, {"Property", "Y"}});
    if (Ref<IRTTIClass> t = p->GetPropertyType()) row.emplace_back("DataType", t->GetName());
  } else if (method) {
    row.insert(row.end(), {{"Name", method->GetName()}, {"Property", "N"}});
    if (Ref<IRTTIClass> t = method->GetResultType()) row.emplace_back("DataType", t->GetName());
  }
  MEMBERS.Append(row);
  if (!method) return;
  Ref<IRTTIElementList> params = method->GetParams();
  for (int32_t i = 0; params && i < params->Count(); ++i) {
    Ref<IRTTIProperty> q = Supports<IRTTIProperty>(params->Get(i));
    if (!q) continue;
    Ref<IRTTIClass> t = q->GetPropertyType();
    PARAMS.Append({{"CLASS", className},
                   {"MEMBER", method->GetName()},
                   {"Name", q->GetName()},
                   {"DataType", t ? t->GetName() : std::string()},
                   {"Position", std::to_string(i + 1)}});
  }
}

void TdmZudazModel::BuildPackage(const Ref<IRTTIPackage>& package) {
  Ref<IRTTIGlobals> globals = Globals();
  for (size_t r = 0; r < IMPORTS.RowCount(); ++r) {
    const std::string module = IMPORTS.Value(r, "MODULE");
    if (!package->GetImports()) package->SetImports(Ref<IRTTIElementList>(new TRTTIElementList));
    package->GetImports()->Add(Ref<IRTTIElement>(new TRTTIElement(module)));
    const std::string file = PackageFileName(module, ".model");
    if (FileExists(file)) {
      Ref<IRTTIPackage> imported(new TRTTIPackage(module));
      imported->LoadFromModelFile(file, globals);
      globals->AddMember(imported);
    }
  }
  for (size_t r = 0; r < CLASSES.RowCount(); ++r) BuildClass(package, r);
  if (Ref<IRTTIElementList> members = package->GetMembers()) members->Sort();
}

void TdmZudazModel::BuildClass(const Ref<IRTTIPackage>& package, size_t classRow) {
  const std::string className = CLASSES.Value(classRow, "CLASSID");
  Ref<IRTTIClass> cls = FindOrCreateClass(package, className);
  if (const std::string& a = CLASSES.Value(classRow, "Ancestor"); !a.empty())
    cls->SetAncestor(FindOrCreateClass(package, a));
  if (const std::string& e = CLASSES.Value(classRow, "ElementType"); !e.empty())
    cls->SetImmediateElementType(FindOrCreateClass(package, e));
  // A blank type is no type at all, never a class named "".
  auto typeOf = [&](const std::string& name) { return name.empty() ? nullptr : FindOrCreateClass(package, name); };
  for (size_t m : MEMBERS.RowsWhere({{"CLASS", className}})) {
    const std::string& name = MEMBERS.Value(m, "Name");
    if (IsPropertyRow(MEMBERS.Value(m, "Property"))) {
      AddTo(cls, Ref<IRTTIProperty>(new TRTTIProperty(name, typeOf(MEMBERS.Value(m, "DataType")))));
      continue;
    }
    Ref<IRTTIElementList> params(new TRTTIElementList);
    for (size_t p : PARAMS.RowsWhere({{"CLASS", className}, {"MEMBER", name}}))
      params->Add(Ref<IRTTIProperty>(new TRTTIProperty(PARAMS.Value(p, "Name"), typeOf(PARAMS.Value(p, "DataType")))));
    AddTo(cls, Ref<IRTTIMethod>(new TRTTIMethod(name, params, typeOf(MEMBERS.Value(m, "DataType")))));
  }
  cls->SetResolved(true);
}

Ref<IRTTIClass> TdmZudazModel::FindOrCreateClass(const Ref<IRTTIPackage>& package, const std::string& name) {
  if (Ref<IRTTIClass> own = Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID))) return own;
  Ref<IRTTIGlobals> globals = Globals();
  if (Ref<IRTTIPackage> system = globals->GetSystemPackage())
    if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(system->FindMember(name, IRTTIClass::IID))) return cls;
  Ref<IRTTIElementList> members = globals->GetMembers();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (Ref<IRTTIPackage> p = Supports<IRTTIPackage>(members->Get(i)))
      if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(p->FindMember(name, IRTTIClass::IID))) return cls;
  Ref<IRTTIClass> created(new TRTTIClass(name));
  package->AddMember(created);
  return created;
}

void TdmZudazModel::WriteModelXML(TXMLNode* root) {
  TXMLNode* classes = root->AddChild("members");
  for (size_t c = 0; c < CLASSES.RowCount(); ++c) {
    TXMLNode* cls = classes->AddChild("element");
    cls->AddAttribute("kind", "Class");
    cls->AddAttribute("name", CLASSES.Value(c, "CLASSID"));
    if (const std::string& a = CLASSES.Value(c, "Ancestor"); !a.empty()) cls->AddAttribute("ancestor", a);
    if (const std::string& e = CLASSES.Value(c, "ElementType"); !e.empty()) cls->AddAttribute("elementtype", e);
    TXMLNode* members = cls->AddChild("members");
    for (size_t m : MembersOf(c)) {
      TXMLNode* member = members->AddChild("element");
      if (IsPropertyRow(MEMBERS.Value(m, "Property"))) {
        member->AddAttribute("kind", "Property");
      } else {
        member->AddAttribute("kind", "Method");
        TXMLNode* params = member->AddChild("parameters");
        for (size_t p : ParamsOf(m)) {
          TXMLNode* param = params->AddChild("element");
          param->AddAttribute("kind", "Property");
          param->AddAttribute("name", PARAMS.Value(p, "Name"));
          param->AddAttribute("type", PARAMS.Value(p, "DataType"));
        }
      }
      member->AddAttribute("name", MEMBERS.Value(m, "Name"));
      member->AddAttribute("type", MEMBERS.Value(m, "DataType"));
    }
  }
  TXMLNode* imports = root->AddChild("imports");
  for (size_t i = 0; i < IMPORTS.RowCount(); ++i) {
    TXMLNode* element = imports->AddChild("element");
    element->AddAttribute("kind", "Element");
    element->AddAttribute("name", IMPORTS.Value(i, "MODULE"));
  }
}
