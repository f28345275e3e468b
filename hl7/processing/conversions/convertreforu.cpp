/*
 * Turns a referral into a result by appending segments front to back: MSH, PID, PV1 where there is
 * something to put in it, one ORC, one OBR, then the observation sections. The text, batch and
 * message entry points only decide on the target and on the file and batch segments around it; all
 * of them end in Convert. One TObservationWriter carries the numbering through the sections, so
 * the order of the Write calls fixes the section numbers. The source is read through history,
 * observation and drug indexes, which must be set before the reads that depend on them.
 */
#include "hl7/processing/conversions/convertreforu.h"

#include <cstdint>
#include <memory>

#include "hl7/core/hl7matching.h"
#include "hl7/processing/readers/refhandler.h"
#include "hl7/processing/report_text/reporttypes.h"
#include "hl7/processing/report_text/textutils.h"
#include "hl7/processing/segmentwriting.h"
#include "hl7/typed/obxcopy.h"
#include "hl7/typed/segmentcopies.h"
#include "platform/sysutils.h"

namespace {

// The place of an item within its section: section 3, item 2 gives "3.2".
std::string SubID(int32_t k, int32_t j) { return std::to_string(k) + "." + std::to_string(j); }

// The counters of one conversion and the observations it writes.
class TObservationWriter {
 public:
  // Keeps a reference, so translator must outlive the writer. One writer serves one whole message;
  // a second one would start the set IDs at 1 again.
  explicit TObservationWriter(THL7Translator& translator) : translator_(translator) {}

  Ref<IOBX> Add(const std::string& valueType, const std::string& subID) {
    Ref<IOBX> obx = hl7write::Append<IOBX>(translator_, "OBX");
    Number(obx.get());
    // Set before a caller asks for the value, since OBX-2 says which data type OBX-5 holds.
    obx->SetValue_Type(valueType);
    obx->SetObservation_SubID(subID);
    return obx;
  }
  // A copy of source, numbered on.
  Ref<IOBX> Copy(IOBX* source) {
    Ref<IOBX> obx = hl7write::Append<IOBX>(translator_, "OBX");
    AssignOBX(source, obx.get());
    // Must follow AssignOBX, which would otherwise put the source's set ID and result status back.
    // The sub-ID is left as copied for the caller to extend.
    Number(obx.get());
    return obx;
  }
  // The next section's heading; answers its section number.
  int32_t Heading(const std::string& id, const std::string& text) {
    // Raised before use, so the first heading written is section 2. A section that is skipped
    // takes no number: without allergies the history is section 2, with them it is section 3.
    ++section_;
    Ref<IOBX> obx = Add("CE", std::to_string(section_));
    Ref<IHL7CE> code = obx->GetObservation_Identifier();
    // Counts the headings written from 0, apart from section_, so the first heading asks for code
    // 0 while its section number is 2.
    code->SetIdentifier(ReportTypeLOINCCode(sectionCode_++));
    code->SetNameOfCodingSystem("LN");
    code->SetAlternateIdentifier("116680003");
    code->SetNameOfAlternateCodingSystem("SNOMED-CT");
    // The section's own id and text are the observation's value; the identifier above only marks
    // the observation as a heading.
    hl7write::SetCode(Coded(obx.get()).get(), id, text, "SNOMED-CT");
    return section_;
  }

  // For observations added with value type "CE"; the text ones go through SetText.
  static Ref<IHL7CE> Coded(IOBX* obx) { return As<IHL7CE>(obx->GetObservationValue(0)); }
  // Serves the ST, NM and TS observations alike: amounts and dates are passed on as the text they
  // came in.
  static void SetText(IOBX* obx, const std::string& text) {
    As<IHL7SimpleTypes>(obx->GetObservationValue(0))->SetSimpleTypeValue(text);
  }

 private:
  void Number(IOBX* obx) {
    // Runs through the whole message without restarting at a section, copied observations
    // included, so set IDs stay unique and in output order.
    obx->SetSet_ID(std::to_string(setID_++));
    obx->SetObserv_Results_Status("F");
  }

  THL7Translator& translator_;
  int32_t setID_ = 1;
  int32_t section_ = 1;
  int32_t sectionCode_ = 0;
};

void WriteAllergies(IMESSAGE_REF* ref, TObservationWriter& out) {
  const int32_t count = ref->GetAL1Count();
  // Leaves before Heading, so an empty list neither writes a heading nor uses up a section number.
  if (count == 0) return;
  const int32_t k = out.Heading("370860007", "Allergies");
  for (int32_t i = 0; i < count; ++i) {
    Ref<IAL1> al1 = ref->GetAL1(i);
    // The list index starts at 0 and the sub-ID at 1: the third allergy of section 2 is "2.3", and
    // its severity below is "2.3.1".
    Ref<IOBX> item = out.Add("ST", SubID(k, i + 1));
    AssignCE(al1->GetAllergy_Code_Mnemonic_Description().get(), item->GetObservation_Identifier().get());
    item->SetDate_Of_Observation(al1->GetIdentification_Date());
    // Only the first reaction is carried over.
    TObservationWriter::SetText(item.get(), al1->GetAllergy_Reaction(0));
    Ref<IOBX> severity = out.Add("ST", SubID(k, i + 1) + ".1");
    hl7write::SetCode(severity->GetObservation_Identifier().get(), kSeverityConceptId, "Severity", "SNOMED-CT");
    TObservationWriter::SetText(severity.get(), al1->GetAllergy_Severity());
  }
}

void WriteHistory(IMESSAGE_REF* ref, TObservationWriter& out) {
  // Written even when there are no history groups, unlike the allergies and medications headings.
  const int32_t k = out.Heading("250171008", "Clinical History and observation Findings");
  const int32_t groups = ref->GetHistoryCount();
  for (int32_t h = 0; h < groups; ++h) {
    // Selects the group that GetOBR, GetOBXCount and SetOBXIndex below refer to.
    ref->SetHistoryIndex(h);
    Ref<IOBR> obr = ref->GetOBR();
    const std::string itemID = SubID(k, h + 1);
    Ref<IOBX> item = out.Add("TS", itemID);
    AssignCE(obr->GetUniversal_Service_ID().get(), item->GetObservation_Identifier().get());
    // The item standing for the group is a time stamp: its identifier is the service, its value
    // the date of the observation.
    TObservationWriter::SetText(item.get(), obr->GetObservation_Date());
    item->SetResponsible_Observer(obr->GetPrincipalResultInterpreter()->GetName().get());
    const int32_t observations = ref->GetOBXCount();
    for (int32_t x = 0; x < observations; ++x) {
      ref->SetOBXIndex(x);
      Ref<IOBX> source = ref->GetOBX();
      // A report marker past the first observation stands for the report
      // itself, which the result does not carry.
      if (x > 0 && IsReportCode(source->GetObservation_Identifier().get())) continue;
      Ref<IOBX> copy = out.Copy(source.get());
      // Copy has left the source's own sub-ID in place, so it can be read from the copy.
      const std::string own = copy->GetObservation_SubID();
      copy->SetObservation_SubID(own.empty() ? itemID : itemID + "." + own);
    }
  }
}

void WriteMedications(IMESSAGE_REF* ref, TObservationWriter& out) {
  const int32_t count = ref->GetDrugCount();
  if (count == 0) return;
  // A hex escape takes in every hex digit that follows it. "R" is none, so the text starts where
  // it seems to; a heading starting with A to F would need the literal split after the escape.
  const int32_t k = out.Heading("161656000", "\x02Regular Medication\x03");
  for (int32_t d = 0; d < count; ++d) {
    ref->SetDrugIndex(d);
    Ref<IRXO> rxo = ref->GetRXO();
    // The start date and the repeat pattern come from the drug's order segment, the code, amount
    // and units from RXO.
    Ref<IORC> orc = ref->GetRXO_ORC();
    Ref<IHL7TQ> timing = orc->GetQuantity();
    Ref<IOBX> item = out.Add("NM", SubID(k, d + 1));
    AssignCE(rxo->GetRequested_Give_Code().get(), item->GetObservation_Identifier().get());
    item->SetDate_Of_Observation(timing->GetStartDate());
    TObservationWriter::SetText(item.get(), rxo->GetRequested_Give_Amount_Minimum());
    AssignCE(rxo->GetRequested_Give_Units().get(), item->GetUnits().get());
    // The directions are a child of the drug's item: the second drug of section 4 is "4.2" and its
    // directions "4.2.1".
    Ref<IOBX> sig = out.Add("ST", SubID(k, d + 1) + ".1");
    hl7write::SetCode(sig->GetObservation_Identifier().get(), "SIG", "Sig", "L");
    TObservationWriter::SetText(sig.get(), timing->GetInterval()->GetRepeatPattern());
  }
}

void WriteReferralDetails(IRF1* rf1, TObservationWriter& out) {
  const int32_t k = out.Heading("3457005", "\x02Referral Info\x03");
  struct TDetail {
    const char* id;
    const char* text;
    Ref<IHL7CE> value;
  };
  // rf1 may be null. The values are then empty references, and the rows are still written, with
  // label and no value.
  const TDetail details[] = {
      {"309012006", "Referral Status", rf1 ? rf1->GetReferral_Status() : Ref<IHL7CE>()},
      {"260870009", "Priority", rf1 ? rf1->GetReferral_Priority() : Ref<IHL7CE>()},
      {"40378004", "Referral reason", rf1 ? rf1->GetReferral_Reason(0) : Ref<IHL7CE>()},
  };
  // The bound has to match the rows of details.
  for (int32_t i = 0; i < 3; ++i) {
    Ref<IOBX> obx = out.Add("CE", SubID(k, i + 1));
    hl7write::SetCode(obx->GetObservation_Identifier().get(), details[i].id, details[i].text, "SNOMED-CT");
    if (details[i].value) AssignCE(details[i].value.get(), TObservationWriter::Coded(obx.get()).get());
  }
}

void WriteUniversalServiceID(IHL7CE* referral, IHL7CE* dest) {
  // Blanks count as no code. A code is copied whole, text included; without one only the text
  // "letter", in any case and with blanks around it, is told apart. "Cardiology" without a code
  // becomes "Referral", and its own text is not kept.
  const bool noCode = Trim(referral->GetIdentifier()).empty();
  if (noCode && SameText(Trim(referral->GetText()), "LETTER")) {
    hl7write::SetCode(dest, "REFCONVERSION", "Letter", "L");
  } else if (!noCode) {
    AssignCE(referral, dest);
  } else {
    hl7write::SetCode(dest, "REFCONVERSION", "Referral", "L");
  }
}

}  // namespace

Ref<IHL7XCN> FindRecipientProvider(IMESSAGE_REF* ref) {
  Ref<IPRD> intended, referredTo, consulting;
  const int32_t count = ref->GetPRDCount();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IPRD> prd = ref->GetPRD(i);
    const int32_t roles = prd->GetRole_Count();
    for (int32_t r = 0; r < roles; ++r) {
      const std::string role = prd->GetRole(r)->GetIdentifier();
      if (role == "IR") {
        intended = prd;
        // Ends the roles of this PRD only. Later PRDs are still read and may replace it, which is
        // how the last one wins.
        break;
      }
      // No break here, since a later role of the same PRD may still be "IR". One PRD can be both
      // referredTo and consulting.
      if (role == "RT") referredTo = prd;
      if (role == "CP") consulting = prd;
    }
  }
  const Ref<IPRD>& chosen = intended ? intended : referredTo ? referredTo : consulting;
  return Supports<IHL7XCN>(chosen);
}

void TConvertREF_ORU::ConvertText(const std::string& text, std::string& result) {
  THL7ComboBase scratch(nullptr);
  ConvertBatch(text, scratch, true);
  // Assigned only once the whole batch is converted, so result keeps its old content when
  // something raises.
  result = scratch.GetMessageText();
}

void TConvertREF_ORU::ConvertBatch(const std::string& text, THL7ComboBase& combo, bool withFileHeaders) {
  THL7MsgTranslator& translator = *combo.GetHL7Decoder();
  // Decided once and kept: after FHS is added the same test would answer no, and the closing
  // segments would be left out. A combo that already has an FHS gets the bare messages.
  const bool headers = withFileHeaders && !translator.GetFHS();
  if (headers) {
    translator.AddSegment("FHS");
    translator.AddSegment("BHS");
  }
  Ref<IMESSAGE_REF_BATCH> batch;
  // The opening segments are already in combo at this point, so text that fails to parse leaves
  // them there.
  NewREFHandler(text, batch);
  const int32_t count = batch->GetMessageCount();
  for (int32_t i = 0; i < count; ++i) {
    batch->SelectMessage(i);
    Ref<IMESSAGE_REF> ref = batch->GetREF();
    // False because the batch as a whole is enclosed, not each message.
    ConvertMessage(ref.get(), combo, false);
  }
  if (headers) {
    translator.AddSegment("BTS");
    translator.AddSegment("FTS");
  }
}

void TConvertREF_ORU::ConvertMessage(IMESSAGE_REF* ref, THL7ComboBase& combo, bool withFileHeaders) {
  THL7MsgTranslator& translator = *combo.GetHL7Decoder();
  // Goes by the flag alone; unlike ConvertBatch it does not look for an FHS already in combo.
  if (withFileHeaders) {
    translator.AddSegment("FHS");
    translator.AddSegment("BHS");
  }
  Convert(ref, translator);
  if (withFileHeaders) {
    translator.AddSegment("BTS");
    translator.AddSegment("FTS");
  }
}

void TConvertREF_ORU::Convert(IMESSAGE_REF* ref, THL7Translator& translator) {
  Ref<IMSH> msh = hl7write::Append<IMSH>(translator, "MSH");
  AssignMSH(ref->GetMSH().get(), msh.get());
  // After the copy, which brings in the referral's own message type.
  msh->GetMessage_Type()->SetMessageType("ORU");
  msh->GetMessage_Type()->SetTriggerEvent("R01");

  Ref<IPID> pid = hl7write::Append<IPID>(translator, "PID");
  AssignPID(ref->GetPID().get(), pid.get());

  Ref<IHL7XCN> recipient = FindRecipientProvider(ref);
  // A visit is copied and its first consulting doctor replaced by the recipient, if there is one.
  // Without a visit a PV1 is made just to name the recipient; with neither, no PV1 is written.
  if (ref->GetPV1Count() > 0) {
    Ref<IPV1> pv1 = hl7write::Append<IPV1>(translator, "PV1");
    AssignPV1(ref->GetPV1().get(), pv1.get());
    if (recipient) AssignXCN(recipient.get(), pv1->GetConsulting_Doctor(0).get());
  } else if (recipient) {
    Ref<IPV1> pv1 = hl7write::Append<IPV1>(translator, "PV1");
    AssignXCN(recipient.get(), pv1->GetConsulting_Doctor(0).get());
  }

  Ref<IRF1> rf1 = ref->GetRF1();
  Ref<IORC> orc = hl7write::Append<IORC>(translator, "ORC");
  orc->SetOrder_Control("RE");
  if (rf1) AssignEI(rf1->GetOriginating_Referral_Identifier().get(), orc->GetFiller_Order_Number().get());
  // Covers both a missing RF1 and one with an empty identifier.
  if (orc->GetFiller_Order_Number()->GetEntityIdentifier().empty())
    orc->GetFiller_Order_Number()->SetEntityIdentifier(NewGUIDText());
  if (rf1) AssignEI(rf1->GetExternal_Referral_Identifier(0).get(), orc->GetPlacer_Order_Number().get());

  Ref<IOBR> obr = hl7write::Append<IOBR>(translator, "OBR");
  // Copied from the ORC, not from RF1, so that a GUID made just above is the same in both
  // segments. This has to stay below the ORC's numbering.
  AssignEI(orc->GetFiller_Order_Number().get(), obr->GetFiller_Order_No().get());
  AssignEI(orc->GetPlacer_Order_Number().get(), obr->GetPlacer_Order_No().get());
  obr->SetSet_ID("1");
  ref->SetHistoryIndex(0);
  WriteUniversalServiceID(ref->GetOBR()->GetUniversal_Service_ID().get(), obr->GetUniversal_Service_ID().get());
  // One date serves all three fields below; without an RF1 they are set empty.
  const std::string effective = rf1 ? rf1->GetEffective_Date() : std::string();
  obr->SetObservation_Date(effective);
  obr->SetResult_Status_Date(effective);
  obr->GetQuantityTiming(0)->SetStartDate(effective);

  const int32_t providers = ref->GetPRDCount();
  for (int32_t i = 0; i < providers; ++i) {
    Ref<IPRD> prd = ref->GetPRD(i);
    Ref<IHL7XCN> person = As<IHL7XCN>(prd);
    // Only the first role counts here, while FindRecipientProvider reads all of them.
    const std::string role = prd->GetRole(0)->GetIdentifier();
    if (role == "CP") {
      // "CP" and "RP" both write this field, so the later PRD decides: with "RP" before "CP" the
      // interpreter is the "CP" provider, and the ordering provider stays the "RP" one.
      AssignXCN(person.get(), obr->GetPrincipalResultInterpreter()->GetName().get());
    } else if (role == "RP") {
      AssignXCN(person.get(), obr->GetOrderingProvider(0).get());
      AssignXCN(person.get(), orc->GetOrdering_Provider().get());
      AssignXCN(person.get(), obr->GetPrincipalResultInterpreter()->GetName().get());
    } else if (!XCNListHasID(person->GetIDNumber(), obr->GetResult_Copies_To_List().get())) {
      // Reached for the remaining roles. The check against the list built so far keeps a provider
      // with several PRDs from being listed once for each.
      obr->AddResultCopiesTo(person.get());
    }
  }

  TObservationWriter out(translator);
  // With allergies and drugs present the sections are 2 allergies, 3 history, 4 medications and 5
  // referral details.
  WriteAllergies(ref, out);
  WriteHistory(ref, out);
  WriteMedications(ref, out);
  WriteReferralDetails(rf1.get(), out);
}

void NewConvertREF_ORU(Ref<IConvertREF_ORU>& converter) {
  converter = Ref<IConvertREF_ORU>(new TConvertREF_ORU);
}
