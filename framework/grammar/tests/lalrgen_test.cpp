// The parser generator on bison reports made here, beyond the test
// grammar's own build.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "framework/grammar/tests/calc.h"
#include "framework/grammar/tests/corpus.h"
#include "framework/grammar/tests/handtables.h"

namespace {

// The outcome of one Generate call. A status of -1 with empty messages means that bison itself
// failed and the generator never ran; table is set only when status is 0.
struct Generated {
  int status = -1;
  std::string messages;
  bool outputLeft = false;
  std::unique_ptr<TYaccTable> table;
};

// bison (with extra options) on grammar, then zudaz_lalrgen on its report.
Generated Generate(const std::string& grammar, const std::string& bisonOptions = "") {
  // The counter gives each call its own set of file names within the process.
  static int counter = 0;
  const std::string base = hand::TempPath("lalrgen" + std::to_string(counter++));
  const std::string xml = base + ".xml", llr = base + ".llr", err = base + ".err";
  Generated g;
  std::string bison = std::string(ZUDAZ_BISON) + " " + bisonOptions + " --xml=" + xml + " -o " + base + ".c " +
                      grammar + " 2>/dev/null";
  // Only bison's exit status counts here. Its warnings are dropped, so a grammar it merely warns
  // about still reaches the generator.
  if (std::system(bison.c_str()) != 0) return g;
  g.status = std::system((std::string(ZUDAZ_LALRGEN) + " " + xml + " " + llr + " 2>" + err).c_str());
  std::stringstream messages;
  messages << std::ifstream(err).rdbuf();
  g.messages = messages.str();
  // The output must be checked and loaded before the loop below deletes it.
  g.outputLeft = std::filesystem::exists(llr);
  if (g.status == 0) g.table = TYaccTable::LoadFromFile(llr);
  for (const std::string& f : {xml, llr, err, base + ".c"}) std::remove(f.c_str());
  return g;
}

// The temporary stream closes at the end of its statement, so the file is complete before bison
// opens it. The caller removes the file.
std::string WriteGrammar(const std::string& text) {
  static int counter = 0;
  std::string path = hand::TempPath("grammar" + std::to_string(counter++) + ".y");
  std::ofstream(path) << text;
  return path;
}

}  // namespace

// With this option bison keeps default reductions only in accepting states, so the report lists
// the other reductions token by token. Production numbers are bison's rule numbers, with $accept
// as 0; the non-terminals after it count up from 16384.
TEST(LalrGen, ProductionsAndSymbolsFollowTheConventions) {
  Generated g = Generate(CALC_GRAMMAR, "-Dlr.default-reduction=accepting");
  ASSERT_EQ(g.status, 0) << g.messages;
  const TYaccTable& t = *g.table;
  ASSERT_EQ(t.ProductionCount(), 15);
  EXPECT_EQ(t.RhsLength(0), 2);  // $accept: program $end
  EXPECT_EQ(t.Lhs(0), 0);
  EXPECT_EQ(t.Lhs(1), 16384);   // program, the first non-terminal after $accept
  EXPECT_EQ(t.Lhs(2), 16385);   // stmts
  EXPECT_EQ(t.Lhs(4), 16386);   // stmt
  EXPECT_EQ(t.Lhs(14), 16387);  // expr
  EXPECT_EQ(t.RhsLength(13), 3);
  // State 0: the tokens that start a statement, the error entry, no accept.
  std::vector<int32_t> expected = {calc::LPAR, calc::NUM, calc::MINUS};  // by id
  std::vector<int32_t> first;
  // A zero action means the state has no entry for the token, so PLUS, SEMI and end of input (-1)
  // must stay out of the list.
  for (int32_t token : std::initializer_list<int32_t>{calc::NUM, calc::MINUS, calc::LPAR, calc::PLUS, calc::SEMI, -1})
    if (t.Action(0, token)) first.push_back(token);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, expected);
  EXPECT_GE(t.ErrorState(0), 0);
  // The state after program accepts at end of input.
  int32_t afterProgram = t.Goto(0, 16384);
  // Stops here when the goto is missing, since the next line uses the result as a state.
  ASSERT_GE(afterProgram, 0);
  EXPECT_EQ(t.Action(afterProgram, -1), 0x10000000u);
}

// Runs each text through two tables of the same grammar: index 0 is the one built into the
// resources, index 1 the one generated here with default reductions.
TEST(LalrGen, DefaultReductionsAreSpreadOverTheirTokens) {
  // Without the build's option bison keeps default reductions; the tables
  // then find errors later but accept the same inputs with the same reductions.
  Generated g = Generate(CALC_GRAMMAR);
  ASSERT_EQ(g.status, 0) << g.messages;
  auto lexTable = TLexTable::LoadFromResource("Calc_LEX");
  auto exact = TYaccTable::LoadFromResource("Calc_YACC");
  // The fixed seed makes every run see the same texts. Odd rounds take edited programs, even
  // rounds valid ones.
  calc::Corpus corpus(77);
  int accepted = 0;
  for (int i = 0; i < 1000; ++i) {
    std::vector<std::string> tokens = i % 2 ? corpus.Mutant() : corpus.Program();
    std::string text = corpus.Render(tokens);
    std::vector<int32_t> reductions[2];
    bool ok[2];
    const TYaccTable* tables[2] = {exact.get(), g.table.get()};
    for (int k = 0; k < 2; ++k) {
      TCalcLexer lexer(*lexTable);
      TCalcParser parser(&lexer, *tables[k]);
      TLexStringConsumer input(text);
      lexer.SetConsumer(&input);
      try {
        ok[k] = parser.Parse();
      } catch (const EGrammarError&) {
        // An exception counts as a rejection, so ok[k] is set on both paths.
        ok[k] = false;
      }
      reductions[k] = parser.reductions;
    }
    ASSERT_EQ(ok[0], ok[1]) << text;
    // Reductions are compared for accepted inputs only: on a bad token, a default reduction may
    // still run before the error is noticed, so the two lists can differ.
    if (ok[0]) {
      EXPECT_EQ(reductions[0], reductions[1]) << text;
      ++accepted;
    }
  }
  // Guards against a loop that passes because nearly everything was rejected by both tables.
  EXPECT_GT(accepted, 300);
}

TEST(LalrGen, RefusesGrammarsOutsideTheConventions) {
  struct Case {
    std::string grammar;
    std::string message;
  };
  // The number 20000 lies in the range from 16384 up, where non-terminals are numbered. The rule
  // of unused cannot be reached from e; bison only warns about that, so the refusal has to come
  // from the generator.
  const Case cases[] = {
      {"%token NUM 70\n%%\ne: e '+' NUM | NUM ;\n", "character literal token '+'"},
      {"%token NUM 20000\n%%\ne: NUM ;\n", "token NUM has the number 20000"},
      {"%token NUM 70\n%%\ne: NUM ;\nunused: NUM ;\ne: e NUM ;\n", "rule of unused is useless in the grammar"},
  };
  // Declared first so that the files go away even when an ASSERT leaves the test early.
  hand::Cleanup files;
  for (const Case& c : cases) {
    std::string path = WriteGrammar(c.grammar);
    files.paths.push_back(path);
    Generated g = Generate(path);
    EXPECT_NE(g.status, 0) << c.grammar;
    // The status alone would also be nonzero if bison had failed; the message shows that the
    // generator ran and refused for the expected reason.
    EXPECT_NE(g.messages.find(c.message), std::string::npos) << g.messages;
    EXPECT_FALSE(g.outputLeft);
  }
  // Reports damaged by hand: states and rules that do not exist.
  const std::string xml = hand::TempPath("calc-report.xml"), cfile = hand::TempPath("calc-report.c");
  files.paths.insert(files.paths.end(), {xml, cfile});
  // Run without the default-reduction option, because the second damage below needs a $default
  // reduction in the report.
  ASSERT_EQ(std::system((std::string(ZUDAZ_BISON) + " --xml=" + xml + " -o " + cfile + " " + CALC_GRAMMAR).c_str()), 0);
  std::stringstream original;
  original << std::ifstream(xml).rdbuf();
  struct Damage {
    std::string from, to, message;
  };
  // The first search text stops right before the state number, so the added 9 becomes its leading
  // digit: 5 would turn into 95. The grammar has 15 productions, 0 to 14, which makes 15 the first
  // missing rule. The last damage leaves two states numbered 0 and none numbered 1.
  const Damage damages[] = {
      {"type=\"shift\" symbol=\"NUM\" state=\"", "type=\"shift\" symbol=\"NUM\" state=\"9", "missing state"},
      {"<reduction symbol=\"$default\" rule=\"14\"", "<reduction symbol=\"$default\" rule=\"15\"",
       "missing rule 15"},
      {"<state number=\"1\">", "<state number=\"0\">", "state numbers are not 0 to T-1"},
  };
  for (const Damage& d : damages) {
    std::string text = original.str();
    size_t at = text.find(d.from);
    // Without a match there is nothing to damage, and replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << d.from;
    text.replace(at, d.from.size(), d.to);
    const std::string damaged = hand::TempPath("damaged-report.xml"), output = hand::TempPath("damaged.llr");
    const std::string err = hand::TempPath("damaged.err");
    files.paths.insert(files.paths.end(), {damaged, output, err});
    std::ofstream(damaged) << text;
    EXPECT_NE(std::system((std::string(ZUDAZ_LALRGEN) + " " + damaged + " " + output + " 2>" + err).c_str()), 0);
    std::stringstream messages;
    messages << std::ifstream(err).rdbuf();
    EXPECT_NE(messages.str().find(d.message), std::string::npos) << messages.str();
    EXPECT_FALSE(std::filesystem::exists(output));
  }

  std::string notReport = hand::TempPath("not-a-report.xml");
  files.paths.push_back(notReport);
  // Well-formed XML with the wrong root element, so parsing the XML is not enough to pass.
  std::ofstream(notReport) << "<html/>";
  std::string output = hand::TempPath("never-written.llr");
  EXPECT_NE(std::system((std::string(ZUDAZ_LALRGEN) + " " + notReport + " " + output + " 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(output));
}

// The header written beside the table names every production with the
// table's number and every token with its code (by name), quoted names
// escaped.
TEST(LalrGen, TheProductionsHeaderListsTheTablesProductionsAndTokens) {
  hand::Cleanup files;
  // The alias of QUOTE is a quoted quotation mark, whose name in the report itself holds quotes
  // and a backslash.
  const std::string grammar = WriteGrammar(
      "%token NUM 70\n%token QUOTE 71 \"\\\"\"\n%%\n"
      "list: list NUM | %empty | list QUOTE ;\n");
  const std::string xml = hand::TempPath("header-report.xml"), llr = hand::TempPath("header.llr");
  const std::string header = hand::TempPath("header.productions.h");
  files.paths.insert(files.paths.end(), {grammar, xml, llr, header, hand::TempPath("header-report.c")});
  ASSERT_EQ(std::system((std::string(ZUDAZ_BISON) + " --xml=" + xml + " -o " + hand::TempPath("header-report.c") +
                         " " + grammar + " 2>/dev/null")
                            .c_str()),
            0);
  // The third and fourth arguments ask for the header and name its namespace; the other tests pass
  // only the report and the table.
  ASSERT_EQ(std::system((std::string(ZUDAZ_LALRGEN) + " " + xml + " " + llr + " " + header + " list_grammar").c_str()),
            0);
  std::stringstream text;
  text << std::ifstream(header).rdbuf();
  // Tokens are ordered by name, so QUOTE's alias, which begins with a quotation mark, precedes NUM
  // despite its higher code. Its name has four characters, each escaped by a backslash, giving
  // eight in the header. The empty production keeps its number, with an empty right side.
  const std::string expected =
      "namespace list_grammar {\n\n"
      "inline constexpr grammar_productions::TGrammarToken kTokens[] = {\n"
      "    {\"\\\"\\\\\\\"\\\"\", 71},\n"
      "    {\"NUM\", 70},\n"
      "};\n\n"
      "inline constexpr grammar_productions::TGrammarProduction kProductions[] = {\n"
      "    {0, \"$accept\", \"list $end\"},\n"
      "    {1, \"list\", \"list NUM\"},\n"
      "    {2, \"list\", \"\"},\n"
      "    {3, \"list\", \"list \\\"\\\\\\\"\\\"\"},\n"
      "};\n";
  // A search, not a comparison, so the header may hold other text around this part.
  EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
  // The numbers are the table's.
  const std::unique_ptr<TYaccTable> table = TYaccTable::LoadFromFile(llr);
  ASSERT_TRUE(table);
  // Three rules of list plus $accept make four.
  EXPECT_EQ(table->ProductionCount(), 4);
  EXPECT_EQ(table->RhsLength(1), 2);
  EXPECT_EQ(table->RhsLength(2), 0);
}
