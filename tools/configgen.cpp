// Generates the configuration areas from the tables in config/tables/
// (format: docs/config-tables.md): per table file the area interfaces and
// classes (config/gen/<file>.h, .cpp), and once IFrameworkConfig,
// TFrameworkConfig and the name -> accessor registry (config/gen/framework.h, .cpp).
//
//   zudaz_configgen <out root> <table.tsv...>
//   zudaz_configgen check - <table.tsv...>
//
// Every run reads all tables and checks the whole model; a fault stops the
// build with "file:line: what". Outputs are rewritten only when changed.
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tsvtable.h"

namespace {

// One operation of an area interface: a key's getter or setter, or a hook
// (a signature of its own, written by hand in the area's hook file).
struct TOp {
  TTableRecord at;
  int slot = 0;
  std::string name;
  bool getter = false, hook = false;
  std::string prop, section, key, kind, store, def, transform;
  std::string result, params;  // hooks
};

struct TArea {
  TTableRecord at;
  std::string cls, intf, guid, made, rule, file;
  int configSlot = 0, rank = -1, count = 0;
  std::vector<TOp> ops;
  std::vector<std::string> fields;  // C++ member declarations the hooks use
};

// IFrameworkConfig's own operations (not areas): written by hand.
struct TOwn {
  TTableRecord at;
  int slot = 0;
  std::string name, result;
};

struct TEnum {
  TTableRecord at;
  std::string name;
  std::vector<std::string> members;
};

const std::set<std::string> kMade = {"eager", "first", "first-locked", "new", "new-named"};
const std::set<std::string> kStores = {"global", "user", "memory"};

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The kinds a key can have; Enum:<name> and Set:<bits> carry an argument.
bool KnownKind(const std::string& k) {
  static const std::set<std::string> kinds = {"String", "Integer", "Boolean", "DateTime", "BoolText",
                                              "Comma",  "Secret",  "Base64",  "Memory", "HD",
                                              "HDList", "HDDecoder", "XCN", "XCNList", "CEList",
                                              "SectionValues", "SectionKeys", "HL7Date"};
  return kinds.count(k) || StartsWith(k, "Enum:") || StartsWith(k, "Set:");
}

// A composite kind: its value's interface as a getter returns it and as a
// setter takes it, and the stem of its routines in config/composites.h
// (Config<stem>(text), Config<stem>Text(value)); empty for other kinds.
struct TComposite {
  std::string result, param, stem;
};
TComposite CompositeOf(const std::string& k) {
  if (k == "HD") return {"Ref<IHL7HD>", "IHL7HD*", "HD"};
  if (k == "HDList") return {"Ref<IHL7HDList>", "IHL7HDList*", "HDList"};
  if (k == "HDDecoder") return {"Ref<IHDDecoder>", "IHL7HDList*", "HDList"};
  if (k == "XCN") return {"Ref<IHL7XCN>", "IHL7XCN*", "XCN"};
  if (k == "XCNList") return {"Ref<IHL7XCNList>", "IHL7XCNList*", "XCNList"};
  if (k == "CEList") return {"Ref<IHL7CEList>", "IHL7CEList*", "CEList"};
  return {};
}
std::string CString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

class TModel {
 public:
  std::vector<std::string> files;
  std::vector<std::string> includes;
  std::map<std::string, TArea> areas;  // by interface
  std::vector<std::string> areaOrder;
  std::vector<TOwn> own;
  std::map<std::string, TEnum> enums;
  std::vector<std::string> enumOrder;

  void Read(const std::vector<std::string>& paths) {
    files = paths;
    std::vector<TTableRecord> ops;
    for (const std::string& path : paths) {
      for (TTableRecord& r : ReadTableFile(path)) {
        const std::string& k = r.Kind();
        if (k == "include") {
          RequireCells(r, 2);
          includes.push_back(r.cells[1]);
        } else if (k == "area") {
          RequireCells(r, 8);
          TArea a;
          a.at = r;
          a.file = path;
          a.cls = r.cells[1];
          a.intf = r.cells[2];
          a.guid = r.cells[3];
          a.configSlot = ToInt(r, r.cells[4], "configuration slot");
          a.made = r.cells[5];
          if (StartsWith(a.made, "eager:")) {
            a.rank = ToInt(r, a.made.substr(6), "eager rank");
            a.made = "eager";
          }
          if (!kMade.count(a.made)) throw TTableError(r, "unknown way of making " + r.cells[5]);
          if (a.made == "eager" && a.rank < 0) throw TTableError(r, "an eager area needs its rank (eager:<n>)");
          a.count = ToInt(r, r.cells[6], "operation count");
          a.rule = r.cells[7];
          const bool named = StartsWith(a.rule, "name+") || EndsWith(a.rule, "+name");
          if (a.rule != "fixed" && !named && !StartsWith(a.rule, "section:"))
            throw TTableError(r, "section rule is fixed, section:<text>, name+<text> or <text>+name, not " + a.rule);
          if (named != (a.made == "new-named"))
            throw TTableError(r, "an area made per name has a section rule of its name, and only it");
          if (a.guid != "-" && !IsGuid(a.guid)) throw TTableError(r, "malformed GUID " + a.guid);
          if (areas.count(a.intf)) throw TTableError(r, a.intf + " declared twice");
          areaOrder.push_back(a.intf);
          areas[a.intf] = a;
        } else if (k == "aggregate") {
          RequireCells(r, 4);
          own.push_back({r, ToInt(r, r.cells[1], "slot"), r.cells[2], r.cells[3]});
        } else if (k == "enum") {
          RequireCells(r, 3);
          TEnum e{r, r.cells[1], SplitList(r.cells[2])};
          if (e.members.empty()) throw TTableError(r, "an enumeration needs members");
          if (enums.count(e.name)) throw TTableError(r, "enumeration " + e.name + " declared twice");
          enumOrder.push_back(e.name);
          enums[e.name] = e;
        } else if (k == "op" || k == "hook" || k == "field") {
          ops.push_back(r);
        } else {
          throw TTableError(r, "unknown record " + k);
        }
      }
    }
    for (const TTableRecord& r : ops) {
      if (r.Kind() == "field") {
        RequireCells(r, 3);
        AreaOf(r).fields.push_back(r.cells[2]);
      } else {
        r.Kind() == "op" ? ReadOp(r) : ReadHook(r);
      }
    }
    Check();
  }

 private:
  TArea& AreaOf(const TTableRecord& r) {
    auto it = areas.find(r.cells[1]);
    if (it == areas.end()) throw TTableError(r, "unknown area interface " + r.cells[1]);
    if (it->second.file != r.file) throw TTableError(r, r.cells[1] + " is declared in another file");
    return it->second;
  }

  void ReadOp(const TTableRecord& r) {
    RequireCells(r, 12);
    TArea& a = AreaOf(r);
    TOp op;
    op.at = r;
    op.prop = r.cells[4];
    op.section = r.cells[5];
    op.key = r.cells[6];
    op.kind = r.cells[7];
    op.store = r.cells[8];
    op.def = r.cells[9];
    op.transform = r.cells[10];
    const std::string getName = r.cells[11] == "-" ? "Get" + op.prop : r.cells[11];
    if (!KnownKind(op.kind)) throw TTableError(r, "unknown kind " + op.kind);
    if (StartsWith(op.kind, "Enum:") && !enums.count(op.kind.substr(5)))
      throw TTableError(r, "unknown enumeration " + op.kind.substr(5));
    if (StartsWith(op.kind, "Set:")) {
      const int bits = ToInt(r, op.kind.substr(4), "set size");
      if (bits < 1 || bits > 8) throw TTableError(r, "a set holds 1 to 8 flags");
    }
    if (!kStores.count(op.store)) throw TTableError(r, "unknown store " + op.store);
    if ((op.store == "memory") != (op.kind == "Memory")) throw TTableError(r, "only a Memory value lives in memory");
    if (op.section == "*" && a.rule == "fixed") throw TTableError(r, "section * needs an area with a section of its own");
    if (op.transform != "-" && !StartsWith(op.transform, "strip:") && op.transform != "quote-whole")
      throw TTableError(r, "unknown transform " + op.transform);
    if (op.transform == "quote-whole" && op.kind != "Comma") throw TTableError(r, "quote-whole is for comma text");
    CheckDefault(op);
    if (r.cells[2] == "-" && r.cells[3] == "-") throw TTableError(r, "an op needs a getter or a setter slot");
    if (r.cells[2] != "-") {
      TOp get = op;
      get.getter = true;
      get.slot = ToInt(r, r.cells[2], "getter slot");
      get.name = getName;
      a.ops.push_back(get);
    }
    if (r.cells[3] != "-") {
      TOp set = op;
      set.slot = ToInt(r, r.cells[3], "setter slot");
      set.name = "Set" + op.prop;
      a.ops.push_back(set);
    }
  }

  void ReadHook(const TTableRecord& r) {
    RequireCells(r, 6);
    TArea& a = AreaOf(r);
    TOp op;
    op.at = r;
    op.hook = true;
    op.slot = ToInt(r, r.cells[2], "slot");
    op.name = r.cells[3];
    op.result = r.cells[4];
    op.params = r.cells[5] == "-" ? "" : r.cells[5];
    a.ops.push_back(op);
  }

  static void CheckDefault(const TOp& op) {
    const std::string& d = op.def;
    const std::string& k = op.kind;
    const bool quoted = d.size() >= 2 && d.front() == '"' && d.back() == '"';
    if (k == "String" || k == "Secret" || k == "Base64" || k == "BoolText" || k == "SectionKeys") {
      if (!quoted && !StartsWith(d, "main:") && !StartsWith(d, "const:"))
        throw TTableError(op.at, "a text default is quoted, main:<path> or const:<name>");
    } else if (k == "Integer" || k == "DateTime" || k == "HL7Date" || StartsWith(k, "Set:")) {
      ToInt(op.at, d[0] == '-' ? d.substr(1) : d, "default");
    } else if (k == "Boolean" || k == "Memory") {
      if (d != "true" && d != "false") throw TTableError(op.at, "a Boolean default is true or false");
    } else if (k == "Comma" || k == "SectionValues" || !CompositeOf(k).stem.empty()) {
      if (d != "\"\"") throw TTableError(op.at, "a list's or a composite's default is \"\"");
    }
  }

  void Check() {
    std::set<std::string> guids, classes;
    std::map<int, std::string> slots;
    for (const TOwn& o : own)
      if (!slots.emplace(o.slot, o.name).second) throw TTableError(o.at, "configuration slot given twice");
    std::set<int> ranks;
    for (const std::string& n : areaOrder) {
      TArea& a = areas[n];
      if (a.guid != "-" && !guids.insert(Upper(a.guid)).second) throw TTableError(a.at, "GUID given twice");
      if (!classes.insert(a.cls).second) throw TTableError(a.at, "class " + a.cls + " given twice");
      if (!slots.emplace(a.configSlot, a.intf).second)
        throw TTableError(a.at, "configuration slot " + std::to_string(a.configSlot) + " given twice");
      if (a.rank >= 0 && !ranks.insert(a.rank).second) throw TTableError(a.at, "eager rank given twice");
      SortAndCheckSlots(a.ops, a.at, a.intf, a.count);
      std::set<std::string> names;
      for (const TOp& op : a.ops)
        if (!names.insert(op.name).second) throw TTableError(op.at, "operation " + op.name + " twice in " + a.intf);
    }
  }
};

// ---- C++ forms --------------------------------------------------------------

bool IsComposite(const TOp& op) { return !op.hook && !CompositeOf(op.kind).stem.empty(); }
// A list of strings handed in and out through a TStringList: comma text or a whole section.
bool IsList(const TOp& op) {
  return !op.hook && (op.kind == "Comma" || op.kind == "SectionValues" || op.kind == "SectionKeys");
}

std::string ValueType(const TOp& op) {
  const std::string& k = op.kind;
  if (IsComposite(op)) return CompositeOf(k).result;
  if (k == "Integer") return "int32_t";
  if (k == "Boolean" || k == "BoolText" || k == "Memory") return "bool";
  if (k == "DateTime" || k == "HL7Date") return "TDateTime";
  if (StartsWith(k, "Set:")) return "uint8_t";
  if (StartsWith(k, "Enum:")) return k.substr(5);
  return "std::string";
}
std::string ParamType(const TOp& op) {
  if (IsComposite(op)) return CompositeOf(op.kind).param;
  const std::string t = ValueType(op);
  return t == "std::string" ? "const std::string&" : t;
}

std::string Declaration(const TOp& op) {
  if (op.hook) return op.result + " " + op.name + "(" + op.params + ")";
  if (IsList(op))
    return op.getter ? "void " + op.name + "(TStringList& list)" : "void " + op.name + "(const TStringList& list)";
  if (op.getter) return ValueType(op) + " " + op.name + "()";
  return "void " + op.name + "(" + ParamType(op) + " value)";
}

std::string StoreArg(const TOp& op) { return op.store == "user" ? "TConfigStore::User" : "TConfigStore::Global"; }
std::string SectionArg(const TOp& op) { return op.section == "*" ? "Section()" : CString(op.section); }

std::string DefaultExpr(const TOp& op) {
  if (StartsWith(op.def, "main:")) return "MainDir() + " + CString(op.def.substr(5));
  if (StartsWith(op.def, "const:")) return op.def.substr(6);
  if (op.def.front() == '"') return CString(op.def.substr(1, op.def.size() - 2));
  return op.def;
}

std::string MemberName(const TOp& op) { return op.prop + "_"; }

// The body of a key's getter or setter.
std::string Body(const TOp& op) {
  const std::string args = StoreArg(op) + ", " + SectionArg(op) + ", " + CString(op.key);
  const std::string& k = op.kind;
  std::ostringstream b;
  if (k == "Memory") {
    if (op.getter) {
      b << "  TConfigReadGuard guard;\n  return " << MemberName(op) << ";\n";
    } else {
      b << "  TConfigWriteGuard guard(Framework().get());\n  " << MemberName(op)
        << " = value;\n  guard.Commit();\n";
    }
    return b.str();
  }
  std::string read, write;
  if (k == "String") read = "ReadString", write = "WriteString";
  if (k == "Integer") read = "ReadInteger", write = "WriteInteger";
  if (k == "Boolean") read = "ReadBool", write = "WriteBool";
  if (k == "DateTime") read = "ReadDateTime", write = "WriteDateTime";
  if (k == "BoolText") read = "ReadBoolText", write = "WriteBoolText";
  if (k == "Secret") read = "ReadSecret", write = "WriteSecret";
  if (k == "Base64") read = "ReadBase64", write = "WriteBase64";
  if (k == "HL7Date") read = "ReadHL7Date", write = "WriteHL7Date";
  if (StartsWith(k, "Set:")) {
    const int bits = std::stoi(k.substr(4));
    if (op.getter)
      b << "  return static_cast<uint8_t>(ReadInteger(" << args << ", " << op.def << ") & 0xFF);\n";
    else
      b << "  WriteInteger(" << args << ", value & " << ((1 << bits) - 1) << ");\n";
    return b.str();
  }
  if (StartsWith(k, "Enum:")) {
    const std::string e = k.substr(5);
    if (op.getter)
      b << "  return " << e << "FromName(ReadString(" << args << ", " << e << "Name(" << e << "::" << op.def
        << ")), " << e << "::" << op.def << ");\n";
    else
      b << "  WriteString(" << args << ", " << e << "Name(value));\n";
    return b.str();
  }
  if (IsComposite(op)) {
    const std::string stem = CompositeOf(k).stem;
    if (op.getter)
      b << "  return Config" << stem << "(ReadString(" << args << ", \"\"));\n";
    else
      b << "  WriteString(" << args << ", Config" << stem << "Text(value));\n";
    return b.str();
  }
  if (k == "SectionValues" || k == "SectionKeys") {
    const std::string what = k == "SectionValues" ? "SectionValues" : "SectionKeys";
    const std::string where = StoreArg(op) + ", " + SectionArg(op);
    if (op.getter)
      b << "  Read" << what << "(" << where << ", list);\n";
    else
      b << "  Write" << what << "(" << where << ", list" << (k == "SectionKeys" ? ", " + DefaultExpr(op) : "") << ");\n";
    return b.str();
  }
  if (k == "Comma") {
    if (op.getter) {
      if (op.transform == "quote-whole") {
        b << "  std::string text = ReadString(" << args << ", \"\");\n"
          << "  // A value without quotes is one entry, whatever commas and blanks it holds.\n"
          << "  if (!text.empty() && text.find('\"') == std::string::npos) text = '\"' + text + '\"';\n"
          << "  list.SetCommaText(text);\n";
      } else {
        b << "  ReadComma(" << args << ", list);\n";
      }
    } else {
      b << "  WriteComma(" << args << ", list);\n";
    }
    return b.str();
  }
  if (op.getter) {
    b << "  return " << read << "(" << args << ", " << DefaultExpr(op) << ");\n";
  } else if (StartsWith(op.transform, "strip:")) {
    b << "  std::string text = value;\n"
      << "  std::erase_if(text, [](char c) { return std::string_view(" << CString(op.transform.substr(6))
      << ").find(c) != std::string_view::npos; });\n"
      << "  " << write << "(" << args << ", text);\n";
  } else {
    b << "  " << write << "(" << args << ", value);\n";
  }
  return b.str();
}

// The accessor table's text conversion of a scalar key, or "nullptr".
std::string AccessorGet(const TArea& a, const TOp& op) {
  if (op.hook || IsList(op)) return "nullptr";
  const std::string call = "As<" + a.intf + ">(area)->" + op.name + "()";
  std::string text;
  const std::string t = ValueType(op);
  if (IsComposite(op)) text = "Config" + CompositeOf(op.kind).stem + "Text(" + call + ".get())";
  else if (t == "std::string") text = call;
  else if (t == "bool") text = "std::string(" + call + " ? \"1\" : \"0\")";
  else if (t == "TDateTime") text = "FloatToStr(" + call + ")";
  else if (StartsWith(op.kind, "Enum:")) text = op.kind.substr(5) + "Name(" + call + ")";
  else text = "std::to_string(" + call + ")";
  return "[](IInterface* area) -> std::string { return " + text + "; }";
}
std::string AccessorSet(const TArea& a, const TOp& op) {
  if (op.hook || IsList(op)) return "nullptr";
  const std::string t = ValueType(op);
  std::string value;
  if (IsComposite(op)) value = "Config" + CompositeOf(op.kind).stem + "(text).get()";
  else if (t == "std::string") value = "text";
  else if (t == "bool") value = "ConfigTextToBool(text)";
  else if (t == "TDateTime") value = "StrToFloat(text)";
  else if (StartsWith(op.kind, "Enum:")) value = op.kind.substr(5) + "FromName(text, " + op.kind.substr(5) + "::" + op.def + ")";
  else if (t == "uint8_t") value = "static_cast<uint8_t>(StrToInt(text))";
  else value = "StrToInt(text)";
  return "[](IInterface* area, const std::string& text) { As<" + a.intf + ">(area)->" + op.name + "(" + value + "); }";
}

std::string GuidText(const TArea& a) {
  return a.guid == "-" ? "{00000000-0000-0000-0000-000000000000}" : a.guid;
}

// The constructor's arguments of an area not made per name: its framework,
// and its section when the rule gives one (section:<text>).
std::string CtorArgs(const TArea& a) {
  return StartsWith(a.rule, "section:") ? "framework_, " + CString(a.rule.substr(8)) : "framework_";
}

std::string HeaderOf(const std::string& file) { return "config/gen/" + FileStem(file) + ".h"; }

void WriteAreaFile(const TModel& m, const std::string& root, const std::string& file) {
  std::vector<const TArea*> list;
  for (const std::string& n : m.areaOrder)
    if (m.areas.at(n).file == file) list.push_back(&m.areas.at(n));
  std::ostringstream h, c;
  const std::string stem = FileStem(file);
  h << "#pragma once\n// Generated by zudaz_configgen from config/tables/" << stem << ".tsv; do not edit.\n"
    << "#include <cstdint>\n#include <string>\n\n#include \"config/composites.h\"\n#include \"config/configbase.h\"\n#include \"config/gen/enums.h\"\n";
  for (const std::string& inc : m.includes) h << "#include \"" << inc << "\"\n";
  h << "\n";
  for (const TArea* a : list) {
    h << "struct " << a->intf << " : IInterface {\n"
      << "  static constexpr TGUID IID = MakeGUID(\"" << GuidText(*a) << "\");\n  using Parent = IInterface;\n";
    for (const TOp& op : a->ops) h << "  virtual " << Declaration(op) << " = 0;\n";
    h << "};\n\n";
  }
  for (const TArea* a : list) {
    h << "class " << a->cls << " : public Implements<TConfigObjectBase, " << a->intf << "> {\n public:\n"
      << "  using Implements::Implements;\n";
    for (const TOp& op : a->ops) h << "  " << Declaration(op) << " override;\n";
    bool memory = false;
    for (const TOp& op : a->ops)
      if (op.kind == "Memory" && op.getter) {
        if (!memory) h << "\n private:\n";
        memory = true;
        h << "  bool " << MemberName(op) << " = " << op.def << ";\n";
      }
    if (!a->fields.empty() && !memory) h << "\n private:\n";
    for (const std::string& f : a->fields) h << "  " << f << ";\n";
    h << "};\n\n";
  }
  h << "// The scalar keys of each area by operation name (config/gen/framework.h).\n";
  for (const TArea* a : list) h << "extern const struct TConfigAccessorTable k" << a->cls.substr(1) << "Accessors;\n";

  c << "// Generated by zudaz_configgen from config/tables/" << stem << ".tsv; do not edit.\n"
    << "#include \"" << HeaderOf(file) << "\"\n\n#include <algorithm>\n#include <string_view>\n\n"
    << "#include \"config/gen/framework.h\"\n#include \"platform/sysutils.h\"\n\n";
  for (const TArea* a : list) {
    for (const TOp& op : a->ops) {
      if (op.hook) continue;
      std::string decl = Declaration(op);
      const size_t space = decl.find(op.name + "(");
      c << decl.substr(0, space) << a->cls << "::" << decl.substr(space) << " {\n" << Body(op) << "}\n";
    }
    c << "\nnamespace {\nconst TConfigAccessor k" << a->cls.substr(1) << "Rows[] = {\n";
    for (const TOp& op : a->ops) {
      c << "    {" << CString(op.name) << ", " << op.slot << ", " << (op.getter ? "true" : "false") << ", "
        << CString(op.hook ? "" : op.section) << ", " << CString(op.hook ? "" : op.key) << ", "
        << CString(op.hook ? "hook" : op.kind) << ", " << CString(op.hook ? "" : op.store) << ", "
        << CString(op.hook ? "" : op.def) << ",\n     " << (op.getter ? AccessorGet(*a, op) : "nullptr") << ",\n     "
        << (op.getter ? "nullptr" : AccessorSet(*a, op)) << "},\n";
    }
    c << "};\n}  // namespace\nconst TConfigAccessorTable k" << a->cls.substr(1) << "Accessors{" << CString(a->intf)
      << ", " << CString(a->cls) << ", k" << a->cls.substr(1) << "Rows, std::size(k" << a->cls.substr(1)
      << "Rows)};\n\n";
  }
  Write(root, HeaderOf(file), h.str());
  Write(root, "config/gen/" + stem + ".cpp", c.str());
}

void WriteEnums(const TModel& m, const std::string& root) {
  std::ostringstream h, c;
  h << "#pragma once\n// Generated by zudaz_configgen; do not edit. Enumerated settings are stored\n"
    << "// by member name and read back by name without regard to case.\n#include <string>\n\n";
  c << "// Generated by zudaz_configgen; do not edit.\n#include \"config/gen/enums.h\"\n\n"
    << "#include \"platform/sysutils.h\"\n\n";
  for (const std::string& n : m.enumOrder) {
    const TEnum& e = m.enums.at(n);
    h << "enum class " << n << " {";
    for (size_t i = 0; i < e.members.size(); ++i) h << (i ? ", " : " ") << e.members[i];
    h << " };\nstd::string " << n << "Name(" << n << " value);\n"
      << "// The member of that name, or fallback for a name it does not have.\n"
      << n << " " << n << "FromName(const std::string& name, " << n << " fallback);\n\n";
    c << "std::string " << n << "Name(" << n << " value) {\n  switch (value) {\n";
    for (const std::string& mem : e.members) c << "    case " << n << "::" << mem << ": return " << CString(mem) << ";\n";
    c << "  }\n  return " << CString(e.members.front()) << ";\n}\n";
    c << n << " " << n << "FromName(const std::string& name, " << n << " fallback) {\n";
    for (const std::string& mem : e.members)
      c << "  if (SameText(name, " << CString(mem) << ")) return " << n << "::" << mem << ";\n";
    c << "  return fallback;\n}\n\n";
  }
  Write(root, "config/gen/enums.h", h.str());
  Write(root, "config/gen/enums.cpp", c.str());
}

void WriteFramework(const TModel& m, const std::string& root) {
  struct TSlot {
    int slot;
    const TArea* area;
    const TOwn* own;
  };
  std::vector<TSlot> slots;
  for (const std::string& n : m.areaOrder) slots.push_back({m.areas.at(n).configSlot, &m.areas.at(n), nullptr});
  for (const TOwn& o : m.own) slots.push_back({o.slot, nullptr, &o});
  std::sort(slots.begin(), slots.end(), [](const TSlot& a, const TSlot& b) { return a.slot < b.slot; });
  auto decl = [](const TSlot& s) {
    if (s.own) return s.own->result + " " + s.own->name + "()";
    const std::string name = "Get" + s.area->intf.substr(1);
    if (s.area->made == "new-named") return "Ref<" + s.area->intf + "> " + name + "(const std::string& name)";
    return "Ref<" + s.area->intf + "> " + name + "()";
  };
  std::ostringstream h, c;
  h << "#pragma once\n// Generated by zudaz_configgen; do not edit. The aggregate that hands out the\n"
    << "// configuration areas, and the areas' scalar keys by operation name.\n"
    << "#include <cstddef>\n#include <string>\n\n";
  std::set<std::string> done;
  for (const std::string& f : m.files)
    if (done.insert(f).second) h << "#include \"" << HeaderOf(f) << "\"\n";
  h << "\nstruct IFrameworkConfig : IInterface {\n"
    << "  static constexpr TGUID IID = MakeGUID(\"{98AB566C-409D-4323-A955-C5F1F7DC6BFC}\");\n"
    << "  using Parent = IInterface;\n";
  for (const TSlot& s : slots) h << "  virtual " << decl(s) << " = 0;  // " << s.slot << "\n";
  h << "};\n\nclass TFrameworkConfig : public Implements<TebInterfacedObject, IFrameworkConfig> {\n public:\n"
    << "  // Makes the eager areas; never asks for a configuration itself.\n"
    << "  explicit TFrameworkConfig(Ref<IFramework> framework);\n"
    << "  const Ref<IFramework>& Framework() const { return framework_; }\n";
  for (const TSlot& s : slots) h << "  " << decl(s) << " override;\n";
  h << "\n private:\n  Ref<IFramework> framework_;\n";
  for (const TSlot& s : slots)
    if (s.area && s.area->made != "new" && s.area->made != "new-named")
      h << "  Ref<" << s.area->intf << "> " << s.area->cls.substr(1) << "_;\n";
  h << "};\n\n"
    << "// One operation of an area: its slot, key and kind as the tables give them,\n"
    << "// and for a scalar key its value as text (Booleans \"1\"/\"0\"). area is any\n"
    << "// interface of the area object.\n"
    << "struct TConfigAccessor {\n  const char* name;\n  int slot;\n  bool getter;\n"
    << "  const char* section;\n  const char* key;\n  const char* kind;\n  const char* store;\n"
    << "  const char* defaultValue;\n  std::string (*get)(IInterface* area);\n"
    << "  void (*set)(IInterface* area, const std::string& text);\n};\n"
    << "struct TConfigAccessorTable {\n  const char* interfaceName;\n  const char* className;\n"
    << "  const TConfigAccessor* rows;\n  size_t count;\n"
    << "  // The operation of that name (without regard to case), or nullptr.\n"
    << "  const TConfigAccessor* Find(const std::string& name) const;\n};\n"
    << "// The table of an area by its interface or class name (without regard to case), or nullptr.\n"
    << "const TConfigAccessorTable* FindConfigAccessors(const std::string& name);\n"
    << "// Every area's table, in configuration slot order.\n"
    << "const TConfigAccessorTable* const* ConfigAccessorTables(size_t& count);\n";

  c << "// Generated by zudaz_configgen; do not edit.\n#include \"config/gen/framework.h\"\n\n"
    << "#include <iterator>\n#include <mutex>\n\n#include \"framework/core/creationlock.h\"\n"
    << "#include \"platform/sysutils.h\"\n\n"
    << "TFrameworkConfig::TFrameworkConfig(Ref<IFramework> framework) : framework_(std::move(framework)) {\n";
  std::vector<const TArea*> eager;
  for (const std::string& n : m.areaOrder)
    if (m.areas.at(n).made == "eager") eager.push_back(&m.areas.at(n));
  std::sort(eager.begin(), eager.end(), [](const TArea* a, const TArea* b) { return a->rank < b->rank; });
  for (const TArea* a : eager) c << "  " << a->cls.substr(1) << "_ = new " << a->cls << "(" << CtorArgs(*a) << ");\n";
  c << "}\n\n";
  for (const TSlot& s : slots) {
    if (s.own) continue;
    const TArea& a = *s.area;
    const std::string d = decl(s);
    const size_t at = d.find(" Get") + 1;
    c << d.substr(0, at) << "TFrameworkConfig::" << d.substr(at) << " {\n";
    const std::string field = a.cls.substr(1) + "_";
    if (a.made == "eager") {
      c << "  return " << field << ";\n";
    } else if (a.made == "first") {
      c << "  // No lock: two threads may each make one, and the later is kept; areas hold no values.\n"
        << "  Ref<" << a.intf << "> area = " << field << ";\n"
        << "  if (!area) {\n    area = new " << a.cls << "(" << CtorArgs(a) << ");\n    " << field << " = area;\n  }\n"
        << "  return area;\n";
    } else if (a.made == "first-locked") {
      c << "  std::lock_guard<TebCreationLock> hold(ConfigCreationLock());\n"
        << "  if (!" << field << ") " << field << " = new " << a.cls << "(" << CtorArgs(a) << ");\n  return " << field << ";\n";
    } else if (a.made == "new") {
      c << "  return new " << a.cls << "(" << CtorArgs(a) << ");\n";
    } else {
      std::string sec = a.rule;
      std::string expr = StartsWith(sec, "name+") ? "name + " + CString(sec.substr(5)) : CString(sec.substr(0, sec.size() - 5)) + " + name";
      c << "  return new " << a.cls << "(framework_, " << expr << ");\n";
    }
    c << "}\n";
  }
  c << "\nconst TConfigAccessor* TConfigAccessorTable::Find(const std::string& name) const {\n"
    << "  for (size_t i = 0; i < count; ++i)\n    if (SameText(rows[i].name, name)) return &rows[i];\n"
    << "  return nullptr;\n}\n\nnamespace {\nconst TConfigAccessorTable* const kTables[] = {\n";
  for (const TSlot& s : slots)
    if (s.area) c << "    &k" << s.area->cls.substr(1) << "Accessors,\n";
  c << "};\n}  // namespace\n\n"
    << "const TConfigAccessorTable* FindConfigAccessors(const std::string& name) {\n"
    << "  for (const TConfigAccessorTable* t : kTables)\n"
    << "    if (SameText(t->interfaceName, name) || SameText(t->className, name)) return t;\n"
    << "  return nullptr;\n}\n\n"
    << "const TConfigAccessorTable* const* ConfigAccessorTables(size_t& count) {\n"
    << "  count = std::size(kTables);\n  return kTables;\n}\n";
  Write(root, "config/gen/framework.h", h.str());
  Write(root, "config/gen/framework.cpp", c.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zudaz_configgen <out root>|check - <table.tsv...>\n";
    return 2;
  }
  std::string root = argv[1];
  int first = 2;
  bool check = false;
  if (root == "check") {
    check = true;
    first = 3;
  }
  std::vector<std::string> tables(argv + first, argv + argc);
  try {
    TModel m;
    m.Read(tables);
    if (check) return 0;
    for (const std::string& f : m.files) WriteAreaFile(m, root, f);
    WriteEnums(m, root);
    WriteFramework(m, root);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
