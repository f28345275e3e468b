/*
 * Turns the constraints of an archetype into text, XML and element records, and for a few kinds
 * tests a value against them. TMatch sets the path: WriteADL asks the virtual GetADLConstraint for
 * the text between the braces, which by default comes from GetConstraintText. Derived classes
 * mostly replace GetConstraintText and GetValue, and replace GetADLConstraint only where the
 * grammars read back another form. Use-node and dADL matches replace WriteADL itself, because
 * their layout is different. WriteElement takes its value from GetValue, and the choice lists then
 * add their codes. Constraint data is set in the constructors and only read here, so the output
 * calls can come in any order.
 */
#include "archetypes/model/matches.h"

#include <charconv>
#include <cmath>

#include "archetypes/model/adltext.h"
#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "framework/xml/xmldoc.h"
#include "platform/sysutils.h"

namespace {
// Indexed by the enumeration value, so the order must follow TcADLMatchType. A new kind needs its
// name at the same position: too few names still compile and leave null pointers at the end, from
// which MatchTypeName must not build a string.
constexpr const char* kMatchTypeNames[kMatchTypeCount] = {
    "mtIntegerRange", "mtIntegerList", "mtExtendedrange", "mtExtendedList", "mtAny", "mtBoolean",
    "mtCharacter", "mtDuration", "mtNumericalComparator", "mtRegex", "mtDate", "mtTime",
    "mtDateTime", "mtStringlist", "mtOrdinalChoice", "mtReferenceSection", "mtUseNode", "mtObject",
    "mtArchetype", "mtdADL", "mtQuantity", "mtAllowArchetype", "mtInclude", "mtExclude",
    "mtCount", "mtURI", "mtRatio", "mtMultimedia", "mtIntervalCount", "mtString",
    "mtOrdinalDay", "mtDateRange", "mtDateTimeRange", "mtTimeRange", "mtDurationRange",
};

[[noreturn]] void UnknownComparator() { throw Exception("Unknown Comparator"); }

// Reads the whole text as a real, "." as the separator; false otherwise.
bool ReadReal(const std::string& text, long double& value) {
  // from_chars skips no leading blanks and takes no plus sign, so both are removed first: " +2.5 "
  // reads as 2.5.
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  const char* begin = trimmed.data();
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
  // The number must use up the whole text, so "12abc" is refused although 12 was read. On failure
  // the caller must not use value.
  return error == std::errc() && end == trimmed.data() + trimmed.size();
}
}  // namespace

std::string MatchTypeName(TcADLMatchType type) {
  return type < kMatchTypeCount ? kMatchTypeNames[type] : "";
}

std::string FormatADLReal(long double value) {
  // to_chars ignores the locale, so the text reads back under any settings.
  char text[64];
  // Without a precision argument to_chars gives the shortest text that reads back as the same
  // number. A very large number may come out with an exponent, which RealText relies on being
  // recognisable by its letter.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// ---- TMatch ---------------------------------------------------------------

void TMatch::WriteADL(TStringBuffer& buffer, int32_t, uint8_t) {
  // The flags belong to the cardinality written before the match; the
  // grammars take none after a constraint.
  std::string constraint;
  GetADLConstraint(constraint);
  buffer.Append(" matches {");
  buffer.Append(constraint);
  buffer.AppendLine("}");
}

// The kind is checked as well as the text, so a derived class that reports another kind keeps its
// own form even if its text is "*".
bool TMatch::IsBareAny() { return GetMatchType() == mtAny && text_ == "*"; }

void TMatch::GetConstraintText(std::string& text) {
  // Derived classes that hand an empty text to TMatch and keep their data in fields of their own
  // must override this, or they would be written as "Not Complete".
  text = text_.empty() ? ClassName() + " Not Complete" : "\"" + QuoteADLText(text_) + "\"";
}

void TMatch::GetADLConstraint(std::string& text) {
  if (IsBareAny())
    text = text_;
  else
    GetConstraintText(text);
}

// GetValue and GetMatchType are virtual, so this base version also serves the derived classes.
// Overrides that add choices call it first.
void TMatch::WriteElement(TArchetypeElement& element) {
  GetValue(element.value);
  element.elementType = MatchTypeName(GetMatchType());
}

// ---- Numbers ----------------------------------------------------------------

void TIntegerRange::GetConstraintText(std::string& text) {
  // Equal ends shrink to a single number: 5 and 5 give "5", while 0 and 10 give "|0..10|". The
  // ends are not put in order here.
  text = lower_ == upper_ ? std::to_string(lower_)
                          : "|" + std::to_string(lower_) + ".." + std::to_string(upper_) + "|";
}

// Unlike the constraint text, this has no bars and keeps equal ends apart: 5 and 5 give "5..5".
void TIntegerRange::GetValue(std::string& text) { text = std::to_string(lower_) + ".." + std::to_string(upper_); }

void TIntegerRange::WriteXML(TXMLNode* node) {
  node->AddChild("rangeLowInt")->SetAsInteger(lower_);
  node->AddChild("rangeHighInt")->SetAsInteger(upper_);
}

// A null list becomes an empty one, so the other methods use list_ without a check.
TIntegerMatchList::TIntegerMatchList(IInterface* controller, std::unique_ptr<TIntegerList> list)
    : TMatch(controller, ""), list_(list ? std::move(list) : std::make_unique<TIntegerList>()) {}

void TIntegerMatchList::GetConstraintText(std::string& text) {
  // The caller's string may hold earlier text, and the loop only appends. An empty list therefore
  // gives an empty text.
  text.clear();
  for (int32_t i = 0; i < list_->Count(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(list_->GetItem(i));
  }
}

namespace {
// A real as it reads back as a real: "2" would read as an integer, and a
// list of reals does not take one (an interval of integers is another kind
// of constraint).
std::string RealText(long double value) {
  std::string text = FormatADLReal(value);
  // Only signs and digits means the text would read as an integer: 2 becomes "2.0", while "2.5"
  // and "1e+21" stay as they are.
  if (text.find_first_not_of("+-0123456789") == std::string::npos) text += ".0";
  return text;
}
}  // namespace

void TExtendedRange::GetConstraintText(std::string& text) {
  // One real end keeps the interval one of reals ("|1.0..2|").
  const std::string high = FormatADLReal(high_);
  // Only the low end is ever given the ".0", and only when the high end is whole. With 1 and 2.5
  // the high end already marks the interval as real, giving "|1..2.5|".
  const bool wholeHigh = high.find_first_not_of("+-0123456789") == std::string::npos;
  text = "|" + (wholeHigh ? RealText(low_) : FormatADLReal(low_)) + ".." + high + "|";
}

void TExtendedRange::GetValue(std::string& text) { text = FormatADLReal(low_) + ".." + FormatADLReal(high_); }

// Written from the numbers and not from the text stored beside them: 1 and 2.5 give "1.0, 2.5".
void TExtendedList::GetConstraintText(std::string& text) {
  text.clear();
  for (size_t i = 0; i < numbers_.size(); ++i) {
    if (i > 0) text += ", ";
    text += RealText(numbers_[i]);
  }
}

std::string TNumericalComparison::OperatorText() const {
  // The position in this table is the operator code. IsValid and WriteXML switch on the same
  // codes, so all three must change together.
  static const char* const kTexts[] = {">=", ">", "<=", "<", "<>", "="};
  // Checked before the table is indexed, since the constructor accepts any byte as operator.
  if (operator_ > 5) UnknownComparator();
  return kTexts[operator_];
}

void TNumericalComparison::GetConstraintText(std::string& text) { text = "|" + OperatorText() + " " + FormatADLReal(value_) + "|"; }

void TNumericalComparison::GetValue(std::string& text) { text = OperatorText() + " " + FormatADLReal(value_); }

// The operator is checked before the value is read, so an unknown one raises even when the value
// is no number. A value that does not read as a real fails under all operators, "<>" included. The
// comparison is exact, with no tolerance.
bool TNumericalComparison::IsValid(const std::string& value) {
  if (operator_ > 5) UnknownComparator();
  long double v;
  if (!ReadReal(value, v)) return false;
  switch (operator_) {
    case 0: return v >= value_;
    case 1: return v > value_;
    case 2: return v <= value_;
    case 3: return v < value_;
    case 4: return v != value_;
    default: return v == value_;
  }
}

// XML has no operator here, only a low and a high end, so the comparison is turned into a range.
// ">= 5" gives 5 up to kOccurrencesUnbounded, and "<= 5" gives 0 up to 5.
void TNumericalComparison::WriteXML(TXMLNode* node) {
  auto real = [node](const char* name, long double value) { node->AddChild(name)->SetText(FormatADLReal(value)); };
  auto integer = [node](const char* name, int64_t value) { node->AddChild(name)->SetAsInt64(value); };
  switch (operator_) {
    case 0:
      real("rangeLowExt", value_);
      integer("rangeHighExt", kOccurrencesUnbounded);
      break;
    case 1:
    case 4:
      real("rangeLowExt", value_ + 1);
      integer("rangeHighExt", kOccurrencesUnbounded);
      break;
    case 2:
      integer("rangeLowExt", 0);
      real("rangeHighExt", value_);
      break;
    case 3:
      integer("rangeLowExt", 0);
      real("rangeHighExt", value_ - 1);
      break;
    case 5: {
      const long double cut = std::trunc(value_);
      // Converting a real outside the int64 range is undefined behaviour, so the size is checked
      // first; the limit lies just under 2^63, about 9.223e18. Larger numbers, infinities and NaN
      // are written as 0. An ordinary 7.9 is cut to 7 and written as both ends.
      const int64_t whole = std::isfinite(cut) && std::fabs(cut) < 9.2e18L ? static_cast<int64_t>(cut) : 0;
      integer("rangeLowExt", whole);
      integer("rangeHighExt", whole);
      break;
    }
    default: UnknownComparator();
  }
}

// ---- Texts ------------------------------------------------------------------

bool TBooleanMatch::IsValid(const std::string& value) {
  // The empty check is needed because find reports an empty string as found at position 0.
  return !value.empty() && boolText_.find(UpperCase(value)) != std::string::npos;
}

void TBooleanMatch::GetValue(std::string& text) {
  const std::string t = Trim(boolText_);
  long double number;
  // number is set only when ReadReal succeeds, so the order of the two tests matters. "true" in
  // any case and "1" give "Y"; "0" and texts that are neither give "N".
  const bool isTrue = SameText(t, "true") || (ReadReal(t, number) && number != 0);
  text = isTrue ? "Y" : "N";
}

bool TCharacter::IsValid(const std::string& value) {
  // The value is looked up as one run of characters: with "abcd" stored, "bc" passes and "ac" does
  // not. Without the first test an empty value would pass.
  return !value.empty() && characters_.find(value) != std::string::npos;
}

void TCharacter::WriteXML(TXMLNode* node) { node->SetText(characters_); }

void TDuration::WriteXML(TXMLNode* node) { node->ForceChild("matchData")->SetText(durationText_); }

// The single quote is handed to QuoteADLText because it is the delimiter here, in place of the
// usual double quote.
void TCharacter::GetConstraintText(std::string& text) { text = "'[" + QuoteADLText(characters_, '\'') + "]'"; }

TRegexMatch::TRegexMatch(IInterface* controller, const std::string& text, TcADLMatchType kind)
    : TMatch(controller, ""), kind_(kind) {
  // Splitting once here lets GetConstraintText join both parts again, while GetValue and the XML
  // use the pattern alone.
  SplitADLPattern(text, operator_, pattern_);
}

void TRegexMatch::GetConstraintText(std::string& text) { text = JoinADLPattern(operator_, pattern_); }

void TRegexMatch::WriteXML(TXMLNode* node) { node->SetText(pattern_); }

void TDateMatch::WriteXML(TXMLNode* node) { node->SetText("YYYY"); }

void TDateTimeMatch::WriteXML(TXMLNode* node) { node->SetText("min"); }

namespace {
// The patterns for the texts the grammars give (1.2's first, then 1.1's).
// 1.1 gives one text to two time patterns; the first is written.
struct TPatternText {
  // The reader's text, compared exactly and with case.
  const char* text;
  const char* pattern;
};

constexpr TPatternText kDatePatterns[] = {
    {"YYYYMMDD", "yyyy-mm-dd"}, {"YYYYMM", "yyyy-mm-?\?"}, {"YYYYMMXX", "yyyy-?\?-xx"}, {"YYYY", "yyyy-?\?-?\?"},
    {"FULL", "yyyy-mm-dd"},     {"MONTH", "yyyy-mm-?\?"},  {"NODAY", "yyyy-?\?-xx"},    {"YEAR", "yyyy-?\?-?\?"},
};

// Holds patterns for times alone as well as for full date-times. The lookup takes the first equal
// text, so a second row with the same text would never be reached.
constexpr TPatternText kDateTimePatterns[] = {
    {"HHMMSS", "hh:mm:ss"},
    {"HHMMXX", "hh:mm:xx"},
    {"HH", "hh:?\?:?\?"},
    {"YYYYMMDDHHMMSS", "yyyy-mm-dd hh:mm:ss"},
    {"YYYYMMDDHHMM", "yyyy-mm-dd hh:mm:?\?"},
    {"YYYYMMDDHHMMXX", "yyyy-mm-dd hh:mm:xx"},
    {"YYYYMMDDHH", "yyyy-mm-dd hh:?\?:xx"},
    {"YYYY", "yyyy-?\?-?\? ?\?:?\?:?\?"},
    {"TIME", "hh:mm:ss"},
    {"NOSEC", "hh:mm:xx"},
    {"HOUR", "hh:?\?:?\?"},
    {"FULL", "yyyy-mm-dd hh:mm:ss"},
    {"MIN", "yyyy-mm-dd hh:mm:?\?"},
    {"YEAR", "yyyy-?\?-?\? ?\?:?\?:?\?"},
};

// The table size is deduced from the array, so rows can be added without changing a count. Null
// means that the text has no pattern, and callers must test for it.
template <size_t N>
const char* PatternFor(const TPatternText (&patterns)[N], const std::string& text) {
  for (const TPatternText& p : patterns)
    if (text == p.text) return p.pattern;
  return nullptr;
}
}  // namespace

void TDateMatch::GetADLConstraint(std::string& text) {
  const char* pattern = PatternFor(kDatePatterns, text_);
  if (pattern) text = pattern;
  else GetConstraintText(text);
}

void TDateTimeMatch::GetADLConstraint(std::string& text) {
  const char* pattern = PatternFor(kDateTimePatterns, text_);
  if (pattern) text = pattern;
  else GetConstraintText(text);
}

void TStringListMatch::GetConstraintText(std::string& text) {
  text.clear();
  for (size_t i = 0; i < strings_.size(); ++i) {
    if (i > 0) text += ", ";
    // Each string is quoted by itself, so a comma inside one is not taken for a separator.
    text += '"' + QuoteADLText(strings_[i]) + '"';
  }
}

// Meant for display, without quotes: the strings "a, b" and "c" give "a, b, c", which cannot be
// split back reliably.
void TStringListMatch::GetValue(std::string& text) {
  text.clear();
  for (size_t i = 0; i < strings_.size(); ++i) {
    if (i > 0) text += ", ";
    text += strings_[i];
  }
}

void TStringListMatch::WriteXML(TXMLNode* node) {
  for (const std::string& s : strings_) node->AddChild("item")->AddAttribute("value", s);
}

// Splits at the first "=": "local=at0001" gives "local" here and "at0001" from Code. An entry
// without "=" counts wholly as terminology and has an empty code, since substr takes npos as "to
// the end".
std::string TOrdinalChoice::Terminology(size_t i) const {
  const std::string& entry = entries_[i].first;
  return entry.substr(0, entry.find('='));
}

std::string TOrdinalChoice::Code(size_t i) const {
  const std::string& entry = entries_[i].first;
  const size_t eq = entry.find('=');
  return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

void TOrdinalChoice::GetConstraintText(std::string& text) {
  text.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(entries_[i].second) + "|" + Terminology(i) + "::" + Code(i);
  }
}

void TOrdinalChoice::GetADLConstraint(std::string& text) {
  text.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) text += ", ";
    const std::string terminology = Terminology(i);
    // An empty terminology also drops the "::", so the entry "=at0002" with ordinal 2 gives
    // "2|[at0002]". GetConstraintText keeps the "::" in that case.
    text += std::to_string(entries_[i].second) + "|[" + (terminology.empty() ? "" : terminology + "::") + Code(i) + "]";
  }
}

void TOrdinalChoice::WriteElement(TArchetypeElement& element) {
  TMatch::WriteElement(element);
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Choice may enlarge the vector and move its elements, so the reference is fetched again for
    // each index and must not be kept across calls.
    TArchetypeElement::TChoice& choice = element.Choice(i);
    choice.code = Code(i);
    choice.nameSpace = Terminology(i);
    choice.ordinal = std::to_string(entries_[i].second);
    choice.kind = "Ordinal";
  }
}

void TOrdinalChoice::WriteXML(TXMLNode* node) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    TXMLNode* item = node->AddChild("item");
    item->AddAttribute("code", Code(i));
    item->AddAttribute("namespace", Terminology(i));
    item->AddAttribute("ordinalChoice", std::to_string(entries_[i].second));
  }
}

// ---- References -------------------------------------------------------------

TReferenceSectionMatch::TReferenceSectionMatch(IInterface* controller, TReferenceList* list)
    : TMatch(controller, ""), list_(list ? list : new TReferenceList(controller)) {}

// Defined here because the header only declares TReferenceList, and unique_ptr needs the complete
// type to delete it.
TReferenceSectionMatch::~TReferenceSectionMatch() = default;

// list_ is never null, as the constructor puts a new list in place of a null one.
void TReferenceSectionMatch::GetConstraintText(std::string& text) {
  std::string plain;
  list_->AsText(plain);
  text = "[" + plain + "]";
}

// The list has one namespace for all its codes, so it is repeated on each choice. The ordinal and
// kind of a choice are left untouched.
void TReferenceSectionMatch::WriteElement(TArchetypeElement& element) {
  TMatch::WriteElement(element);
  std::string nameSpace;
  list_->GetNamespace(nameSpace);
  for (size_t i = 0; i < list_->Codes().size(); ++i) {
    element.Choice(i).code = list_->Codes()[i];
    element.Choice(i).nameSpace = nameSpace;
  }
}

void TReferenceSectionMatch::WriteXML(TXMLNode* node) {
  std::string nameSpace;
  list_->GetNamespace(nameSpace);
  // Here the shared namespace is written once, on the parent of the items.
  TXMLNode* choices = node->AddChild("choices");
  choices->AddAttribute("namespace", nameSpace);
  for (const std::string& code : list_->Codes()) choices->AddChild("item")->SetText(code);
  node->ForceChild("defaultIndex")->SetAsInteger(-1);
}

// Ownership of path passes to this match, so the caller must not delete it. A null path is
// replaced by a new reference, which lets GetPathText go without a check.
TUseNodeMatch::TUseNodeMatch(IInterface* controller, TcADLNodeReference* path)
    : TMatch(controller, ""), path_(path ? path : new TcADLNodeReference(controller)) {}

// The path stands alone on its line, without " matches {" and braces; indent and flags have no
// effect.
void TUseNodeMatch::WriteADL(TStringBuffer& buffer, int32_t, uint8_t) { buffer.AppendLine(GetPathText()); }

void TUseNodeMatch::WriteXML(TXMLNode* node) { node->AddChild("nodePath")->SetText(GetPathText()); }

TArchetypeMatch::TArchetypeMatch(IInterface* controller, TcADLNodeReference* path)
    : TMatch(controller, ""), path_(path ? path : new TcADLNodeReference(controller)) {}

void TArchetypeMatch::WriteXML(TXMLNode* node) {
  node->ForceChild("identifier")->SetText(GetPathText());
  node->ForceChild("nameOfCodingSystem")->SetText("OpenEHR");
}

// The match's own interfaces come first, then that of the path it holds. The pointer leads to an
// object owned by path_, so it must not outlive this match.
bool TArchetypeMatch::GetInterface(const TGUID& iid, void** obj) {
  if (TMatch::GetInterface(iid, obj)) return true;
  if (iid == IcADLNodeReference::IID) {
    *obj = static_cast<IcADLNodeReference*>(path_.get());
    return true;
  }
  return false;
}

// ---- dADL blocks --------------------------------------------------------------

TdADLMatch::TdADLMatch(IInterface* controller, TdADL* tree)
    : TMatch(controller, ""), tree_(tree ? tree : new TdADL(controller)) {}

// Needs the complete TdADL, which the header only declares.
TdADLMatch::~TdADLMatch() = default;

// Builds the block as one text without outer indentation. WriteADL does not use it, since there
// the lines depend on the depth of the statement.
void TdADLMatch::GetConstraintText(std::string& text) {
  TStringBuffer buffer(0, 256);
  buffer.AppendLine("C_QUANTITY <");
  tree_->WriteADL(buffer, 0, "1.2");
  buffer.AppendLine(">");
  text = buffer.GetText();
}

// The opening goes on the line of the statement's name and so gets no indent. With indent 2,
// "C_QUANTITY" and the angle brackets stand at level 3, the tree is passed level 4, and the
// closing brace returns to level 2.
void TdADLMatch::WriteADL(TStringBuffer& buffer, int32_t indent, uint8_t) {
  buffer.AppendLine(" matches {");
  WriteIndent(buffer, indent + 1);
  buffer.AppendLine("C_QUANTITY");
  WriteIndent(buffer, indent + 1);
  buffer.AppendLine("<");
  tree_->WriteADL(buffer, indent + 2, "1.2");
  WriteIndent(buffer, indent + 1);
  buffer.AppendLine(">");
  WriteIndent(buffer, indent);
  buffer.AppendLine("}");
}

// Asks the base first and then offers the tree's interface, borrowed from tree_ and valid only
// while this match lives.
bool TdADLMatch::GetInterface(const TGUID& iid, void** obj) {
  if (TMatch::GetInterface(iid, obj)) return true;
  if (iid == IdADL::IID) {
    *obj = static_cast<IdADL*>(tree_.get());
    return true;
  }
  return false;
}
