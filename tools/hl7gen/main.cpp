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
// Both parts read every table, so each checks the whole model (model.h); a
// fault stops the build with "file:line: what". Each table file gets a
// header and a source of its own (hl7/typed/gen/<file>.h,
// hl7/segments/gen/<file>.h), so an edit recompiles only what uses that
// file. Outputs are rewritten only when changed. One emitter per output
// kind (emit.h): interfaces, copy routines, classes, the registry.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "hl7gen/emit.h"
#include "hl7gen/model.h"

int main(int argc, char** argv) {
  const std::string part = argc > 1 ? argv[1] : "";
  if (argc < 4 || (part != "interfaces" && part != "classes" && part != "check")) {
    std::cerr << "usage: zudaz_hl7gen interfaces|classes|check <out root> <table.tsv...>\n";
    return 2;
  }
  try {
    hl7gen::TModel model;
    std::vector<std::string> tables(argv + 3, argv + argc);
    auto emit = std::find(tables.begin(), tables.end(), "--emit");
    if (emit != tables.end()) {
      model.emitOnly.insert(emit + 1, tables.end());
      tables.erase(emit);
    }
    model.Read(tables);
    if (part == "interfaces") hl7gen::WriteInterfaces(model, argv[2]);
    if (part == "classes") hl7gen::WriteClasses(model, argv[2]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
