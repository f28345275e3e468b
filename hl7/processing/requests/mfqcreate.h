#pragma once
// Master-file queries to the messaging server (MFQ^M01 and MFQ^M02): the
// server's configuration values, its contact details, routing list, next
// order number, assigning-authority look-ups and staff (STF) records. Every
// operation clears the combo, builds one MSH and QRD, sends them with
// Execute (the reply replaces the message and is checked) and reads the
// reply, which stays in the combo until the next operation.
//
//   TMFQCreate mfq(nullptr);
//   int32_t at = mfq.GetSTF("049871AX", 0, "DEFAULT");
//   if (at >= 0) Ref<ISTF> staff = mfq.GetSTFSegment(at);
#include <cstdint>
#include <string>
#include <vector>

#include "hl7/processing/requests/hl7combo.h"
#include "hl7/processing/stflist.h"
#include "hl7/typed/gen/next-of-kin-staff.h"
#include "hl7/typed/gen/user-directory.h"

// The HD component an assigning-authority look-up searches.
enum class THL7HDLookupField : uint8_t { fldNamespaceID, fldUniversalID, fldIDType };
// "fldNamespaceID", "fldUniversalID" or "fldIDType": the name the server reads.
std::string HDLookupFieldName(THL7HDLookupField field);

struct TMFQOrderNumber {
  int32_t Number = -1;
  int32_t Second = 0;
  std::string Prefix;
};

class TMFQCreate : public THL7Combo {
 public:
  explicit TMFQCreate(TComponent* owner) : THL7Combo(owner) {}

  // MFE-4 component 2 of the first MFE, read unwrapped; empty without one.
  std::string GetConfigValue(const std::string& queryID, uint8_t mode);
  // The first ZDL of the reply (read unwrapped); null without one.
  Ref<IZDL> GetContactInfo(const std::string& serverName);
  // The caller reads the reply's segments.
  void GetRoutingList(const std::string& serverName);
  // From the first MFE at segment 1 or later: MFE-4 components 1 and 2 as
  // integers (EConvertError when they are not) and component 3; -1, 0 and
  // empty without one.
  TMFQOrderNumber GetOrderNumber(const std::string& serverName);
  // Segment index of the first RDT (the rows follow it), or -1.
  int32_t LookupHD(THL7HDLookupField field, const std::string& value, bool routableOnly, int32_t maximumCount);
  // Segment index of the first STF, or -1. Mode 2 asks the group's master.
  int32_t GetSTF(const std::string& providerNumber, uint8_t mode, const std::string& serverName);
  // That segment of the current reply; EIntfCastError when it is no STF.
  Ref<ISTF> GetSTFSegment(int32_t index);
  // Every STF of the reply, in order. The list exists before the request is
  // sent, so a failed send still leaves the caller an (empty) list through
  // `list` before the error passes on.
  Ref<ISTFList> GetSTFList(const std::vector<std::string>& providerNumbers, uint8_t mode,
                           const std::string& serverName);
  void GetSTFList(const std::vector<std::string>& providerNumbers, uint8_t mode, const std::string& serverName,
                  Ref<ISTFList>& list);

 private:
  // Clear, then MSH (MFQ^event) and an empty QRD.
  void StartQuery(const std::string& event);
  void Write(int32_t field, int32_t repetition, int32_t component, const std::string& value);
  // First segment from start whose id is exactly id; -1 when none.
  int32_t Find(const std::string& id, int32_t start);
};
