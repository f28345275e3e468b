/*
 * Checks the ADL scanner from text to tokens. Scan turns a whole token stream into one string, so
 * a table row compares kinds, values and order in a single comparison. The state that lasts
 * between tokens (the current condition, the interval flag and the token's position) is tested by
 * calling Next step by step and asking the scanner after each call. What a text yields depends on
 * the condition it is scanned under, which is why the rows name one.
 */
#include "archetypes/reading/adlscanner.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace {

// Indexed by token minus K_ARCHETYPE, so the order must follow the token numbering. Some entries
// are shorter than the enumerator: INTEGER stands for INTEGER_VALUE, STRING for STRING_VALUE.
const char* const kNames[] = {
    "K_ARCHETYPE", "K_SPECIALISE", "K_ADL_VERSION", "K_CONCEPT", "K_DESCRIPTION", "K_LANGUAGE", "K_DEFINITION",
    "K_ONTOLOGY", "K_INVARIANT", "K_MATCHES", "K_IS_IN", "K_OCCURRENCES", "K_EXISTENCE", "K_CARDINALITY",
    "K_UNORDERED", "K_ORDERED", "K_UNIQUE", "K_USE_NODE", "K_USE_ARCHETYPE", "K_ALLOW_ARCHETYPE", "K_INCLUDE",
    "K_EXCLUDE", "K_EXISTS", "K_FOR_ALL", "K_TRUE", "K_FALSE", "K_C_QUANTITY", "IDENTIFIER", "INTEGER", "REAL",
    "BAD_REAL", "STRING", "CHARACTER", "DATE", "DURATION", "REGEX", "CODE", "TERMINOLOGY_ID", "TERM_REFERENCE",
    "INVARIANT_TEXT", "DOT_DOT", "OPEN_BRACKET", "CLOSE_BRACKET", "GE", "LE", "NE", "GT", "LT", "DATE_YMD",
    "DATE_YM_OPT_D", "DATE_Y_OPT_MD", "DATE_Y_OPT_M_NO_D", "TIME_HMS", "TIME_HM_NO_S", "TIME_H_OPT_MS",
    "DATE_TIME_FULL", "DATE_TIME_OPT_S", "DATE_TIME_NO_S", "DATE_TIME_OPT_M_NO_S", "DATE_TIME_OPT_ALL",
};
// Compares the counts alone: a token added without a name stops the build, but two names in the
// wrong order still compile and show up as wrong rows.
static_assert(sizeof kNames / sizeof kNames[0] == DATE_TIME_OPT_ALL - K_ARCHETYPE + 1);

// The tokens as "NAME" or "NAME:value", single characters quoted, blank-separated.
std::string Scan(const std::string& text, TADLCondition condition = kADLInitial) {
  TADLScanner scanner(text);
  scanner.SetCondition(condition);
  // The text starts inside a section without its keyword having been read, so the condition that a
  // closing bracket or brace returns to is set by hand.
  scanner.saved = condition;
  std::string out;
  for (int token = scanner.Next(); token != kADLEnd; token = scanner.Next()) {
    if (!out.empty()) out += ' ';
    // Tokens below K_ARCHETYPE are character codes and have no entry in kNames; subtracting would
    // give a negative index.
    if (token < K_ARCHETYPE) {
      out += '\'' + std::string(1, static_cast<char>(token)) + '\'';
      continue;
    }
    out += kNames[token - K_ARCHETYPE];
    switch (token) {
      case INTEGER_VALUE: out += ":" + std::to_string(scanner.value.integer); break;
      // std::to_string prints six decimals, so 1e5 becomes "100000.000000" in the expected rows.
      case REAL_VALUE: out += ":" + std::to_string(static_cast<double>(scanner.value.real)); break;
      case DATE_VALUE: out += ":" + FormatDateTime("yyyy-mm-dd", scanner.value.date, FormatSettings()); break;
      case IDENTIFIER: case STRING_VALUE: case CHARACTER_VALUE: case DURATION_VALUE: case REGEX_VALUE:
      case CODE: case TERMINOLOGY_ID: case TERM_REFERENCE: case INVARIANT_TEXT:
        out += ":" + scanner.value.text;
        break;
      // Keywords, operators, date and time patterns and BAD_REAL show their name without a value.
      default: break;
    }
  }
  return out;
}

TEST(ADLScanner, TokensAndValues) {
  struct Row {
    // A std::string because one row holds a NUL: "a\0b"s keeps its three characters, where a plain
    // C string would end after the "a" and test nothing.
    std::string text;
    TADLCondition condition;
    const char* tokens;
  };
  using namespace std::string_literals;
  // A sign directly before digits belongs to the number, so "3004-01-01", which is not taken as a
  // date, falls apart into 3004, -1 and -1. "<" and ">" are comparisons after an opening "|" and
  // plain characters otherwise: in "|0..<5| >" the first is LT, and the ">" after the closing "|"
  // is '>'. K_MATCHES ends an open interval too. The "\?" escapes stand for plain question marks
  // and keep two in a row from being read as a trigraph.
  const Row rows[] = {
      // Keywords in any case; "existence" with an e is an identifier.
      {"Archetype MATCHES Use_Node existence existance occurences occurrences", kADLInitial,
       "K_ARCHETYPE K_MATCHES K_USE_NODE IDENTIFIER:existence K_EXISTENCE K_OCCURRENCES K_OCCURRENCES"},
      {"x--y", kADLDefinition, "IDENTIFIER:x--y"},
      {"x --y\nz", kADLDefinition, "IDENTIFIER:x IDENTIFIER:z"},
      {"x --", kADLDefinition, "IDENTIFIER:x '-' '-'"},
      // A line feed ends a string, and the unquoting drops the last character.
      {"\"abc\n", kADLDefinition, "STRING:ab"},
      // A backslash and the character after it are one pair; "\n" is a line feed.
      {"\"a\\\"b\" \"x\\ny\" \"c:\\\\\" \"q\\\\\"", kADLDefinition, "STRING:a\"b STRING:x\ny STRING:c:\\ STRING:q\\"},
      {"1. 1..2 -12 +7 1e5 2.5E-1", kADLDefinition,
       "INTEGER:1 '.' INTEGER:1 DOT_DOT INTEGER:2 INTEGER:-12 INTEGER:7 REAL:100000.000000 REAL:0.250000"},
      {"2004-01-31", kADLInitial, "DATE:2004-01-31"},
      {"2004-01-31", kADLInBraces, "DATE:2004-01-31"},
      {"3004-01-01", kADLDefinition, "INTEGER:3004 INTEGER:-1 INTEGER:-1"},
      {"PT1M30S P1D2H P1Y P1DT2H", kADLInBraces,
       "DURATION:PT1M30S DURATION:P1D2H IDENTIFIER:P1Y IDENTIFIER:P1DT2H"},
      {"PT1M30S", kADLDefinition, "IDENTIFIER:PT1M30S"},
      {"<> < > |0..<5| >", kADLDefinition, "NE '<' '>' '|' INTEGER:0 DOT_DOT LT INTEGER:5 '|' '>'"},
      {"|<10 matches <", kADLDefinition, "'|' LT INTEGER:10 K_MATCHES '<'"},
      {">= <= |> <|", kADLDefinition, "GE LE '|' GT LT '|'"},
      // Everything up to "}" is one text, its last character dropped.
      {"invariant a > b } x", kADLDefinition, "K_INVARIANT INVARIANT_TEXT: a > b '}' IDENTIFIER:x"},
      {"language description", kADLAfterConcept, "K_LANGUAGE IDENTIFIER:description"},
      {"description definition", kADLAfterConcept, "K_DESCRIPTION K_DEFINITION"},
      {"archetype (adl_version=1.4) concept [at0000]", kADLInitial,
       "K_ARCHETYPE '(' K_ADL_VERSION '=' REAL:1.400000 ')' K_CONCEPT OPEN_BRACKET CODE:at0000 CLOSE_BRACKET"},
      {"[local::at0001, at0002] [SNOMED-CT::123]", kADLOntology,
       "OPEN_BRACKET TERMINOLOGY_ID:local CODE:at0001 ',' CODE:at0002 CLOSE_BRACKET TERM_REFERENCE:[SNOMED-CT::123]"},
      // A bound code is the outside system's own; a comma or blank makes a list.
      {"[L::NEUT%] [L::NA/K+] [local::at1,at2]", kADLOntology,
       "TERM_REFERENCE:[L::NEUT%] TERM_REFERENCE:[L::NA/K+] OPEN_BRACKET TERMINOLOGY_ID:local CODE:at1 ',' CODE:at2 "
       "CLOSE_BRACKET"},
      // A pattern runs on over every further group closed by its delimiter.
      {"{/a.*b/ c/} {=~/x/y/ ^[a-z]^ True FALSE 'c' '\\''}", kADLDefinition,
       "'{' REGEX:/a.*b/ c/ '}' '{' REGEX:=~/x/y/ REGEX:^[a-z]^ K_TRUE K_FALSE CHARACTER:c CHARACTER:' '}'"},
      {"{'\\\\' 'a\\'b'}", kADLDefinition, "'{' CHARACTER:\\ CHARACTER:a'b '}'"},
      {"{yyyy-mm-dd YYYY-MM-?\? yyyy-?\?-?\? yyyy-?\?-xx hh:mm:ss hh:mm:xx hh:?\?:?\?}", kADLDefinition,
       "'{' DATE_YMD DATE_YM_OPT_D DATE_Y_OPT_MD DATE_Y_OPT_M_NO_D TIME_HMS TIME_HM_NO_S TIME_H_OPT_MS '}'"},
      {"{yyyy-mm-dd  hh:mm:ss yyyy-mm-dd hh:mm:?\? yyyy-mm-dd hh:mm:xx yyyy-mm-dd hh:?\?:xx yyyy-?\?-?\? ?\?:?\?:?\?}",
       kADLDefinition,
       "'{' DATE_TIME_FULL DATE_TIME_OPT_S DATE_TIME_NO_S DATE_TIME_OPT_M_NO_S DATE_TIME_OPT_ALL '}'"},
      // After a bracket inside braces the section's condition is back.
      {"{[at1] true}", kADLDefinition, "'{' OPEN_BRACKET CODE:at1 CLOSE_BRACKET IDENTIFIER:true '}'"},
      {"{C_Quantity ...}", kADLDefinition, "'{' K_C_QUANTITY STRING:... '}'"},
      // A NUL ends the text.
      {"a\0b"s, kADLDefinition, "IDENTIFIER:a"},
  };
  // The scanned text is printed on failure, as the rows have no names, and EXPECT lets the
  // remaining rows run.
  for (const Row& row : rows) EXPECT_EQ(Scan(row.text, row.condition), row.tokens) << row.text;
}

TEST(ADLScanner, ConversionsAndTheIntervalFlag) {
  // One more than the largest 32-bit integer raises an error and does not wrap round.
  EXPECT_THROW(Scan("2147483648", kADLDefinition), EConvertError);
  // The minus is part of the token, so the lowest value converts although its digits without the
  // sign would be too large.
  EXPECT_EQ(Scan("2147483647 -2147483648", kADLDefinition), "INTEGER:2147483647 INTEGER:-2147483648");
  // Month 13 and, below, 30 February have the shape of a date, so they are matched as one and fail
  // in the conversion; they do not fall back to integers.
  EXPECT_THROW(Scan("2004-13-01"), EConvertError);
  EXPECT_THROW(Scan("2004-02-30"), EConvertError);
  // An exponent out of range gives a token of its own where an integer out of range throws.
  EXPECT_EQ(Scan("1e99999", kADLDefinition), "BAD_REAL");
  // Reals use "." under any settings.
  const char saved = FormatSettings().DecimalSeparator;
  // FormatSettings is shared by the whole process, so the old separator is put back before the
  // next checks.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(Scan("2.5", kADLDefinition), "REAL:2.500000");
  FormatSettings().DecimalSeparator = saved;

  // Each scanner has its own flag; "{" clears it.
  TADLScanner first("| < {<"), second("<");
  first.SetCondition(kADLDefinition);
  second.SetCondition(kADLDefinition);
  EXPECT_EQ(first.Next(), '|');
  EXPECT_EQ(first.Next(), LT);
  // Asked while the first scanner is inside its interval: a flag shared between the two would make
  // this LT.
  EXPECT_EQ(second.Next(), '<');
  EXPECT_EQ(first.Next(), '{');
  EXPECT_EQ(first.Next(), '<');
  EXPECT_EQ(first.Condition(), kADLInBraces);
}

TEST(ADLScanner, SectionsSwitchConditionsAndTokensKeepTheirPlace) {
  TADLScanner scanner("archetype\n  x\nconcept\n  [at0000]\ndefinition\n  OBSERVATION matches {*}\nontology\n");
  const std::tuple<int, TADLCondition, int, int> rows[] = {
      {K_ARCHETYPE, kADLHeader, 1, 1},         {IDENTIFIER, kADLHeader, 2, 3},
      {K_CONCEPT, kADLAfterConcept, 3, 1},     {OPEN_BRACKET, kADLInBrackets, 4, 3},
      {CODE, kADLInBrackets, 4, 4},            {CLOSE_BRACKET, kADLAfterConcept, 4, 10},
      {K_DEFINITION, kADLDefinition, 5, 1},    {IDENTIFIER, kADLDefinition, 6, 3},
      {K_MATCHES, kADLDefinition, 6, 15},      {'{', kADLInBraces, 6, 23},
      {'*', kADLInBraces, 6, 24},              {'}', kADLDefinition, 6, 25},
      {K_ONTOLOGY, kADLOntology, 7, 1},        {kADLEnd, kADLOntology, 7, 1},
  };
  for (const auto& [token, condition, line, column] : rows) {
    // Next comes first, as the condition and the position belong to the token it has just
    // returned.
    EXPECT_EQ(scanner.Next(), token);
    EXPECT_EQ(scanner.Condition(), condition) << token;
    // The end has no place to compare; the 7 and 1 in its row are not used.
    if (token != kADLEnd) {
      EXPECT_EQ(scanner.TokenLine(), line) << token;
      EXPECT_EQ(scanner.TokenColumn(), column) << token;
    }
  }
}

}  // namespace
