#pragma once
// Remote procedure calls to the messaging server's objects as HL7
// stored-procedure queries: an SPQ message whose SPR segment names the
// object (query tag) and the procedure, one QIP repetition per parameter;
// the reply carries a QAK status, maybe an ERR, an RDF header and one RDT
// segment per result row.
//
//   THL7SPRCreate call(nullptr);
//   call.StartCall("Z01", "IPOSTCODE", "GetCityStateForPostcode");
//   call.AddParameter("PostalCode", "4870");
//   std::string reply;
//   call.Execute(0, "DEFAULT", reply);
//   for (int32_t i = 0; i < call.ResultCount(); ++i) Ref<IRDT> row = call.GetResultRow(i);
#include <cstdint>
#include <string>

#include "hl7/typed/gen/query.h"
#include "hl7/typed/gen/tabular.h"
#include "hl7/processing/requests/hl7combo.h"

class THL7SPRProcess : public THL7Combo {
 public:
  explicit THL7SPRProcess(TComponent* owner) : THL7Combo(owner) {}

  // No reply: no rows, no first row.
  void Clear() override;
  // Exactly one message, else EHL7ValidationError "Can only handle 1 RPC
  // response at a time"; from segment 2 on (ids without regard to case) a
  // QAK-2 other than "OK" raises EHL7FailedMethod "The server has rejected
  // your call", an ERR its response exception, and RDT rows are counted.
  // The MSA is not examined.
  void CheckResponse() override;

  // A new request: MSH (SPQ^event, the time to the second with the zone)
  // and SPR (query tag, procedure name ^^ "L"); answers the SPR.
  Ref<ISPR> StartCall(const std::string& event, const std::string& queryTag, const std::string& procedure);
  // Appends one SPR-4 repetition: name ^ value.
  void AddParameter(const std::string& name, const std::string& value);
  // Segment FirstRDTIndex() + index of the reply; the translator's list
  // error outside the message, EIntfCastError for a segment that is no RDT.
  Ref<IRDT> GetResultRow(int32_t index);

  int32_t ResultCount() const { return resultCount_; }
  int32_t FirstRDTIndex() const { return firstRDTIndex_; }

 private:
  int32_t resultCount_ = 0;
  int32_t firstRDTIndex_ = -1;
};

// The stored-procedure reply check of the reply in translator, shared with
// the pool-thread variant (hl7inthread.h): sender raises; first and count
// describe the RDT rows found.
void CheckStoredProcedureReply(THL7MsgTranslator& translator, const TObject* sender, int32_t& first,
                               int32_t& count);

// The class callers make; it adds nothing.
class THL7SPRCreate : public THL7SPRProcess {
 public:
  using THL7SPRProcess::THL7SPRProcess;
};
