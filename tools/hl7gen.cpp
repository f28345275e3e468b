// Generates the HL7 data-type and segment interfaces, copy routines and
// classes from the tables in hl7/tables/ (format: docs/hl7-tables.md).
//
//   zudaz_hl7gen interfaces <out.h> <out.cpp> <table.tsv...>
//   zudaz_hl7gen classes <out.h> <out.cpp> <table.tsv...>
//
// Both parts read every table, so each checks the whole model; a fault stops
// the build with "file:line: what". Outputs are rewritten only when changed.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tsvtable.h"

namespace {

struct TOp {
  TTableRecord at;
  std::string owner;  // interface, or class for a class's own operation
  int slot = 0;
  std::string name, form, prop, type;
};

struct TInterface {
  TTableRecord at;
  std::string name, guid, parent;
  int count = 0;
  std::vector<TOp> ops;  // own operations, by slot once checked
  // An interface declared by another library: its header, not emitted here.
  std::string header;
};

struct TBind {
  TTableRecord at;
  std::string prop, pos;
  std::set<std::string> flags;
};

struct TChild {
  TTableRecord at;
  std::string member, cls;
  int field = 0, outer = 0;
};

struct TClass {
  TTableRecord at;
  std::string name, base;
  std::vector<std::string> intfs;
  bool nest = false, header = false;
  std::string group, assignStyle, assignText;
  std::vector<TBind> binds;
  std::vector<TChild> children;
  std::vector<TOp> ownOps;
  std::vector<std::pair<std::string, std::string>> members;  // C++ type, name: state of the hooks
};

struct TCopyStep {
  std::string prop, method;
};

struct TCopy {
  TTableRecord at;
  std::string routine, intf, same, nilSource, nilDest;
  std::vector<TCopyStep> order, clear;
};

struct TAlias {
  TTableRecord at;
  std::string name, target;
};

std::vector<std::string> SplitList(const std::string& s, char sep = ',') {
  std::vector<std::string> out;
  if (s == "-") return out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

int ToInt(const TTableRecord& at, const std::string& s, const std::string& what) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
    throw TTableError(at, what + " must be a number, not \"" + s + "\"");
  return std::stoi(s);
}

bool IsGuid(const std::string& g) {
  if (g.size() != 38 || g.front() != '{' || g.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? g[i] != '-' : !std::isxdigit(static_cast<unsigned char>(g[i]))) return false;
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const std::set<std::string> kForms = {"get",  "set",      "get(i)", "set(i)", "set(i,j)", "get(wrap)", "count",
                                      "add",  "delete",   "exchange", "list", "do",      "clear",     "fill"};
// Forms with no generated body: always bound by a hook.
const std::set<std::string> kHookForms = {"set(i,j)", "do", "clear", "fill"};
const std::set<std::string> kScalars = {"String", "Boolean", "Integer", "TStrings"};
const std::set<std::string> kBases = {"THL7MessageBase", "THL7MessageSegment"};

class TModel {
 public:
  void Read(const std::vector<std::string>& files) {
    for (const std::string& f : files)
      for (TTableRecord& r : ReadTableFile(f)) Take(std::move(r));
    Check();
  }

  std::map<std::string, TInterface> intfs;
  std::vector<std::string> intfOrder;
  std::map<std::string, TClass> classes;
  std::vector<std::string> classOrder;
  std::map<std::string, TCopy> copies;
  std::vector<std::string> copyOrder;
  std::vector<TAlias> aliases;

  // ---- queries used by the writers
  bool IsInterface(const std::string& n) const { return intfs.count(n) || AliasOf(n); }
  const TAlias* AliasOf(const std::string& n) const {
    for (const TAlias& a : aliases)
      if (a.name == n && a.name.find('.') == std::string::npos) return &a;
    return nullptr;
  }
  // The interface and its ancestors, root last.
  std::vector<const TInterface*> Chain(const std::string& n) const {
    std::vector<const TInterface*> out;
    std::string cur = n;
    while (cur != "-" && !cur.empty()) {
      auto it = intfs.find(cur);
      if (it == intfs.end()) break;
      out.push_back(&it->second);
      cur = it->second.parent;
    }
    return out;
  }
  // Every operation an interface has, its ancestors' first.
  std::vector<const TOp*> AllOps(const std::string& n) const {
    std::vector<const TOp*> out;
    auto chain = Chain(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      for (const TOp& op : (*it)->ops) out.push_back(&op);
    return out;
  }
  const TOp* FindOp(const std::string& intf, const std::string& prop, const std::string& form) const {
    for (const TOp* op : AllOps(intf))
      if (op->prop == prop && (op->form == form || (form == "get" && op->form == "get(wrap)"))) return op;
    return nullptr;
  }
  // Properties of an interface that a copy writes, in slot order: those with
  // a setter (form "set"), or by repetition ("set(i)").
  std::vector<std::string> CopiedProps(const std::string& intf, const std::string& form = "set") const {
    std::vector<std::string> out;
    for (const TOp* op : AllOps(intf))
      if (op->form == form && std::find(out.begin(), out.end(), op->prop) == out.end()) out.push_back(op->prop);
    return out;
  }
  const TCopy* CopyFor(const std::string& intf) const {
    for (const auto& [name, c] : copies)
      if (c.intf == intf) return &c;
    return nullptr;
  }
  bool IsSegmentClass(const TClass& c) const {
    std::string b = c.base;
    while (classes.count(b)) b = classes.at(b).base;
    return b == "THL7MessageSegment";
  }
  // The operations a class serves: every operation of its interfaces and its own.
  std::vector<const TOp*> ClassOps(const TClass& c) const {
    std::vector<const TOp*> out;
    for (const std::string& i : c.intfs)
      for (const TOp* op : AllOps(i)) out.push_back(op);
    for (const TOp& op : c.ownOps) out.push_back(&op);
    return out;
  }
  // A cast of object (a pointer to a c) to interface target through the first
  // listed interface that has it, its bases' next: a class may answer target
  // along two paths (a CE is a CE_A and a CE_B).
  std::string SelfCast(const TClass& c, const std::string& target, const std::string& object = "this") const {
    for (const std::string& i : c.intfs)
      for (const TInterface* link : Chain(i))
        if (link->name == target) {
          if (i == target) return "static_cast<" + target + "*>(" + object + ")";
          return "static_cast<" + target + "*>(static_cast<" + i + "*>(" + object + "))";
        }
    auto base = classes.find(c.base);
    return base == classes.end() ? std::string() : SelfCast(base->second, target, object);
  }
  // A binding names one operation or a property (all its operations).
  const TBind* OwnBindOf(const TClass& c, const TOp& op) const {
    for (const TBind& b : c.binds)
      if (b.prop == op.name) return &b;
    for (const TBind& b : c.binds)
      if (b.prop == op.prop) return &b;
    return nullptr;
  }
  // The nearest generated base class that serves op and binds it, when c
  // leaves it unbound: c then forwards the call there (a CE_E is a CE).
  const TClass* InheritedFrom(const TClass& c, const TOp& op) const {
    if (OwnBindOf(c, op)) return nullptr;
    for (auto it = classes.find(c.base); it != classes.end(); it = classes.find(it->second.base)) {
      for (const TOp* served : ClassOps(it->second))
        if (served->name == op.name && served->form == op.form && served->type == op.type &&
            OwnBindOf(it->second, *served))
          return &it->second;
    }
    return nullptr;
  }
  const TBind* BindOf(const TClass& c, const TOp& op) const {
    if (const TBind* b = OwnBindOf(c, op)) return b;
    const TClass* base = InheritedFrom(c, op);
    return base ? OwnBindOf(*base, op) : nullptr;
  }
  const TChild* ChildOf(const TClass& c, const std::string& member) const {
    for (const TChild& ch : c.children)
      if (ch.member == member) return &ch;
    return nullptr;
  }
  // "child:<member>.<Property>": a plain value read and written through a
  // child's own property (a time stamp's FormattedTime). Empty when p is not one.
  static std::pair<std::string, std::string> ChildProperty(const std::string& p) {
    if (p.rfind("child:", 0) != 0) return {};
    const size_t dot = p.find('.');
    if (dot == std::string::npos) return {};
    return {p.substr(6, dot - 6), p.substr(dot + 1)};
  }
  // The operation of child class cls that serves property prop in form.
  const TOp* ChildOp(const std::string& cls, const std::string& prop, const std::string& form) const {
    for (const TOp* op : ClassOps(classes.at(cls)))
      if (op->prop == prop && op->form == form) return op;
    return nullptr;
  }

 private:
  void Take(TTableRecord r) {
    const std::string& k = r.Kind();
    auto need = [&](size_t n) {
      if (r.cells.size() != n)
        throw TTableError(r, k + " record needs " + std::to_string(n - 1) + " cells, has " +
                                 std::to_string(r.cells.size() - 1));
    };
    if (k == "interface" || k == "outside") {
      // An outside interface: name, header, count; its identity lives there.
      const bool outside = k == "outside";
      need(outside ? 4 : 5);
      TInterface i;
      i.at = r;
      i.name = r.cells[1];
      i.guid = outside ? "-" : r.cells[2];
      i.parent = outside ? "-" : r.cells[3];
      i.header = outside ? r.cells[2] : std::string();
      i.count = ToInt(r, r.cells[outside ? 3 : 4], "operation count");
      if (outside && (i.header.find('/') == std::string::npos || i.header.find('"') != std::string::npos))
        throw TTableError(r, "an outside interface names its header from the source root");
      if (intfs.count(i.name)) throw TTableError(r, "interface " + i.name + " declared twice");
      intfOrder.push_back(i.name);
      intfs[i.name] = std::move(i);
    } else if (k == "op") {
      need(7);
      TOp op;
      op.at = r;
      op.owner = r.cells[1];
      op.slot = ToInt(r, r.cells[2], "slot");
      op.name = r.cells[3];
      op.form = r.cells[4];
      op.prop = r.cells[5];
      op.type = r.cells[6];
      pendingOps_.push_back(std::move(op));
    } else if (k == "class") {
      need(10);
      TClass c;
      c.at = r;
      c.name = r.cells[1];
      c.base = r.cells[2];
      c.intfs = SplitList(r.cells[3]);
      c.nest = r.cells[4] == "nest";
      if (!c.nest && r.cells[4] != "-") throw TTableError(r, "nestable is \"nest\" or -");
      c.header = r.cells[5] == "header";
      if (!c.header && r.cells[5] != "-") throw TTableError(r, "header segment is \"header\" or -");
      c.group = r.cells[6];
      c.assignStyle = r.cells[7];
      c.assignText = r.cells[8] == "-" ? "" : r.cells[8];
      if (c.assignStyle != "-" && c.assignStyle != "nil-raises" && c.assignStyle != "nil-skips")
        throw TTableError(r, "HL7Assign style is nil-raises, nil-skips or -");
      if (c.assignStyle != "-" && c.assignText.empty()) throw TTableError(r, "HL7Assign needs its text");
      if (r.cells[9] != "-") throw TTableError(r, "last cell is reserved, write -");
      if (classes.count(c.name)) throw TTableError(r, "class " + c.name + " declared twice");
      classOrder.push_back(c.name);
      classes[c.name] = std::move(c);
    } else if (k == "bind") {
      need(5);
      TBind b;
      b.at = r;
      b.prop = r.cells[2];
      b.pos = r.cells[3];
      for (const std::string& f : SplitList(r.cells[4])) b.flags.insert(f);
      pendingBinds_.emplace_back(r.cells[1], std::move(b));
    } else if (k == "child") {
      need(6);
      TChild ch;
      ch.at = r;
      ch.member = r.cells[2];
      ch.cls = r.cells[3];
      ch.field = ToInt(r, r.cells[4], "field");
      ch.outer = ToInt(r, r.cells[5], "OuterComponent");
      pendingChildren_.emplace_back(r.cells[1], std::move(ch));
    } else if (k == "copy") {
      need(8);
      TCopy c;
      c.at = r;
      c.routine = r.cells[1];
      c.intf = r.cells[2];
      c.same = r.cells[3];
      c.nilSource = r.cells[4];
      c.nilDest = r.cells[5];
      auto steps = [&](const std::string& s) {
        std::vector<TCopyStep> out;
        for (const std::string& item : SplitList(s)) {
          const size_t colon = item.find(':');
          out.push_back({item.substr(0, colon), colon == std::string::npos ? "set" : item.substr(colon + 1)});
        }
        return out;
      };
      c.order = steps(r.cells[6]);
      c.clear = r.cells[7] == "=" ? c.order : steps(r.cells[7]);
      if (copies.count(c.routine)) throw TTableError(r, "copy routine " + c.routine + " declared twice");
      copyOrder.push_back(c.routine);
      copies[c.routine] = std::move(c);
    } else if (k == "member") {
      need(4);
      pendingMembers_.push_back({r, r.cells[1], r.cells[2], r.cells[3]});
    } else if (k == "alias") {
      need(3);
      aliases.push_back({r, r.cells[1], r.cells[2]});
    } else {
      throw TTableError(r, "unknown record \"" + k + "\"");
    }
  }

  void CheckType(const TOp& op) const {
    if (!kScalars.count(op.type) && !IsInterface(op.type))
      throw TTableError(op.at, "unknown type " + op.type);
    if (!kForms.count(op.form)) throw TTableError(op.at, "unknown form " + op.form);
    if (op.form == "list" && !IsInterface(op.type)) throw TTableError(op.at, "a list form returns an interface");
  }

  void Check() {
    // Operations go to their interface or class.
    for (TOp& op : pendingOps_) {
      CheckType(op);
      if (intfs.count(op.owner)) {
        intfs[op.owner].ops.push_back(op);
      } else if (classes.count(op.owner)) {
        classes[op.owner].ownOps.push_back(op);
      } else {
        throw TTableError(op.at, "operation of unknown interface or class " + op.owner);
      }
    }
    std::map<std::string, std::string> guids;
    for (const std::string& n : intfOrder) {
      TInterface& i = intfs[n];
      if (i.guid != "-") {
        if (!IsGuid(i.guid)) throw TTableError(i.at, "malformed GUID " + i.guid);
        const std::string key = Upper(i.guid);
        if (guids.count(key)) throw TTableError(i.at, "GUID " + i.guid + " already belongs to " + guids[key]);
        guids[key] = n;
      }
      if (i.parent != "-" && !intfs.count(i.parent)) throw TTableError(i.at, "unknown parent " + i.parent);
      std::sort(i.ops.begin(), i.ops.end(), [](const TOp& a, const TOp& b) { return a.slot < b.slot; });
      for (size_t s = 0; s < i.ops.size(); ++s) {
        if (i.ops[s].slot != static_cast<int>(s)) {
          if (i.ops[s].slot < static_cast<int>(s))
            throw TTableError(i.ops[s].at, n + " slot " + std::to_string(i.ops[s].slot) + " given twice");
          throw TTableError(i.ops[s].at, n + " has no operation in slot " + std::to_string(s));
        }
      }
      if (static_cast<int>(i.ops.size()) != i.count)
        throw TTableError(i.at, n + " states " + std::to_string(i.count) + " operations, the table gives " +
                                    std::to_string(i.ops.size()));
      std::set<std::string> names;
      for (const TInterface* link : Chain(n))
        for (const TOp& op : link->ops)
          if (!names.insert(op.name).second) throw TTableError(op.at, "operation " + op.name + " twice in " + n);
    }
    for (const std::string& n : intfOrder) {  // no parent cycles
      std::set<std::string> seen;
      for (const TInterface* link : Chain(n))
        if (!seen.insert(link->name).second) throw TTableError(intfs[n].at, "parent cycle at " + n);
    }
    for (const TAlias& a : aliases) {
      const size_t dot = a.name.find('.');
      if (dot == std::string::npos) {
        if (!intfs.count(a.target)) throw TTableError(a.at, "alias of unknown interface " + a.target);
        if (intfs.count(a.name)) throw TTableError(a.at, a.name + " is an interface already");
      } else {
        const std::string intf = a.name.substr(0, dot);
        if (!intfs.count(intf)) throw TTableError(a.at, "alias in unknown interface " + intf);
        bool found = false;
        for (const TOp& op : intfs[intf].ops) found = found || op.name == a.target;
        if (!found) throw TTableError(a.at, intf + " has no operation " + a.target);
      }
    }
    for (auto& [cls, b] : pendingBinds_) {
      if (!classes.count(cls)) throw TTableError(b.at, "binding of unknown class " + cls);
      classes[cls].binds.push_back(b);
    }
    for (const TMember& mb : pendingMembers_) {
      if (!classes.count(mb.cls)) throw TTableError(mb.at, "member of unknown class " + mb.cls);
      classes[mb.cls].members.emplace_back(mb.type, mb.name);
    }
    for (auto& [cls, ch] : pendingChildren_) {
      if (!classes.count(cls)) throw TTableError(ch.at, "child of unknown class " + cls);
      if (!classes.count(ch.cls)) throw TTableError(ch.at, "child of unknown class " + ch.cls);
      classes[cls].children.push_back(ch);
    }
    for (const std::string& n : copyOrder) CheckCopy(copies[n]);
    for (const std::string& n : classOrder) CheckClass(classes[n]);
  }

  void CheckCopy(const TCopy& c) const {
    if (!intfs.count(c.intf)) throw TTableError(c.at, "copy of unknown interface " + c.intf);
    if (c.same != "skip" && c.same != "segment" && c.same != "none")
      throw TTableError(c.at, "same-object policy is skip, segment or none");
    if (c.nilSource != "clear" && c.nilSource != "skip") throw TTableError(c.at, "nil-Source policy is clear or skip");
    if (c.nilDest != "skip") throw TTableError(c.at, "nil-Dest policy is skip");
    const std::vector<std::string> props = CopiedProps(c.intf);
    const std::vector<std::string> repeated = CopiedProps(c.intf, "set(i)");
    auto check = [&](const std::vector<TCopyStep>& steps, const char* which) {
      std::set<std::string> seen;
      std::string cleared;  // the property just emptied, which :each may refill
      for (const TCopyStep& s : steps) {
        if (std::find(props.begin(), props.end(), s.prop) == props.end() &&
            std::find(repeated.begin(), repeated.end(), s.prop) == repeated.end())
          throw TTableError(c.at, std::string(which) + " order names " + s.prop + ", which " + c.intf + " cannot set");
        const bool refill = s.method == "each" && cleared == s.prop;
        cleared = s.method == "clear" ? s.prop : std::string();
        if (!seen.insert(s.prop).second && !refill)
          throw TTableError(c.at, std::string(which) + " order names " + s.prop + " twice");
        if (s.method != "set" && s.method != "routine" && s.method != "skip" && s.method != "each" &&
            s.method != "clear")
          throw TTableError(c.at, "copy method of " + s.prop + " is set, routine, each, clear or skip");
        const bool repeats = FindOp(c.intf, s.prop, "set(i)") != nullptr;
        if (s.method == "clear") {
          if (!FindOp(c.intf, s.prop, "clear")) throw TTableError(c.at, s.prop + " has no clear operation");
          continue;
        }
        if (s.method == "each") {
          if (!repeats || !FindOp(c.intf, s.prop, "get(i)") || !FindOp(c.intf, s.prop, "count"))
            throw TTableError(c.at, s.prop + " needs count, get(i) and set(i) to be copied :each");
          if (std::string(which) == "clear" && c.nilSource == "clear")
            throw TTableError(c.at, "the clear order empties " + s.prop + " with :clear or leaves it :skip");
          continue;
        }
        if (repeats && s.method != "skip")
          throw TTableError(c.at, s.prop + " repeats: copy it :each (or :clear, :skip)");
        const TOp* get = FindOp(c.intf, s.prop, "get");
        if (s.method != "skip" && !get) throw TTableError(c.at, s.prop + " has no getter to copy from");
        if (s.method == "routine") {
          if (!IsInterface(get->type) || !CopyFor(get->type))
            throw TTableError(c.at, s.prop + " has no copy routine of its own");
        }
      }
      for (const std::string& p : props)
        if (!seen.count(p)) throw TTableError(c.at, std::string(which) + " order leaves out " + p);
    };
    check(c.order, "copy");
    check(c.clear, "clear");
  }

  void CheckClass(const TClass& c) const {
    if (!kBases.count(c.base) && !classes.count(c.base)) throw TTableError(c.at, "unknown base " + c.base);
    if (c.intfs.empty()) throw TTableError(c.at, c.name + " answers no interface");
    for (const std::string& i : c.intfs)
      if (!intfs.count(i)) throw TTableError(c.at, "unknown interface " + i);
    const bool segment = IsSegmentClass(c);
    if (segment && c.nest) throw TTableError(c.at, "a segment is not nestable");
    if (!segment && c.header) throw TTableError(c.at, "only a segment is a header segment");
    if (!segment && c.group != "-") throw TTableError(c.at, "only segments are registered");
    if (c.assignStyle != "-" && !CopyFor(c.intfs.front()))
      throw TTableError(c.at, "HL7Assign needs a copy routine of " + c.intfs.front());
    for (const TChild& ch : c.children) {
      if (IsSegmentClass(classes.at(ch.cls))) throw TTableError(ch.at, "a child is a data type");
      if (segment ? ch.field < 1 : ch.field != 0)
        throw TTableError(ch.at, segment ? "a segment's child needs its field" : "a nested child shares the field: 0");
    }
    std::map<std::string, const TBind*> byOp;
    std::set<std::string> props;
    for (const TOp* op : ClassOps(c)) {
      props.insert(op->prop);
      props.insert(op->name);
    }
    std::set<std::string> bound;
    for (const TBind& b : c.binds) {
      if (!props.count(b.prop)) throw TTableError(b.at, c.name + " has no property " + b.prop);
      if (!bound.insert(b.prop).second) throw TTableError(b.at, b.prop + " bound twice in " + c.name);
      for (const std::string& f : b.flags)
        if (f != "ro" && f != "bool=-1/0" && f != "bool=T/F")
          throw TTableError(b.at, "unknown flag " + f);
      CheckPosition(c, b, segment);
    }
    for (const TOp* op : ClassOps(c)) {
      const TBind* b = BindOf(c, *op);
      if (!b) throw TTableError(c.at, c.name + " leaves " + op->name + " (" + op->prop + ") unbound");
      auto [it, fresh] = byOp.emplace(op->name, b);
      if (!fresh && it->second->pos != b->pos)
        throw TTableError(b->at, op->name + " bound to " + it->second->pos + " and " + b->pos + " in " + c.name);
      const bool indexed = op->form == "get(i)" || op->form == "set(i)" || op->form == "count" ||
                           op->form == "add" || op->form == "delete" || op->form == "exchange" ||
                           op->form == "set(i,j)";
      if (op->form == "list" && b->pos != "hook")
        throw TTableError(b->at, op->name + " (a list view) is bound by a hook");
      if ((kHookForms.count(op->form) || op->type == "TStrings") && b->pos != "hook")
        throw TTableError(b->at, op->name + " (" + op->form + " " + op->type + ") is bound by a hook");
      if (indexed && !segment && b->pos != "hook" && b->pos != "none")
        throw TTableError(b->at, op->name + ": repeating forms belong to segments");
      if (b->flags.count("bool=-1/0") + b->flags.count("bool=T/F") > 0 && op->type != "Boolean")
        throw TTableError(b->at, b->prop + " is not a Boolean");
      if (op->type == "Boolean" && !b->flags.count("bool=-1/0") && !b->flags.count("bool=T/F") &&
          (b->pos != "hook" && b->pos != "none"))
        throw TTableError(b->at, b->prop + " needs its Boolean codec");
      const bool composite = IsInterface(op->type) && op->form != "list";
      const bool positional = b->pos.find(':') == std::string::npos && b->pos != "hook" && b->pos != "none";
      const bool viaChild = !ChildProperty(b->pos).first.empty();
      if (composite && (positional || viaChild))
        throw TTableError(b->at, b->prop + " is a composite: bind a child or a view");
      if (composite && b->pos.rfind("child:", 0) == 0 && !viaChild &&
          SelfCast(classes.at(ChildOf(c, b->pos.substr(6))->cls), op->type).empty())
        throw TTableError(b->at, "child " + b->pos.substr(6) + " does not answer " + op->type);
      if (!composite && !positional && !viaChild && b->pos != "hook" && b->pos != "none")
        throw TTableError(b->at, b->prop + " is a plain value: bind a position");
      if (viaChild) {
        const auto [member, prop] = ChildProperty(b->pos);
        const bool reads = op->form == "get" || op->form == "get(wrap)";
        if (!reads && op->form != "set") throw TTableError(b->at, op->name + ": a child's property is read or set");
        if (!ChildOp(ChildOf(c, member)->cls, prop, reads ? "get" : "set"))
          throw TTableError(b->at, member + " has no " + (reads ? "getter" : "setter") + " of " + prop);
      }
      if (composite && (op->form == "set" || op->form == "set(i)" || op->form == "add") && b->pos != "hook" &&
          b->pos != "none" && !CopyFor(op->type))
        throw TTableError(b->at, b->prop + " needs a copy routine of " + op->type);
    }
  }

  void CheckPosition(const TClass& c, const TBind& b, bool segment) const {
    const std::string& p = b.pos;
    if (p == "hook" || p == "none") return;
    if (p.rfind("child:", 0) == 0) {
      const std::string member = p.substr(6, p.find('.') == std::string::npos ? std::string::npos : p.find('.') - 6);
      if (!ChildOf(c, member)) throw TTableError(b.at, "unknown child " + member);
      return;
    }
    if (p.rfind("self:", 0) == 0) {
      if (SelfCast(c, p.substr(5)).empty()) throw TTableError(b.at, c.name + " does not answer " + p.substr(5));
      return;
    }
    const size_t slash = p.find('/');
    if (slash != std::string::npos) {
      // c.s/n.k: a nestable value whose part sits apart when it fills its field.
      const std::vector<std::string> whole = SplitList(p.substr(0, slash), '.');
      const std::string nested = p.substr(slash + 1);
      if (!c.nest || whole.size() != 2 || nested.rfind("n.", 0) != 0) throw TTableError(b.at, "bad position " + p);
      for (const std::string& n : whole) ToInt(b.at, n, "position");
      ToInt(b.at, nested.substr(2), "position");
      return;
    }
    std::vector<std::string> parts = SplitList(p, '.');
    if (parts.empty() || parts.size() > (segment ? 3u : 2u)) throw TTableError(b.at, "bad position " + p);
    for (const std::string& n : parts) ToInt(b.at, n, "position");
    if (c.nest && parts.size() != 1)
      throw TTableError(b.at, "a nestable class binds plain components (k is n.k when nested)");
  }

  std::vector<TOp> pendingOps_;
  std::vector<std::pair<std::string, TBind>> pendingBinds_;
  std::vector<std::pair<std::string, TChild>> pendingChildren_;
  struct TMember {
    TTableRecord at;
    std::string cls, type, name;
  };
  std::vector<TMember> pendingMembers_;
};

// ---- C++ forms

std::string ValueType(const TModel& m, const std::string& t) {
  if (t == "String") return "std::string";
  if (t == "Boolean") return "bool";
  if (t == "Integer") return "int32_t";
  if (t == "TStrings") return "TStringList*";
  (void)m;
  return "Ref<" + t + ">";
}
std::string ParamType(const std::string& t) {
  if (t == "String") return "const std::string&";
  if (t == "Boolean") return "bool";
  if (t == "Integer") return "int32_t";
  if (t == "TStrings") return "const TStringList*";
  return t + "*";
}
std::string EmptyValue(const std::string& t) {
  if (t == "String") return "std::string()";
  if (t == "Boolean") return "false";
  if (t == "Integer") return "0";
  return "nullptr";  // an interface or a string list
}

// Return type and parameter list of an operation.
std::pair<std::string, std::string> Signature(const TModel& m, const TOp& op) {
  const std::string v = ValueType(m, op.type), p = ParamType(op.type);
  if (op.form == "get") return {v, ""};
  if (op.form == "get(wrap)") return {v, "bool wrap"};
  if (op.form == "set") return {"void", p + " value"};
  if (op.form == "get(i)") return {v, "int32_t index"};
  if (op.form == "set(i)") return {"void", "int32_t index, " + p + " value"};
  if (op.form == "count") return {"int32_t", ""};
  if (op.form == "add") return {"void", p + " value"};
  if (op.form == "delete") return {"void", "int32_t index"};
  if (op.form == "exchange") return {"void", "int32_t a, int32_t b"};
  if (op.form == "set(i,j)") return {"void", "int32_t index, int32_t item, " + p + " value"};
  if (op.form == "do") return {"void", ""};
  if (op.form == "clear") return {"void", ""};
  if (op.form == "fill") return {"void", "TStringList* list"};  // appends, never empties
  return {"Ref<" + op.type + ">", ""};  // list
}

const char* kBanner = "// Generated by zudaz_hl7gen from hl7/tables/*.tsv: edit the tables, not this file.\n";

std::vector<std::string> InterfaceEmitOrder(const TModel& m) {
  std::vector<std::string> out;
  std::set<std::string> done;
  std::function<void(const std::string&)> visit = [&](const std::string& n) {
    if (done.count(n)) return;
    const TInterface& i = m.intfs.at(n);
    if (i.parent != "-") visit(i.parent);
    done.insert(n);
    out.push_back(n);
  };
  for (const std::string& n : m.intfOrder) visit(n);
  return out;
}

// The argument names of a parameter list, to pass them on: "a, b".
std::string ArgNames(const std::string& params) {
  std::string args;
  for (const std::string& p : SplitList(params)) args += (args.empty() ? "" : ", ") + p.substr(p.rfind(' ') + 1);
  return args;
}

// A getter call as a copy makes it: a read that takes the wrapping reads unwrapped.
std::string GetCall(const TOp& get) { return get.name + (get.form == "get(wrap)" ? "(false)" : "()"); }

std::string CopyDecl(const TCopy& c) {
  return "void " + c.routine + "(" + c.intf + "* source, " + c.intf + "* dest)";
}

void WriteInterfaces(const TModel& m, const std::string& hPath, const std::string& cppPath,
                     const std::string& hInclude) {
  std::ostringstream h;
  h << "#pragma once\n" << kBanner
    << "// The HL7 data-type and segment interfaces (operations in slot order; kOperations\n"
       "// names them) and their copy routines (source first, then dest).\n"
       "#include <array>\n#include <cstdint>\n#include <string>\n\n#include \"platform/interface.h\"\n\n"
       "class TStringList;\n";
  for (const std::string& n : m.intfOrder)
    if (m.intfs.at(n).header.empty()) h << "struct " << n << ";\n";
  h << "\n";
  for (const std::string& n : InterfaceEmitOrder(m)) {
    const TInterface& i = m.intfs.at(n);
    if (!i.header.empty()) continue;
    const std::string parent = i.parent == "-" ? "IInterface" : i.parent;
    h << "struct " << n << " : " << parent << " {\n";
    if (i.guid == "-")
      h << "  static constexpr TGUID IID{};  // no identity: never asked for\n";
    else
      h << "  static constexpr TGUID IID = MakeGUID(\"" << i.guid << "\");\n";
    h << "  using Parent = " << parent << ";\n";
    h << "  static constexpr std::array<const char*, " << i.ops.size() << "> kOperations{";
    for (size_t s = 0; s < i.ops.size(); ++s) h << (s ? ", " : "") << "\"" << i.ops[s].name << "\"";
    h << "};\n";
    for (const TOp& op : i.ops) {
      auto [ret, params] = Signature(m, op);
      h << "  virtual " << ret << " " << op.name << "(" << params << ") = 0;\n";
    }
    for (const TAlias& a : m.aliases) {
      if (a.name.rfind(n + ".", 0) != 0) continue;
      for (const TOp& op : i.ops)
        if (op.name == a.target) {
          auto [ret, params] = Signature(m, op);
          h << "  " << ret << " " << a.name.substr(n.size() + 1) << "(" << params << ") { return " << op.name
            << "(" << ArgNames(params) << "); }\n";
        }
    }
    h << "};\n\n";
  }
  for (const TAlias& a : m.aliases)
    if (a.name.find('.') == std::string::npos) h << "using " << a.name << " = " << a.target << ";\n";
  h << "\n";
  for (const std::string& n : m.copyOrder) h << CopyDecl(m.copies.at(n)) << ";\n";

  std::ostringstream c;
  c << kBanner << "#include \"" << hInclude << "\"\n\n#include \"hl7/core/hl7objects.h\"\n\n";
  for (const std::string& n : m.copyOrder) {
    const TCopy& cp = m.copies.at(n);
    c << CopyDecl(cp) << " {\n  if (!dest) return;\n";
    if (cp.same == "skip") c << "  if (source == dest || SameHL7Place(source, dest)) return;\n";
    if (cp.same == "segment") c << "  if (source == dest || SameHL7Segment(source, dest)) return;\n";
    c << "  if (!source) {\n";
    if (cp.nilSource == "clear") {
      for (const TCopyStep& s : cp.clear) {
        if (s.method == "skip") continue;
        if (s.method == "clear") {
          c << "    dest->" << m.FindOp(cp.intf, s.prop, "clear")->name << "();\n";
          continue;
        }
        const TOp* get = m.FindOp(cp.intf, s.prop, "get");
        const TOp* set = m.FindOp(cp.intf, s.prop, "set");
        if (s.method == "routine")
          c << "    " << m.CopyFor(get->type)->routine << "(nullptr, dest->" << GetCall(*get) << ".get());\n";
        else
          c << "    dest->" << set->name << "(" << EmptyValue(set->type) << ");\n";
      }
    }
    c << "    return;\n  }\n";
    for (const TCopyStep& s : cp.order) {
      if (s.method == "skip") continue;
      if (s.method == "clear") {
        c << "  dest->" << m.FindOp(cp.intf, s.prop, "clear")->name << "();\n";
        continue;
      }
      if (s.method == "each") {
        const TOp* get = m.FindOp(cp.intf, s.prop, "get(i)");
        c << "  for (int32_t i = 0, n = source->" << m.FindOp(cp.intf, s.prop, "count")->name << "(); i < n; ++i)\n"
          << "    dest->" << m.FindOp(cp.intf, s.prop, "set(i)")->name << "(i, source->" << get->name << "(i)"
          << (m.IsInterface(get->type) ? ".get()" : "") << ");\n";
        continue;
      }
      const TOp* get = m.FindOp(cp.intf, s.prop, "get");
      const TOp* set = m.FindOp(cp.intf, s.prop, "set");
      const bool composite = m.IsInterface(get->type);
      if (s.method == "routine")
        c << "  " << m.CopyFor(get->type)->routine << "(source->" << GetCall(*get) << ".get(), dest->" << GetCall(*get)
          << ".get());\n";
      else
        c << "  dest->" << set->name << "(source->" << GetCall(*get) << (composite ? ".get()" : "") << ");\n";
    }
    c << "}\n\n";
  }
  if (!WriteIfChanged(hPath, h.str()) || !WriteIfChanged(cppPath, c.str()))
    throw std::runtime_error("cannot write " + hPath);
}

// ---- classes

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
    h << "class " << c_.name << " : public Implements<" << c_.base;
    for (const std::string& i : c_.intfs) h << ", " << i;
    h << "> {\n public:\n";
    if (segment_)
      h << "  " << c_.name << "();\n";
    else
      h << "  explicit " << c_.name << "(THL7MessageSegment* owner = nullptr);\n";
    if (c_.assignStyle != "-") h << "  void HL7Assign(IInterface* source) override;\n";
    for (const TOp* op : Ops()) {
      auto [ret, params] = Signature(m_, *op);
      const bool own = op->owner == c_.name;
      h << "  " << ret << " " << op->name << "(" << params << ")" << (own ? "" : " override") << ";"
        << (m_.OwnBindOf(c_, *op) && m_.OwnBindOf(c_, *op)->pos == "hook" ? "  // hand-written" : "") << "\n";
    }
    h << "  // Property name -> accessor of the plain and interface-valued properties.\n"
         "  static const THL7AccessorMap& Accessors();\n";
    if (!c_.children.empty() || !c_.members.empty()) {
      h << "\n private:\n";
      for (const TChild& ch : c_.children) h << "  " << ch.cls << " " << ch.member << "_;\n";
      for (const auto& [type, name] : c_.members) h << "  " << type << " " << name << ";  // hand-written use\n";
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
    // Accessors.
    o << "const THL7AccessorMap& " << c_.name << "::Accessors() {\n"
      << "  static const THL7AccessorMap map = [] {\n    THL7AccessorMap m;\n";
    std::set<std::string> done;
    for (const TOp* op : Ops()) {
      if (op->form != "get" && op->form != "get(wrap)" && op->form != "list") continue;
      if (op->type == "TStrings") continue;  // a list owned by the object: not a property value
      if (!done.insert(op->prop).second) continue;
      const TOp* set = nullptr;
      for (const TOp* s : Ops())
        if (s->prop == op->prop && s->form == "set") set = s;
      o << "    m[\"" << op->prop << "\"].get = [](THL7Object& o) { return THL7Value::Of(static_cast<" << c_.name
        << "&>(o)." << GetCall(*op) << "); };\n";
      if (set && op->form != "list") {
        o << "    m[\"" << op->prop << "\"].set = [](THL7Object& o, const THL7Value& v) { static_cast<" << c_.name
          << "&>(o)." << set->name << "(";
        if (op->type == "String") o << "v.text";
        else if (op->type == "Boolean") o << "v.flag";
        else if (op->type == "Integer") o << "v.number";
        else o << "Supports<" << op->type << ">(v.object).get()";
        o << "); };\n";
      }
    }
    o << "    return m;\n  }();\n  return map;\n}\n\n";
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
        o << "  " << m_.CopyFor(op.type)->routine << "(value, " << obj << ");\n";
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

  const TModel& m_;
  const TClass& c_;
  bool segment_;
};

void WriteClasses(const TModel& m, const std::string& hPath, const std::string& cppPath,
                  const std::string& hInclude) {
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

  std::ostringstream h;
  h << "#pragma once\n" << kBanner
    << "// The HL7 data-type and segment classes over the raw message.\n"
       "#include <memory>\n#include <string>\n#include <vector>\n\n#include \"hl7/core/hl7objects.h\"\n#include \"hl7/core/hl7types_gen.h\"\n"
       "#include \"hl7/segments/binding.h\"\n";
  std::set<std::string> headers;
  for (const std::string& n : m.intfOrder)
    if (!m.intfs.at(n).header.empty()) headers.insert(m.intfs.at(n).header);
  for (const std::string& inc : headers) h << "#include \"" << inc << "\"\n";
  h << "\n";
  for (const std::string& n : order) TClassWriter(m, m.classes.at(n)).Declare(h);
  h << "// Registers the segment classes by name, group by group; a group whose first\n"
       "// class is registered already is skipped whole.\nvoid RegisterHL7SegmentClasses();\n"
       "// The accessors of a generated class by its name; nullptr for another name.\n"
       "const THL7AccessorMap* FindHL7Accessors(const std::string& className);\n";

  std::ostringstream c;
  c << kBanner << "#include \"" << hInclude << "\"\n\n#include \"platform/classes.h\"\n\n";
  for (const std::string& n : order) TClassWriter(m, m.classes.at(n)).Define(c);
  std::vector<std::string> groups;
  std::map<std::string, std::vector<std::string>> members;
  for (const std::string& n : m.classOrder) {
    const TClass& cl = m.classes.at(n);
    if (cl.group == "-") continue;
    if (!members.count(cl.group)) groups.push_back(cl.group);
    members[cl.group].push_back(n);
  }
  c << "void RegisterHL7SegmentClasses() {\n";
  for (const std::string& g : groups) {
    c << "  // group " << g << "\n  if (!GetClass(\"" << members[g].front() << "\")) {\n";
    for (const std::string& n : members[g]) c << "    RegisterClass<" << n << ">();\n";
    c << "  }\n";
  }
  c << "}\n\nconst THL7AccessorMap* FindHL7Accessors(const std::string& className) {\n";
  for (const std::string& n : m.classOrder)
    c << "  if (className == \"" << n << "\") return &" << n << "::Accessors();\n";
  c << "  return nullptr;\n}\n";
  if (!WriteIfChanged(hPath, h.str()) || !WriteIfChanged(cppPath, c.str()))
    throw std::runtime_error("cannot write " + hPath);
}

std::string IncludeName(const std::string& path) {
  const size_t at = path.rfind("/hl7/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (std::string(argv[1]) != "interfaces" && std::string(argv[1]) != "classes" &&
                   std::string(argv[1]) != "check")) {
    std::cerr << "usage: zudaz_hl7gen interfaces|classes|check <out.h> <out.cpp> <table.tsv...>\n";
    return 2;
  }
  try {
    TModel model;
    model.Read(std::vector<std::string>(argv + 4, argv + argc));
    const std::string part = argv[1];
    if (part == "interfaces") WriteInterfaces(model, argv[2], argv[3], IncludeName(argv[2]));
    if (part == "classes") WriteClasses(model, argv[2], argv[3], IncludeName(argv[2]));
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
