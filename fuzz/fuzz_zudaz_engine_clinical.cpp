// The observations over any HL7 text: every OBX of the parsed message
// becomes an observation whose value (by its value type: numbers, SN parts,
// coded elements, dates), reference range, SNOMED CT value and code are
// read, and the message's observations form a chain walked by a dotted path
// taken from the input's first line. Only the family's exceptions (Exception
// and its classes) may come out.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/register.h"
#include "zudaz_engine/engine/registertypes.h"

namespace {

// A bound keeps the walk linear.
constexpr int32_t kMaxObservations = 64;

template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterZudazEngineDatatypes();
  RegisterZudazEngine();
  Zudaz::RegisterZudazTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string path = newline == std::string::npos ? std::string() : input.substr(0, newline);
  const std::string text = newline == std::string::npos ? input : input.substr(newline + 1);
  THL7ComboBase combo(nullptr);
  try {
    combo.SetMessageText(text);
  } catch (const Exception&) {
    return 0;
  }
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  Ref<Zudaz::IOCLObservation> root, last;
  int32_t made = 0;
  for (int32_t i = 0; i < t.GetSegmentCount() && made < kMaxObservations; ++i) {
    Ref<IOBX> obx = Supports<IOBX>(t.GetSegment(i));
    if (!obx) continue;
    Ref<Zudaz::IOCLObservation> o;
    Guarded([&] { o = Zudaz::TOCLObservation::CreateFromOBX(obx, obx->GetDate_Of_Observation(), -1, i); });
    if (!o) continue;
    ++made;
    Guarded([&] { o->GetValue(); });
    Guarded([&] { o->GetReferenceRange(); });
    Guarded([&] { o->ValueAsSD(); });
    Guarded([&] { o->GetCode()->AsString(); });
    if (last) {
      last->AddComponent(o);
      o->SetParent(last);
    } else {
      root = o;
    }
    last = o;
  }
  if (root) Guarded([&] { root->FindObservation(ZudazDatatypes::TOCLString::CreateWithText(path)); });
  return 0;
}
