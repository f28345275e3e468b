/*
 * Fetches a built-in list as text and rebuilds its ZTV segments into a tree. Load walks the
 * segments once while FStack holds the path from the root to the node added last; FindParent
 * shortens that path and AddChild hangs the new node on its end. Values are copied out, because
 * the message lives only as long as Load runs.
 */
#include "terminology/forms/cestore.h"

#include "hl7/processing/requests/hl7combo.h"
#include "hl7/segments/textcodecs.h"
#include "hl7/typed/gen/system-segments.h"
#include "platform/resources.h"

std::string GetQualifierList(const std::string& name) {
  const auto data = platform::FindResource(kQualifierResourceType, "bf" + name);
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(data->data()), data->size());
}

TCENode* TCENode::AddChild(Ref<IHL7CE> value) {
  auto child = std::make_unique<TCENode>();
  child->FValue = std::move(value);
  child->parent_ = this;
  child->index_ = GetChildCount();
  // The index was taken before this push, so it equals the child's position. Nodes sit on the
  // heap, so pointers in FStack and parent_ stay valid while the vector grows.
  FChildren.push_back(std::move(child));
  return FChildren.back().get();
}

void TCENode::Clear() {
  FValue = nullptr;
  // Children freed deepest first: a long chain must not unwind recursively.
  std::vector<std::unique_ptr<TCENode>> pending = std::move(FChildren);
  FChildren.clear();
  while (!pending.empty()) {
    std::unique_ptr<TCENode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->FChildren) pending.push_back(std::move(child));
    node->FChildren.clear();  // so that its own destruction has nothing left to free
  }
}

std::string TCENode::GetCode() const { return FValue ? FValue->GetIdentifier() : std::string(); }

Ref<IHL7CE> CopyCodedElement(IHL7CE* source) {
  // The codec's carrier message keeps the copy alive on its own.
  Ref<TCEDecoder> holder(new TCEDecoder);
  holder->Add(source);
  return holder->GetItem(0);
}

void TCETreeStore::Load(const std::string& text, const std::string& treeId) {
  FRoot.Clear();
  FStack.assign(1, &FRoot);
  if (text.empty()) return;
  THL7Combo combo(nullptr);
  combo.SetMessageText(text);
  THL7MsgTranslator* segments = combo.GetHL7Decoder();
  bool found = false;
  for (int32_t i = 0; i < segments->GetSegmentCount(); ++i) {
    if (segments->GetSegmentName(i) != "ZTV") continue;
    const Ref<IZTV> ztv = Supports<IZTV>(segments->GetSegment(i));
    if (!ztv) continue;
    if (!found) {
      // Once the root is found, TreeID is not read again; Parent_ID alone decides what joins the
      // tree.
      if (!treeId.empty() && treeId != ztv->GetTreeID()) continue;
      FStack.back()->SetValue(CopyCodedElement(ztv->GetCode().get()));
      found = true;
    } else if (TCENode* parent = FindParent(ztv->GetParent_ID())) {
      FStack.push_back(parent->AddChild(CopyCodedElement(ztv->GetCode().get())));
    }
  }
  FStack.clear();
}

// Searches from the deepest node up. With the path A, B, C and the code of B, C is popped and B
// returned; a code not on the path pops down to A and gives null.
TCENode* TCETreeStore::FindParent(const std::string& code) {
  while (FStack.back()->GetCode() != code && FStack.size() > 1) FStack.pop_back();
  return FStack.back()->GetCode() == code ? FStack.back() : nullptr;
}
