#pragma once
// Message structures built in code from grammar nodes, for messages too
// deep for the text maps: a segment with its own sub-structure, an optional
// part (all or nothing), a repeating part, a named repeating group with a
// cardinality, and a root. Parsing a message's segment ids records a path
// for every segment that matched ("PROBLEMS=0,PRB=0,VAR=1"); the paths are
// folded into a parse tree in which callers look segments up by path.
//
//   std::unique_ptr<TRootNode> ref = CreateREFStructure();
//   int32_t position = 0;
//   ref->Parse(ids, position, "", 0, nullptr);
//   ref->SegmentIndex("HISTORY=0,OBR,OBX");   // the first OBX under the first OBR
//
// Recursion follows the structure, never the message: a message's length
// only drives the repeating nodes' loops.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

// One parsed entry: Kind 1 for a matched segment, its position in the ids and its path.
struct TParsedNode {
  uint8_t Kind = 1;
  int32_t Index = 0;
  std::string Path;
};

class TParsedNodeList {
 public:
  void Add(TParsedNode node) { nodes_.push_back(std::move(node)); }
  int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
  const TParsedNode& operator[](int32_t index) const { return nodes_.at(static_cast<size_t>(index)); }
  void DeleteLast() { nodes_.pop_back(); }
  // Deletes from the end until count entries remain.
  void Truncate(int32_t count);
  // One line per entry: Path + "@" + Index.
  void WriteTo(TStringList& strings) const;

 private:
  std::vector<TParsedNode> nodes_;
};

// A node of the parse tree: Index is the segment's position, -1 for a path step.
class TParseTreeNode {
 public:
  TParseTreeNode(std::string name, int32_t occurrence, int32_t index)
      : Name(std::move(name)), Occurrence(occurrence), Index(index) {}
  // The last child of that exact name and occurrence, -1 when none.
  int32_t FindChild(const std::string& name, int32_t occurrence) const;
  // That child (keeping its index), or a new one appended.
  TParseTreeNode& FindOrAdd(const std::string& name, int32_t occurrence, int32_t index);
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  TParseTreeNode& Child(int32_t index) const { return *children_.at(static_cast<size_t>(index)); }

  std::string Name;
  int32_t Occurrence;
  int32_t Index;

 private:
  std::vector<std::unique_ptr<TParseTreeNode>> children_;
};

class TStructureNode {
 public:
  explicit TStructureNode(std::string name = "") : Name(std::move(name)) {}
  virtual ~TStructureNode() = default;
  TStructureNode(const TStructureNode&) = delete;
  TStructureNode& operator=(const TStructureNode&) = delete;

  // True when the node matches at position: advances it and adds entries.
  virtual bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                     const std::string& path, int32_t number) = 0;
  // The id equals Name without regard to case, or Name is "*".
  virtual bool Accepts(const std::string& id) const;
  // Match, with position and entries put back when it fails.
  bool TryMatch(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                const std::string& path, int32_t number);
  // The display text, four blanks of indentation per level where a line begins.
  virtual void WriteTo(int32_t level, std::string& text, bool newLine) const = 0;

  // Appends child and answers this node, so structures are written as nested calls.
  TStructureNode* Add(std::unique_ptr<TStructureNode> child);
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  TStructureNode& Child(int32_t index) const { return *children_.at(static_cast<size_t>(index)); }

  std::string Name;

 protected:
  // Each child's TryMatch in order; false at the first that fails.
  bool MatchChildren(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed,
                     const std::string& path, int32_t number);
  void WriteChildren(int32_t level, std::string& text, bool newLine) const;

  std::vector<std::unique_ptr<TStructureNode>> children_;
};

// One segment, then its own sub-structure.
class TDefinedNode : public TStructureNode {
 public:
  using TStructureNode::TStructureNode;
  bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed, const std::string& path,
             int32_t number) override;
  void WriteTo(int32_t level, std::string& text, bool newLine) const override;
};

// Its children in order, all or nothing; never fails.
class TOptionalNode : public TStructureNode {
 public:
  using TStructureNode::TStructureNode;
  bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed, const std::string& path,
             int32_t number) override;
  void WriteTo(int32_t level, std::string& text, bool newLine) const override;
};

// Its children in order, one or more times.
class TRepeatingNode : public TStructureNode {
 public:
  using TStructureNode::TStructureNode;
  bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed, const std::string& path,
             int32_t number) override;
  void WriteTo(int32_t level, std::string& text, bool newLine) const override;
};

// Its children in order, Minimum to Maximum times; its Name enters the paths.
class TRepeatingGroup : public TStructureNode {
 public:
  TRepeatingGroup(std::string name, int32_t minimum, int32_t maximum)
      : TStructureNode(std::move(name)), Minimum(minimum), Maximum(maximum) {}
  bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed, const std::string& path,
             int32_t number) override;
  void WriteTo(int32_t level, std::string& text, bool newLine) const override;

  int32_t Minimum;
  int32_t Maximum;
};

// Its children once, in order; keeps the parse tree of the last parse.
class TRootNode : public TStructureNode {
 public:
  explicit TRootNode(std::string name);
  bool Match(const std::vector<std::string>& ids, int32_t& position, TParsedNodeList& parsed, const std::string& path,
             int32_t number) override;
  void WriteTo(int32_t level, std::string& text, bool newLine) const override;

  // Parses from position with a fresh entry list, rebuilds the parse tree
  // from it and writes the entries to output when given.
  bool Parse(const std::vector<std::string>& ids, int32_t& position, const std::string& path, int32_t number,
             TStringList* output);
  // -1 before a parse or when a step is missing; an occurrence that is not
  // a number raises the number reader's EConvertError.
  int32_t SegmentIndex(const std::string& path) const;
  // 0 before a parse or when a step is missing.
  int32_t SegmentCount(const std::string& path) const;
  const TParseTreeNode* ParseTree() const { return tree_.get(); }

 private:
  std::unique_ptr<TParseTreeNode> tree_;
};

// A repeating node holding an optional node holding the segment: {[name]}.
std::unique_ptr<TStructureNode> RepeatingOptional(const std::string& name);
// The REF^I12 structure; the caller owns it.
std::unique_ptr<TRootNode> CreateREFStructure();

// The items of a path such as "PROBLEMS=0,PRB=0,VAR=0", empty ones left out.
std::vector<std::string> SplitMapPath(const std::string& path);
