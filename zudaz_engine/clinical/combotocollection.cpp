/*
 * Turns the segments of an HL7 message into observations, reports, medications, allergies and
 * archetype trees, and serves the observations as a read-only collection. A load replaces the
 * manager's content, scans the segments once, links each report to the OBX run behind it, hangs
 * archetype details by their sub-IDs, then sets parents and sorts the archetypes. The order
 * matters: linking looks observations up in segmentIndex_, which the scan fills, and the trees
 * need the archetypes that linking finds. AddMessage appends segments to the same message and runs
 * a second manager over the new part. ownsMessage_ decides who frees message_.
 */
#include "zudaz_engine/clinical/combotocollection.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "framework/core/configlist.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7matching.h"
#include "hl7/typed/gen/obr.h"
#include "zudaz_engine/clinical/allergy.h"
#include "zudaz_engine/clinical/medication.h"
#include "zudaz_engine/clinical/obrobservation.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/clinical/structuralnode.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/types/trace.h"

namespace Zudaz {

using ZudazCollection::TOCLObservationList;
using ZudazCollection::TOCLSequence;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazTypes::EZudazException;

namespace {

// Loads may run on several threads at once: each takes its own number.
std::atomic<int32_t> gTemporaryNames{0};

// Calls that would change the collection through its list face, and some queries, end here: the
// content comes from loads and added messages.
[[noreturn]] void NotSupported() { throw Exception("Not Supported"); }

Ref<IOCLObservationSequence> NewObservationList() { return Ref<IOCLObservationSequence>(new TOCLObservationList); }

// Whether target is from itself or lies below it: a tree that would take
// from under target would then hold itself.
bool Reaches(const Ref<IOCLObservation>& from, IOCLObservation* target) {
  // An explicit stack keeps deep trees off the call stack, and seen keeps a node shared by several
  // parents from being walked again.
  std::vector<Ref<IOCLObservation>> pending{from};
  std::unordered_set<IOCLObservation*> seen;
  while (!pending.empty()) {
    Ref<IOCLObservation> node = std::move(pending.back());
    pending.pop_back();
    if (node.get() == target) return true;
    if (!seen.insert(node.get()).second) continue;
    Ref<IOCLObservationSequence> components = node->GetComponents();
    if (!components) continue;
    for (int i = 0; i < components->Count(); ++i) pending.push_back(components->GetObservation(i));
  }
  return false;
}

int32_t ComponentCount(const Ref<IOCLObservation>& node) {
  Ref<IOCLObservationSequence> components = node->GetComponents();
  return components ? components->Count() : 0;
}

// The structural nodes one message may make below its archetypes: real
// paths pad a few positions, while sub-IDs naming high positions at every
// level would make details x depth x position nodes from a small message.
constexpr int64_t kStructuralNodesPerMessage = 1024;
// The allowance grows with the message: 100 segments give 1024 + 8 * 100 = 1824 nodes.
constexpr int64_t kStructuralNodesPerSegment = 8;

// Structural nodes left to make; a message that needs more is refused.
struct TNodeBudget {
  // Shared by all archetypes of one build, so the message as a whole is limited and not each tree.
  // limit keeps the starting figure for the error text.
  int64_t left;
  int64_t limit;
};

// Pads node's components with structural nodes up to count.
void Pad(const Ref<IOCLObservation>& node, int32_t count, TNodeBudget& budget) {
  // Nothing happens when the node already has count components. The budget is charged before a
  // node is made, so exactly limit nodes can be made and the next one raises.
  for (int32_t n = ComponentCount(node); n < count; ++n) {
    if (--budget.left < 0)
      throw EZudazException("HL7 message refused: its archetype sub-IDs would make more than " +
                            IntToStr(budget.limit) + " structural observation nodes");
    node->AddComponent(TOCLObservationStrucuralNode::Create());
  }
}

// Places detail under node by the one-based positions of pieces, padding
// missing positions with structural nodes. A piece that is no positive
// number puts the detail into the components of the node reached so far.
// Positions past the message's segment count, and a place under the detail
// itself, are logged and left out: such a position was never a real one.
// Padding beyond the message's budget refuses the message.
void PlaceDetail(Ref<IOCLObservation> node, const Ref<IOCLObservation>& detail, const TConfigList& pieces,
                 int32_t positionLimit, const std::string& subID, TNodeBudget& budget) {
  // A detail without components can hold nothing but itself, so the pointer comparison below is
  // enough and the walk in Reaches is skipped.
  const bool mayHoldNode = ComponentCount(detail) > 0;
  for (int32_t depth = 0; depth < pieces.Count(); ++depth) {
    if (node.get() == detail.get() || (mayHoldNode && Reaches(detail, node.get()))) {
      ZudazTrace("Archetype detail left out, it would hold itself", subID);
      return;
    }
    int32_t position = 0;
    if (!TryStrToInt(pieces.Strings(depth), position) || position < 1) {
      node->AddComponent(detail);
      return;
    }
    // Checked before padding: a stray position of 999999 in a short message then costs one detail,
    // where padding for it would use up the budget and refuse the message.
    if (position > positionLimit) {
      ZudazTrace("Archetype detail left out, position beyond the message", subID);
      return;
    }
    // With pieces 2 and 3 under an empty node, the first step pads it to two components and
    // descends into index 1. The last step pads that node to two and adds the detail as its third.
    // A node that already has more than k components gets no padding, and the detail is simply
    // added.
    const int32_t k = position - 1;
    if (depth == pieces.Count() - 1) {
      Pad(node, k, budget);
      node->AddComponent(detail);
      return;
    }
    // A level to descend into needs the component at k itself to exist, hence one more than for
    // the last piece.
    Pad(node, k + 1, budget);
    node = node->GetComponents()->GetObservation(k);
  }
}

}  // namespace

int32_t ZudazTemporaryNameCount() { return gTemporaryNames.load(); }

TOCLComboToCollection::~TOCLComboToCollection() {
  if (ownsMessage_) delete message_;
}

Ref<TOCLComboToCollection> TOCLComboToCollection::CreateEmpty() {
  Ref<TOCLComboToCollection> manager(new TOCLComboToCollection);
  manager->MakeLists();
  manager->built_ = true;
  manager->message_ = new THL7ComboBase(nullptr);
  manager->ownsMessage_ = true;
  return manager;
}

std::string TOCLComboToCollection::AsString() { return IntToStr(Count()) + " Elements"; }

Ref<IZudazType> TOCLComboToCollection::GetZudazType() { return ZudazTypes::ZudazTypeVariables().Observations; }

void TOCLComboToCollection::MakeLists() {
  observations_ = NewObservationList();
  reports_ = NewObservationList();
  archetypes_ = NewObservationList();
  medications_ = TOCLSequence::Create();
  allergies_ = TOCLSequence::Create();
}

// What was read from the old message, such as pid_ and segmentIndex_, must go together with it, or
// later lookups would still answer from the former load. Owning a null message is a valid resting
// state, since deleting null does nothing.
void TOCLComboToCollection::ClearManager() {
  if (ownsMessage_) delete message_;
  message_ = nullptr;
  ownsMessage_ = true;
  built_ = false;
  pid_ = nullptr;
  observations_ = nullptr;
  reports_ = nullptr;
  archetypes_ = nullptr;
  medications_ = nullptr;
  allergies_ = nullptr;
  segmentIndex_.clear();
}

// ---- Loads ------------------------------------------------------------------

std::string TOCLComboToCollection::LoadFromCombo(THL7ComboBase* container, bool owns, int32_t start) {
  // Taken before anything can fail, so a load that raises still uses up its number. The first load
  // gets Temp_1.
  const int32_t number = gTemporaryNames.fetch_add(1) + 1;
  built_ = false;
  const std::string name = "Temp_" + IntToStr(number);
  // The manager's own message handed back in: it must not be freed first.
  if (container == message_) ownsMessage_ = false;
  ClearManager();
  message_ = container;
  ownsMessage_ = owns;
  // On failure an owned message is freed and the pointer cleared, so neither the destructor nor
  // the next load frees it again; a borrowed one stays with the caller.
  try {
    MakeLists();
    BuildCollections(start);
    SortArchetypes();
  } catch (...) {
    if (ownsMessage_) delete message_;
    message_ = nullptr;
    ownsMessage_ = true;
    built_ = false;
    throw;
  }
  return name;
}

std::string TOCLComboToCollection::LoadFromText(const std::string& text) {
  // The smart pointer still owns the message while the text is read, so an exception there frees
  // it and leaves the manager's old content in place. After release, LoadFromCombo is responsible
  // for it.
  auto container = std::make_unique<THL7ComboBase>(nullptr);
  container->SetMessageText(text);
  return LoadFromCombo(container.release(), true, 0);
}

std::string TOCLComboToCollection::LoadFromFile(const std::string& fileName) {
  auto container = std::make_unique<THL7ComboBase>(nullptr);
  try {
    container->LoadFromFile(fileName);
  } catch (...) {
    // Unlike a text that fails to load, a file that fails empties the manager, so the former
    // content is not answered in its place.
    ClearManager();
    throw;
  }
  return LoadFromCombo(container.release(), true, 0);
}

// The program names the file: reading the file it names is this method's job.
Ref<IOCLAny> TOCLComboToCollection::LoadObservationsFromFile(const Ref<IOCLString>& fileName) {
  return TOCLString::CreateWithText(LoadFromFile(fileName ? fileName->AsString() : std::string()));
}

void TOCLComboToCollection::AddMessageText(const std::string& text, bool sortOBX) {
  THL7ComboBase container(nullptr);
  container.SetMessageText(text);
  AddMessage(&container, sortOBX);
}

// Every appended segment is collected, from the first on, and with sortOBX
// every OBX run among them is sorted first.
void TOCLComboToCollection::AddMessage(THL7ComboBase* container, bool sortOBX) {
  if (!message_) {
    message_ = new THL7ComboBase(nullptr);
    ownsMessage_ = true;
    built_ = true;
  }
  if (!observations_) MakeLists();
  THL7MsgTranslator* own = message_->GetHL7Decoder();
  THL7MsgTranslator* other = container->GetHL7Decoder();
  // The count before appending is the index of the first new segment, from which both sorting and
  // collecting begin. With 10 old and 4 new segments, start is 10 and the new ones are 10 to 13.
  const int32_t start = own->GetSegmentCount();
  const int32_t count = other->GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string id = other->GetSegmentName(i);
    Ref<IInterface> segment = other->GetSegment(i);
    own->AddSegmentFrom(id, segment.get());
  }
  if (sortOBX) SortOBXSegments(*message_, start);
  // The helper borrows message_ and scans from start, so the observations already made for earlier
  // segments are kept and not built anew. Its segment indexes still count within the whole
  // message. Its archetypes are sorted among themselves before they are added to the existing
  // ones.
  Ref<TOCLComboToCollection> part(new TOCLComboToCollection);
  part->LoadFromCombo(message_, false, start);
  observations_->AddAll(part->observations_);
  reports_->AddAll(part->reports_);
  medications_->AddAll(part->medications_);
  archetypes_->AddAll(part->archetypes_);
  allergies_->AddAll(part->allergies_);
}

// ---- The scan ---------------------------------------------------------------

bool TOCLComboToCollection::AcceptOBX(IOBX* obx, int32_t i) {
  // A report code is kept when its OBX stands alone between an OBR and a segment that is no OBX.
  // OBR, OBX, NTE keeps it; OBR, OBX, OBX drops it, as does a message that ends right after it.
  if (!IsReportCode(obx->GetObservation_Identifier().get())) return true;
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  return i >= 1 && t->GetSegmentName(i - 1) == "OBR" && i + 1 < t->GetSegmentCount() &&
         t->GetSegmentName(i + 1) != "OBX";
}

void TOCLComboToCollection::CollectMedication(int32_t i) {
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  Ref<IORC> orc = As<IORC>(t->GetSegment(i - 1));
  Ref<IRXR> rxr = As<IRXR>(t->GetSegment(i + 1));
  Ref<IRXO> rxo = As<IRXO>(t->GetSegment(i));
  medications_->Add(TOCLMedication::CreateFromOrder(orc, i, rxr, rxo));
}

// A new MSH starts a message of its own: its OBX segments never take the
// report, date or OBR number of the message before.
void TOCLComboToCollection::BuildCollections(int32_t start) {
  if (built_ || !message_) return;
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  Ref<IOCLObservation> report;
  std::string dateText;
  int32_t lastOBR = -1, lastMSH = -1;
  bool medicationOrder = false;
  const int32_t count = t->GetSegmentCount();
  for (int32_t i = std::max(start, 0); i < count; ++i) {
    const std::string id = t->GetSegmentName(i);
    if (id == "OBR") {
      lastOBR = i;
      Ref<IOBR> obr = As<IOBR>(t->GetSegment(i));
      dateText = obr->GetObservation_Date();
      report = TOCLOBRObservation::CreateFromOBR(obr, i);
      reports_->Add(report);
    } else if (id == "OBX") {
      // Once an RXO is seen, OBX segments stay out of the observations until the next MSH, even
      // behind a new OBR.
      if (medicationOrder) continue;
      Ref<IOBX> obx = As<IOBX>(t->GetSegment(i));
      if (!AcceptOBX(obx.get(), i)) continue;
      Ref<IOCLObservation> observation = TOCLObservation::CreateFromOBX(obx, dateText, lastOBR, i);
      observations_->Add(observation);
      // Only accepted OBX segments enter the index; a missing entry is how LinkReports knows to
      // skip one.
      segmentIndex_[i] = observation;
      // A first parent, null when no OBR came before in this message. LinkParents replaces it for
      // nodes that end up inside an archetype tree.
      observation->SetParent(report);
    } else if (id == "RXO") {
      report = nullptr;
      CollectMedication(i);
      medicationOrder = true;
    } else if (id == "MSH") {
      lastMSH = i;
      medicationOrder = false;
      report = nullptr;
      dateText.clear();
      lastOBR = -1;
    } else if (id == "AL1") {
      allergies_->Add(TOCLAllergy::CreateFromAL1(As<IAL1>(t->GetSegment(i)), i, lastMSH));
    }
  }
  LinkReports();
  BuildArchetypeTrees();
  built_ = true;
}

void TOCLComboToCollection::LinkReports() {
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  const int32_t count = t->GetSegmentCount();
  for (int r = 0; r < reports_->Count(); ++r) {
    Ref<IOCLObservation> report = As<IOCLObservation>(reports_->GetItem(r));
    if (report->GetOBR()->GetUniversal_Service_ID()->GetNameOfAlternateCodingSystem() == "ARCHETYPE") {
      archetypes_->Add(report);
    }
    // The run ends at the first segment that is no OBX. For an OBR at 4, OBX at 5 and 6 and an NTE
    // at 7, segments 5 and 6 become components.
    for (int32_t j = report->GetSegmentIndex() + 1; j < count && t->GetSegmentName(j) == "OBX"; ++j) {
      Ref<IOCLObservation> observation = ObservationAtSegment(j);
      if (!observation) continue;
      report->AddComponent(observation);
      if (IsArchetypeOBX(observation->GetOBX().get())) {
        archetypes_->Add(observation);
        ZudazTrace("Adding Archetype", observation->GetDisplayString(GetZudazGlobals()->GetFalse())->AsString());
      }
    }
  }
}

void TOCLComboToCollection::BuildArchetypeTrees() {
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  const int32_t count = t->GetSegmentCount();
  const int64_t limit = kStructuralNodesPerMessage + kStructuralNodesPerSegment * count;
  TNodeBudget budget{limit, limit};
  for (int a = 0; a < archetypes_->Count(); ++a) {
    Ref<IOCLObservation> archetype = archetypes_->GetObservation(a);
    // Stays empty for an archetype that comes from an OBR, so the lead below is then a single dot.
    std::string prefix;
    if (Ref<IOBR> obr = archetype->GetOBR()) {
      archetype->SetArchetypeId(TOCLString::CreateWithText(obr->GetUniversal_Service_ID()->GetAlternateIdentifier()));
    } else {
      Ref<IOBX> obx = archetype->GetOBX();
      Ref<IHL7CE> code = obx->GetObservation_Identifier();
      const std::string valueType = obx->GetValue_Type();
      // The archetype's id comes from the alternate code if its system is ARCHETYPE, otherwise
      // from the first value: a CE's identifier, an ST's text or an RP's pointer. Other value
      // types leave the id unset here.
      if (code->GetNameOfAlternateCodingSystem() == "ARCHETYPE") {
        archetype->SetArchetypeId(TOCLString::CreateWithText(code->GetAlternateIdentifier()));
      } else if (valueType == "CE") {
        archetype->SetArchetypeId(TOCLString::CreateWithText(As<IHL7CE>(obx->GetObservationValue(0))->GetIdentifier()));
      } else if (valueType == "ST") {
        archetype->SetArchetypeId(
            TOCLString::CreateWithText(As<IHL7SimpleTypes>(obx->GetObservationValue(0))->GetSimpleTypeValue(false)));
      } else if (valueType == "RP") {
        archetype->SetArchetypeId(TOCLString::CreateWithText(As<IHL7RP>(obx->GetObservationValue(0))->GetPointer()));
      }
      prefix = obx->GetObservation_SubID();
      if (prefix.empty()) continue;  // no details
    }
    // The dot belongs to the lead so that whole parts are compared: with prefix 1 the lead is
    // "1.", which 1.2.3 begins with and 10.2 does not.
    const std::string lead = prefix + ".";
    for (int32_t j = archetype->GetSegmentIndex() + 1; j < count && t->GetSegmentName(j) == "OBX"; ++j) {
      Ref<IOBX> obx = As<IOBX>(t->GetSegment(j));
      // The scan's own test is repeated so that an OBX it turned away is passed over here and does
      // not raise as missing.
      if (!AcceptOBX(obx.get(), j)) continue;
      Ref<IOCLObservation> detail = ObservationAtSegment(j);
      if (!detail) throw Exception("Did not find expected detail OBX");
      const std::string subID = detail->GetOBX()->GetObservation_SubID();
      if (subID.compare(0, lead.size(), lead) != 0) continue;
      TConfigList pieces;
      // For sub-ID 1.2.3 under prefix 1 the pieces are 2 and 3, the path PlaceDetail follows from
      // the archetype down.
      pieces.Split(subID.substr(lead.size()), ".");
      // The sub-ID's whole depth, so that archetypes placed under others
      // nest no deeper either.
      TConfigList all;
      all.Split(subID, ".");
      if (all.Count() > ZudazTypes::kMaxValueNesting) {
        ZudazTrace("Archetype detail left out, its path nests too deep", subID.substr(0, 64));
        continue;
      }
      if (pieces.Count() == 0) {
        archetype->AddComponent(detail);
        continue;
      }
      PlaceDetail(archetype, detail, pieces, count, subID.substr(0, 64), budget);
    }
  }
  // Parents are set once all details are placed, since a later archetype may still add nodes to a
  // tree that an earlier one holds.
  LinkParents();
}

// Each node below an archetype takes as parent the node whose components
// hold it. Every node is visited once per archetype: a tree that shares
// nodes (archetypes placed under archetypes) is not walked once per path.
void TOCLComboToCollection::LinkParents() {
  for (int a = 0; a < archetypes_->Count(); ++a) {
    std::vector<Ref<IOCLObservation>> pending{archetypes_->GetObservation(a)};
    std::unordered_set<IOCLObservation*> seen;
    while (!pending.empty()) {
      Ref<IOCLObservation> node = std::move(pending.back());
      pending.pop_back();
      if (!seen.insert(node.get()).second) continue;
      Ref<IOCLObservationSequence> components = node->GetComponents();
      if (!components) continue;
      // Pushed from last to first, so the stack hands the components back in list order. A node
      // held in several places keeps the parent that was visited last.
      for (int i = components->Count() - 1; i >= 0; --i) {
        Ref<IOCLObservation> child = components->GetObservation(i);
        child->SetParent(node);
        pending.push_back(child);
      }
    }
  }
}

// By the raw date/time texts, ties in list order: report observations
// compare so too, where their own ordering would raise.
void TOCLComboToCollection::SortArchetypes() {
  std::vector<std::pair<std::string, Ref<IOCLObservation>>> items;
  for (int i = 0; i < archetypes_->Count(); ++i) {
    Ref<IOCLObservation> o = archetypes_->GetObservation(i);
    // An archetype without a time gets an empty text and so sorts to the front. Texts of differing
    // precision compare by character: 20240101 comes before 202401010800.
    items.emplace_back(o->GetAbsoluteTime() ? o->GetAbsoluteTime()->GetText() : std::string(), o);
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  archetypes_->Clear();
  for (auto& item : items) archetypes_->Add(item.second);
}

Ref<IOCLObservation> TOCLComboToCollection::ObservationAtSegment(int32_t segment) const {
  auto it = segmentIndex_.find(segment);
  return it == segmentIndex_.end() ? Ref<IOCLObservation>() : it->second;
}

Ref<IPID> TOCLComboToCollection::GetPID() {
  // The first PID found is kept until the next load, also when AddMessage brings in another one.
  // Without a message a new PID segment is made; a message that has none gives null, and the
  // search is repeated on the next call.
  if (pid_) return pid_;
  if (!message_) {
    pid_ = As<IPID>(CreateHL7Segment("PID", nullptr));
    return pid_;
  }
  THL7MsgTranslator* t = message_->GetHL7Decoder();
  for (int32_t i = 0; i < t->GetSegmentCount(); ++i) {
    if (t->GetSegmentName(i) == "PID") {
      pid_ = As<IPID>(t->GetSegment(i));
      break;
    }
  }
  return pid_;
}

// ---- The lists --------------------------------------------------------------

Ref<IOCLSequence> TOCLComboToCollection::GetAllergies() {
  // The lists are made on first use, since a new or cleared manager holds none. Callers get the
  // manager's own list, so what they change in it stays changed.
  if (!allergies_) allergies_ = TOCLSequence::Create();
  return allergies_;
}
Ref<IOCLObservationSequence> TOCLComboToCollection::GetArchetypes() {
  if (!archetypes_) archetypes_ = NewObservationList();
  return archetypes_;
}
Ref<IOCLSequence> TOCLComboToCollection::GetMedications() {
  if (!medications_) medications_ = TOCLSequence::Create();
  return medications_;
}
Ref<IOCLObservationSequence> TOCLComboToCollection::GetObservations() { return Observations(); }
Ref<IOCLSequence> TOCLComboToCollection::GetReports() {
  if (!reports_) reports_ = TOCLSequence::Create();
  return reports_;
}
Ref<IOCLObservationManager> TOCLComboToCollection::GetManager() {
  return Ref<IOCLObservationManager>(static_cast<IOCLObservationManager*>(this));
}

Ref<IOCLObservationSequence> TOCLComboToCollection::Observations() {
  if (!observations_) observations_ = NewObservationList();
  return observations_;
}

// ---- The collection face ----------------------------------------------------

Ref<IOCLBoolean> TOCLComboToCollection::AllowsDuplicates() { return GetZudazGlobals()->GetFalse(); }
void TOCLComboToCollection::AddAll(const Ref<IOCLCollection>&) { NotSupported(); }
// Goes through Observations(), which makes the list if need be, so an iterator can be had before
// the first load.
Ref<IZudazBidirectionalIterator> TOCLComboToCollection::CreateBidirectionalIterator(const Ref<IOCLBoolean>& start) {
  return Observations()->CreateBidirectionalIterator(start);
}
Ref<IOCLInteger> TOCLComboToCollection::Size() { return TOCLInteger::CreateWithValue(Count()); }
Ref<IOCLBoolean> TOCLComboToCollection::Includes(const Ref<IOCLAny>&) { NotSupported(); }
// Count, GetItem and IsEmpty test for the list instead of making it: before a load they answer 0,
// undefined and true.
int TOCLComboToCollection::Count() { return observations_ ? observations_->Count() : 0; }
void TOCLComboToCollection::Exchange(int, int) { NotSupported(); }
Ref<IOCLBoolean> TOCLComboToCollection::ReservedOne(const Ref<IOCLAny>&) { NotSupported(); }
Ref<IOCLAny> TOCLComboToCollection::GetItem(int position) {
  return observations_ ? observations_->GetItem(position) : GetZudazGlobals()->GetUndefined();
}
void TOCLComboToCollection::Add(const Ref<IOCLAny>&) { NotSupported(); }
Ref<IOCLBoolean> TOCLComboToCollection::IsEmpty() {
  return observations_ ? observations_->IsEmpty() : GetZudazGlobals()->GetTrue();
}
Ref<IOCLBoolean> TOCLComboToCollection::IsOrdered() { return GetZudazGlobals()->GetTrue(); }
Ref<IOCLIterator> TOCLComboToCollection::CreateIterator(const Ref<IOCLBoolean>& start) {
  return Observations()->CreateIterator(start);
}
Ref<IOCLBoolean> TOCLComboToCollection::ReservedTwo(const Ref<IOCLAny>&, const Ref<IOCLAny>&) { NotSupported(); }
void TOCLComboToCollection::Remove(const Ref<IOCLAny>&) { NotSupported(); }
Ref<IOCLIterator> TOCLComboToCollection::CreateFirstIterator(const Ref<IOCLAny>&) { NotSupported(); }
void TOCLComboToCollection::Put(int, const Ref<IOCLAny>&) { NotSupported(); }
Ref<IOCLBoolean> TOCLComboToCollection::Sort() { NotSupported(); }
Ref<IOCLBag> TOCLComboToCollection::Union(const Ref<IOCLCollection>&) { NotSupported(); }
Ref<IOCLBag> TOCLComboToCollection::Intersection(const Ref<IOCLCollection>&) { NotSupported(); }
Ref<IOCLBag> TOCLComboToCollection::Excluding(const Ref<IOCLAny>&) { NotSupported(); }

}  // namespace Zudaz
