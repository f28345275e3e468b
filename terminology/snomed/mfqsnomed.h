#pragma once
// TMFQSnomed: the request builder of every question put to the terminology
// server. Each operation clears the builder, builds an MFQ^M03 message whose
// QRD segment names the question, takes the reply from the reply file cache
// when the kind is cached and the reply is there, else sends it (mode 3) to
// the named server and stores the checked reply, and exposes the reply's
// RDT segments as rows.
//
//   TMFQSnomed mfq(nullptr);
//   Ref<IRDT> row;
//   mfq.ConceptById("138875005", 0, row, "DEFAULT");
//   if (row) name = row->GetColumn(3);
//
// A builder is used by one thread; several may run at once on different
// threads (the file cache serialises its own work).
#include <cstdint>
#include <string>

#include "hl7/processing/requests/hl7combo.h"
#include "hl7/typed/gen/order-query.h"
#include "hl7/typed/gen/tabular.h"
#include "platform/classes.h"
#include "terminology/snomed/smquery.h"

class TMFQSnomed : public THL7Combo {
 public:
  explicit TMFQSnomed(TComponent* owner) : THL7Combo(owner) {}

  // The inherited clear; no rows.
  void Clear() override;
  // Accepts only "AA": an ERR segment, or an MSA with another code, raises
  // (the ERR's response error, else EHL7FailedMethod with MSA-6's text).
  // Notes where the RDT rows lie. Each message of a batch is examined by
  // itself; the translator's setting comes back on every exit.
  void CheckResponse() override;

  // Cached kinds (answered from the reply file cache when it holds them).
  int32_t GetTopLevelConcepts(const std::string& server);
  int32_t LoincToSnomed(const std::string& loincCode, const std::string& server);
  int32_t ConceptSearch(ISMQuery* query, const std::string& server);
  // Adds RDT-4 of every row to list when one is given.
  void RelationshipType(const std::string& conceptId, const std::string& otherConceptId, const std::string& server,
                        TStringList* list);
  int32_t CanonicalForm(const std::string& conceptId, bool flag, const std::string& server);
  int32_t Children(const std::string& conceptId, const std::string& server);
  int32_t FindAttributes(ISMAttributeQuery* query, const std::string& server);
  void ImmediateParents(const std::string& conceptId, const std::string& server);
  // scheme 0 "SNOMEDCT", 1 "SNOMED_ID", 2 "CTV3_ID"; another raises
  // "Unknown Coding Scheme" before anything is sent. row is the only row of
  // a one-row reply, else empty.
  void ConceptById(const std::string& conceptId, int32_t scheme, Ref<IRDT>& row, const std::string& server);
  // Adds RDT-1 of every row.
  void ParentIds(const std::string& conceptId, TStringList& list, const std::string& server);
  int32_t SynonymOf(const std::string& conceptId, const std::string& server);
  int32_t SynonymOfSpecific(const std::string& conceptId, const TStringList& kinds, const std::string& server);

  // Sent every time.
  void BuildTreeForConcept(const std::string& conceptId, bool flag, const std::string& server);
  int32_t ICD10Children(const std::string& code);
  int32_t ICD10ProcedureChildren(const std::string& code);
  int32_t ICD10Search(int32_t maxResults, ISMQuery* query);
  int32_t ICD10TopLevel();
  int32_t ICD10ProcedureTopLevel();
  int32_t SnomedToICD10(const std::string& conceptId);
  // Adds RDT-1 of every row.
  int32_t WordEquivalents(const std::string& word, TStringList& list);
  // RDT-1 of the only row, else "UNKNOWN".
  std::string GetVersion(const std::string& server);

  int32_t RowCount() const { return firstRow_ < 0 ? 0 : lastRow_ - firstRow_ + 1; }
  // Row index from 0: segment FirstRow + index of the reply, which in a
  // batch may lie between two messages' rows (EListError when it is no RDT).
  Ref<IRDT> GetRow(int32_t index);
  int32_t FirstRow() const { return firstRow_; }
  int32_t LastRow() const { return lastRow_; }

 private:
  // Clear, and a new stand-alone QRD naming queryId.
  Ref<IQRD> Start(const std::string& queryId);
  // The message sent: MSH (MFQ^M03, the header defaults) and a copy of qrd.
  void BuildMessage(IQRD* qrd);
  // An identifier-only request: QRD-9 identifier and QRD-4.
  Ref<IQRD> StartFor(const std::string& queryId, const std::string& identifier);
  // Sends the message (mode 3), through the reply file cache when cached.
  void Send(IQRD* qrd, const std::string& server, bool cached);
  void AddColumn(int32_t column, TStringList& list);
  // An empty stand-alone QRD: the last request's, emptied, while no one
  // else holds it or its message, else a new one.
  Ref<IQRD> EmptyQRD();

  int32_t firstRow_ = -1;
  int32_t lastRow_ = -1;
  Ref<IQRD> qrd_;
  THL7MessageSegment* qrdSegment_ = nullptr;  // qrd_'s object
  THL7_Message* qrdMessage_ = nullptr;        // its message, held by it
};
