#pragma once
// The faces of the result and referral readers: the result cursor
// IMESSAGE_RESULT that the ORU reader, the ORX handler and the referral
// handler all offer (patient group, order group, observation), the ORU
// reader's own views, the handlers' views, the referral's care-plan group
// readers and the archetyped message reader. Operations are declared in
// slot order; an "out" interface is the returned Ref, empty when the path
// names no segment.
//
//   Ref<IMESSAGE_ORX> orx;
//   NewORXHandler(replyText, orx);
//   Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 0);
//   for (int32_t x = 0; x < result->GetOBXCount(); ++x) { result->SetOBXIndex(x); use(result->GetOBX()); }
#include <cstdint>
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "platform/interface.h"

class THL7MsgTranslator;
class THL7Translator;
class TArchetypeNode;

struct IMESSAGE_RESULT : IInterface {
  static constexpr TGUID IID = MakeGUID("{BB2EDA8B-7CB8-43C9-946F-439653DABC3C}");
  using Parent = IInterface;
  virtual Ref<IPID> GetPID() = 0;
  virtual std::string GetMessageType() = 0;
  virtual int32_t GetPIDCount() = 0;
  virtual int32_t GetPIDIndex() = 0;
  virtual void SetPIDIndex(int32_t index) = 0;
  virtual Ref<IOBX> GetOBX() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetOBXIndex() = 0;
  virtual void SetOBXIndex(int32_t index) = 0;
  virtual Ref<IOBR> GetOBR() = 0;
  virtual int32_t GetOBRCount() = 0;
  virtual int32_t GetOBRIndex() = 0;
  virtual void SetOBRIndex(int32_t index) = 0;
  virtual Ref<IMSH> GetMSH() = 0;
  virtual Ref<IORC> GetORC() = 0;
  virtual int32_t GetORCCount() = 0;
  virtual Ref<IPV1> GetPV1() = 0;
  virtual int32_t GetPV1Count() = 0;
};

// The ORU reader's full view; slots 18-30 repeat operations of IMESSAGE_RESULT.
struct IMESSAGE_ORU : IInterface {
  static constexpr TGUID IID = MakeGUID("{284AF0A0-179A-11D5-88D3-444553540000}");
  using Parent = IInterface;
  virtual Ref<ICTI> GetCTI(int32_t index) = 0;
  virtual int32_t GetCTICount() = 0;
  virtual Ref<IDSC> GetDSC() = 0;
  virtual int32_t GetDSCCount() = 0;
  virtual Ref<INTE> GetOBR_NTE(int32_t index) = 0;
  virtual int32_t GetOBR_NTECount() = 0;
  virtual Ref<INTE> GetOBX_NTE(int32_t index) = 0;
  virtual int32_t GetOBX_NTECount() = 0;
  virtual Ref<IORC> GetORC() = 0;
  virtual int32_t GetORCCount() = 0;
  virtual Ref<IPD1> GetPD1() = 0;
  virtual int32_t GetPD1Count() = 0;
  virtual Ref<INTE> GetPID_NTE(int32_t index) = 0;
  virtual int32_t GetPID_NTECount() = 0;
  virtual Ref<IPV1> GetPV1() = 0;
  virtual int32_t GetPV1Count() = 0;
  virtual Ref<IPV2> GetPV2() = 0;
  virtual int32_t GetPV2Count() = 0;
  virtual Ref<IMSH> GetMSH() = 0;
  virtual Ref<IOBR> GetOBR() = 0;
  virtual int32_t GetOBRCount() = 0;
  virtual int32_t GetOBRIndex() = 0;
  virtual Ref<IOBX> GetOBX() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetOBXIndex() = 0;
  virtual Ref<IPID> GetPID() = 0;
  virtual int32_t GetPIDCount() = 0;
  virtual int32_t GetPIDIndex() = 0;
  virtual void SetOBRIndex(int32_t index) = 0;
  virtual void SetOBXIndex(int32_t index) = 0;
  virtual void SetPIDIndex(int32_t index) = 0;
};

struct IProcessORU : IInterface {
  static constexpr TGUID IID = MakeGUID("{0BE2C043-CFE8-4451-9732-50B85293D3CF}");
  using Parent = IInterface;
  // Selects message index and validates it against the ORU_R01 map.
  virtual Ref<IMESSAGE_ORU> GetORU(int32_t index) = 0;
  virtual void LoadFromText(const std::string& text) = 0;
  virtual int32_t GetMessageCount() = 0;
  // The whole batch text with controlID in MSH-10, or FHS-11 of a file.
  virtual std::string GetTextWithControlID(const std::string& controlID) = 0;
  // A stand-alone copy of the file header (an empty one without).
  virtual Ref<IFHS> GetFHS() = 0;
};

// Offered by both handlers so callers can tell them apart: kind 0 ORX, 4 referral.
struct IMESSAGE_HANDLER : IInterface {
  static constexpr TGUID IID = MakeGUID("{C3C3A211-C4E7-4614-B422-C3E5DD47B7DE}");
  using Parent = IInterface;
  virtual int32_t GetHandlerKind() = 0;
  virtual Ref<IInterface> GetHandlerInterface() = 0;
  virtual bool GetFlagA() = 0;
  virtual Ref<IPID> GetPID() = 0;
  virtual bool GetFlagB() = 0;
};

class TdmORXHandler;

struct IMESSAGE_ORX : IInterface {
  static constexpr TGUID IID = MakeGUID("{CDCF41A8-9AA5-4314-AEC9-10CA3101E8D8}");
  using Parent = IInterface;
  virtual Ref<IMESSAGE_RESULT> GetResult(int32_t messageIndex, int32_t pidIndex, int32_t obrIndex) = 0;
  virtual void CheckResponse() = 0;
  virtual void LoadFromText(const std::string& text) = 0;
  virtual int32_t GetMessageCount() = 0;
  virtual int32_t GetSelectedMessage() = 0;
  virtual void SelectMessage(int32_t index) = 0;
  virtual int32_t GetOBRCount() = 0;
  virtual int32_t GetOBRIndex() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetOBXIndex() = 0;
  virtual int32_t GetPIDCount() = 0;
  virtual int32_t GetPIDIndex() = 0;
  virtual void SetOBRIndex(int32_t index) = 0;
  virtual void SetOBXIndex(int32_t index) = 0;
  virtual void SetPIDIndex(int32_t index) = 0;
  // Valid while the handler is held; not counted.
  virtual THL7MsgTranslator* GetTranslator() = 0;
  virtual TdmORXHandler* GetHandlerObject() = 0;
  virtual Ref<IFHS> GetFHS() = 0;
  virtual std::string GetControlID() = 0;
};

// The care-plan group readers of a referral share one shape; Main is the
// group's main segment (PRB, GOL, PTH).
template <class Main>
struct IMESSAGE_CAREPLAN : IInterface {
  virtual int32_t GetGroupCount() = 0;
  virtual Ref<IOBX> GetOBX(int32_t index) = 0;
  virtual Ref<Main> GetMain() = 0;
  virtual Ref<IVAR> GetMainVAR() = 0;
  virtual int32_t GetGroupIndex() = 0;
  virtual Ref<IROL> GetROL() = 0;
  virtual int32_t GetROLIndex() = 0;
  virtual Ref<IVAR> GetROLVAR() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetROLCount() = 0;
  virtual void SetGroupIndex(int32_t index) = 0;
  virtual void SetROLIndex(int32_t index) = 0;
};

struct IMESSAGE_PROBLEM : IMESSAGE_CAREPLAN<IPRB> {
  static constexpr TGUID IID = MakeGUID("{3BA5A40C-0211-4E40-90AC-AA446D5A212D}");
  using Parent = IInterface;
};
struct IMESSAGE_GOAL : IMESSAGE_CAREPLAN<IGOL> {
  static constexpr TGUID IID = MakeGUID("{45A68613-CC3E-40A0-B7F4-8A507429D220}");
  using Parent = IInterface;
};
struct IMESSAGE_PATHWAY : IMESSAGE_CAREPLAN<IPTH> {
  static constexpr TGUID IID = MakeGUID("{213C8467-8A4F-4D00-8905-07803A82935D}");
  using Parent = IInterface;
};

// The referral's view. Getters marked "raises" raise EHL7ParameterError
// with their "Invalid ..." text when the path names no segment.
struct IMESSAGE_REF : IInterface {
  static constexpr TGUID IID = MakeGUID("{BEEB3A7C-6041-434A-A838-B749FDCECF0E}");
  using Parent = IInterface;
  virtual Ref<IMSH> GetMSH() = 0;
  virtual int32_t GetAL1Count() = 0;
  virtual Ref<IAL1> GetAL1(int32_t index) = 0;  // raises
  virtual Ref<IMESSAGE_GOAL> GetGoals() = 0;
  virtual int32_t GetHistoryIndex() = 0;
  virtual int32_t GetDrugCount() = 0;
  virtual int32_t GetDrugIndex() = 0;
  virtual Ref<IOBR> GetOBR() = 0;  // raises
  virtual Ref<IOBX> GetOBX() = 0;  // raises
  virtual int32_t GetOBXIndex() = 0;
  virtual Ref<IORC> GetORC() = 0;  // raises
  virtual int32_t GetORCCount() = 0;
  virtual Ref<IMESSAGE_PATHWAY> GetPathways() = 0;
  virtual Ref<IPID> GetPID() = 0;
  virtual Ref<IPRD> GetPRD(int32_t index) = 0;  // raises
  virtual Ref<IMESSAGE_PROBLEM> GetProblems() = 0;
  virtual Ref<IPV1> GetPV1() = 0;
  virtual int32_t GetPV1Count() = 0;
  virtual Ref<IPV2> GetPV2() = 0;
  virtual Ref<IRF1> GetRF1() = 0;
  virtual Ref<IRXC> GetRXC() = 0;  // raises
  virtual int32_t GetRXCCount() = 0;
  virtual int32_t GetRXCIndex() = 0;
  virtual Ref<IRXO> GetRXO() = 0;      // raises
  virtual Ref<IORC> GetRXO_ORC() = 0;  // raises
  virtual Ref<IRXR> GetRXR() = 0;      // raises
  virtual int32_t GetRXRCount() = 0;
  virtual int32_t GetRXRIndex() = 0;
  virtual int32_t GetHistoryCount() = 0;
  virtual int32_t GetOBXCount() = 0;
  virtual int32_t GetPRDCount() = 0;
  virtual int32_t GetPV2Count() = 0;
  virtual void SetHistoryIndex(int32_t index) = 0;
  virtual void SetDrugIndex(int32_t index) = 0;
  virtual void SetOBXIndex(int32_t index) = 0;
  virtual void IgnoreIndex(int32_t index) = 0;
  virtual void SetRXCIndex(int32_t index) = 0;
  virtual void SetRXRIndex(int32_t index) = 0;
};

struct IMESSAGE_REF_BATCH : IInterface {
  static constexpr TGUID IID = MakeGUID("{8DBD7054-A18C-4D88-8EF5-D191A5E0F33F}");
  using Parent = IInterface;
  virtual THL7MsgTranslator* GetTranslator() = 0;
  virtual int32_t GetCurrentMessage() = 0;
  virtual Ref<IMESSAGE_REF> GetREF() = 0;
  virtual int32_t GetMessageCount() = 0;
  virtual void LoadFromText(const std::string& text) = 0;
  virtual void SelectMessage(int32_t index) = 0;
};

// The medication group of a referral; a referral carries no OBX under its RXO.
struct IMESSAGE_RXO : IInterface {
  static constexpr TGUID IID = MakeGUID("{DBF81FF9-1F3B-4D65-8F44-85A63642F88B}");
  using Parent = IInterface;
  virtual Ref<IRXO> GetRXO() = 0;
  virtual Ref<IRXR> GetRXR() = 0;
  virtual int32_t GetRXRCount() = 0;
  virtual int32_t GetRXRIndex() = 0;
  virtual void SetRXRIndex(int32_t index) = 0;
  virtual Ref<IRXC> GetRXC() = 0;
  virtual int32_t GetRXCCount() = 0;
  virtual int32_t GetRXCIndex() = 0;
  virtual void SetRXCIndex(int32_t index) = 0;
  virtual Ref<IOBX> GetRXO_OBX() = 0;
  virtual int32_t GetRXO_OBXCount() = 0;
  virtual int32_t GetRXO_OBXIndex() = 0;
  virtual Ref<IORC> GetRXO_ORC() = 0;
  virtual void SetRXO_OBXIndex(int32_t index) = 0;
};

// The tree of an archetyped message. Nodes belong to the reader and stay
// valid until its next read or its end.
struct IArchetypedMessageReader : IInterface {
  static constexpr TGUID IID = MakeGUID("{CFBF7C2A-BBA1-4841-A8CE-4F2798F183F2}");
  using Parent = IInterface;
  // Child index of the root; EListError outside the children.
  virtual TArchetypeNode* GetNode(int32_t index) = 0;
  virtual int32_t GetNodeCount() = 0;
  virtual std::string GetStructureText() = 0;
  // The node at path (dotted, the first item the archetype node itself)
  // under the occurrence-th marker of archetypeName; false when there is none.
  virtual bool FindNode(const std::string& archetypeName, const std::string& path, TArchetypeNode*& node,
                        int32_t occurrence) = 0;
  virtual Ref<IMSH> GetMSH() = 0;
  virtual Ref<IPID> GetPID() = 0;
  virtual Ref<IPV1> GetPV1() = 0;
  virtual void LoadFromFile(const std::string& fileName, int32_t messageIndex) = 0;
  virtual void Read(THL7Translator& translator) = 0;
  virtual void LoadFromText(const std::string& text, int32_t messageIndex) = 0;
  virtual void ReadREF(IMESSAGE_REF* ref) = 0;
  virtual void SetPID(IPID* pid) = 0;
  virtual void SetPV1(IPV1* pv1) = 0;
};
