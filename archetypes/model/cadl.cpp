/*
 * Builds, searches and writes the tree of statements in an archetype's definition, and offers the
 * same tree as rows for display. A parent takes over a child, captures its list key and measures
 * its height at the moment of adding, so names, codes and children belong in place before that.
 * Writing recurses from TcADL through each statement, which puts out its headline and then either
 * an inline match or a braced block of children. EnsureDefaults fills the optional parts that the
 * writers use without null checks.
 */
#include "archetypes/model/cadl.h"

#include <algorithm>

#include "archetypes/model/adltext.h"
#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/matches.h"
#include "archetypes/model/ontology.h"
#include "platform/sysutils.h"

namespace {
// Turns an interface into the concrete statement a list can own. Null and a foreign implementation
// raise alike, so callers use the result unchecked.
TcADLStatement* StatementOf(const Ref<IcADLStatement>& statement) {
  auto* object = statement ? dynamic_cast<TcADLStatement*>(statement->GetInstance()) : nullptr;
  if (!object) throw Exception("Invalid cADL statement");
  return object;
}

// Null passes through as null, which the setters use to clear a part; an object of another class
// raises.
template <class T, class I>
T* PartOf(const Ref<I>& intf, const char* what) {
  if (!intf) return nullptr;
  T* part = dynamic_cast<T*>(intf->GetInstance());
  if (!part) throw Exception(std::string("Invalid ") + what);
  return part;
}

// Takes ownership of the part. The comparison matters because resetting a unique_ptr to the
// pointer it already holds would delete the object and leave the slot dangling.
template <class T>
void Replace(std::unique_ptr<T>& slot, T* part) {
  if (slot.get() != part) slot.reset(part);
}

[[noreturn]] void TooDeep() {
  throw Exception("Nesting deeper than " + std::to_string(kADLMaxNesting) + " levels");
}
}  // namespace

// ---- TcADLStatementList -----------------------------------------------------

int32_t TcADLStatementList::Add(TcADLStatement* statement) {
  // The list becomes the owner, so a statement may be added to one list only. The key is computed
  // once, here; a later change of name or codes does not rekey the entry.
  items_.emplace_back(statement->ListKey(), std::unique_ptr<TcADLStatement>(statement));
  return static_cast<int32_t>(items_.size() - 1);
}

TcADLStatement* TcADLStatementList::At(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index].second.get();
}

int32_t TcADLStatementList::IndexOfKey(const std::string& key) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i].first, key)) return static_cast<int32_t>(i);
  return -1;
}

// ---- TcADL ------------------------------------------------------------------

int32_t TcADL::AddStatement(const Ref<IcADLStatement>& statement) {
  TcADLStatement* object = StatementOf(statement);
  // Height counts the levels below a statement, so a leaf has height 0 and fills one level. The
  // check comes before Add, so a refused statement is not taken over.
  if (object->Height() + 1 > kADLMaxNesting) TooDeep();
  return statements_.Add(object);
}

void TcADL::WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) {
  for (int32_t i = 0; i < statements_.Count(); ++i) statements_.At(i)->WriteADL(buffer, indent, ontology);
}

void TcADL::GetStatement(int32_t index, Ref<IcADLStatement>& statement) { statement = statements_.At(index); }

void TcADL::GetChild(int32_t index, Ref<ITreeItem>& child) { child = statements_.At(index); }

// Splits the path at "/", "[" and "]" and goes down one level per piece. "/items[at0004]/value"
// gives "", "items", "at0004", "", "value": items is looked up among the top statements, at0004
// among its children, value among the children of at0004. A bracketed code is thus the list key of
// a child, not a condition on the statement named before it.
void TcADL::FindByPath(const std::string& path, Ref<IcADLStatement>& statement) {
  statement = nullptr;
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : path) {
    if (c == '/' || c == '[' || c == ']') {
      pieces.push_back(Trim(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(Trim(piece));
  TcADLStatement* found = nullptr;
  // Starting at 1 skips the text before the first separator, so a path without a separator finds
  // nothing. Empty pieces come from "]/" or a closing "/" and are passed over.
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    Ref<IcADLStatement> next;
    if (!found) {
      const int32_t at = statements_.IndexOfKey(pieces[i]);
      if (at < 0) return;
      found = statements_.At(at);
    } else {
      found->FindChild(pieces[i], next);
      if (!next) return;
      found = StatementOf(next);
    }
  }
  statement = found;
}

// ---- TcADLStatement ---------------------------------------------------------

TcADLStatement::TcADLStatement(IInterface* controller, std::unique_ptr<TcADLNodeName> nodeName)
    : Implements(controller), nodeName_(std::move(nodeName)) {
  if (!nodeName_) nodeName_ = std::make_unique<TcADLNodeName>("", kcADLPlain);
}

TcADLStatement::~TcADLStatement() = default;

// Fills only empty slots, so it can be called repeatedly without losing parts set earlier, and it
// restores a default after a setter was given null.
void TcADLStatement::EnsureDefaults() {
  IInterface* owner = Controller();
  if (!occurrences_) occurrences_ = std::make_unique<TOccurrences>(owner, 1);
  if (!cardinality_) cardinality_ = std::make_unique<TOccurrences>(owner, 1);
  if (!match_) match_ = std::make_unique<TObjectmatch>(owner, "");
  if (!referenceList_) referenceList_ = std::make_unique<TReferenceList>(owner);
}

void TcADLStatement::GetConceptCode(std::string& text) {
  text = nodeName_->Key();
  // Two or more codes name no single concept: the text then stays empty and ListKey falls back to
  // the name.
  if (text.empty() && referenceList_ && referenceList_->Count() == 1) text = referenceList_->Codes()[0];
}

std::string TcADLStatement::ListKey() {
  std::string code;
  GetConceptCode(code);
  return code.empty() ? nodeName_->Name() : code;
}

void TcADLStatement::GetChild(int32_t index, Ref<IcADLStatement>& child) { child = children_.At(index); }

int32_t TcADLStatement::AddChild(const Ref<IcADLStatement>& statement) {
  TcADLStatement* object = StatementOf(statement);
  // The new parent adds a level of its own, hence 2 where TcADL::AddStatement adds 1. With a limit
  // of 1024, a child of height 1022 is the tallest accepted; it gives this statement height 1023,
  // which the tree still takes.
  if (object->Height() + 2 > kADLMaxNesting) TooDeep();
  object->EnsureDefaults();
  height_ = std::max(height_, object->Height() + 1);
  return children_.Add(object);
}

void TcADLStatement::FindChild(const std::string& key, Ref<IcADLStatement>& child) {
  const int32_t at = children_.IndexOfKey(key);
  child = at < 0 ? nullptr : children_.At(at);
}

int32_t TcADLStatement::IndexOfName(const std::string& name) {
  for (int32_t i = 0; i < children_.Count(); ++i)
    if (children_.At(i)->nodeName_->Name() == name) return i;
  return -1;
}

void TcADLStatement::SetCardinality(const Ref<IOccurrences>& occurrences) {
  Replace(cardinality_, PartOf<TOccurrences>(occurrences, "occurrences"));
}

void TcADLStatement::SetOccurrences(const Ref<IOccurrences>& occurrences) {
  Replace(occurrences_, PartOf<TOccurrences>(occurrences, "occurrences"));
}

void TcADLStatement::SetMatch(const Ref<IMatch>& match) { Replace(match_, PartOf<TMatch>(match, "match")); }

void TcADLStatement::SetReferenceList(const Ref<IReferenceList>& list) {
  Replace(referenceList_, PartOf<TReferenceList>(list, "reference list"));
}

void TcADLStatement::GetCardinality(Ref<IOccurrences>& occurrences) { occurrences = cardinality_.get(); }

void TcADLStatement::GetOccurrences(Ref<IOccurrences>& occurrences) { occurrences = occurrences_.get(); }

void TcADLStatement::GetMatch(Ref<IMatch>& match) { match = match_.get(); }

void TcADLStatement::GetReferenceList(Ref<IReferenceList>& list) {
  if (!referenceList_) referenceList_ = std::make_unique<TReferenceList>(Controller());
  list = referenceList_.get();
}

void TcADLStatement::GetTarget(std::string& text) {
  text.clear();
  if (nodeName_->Kind() == kcADLUseNode) {
    if (auto* match = dynamic_cast<TUseNodeMatch*>(match_.get())) text = match->GetPathText();
  } else if (nodeName_->Kind() == kcADLUseArchetype) {
    if (auto* match = dynamic_cast<TArchetypeMatch*>(match_.get())) text = match->GetPathText();
  }
}

void TcADLStatement::WriteOccurrencesPart(TStringBuffer& buffer, TOccurrences* occurrences, const char* label,
                                          uint8_t flags) {
  std::string text;
  occurrences->GetText(text);
  // A plain count of 1 gives an empty text and is left unwritten. For the label cardinality, a
  // range 0..5 and flags 6, the result is " cardinality matches {0..5; ordered; unique}".
  if (text.empty()) return;
  buffer.AppendChar(' ');
  buffer.Append(label);
  buffer.Append(" matches {");
  buffer.Append(text);
  if (flags & 4) buffer.Append("; ordered");
  if (flags & 2) buffer.Append("; unique");
  buffer.AppendChar('}');
}

void TcADLStatement::WriteHeadline(TStringBuffer& buffer, const char* occurrencesLabel) {
  buffer.Append(nodeName_->AsADL());
  referenceList_->WriteADL(buffer);
  WriteOccurrencesPart(buffer, occurrences_.get(), occurrencesLabel, 0);
  WriteOccurrencesPart(buffer, cardinality_.get(), "cardinality", flags_);
}

void TcADLStatement::WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) {
  // The parts below are used without null checks, and a statement put straight into TcADL may not
  // have had its defaults yet.
  EnsureDefaults();
  WriteIndent(buffer, indent);
  if (nodeName_->Kind() == kcADLUseNode && dynamic_cast<TUseNodeMatch*>(match_.get())) {
    // The name's text already holds the keyword and the type, and a use_node
    // line carries no clauses: "use_node TYPE path/", as the ADL 1.2 reader
    // takes it back.
    buffer.Append(nodeName_->AsADL());
    match_->WriteADL(buffer, indent, flags_);
    return;
  }
  WriteHeadline(buffer, "occurrences");
  if (match_->WritesInline()) {
    match_->WriteADL(buffer, indent, flags_);
    return;
  }
  // An object without children has no block to write ("{" "}" does not
  // read); without a matches clause it reads back as such an object.
  const bool block = children_.Count() > 0;
  if (block) buffer.Append(" matches");
  if (referenceList_->Count() > 0) {
    std::string code, text;
    // The name's key takes precedence over the listed codes here. Without an ontology the line
    // keeps a bare "   --".
    GetConceptCode(code);
    if (ontology) ontology->GetText(code, "en", text);
    // The comment ends at the line's end: a text of several lines is written on one.
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    buffer.Append("   --");
    buffer.Append(text);
  }
  buffer.AppendLine("");
  if (!block) return;
  WriteIndent(buffer, indent);
  buffer.AppendLine("{");
  for (int32_t i = 0; i < children_.Count(); ++i) children_.At(i)->WriteADL(buffer, indent + 1, ontology);
  WriteIndent(buffer, indent);
  buffer.AppendLine("}");
}

// When the match holds a dADL tree, that tree supplies the rows below this statement in place of
// children_. GetChildCount and the ITreeItem GetChild must both ask here, or count and index would
// refer to different lists; ChildCount and the IcADLStatement GetChild stay with children_.
TdADL* TcADLStatement::QuantityTree() const {
  auto* match = dynamic_cast<TdADLMatch*>(match_.get());
  return match ? match->Tree() : nullptr;
}

int32_t TcADLStatement::GetChildCount() {
  if (TdADL* tree = QuantityTree()) return tree->Count();
  return children_.Count();
}

void TcADLStatement::GetChild(int32_t index, Ref<ITreeItem>& child) {
  if (TdADL* tree = QuantityTree()) {
    tree->GetChild(index, child);
    return;
  }
  child = children_.At(index);
}

void TcADLStatement::GetDescription(std::string& text) {
  text.clear();
  IArchetype* archetype = OwnerArchetype();
  if (!referenceList_ || !archetype) return;
  auto* owner = dynamic_cast<TEHRArchetype*>(archetype);
  if (!owner) return;
  TOntologyManager* manager = owner->OntologyManager();
  if (referenceList_->Count() > 0) {
    manager->GetText(referenceList_->Codes()[0], "en", text);
    return;
  }
  // Without codes of its own, a section match shows each listed code's text with " --" in front,
  // so texts A and B give " --A --B". GetText looks for that prefix so as not to add a second one.
  auto* section = dynamic_cast<TReferenceSectionMatch*>(match_.get());
  if (nodeName_->Kind() != kcADLPlain || !section) return;
  for (const std::string& code : section->List().Codes()) {
    std::string one;
    manager->GetText(code, "en", one);
    text += " --" + one;
  }
}

void TcADLStatement::GetText(int32_t column, std::string& text) {
  text.clear();
  if (column > 0) return;
  EnsureDefaults();
  TStringBuffer buffer(100, 100);
  WriteHeadline(buffer, "occurences");
  if (match_->WritesInline()) {
    if (QuantityTree()) {
      buffer.Append(" C_QUANTITY");
    } else {
      TStringBuffer match(100, 100);
      match_->WriteADL(match, 0, flags_);
      std::string line = match.GetText();
      // A row is one line: the match's line end stays out.
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      buffer.Append(line);
    }
  }
  std::string description;
  GetDescription(description);
  if (!description.empty()) {
    if (description.rfind(" --", 0) != 0) buffer.Append(" --");
    buffer.Append(description);
  }
  text = buffer.GetText();
}
