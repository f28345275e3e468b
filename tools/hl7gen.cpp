// Generates the HL7 data-type and segment interfaces, copy routines and
// classes from the tables in hl7/tables/ (format: docs/hl7-tables.md).
//
//   zudaz_hl7gen interfaces <out root> <table.tsv...>
//   zudaz_hl7gen classes <out root> <table.tsv...>
//   zudaz_hl7gen check - <table.tsv...>
//
// Tables after "--emit" join the model and only they are written, without
// the all-tables headers and the registry: a test's own tables over the
// project's.
//
// Both parts read every table, so each checks the whole model; a fault stops
// the build with "file:line: what". Each table file gets a header and a
// source of its own (hl7/core/gen/<file>.h, hl7/segments/gen/<file>.h), so
// an edit recompiles only what uses that file. Outputs are rewritten only
// when changed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tsvtable.h"

namespace {

// One virtual operation, the unit the generator works on: Signature turns its form and type into
// C++ text, and bindings find it by name or by prop. Records such as prop and ops make several of
// these from one line, so operations can share the same at, which places an error message.
struct TOp {
  TTableRecord at;
  std::string owner;  // interface, or class for a class's own operation
  int slot = 0;
  // form selects the signature and the generated body, prop ties the getter, setter, count and
  // list of one property together, and type is a scalar of kScalars, an interface or an alias. A
  // call has the type "-", so a check on types has to let that form pass first.
  std::string name, form, prop, type;
  // A call: its result, its C++ parameter list and the classes it names.
  std::string result, params;
  std::vector<std::string> declares;
};

// Holds its own operations only; inherited ones are found by following parent by name, where "-"
// means none. A guid of "-" means the interface has no identity and takes no part in the duplicate
// check.
struct TInterface {
  TTableRecord at;
  std::string name, guid, parent;
  // The number of own operations the record announces, handed to SortAndCheckSlots along with ops.
  // A row record has no such cell and takes the number of its columns instead.
  int count = 0;
  std::vector<TOp> ops;  // own operations, by slot once checked
  // An interface declared by another library: its header, not emitted here.
  std::string header;
};

// Ties one operation, or a whole property, of a class to the place in the message that serves it.
// One binding usually serves a getter, a setter and a count together, so its flags must make sense
// for all of them.
struct TBind {
  TTableRecord at;
  // pos is hook, none, a dotted position such as 3.1.2, c.s/n.k in a nestable class,
  // child:<member>, child:<member>.<Property>, self:<interface> or list:<property>. The code tells
  // these apart by prefix, colon and slash, so a new spelling has to be known to CheckPosition,
  // Place, CheckClass and Body alike.
  std::string prop, pos;
  std::set<std::string> flags;
};

// A data-type object held by value inside a class. It becomes the member <member>_ of the
// generated class, is set up in the constructor and is registered there with AddChild.
struct TChild {
  TTableRecord at;
  std::string member, cls;
  // field is at least 1 when the holder is a segment and 0 when the holder is itself a data type,
  // which shares its own field with the child. An outer of 0 writes no SetOuterComponent call.
  int field = 0, outer = 0;
};

// A class to generate. Its operations are not stored here as a whole: ClassOps joins those of
// intfs with ownOps, and each must find a binding here or in a generated base class.
struct TClass {
  TTableRecord at;
  std::string name, base;
  std::vector<std::string> intfs;
  bool nest = false, header = false;
  // A group of "-" means the class is not registered. assignStyle "-" writes no HL7Assign; with
  // nil-raises or nil-skips, assignText is the message of the exception thrown when the source
  // does not answer the first interface.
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

// One step of a copy: the property and how it is carried over. method is set when the table names
// none, one of the built-in words, or the name of a routine record.
struct TCopyStep {
  std::string prop, method;
};

// A generated copy routine for one interface. order is walked when there is a source, clear when
// there is none and nilSource is "clear"; same selects the test that stops an object from being
// copied onto itself.
struct TCopy {
  TTableRecord at;
  std::string routine, intf, same, nilSource, nilDest;
  std::vector<TCopyStep> order, clear;
};

// Two kinds share this record. A plain name becomes a using declaration for another interface; a
// name with a dot, such as IFoo.GetOld with the target GetNew, becomes an inline method of IFoo
// that forwards to GetNew.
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

// A request to duplicate a model under a new name. The model may be an interface, a copy routine
// or a class; guid applies to interfaces alone and must be "-" for the other two.
struct TLike {
  TTableRecord at;
  std::string name, model, guid;
};

// The conventional name of an operation written "-" in its op record.
std::string DerivedName(const std::string& form, const std::string& prop) {
  if (form == "count") return "Get" + prop + "_Count";
  if (form == "add") return "Add" + prop;
  if (form == "delete") return "Delete" + prop;
  if (form == "exchange") return "Exchange" + prop;
  if (form == "clear") return "Clear" + prop;
  if (form.rfind("set", 0) == 0) return "Set" + prop;
  return "Get" + prop;  // get, get(wrap), get(i), list (whose property ends in _List), fill
}

// The forms a table may use. A new one needs a line in Signature, a branch in Body or a place in
// kHookForms, and a look at DerivedName, whose last line gives every form it does not know a Get
// name.
const std::set<std::string> kForms = {"get",  "set",      "get(i)", "set(i)", "set(i,j)", "get(wrap)", "count",
                                      "add",  "delete",   "exchange", "list", "do",      "clear",     "fill",
                                      "call"};
// Forms with no generated body: always bound by a hook.
const std::set<std::string> kHookForms = {"set(i,j)", "do", "clear", "fill", "call"};
// Types written as plain C++ values rather than references to interfaces. ValueType, ParamType and
// EmptyValue each have a branch for them and treat any other name as an interface, so an addition
// here must be made there too.
const std::set<std::string> kScalars = {"String", "Boolean", "Integer", "TStrings"};
// Where a chain of base classes ends. Which of the two it ends in decides whether a class is
// treated as a segment or as a data type.
const std::set<std::string> kBases = {"THL7MessageBase", "THL7MessageSegment"};

class TModel {
 public:
  // Records are first only collected, because a table may name things that a later line or file
  // declares; Check then resolves the names in one pass. The query methods hand out pointers into
  // these containers, so the model must not change once Read has returned.
  void Read(const std::vector<std::string>& paths) {
    files = paths;
    for (const std::string& f : paths)
      for (TTableRecord& r : ReadTableFile(f)) Take(std::move(r));
    Check();
  }

  std::map<std::string, TInterface> intfs;
  // The maps sort by name, so each has a vector beside it that keeps table order. Code that
  // inserts into a map must append to its vector too, or the entry is never checked or written.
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
    // For an alias this is the file of the alias record, not of the interface behind it, because a
    // using declaration is only visible through the header that holds it. An unknown name gives an
    // empty string.
    if (const TAlias* a = AliasOf(n)) return a->at.file;
    auto it = intfs.find(n);
    return it == intfs.end() ? std::string() : it->second.at.file;
  }
  // Resolves one step, which is enough because Check demands that the target of an alias is a
  // declared interface and not another alias. A name that is no alias comes back unchanged.
  std::string RealIntf(const std::string& n) const {
    const TAlias* a = AliasOf(n);
    return a ? a->target : n;
  }
  bool IsInterface(const std::string& n) const { return intfs.count(n) || AliasOf(n); }
  const TAlias* AliasOf(const std::string& n) const {
    // Names with a dot are operation aliases and must not match here, or they would pass as types.
    for (const TAlias& a : aliases)
      if (a.name == n && a.name.find('.') == std::string::npos) return &a;
    return nullptr;
  }
  // The interface and its ancestors, root last.
  std::vector<const TInterface*> Chain(const std::string& n) const {
    std::vector<const TInterface*> out;
    std::string cur = n;
    // The walk ends at "-" and also at a name that is not in the model, so an unknown interface
    // gives an empty chain rather than an error. Callers that need the name to exist check that
    // themselves.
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
    // Chain lists the interface first and its root last, so it is walked backwards. For C derived
    // from B derived from A the result is A's operations, then B's, then C's, each group in slot
    // order once Check has sorted it.
    auto chain = Chain(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      for (const TOp& op : (*it)->ops) out.push_back(&op);
    return out;
  }
  const TOp* FindOp(const std::string& intf, const std::string& prop, const std::string& form) const {
    // Asking for "get" also accepts a get(wrap), so a copy can read either; GetCall then supplies
    // the false argument. The other forms must match exactly, and the interface is taken by its
    // real name, since an alias has no chain.
    for (const TOp* op : AllOps(intf))
      if (op->prop == prop && (op->form == form || (form == "get" && op->form == "get(wrap)"))) return op;
    return nullptr;
  }
  // Properties of an interface that a copy writes, in slot order: those with
  // a setter (form "set"), or by repetition ("set(i)").
  std::vector<std::string> CopiedProps(const std::string& intf, const std::string& form = "set") const {
    std::vector<std::string> out;
    // A property can appear twice along the chain of an interface, so it is kept at its first
    // place only. A linear search is enough for lists of this size and preserves the order that a
    // set would lose.
    for (const TOp* op : AllOps(intf))
      if (op->form == form && std::find(out.begin(), out.end(), op->prop) == out.end()) out.push_back(op->prop);
    return out;
  }
  const TCopy* CopyFor(const std::string& intf) const {
    // The map is ordered by routine name, so if two routines copy the same interface, the one that
    // sorts first is the one found. The interface is compared as written, without resolving an
    // alias.
    for (const auto& [name, c] : copies)
      if (c.intf == intf) return &c;
    return nullptr;
  }
  // The routine a composite setter copies with and its header: the type's copy
  // record, else a hand-written routine of that interface (AssignCM).
  std::pair<std::string, std::string> SetterCopy(const std::string& intf) const {
    // The generated routine wins over a hand-written one. An empty first member means that neither
    // exists; CheckClass relies on that to reject a composite setter, and WriteClassFile to skip
    // the include.
    if (const TCopy* c = CopyFor(intf)) return {c->routine, "hl7/core/gen/" + FileStem(c->at.file) + ".h"};
    for (const TRoutine& r : routines)
      if (r.intf == intf) return {r.name, r.header};
    return {};
  }
  bool IsSegmentClass(const TClass& c) const {
    // Follows generated classes until the name is no longer one of them, which leaves the
    // hand-written base. A class derived from a generated segment is therefore a segment as well.
    std::string b = c.base;
    while (classes.count(b)) b = classes.at(b).base;
    return b == "THL7MessageSegment";
  }
  // The operations a class serves: every operation of its interfaces and its own.
  std::vector<const TOp*> ClassOps(const TClass& c) const {
    std::vector<const TOp*> out;
    // An operation that two interfaces share appears twice here. The checks want to see both,
    // while TClassWriter::Ops drops the repeats before anything is written.
    for (const std::string& i : c.intfs)
      for (const TOp* op : AllOps(i)) out.push_back(op);
    for (const TOp& op : c.ownOps) out.push_back(&op);
    return out;
  }
  // A cast of object (a pointer to a c) to interface target through the first
  // listed interface that has it, its bases' next: a class may answer target
  // along two paths (a CE is a CE_A and a CE_B).
  std::string SelfCast(const TClass& c, const std::string& target, const std::string& object = "this") const {
    // The order of c.intfs decides the path, so the same cast comes out on every use and HL7Assign
    // can compare pointers. If IB derives from IA and the class lists IB, a cast to IA is written
    // as static_cast<IA*>(static_cast<IB*>(this)), which stays unambiguous when another listed
    // interface has IA as well.
    for (const std::string& i : c.intfs)
      for (const TInterface* link : Chain(i))
        if (link->name == target) {
          if (i == target) return "static_cast<" + target + "*>(" + object + ")";
          return "static_cast<" + target + "*>(static_cast<" + i + "*>(" + object + "))";
        }
    // Reached when none of the class's own interfaces leads to target. An empty result means that
    // no generated class up the chain answers it; callers test for that before they use the text
    // as code.
    auto base = classes.find(c.base);
    return base == classes.end() ? std::string() : SelfCast(base->second, target, object);
  }
  // A binding names one operation or a property (all its operations).
  const TBind* OwnBindOf(const TClass& c, const TOp& op) const {
    // The operation's name is tried over the whole list before any property name, so a binding of
    // GetStatus overrides one of Status for that getter alone, whichever of the two comes first in
    // the table.
    for (const TBind& b : c.binds)
      if (b.prop == op.name) return &b;
    for (const TBind& b : c.binds)
      if (b.prop == op.prop) return &b;
    return nullptr;
  }
  // The nearest generated base class that serves op and binds it, when c
  // leaves it unbound: c then forwards the call there (a CE_E is a CE).
  const TClass* InheritedFrom(const TClass& c, const TOp& op) const {
    // A binding of the class's own always wins, even when a base binds the same operation. The
    // null result tells Define to write a body instead of a forwarding call.
    if (OwnBindOf(c, op)) return nullptr;
    for (auto it = classes.find(c.base); it != classes.end(); it = classes.find(it->second.base)) {
      // Name, form and type must all agree, because the forwarder passes its arguments and result
      // on unchanged. A base that serves the operation without binding it is passed over, and the
      // search goes on to its own base.
      for (const TOp* served : ClassOps(it->second))
        if (served->name == op.name && served->form == op.form && served->type == op.type &&
            OwnBindOf(it->second, *served))
          return &it->second;
    }
    return nullptr;
  }
  const TBind* BindOf(const TClass& c, const TOp& op) const {
    // Gives the place that finally serves op, whether bound here or inherited. Null means unbound,
    // which CheckClass turns into an error, so Define can dereference the result for each
    // operation it writes.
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
    // For child:Time.FormattedTime the dot is at index 10, so the member is the four characters
    // from index 6, Time, and the property is FormattedTime. Plain child:Time has no dot and gives
    // an empty pair, which means the child object itself is bound.
    if (p.rfind("child:", 0) != 0) return {};
    const size_t dot = p.find('.');
    if (dot == std::string::npos) return {};
    return {p.substr(6, dot - 6), p.substr(dot + 1)};
  }
  // The operation of child class cls that serves property prop in form.
  const TOp* ChildOp(const std::string& cls, const std::string& prop, const std::string& form) const {
    // Unlike FindOp this compares the form exactly, so a child's get(wrap) does not count as a
    // getter here. The caller must have made sure that cls is a known class, since at throws
    // otherwise.
    for (const TOp* op : ClassOps(classes.at(cls)))
      if (op->prop == prop && op->form == form) return op;
    return nullptr;
  }

 private:
  // Turns one record into model entries by its first cell. It checks only what the line itself can
  // show, such as cell counts, keywords and double declarations; anything that refers to another
  // record goes to a pending list for Check.
  void Take(TTableRecord r) {
    const std::string& k = r.Kind();
    auto need = [&](size_t n) { RequireCells(r, n); };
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
      // Only a name of "-" is derived. An explicit name is kept, so operations whose names break
      // the convention can still share a property with the regular ones.
      if (op.name == "-") op.name = DerivedName(op.form, op.prop);
      pendingOps_.push_back(std::move(op));
    } else if (k == "call") {
      // An operation with a signature of its own, always bound by a hook:
      // "LoadFromStream void TStream* stream, uint8_t code TStream".
      need(7);
      TOp op;
      op.at = r;
      op.owner = r.cells[1];
      op.slot = ToInt(r, r.cells[2], "slot");
      // Name and property are the same text, so a binding finds the call by either. The type "-"
      // set below keeps it out of the type check and out of the includes made for interface types.
      op.name = op.prop = r.cells[3];
      op.form = "call";
      op.type = "-";
      op.result = r.cells[4];
      op.params = r.cells[5] == "-" ? std::string() : r.cells[5];
      op.declares = SplitList(r.cells[6]);
      if (op.result == "-") throw TTableError(r, "a call states its result (void for none)");
      pendingOps_.push_back(std::move(op));
    } else if (k == "prop") {
      // A read/write property: its getter at the slot, its setter at the next.
      need(5);
      TOp get;
      get.at = r;
      get.owner = r.cells[1];
      get.slot = ToInt(r, r.cells[2], "slot");
      get.prop = r.cells[3];
      get.type = r.cells[4];
      // The copy is taken before form and name are set, so both halves share the owner, property,
      // type and record. A prop at slot 6 gives the getter slot 6 and the setter slot 7; the next
      // operation of the interface starts at 8.
      TOp set = get;
      get.form = "get";
      get.name = "Get" + get.prop;
      set.form = "set";
      set.name = "Set" + set.prop;
      set.slot = get.slot + 1;
      pendingOps_.push_back(std::move(get));
      pendingOps_.push_back(std::move(set));
    } else if (k == "ops") {
      // Several operations of one property in consecutive slots, named the
      // usual way: "count,get(i),set(i),list=IHL7XPNList" (the list's
      // property is <Property>_List, its type the list interface).
      need(6);
      int slot = ToInt(r, r.cells[2], "slot");
      // Each form takes the next slot, so the order in the cell is the order in the interface. For
      // Name at slot 4, count,get(i),set(i),list=IList gives GetName_Count at 4, GetName at 5,
      // SetName at 6 and GetName_List at 7.
      for (const std::string& form : SplitList(r.cells[5])) {
        TOp op;
        op.at = r;
        op.owner = r.cells[1];
        op.slot = slot++;
        op.prop = r.cells[3];
        op.type = r.cells[4];
        op.form = form;
        // The list gets a property of its own, so it needs its own binding and does not clash with
        // get(i), whose derived name would otherwise be the same. The five characters skipped
        // below are "list=".
        if (form.rfind("list=", 0) == 0) {
          op.form = "list";
          op.prop += "_List";
          op.type = form.substr(5);
        }
        op.name = DerivedName(op.form, op.prop);
        pendingOps_.push_back(std::move(op));
      }
    } else if (k == "like") {
      need(4);
      likes_.push_back({r, r.cells[1], r.cells[2], r.cells[3]});
    } else if (k == "adapter") {
      need(5);
      adapters.push_back({r, r.cells[1], r.cells[2], r.cells[3], r.cells[4]});
    } else if (k == "routine") {
      need(4);
      routines.push_back({r, r.cells[1], r.cells[2], r.cells[3]});
    } else if (k == "rowbase") {
      need(3);
      rowBases.push_back({r, r.cells[1], r.cells[2]});
    } else if (k == "views") {
      need(3);
      pendingViews_.push_back({r, r.cells[1], r.cells[2]});
    } else if (k == "row") {
      // The view class, its base, its interface (declared here) and the
      // columns its getters read in slot order.
      need(6);
      TRow row;
      row.at = r;
      row.cls = r.cells[1];
      row.base = r.cells[2];
      row.intf = r.cells[3];
      // The cell lists table columns, while the position in the list is the slot. Columns 0,2,5
      // become GetColumn0, GetColumn2 and GetColumn5 in slots 0, 1 and 2, and WriteRowView pairs
      // operation k with columns[k] again.
      for (const std::string& c : SplitList(r.cells[5])) row.columns.push_back(ToInt(r, c, "column"));
      if (row.columns.empty()) throw TTableError(r, "a row view reads at least one column");
      TInterface i;
      i.at = r;
      i.name = row.intf;
      i.guid = r.cells[4];
      i.parent = "-";
      // Interface and operations are made up from the one record, so the count agrees with the
      // operations by construction. They then pass through the same checks as those of an
      // interface record.
      i.count = static_cast<int>(row.columns.size());
      if (intfs.count(i.name)) throw TTableError(r, "interface " + i.name + " declared twice");
      for (size_t s = 0; s < row.columns.size(); ++s) {
        TOp op;
        op.at = r;
        op.owner = i.name;
        op.slot = static_cast<int>(s);
        op.prop = "Column" + std::to_string(row.columns[s]);
        op.name = "Get" + op.prop;
        op.form = "get";
        op.type = "String";
        pendingOps_.push_back(std::move(op));
      }
      intfOrder.push_back(i.name);
      intfs[i.name] = std::move(i);
      rows.push_back(std::move(row));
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
      c.guard = r.cells[9] == "guard";
      if (!c.guard && r.cells[9] != "-") throw TTableError(r, "the last cell is guard or -");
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
      // A seventh cell binds that property to the child: one line, not two.
      if (r.cells.size() != 7) need(6);
      TChild ch;
      ch.at = r;
      ch.member = r.cells[2];
      ch.cls = r.cells[3];
      ch.field = ToInt(r, r.cells[4], "field");
      ch.outer = ToInt(r, r.cells[5], "OuterComponent");
      if (r.cells.size() == 7) {
        TBind b;
        b.at = r;
        b.prop = r.cells[6];
        // The binding is the same as a bind record with child:<member> and no flags would give. A
        // child that needs flags, or one of its properties bound, has to use a separate bind
        // record.
        b.pos = "child:" + ch.member;
        pendingBinds_.emplace_back(r.cells[1], std::move(b));
      }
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
      // Splits entries such as Name:each into property and method. An entry without a colon, such
      // as Name, gets the method set, because substr up to npos returns the whole text.
      auto steps = [&](const std::string& s) {
        std::vector<TCopyStep> out;
        for (const std::string& item : SplitList(s)) {
          const size_t colon = item.find(':');
          out.push_back({item.substr(0, colon), colon == std::string::npos ? "set" : item.substr(colon + 1)});
        }
        return out;
      };
      c.order = steps(r.cells[6]);
      // "=" reuses the copy order for clearing. CheckCopy examines the two lists separately, so a
      // copy order containing :each cannot be reused this way when a nil source clears.
      c.clear = r.cells[7] == "=" ? c.order : steps(r.cells[7]);
      if (copies.count(c.routine)) throw TTableError(r, "copy routine " + c.routine + " declared twice");
      copyOrder.push_back(c.routine);
      copies[c.routine] = std::move(c);
    } else if (k == "member") {
      need(4);
      pendingMembers_.push_back({r, r.cells[1], r.cells[2], r.cells[3]});
    } else if (k == "override") {
      // A virtual operation of the class's base written by hand: result,
      // name and parameters ("void HL7Assign IInterface* source").
      need(5);
      // The cells are joined into a declaration here, for example "void HL7Assign(IInterface*
      // source)". Declare adds only the override keyword, so the generator never looks inside this
      // text.
      pendingOverrides_.push_back(
          {r, r.cells[1], r.cells[2] + " " + r.cells[3] + "(" + (r.cells[4] == "-" ? "" : r.cells[4]) + ")"});
    } else if (k == "alias") {
      need(3);
      aliases.push_back({r, r.cells[1], r.cells[2]});
    } else {
      throw TTableError(r, "unknown record \"" + k + "\"");
    }
  }

  void CheckType(const TOp& op) const {
    // A call carries its own signature and the type "-", which neither of the tests below would
    // accept.
    if (op.form == "call") return;
    // An alias counts as an interface here. The type is tested before the form, so a line with
    // both wrong reports its type first.
    if (!kScalars.count(op.type) && !IsInterface(op.type))
      throw TTableError(op.at, "unknown type " + op.type);
    if (!kForms.count(op.form)) throw TTableError(op.at, "unknown form " + op.form);
    if (op.form == "list" && !IsInterface(op.type)) throw TTableError(op.at, "a list form returns an interface");
  }

  // Resolves the pending records and checks the whole model. The order matters: operations join
  // their owners first, then interfaces are duplicated, then types are checked, then bindings and
  // children join their classes, and only then are copies and classes duplicated and examined. The
  // first fault throws and ends the run.
  void Check() {
    // Operations go to their interface or class.
    for (TOp& op : pendingOps_) {
      // An interface is looked up before a class, so a name declared as both would get its
      // operations on the interface.
      if (intfs.count(op.owner)) {
        intfs[op.owner].ops.push_back(op);
      } else if (classes.count(op.owner)) {
        classes[op.owner].ownOps.push_back(op);
      } else {
        throw TTableError(op.at, "operation of unknown interface or class " + op.owner);
      }
    }
    // An interface written like another: the model's operations, its own GUID.
    for (const TLike& l : likes_) {
      auto model = intfs.find(l.model);
      // A model that is no interface of these tables is left for TakeLikes, which tries copy
      // routines and classes. An outside interface is left too, because its operations live in its
      // own header and there is nothing to duplicate.
      if (model == intfs.end() || !model->second.header.empty()) continue;
      if (intfs.count(l.name) || classes.count(l.name)) throw TTableError(l.at, l.name + " is declared already");
      // likeIntfs_ maps a model to a single name, and TakeLikes uses it to rename interfaces
      // inside copies and classes. A second duplicate of the same interface would make that
      // renaming ambiguous.
      if (likeIntfs_.count(l.model))
        throw TTableError(l.at, l.model + " is the model of " + likeIntfs_[l.model] + " already");
      // The copy takes the operations along, so this must come after they have been handed to
      // their owners. Parent and count stay those of the model; only the name, the GUID and the
      // place for error messages change.
      TInterface i = model->second;
      i.at = l.at;
      i.name = l.name;
      i.guid = l.guid;
      for (TOp& op : i.ops) op.owner = l.name;
      intfOrder.push_back(l.name);
      intfs[l.name] = std::move(i);
      likeIntfs_[l.model] = l.name;
    }
    // Types are known once the interfaces written like others exist.
    for (const TOp& op : pendingOps_) CheckType(op);
    std::map<std::string, std::string> guids;
    for (const std::string& n : intfOrder) {
      TInterface& i = intfs[n];
      if (i.guid != "-") {
        if (!IsGuid(i.guid)) throw TTableError(i.at, "malformed GUID " + i.guid);
        // The key is in upper case, so two GUIDs that differ only in the case of their hex digits
        // count as the same one. The message still shows the spelling of the table.
        const std::string key = Upper(i.guid);
        if (guids.count(key)) throw TTableError(i.at, "GUID " + i.guid + " already belongs to " + guids[key]);
        guids[key] = n;
      }
      if (i.parent != "-" && !intfs.count(i.parent)) throw TTableError(i.at, "unknown parent " + i.parent);
      SortAndCheckSlots(i.ops, i.at, n, i.count);
      // Names must be unique along the whole chain, not just within one interface. The generated
      // class writes one method for each name, so a repeated name would leave two operations
      // sharing a body.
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
      // A dot separates an operation alias from an interface alias. For IFoo.GetOld the part
      // before the dot must be a declared interface, and the target must be one of its own
      // operations; an inherited operation is not accepted.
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
    // Bindings, members, overrides and children join their classes before TakeLikes runs, so a
    // class written like another carries all of them. It also means that such a record cannot name
    // the new class, which does not exist yet at this point.
    for (auto& [cls, b] : pendingBinds_) {
      if (!classes.count(cls)) throw TTableError(b.at, "binding of unknown class " + cls);
      classes[cls].binds.push_back(b);
    }
    for (const TMember& mb : pendingMembers_) {
      if (!classes.count(mb.cls)) throw TTableError(mb.at, "member of unknown class " + mb.cls);
      classes[mb.cls].members.emplace_back(mb.type, mb.name);
    }
    for (const TOverride& ov : pendingOverrides_) {
      if (!classes.count(ov.cls)) throw TTableError(ov.at, "override of unknown class " + ov.cls);
      classes[ov.cls].overrides.push_back(ov.declaration);
    }
    for (auto& [cls, ch] : pendingChildren_) {
      if (!classes.count(cls)) throw TTableError(ch.at, "child of unknown class " + cls);
      if (!classes.count(ch.cls)) throw TTableError(ch.at, "child of unknown class " + ch.cls);
      classes[cls].children.push_back(ch);
    }
    // Everything a duplicate should inherit must be in place by now, and everything that checks
    // duplicates comes later. Views are handed out further down, so a class written like another
    // does not take over its model's views and needs a views record of its own.
    TakeLikes();
    for (const TAdapter& a : adapters) {
      if (!intfs.count(a.intf)) throw TTableError(a.at, "adapter of unknown interface " + a.intf);
      if (!kScalars.count(a.item) && !IsInterface(a.item)) throw TTableError(a.at, "unknown item type " + a.item);
      // The list adapters handle std::string or an interface reference as their item. ListBody
      // knows just these two cases, so the remaining scalar types are turned away here.
      if (a.item == "TStrings" || a.item == "Boolean" || a.item == "Integer")
        throw TTableError(a.at, "list items are texts or interfaces");
      // AdapterFor returns the first match, so any later record for the same interface compares
      // unequal to its own address. The same device finds repeated routine names below.
      if (AdapterFor(a.intf) != &a) throw TTableError(a.at, "a second adapter of " + a.intf);
      CheckHeader(a.at, a.header);
    }
    for (const TRoutine& r : routines) {
      if (!IsInterface(r.intf)) throw TTableError(r.at, "routine of unknown interface " + r.intf);
      // Generated and hand-written routines share one set of names, because a copy step names
      // either kind by its bare name and RoutineNamed is asked first.
      if (RoutineNamed(r.name) != &r || copies.count(r.name)) throw TTableError(r.at, r.name + " declared twice");
      CheckHeader(r.at, r.header);
    }
    for (const TRowBase& b : rowBases) CheckHeader(b.at, b.header);
    for (const TViews& v : pendingViews_) {
      if (!classes.count(v.cls)) throw TTableError(v.at, "views of unknown class " + v.cls);
      if (!RowBaseNamed(v.base)) throw TTableError(v.at, "unknown row base " + v.base);
      TClass& c = classes[v.cls];
      // A class holds one row base in views, so a second views record is refused even when it
      // names the same base. Several views over one base are the normal case and come from several
      // row records.
      if (!c.views.empty()) throw TTableError(v.at, v.cls + " hands out the views of " + c.views + " already");
      c.views = v.base;
      c.viewsAt = v.at;
    }
    for (const TRow& row : rows) {
      if (!RowBaseNamed(row.base)) throw TTableError(row.at, "unknown row base " + row.base);
      // Row views are classes in the generated code but are not kept in classes, so a clash of
      // names has to be looked for here.
      if (classes.count(row.cls)) throw TTableError(row.at, "class " + row.cls + " declared twice");
      std::set<int> seen;
      for (int c : row.columns)
        if (!seen.insert(c).second) throw TTableError(row.at, "column " + std::to_string(c) + " read twice");
    }
    // Copies are checked before classes, since classes depend on them for their composite setters
    // and for HL7Assign. Both loops include the entries that TakeLikes has added.
    for (const std::string& n : copyOrder) CheckCopy(copies[n]);
    for (const std::string& n : classOrder) CheckClass(classes[n]);
    CheckGuards();
  }

  static void CheckHeader(const TTableRecord& at, const std::string& header) {
    if (header.find('/') == std::string::npos || header.find('"') != std::string::npos)
      throw TTableError(at, "a header is named from the source root");
  }

  // Copies and classes written like another: every interface the model names
  // that has a like of its own is renamed, in texts too ("No IFHS interface").
  void TakeLikes() {
    // Exact renaming for cells that hold just a name. An interface without a duplicate keeps its
    // name, so the new class or copy may still share some interfaces with its model.
    auto rename = [&](const std::string& n) {
      auto it = likeIntfs_.find(n);
      return it == likeIntfs_.end() ? n : it->second;
    };
    auto renameText = [&](std::string text) {
      for (const auto& [from, to] : likeIntfs_) {
        // Replaces whole words only: with IFHS mapped to IBHS, "No IFHS interface" changes while
        // "IFHSX" stays. The search goes on behind the inserted text, so a new name that contains
        // the old one is not replaced again and the loop ends.
        for (size_t at = text.find(from); at != std::string::npos;) {
          const size_t end = at + from.size();
          const bool word = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                            (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end])));
          if (word) text.replace(at, from.size(), to);
          at = text.find(from, at + (word ? to.size() : 1));
        }
      }
      return text;
    };
    for (const TLike& l : likes_) {
      // These were duplicated earlier in Check, before types were checked. What remains is tried
      // as a copy routine, then as a class, and anything else is an error.
      if (intfs.count(l.model) && intfs.at(l.model).header.empty()) continue;  // taken with the interfaces
      if (copies.count(l.model)) {
        if (l.guid != "-") throw TTableError(l.at, "a copy routine written like another has no GUID: write -");
        if (copies.count(l.name)) throw TTableError(l.at, "copy routine " + l.name + " declared twice");
        // Copied by value before the map is written, as the insertion below concerns another key.
        // The steps keep their property names, so the renamed interface must have the same
        // properties, which CheckCopy confirms later.
        TCopy c = copies[l.model];
        c.at = l.at;
        c.routine = l.name;
        c.intf = rename(c.intf);
        copyOrder.push_back(l.name);
        copies[l.name] = std::move(c);
      } else if (classes.count(l.model)) {
        if (l.guid != "-") throw TTableError(l.at, "a class written like another has no GUID: write -");
        if (classes.count(l.name)) throw TTableError(l.at, "class " + l.name + " declared twice");
        TClass c = classes[l.model];
        c.at = l.at;
        c.name = l.name;
        for (std::string& i : c.intfs) i = rename(i);
        c.assignText = renameText(c.assignText);
        // The group is kept but the guard is not. CheckGuards allows one guard in a group, so a
        // duplicate of the guard class must give up the mark.
        c.guard = false;  // one guard a group
        // Declare compares the owner with the class name to decide whether a method gets the
        // override keyword. With the model's name left in place, the class's own operations would
        // be declared as overrides.
        for (TOp& op : c.ownOps) op.owner = l.name;
        classOrder.push_back(l.name);
        classes[l.name] = std::move(c);
      } else {
        throw TTableError(l.at, "like of unknown " + l.model);
      }
    }
  }

  // Each registration group needs exactly one guard: the registry decides by that class alone
  // whether the whole group is registered. first remembers one class of each group, so a missing
  // guard can be reported at a line of the table.
  void CheckGuards() const {
    std::map<std::string, const TClass*> guards, first;
    for (const std::string& n : classOrder) {
      const TClass& c = classes.at(n);
      if (c.group == "-") {
        if (c.guard) throw TTableError(c.at, "a guard belongs to a registration group");
        continue;
      }
      // emplace keeps the first class seen, so the message about a missing guard points at the
      // first class of the group in table order.
      first.emplace(c.group, &c);
      if (!c.guard) continue;
      if (guards.count(c.group))
        throw TTableError(c.at, "group " + c.group + " has its guard already: " + guards[c.group]->name);
      guards[c.group] = &c;
    }
    for (const auto& [group, c] : first)
      if (!guards.count(group))
        throw TTableError(c->at, "group " + group + " has no guard (write guard in the last cell of one class)");
  }

  // Ensures that the writers can turn every step into code without testing again: CopyCall and
  // CopyEmpty dereference what FindOp returns. A new copy method has to be admitted here together
  // with the operations it needs.
  void CheckCopy(const TCopy& c) const {
    if (!intfs.count(c.intf)) throw TTableError(c.at, "copy of unknown interface " + c.intf);
    if (c.same != "skip" && c.same != "segment" && c.same != "none")
      throw TTableError(c.at, "same-object policy is skip, segment or none");
    if (c.nilSource != "clear" && c.nilSource != "skip") throw TTableError(c.at, "nil-Source policy is clear or skip");
    if (c.nilDest != "skip") throw TTableError(c.at, "nil-Dest policy is skip");
    const std::vector<std::string> props = CopiedProps(c.intf);
    const std::vector<std::string> repeated = CopiedProps(c.intf, "set(i)");
    // Run once for each of the two lists. which is "copy" or "clear"; it names the list in
    // messages and also switches on the rules that hold for clearing alone.
    auto check = [&](const std::vector<TCopyStep>& steps, const char* which) {
      std::set<std::string> seen;
      std::string cleared;  // the property just emptied, which :each may refill
      for (const TCopyStep& s : steps) {
        // The method may be the name of a routine record. That is looked up before the built-in
        // words, so these steps leave the loop through their own continue statements and never
        // reach the tests below.
        if (const TRoutine* r = RoutineNamed(s.method)) {
          if (RealIntf(r->intf) == RealIntf(c.intf)) {
            // A hand-written step over the whole values, named by the repeating
            // property it copies (PID-3 gathers PID-4 too).
            if (!FindOp(c.intf, s.prop, "set(i)"))
              throw TTableError(c.at, r->name + " copies " + c.intf + " whole: name a repeating property of it");
            if (!seen.insert(s.prop).second) throw TTableError(c.at, std::string(which) + " order names " + s.prop + " twice");
            cleared.clear();
            continue;
          }
          // A hand-written routine from Source's value into Dest's (a list copy).
          const TOp* get = FindOp(c.intf, s.prop, "get");
          if (!get) get = FindOp(c.intf, s.prop, "list");
          if (!get) throw TTableError(c.at, s.prop + " has no getter to copy from");
          if (RealIntf(get->type) != RealIntf(r->intf))
            throw TTableError(c.at, r->name + " copies " + r->intf + ", not " + s.prop + "'s " + get->type);
          if (!seen.insert(s.prop).second) throw TTableError(c.at, std::string(which) + " order names " + s.prop + " twice");
          cleared.clear();
          continue;
        }
        if (std::find(props.begin(), props.end(), s.prop) == props.end() &&
            std::find(repeated.begin(), repeated.end(), s.prop) == repeated.end())
          throw TTableError(c.at, std::string(which) + " order names " + s.prop + ", which " + c.intf + " cannot set");
        // Allows exactly one pair for a property: Name:clear or Name:delete followed directly by
        // Name:each. Emptying sets cleared to Name, the next step uses it up, and a third step on
        // Name or one after a different property in between is reported as a repeat.
        const bool refill = s.method == "each" && cleared == s.prop;
        cleared = s.method == "clear" || s.method == "delete" ? s.prop : std::string();
        if (!seen.insert(s.prop).second && !refill)
          throw TTableError(c.at, std::string(which) + " order names " + s.prop + " twice");
        if (s.method != "set" && s.method != "routine" && s.method != "skip" && s.method != "each" &&
            s.method != "clear" && s.method != "delete" && s.method != "blank")
          throw TTableError(c.at, "copy method of " + s.prop +
                                      " is set, routine, each, clear, delete, blank, skip or a routine record's");
        const bool repeats = FindOp(c.intf, s.prop, "set(i)") != nullptr;
        if (s.method == "delete") {
          if (!FindOp(c.intf, s.prop, "delete") || !FindOp(c.intf, s.prop, "count"))
            throw TTableError(c.at, s.prop + " needs count and delete to be emptied :delete");
          continue;
        }
        // Blanking belongs to clearing: the loop that writes the copy order has no branch for it,
        // and the clear order is written only if a nil source clears.
        if (s.method == "blank") {
          if (std::string(which) != "clear" || c.nilSource != "clear")
            throw TTableError(c.at, s.prop + ":blank belongs to the clear order of a nil-Source clear");
          if (!repeats || !FindOp(c.intf, s.prop, "count"))
            throw TTableError(c.at, s.prop + " needs count and set(i) to be blanked");
          continue;
        }
        if (s.method == "clear") {
          if (!FindOp(c.intf, s.prop, "clear")) throw TTableError(c.at, s.prop + " has no clear operation");
          continue;
        }
        // Copies index by index, so it needs the length and both indexed operations. It cannot
        // serve for clearing, as there is no source whose repetitions could be counted.
        if (s.method == "each") {
          if (!repeats || !FindOp(c.intf, s.prop, "get(i)") || !FindOp(c.intf, s.prop, "count"))
            throw TTableError(c.at, s.prop + " needs count, get(i) and set(i) to be copied :each");
          if (std::string(which) == "clear" && c.nilSource == "clear")
            throw TTableError(c.at, "the clear order empties " + s.prop + " with :clear or leaves it :skip");
          continue;
        }
        // What is left now is set, routine or skip. A repeating property has no single value to
        // read, so only skip makes sense for it.
        if (repeats && s.method != "skip")
          throw TTableError(c.at, s.prop + " repeats: copy it :each (or :clear, :skip)");
        const TOp* get = FindOp(c.intf, s.prop, "get");
        if (s.method != "skip" && !get) throw TTableError(c.at, s.prop + " has no getter to copy from");
        // This calls the generated copy routine of the property's type with the two objects,
        // instead of the property's setter. A hand-written routine is named directly as the
        // method.
        if (s.method == "routine") {
          if (!IsInterface(get->type) || !CopyFor(get->type))
            throw TTableError(c.at, s.prop + " has no copy routine of its own");
        }
      }
      // Each property with a plain setter must be named, if only with :skip, so a property added
      // to an interface cannot be forgotten silently. Repeating properties are not demanded here
      // and may be left out.
      for (const std::string& p : props)
        if (!seen.count(p)) throw TTableError(c.at, std::string(which) + " order leaves out " + p);
    };
    check(c.order, "copy");
    check(c.clear, "clear");
  }

  // Verifies one class against its interfaces before anything is written. First come the class
  // line, its views and children, then each binding on its own, and last each operation against
  // the binding that serves it, which may be inherited.
  void CheckClass(const TClass& c) const {
    if (!kBases.count(c.base) && !classes.count(c.base)) throw TTableError(c.at, "unknown base " + c.base);
    if (c.intfs.empty()) throw TTableError(c.at, c.name + " answers no interface");
    for (const std::string& i : c.intfs)
      if (!intfs.count(i)) throw TTableError(c.at, "unknown interface " + i);
    const bool segment = IsSegmentClass(c);
    if (segment && c.nest) throw TTableError(c.at, "a segment is not nestable");
    if (!segment && c.header) throw TTableError(c.at, "only a segment is a header segment");
    if (!segment && c.group != "-") throw TTableError(c.at, "only segments are registered");
    // Define calls the generated routine of the first interface, so a hand-written routine record
    // is not enough here.
    if (c.assignStyle != "-" && !CopyFor(c.intfs.front()))
      throw TTableError(c.at, "HL7Assign needs a copy routine of " + c.intfs.front());
    if (!c.views.empty()) {
      // Declare only forward-declares the view classes, while the destructor and GetInterface need
      // them complete. Keeping them in the class's own table file puts their definitions into the
      // same header.
      const std::vector<const TRow*> views = RowsOver(c.views);
      if (views.empty()) throw TTableError(c.viewsAt, "no row view is over " + c.views);
      for (const TRow* row : views)
        if (row->at.file != c.at.file)
          throw TTableError(c.viewsAt, row->cls + " is declared in another table file than " + c.name);
    }
    for (const TChild& ch : c.children) {
      if (IsSegmentClass(classes.at(ch.cls))) throw TTableError(ch.at, "a child is a data type");
      // The segment's constructor gives each child its field number, while a nested child gets
      // none and shares its holder's. A number in the table for a nested child would have no
      // effect, so it is refused.
      if (segment ? ch.field < 1 : ch.field != 0)
        throw TTableError(ch.at, segment ? "a segment's child needs its field" : "a nested child shares the field: 0");
    }
    std::map<std::string, const TBind*> byOp;
    std::set<std::string> props;
    for (const TOp* op : ClassOps(c)) {
      // Both the property and the operation name are valid targets of a binding, so GetName and
      // Name are accepted alike.
      props.insert(op->prop);
      props.insert(op->name);
    }
    std::set<std::string> bound;
    for (const TBind& b : c.binds) {
      if (!props.count(b.prop)) throw TTableError(b.at, c.name + " has no property " + b.prop);
      // This compares the spelling, so Name and GetName may both be bound: the first for the
      // property, the second as the exception for one operation.
      if (!bound.insert(b.prop).second) throw TTableError(b.at, b.prop + " bound twice in " + c.name);
      for (const std::string& f : b.flags)
        if (f != "ro" && f != "bool=-1/0" && f != "bool=T/F" && f != "delete" && f != "exchange" && f != "alias")
          throw TTableError(b.at, "unknown flag " + f);
      // ListBody is the one place that reads these two flags, where they decide whether the list
      // can remove and exchange items.
      if ((b.flags.count("delete") || b.flags.count("exchange")) && b.pos.rfind("list:", 0) != 0)
        throw TTableError(b.at, "delete and exchange are flags of a list view");
      CheckPosition(c, b, segment);
    }
    CheckAliases(c);
    for (const TOp* op : ClassOps(c)) {
      const TBind* b = BindOf(c, *op);
      if (!b) throw TTableError(c.at, c.name + " leaves " + op->name + " (" + op->prop + ") unbound");
      // Two interfaces may declare an operation of the same name. One method serves both, so the
      // bindings found for them must name the same place; byOp keeps the first to compare with.
      auto [it, fresh] = byOp.emplace(op->name, b);
      if (!fresh && it->second->pos != b->pos)
        throw TTableError(b->at, op->name + " bound to " + it->second->pos + " and " + b->pos + " in " + c.name);
      const bool indexed = op->form == "get(i)" || op->form == "set(i)" || op->form == "count" ||
                           op->form == "add" || op->form == "delete" || op->form == "exchange" ||
                           op->form == "set(i,j)";
      if (op->form == "list" && b->pos != "hook") CheckList(c, *op, *b);
      if (op->form != "list" && b->pos.rfind("list:", 0) == 0)
        throw TTableError(b->at, op->name + " is no list view: list: binds a list form");
      if ((kHookForms.count(op->form) || op->type == "TStrings") && b->pos != "hook")
        throw TTableError(b->at, op->name + " (" + op->form + " " + op->type + ") is bound by a hook");
      // Counting, adding and indexing work on the repetitions of a field, which a data type does
      // not manage. It may still declare such an operation if the binding is hook or none.
      if (indexed && !segment && b->pos != "hook" && b->pos != "none")
        throw TTableError(b->at, op->name + ": repeating forms belong to segments");
      if (b->flags.count("bool=-1/0") + b->flags.count("bool=T/F") > 0 && op->type != "Boolean")
        throw TTableError(b->at, b->prop + " is not a Boolean");
      // A Boolean is stored as text, so the generator must know which pair of texts to use: -1 and
      // 0, or T and F. A hook does its own conversion, and none has nothing to convert.
      if (op->type == "Boolean" && !b->flags.count("bool=-1/0") && !b->flags.count("bool=T/F") &&
          (b->pos != "hook" && b->pos != "none"))
        throw TTableError(b->at, b->prop + " needs its Boolean codec");
      // From here a binding must suit its type. A composite, meaning an interface that is not a
      // list, is served by an object: a child or the class itself. A plain value is served by a
      // position or by a property of a child. Body relies on this division when it picks a branch.
      const bool composite = IsInterface(op->type) && op->form != "list";
      const bool positional = b->pos.find(':') == std::string::npos && b->pos != "hook" && b->pos != "none";
      if (op->form == "list") continue;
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
      // Body writes a composite setter as a call of the copy routine, never as an exchange of the
      // object. Without a routine for the type there would be no name to put into that call.
      if (composite && (op->form == "set" || op->form == "set(i)" || op->form == "add") && b->pos != "hook" &&
          b->pos != "none" && SetterCopy(op->type).first.empty())
        throw TTableError(b->at, b->prop + " needs a copy routine of " + op->type);
    }
  }

  // list:<Property>: a view over the class's repeating Property, made by
  // the list interface's adapter.
  void CheckList(const TClass& c, const TOp& op, const TBind& b) const {
    if (b.pos.rfind("list:", 0) != 0) throw TTableError(b.at, op.name + " (a list view) is bound to list:<property> or a hook");
    if (!IsSegmentClass(c)) throw TTableError(b.at, "list views belong to segments");
    // The adapter is found by the real interface, so a list typed by an alias works. The tests
    // that follow make sure that the operations ListBody puts into its lambdas exist on this
    // class.
    const TAdapter* a = AdapterFor(RealIntf(op.type));
    if (!a) throw TTableError(b.at, op.type + " has no adapter record");
    const std::string prop = b.pos.substr(5);
    const TOp* count = ClassOpOf(c, prop, "count");
    const TOp* item = ClassOpOf(c, prop, "get(i)");
    if (!count || !item) throw TTableError(b.at, prop + " has no count and get(i) to list");
    // Both sides are resolved first, so an adapter for an interface also fits a property typed by
    // an alias of it.
    if (RealIntf(item->type) != RealIntf(a->item))
      throw TTableError(b.at, prop + " holds " + item->type + ", " + a->cls + " lists " + a->item);
    if (a->item == "String" && !ClassOpOf(c, prop, "set(i)"))
      throw TTableError(b.at, prop + " has no set(i): a text list writes its items");
    // Deleting and exchanging go straight to DeleteFieldItem and ExchangeFieldItems by field
    // number. A property served by a hook has no number here, because ListField gives 0 for it.
    if ((b.flags.count("delete") || b.flags.count("exchange")) && ListField(c, prop) < 1)
      throw TTableError(b.at, prop + " is bound to no field to delete in or exchange");
  }

 public:
  const TOp* ClassOpOf(const TClass& c, const std::string& prop, const std::string& form) const {
    for (const TOp* op : ClassOps(c))
      if (op->prop == prop && op->form == form) return op;
    return nullptr;
  }
  // The field of a repeating property: its position's, or its child's.
  int ListField(const TClass& c, const std::string& prop) const {
    // The count operation is looked up because each listed property must have one. For a position
    // such as 5.1 stoi stops at the dot and gives 5; a child gives its own field; hook, none and
    // the other prefixed forms give 0.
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
  void CheckAliases(const TClass& c) const {
    std::map<std::string, std::string> props;  // operation or property name -> property
    for (const TOp* op : ClassOps(c)) {
      // A binding may name an operation or a property, so both lead to the property. GetName and
      // Name thus compare as equal below and may share a place.
      props[op->name] = op->prop;
      props[op->prop] = op->prop;
    }
    std::map<std::string, const TBind*> at;
    for (const TBind& b : c.binds) {
      const std::string place = Place(b.pos);
      if (place.empty()) continue;
      // The first binding at a place stays as the reference. A later one passes when it serves the
      // same property or carries the alias flag; the flag is looked for on the later binding, so
      // it belongs on the second line of the table.
      auto [it, fresh] = at.emplace(place, &b);
      if (fresh || props[it->second->prop] == props[b.prop]) continue;
      if (!b.flags.count("alias"))
        throw TTableError(b.at, b.prop + " is bound to " + b.pos + " where " + it->second->prop +
                                    " is (flag alias if both name it)");
    }
  }
  // A binding's place in a comparable form ("3" and "3.0.0" are one); empty
  // for bindings that name no place of their own.
  static std::string Place(const std::string& p) {
    // A hook or none says nothing about a place, and a list or self view is meant to cover ground
    // that other bindings name.
    if (p == "hook" || p == "none" || p.rfind("list:", 0) == 0 || p.rfind("self:", 0) == 0) return {};
    if (p.find(':') != std::string::npos) return p;
    const size_t slash = p.find('/');
    std::vector<std::string> parts = SplitList(slash == std::string::npos ? p : p.substr(0, slash), '.');
    while (parts.size() < 3) parts.push_back("0");
    std::string out;
    for (const std::string& n : parts) out += std::to_string(std::stoi(n)) + ".";
    return slash == std::string::npos ? out : out + p.substr(slash);
  }

  void CheckPosition(const TClass& c, const TBind& b, bool segment) const {
    const std::string& p = b.pos;
    if (p == "hook" || p == "none" || p.rfind("list:", 0) == 0) return;
    if (p.rfind("child:", 0) == 0) {
      // Takes the member name with or without a property: child:Time and child:Time.FormattedTime
      // both yield Time. Whether the child really has that property is tested later, for each
      // operation.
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
      // Wants exactly two numbers before the slash and n.<k> after it, as in 1.2/n.3, and only in
      // a nestable class, since OuterComponent decides between the two places at run time.
      if (!c.nest || whole.size() != 2 || nested.rfind("n.", 0) != 0) throw TTableError(b.at, "bad position " + p);
      for (const std::string& n : whole) ToInt(b.at, n, "position");
      ToInt(b.at, nested.substr(2), "position");
      return;
    }
    std::vector<std::string> parts = SplitList(p, '.');
    // A segment has three levels to address, field first. A data type already sits in a field, so
    // it has two at most.
    if (parts.empty() || parts.size() > (segment ? 3u : 2u)) throw TTableError(b.at, "bad position " + p);
    for (const std::string& n : parts) ToInt(b.at, n, "position");
    if (c.nest && parts.size() != 1)
      throw TTableError(b.at, "a nestable class binds plain components (k is n.k when nested)");
  }

  // Records that wait for their owners, filled by Take and handed out by Check. They remain filled
  // afterwards; nothing reads them once the model is complete.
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

// ---- C++ forms

std::string ValueType(const TModel& m, const std::string& t) {
  // The type a getter returns. An interface is returned as a counted reference, while a string
  // list is a bare pointer to an object that its owner keeps.
  if (t == "String") return "std::string";
  if (t == "Boolean") return "bool";
  if (t == "Integer") return "int32_t";
  if (t == "TStrings") return "TStringList*";
  (void)m;
  return "Ref<" + t + ">";
}
std::string ParamType(const std::string& t) {
  // The type a setter takes. Interfaces are passed as plain pointers, so generated calls that pass
  // on a getter's result append .get().
  if (t == "String") return "const std::string&";
  if (t == "Boolean") return "bool";
  if (t == "Integer") return "int32_t";
  if (t == "TStrings") return "const TStringList*";
  return t + "*";
}
std::string EmptyValue(const std::string& t) {
  // The value that a clearing step passes to a setter. It must suit ParamType of the same type, so
  // the two belong together when a type is added.
  if (t == "String") return "std::string()";
  if (t == "Boolean") return "false";
  if (t == "Integer") return "0";
  return "nullptr";  // an interface or a string list
}

// Return type and parameter list of an operation.
std::pair<std::string, std::string> Signature(const TModel& m, const TOp& op) {
  // Declarations, definitions and alias forwarders all take their text from here, so they cannot
  // drift apart. The parameter names value, index, item, a, b, wrap and list are relied upon by
  // Body, which writes them into the method bodies.
  const std::string v = ValueType(m, op.type), p = ParamType(op.type);
  if (op.form == "call") return {op.result, op.params};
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
  // Visits the parent before the interface, because C++ needs a base struct defined before the one
  // that derives from it. done keeps an interface with several children from being listed twice;
  // apart from that, table order is preserved.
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
  // Takes what follows the last space of each parameter, so "int32_t index, const std::string&
  // value" gives "index, value". A star or ampersand in a table's parameter list must therefore
  // stand with the type and not with the name.
  for (const std::string& p : SplitList(params)) args += (args.empty() ? "" : ", ") + p.substr(p.rfind(' ') + 1);
  return args;
}

// A getter call as a copy makes it: a read that takes the wrapping reads unwrapped.
std::string GetCall(const TOp& get) { return get.name + (get.form == "get(wrap)" ? "(false)" : "()"); }

// Used for the prototype in the header and for the definition in the source, so both always agree.
std::string CopyDecl(const TCopy& c) {
  return "void " + c.routine + "(" + c.intf + "* source, " + c.intf + "* dest)";
}

// Where the outputs of one table file go, from the output root.
std::string TypesHeader(const std::string& file) { return "hl7/core/gen/" + FileStem(file) + ".h"; }
std::string ClassesHeader(const std::string& file) { return "hl7/segments/gen/" + FileStem(file) + ".h"; }

// The interface headers that make the types an operation list names complete.
void AddTypeHeaders(const TModel& m, const std::vector<const TOp*>& ops, std::set<std::string>& out) {
  for (const TOp* op : ops) {
    // Scalars and the "-" of a call need no header. For an alias two headers are added: the one
    // with the using declaration and the one with the struct behind it.
    if (!m.IsInterface(op->type)) continue;
    out.insert(TypesHeader(m.IntfFile(op->type)));
    out.insert(TypesHeader(m.IntfFile(m.RealIntf(op->type))));
  }
}

// Writes the statement for one step that is not a loop. With nilSource the same step is written
// for a missing source: a routine receives nullptr and a setter the empty value. CheckCopy has
// made sure that the operations looked up here exist.
std::string CopyCall(const TModel& m, const TCopy& cp, const TCopyStep& s, bool nilSource) {
  const std::string src = nilSource ? std::string() : "source->";
  if (const TRoutine* r = m.RoutineNamed(s.method)) {
    // A routine for the copy's own interface works on the whole source and dest. Any other routine
    // gets the value of the one property from both sides, by its getter or, failing that, its
    // list.
    if (m.RealIntf(r->intf) == m.RealIntf(cp.intf)) return r->name + "(" + (nilSource ? "nullptr" : "source") + ", dest);\n";
    const TOp* get = m.FindOp(cp.intf, s.prop, "get");
    if (!get) get = m.FindOp(cp.intf, s.prop, "list");
    return r->name + "(" + (nilSource ? "nullptr" : src + GetCall(*get) + ".get()") + ", dest->" + GetCall(*get) +
           ".get());\n";
  }
  if (s.method == "clear") return "dest->" + m.FindOp(cp.intf, s.prop, "clear")->name + "();\n";
  const TOp* get = m.FindOp(cp.intf, s.prop, "get");
  const TOp* set = m.FindOp(cp.intf, s.prop, "set");
  if (s.method == "routine")
    return m.CopyFor(get->type)->routine + "(" + (nilSource ? "nullptr" : src + GetCall(*get) + ".get()") +
           ", dest->" + GetCall(*get) + ".get());\n";
  // Clears by setting, for example dest->SetName(std::string()) for a text or
  // dest->SetType(nullptr) for a composite.
  if (nilSource) return "dest->" + set->name + "(" + EmptyValue(set->type) + ");\n";
  // A text passes HL7's explicit null on (the decoded read gives it as "").
  if (get->type == "String")
    return "dest->" + set->name + "(HL7CopiedText(source, &" + m.RealIntf(cp.intf) + "::" + get->name + "));\n";
  // An interface value is a temporary reference, so .get() passes its pointer while the reference
  // lives to the end of the call. Numbers and Booleans are passed as they are.
  return "dest->" + set->name + "(source->" + GetCall(*get) + (m.IsInterface(get->type) ? ".get()" : "") + ");\n";
}

// :delete removes Dest's repetitions from the last; :blank sets each of Dest's
// repetitions from nothing and keeps their number.
std::string CopyEmpty(const TModel& m, const TCopy& cp, const TCopyStep& s, const std::string& indent) {
  // The count is read once, when the loop starts. Deleting runs downwards, so the indexes still to
  // be visited do not shift when an item is removed.
  const std::string count = "dest->" + m.FindOp(cp.intf, s.prop, "count")->name + "()";
  if (s.method == "delete")
    return indent + "for (int32_t i = " + count + " - 1; i >= 0; --i) dest->" + m.FindOp(cp.intf, s.prop, "delete")->name +
           "(i);\n";
  const TOp* set = m.FindOp(cp.intf, s.prop, "set(i)");
  return indent + "for (int32_t i = 0, n = " + count + "; i < n; ++i) dest->" + set->name + "(i, " +
         EmptyValue(set->type) + ");\n";
}

// Writes the header and the source of one table file. First it gathers what the header must
// include and what it can merely forward-declare, then it writes the interfaces with parents
// ahead, the aliases and the prototypes, and at last the copy routines with the includes their
// bodies call for.
void WriteInterfaceFile(const TModel& m, const std::string& root, const std::string& file) {
  std::ostringstream h;
  h << "#pragma once\n" << kBanner << "// The HL7 interfaces of " << FileStem(file)
    << ".tsv (operations in slot order; kOperations\n"
       "// names them) and its copy routines (source first, then dest).\n"
       "#include <array>\n#include <cstdint>\n#include <string>\n\n#include \"platform/interface.h\"\n";
  // Parents and aliases must be complete; every other interface is named only.
  std::set<std::string> includes, named, declared;
  for (const std::string& n : m.intfOrder) {
    const TInterface& i = m.intfs.at(n);
    if (i.at.file != file || !i.header.empty()) continue;
    // C++ needs a complete base struct. A parent in the same file is covered by the emit order, so
    // only one from another file needs an include.
    if (i.parent != "-" && m.IntfFile(i.parent) != file) includes.insert(TypesHeader(m.IntfFile(i.parent)));
    for (const TOp& op : i.ops) {
      for (const std::string& d : op.declares)
        if (d != "TStringList") declared.insert(d);
      if (m.IsInterface(op.type)) {
        // An alias cannot be forward-declared as a struct, so its header is included. A real
        // interface used as Ref<T> or T* in a pure virtual declaration needs only its name.
        if (m.AliasOf(op.type) && m.IntfFile(op.type) != file) includes.insert(TypesHeader(m.IntfFile(op.type)));
        if (!m.AliasOf(op.type)) named.insert(op.type);
      }
    }
  }
  for (const TAlias& a : m.aliases) {
    if (a.at.file != file) continue;
    const size_t dot = a.name.find('.');
    if (dot == std::string::npos) {
      named.insert(a.target);
      continue;
    }
    // An inline forwarder returns its operation's value: that type must be complete.
    for (const TOp& op : m.intfs.at(a.name.substr(0, dot)).ops)
      if (op.name == a.target) {
        // Compares the C++ return text with Ref<name> for the known interfaces, since the
        // operation holds its type only as a table name. Scalar results match nothing and need no
        // header.
        const std::string ret = Signature(m, op).first;
        for (const std::string& n : m.intfOrder)
          if (ret == "Ref<" + n + ">" && m.IntfFile(n) != file) includes.insert(TypesHeader(m.IntfFile(n)));
      }
  }
  for (const std::string& n : m.copyOrder)
    if (m.copies.at(n).at.file == file) {
      if (m.AliasOf(m.copies.at(n).intf)) includes.insert(TypesHeader(m.IntfFile(m.copies.at(n).intf)));
      else named.insert(m.copies.at(n).intf);
    }
  for (const std::string& inc : includes) h << "#include \"" << inc << "\"\n";
  h << "\nclass TStringList;\n";
  for (const std::string& n : declared) h << "class " << n << ";\n";
  for (const std::string& n : named) h << "struct " << n << ";\n";
  h << "\n";
  for (const std::string& n : InterfaceEmitOrder(m)) {
    const TInterface& i = m.intfs.at(n);
    if (!i.header.empty() || i.at.file != file) continue;
    const std::string parent = i.parent == "-" ? "IInterface" : i.parent;
    h << "struct " << n << " : " << parent << " {\n";
    // An interface without a GUID gets an all-zero IID, so that the constant exists in each struct
    // and code that names it still compiles.
    if (i.guid == "-")
      h << "  static constexpr TGUID IID{};  // no identity: never asked for\n";
    else
      h << "  static constexpr TGUID IID = MakeGUID(\"" << i.guid << "\");\n";
    h << "  using Parent = " << parent << ";\n";
    // The names are written in the same slot order as the virtual functions below, so an index
    // into this array is also the position of the operation among the interface's own.
    h << "  static constexpr std::array<const char*, " << i.ops.size() << "> kOperations{";
    for (size_t s = 0; s < i.ops.size(); ++s) h << (s ? ", " : "") << "\"" << i.ops[s].name << "\"";
    h << "};\n";
    for (const TOp& op : i.ops) {
      auto [ret, params] = Signature(m, op);
      h << "  virtual " << ret << " " << op.name << "(" << params << ") = 0;\n";
    }
    for (const TAlias& a : m.aliases) {
      // The test includes the dot, so aliases of IFoo are not taken for those of IFooBar. The
      // forwarder is not virtual and adds no slot; a void operation works too, because C++ lets a
      // void function return a void expression.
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
    if (a.at.file == file && a.name.find('.') == std::string::npos)
      h << "using " << a.name << " = " << a.target << ";\n";
  h << "\n";
  for (const std::string& n : m.copyOrder)
    if (m.copies.at(n).at.file == file) h << CopyDecl(m.copies.at(n)) << ";\n";

  // The copy routines call every interface their walk reaches, the other
  // files' copy routines and the hand-written list copies.
  std::set<std::string> uses;
  std::ostringstream body;
  for (const std::string& n : m.copyOrder) {
    const TCopy& cp = m.copies.at(n);
    if (cp.at.file != file) continue;
    // Chain knows interfaces by their real names only, so an alias is resolved first. Each
    // ancestor's header goes in, as the copy calls inherited operations as well.
    for (const TInterface* link : m.Chain(m.RealIntf(cp.intf))) uses.insert(TypesHeader(link->at.file));
    AddTypeHeaders(m, m.AllOps(m.RealIntf(cp.intf)), uses);
    for (const std::vector<TCopyStep>* steps : {&cp.order, &cp.clear})
      for (const TCopyStep& s : *steps) {
        if (const TRoutine* r = m.RoutineNamed(s.method)) uses.insert(r->header);
        if (s.method == "routine")
          if (const TOp* get = m.FindOp(cp.intf, s.prop, "get")) uses.insert(TypesHeader(m.CopyFor(get->type)->at.file));
      }
    // A missing dest ends the routine before anything else, and the test for the same object comes
    // before the one for a missing source. A routine called with nullptr for both therefore does
    // nothing.
    body << CopyDecl(cp) << " {\n  if (!dest) return;\n";
    if (cp.same == "skip") body << "  if (source == dest || SameHL7Place(source, dest)) return;\n";
    if (cp.same == "segment") body << "  if (source == dest || SameHL7Segment(source, dest)) return;\n";
    // This block always ends in a return, also when the policy is skip and no clearing step is
    // written, so the copying code below can use source freely.
    body << "  if (!source) {\n";
    if (cp.nilSource == "clear")
      for (const TCopyStep& s : cp.clear) {
        if (s.method == "skip") continue;
        if (s.method == "blank" || s.method == "delete") {
          body << CopyEmpty(m, cp, s, "    ");
          continue;
        }
        body << "    " << CopyCall(m, cp, s, true);
      }
    body << "    return;\n  }\n";
    for (const TCopyStep& s : cp.order) {
      if (s.method == "skip") continue;
      if (s.method == "delete") {
        body << CopyEmpty(m, cp, s, "  ");
        continue;
      }
      // The loop runs over the source's count and writes just those indexes. With two items in
      // source and three in dest, the third would stay, which is why a table may place a :clear or
      // :delete directly in front.
      if (s.method == "each") {
        const TOp* get = m.FindOp(cp.intf, s.prop, "get(i)");
        const std::string item = get->type == "String"
                                     ? "HL7CopiedText(source, &" + m.RealIntf(cp.intf) + "::" + get->name + ", i)"
                                     : "source->" + get->name + "(i)" + (m.IsInterface(get->type) ? ".get()" : "");
        body << "  for (int32_t i = 0, n = source->" << m.FindOp(cp.intf, s.prop, "count")->name
             << "(); i < n; ++i)\n"
             << "    dest->" << m.FindOp(cp.intf, s.prop, "set(i)")->name << "(i, " << item << ");\n";
        continue;
      }
      body << "  " << CopyCall(m, cp, s, false);
    }
    body << "}\n\n";
  }
  std::ostringstream c;
  c << kBanner << "#include \"" << TypesHeader(file) << "\"\n\n";
  // A table without copy routines still gets a source file, holding only the banner and the
  // include of its header. The header itself is taken out of uses, since it was already included
  // above.
  if (!body.str().empty()) {
    uses.erase(TypesHeader(file));
    c << "#include \"hl7/core/hl7objects.h\"\n";
    for (const std::string& inc : uses) c << "#include \"" << inc << "\"\n";
    c << "\n" << body.str();
  }
  Write(root, TypesHeader(file), h.str());
  Write(root, "hl7/core/gen/" + FileStem(file) + ".cpp", c.str());
}

void WriteInterfaces(const TModel& m, const std::string& root) {
  // With --emit the project's tables only supply the model, so neither their headers nor the
  // all-tables header is touched.
  if (!m.emitOnly.empty()) {
    for (const std::string& f : m.emitOnly) WriteInterfaceFile(m, root, f);
    return;
  }
  std::ostringstream all;
  all << "#pragma once\n" << kBanner << "// Every generated HL7 interface and copy routine, one header a table file.\n";
  for (const std::string& f : m.files) {
    WriteInterfaceFile(m, root, f);
    all << "#include \"" << TypesHeader(f) << "\"\n";
  }
  Write(root, "hl7/core/hl7types_gen.h", all.str());
}

// ---- classes

struct TPos {
  // In a segment a is the field number and b and c go to the component call; in a data type a and
  // b go to the component call and c stays 0. Parts that are not given are 0.
  int a = 0, b = 0, c = 0;
  size_t n = 0;
  int nested = 0;  // c.s/n.k: k, the part's place when the value is nested
};
TPos ParsePos(const std::string& p) {
  TPos out;
  const size_t slash = p.find('/');
  if (slash != std::string::npos) {
    out = ParsePos(p.substr(0, slash));
    // Skips "/n.", so 1.2/n.3 gives a = 1, b = 2 and nested = 3. The part before the slash is
    // parsed by a second call, which finds no slash and goes on to the plain branch.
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

// Writes one class as text, Declare for the header and Define for the source. Both walk Ops and
// take signatures from Signature, so each method declared here has a matching definition unless a
// hook supplies it by hand. It keeps references to the model and the class and must not outlive
// them.
class TClassWriter {
 public:
  TClassWriter(const TModel& m, const TClass& c) : m_(m), c_(c), segment_(m.IsSegmentClass(c)) {}

  void Declare(std::ostringstream& h) const {
    // Only the names are needed at this point, for the pointer members; the full view classes
    // follow later in the same header. A class without views finds no rows.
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
      // Only operations that come from an interface override something. One that the class
      // declared itself has no base function, so the keyword would not compile.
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
      // Members are declared in the order of c_.children, the same order in which Define
      // initialises them, so construction follows the initialiser list as written.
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
      // Each child receives the segment as its owner, and the body then sets its field and, if
      // given, its outer component before AddChild hands it over. The children are members of the
      // object and are passed by address, not by ownership.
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
      // Children get the same owner as the class, so the whole tree of a data type refers to one
      // segment. No field number is set here, in keeping with the rule that a nested child has
      // field 0.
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
      // For each view the test compares the IID of its interface and creates the object on first
      // use. Any other IID goes on to the inherited GetInterface, so the class keeps answering its
      // own interfaces.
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
      // With nil-skips a missing source returns here quietly. With nil-raises this line is left
      // out, and the source goes on to the interface test, whose failure throws the message from
      // the table.
      if (c_.assignStyle == "nil-skips") o << "  if (!source) return;\n";
      o << "  Ref<" << intf << "> from = Supports<" << intf << ">(source);\n"
        << "  if (!from) throw Exception(\"" << c_.assignText << "\");\n"
        << "  " << intf << "* self = " << m_.SelfCast(c_, intf) << ";\n"
        << "  if (from.get() == self) return;\n"
        << "  " << m_.CopyFor(intf)->routine << "(from.get(), self);\n}\n\n";
    }
    for (const TOp* op : Ops()) {
      auto [ret, params] = Signature(m_, *op);
      // The class lists the interface itself, so it must give its operations a body even when a
      // base already serves them. The call names the base explicitly, as an unqualified one would
      // call this same method again.
      if (const TClass* base = m_.InheritedFrom(c_, *op)) {
        o << ret << " " << c_.name << "::" << op->name << "(" << params << ") {\n  " << (ret == "void" ? "" : "return ")
          << base->name << "::" << op->name << "(" << ArgNames(params) << ");\n}\n\n";
        continue;
      }
      const TBind& b = *m_.BindOf(c_, *op);
      // Declared in the header but not defined here: the body is expected in a hand-written
      // source, and leaving it out shows up when the program is linked.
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
      // Takes properties that can be read without an index. An indexed getter has no single value,
      // so a repeating property appears here through its list form only.
      if (op->form != "get" && op->form != "get(wrap)" && op->form != "list") continue;
      if (op->type == "TStrings") continue;  // a list owned by the object: not a property value
      // The first readable operation of a property wins, so an entry is made once even when
      // several interfaces declare the property.
      if (!done.insert(op->prop).second) continue;
      const TOp* set = nullptr;
      for (const TOp* s : Ops())
        if (s->prop == op->prop && s->form == "set") set = s;
      // The lambda captures nothing, so it converts to a plain function pointer and the table can
      // be a static array. The cast assumes that the caller passes an object of this very class or
      // one derived from it.
      o << "      {\"" << op->prop << "\", [](THL7Object& o) { return THL7Value::Of(static_cast<" << c_.name << "&>(o)."
        << GetCall(*op) << "); }, ";
      if (set && op->form != "list") {
        o << "[](THL7Object& o, const THL7Value& v) { static_cast<" << c_.name << "&>(o)." << set->name << "(";
        // Picks the member of THL7Value that belongs to the property's type. An interface value is
        // queried with Supports, and the temporary reference it returns lives until the setter has
        // finished.
        if (op->type == "String") o << "v.text";
        else if (op->type == "Boolean") o << "v.flag";
        else if (op->type == "Integer") o << "v.number";
        else o << "Supports<" << op->type << ">(v.object).get()";
        o << "); }},\n";
      } else {
        o << "nullptr},\n";
      }
    }
    // C++ has no arrays of length zero, so a class without readable properties gets one entry of
    // null pointers.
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

  // Gives the expression that reads a position. For 5.1.2 in a segment it is GetComponentValue(1,
  // 2), with the field set by a separate statement before it; for 2 in a nestable data type it is
  // GetNestedValue(OuterComponent(), 2, 0).
  std::string Read(const TPos& p) const {
    if (segment_) {
      return "GetComponentValue(" + std::to_string(p.b) + ", " + std::to_string(p.c) + ")";
    }
    // For 1.2/n.3 the choice is made at run time: component 3 within the outer one when there is
    // an outer component, else GetComponentValue(1, 2). The parentheses keep the conditional whole
    // when a decoder call is put around it.
    if (p.nested)
      return "(OuterComponent() ? GetNestedValue(OuterComponent(), " + std::to_string(p.nested) +
             ", 0) : GetComponentValue(" + std::to_string(p.a) + ", " + std::to_string(p.b) + "))";
    if (c_.nest) return "GetNestedValue(OuterComponent(), " + std::to_string(p.a) + ", 0)";
    return "GetComponentValue(" + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
  }
  // The counterpart of Read, and the two must address the same place for each kind of position. It
  // returns a statement without its final semicolon; with a slash position that is an if with an
  // else, so it cannot be used inside an expression.
  std::string Write(const TPos& p, const std::string& v) const {
    if (segment_) return "SetComponentValue(" + v + ", " + std::to_string(p.b) + ", " + std::to_string(p.c) + ")";
    if (p.nested)
      return "if (OuterComponent()) SetNestedValue(OuterComponent(), " + v + ", " + std::to_string(p.nested) +
             ", 0);\n  else SetComponentValue(" + v + ", " + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
    if (c_.nest) return "SetNestedValue(OuterComponent(), " + v + ", " + std::to_string(p.a) + ", 0)";
    return "SetComponentValue(" + v + ", " + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
  }

  // Writes the inside of one method for a binding that is not a hook. Branches run from the
  // special to the plain: list views, read-only or unbound places, a child's property, a child or
  // the class itself, and at last a position. Each of the earlier ones returns, so the end can
  // rely on a plain position.
  void Body(std::ostringstream& o, const TOp& op, const TBind& b) const {
    const bool setter = op.form == "set" || op.form == "set(i)" || op.form == "add";
    if (b.pos.rfind("list:", 0) == 0) {
      ListBody(o, op, b);
      return;
    }
    // With none, reads give a value-initialised result and a count gives 0. The ro flag stops
    // writes alone: the getter of the same property still goes on to the branches below.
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
    // Wraps a read in the decoder that matches the flag, or leaves it as it is for other types.
    // value below does the reverse for writing, turning true into "-1" or "T", so each flag must
    // be handled in both.
    auto decode = [&](const std::string& text) {
      if (boolTrue.empty()) return text;
      return std::string(b.flags.count("bool=T/F") ? "HL7TextToBoolTF(" : "HL7TextToBool(") + text + ")";
    };
    const std::string value =
        boolTrue.empty() ? std::string("value") : "std::string(value ? " + boolTrue + " : " + boolFalse + ")";
    // The child's own getter and setter are called, so any formatting they do applies here as
    // well. A get(wrap) also ends in the child's plain getter, and its argument is not passed on.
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
        // The cast goes through the child's class, not this one, and starts from the address of
        // the member. The result is a pointer into this object, which is why the getter returns a
        // view of the segment's data and not a copy.
        obj = m_.SelfCast(m_.classes.at(ch->cls), op.type, "&" + ch->member + "_");
        field = std::to_string(ch->field);
        // Interface indexes count from 0 and repetitions from 1, so index 0 addresses repetition
        // 1. One child object serves each repetition in turn, so an item fetched earlier moves
        // along when another index is asked for.
        if (op.form == "get(i)" || op.form == "set(i)") o << "  " << ch->member << "_.SetRepetition(index + 1);\n";
        // The repeat count refers to the current field, so the field is set before it is read.
        // With two repetitions present the child is pointed at the third, and the setter code
        // below then copies value into it.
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
    // From here the binding is a position. A segment must choose its field before each access, as
    // the component calls take no field number; a data type leaves out that statement in its get
    // and set.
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
      // The first SetFieldNo makes GetRepeatCount count the right field, and the new repetition is
      // that count plus one: with none present the value goes into repetition 1.
      o << fieldNo << "  const int32_t count = GetRepeatCount();\n  SetRepetition(count + 1);\n"
        << fieldNo << "  " << Write(p, value) << ";\n";
    } else if (op.form == "count") {
      o << fieldNo << "  return GetRepeatCount();\n";
    } else if (op.form == "delete") {
      // Deleting and exchanging take the field number as an argument, so the current field and
      // repetition need not be set first. Here too the indexes are shifted by one.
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
    // Gives 0 when the property is served by a hook. The field is then left out of ops, and
    // CheckList has already refused the flags that would need it.
    const int hl7Field = m_.ListField(c_, prop);
    const std::string field = "StoredField(" + std::to_string(hl7Field) + ")";
    o << "  THL7ListOps<" << (text ? "std::string" : a.item) << "> ops;\n";
    if (hl7Field > 0) o << "  ops.field = " << field << ";\n";
    // The lambdas call the class's own operations instead of the raw fields, so bindings, decoders
    // and hooks apply to list items too. They capture this, so the adapter must not outlast the
    // segment, to which it is tied by the first argument of Create.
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

// Writes class and methods together, the declaration to h and the definitions to c. The inherited
// constructors are needed because the row view is created by whatever arguments its base takes.
void WriteRowView(const TModel& m, const TRow& row, std::ostringstream& h, std::ostringstream& c) {
  const TInterface& i = m.intfs.at(row.intf);
  h << "// A read-only view of one row (operation k reads column k of the table).\n"
    << "class " << row.cls << " : public Implements<" << row.base << ", " << row.intf << "> {\n public:\n"
    << "  using Implements::Implements;\n";
  for (const TOp& op : i.ops) h << "  std::string " << op.name << "() override;\n";
  h << "};\n\n";
  // The operations are in slot order and the row record gave slot k to columns[k], so one index
  // serves both lists.
  for (size_t k = 0; k < i.ops.size(); ++k)
    c << "std::string " << row.cls << "::" << i.ops[k].name << "() { return Column(" << row.columns[k] << "); }\n";
  c << "\n";
}

// Writes header and source for the classes and row views of one table file. order holds the
// classes of the whole model with bases and children first; filtering it by file keeps that order,
// so each definition in the header finds what it needs above it.
void WriteClassFile(const TModel& m, const std::string& root, const std::string& file,
                    const std::vector<std::string>& order) {
  std::set<std::string> includes{"hl7/core/hl7objects.h", "hl7/segments/binding.h"}, uses;
  bool lists = false;
  for (const std::string& n : order) {
    const TClass& c = m.classes.at(n);
    if (c.at.file != file) continue;
    for (const std::string& i : c.intfs) {
      const TInterface& intf = m.intfs.at(i);
      // An outside interface comes from its own library's header, named in the table, because no
      // struct is generated for it.
      includes.insert(intf.header.empty() ? TypesHeader(intf.at.file) : intf.header);
    }
    AddTypeHeaders(m, m.ClassOps(c), includes);
    // A base class and a child held by value must be complete in the header, so their files are
    // included there and not just in the source. Classes of the same file are covered by their
    // order.
    if (m.classes.count(c.base) && m.classes.at(c.base).at.file != file)
      includes.insert(ClassesHeader(m.classes.at(c.base).at.file));
    for (const TChild& ch : c.children)
      if (m.classes.at(ch.cls).at.file != file) includes.insert(ClassesHeader(m.classes.at(ch.cls).at.file));
    for (const TOp* op : m.ClassOps(c)) {
      // Copy routines and list adapters are called only from method bodies, so their headers go to
      // uses and are included by the source.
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
  // Comes after everything has been collected, so the header does not include itself whichever
  // path added the name.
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
  // The registry entries follow table order and not the order in which the classes were defined
  // above, so dependencies between classes do not change the order of registration.
  for (const std::string& n : m.classOrder) {
    const TClass& cl = m.classes.at(n);
    if (cl.at.file != file) continue;
    // The lambda names the class, so the registry can register it without including its header. An
    // empty group marks a class that is only there for its accessors.
    c << "  out.push_back({\"" << n << "\", \"" << (cl.group == "-" ? "" : cl.group) << "\", "
      << (cl.guard ? "true" : "false") << ", [] { RegisterClass<" << n << ">(); }, &" << n << "::Accessors});\n";
  }
  c << "}\n";
  Write(root, ClassesHeader(file), h.str());
  Write(root, "hl7/segments/gen/" + FileStem(file) + ".cpp", c.str());
}

void WriteClasses(const TModel& m, const std::string& root) {
  // Children and bases are declared before the classes that hold or extend them.
  std::vector<std::string> order;
  std::set<std::string> done, active;
  // Walks depth first through base and children. A class met again before it is done must contain
  // or extend itself, which no C++ class can, so that is reported; one already done is skipped.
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
    // Headers of two files that include each other would leave one side with incomplete types. A
    // pair is refused as soon as the second direction turns up, at the class that brings it in.
    for (const std::string& d : deps) {
      const std::string& other = m.classes.at(d).at.file;
      if (other == c.at.file) continue;
      if (needs[other].count(c.at.file))
        throw TTableError(c.at, FileStem(c.at.file) + ".tsv and " + FileStem(other) + ".tsv use each other's classes");
      needs[c.at.file].insert(other);
    }
  }

  // The order and the check above ran over the whole model, so the emitted files are tested
  // together with the tables they build on. The shared registry is not rewritten.
  if (!m.emitOnly.empty()) {
    for (const std::string& f : m.emitOnly) WriteClassFile(m, root, f, order);
    return;
  }
  std::ostringstream reg;
  reg << "#pragma once\n" << kBanner
      << "// The generated classes by table file, for registration and the accessor look-up.\n"
         "#include <vector>\n\n#include \"hl7/segments/binding.h\"\n\n"
         "struct THL7ClassEntry {\n  const char* name;\n  const char* group;  // \"\" when not registered\n"
         "  bool guard;\n  void (*registerClass)();\n  const THL7AccessorMap& (*accessors)();\n};\n\n";
  for (const std::string& f : m.files) reg << "void HL7ClassesOf_" << StemIdent(FileStem(f)) << "(std::vector<THL7ClassEntry>& out);\n";
  reg << "\n// Registers the segment classes by name, group by group; a group whose guard\n"
         "// class is registered already is skipped whole.\nvoid RegisterHL7SegmentClasses();\n"
         "// The accessors of a generated class by its name; nullptr for another name.\n"
         "const THL7AccessorMap* FindHL7Accessors(const std::string& className);\n";

  std::ostringstream regc;
  // The generated RegisterHL7SegmentClasses collects the groups first, so it knows each guard
  // before it registers anything, wherever the guard stands in the table. A group can be noted
  // several times until its guard is met; the later rounds find the guard registered and pass over
  // it.
  regc << kBanner << "#include \"hl7/segments/gen/registry.h\"\n\n#include <map>\n#include <string>\n\n"
       << "#include \"platform/classes.h\"\n\nnamespace {\n\n"
       << "// Every generated class in table order.\nconst std::vector<THL7ClassEntry>& Entries() {\n"
       << "  static const std::vector<THL7ClassEntry> all = [] {\n    std::vector<THL7ClassEntry> out;\n";
  for (const std::string& f : m.files) regc << "    HL7ClassesOf_" << StemIdent(FileStem(f)) << "(out);\n";
  regc << "    return out;\n  }();\n  return all;\n}\n\n}  // namespace\n\n"
       << "void RegisterHL7SegmentClasses() {\n"
          "  std::vector<std::string> groups;\n"
          "  std::map<std::string, std::string> guards;\n"
          "  for (const THL7ClassEntry& e : Entries()) {\n"
          "    if (!*e.group) continue;\n"
          "    if (!guards.count(e.group)) groups.push_back(e.group);\n"
          "    if (e.guard) guards[e.group] = e.name;\n"
          "  }\n"
          "  for (const std::string& g : groups) {\n"
          "    if (GetClass(guards[g])) continue;\n"
          "    for (const THL7ClassEntry& e : Entries())\n"
          "      if (e.group == g) e.registerClass();\n"
          "  }\n}\n\n"
          "const THL7AccessorMap* FindHL7Accessors(const std::string& className) {\n"
          "  static const std::map<std::string, const THL7AccessorMap& (*)()> byName = [] {\n"
          "    std::map<std::string, const THL7AccessorMap& (*)()> out;\n"
          "    for (const THL7ClassEntry& e : Entries()) out.emplace(e.name, e.accessors);\n"
          "    return out;\n  }();\n"
          "  auto it = byName.find(className);\n"
          "  return it == byName.end() ? nullptr : &it->second();\n}\n";

  std::ostringstream all;
  all << "#pragma once\n" << kBanner << "// Every generated HL7 class, one header a table file.\n";
  // Classes, their headers and the registry lists all follow m.files, so the order of the tables
  // on the command line is the order in the generated files.
  for (const std::string& f : m.files) {
    WriteClassFile(m, root, f, order);
    all << "#include \"" << ClassesHeader(f) << "\"\n";
  }
  all << "#include \"hl7/segments/gen/registry.h\"\n";
  Write(root, "hl7/segments/gen/registry.h", reg.str());
  Write(root, "hl7/segments/gen/registry.cpp", regc.str());
  Write(root, "hl7/segments/hl7classes_gen.h", all.str());
}

}  // namespace

int main(int argc, char** argv) {
  // argv[1] picks the part, argv[2] is the output root and the tables follow. A wrong call returns
  // 2 and a faulty table 1, so a build script can tell them apart. check reads the model and
  // writes nothing, so its output root is a mere placeholder.
  const std::string part = argc > 1 ? argv[1] : "";
  if (argc < 4 || (part != "interfaces" && part != "classes" && part != "check")) {
    std::cerr << "usage: zudaz_hl7gen interfaces|classes|check <out root> <table.tsv...>\n";
    return 2;
  }
  try {
    TModel model;
    std::vector<std::string> tables(argv + 3, argv + argc);
    auto emit = std::find(tables.begin(), tables.end(), "--emit");
    if (emit != tables.end()) {
      // The names after --emit are copied out before the marker is erased, because erasing
      // invalidates the iterator. For a.tsv --emit b.tsv, both files are read into the model and
      // only b.tsv is written.
      model.emitOnly.insert(emit + 1, tables.end());
      tables.erase(emit);
    }
    model.Read(tables);
    if (part == "interfaces") WriteInterfaces(model, argv[2]);
    if (part == "classes") WriteClasses(model, argv[2]);
  } catch (const std::exception& e) {
    // Table errors and failures of the standard library both arrive here as exceptions. The model
    // is complete and checked before the first write, so a fault found in Read leaves the output
    // tree as it was.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
