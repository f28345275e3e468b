#pragma once
// The small parts of a cADL statement: its name (with the kind that makes a
// use_node, use_archetype, allow_archetype, include or exclude line), the
// node path of a use-node or archetype constraint, and the occurrence ranges
// written as "occurrences" and "cardinality".
//
//   TRangeOccurrences any(archetype, 0, kOccurrencesUnbounded);  // "*"
//   TcADLNodeName("items", kcADLPlain).AsADL()                   // "items"
#include <memory>
#include <string>
#include <vector>

#include "archetypes/model/adlmodel.h"
#include "framework/core/integerlist.h"

// The largest 32-bit signed integer stands for an open upper end.
inline constexpr int32_t kOccurrencesUnbounded = 2147483647;

enum : uint8_t {
  kcADLPlain = 0,
  kcADLUseNode = 1,
  kcADLUseArchetype = 2,
  kcADLAllowArchetype = 3,
  kcADLInclude = 4,
  kcADLExclude = 5,
};

class TcADLNodeName : public TObject {
 public:
  TcADLNodeName(std::string name, uint8_t kind) : name_(std::move(name)), kind_(kind) {}

  // The statement's opening text by kind; "New Node type" for kinds above 5.
  std::string AsADL() const;
  // Name "[" Key "]".
  std::string GetPathText() const { return name_ + "[" + key_ + "]"; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint8_t Kind() const { return kind_; }
  void SetKind(uint8_t kind) { kind_ = kind; }
  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }

 private:
  std::string name_;
  uint8_t kind_;
  std::string key_;
};

// A node path: segments written "name[key]/" one after the other.
class TcADLNodeReference : public Implements<TADLPart, IcADLNodeReference> {
 public:
  using Implements::Implements;
  // The segment object (a TcADLNodeName); raises for an index outside the path.
  TObject* GetSegment(int32_t index) override;
  void AddSegment(const std::string& name, const std::string& key) override;
  int32_t Count() override { return static_cast<int32_t>(segments_.size()); }
  std::string GetPathText() const;

 private:
  std::vector<std::unique_ptr<TcADLNodeName>> segments_;
};

// A single number of occurrences (1 writes nothing).
class TOccurrences : public Implements<TADLPart, IOccurrences> {
 public:
  TOccurrences(IInterface* controller, int32_t value) : Implements(controller), value_(value) {}

  uint8_t GetFlags() override { return flags_; }
  bool Contains(int32_t n) override { return n == value_; }
  TADLPart* GetInstance() override { return this; }
  void GetText(std::string& text) override;
  int32_t GetUpper() override { return 1; }
  int32_t GetLower() override { return value_; }
  void SetFlags(uint8_t flags) override { flags_ = flags; }

 protected:
  uint8_t flags_ = 0;
  int32_t value_;
};

// Lower..Upper; "*" for 0..unbounded, "1..*" for 1..unbounded.
class TRangeOccurrences : public TOccurrences {
 public:
  TRangeOccurrences(IInterface* controller, int32_t lower, int32_t upper)
      : TOccurrences(controller, lower), upper_(upper) {}

  bool Contains(int32_t n) override { return value_ <= n && n <= upper_; }
  void GetText(std::string& text) override;
  int32_t GetUpper() override { return upper_; }

 private:
  int32_t upper_;
};

// A list of allowed numbers, "1, 3, 5". Takes the list over.
class TListOccurences : public TOccurrences {
 public:
  TListOccurences(IInterface* controller, std::unique_ptr<TIntegerList> list);

  bool Contains(int32_t n) override { return list_->IndexOf(n) >= 0; }
  void GetText(std::string& text) override;
  int32_t GetLower() override { return 0; }

 private:
  std::unique_ptr<TIntegerList> list_;
};
