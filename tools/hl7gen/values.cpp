// The stand-alone values: classes that hold the texts and HDs of their
// interfaces in memory (hl7/typed/gen/values.h, hl7/segments/gen/values.h),
// each getter returning what its setter stored. An HD is a TDefaultHD of
// the value's own, made on first use or by the constructor; its setter
// copies the given HD into it (AssignHD), so setting none empties it.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hl7gen/emit.h"

namespace hl7gen {

namespace {

// "IDNumber" -> "idNumber_", "NameSpaceID" -> "nameSpaceID_".
std::string MemberName(const std::string& prop) {
  std::string out = prop;
  size_t caps = 0;
  while (caps < out.size() && out[caps] >= 'A' && out[caps] <= 'Z') ++caps;
  // A run of capitals before a lower-case letter keeps its last one: it starts the next word.
  const size_t lower = caps > 1 && caps < out.size() ? caps - 1 : caps;
  for (size_t i = 0; i < lower; ++i) out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out + "_";
}

// The value's getters and setters by operation name (one override serves
// every interface that declares the name), in interface and slot order.
std::vector<const TOp*> ValueOps(const TModel& m, const TValue& v) {
  std::vector<const TOp*> out;
  std::set<std::string> names;
  for (const std::string& i : v.intfs)
    for (const TOp* op : m.AllOps(i))
      if (names.insert(op->name).second) out.push_back(op);
  return out;
}

void WriteValue(const TModel& m, const TValue& v, std::ostringstream& h) {
  const std::vector<const TOp*> ops = ValueOps(m, v);
  // Members in the order their properties first appear, those the
  // constructor takes first (members are made in declaration order).
  std::vector<std::pair<std::string, std::string>> members;  // property, type
  std::set<std::string> seen;
  for (const std::string& p : v.ctorParams) {
    for (const TOp* op : ops)
      if (op->prop == p && op->type != "String") throw TTableError(v.at, "the constructor takes texts only: " + p);
    if (seen.insert(p).second) members.emplace_back(p, "String");
  }
  for (const TOp* op : ops) {
    const std::string prop = v.shared.count(op->prop) ? v.shared.at(op->prop) : op->prop;
    if (seen.insert(prop).second) members.emplace_back(prop, op->type);
  }
  std::string intfs;
  for (const std::string& i : v.intfs) intfs += ", " + i;
  h << "class " << v.cls << " : public Implements<" << v.base << intfs << "> {\n public:\n";
  if (v.base == "THL7MessageBase") {
    h << "  // owner counts the value's references; the value binds to none of its fields.\n"
      << "  explicit " << v.cls << "(THL7MessageSegment* owner = nullptr) : Implements(owner) {}\n";
  } else if (!v.ctorParams.empty()) {
    h << "  // The other texts start empty.\n  explicit " << v.cls << "(";
    for (size_t k = 0; k < v.ctorParams.size(); ++k) {
      const std::string member = MemberName(v.ctorParams[k]);
      h << (k ? ",\n      " : "") << "std::string " << member.substr(0, member.size() - 1) << " = {}";
    }
    h << ")\n      : ";
    for (size_t k = 0; k < v.ctorParams.size(); ++k) {
      const std::string member = MemberName(v.ctorParams[k]);
      h << (k ? ",\n        " : "") << member << "(std::move(" << member.substr(0, member.size() - 1) << "))";
    }
    h << " {}\n";
  }
  for (const TOp* op : ops) {
    const std::string prop = v.shared.count(op->prop) ? v.shared.at(op->prop) : op->prop;
    const std::string member = MemberName(prop);
    if (op->type == "String") {
      if (op->form == "get")
        h << "  std::string " << op->name << "() override { return " << member << "; }\n";
      else
        h << "  void " << op->name << "(const std::string& value) override { " << member << " = value; }\n";
      continue;
    }
    if (op->form == "get") {
      h << "  Ref<IHL7HD> " << op->name << "() override {\n";
      if (v.hds == "lazy") h << "    if (!" << member << ") " << member << " = Ref<IHL7HD>(new TDefaultHD);\n";
      h << "    return " << member << ";\n  }\n";
    } else {
      const TOp* get = m.FindOp(op->owner, op->prop, "get");
      h << "  void " << op->name << "(IHL7HD* value) override { AssignHD(value, "
        << (get ? get->name + "().get()" : member + ".get()") << "); }\n";
    }
  }
  h << "\n protected:\n";
  for (const auto& [prop, type] : members) {
    if (type == "String")
      h << "  std::string " << MemberName(prop) << ";\n";
    else if (v.hds == "made")
      h << "  Ref<IHL7HD> " << MemberName(prop) << "{new TDefaultHD};\n";
    else
      h << "  Ref<IHL7HD> " << MemberName(prop) << ";\n";
  }
  h << "};\n\n";
}

}  // namespace

void WriteValues(const TModel& m, const std::string& root, const std::string& header) {
  std::set<std::string> includes{"framework/core/ebobject.h"};
  bool any = false;
  for (const TValue& v : m.values) {
    if (v.header != header) continue;
    any = true;
    if (v.base == "THL7MessageBase") includes.insert("hl7/typed/hl7objects.h");
    for (const std::string& i : v.intfs)
      for (const TInterface* link : m.Chain(i)) includes.insert(IntfHeader(m, link->name));
    for (const TOp* op : ValueOps(m, v))
      if (op->type == "IHL7HD") {
        includes.insert("hl7/message/hl7hd.h");
        includes.insert(TypesHeader(m.CopyFor("IHL7HD")->at.file));
      }
  }
  std::ostringstream h;
  h << "#pragma once\n" << kBanner
    << "// Stand-alone values: the texts and HDs of their interfaces held in memory,\n"
       "// each getter returning what its setter stored.\n";
  if (any) {
    h << "#include <string>\n#include <utility>\n\n";
    for (const std::string& inc : includes) h << "#include \"" << inc << "\"\n";
    h << "\n";
    for (const TValue& v : m.values)
      if (v.header == header) WriteValue(m, v, h);
  }
  Write(root, header, h.str());
}

}  // namespace hl7gen
