/*
 * Matches a list of segment ids against a tree of structure nodes and records where each segment
 * was found. Every Match consumes ids by advancing position and appends entries with paths such as
 * "HISTORY=0,OBR=0"; when it fails, TryMatch puts both back. TRootNode::Parse runs the match and
 * builds a parse tree from the entries, which SegmentIndex and SegmentCount read until the next
 * Parse replaces it. WriteTo prints the same structure as text, and CreateREFStructure assembles a
 * complete one from the small builder functions.
 */
#include "hl7/processing/maps/structure.h"

#include <climits>
#include <utility>

#include "platform/sysutils.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// The comma rule: "," first unless the path is empty or already ends with one.
std::string Extend(const std::string& path, const std::string& item) {
  if (path.empty() || path.back() == ',') return path + item;
  return path + "," + item;
}

// The level must not be negative, since the cast would turn it into a huge count.
void Indent(std::string& text, int32_t level) { text.append(static_cast<size_t>(level) * 4, ' '); }

std::unique_ptr<TStructureNode> Segment(const std::string& name) { return std::make_unique<TDefinedNode>(name); }

template <class T, class... Args>
std::unique_ptr<TStructureNode> Node(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...);
}

// Children keep the order of the vector, which is the order they are matched in.
std::unique_ptr<TStructureNode> With(std::unique_ptr<TStructureNode> node,
                                     std::vector<std::unique_ptr<TStructureNode>> children) {
  for (auto& child : children) node->Add(std::move(child));
  return node;
}

std::vector<std::unique_ptr<TStructureNode>> List(std::unique_ptr<TStructureNode> a) {
  std::vector<std::unique_ptr<TStructureNode>> v;
  v.push_back(std::move(a));
  return v;
}

// Built by recursion because an initializer list copies its elements and unique_ptr cannot be
// copied. The overload for one node ends the recursion; inserting at the front keeps the order of
// the arguments.
template <class... Rest>
std::vector<std::unique_ptr<TStructureNode>> List(std::unique_ptr<TStructureNode> a, Rest... rest) {
  std::vector<std::unique_ptr<TStructureNode>> v = List(std::move(rest)...);
  v.insert(v.begin(), std::move(a));
  return v;
}

std::unique_ptr<TStructureNode> Optional(std::unique_ptr<TStructureNode> child, const std::string& label = "") {
  return With(Node<TOptionalNode>(label), List(std::move(child)));
}

std::unique_ptr<TStructureNode> Repeating(std::unique_ptr<TStructureNode> child, const std::string& label = "") {
  return With(Node<TRepeatingNode>(label), List(std::move(child)));
}

// A group has to occur at least once; wrapping it in Optional is what lets it be absent.
std::unique_ptr<TStructureNode> Group(const std::string& name, std::vector<std::unique_ptr<TStructureNode>> children) {
  return With(Node<TRepeatingGroup>(name, 1, INT32_MAX), std::move(children));
}

// PRB ({[VAR]}), {[ROL ({[VAR]})]}, {[OBX]}: the members of the problem, goal and pathway groups.
std::vector<std::unique_ptr<TStructureNode>> CareGroup(const std::string& head) {
  return List(With(Segment(head), List(RepeatingOptional("VAR"))),
              Repeating(Optional(With(Segment("ROL"), List(RepeatingOptional("VAR"))))), RepeatingOptional("OBX"));
}

}  // namespace

// ---- Parsed entries and the parse tree --------------------------------

void TParsedNodeList::Truncate(int32_t count) {
  while (Count() > count) DeleteLast();
}

// Gives lines such as "HISTORY=0,OBR=0@9".
void TParsedNodeList::WriteTo(TStringList& strings) const {
  for (const TParsedNode& node : nodes_) strings.Add(node.Path + "@" + std::to_string(node.Index));
}

// Names are compared exactly here, although ids match without regard to case. The entries carry
// the structure's own name, so an id "msh" is found as "MSH".
int32_t TParseTreeNode::FindChild(const std::string& name, int32_t occurrence) const {
  for (size_t i = children_.size(); i-- > 0;)
    if (children_[i]->Name == name && children_[i]->Occurrence == occurrence) return static_cast<int32_t>(i);
  return -1;
}

// The index only counts for a new node; one that exists keeps its own. This works because a
// segment's entry comes before those of its children, so its node is made with the right index
// first.
TParseTreeNode& TParseTreeNode::FindOrAdd(const std::string& name, int32_t occurrence, int32_t index) {
  const int32_t found = FindChild(name, occurrence);
  if (found >= 0) return *children_[static_cast<size_t>(found)];
  children_.push_back(std::make_unique<TParseTreeNode>(name, occurrence, index));
  return *children_.back();
}

// ---- Nodes ---------------------------------------------------------------

bool TStructureNode::Accepts(const std::string& id) const { return Name == "*" || SameText(id, Name); }

// Match may fail after it has consumed ids and added entries, so both are restored here. For ORC,
// RXO in the REF structure, HISTORY takes ORC, fails at OBR and gives ORC back, so that
// MEDICATIONS can take it.
bool TStructureNode::TryMatch(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                              const std::string& path, int32_t number) {
  const int32_t start = position;
  const int32_t entries = parsed.Count();
  if (Match(ids, position, parsed, path, number)) return true;
  position = start;
  parsed.Truncate(entries);
  return false;
}

// Answers this node and not the child, so chained calls add siblings.
TStructureNode* TStructureNode::Add(std::unique_ptr<TStructureNode> child) {
  children_.push_back(std::move(child));
  return this;
}

// Stops at the first failing child and leaves the ids taken by earlier ones consumed; the caller
// has to roll back. Matching is greedy: a child that succeeded is not tried again with fewer
// segments when a later one fails.
bool TStructureNode::MatchChildren(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                                   const std::string& path, int32_t number) {
  for (auto& child : children_)
    if (!child->TryMatch(ids, position, parsed, path, number)) return false;
  return true;
}

void TStructureNode::WriteChildren(int32_t level, std::string& text, bool newLine) const {
  for (const auto& child : children_) child->WriteTo(level, text, newLine);
}

bool TDefinedNode::Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                         const std::string& path, int32_t number) {
  if (position < 0 || position >= static_cast<int32_t>(ids.size()) || !Accepts(ids[static_cast<size_t>(position)]))
    return false;
  // The children get this entry as their path, so an OBX under the first OBR becomes
  // "HISTORY=0,OBR=0,OBX=0".
  const std::string entry = Extend(path, Name + "=" + std::to_string(number));
  // Added before the children are matched, so parents precede their children in the list; Parse
  // relies on that.
  parsed.Add(TParsedNode{1, position, entry});
  ++position;
  return MatchChildren(ids, position, parsed, entry, 0);
}

void TDefinedNode::WriteTo(int32_t level, std::string& text, bool newLine) const {
  if (newLine) {
    Indent(text, level);
    text += Name + kLineEnd;
  } else {
    text += Name;
  }
  WriteChildren(level + 1, text, newLine);
}

// Succeeds in any case; a child sequence that matches only in part counts as absent and consumes
// nothing.
bool TOptionalNode::Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                          const std::string& path, int32_t number) {
  const int32_t start = position;
  const int32_t entries = parsed.Count();
  if (!MatchChildren(ids, position, parsed, path, number)) {
    position = start;
    parsed.Truncate(entries);
  }
  return true;
}

void TOptionalNode::WriteTo(int32_t level, std::string& text, bool newLine) const {
  if (newLine) Indent(text, level);
  text += "[";
  // Children are written inline, which keeps "[PD1]" on one line.
  WriteChildren(level + 1, text, false);
  text += "]";
  if (newLine) text += kLineEnd;
}

// The round r becomes the occurrence of the children, and the node's own number is not used: three
// PRD in a row get PRD=0, PRD=1 and PRD=2. At least one round must succeed, but a round that
// consumes nothing counts, so {[X]} also matches no segment at all.
bool TRepeatingNode::Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                           const std::string& path, int32_t number) {
  int32_t repetitions = 0;
  for (int32_t r = 0;; ++r) {
    const int32_t start = position;
    const int32_t entries = parsed.Count();
    if (!MatchChildren(ids, position, parsed, path, r)) {
      position = start;
      parsed.Truncate(entries);
      break;
    }
    ++repetitions;
    if (position == start) break;  // nothing consumed: it would match for ever
  }
  (void)number;
  return repetitions > 0;
}

void TRepeatingNode::WriteTo(int32_t level, std::string& text, bool newLine) const {
  if (newLine) Indent(text, level);
  text += "{";
  WriteChildren(level + 1, text, false);
  text += "}";
  text += kLineEnd;
}

// Here the repetition goes into the path and number passes through unchanged, so the second
// instance gives "HISTORY=1,OBR=0". Once Maximum is reached, further ids are left to the nodes
// that follow. With fewer than Minimum the result is false, and the caller restores position.
bool TRepeatingGroup::Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                            const std::string& path, int32_t number) {
  int32_t repetitions = 0;
  for (int32_t r = 0; repetitions < Maximum; ++r) {
    const int32_t start = position;
    const int32_t entries = parsed.Count();
    if (!MatchChildren(ids, position, parsed, Extend(path, Name + "=" + std::to_string(r) + ","), number)) {
      position = start;
      parsed.Truncate(entries);
      break;
    }
    ++repetitions;
    if (position == start) break;
  }
  return repetitions >= Minimum && repetitions <= Maximum;
}

void TRepeatingGroup::WriteTo(int32_t level, std::string& text, bool newLine) const {
  // Inside an optional node the "[" is still on the current line, so the group first moves to a
  // new one.
  if (!newLine) text += kLineEnd;
  Indent(text, level);
  text += "{          \"" + Name + "\" Cardinality " + std::to_string(Minimum) + "-" + std::to_string(Maximum) +
          kLineEnd;
  WriteChildren(level + 1, text, true);
  Indent(text, level);
  text += std::string("}") + kLineEnd;
}

TRootNode::TRootNode(std::string name) : TStructureNode(std::move(name)) {}

bool TRootNode::Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                      const std::string& path, int32_t number) {
  return MatchChildren(ids, position, parsed, path, number);
}

void TRootNode::WriteTo(int32_t level, std::string& text, bool newLine) const {
  WriteChildren(level + 1, text, newLine);
}

// A true result does not mean that all ids were used: position tells how far the match went, and
// the caller has to compare it with the number of ids. After a failed match position is back where
// it was and the tree holds only its root.
bool TRootNode::Parse(const std::vector<std::string>& ids, int32_t& position, const std::string& path, int32_t number,
                      TStringList* output) {
  TParsedNodeList parsed;
  const bool matched = TryMatch(ids, position, parsed, path, number);
  tree_ = std::make_unique<TParseTreeNode>(Name, -1, -1);
  for (int32_t e = 0; e < parsed.Count(); ++e) {
    const TParsedNode& entry = parsed[e];
    const std::vector<std::string> items = SplitMapPath(entry.Path);
    TParseTreeNode* node = tree_.get();
    // Each item goes one level deeper. For "HISTORY=0,OBR=0,OBX=1" at index 12 the first two nodes
    // are found or made, and only OBX=1 receives 12. Group nodes keep -1.
    for (size_t i = 0; i < items.size(); ++i) {
      const size_t equals = items[i].find('=');
      int32_t occurrence = 0;
      if (equals != std::string::npos && !TryStrToInt(items[i].substr(equals + 1), occurrence)) occurrence = 0;
      const bool last = i + 1 == items.size();
      node = &node->FindOrAdd(items[i].substr(0, equals), occurrence, last && entry.Kind == 1 ? entry.Index : -1);
    }
  }
  if (output) parsed.WriteTo(*output);
  return matched;
}

// Occurrences are looked up by their stored number, not counted among the children. Before the
// first Parse every path gives -1; a group and the empty path do so too.
int32_t TRootNode::SegmentIndex(const std::string& path) const {
  if (!tree_) return -1;
  const TParseTreeNode* node = tree_.get();
  for (const std::string& item : SplitMapPath(path)) {
    const size_t equals = item.find('=');
    // Unlike the count, a malformed occurrence here is the caller's error.
    const int32_t occurrence = equals == std::string::npos ? 0 : StrToInt(item.substr(equals + 1));
    const int32_t found = node->FindChild(item.substr(0, equals), occurrence);
    if (found < 0) return -1;
    node = &node->Child(found);
  }
  return node->Index;
}

// The last item must be a bare name, as it is compared whole. Only children of the one node named
// by the items before it are counted, not those in other group instances.
int32_t TRootNode::SegmentCount(const std::string& path) const {
  if (!tree_) return 0;
  std::vector<std::string> items = SplitMapPath(path);
  if (items.empty()) return 0;
  const std::string last = items.back();
  items.pop_back();
  const TParseTreeNode* node = tree_.get();
  for (const std::string& item : items) {
    const size_t equals = item.find('=');
    int32_t occurrence = 0;
    if (equals != std::string::npos && !TryStrToInt(item.substr(equals + 1), occurrence)) occurrence = 0;
    const int32_t found = node->FindChild(item.substr(0, equals), occurrence);
    if (found < 0) return 0;
    node = &node->Child(found);
  }
  int32_t count = 0;
  for (int32_t i = 0; i < node->ChildCount(); ++i)
    if (node->Child(i).Name == last) ++count;
  return count;
}

// Never fails: with no such segment the first round matches empty and the repetition stops there.
std::unique_ptr<TStructureNode> RepeatingOptional(const std::string& name) { return Repeating(Optional(Segment(name))); }

// The order of the Add calls is the order the segments must come in. DRUGS repeats inside
// MEDICATIONS and takes every ORC, RXO run it can, so a second drug is "MEDICATIONS=0,DRUGS=1" and
// not a second MEDICATIONS. Each OBR in HISTORY needs at least one OBX, or that instance does not
// match.
std::unique_ptr<TRootNode> CreateREFStructure() {
  auto root = std::make_unique<TRootNode>("REF");
  root->Add(Segment("MSH"))
      ->Add(Segment("RF1"))
      ->Add(Repeating(Segment("PRD")))
      ->Add(Segment("PID"))
      ->Add(Optional(Segment("PD1")))
      ->Add(RepeatingOptional("NK1"))
      ->Add(RepeatingOptional("DG1"))
      ->Add(RepeatingOptional("PR1"))
      ->Add(Optional(Repeating(Segment("AL1"), "ALLERGY"), "ALLERGIES"))
      ->Add(Optional(Group("HISTORY", List(Optional(Segment("ORC")),
                                           With(Segment("OBR"), List(Repeating(Segment("OBX"))))))))
      ->Add(Optional(Segment("PV1")))
      ->Add(Optional(Segment("PV2")))
      ->Add(Optional(Segment("NTE")))
      ->Add(Optional(Group("MEDICATIONS", List(Group("DRUGS", List(Segment("ORC"), Segment("RXO"),
                                                                  RepeatingOptional("RXR"), RepeatingOptional("RXC")))))))
      ->Add(Optional(Group("PROBLEMS", CareGroup("PRB"))))
      ->Add(Optional(Group("GOALS", CareGroup("GOL"))))
      ->Add(Optional(Group("PATHWAYS", CareGroup("PTH"))));
  return root;
}

// Drops empty items, so the trailing comma of a group path such as "HISTORY=0," adds none and an
// empty path gives an empty list. Blanks are kept as part of the item.
std::vector<std::string> SplitMapPath(const std::string& path) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = path.find(',', start);
    std::string item = path.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) items.push_back(std::move(item));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}
