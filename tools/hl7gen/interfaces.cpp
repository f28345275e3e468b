// The interface headers: each table file's interfaces in slot order with
// their aliases and the declarations of its copy routines
// (hl7/typed/gen/<file>.h), and the header of them all.
#include <set>
#include <sstream>
#include <string>

#include "hl7gen/emit.h"

namespace hl7gen {

namespace {

// Writes a header and a source for one table file, and WriteInterfaces runs it over the files
// wanted. A first pass over interfaces, aliases and copy records sorts the types they mention into
// headers to include and names to declare ahead. The second pass prints the structs, then the
// aliases, then the copy declarations, an order the generated C++ needs because later parts name
// earlier ones. The copy bodies come last, since WriteCopyRoutines reports their headers while it
// writes them.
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
    // An interface with a header of its own is declared there, so it gets no struct here.
    if (i.at.file != file || !i.header.empty()) continue;
    if (i.parent != "-" && (m.IntfFile(i.parent) != file || !m.intfs.at(i.parent).header.empty()))
      includes.insert(IntfHeader(m, i.parent));
    for (const TOp& op : i.ops) {
      for (const std::string& d : op.declares)
        if (d != "TStringList") declared.insert(d);
      if (m.IsInterface(op.type)) {
        // An alias is written as a using declaration, which a forward struct declaration would
        // contradict, so the header that holds it is included instead.
        if (m.AliasOf(op.type) && m.IntfFile(op.type) != file) includes.insert(TypesHeader(m.IntfFile(op.type)));
        if (!m.AliasOf(op.type)) named.insert(op.type);
      }
    }
  }
  for (const TAlias& a : m.aliases) {
    if (a.at.file != file) continue;
    // A name without a dot is an alias of a whole interface; "Interface.Name" is a second name for
    // one operation of that interface.
    const size_t dot = a.name.find('.');
    if (dot == std::string::npos) {
      named.insert(a.target);
      continue;
    }
    // An inline forwarder returns its operation's value: that type must be complete.
    for (const TOp& op : m.intfs.at(a.name.substr(0, dot)).ops)
      if (op.name == a.target) {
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
  // The sets are ordered, so the same tables give the same text whatever the order in which names
  // were found.
  for (const std::string& inc : includes) h << "#include \"" << inc << "\"\n";
  h << "\nclass TStringList;\n";
  for (const std::string& n : declared) h << "class " << n << ";\n";
  for (const std::string& n : named) h << "struct " << n << ";\n";
  h << "\n";
  // A C++ base must be complete before a struct derives from it, hence parents first and not table
  // order.
  for (const std::string& n : InterfaceEmitOrder(m)) {
    const TInterface& i = m.intfs.at(n);
    if (!i.header.empty() || i.at.file != file) continue;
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
    // The order of these virtual declarations is the slot order, so it must stay that of i.ops.
    for (const TOp& op : i.ops) {
      auto [ret, params] = Signature(m, op);
      h << "  virtual " << ret << " " << op.name << "(" << params << ") = 0;\n";
    }
    for (const TAlias& a : m.aliases) {
      // The dot is part of the prefix, so an interface whose name merely begins with n does not
      // match.
      if (a.name.rfind(n + ".", 0) != 0) continue;
      for (const TOp& op : i.ops)
        if (op.name == a.target) {
          auto [ret, params] = Signature(m, op);
          // The forwarder is not virtual and so takes up no slot.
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
  WriteCopyRoutines(m, file, uses, body);
  std::ostringstream c;
  c << kBanner << "#include \"" << TypesHeader(file) << "\"\n\n";
  if (!body.str().empty()) {
    // The file's own header is already the first include of the source.
    uses.erase(TypesHeader(file));
    c << "#include \"hl7/typed/hl7objects.h\"\n";
    for (const std::string& inc : uses) c << "#include \"" << inc << "\"\n";
    c << "\n" << body.str();
  }
  Write(root, TypesHeader(file), h.str());
  Write(root, "hl7/typed/gen/" + FileStem(file) + ".cpp", c.str());
}

}  // namespace

void WriteInterfaces(const TModel& m, const std::string& root) {
  // With emitOnly set, neither the header of all interfaces nor the stand-alone values are
  // written.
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
  Write(root, "hl7/typed/hl7types_gen.h", all.str());
  WriteValues(m, root, "hl7/typed/gen/values.h");
}

}  // namespace hl7gen
