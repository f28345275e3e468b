/*
 * Answers subsumption and preferred-term questions, one caller at a time, by comparing freshly
 * parsed expression trees or by asking the concept cache.
 */
#include "terminology/expressions/snomedlookup.h"

#include <mutex>

#include "platform/syncobjs.h"
#include "terminology/expressions/snomedctparser.h"
#include "terminology/snomed/smobjects.h"

namespace {

// A local static is built once, on the first call, even when two threads arrive together.
TCriticalSection& LookupSection() {
  static TCriticalSection section;
  return section;
}

}  // namespace

bool TebIntfSnomedLookup::Implies(const std::string& expression, const std::string& otherExpression) {
  std::lock_guard<TCriticalSection> held(LookupSection());
  Ref<IebSnomedUtterance> first = ParseSnomedExpression(expression, "");
  if (!first) return false;
  Ref<IebSnomedUtterance> second = ParseSnomedExpression(otherExpression, "");
  return first->Implies(second.get());
}

std::string TebIntfSnomedLookup::GetPreferredTerm(const std::string& conceptId) {
  std::lock_guard<TCriticalSection> held(LookupSection());
  std::string term;
  // An empty result from the cache leaves the term empty.
  if (Ref<ISMConcept> found = GetSMCache()->GetConcept(conceptId)) term = found->GetPreferredTerm();
  return term;
}
