#pragma once
// The model of the HL7 tables (docs/hl7-tables.md): every table's records
// read into interfaces, classes, copy routines, adapters and views, and
// checked whole before any output is written; a fault stops the build with
// "file:line: what". The emitters (emit.h) only query it.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tsvtable.h"

namespace hl7gen {

struct TOp {
  TTableRecord at;
  std::string owner;  // interface, or class for a class's own operation
  int slot = 0;
  std::string name, form, prop, type;
  // A call: its result, its C++ parameter list and the classes it names.
  std::string result, params;
  std::vector<std::string> declares;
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
  bool guard = false;  // its group is skipped whole when this class is registered already
  std::vector<TBind> binds;
  std::vector<TChild> children;
  std::vector<TOp> ownOps;
  std::vector<std::pair<std::string, std::string>> members;  // C++ type, name: state of the hooks
  std::vector<std::string> overrides;  // "void SegmentChanged()": virtuals of the base written by hand
  // The row base whose views the class hands out (views record), with where it was said.
  std::string views;
  TTableRecord viewsAt;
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

// The hand-written class that serves list views of one list interface.
struct TAdapter {
  TTableRecord at;
  std::string intf, item, cls, header;
};

// A hand-written copy routine (a list copy) a copy order may call.
struct TRoutine {
  TTableRecord at;
  std::string name, intf, header;
};

// A hand-written base of row views: Column(c) is the text of column c.
struct TRowBase {
  TTableRecord at;
  std::string name, header;
};

// A read-only view of one row: operation k returns column columns[k].
struct TRow {
  TTableRecord at;
  std::string cls, base, intf;
  std::vector<int> columns;
};

struct TLike {
  TTableRecord at;
  std::string name, model, guid;
};

// A stand-alone value: the texts and HDs of its interfaces held in memory.
struct TValue {
  TTableRecord at;
  std::string cls, base;
  std::vector<std::string> intfs;
  std::string hds;  // "lazy": made on first use; "made": by the constructor; "-": none
  std::map<std::string, std::string> shared;  // property -> the property whose member it uses
  std::vector<std::string> ctorParams;        // properties a constructor takes, in order
  std::string header;                         // hl7/typed/gen/values.h or hl7/segments/gen/values.h
};

class TModel {
 public:
  void Read(const std::vector<std::string>& paths);

  std::map<std::string, TInterface> intfs;
  std::vector<std::string> intfOrder;
  std::map<std::string, TClass> classes;
  std::vector<std::string> classOrder;
  std::map<std::string, TCopy> copies;
  std::vector<std::string> copyOrder;
  std::vector<TAlias> aliases;
  std::vector<TAdapter> adapters;
  std::vector<TRoutine> routines;
  std::vector<TRowBase> rowBases;
  std::vector<TRow> rows;
  std::vector<TValue> values;
  std::vector<std::string> files;  // in the order given, each a header and a source
  std::set<std::string> emitOnly;  // when not empty, the files that are written

  // ---- queries used by the writers
  const TAdapter* AdapterFor(const std::string& intf) const {
    for (const TAdapter& a : adapters)
      if (a.intf == intf) return &a;
    return nullptr;
  }
  const TRoutine* RoutineNamed(const std::string& name) const {
    for (const TRoutine& r : routines)
      if (r.name == name) return &r;
    return nullptr;
  }
  // The row views over row base name, in table order.
  std::vector<const TRow*> RowsOver(const std::string& name) const {
    std::vector<const TRow*> out;
    for (const TRow& r : rows)
      if (r.base == name) out.push_back(&r);
    return out;
  }
  const TRowBase* RowBaseNamed(const std::string& name) const {
    for (const TRowBase& b : rowBases)
      if (b.name == name) return &b;
    return nullptr;
  }
  // The table file that declares interface n (through an alias, its target's).
  std::string IntfFile(const std::string& n) const {
    if (const TAlias* a = AliasOf(n)) return a->at.file;
    auto it = intfs.find(n);
    return it == intfs.end() ? std::string() : it->second.at.file;
  }
  std::string RealIntf(const std::string& n) const {
    const TAlias* a = AliasOf(n);
    return a ? a->target : n;
  }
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
  // The routine a composite setter copies with and its header: the type's copy
  // record, else a hand-written routine of that interface (AssignCM).
  std::pair<std::string, std::string> SetterCopy(const std::string& intf) const {
    if (const TCopy* c = CopyFor(intf)) return {c->routine, "hl7/typed/gen/" + FileStem(c->at.file) + ".h"};
    for (const TRoutine& r : routines)
      if (r.intf == intf) return {r.name, r.header};
    return {};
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
  void Take(TTableRecord r);

  void CheckType(const TOp& op) const;

  void Check();

  static void CheckHeader(const TTableRecord& at, const std::string& header);

  // Copies and classes written like another: every interface the model names
  // that has a like of its own is renamed, in texts too ("No IFHS interface").
  void TakeLikes();

  void CheckGuards() const;
  void CheckValue(const TValue& v) const;

  void CheckCopy(const TCopy& c) const;

  void CheckClass(const TClass& c) const;

  // list:<Property>: a view over the class's repeating Property, made by
  // the list interface's adapter.
  void CheckList(const TClass& c, const TOp& op, const TBind& b) const;

 public:
  const TOp* ClassOpOf(const TClass& c, const std::string& prop, const std::string& form) const {
    for (const TOp* op : ClassOps(c))
      if (op->prop == prop && op->form == form) return op;
    return nullptr;
  }
  // The field of a repeating property: its position's, or its child's.
  int ListField(const TClass& c, const std::string& prop) const {
    const TOp* count = ClassOpOf(c, prop, "count");
    const TBind* b = count ? BindOf(c, *count) : nullptr;
    if (!b) return 0;
    if (b->pos.rfind("child:", 0) == 0) {
      const TChild* ch = ChildOf(c, b->pos.substr(6));
      return ch ? ch->field : 0;
    }
    if (b->pos.find(':') != std::string::npos || b->pos == "hook" || b->pos == "none") return 0;
    return std::stoi(b->pos);
  }

 private:

  // One place, one property: a second property bound where another is
  // (a slip of the table) stops the build unless its binding says alias.
  void CheckAliases(const TClass& c) const;
  // A binding's place in a comparable form ("3" and "3.0.0" are one); empty
  // for bindings that name no place of their own.
  static std::string Place(const std::string& p);

  void CheckPosition(const TClass& c, const TBind& b, bool segment) const;

  std::vector<TOp> pendingOps_;
  std::vector<std::pair<std::string, TBind>> pendingBinds_;
  std::vector<std::pair<std::string, TChild>> pendingChildren_;
  struct TMember {
    TTableRecord at;
    std::string cls, type, name;
  };
  std::vector<TMember> pendingMembers_;
  struct TOverride {
    TTableRecord at;
    std::string cls, declaration;
  };
  std::vector<TOverride> pendingOverrides_;
  struct TViews {
    TTableRecord at;
    std::string cls, base;
  };
  std::vector<TViews> pendingViews_;
  std::vector<TLike> likes_;
  std::map<std::string, std::string> likeIntfs_;  // model interface -> the one written like it
};

}  // namespace hl7gen
