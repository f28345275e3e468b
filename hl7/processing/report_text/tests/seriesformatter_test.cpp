// The series formatter: "No prior results" without a reply or without
// order groups, prior results with the current result as the newest
// column, the query's parameters, and observations given by the engine.
#include <gtest/gtest.h>

#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/report_text/seriesformatter.h"
#include "hl7/segments/textcodecs.h"

namespace {

// Runs the series formatter with its prior-results query replaced by a function that records its
// arguments and hands back a prepared message, so these tests script the reply themselves. The
// formatter loads that reply, adds the current result where there is one, and writes a table or
// PIT lines. Whole rows are searched for, which checks column order, spacing, units and range
// together. The last test skips the reply and feeds observations and codes through the engine's
// interfaces.
class TTextNames : public Implements<TebInterfacedObject, ILOINCNameManager> {
 public:
  // Row names are thus the text piece of OBX-3, which is where "Haemoglobin" in the expected rows
  // comes from.
  std::string GetLOINCName(IHL7CE* value) override { return value->GetText(); }
  void Clear() override {}
};

const char* kMSH = "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\r";

// The date goes into OBR-7 and the OBX has none, so a column can only be dated from its order.
std::string Group(const char* date, const char* value) {
  return std::string("OBR|1|||FBC^Full blood count^L|||") + date + "\rOBX|1|NM|HB^Haemoglobin^LN||" + value +
         "|g/L|115-165\r";
}

// Holds the arguments of the latest query; only calls adds up over several.
struct TQueryCall {
  int calls = 0;
  std::string pid, codes, start, end;
  int32_t maxColumns = 0;
};

// The reply is copied into the query but call is held by reference, so it must outlive the
// formatter's last query.
Ref<THL7SeriesFormatter> Formatter(const std::string& reply, TQueryCall& call) {
  Ref<THL7SeriesFormatter> series(new THL7SeriesFormatter(Ref<ILOINCNameManager>(new TTextNames)));
  series->SetPriorResultsQuery([reply, &call](IPID* pid, IHL7CEList* codes, int32_t maxColumns,
                                              const std::string& start, const std::string& end, std::string& out) {
    ++call.calls;
    // The tests also ask without a patient, so a null PID is recorded as an empty string.
    call.pid = pid ? pid->GetInternal_ID(0)->GetIDNumber() : "";
    call.codes.clear();
    for (int32_t i = 0; i < codes->GetCount(); ++i)
      call.codes += codes->GetItem(i)->GetIdentifier() + "/" + codes->GetItem(i)->GetNameOfCodingSystem() + " ";
    call.maxColumns = maxColumns;
    call.start = start;
    call.end = end;
    out = reply;
    // An empty reply stands for a query that failed.
    return !reply.empty();
  });
  return series;
}

class TObservation : public Implements<TebInterfacedObject, IReportObservation> {
 public:
  explicit TObservation(Ref<IOBX> obx) : obx_(std::move(obx)) {}
  Ref<IOBX> GetOBX() override { return obx_; }

 private:
  Ref<IOBX> obx_;
};

class TCoded : public Implements<TebInterfacedObject, IReportCodedValue> {
 public:
  TCoded(std::string code, std::string system) : code_(std::move(code)), system_(std::move(system)) {}
  std::string GetCode() override { return code_; }
  std::string GetCodingSystem() override { return system_; }

 private:
  std::string code_, system_;
};

}  // namespace

TEST(SeriesFormatterTest, NoReplyMeansNoPriorResults) {
  Ref<IHL7SeriesFormatter> plain;
  NewSeriesFormatter(plain);
  Ref<IHL7CEList> codes(static_cast<IHL7CEList*>(new TCEDecoder("HB^^LN")));
  EXPECT_EQ(plain->PriorResultsText(nullptr, codes.get(), 3, "", ""), "No prior results");

  TQueryCall call;
  Ref<THL7SeriesFormatter> empty = Formatter("", call);
  EXPECT_EQ(empty->PriorResultsText(nullptr, codes.get(), 3, "2023", "2024"), "No prior results");
  // The query did run; the text is not the result of skipping it.
  EXPECT_EQ(call.calls, 1);
  // A reply without order groups loads nothing.
  Ref<THL7SeriesFormatter> bare = Formatter(std::string(kMSH) + "PID|1||P1\r", call);
  EXPECT_EQ(bare->PriorResultsText(nullptr, codes.get(), 3, "", ""), "No prior results");
  TStringBuffer buffer(64, 64);
  Ref<IMESSAGE_ORX> current;
  NewORXHandler(std::string(kMSH) + "PID|1||P1\r" + Group("20240501", "150"), current);
  bare->CumulativePITLines(current->GetResult(0, 0, 0).get(), codes.get(), 3, "", "", buffer);
  // Without prior results not even the current value 150 is written.
  EXPECT_EQ(buffer.CopyText(), "");
}

TEST(SeriesFormatterTest, TheCurrentResultIsTheNewestColumn) {
  const std::string prior = std::string(kMSH) + "PID|1||P1\r" + Group("20240101", "140") + Group("20240201", "141") +
                            Group("20240301", "142");
  TQueryCall call;
  Ref<THL7SeriesFormatter> series = Formatter(prior, call);
  Ref<IMESSAGE_ORX> current;
  NewORXHandler(std::string(kMSH) + "PID|1||P7^^^HOME\r" + Group("20240401", "143"), current);
  Ref<IHL7CEList> codes(static_cast<IHL7CEList*>(new TCEDecoder("HB^^LN")));
  TStringBuffer buffer(64, 64);
  series->CumulativePITLines(current->GetResult(0, 0, 0).get(), codes.get(), 3, "20230101", "20240601", buffer);
  // The patient comes from the current result's message (P7), not from the reply (P1).
  EXPECT_EQ(call.pid, "P7");
  // The query gets the full limit, with no column taken off for the current result.
  EXPECT_EQ(call.maxColumns, 3);
  EXPECT_EQ(call.start, "20230101");
  EXPECT_EQ(call.end, "20240601");
  const std::string pit = buffer.CopyText();
  EXPECT_NE(pit.find("301 Haemoglobin  141    142    143        g/L     115-165\r\n"), std::string::npos) << pit;
  // Three columns hold 141, 142 and the current 143, so the oldest value drops out.
  EXPECT_EQ(pit.find("140"), std::string::npos);
  // The matrix keeps all four results; the limit of three applies only to what is written.
  EXPECT_EQ(series->Matrix().List().ColumnCount(), 4);

  // The plain table of the same prior results, without the current one.
  const std::string text = series->PriorResultsText(nullptr, codes.get(), 2, "", "");
  EXPECT_NE(text.find("Haemoglobin    141    142      g/L     115-165\r\n"), std::string::npos) << text;
}

TEST(SeriesFormatterTest, EngineValuesComeThroughTheirFaces) {
  TQueryCall call;
  Ref<THL7SeriesFormatter> series = Formatter("", call);
  Ref<IInterfaceList> coded(new TInterfaceList);
  coded->Add(Ref<IInterface>(static_cast<IReportCodedValue*>(new TCoded("HB", "LN"))));
  coded->Add(Ref<IInterface>(static_cast<IReportCodedValue*>(new TCoded("W~C^C", "L"))));
  coded->Add(Ref<IInterface>(static_cast<IReportObservation*>(new TObservation(nullptr))));  // not a coded value
  EXPECT_EQ(series->PriorResultsForCodes(nullptr, coded.get(), 3, "20240601"), "No prior results");
  // A DUMMY entry goes ahead of the given codes, and the observation in the list adds nothing.
  // "W~C^C" arrives whole, so its delimiters are not parsed as HL7.
  EXPECT_EQ(call.codes, "DUMMY/LN HB/LN W~C^C/L ");
  // The single date passed in is the end of the period; the start stays open.
  EXPECT_EQ(call.start, "");
  EXPECT_EQ(call.end, "20240601");

  // Observations: one column each, by OBX-14, newest first.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(std::string(kMSH) + "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F|||20240101\r" +
                       "OBX|1|NM|HB^Haemoglobin^LN||150|g/L|115-165|H|||F|||20240201\r");
  Ref<IInterfaceList> observations(new TInterfaceList);
  // Segment 0 is the MSH, so the two OBX are 1 and 2.
  for (int32_t i = 1; i <= 2; ++i)
    observations->Add(Ref<IInterface>(
        static_cast<IReportObservation*>(new TObservation(As<IOBX>(combo.GetHL7Decoder()->GetSegment(i))))));
  const std::string text = series->FormatObservations(observations.get());
  // The observations were added oldest first, so the order comes from their dates. Newest is on
  // the left here, unlike the prior-results table.
  EXPECT_NE(text.find("Haemoglobin   150 H   140      g/L     115-165\r\n"), std::string::npos) << text;
}
