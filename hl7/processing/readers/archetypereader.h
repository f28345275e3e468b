#pragma once
// The archetyped message reader: rebuilds the tree that the Sub-IDs (OBX-4,
// dotted paths such as 1.2.3) of a result or referral message describe,
// keeps the archetype markers found in it and resolves an archetype name,
// a dotted path and an occurrence to a node. TProxyTranslator presents a
// referral's segments as a read-only translator, so a referral can be read
// the same way.
//
//   Ref<IArchetypedMessageReader> reader;
//   NewArchetypedMessageReader(reader);
//   reader->LoadFromText(text, 0);
//   TArchetypeNode* node = nullptr;
//   if (reader->FindNode("CEN-PatientHistory.v1", "1.1", node, 0)) use(node->GetOBX());
//
// Limits on what a message can make: kMaxSubIDDepth items per Sub-ID, items
// up to kMaxSubIDItem and kMaxArchetypeNodes nodes per tree.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "hl7/core/hl7translator.h"
#include "hl7/processing/readers/readerintf.h"

inline constexpr size_t kMaxSubIDDepth = 256;
inline constexpr int32_t kMaxSubIDItem = 9999;
inline constexpr size_t kMaxArchetypeNodes = 1000000;

class TArchetypeNode : public TObject {
 public:
  TArchetypeNode(Ref<IInterface> segment, std::string name, std::string subID)
      : segment_(std::move(segment)), name_(std::move(name)), subID_(std::move(subID)) {}
  ~TArchetypeNode() override;
  TArchetypeNode(const TArchetypeNode&) = delete;
  TArchetypeNode& operator=(const TArchetypeNode&) = delete;

  // Takes ownership; answers the node.
  TArchetypeNode* AddChild(std::unique_ptr<TArchetypeNode> node);
  int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
  // EListError outside 0 .. GetChildCount() - 1.
  TArchetypeNode* GetChild(int32_t index) const;
  Ref<IOBX> GetOBX() const { return Supports<IOBX>(segment_); }
  bool IsStructural() const { return !segment_; }
  void SetSegment(Ref<IInterface> segment, const std::string& name);
  // The segment as one HL7 line, or "Structural-" + SubID.
  std::string GetText() const;

  const Ref<IInterface>& Segment() const { return segment_; }
  const std::string& Name() const { return name_; }
  const std::string& SubID() const { return subID_; }

 private:
  Ref<IInterface> segment_;
  std::string name_;
  std::string subID_;
  std::vector<std::unique_ptr<TArchetypeNode>> children_;
};

class TArchetypedMessageReader : public Implements<TebInterfacedObject, IArchetypedMessageReader> {
 public:
  TArchetypedMessageReader() = default;
  ~TArchetypedMessageReader() override;

  TArchetypeNode* GetNode(int32_t index) override;
  int32_t GetNodeCount() override { return root_ ? root_->GetChildCount() : 0; }
  std::string GetStructureText() override;
  bool FindNode(const std::string& archetypeName, const std::string& path, TArchetypeNode*& node,
                int32_t occurrence) override;
  Ref<IMSH> GetMSH() override { return msh_; }
  Ref<IPID> GetPID() override { return pid_; }
  Ref<IPV1> GetPV1() override { return pv1_; }
  void LoadFromFile(const std::string& fileName, int32_t messageIndex) override;
  void Read(THL7Translator& translator) override;
  void LoadFromText(const std::string& text, int32_t messageIndex) override;
  void ReadREF(IMESSAGE_REF* ref) override;
  void SetPID(IPID* pid) override { pid_ = Ref<IPID>(pid); }
  void SetPV1(IPV1* pv1) override { pv1_ = Ref<IPV1>(pv1); }

  // The archetype markers in the order found: (name, node of the tree).
  const std::vector<std::pair<std::string, TArchetypeNode*>>& Archetypes() const { return archetypes_; }
  // The ORC nodes of medication orders, outside the tree.
  size_t DrugGroupCount() const { return drugGroups_.size(); }
  TArchetypeNode* DrugGroup(size_t index) const { return drugGroups_.at(index).get(); }

  // Places obx under the current order node by its dotted Sub-ID.
  void PlaceBySubID(const Ref<IOBX>& obx, const std::string& subID);

 private:
  void Clear();
  // The last OBR node; EListError when no OBR came yet.
  TArchetypeNode* CurrentOrderNode() const;
  TArchetypeNode* Append(TArchetypeNode* parent, Ref<IInterface> segment, const std::string& name,
                         const std::string& subID);
  void AppendPlaceholder(TArchetypeNode* parent);

  std::unique_ptr<TArchetypeNode> root_;
  std::vector<std::pair<std::string, TArchetypeNode*>> archetypes_;
  std::vector<TArchetypeNode*> obrNodes_;
  std::vector<std::unique_ptr<TArchetypeNode>> drugGroups_;
  size_t nodeCount_ = 0;
  Ref<IPID> pid_;
  Ref<IPV1> pv1_;
  Ref<IMSH> msh_;
  Ref<IORC> pendingORC_;
  TArchetypeNode* currentRXO_ = nullptr;
};

void NewArchetypedMessageReader(Ref<IArchetypedMessageReader>& reader);

// A read-only translator over the segments of a referral, listed at
// creation: MSH, RF1, PRD..., PID, AL1..., per history group [ORC], OBR,
// OBX..., [PV1], per drug group ORC, RXO, RXR.... Absent segments are not listed.
class TProxyTranslator : public THL7Translator {
 public:
  explicit TProxyTranslator(IMESSAGE_REF* ref);
  ~TProxyTranslator() override;

  std::string GetTranslatorType() override { return "HL7Interface2Translator"; }
  int32_t GetSegmentCount() override { return segments_.Count(); }
  Ref<IInterface> GetSegment(int32_t index) override;
  std::string GetSegmentName(int32_t index) override;
  Ref<IHL7Message> GetMessageIntf() override;
  void Refresh() override {}
  void CommitChanges() override {}
  void Clear() override { segments_.Clear(); }
  void CopyTo(THL7Translator* dest) override;
  void NotifyChanged() override {}
  int32_t AddSegment(const std::string& id) override;
  std::string GetMessageText() override { return ""; }
  Ref<IInterface> AddSegmentFrom(const std::string& id, IInterface* source) override;
  Ref<IFHS> GetFHS() override { return {}; }
  Ref<IInterface> GetSegmentEx(int32_t index, const std::string& prefix) override;
  void ExchangeSegments(int32_t a, int32_t b) override;

 private:
  void List(const std::string& id, const Ref<IInterface>& segment);

  TInterfaceMap segments_;
};
