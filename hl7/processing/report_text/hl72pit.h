#pragma once
// THL72PIT: an ORU^R01 result message (or a batch of them) as a PIT report,
// the line-numbered fixed-layout pathology report text: the header block
// once, a patient and request block per message with its result lines,
// cumulative results for a single message when asked, and a closing line.
//
//   Ref<IHL72PIT> pit;
//   NewHL72PIT("Quendrix", -1, pit);
//   std::string text, fileName;
//   pit->Convert(message, "SURG1", nullptr, false, text, fileName);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/processing/report_text/obxmatrix.h"
#include "hl7/processing/report_text/pitlines.h"
#include "hl7/processing/report_text/pitwriter.h"
#include "hl7/processing/report_text/seriesformatter.h"
#include "hl7/segments/textcodecs.h"
#include "platform/datetime.h"

struct IHL72PIT : IInterface {
  static constexpr TGUID IID = MakeGUID("{8A65F638-6C67-4738-929D-2DF2B86DAD42}");
  using Parent = IInterface;
  virtual void Convert(const std::string& message, const std::string& surgeryCode, ICumulativeSpecification* cumulative,
                       bool rerun, std::string& pitText, std::string& pitFileName) = 0;
  // The patient blocks ("100" to "390") of the report.
  virtual void ConvertToDisplay(const std::string& message, ICumulativeSpecification* cumulative,
                                std::string& displayText) = 0;
  virtual Ref<ICumulativeSpecification> NewCumulativeSpecification() = 0;
};

// A doctor's name in the display mode (0..7) of PIT_DR_NAME_DISPLAY_MODE.
std::string PITDoctorName(IHL7XCN* xcn, int32_t mode);

class THL72PIT : public Implements<TebInterfacedObject, IHL72PIT> {
 public:
  THL72PIT(std::string laboratoryName, int32_t runNumber);
  ~THL72PIT() override;

  void Convert(const std::string& message, const std::string& surgeryCode, ICumulativeSpecification* cumulative,
               bool rerun, std::string& pitText, std::string& pitFileName) override;
  void ConvertToDisplay(const std::string& message, ICumulativeSpecification* cumulative,
                        std::string& displayText) override;
  Ref<ICumulativeSpecification> NewCumulativeSpecification() override;

  // "Now" of the report lines; the system clock unless replaced.
  std::function<TDateTime()> Clock = [] { return Now(); };
  // The series formatter of the cumulative lines (NewSeriesFormatter unless replaced).
  std::function<Ref<IHL7SeriesFormatter>()> SeriesFormatter;

 private:
  // Per message, read once: PID-3's your-reference and Medicare numbers,
  // and the index line's patient name, lab reference and test name.
  struct TPatientIDs {
    std::string YourReference, Medicare;
    std::string PatientName, LabReference, Test;
  };

  void CollectDoctorsAndDates();
  int32_t RunNumber() const;
  void WriteReport(TPITWriter& pit, ICumulativeSpecification* cumulative, IMESSAGE_RESULT* result);
  void WriteMessage(TPITWriter& pit, IMESSAGE_ORU* oru, const TPatientIDs& ids,
                    ICumulativeSpecification* cumulative, IMESSAGE_RESULT* result, int32_t mode);
  void WriteResultLines(TPITWriter& pit, IOBR* obr, TOBXFieldList& fields);

  Ref<IProcessORU> reader_;
  Ref<IFHS> fileHeader_;
  std::string laboratoryName_;
  std::string surgeryCode_;
  TDateTime earliest_ = -30000.0, latest_ = -30000.0;
  std::string rerun_;
  Ref<IXCNDecoder> doctors_;  // the distinct consulting doctors of the batch
  std::vector<TPatientIDs> patientIDs_;  // per message
  std::unique_ptr<TPITLineFactory> lines_;
  int32_t runNumber_;
};

void NewHL72PIT(const std::string& laboratoryName, int32_t runNumber, Ref<IHL72PIT>& converter);
