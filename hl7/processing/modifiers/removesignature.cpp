#include "hl7/processing/modifiers/removesignature.h"

#include <mutex>

#include "hl7/core/hl7combobase.h"
#include "platform/sysutils.h"

namespace {

std::mutex gVerifierLock;
Ref<IMessageVerifier> gVerifier;

}  // namespace

void SetMessageVerifier(Ref<IMessageVerifier> verifier) {
  Ref<IMessageVerifier> old;
  std::lock_guard<std::mutex> guard(gVerifierLock);
  old = std::move(gVerifier);  // released after the lock: its end may ask for the verifier
  gVerifier = std::move(verifier);
}

Ref<IMessageVerifier> GetMessageVerifier() {
  std::lock_guard<std::mutex> guard(gVerifierLock);
  return gVerifier;
}

TRemoveSignature::TRemoveSignature() {
  identifiers_.SetCaseSensitive(false);
  identifiers_.SetSorted(true);
  for (const char* id :
       {"ZV_SIGNATURE_V1", "ZV_SIGNATURE_V2", "AUSETAV1", "AUSMD5HASH", "AUSSHA1HASH", "SIGNATURE_HEADER"})
    identifiers_.Add(id);
}

bool TRemoveSignature::IsSignatureOBX(IInterface* segment) {
  Ref<IOBX> obx = Supports<IOBX>(segment);
  if (!obx) return false;
  int32_t index = 0;
  return identifiers_.Find(obx->GetObservation_Identifier()->GetIdentifier(), index);
}

bool TRemoveSignature::HasSignature(THL7MsgTranslator& source) {
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i)
    if (SameText(source.GetSegmentName(i), "OBX") && IsSignatureOBX(source.GetSegment(i).get())) return true;
  return false;
}

void TRemoveSignature::StripSignature(THL7MsgTranslator& source, THL7Translator& dest, bool currentMessageOnly,
                                      std::string& lastSetID, bool& found) {
  lastSetID.clear();
  if (!currentMessageOnly) source.SetIndividualMessages(false);
  found = HasSignature(source);
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = source.GetSegmentName(i);
    Ref<IInterface> segment = source.GetSegment(i);
    const bool obx = SameText(name, "OBX");
    if (found && obx && IsSignatureOBX(segment.get())) continue;
    dest.AddSegmentFrom(name, segment.get());
    if (found && obx)
      if (Ref<IOBX> copied = Supports<IOBX>(segment)) lastSetID = copied->GetSet_ID();
  }
}

void TRemoveSignature::RemoveSignatureText(THL7MsgTranslator& translator, std::string& text) {
  translator.SetIndividualMessages(false);
  if (!HasSignature(translator)) {
    text = translator.GetMessageIntf()->GetHL7MessageString();
    return;
  }
  THL7ComboBase scratch(nullptr);
  std::string lastSetID;
  bool found = false;
  StripSignature(translator, *scratch.GetHL7Decoder(), false, lastSetID, found);
  text = scratch.GetMessageText();
}

void TRemoveSignature::EvaluateText(THL7MsgTranslator& translator, std::string& text) {
  THL7ComboBase scratch(nullptr);
  Evaluate(translator, *scratch.GetHL7Decoder());
  text = scratch.GetMessageText();
}

void TRemoveSignature::Evaluate(THL7MsgTranslator& source, THL7Translator& dest) {
  Ref<IMessageVerifier> verifier = GetMessageVerifier();
  const bool available = verifier && verifier->IsPKIAvailable();
  bool verified = false;
  std::string signer;
  if (available) verified = verifier->VerifyMessage(source, signer);
  std::string lastSetID;
  bool found = false;
  StripSignature(source, dest, true, lastSetID, found);
  if (!found) return;
  Ref<IOBX> obx = As<IOBX>(dest.GetSegment(dest.AddSegment("OBX")));
  obx->SetValue_Type("ST");
  int32_t last = 0;
  if (!TryStrToInt(lastSetID, last)) last = 0;
  obx->SetSet_ID(std::to_string(static_cast<int64_t>(last) + 1));
  Ref<IHL7CE> code = obx->GetObservation_Identifier();
  auto setCode = [&code] {
    code->SetIdentifier("ZV_INTEGRITY_EVALUATION");
    code->SetText("Quendrix Integrity Evaluation");
    code->SetNameOfCodingSystem("L");
  };
  Ref<IHL7SimpleTypes> value = As<IHL7SimpleTypes>(obx->GetObservationValue(0));
  if (available) {
    setCode();
    value->SetSimpleTypeValue(verified ? signer + " - Passed" : signer + " Failed!!");
    obx->SetAbnormalFlag(0, verified ? "" : "---");
  } else {
    value->SetSimpleTypeValue("PKI Not Available - Signature not evaluated");
    setCode();
    obx->SetAbnormalFlag(0, "---");
  }
  obx->SetObserv_Results_Status("F");
}

void NewRemoveSignature(Ref<IRemoveSignature>& remover) { remover = Ref<IRemoveSignature>(new TRemoveSignature); }
