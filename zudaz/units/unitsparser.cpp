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
};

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

// digits "." [digits] [("e" | "E") digits], read with the full stop.
long double RealValue(const std::string& text) {
  std::string number = text;
  const size_t stop = number.find('.');
  if (stop != std::string::npos && (stop + 1 == number.size() || !std::isdigit(static_cast<unsigned char>(number[stop + 1]))))
    number.insert(stop + 1, "0");
  long double value = 0;
  if (!TryDecimalTextToFloat(number, '.', value)) throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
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
  }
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
    case kExponent:
      e->Value = IntegerValue(at(0)->Lexeme()->Text());
      break;
    case kNegativeExponent:
      e->Value = -IntegerValue(at(1)->Lexeme()->Text());
      break;
    case kReal:
      e->Value = RealValue(at(0)->Lexeme()->Text());
      break;
    case kNamedTerm:
      e->Units = Named(at(0)->Name);
      break;
    case kScaledTerm:
      e->Units = Named(at(1)->Name)->Scale(at(0)->Value);
      break;
    case kNumberTerm: {
      Ref<TZudazMeasureUnits> units(new TZudazMeasureUnits);
      units->SetScale(at(0)->Value);
      e->Units = units;
      break;
    }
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
      DefineZudazSubstance(at(0)->Name, at(2)->Value);
      break;
    default:  // lines, line, expression -> factor, factor -> term: passed on
      break;
  }
  return element;
}

Ref<TUnitsParser> NewUnitsParser() {
  return TParserBase::CreateFromResources<TUnitsParser>("UnitsLangLEX", "UnitsLangYACC", "UnitsLangLexClass",
                                                        "UnitsLangYaccClass");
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
