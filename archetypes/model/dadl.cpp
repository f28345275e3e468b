/*
 * Holds dADL data as a tree of nodes and leaves, finds entries by name and key, and writes the
 * tree in the 1.1 layout or, for other versions, the 1.2 one. TdADL and TdADLNode both keep their
 * statements in a TdADLStatementList, which owns them. The list can see neighbours, so it decides
 * where a group of keyed siblings opens and closes and passes that position to the statement,
 * which writes its lines and recurses through WriteChildren. Heights are measured when a child is
 * added, so subtrees should be complete by then.
 */
#include "archetypes/model/dadl.h"

#include <algorithm>

#include "archetypes/model/adltext.h"
#include "archetypes/model/archetype.h"
#include "platform/datetime.h"
#include "platform/sysutils.h"

namespace {
TdADLStatement* StatementOf(const Ref<IdADLStatement>& statement) {
  auto* object = statement ? dynamic_cast<TdADLStatement*>(statement->GetInstance()) : nullptr;
  if (!object) throw Exception("Invalid dADL statement");
  return object;
}

// Keyed siblings of one name form a run, written as one 1.2 group. Keyed
// items inside an unkeyed container of their own name, as 1.2 reads them, and
// keyed items without a name have no group of their own.
bool Grouped(const TdADLStatement& statement, const std::string& container) {
  const std::string& name = statement.NodeName().Name();
  return !statement.NodeName().GetKey().empty() && !name.empty() && !SameText(name, container);
}

// Names of neighbours are compared exactly, although Grouped ignores case against the container:
// siblings "Item" and "item" form two groups.
bool SameRun(const TdADLStatement& a, const TdADLStatement& b, const std::string& container) {
  return Grouped(a, container) && Grouped(b, container) && a.NodeName().Name() == b.NodeName().Name();
}

void WriteKey(TStringBuffer& buffer, const std::string& open, const std::string& key, const std::string& close) {
  buffer.Append(open);
  buffer.Append(key);
  buffer.Append(close);
}
}  // namespace

// ---- TdADLStatementList -------------------------------------------------

int32_t TdADLStatementList::Add(TdADLStatement* statement) {
  // The key is fixed at insertion and has to match the name:key form that IndexOf builds.
  // Ownership passes to the list, so a statement belongs in one list only.
  items_.emplace_back(statement->PathKey(), std::unique_ptr<TdADLStatement>(statement));
  return static_cast<int32_t>(items_.size() - 1);
}

TdADLStatement* TdADLStatementList::At(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index].second.get();
}

void TdADLStatementList::Replace(int32_t index, TdADLStatement* statement) {
  // Called only for its range check, before the new statement is taken over. The entry keeps the
  // key it was added under.
  At(index);
  if (items_[index].second.get() != statement) items_[index].second.reset(statement);
}

int32_t TdADLStatementList::IndexOf(const std::string& name, const std::string& key) const {
  const std::string pathKey = name + ":" + key;
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i].first, pathKey)) return static_cast<int32_t>(i);
  return -1;
}

// Tries a direct entry first, then one level down. For name items and key 1 it looks for "items:1"
// here, then for "items:" and, inside that, "items:1" again.
bool TdADLStatementList::FindPath(const std::string& name, const std::string& key,
                                  Ref<IdADLStatement>& statement) const {
  statement = nullptr;
  int32_t index = IndexOf(name, key);
  if (index >= 0) {
    statement = At(index);
    return true;
  }
  if (key.empty()) return false;
  // ADL 1.2 keeps keyed items inside an unkeyed container of their name.
  index = IndexOf(name, "");
  if (index < 0) return false;
  TdADLStatement* container = At(index);
  const int32_t inner = container->IndexOf(name, key);
  if (inner < 0) return false;
  container->GetChild(inner, statement);
  return statement != nullptr;
}

void TdADLStatementList::WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version,
                                  const std::string& container) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    TdADLStatement& statement = *items_[i].second;
    // Siblings a[1], a[2], b[1] get first, last and only. For a keyed statement outside a group,
    // middle means that neither the opening nor the closing lines are written; an unkeyed one
    // ignores the position.
    uint8_t position = kListMiddle;
    if (Grouped(statement, container)) {
      // A run ends before a statement of another name or without key, so
      // every group that opens also closes.
      const bool first = i == 0 || !SameRun(*items_[i - 1].second, statement, container);
      const bool last = i + 1 == items_.size() || !SameRun(statement, *items_[i + 1].second, container);
      position = first && last ? kListOnly : first ? kListFirst : last ? kListLast : kListMiddle;
    }
    // A container's keys line up with its other children, as a group's do under its name.
    const bool bare = !statement.NodeName().GetKey().empty() && !container.empty() &&
                      SameText(statement.NodeName().Name(), container);
    // The 1.2 layout puts a key one level deeper than the indent it is given. Among children
    // written at 3, a bare key is therefore passed 2 and lands on 3 again. The 1.1 layout writes
    // name and key at the indent itself, so nothing is taken off.
    statement.WriteADL(buffer, bare && version != "1.1" ? indent - 1 : indent, version, position);
  }
}

// ---- TdADL --------------------------------------------------------------

int32_t TdADL::AddStatement(const Ref<IdADLStatement>& statement) {
  TdADLStatement* object = StatementOf(statement);
  // A leaf has height 0 and fills one level, hence the 1. Checking first leaves a refused
  // statement out of the list's ownership.
  if (object->Height() + 1 > kADLMaxNesting)
    throw Exception("Nesting deeper than " + std::to_string(kADLMaxNesting) + " levels");
  return statements_.Add(object);
}

void TdADL::WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version) {
  // With an empty container name no key stands bare at the top: each keyed statement that has a
  // name is grouped.
  statements_.WriteADL(buffer, indent, version, "");
}

bool TdADL::FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) {
  return statements_.FindPath(name, key, statement);
}

void TdADL::GetStatement(int32_t index, Ref<IdADLStatement>& statement) { statement = statements_.At(index); }

int32_t TdADL::IndexOf(const std::string& name, const std::string& key) { return statements_.IndexOf(name, key); }

void TdADL::SetStatement(int32_t index, const Ref<IdADLStatement>& statement) {
  statements_.Replace(index, StatementOf(statement));
}

void TdADL::GetText(int32_t column, std::string& text) {
  if (column <= 0)
    text = caption_;
  else
    text.clear();
}

void TdADL::GetChild(int32_t index, Ref<ITreeItem>& child) { child = statements_.At(index); }

// ---- TdADLStatement ------------------------------------------------------

TdADLStatement::TdADLStatement(IInterface* controller, std::unique_ptr<TdADLNodeName> nodeName)
    : Implements(controller), nodeName_(std::move(nodeName)) {
  if (!nodeName_) nodeName_ = std::make_unique<TdADLNodeName>("", "", kNodeNamePlain);
}

bool TdADLStatement::FindPath(const std::string&, const std::string&, Ref<IdADLStatement>& statement) {
  statement = nullptr;
  return false;
}

void TdADLStatement::GetReferenceList(Ref<IReferenceList>&) { throw Exception("Do not have a reference list"); }

void TdADLStatement::SetReferenceList(const Ref<IReferenceList>&) { throw Exception("Not supported"); }

void TdADLStatement::GetText(int32_t column, std::string& text) {
  text.clear();
  if (column > 0) return;
  text = nodeName_->Name();
  const std::string key = nodeName_->GetKey();
  if (!key.empty()) text += "(" + key + ")";
  // A leaf shows as name(key)->value, for example "units->mg". One of type kDataNone has no value
  // to show and gets no arrow.
  if (IsLeaf() && GetDataType() != kDataNone) {
    std::string value;
    GetValueText(value);
    text += "->" + value;
  }
}

void TdADLStatement::WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version, uint8_t position) {
  const std::string& name = nodeName_->Name();
  const std::string key = nodeName_->GetKey();
  const bool leaf = IsLeaf();
  // A node's block: " =", "<", the children one level deeper, ">".
  auto block = [&](int32_t at) {
    buffer.AppendLine(" =");
    WriteIndent(buffer, at);
    buffer.AppendLine("<");
    WriteChildren(buffer, at + 1, version);
    WriteIndent(buffer, at);
    buffer.AppendLine(">");
  };
  // A leaf stays on the line already begun, while a node opens a block below it. A kDataNone leaf
  // adds just the line end.
  auto body = [&](int32_t at) {
    if (leaf) {
      WriteValuePart(buffer);
      buffer.AppendLine("");
    } else {
      block(at);
    }
  };

  // Here each statement repeats its name, with the key in round brackets, so the position in a
  // group is not needed.
  if (version == "1.1") {
    WriteIndent(buffer, indent);
    buffer.Append(name);
    if (!key.empty()) WriteKey(buffer, "(", key, ")");
    body(indent);
    return;
  }
  if (key.empty()) {
    WriteIndent(buffer, indent);
    buffer.Append(name);
    body(indent);
    return;
  }
  // The shared name and "<" are written only by the statement that opens the group, and ">" only
  // by the one that closes it. Keys 1 and 2 of items give "items =", "<", the entries ["1"] and
  // ["2"] one level deeper, then ">".
  if (position == kListFirst || position == kListOnly) {
    WriteIndent(buffer, indent);
    buffer.Append(name);
    buffer.AppendLine(" =");
    WriteIndent(buffer, indent);
    buffer.AppendLine("<");
  }
  WriteIndent(buffer, indent + 1);
  WriteKey(buffer, "[\"", QuoteADLText(key), "\"]");
  body(indent + 1);
  if (position == kListLast || position == kListOnly) {
    WriteIndent(buffer, indent);
    buffer.AppendLine(">");
  }
}

// ---- TdADLNode ------------------------------------------------------------

void TdADLNode::GetTreeChild(int32_t index, Ref<ITreeItem>& child) { child = children_.At(index); }

void TdADLNode::GetChild(int32_t index, Ref<IdADLStatement>& child) { child = children_.At(index); }

void TdADLNode::SetDataType(uint8_t) { throw Exception("Cannot be changed"); }

void TdADLNode::SetChild(int32_t index, const Ref<IdADLStatement>& statement) {
  TdADLStatement* object = StatementOf(statement);
  children_.Replace(index, object);
  // The replaced child may have been the tallest, so the height is rebuilt from all children; a
  // running maximum could not shrink.
  height_ = 0;
  for (int32_t i = 0; i < children_.Count(); ++i) height_ = std::max(height_, children_.At(i)->Height() + 1);
}

int32_t TdADLNode::AddChild(const Ref<IdADLStatement>& statement) {
  TdADLStatement* object = StatementOf(statement);
  // Levels of statements this node would stand on, itself included.
  if (object->Height() + 2 > kADLMaxNesting)
    throw Exception("Nesting deeper than " + std::to_string(kADLMaxNesting) + " levels");
  height_ = std::max(height_, object->Height() + 1);
  return children_.Add(object);
}

bool TdADLNode::FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) {
  return children_.FindPath(name, key, statement);
}

int32_t TdADLNode::IndexOf(const std::string& name, const std::string& key) { return children_.IndexOf(name, key); }

// Finds the first child whose own unkeyed "text" entry has this value, ignoring case. The value
// sits one level below the child, and children without such an entry are skipped.
int32_t TdADLNode::IndexOfText(const std::string& text) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    TdADLStatement* child = children_.At(i);
    const int32_t at = child->IndexOf("text", "");
    if (at < 0) continue;
    Ref<IdADLStatement> textLeaf;
    child->GetChild(at, textLeaf);
    std::string value;
    textLeaf->GetValueText(value);
    if (SameText(value, text)) return i;
  }
  return -1;
}

// Compares exactly with the text that GetValueText makes: a date matches in its ADL form, a string
// list as its quoted, comma-separated line. Nodes are skipped.
int32_t TdADLNode::IndexOfValue(const std::string& value) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    TdADLStatement* child = children_.At(i);
    if (!child->IsLeaf()) continue;
    std::string text;
    child->GetValueText(text);
    if (text == value) return i;
  }
  return -1;
}

void TdADLNode::WriteChildren(TStringBuffer& buffer, int32_t indent, const std::string& version) {
  // Only an unkeyed node is written under its name, so only its keyed children of that name stand bare.
  children_.WriteADL(buffer, indent, version, NodeName().GetKey().empty() ? NodeName().Name() : std::string());
}

// ---- TdADLLeaf ------------------------------------------------------------

TdADLLeaf::TdADLLeaf(IInterface* controller, std::string name, const std::string& key, std::string value,
                     uint8_t dataType)
    : TdADLLeaf(controller, std::make_unique<TdADLNodeName>(std::move(name), key, kNodeNamePlain), dataType,
                std::move(value)) {}

TdADLLeaf::TdADLLeaf(IInterface* controller, std::unique_ptr<TdADLNodeName> nodeName, uint8_t dataType,
                     std::string value)
    : TdADLStatement(controller, std::move(nodeName)), dataType_(dataType), valueText_(std::move(value)) {}

TdADLLeaf::~TdADLLeaf() = default;

void TdADLLeaf::GetReferenceList(Ref<IReferenceList>& list) {
  if (!referenceList_) throw Exception("Do not have a reference list");
  list = referenceList_.get();
}

void TdADLLeaf::SetReferenceList(const Ref<IReferenceList>& list) {
  // Null clears the list. A wrong class raises before the current list is touched.
  TReferenceList* object = list ? dynamic_cast<TReferenceList*>(list->GetInstance()) : nullptr;
  if (list && !object) throw Exception("Invalid reference list");
  if (referenceList_.get() != object) referenceList_.reset(object);
}

void TdADLLeaf::GetValueText(std::string& text) {
  // Items are quoted here because WriteValuePart adds no quotes to a list; "..." alone stays bare,
  // so the items mg and ... give "mg", ... as text. When no list was made, the plain value text is
  // used.
  if (dataType_ == kDataStringList && stringList_) {
    text.clear();
    for (size_t i = 0; i < stringList_->size(); ++i) {
      if (i > 0) text += ", ";
      const std::string& s = (*stringList_)[i];
      text += s == "..." ? s : "\"" + QuoteADLText(s) + "\"";
    }
    return;
  }
  // The stored text is parsed anew on each call. One that does not parse raises, and GetText,
  // IndexOfValue and WriteValuePart pass that on.
  if (dataType_ == kDataDate) {
    TDateTime date;
    if (!TryStrToDateTime(valueText_, date)) throw EConvertError("'" + valueText_ + "' is not a valid date and time");
    text = FormatADLDate(date);
    return;
  }
  text = valueText_;
}

std::vector<std::string>& TdADLLeaf::GetStringList() {
  if (!stringList_) stringList_ = std::make_unique<std::vector<std::string>>();
  return *stringList_;
}

// Copies the items into the leaf's own list and then empties the caller's. The data type stays as
// it was, and GetValueText reads the list only for kDataStringList.
void TdADLLeaf::SetStringList(std::vector<std::string>& list) {
  GetStringList() = list;
  list.clear();
}

void TdADLLeaf::WriteValuePart(TStringBuffer& buffer) {
  if (dataType_ == kDataNone) return;
  std::string value;
  GetValueText(value);
  buffer.Append(" = <");
  // The delimiters depend on the type: a text gets quotes, the interval 0..10 becomes |0..10|, and
  // an interval that already starts with a bar is written unchanged, as are the other types.
  if (dataType_ == kDataText)
    WriteKey(buffer, "\"", QuoteADLText(value), "\"");
  else if (dataType_ == kDataInterval && value.rfind('|', 0) != 0)
    WriteKey(buffer, "|", value, "|");  // the reader keeps the text between the bars
  else
    buffer.Append(value);
  buffer.AppendChar('>');
}
