#pragma once
// Message structure maps from text: which segments a message of one type
// and event may hold, in which order, which are optional or repeat and how
// they nest. TebMapRoot loads map lines into map trees, validates a
// message's segment ids against the selected tree and keeps the parse tree
// of the last validation, in which segments are found by path.
//
//   TebMapRoot mapper;
//   mapper.LoadMap("ORU_R01", lines, true);     // "MSH", "{", "    PID", ... (comments removed)
//   mapper.Validate({"MSH", "PID", "OBR", "OBX"});
//   mapper.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR");   // 2
//
// Map lines: the leading blanks and tabs are the indentation (one column
// each); a line hangs under the nearest line above it with less indentation.
// "{" opens a group REPEAT<n>, "}" closes; "[X]" is optional, "{X}" repeats.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/exceptions.h"
#include "platform/classes.h"

// The deepest a map's lines may nest; the trees are freed and walked level
// by level, so a map text must not nest them without end.
inline constexpr size_t kMaxMapNesting = 256;

// No map of that name.
class EHL7MessageNameException : public Exception {
 public:
  using Exception::Exception;
};

// A named tree node owning its children, in insertion order.
class TebParseNode : public TObject {
 public:
  TebParseNode() = default;
  explicit TebParseNode(std::string name) : name_(std::move(name)) {}
  ~TebParseNode() override;
  TebParseNode(const TebParseNode&) = delete;
  TebParseNode& operator=(const TebParseNode&) = delete;

  virtual void SetName(const std::string& name) { name_ = name; }
  // The display form; here the name.
  virtual std::string GetText() const { return name_; }

  const std::string& Name() const { return name_; }
  // Appends node under its own name and answers it.
  TebParseNode* AddChild(std::unique_ptr<TebParseNode> node);
  // Exception "TebParseNode: Accessing no existant child" outside 0 .. ChildCount() - 1.
  TebParseNode* Child(int32_t index) const;
  // The last child of that name (names compared exactly), or nullptr / -1.
  TebParseNode* FindChild(const std::string& name) const;
  int32_t IndexOfName(const std::string& name) const;
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  TebParseNode* LastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  TebParseNode* Parent() const { return parent_; }
  // -1 without a parent.
  int32_t IndexInParent() const;
  // Frees the children, Index -1, empty name.
  void Clear();

  TObject* Data = nullptr;  // not owned
  int32_t Index = -1;

 private:
  std::string name_;
  TebParseNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TebParseNode>> children_;
};

// One map line: a segment id, or "REPEAT<n>" for a group.
class TebMapNode : public TebParseNode {
 public:
  TebMapNode(std::string name, bool optional, bool repeating)
      : TebParseNode(std::move(name)), Optional(optional), Repeating(repeating) {}
  // "{----}" for a group; else the name ("ROOT" when empty), in "[ ]" when
  // optional, then in "{ }" when repeating: "{[NTE]}".
  std::string GetText() const override;
  bool IsGroup() const { return Name().rfind("REPEAT", 0) == 0; }
  TebMapNode* Child(int32_t index) const { return static_cast<TebMapNode*>(TebParseNode::Child(index)); }

  uint8_t Optional;
  uint8_t Repeating;
};

// One accepted segment (Index: its position in the message) or entered
// group (Index -1); Data is the map node it matched.
class TebSegmentNode : public TebParseNode {
 public:
  using TebParseNode::TebParseNode;
  // name + "@" + index: "NTE@7".
  std::string GetText() const override;
  TebMapNode* MapNode() const { return static_cast<TebMapNode*>(Data); }
};

class TebMapRoot : public TObject {
 public:
  TebMapRoot();
  ~TebMapRoot() override;

  // Loads map lines (comments removed) into a new tree, which becomes
  // MapRoot; with registerIt it is kept under name. Lines that add no node
  // give an empty tree, which accepts no segment. Lines nested deeper than
  // kMaxMapNesting raise Exception and load nothing.
  void LoadMap(const std::string& name, const TStringList& lines, bool registerIt);
  // Names compare without regard to case.
  bool HasMap(const std::string& name) const;
  // EHL7MessageNameException "Unknown Message: " + name when not registered.
  void SelectMap(const std::string& name);
  void Reset();
  void ClearParse();
  // Builds the parse tree of the ids against MapRoot; raises
  // EHL7MessageRuleException or Exception naming the first segment that
  // breaks the map. The parse tree keeps what was accepted before.
  void Validate(const std::vector<std::string>& ids);
  // Paths "NAME=n,NAME=n,...": the (n+1)-th child of that name at each
  // step ("NAME" alone is NAME=0). -1 when a step is missing or for a group.
  int32_t SegmentIndex(const std::string& path) const;
  // The children named like the last item under the node the others name.
  int32_t SegmentCount(const std::string& path) const;

  TebSegmentNode& ParseRoot() { return parseRoot_; }
  TebMapNode* MapRoot() const { return mapRoot_; }
  const std::string& MapName() const { return mapName_; }
  bool MapIsRegistered() const { return registered_; }

 private:
  enum class TMatch { None, Direct, Group };
  TebSegmentNode* Accept(TebSegmentNode* node, const std::string& id, int32_t index, TebSegmentNode* fromChild);
  TMatch Match(const TebMapNode* map, const std::string& id, const std::string* previous, TebMapNode*& group) const;
  static bool GroupMatch(const TebMapNode* group, const std::string& id);
  static void CheckComplete(const TebSegmentNode* node, const std::string& id);
  // The node the items name, or nullptr.
  const TebParseNode* Walk(const std::vector<std::string>& items) const;
  // The child an item "NAME" or "NAME=n" names, or nullptr.
  static const TebParseNode* Step(const TebParseNode* node, std::string_view item);

  TebSegmentNode parseRoot_;
  TebMapNode* mapRoot_ = nullptr;
  std::unique_ptr<TebMapNode> unregistered_;  // MapRoot when it was loaded without registering
  std::map<std::string, std::unique_ptr<TebMapNode>> maps_;  // by upper-cased name
  bool registered_ = false;
  std::string mapName_;
};
