#include "zudaz/units/unitsparser.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>

#include "framework/core/strutils.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "zudaz/units/registry.h"

namespace {

// Names of the codes utNewLine up to utCaret, in code order.
constexpr const char* kNames[] = {"NL", "ID", "ICONST", "RCONST", "SCONST", "+", "-", "*", "/", "=",
                                  ".",  "[",  "]",      "(",      ")",      ",", ";", ":", "^"};
static_assert(std::size(kNames) == utCaret - utNewLine + 1, "one name per code");

// Production numbers of the units grammar (resources/grammars/units.y).
enum : int32_t {
  kUnitsDefinition = 6,
  kUnitsOfSubstance = 7,
  kBaseUnit = 8,
  kSubstance = 9,
  kNameId = 10,
  kNameString = 11,
  kProduct = 12,
  kQuotient = 13,
  kPower = 15,
  kExponent = 17,
  kNegativeExponent = 18,
  kNamedTerm = 19,
  kScaledTerm = 20,
  kNumberTerm = 21,
  kInteger = 22,
  kReal = 23,
  kText = 24,
  kTextOfSubstance = 25,
};

// Significant digits a 64-bit integer always holds exactly.
constexpr size_t kExactDigits = 19;

[[noreturn]] void Fail(const std::string& reason) { throw Exception("Units Parser: " + reason); }

Ref<IZudazMeasureUnits> Named(const std::string& name) {
  Ref<IZudazMeasureUnits> units = FindZudazUnits(name);
  if (!units) Fail("units name undefined (" + name + ")");
  return units;
}

void CheckUnused(const std::string& name) {
  if (FindZudazUnits(name)) Fail("units name already used (" + name + ")");
}

// The digits as a whole number (in extended precision, so long ones do not overflow).
long double IntegerValue(const std::string& digits) {
  long double value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// digits ["." digits] [("e" | "E") digits] as a mantissa and its power of
// ten, exact up to 19 significant digits; longer ones (a units text's
// 21-digit mantissa) are read correctly rounded, as one long double.
TUnitsScale NumberValue(const std::string& text) {
  const size_t e = text.find_first_of("eE");
  const std::string number = text.substr(0, e);
  const size_t stop = number.find('.');
  std::string digits = number.substr(0, stop);
  int64_t exponent = 0;
  if (stop != std::string::npos) {
    const std::string fraction = number.substr(stop + 1);
    digits += fraction;
    exponent -= static_cast<int64_t>(fraction.size());
  }
  if (e != std::string::npos) {
    const std::string power = text.substr(e + 1);
    if (power.size() > 9) throw EConvertError("'" + text + "' is not a valid floating point value");
    exponent += std::stoll(power);
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return TUnitsScale::Normal(0, 0);
  if (digits.size() - first <= kExactDigits) return TUnitsScale::Normal(IntegerValue(digits.substr(first)), exponent);
  long double value = 0;
  if (!TryDecimalTextToFloat(text, '.', value)) throw EConvertError("'" + text + "' is not a valid floating point value");
  return TUnitsScale::Of(value);
}

Ref<IZudazMeasureUnits> NumberUnits(const TUnitsScale& scale) {
  Ref<TZudazMeasureUnits> units(new TZudazMeasureUnits);
  units->SetDecimalScale(scale);
  return units;
}

int32_t ExponentOf(long double value) {
  const long double rounded = std::round(value);
  if (!(std::fabs(rounded) <= std::numeric_limits<int32_t>::max()))
    Fail("exponent out of range (" + FloatToGeneralText(value, 18, -4, '.') + ")");
  return static_cast<int32_t>(rounded);
}

}  // namespace

std::string UnitsLangLexClass::TokenName(int32_t token) const {
  if (token == utEof) return "eof";
  if (token == utError) return "%error";
  if (token >= utNewLine && token <= utCaret) return kNames[static_cast<size_t>(token - utNewLine)];
  return TUnitsLex::TokenName(token);
}

Ref<TYaccStackElement> UnitsLangYaccClass::Reduce(int32_t production, int32_t length) {
  auto at = [this](int32_t i) { return static_cast<TUnitsStackElement*>(ElementFromProduction(i)); };
  Ref<TYaccStackElement> element = NewStackElement();
  auto* e = static_cast<TUnitsStackElement*>(element.get());
  if (length > 0) {
    TUnitsStackElement* first = at(0);
    e->SetLexeme(first->Lexeme());
    e->Value = first->Value;
    e->Units = first->Units;
    e->Name = first->Name;
    e->Number = first->Number;
  }
  const bool textLine = production == kText || production == kTextOfSubstance;
  if (textLine != ReadsText && (textLine || production == kUnitsDefinition || production == kUnitsOfSubstance ||
                                production == kBaseUnit || production == kSubstance))
    Fail(textLine ? "a units text among definitions" : "a definition in a units text");
  switch (production) {
    case kNameId:
      e->Name = at(0)->Lexeme()->Text();
      break;
    case kNameString: {
      const std::string& quoted = at(0)->Lexeme()->Text();
      e->Name = quoted.substr(1, quoted.size() - 2);
      break;
    }
    case kInteger:
      e->Number = NumberValue(at(0)->Lexeme()->Text());
      e->Value = e->Number.Value();
      break;
    case kExponent:
      e->Value = IntegerValue(at(0)->Lexeme()->Text());
      break;
    case kNegativeExponent:
      e->Value = -IntegerValue(at(1)->Lexeme()->Text());
      break;
    case kReal:
      e->Number = NumberValue(at(0)->Lexeme()->Text());
      e->Value = e->Number.Value();
      break;
    case kNamedTerm:
      e->Units = Named(at(0)->Name);
      break;
    case kScaledTerm:
      e->Units = Named(at(1)->Name)->Multiply(NumberUnits(at(0)->Number).get());
      break;
    case kNumberTerm:
      e->Units = NumberUnits(at(0)->Number);
      break;
    case kPower:
      e->Units = at(0)->Units->Power(ExponentOf(at(2)->Value));
      break;
    case kProduct:
      e->Units = at(0)->Units->Multiply(at(2)->Units.get());
      break;
    case kQuotient:
      e->Units = at(0)->Units->Divide(at(2)->Units.get());
      break;
    case kBaseUnit:
      CheckUnused(at(0)->Name);
      GetZudazUnits(at(0)->Name);
      break;
    case kUnitsDefinition:
      CheckUnused(at(0)->Name);
      DefineZudazUnits(at(0)->Name, at(2)->Units.get(), nullptr);
      break;
    case kUnitsOfSubstance: {
      CheckUnused(at(0)->Name);
      const std::string& substanceName = at(4)->Name;
      Ref<IZudazSubstance> substance = FindZudazSubstance(substanceName);
      if (!substance) Fail("substance name undefined (" + substanceName + ")");
      Ref<IZudazMeasureUnits> units = at(2)->Units;
      // A molar amount is held as the equivalent mass. A substance without
      // molecular weight has no molar mass: its units stay molar.
      if (Ref<IZudazMeasureUnits> molarMass = substance->GetUnits(); molarMass && units->IsMolar())
        units = units->Multiply(molarMass.get());
      DefineZudazUnits(at(0)->Name, units.get(), substance.get());
      break;
    }
    case kSubstance:
      if (FindZudazSubstance(at(0)->Name)) Fail("substance name already used (" + at(0)->Name + ")");
      DefineZudazSubstance(at(0)->Name, at(2)->Number);
      break;
    case kText:
      Text = at(1)->Units;
      break;
    case kTextOfSubstance: {
      // The text holds the units as they are: molar ones were made mass already.
      Ref<IZudazSubstance> substance = FindZudazSubstance(at(3)->Name);
      if (!substance) Fail("substance name undefined (" + at(3)->Name + ")");
      Ref<TZudazMeasureUnits> units = TZudazMeasureUnits::CreateCopy(at(1)->Units.get());
      units->SetSubstance(substance.get());
      Text = units;
      break;
    }
    default:  // lines, line, expression -> factor, factor -> term: passed on
      break;
  }
  return element;
}

Ref<TUnitsParser> NewUnitsParser() {
  return TParserBase::CreateFromResources<TUnitsParser>("UnitsLangLEX", "UnitsLangYACC", "UnitsLangLexClass",
                                                        "UnitsLangYaccClass");
}

Ref<IZudazMeasureUnits> ReadZudazUnits(const std::string& text) {
  if (Ref<IZudazMeasureUnits> named = FindZudazUnits(text)) return named;
  // One line only: a units text never defines anything.
  if (text.find_first_of("\n=") == std::string::npos && !text.empty()) {
    Ref<TUnitsParser> parser = NewUnitsParser();
    TUnitsYacc* yacc = parser->GetUnitsYacc();
    yacc->ReadsText = true;
    parser->SetOnParseError([](const std::string&, int32_t, int32_t, int32_t) {});
    try {
      if (parser->Parse("=" + text) && yacc->Text) {
        // Equal units already registered answer; else these, under the text
        // as written ("mg/kg" stays "mg/kg"). A copy: a term may be
        // registered units themselves.
        Ref<TZudazMeasureUnits> named = TZudazMeasureUnits::CreateCopy(yacc->Text.get());
        named->SetName(text);
        return InternZudazUnits(named.get());
      }
    } catch (const std::exception&) {
      // An unknown name in it: the text is a name of its own, below.
    }
  }
  return GetZudazUnits(text);
}

void LoadZudazUnitsResource(const std::string& resourceName) {
  const std::string text = platform::LoadResourceText("TXT", resourceName);
  Ref<TUnitsParser> parser = NewUnitsParser();
  parser->Parse(text);
  DiagnosticLog("Zudaz Units \"" + resourceName + "\" loaded.");
}

namespace {

std::atomic<bool> gBaseUnitsLoaded{false};
// The thread running the load, whose definitions reach the registry (and so
// LoadBaseUnits) again; they must go through, not wait for themselves.
std::atomic<std::thread::id> gLoadingThread{};
std::mutex gLoadMutex;

}  // namespace

void LoadBaseUnits() {
  if (gBaseUnitsLoaded.load(std::memory_order_acquire)) return;
  if (gLoadingThread.load() == std::this_thread::get_id()) return;
  std::lock_guard<std::mutex> guard(gLoadMutex);
  if (gBaseUnitsLoaded.load(std::memory_order_acquire)) return;
  // Once, also when the load fails: a second try would only find its own
  // earlier definitions in use.
  struct TDone {
    ~TDone() {
      gBaseUnitsLoaded.store(true, std::memory_order_release);
      gLoadingThread.store(std::thread::id());
    }
  };
  gLoadingThread.store(std::this_thread::get_id());
  TDone done;
  LoadZudazUnitsResource("BASEUNITS");
}
