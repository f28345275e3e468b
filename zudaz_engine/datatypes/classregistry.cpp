/*
 * Keeps one process-wide table from upper-cased class names to value classes, guarded by a mutex
 * that each access takes. Registration stores a pointer and the lookups hand that pointer out, so
 * a registered class must outlive the table. The start-up function at the end fills the table with
 * the data types' classes.
 */
#include "zudaz_engine/datatypes/classregistry.h"

#include <map>
#include <mutex>

#include "zudaz_engine/datatypes/annotatedbooleans.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/datatypes/strings.h"

namespace Zudaz {

using ZudazTypes::EZudazClassError;
using ZudazTypes::TZudazValueClass;

namespace {

struct TClassTable {
  std::mutex lock;
  std::map<std::string, const TZudazValueClass*> classes;  // by upper-cased name
};

// Never destroyed: a value may be made by name while the process ends.
TClassTable& Classes() {
  static TClassTable* table = new TClassTable;
  return *table;
}

}  // namespace

void RegisterZudazClass(const TZudazValueClass& cls) {
  TClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  // emplace leaves a taken entry alone, so it->second is then the earlier class. Comparing
  // addresses tells a harmless repeat from a clash: "TOCLRatio" and "toclratio" share one key.
  auto [it, added] = t.classes.emplace(UpperCase(cls.name), &cls);
  if (!added && it->second != &cls) throw EZudazClassError(std::string("A class named ") + cls.name + " already exists");
}

const TZudazValueClass* GetZudazClass(const std::string& name) {
  TClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.classes.find(UpperCase(name));
  return it == t.classes.end() ? nullptr : it->second;
}

const TZudazValueClass& FindZudazClass(const std::string& name) {
  const TZudazValueClass* cls = GetZudazClass(name);
  if (!cls) throw EZudazClassError("Class " + name + " not found");
  return *cls;
}

std::vector<const TZudazValueClass*> ZudazClasses() {
  TClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<const TZudazValueClass*> result;
  result.reserve(t.classes.size());
  // The pointers are copied under the lock, so the caller walks the list without holding it.
  for (const auto& [name, cls] : t.classes) result.push_back(cls);
  return result;
}

}  // namespace Zudaz

void RegisterZudazEngineDatatypes() {
  using namespace ZudazDatatypes;
  static std::once_flag once;
  // Should a registration throw, call_once leaves the flag unset and the next call runs the list
  // again; classes already entered then count as repeats.
  std::call_once(once, [] {
    const ZudazTypes::TZudazValueClass* const classes[] = {
        &kOCLAbsoluteTimeClass,         &kOCLBooleanClass,          &kOCLBooleanConstantClass,
        &kOCLDurationClass,             &kOCLAbsoluteTimeIntervalClass, &kOCLDurationIntervalClass,
        &kOCLIntegerIntervalClass,      &kOCLRealIntervalClass,     &kOCLRatioIntervalClass,
        &kOCLRealClass,                 &kOCLIntegerClass,          &kOCLStringClass,
        &kOCLGTSClass,                  &kOCLRatioClass,            &kOCLAnnotatedBooleanClass,
    };
    for (const ZudazTypes::TZudazValueClass* cls : classes) Zudaz::RegisterZudazClass(*cls);
  });
}
