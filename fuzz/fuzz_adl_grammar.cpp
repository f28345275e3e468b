// Any bytes through the ADL 1.1 and 1.2 grammars into the archetype
// builder: a text either reads into an archetype that writes itself as a
// text the loader reads back as the same archetype (read, written, read and
// written again: equal texts, equal constraints), or fails with the
// parser's, the builder's or a conversion error; nothing else, and nothing
// leaks (the builder frees what a failed parse leaves).
#include <cstdint>
#include <string>

#include "archetypes/model/factory.h"
#include "archetypes/reading/adl11parser.h"
#include "archetypes/reading/adl12parser.h"
#include "archetypes/reading/tests/readback.h"
#include "fuzz/check.h"

namespace {
template <class Parser>
void ReadWith(const std::string& text, bool adl11) {
  ResetADLFactory();
  Ref<IArchetype> archetype;
  try {
    Parser parser(text);
    parser.Parse();
    GetADLFactory()->TakeArchetype(archetype);
    FUZZ_CHECK(archetype, text);
    std::string adl;
    archetype->AsADL("1.2", adl);
    FUZZ_CHECK(adl.rfind("archetype\r\n", 0) == 0, text);
  } catch (const Exception&) {
    archetype = nullptr;
  }
  ResetADLFactory();
  if (!archetype || adlreadback::HoldsFormsWrittenOtherwise(archetype)) return;
  const std::string failure = adlreadback::Failure(archetype, adl11);
  FUZZ_CHECK(failure.empty(), failure + "\nread from:\n" + text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadWith<TADL11Parser>(text, true);
  ReadWith<TADL12Parser>(text, false);
  return 0;
}
