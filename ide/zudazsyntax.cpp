/*
 * Answers questions about the language's words and tokens: what kind a name is, how long a float
 * literal is, which token covers a column, and how a typed keyword is capitalised. The word lists
 * are merged once into a lower-case table that ClassifyZudazName searches regardless of case,
 * whereas ZudazReplacement compares exactly. ZudazTokenAt relies on ScanZudazLine for the token
 * boundaries.
 */
#include "ide/zudazsyntax.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace {
const char* const kReservedWords[] = {
    "and",   "bag",    "boolean",  "class", "context", "def",     "div",  "else",  "endif",
    "endpackage", "enum", "extends", "factory", "false", "if", "imports", "in",   "integer",
    "iterate", "let",  "mod",      "not",   "null",    "or",      "package", "real", "self",
    "sequence", "set", "string",   "then",  "true",    "tuple",   "unknown", "xor"};

// Mixed case is only for reading: "asBag" is stored and found as "asbag".
const char* const kOperatorNames[] = {
    "append",     "asBag",       "asSequence", "asSet",     "at",         "average",     "between",
    "collect",    "concat",      "count",      "distinct",  "elemat",     "excludes",    "excludesAll",
    "excluding",  "exists",      "first",      "firstn",    "flatten",    "forall",      "getelemname",
    "getelemtype", "getvalue",   "implies",    "includes",  "includesall", "including",  "indexOf",
    "insertAt",   "intersection", "isempty",   "join",      "last",       "lastn",       "like",
    "max",        "mean",        "median",     "min",       "mode",       "notempty",    "notlike",
    "prepend",    "reject",      "reverse",    "select",    "size",       "sortby",      "sortedBy",
    "stdev",      "subSequence", "substring",  "sum",       "toInteger",  "toLower",     "toReal",
    "toUpper",    "union",       "variance"};
// The counts stop the build when a word is added or lost by accident; change them together with
// the lists.
static_assert(std::size(kReservedWords) == 35);
static_assert(std::size(kOperatorNames) == 59);

// Keys are all lower case, and only that spelling is replaced.
constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
    {"let", "Let"},         {"if", "If"},           {"package", "Package"}, {"endpackage", "EndPackage"},
    {"context", "Context"}, {"def", "Def"},         {"integer", "Integer"}, {"real", "Real"},
    {"boolean", "Boolean"}, {"string", "String"},   {"true", "True"},       {"false", "False"},
    {"set", "Set"},         {"bag", "Bag"},         {"sequence", "Sequence"}, {"tuple", "Tuple"}};
static_assert(std::size(kReplacements) == 16);

// Handles ASCII letters only and ignores the locale, so bytes of multi-byte characters pass
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both word lists by their lower-case text.
const std::unordered_map<std::string, TZudazTokenKind>& WordKinds() {
  // Built on the first call, which C++ makes thread-safe for a local static, and deliberately not
  // deleted, so it stays usable during program exit.
  static const auto* kinds = [] {
    auto* map = new std::unordered_map<std::string, TZudazTokenKind>;
    auto add = [&](const char* word, TZudazTokenKind kind) {
      std::string lower(word);
      std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
      // emplace keeps an existing entry, so a word put in both lists would count as reserved,
      // those being added first.
      map->emplace(lower, kind);
    };
    for (const char* word : kReservedWords) add(word, TZudazTokenKind::Reserved);
    for (const char* word : kOperatorNames) add(word, TZudazTokenKind::Operator);
    return map;
  }();
  return *kinds;
}

// No listed word is longer.
constexpr size_t kLongestWord = 16;
}  // namespace

// The enum value is the index, so the names have to follow the enum's order. Raising
// kZudazTokenKinds without a name here leaves a null pointer.
const char* ZudazTokenKindName(TZudazTokenKind kind) {
  static const char* const names[kZudazTokenKinds] = {
      "Unknown", "Comment", "Identifier", "Symbol", "String", "Integer const", "Float const", "Standard operator",
      "Reserved word"};
  return names[static_cast<size_t>(kind)];
}

TZudazTokenKind ClassifyZudazName(std::string_view name) {
  // Keeps the copy below within the buffer. A listed word longer than kLongestWord would not be
  // found until that constant is raised.
  if (name.size() > kLongestWord) return TZudazTokenKind::Identifier;
  char buffer[kLongestWord];
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = Lower(name[i]);
  const auto& kinds = WordKinds();
  auto it = kinds.find(std::string(buffer, name.size()));
  return it == kinds.end() ? TZudazTokenKind::Identifier : it->second;
}

// Returns the length of the float starting at i, or 0 if there is none; i is expected on a digit.
// The exponent form is tried first: "1.5e3" gives 5, while "1.5e" falls back to "1.5" and gives 3.
// "12e3" gives 4, but "1e3" gives 0, because without a point the pattern needs two digits.
size_t zudaz_syntax::FloatLength(std::string_view text, size_t i) {
  const size_t n = text.size();
  auto digits = [&](size_t from) {
    size_t end = from;
    while (end < n && IsDigit(text[end])) ++end;
    return end;
  };
  // \d+\.?\d+e[+-]?\d+: the leading run gives back its last digit when no point follows.
  const size_t run = digits(i);
  // Zero means no mantissa; a real one ends at least two characters after i.
  size_t mantissa = 0;
  if (run < n && text[run] == '.' && digits(run + 1) > run + 1) {
    mantissa = digits(run + 1);
  } else if (run - i >= 2) {
    mantissa = run;
  }
  if (mantissa && mantissa < n && (text[mantissa] == 'e' || text[mantissa] == 'E')) {
    size_t exponent = mantissa + 1;
    if (exponent < n && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t end = digits(exponent);
    if (end > exponent) return end - i;
  }
  // \d+\.\d+
  if (run < n && text[run] == '.') {
    const size_t end = digits(run + 1);
    if (end > run + 1) return end - i;
  }
  return 0;
}

// The line is scanned from its start, since the boundaries depend on what precedes the column and
// on inComment. A token at 3 with length 2 covers columns 3 and 4. Unknown text or a column past
// the end gives no token.
std::optional<TZudazSyntaxToken> ZudazTokenAt(std::string_view line, bool inComment, size_t column) {
  std::optional<TZudazSyntaxToken> found;
  ScanZudazLine(line, inComment, [&](TZudazTokenKind kind, size_t start, size_t length) {
    if (kind != TZudazTokenKind::Unknown && column >= start && column < start + length)
      found = TZudazSyntaxToken{kind, start, length};
  });
  return found;
}

// "if" gives "If", while "IF" gives nothing. The returned view points to a literal and stays
// valid.
std::optional<std::string_view> ZudazReplacement(std::string_view word) {
  for (const auto& [typed, replacement] : kReplacements)
    if (typed == word) return replacement;
  return std::nullopt;
}

std::string ZudazCompilerText(std::string text) {
  // The UTF-8 byte order mark becomes three spaces instead of being removed, so the offsets of all
  // following text stay the same. Searching from position 0 backwards tests the start only.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.replace(0, 3, "   ");
  return text;
}
