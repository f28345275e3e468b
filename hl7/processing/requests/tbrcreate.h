#pragma once
// TdmTBR: an HL7 tabular response (message type TBR) built as a batch: FHS
// and BHS, then MSH, MSA, QAK, an optional ERR, the RDF column definitions
// and one RDT per row, closed once by BTS and FTS. The thread manager's
// "Thread Status" reply is built with it (InstallTabularResponses).
//
//   TdmTBR tbr(nullptr);
//   Ref<IRDF> rdf = tbr.BeginResponse("AA", nullptr, false);
//   tbr.GetQAK()->SetQuery_Tag("Thread Status");
//   tbr.AddRDT()->SetColumn(0, "42");
//   std::string text = tbr.GetHL7MessageText();   // closes the batch
#include <cstdint>
#include <string>

#include "hl7/core/hl7combobase.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/query.h"
#include "hl7/typed/gen/tabular.h"
#include "platform/classes.h"

class TdmTBR : public TComponent {
 public:
  explicit TdmTBR(TComponent* owner);

  // Empties the message and starts the batch again with FHS and BHS.
  void Reset();
  void DataModuleCreate() { Reset(); }
  // MSH (TBR, no trigger event), MSA-1 := code, QAK (QAK-1 := the query
  // segment's query tag when one is given), ERR when asked, RDF; answers the RDF.
  Ref<IRDF> BeginResponse(const std::string& acknowledgementCode, IInterface* query, bool withError);
  Ref<IRDT> AddRDT();
  // Adds BTS and FTS, once.
  void CloseBatch();
  std::string GetHL7MessageText();

  Ref<IMSH> GetMSH();
  Ref<IMSA> GetMSA();
  Ref<IRDF> GetRDF();
  // None when there is no QAK.
  Ref<IQAK> GetQAK();

  // The message and its translator (individual-message mode on after Reset
  // until the batch is closed).
  THL7ComboBase& Combo() { return combo_; }
  bool BatchClosed() const { return batchClosed_; }
  int32_t ResultCount() const { return resultCount_; }
  int32_t LastRDTIndex() const { return lastRDTIndex_; }
  int32_t RDFIndex() const { return rdfIndex_; }
  int32_t MSAIndex() const { return msaIndex_; }
  int32_t QAKIndex() const { return qakIndex_; }
  int32_t ERRIndex() const { return errIndex_; }

 private:
  template <class I>
  Ref<I> SegmentAt(int32_t index, const char* id);
  int32_t Append(const std::string& id);

  THL7ComboBase combo_;
  bool batchClosed_ = false;
  int32_t resultCount_ = 0;
  int32_t lastRDTIndex_ = -1;
  int32_t rdfIndex_ = -1;
  int32_t msaIndex_ = -1;
  int32_t qakIndex_ = -1;
  int32_t errIndex_ = -1;
  int32_t messageStart_ = -1;  // the response's MSH in the whole batch; -1 before BeginResponse
};

// Installs TdmTBR as the framework's builder of tabular responses and of
// the RDF and RDT segments added to a TdmTBR being built
// (framework/app/tabularresponse.h). Called by RegisterHL7Processing.
void InstallTabularResponses();
