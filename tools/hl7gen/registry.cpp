// The registry of the generated classes: every table file's classes in
// table order, registered group by group, with the accessor look-up by name
// (hl7/segments/gen/registry.h and .cpp).
#include <sstream>
#include <string>

#include "hl7gen/emit.h"

namespace hl7gen {

// Builds the text of a header and of its source in two string streams, then writes both under
// root. Both loops walk m.files and form the function name in the same way, so what the header
// declares for a table file is what the source calls. In the generated source the entry list is
// filled once, on first use, and both the registration and the look-up read it.
void WriteRegistry(const TModel& m, const std::string& root) {
  std::ostringstream reg;
  reg << "#pragma once\n" << kBanner
      << "// The generated classes by table file, for registration and the accessor look-up.\n"
         "#include <vector>\n\n#include \"hl7/segments/binding.h\"\n\n"
         "struct THL7ClassEntry {\n  const char* name;\n  const char* group;  // \"\" when not registered\n"
         "  bool guard;\n  void (*registerClass)();\n  const THL7AccessorMap& (*accessors)();\n};\n\n";
  // This writer only declares and calls these functions, so the code that defines them must build
  // the name from the file stem in the same way.
  for (const std::string& f : m.files) reg << "void HL7ClassesOf_" << StemIdent(FileStem(f)) << "(std::vector<THL7ClassEntry>& out);\n";
  reg << "\n// Registers the segment classes by name, group by group; a group whose guard\n"
         "// class is registered already is skipped whole.\nvoid RegisterHL7SegmentClasses();\n"
         "// The accessors of a generated class by its name; nullptr for another name.\n"
         "const THL7AccessorMap* FindHL7Accessors(const std::string& className);\n";

  std::ostringstream regc;
  regc << kBanner << "#include \"hl7/segments/gen/registry.h\"\n\n#include <map>\n#include <string>\n\n"
       << "#include \"platform/classes.h\"\n\nnamespace {\n\n"
       << "// Every generated class in table order.\nconst std::vector<THL7ClassEntry>& Entries() {\n"
       << "  static const std::vector<THL7ClassEntry> all = [] {\n    std::vector<THL7ClassEntry> out;\n";
  for (const std::string& f : m.files) regc << "    HL7ClassesOf_" << StemIdent(FileStem(f)) << "(out);\n";
  // An entry with an empty group is passed over by the registration but still reaches the look-up.
  // Groups are registered in order of first appearance. In the look-up emplace keeps the first
  // entry of a name, and an accessors function runs only when its class is asked for, not while
  // the map is built.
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
  Write(root, "hl7/segments/gen/registry.h", reg.str());
  Write(root, "hl7/segments/gen/registry.cpp", regc.str());
}

}  // namespace hl7gen
