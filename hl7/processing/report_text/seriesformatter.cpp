/*
 * Lays out a patient's earlier results as a table, either from the reply to a history query or
 * from observations the caller already holds. For a query, Query leaves the reply in reply_,
 * LoadReply adds its order groups to matrix_, and the matrix renders plain text or PIT lines. Each
 * public formatting call clears matrix_ first, and because the calls share these two members, one
 * formatter can't serve two of them at the same time.
 */
#include "hl7/processing/report_text/seriesformatter.h"

#include <exception>

#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/requests/hl7inthread.h"
#include "hl7/segments/textcodecs.h"

void NewSeriesFormatter(Ref<IHL7SeriesFormatter>& formatter) {
  formatter = Ref<IHL7SeriesFormatter>(new THL7SeriesFormatter);
}

// Runs the request at once and sets reply only on success. An exception while it runs counts as no
// answer.
bool GraphDataQuery(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
                    const std::string& endDate, std::string& reply) {
  Ref<TGraphDataRetrieve> request(new TGraphDataRetrieve(1, pid, codes, maxColumns, startDate, endDate));
  try {
    if (!request->ExecuteNow()) return false;
  } catch (const std::exception&) {
    return false;
  }
  reply = request->GetReplyText();
  return true;
}

bool THL7SeriesFormatter::Query(IPID* pid, IHL7CEList* codes, int32_t maxColumns, const std::string& startDate,
                                const std::string& endDate) {
  // Cleared first, so a failed query can't leave an earlier patient's reply behind.
  reply_.clear();
  if (!query_) return false;
  std::string reply;
  if (!query_(pid, codes, maxColumns, startDate, endDate, reply) || reply.empty()) return false;
  reply_ = reply;
  return true;
}

bool THL7SeriesFormatter::LoadReply(const std::string& reply, IMESSAGE_RESULT* current, IHL7CEList* codes) {
  Ref<IMESSAGE_ORX> orx;
  NewORXHandler(reply, orx);
  // The message and the PID are selected before the order groups are counted and read.
  orx->SelectMessage(0);
  orx->SetPIDIndex(0);
  const int32_t groups = orx->GetOBRCount();
  // Returns before current is added, so a reply without groups produces no table even when there
  // is a current result.
  if (groups < 1) return false;
  for (int32_t i = 0; i < groups; ++i) matrix_.AddGroup(orx->GetResult(0, 0, i).get(), i, codes);
  // The current result takes the index after the last prior one: with three groups in the reply it
  // is number 3.
  if (current) matrix_.AddGroup(current, groups, codes);
  matrix_.SetReversed(false);
  return true;
}

std::string THL7SeriesFormatter::PriorResultsText(IPID* pid, IHL7CEList* codes, int32_t maxColumns,
                                                  const std::string& startDate, const std::string& endDate) {
  // This text is the answer whenever the query or the loading of its reply fails.
  std::string text = kNoPriorResults;
  matrix_.Clear();
  if (Query(pid, codes, maxColumns, startDate, endDate) && LoadReply(reply_, nullptr, codes))
    text = matrix_.PlainTable(maxColumns);
  return text;
}

std::string THL7SeriesFormatter::PriorResultsForCodes(IReportPatientContext* context, IInterfaceList* codedValues,
                                                      int32_t maxColumns, const std::string& endDate) {
  // The list starts with this entry, so the query gets a list with content even when codedValues
  // is null or holds nothing usable.
  Ref<IHL7CEList> codes(static_cast<IHL7CEList*>(new TCEDecoder("DUMMY^^LN")));
  for (int32_t i = 0; codedValues && i < codedValues->Count(); ++i) {
    Ref<IReportCodedValue> value = Supports<IReportCodedValue>(codedValues->Get(i));
    if (!value) continue;
    // Set through the value, so codes holding separators stay one value each.
    Ref<IHL7CEList> one(static_cast<IHL7CEList*>(new TCEDecoder("^")));
    Ref<IHL7CE> ce = one->GetItem(0);
    ce->SetIdentifier(value->GetCode());
    ce->SetNameOfCodingSystem(value->GetCodingSystem());
    codes->Add(ce.get());
  }
  Ref<IPID> pid = context ? context->GetPID() : Ref<IPID>();
  return PriorResultsText(pid.get(), codes.get(), maxColumns, "", endDate);
}

std::string THL7SeriesFormatter::FormatObservations(IInterfaceList* observations) {
  matrix_.Clear();
  int32_t count = 0;
  for (int32_t i = 0; observations && i < observations->Count(); ++i) {
    Ref<IReportObservation> observation = Supports<IReportObservation>(observations->Get(i));
    if (!observation) continue;
    if (Ref<IOBX> obx = observation->GetOBX()) {
      matrix_.AddObservation(obx.get());
      ++count;
    }
  }
  // The number of observations added serves as the column limit; null entries and those without an
  // OBX don't count.
  return matrix_.PlainTable(count);
}

// Appends nothing when there are no prior results, where PriorResultsText would return its fixed
// text. current must not be null, as its PID is read straight away.
void THL7SeriesFormatter::CumulativePITLines(IMESSAGE_RESULT* current, IHL7CEList* codes, int32_t maxColumns,
                                             const std::string& startDate, const std::string& endDate,
                                             TStringBuffer& buffer) {
  matrix_.Clear();
  Ref<IPID> pid = current->GetPID();
  if (Query(pid.get(), codes, maxColumns, startDate, endDate) && LoadReply(reply_, current, codes))
    buffer.Append(matrix_.PITLines(maxColumns));
}
