/*
 * Rebuilds or edits outgoing HL7 messages, one modifier per step. Most modifiers share the frame
 * in TRebuildingModifier::Modify: it clears the modifier's own output, hands the source to
 * ModifyMessage message by message, carries the batch headers and trailers over, and then points
 * the caller's translator at the output, so the next step reads what this one wrote. The PIT text
 * modifiers near the end change OBX-5 in the translator they are given and leave the pointer
 * alone.
 */
#include "hl7/processing/modifiers/rebuilding.h"

#include <functional>

#include "config/frameworkconfig.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/restoreonexit.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/processing/conversions/convertorurref.h"
#include "hl7/processing/conversions/convertreforu.h"
#include "hl7/processing/report_text/hl72pit.h"
#include "hl7/processing/requests/hl7combo.h"
#include "hl7/processing/conversions/orupusher.h"
#include "hl7/typed/hl7types.h"
#include "platform/datetime.h"
#include "platform/sysutils.h"

namespace {

Ref<IOBX> AppendOBX(THL7Translator& translator) {
  return As<IOBX>(translator.GetSegment(translator.AddSegment("OBX")));
}

void CopySegment(THL7MsgTranslator& source, int32_t index, THL7Translator& dest) {
  dest.AddSegmentFrom(source.GetSegmentName(index), source.GetSegment(index).get());
}

// Copies what the source shows at the moment: one message while IndividualMessages is on,
// otherwise the whole batch with its headers and trailers.
void CopyAll(THL7MsgTranslator& source, THL7Translator& dest) {
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) CopySegment(source, i, dest);
}

// An ORU message with event R01 gives "ORU^R01". Callers compare the result with ==, so case
// counts here, unlike in IsSegment.
std::string TypeAndEvent(IMSH* msh) {
  Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
  return type->GetMessageType() + "^" + type->GetTriggerEvent();
}

bool IsSegment(THL7Translator& translator, int32_t index, const char* id) {
  return SameText(translator.GetSegmentName(index), id);
}

// Repetition 1 of OBX-5 as plain text; empty when the value is not text.
std::string PlainValue(IOBX* obx) {
  Ref<IHL7SimpleTypes> value = Supports<IHL7SimpleTypes>(obx->GetObservationValue(0));
  return value ? value->GetSimpleTypeValue(false) : std::string();
}

// Needs an OBX-5 that holds text. Callers either check that with Supports first or set OBX-2 to a
// text type such as FT before they write, since OBX-2 decides the data type of OBX-5.
void SetPlainValue(IOBX* obx, const std::string& text) {
  As<IHL7SimpleTypes>(obx->GetObservationValue(0))->SetSimpleTypeValue(text);
}

// Text data as Base64 of type "TX", subtype "Octet-stream".
void SetEDValue(IOBX* obx, const std::string& text) {
  constexpr uint8_t kText = 8, kOctetStream = 8, kBase64 = 2;
  As<IHL7ED>(obx->GetObservationValue(0))->LoadFromString(text, kText, kOctetStream, kBase64);
}

void SetCode(IHL7CE* ce, const char* id, const char* text, const char* system) {
  ce->SetIdentifier(id);
  ce->SetText(text);
  ce->SetNameOfCodingSystem(system);
}

void Log(const std::string& caption, const std::string& text) {
  try {
    GetFramework()->GetLog()->Log(3, caption, text);
  } catch (const EFrameworkShutdown&) {
    // Nothing to log to once the framework has gone.
  }
}

void LogException(const std::exception& e, const std::string& location) {
  try {
    GetFramework()->GetLog()->LogException(&e, location);
  } catch (const EFrameworkShutdown&) {
  }
}

// Ends every line with CR LF, the last one included: "A\r\nB" split and joined again comes back as
// "A\r\nB\r\n".
std::string JoinLines(const TStringList& lines) {
  std::string text;
  for (int32_t i = 0; i < lines.Count(); ++i) text += lines[i] + "\r\n";
  return text;
}

// f on the current message, or on every message in turn (IndividualMessages
// on while it runs).
void ForEachMessage(THL7Translator& translator, bool currentMessageOnly, const std::function<void()>& f) {
  auto* messages = dynamic_cast<THL7MsgTranslator*>(&translator);
  if (currentMessageOnly || !messages) {
    f();
    return;
  }
  // Puts the switch back even when f throws. The current message is not put back by this function.
  const TRestoreOnExit individual([messages](bool v) { messages->SetIndividualMessages(v); },
                                  messages->GetIndividualMessages(), true);
  const int32_t count = messages->GetMessageCount();
  for (int32_t i = 0; i < count; ++i) {
    messages->SetCurrentMessage(i);
    f();
  }
}

// The PIT display of a result: the message's last segment, an OBX coded as
// PIT with a text value, in a message that opens with an ORU^R01 header.
Ref<IOBX> LastPITDisplay(THL7Translator& translator) {
  const int32_t count = translator.GetSegmentCount();
  // The count test comes first, so that an empty view is never asked for segment 0 and the header
  // and the OBX can't be the same segment. A view that starts with FHS does not qualify.
  if (count < 2 || !IsSegment(translator, 0, "MSH") || !IsSegment(translator, count - 1, "OBX")) return {};
  Ref<IMSH> msh = Supports<IMSH>(translator.GetSegment(0));
  if (!msh || TypeAndEvent(msh.get()) != "ORU^R01") return {};
  Ref<IOBX> obx = Supports<IOBX>(translator.GetSegment(count - 1));
  if (!obx || !IsPITCode(obx->GetObservation_Identifier().get())) return {};
  // Lets callers use PlainValue and SetPlainValue on the result without a further check.
  if (!Supports<IHL7SimpleTypes>(obx->GetObservationValue(0))) return {};
  return obx;
}

THL7MsgTranslator& MessageTranslator(THL7Translator* translator) {
  auto* messages = dynamic_cast<THL7MsgTranslator*>(translator);
  if (!messages) throw EIntfCastError("The modifier needs a message translator");
  return *messages;
}

}  // namespace

// ---- The rebuilding frame ------------------------------------------------

void TRebuildingModifier::Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) {
  // A step that is switched off leaves the translator pointing at the source, so the chain goes on
  // with the message as it was.
  if (!Runs()) return;
  THL7MsgTranslator& source = MessageTranslator(translator);
  // The incoming translator must not be this object's own output, which is emptied here before
  // anything is read.
  output_->Clear();
  THL7MsgTranslator& dest = *output_->GetHL7Decoder();
  // A step that sees the whole batch copies its headers and trailers itself.
  const bool framed = !currentMessageOnly || source.GetIndividualMessages();
  if (Ref<IFHS> fhs = framed ? source.GetFHS() : Ref<IFHS>()) {
    dest.AddSegmentFrom("FHS", fhs.get());
    if (Ref<IBHS> bhs = source.GetBHS()) dest.AddSegmentFrom("BHS", bhs.get());
  }
  if (currentMessageOnly) {
    ModifyMessage(source, dest);
  } else {
    source.SetIndividualMessages(true);
    try {
      const int32_t count = source.GetMessageCount();
      for (int32_t i = 0; i < count; ++i) {
        source.SetCurrentMessage(i);
        ModifyMessage(source, dest);
      }
    } catch (...) {
      // The conversions leave the source showing the whole message again,
      // whatever happens.
      if (ResetsIndividualMessages()) source.SetIndividualMessages(false);
      // The caller's translator still points at the source, as it is redirected only at the very
      // end.
      throw;
    }
    // When ResetsIndividualMessages is false, the source is left showing single messages, with the
    // last one current.
    if (ResetsIndividualMessages()) source.SetIndividualMessages(false);
  }
  if (framed) {
    if (Ref<IBTS> bts = source.GetBTS()) dest.AddSegmentFrom("BTS", bts.get());
    if (Ref<IFTS> fts = source.GetFTS()) dest.AddSegmentFrom("FTS", fts.get());
  }
  // The output belongs to this modifier and holds this result until its next Modify or its
  // destruction, so the object must outlive the use of the pointer.
  translator = &dest;
}

// ---- TAddPITDisplay ------------------------------------------------------

TAddPITDisplay::TAddPITDisplay() : TRebuildingModifier(std::make_unique<THL7Combo>(nullptr)) {}

// Copies the message and ends it with one OBX that holds the PIT text of the whole source.
// Messages other than ORU^R01 and RSD^R01 pass through unchanged.
void TAddPITDisplay::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  bool result = false;
  int32_t copied = 0;
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    if (IsSegment(source, i, "MSH")) {
      const std::string kind = TypeAndEvent(As<IMSH>(source.GetSegment(i)).get());
      result = kind == "ORU^R01" || kind == "RSD^R01";
    }
    if (!result || !IsSegment(source, i, "OBX")) {
      CopySegment(source, i, dest);
      continue;
    }
    // The report observations give way to the PIT display, unless exactly
    // one observation stands before them.
    Ref<IOBX> obx = As<IOBX>(source.GetSegment(i));
    // With one result and two report observations, the first report is kept and raises copied to
    // 2, so the second is dropped. A report that comes first meets copied at 0 and is dropped too.
    if (IsReportCode(obx->GetObservation_Identifier().get()) && copied != 1) continue;
    CopySegment(source, i, dest);
    ++copied;
  }
  if (!result) return;
  try {
    // Taken from the source, not from dest, so the report observations left out above still reach
    // the conversion.
    const std::string text = source.GetMessageText();
    Ref<IHL72PIT> pit;
    NewHL72PIT("Quendrix", -1, pit);
    std::string pitText, fileName;
    pit->Convert(text, "xxx", nullptr, false, pitText, fileName);
    // Added only after Convert has succeeded; if that throws, the error is logged and the message
    // goes out without a PIT display.
    Ref<IOBX> display = AppendOBX(dest);
    display->SetValue_Type("FT");
    display->SetSet_ID(std::to_string(copied + 1));
    display->GetObservation_Identifier()->SetNameOfCodingSystem("PIT");
    display->SetObserv_Results_Status("F");
    SetPlainValue(display.get(), pitText);
  } catch (const std::exception& e) {
    LogException(e, "TAddPITDisplay.AddPITSegment");
  }
}

// ---- TPITAndACKinMessage -------------------------------------------------

TPITAndACKinMessage::TPITAndACKinMessage() : TRebuildingModifier(std::make_unique<THL7Combo>(nullptr)) {}

// Builds a new message and copies no segment: the source's full text is turned into the PIT report
// of the first OBX, and an acknowledgement built from the same text goes into the second.
void TPITAndACKinMessage::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  const std::string text = source.GetMessageText();
  Ref<IHL72PIT> pit;
  NewHL72PIT("Quendrix", -1, pit);
  std::string pitText, fileName;
  pit->Convert(text, "ZVPIT", nullptr, false, pitText, fileName);
  std::string ack;
  {
    TdmORUPusher pusher(nullptr);
    pusher.BuildAcknowledgement(text, DateTimeToHL7DateTime(4, false, Now()), 2, ack);
  }

  Ref<IMSH> msh = As<IMSH>(dest.GetSegment(dest.AddSegment("MSH")));
  msh->GetMessage_Type()->SetMessageType("ORU");
  msh->GetMessage_Type()->SetTriggerEvent("PIT");

  Ref<IOBR> obr = As<IOBR>(dest.GetSegment(dest.AddSegment("OBR")));
  Ref<IHL7EI> filler = obr->GetFiller_Order_No();
  // Convert also returns a file name, which becomes the order number; the site's own HD fills the
  // rest of OBR-3.
  filler->SetEntityIdentifier(fileName);
  AssignHDFromInterface(GetHL7Registrar()->GetSiteHD().get(), filler.get());
  SetCode(obr->GetUniversal_Service_ID().get(), "PIT", "PIT Version of Messages", "L");
  obr->SetSet_ID("1");
  obr->SetRequested_Date(NowToHL7DateTime(5, true));

  Ref<IOBX> report = AppendOBX(dest);
  report->SetSet_ID("1");
  report->SetValue_Type("ED");
  report->GetObservation_Identifier()->SetNameOfCodingSystem("PIT");
  // The digest is of the PIT text itself, not of the Base64 form stored below.
  report->GetObservation_Identifier()->SetText(MD5HexLower(pitText));
  report->SetObserv_Results_Status("F");
  SetEDValue(report.get(), pitText);

  Ref<IOBX> acknowledgement = AppendOBX(dest);
  acknowledgement->SetSet_ID("2");
  acknowledgement->SetValue_Type("ED");
  acknowledgement->SetObserv_Results_Status("F");
  SetCode(acknowledgement->GetObservation_Identifier().get(), "ACK", "HL7 ACK", "L");
  SetEDValue(acknowledgement.get(), ack);
}

// ---- TReplaceSignatureWithEvaluation ------------------------------------

TReplaceSignatureWithEvaluation::TReplaceSignatureWithEvaluation()
    : TRebuildingModifier(std::make_unique<THL7Combo>(nullptr)) {}

void TReplaceSignatureWithEvaluation::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  Ref<IRemoveSignature> remover;
  NewRemoveSignature(remover);
  // Evaluate has to fill dest itself, as nothing is copied here.
  remover->Evaluate(source, dest);
}

// ---- TRemoveRTFDisplaySegment -------------------------------------------

TRemoveRTFDisplaySegment::TRemoveRTFDisplaySegment() : TRebuildingModifier(std::make_unique<THL7Combo>(nullptr)) {}

bool TRemoveRTFDisplaySegment::Runs() { return GetFrameworkConfig()->GetGeneralConfig()->GetStripRTFDisplay(); }

// The first OBX under each MSH is always kept, even when it is the RTF display, so a message whose
// only observation is RTF doesn't lose it. Given a result followed by RTF, the RTF segment goes.
void TRemoveRTFDisplaySegment::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  bool result = false, firstOBX = true;
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    if (IsSegment(source, i, "MSH")) {
      result = TypeAndEvent(As<IMSH>(source.GetSegment(i)).get()) == "ORU^R01";
      firstOBX = true;
    }
    if (IsSegment(source, i, "OBX")) {
      const bool first = firstOBX;
      firstOBX = false;
      if (result && !first &&
          IsRTFDisplayCode(As<IOBX>(source.GetSegment(i))->GetObservation_Identifier().get()))
        continue;
    }
    CopySegment(source, i, dest);
  }
}

// ---- TUseRTFDisplaySegment ----------------------------------------------

TUseRTFDisplaySegment::TUseRTFDisplaySegment() : TRebuildingModifier(std::make_unique<THL7Combo>(nullptr)) {}

bool TUseRTFDisplaySegment::Runs() {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  return config->GetGeneralConfig()->GetUseRTFDisplay() && !config->GetServerParameters()->GetConvertToPIT();
}

void TUseRTFDisplaySegment::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  std::string rtf;
  const int32_t count = source.GetSegmentCount();
  // In an ORU message MSH comes first and an OBX follows its OBR, so the earliest place for one is
  // index 2.
  for (int32_t i = 2; i < count; ++i) {
    if (!IsSegment(source, i, "OBX")) continue;
    Ref<IOBX> obx = As<IOBX>(source.GetSegment(i));
    if (!IsRTFDisplayCode(obx->GetObservation_Identifier().get())) continue;
    if (obx->GetValue_Type() == "ED") {
      // Drops the text of an earlier RTF segment, so the last one wins even when it yields no
      // data; the message is then copied unchanged.
      rtf.clear();
      if (Ref<IHL7ED> ed = Supports<IHL7ED>(obx->GetObservationValue(0))) ed->GetDecodedData(rtf);
    } else {
      rtf = PlainValue(obx.get());
    }
  }
  if (rtf.empty()) {
    CopyAll(source, dest);
    return;
  }
  // All observations go, results as well as RTF, and the single display is appended after the last
  // remaining segment.
  for (int32_t i = 0; i < count; ++i)
    if (!IsSegment(source, i, "OBX")) CopySegment(source, i, dest);
  Ref<IOBX> display = AppendOBX(dest);
  display->SetSet_ID("1");
  display->GetObservation_Identifier()->SetIdentifier("RTF");
  display->GetObservation_Identifier()->SetNameOfCodingSystem("AUSPDI");
  display->SetValue_Type("FT");
  display->SetObserv_Results_Status("F");
  // With BADRTF the text is stored as it is: the receiver reads the RTF
  // without escapes.
  Ref<IHL7Message> message = dest.GetMessageIntf();
  const bool raw = GetFrameworkConfig()->GetGeneralConfig()->GetBadRTF() || message->GetRawValues();
  // Must stay in scope until the value is written. With BADRTF on and raw values off, raw is on
  // for that write and off again when the function returns.
  const TRestoreOnExit restore([message](bool v) { message->SetRawValues(v); }, message->GetRawValues(), raw);
  SetPlainValue(display.get(), rtf);
}

// ---- TConvertREF2ORU ----------------------------------------------------

TConvertREF2ORU::TConvertREF2ORU() : TRebuildingModifier(std::make_unique<THL7ComboBase>(nullptr)) {}

void TConvertREF2ORU::Modify(THL7Translator*& translator, bool currentMessageOnly, std::string& text) {
  Log("About to run Conversion to ORU if needed", "");
  TRebuildingModifier::Modify(translator, currentMessageOnly, text);
}

void TConvertREF2ORU::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  bool referral = false;
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count && !referral; ++i)
    if (IsSegment(source, i, "MSH")) referral = TypeAndEvent(As<IMSH>(source.GetSegment(i)).get()) == "REF^I12";
  if (!referral) {
    CopyAll(source, dest);
    return;
  }
  const std::string text = source.GetMessageText();
  Log("About to convert this message to ORU", text);
  Ref<IConvertREF_ORU> converter;
  NewConvertREF_ORU(converter);
  // The converter writes through Output() and not dest, so nothing is copied on this path.
  converter->ConvertBatch(text, Output(), false);
}

// ---- TConvertClinicalORU2REF --------------------------------------------

TConvertClinicalORU2REF::TConvertClinicalORU2REF() : TRebuildingModifier(std::make_unique<THL7ComboBase>(nullptr)) {}

// The first OBR under an ORU^R01 header whose section is PHY or empty decides for the whole view,
// which is then converted in one go. With sections LAB and then empty, the second OBR triggers it.
void TConvertClinicalORU2REF::ModifyMessage(THL7MsgTranslator& source, THL7MsgTranslator& dest) {
  bool result = false;
  const int32_t count = source.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    if (IsSegment(source, i, "MSH")) result = TypeAndEvent(As<IMSH>(source.GetSegment(i)).get()) == "ORU^R01";
    if (!result || !IsSegment(source, i, "OBR")) continue;
    Ref<IOBR> obr = As<IOBR>(source.GetSegment(i));
    const std::string section = obr->GetDiagnostic_Serv_Sect_ID();
    if (section != "PHY" && !section.empty()) continue;
    // Set on the source before its text is read, so that the converter sees PHY in place of an
    // empty section. The source keeps the change.
    obr->SetDiagnostic_Serv_Sect_ID("PHY");
    THL7ConvertORU_REF::ConvertText(source.GetMessageText(), dest, true);
    return;
  }
  CopyAll(source, dest);
}

// ---- The in-place PIT display modifiers ---------------------------------

void TExpandPITDisplayToFullPIT::Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) {
  THL7Translator& messages = *translator;
  ForEachMessage(messages, currentMessageOnly, [&messages] {
    Ref<IOBX> obx = LastPITDisplay(messages);
    if (!obx || PlainValue(obx.get()).rfind("001", 0) == 0) return;
    Ref<IMSH> msh = As<IMSH>(messages.GetSegment(0));
    Ref<IHL72PIT> pit;
    NewHL72PIT(HDToDisplayName(msh->GetSending_Facility().get()), -1, pit);
    std::string pitText, fileName;
    pit->Convert(messages.GetMessageText(), "", nullptr, false, pitText, fileName);
    SetPlainValue(obx.get(), pitText);
  });
}

// Inserts the line before the first line numbered above 110, so 001, 100, 121 becomes 001, 100,
// 110, 121. With no higher number nothing is inserted.
std::string AddLine110(const std::string& pit) {
  // This search can't see a 110 on the first line, as no line break precedes it; the loop stops on
  // that case.
  if (pit.find("\r\n110 ") != std::string::npos) return pit;
  TStringList lines;
  lines.SetText(pit);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    int32_t number = -1;
    // Text lines and empty lines give -1 and are passed over; substr(0, 3) is valid on an empty
    // string.
    if (!TryStrToInt(lines[i].substr(0, 3), number)) number = -1;
    if (number == 110) break;
    if (number > 110) {
      lines.Insert(i, "110 Your Reference :");
      break;
    }
  }
  return JoinLines(lines);
}

void TAddLine110ToPIT::Modify(THL7Translator*& translator, bool currentMessageOnly, std::string&) {
  THL7Translator& messages = *translator;
  ForEachMessage(messages, currentMessageOnly, [&messages] {
    Ref<IOBX> obx = LastPITDisplay(messages);
    if (!obx) return;
    const std::string value = PlainValue(obx.get());
    const std::string changed = AddLine110(value);
    // Writes only on a difference. JoinLines adds a missing final line break, so that alone counts
    // as one.
    if (changed != value) SetPlainValue(obx.get(), changed);
  });
}

// The whole line is replaced, with its text: "309 abc" becomes "301 ". The number of lines stays
// the same.
std::string FixPITBlankLines(const std::string& pit) {
  TStringList lines;
  lines.SetText(pit);
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (lines[i].rfind("309", 0) == 0 || lines[i].rfind("319", 0) == 0) lines.Put(i, "301 ");
  return JoinLines(lines);
}

void TFixMDEncapsulatedPITBlankLines::Modify(THL7Translator*& translator, bool, std::string&) {
  if (GetFrameworkConfig()->GetServerParameters()->GetConvertToPIT()) return;
  THL7Translator& messages = *translator;
  const int32_t count = messages.GetSegmentCount();
  // Goes over everything the translator shows and treats each PIT-coded OBX with a text value, not
  // just a closing one as LastPITDisplay does.
  for (int32_t i = 0; i < count; ++i) {
    if (!IsSegment(messages, i, "OBX")) continue;
    Ref<IOBX> obx = As<IOBX>(messages.GetSegment(i));
    if (!IsPITCode(obx->GetObservation_Identifier().get())) continue;
    if (!Supports<IHL7SimpleTypes>(obx->GetObservationValue(0))) continue;
    SetPlainValue(obx.get(), FixPITBlankLines(PlainValue(obx.get())));
  }
}

// Registers the classes defined here, which the presets and the catalogue refer to by name.
void RegisterRebuildingModifiers() {
  RegisterClass<TAddPITDisplay>();
  RegisterClass<TReplaceSignatureWithEvaluation>();
  RegisterClass<TPITAndACKinMessage>();
  RegisterClass<TConvertREF2ORU>();
  RegisterClass<TFixMDEncapsulatedPITBlankLines>();
  RegisterClass<TUseRTFDisplaySegment>();
  RegisterClass<TRemoveRTFDisplaySegment>();
  RegisterClass<TConvertClinicalORU2REF>();
  RegisterClass<TExpandPITDisplayToFullPIT>();
  RegisterClass<TAddLine110ToPIT>();
}
