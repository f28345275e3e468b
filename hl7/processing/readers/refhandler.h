#pragma once
// TdmREFHandler: the reader of referral messages (REF^I12). Loading checks
// the reply for server errors and validates the selected message against
// the built-in REF^I12 structure; every part of the referral is then handed
// out through IMESSAGE_REF: header, referral, providers, patient and visit,
// allergies, clinical history groups, medication groups and the care-plan
// groups (problems, goals, pathways, each through a reader of its own). The
// result cursor sees a referral as one patient with one order group: the
// current history group.
//
//   Ref<IMESSAGE_REF_BATCH> batch;
//   NewREFHandler(text, batch);       // EHL7RoutingBadHL7Exception for a bad structure
//   Ref<IMESSAGE_REF> ref = batch->GetREF();
//   ref->SetHistoryIndex(0);
//   Ref<IOBR> obr = ref->GetOBR();    // EHL7ParameterError "Invalid OBR Index" when none
//
// Made without owner and held only through its interfaces (the care-plan
// readers count on the handler); a query for IInterface answers the
// IMESSAGE_RESULT face.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/exceptions.h"
#include "hl7/processing/maps/structure.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/requests/hl7combo.h"

// One care-plan group reader: GROUP, SEG the group and its main segment.
template <class Intf, class Main>
class TCarePlanReader : public Implements<TebInterfacedObject, Intf> {
 public:
  TCarePlanReader(const TRootNode* tree, THL7Translator* translator, std::string group, std::string segment)
      : tree_(tree), translator_(translator), group_(std::move(group)), segment_(std::move(segment)) {}

  int32_t GetGroupCount() override { return tree_->SegmentCount(group_); }
  Ref<IOBX> GetOBX(int32_t index) override { return Get<IOBX>(Group() + ",OBX=" + std::to_string(index)); }
  Ref<Main> GetMain() override {
    return Raising<Main>(Group() + "," + segment_, "Invalid " + segment_ + " Index");
  }
  Ref<IVAR> GetMainVAR() override { return Get<IVAR>(Group() + "," + segment_ + ",VAR"); }
  int32_t GetGroupIndex() override { return groupIndex_; }
  Ref<IROL> GetROL() override { return Raising<IROL>(ROL(), "Invalid ROL Index"); }
  int32_t GetROLIndex() override { return rolIndex_; }
  Ref<IVAR> GetROLVAR() override { return Get<IVAR>(ROL() + ",VAR"); }
  int32_t GetOBXCount() override { return tree_->SegmentCount(Group() + ",OBX"); }
  int32_t GetROLCount() override { return tree_->SegmentCount(Group() + ",ROL"); }
  void SetGroupIndex(int32_t index) override { groupIndex_ = index; }
  void SetROLIndex(int32_t index) override { rolIndex_ = index; }

 private:
  std::string Group() const { return group_ + "=" + std::to_string(groupIndex_); }
  std::string ROL() const { return Group() + ",ROL=" + std::to_string(rolIndex_); }
  template <class I>
  Ref<I> Get(const std::string& path) {
    const int32_t index = tree_->SegmentIndex(path);
    return index < 0 ? Ref<I>() : Supports<I>(translator_->GetSegment(index));
  }
  template <class I>
  Ref<I> Raising(const std::string& path, const std::string& message);

  const TRootNode* tree_;
  THL7Translator* translator_;
  const std::string group_, segment_;
  int32_t groupIndex_ = 0;
  int32_t rolIndex_ = 0;
};

template <class Intf, class Main>
template <class I>
Ref<I> TCarePlanReader<Intf, Main>::Raising(const std::string& path, const std::string& message) {
  const int32_t index = tree_->SegmentIndex(path);
  if (index < 0) E_Factory()->RaiseError<EHL7ParameterError>(this, message);
  return Supports<I>(translator_->GetSegment(index));
}

class TProblemIntf : public TCarePlanReader<IMESSAGE_PROBLEM, IPRB> {
 public:
  using TCarePlanReader::TCarePlanReader;
};
class TGoalIntf : public TCarePlanReader<IMESSAGE_GOAL, IGOL> {
 public:
  using TCarePlanReader::TCarePlanReader;
};
class TPathwayIntf : public TCarePlanReader<IMESSAGE_PATHWAY, IPTH> {
 public:
  using TCarePlanReader::TCarePlanReader;
};

class TdmREFHandler : public Implements<TebInterfacedObject, IMESSAGE_RESULT, IMESSAGE_REF, IMESSAGE_HANDLER,
                                        IMESSAGE_REF_BATCH, IMESSAGE_RXO> {
 public:
  TdmREFHandler();
  ~TdmREFHandler() override;

  // IMESSAGE_REF_BATCH
  THL7MsgTranslator* GetTranslator() override { return combo_->GetHL7Decoder(); }
  int32_t GetCurrentMessage() override { return Translator().GetCurrentMessage(); }
  Ref<IMESSAGE_REF> GetREF() override { return Ref<IMESSAGE_REF>(static_cast<IMESSAGE_REF*>(this)); }
  int32_t GetMessageCount() override { return Translator().GetMessageCount(); }
  void LoadFromText(const std::string& text) override;
  void SelectMessage(int32_t index) override;

  // IMESSAGE_REF
  Ref<IMSH> GetMSH() override;
  int32_t GetAL1Count() override { return Count("AL1"); }
  Ref<IAL1> GetAL1(int32_t index) override;
  Ref<IMESSAGE_GOAL> GetGoals() override { return Ref<IMESSAGE_GOAL>(static_cast<IMESSAGE_GOAL*>(goals_)); }
  int32_t GetHistoryIndex() override { return historyIndex_; }
  int32_t GetDrugCount() override { return Count("MEDICATIONS,DRUGS"); }
  int32_t GetDrugIndex() override { return drugIndex_; }
  Ref<IOBR> GetOBR() override;
  Ref<IOBX> GetOBX() override;
  int32_t GetOBXIndex() override { return obxIndex_; }
  Ref<IORC> GetORC() override;
  int32_t GetORCCount() override { return Count(History() + ",ORC"); }
  Ref<IMESSAGE_PATHWAY> GetPathways() override { return Ref<IMESSAGE_PATHWAY>(static_cast<IMESSAGE_PATHWAY*>(pathways_)); }
  Ref<IPID> GetPID() override { return Get<IPID>("PID"); }
  Ref<IPRD> GetPRD(int32_t index) override;
  Ref<IMESSAGE_PROBLEM> GetProblems() override { return Ref<IMESSAGE_PROBLEM>(static_cast<IMESSAGE_PROBLEM*>(problems_)); }
  Ref<IPV1> GetPV1() override { return Get<IPV1>("PV1"); }
  int32_t GetPV1Count() override { return Count("PV1"); }
  Ref<IPV2> GetPV2() override { return Get<IPV2>("PV2"); }
  Ref<IRF1> GetRF1() override { return Get<IRF1>("RF1"); }
  Ref<IRXC> GetRXC() override;
  int32_t GetRXCCount() override { return Count(Drug() + ",RXC"); }
  int32_t GetRXCIndex() override { return rxcIndex_; }
  Ref<IRXO> GetRXO() override;
  Ref<IORC> GetRXO_ORC() override;
  Ref<IRXR> GetRXR() override;
  int32_t GetRXRCount() override { return Count(Drug() + ",RXR"); }
  int32_t GetRXRIndex() override { return rxrIndex_; }
  int32_t GetHistoryCount() override { return Count("HISTORY"); }
  int32_t GetOBXCount() override { return Count(History() + ",OBR=0,OBX"); }
  int32_t GetPRDCount() override { return Count("PRD"); }
  int32_t GetPV2Count() override { return Count("PV2"); }
  void SetHistoryIndex(int32_t index) override { historyIndex_ = index; }
  void SetDrugIndex(int32_t index) override { drugIndex_ = index; }
  void SetOBXIndex(int32_t index) override { obxIndex_ = index; }
  void IgnoreIndex(int32_t) override {}
  void SetRXCIndex(int32_t index) override { rxcIndex_ = index; }
  void SetRXRIndex(int32_t index) override { rxrIndex_ = index; }

  // IMESSAGE_RESULT: one patient, one order group (the current history group).
  std::string GetMessageType() override { return messageType_; }
  int32_t GetPIDCount() override { return 1; }
  int32_t GetPIDIndex() override { return 0; }
  void SetPIDIndex(int32_t) override {}
  int32_t GetOBRCount() override { return 1; }
  int32_t GetOBRIndex() override { return 0; }
  void SetOBRIndex(int32_t) override {}

  // IMESSAGE_RXO: a referral carries no OBX under its RXO.
  Ref<IOBX> GetRXO_OBX() override { return {}; }
  int32_t GetRXO_OBXCount() override { return 0; }
  int32_t GetRXO_OBXIndex() override { return -1; }
  void SetRXO_OBXIndex(int32_t) override {}

  // IMESSAGE_HANDLER
  int32_t GetHandlerKind() override { return 4; }
  Ref<IInterface> GetHandlerInterface() override;
  bool GetFlagA() override { return true; }
  bool GetFlagB() override { return false; }

  const TRootNode& Structure() const { return *structure_; }

 private:
  THL7MsgTranslator& Translator() { return *combo_->GetHL7Decoder(); }
  std::string History() const { return "HISTORY=" + std::to_string(historyIndex_); }
  std::string Drug() const { return "MEDICATIONS=0,DRUGS=" + std::to_string(drugIndex_); }
  int32_t Count(const std::string& path) const { return structure_->SegmentCount(path); }
  template <class I>
  Ref<I> Get(const std::string& path) {
    const int32_t index = structure_->SegmentIndex(path);
    return index < 0 ? Ref<I>() : Supports<I>(Translator().GetSegment(index));
  }
  template <class I>
  Ref<I> Raising(const std::string& path, const std::string& message);
  // Parses the current message's ids with the structure; raises when a segment was not taken.
  void Validate();

  std::unique_ptr<THL7Combo> combo_;
  std::unique_ptr<TRootNode> structure_;
  int32_t historyIndex_ = 0;
  int32_t drugIndex_ = 0;
  int32_t obxIndex_ = 0;
  int32_t rxcIndex_ = 0;
  int32_t rxrIndex_ = 0;
  std::string messageType_;
  TProblemIntf* problems_;  // aggregated: freed with the handler
  TGoalIntf* goals_;
  TPathwayIntf* pathways_;
};

// A new handler over text (loaded, checked and validated); its IMESSAGE_REF_BATCH.
void NewREFHandler(const std::string& text, Ref<IMESSAGE_REF_BATCH>& batch);
