// The conversions between referrals and results, the signature remover and
// the acknowledgement builder over any HL7 text. Only the family's
// exceptions (Exception and its classes) may come out; a conversion that
// succeeded wrote its frame (a failed one leaves what it appended).
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/processing/conversions/convertorurref.h"
#include "hl7/processing/conversions/convertreforu.h"
#include "hl7/processing/conversions/orupusher.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

// What a conversion that succeeded wrote opens with the segment it must.
void Opens(const std::string& text, const char* id) {
  FUZZ_CHECK(text.rfind(id, 0) == 0, std::string("written text does not open with ") + id + ":\n" + text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Guarded([&] {
    Ref<IConvertREF_ORU> converter;
    NewConvertREF_ORU(converter);
    std::string oru;
    converter->ConvertText(text, oru);
    Opens(oru, "FHS");
  });
  Guarded([&] {
    THL7ComboBase out(nullptr);
    THL7ConvertORU_REF::ConvertText(text, *out.GetHL7Decoder(), true);
    Opens(out.GetMessageText(), "MSH");
  });
  Guarded([&] {
    THL7ComboBase source(nullptr);
    source.SetMessageText(text);
    Ref<IRemoveSignature> remover;
    NewRemoveSignature(remover);
    std::string stripped, evaluated;
    remover->EvaluateText(*source.GetHL7Decoder(), evaluated);
    remover->RemoveSignatureText(*source.GetHL7Decoder(), stripped);
  });
  Guarded([&] {
    TdmORUPusher pusher(nullptr);
    std::string ack;
    pusher.BuildAcknowledgement(text, "202401021030", 0, ack);
    if (!ack.empty()) Opens(ack, "FHS");
  });
  return 0;
}
