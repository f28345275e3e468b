/*
 * Turns indented map text into a tree of permitted segments and checks a message's segment ids
 * against it, one id at a time. LoadMap or SelectMap has to choose a map before Validate can
 * accept anything. Validate keeps a cursor on the segment accepted last; from there Accept goes
 * down into groups or back up towards the root and adds a parse node for each segment taken and
 * each group entered. The parse nodes point into the map tree through Data, so Reset drops them
 * before a map is replaced. SegmentIndex and SegmentCount then only read the parse tree.
 */
#include "hl7/processing/maps/maproot.h"

#include <utility>

#include "hl7/processing/maps/structure.h"
#include "platform/sysutils.h"

namespace {

constexpr char kNoChild[] = "TebParseNode: Accessing no existant child";

[[noreturn]] void RaiseRule(const std::string& message, const std::string& segment) {
  EHL7MessageRuleException e(message, segment);
  e.SetRaisedBy("TebMapRoot");
  throw e;
}

// NAME=n; "NAME" alone, or an n that is not a number, is NAME=0.
void SplitItem(std::string_view item, std::string_view& name, int32_t& occurrence) {
  const size_t equals = item.find('=');
  name = item.substr(0, equals);
  occurrence = 0;
  if (equals == std::string_view::npos) return;
  const std::string_view number = item.substr(equals + 1);
  // Plain digits are read in place; anything else the way the text routines read it.
  if (!number.empty() && number.size() < 10 && number.find_first_not_of("0123456789") == std::string_view::npos) {
    // At most nine digits get here, so the result is 999999999 at the largest and cannot overflow
    // int32_t.
    for (char c : number) occurrence = occurrence * 10 + (c - '0');
  } else if (!TryStrToInt(std::string(number), occurrence)) {
    occurrence = 0;
  }
}

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

}  // namespace

// ---- TebParseNode ------------------------------------------------------

TebParseNode::~TebParseNode() = default;

// Takes ownership; node must not be null, because its parent is set before the move. The answered
// pointer stays valid while more children are added, since a growing vector moves the owning
// pointers and not the nodes.
TebParseNode* TebParseNode::AddChild(std::unique_ptr<TebParseNode> node) {
  node->parent_ = this;
  children_.push_back(std::move(node));
  return children_.back().get();
}

TebParseNode* TebParseNode::Child(int32_t index) const {
  if (index < 0 || index >= ChildCount()) throw Exception(kNoChild);
  return children_[static_cast<size_t>(index)].get();
}

TebParseNode* TebParseNode::FindChild(const std::string& name) const {
  const int32_t index = IndexOfName(name);
  return index < 0 ? nullptr : children_[static_cast<size_t>(index)].get();
}

// Searches from the back, so the latest of several children with one name wins: in OBX, NTE, OBX
// the name OBX gives 2.
int32_t TebParseNode::IndexOfName(const std::string& name) const {
  for (size_t i = children_.size(); i-- > 0;)
    if (children_[i]->Name() == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t TebParseNode::IndexInParent() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int32_t>(i);
  return -1;
}

// Data and the parent link stay as they are. Pointers to the former children are dangling
// afterwards.
void TebParseNode::Clear() {
  children_.clear();
  Index = -1;
  name_.clear();
}

std::string TebMapNode::GetText() const {
  if (IsGroup()) return "{----}";
  std::string text = Name().empty() ? "ROOT" : Name();
  if (Optional) text = "[" + text + "]";
  if (Repeating) text = "{" + text + "}";
  return text;
}

std::string TebSegmentNode::GetText() const { return Name() + "@" + std::to_string(Index); }

// ---- TebMapRoot --------------------------------------------------------

TebMapRoot::TebMapRoot() = default;
TebMapRoot::~TebMapRoot() = default;

void TebMapRoot::LoadMap(const std::string& name, const TStringList& lines, bool registerIt) {
  // Has to come first: registering a name again frees its former tree, into which parse nodes may
  // still point. It also means that a load that throws below leaves no map selected.
  Reset();
  auto root = std::make_unique<TebMapNode>("", false, false);
  // The open lines, innermost last: each with its indentation and node.
  std::vector<std::pair<size_t, TebMapNode*>> open;
  int32_t groups = 0;
  for (int32_t l = 0; l < lines.Count(); ++l) {
    const std::string& line = lines[l];
    size_t indentation = 0;
    while (indentation < line.size() && (line[indentation] == ' ' || line[indentation] == '\t')) ++indentation;
    const std::string trimmed = Trim(line);
    std::string token;
    // A lone brace must survive as the token. On longer lines the marks are stripped, so "{[NTE]}"
    // becomes NTE with both flags set.
    if (trimmed.size() == 1) {
      token = trimmed;
    } else {
      for (char c : trimmed)
        if (c != ' ' && c != '[' && c != ']' && c != '{' && c != '}') token += c;
    }
    const bool optional = Contains(line, '[') && Contains(line, ']');
    const bool repeating = trimmed == "{" || trimmed == "}" || (Contains(line, '{') && Contains(line, '}'));
    while (!open.empty() && open.back().first >= indentation) open.pop_back();
    // The loop above has already popped the group opened at this indentation, so the next line at
    // the same column becomes a sibling of the group.
    if (token == "}") continue;
    // Numbered in opening order over the whole map, nested groups included; a new "{" higher up
    // therefore shifts the REPEAT names used in paths.
    if (token == "{") token = "REPEAT" + std::to_string(++groups);
    if (open.size() >= kMaxMapNesting)
      throw Exception("Map " + name + " nests deeper than " + std::to_string(kMaxMapNesting) + " levels");
    TebMapNode* parent = open.empty() ? root.get() : open.back().second;
    auto* node = static_cast<TebMapNode*>(parent->AddChild(std::make_unique<TebMapNode>(token, optional, repeating)));
    open.emplace_back(indentation, node);
  }
  // Read before the moves below, which empty root but leave the tree at its address.
  mapRoot_ = root.get();
  if (registerIt) {
    maps_[UpperCase(name)] = std::move(root);
    registered_ = true;
  } else {
    unregistered_ = std::move(root);
  }
  mapName_ = name;
  parseRoot_.Data = mapRoot_;
}

bool TebMapRoot::HasMap(const std::string& name) const { return maps_.count(UpperCase(name)) != 0; }

void TebMapRoot::SelectMap(const std::string& name) {
  // Done before the lookup, so an unknown name leaves no map selected instead of the former one.
  Reset();
  auto found = maps_.find(UpperCase(name));
  if (found == maps_.end()) throw EHL7MessageNameException("Unknown Message: " + name);
  mapRoot_ = found->second.get();
  registered_ = true;
  parseRoot_.Data = mapRoot_;
}

// Registered maps stay in maps_ and can be selected again; an unregistered one is freed here.
// Without a map Validate refuses the first id.
void TebMapRoot::Reset() {
  ClearParse();
  unregistered_.reset();
  mapRoot_ = nullptr;
  registered_ = false;
  parseRoot_.Data = nullptr;
}

void TebMapRoot::ClearParse() {
  TObject* map = parseRoot_.Data;
  parseRoot_.Clear();
  parseRoot_.Data = map;
}

void TebMapRoot::Validate(const std::vector<std::string>& ids) {
  ClearParse();
  TebSegmentNode* cursor = &parseRoot_;
  if (ids.empty()) RaiseRule("Nothing to validate", "");
  for (size_t i = 0; i < ids.size(); ++i) {
    // Starting at the last accepted segment makes the order of the ids count. A null answer means
    // the climb passed the root without finding a place for the id.
    cursor = Accept(cursor, ids[i], static_cast<int32_t>(i), nullptr);
    if (!cursor) throw Exception("Invalid Segment: " + ids[i] + " at index " + std::to_string(i));
  }
}

// With a map of MSH and REPEAT1 holding PID, the ids MSH, PID go like this: MSH is a direct child
// of the root. For PID the search starts in MSH, which has no lines below it, climbs to the root,
// resumes after MSH, enters REPEAT1 and takes PID there.
TebSegmentNode* TebMapRoot::Accept(TebSegmentNode* node, const std::string& id, int32_t index,
                                   TebSegmentNode* fromChild) {
  // Each step either goes down into a group (bounded by the map's depth) or
  // back up towards the root, so the loop ends.
  for (;;) {
    const TebMapNode* map = node->MapNode();
    std::string previous;
    // The climb came out of the child added last here, so its name shows how far this level's map
    // lines are used.
    if (fromChild) previous = node->LastChild()->Name();
    TebMapNode* group = nullptr;
    switch (Match(map, id, fromChild ? &previous : nullptr, group)) {
      case TMatch::Direct: {
        auto child = std::make_unique<TebSegmentNode>(id);
        child->Data = map->FindChild(id);
        child->Index = index;
        return static_cast<TebSegmentNode*>(node->AddChild(std::move(child)));
      }
      case TMatch::Group: {
        auto entered = std::make_unique<TebSegmentNode>(group->Name());
        entered->Data = group;
        node = static_cast<TebSegmentNode*>(node->AddChild(std::move(entered)));
        fromChild = nullptr;
        continue;
      }
      case TMatch::None:
        if (!node->Parent()) return nullptr;
        // Leaving a node closes it, so its unmet required lines must be reported before the climb.
        CheckComplete(node, id);
        fromChild = node;
        node = static_cast<TebSegmentNode*>(node->Parent());
        continue;
    }
  }
}

// Scans this level's lines for the id, from the first or from where previous left off. Groups and
// optional lines may be passed over; a required segment may not. With MSH, [EVN], PID and MSH
// taken, the id PV1 skips EVN and raises for PID.
TebMapRoot::TMatch TebMapRoot::Match(const TebMapNode* map, const std::string& id, const std::string* previous,
                                     TebMapNode*& group) const {
  if (!map || map->ChildCount() == 0) return TMatch::None;
  int32_t start = 0;
  if (previous) {
    const int32_t at = map->IndexOfName(*previous);
    // A repeating line may take the next segment again (a group: a new instance).
    if (at >= 0) start = at + (map->Child(at)->Repeating ? 0 : 1);
  }
  for (int32_t i = start; i < map->ChildCount(); ++i) {
    TebMapNode* child = map->Child(i);
    if (child->Name() == id) return TMatch::Direct;
    if (child->IsGroup() && GroupMatch(child, id)) {
      group = child;
      return TMatch::Group;
    }
    if (child->IsGroup() || child->Optional) continue;
    RaiseRule("Missing required Segment: " + child->Name(), child->Name());
  }
  return TMatch::None;
}

// An id opens a group if it is among the leading lines up to and including the first one not
// optional. In a group of [ORC], OBR, NTE, both ORC and OBR open it, NTE does not.
bool TebMapRoot::GroupMatch(const TebMapNode* group, const std::string& id) {
  for (int32_t i = 0; i < group->ChildCount(); ++i) {
    const TebMapNode* child = group->Child(i);
    if (child->Name() == id) return true;
    if (!child->Optional) return false;
  }
  return false;
}

// Looks only at the lines after the child taken last. A group opened by a lone "{" is not
// Optional, so it counts as required here, although Match passes over it.
void TebMapRoot::CheckComplete(const TebSegmentNode* node, const std::string& id) {
  const TebMapNode* map = node->MapNode();
  if (!map) return;
  int32_t from = 0;
  if (node->ChildCount() > 0) from = map->IndexOfName(node->LastChild()->Name()) + 1;
  for (int32_t i = from; i < map->ChildCount(); ++i) {
    const TebMapNode* child = map->Child(i);
    if (!child->Optional) RaiseRule("Invalid Segment: " + id + "  Expecting: " + child->Name(), id);
  }
}

// Counts only children of the given name: among OBX, NTE, OBX the item "OBX=1" gives the third
// child. A negative occurrence finds nothing.
const TebParseNode* TebMapRoot::Step(const TebParseNode* node, std::string_view item) {
  std::string_view name;
  int32_t occurrence = 0;
  SplitItem(item, name, occurrence);
  for (int32_t i = 0, seen = 0; i < node->ChildCount(); ++i) {
    const TebParseNode* child = node->Child(i);
    if (child->Name() == name && seen++ == occurrence) return child;
  }
  return nullptr;
}

const TebParseNode* TebMapRoot::Walk(const std::vector<std::string>& items) const {
  const TebParseNode* node = &parseRoot_;
  for (const std::string& item : items) {
    node = Step(node, item);
    if (!node) return nullptr;
  }
  return node;
}

// The items of the path as SplitMapPath gives them, walked in place: the
// result readers ask for segments by path many times per message.
int32_t TebMapRoot::SegmentIndex(const std::string& path) const {
  const TebParseNode* node = &parseRoot_;
  const std::string_view rest(path);
  size_t start = 0;
  while (node && start <= rest.size()) {
    size_t comma = rest.find(',', start);
    if (comma == std::string_view::npos) comma = rest.size();
    // Empty items are skipped, so "A,,B" reads as "A,B". An empty path stays on the root, whose
    // Index is -1.
    if (comma > start) node = Step(node, rest.substr(start, comma - start));
    start = comma + 1;
  }
  return node ? node->Index : -1;
}

// The last item is compared whole, so it has to be a bare name: "REPEAT1=0,OBX" counts the OBX
// children, while "OBX=0" is not split into name and number.
int32_t TebMapRoot::SegmentCount(const std::string& path) const {
  std::vector<std::string> items = SplitMapPath(path);
  if (items.empty()) return 0;
  const std::string last = items.back();
  items.pop_back();
  const TebParseNode* node = Walk(items);
  if (!node) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < node->ChildCount(); ++i)
    if (node->Child(i)->Name() == last) ++count;
  return count;
}
