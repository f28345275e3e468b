// CEN past-history objects over any archetyped message: the reader builds
// the tree, then every count, entry, history and measurement is read. Only
// the family's exceptions may come out; a count is never negative.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "terminology/history/pasthistory.h"

namespace {

// Counts come from the message's own segments; a bound keeps the walk linear.
constexpr int32_t kMaxWalk = 64;

// Wraps each read separately, so a family exception in one does not keep the later ones from
// running. Any other exception type passes through and ends the run as a crash.
template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

// The values are dropped, since only the reading is under test. The caller guards the entry as a
// whole, so a getter that throws skips the rest of this entry.
void ReadEntry(const Ref<ISnomedContextObject>& entry) {
  entry->GetConcept()->GetIdentifier();
  entry->GetEffectiveTime();
  entry->GetDetailText();
  entry->GetIndicator();
  entry->GetElement1Code()->GetText();
  // The extra getters run only for entries that support the family interface.
  if (Ref<ISnomedFamilyHistoryContextObject> family = Supports<ISnomedFamilyHistoryContextObject>(entry)) {
    family->GetLivingEstimatedAge();
    family->GetDeceasedEstimatedAge();
    family->GetStatusFlag();
  }
}

}  // namespace

// libFuzzer calls this once, before the first input, so the registrations serve every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  try {
    reader->LoadFromText(std::string(reinterpret_cast<const char*>(data), size), 0);
  } catch (const Exception&) {
    // A message the reader refuses leaves no tree to walk.
    return 0;
  }
  Ref<ICENPastHistory> history(new TCENPastHistory(reader));
  // Read outside Guarded: counting must not raise at all, not even a family exception.
  const int32_t counts[] = {history->GetPastHistoryCount(), history->GetProcedureCount(),
                            history->GetFamilyHistoryCount()};
  for (int32_t count : counts) FUZZ_CHECK(count >= 0, std::to_string(count));
  // With a count of 200, entries 0 to 63 are read; with 0, none.
  for (int32_t i = 0; i < counts[0] && i < kMaxWalk; ++i) Guarded([&] { ReadEntry(history->GetPastHistory(i)); });
  for (int32_t i = 0; i < counts[1] && i < kMaxWalk; ++i) Guarded([&] { ReadEntry(history->GetProcedure(i)); });
  for (int32_t i = 0; i < counts[2] && i < kMaxWalk; ++i) Guarded([&] { ReadEntry(history->GetFamilyHistory(i)); });
  Guarded([&] { history->GetHistoryDate(); });
  Guarded([&] { history->GetSmokingHistory()->GetStatus(); });
  Guarded([&] { history->GetAlcoholHistory()->GetStatus(); });
  long double value = 0;
  Ref<IHL7CE> units;
  Guarded([&] { history->GetSmokingHistory()->GetMeasurement1(value, units); });
  Guarded([&] { history->GetAlcoholHistory()->GetMeasurement4(value, units); });
  Guarded([&] { history->GetBaselineData()->GetMeasurement2(value, units); });
  return 0;
}
