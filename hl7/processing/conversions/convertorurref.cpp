/*
 * Appends one referral to the translator strictly in output order: MSH, RF1, two PRD, PID, ORC,
 * each OBR followed by its OBX, and PV1 last. ConvertText only parses and picks the result;
 * Convert does the writing. RF1 and the referring provider are read from the first order before
 * the closing loop starts moving the source's order and observation indexes, which a caller finds
 * changed afterwards.
 */
#include "hl7/processing/conversions/convertorurref.h"

#include <cstdint>

#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/report_text/textutils.h"
#include "hl7/processing/segmentwriting.h"
#include "hl7/typed/hl7types.h"
#include "hl7/typed/segmentcopies.h"
#include "platform/sysutils.h"

namespace {

// PRD-2 and PRD-7 from a provider's name; nothing for none.
void WriteProvider(IPRD* prd, IHL7XCN* name) {
  if (!name) return;
  Ref<IHL7XPN> person = prd->GetProvider_Name(0);
  person->SetFamilyName(name->GetFamilyName());
  person->SetGivenName(name->GetGivenName());
  person->SetMiddleName(name->GetMiddleName());
  person->SetPrefix(name->GetPrefix());
  Ref<IHL7PRD_ID> id = prd->GetProvider_Identifiers(0);
  const std::string number = name->GetIDNumber();
  id->SetID_Number(number);
  // Only the yes or no of GetProviderIDKind picks the type; the kind it fills in is not read. A
  // type is written for an empty number as well.
  uint8_t kind = 0;
  id->SetType_of_ID_Number(GetProviderIDKind(number, kind) ? "AUSHICPR" : "AUSPKIKEY");
}

void WriteRF1(IRF1* rf1, IOBR* obr) {
  hl7write::SetCode(rf1->GetReferral_Status().get(), "P", "Pending", "HL70283");
  const std::string priority = obr->GetQuantityTiming(0)->GetPriority();
  Ref<IHL7CE> code = rf1->GetReferral_Priority();
  // The comparison is exact, and whatever is neither "S" nor "A", an empty priority included, goes
  // out as Routine.
  if (priority == "S")
    hl7write::SetCode(code.get(), "S", "Stat", "HL70280");
  else if (priority == "A")
    hl7write::SetCode(code.get(), "A", "ASAP", "HL70280");
  else
    hl7write::SetCode(code.get(), "R", "Routine", "HL70280");
  // The service's text decides, not its code, and a match anywhere in it is enough: "Cardiology
  // Referral" gives GRF with two dispositions, "Full blood count" gives SEU with one.
  const bool referral = LowerCase(obr->GetUniversal_Service_ID()->GetText()).find("referral") != std::string::npos;
  if (referral) {
    hl7write::SetCode(rf1->GetReferral_Type().get(), "GRF", "General Referral", "HL70281");
    hl7write::SetCode(rf1->GetReferral_Disposition(0).get(), "WR", "Send written report", "HL70282");
    hl7write::SetCode(rf1->GetReferral_Disposition(1).get(), "RP", "Return patient after evaluation", "HL70282");
  } else {
    hl7write::SetCode(rf1->GetReferral_Type().get(), "SEU", "Shared EHR Update", "HL70281");
    hl7write::SetCode(rf1->GetReferral_Disposition(0).get(), "UHR", "Update Health Record", "HL70282");
  }
  Ref<IHL7EI> origin = rf1->GetOriginating_Referral_Identifier();
  AssignEI(obr->GetFiller_Order_No().get(), origin.get());
  // An order without a filler number gets a fresh GUID, so converting the same text twice then
  // gives two different identifiers.
  if (origin->GetEntityIdentifier().empty()) origin->SetEntityIdentifier(NewGUIDText());
  // Comes after the copy so that the identifier is issued under this site's name, whichever system
  // numbered the order.
  AssignHDFromInterface(GetHL7Registrar()->GetSiteHD().get(), origin.get());
  rf1->SetEffective_Date(obr->GetObservation_Date());
  rf1->SetProcess_Date(obr->GetResult_Status_Date());
  Ref<IHL7CE> reason = rf1->GetReferral_Reason(0);
  reason->SetIdentifier("O");
  reason->SetNameOfCodingSystem("HL70336");
}

}  // namespace

void THL7ConvertORU_REF::ConvertText(const std::string& text, THL7Translator& translator, bool stopAtSignature) {
  Ref<IMESSAGE_ORX> orx;
  NewORXHandler(text, orx);
  Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 0);
  Convert(result.get(), translator, stopAtSignature);
}

void THL7ConvertORU_REF::Convert(IMESSAGE_RESULT* source, THL7Translator& translator, bool stopAtSignature) {
  source->SetOBRIndex(0);
  Ref<IOBR> first = source->GetOBR();
  // Raised before the first Append, so a source without an order leaves translator as it was.
  if (!first) E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Invalid OBR Index");

  Ref<IMSH> msh = hl7write::Append<IMSH>(translator, "MSH");
  AssignMSH(source->GetMSH().get(), msh.get());
  // The copied header still describes a result, so type, trigger event and version are overwritten
  // after AssignMSH; the other way round the copy would undo them.
  msh->GetMessage_Type()->SetMessageType("REF");
  msh->GetMessage_Type()->SetTriggerEvent("I12");
  msh->GetVersionID()->GetInternational_VersionID()->SetIdentifier("AS4700.6");

  WriteRF1(hl7write::Append<IRF1>(translator, "RF1").get(), first.get());

  Ref<IPRD> referring = hl7write::Append<IPRD>(translator, "PRD");
  hl7write::SetCode(referring->GetRole(0).get(), "RP", "Referring provider", "HL71155");
  WriteProvider(referring.get(), first->GetPrincipalResultInterpreter()->GetName().get());

  // Without a visit the recipient keeps its two roles alone: there is no
  // consulting doctor to name.
  Ref<IPRD> recipient = hl7write::Append<IPRD>(translator, "PRD");
  hl7write::SetCode(recipient->GetRole(0).get(), "CP", "Consulting provider", "HL71155");
  hl7write::SetCode(recipient->GetRole(1).get(), "IR", "Intended Recipient", "HL71155");
  // Read once and used twice: its first consulting doctor names the recipient here, and the
  // segment itself is appended at the very end.
  Ref<IPV1> pv1 = source->GetPV1Count() > 0 ? source->GetPV1() : Ref<IPV1>();
  if (pv1) WriteProvider(recipient.get(), pv1->GetConsulting_Doctor(0).get());

  Ref<IPID> pid = hl7write::Append<IPID>(translator, "PID");
  AssignPID(source->GetPID().get(), pid.get());

  Ref<IORC> orc = hl7write::Append<IORC>(translator, "ORC");
  // A result without an ORC still gets one, carrying at least the first order's filler number, so
  // that the order stays identifiable.
  if (source->GetORCCount() < 1) {
    AssignEI(first->GetFiller_Order_No().get(), orc->GetFiller_Order_Number().get());
  } else {
    AssignORC(source->GetORC().get(), orc.get());
  }
  // Set after both branches because AssignORC may bring in the source's own order control.
  orc->SetOrder_Control("LI");

  const int32_t orders = source->GetOBRCount();
  for (int32_t k = 0; k < orders; ++k) {
    // The order must be selected first: GetOBR, GetOBXCount and SetOBXIndex below all work on the
    // selected order.
    source->SetOBRIndex(k);
    Ref<IOBR> obr = As<IOBR>(translator.AddSegmentFrom("OBR", source->GetOBR().get()));
    // Orders are renumbered from 1 whatever set IDs they came with; observations keep theirs.
    obr->SetSet_ID(std::to_string(k + 1));
    const int32_t observations = source->GetOBXCount();
    for (int32_t j = 0; j < observations; ++j) {
      source->SetOBXIndex(j);
      Ref<IOBX> obx = source->GetOBX();
      // Drops the marker and whatever follows it in this order only; the outer loop goes on. With
      // the marker second of three observations, just the first is copied.
      if (stopAtSignature && obx->GetObservation_Identifier()->GetIdentifier() == "SIGNATURE_HEADER") break;
      translator.AddSegmentFrom("OBX", obx.get());
    }
  }

  if (pv1) translator.AddSegmentFrom("PV1", pv1.get());
}
