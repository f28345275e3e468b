// Query-box texts as the SNOMED explorer's query box reads them: any text
// is turned into a concept search or refused with an exception, never a
// crash; a refused text leaves the parser guard, so the next parse on this
// thread is not taken for a nested one.
#include <cstdint>
#include <string>

#include "archetypes/guard/parserguard.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "terminology/query_box/termparser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<ITerminologyReader> reader;
  GetTerminologyReader(reader);
  Ref<ISMQuery> query;
  try {
    reader->ParseQuery(text, query);
  } catch (const Exception&) {
  }
  FUZZ_CHECK(query, text);
  // Every child-of entry came from an operand: never an empty id.
  for (int32_t i = 0; i < query->ChildOfCount(); ++i) FUZZ_CHECK(!query->GetChildOf(i)->GetConceptId().empty(), text);
  // The guard was left: entering it again is not refused.
  Ref<IParserGuard> guard = GetParserGuard();
  guard->Enter();
  guard->Leave();
  return 0;
}
