#pragma once
// THL7SeriesFormatter: fills the cumulative result matrix from prior
// results (a reply to the prior-results query), from the result being
// converted or from observations, and writes it as a plain-text table or
// as PIT "301" lines.
//
//   Ref<IHL7SeriesFormatter> series;
//   NewSeriesFormatter(series);
//   std::string text = series->PriorResultsText(pid, codes, 3, "", "");   // "No prior results" without a reply
//
// The prior-results query is a TGraphDataRetrieve request run at once on
// the calling thread (GraphDataQuery); a TPriorResultsQuery set on the
// formatter replaces it. The engine's values
// reach FormatObservations and PriorResultsForCodes through the narrow
// faces below, which the engine's observation, coded-value and patient
// classes answer.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "hl7/processing/report_text/obxmatrix.h"

// An element of an observation collection: the OBX behind it.
struct IReportObservation : IInterface {
  static constexpr TGUID IID = MakeGUID("{58C7F52F-B6B1-41EF-B3A8-8B55FDF3C6B0}");
  using Parent = IInterface;
  virtual Ref<IOBX> GetOBX() = 0;
};
// An element of a coded-value collection.
struct IReportCodedValue : IInterface {
  static constexpr TGUID IID = MakeGUID("{CBA3733F-22BC-4A5E-9C2F-BE3EA56FADE8}");
  using Parent = IInterface;
  virtual std::string GetCode() = 0;
  virtual std::string GetCodingSystem() = 0;
};
// The patient a query is about.
struct IReportPatientContext : IInterface {
  static constexpr TGUID IID = MakeGUID("{5384B150-494B-487F-BF62-51DB2AF7145D}");
  using Parent = IInterface;
  virtual Ref<IPID> GetPID() = 0;
};

// Sends the prior-results query (message parameter 1; the period goes to
// QRF-2 and QRF-3) and answers true with the reply text, false when there is none.
using TPriorResultsQuery = std::function<bool(IPID* pid, IHL7CEList* codes, int32_t maxColumns,
                                              const std::string& startDate, const std::string& endDate,
                                              std::string& reply)>;

// The default query: TGraphDataRetrieve with message parameter 1 and
// connection mode 0, ExecuteNow; a failed request (unreachable server, a
// refusal) answers false, so the caller shows that there are no prior results.
bool GraphDataQuery(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
                    const std::string& endDate, std::string& reply);

struct IHL7SeriesFormatter : IInterface {
  static constexpr TGUID IID = MakeGUID("{087B93B1-9F29-4F0B-B945-2990526F3EE0}");
  using Parent = IInterface;
  virtual std::string PriorResultsForCodes(IReportPatientContext* context, IInterfaceList* codedValues,
                                           int32_t maxColumns, const std::string& endDate) = 0;
  virtual std::string FormatObservations(IInterfaceList* observations) = 0;
  virtual std::string PriorResultsText(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
                                       const std::string& endDate) = 0;
  virtual void CumulativePITLines(IMESSAGE_RESULT* current, IHL7CEList* codes, int32_t maxColumns,
                                  const std::string& startDate, const std::string& endDate, TStringBuffer& buffer) = 0;
};

inline constexpr char kNoPriorResults[] = "No prior results";

class THL7SeriesFormatter : public Implements<TebInterfacedObject, IHL7SeriesFormatter> {
 public:
  THL7SeriesFormatter() = default;
  explicit THL7SeriesFormatter(Ref<ILOINCNameManager> names) : matrix_(std::move(names)) {}

  std::string PriorResultsForCodes(IReportPatientContext* context, IInterfaceList* codedValues, int32_t maxColumns,
                                   const std::string& endDate) override;
  std::string FormatObservations(IInterfaceList* observations) override;
  std::string PriorResultsText(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
                               const std::string& endDate) override;
  void CumulativePITLines(IMESSAGE_RESULT* current, IHL7CEList* codes, int32_t maxColumns,
                          const std::string& startDate, const std::string& endDate, TStringBuffer& buffer) override;

  void SetPriorResultsQuery(TPriorResultsQuery query) { query_ = std::move(query); }
  TOBXMatrix& Matrix() { return matrix_; }
  // Loads a reply into the matrix (the current result, when given, as the
  // last group); false when the reply has no order group.
  bool LoadReply(const std::string& reply, IMESSAGE_RESULT* current, IHL7CEList* codes);

 private:
  bool Query(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
             const std::string& endDate);

  TPriorResultsQuery query_ = GraphDataQuery;
  std::string reply_;
  TOBXMatrix matrix_;
};

void NewSeriesFormatter(Ref<IHL7SeriesFormatter>& formatter);
