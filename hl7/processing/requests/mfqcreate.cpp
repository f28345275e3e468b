#include "hl7/processing/requests/mfqcreate.h"

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kQRDSegment = 1;
// QRD fields as stored (HL7 numbering).
constexpr int32_t kQueryID = 4;
constexpr int32_t kQuantity = 7;
constexpr int32_t kWho = 8;
constexpr int32_t kWhat = 9;
constexpr int32_t kDepartment = 10;
constexpr int32_t kQualifier = 11;
constexpr int32_t kMFERecordKey = 4;

}  // namespace

std::string HDLookupFieldName(THL7HDLookupField field) {
  switch (field) {
    case THL7HDLookupField::fldNamespaceID: return "fldNamespaceID";
    case THL7HDLookupField::fldUniversalID: return "fldUniversalID";
    case THL7HDLookupField::fldIDType: return "fldIDType";
  }
  throw EConvertError("Invalid HD lookup field " + std::to_string(static_cast<int>(field)));
}

void TMFQCreate::Write(int32_t field, int32_t repetition, int32_t component, const std::string& value) {
  IHL7Message* message = GetHL7Message()->Message().get();
  message->ResetPosition();
  message->SetSegmentIndex(kQRDSegment);
  message->SetFieldNo(field);
  message->SetRepeatNo(repetition);
  message->SetComponentNo(component);
  message->SetSubComponentNo(0);
  message->SetValue(value);
}

void TMFQCreate::StartQuery(const std::string& event) {
  Clear();
  AddMSH();
  IHL7Message* message = GetHL7Message()->Message().get();
  message->ResetPosition();
  message->SetSegmentIndex(0);
  message->SetFieldNo(8);  // MSH-9: the field separator is not stored
  message->SetRepeatNo(1);
  message->SetComponentNo(1);
  message->SetValue("MFQ");
  message->SetComponentNo(2);
  message->SetValue(event);
  AddSegment("QRD");
  if (message->GetSegmentCount() != 2 || message->GetSegmentName(kQRDSegment) != "QRD")
    throw EIntfCastError("The query could not add its QRD segment");
}

int32_t TMFQCreate::Find(const std::string& id, int32_t start) {
  THL7MsgTranslator& translator = *GetHL7Decoder();
  const int32_t count = translator.GetSegmentCount();
  for (int32_t i = start; i < count; ++i)
    if (translator.GetSegmentName(i) == id) return i;
  return -1;
}

std::string TMFQCreate::GetConfigValue(const std::string& queryID, uint8_t mode) {
  StartQuery("M01");
  Write(kWhat, 1, 1, "MFQ");
  Write(kDepartment, 1, 1, "CFG");
  Write(kQueryID, 1, 0, queryID);
  std::string reply;
  Execute(mode, "DEFAULT", reply);
  GetHL7Message()->SetWrapFormattedText(false);
  const int32_t at = Find("MFE", 0);
  if (at < 0) return "";
  THL7MsgTranslator& translator = *GetHL7Decoder();
  return ReadHL7Value(translator.GetMessageIntf().get(), translator.MessageIndex(at), kMFERecordKey, 2, 0);
}

Ref<IZDL> TMFQCreate::GetContactInfo(const std::string& serverName) {
  StartQuery("M01");
  Write(kWhat, 1, 1, "MFQ");
  Write(kDepartment, 1, 1, "CONTACT_INFO");
  Write(kQueryID, 1, 0, "CONTACT_INFO");
  std::string reply;
  Execute(1, serverName, reply);
  GetHL7Message()->SetWrapFormattedText(false);
  const int32_t at = Find("ZDL", 0);
  if (at < 0) return Ref<IZDL>();
  Ref<IZDL> zdl = Supports<IZDL>(GetHL7Decoder()->GetSegment(at));
  if (!zdl) throw EIntfCastError("The ZDL segment class does not answer IZDL");
  return zdl;
}

void TMFQCreate::GetRoutingList(const std::string& serverName) {
  StartQuery("M01");
  Write(kWhat, 1, 1, "MFQ");
  Write(kDepartment, 1, 1, "ROUTING_LIST");
  Write(kQueryID, 1, 0, "ROUTING_LIST");
  std::string reply;
  Execute(1, serverName, reply);
}

TMFQOrderNumber TMFQCreate::GetOrderNumber(const std::string& serverName) {
  StartQuery("M01");
  Write(kWhat, 1, 1, "MFQ");
  Write(kDepartment, 1, 1, "ORDER_NO");
  // The server files order numbers under the routing list's query id.
  Write(kQueryID, 1, 0, "ROUTING_LIST");
  Write(kQualifier, 1, 0, "ACTIVE");
  std::string reply;
  Execute(1, serverName, reply);
  TMFQOrderNumber result;
  const int32_t at = Find("MFE", 1);
  if (at < 0) return result;
  THL7MsgTranslator& translator = *GetHL7Decoder();
  IHL7Message* message = translator.GetMessageIntf().get();
  const int32_t index = translator.MessageIndex(at);
  result.Number = StrToInt(ReadHL7Value(message, index, kMFERecordKey, 1, 0));
  result.Second = StrToInt(ReadHL7Value(message, index, kMFERecordKey, 2, 0));
  result.Prefix = ReadHL7Value(message, index, kMFERecordKey, 3, 0);
  return result;
}

int32_t TMFQCreate::LookupHD(THL7HDLookupField field, const std::string& value, bool routableOnly,
                             int32_t maximumCount) {
  StartQuery("M01");
  Write(kDepartment, 1, 1, "HD_LOOKUP");
  Write(kQuantity, 1, 1, std::to_string(maximumCount));
  Write(kWhat, 1, 1, HDLookupFieldName(field));
  Write(kWhat, 1, 2, value);
  if (routableOnly) Write(kQualifier, 1, 0, "ROUTABLE");
  std::string reply;
  Execute(0, "DEFAULT", reply);
  return Find("RDT", 0);
}

int32_t TMFQCreate::GetSTF(const std::string& providerNumber, uint8_t mode, const std::string& serverName) {
  StartQuery("M02");
  Write(kWho, 1, 1, providerNumber);
  Write(kQueryID, 1, 0, providerNumber);
  Write(kQualifier, 1, 0, "ACTIVE");
  Write(kQualifier, 2, 0, mode == 2 ? "MASTER" : "LOCAL");
  std::string reply;
  Execute(mode, serverName, reply);
  return Find("STF", 0);
}

Ref<ISTF> TMFQCreate::GetSTFSegment(int32_t index) {
  Ref<ISTF> stf = Supports<ISTF>(GetHL7Decoder()->GetSegment(index));
  if (!stf) throw EIntfCastError("Segment " + std::to_string(index) + " is not an STF segment");
  return stf;
}

void TMFQCreate::GetSTFList(const std::vector<std::string>& providerNumbers, uint8_t mode,
                            const std::string& serverName, Ref<ISTFList>& list) {
  list = Ref<ISTFList>(new TSTFList);
  StartQuery("M02");
  for (size_t i = 0; i < providerNumbers.size(); ++i)
    Write(kWho, static_cast<int32_t>(i) + 1, 1, providerNumbers[i]);
  Write(kDepartment, 1, 1, "PROVIDERID");
  Write(kQualifier, 2, 0, mode == 2 ? "MASTER" : "LOCAL");
  std::string reply;
  Execute(mode, serverName, reply);
  const int32_t count = GetHL7Decoder()->GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    if (GetHL7Decoder()->GetSegmentName(i) != "STF") continue;
    // A record that cannot be read is left out alone: the server's other
    // records still count, and the caller keeps what it had of that one.
    Ref<ISTF> copy;
    try {
      // A copy of its own: the list outlives the next request's Clear.
      copy = Supports<ISTF>(CreateHL7Segment("STF", GetSTFSegment(i).get()));
    } catch (const std::exception& e) {
      LogToFramework(2, "TMFQCreate.GetSTFList",
                     "Record left out: " + GetHL7Decoder()->GetMessageIntf()->GetSegmentText(i) + ": " +
                         ExceptionClassName(e) + ": " + ExceptionMessage(e));
      continue;
    }
    list->Add(copy.get());
  }
}

Ref<ISTFList> TMFQCreate::GetSTFList(const std::vector<std::string>& providerNumbers, uint8_t mode,
                                     const std::string& serverName) {
  Ref<ISTFList> list;
  GetSTFList(providerNumbers, mode, serverName, list);
  return list;
}
