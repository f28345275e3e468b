// The copy routines' bodies: each table file's Assign* routines, step by
// step from its copy record (hl7/typed/gen/<file>.cpp).
#include <set>
#include <sstream>
#include <string>

#include "hl7gen/emit.h"

namespace hl7gen {

namespace {

// Turns the checked copy records of one table file into the text of C++ function bodies.
// WriteCopyRoutines goes through the records in copyOrder, adds the headers a body needs to uses,
// then writes the guards, the branch for a null source and the copy steps. CopyCall supplies the
// text of a single statement, and CopyEmpty that of a loop over Dest's repetitions. Operations
// found by name are mostly used without a null test, so the model must have passed
// TModel::CheckCopy first.
std::string CopyCall(const TModel& m, const TCopy& cp, const TCopyStep& s, bool nilSource) {
  const std::string src = nilSource ? std::string() : "source->";
  if (const TRoutine* r = m.RoutineNamed(s.method)) {
    if (m.RealIntf(r->intf) == m.RealIntf(cp.intf)) return r->name + "(" + (nilSource ? "nullptr" : "source") + ", dest);\n";
    const TOp* get = m.FindOp(cp.intf, s.prop, "get");
    if (!get) get = m.FindOp(cp.intf, s.prop, "list");
    // Dest's own object is fetched with the same getter as Source's and filled in place, so no
    // setter is called. Without a source the routine gets nullptr.
    return r->name + "(" + (nilSource ? "nullptr" : src + GetCall(*get) + ".get()") + ", dest->" + GetCall(*get) +
           ".get());\n";
  }
  if (s.method == "clear") return "dest->" + m.FindOp(cp.intf, s.prop, "clear")->name + "();\n";
  const TOp* get = m.FindOp(cp.intf, s.prop, "get");
  const TOp* set = m.FindOp(cp.intf, s.prop, "set");
  if (s.method == "routine")
    return m.CopyFor(get->type)->routine + "(" + (nilSource ? "nullptr" : src + GetCall(*get) + ".get()") +
           ", dest->" + GetCall(*get) + ".get());\n";
  // Reached after the routine and clear cases, so what is left is a plain setter call, here with
  // the type's empty value.
  if (nilSource) return "dest->" + set->name + "(" + EmptyValue(set->type) + ");\n";
  // A text passes HL7's explicit null on (the decoded read gives it as "").
  if (get->type == "String")
    return "dest->" + set->name + "(HL7CopiedText(source, &" + m.RealIntf(cp.intf) + "::" + get->name + "));\n";
  return "dest->" + set->name + "(source->" + GetCall(*get) + (m.IsInterface(get->type) ? ".get()" : "") + ");\n";
}

// :delete removes Dest's repetitions from the last; :blank sets each of Dest's
// repetitions from nothing and keeps their number.
std::string CopyEmpty(const TModel& m, const TCopy& cp, const TCopyStep& s, const std::string& indent) {
  const std::string count = "dest->" + m.FindOp(cp.intf, s.prop, "count")->name + "()";
  // Counting down keeps the lower indexes valid while items go: three repetitions are deleted as
  // 2, 1, 0, and with none the loop starts at -1 and does nothing.
  if (s.method == "delete")
    return indent + "for (int32_t i = " + count + " - 1; i >= 0; --i) dest->" + m.FindOp(cp.intf, s.prop, "delete")->name +
           "(i);\n";
  const TOp* set = m.FindOp(cp.intf, s.prop, "set(i)");
  return indent + "for (int32_t i = 0, n = " + count + "; i < n; ++i) dest->" + set->name + "(i, " +
         EmptyValue(set->type) + ");\n";
}

}  // namespace

void WriteCopyRoutines(const TModel& m, const std::string& file, std::set<std::string>& uses,
                       std::ostringstream& body) {
  for (const std::string& n : m.copyOrder) {
    const TCopy& cp = m.copies.at(n);
    if (cp.at.file != file) continue;
    for (const TInterface* link : m.Chain(m.RealIntf(cp.intf))) uses.insert(IntfHeader(m, link->name));
    AddTypeHeaders(m, m.AllOps(m.RealIntf(cp.intf)), uses);
    for (const std::vector<TCopyStep>* steps : {&cp.order, &cp.clear})
      for (const TCopyStep& s : *steps) {
        if (const TRoutine* r = m.RoutineNamed(s.method)) uses.insert(r->header);
        if (s.method == "routine")
          if (const TOp* get = m.FindOp(cp.intf, s.prop, "get")) uses.insert(TypesHeader(m.CopyFor(get->type)->at.file));
      }
    body << CopyDecl(cp) << " {\n  if (!dest) return;\n";
    if (cp.same == "skip") body << "  if (source == dest || SameHL7Place(source, dest)) return;\n";
    if (cp.same == "segment") body << "  if (source == dest || SameHL7Segment(source, dest)) return;\n";
    body << "  if (!source) {\n";
    // With a nil-Source policy of skip the branch holds just the return, and Dest keeps its
    // values.
    if (cp.nilSource == "clear")
      for (const TCopyStep& s : cp.clear) {
        // CopyCall has no case for skip, blank or delete, so these are dealt with before it is
        // called.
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
      if (s.method == "each") {
        // The count is Source's. With two repetitions there and three in Dest, the loop sets 0 and
        // 1 and leaves 2 alone, which is why a :delete or :clear step may come just before.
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
}

}  // namespace hl7gen
