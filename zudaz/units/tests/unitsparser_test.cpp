// The units language: texts parsed by a units parser into the registries.
#include "platform/resources.h"
#include "zudaz/units/tests/units_test.h"

using namespace units_test;

namespace {

// Feeds short units-language texts through a parser and checks what they leave in the units and
// substance registries, what they raise and what they log. Each call of Load makes a parser of its
// own, so only the registries carry state from one call to the next. They outlive a test and
// refuse a name already used, which is why "$" in the texts becomes a fresh prefix before loading.
// Failures come back as exceptions, read through Raised, while syntax errors also reach the log
// that TDiagnostics collects.
bool Load(const std::string& text) { return NewUnitsParser()->Parse(text); }

}  // namespace

TEST(UnitsLanguage, DefinitionsOfEveryForm) {
  const std::string p = NewPrefix();
  // The order of lines matters: $scaled needs $base, and the last two need $Salt, because a name
  // is looked up as soon as its term is reduced.
  const std::string text = WithPrefix(
      "// a comment line\n"
      "$base:\n"
      "{ a comment\n  across lines }\n"
      "\n"
      "$area: m^2\n"
      "\"$quoted^2\":\n"
      "$named: \"m^2\"\n"
      "$rate: s^-1\n"
      "$per: 1/s/s\n"
      "$big: 1.5e3m\n"
      "$stop: 2.mm\n"
      "$scaled: 2.5 $base . 4 $base\n"
      "$Salt = 58.44\n"
      "\"$mmol:Salt\": mmol/L:$Salt\n"
      "\"$mg:Salt\": mg/dL:$Salt\n",
      p);
  ASSERT_TRUE(Load(text));
  struct Case {
    const char* name;
    // Null where only the scale is checked.
    const char* like;  // registered units of the same dimension
    long double scale;
  };
  // Scales multiply out to metres or plain numbers: 1.5e3 is 15 * 10^2 = 1500, 2 mm is 0.002 m,
  // and 2.5 * 4 gives 10.
  const Case cases[] = {
      {"area", "m^2", 1},   {"named", "m^2", 1},  {"rate", "Hz", 1},       {"per", nullptr, 1},
      {"big", "m", 1500},   {"stop", "m", 0.002L}, {"quoted^2", nullptr, 1}, {"scaled", nullptr, 10},
  };
  for (const Case& c : cases) {
    Ref<IZudazMeasureUnits> u = Units(p + c.name);
    ASSERT_TRUE(u) << c.name;
    EXPECT_TRUE(Near(u->GetScale(), c.scale)) << c.name;
    if (c.like) {
      EXPECT_TRUE(u->SameDimension(Units(c.like).get())) << c.name;
    }
  }
  // An unquoted m^2 is m squared; a quoted name is a name of its own.
  Ref<IZudazMeasureUnits> quoted = Units(p + "quoted^2");
  ASSERT_EQ(quoted->Count(), 1u);
  EXPECT_EQ(quoted->GetBaseUnit(0)->GetName(), p + "quoted^2");
  // Division groups from the left: (1/s)/s is s^-2, whereas 1/(s/s) would leave no s at all.
  EXPECT_EQ(Units(p + "per")->GetExponent(Units("s")->GetBaseUnit(0).get()), -2);
  EXPECT_EQ(Units(p + "scaled")->GetExponent(Units(p + "base")->GetBaseUnit(0).get()), 2);

  // Molar units of a substance are held as mass, so they convert to mg/dL.
  Ref<IZudazMeasureUnits> molar = Units(p + "mmol:Salt");
  // $Salt has a weight, so the parser multiplied the units by its molar mass when it defined them.
  EXPECT_FALSE(molar->IsMolar());
  EXPECT_EQ(molar->GetSubstance().get(), FindZudazSubstance(p + "Salt").get());
  Ref<IZudazMeasure> m = TZudazMeasure::CreateWithUnits(molar.get(), 1)->Convert(Units(p + "mg:Salt").get());
  // 1 mmol/L at 58.44 g/mol is 58.44 mg/L, which is 5.844 mg/dL.
  EXPECT_TRUE(Near(m->GetValue(), 5.844L));
}

TEST(UnitsLanguage, ASubstanceWithoutWeightKeepsItsUnitsMolar) {
  const std::string name = Unique("$Bare");
  // Registers the substance without a weight. It must come before the load, which raises on an
  // unknown substance.
  GetZudazSubstance(name);
  ASSERT_TRUE(Load("\"mmol/L:" + name + "\": mmol/L:" + name + "\n\"mg/dL:" + name + "\": mg/dL:" + name));
  Ref<IZudazMeasureUnits> molar = Units("mmol/L:" + name);
  EXPECT_TRUE(molar->IsMolar());
  // The 10^-3 of mmol and the 10^-3 of the litre cancel, so no scale is written.
  EXPECT_EQ(molar->GetText(), "mol.m^-3:" + name);
  EXPECT_EQ(Raised([&] { TZudazMeasure::CreateWithUnits(molar.get(), 1)->Convert(Units("mg/dL:" + name).get()); }),
            "IZudazMeasure.Convert: Incompatible Units \"mol.m^-3:" + name + "\" --> \"10^-2.kg.m^-3:" + name + "\"");
}

TEST(UnitsLanguage, EachFailureStopsTheLoadKeepingEarlierDefinitions) {
  struct Case {
    const char* text;
    const char* raised;
    const char* kept;     // defined before the failure
    const char* dropped;  // after it
  };
  // The dropped name is either on a later line or the failing line's own: $y is registered only
  // once its whole expression is reduced, so a bad $z or an exponent above 2147483647 leaves it
  // undefined. The zero weight message has no "Units Parser: " because it is not raised by the
  // parser's Fail.
  const Case cases[] = {
      {"$a:\n$a:\n$b:", "Units Parser: units name already used ($a)", "$a", "$b"},
      {"$a:\n$y: 2.5 $z\n$b:", "Units Parser: units name undefined ($z)", "$a", "$b"},
      {"$a:\n$y: $a.$z\n$b:", "Units Parser: units name undefined ($z)", "$a", "$y"},
      {"$a:\n$a: m\n$b:", "Units Parser: units name already used ($a)", "$a", "$b"},
      {"$a:\n$x: mol:$none\n$b:", "Units Parser: substance name undefined ($none)", "$a", "$x"},
      {"$a:\n$s = 1.5\n$s = 2\n$b:", "Units Parser: substance name already used ($s)", "$a", "$b"},
      {"$a:\n$w = 0\n$b:", "creating a new substance without molecular weight", "$a", "$b"},
      {"$a:\n$y: m^99999999999\n$b:", "Units Parser: exponent out of range (99999999999)", "$a", "$y"},
  };
  for (const Case& c : cases) {
    // A prefix per case, since the $a kept by one case would make the next fail as already used.
    const std::string prefix = NewPrefix();
    EXPECT_EQ(Raised([&] { Load(WithPrefix(c.text, prefix)); }), WithPrefix(c.raised, prefix)) << c.text;
    EXPECT_TRUE(FindZudazUnits(WithPrefix(c.kept, prefix))) << c.text;
    EXPECT_FALSE(FindZudazUnits(WithPrefix(c.dropped, prefix))) << c.text;
  }
}

TEST(UnitsLanguage, SyntaxErrorsAreLoggedThenTheFailedRecoveryStopsTheLoad) {
  TDiagnostics log;
  const std::string name = Unique("$a");
  EXPECT_EQ(Raised([&] { Load(name + ": m +"); }), "ZYacc0105e: SyncErr failed, no valid token");
  // Offsets count from 0: after the name come ":", a blank, "m" and a blank, so "+" stands at size
  // + 4.
  const std::string offset = std::to_string(name.size() + 4);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Parse Error: 59 Line: 1 Offset: " + offset + " Value: +"});
  EXPECT_FALSE(FindZudazUnits(name));
}

TEST(UnitsLanguage, EmptyAndCommentOnlyTextsDefineNothing) {
  TDiagnostics log;
  for (const char* text : {"", "\n\n", "// nothing\n", "{ nothing\n at all }", "  \t\r\n"}) EXPECT_TRUE(Load(text));
  EXPECT_TRUE(log.lines.empty());
}

TEST(UnitsLanguage, TokenNames) {
  Ref<TUnitsParser> p = NewUnitsParser();
  ASSERT_TRUE(p->Parse(""));
  TLexer* lexer = p->GetLexer();
  // The parser was created from class names given as strings; the casts prove that they led to
  // these two classes.
  ASSERT_NE(dynamic_cast<UnitsLangLexClass*>(lexer), nullptr);
  ASSERT_NE(dynamic_cast<UnitsLangYaccClass*>(p->GetUnitsYacc()), nullptr);
  // 54 and 72 are the ends of the name table and 73 lies just past it; the skipped comment and
  // blank tokens have no entry either.
  const std::pair<int32_t, const char*> names[] = {
      {-1, "eof"},  {-2, "%error"}, {51, "Token Not Found"}, {53, "Token Not Found"}, {54, "NL"}, {55, "ID"},
      {56, "ICONST"}, {57, "RCONST"}, {58, "SCONST"}, {59, "+"}, {64, "."}, {71, ":"}, {72, "^"},
      {73, "Token Not Found"}};
  for (auto [code, name] : names) EXPECT_EQ(lexer->TokenName(code), name) << code;
  Ref<IParserBase> base = Supports<IParserBase>(static_cast<IUnitsParser*>(p.get()));
  ASSERT_TRUE(base);
  EXPECT_TRUE(Supports<IUnitsParser>(base));
  EXPECT_EQ(base->GetLexer(), lexer);
}

TEST(UnitsLanguage, ResourcesLoadThroughTheirOwnParser) {
  static const unsigned char kEmpty[] = "{ only a comment }\n";
  static const unsigned char kBroken[] = "x: m +\n";
  // The size less one leaves out the literal's closing NUL, which is no part of the text.
  platform::RegisterResource("TXT", "UNITS_TEST_EMPTY", kEmpty, sizeof kEmpty - 1);
  platform::RegisterResource("TXT", "UNITS_TEST_BROKEN", kBroken, sizeof kBroken - 1);
  TDiagnostics log;
  LoadZudazUnitsResource("UNITS_TEST_EMPTY");
  EXPECT_EQ(log.lines, std::vector<std::string>{"Zudaz Units \"UNITS_TEST_EMPTY\" loaded."});
  log.lines.clear();
  // The exception leaves before the "loaded" line is logged. The plain name x is harmless here, as
  // the broken line never gets to define it.
  EXPECT_EQ(Raised([] { LoadZudazUnitsResource("UNITS_TEST_BROKEN"); }), "ZYacc0105e: SyncErr failed, no valid token");
  EXPECT_EQ(log.lines.size(), 1u);  // the parse error, not the loaded line
  EXPECT_NE(Raised([] { LoadZudazUnitsResource("UNITS_TEST_MISSING"); }), "");
  // The built-in definitions are loaded once: a second call does nothing.
  log.lines.clear();
  // A repeated load would show up as another "loaded" line in the log.
  LoadBaseUnits();
  EXPECT_TRUE(log.lines.empty());
}
