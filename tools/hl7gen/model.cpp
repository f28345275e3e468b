// Reading the tables into the model and checking it.
#include "hl7gen/model.h"

#include <functional>

namespace hl7gen {

namespace {

// The conventional name of an operation written "-" in its op record.
std::string DerivedName(const std::string& form, const std::string& prop) {
  // The exact forms are tested first, then the prefix "set", which takes in set, set(i) and
  // set(i,j) alike. For a property Phone, count gives GetPhone_Count, set(i) gives SetPhone and
  // get(i) falls through to GetPhone.
  if (form == "count") return "Get" + prop + "_Count";
  if (form == "add") return "Add" + prop;
  if (form == "delete") return "Delete" + prop;
  if (form == "exchange") return "Exchange" + prop;
  if (form == "clear") return "Clear" + prop;
  if (form.rfind("set", 0) == 0) return "Set" + prop;
  return "Get" + prop;  // get, get(wrap), get(i), list (whose property ends in _List), fill
}

const std::set<std::string> kForms = {"get",  "set",      "get(i)", "set(i)", "set(i,j)", "get(wrap)", "count",
                                      "add",  "delete",   "exchange", "list", "do",      "clear",     "fill",
                                      "call"};
// Forms with no generated body: always bound by a hook.
const std::set<std::string> kHookForms = {"set(i,j)", "do", "clear", "fill", "call"};
// The types an operation may have besides interfaces; CheckType refuses any other.
const std::set<std::string> kScalars = {"String", "Boolean", "Integer", "TStrings"};
// Base classes a class record may name although no table declares them.
const std::set<std::string> kBases = {"THL7MessageBase", "THL7MessageSegment"};

}  // namespace

// Loads the whole model in two stages. Take stores each record and checks what can be judged from
// the record alone; Check then resolves the names between records. Because Check waits until every
// file is read, a record may refer to one that stands further down or in a later file.
void TModel::Read(const std::vector<std::string>& paths) {
  files = paths;
  for (const std::string& f : paths)
    for (TTableRecord& r : ReadTableFile(f)) Take(std::move(r));
  Check();
}

// Sorts one record into the model by its kind. Records that belong to a class or interface perhaps
// not read yet go to the pending lists and are attached in Check. A cell that breaks its format
// throws a TTableError carrying the record.
void TModel::Take(TTableRecord r) {
  const std::string& k = r.Kind();
  // The number includes the kind in the first cell: an outside record with name, header and count
  // needs 4.
  auto need = [&](size_t n) { RequireCells(r, n); };
  if (k == "interface" || k == "outside") {
    // An outside interface: name, header, count; its identity lives there.
    const bool outside = k == "outside";
    need(outside ? 4 : 5);
    TInterface i;
    i.at = r;
    i.name = r.cells[1];
    // The "-" keeps an outside interface out of the GUID checks in Check.
    i.guid = outside ? "-" : r.cells[2];
    i.parent = outside ? "-" : r.cells[3];
    i.header = outside ? r.cells[2] : std::string();
    // The stated count is handed to SortAndCheckSlots later, together with the operations found
    // for the interface.
    i.count = ToInt(r, r.cells[outside ? 3 : 4], "operation count");
    // The header ends up between quotes in a generated #include line, so a quote inside it would
    // break that line.
    if (outside && (i.header.find('/') == std::string::npos || i.header.find('"') != std::string::npos))
      throw TTableError(r, "an outside interface names its header from the source root");
    if (intfs.count(i.name)) throw TTableError(r, "interface " + i.name + " declared twice");
    intfOrder.push_back(i.name);
    // The name can still serve as the key here: std::move is just a cast, and the assignment that
    // empties i runs after the subscript is evaluated.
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
    // Name and property are the same, so a binding finds the operation by either.
    op.name = op.prop = r.cells[3];
    op.form = "call";
    // A call has no table type; CheckType returns early for this form and so does not trip over
    // the "-".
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
    // The copy is taken before form and name are filled in, so both halves share the owner,
    // property and type. A prop at slot 4 gives the getter slot 4 and the setter slot 5.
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
    // The slot goes up by one for each form listed: "count,get(i),set(i)" from slot 2 takes 2, 3
    // and 4.
    int slot = ToInt(r, r.cells[2], "slot");
    for (const std::string& form : SplitList(r.cells[5])) {
      TOp op;
      op.at = r;
      op.owner = r.cells[1];
      op.slot = slot++;
      op.prop = r.cells[3];
      op.type = r.cells[4];
      op.form = form;
      // For a property Name, "list=IHL7XPNList" gives the property Name_List of type IHL7XPNList,
      // read by GetName_List. The 5 is the length of "list=".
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
    // What kind of thing the model is cannot be told yet. Check takes the interfaces among these
    // first, and TakeLikes the copies and classes.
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
    for (const std::string& c : SplitList(r.cells[5])) row.columns.push_back(ToInt(r, c, "column"));
    if (row.columns.empty()) throw TTableError(r, "a row view reads at least one column");
    TInterface i;
    i.at = r;
    i.name = row.intf;
    i.guid = r.cells[4];
    i.parent = "-";
    // The count comes from the columns themselves, so a row needs no count cell.
    i.count = static_cast<int>(row.columns.size());
    if (intfs.count(i.name)) throw TTableError(r, "interface " + i.name + " declared twice");
    // The slot is the place in the list, not the column number: columns 3 and 5 become GetColumn3
    // at slot 0 and GetColumn5 at slot 1.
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
    // Any other spelling stops the build, so that a mistyped flag is not taken for an unset one.
    // The header and guard cells work the same way.
    if (!c.nest && r.cells[4] != "-") throw TTableError(r, "nestable is \"nest\" or -");
    c.header = r.cells[5] == "header";
    if (!c.header && r.cells[5] != "-") throw TTableError(r, "header segment is \"header\" or -");
    c.group = r.cells[6];
    c.assignStyle = r.cells[7];
    // A "-" is stored as an empty text, which the test below relies on to find a style without its
    // text.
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
      // The short form makes an ordinary binding to the whole child, without flags, so the later
      // checks treat it like one from a bind record.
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
    // Splits "Phone:each" into the property Phone and the method each. An item without a colon
    // gets the method set, and substr then takes the whole item because its length is npos.
    auto steps = [&](const std::string& s) {
      std::vector<TCopyStep> out;
      for (const std::string& item : SplitList(s)) {
        const size_t colon = item.find(':');
        out.push_back({item.substr(0, colon), colon == std::string::npos ? "set" : item.substr(colon + 1)});
      }
      return out;
    };
    c.order = steps(r.cells[6]);
    // An "=" makes the clear order the same list as the copy order, which was filled in just
    // above.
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
    // The declaration is put together here as text, so "void", "HL7Assign" and "IInterface*
    // source" become "void HL7Assign(IInterface* source)".
    pendingOverrides_.push_back(
        {r, r.cells[1], r.cells[2] + " " + r.cells[3] + "(" + (r.cells[4] == "-" ? "" : r.cells[4]) + ")"});
  } else if (k == "alias") {
    need(3);
    aliases.push_back({r, r.cells[1], r.cells[2]});
  } else if (k == "value") {
    // Class, base, interfaces, HDs, shared properties, constructor, header.
    need(8);
    TValue v;
    v.at = r;
    v.cls = r.cells[1];
    v.base = r.cells[2];
    v.intfs = SplitList(r.cells[3]);
    v.hds = r.cells[4];
    if (r.cells[5] != "-")
      for (const std::string& pair : SplitList(r.cells[5])) {
        const size_t eq = pair.find('=');
        // Refuses a pair without "=", and one with nothing before or after it.
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
          throw TTableError(r, "a shared property is written A=B: " + pair);
        v.shared[pair.substr(0, eq)] = pair.substr(eq + 1);
      }
    if (r.cells[6] != "-") v.ctorParams = SplitList(r.cells[6]);
    v.header = r.cells[7];
    values.push_back(std::move(v));
  } else {
    throw TTableError(r, "unknown record \"" + k + "\"");
  }
}

void TModel::CheckType(const TOp& op) const {
  // A call brings its own result and parameters, so there is no type to look up.
  if (op.form == "call") return;
  if (!kScalars.count(op.type) && !IsInterface(op.type))
    throw TTableError(op.at, "unknown type " + op.type);
  if (!kForms.count(op.form)) throw TTableError(op.at, "unknown form " + op.form);
  if (op.form == "list" && !IsInterface(op.type)) throw TTableError(op.at, "a list form returns an interface");
}

// Joins the pending records to their owners, then checks the model from the inside out. Operations
// come first, then interfaces written like others, then types, slots and parents, then the parts
// of classes. Copies and classes written like others follow, and the checks of copies, classes,
// guards and values come last because they look things up in the finished maps. The first fault
// throws, so a caller gets one fault a run.
void TModel::Check() {
  // Operations go to their interface or class.
  for (TOp& op : pendingOps_) {
    // An owner is looked up among the interfaces first; operations of a class are kept apart as
    // its own.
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
    // A model that is no interface, or an outside one, is passed over here and looked at again in
    // TakeLikes.
    if (model == intfs.end() || !model->second.header.empty()) continue;
    if (intfs.count(l.name) || classes.count(l.name)) throw TTableError(l.at, l.name + " is declared already");
    // Renaming in TakeLikes maps a model to one new name, so a second like of the same interface
    // would leave that choice open.
    if (likeIntfs_.count(l.model))
      throw TTableError(l.at, l.model + " is the model of " + likeIntfs_[l.model] + " already");
    // The copy brings the parent, the count and the operations along; the record, name, GUID and
    // the operations' owner are replaced.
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
      // GUIDs are compared in upper case, so two spellings that differ just in case count as the
      // same identity.
      const std::string key = Upper(i.guid);
      if (guids.count(key)) throw TTableError(i.at, "GUID " + i.guid + " already belongs to " + guids[key]);
      guids[key] = n;
    }
    if (i.parent != "-" && !intfs.count(i.parent)) throw TTableError(i.at, "unknown parent " + i.parent);
    // The interface writer prints the operations as they stand in this vector, so their slot order
    // must be settled here.
    SortAndCheckSlots(i.ops, i.at, n, i.count);
    // Names must be unique over the whole parent chain: the same name again in a child struct
    // would override or hide the parent's operation. The error is reported at the operation's own
    // record.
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
      // Searches the interface's own operations and not its parents', as the interface writer does
      // when it prints the forwarder.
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
  for (const TOverride& ov : pendingOverrides_) {
    if (!classes.count(ov.cls)) throw TTableError(ov.at, "override of unknown class " + ov.cls);
    classes[ov.cls].overrides.push_back(ov.declaration);
  }
  // Both ends must exist: the class that holds the child and the class the child is made of.
  for (auto& [cls, ch] : pendingChildren_) {
    if (!classes.count(cls)) throw TTableError(ch.at, "child of unknown class " + cls);
    if (!classes.count(ch.cls)) throw TTableError(ch.at, "child of unknown class " + ch.cls);
    classes[cls].children.push_back(ch);
  }
  // Must come after binds, members, overrides and children are attached, since a class written
  // like another copies them from its model, and before the copies and classes are checked. Views
  // are attached further down, so a like does not take over its model's views.
  TakeLikes();
  for (const TAdapter& a : adapters) {
    if (!intfs.count(a.intf)) throw TTableError(a.at, "adapter of unknown interface " + a.intf);
    if (!kScalars.count(a.item) && !IsInterface(a.item)) throw TTableError(a.at, "unknown item type " + a.item);
    if (a.item == "TStrings" || a.item == "Boolean" || a.item == "Integer")
      throw TTableError(a.at, "list items are texts or interfaces");
    // The test is by address: getting another record back means the interface has a second
    // adapter. The loop must therefore go by reference, as a copy would differ from every stored
    // record.
    if (AdapterFor(a.intf) != &a) throw TTableError(a.at, "a second adapter of " + a.intf);
    CheckHeader(a.at, a.header);
  }
  for (const TRoutine& r : routines) {
    if (!IsInterface(r.intf)) throw TTableError(r.at, "routine of unknown interface " + r.intf);
    // Hand-written and generated copy routines both end up as C++ functions that are called by
    // name, so one name may not stand in both lists.
    if (RoutineNamed(r.name) != &r || copies.count(r.name)) throw TTableError(r.at, r.name + " declared twice");
    CheckHeader(r.at, r.header);
  }
  for (const TRowBase& b : rowBases) CheckHeader(b.at, b.header);
  for (const TViews& v : pendingViews_) {
    if (!classes.count(v.cls)) throw TTableError(v.at, "views of unknown class " + v.cls);
    if (!RowBaseNamed(v.base)) throw TTableError(v.at, "unknown row base " + v.base);
    TClass& c = classes[v.cls];
    // An empty views field means no views record has been taken yet, so a class gets one row base
    // at most.
    if (!c.views.empty()) throw TTableError(v.at, v.cls + " hands out the views of " + c.views + " already");
    c.views = v.base;
    c.viewsAt = v.at;
  }
  for (const TRow& row : rows) {
    if (!RowBaseNamed(row.base)) throw TTableError(row.at, "unknown row base " + row.base);
    if (classes.count(row.cls)) throw TTableError(row.at, "class " + row.cls + " declared twice");
    std::set<int> seen;
    for (int c : row.columns)
      if (!seen.insert(c).second) throw TTableError(row.at, "column " + std::to_string(c) + " read twice");
  }
  for (const std::string& n : copyOrder) CheckCopy(copies[n]);
  for (const std::string& n : classOrder) CheckClass(classes[n]);
  CheckGuards();
  std::set<std::string> valueNames;
  for (const TValue& v : values) {
    // Value classes may clash neither with each other nor with the classes of class records.
    if (!valueNames.insert(v.cls).second || classes.count(v.cls))
      throw TTableError(v.at, "class " + v.cls + " declared twice");
    CheckValue(v);
  }
}

// A value holds texts and HDs only, each read and written whole; what it
// shares or takes in its constructor is one of its properties.
void TModel::CheckValue(const TValue& v) const {
  if (v.base != "TebInterfacedObject" && v.base != "THL7MessageBase")
    throw TTableError(v.at, "a value's base is TebInterfacedObject or THL7MessageBase");
  if (v.hds != "lazy" && v.hds != "made" && v.hds != "-") throw TTableError(v.at, "HDs are lazy, made or -");
  if (v.header != "hl7/typed/gen/values.h" && v.header != "hl7/segments/gen/values.h")
    throw TTableError(v.at, "a value goes to hl7/typed/gen/values.h or hl7/segments/gen/values.h");
  if (v.intfs.empty()) throw TTableError(v.at, "a value answers at least one interface");
  if (v.base == "THL7MessageBase" && !v.ctorParams.empty())
    throw TTableError(v.at, "a value over THL7MessageBase takes its owner only");
  std::set<std::string> props;
  bool hd = false;
  for (const std::string& i : v.intfs) {
    // Aliases are refused: a value must name the interface itself.
    if (!intfs.count(i) || AliasOf(i)) throw TTableError(v.at, "value of unknown interface " + i);
    for (const TOp* op : AllOps(i)) {
      if (op->form != "get" && op->form != "set")
        throw TTableError(v.at, v.cls + " holds texts and HDs only: " + op->name + " is " + op->form);
      if (op->type != "String" && op->type != "IHL7HD")
        throw TTableError(v.at, v.cls + " holds texts and HDs only: " + op->name + " is " + op->type);
      // One HD property among the operations is enough to require the HD policy and the copy
      // routine tested below.
      hd = hd || op->type == "IHL7HD";
      props.insert(op->prop);
    }
  }
  if (hd && v.hds == "-") throw TTableError(v.at, v.cls + " holds HDs: say lazy or made");
  if (hd && !CopyFor("IHL7HD")) throw TTableError(v.at, "an HD setter needs the copy routine of IHL7HD");
  // Both sides must be properties of the value, and the target may not be shared in turn. A=B
  // together with B=C is refused because B is itself a key, and so is A=A.
  for (const auto& [prop, target] : v.shared)
    if (!props.count(prop) || !props.count(target) || v.shared.count(target))
      throw TTableError(v.at, "shared " + prop + "=" + target + " names no two properties of " + v.cls);
  // A property that is shared with another cannot be set by the constructor; the target can be.
  for (const std::string& p : v.ctorParams)
    if (!props.count(p) || v.shared.count(p)) throw TTableError(v.at, "the constructor takes no property " + p);
}

void TModel::CheckHeader(const TTableRecord& at, const std::string& header) {
  if (header.find('/') == std::string::npos || header.find('"') != std::string::npos)
    throw TTableError(at, "a header is named from the source root");
}

// Copies and classes written like another: every interface the model names
// that has a like of its own is renamed, in texts too ("No IFHS interface").
void TModel::TakeLikes() {
  auto rename = [&](const std::string& n) {
    auto it = likeIntfs_.find(n);
    return it == likeIntfs_.end() ? n : it->second;
  };
  auto renameText = [&](std::string text) {
    // Replaces whole words. With IFHS to be renamed, "IFHSX" stays because a letter follows the
    // match, while "(IFHS)" is changed. The cast to unsigned char is needed because isalnum is
    // undefined for negative values.
    for (const auto& [from, to] : likeIntfs_) {
      for (size_t at = text.find(from); at != std::string::npos;) {
        const size_t end = at + from.size();
        const bool word = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                          (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end])));
        if (word) text.replace(at, from.size(), to);
        // After a replacement the search goes on behind the new name. Starting inside it would
        // loop for ever if the new name contains the old one.
        at = text.find(from, at + (word ? to.size() : 1));
      }
    }
    return text;
  };
  for (const TLike& l : likes_) {
    // An outside interface does not stop here, so its name is still tried as a copy routine or a
    // class.
    if (intfs.count(l.model) && intfs.at(l.model).header.empty()) continue;  // taken with the interfaces
    if (copies.count(l.model)) {
      // A GUID would have nowhere to go, so the cell must say "-" and not be dropped silently.
      if (l.guid != "-") throw TTableError(l.at, "a copy routine written like another has no GUID: write -");
      if (copies.count(l.name)) throw TTableError(l.at, "copy routine " + l.name + " declared twice");
      TCopy c = copies[l.model];
      // Taking over the like's record decides more than the place in error messages:
      // WriteCopyRoutines picks routines by at.file, so the copy is written with the file of the
      // like.
      c.at = l.at;
      c.routine = l.name;
      // The steps stay as they are. They name properties, and an interface written like another
      // has the same ones.
      c.intf = rename(c.intf);
      copyOrder.push_back(l.name);
      copies[l.name] = std::move(c);
    } else if (classes.count(l.model)) {
      if (l.guid != "-") throw TTableError(l.at, "a class written like another has no GUID: write -");
      if (classes.count(l.name)) throw TTableError(l.at, "class " + l.name + " declared twice");
      // The copy includes the binds, children, members and overrides, as well as the registration
      // group.
      TClass c = classes[l.model];
      c.at = l.at;
      c.name = l.name;
      for (std::string& i : c.intfs) i = rename(i);
      c.assignText = renameText(c.assignText);
      c.guard = false;  // one guard a group
      for (TOp& op : c.ownOps) op.owner = l.name;
      classOrder.push_back(l.name);
      classes[l.name] = std::move(c);
    } else {
      throw TTableError(l.at, "like of unknown " + l.model);
    }
  }
}

// Every registration group needs exactly one guard class. A second one is reported as soon as it
// is met, a missing one after all classes have been seen.
void TModel::CheckGuards() const {
  std::map<std::string, const TClass*> guards, first;
  for (const std::string& n : classOrder) {
    const TClass& c = classes.at(n);
    if (c.group == "-") {
      if (c.guard) throw TTableError(c.at, "a guard belongs to a registration group");
      continue;
    }
    // emplace does not overwrite, so the first class of a group stays and gives a missing guard a
    // place to be reported at.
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

// Accepts the records that the copy writer can turn into code. WriteCopyRoutines and CopyCall use
// operations and routines they look up without testing them, so a method or policy added there
// needs its conditions here as well.
void TModel::CheckCopy(const TCopy& c) const {
  if (!intfs.count(c.intf)) throw TTableError(c.at, "copy of unknown interface " + c.intf);
  // The writer puts out an identity test for skip and for segment; none gets no such test.
  if (c.same != "skip" && c.same != "segment" && c.same != "none")
    throw TTableError(c.at, "same-object policy is skip, segment or none");
  if (c.nilSource != "clear" && c.nilSource != "skip") throw TTableError(c.at, "nil-Source policy is clear or skip");
  if (c.nilDest != "skip") throw TTableError(c.at, "nil-Dest policy is skip");
  // The properties in props must appear in both orders, as tested at the end. Those in repeated
  // may be named but are not demanded.
  const std::vector<std::string> props = CopiedProps(c.intf);
  const std::vector<std::string> repeated = CopiedProps(c.intf, "set(i)");
  auto check = [&](const std::vector<TCopyStep>& steps, const char* which) {
    std::set<std::string> seen;
    std::string cleared;  // the property just emptied, which :each may refill
    for (const TCopyStep& s : steps) {
      // Routine records are tried before the built-in methods, in the same sequence as in
      // CopyCall, so both read a step the same way.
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
        // The same fallback from get to list as in CopyCall, so the getter checked is the getter
        // written.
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
      // Must be worked out before cleared changes. In "Phone:delete,Phone:each" the delete sets
      // cleared to Phone, so the second Phone is allowed. In "Phone:delete,Name,Phone:each" the
      // Name step resets it, and the second Phone is an error.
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
      if (s.method == "blank") {
        // The writer handles blank just in the branch for a null source; in the copy order it
        // would reach CopyCall, which has no case for it.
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
      if (s.method == "each") {
        if (!repeats || !FindOp(c.intf, s.prop, "get(i)") || !FindOp(c.intf, s.prop, "count"))
          throw TTableError(c.at, s.prop + " needs count, get(i) and set(i) to be copied :each");
        // A null source has no repetitions to loop over. Under the skip policy the clear order is
        // not written at all, so an order shared through "=" may keep its :each.
        if (std::string(which) == "clear" && c.nilSource == "clear")
          throw TTableError(c.at, "the clear order empties " + s.prop + " with :clear or leaves it :skip");
        continue;
      }
      // set and routine copy one value without an index, which does not fit a property with
      // repetitions.
      if (repeats && s.method != "skip")
        throw TTableError(c.at, s.prop + " repeats: copy it :each (or :clear, :skip)");
      const TOp* get = FindOp(c.intf, s.prop, "get");
      if (s.method != "skip" && !get) throw TTableError(c.at, s.prop + " has no getter to copy from");
      if (s.method == "routine") {
        // CopyCall uses the result of CopyFor directly, so the property's type must have a copy
        // record.
        if (!IsInterface(get->type) || !CopyFor(get->type))
          throw TTableError(c.at, s.prop + " has no copy routine of its own");
      }
    }
    // A property that is not to be copied has to be listed as :skip. If an interface with the
    // settable A, B and C has an order naming A and B, the build stops at C, so a new property
    // cannot be forgotten.
    for (const std::string& p : props)
      if (!seen.count(p)) throw TTableError(c.at, std::string(which) + " order leaves out " + p);
  };
  check(c.order, "copy");
  check(c.clear, "clear");
}

// Checks a class in three rounds: the class record with its views and children, then each binding
// by itself, then each operation against the binding found for it. The last round is where form,
// type and position have to fit together.
void TModel::CheckClass(const TClass& c) const {
  if (!kBases.count(c.base) && !classes.count(c.base)) throw TTableError(c.at, "unknown base " + c.base);
  if (c.intfs.empty()) throw TTableError(c.at, c.name + " answers no interface");
  for (const std::string& i : c.intfs)
    if (!intfs.count(i)) throw TTableError(c.at, "unknown interface " + i);
  const bool segment = IsSegmentClass(c);
  if (segment && c.nest) throw TTableError(c.at, "a segment is not nestable");
  if (!segment && c.header) throw TTableError(c.at, "only a segment is a header segment");
  if (!segment && c.group != "-") throw TTableError(c.at, "only segments are registered");
  // HL7Assign is tied to the first interface listed, so the order of the interfaces cell matters.
  if (c.assignStyle != "-" && !CopyFor(c.intfs.front()))
    throw TTableError(c.at, "HL7Assign needs a copy routine of " + c.intfs.front());
  if (!c.views.empty()) {
    const std::vector<const TRow*> views = RowsOver(c.views);
    if (views.empty()) throw TTableError(c.viewsAt, "no row view is over " + c.views);
    for (const TRow* row : views)
      if (row->at.file != c.at.file)
        throw TTableError(c.viewsAt, row->cls + " is declared in another table file than " + c.name);
  }
  for (const TChild& ch : c.children) {
    if (IsSegmentClass(classes.at(ch.cls))) throw TTableError(ch.at, "a child is a data type");
    // A segment's child names a field from 1 up. A child inside a data type sits in its parent's
    // field, which is written as 0.
    if (segment ? ch.field < 1 : ch.field != 0)
      throw TTableError(ch.at, segment ? "a segment's child needs its field" : "a nested child shares the field: 0");
  }
  std::map<std::string, const TBind*> byOp;
  std::set<std::string> props;
  // Both the property and the operation name are collected, so a binding may cover a whole
  // property or one of its operations.
  for (const TOp* op : ClassOps(c)) {
    props.insert(op->prop);
    props.insert(op->name);
  }
  std::set<std::string> bound;
  for (const TBind& b : c.binds) {
    if (!props.count(b.prop)) throw TTableError(b.at, c.name + " has no property " + b.prop);
    if (!bound.insert(b.prop).second) throw TTableError(b.at, b.prop + " bound twice in " + c.name);
    for (const std::string& f : b.flags)
      if (f != "ro" && f != "bool=-1/0" && f != "bool=T/F" && f != "delete" && f != "exchange" && f != "alias")
        throw TTableError(b.at, "unknown flag " + f);
    if ((b.flags.count("delete") || b.flags.count("exchange")) && b.pos.rfind("list:", 0) != 0)
      throw TTableError(b.at, "delete and exchange are flags of a list view");
    CheckPosition(c, b, segment);
  }
  // Has to follow the loop above: Place converts the parts of a position with std::stoi and counts
  // on CheckPosition having accepted them.
  CheckAliases(c);
  for (const TOp* op : ClassOps(c)) {
    const TBind* b = BindOf(c, *op);
    if (!b) throw TTableError(c.at, c.name + " leaves " + op->name + " (" + op->prop + ") unbound");
    // Two interfaces of a class may bring an operation of the same name. One method then serves
    // both, so both must be bound to the same position.
    auto [it, fresh] = byOp.emplace(op->name, b);
    if (!fresh && it->second->pos != b->pos)
      throw TTableError(b->at, op->name + " bound to " + it->second->pos + " and " + b->pos + " in " + c.name);
    const bool indexed = op->form == "get(i)" || op->form == "set(i)" || op->form == "count" ||
                         op->form == "add" || op->form == "delete" || op->form == "exchange" ||
                         op->form == "set(i,j)";
    if (op->form == "list" && b->pos != "hook") CheckList(c, *op, *b);
    if (op->form != "list" && b->pos.rfind("list:", 0) == 0)
      throw TTableError(b->at, op->name + " is no list view: list: binds a list form");
    // These forms get no generated body, and a TStrings value has none either, so a position would
    // be left without effect.
    if ((kHookForms.count(op->form) || op->type == "TStrings") && b->pos != "hook")
      throw TTableError(b->at, op->name + " (" + op->form + " " + op->type + ") is bound by a hook");
    if (indexed && !segment && b->pos != "hook" && b->pos != "none")
      throw TTableError(b->at, op->name + ": repeating forms belong to segments");
    if (b->flags.count("bool=-1/0") + b->flags.count("bool=T/F") > 0 && op->type != "Boolean")
      throw TTableError(b->at, b->prop + " is not a Boolean");
    // A Boolean read or written by position must say which texts stand for its two values; with a
    // hook or none there is no text to convert.
    if (op->type == "Boolean" && !b->flags.count("bool=-1/0") && !b->flags.count("bool=T/F") &&
        (b->pos != "hook" && b->pos != "none"))
      throw TTableError(b->at, b->prop + " needs its Boolean codec");
    const bool composite = IsInterface(op->type) && op->form != "list";
    // A position is a bare place such as "3.1" or "2.1/n.3"; the bindings with a colon name
    // something else in the class.
    const bool positional = b->pos.find(':') == std::string::npos && b->pos != "hook" && b->pos != "none";
    // List views were checked above; the rest concerns single values and composites.
    if (op->form == "list") continue;
    const bool viaChild = !ChildProperty(b->pos).first.empty();
    if (composite && (positional || viaChild))
      throw TTableError(b->at, b->prop + " is a composite: bind a child or a view");
    // A whole child can stand for the property if its class answers the operation's interface. The
    // 6 is the length of "child:".
    if (composite && b->pos.rfind("child:", 0) == 0 && !viaChild &&
        SelfCast(classes.at(ChildOf(c, b->pos.substr(6))->cls), op->type).empty())
      throw TTableError(b->at, "child " + b->pos.substr(6) + " does not answer " + op->type);
    if (!composite && !positional && !viaChild && b->pos != "hook" && b->pos != "none")
      throw TTableError(b->at, b->prop + " is a plain value: bind a position");
    if (viaChild) {
      const auto [member, prop] = ChildProperty(b->pos);
      // A wrapping getter counts as a read, and is checked against the plain getter of the child's
      // property.
      const bool reads = op->form == "get" || op->form == "get(wrap)";
      if (!reads && op->form != "set") throw TTableError(b->at, op->name + ": a child's property is read or set");
      if (!ChildOp(ChildOf(c, member)->cls, prop, reads ? "get" : "set"))
        throw TTableError(b->at, member + " has no " + (reads ? "getter" : "setter") + " of " + prop);
    }
    // A composite is written through a copy routine, so each form that stores one needs a routine
    // for its type.
    if (composite && (op->form == "set" || op->form == "set(i)" || op->form == "add") && b->pos != "hook" &&
        b->pos != "none" && SetterCopy(op->type).first.empty())
      throw TTableError(b->at, b->prop + " needs a copy routine of " + op->type);
  }
}

// list:<Property>: a view over the class's repeating Property, made by
// the list interface's adapter.
void TModel::CheckList(const TClass& c, const TOp& op, const TBind& b) const {
  if (b.pos.rfind("list:", 0) != 0) throw TTableError(b.at, op.name + " (a list view) is bound to list:<property> or a hook");
  if (!IsSegmentClass(c)) throw TTableError(b.at, "list views belong to segments");
  // Adapters are looked up by RealIntf, so an operation typed with an alias finds the adapter of
  // the interface behind it.
  const TAdapter* a = AdapterFor(RealIntf(op.type));
  if (!a) throw TTableError(b.at, op.type + " has no adapter record");
  const std::string prop = b.pos.substr(5);
  const TOp* count = ClassOpOf(c, prop, "count");
  const TOp* item = ClassOpOf(c, prop, "get(i)");
  if (!count || !item) throw TTableError(b.at, prop + " has no count and get(i) to list");
  // The adapter must list what get(i) returns; both types go through RealIntf so that an alias
  // does not count as a difference.
  if (RealIntf(item->type) != RealIntf(a->item))
    throw TTableError(b.at, prop + " holds " + item->type + ", " + a->cls + " lists " + a->item);
  if (a->item == "String" && !ClassOpOf(c, prop, "set(i)"))
    throw TTableError(b.at, prop + " has no set(i): a text list writes its items");
  // Deleting and exchanging need a field to work on, so a property bound to none can be listed but
  // not take these flags.
  if ((b.flags.count("delete") || b.flags.count("exchange")) && ListField(c, prop) < 1)
    throw TTableError(b.at, prop + " is bound to no field to delete in or exchange");
}

// One place, one property: a second property bound where another is
// (a slip of the table) stops the build unless its binding says alias.
void TModel::CheckAliases(const TClass& c) const {
  // A binding may be written with either name, so both lead to the property before two bindings
  // are compared.
  std::map<std::string, std::string> props;  // operation or property name -> property
  for (const TOp* op : ClassOps(c)) {
    props[op->name] = op->prop;
    props[op->prop] = op->prop;
  }
  std::map<std::string, const TBind*> at;
  for (const TBind& b : c.binds) {
    const std::string place = Place(b.pos);
    if (place.empty()) continue;
    // The first binding at a place is kept, and later ones are compared with it. The alias flag
    // therefore belongs on the later record.
    auto [it, fresh] = at.emplace(place, &b);
    // Getter and setter of one property may be bound separately to one place: "GetName" and
    // "SetName" both lead to Name and are no clash.
    if (fresh || props[it->second->prop] == props[b.prop]) continue;
    if (!b.flags.count("alias"))
      throw TTableError(b.at, b.prop + " is bound to " + b.pos + " where " + it->second->prop +
                                  " is (flag alias if both name it)");
  }
}

// A binding's place in a comparable form ("3" and "3.0.0" are one); empty
// for bindings that name no place of their own.
std::string TModel::Place(const std::string& p) {
  if (p == "hook" || p == "none" || p.rfind("list:", 0) == 0 || p.rfind("self:", 0) == 0) return {};
  // A child binding is already in a comparable form, so it is returned as written.
  if (p.find(':') != std::string::npos) return p;
  const size_t slash = p.find('/');
  std::vector<std::string> parts = SplitList(slash == std::string::npos ? p : p.substr(0, slash), '.');
  while (parts.size() < 3) parts.push_back("0");
  std::string out;
  // "3" is filled up to 3, 0, 0 and gives "3.0.0."; the number conversion also drops leading
  // zeros, so "03" gives the same.
  for (const std::string& n : parts) out += std::to_string(std::stoi(n)) + ".";
  // The nested part stays in the key: "2.1/n.3" becomes "2.1.0./n.3", which differs from "2.1/n.4"
  // and from plain "2.1".
  return slash == std::string::npos ? out : out + p.substr(slash);
}

// Checks the form of a binding's position and that the child or interface it names exists. Whether
// it suits the operation's form and type is decided in CheckClass and CheckList.
void TModel::CheckPosition(const TClass& c, const TBind& b, bool segment) const {
  const std::string& p = b.pos;
  if (p == "hook" || p == "none" || p.rfind("list:", 0) == 0) return;
  if (p.rfind("child:", 0) == 0) {
    // Cuts out the member between "child:" and the first dot: in "child:Name.Family" the dot is at
    // 10, so 10 - 6 = 4 characters give "Name". Without a dot the rest is taken.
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
    // This form needs a nestable class, exactly two parts before the slash and "n." after it.
    if (!c.nest || whole.size() != 2 || nested.rfind("n.", 0) != 0) throw TTableError(b.at, "bad position " + p);
    for (const std::string& n : whole) ToInt(b.at, n, "position");
    ToInt(b.at, nested.substr(2), "position");
    return;
  }
  std::vector<std::string> parts = SplitList(p, '.');
  // A segment may go three levels deep, a data type two, as its field is given by whoever holds
  // it.
  if (parts.empty() || parts.size() > (segment ? 3u : 2u)) throw TTableError(b.at, "bad position " + p);
  for (const std::string& n : parts) ToInt(b.at, n, "position");
  // When such a class is nested, its component k moves one level down to n.k, which leaves no room
  // for a second part.
  if (c.nest && parts.size() != 1)
    throw TTableError(b.at, "a nestable class binds plain components (k is n.k when nested)");
}

}  // namespace hl7gen
