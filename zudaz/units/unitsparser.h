#pragma once
// The units-of-measure language: one definition a line, loaded into the
// units and substance registries (registry.h).
//
//   m:                      a base unit
//   "m^2": m^2              named units from an expression of ".", "/",
//   inch: 25.4mm            "^" with an integer exponent, and numbers
//   Na = 22.98976928        a substance with its molecular weight
//   "mmol/L:Na": mmol/L:Na  units tied to a substance (molar ones as mass)
//
// Names that are not identifiers are quoted; "//" comments to the end of a
// line and "{...}" comments across lines are skipped. The first failure
// stops a load; the definitions before it stay. Numbers keep their decimal
// exponent (TUnitsScale): 25.4 is 254 * 10^-1.
//
// A units text (IZudazMeasureUnits::GetText) is an expression with an
// optional ":" substance; ReadZudazUnits reads it back:
//
//   LoadZudazUnitsResource("KZ_UNITS");   // a "TXT" resource
//   Ref<IZudazMeasureUnits> bmi = ReadZudazUnits("kg.m^-2");
#include <cstdint>
#include <string>

#include "framework/grammar/lexer.h"
#include "framework/grammar/yacc.h"
#include "framework/grammar/parserbase.h"
#include "zudaz/units/measure.h"

enum TUnitsToken : int32_t {
  utEof = -1,
  utError = -2,
  utLineComment = 51,  // the three skipped ones never reach the parser
  utBlockComment = 52,
  utBlank = 53,
  utNewLine = 54,
  utId = 55,
  utIntConst = 56,
  utRealConst = 57,
  utStringConst = 58,
  utPlus = 59,
  utMinus = 60,
  utStar = 61,
  utSlash = 62,
  utEqual = 63,
  utDot = 64,
  utLBracket = 65,
  utRBracket = 66,
  utLParen = 67,
  utRParen = 68,
  utComma = 69,
  utSemicolon = 70,
  utColon = 71,
  utCaret = 72,
};

// The parse-stack entry. A reduction's entry starts as a copy of the first
// entry of its right-hand side (token, Value, Units, Name), so productions
// without an action pass them on.
class TUnitsStackElement : public TYaccStackElement {
 public:
  long double Value = 0;
  TUnitsScale Number;  // a number's value with its decimal exponent
  Ref<IZudazMeasureUnits> Units;
  std::string Name;
  Ref<IZudazSubstance> Substance;
};

class TUnitsLex : public TLexer {
 public:
  using TLexer::TLexer;
};

class TUnitsYacc : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

  // Set for a units text: its one "=" line is read into Text, and a
  // definition there fails; in definitions a "=" line fails.
  bool ReadsText = false;
  Ref<IZudazMeasureUnits> Text;

 protected:
  TYaccStackElement* NewStackElement() override { return new TUnitsStackElement; }
};

class UnitsLangLexClass : public TUnitsLex {
 public:
  using TUnitsLex::TUnitsLex;
  // "NL", "ID", "ICONST", "RCONST", "SCONST", the operator characters,
  // "eof", "%error"; "Token Not Found" for any other code.
  std::string TokenName(int32_t token) const override;
};

// The definitions' actions, keyed by production number. Failures raise
// Exception "Units Parser: " + the reason ("units name undefined (z)").
class UnitsLangYaccClass : public TUnitsYacc {
 public:
  using TUnitsYacc::TUnitsYacc;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;
};

struct IUnitsParser : IParserBase {
  static constexpr TGUID IID = MakeGUID("{5164E5B8-2019-4D30-B47E-74CEE6E35B90}");
  using Parent = IParserBase;
  virtual TUnitsYacc* GetUnitsYacc() = 0;
};

class TUnitsParser : public Implements<TParserBase, IUnitsParser> {
 public:
  using Implements::Implements;

  TLexer* GetLexer() override { return TParserBase::GetLexer(); }
  TLexemeEvent GetOnLexeme() override { return TParserBase::GetOnLexeme(); }
  TLexemeEvent GetOnParseError() override { return TParserBase::GetOnParseError(); }
  TExpectedEvent GetOnExpected() override { return TParserBase::GetOnExpected(); }
  TYaccParser* GetParser() override { return TParserBase::GetParser(); }
  bool Parse(const std::string& text) override { return TParserBase::Parse(text); }
  uint8_t TokenKind(int32_t code) override { return 0; }
  void SetOnLexeme(TLexemeEvent handler) override { TParserBase::SetOnLexeme(std::move(handler)); }
  void SetOnParseError(TLexemeEvent handler) override { TParserBase::SetOnParseError(std::move(handler)); }
  void SetOnExpected(TExpectedEvent handler) override { TParserBase::SetOnExpected(std::move(handler)); }
  TUnitsYacc* GetUnitsYacc() override { return static_cast<TUnitsYacc*>(GetParser()); }
};

// A new parser over "UnitsLangLEX" / "UnitsLangYACC" with the classes
// "UnitsLangLexClass" / "UnitsLangYaccClass".
Ref<TUnitsParser> NewUnitsParser();
// Parses the "TXT" resource with a new units parser and logs
// Zudaz Units "<name>" loaded. Syntax errors are logged by the parser; the
// engine's failure to recover and the actions' failures pass through.
void LoadZudazUnitsResource(const std::string& resourceName);
// The registered units named text; else the units text read by the units
// parser: the first registered units equal to it, or it registered under
// the text as its name; else, for a text that is no units
// expression of known names (a new name such as "tablets"), GetZudazUnits:
// a new base unit of that name.
Ref<IZudazMeasureUnits> ReadZudazUnits(const std::string& text);
// Loads "BASEUNITS" once per process; the units registry calls it when it
// is made. Other threads wait while it runs.
void LoadBaseUnits();
