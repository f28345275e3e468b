/*
 * Builds archetype model objects from scratch values that callers load beforehand, such as bounds,
 * strings, flags and a data type. Open cADL and dADL statements wait on typed stacks; ending one
 * hands it to the statement beneath it, or to the tree when the stack is empty. Finished trees and
 * the archetype leave through the take operations, or inside a match. Order matters throughout:
 * values come before the call that uses them, a statement before its regex match, cardinality
 * flags before the cardinality, and the version before the archetype. A builder and a state stack
 * are held per thread.
 */
#include "archetypes/model/factory.h"

#include <charconv>

#include "archetypes/model/archetype.h"
#include "archetypes/model/cadl.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/matches.h"
#include "archetypes/model/nodename.h"
#include "platform/sysutils.h"

// Defined here, where the match class is complete, because the header only forward-declares it and
// the owning pointers need its destructor.
TcADLStackItem::TcADLStackItem() = default;
TcADLStackItem::~TcADLStackItem() = default;

namespace {
// A real in ADL text: "." whatever the process's settings.
long double ReadADLReal(const std::string& text) {
  const std::string trimmed = Trim(text);
  long double value = 0;
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  // from_chars accepts a leading minus but no plus, so "+2.5" is read from the "2". The first test
  // keeps an empty text from being dereferenced.
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // The whole trimmed text must be used up: "1.5x" and "1,5" both stop early and raise, as does a
  // number out of range.
  if (trimmed.empty() || error != std::errc() || stop != end)
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

// A character constraint's characters: the writer puts them in one pair of
// brackets, which do not belong to them.
std::string CharactersOf(const std::string& text) {
  // "[abc]" gives "abc", while "abc" and a lone "[" come back unchanged. The size test comes first
  // because front and back need a non-empty string.
  return text.size() >= 2 && text.front() == '[' && text.back() == ']' ? text.substr(1, text.size() - 2) : text;
}

// The pattern kind a regex constraint takes from its statement's kind.
TcADLMatchType PatternKind(const TcADLStatement* statement) {
  // 255 stands for no open statement and falls to the default, mtObject.
  switch (statement ? const_cast<TcADLStatement*>(statement)->GetNodeType() : 255) {
    case kcADLPlain: return mtRegex;
    case kcADLUseNode: return mtUseNode;
    case kcADLUseArchetype: return mtArchetype;
    case kcADLAllowArchetype: return mtAllowArchetype;
    case kcADLInclude: return mtInclude;
    case kcADLExclude: return mtExclude;
    default: return mtObject;
  }
}
}  // namespace

TADLFactory::TADLFactory() = default;

TADLFactory::~TADLFactory() = default;

// Objects take their controller at the moment they are made. Those meant to count on the archetype
// must be made after CreateArchetype and before TakeArchetype; outside that span the builder
// itself is the controller.
IInterface* TADLFactory::Owner() {
  if (archetype_) return archetype_.get();
  return static_cast<IADLFactory*>(this);
}

TcADLStackItem& TADLFactory::Current() {
  TcADLStackItem* item = cObjects_.Peek();
  if (!item) throw Exception("No cADL object is open");
  return *item;
}

// Clears scratch values only. Open statements, pending names, reference lists, trees, integers_,
// the data type, the terminology id and the occurrences mode all stay. The version is cleared too,
// so SetVersion has to follow this call and precede CreateArchetype.
void TADLFactory::Reset() {
  valueText_.clear();
  integerLow_ = integerHigh_ = 0;
  realHigh_ = realLow_ = 0;
  dateTime_ = 0;
  // Code 5 is "=" in the table of GetOperatorText.
  operator_ = 5;
  strings_.clear();
  reals_.clear();
  version_.clear();
}

void TADLFactory::GetOperatorText(std::string& text) {
  static const char* const kTexts[] = {">=", ">", "<=", "<", "<>", "="};
  // The operator code is the index into the table, so the order of the texts is fixed: 2 gives
  // "<=". A code above 5 gives an empty text.
  text = operator_ <= 5 ? kTexts[operator_] : "";
}

TcADL* TADLFactory::GetcADL() {
  if (!cADL_) cADL_ = std::make_unique<TcADL>(Owner());
  return cADL_.get();
}

// Once the tree has been taken or moved into a match, the next call starts an empty one. The
// pointer returned stays owned by the builder.
TdADL* TADLFactory::GetdADL() {
  if (!dADL_) dADL_ = std::make_unique<TdADL>(Owner());
  return dADL_.get();
}

TdADLStatement* TADLFactory::CurrentdADLStatement() {
  // A finished leaf is always the innermost statement, so it comes before the open nodes. A name
  // still waiting on its stack does not count; with neither leaf nor node the result is null.
  if (pendingLeaf_) return pendingLeaf_.get();
  return dStatements_.Peek();
}

void TADLFactory::CreateArchetype(const std::string& id) {
  // Parts still on the stacks count on the archetype they were made for:
  // a replaced one lives as long as the builder.
  if (archetype_) retired_.push_back(archetype_);
  archetype_ = new TEHRArchetype(id);
  archetype_->SetADLVersion(version_);
}

void TADLFactory::SetInvariant(const std::string& text) { Current().invariant = text; }

void TADLFactory::SetCardinalityFlags(uint8_t flags) { Current().flags = flags; }

void TADLFactory::AddInteger(int32_t value) {
  if (!integers_) integers_ = std::make_unique<TIntegerList>();
  integers_->Add(value);
}

// Copies the texts and drops the ordinals; strings_ itself keeps its entries until a caller clears
// it.
std::vector<std::string> TADLFactory::Strings() const {
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (const auto& entry : strings_) out.push_back(entry.first);
  return out;
}

void TADLFactory::AddNodeReference(const std::string& name, const std::string& code) {
  TcADLStackItem& item = Current();
  if (!item.nodeReference) item.nodeReference = std::make_unique<TcADLNodeReference>(Owner());
  item.nodeReference->AddSegment(name, code);
}

// Starts a fresh path, freeing one already begun, where AddNodeReference extends it.
void TADLFactory::NewNodeReference(const std::string& name, const std::string& code) {
  TcADLStackItem& item = Current();
  item.nodeReference = std::make_unique<TcADLNodeReference>(Owner());
  item.nodeReference->AddSegment(name, code);
}

void TADLFactory::CreateMatch(TcADLMatchType kind, const std::string& text) {
  // Refused before anything is popped or moved, so the builder's state is unchanged.
  if (kind == mtTime || kind >= mtInclude) throw Exception("Unhandled Match type");
  TcADLStackItem& item = Current();
  IInterface* owner = Owner();
  std::unique_ptr<TMatch> match;
  switch (kind) {
    case mtIntegerRange: match = std::make_unique<TIntegerRange>(owner, integerLow_, integerHigh_); break;
    // Moving the list out leaves integers_ null, and the next AddInteger begins a new one.
    case mtIntegerList: match = std::make_unique<TIntegerMatchList>(owner, std::move(integers_)); break;
    case mtExtendedrange: match = std::make_unique<TExtendedRange>(owner, realLow_, realHigh_); break;
    case mtExtendedList: match = std::make_unique<TExtendedList>(owner, text, reals_); break;
    case mtAny: match = std::make_unique<TMatch>(owner, text); break;
    case mtBoolean: match = std::make_unique<TBooleanMatch>(owner, text); break;
    case mtCharacter: match = std::make_unique<TCharacter>(owner, CharactersOf(text)); break;
    case mtDuration: match = std::make_unique<TDuration>(owner, text); break;
    case mtNumericalComparator: match = std::make_unique<TNumericalComparison>(owner, operator_, realLow_); break;
    // The pattern kind comes from the statement on top of the stack, so PushcADLStatement must
    // have run for this object already.
    case mtRegex: match = std::make_unique<TRegexMatch>(owner, text, PatternKind(cStatements_.Peek())); break;
    case mtDate: match = std::make_unique<TDateMatch>(owner, text); break;
    case mtDateTime: match = std::make_unique<TDateTimeMatch>(owner, text); break;
    case mtStringlist: match = std::make_unique<TStringListMatch>(owner, Strings()); break;
    case mtOrdinalChoice: match = std::make_unique<TOrdinalChoice>(owner, strings_); break;
    case mtReferenceSection:
      // Takes the top list. EndcADLStatement later pops another for the statement's codes, so the
      // section's list must be pushed after that one.
      match = std::make_unique<TReferenceSectionMatch>(owner, referenceLists_.Pop().release());
      break;
    // The matches take the node path over: the object forgets it.
    case mtUseNode: match = std::make_unique<TUseNodeMatch>(owner, item.nodeReference.release()); break;
    case mtArchetype: match = std::make_unique<TArchetypeMatch>(owner, item.nodeReference.release()); break;
    case mtObject: match = std::make_unique<TObjectmatch>(owner, text); break;
    // GetdADL makes an empty tree when there is none, so the match never receives null; the
    // release leaves the builder ready for another tree.
    case mtdADL: GetdADL(); match = std::make_unique<TdADLMatch>(owner, dADL_.release()); break;
    case mtQuantity: GetdADL(); match = std::make_unique<TQuantityMatch>(owner, dADL_.release()); break;
    case mtAllowArchetype: match = std::make_unique<TAllowArchetypeMatch>(owner, text); break;
    default: throw Exception("Unhandled Match type");
  }
  item.match = std::move(match);
}

// Pairs with PushcADLStackItem: EndcADLStatement pops one entry from each stack.
void TADLFactory::PushcADLStatement(const std::string& typeName, int32_t kind) {
  auto name = std::make_unique<TcADLNodeName>(typeName, static_cast<uint8_t>(kind));
  cStatements_.Push(std::make_unique<TcADLStatement>(Owner(), std::move(name)));
}

void TADLFactory::NewcADL() { cADL_ = std::make_unique<TcADL>(Owner()); }

void TADLFactory::NewdADL() { dADL_ = std::make_unique<TdADL>(Owner()); }

void TADLFactory::NewdADLLeaf() {
  std::unique_ptr<TdADLNodeName> name = nodeNames_.Pop();
  if (!name) throw Exception("No dADL attribute name is pending");
  auto leaf = std::make_unique<TdADLLeaf>(Owner(), std::move(name), dataType_, valueText_);
  // The strings are copied to a local because SetStringList empties the list it is given.
  if (dataType_ == kDataStringList) {
    std::vector<std::string> strings = Strings();
    leaf->SetStringList(strings);
  }
  pendingLeaf_ = std::move(leaf);
  // Keeps these strings out of the next name or list.
  strings_.clear();
}

// Whether a name heads a node or a leaf is known only from what follows it. With "items" waiting,
// a push of "text" opens "items" as a node; NewdADLLeaf then turns "text" into a leaf. Does
// nothing when no name waits.
void TADLFactory::OpenPendingNode() {
  std::unique_ptr<TdADLNodeName> name = nodeNames_.Pop();
  if (name) dStatements_.Push(std::make_unique<TdADLNode>(Owner(), std::move(name)));
}

void TADLFactory::PushdADLNodeName(const std::string& name, const std::string& valueText, uint8_t kind) {
  OpenPendingNode();
  std::unique_ptr<TdADLNodeName> made;
  switch (kind) {
    case kNodeNameStringList: made = std::make_unique<TdADLNodenameStringList>(name, Strings()); break;
    case kNodeNameExtended: made = std::make_unique<TdADLNodeNameExtended>(name, ReadADLReal(valueText)); break;
    case kNodeNameIntegerList: made = std::make_unique<TdADLNodeNameIntegerList>(name, std::move(integers_)); break;
    case kNodeNameReadPlain:
    case kNodeNamePlain: made = std::make_unique<TdADLNodeName>(name, valueText, kind); break;
    default: throw Exception("Unknown TdADLNodeType");
  }
  nodeNames_.Push(std::move(made));
  // Strings used as a key must not turn up again in the value of the leaf that follows.
  strings_.clear();
}

void TADLFactory::PushKeyedNodeName(const std::string& valueText, uint8_t kind) {
  OpenPendingNode();
  if (kind != kNodeNamePlain) throw Exception("Unknown TdADLNodeType");
  // Read after OpenPendingNode, so a name just pushed is already the open node. For "items"
  // followed by key "a", node "items" gets a child also named "items", with path key "items:a".
  // With no open node the name is empty.
  TdADLNode* open = dStatements_.Peek();
  const std::string name = open ? open->NodeName().Name() : std::string();
  nodeNames_.Push(TdADLNodeName::WithKey(name, valueText));
  strings_.clear();
}

void TADLFactory::EnddADLStatement() {
  // A pending leaf is ended before any node. For a leaf inside "items", the first call adds the
  // leaf to "items" and the second adds "items" to its parent or the tree.
  std::unique_ptr<TdADLStatement> statement = std::move(pendingLeaf_);
  if (!statement) statement = dStatements_.Pop();
  if (!statement) throw Exception("No dADL statement is open");
  const uint8_t type = statement->GetDataType();
  if (type > kDataTermReference) throw Exception("Unknown dADL datatype");
  if (type == kDataReferences) {
    std::unique_ptr<TReferenceList> list = referenceLists_.Pop();
    statement->SetReferenceList(Ref<IReferenceList>(list.get()));
    list.release();
  }
  integers_.reset();
  strings_.clear();
  if (TdADLNode* parent = dStatements_.Peek())
    parent->AddChild(Ref<IdADLStatement>(statement.get()));
  else
    GetdADL()->AddStatement(Ref<IdADLStatement>(statement.get()));
  // Released only after the add returns, so a statement refused for nesting too deep is still
  // freed here.
  statement.release();  // the tree or node has it now
}

void TADLFactory::SetOccurrences(uint8_t kind, int32_t low, int32_t high) {
  TcADLStackItem& item = Current();
  IInterface* owner = Owner();
  // Exactly one, stated as "{1}" or as a list of one whose flags are not
  // written back ("{1; unordered}"; occurrences are written without flags),
  // is read in the form the writer writes it back in: left unstated for
  // occurrences, whose default it is, and as "1..1" for a cardinality, which
  // reads as 1..* when unstated.
  const bool flagsWritten = occurrencesMode_ != 1 && (item.flags & 6) != 0;
  // A cardinality of {1} arrives as kind 1 with the list holding 1, becomes kind 0 with low 1
  // here, and leaves the next test as range 1..1. With the ordered flag it stays a list.
  if (kind == 1 && !flagsWritten && integers_ && integers_->Count() == 1 && integers_->GetItem(0) == 1) {
    kind = 0;
    low = 1;
    integers_.reset();
  }
  if (kind == 0 && low == 1 && occurrencesMode_ != 1) {
    kind = 2;
    high = 1;
  }
  std::unique_ptr<TOccurrences> made;
  switch (kind) {
    case 0: made = std::make_unique<TOccurrences>(owner, low); break;
    case 1: made = std::make_unique<TListOccurences>(owner, std::move(integers_)); break;
    case 2: made = std::make_unique<TRangeOccurrences>(owner, low, high); break;
    default: throw Exception("Unknown Occurrences type");
  }
  (occurrencesMode_ == 1 ? item.occurrences : item.cardinality) = std::move(made);
}

void TADLFactory::PushcADLStackItem() { cObjects_.Push(std::make_unique<TcADLStackItem>()); }

void TADLFactory::PushReferenceList() { referenceLists_.Push(std::make_unique<TReferenceList>(Owner())); }

void TADLFactory::TakeArchetype(Ref<IArchetype>& archetype) {
  archetype = std::move(archetype_);
  archetype_ = nullptr;
}

std::unique_ptr<TReferenceList> TADLFactory::PopReferenceList() { return referenceLists_.Pop(); }

std::unique_ptr<TcADL> TADLFactory::TakecADL() { return std::move(cADL_); }

std::unique_ptr<TdADL> TADLFactory::TakedADL() { return std::move(dADL_); }

// Call once the object's occurrences, cardinality and match are set; whatever is missing gets its
// default: occurrences 1, cardinality 1..*, an object match.
void TADLFactory::EndcADLStatement() {
  std::unique_ptr<TcADLStackItem> item = cObjects_.Pop();
  if (!item) throw Exception("No cADL object is open");
  std::unique_ptr<TcADLStatement> statement = cStatements_.Pop();
  if (!statement) throw Exception("No cADL statement is open");
  IInterface* owner = Owner();
  if (!item->occurrences) item->occurrences = std::make_unique<TOccurrences>(owner, 1);
  if (!item->cardinality) item->cardinality = std::make_unique<TRangeOccurrences>(owner, 1, kOccurrencesUnbounded);
  if (!item->match) item->match = std::make_unique<TObjectmatch>(owner, "");
  // Each part goes over to the statement as it is set.
  std::unique_ptr<TReferenceList> codes = referenceLists_.Pop();
  statement->SetReferenceList(Ref<IReferenceList>(codes.get()));
  codes.release();
  statement->SetOccurrences(Ref<IOccurrences>(item->occurrences.get()));
  item->occurrences.release();
  statement->SetCardinality(Ref<IOccurrences>(item->cardinality.get()));
  item->cardinality.release();
  statement->SetInvariant(item->invariant);
  statement->SetMatch(Ref<IMatch>(item->match.get()));
  item->match.release();
  statement->SetFlags(item->flags);
  // The statement itself is already popped, so the top is now its parent.
  if (TcADLStatement* parent = cStatements_.Peek())
    parent->AddChild(Ref<IcADLStatement>(statement.get()));
  else
    GetcADL()->AddStatement(Ref<IcADLStatement>(statement.get()));
  statement.release();  // its parent or the tree has it now
}

// ---- Per-thread builder and state stack -------------------------------------

namespace {
thread_local Ref<IADLFactory> tFactory;
thread_local Ref<IStateStack> tStateStack;
}  // namespace

Ref<IADLFactory> GetADLFactory() {
  if (!tFactory) tFactory = new TADLFactory;
  return tFactory;
}

void ResetADLFactory() { tFactory = nullptr; }

// The stack does not own its pointers: popping frees nothing, and null means either an empty stack
// or a null that was pushed.
void* TStateStack::Pop() {
  if (items_.empty()) return nullptr;
  void* top = items_.back();
  items_.pop_back();
  return top;
}

Ref<IStateStack> GetStateStack() {
  if (!tStateStack) tStateStack = new TStateStack;
  return tStateStack;
}
