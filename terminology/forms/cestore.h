#pragma once
// The built-in qualifier value lists and the tree rebuilt from one. A list
// is the text of a ZTV branch file (the explorer's Export): an MSH, then one
// ZTV segment per concept of one branch in pre-order, the root first with
// Level "0" and Parent_ID equal to its TreeID.
//
//   std::string text = GetQualifierList("Severities");   // resource "bfSeverities"
//   TCETreeStore store;
//   store.Load(text, "");                // the first ZTV is the (hidden) root
//   store.GetRoot()->GetChild(0)->GetValue()->GetText();
//
// Lists are built-in resources of type kQualifierResourceType named "bf"
// followed by the list name (resources/qualifiers/, RegisterTerminologyUi).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hl7/typed/hl7types_gen.h"
#include "platform/interface.h"

inline constexpr const char* kQualifierResourceType = "BIN";

// The list's text; empty for a name that has no list.
std::string GetQualifierList(const std::string& name);

// One node of a rebuilt tree; it owns its children.
class TCENode {
 public:
  TCENode() = default;
  ~TCENode() { Clear(); }
  TCENode(const TCENode&) = delete;
  TCENode& operator=(const TCENode&) = delete;

  // A node holding value (a coded element of its own, which outlives the
  // message it was read from), appended and returned.
  TCENode* AddChild(Ref<IHL7CE> value);
  int32_t GetChildCount() const { return static_cast<int32_t>(FChildren.size()); }
  TCENode* GetChild(int32_t index) const { return FChildren.at(static_cast<size_t>(index)).get(); }
  // No value and no children.
  void Clear();
  // The value's identifier; empty without a value.
  std::string GetCode() const;
  const Ref<IHL7CE>& GetValue() const { return FValue; }
  void SetValue(Ref<IHL7CE> value) { FValue = std::move(value); }
  TCENode* GetParent() const { return parent_; }
  // Position among the parent's children (0 for the root).
  int32_t GetIndex() const { return index_; }

 private:
  Ref<IHL7CE> FValue;
  std::vector<std::unique_ptr<TCENode>> FChildren;
  TCENode* parent_ = nullptr;
  int32_t index_ = 0;
};

// Rebuilds a tree from a list's ZTV segments.
class TCETreeStore {
 public:
  TCENode* GetRoot() { return &FRoot; }
  int32_t GetRootChildCount() const { return FRoot.GetChildCount(); }

  // The tree of the branch whose root's TreeID is treeId (the first ZTV
  // segment when empty): its root takes the root segment's Code, each
  // later segment becomes a child of the nearest node on the path from the
  // last one whose code is its Parent_ID. Segments before the root, and a
  // segment whose parent is no longer on that path, are dropped; an empty
  // text or an unknown treeId leaves an empty root. A text that is no HL7
  // raises the parser's error, the root left empty.
  void Load(const std::string& text, const std::string& treeId);

 private:
  // Pops the path back to the node whose code is code; null (the root
  // alone left) when none is.
  TCENode* FindParent(const std::string& code);

  TCENode FRoot;
  std::vector<TCENode*> FStack;  // the path being loaded, not owned
};

// A coded element of its own with the components of source.
Ref<IHL7CE> CopyCodedElement(IHL7CE* source);
