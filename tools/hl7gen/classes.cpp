// The class files: each table file's classes over the raw message, with
// their bindings, children, list views and row views
// (hl7/segments/gen/<file>.h and .cpp), and the header of them all.
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hl7gen/emit.h"

namespace hl7gen {

namespace {

struct TPos {
  int a = 0, b = 0, c = 0;
  size_t n = 0;
  int nested = 0;  // c.s/n.k: k, the part's place when the value is nested
};
TPos ParsePos(const std::string& p) {
  TPos out;
  const size_t slash = p.find('/');
  if (slash != std::string::npos) {
    out = ParsePos(p.substr(0, slash));
    out.nested = std::stoi(p.substr(slash + 3));
    return out;
  }
  std::vector<std::string> parts = SplitList(p, '.');
  out.n = parts.size();
  if (out.n > 0) out.a = std::stoi(parts[0]);
  if (out.n > 1) out.b = std::stoi(parts[1]);
  if (out.n > 2) out.c = std::stoi(parts[2]);
  return out;
}

class TClassWriter {
 public:
  TClassWriter(const TModel& m, const TClass& c) : m_(m), c_(c), segment_(m.IsSegmentClass(c)) {}

  void Declare(std::ostringstream& h) const {
    for (const TRow* row : m_.RowsOver(c_.views)) h << "class " << row->cls << ";\n";
    h << "class " << c_.name << " : public Implements<" << c_.base;
    for (const std::string& i : c_.intfs) h << ", " << i;
    h << "> {\n public:\n";
    if (segment_)
      h << "  " << c_.name << "();\n";
    else
      h << "  explicit " << c_.name << "(THL7MessageSegment* owner = nullptr);\n";
    if (c_.assignStyle != "-") h << "  void HL7Assign(IInterface* source) override;\n";
    for (const std::string& d : c_.overrides) h << "  " << d << " override;  // hand-written\n";
    for (const TOp* op : Ops()) {
      auto [ret, params] = Signature(m_, *op);
      const bool own = op->owner == c_.name;
      h << "  " << ret << " " << op->name << "(" << params << ")" << (own ? "" : " override") << ";"
        << (m_.OwnBindOf(c_, *op) && m_.OwnBindOf(c_, *op)->pos == "hook" ? "  // hand-written" : "") << "\n";
    }
    h << "  // Property name -> accessor of the plain and interface-valued properties.\n"
         "  static const THL7AccessorMap& Accessors();\n";
    const std::vector<const TRow*> views = m_.RowsOver(c_.views);
    if (!views.empty())
      h << "  // Frees the row views handed out.\n  ~" << c_.name << "() override;\n\n protected:\n"
        << "  // A row view's interface gives that view over this row, made on the first\n"
           "  // request and kept: aggregated, it counts on this object.\n"
           "  bool GetInterface(const TGUID& iid, void** obj) override;\n";
    if (!c_.children.empty() || !c_.members.empty() || !views.empty()) {
      h << "\n private:\n";
      for (const TChild& ch : c_.children) h << "  " << ch.cls << " " << ch.member << "_;\n";
      for (const auto& [type, name] : c_.members) h << "  " << type << " " << name << ";  // hand-written use\n";
      for (const TRow* row : views) h << "  " << row->cls << "* view_" << row->cls << "_ = nullptr;\n";
    }
    h << "};\n\n";
  }

  void Define(std::ostringstream& o) const {
    // Constructor.
    if (segment_) {
      o << c_.name << "::" << c_.name << "()";
      std::string sep = " : ";
      for (const TChild& ch : c_.children) {
        o << sep << ch.member << "_(this)";
        sep = ", ";
      }
      o << " {\n";
      if (c_.header) o << "  SetHeaderSegment(true);\n";
      for (const TChild& ch : c_.children) {
        o << "  " << ch.member << "_.SetFieldNo(StoredField(" << ch.field << "));\n";
        if (ch.outer) o << "  " << ch.member << "_.SetOuterComponent(" << ch.outer << ");\n";
        o << "  AddChild(&" << ch.member << "_);\n";
      }
      o << "}\n\n";
    } else {
      o << c_.name << "::" << c_.name << "(THL7MessageSegment* owner) : Implements(owner)";
      for (const TChild& ch : c_.children) o << ", " << ch.member << "_(owner)";
      o << " {\n";
      for (const TChild& ch : c_.children) {
        if (ch.outer) o << "  " << ch.member << "_.SetOuterComponent(" << ch.outer << ");\n";
        o << "  AddChild(&" << ch.member << "_);\n";
      }
      o << "}\n\n";
    }
    if (const std::vector<const TRow*> views = m_.RowsOver(c_.views); !views.empty()) {
      o << c_.name << "::~" << c_.name << "() {\n";
      for (const TRow* row : views) o << "  delete view_" << row->cls << "_;\n";
      o << "}\n\nbool " << c_.name << "::GetInterface(const TGUID& iid, void** obj) {\n";
      for (const TRow* row : views) {
        const std::string v = "view_" + row->cls + "_";
        o << "  if (iid == " << row->intf << "::IID) {\n    if (!" << v << ") " << v << " = CreateAggregated<"
          << row->cls << ">(" << m_.SelfCast(c_, c_.intfs.front()) << ");\n    *obj = static_cast<" << row->intf
          << "*>(" << v << ");\n    return true;\n  }\n";
      }
      o << "  return Implements::GetInterface(iid, obj);\n}\n\n";
    }
    if (c_.assignStyle != "-") {
      const std::string& intf = c_.intfs.front();
      o << "void " << c_.name << "::HL7Assign(IInterface* source) {\n";
      if (c_.assignStyle == "nil-skips") o << "  if (!source) return;\n";
      o << "  Ref<" << intf << "> from = Supports<" << intf << ">(source);\n"
        << "  if (!from) throw Exception(\"" << c_.assignText << "\");\n"
        << "  " << intf << "* self = " << m_.SelfCast(c_, intf) << ";\n"
        << "  if (from.get() == self) return;\n"
        << "  " << m_.CopyFor(intf)->routine << "(from.get(), self);\n}\n\n";
    }
    for (const TOp* op : Ops()) {
      auto [ret, params] = Signature(m_, *op);
      if (const TClass* base = m_.InheritedFrom(c_, *op)) {
        o << ret << " " << c_.name << "::" << op->name << "(" << params << ") {\n  " << (ret == "void" ? "" : "return ")
          << base->name << "::" << op->name << "(" << ArgNames(params) << ");\n}\n\n";
        continue;
      }
      const TBind& b = *m_.BindOf(c_, *op);
      if (b.pos == "hook") continue;
      o << ret << " " << c_.name << "::" << op->name << "(" << params << ") {\n";
      Body(o, *op, b);
      o << "}\n\n";
    }
    // Accessors: a table of plain functions, made into the map once.
    o << "const THL7AccessorMap& " << c_.name << "::Accessors() {\n"
      << "  static const THL7AccessorEntry entries[] = {\n";
    std::set<std::string> done;
    for (const TOp* op : Ops()) {
      if (op->form != "get" && op->form != "get(wrap)" && op->form != "list") continue;
      if (op->type == "TStrings") continue;  // a list owned by the object: not a property value
      if (!done.insert(op->prop).second) continue;
      const TOp* set = nullptr;
      for (const TOp* s : Ops())
        if (s->prop == op->prop && s->form == "set") set = s;
      o << "      {\"" << op->prop << "\", [](THL7Object& o) { return THL7Value::Of(static_cast<" << c_.name << "&>(o)."
        << GetCall(*op) << "); }, ";
      if (set && op->form != "list") {
        o << "[](THL7Object& o, const THL7Value& v) { static_cast<" << c_.name << "&>(o)." << set->name << "(";
        if (op->type == "String") o << "v.text";
        else if (op->type == "Boolean") o << "v.flag";
        else if (op->type == "Integer") o << "v.number";
        else o << "Supports<" << op->type << ">(v.object).get()";
        o << "); }},\n";
      } else {
        o << "nullptr},\n";
      }
    }
    if (done.empty()) o << "      {nullptr, nullptr, nullptr},\n";
    o << "  };\n  static const THL7AccessorMap map = MakeHL7AccessorMap(entries, std::size(entries));\n"
      << "  return map;\n}\n\n";
  }

 private:
  // Each operation once (one override serves every interface that declares it).
  std::vector<const TOp*> Ops() const {
    std::vector<const TOp*> out;
    std::set<std::string> seen;
    for (const TOp* op : m_.ClassOps(c_))
      if (seen.insert(op->name).second) out.push_back(op);
    return out;
  }

  std::string Read(const TPos& p) const {
    if (segment_) {
      return "GetComponentValue(" + std::to_string(p.b) + ", " + std::to_string(p.c) + ")";
    }
    if (p.nested)
      return "(OuterComponent() ? GetNestedValue(OuterComponent(), " + std::to_string(p.nested) +
             ", 0) : GetComponentValue(" + std::to_string(p.a) + ", " + std::to_string(p.b) + "))";
    if (c_.nest) return "GetNestedValue(OuterComponent(), " + std::to_string(p.a) + ", 0)";
    return "GetComponentValue(" + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
  }
  std::string Write(const TPos& p, const std::string& v) const {
    if (segment_) return "SetComponentValue(" + v + ", " + std::to_string(p.b) + ", " + std::to_string(p.c) + ")";
    if (p.nested)
      return "if (OuterComponent()) SetNestedValue(OuterComponent(), " + v + ", " + std::to_string(p.nested) +
             ", 0);\n  else SetComponentValue(" + v + ", " + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
    if (c_.nest) return "SetNestedValue(OuterComponent(), " + v + ", " + std::to_string(p.a) + ", 0)";
    return "SetComponentValue(" + v + ", " + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
  }

  void Body(std::ostringstream& o, const TOp& op, const TBind& b) const {
    const bool setter = op.form == "set" || op.form == "set(i)" || op.form == "add";
    if (b.pos.rfind("list:", 0) == 0) {
      ListBody(o, op, b);
      return;
    }
    if (b.pos == "none" || (setter && b.flags.count("ro"))) {
      if (op.form == "get" || op.form == "get(i)" || op.form == "get(wrap)")
        o << "  return {};\n";
      else if (op.form == "count")
        o << "  return 0;\n";
      else
        o << "  // read-only: writes change nothing\n";
      return;
    }
    std::string boolTrue, boolFalse;
    if (b.flags.count("bool=-1/0")) boolTrue = "\"-1\"", boolFalse = "\"0\"";
    if (b.flags.count("bool=T/F")) boolTrue = "\"T\"", boolFalse = "\"F\"";
    auto decode = [&](const std::string& text) {
      if (boolTrue.empty()) return text;
      return std::string(b.flags.count("bool=T/F") ? "HL7TextToBoolTF(" : "HL7TextToBool(") + text + ")";
    };
    const std::string value =
        boolTrue.empty() ? std::string("value") : "std::string(value ? " + boolTrue + " : " + boolFalse + ")";
    if (const auto [member, prop] = TModel::ChildProperty(b.pos); !member.empty()) {
      const TChild* ch = m_.ChildOf(c_, member);
      if (op.form == "set")
        o << "  " << member << "_." << m_.ChildOp(ch->cls, prop, "set")->name << "(" << value << ");\n";
      else
        o << "  return " << decode(member + "_." + m_.ChildOp(ch->cls, prop, "get")->name + "()") << ";\n";
      return;
    }
    if (b.pos.rfind("child:", 0) == 0 || b.pos.rfind("self:", 0) == 0) {
      std::string obj, field;
      if (b.pos[0] == 'c') {
        const TChild* ch = m_.ChildOf(c_, b.pos.substr(6));
        obj = m_.SelfCast(m_.classes.at(ch->cls), op.type, "&" + ch->member + "_");
        field = std::to_string(ch->field);
        if (op.form == "get(i)" || op.form == "set(i)") o << "  " << ch->member << "_.SetRepetition(index + 1);\n";
        if (op.form == "add") {
          o << "  SetFieldNo(StoredField(" << field << "));\n  " << ch->member
            << "_.SetRepetition(GetRepeatCount() + 1);\n";
        }
      } else {
        obj = m_.SelfCast(c_, op.type);
      }
      if (op.form == "get" || op.form == "get(i)") {
        o << "  return Ref<" << op.type << ">(" << obj << ");\n";
      } else if (setter) {
        o << "  " << m_.SetterCopy(op.type).first << "(value, " << obj << ");\n";
      } else if (op.form == "count") {
        o << "  SetFieldNo(StoredField(" << field << "));\n  return GetRepeatCount();\n";
      } else if (op.form == "delete") {
        o << "  DeleteFieldItem(StoredField(" << field << "), index + 1);\n";
      } else if (op.form == "exchange") {
        o << "  ExchangeFieldItems(StoredField(" << field << "), a + 1, b + 1);\n";
      }
      return;
    }
    if (op.form == "get(wrap)") o << "  (void)wrap;  // a plain component has no formatted text to wrap\n";
    const TPos p = ParsePos(b.pos);
    const std::string fieldNo = "  SetFieldNo(StoredField(" + std::to_string(p.a) + "));\n";
    if (op.form == "get" || op.form == "get(wrap)") {
      if (segment_) o << fieldNo;
      o << "  return " << decode(Read(p)) << ";\n";
    } else if (op.form == "set") {
      if (segment_) o << fieldNo;
      o << "  " << Write(p, value) << ";\n";
    } else if (op.form == "get(i)") {
      o << "  SetRepetition(index + 1);\n" << fieldNo << "  return " << decode(Read(p)) << ";\n";
    } else if (op.form == "set(i)") {
      o << "  SetRepetition(index + 1);\n" << fieldNo << "  " << Write(p, value) << ";\n";
    } else if (op.form == "add") {
      o << fieldNo << "  const int32_t count = GetRepeatCount();\n  SetRepetition(count + 1);\n"
        << fieldNo << "  " << Write(p, value) << ";\n";
    } else if (op.form == "count") {
      o << fieldNo << "  return GetRepeatCount();\n";
    } else if (op.form == "delete") {
      o << "  DeleteFieldItem(StoredField(" << p.a << "), index + 1);\n";
    } else if (op.form == "exchange") {
      o << "  ExchangeFieldItems(StoredField(" << p.a << "), a + 1, b + 1);\n";
    }
  }

  // A fresh adapter over the repeating property on every read; it keeps the
  // segment referenced. Delete and exchange are passed only when flagged.
  void ListBody(std::ostringstream& o, const TOp& op, const TBind& b) const {
    const TAdapter& a = *m_.AdapterFor(m_.RealIntf(op.type));
    const std::string prop = b.pos.substr(5);
    const bool text = a.item == "String";
    const int hl7Field = m_.ListField(c_, prop);
    const std::string field = "StoredField(" + std::to_string(hl7Field) + ")";
    o << "  THL7ListOps<" << (text ? "std::string" : a.item) << "> ops;\n";
    if (hl7Field > 0) o << "  ops.field = " << field << ";\n";
    o << "  ops.count = [this] { return " << m_.ClassOpOf(c_, prop, "count")->name << "(); };\n"
      << "  ops.item = [this](int32_t index) { return " << m_.ClassOpOf(c_, prop, "get(i)")->name << "(index); };\n";
    if (text)
      o << "  ops.setItem = [this](int32_t index, const std::string& value) { "
        << m_.ClassOpOf(c_, prop, "set(i)")->name << "(index, value); };\n";
    if (b.flags.count("delete"))
      o << "  ops.remove = [this](int32_t index) { DeleteFieldItem(" << field << ", index + 1); };\n";
    if (b.flags.count("exchange"))
      o << "  ops.exchange = [this](int32_t a, int32_t b) { ExchangeFieldItems(" << field << ", a + 1, b + 1); };\n";
    o << "  return " << a.cls << "::Create(" << m_.SelfCast(c_, c_.intfs.front()) << ", std::move(ops));\n";
  }

  const TModel& m_;
  const TClass& c_;
  bool segment_;
};

void WriteRowView(const TModel& m, const TRow& row, std::ostringstream& h, std::ostringstream& c) {
  const TInterface& i = m.intfs.at(row.intf);
  h << "// A read-only view of one row (operation k reads column k of the table).\n"
    << "class " << row.cls << " : public Implements<" << row.base << ", " << row.intf << "> {\n public:\n"
    << "  using Implements::Implements;\n";
  for (const TOp& op : i.ops) h << "  std::string " << op.name << "() override;\n";
  h << "};\n\n";
  for (size_t k = 0; k < i.ops.size(); ++k)
    c << "std::string " << row.cls << "::" << i.ops[k].name << "() { return Column(" << row.columns[k] << "); }\n";
  c << "\n";
}

void WriteClassFile(const TModel& m, const std::string& root, const std::string& file,
                    const std::vector<std::string>& order) {
  std::set<std::string> includes{"hl7/typed/hl7objects.h", "hl7/segments/binding.h"}, uses;
  bool lists = false;
  for (const std::string& n : order) {
    const TClass& c = m.classes.at(n);
    if (c.at.file != file) continue;
    for (const std::string& i : c.intfs) {
      const TInterface& intf = m.intfs.at(i);
      includes.insert(intf.header.empty() ? TypesHeader(intf.at.file) : intf.header);
    }
    AddTypeHeaders(m, m.ClassOps(c), includes);
    if (m.classes.count(c.base) && m.classes.at(c.base).at.file != file)
      includes.insert(ClassesHeader(m.classes.at(c.base).at.file));
    for (const TChild& ch : c.children)
      if (m.classes.at(ch.cls).at.file != file) includes.insert(ClassesHeader(m.classes.at(ch.cls).at.file));
    for (const TOp* op : m.ClassOps(c)) {
      if (m.IsInterface(op->type) && !m.SetterCopy(op->type).first.empty()) uses.insert(m.SetterCopy(op->type).second);
      const TBind* b = m.BindOf(c, *op);
      if (op->form == "list" && b && b->pos.rfind("list:", 0) == 0) {
        uses.insert(m.AdapterFor(m.RealIntf(op->type))->header);
        lists = true;
      }
    }
  }
  for (const TRow& row : m.rows)
    if (row.at.file == file) {
      includes.insert(m.RowBaseNamed(row.base)->header);
      includes.insert(TypesHeader(file));
    }
  if (lists) uses.insert("hl7/segments/listview.h");
  includes.erase(ClassesHeader(file));

  std::ostringstream h;
  h << "#pragma once\n" << kBanner << "// The HL7 classes of " << FileStem(file) << ".tsv over the raw message.\n"
    << "#include <memory>\n#include <string>\n#include <vector>\n\n";
  for (const std::string& inc : includes) h << "#include \"" << inc << "\"\n";
  h << "\n";
  std::ostringstream c;
  c << kBanner << "#include \"" << ClassesHeader(file) << "\"\n\n#include \"hl7/segments/gen/registry.h\"\n"
    << "#include \"platform/classes.h\"\n";
  for (const std::string& inc : uses)
    if (!includes.count(inc)) c << "#include \"" << inc << "\"\n";
  c << "\n";
  for (const std::string& n : order)
    if (m.classes.at(n).at.file == file) {
      TClassWriter(m, m.classes.at(n)).Declare(h);
      TClassWriter(m, m.classes.at(n)).Define(c);
    }
  for (const TRow& row : m.rows)
    if (row.at.file == file) WriteRowView(m, row, h, c);
  h << "struct THL7ClassEntry;\n// This file's classes, for the registry.\nvoid HL7ClassesOf_" << StemIdent(FileStem(file))
    << "(std::vector<THL7ClassEntry>& out);\n";
  c << "void HL7ClassesOf_" << StemIdent(FileStem(file)) << "(std::vector<THL7ClassEntry>& out) {\n";
  for (const std::string& n : m.classOrder) {
    const TClass& cl = m.classes.at(n);
    if (cl.at.file != file) continue;
    c << "  out.push_back({\"" << n << "\", \"" << (cl.group == "-" ? "" : cl.group) << "\", "
      << (cl.guard ? "true" : "false") << ", [] { RegisterClass<" << n << ">(); }, &" << n << "::Accessors});\n";
  }
  c << "}\n";
  Write(root, ClassesHeader(file), h.str());
  Write(root, "hl7/segments/gen/" + FileStem(file) + ".cpp", c.str());
}

}  // namespace

void WriteClasses(const TModel& m, const std::string& root) {
  // Children and bases are declared before the classes that hold or extend them.
  std::vector<std::string> order;
  std::set<std::string> done, active;
  std::function<void(const std::string&)> visit = [&](const std::string& n) {
    if (done.count(n)) return;
    const TClass& c = m.classes.at(n);
    if (!active.insert(n).second) throw TTableError(c.at, "class " + n + " contains itself");
    if (m.classes.count(c.base)) visit(c.base);
    for (const TChild& ch : c.children) visit(ch.cls);
    done.insert(n);
    order.push_back(n);
  };
  for (const std::string& n : m.classOrder) visit(n);
  // A file's classes may hold or extend another file's, never both ways.
  std::map<std::string, std::set<std::string>> needs;
  for (const std::string& n : m.classOrder) {
    const TClass& c = m.classes.at(n);
    std::vector<std::string> deps;
    if (m.classes.count(c.base)) deps.push_back(c.base);
    for (const TChild& ch : c.children) deps.push_back(ch.cls);
    for (const std::string& d : deps) {
      const std::string& other = m.classes.at(d).at.file;
      if (other == c.at.file) continue;
      if (needs[other].count(c.at.file))
        throw TTableError(c.at, FileStem(c.at.file) + ".tsv and " + FileStem(other) + ".tsv use each other's classes");
      needs[c.at.file].insert(other);
    }
  }

  if (!m.emitOnly.empty()) {
    for (const std::string& f : m.emitOnly) WriteClassFile(m, root, f, order);
    return;
  }
  WriteRegistry(m, root);
  std::ostringstream all;
  all << "#pragma once\n" << kBanner << "// Every generated HL7 class, one header a table file.\n";
  for (const std::string& f : m.files) {
    WriteClassFile(m, root, f, order);
    all << "#include \"" << ClassesHeader(f) << "\"\n";
  }
  all << "#include \"hl7/segments/gen/registry.h\"\n";
  Write(root, "hl7/segments/hl7classes_gen.h", all.str());
  WriteValues(m, root, "hl7/segments/gen/values.h");
}

}  // namespace hl7gen
