#include "zudaz/symbols/xsdimport.h"

#include <cassert>
#include <memory>
#include <set>
#include <vector>

#include "framework/core/strutils.h"
#include "framework/xml/xmldoc.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/rttitext.h"

namespace {
const char* const kXMLSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
// References followed at once; deeper chains are handled by their tag.
constexpr int kMaxRefDepth = 5;

enum TCollectionKind { ckBagOf = 2, ckSequenceOf = 3, ckSetOf = 4 };

std::string AfterFirstColon(const std::string& name) {
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Restores a value when the scope ends, also when a step raised.
template <class T>
class TRestore {
 public:
  explicit TRestore(T& ref) : ref_(ref), saved_(ref) {}
  ~TRestore() { ref_ = saved_; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& ref_;
  T saved_;
};

// One schema read, with what its includes share: the package, the root,
// the included documents (kept for reference lookups until the import
// ends), and the state of the file being walked.
class TXSDImport {
 public:
  TXSDImport(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& root, bool inlineIncludes,
             std::set<std::string>& importing)
      : package_(package), root_(root), inline_(inlineIncludes), importing_(importing) {}

  // Steps of one file: parse, walk the schema element, resolve and sort.
  // The document stays in holder when one is given (an included schema).
  void Load(const std::string& fileName, bool outermost, std::unique_ptr<TXMLDoc>* holder) {
    DiagnosticLog("Importing XSD from " + fileName);
    try {
      // Only the file the user chose names the package's source; an
      // included schema is part of it.
      if (outermost) package_->SetAnnotation("Imported from " + fileName + " " + DateTimeToStr(Now()));
      std::unique_ptr<TXMLDoc> doc = std::make_unique<TXMLDoc>();
      doc->LoadFromFile(fileName);
      TXMLDoc* parsed = doc.get();
      if (holder) *holder = std::move(doc);
      {
        TRestore<std::string> keepPrefix(prefix_), keepFile(file_);
        TRestore<const TXMLNode*> keepSchema(schema_);
        file_ = fileName;
        schema_ = parsed->Root();
        prefix_ = SchemaPrefix(schema_);
        if (schema_ && schema_->Name() == prefix_ + "schema") ReadXSDNode(*schema_, nullptr);
      }
      package_->Resolve(root_);
      if (Ref<IRTTIElementList> members = package_->GetMembers()) members->Sort();
    } catch (...) {
      DiagnosticLog("End of Import XSD from " + fileName);
      throw;
    }
    DiagnosticLog("End of Import XSD from " + fileName);
  }

 private:
  struct TIncluded {
    std::string baseName;
    std::unique_ptr<TXMLDoc> doc;
  };

  // The local name of the first "xmlns:" attribute bound to the XML Schema
  // namespace, with ":"; "" when there is none.
  static std::string SchemaPrefix(const TXMLNode* schema) {
    if (!schema) return {};
    const TXMLAttributeList& attributes = schema->Attributes();
    for (int32_t i = 0; i < attributes.Count(); ++i) {
      const TXMLAttribute& attribute = *attributes.GetItem(i);
      if (attribute.Name().rfind("xmlns:", 0) == 0 && attribute.GetValue() == kXMLSchemaNamespace)
        return attribute.Name().substr(6) + ":";
    }
    return {};
  }

  bool Is(const TXMLNode& node, const char* localName) const { return node.Name() == prefix_ + localName; }
  Ref<IRTTIClass> Find(const std::string& name) { return package_->FindOrCreateClass(name, root_); }

  // A model type name without its namespace prefix; "pkg.Type" names a
  // class of this package when pkg is its name, else of the root's package
  // pkg when there is one.
  std::string QualifiedName(const std::string& typeName) {
    std::string name = AfterFirstColon(typeName);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
      const std::string packageName = name.substr(0, dot);
      if (packageName == package_->GetName())
        name.erase(0, dot + 1);
      else if (root_ && root_->FindMember(packageName, IRTTIPackage::IID))
        name.replace(dot, 1, "::");
    }
    return MakeIdentifier(name);
  }

  // The ZUDAZ class of a built-in type's local name.
  static std::string BuiltInClassName(const std::string& name) {
    static const std::set<std::string> integers = {"integer",     "int",           "short",         "long",
                                                   "byte",        "unsignedInt",   "unsignedShort", "unsignedLong",
                                                   "unsignedByte"};
    if (name == "anyType") return "Any";
    if (integers.count(name)) return "Integer";
    if (name == "float" || name == "double") return "Real";
    if (name == "boolean") return "Boolean";
    if (name == "string") return "String";
    DiagnosticLog("XSD TypeName \"" + name + "\" unrecognized.  defaulting to String");
    return "String";
  }

  Ref<IRTTIClass> TypeNameToClass(const std::string& typeName, bool collection = false,
                                  TCollectionKind kind = ckSequenceOf) {
    if (typeName.empty()) {
      DiagnosticLog("TypeName is empty .  defaulting to String");
      return Find("String");
    }
    const bool builtIn = !prefix_.empty() && typeName.rfind(prefix_, 0) == 0;
    const std::string name = builtIn ? BuiltInClassName(typeName.substr(prefix_.size())) : QualifiedName(typeName);
    if (!collection) return Find(name);
    const char* wrapper = kind == ckBagOf ? "Bag(" : kind == ckSetOf ? "Set(" : "Sequence(";
    Ref<IRTTIClass> cls = Find(wrapper + name + ")");
    cls->SetImmediateElementType(Find(name));
    return cls;
  }

  void ReadChildren(const TXMLNode& node, const Ref<IRTTIClass>& current) {
    const TXMLNodeList& children = node.Children();
    for (int32_t i = 0; i < children.ElementCount(); ++i) ReadXSDNode(*children.GetElement(i), current);
  }

  // The definition a "ref" names: an element of the same tag and that name
  // among the current schema's top level, then among each included one's.
  const TXMLNode* FindReferenced(const std::string& tag, const std::string& name) const {
    const auto search = [&](const TXMLNode* schema) -> const TXMLNode* {
      if (!schema) return nullptr;
      const TXMLNodeList& children = schema->Children();
      for (int32_t i = 0; i < children.ElementCount(); ++i) {
        const TXMLNode* child = children.GetElement(i);
        if (child->Name() == tag && child->HasAttribute("name") && child->GetAttribute("name") == name) return child;
      }
      return nullptr;
    };
    if (const TXMLNode* found = search(schema_)) return found;
    for (const std::unique_ptr<TIncluded>& included : included_)
      if (included->doc)
        if (const TXMLNode* found = search(included->doc->Root())) return found;
    return nullptr;
  }

  void ReadXSDNode(const TXMLNode& node, Ref<IRTTIClass> current) {
    TModelNestingGuard guard;  // the walk recurses per level of the schema
    if (node.HasAttribute("ref") && refDepth_ < kMaxRefDepth) {
      const std::string ref = node.GetAttribute("ref");
      TRestore<int> keepDepth(refDepth_);
      ++refDepth_;
      if (const TXMLNode* target = FindReferenced(node.Name(), AfterFirstColon(ref)))
        ReadXSDNode(*target, current);
      else
        DiagnosticLog("XML ref node missing " + node.Name() + ", ref=" + ref);
      return;
    }
    // Top-level elements and attributes belong to one class of their own.
    const auto ensureOwner = [&] {
      if (!current) current = Find("InfrastructureRoot");
    };
    const bool unbounded = node.GetAttribute("maxOccurs") == "unbounded";
    if (Is(node, "schema") || Is(node, "complexContent") || Is(node, "sequence")) {
      ReadChildren(node, current);
    } else if (Is(node, "complexType") || Is(node, "simpleType")) {
      if (node.HasAttribute("name")) {
        current = Find(QualifiedName(node.GetAttribute("name")));
        current->SetResolved(true);
      }
      ReadChildren(node, current);
    } else if (Is(node, "list")) {
      if (current) current->SetAncestor(TypeNameToClass(node.GetAttribute("itemType"), true, ckSetOf));
    } else if (Is(node, "extension") || Is(node, "restriction") || Is(node, "choice")) {
      if (current && node.HasAttribute("base")) current->SetAncestor(TypeNameToClass(node.GetAttribute("base")));
      ReadChildren(node, current);
    } else if (Is(node, "element")) {
      ensureOwner();
      const std::string name = node.GetAttribute("name");
      Ref<IRTTIClass> type;
      if (node.HasAttribute("type")) {
        type = TypeNameToClass(node.GetAttribute("type"), unbounded, ckSequenceOf);
      } else if (node.ElementCount() == 0) {
        type = Find("String");
      } else {
        type = Find(name);
        DiagnosticLog("Created anonymous class " + name);
        type->SetResolved(true);
        ReadChildren(node, type);
        if (unbounded) {
          Ref<IRTTIClass> sequence(new TRTTIClass("Sequence(" + name + ")", nullptr, type));
          sequence->SetResolved(true);
          type = sequence;
        }
      }
      current->AddMember(Ref<IRTTIElement>(new TRTTIProperty(MakeIdentifier(name), type)));
    } else if (Is(node, "attribute")) {
      ensureOwner();
      Ref<IRTTIClass> type = TypeNameToClass(node.GetAttribute("type"), unbounded, ckSequenceOf);
      current->AddMember(Ref<IRTTIElement>(new TRTTIProperty(MakeIdentifier(node.GetAttribute("name")), type)));
      // An inline type restricts the attribute's values, not its class:
      // walked with the class, its base and enumeration would become the
      // class's ancestor and enumeration list.
      ReadChildren(node, nullptr);
    } else if (Is(node, "enumeration")) {
      if (current) AddEnumeration(current, node.GetAttribute("value"));
    } else if (Is(node, "include")) {
      Include(node);
    } else if (Is(node, "import")) {
      if (const std::string location = Location(node); !location.empty()) {
        DiagnosticLog(package_->GetName() + " imports " + location);
        Import(node, location, " imports package ");
      }
    } else if (Is(node, "annotation")) {
      // documentation only
    } else if (Is(node, "group") || Is(node, "attributeGroup")) {
      if (node.HasAttribute("name")) ReadChildren(node, current);
    } else {
      DiagnosticLog("XML node " + node.Name() + " ignored.");
    }
  }

  // A literal of value 0 typed with the class, in the class's enumeration list.
  static void AddEnumeration(const Ref<IRTTIClass>& cls, const std::string& value) {
    Ref<IRTTIElementList> enums = cls->GetEnums();
    if (!enums) {
      enums = Ref<IRTTIElementList>(new TRTTIElementList);
      cls->SetEnums(enums);
    }
    enums->Add(Ref<IRTTILiteral>(new TRTTIEnumLiteral(value, cls, 0)));
  }

  // The file a "schemaLocation" names: a relative one beside the current
  // file. A URL is kept as it stands, so it is a missing file, never a
  // download. "" (logged) for a node without a location.
  std::string Location(const TXMLNode& node) const {
    const std::string location = SlashesToBackslashes(node.GetAttribute("schemaLocation"));
    if (location.empty()) {
      DiagnosticLog("XML node " + node.Name() + " without schemaLocation ignored in " + file_);
      return {};
    }
    if (location[0] == PathDelim || location.find("://") != std::string::npos) return location;
    return ExtractFilePath(file_) + location;
  }

  // Runs step, naming the schema element and file in the log when it raises.
  template <class F>
  void Reading(const TXMLNode& node, const std::string& location, F step) {
    try {
      step();
    } catch (const std::exception& e) {
      DiagnosticLog("Error reading " + location + " for " + node.Name() + " in " + file_ + ": " + e.what());
      throw;
    }
  }

  void Include(const TXMLNode& node) {
    const std::string location = Location(node);
    if (location.empty()) return;
    DiagnosticLog(package_->GetName() + " includes " + location);
    if (!inline_) {
      Import(node, location, " includes package ");
      return;
    }
    const std::string baseName = ExtractFileName(location);
    for (const std::unique_ptr<TIncluded>& included : included_)
      if (included->baseName == baseName) return;
    included_.push_back(std::make_unique<TIncluded>(TIncluded{baseName, nullptr}));
    TIncluded& entry = *included_.back();
    Reading(node, location, [&] { Load(location, false, &entry.doc); });
  }

  void Import(const TXMLNode& node, const std::string& location, const char* logWords) {
    const std::string name = PackageNameForFile(location);
    DiagnosticLog(package_->GetName() + logWords + name);
    Ref<IRTTIElementList> imports = package_->GetImports();
    if (!imports) {
      imports = Ref<IRTTIElementList>(new TRTTIElementList);
      package_->SetImports(imports);
    }
    if (!imports->FindByName(name)) imports->Add(Ref<IRTTIElement>(new TRTTIElement(name)));
    // The chain of imports being read guards a cycle even where the root
    // refuses a package (a member of the name exists already).
    if (root_->FindMember(name, IRTTIPackage::IID) || importing_.count(name)) return;
    Ref<IRTTIPackage> imported(new TRTTIPackage(name));
    imported->GetMembers()->SetMergeByName(false);
    root_->AddMember(imported);
    importing_.insert(name);
    Reading(node, location, [&] {
      TXSDImport(imported, root_, inline_, importing_).Load(location, true, nullptr);
      SaveStringToFile(name + ".zudaz_model", imported->GetZudazText());
    });
    importing_.erase(name);
  }

  Ref<IRTTIPackage> package_;
  Ref<IRTTIGlobals> root_;
  bool inline_;
  std::set<std::string>& importing_;
  std::vector<std::unique_ptr<TIncluded>> included_;
  std::string prefix_;
  std::string file_;
  const TXMLNode* schema_ = nullptr;
  int refDepth_ = 0;
};
}  // namespace

void LoadFromXSD(const Ref<IRTTIPackage>& package, const std::string& fileName, const Ref<IRTTIGlobals>& root,
                 bool inlineIncludes) {
  assert(package && root);
  std::set<std::string> importing;
  TXSDImport(package, root, inlineIncludes, importing).Load(fileName, true, nullptr);
}

Ref<IRTTIPackage> CreateFromXSD(const std::string& fileName, bool inlineIncludes, const Ref<IRTTIGlobals>& root) {
  Ref<IRTTIPackage> package(new TRTTIPackage(PackageNameForFile(fileName)));
  package->GetMembers()->SetMergeByName(false);
  LoadFromXSD(package, fileName, root, inlineIncludes);
  return package;
}
