// What the expression grammar accepts and how it fails: the printed form of
// every accepted text (which parses back to itself), and the kind of error
// of every refused one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/grammar/tables.h"
#include "terminology/expressions/snomedctparser.h"

namespace {

enum TFailure { kNone, kInvalidToken, kParseError, kTooDeep };

struct TOutcome {
  TFailure failure = kNone;
  int parseErrors = 0;  // calls of the parse-error handler
  std::string text;     // AsText(false) when accepted
  std::string message;
};

TOutcome Parse(const std::string& text) {
  TOutcome outcome;
  Ref<ISnomedCTParser> parser = CreateSnomedCTParser();
  parser->SetOnParseError([&](const std::string&, int32_t, int32_t, int32_t) { ++outcome.parseErrors; });
  try {
    EXPECT_TRUE(parser->Parse(text));
    outcome.text = parser->GetYacc()->Utterance->AsText(false);
  } catch (const EGrammarError& e) {
    outcome.message = e.Message();
    if (outcome.message.rfind("ZLex0105e: Invalid token", 0) == 0)
      outcome.failure = kInvalidToken;
    else if (outcome.message.rfind("Parse Error: expression nested deeper", 0) == 0)
      outcome.failure = kTooDeep;
    else if (outcome.message.rfind("ZYacc010", 0) == 0)
      outcome.failure = kParseError;
    else
      ADD_FAILURE() << "unexpected failure: " << outcome.message;
  }
  return outcome;
}

// n brackets deep: 100001:100002=( ... 100001:100002=(100001:100002=100003) ... )
std::string Nested(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "100001:100002=(";
  text += "100001:100002=100003";
  text += std::string(static_cast<size_t>(n), ')');
  return text;
}

TEST(SnomedExpressionGrammar, AcceptedTextsPrintSortedAndParseBackToThemselves) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"195967001", "195967001"},
      {"195967001|Asthma|", "195967001"},
      {"195967001| Asthma (disorder) |", "195967001"},
      {"64572001+22298006", "22298006+64572001"},
      // Codes compare as text: a seven-digit code starting with 1 comes first.
      {"234567+1234567", "1234567+234567"},
      {"64572001:363698007=80891009", "64572001:363698007=80891009"},
      {"64572001:363698007=80891009,116676008=72704001", "64572001:116676008=72704001,363698007=80891009"},
      // One ungrouped attribute followed directly by a group.
      {"64572001:363698007=80891009{116676008=72704001}", "64572001:363698007=80891009{116676008=72704001}"},
      // Groups sort by their first attribute; attributes inside a group keep their order.
      {"64572001:{363698007=80891009}{116676008=72704001,246075003=387517004}",
       "64572001:{116676008=72704001,246075003=387517004}{363698007=80891009}"},
      {"64572001:{363698007=80891009,116676008=72704001}", "64572001:{363698007=80891009,116676008=72704001}"},
      // Bracketed values: a refined or combined one stays bracketed, a plain one is printed bare.
      {"64572001:363698007=(80891009:272741003=7771000)", "64572001:363698007=(80891009:272741003=7771000)"},
      {"64572001:363698007=(80891009+22298006)", "64572001:363698007=(22298006+80891009)"},
      {"64572001:363698007=(80891009)", "64572001:363698007=80891009"},
      // Blanks and line breaks between any two tokens; terms take anything but a bar.
      {" \r\n64572001 \t+\b22298006\f:\n363698007 = ( 80891009 | Heart\nstructure\xE9 | ) ",
       "22298006+64572001:363698007=80891009"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TOutcome first = Parse(c.text);
    ASSERT_EQ(first.failure, kNone) << first.message;
    EXPECT_EQ(first.text, c.printed);
    EXPECT_EQ(Parse(first.text).text, first.text);
  }
}

TEST(SnomedExpressionGrammar, RefusedTextsFailWithTheirKindOfError) {
  struct Case {
    const char* what;
    std::string text;
    TFailure failure;
  } cases[] = {
      {"a letter", "64572001:finding=80891009", kInvalidToken},
      {"a leading zero", "0123456", kInvalidToken},
      {"five digits", "12345", kInvalidToken},
      {"a vertical tab between tokens", "64572001\v+22298006", kInvalidToken},
      {"an empty text", "", kParseError},
      {"blanks only", " \r\n", kParseError},
      {"an empty term", "64572001||", kParseError},
      {"a missing closing bar", "64572001|Asthma", kParseError},
      {"a missing closing bracket", "64572001:363698007=(80891009", kParseError},
      {"a group before an ungrouped attribute", "64572001:{363698007=80891009}116676008=72704001", kParseError},
      {"a comma before a group", "64572001:363698007=80891009,{116676008=72704001}", kParseError},
      {"a comma between groups", "64572001:{363698007=80891009},{116676008=72704001}", kParseError},
      {"\"+\" in a value without brackets", "64572001:363698007=80891009+22298006", kParseError},
      {"two concepts without \"+\"", "64572001 22298006", kParseError},
      {"a leading \"+\"", "+64572001", kParseError},
      {"an empty refinement", "64572001:", kParseError},
      {"an empty group", "64572001:{}", kParseError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TOutcome outcome = Parse(c.text);
    EXPECT_EQ(outcome.failure, c.failure) << outcome.message;
    // Only a grammar error goes through the parse-error handler, once.
    EXPECT_EQ(outcome.parseErrors, c.failure == kParseError ? 1 : 0);
  }
  EXPECT_NE(Parse("12345").message.find("Line 1"), std::string::npos);
}

TEST(SnomedExpressionGrammar, BracketsNestUpToTheLimitAndNoDeeper) {
  const TOutcome deepest = Parse(Nested(kMaxSnomedNesting));
  ASSERT_EQ(deepest.failure, kNone) << deepest.message;
  EXPECT_EQ(deepest.text, Nested(kMaxSnomedNesting));
  EXPECT_EQ(Parse(Nested(kMaxSnomedNesting + 1)).failure, kTooDeep);
  EXPECT_EQ(Parse(Nested(100000)).failure, kTooDeep);
  // Unclosed, the brackets end in the grammar's error, however many.
  EXPECT_EQ(Parse(std::string(100000, '(')).failure, kParseError);
}

TEST(SnomedExpressionParser, TermsTokenKindsAndTokenNames) {
  Ref<ISnomedCTParser> parser = CreateSnomedCTParser();
  std::vector<int32_t> codes;
  parser->SetOnLexeme([&](const std::string&, int32_t, int32_t, int32_t code) { codes.push_back(code); });
  ASSERT_TRUE(parser->Parse("195967001 | Asthma |:{363698007=80891009}"));
  EXPECT_EQ(static_cast<TSnomedCTParser*>(parser.get())->SourceText, "195967001 | Asthma |:{363698007=80891009}");
  EXPECT_EQ(codes, (std::vector<int32_t>{58, 52, 62, 52, 61, 53, 58, 60, 58, 54, -1}));
  Ref<IebSnomedUtterance> e = parser->GetYacc()->Utterance;
  ASSERT_EQ(e->GetFocusConceptCount(), 1);
  // The term exactly as written between the bars.
  EXPECT_EQ(e->GetFocusConcept(0)->GetDisplayName(), " Asthma ");
  EXPECT_EQ(e->GetFocusConcept(0)->GetCodingSystem(), "SNOMED-CT");
  EXPECT_EQ(e->GetAttributeGroup(0)->GetAttribute(0)->GetName()->GetCode(), "363698007");

  const std::vector<std::pair<int32_t, int>> kinds = {{51, 0}, {52, 4}, {53, 1}, {54, 1}, {55, 1}, {56, 1}, {57, 1},
                                                      {58, 5}, {59, 1}, {60, 1}, {61, 1}, {62, 4}, {-1, 0}, {-2, 0},
                                                      {63, 0}};
  for (const auto& [code, kind] : kinds) EXPECT_EQ(parser->TokenKind(code), kind) << code;

  const TLexer* lexer = parser->GetLexer();
  const std::vector<std::pair<int32_t, std::string>> names = {
      {52, "|"}, {53, "{"}, {54, "}"}, {55, "("}, {56, ")"}, {57, "+"}, {58, "conceptid"}, {59, ","},
      {60, "="}, {61, ":"}, {62, "term"}, {-1, "eof"}, {-2, "%error"}, {51, "Token Not Found"}, {7, "Token Not Found"}};
  for (const auto& [code, name] : names) EXPECT_EQ(lexer->TokenName(code), name) << code;

  // The expected tokens after a colon, by name.
  std::vector<std::string> expected;
  parser->SetOnExpected([&](const std::vector<std::string>& tokens, int32_t) { expected = tokens; });
  EXPECT_THROW(parser->Parse("195967001:"), EGrammarError);
  EXPECT_EQ(expected, (std::vector<std::string>{"{", "conceptid"}));
}

TEST(SnomedExpressionParser, ParseSnomedExpressionSetsTheDisplayNameOrRaises) {
  Ref<IebSnomedUtterance> e = ParseSnomedExpression("64572001+22298006", "Two findings");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->IsComposite());
  EXPECT_EQ(e->GetCodedValue()->GetDisplayName(), "Two findings");
  EXPECT_EQ(e->GetCodedValue()->GetCode(), "64572001");  // the first concept written
  EXPECT_THROW(ParseSnomedExpression("", "x"), EGrammarError);
  EXPECT_THROW(ParseSnomedExpression("12345", "x"), EGrammarError);
}

// An attribute of a class of its own, ordered the other way round: a list
// holding one is sorted by the parts' own comparisons.
class TReversedAttribute : public TebSnomedAttribute {
 public:
  using TebSnomedAttribute::TebSnomedAttribute;
  int32_t CompareTo(IInterface* other) override { return -TebSnomedAttribute::CompareTo(other); }
};

std::vector<IInterface*> Items(IInterfaceList& list) {
  std::vector<IInterface*> items;
  for (int32_t i = 0; i < list.Count(); ++i) items.push_back(list.Get(i).get());
  return items;
}

// The items of list sorted stably by their own comparisons.
std::vector<IInterface*> StablySorted(IInterfaceList& list) {
  std::vector<IInterface*> items = Items(list);
  std::stable_sort(items.begin(), items.end(), [](IInterface* a, IInterface* b) {
    return As<IebComparable>(a)->CompareTo(b) < 0;
  });
  return items;
}

// SortParts reads the parser's own parts' keys once; the order must be the
// one the parts' comparisons give, equal codes keeping their order, also
// with groups without attributes (equal to every group) and beside a part of
// another class.
TEST(SnomedExpressionObjects, SortPartsOrdersAsThePartsOwnComparisons) {
  std::mt19937 random(20261228);
  const char* codes[] = {"5550001", "666002", "71388002", "71388002", "900000000000441003", "10200004"};
  auto code = [&] { return std::string(codes[random() % 6]); };
  auto attribute = [&]() -> Ref<IInterface> {
    Ref<IebSnomedAttribute> a(new TebSnomedAttribute(Ref<IebCodedValue>(new TebCodedValue(code(), "", "")),
                                                     Ref<IebSnomedUtterance>(new TebSnomedUtterance(code(), ""))));
    return Ref<IInterface>(a.get());
  };
  for (int round = 0; round < 200; ++round) {
    Ref<IebSnomedUtterance> e(new TebSnomedUtterance(code(), ""));
    const int focus = static_cast<int>(random() % 6), ungrouped = static_cast<int>(random() % 12),
              groups = static_cast<int>(random() % 12);
    for (int i = 0; i < focus; ++i)
      e->GetFocusConcepts()->Add(Ref<IInterface>(static_cast<IebCodedValue*>(new TebCodedValue(code(), "", ""))));
    for (int i = 0; i < ungrouped; ++i) e->GetUngroupedAttributes()->Add(attribute());
    for (int i = 0; i < groups; ++i) {
      Ref<IInterfaceList> members = NewSnomedPartList();
      for (int k = static_cast<int>(random() % 3); k > 0; --k) members->Add(attribute());
      e->GetAttributeGroups()->Add(
          Ref<IInterface>(static_cast<IebSnomedAttributeGroup*>(new TebSnomedAttributeGroup(members))));
    }
    if (round % 4 == 3 && ungrouped > 0) {
      Ref<IebSnomedAttribute> odd(new TReversedAttribute(Ref<IebCodedValue>(new TebCodedValue(code(), "", "")),
                                                         Ref<IebSnomedUtterance>(new TebSnomedUtterance(code(), ""))));
      e->GetUngroupedAttributes()->Put(static_cast<int32_t>(random() % ungrouped), Ref<IInterface>(odd.get()));
    }
    Ref<IInterfaceList> lists[] = {e->GetFocusConcepts(), e->GetUngroupedAttributes(), e->GetAttributeGroups()};
    std::vector<std::vector<IInterface*>> expected;
    for (const Ref<IInterfaceList>& list : lists) expected.push_back(StablySorted(*list));
    e->SortParts();
    for (size_t l = 0; l < 3; ++l) EXPECT_EQ(Items(*lists[l]), expected[l]) << "round " << round << " list " << l;
  }
}

}  // namespace
