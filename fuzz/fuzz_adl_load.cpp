// Any bytes through the loader as a file or a download is read: the version
// detected, ADL 1.2 text prepared, the grammar run under the parser guard.
// A text either gives an archetype marked with its grammar that writes
// itself as a text that reads back as the same archetype (read, written,
// read and written again: equal texts, equal constraints), or fails with an
// exception; the guard is left either way (a second read on this thread is
// not refused as nested).
#include <cstdint>
#include <string>

#include "archetypes/model/factory.h"
#include "archetypes/reading/adlloader.h"
#include "archetypes/reading/tests/readback.h"
#include "fuzz/check.h"

namespace {
void LoadOnce(const std::string& text, bool& refused) {
  try {
    TStringStream stream(text);
    Ref<IArchetype> archetype;
    LoadADLStream(stream, "Autodetect", archetype);
    FUZZ_CHECK(archetype, text);
    std::string grammar, adl;
    archetype->GetReadGrammar(grammar);
    FUZZ_CHECK(grammar == "1.1" || grammar == "1.2", text);
    archetype->AsADL("1.2", adl);
    ResetADLFactory();
    if (!adlreadback::HoldsFormsWrittenOtherwise(archetype)) {
      const std::string failure = adlreadback::Failure(archetype, grammar == "1.1");
      FUZZ_CHECK(failure.empty(), failure + "\nread from:\n" + text);
    }
  } catch (const Exception& e) {
    if (std::string(e.what()) == "Parsing recursion is not allowed") refused = true;
  }
  ResetADLFactory();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool refused = false;
  LoadOnce(text, refused);
  FUZZ_CHECK(!refused, text);
  // The rewrite alone: whatever it is given, its lines end in CR LF.
  const std::string prepared = PrepareADL12Text(text);
  FUZZ_CHECK(prepared.empty() || prepared.compare(prepared.size() - 2, 2, "\r\n") == 0, text);
  return 0;
}
