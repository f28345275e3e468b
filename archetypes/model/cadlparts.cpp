/*
 * Turns the small parts of a cADL statement into text: names by kind, node paths segment by
 * segment, and occurrence counts, ranges and lists. TcADLStatement joins these pieces into its
 * line, and an empty occurrence text there means that no clause is written.
 */
#include "archetypes/model/cadlparts.h"

#include "platform/sysutils.h"

std::string TcADLNodeName::AsADL() const {
  switch (kind_) {
    case kcADLPlain: return key_.empty() ? name_ : name_ + "[" + key_ + "]";
    case kcADLUseNode: return "use_node " + name_ + " " + key_;
    case kcADLUseArchetype: return "use_archetype " + key_;
    case kcADLAllowArchetype: return "allow_archetype " + name_ + " ";
    case kcADLInclude: return "include " + name_ + " ";
    case kcADLExclude: return "exclude " + name_ + " ";
    default: throw Exception("New Node type");
  }
}

TObject* TcADLNodeReference::GetSegment(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= segments_.size())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return segments_[index].get();
}

void TcADLNodeReference::AddSegment(const std::string& name, const std::string& key) {
  auto segment = std::make_unique<TcADLNodeName>(name, kcADLUseNode);
  segment->SetKey(key);
  segments_.push_back(std::move(segment));
}

// The last segment ends in a slash too: items with key at0001 gives "items[at0001]/".
std::string TcADLNodeReference::GetPathText() const {
  std::string text;
  for (const auto& segment : segments_) text += segment->GetPathText() + "/";
  return text;
}

void TOccurrences::GetText(std::string& text) {
  if (value_ == 1)
    text.clear();
  else
    text = std::to_string(value_);
}

void TRangeOccurrences::GetText(std::string& text) {
  // A range of 1..1 is still written out as "1..1", unlike a plain count of 1.
  if (value_ == 0 && upper_ == kOccurrencesUnbounded) {
    text = "*";
    return;
  }
  text = std::to_string(value_) + "..";
  text += upper_ == kOccurrencesUnbounded ? std::string("*") : std::to_string(upper_);
}

// A null list becomes an empty one, so the other methods can use it unchecked.
TListOccurences::TListOccurences(IInterface* controller, std::unique_ptr<TIntegerList> list)
    : TOccurrences(controller, 0), list_(list ? std::move(list) : std::make_unique<TIntegerList>()) {}

void TListOccurences::GetText(std::string& text) {
  text.clear();
  for (int32_t i = 0; i < list_->Count(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(list_->GetItem(i));
  }
}
