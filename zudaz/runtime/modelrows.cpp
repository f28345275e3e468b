#include "zudaz/runtime/modelrows.h"

#include <vector>

#include "zudaz/runtime/registry.h"

void RegisterModelRows(size_t count, TModelRow row) {
  // Pass 1's symbols are held until the routine ends, however it ends.
  std::vector<Ref<IRTTIClass>> declared;
  declared.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const TModelEntry& e = row(k);
    declared.push_back(OCLClassRegistry().AddIntf(e.name, e.info));
  }
  for (size_t k = 0; k < count; ++k) {
    const TModelEntry& e = row(k);
    // Bound in this registry already: a second binding would add every
    // member again, and each call of one would be ambiguous.
    if (*e.symbol && OCLClassRegistry().FindEntryByClass(*e.symbol)) continue;
    Ref<IRTTIClass> bound = OCLClassRegistry().RegisterRTTIInterface(e.name, e.info, e.element, e.implementation);
    *e.symbol = bound;
  }
  // The slots held the classes of an earlier registry: those may be unheld now.
  ReleaseUnheldOCLClasses();
}

void ReleaseModelRows(size_t count, TModelRow row) {
  for (size_t k = 0; k < count; ++k) *row(k).symbol = nullptr;
}
