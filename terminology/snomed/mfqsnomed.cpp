/*
 * Asks the terminology server questions and locates the RDT rows of its replies. The query methods
 * share one path: Start or StartFor drops the last reply and hands out an empty QRD, the method
 * fills it, and Send gets the answer from the file cache or the server. CheckResponse raises on a
 * refused reply and records where the rows begin and end, which GetRow then builds on. Rows must
 * be read before the next query on the same object, since starting one clears them.
 */
#include "terminology/snomed/mfqsnomed.h"

#include <unordered_map>

#include "framework/core/exceptions.h"
#include "framework/core/restoreonexit.h"
#include "framework/core/stringbuffer.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/quantity.h"
#include "platform/sysutils.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smquery.h"
#include "terminology/snomed/smtypes.h"

namespace {

constexpr uint8_t kMode = 3;
constexpr const char* kDefault = "DEFAULT";

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A raw message as a new stand-alone segment's: one segment, the default
// delimiters, the flags that change what is read or written at their
// defaults.
bool IsPlainMessage(IHL7Message& m) {
  // Two shortcuts rest on this test: RequestKey, where equal text must mean equal values, and the
  // reuse in EmptyQRD. A new message setting that changes reading or writing must be tested here
  // too.
  return m.GetSegmentCount() == 1 && !m.GetRawValues() && !m.GetWrapFormattedText() && m.GetClearSubItemsOnWrite() &&
         !m.GetSpareFlag() && m.GetField_Sep() == "|" && m.GetComponent_Sep() == "^" &&
         m.GetRepetition_Sep() == "~" && m.GetEscape_Char() == "\\" && m.GetSubComponent_Sep() == "&";
}

// The file cache key of a request made by Start. Its QRD is the one segment
// of a raw message of its own under the default delimiters, written only
// through the typed setters: the segment's text decides every value the key
// reads. Reading those values back costs more than the rest of a cached
// answer, so a thread remembers the keys of the texts it asked for last.
std::string RequestKey(IQRD* qrd) {
  constexpr size_t kRemembered = 64;
  thread_local std::unordered_map<std::string, std::string> remembered;
  thread_local TStringBuffer buffer(256, 256);
  Ref<IHL7SegmentAccess> segment = Supports<IHL7SegmentAccess>(qrd);
  Ref<IHL7Message> message = segment ? segment->GetMessage() : nullptr;
  Ref<IHL7MessageEx> ex = Supports<IHL7MessageEx>(message);
  // Under other settings the text may not decide the values, so the key is worked out afresh.
  if (!ex || !IsPlainMessage(*message)) return TsmQuery::QRDKey(qrd);
  buffer.SetLength(0);
  ex->WriteSegmentText(0, buffer);
  std::string text = buffer.CopyText();
  if (const auto found = remembered.find(text); found != remembered.end()) return found->second;
  // The whole memory is dropped when a 65th text arrives; forgetting only costs working a key out
  // again.
  if (remembered.size() >= kRemembered) remembered.clear();
  std::string key = TsmQuery::QRDKey(qrd);
  remembered.emplace(std::move(text), key);
  return key;
}

}  // namespace

void TMFQSnomed::Clear() {
  THL7Combo::Clear();
  // -1 in both means that no reply has been checked; a checked reply without rows leaves -1 and 0.
  firstRow_ = -1;
  lastRow_ = -1;
}

void TMFQSnomed::CheckResponse() {
  THL7MsgTranslator& t = *GetHL7Decoder();
  // Each message is viewed on its own, so that an MSA is paired only with an ERR of its own
  // message. The earlier view comes back on every way out, a throw included.
  const TRestoreOnExit restore([&t](bool v) { t.SetIndividualMessages(v); }, t.GetIndividualMessages(), true);
  lastRow_ = 0;
  firstRow_ = -1;
  const int32_t messages = t.GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    t.SetCurrentMessage(m);
    const int32_t count = t.GetSegmentCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::string id = t.GetSegmentName(i);
      if (SameText(id, "ERR")) {
        E_Factory()->RaiseResponseError(this, Supports<IHL7ErrorCodes>(t.GetSegment(i)).get());
      } else if (SameText(id, "MSA")) {
        Ref<IMSA> msa = Supports<IMSA>(t.GetSegment(i));
        if (!msa || msa->GetAcknowledgement_Code() == "AA") continue;
        // The ERR right after a refusing MSA is raised in preference; without one, the MSA's own
        // error condition gives the text.
        if (i + 1 < count && t.GetSegmentName(i + 1) == "ERR")
          E_Factory()->RaiseResponseError(this, Supports<IHL7ErrorCodes>(t.GetSegment(i + 1)).get());
        E_Factory()->RaiseError<EHL7FailedMethod>(this, msa->GetError_Condition()->GetText());
      } else if (SameText(id, "RDT")) {
        // Indexes of the whole reply: rows are read after the batch view is
        // restored, and a later message's indexes would start again at 0.
        const int32_t at = t.MessageIndex(i);
        // RDT segments at 3, 4 and 5 leave 3 in firstRow_ and 5 in lastRow_.
        if (firstRow_ == -1) firstRow_ = at;
        lastRow_ = at;
      }
    }
  }
}

// The index counts on from the first RDT segment, so the rows must lie together: with firstRow_ at
// 3, index 2 reads segment 5. A segment of another kind in between throws here and is not skipped.
Ref<IRDT> TMFQSnomed::GetRow(int32_t index) {
  Ref<IRDT> row = Supports<IRDT>(GetHL7Decoder()->GetSegment(firstRow_ + index));
  if (!row) throw EListError("Row " + std::to_string(index) + " is not an RDT segment");
  return row;
}

// Reuses the last request's segment where it can. A count above one means that someone still holds
// that request, and clearing its message would empty it under them, so a new one is made.
Ref<IQRD> TMFQSnomed::EmptyQRD() {
  // Held by us alone (the segment by qrd_, its message by the segment), and
  // left as a new one's would be but for the values.
  if (qrd_ && qrdSegment_->GetRefCount() == 1 && qrdMessage_->GetRefCount() == 1 &&
      !qrdMessage_->GetReadDelimitors() && IsPlainMessage(*qrdMessage_)) {
    qrdMessage_->Clear();
    qrdMessage_->AddSegment("QRD");
    return qrd_;
  }
  qrd_ = Supports<IQRD>(CreateHL7Segment("QRD", nullptr));
  if (!qrd_) throw EIntfCastError("The QRD segment class does not answer IQRD");
  // This and qrdMessage_ are plain pointers, good only while qrd_ holds the segment, so they must
  // be set again whenever qrd_ is replaced.
  qrdSegment_ = dynamic_cast<THL7MessageSegment*>(HL7TypedObject(qrd_.get()));
  Ref<IHL7Message> message = qrdSegment_ ? qrdSegment_->GetMessage() : nullptr;
  qrdMessage_ = message ? dynamic_cast<THL7_Message*>(message.get()) : nullptr;
  if (!qrdMessage_) {
    // Not a segment over a raw message of its own: used once.
    Ref<IQRD> made = std::move(qrd_);
    // Left empty so that the next call skips the reuse test, which would follow a null pointer.
    qrd_ = nullptr;
    return made;
  }
  return qrd_;
}

// Searches that fill the QRD through WriteToQRD pass an empty queryId, which leaves the field
// unset here.
Ref<IQRD> TMFQSnomed::Start(const std::string& queryId) {
  Clear();
  // The QRD stands alone until the message is sent: a reply from the file
  // cache replaces the message, so the header is built only for the server.
  Ref<IQRD> qrd = EmptyQRD();
  if (!queryId.empty()) qrd->SetQuery_ID(queryId);
  return qrd;
}

// Needed only for requests that go to the server. The request lies in a message of its own, so the
// Clear does not touch it, and the header goes in before the QRD.
void TMFQSnomed::BuildMessage(IQRD* qrd) {
  Clear();
  Ref<IMSH> msh = AddMSH();
  Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
  type->SetMessageType("MFQ");
  type->SetTriggerEvent("M03");
  if (!Supports<IQRD>(GetHL7Decoder()->AddSegmentFrom("QRD", qrd)))
    throw EIntfCastError("The query could not add its QRD segment");
}

Ref<IQRD> TMFQSnomed::StartFor(const std::string& queryId, const std::string& identifier) {
  Ref<IQRD> qrd = Start(queryId);
  qrd->GetWhat_Subject_Filter(0)->SetIdentifier(identifier);
  return qrd;
}

// With cached false the file cache is neither read nor written. Otherwise a parsed reply is taken
// first, then a stored text, then the server's answer, which is stored under the request's key
// once it has passed the check.
void TMFQSnomed::Send(IQRD* qrd, const std::string& server, bool cached) {
  std::string reply;
  if (!cached) {
    BuildMessage(qrd);
    Execute(kMode, server, reply);
    return;
  }
  Ref<ISMFileCache> cache = GetSMFileCache();
  const std::string key = RequestKey(qrd);
  std::string text;
  std::shared_ptr<const TSMParsedReply> parsed;
  if (cache->LookupReply(key, text, parsed)) {
    if (parsed) {
      // A reply kept only once it passed the check: its rows are known.
      SetMessageFrom(*parsed->message, parsed->plan);
      firstRow_ = parsed->firstRow;
      lastRow_ = parsed->lastRow;
      return;
    }
    SetMessageText(text);
    // Copied before the check reads it (reading may add empty fields).
    auto kept = std::make_shared<TSMParsedReply>();
    THL7_Message* copy = new THL7_Message;
    // The holder owns the copy; message points to the same object and is good only while the
    // holder lives.
    kept->holder = Ref<IHL7Message>(copy);
    kept->message = copy;
    copy->CopyFrom(*GetHL7Message()->MessageObject());
    kept->plan = copy->PlanCopies();
    // A throw here leaves before KeepParsed, so this path never keeps a parsed reply that failed
    // the check.
    CheckResponse();
    kept->firstRow = firstRow_;
    kept->lastRow = lastRow_;
    cache->KeepParsed(key, text, std::move(kept));
    return;
  }
  BuildMessage(qrd);
  Execute(kMode, server, reply);
  // With exceptions off Execute skips the check; an unchecked reply is never stored.
  if (!GetException_on_Error()) {
    // The caller has exceptions off, so a failed check ends quietly: the reply stays in the
    // message but is not stored.
    try {
      CheckResponse();
    } catch (const std::exception&) {
      return;
    }
  }
  cache->Store(key, GetMessageText());
}

// Appends in row order and does not clear the list first.
void TMFQSnomed::AddColumn(int32_t column, TStringList& list) {
  const int32_t rows = RowCount();
  for (int32_t i = 0; i < rows; ++i) list.Add(GetRow(i)->GetColumn(column));
}

int32_t TMFQSnomed::GetTopLevelConcepts(const std::string& server) {
  Ref<IQRD> qrd = Start("CONCEPT_BY_ID");
  int32_t at = 0;
  // All the ids go into one request, each in its own repetition of the filter.
  for (const auto& entry : TopLevelConceptIds()) {
    Ref<IHL7CE> ce = qrd->GetWhat_Subject_Filter(at++);
    ce->SetIdentifier(entry.first);
    ce->SetNameOfCodingSystem("SNOMEDCT");
  }
  Send(qrd.get(), server, true);
  return RowCount();
}

int32_t TMFQSnomed::LoincToSnomed(const std::string& loincCode, const std::string& server) {
  Ref<IQRD> qrd = StartFor("LOINC_TO_SNOMED", loincCode);
  // Goes into the same filter that StartFor put the code in, so it names that code's system.
  qrd->GetWhat_Subject_Filter(0)->SetNameOfCodingSystem("LOINC");
  Send(qrd.get(), server, true);
  return RowCount();
}

void TMFQSnomed::BuildTreeForConcept(const std::string& conceptId, bool flag, const std::string& server) {
  Ref<IQRD> qrd = StartFor("BUILD_TREE_FOR_CONCEPT", conceptId);
  qrd->SetWhat_Data_Code_Value_Qual(0, TrueFalse(flag));
  Send(qrd.get(), server, false);
}

int32_t TMFQSnomed::ConceptSearch(ISMQuery* query, const std::string& server) {
  Ref<IQRD> qrd = Start("");
  query->WriteToQRD(qrd.get());
  Send(qrd.get(), server, true);
  return RowCount();
}

// The ICD requests go to the default server and past the file cache, so each call asks again.
int32_t TMFQSnomed::ICD10Children(const std::string& code) {
  Ref<IQRD> qrd = StartFor("ICD10_CHILDREN", code);
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

int32_t TMFQSnomed::ICD10ProcedureChildren(const std::string& code) {
  Ref<IQRD> qrd = StartFor("ICD10_PROCEDURE_CHILDREN", code);
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

int32_t TMFQSnomed::ICD10Search(int32_t maxResults, ISMQuery* query) {
  Ref<IQRD> qrd = Start("");
  query->WriteToQRD(qrd.get());
  // Written after WriteToQRD, so that the row limit and the query id replace whatever the query
  // wrote there; a limit of 100 goes out as "100".
  qrd->GetQuantity_Limited_Request()->SetQuantity(std::to_string(maxResults));
  qrd->SetQuery_ID("ICD10_SEARCH");
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

int32_t TMFQSnomed::ICD10TopLevel() {
  Ref<IQRD> qrd = Start("ICD10_TOP_LEVEL");
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

int32_t TMFQSnomed::ICD10ProcedureTopLevel() {
  Ref<IQRD> qrd = Start("ICD10_PROCEDURE_TOP_LEVEL");
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

void TMFQSnomed::RelationshipType(const std::string& conceptId, const std::string& otherConceptId,
                                  const std::string& server, TStringList* list) {
  Ref<IQRD> qrd = StartFor("RELATIONSHIP_TYPE", conceptId);
  qrd->GetWhat_Department_Data_Code(0)->SetIdentifier(otherConceptId);
  Send(qrd.get(), server, true);
  // Without a list the rows can still be read through GetRow.
  if (list) AddColumn(3, *list);
}

int32_t TMFQSnomed::CanonicalForm(const std::string& conceptId, bool flag, const std::string& server) {
  Ref<IQRD> qrd = StartFor("SNOMED_CANONICAL_FORM", conceptId);
  qrd->SetWhat_Data_Code_Value_Qual(0, TrueFalse(flag));
  Send(qrd.get(), server, true);
  return RowCount();
}

int32_t TMFQSnomed::SnomedToICD10(const std::string& conceptId) {
  Ref<IQRD> qrd = StartFor("SNOMED-ICD10", conceptId);
  Send(qrd.get(), kDefault, false);
  return RowCount();
}

int32_t TMFQSnomed::WordEquivalents(const std::string& word, TStringList& list) {
  Ref<IQRD> qrd = StartFor("WORD_EQUIVALENTS", word);
  Send(qrd.get(), kDefault, false);
  AddColumn(0, list);
  return RowCount();
}

int32_t TMFQSnomed::Children(const std::string& conceptId, const std::string& server) {
  Ref<IQRD> qrd = StartFor("CHILDREN", conceptId);
  Send(qrd.get(), server, true);
  return RowCount();
}

int32_t TMFQSnomed::FindAttributes(ISMAttributeQuery* query, const std::string& server) {
  Ref<IQRD> qrd = Start("");
  query->WriteToQRD(qrd.get());
  Send(qrd.get(), server, true);
  return RowCount();
}

void TMFQSnomed::ImmediateParents(const std::string& conceptId, const std::string& server) {
  Ref<IQRD> qrd = StartFor("IMMEDIATE_PARENTS", conceptId);
  Send(qrd.get(), server, true);
}

void TMFQSnomed::ConceptById(const std::string& conceptId, int32_t scheme, Ref<IRDT>& row,
                             const std::string& server) {
  static constexpr const char* kSchemes[] = {"SNOMEDCT", "SNOMED_ID", "CTV3_ID"};
  // Emptied first, so a bad scheme or a failed request does not leave the caller with an old row.
  row = Ref<IRDT>();
  if (scheme < 0 || scheme > 2) throw Exception("Unknown Coding Scheme");
  Ref<IQRD> qrd = StartFor("CONCEPT_BY_ID", conceptId);
  qrd->GetWhat_Subject_Filter(0)->SetNameOfCodingSystem(kSchemes[scheme]);
  Send(qrd.get(), server, true);
  // No match and several matches both leave row empty; neither is an error.
  if (RowCount() == 1) row = GetRow(0);
}

void TMFQSnomed::ParentIds(const std::string& conceptId, TStringList& list, const std::string& server) {
  Ref<IQRD> qrd = StartFor("PARENT_IDS", conceptId);
  Send(qrd.get(), server, true);
  AddColumn(0, list);
}

// Goes past the file cache, so the answer is the server's present one; a reply without exactly one
// row gives "UNKNOWN".
std::string TMFQSnomed::GetVersion(const std::string& server) {
  Ref<IQRD> qrd = Start("VERSIONID");
  Send(qrd.get(), server, false);
  return RowCount() == 1 ? GetRow(0)->GetColumn(0) : "UNKNOWN";
}

int32_t TMFQSnomed::SynonymOf(const std::string& conceptId, const std::string& server) {
  Ref<IQRD> qrd = StartFor("SYNONYM_OF", conceptId);
  Send(qrd.get(), server, true);
  return RowCount();
}

int32_t TMFQSnomed::SynonymOfSpecific(const std::string& conceptId, const TStringList& kinds,
                                      const std::string& server) {
  Ref<IQRD> qrd = StartFor("SYNONYM_OF_SPECIFIC", conceptId);
  // Each kind keeps its list position as its repetition number; an empty list sends the request
  // without kinds.
  for (int32_t i = 0; i < kinds.Count(); ++i) qrd->SetWhat_Data_Code_Value_Qual(i, kinds[i]);
  Send(qrd.get(), server, true);
  return RowCount();
}
