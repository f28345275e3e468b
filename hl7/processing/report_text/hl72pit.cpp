/*
 * Turns an ORU message or batch into the numbered lines of a PIT report. Convert loads the text
 * into reader_, CollectDoctorsAndDates then makes one pass over the messages to fill the dates,
 * doctors_ and patientIDs_, and WriteReport prints the header, the index, a WriteMessage block per
 * message and the closing line from them. ConvertToDisplay runs a whole Convert and cuts its part
 * out of the finished text. The members hold the state of the conversion in progress, so one
 * object can serve only one conversion at a time.
 */
#include "hl7/processing/report_text/hl72pit.h"

#include <cmath>
#include <set>
#include <vector>

#include "config/frameworkconfig.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/core/identifiers.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/readers/oruprocess.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/sysutils.h"

namespace {

std::string Initial(const std::string& text) { return text.empty() ? "" : text.substr(0, 1); }

std::string PatientName(IPID* pid) {
  if (!pid || pid->GetPatient_Name_Count() < 1) return ",";
  Ref<IHL7XPN> name = pid->GetPatient_Name(0);
  return name->GetFamilyName() + "," + name->GetGivenName();
}

std::string AddressText(IPID* pid) {
  if (!pid || pid->GetPatient_Address_Count() < 1) return "";
  Ref<IHL7XAD> a = pid->GetPatient_Address(0);
  // The separators go in whether or not the parts are filled. An address with four empty parts
  // therefore trims down to ",", which the next line turns into an empty text so that WriteMessage
  // prints "Not supplied".
  const std::string text = Trim(a->GetStreetAddress() + ", " + a->GetCity() + " " + a->GetState() + " " + a->GetPostCode());
  return text == "," ? "" : text;
}

// The home telephone of PID-13. Without any entry the look-up would only
// add an empty one, which gives no text: it is skipped.
std::string PhoneText(IPID* pid) {
  // pid is used unchecked because WriteMessage has already returned when there is no PID.
  if (pid->GetPhone_Number_Home_Count() < 1) return "";
  Ref<IHL7XTN> xtn = pid->GetPhone_Number_Home_List()->GetItemOfType(2);
  return Trim(xtn->GetPhoneNumber()).empty() ? "" : xtn->GetAreaCode() + " " + xtn->GetPhoneNumber();
}


// Gives the age in the largest unit that is not zero. 400 days give "Y1"; 200 days give "Y0" and
// then 200 / 30.4375 = 6.57, so "M6"; 20 days pass through "Y0" and "M0" to "D20". Both source
// texts are tested as well as the dates passed in, because WriteMessage puts the current time in
// place of a missing report date and an age must not be counted up to that.
std::string AgeText(const std::string& birth, TDateTime birthDate, TDateTime reportDate, const std::string& report) {
  if (Trim(birth).empty() || Trim(report).empty()) return "";
  const double days = reportDate - birthDate;
  std::string text = "Y" + std::to_string(static_cast<int64_t>(std::trunc(days / 365.25)));
  if (text == "Y0") text = "M" + std::to_string(static_cast<int64_t>(std::trunc(days / 30.4375)));
  if (text == "M0") text = "D" + std::to_string(static_cast<int64_t>(std::trunc(days)));
  return text;
}

// Answers a null reference when PV1 or its consulting doctor is missing; both callers test for it
// before reading.
Ref<IHL7XCN> FirstConsultingDoctor(IPV1* pv1) {
  return pv1 && pv1->GetConsulting_Doctor_Count() > 0 ? pv1->GetConsulting_Doctor(0) : Ref<IHL7XCN>();
}

Ref<IHL7TQ> FirstTiming(IOBR* obr) {
  return obr->GetQuantityTimingCount() > 0 ? obr->GetQuantityTiming(0) : Ref<IHL7TQ>();
}

// WriteReport reads the mode once and hands it down, so all names of one report follow the same
// layout.
int32_t DoctorNameMode() {
  try {
    return GetFrameworkConfig()->GetServerParameters()->GetPITDRNameDisplayMode();
  } catch (const Exception&) {
    return 0;  // no configuration: the default mode
  }
}

}  // namespace

// Modes 4 to 7 put the family name first and all others put it last. Modes 2, 3, 6 and 7 cut the
// given name to its initial, and modes 1, 3, 5 and 7 drop the middle name. For Dr John Alan Smith,
// mode 0 gives "Dr John A Smith", mode 3 "Dr J Smith" and mode 7 "Smith, Dr J". A mode outside 0
// to 7 acts like 0.
std::string PITDoctorName(IHL7XCN* xcn, int32_t mode) {
  const std::string p = xcn->GetPrefix(), g = xcn->GetGivenName(), m = xcn->GetMiddleName(), f = xcn->GetFamilyName();
  std::string text;
  if (mode >= 4 && mode <= 7) {
    text = f + ", " + p + " ";
    text = Trim(text) + " " + (mode >= 6 ? Initial(Trim(g)) : Trim(g)) + " ";
    if (mode == 4 || mode == 6) text = text + " " + Initial(Trim(m));  // two blanks before the middle initial
  } else {
    text = p;
    // Trimming before each part is added removes the blank that a missing part would leave, so
    // without a prefix the text does not gain a double blank further on.
    text = Trim(text) + " " + (mode == 2 || mode == 3 ? Initial(g) : g);
    if (mode != 1 && mode != 3) text = Trim(text) + " " + Initial(m);
    text = Trim(text) + " " + f;
  }
  return Trim(text);
}

THL72PIT::THL72PIT(std::string laboratoryName, int32_t runNumber)
    : laboratoryName_(std::move(laboratoryName)), lines_(std::make_unique<TPITLineFactory>()), runNumber_(runNumber) {}

THL72PIT::~THL72PIT() = default;

void NewHL72PIT(const std::string& laboratoryName, int32_t runNumber, Ref<IHL72PIT>& converter) {
  converter = Ref<IHL72PIT>(new THL72PIT(laboratoryName, runNumber));
}

// The object is meant for the cumulative argument of Convert; WriteMessage reads its codes, column
// limit and date range.
Ref<ICumulativeSpecification> THL72PIT::NewCumulativeSpecification() {
  return Ref<ICumulativeSpecification>(new TCumulativeSpecification);
}

// A run number of -1 stands for "take it from the file header's control ID". If there is no
// header, or its ID is not a number, the run is 1.
int32_t THL72PIT::RunNumber() const {
  int32_t n = runNumber_;
  if (n == -1 && (!fileHeader_ || !TryStrToInt(fileHeader_->GetControl_ID(), n))) n = 1;
  // The remainder keeps the sign of n, hence the second step: -5 becomes 9995 and 12345 becomes
  // 2345. Taking the remainder before adding also keeps the sum from overflowing for a large n.
  return ((n % 10000) + 10000) % 10000;  // any number, negative ones too, prints in four digits
}

// Needs a loaded reader_ and must run before WriteReport. It resets each member it fills, so
// nothing of an earlier conversion shows up in the next report.
void THL72PIT::CollectDoctorsAndDates() {
  earliest_ = latest_ = kUnsetDateTime;
  doctors_ = Ref<IXCNDecoder>(new TXCNDecoder);
  int32_t doctors = 0;
  std::set<std::string> seen;
  patientIDs_.clear();
  // Read once, so that all messages without a usable status date share the same fallback time.
  const TDateTime now = Clock();
  for (int32_t i = 0; i < reader_->GetMessageCount(); ++i) {
    Ref<IMESSAGE_ORU> oru = reader_->GetORU(i);
    Ref<IOBR> obr = oru->GetOBR();
    // The first PID-3 entry of each kind, as a look-up by kind finds it.
    TPatientIDs ids;
    bool reference = false, medicare = false;
    Ref<IPID> pid = oru->GetPID();
    for (int32_t k = 0; pid && k < pid->GetInternal_ID_Count(); ++k) {
      Ref<IHL7CX> cx = pid->GetInternal_ID(k);
      const TCXType kind = GetCXType(cx.get());
      // The flags, not the texts, record that an entry was found. A first entry with an empty
      // number therefore still wins over a later one of the same kind.
      if (kind == cxOtherSurgeryReference && !reference) ids.YourReference = cx->GetIDNumber(), reference = true;
      if (kind == cxMedicare && !medicare) ids.Medicare = cx->GetIDNumber(), medicare = true;
    }
    ids.PatientName = PatientName(pid.get());
    if (obr) {
      ids.LabReference = obr->GetFillerField1()->GetValues()->Values("LN");
      ids.Test = obr->GetUniversal_Service_ID()->GetText();
    }
    // One entry is added per message even when its PID or OBR is missing, because WriteReport uses
    // the message number as the index into this vector.
    patientIDs_.push_back(ids);
    const TDateTime d = HL7DateTimeToDateTimeDef(obr ? obr->GetResult_Status_Date() : "", now);
    // The unset value marks that no message has been counted yet, so the first one sets both ends
    // of the range and later ones can only widen it.
    if (earliest_ == kUnsetDateTime || earliest_ > d) earliest_ = d;
    if (latest_ == kUnsetDateTime || latest_ < d) latest_ = d;
    Ref<IHL7XCN> doctor = FirstConsultingDoctor(oru->GetPV1().get());
    // insert reports true only for an ID number not met before, so each doctor is listed once, in
    // order of first appearance. The index grows only when a doctor is added, which leaves no gaps
    // in the list.
    if (doctor && !doctor->GetIDNumber().empty() && seen.insert(doctor->GetIDNumber()).second)
      doctors_->SetItem(doctors++, doctor.get());
  }
}

void THL72PIT::Convert(const std::string& message, const std::string& surgeryCode, ICumulativeSpecification* cumulative,
                       bool rerun, std::string& pitText, std::string& pitFileName) {
  // Both outputs are cleared before anything else, so a text without messages answers with two
  // empty strings instead of the caller's old contents.
  pitText.clear();
  pitFileName.clear();
  surgeryCode_ = surgeryCode;
  rerun_ = rerun ? "Rerun" : "";
  reader_ = Ref<IProcessORU>(static_cast<IProcessORU*>(new TdmORUProcess));
  reader_->LoadFromText(message);
  const int32_t count = reader_->GetMessageCount();
  if (count == 0) return;
  fileHeader_ = reader_->GetFHS();
  const std::string fileName = fileHeader_->GetName_ID();
  // A header name such as "RESULTS.HL7" gives "RESULTS.PIT". Without a name, the control ID of the
  // first message is used, which exists because an empty batch has already returned.
  pitFileName = !fileName.empty() ? ChangeFileExt(fileName, ".PIT")
                                  : reader_->GetORU(0)->GetMSH()->GetMessage_Control_ID() + ".PIT";
  TStringBuffer out(message.size() + 1024, 4096);
  TPITWriter pit(out);
  CollectDoctorsAndDates();
  Ref<IMESSAGE_RESULT> result;
  // Cumulative lines are limited to a report of exactly one message that also offers
  // IMESSAGE_RESULT. In other cases WriteReport gets null for both arguments and the report is
  // written without them.
  if (count == 1 && cumulative) result = Supports<IMESSAGE_RESULT>(reader_->GetORU(0));
  WriteReport(pit, result ? cumulative : nullptr, result.get());
  pitText = out.GetText();
}

void THL72PIT::WriteReport(TPITWriter& pit, ICumulativeSpecification* cumulative, IMESSAGE_RESULT* result) {
  const TDateTime now = Clock();
  const std::string run = IntToStr(RunNumber());
  const int32_t mode = DoctorNameMode();
  pit.Line("001", " " + FitToWidth(laboratoryName_, 58) + " " + FitToWidth("07", 2) + " " + "01/07/1996");
  pit.Line("002", "   ");
  const TDateTime created = HL7DateTimeToDateTimeDef(fileHeader_->GetCreation_Date(), now);
  pit.Line("003", FitToWidth(" Report Run Number: " + FitToWidth(run, 4), 25) +
                      "Created:   " + FormatDateOrBlank(created) + "     at    " + FormatTimeOrBlank(created));
  pit.Line("004", " Surgery: " + FitToWidth(surgeryCode_, 5) + "  Reports: " + FormatDateOrBlank(earliest_) + " " +
                      FormatTimeOrBlank(earliest_) + "  to  " + FormatDateOrBlank(latest_) + " " +
                      FormatTimeOrBlank(latest_) + "  " + FitToWidth(rerun_, 5));
  pit.Dashes("009");
  // The decoder filled by CollectDoctorsAndDates is read back through its list interface; if it
  // does not offer one, the loop writes no doctor lines.
  Ref<IHL7XCNList> doctors = Supports<IHL7XCNList>(doctors_);
  for (int32_t i = 0; doctors && i < doctors->GetCount(); ++i) {
    Ref<IHL7XCN> doctor = doctors->GetItem(i);
    pit.Line("010",
             " " + FitToWidth(PITDoctorName(doctor.get(), mode), 32) + std::string(13, ' ') + doctor->GetIDNumber());
  }
  pit.Dashes("019");
  pit.Line("020", " Your Ref.   Patient Name                   Lab Ref.        Test");
  const int32_t count = reader_->GetMessageCount();
  // The index covers every message of the batch, including one for which WriteMessage writes no
  // block because its PID or OBR is missing.
  for (const TPatientIDs& ids : patientIDs_) {
    pit.Line("021", " " + FitToWidth(ids.YourReference, 11) + " " + FitToWidth(ids.PatientName, 31) +
                        FitToWidth(ids.LabReference, 12) + std::string(4, ' ') + ids.Test);
  }
  pit.Dashes("029");
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMESSAGE_ORU> oru = reader_->GetORU(i);
    WriteMessage(pit, oru.get(), patientIDs_[static_cast<size_t>(i)], cumulative, result, mode);
  }
  pit.Line("999", FitToWidth(" END OF LISTING - Run Number:", 29) + FitToWidth(run, 4) + "  " + FormatDateOrBlank(now) +
                      "  " + FormatTimeOrBlank(now));
}

// Writes one message's block in rising line numbers. ConvertToDisplay finds the block by its "100"
// line and stops at "390" or "399", so a change to these numbers must be made there too.
void THL72PIT::WriteMessage(TPITWriter& pit, IMESSAGE_ORU* oru, const TPatientIDs& ids,
                            ICumulativeSpecification* cumulative, IMESSAGE_RESULT* result, int32_t mode) {
  const TDateTime now = Clock();
  Ref<IPID> pid = oru->GetPID();
  Ref<IOBR> obr = oru->GetOBR();
  Ref<IPV1> pv1 = oru->GetPV1();
  if (!pid || !obr) return;  // the map requires both; nothing to write without them
  // ids holds what the index lines read of this message's PID and OBR.
  pit.Line("100", " Start Patient  :      " + FitToWidth(ids.PatientName, 32));
  const std::string address = AddressText(pid.get());
  pit.Line("101", std::string(23, ' ') + FitToWidth(address.empty() ? "Not supplied" : address, 53));
  const std::string birth = pid->GetDate_Of_Birth();
  const TDateTime birthDate = HL7DateTimeToDateTime(birth);
  const std::string reported = obr->GetResult_Status_Date();
  const TDateTime reportedDate = HL7DateTimeToDateTimeDef(reported, now);
  pit.Line("104", "                       Birthdate: " + FormatDateOrBlank(birthDate) +
                      "    Age: " + FitToWidth(AgeText(birth, birthDate, reportedDate, reported), 4) +
                      "   Sex: " + FitToWidth(pid->GetSex(), 1));
  pit.Line("105", "                       Telephone: " + FitToWidth(PhoneText(pid.get()), 16));
  pit.Line("109", "   ");
  pit.Line("110", " Your Reference :      " + FitToWidth(ids.YourReference, 11));
  pit.Line("111",
           " " + FitToWidth("ZV ", 3) + " Reference  :      " + obr->GetFiller_Order_No()->GetEntityIdentifier());
  const std::string& medicare = ids.Medicare;
  // A blank Medicare number is replaced by the PID's SSN field.
  pit.Line("112", " Medicare Number:      " + FitToWidth(Trim(medicare).empty() ? pid->GetSSN_Number() : medicare, 10));
  Ref<IHL7XCN> interpreter = obr->GetPrincipalResultInterpreter()->GetName();
  // When the ID number is a provider identifier, the line shows the given and family name fields
  // and leaves the ID out. Otherwise it shows the composed name followed by the ID number.
  if (IsProviderIdentifier(interpreter->GetIDNumber())) {
    pit.Line("115", " Phone Enquiries:      " + FitToWidth(interpreter->GetGivenName(), 32) + " " +
                        FitToWidth(interpreter->GetFamilyName(), 12));
  } else {
    pit.Line("115", " Phone Enquiries:      " +
                        FitToWidth(XCNToDisplayText(interpreter.get(), false, true, true, false, false), 32) + " " +
                        FitToWidth(interpreter->GetIDNumber(), 12));
  }
  pit.Line("119", "   ");
  Ref<IHL7XCN> ordering = obr->GetOrderingProviderCount() > 0 ? obr->GetOrderingProvider(0) : Ref<IHL7XCN>();
  const std::string orderingID = ordering ? ordering->GetIDNumber() : "";
  if (ordering) {
    const std::string name = PITDoctorName(ordering.get(), mode);
    if (!name.empty()) pit.Line("121", " Referred by    :      " + FitToWidth(name, 32));
  }
  for (int32_t j = 0; j < obr->GetResultCopiesToCount(); ++j) {
    Ref<IHL7XCN> copy = obr->GetResultCopiesTo(j);
    // A copy to the ordering doctor is not listed again: with "1234567A" as the orderer, a copy to
    // "1234567A" is skipped. The number "0000000Y" is exempt, so doctors who carry it are listed
    // even when the orderer has it too.
    if (copy->GetIDNumber() == orderingID && orderingID != "0000000Y") continue;
    const std::string name = PITDoctorName(copy.get(), mode);
    if (!name.empty()) pit.Line("122", " Copy to        :      " + FitToWidth(name, 32));
  }
  if (Ref<IHL7XCN> addressee = FirstConsultingDoctor(pv1.get())) {
    const std::string name = PITDoctorName(addressee.get(), mode);
    if (!name.empty())
      pit.Line("123", " Addressee      :      " + FitToWidth(name, 32) + "  " + addressee->GetIDNumber());
  }
  pit.Line("129", "   ");
  pit.Line("200", " Start of Result:");
  pit.Line("201", " Specimen       :      " + obr->GetSpecimenSource()->GetSpecimenSourceName()->GetText());
  Ref<IHL7TQ> timing = FirstTiming(obr.get());
  const std::string observed = obr->GetObservation_Date();
  // The start date of the first timing entry counts as the request date; when it is absent or
  // blank, the observation date stands in.
  const std::string requested = timing && !Trim(timing->GetStartDate()).empty() ? timing->GetStartDate() : observed;
  pit.Line("203", " Requested      :      " + FormatDateOrBlank(HL7DateTimeToDateTimeDef(requested, now)));
  const TDateTime collected = HL7DateTimeToDateTimeDef(observed, now);
  pit.Line("204", " Collected      :      " + FormatDateOrBlank(collected) + "  " + FormatDateTime("hh:nn", collected));
  pit.Line("205", " Name of Test   :      " + FitToWidth(ids.Test, 53));
  pit.Line("206",
           " Reported       :      " + FormatDateOrBlank(reportedDate) + "  " + FormatDateTime("hh:nn", reportedDate));
  // Only the indicator "V1" gives "Y"; a message without PV1 prints "N".
  pit.Line("207", std::string(" Confidential   :      ") + (pv1 && pv1->GetVIP_Indicator() == "V1" ? "Y" : "N"));
  const std::string priority = timing ? timing->GetPriority() : "";
  const std::string category = priority == "S" ? "U" : priority == "R" ? "R" : "";
  if (!category.empty()) pit.Line("208", " Test Category  :      " + FitToWidth(category, 1));
  pit.Line("209", "   ");
  const TOBXSegments segments = OBXSegments(oru);  // read once for the walks below
  TOBXFieldList fields = OBXFields(segments);
  const std::string normal = Trim(lines_->NormalFlag(fields));
  if (!normal.empty()) pit.Line("210", " Normal Result  :      " + normal);
  pit.Line("299", "   ");
  WriteResultLines(pit, obr.get(), fields);
  // These lines go straight into the writer's buffer, after the message's own results and before
  // the closing lines. A SeriesFormatter set by the owner takes precedence over the standard one.
  if (cumulative && result) {
    Ref<IHL7SeriesFormatter> series;
    if (SeriesFormatter) {
      series = SeriesFormatter();
    } else {
      NewSeriesFormatter(series);
    }
    Ref<IHL7CEList> codes = cumulative->GetCodes();
    series->CumulativePITLines(result, codes.get(), cumulative->GetMaxColumns(), cumulative->GetStartDate(),
                               cumulative->GetEndDate(), pit.Buffer());
  }
  pit.Line("309", "   ");
  pit.Line("319", "   ");
  pit.Line("390", " End of Report  :");
  pit.Dashes("399");
}

// The last OBX decides the form. If it has a PIT code, its value is taken as finished report lines
// and the other OBX segments are not written here; otherwise lines_ formats all the fields. The
// early return for an empty list is what makes back() valid.
void THL72PIT::WriteResultLines(TPITWriter& pit, IOBR* obr, TOBXFieldList& fields) {
  if (fields.empty()) return;
  TOBXFields& last = fields.back();
  pit.Section([&](TPITWriter& section) {
    if (!last.OBX() || !IsPITCode(last.Code())) {
      lines_->WriteResults(fields, obr, section);
      return;
    }
    // A result that carries its own report lines: those of the result section.
    bool ok = false;
    const std::string text = last.Value(ok);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      section.CodedLine(std::string_view(text).substr(start, end - start), {"301", "309", "311", "319"});
      // Treats a CR LF pair as one line end, while a single CR or LF also ends a line. In "A\r\nB"
      // the end moves from 1 to 2 and the next line starts at 3. Two separate breaks in a row give
      // an empty line, and a break at the very end adds none.
      if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
      start = end + 1;
    }
  });
}

void THL72PIT::ConvertToDisplay(const std::string& message, ICumulativeSpecification* cumulative,
                                std::string& displayText) {
  std::string text, fileName;
  Convert(message, "xxx", cumulative, false, text, fileName);
  displayText.clear();
  bool inside = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Steps over the CR LF. After a last line without one, start lies beyond the text and the loop
    // ends.
    start = end + 2;
    // rfind with position 0 compares only the start of the line, so a "100" further inside a line
    // does not count.
    if (!inside && line.rfind("100", 0) == 0) inside = true;
    if (!inside) continue;
    displayText += line + "\r\n";
    // The closing line has already been copied when the loop ends at it.
    if (line.rfind("390", 0) == 0 || line.rfind("399", 0) == 0) break;
  }
}
