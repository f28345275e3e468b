/*
 * Turns a flat list of HL7 segments into a tree and answers queries on it. Read walks the segments
 * once, hanging orders under the message root and observations under the latest OBR, while
 * medication orders go to separate groups outside the tree. Text, files and referrals all end in
 * Read; a referral is first flattened by TProxyTranslator into the segment order that Read
 * expects. Markers met on the way are kept as raw pointers into the tree, which FindNode later
 * uses as starting points, so such pointers last only until the next Read.
 */
#include "hl7/processing/readers/archetypereader.h"

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/stringbuffer.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7matching.h"
#include "platform/sysutils.h"

namespace {

// Dotted items, trimmed; "" gives one empty item.
std::vector<std::string> SplitDotted(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    // Empty parts are kept: "1..2" gives three items, the middle one empty.
    items.push_back(Trim(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start)));
    if (dot == std::string::npos) return items;
    start = dot + 1;
  }
}

// A Sub-ID item: a decimal number up to kMaxSubIDItem (EConvertError otherwise).
int32_t SubIDItem(const std::string& item) {
  const int32_t value = StrToInt(item);
  // The cap limits how many placeholders one item can create. Zero and negative values pass here
  // and end as an EListError when PlaceBySubID asks for child a - 1.
  if (value > kMaxSubIDItem) throw EConvertError("Sub-ID item out of range: " + item);
  return value;
}

void LogLine(const std::string& caption, const std::string& text) {
  try {
    GetFramework()->GetLog()->Log(2, caption, text);
  } catch (const std::exception&) {
    // Without a framework to log to, the reader goes on.
  }
}

[[noreturn]] void RaiseIndex(int32_t index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---- TArchetypeNode ----------------------------------------------------

TArchetypeNode::~TArchetypeNode() = default;

// The returned pointer stays valid when children_ grows, because the vector moves only the owning
// pointers and not the nodes. obrNodes_, archetypes_ and currentRXO_ depend on this.
TArchetypeNode* TArchetypeNode::AddChild(std::unique_ptr<TArchetypeNode> node) {
  children_.push_back(std::move(node));
  return children_.back().get();
}

TArchetypeNode* TArchetypeNode::GetChild(int32_t index) const {
  if (index < 0 || index >= GetChildCount()) RaiseIndex(index);
  return children_[static_cast<size_t>(index)].get();
}

// Leaves the Sub-ID and the children alone, so a placeholder that already has descendants can
// receive its segment later.
void TArchetypeNode::SetSegment(Ref<IInterface> segment, const std::string& name) {
  segment_ = std::move(segment);
  name_ = name;
}

std::string TArchetypeNode::GetText() const {
  if (!segment_) return "Structural-" + subID_;
  return HL7SegmentToText(name_, segment_.get());
}

// ---- TArchetypedMessageReader ------------------------------------------

TArchetypedMessageReader::~TArchetypedMessageReader() = default;

void NewArchetypedMessageReader(Ref<IArchetypedMessageReader>& reader) {
  reader = Ref<IArchetypedMessageReader>(new TArchetypedMessageReader);
}

// archetypes_, obrNodes_ and currentRXO_ do not own what they point to; they must be emptied
// together with root_ and drugGroups_, or they would dangle.
void TArchetypedMessageReader::Clear() {
  archetypes_.clear();
  obrNodes_.clear();
  drugGroups_.clear();
  root_.reset();
  nodeCount_ = 0;
  pendingORC_ = nullptr;
  currentRXO_ = nullptr;
}

// Counts only the direct children of the root, so observations are reached through their OBR node.
TArchetypeNode* TArchetypedMessageReader::GetNode(int32_t index) {
  if (!root_) RaiseIndex(index);
  return root_->GetChild(index);
}

// An OBX that comes before any OBR raises here, which ends the whole Read.
TArchetypeNode* TArchetypedMessageReader::CurrentOrderNode() const {
  if (obrNodes_.empty()) RaiseIndex(-1);
  return obrNodes_.back();
}

TArchetypeNode* TArchetypedMessageReader::Append(TArchetypeNode* parent, Ref<IInterface> segment,
                                                 const std::string& name, const std::string& subID) {
  // The count covers placeholders and medication nodes too and is checked before the node is made,
  // so a few long Sub-IDs cannot grow the tree without limit.
  if (++nodeCount_ > kMaxArchetypeNodes) throw Exception("Archetype tree too large");
  return parent->AddChild(std::make_unique<TArchetypeNode>(std::move(segment), name, subID));
}

void TArchetypedMessageReader::AppendPlaceholder(TArchetypeNode* parent) {
  // The placeholder is labelled with its own 1-based position under the parent, not with the full
  // dotted path.
  Append(parent, nullptr, "", IntToStr(parent->GetChildCount() + 1));
}

// Each item is a 1-based child position, and missing siblings are filled with placeholders. With
// "1.2.3" under an empty order node, one placeholder is added and entered, then two are added and
// the second entered, then two more are added and obx becomes the third child.
void TArchetypedMessageReader::PlaceBySubID(const Ref<IOBX>& obx, const std::string& subID) {
  const std::vector<std::string> items = SplitDotted(subID);
  if (items.size() > kMaxSubIDDepth) throw EConvertError("Sub-ID nested too deep: " + subID);
  TArchetypeNode* node = CurrentOrderNode();
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    const int32_t a = SubIDItem(items[i]);
    while (node->GetChildCount() < a) AppendPlaceholder(node);
    node = node->GetChild(a - 1);
  }
  const std::string& last = items.back();
  const int32_t a = SubIDItem(last);
  while (node->GetChildCount() < a - 1) AppendPlaceholder(node);
  TArchetypeNode* placed;
  // Appending is right only when the position is the next free one. Otherwise the node exists
  // already, perhaps as a placeholder made by a deeper Sub-ID: when "1.1" comes before "1", node 1
  // gets its segment here and keeps its child.
  if (node->GetChildCount() == a - 1) {
    placed = Append(node, obx, "OBX", last);
  } else {
    placed = node->GetChild(a - 1);
    placed->SetSegment(obx, "OBX");
  }
  if (IsArchetypeOBX(obx.get())) archetypes_.emplace_back(GetOBXArchetypeName(obx.get()), placed);
}

// Rebuilds the tree from the translator's segments in one pass, so the result depends on their
// order. An empty translator leaves the reader without a root.
void TArchetypedMessageReader::Read(THL7Translator& translator) {
  Clear();
  const int32_t count = translator.GetSegmentCount();
  if (count < 1) return;
  Ref<IInterface> first = translator.GetSegment(0);
  root_ = std::make_unique<TArchetypeNode>(first, "MSH", "");
  msh_ = Supports<IMSH>(first);
  for (int32_t p = 1; p < count; ++p) {
    const std::string id = translator.GetSegmentName(p);
    const std::string position = IntToStr(p);
    if (id == "OBX") {
      Ref<IOBX> obx = Supports<IOBX>(translator.GetSegment(p));
      // Skipped observations get no node at all, so they take up no child position.
      if (!obx || IsPITCode(obx->GetObservation_Identifier().get())) continue;
      const std::string subID = obx->GetObservation_SubID();
      if (!subID.empty()) {
        PlaceBySubID(obx, subID);
      } else {
        Append(CurrentOrderNode(), obx, "OBX", position);
      }
    } else if (id == "ORC") {
      // Held back because the next segment decides its place: an OBR puts it under the root, an
      // RXO makes it the head of a medication group. A second ORC before either replaces the
      // first.
      pendingORC_ = Supports<IORC>(translator.GetSegment(p));
    } else if (id == "OBR") {
      if (pendingORC_) {
        Append(root_.get(), pendingORC_, "ORC", IntToStr(p - 1));
        pendingORC_ = nullptr;
      }
      obrNodes_.push_back(Append(root_.get(), translator.GetSegment(p), "OBR", position));
    } else if (id == "RXO") {
      // The group's head node is built without Append, so it has to be counted here by hand.
      if (++nodeCount_ > kMaxArchetypeNodes) throw Exception("Archetype tree too large");
      // With no ORC pending the head node is still made, but holds no segment.
      drugGroups_.push_back(std::make_unique<TArchetypeNode>(pendingORC_, "ORC", IntToStr(p - 1)));
      pendingORC_ = nullptr;
      currentRXO_ = Append(drugGroups_.back().get(), translator.GetSegment(p), "RXO", position);
    } else if (id == "RXR") {
      if (currentRXO_) {
        Append(currentRXO_, translator.GetSegment(p), "RXR", position);
      } else {
        LogLine("Archetyped message reader", "RXR at segment " + position + " before any RXO passed over");
      }
    } else if (id == "PID" || id == "PV1") {
      Ref<IInterface> segment = translator.GetSegment(p);
      if (id == "PID") {
        pid_ = Supports<IPID>(segment);
      } else {
        pv1_ = Supports<IPV1>(segment);
      }
      Append(root_.get(), segment, id, position);
    } else if (id == "RF1" || id == "PRD") {
      Append(root_.get(), translator.GetSegment(p), id, position);
    }
  }
  // An ORC that no OBR or RXO followed is dropped here.
  pendingORC_ = nullptr;
  currentRXO_ = nullptr;
}

// Finds the occurrence-th marker of that name, counted from 0, then walks down the path from it.
// On false, node is left as it was.
bool TArchetypedMessageReader::FindNode(const std::string& archetypeName, const std::string& path,
                                        TArchetypeNode*& node, int32_t occurrence) {
  TArchetypeNode* found = nullptr;
  int32_t seen = 0;
  for (const auto& [name, archetype] : archetypes_) {
    if (!SameText(name, archetypeName)) continue;
    if (seen++ == occurrence) {
      found = archetype;
      break;
    }
  }
  if (!found) return false;
  const std::vector<std::string> items = SplitDotted(path);
  // The first path item stands for the marker itself and is not read: "1.2.3" goes to the marker's
  // second child and then to that node's third, while "" or "1" gives the marker.
  for (size_t i = 1; i < items.size(); ++i) {
    const int32_t c = StrToInt(items[i]);
    if (c < 1 || c > found->GetChildCount()) return false;
    found = found->GetChild(c - 1);
  }
  node = found;
  return true;
}

std::string TArchetypedMessageReader::GetStructureText() {
  TStringBuffer text(4096, 4096);
  if (!root_) return text.GetText();
  // Depth first without recursion: (node, level) pairs, children pushed last to first.
  std::vector<std::pair<const TArchetypeNode*, size_t>> stack{{root_.get(), 0}};
  while (!stack.empty()) {
    const auto [node, level] = stack.back();
    stack.pop_back();
    text.Append(std::string(level * 2, ' '));
    text.Append(node->GetText());
    text.Append("\r\n", 2);
    for (int32_t i = node->GetChildCount() - 1; i >= 0; --i) stack.emplace_back(node->GetChild(i), level + 1);
  }
  return text.GetText();
}

void TArchetypedMessageReader::LoadFromFile(const std::string& fileName, int32_t messageIndex) {
  THL7ComboBase scratch(nullptr);
  scratch.LoadFromFile(fileName);
  THL7MsgTranslator& translator = *scratch.GetHL7Decoder();
  // Makes messageIndex select one message of the loaded text, so it must be set before
  // SetCurrentMessage.
  translator.SetIndividualMessages(true);
  if (messageIndex < 0) throw Exception("Invalid Message Index");
  translator.SetCurrentMessage(messageIndex);
  Read(translator);
}

void TArchetypedMessageReader::LoadFromText(const std::string& text, int32_t messageIndex) {
  THL7ComboBase scratch(nullptr);
  scratch.SetMessageText(text);
  THL7MsgTranslator& translator = *scratch.GetHL7Decoder();
  translator.SetIndividualMessages(true);
  if (messageIndex < 0) throw Exception("Invalid Message Index");
  translator.SetCurrentMessage(messageIndex);
  Read(translator);
}

// The proxy lives only during this call; the nodes hold their own references to the segments.
void TArchetypedMessageReader::ReadREF(IMESSAGE_REF* ref) {
  TProxyTranslator proxy(ref);
  Read(proxy);
}

// ---- TProxyTranslator --------------------------------------------------

TProxyTranslator::TProxyTranslator(IMESSAGE_REF* ref) : THL7Translator(nullptr) {
  // The order matters to Read: each ORC must come directly before its OBR or RXO, and each OBX
  // after its OBR. PV1 may follow the history groups because it always goes under the root.
  List("MSH", ref->GetMSH());
  List("RF1", ref->GetRF1());
  for (int32_t i = 0; i < ref->GetPRDCount(); ++i) List("PRD", ref->GetPRD(i));
  List("PID", ref->GetPID());
  for (int32_t i = 0; i < ref->GetAL1Count(); ++i) List("AL1", ref->GetAL1(i));
  for (int32_t h = 0; h < ref->GetHistoryCount(); ++h) {
    // Listing moves the referral's current history, OBX, drug and RXR indexes and does not restore
    // them.
    ref->SetHistoryIndex(h);
    if (ref->GetORCCount() > 0) List("ORC", ref->GetORC());
    List("OBR", ref->GetOBR());
    for (int32_t x = 0; x < ref->GetOBXCount(); ++x) {
      ref->SetOBXIndex(x);
      List("OBX", ref->GetOBX());
    }
  }
  if (ref->GetPV1Count() > 0) List("PV1", ref->GetPV1());
  for (int32_t d = 0; d < ref->GetDrugCount(); ++d) {
    ref->SetDrugIndex(d);
    List("ORC", ref->GetRXO_ORC());
    List("RXO", ref->GetRXO());
    for (int32_t r = 0; r < ref->GetRXRCount(); ++r) {
      ref->SetRXRIndex(r);
      List("RXR", ref->GetRXR());
    }
  }
}

TProxyTranslator::~TProxyTranslator() = default;

void TProxyTranslator::List(const std::string& id, const Ref<IInterface>& segment) {
  // Null segments are left out here, so the calls above need no check of their own.
  if (segment) segments_.Add(id, segment.get());
}

Ref<IInterface> TProxyTranslator::GetSegment(int32_t index) {
  if (index < 0 || index >= segments_.Count()) RaiseIndex(index);
  return segments_.GetItem(index);
}

std::string TProxyTranslator::GetSegmentName(int32_t index) {
  if (index < 0 || index >= segments_.Count()) RaiseIndex(index);
  return segments_.GetName(index);
}

Ref<IHL7Message> TProxyTranslator::GetMessageIntf() {
  E_Factory()->RaiseError<EHL7AccessException>(this, "Cannot access message here");
}

void TProxyTranslator::CopyTo(THL7Translator* dest) {
  for (int32_t i = 0; i < segments_.Count(); ++i) dest->AddSegmentFrom(segments_.GetName(i), segments_.GetItem(i).get());
  // Notifies once, after all segments have been added, and not per segment.
  dest->NotifyChanged();
}

int32_t TProxyTranslator::AddSegment(const std::string&) {
  E_Factory()->RaiseError<EHL7AccessException>(this, "Can only read from this atm");
}

Ref<IInterface> TProxyTranslator::AddSegmentFrom(const std::string&, IInterface*) {
  E_Factory()->RaiseError<EHL7AccessException>(this, "Read only Translator");
}

Ref<IInterface> TProxyTranslator::GetSegmentEx(int32_t, const std::string&) {
  throw Exception("TProxyTranslator.GetSegmentOverloaded is refused: the proxy is read-only");
}

void TProxyTranslator::ExchangeSegments(int32_t, int32_t) {
  throw Exception("SwapSegment is refused by TProxyTranslator: the proxy is read-only");
}
