/*
 * Holds one replaceable picker per terminology and runs a copy of it on request, so that replacing
 * a picker does not disturb a call already under way.
 */
#include "zudaz/wizardpickers.h"

#include <mutex>

namespace {
std::mutex gLock;  // guards gSelector and gSnomedSelector
TLOINCCodeSelector gSelector;
TSnomedConceptSelector gSnomedSelector;
}  // namespace

void SetLOINCCodeSelector(TLOINCCodeSelector selector) {
  std::lock_guard<std::mutex> g(gLock);
  gSelector = std::move(selector);
}

bool SelectLOINCCode(std::string& code, std::string& secondColumn, std::string& sixthColumn) {
  // Emptied before anything else, so no text from an earlier call remains when there is no picker.
  code.clear();
  secondColumn.clear();
  sixthColumn.clear();
  TLOINCCodeSelector selector;
  {
    std::lock_guard<std::mutex> g(gLock);
    selector = gSelector;
  }
  // Called outside the lock: the picker is a modal window.
  return selector ? selector(code, secondColumn, sixthColumn) : false;
}

void SetSnomedConceptSelector(TSnomedConceptSelector selector) {
  std::lock_guard<std::mutex> g(gLock);
  gSnomedSelector = std::move(selector);
}

bool SelectSnomedConcept(std::string& code) {
  code.clear();
  TSnomedConceptSelector selector;
  {
    std::lock_guard<std::mutex> g(gLock);
    // Calling the copy after the lock is released also lets a picker call the setter, which would
    // otherwise block on gLock.
    selector = gSnomedSelector;
  }
  return selector ? selector(code) : false;
}
