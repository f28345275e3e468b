/*
 * Decides whether coded elements carry the same code by comparing (code, system) pairs, where
 * either the primary or the alternate pair may match. CESharesCode and the list test built on it
 * compare exactly; CEHasCode, the loose form of CEMatchesCE and IsArchetypeOBX go through
 * TCEParts, which ignores case and can also accept the system's local code from HashToLocalCode,
 * so changing that fold changes which codes match. GetOBXArchetypeName and IsOBXMarkerCode look at
 * the observation's codes or value type first and raise EIntfCastError when the first value does
 * not fit them.
 */
#include "hl7/core/hl7matching.h"

#include <cstdint>
#include <cstdio>

#include "hl7/core/defaultvalues.h"
#include "hl7/typed/hl7compare.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

namespace {

// The coding system of the European record-exchange entries.
constexpr const char* kEN13606System = "EN 13606";

bool PairIs(const std::string& code, const std::string& system, const std::string& wantCode,
            const std::string& wantSystem) {
  return code == wantCode && system == wantSystem;
}

// A coded element's parts, each read from the message at most once: the
// result writers test every OBX code against several codes.
class TCEParts {
 public:
  // Both codes are read now since HasCode needs them at once, the systems at first need. The
  // pointer is borrowed: the element must outlive this object.
  explicit TCEParts(IHL7CE* ce) : ce_(ce), id_(ce->GetIdentifier()), alt_(ce->GetAlternateIdentifier()) {}

  const std::string& AltSystem() {
    if (!altSystemRead_) altSystem_ = ce_->GetNameOfAlternateCodingSystem(), altSystemRead_ = true;
    return altSystem_;
  }
  // CEHasCodeInSystem's rule: either pair, ignoring case; with retry the
  // system's local code too.
  bool HasCode(const std::string& code, const std::string& system, bool retry) {
    const bool idMatches = SameText(id_, code), altMatches = SameText(alt_, code);
    // Codes come first: an element with neither code costs no read of its systems.
    if (!idMatches && !altMatches) return false;
    if (idMatches && SameText(System(), system)) return true;
    if (altMatches && SameText(AltSystem(), system)) return true;
    if (!retry) return false;
    // Just the wanted system is folded; an element whose system is plain "L" does not match when
    // the fold of "L" is asked for.
    const std::string local = HashToLocalCode(system);
    return (idMatches && SameText(System(), local)) || (altMatches && SameText(AltSystem(), local));
  }

 private:
  const std::string& System() {
    if (!systemRead_) system_ = ce_->GetNameOfCodingSystem(), systemRead_ = true;
    return system_;
  }

  IHL7CE* ce_;
  std::string id_, alt_, system_, altSystem_;
  bool systemRead_ = false, altSystemRead_ = false;
};

}  // namespace

bool CESharesCode(IHL7CE* a, IHL7CE* b) {
  const std::string aId = a->GetIdentifier(), aSys = a->GetNameOfCodingSystem();
  const std::string aAlt = a->GetAlternateIdentifier(), aAltSys = a->GetNameOfAlternateCodingSystem();
  const std::string bId = b->GetIdentifier(), bSys = b->GetNameOfCodingSystem();
  const std::string bAlt = b->GetAlternateIdentifier(), bAltSys = b->GetNameOfAlternateCodingSystem();
  // Primary pairs are compared even when empty, whereas an alternate pair takes part only with a
  // code in it; otherwise two elements without alternates would match on their empty pairs.
  if (PairIs(aId, aSys, bId, bSys)) return true;
  if (!bAlt.empty() && PairIs(aId, aSys, bAlt, bAltSys)) return true;
  if (!aAlt.empty() && PairIs(aAlt, aAltSys, bId, bSys)) return true;
  return !aAlt.empty() && PairIs(aAlt, aAltSys, bAlt, bAltSys);
}

bool CEHasCodeInSystem(IHL7CE* ce, const std::string& code, const std::string& system, bool retry) {
  return TCEParts(ce).HasCode(code, system, retry);
}

bool CEHasCode(const std::string& code, const std::string& system, IHL7CE* ce, bool retry) {
  return CEHasCodeInSystem(ce, code, system, retry);
}

bool CEMatchesCE(IHL7CE* a, IHL7CE* b, bool exact) {
  if (exact)
    return a->GetIdentifier() == b->GetIdentifier() && a->GetText() == b->GetText() &&
           a->GetNameOfCodingSystem() == b->GetNameOfCodingSystem() &&
           a->GetAlternateIdentifier() == b->GetAlternateIdentifier() &&
           a->GetAlternateText() == b->GetAlternateText() &&
           a->GetNameOfAlternateCodingSystem() == b->GetNameOfAlternateCodingSystem();
  // Not symmetric: it is A's system that is folded on retry, so B may carry the local form of it
  // but not the reverse. An empty code is skipped, as it would match an empty code in B.
  const std::string id = a->GetIdentifier();
  if (!id.empty() && CEHasCode(id, a->GetNameOfCodingSystem(), b, true)) return true;
  const std::string alt = a->GetAlternateIdentifier();
  return !alt.empty() && CEHasCode(alt, a->GetNameOfAlternateCodingSystem(), b, true);
}

bool CEListContains(IHL7CE* ce, IHL7CEList* list) {
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (CESharesCode(ce, list->GetItem(i).get())) return true;
  return false;
}

bool HDListContains(IHL7HD* hd, IHL7HDList* list) {
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (IsSameHD(hd, list->GetItem(i).get())) return true;
  return false;
}

bool XCNListHasID(const std::string& id, IHL7XCNList* list) {
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (SameText(list->GetItem(i)->GetIDNumber(), id)) return true;
  return false;
}

bool IsPITCode(IHL7CE* ce) {
  const std::string system = ce->GetNameOfCodingSystem();
  return SameText(system, "PIT") || (SameText(ce->GetIdentifier(), "PIT") && SameText(system, "AUSPDI"));
}

bool IsRTFDisplayCode(IHL7CE* ce) {
  return SameText(ce->GetIdentifier(), "RTF") && SameText(ce->GetNameOfCodingSystem(), "AUSPDI");
}

bool IsReportCode(IHL7CE* ce) {
  // The PIT and report tests over one reading of each part.
  const std::string system = ce->GetNameOfCodingSystem();
  // Any code of "AUSPDI" in this spelling is enough. Another spelling, such as "auspdi", is left
  // to the test below, which also asks for the identifier "PIT".
  if (system == "AUSPDI" || SameText(system, "PIT")) return true;
  const std::string id = ce->GetIdentifier();
  return (SameText(id, "PIT") && SameText(system, "AUSPDI")) || (SameText(id, "REPORT") && SameText(system, "LN"));
}

bool IsCodedValueType(const std::string& valueType) {
  return valueType == "CE" || valueType == "CWE" || valueType == "CNE" || valueType == "CF";
}

bool IsArchetypeOBX(IOBX* obx) {
  // Held for the whole routine because parts keeps only the bare pointer.
  const Ref<IHL7CE> ce = obx->GetObservation_Identifier();
  TCEParts parts(ce.get());
  return parts.HasCode("ARCHETYPE", "L", true) || parts.AltSystem() == "ARCHETYPE" ||
         parts.HasCode("ENTRY", kEN13606System, true);
}

std::string GetOBXArchetypeName(IOBX* obx) {
  const Ref<IHL7CE> ce = obx->GetObservation_Identifier();
  // The name has three places, tried in this order: the identifier of the first value, the pointer
  // of an "RP" value, the alternate coding system of the observation itself.
  if (ce->GetAlternateIdentifier() == "ARCHETYPE") {
    const Ref<IHL7CE> value = As<IHL7CE>(obx->GetObservationValue(0));
    if (!value) throw EIntfCastError("Interface not supported");
    return value->GetIdentifier();
  }
  if (obx->GetValue_Type() == "RP") {
    const Ref<IHL7RP> value = As<IHL7RP>(obx->GetObservationValue(0));
    if (!value) throw EIntfCastError("Interface not supported");
    return value->GetPointer();
  }
  return ce->GetNameOfAlternateCodingSystem();
}

bool IsOBXMarkerCode(IOBX* obx) {
  // The code may stand in either position of the value, whatever its coding system; another value
  // type, "CWE" included, gives false without a look at the value.
  if (obx->GetValue_Type() != "CE") return false;
  const Ref<IHL7CE> value = As<IHL7CE>(obx->GetObservationValue(0));
  if (!value) throw EIntfCastError("Interface not supported");
  const std::string id = value->GetIdentifier(), alt = value->GetAlternateIdentifier();
  return id == "103764000" || alt == "103764000" || id == "28491007" || alt == "28491007";
}

bool MatchesSnomedCode31874001(IHL7CE* ce) {
  const Ref<IHL7CE> code = Ref<IHL7CE>(new TDefaultCE("31874001", {}, "SNOMED-CT"));
  return CESharesCode(code.get(), ce);
}

TCXType ClassifyCX(IHL7CX* cx) { return GetCXType(cx); }

std::string HashToLocalCode(const std::string& text) {
  if (text.empty()) return {};
  // "L" has length 1 and the block 0x4C, so the fold is (1 << 1) ^ 0x4C = 0x4E and the result
  // "99A-000000000000004E".
  uint64_t hash = text.size();
  for (size_t start = 0; start < text.size(); start += 8) {
    // Bytes are packed low byte first by shifts, so the machine's byte order does not matter; the
    // cast to unsigned char keeps a byte of 0x80 or more from spreading its sign into the higher
    // bits.
    uint64_t block = 0;
    for (size_t k = 0; k < 8 && start + k < text.size(); ++k)
      block |= static_cast<uint64_t>(static_cast<unsigned char>(text[start + k])) << (8 * k);
    hash = (hash << 1) ^ block;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(hash));
  return "99A-" + std::string(digits);
}
