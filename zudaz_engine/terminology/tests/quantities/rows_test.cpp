// The built-in rows against what they must be: the rows kept field for
// field, and every factor derived from units and weights recomputed here
// from the units' scales, apart from the table's own arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/resources.h"
#include "zudaz_engine/terminology/tests/quantities/fixture.h"

namespace pqtest {
namespace {

using ZudazPQConversions::TPQConversion;

// The three counts pin how rows repeat: 192 rows for 185 codes, because an analyte may have
// several source units (calcium in mg/dL and in mEq/L), and 190 distinct keys, because two rows
// repeat a key already there, as iron does at 101 and 102. Merging duplicates while loading would
// break this.
TEST(BuiltInRows, CountsAndKeptRows) {
  std::unique_ptr<TPQConversionfactorManager> table = BuiltInTable();
  // Asserted, since the fixed positions used below, up to 191, depend on it.
  ASSERT_EQ(table->ConversionCount(), 192u);
  std::set<std::string> codes;
  std::set<std::tuple<std::string, std::string, std::string>> keys;
  for (size_t i = 0; i < table->ConversionCount(); ++i) {
    const TPQConversion* row = table->GetConversionAt(i);
    codes.insert(row->Snomedcode);
    keys.insert({row->Snomedcode, row->Fromunit, row->ToUnit});
    EXPECT_GT(row->Factor, 0) << row->Displayname;
    // Zero is allowed and stands for a row without a molecular weight.
    EXPECT_GE(row->MolecularWeight, 0) << row->Displayname;
    // Building the table leaves the codes of its rows unloaded.
    EXPECT_FALSE(row->CodesLoaded);
    EXPECT_TRUE(row->Codes().empty());
  }
  EXPECT_EQ(codes.size(), 185u);
  EXPECT_EQ(keys.size(), 190u);
  // The first and last rows pin the order of the table, which the other test relies on when it
  // pairs rows with source texts by position.
  EXPECT_EQ(table->GetConversionAt(0)->Snomedcode, "46093004");
  EXPECT_EQ(table->GetConversionAt(191)->Snomedcode, "71246009");

  // The rows kept as the table has always had them, unit texts as written.
  const struct {
    // Rows are found by position because a code does not identify one: 71878006 stands at both 38
    // and 39 with different units and factors.
    size_t at;
    const char* code;
    const char* name;
    const char* from;
    const char* to;
    double factor;
    double weight;
  } kept[] = {
      {0, "46093004", "Paracetamol measurement", "ug/mL", "umol/L", 6.62, 151.1646},
      {1, "104634008", "Diacetate measurement", "mg/dL", "mmol/L", 0.098, 0},
      {3, "59518007", "Acid phosphatase measurement", "units/L", "U/L", 1, 0},
      {38, "71878006", "Calcium measurement", "mg/dL", "mmol/L", 0.25, 40.08},
      {39, "71878006", "Calcium measurement", "mEq/L", "mmol/L", 0.5, 0},
      {77, "36048009", "Glucose measurement", "mg/dL", "mmol/L", 0.0555, 180.1572},
      {41, "19821003", "Carboxyhaemoglobin measurement", "% of hemoglobin satu", "Proportion of hemogl", 0.01, 0},
      {80, "40402000", "Glucohaemoglobin measurement", "% of total hemoglobi", "Proportion of total", 0.01, 0},
      {101, "42950004", "Iron measurement", "ug/dL", "umol/L", 0.179, 55.845},
      {102, "42950004", "Iron measurement", "ug/dL", "umol/L", 0.179, 55.845},
      {136, "59573005", "Serum Potassium measurement", "mg/dL", "mmol/L", 0.2558, 39.09},
      {110, "69527006", "Luteinising hormone measurement", "IU/L", "lU/L", 1, 0},
      {92, "67900009", "Human chorionic gonadotropin measurement", "mlU/mL", "IU/L", 1, 0},
      {156, "79104007", "Somatomedin-C measurement", "ng/mL", "nmol/L (coagulation", 0.131, 0},
      {140, "113083009", "Prolactin measurement", "ug/L", "pmol", 43.478, 0},
      {21, "71530002", "Alpha-1-antitrypsin measurement", "mg/dL", "umol/L", 0.184, 44324.2114},
      {123, "104844008", "Osteocalcin measurement", "ug/L", "nmol/L", 0.171, 5800},
      {133, "61928009", "Platelet count", "x 10", "x 10", 1, 0},
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.name);
    const TPQConversion* row = table->GetConversionAt(k.at);
    EXPECT_EQ(row->Snomedcode, k.code);
    EXPECT_EQ(row->Displayname, k.name);
    EXPECT_EQ(row->Fromunit, k.from);
    EXPECT_EQ(row->ToUnit, k.to);
    // Exact equality, not a tolerance: glucose must keep 0.0555 and not turn into the 0.055507 its
    // weight would give.
    EXPECT_EQ(row->Factor, k.factor);
    EXPECT_EQ(row->MolecularWeight, k.weight);
  }
}

// Scales of the units the derived rows use, in grams, moles, litres and days.
const std::map<std::string, double> kMass = {{"g", 1}, {"mg", 1e-3}, {"ug", 1e-6}, {"ng", 1e-9}, {"pg", 1e-12}};
// Moles as the base fit the weights in grams per mole: a mass in grams divided by the weight lands
// directly on this scale.
const std::map<std::string, double> kAmount = {
    {"mol", 1}, {"mmol", 1e-3}, {"umol", 1e-6}, {"nmol", 1e-9}, {"pmol", 1e-12}};
// Denominators of two kinds share this map, litres and days each being 1, so a ratio has meaning
// just between units of the same kind. The spellings of a day are listed one by one because the
// lookup is by exact text.
const std::map<std::string, double> kPer = {{"L", 1},       {"dL", 0.1}, {"mL", 1e-3}, {"24 hr", 1},
                                            {"24 h", 1},    {"24h", 1},  {"d", 1},     {"min", 1.0 / 1440},
                                            {"s", 1.0 / 86400}};
// The scale pairs that are neither mass nor amount: the same number, or
// parts of a hundred.
const std::map<std::pair<std::string, std::string>, double> kSameKind = {
    {{"units/L", "U/L"}, 1},  {{"mIU/mL", "IU/L"}, 1},   {{"mOsm/kg", "mmol/kg"}, 1},
    {{"x 10", "x 10"}, 1},    {{"mm Hg", "mm Hg"}, 1},   {{"pH units", "pH units"}, 1},
    {{"mm/h", "mm/h"}, 1},    {{"s", "s"}, 1},           {{"mIU/L", "mIU/L"}, 1},
};

// Cuts at the first slash: "mg/dL" gives "mg" and "dL". Without a slash the second part is empty,
// which kPer does not hold, so Scale refuses such units.
std::pair<std::string, std::string> Split(const std::string& units) {
  const size_t slash = units.find('/');
  return {units.substr(0, slash), slash == std::string::npos ? "" : units.substr(slash + 1)};
}

// Value of the units in base units of their kind (mass or amount per
// volume or time, or a volume per time); false when the pair is none of these.
bool Scale(const std::string& units, const std::map<std::string, double>& numerators, double& scale) {
  const auto [top, bottom] = Split(units);
  const auto n = numerators.find(top);
  const auto d = kPer.find(bottom);
  // On failure scale is left untouched, which lets a caller try one numerator table after another.
  if (n == numerators.end() || d == kPer.end()) return false;
  // For "mg/dL" with kMass: 1e-3 / 0.1 = 0.01 grams per litre.
  scale = n->second / d->second;
  return true;
}

// Each row's source column, read from the table's own text.
std::vector<std::string> Sources() {
  std::istringstream in(platform::LoadResourceText("TXT", "PQCONVERSIONS"));
  std::vector<std::string> sources;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    // Blank and '#' lines are passed over before the header test, so comments ahead of the column
    // titles are not mistaken for them.
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    // The source is the last column. A line without a tab comes through whole, as npos + 1 wraps
    // round to 0.
    sources.push_back(line.substr(line.rfind('\t') + 1));
  }
  return sources;
}

// The source text chooses the rule by which a row's factor is recomputed: through its weight,
// through a valence, or through unit scales. Rows taken from a table have no formula and skip the
// comparison.
TEST(BuiltInRows, DerivedFactorsFollowScalesAndWeights) {
  std::unique_ptr<TPQConversionfactorManager> table = BuiltInTable();
  const std::vector<std::string> sources = Sources();
  // Texts and rows are paired by index, so unequal lengths would match rows with the wrong rule or
  // read past the end.
  ASSERT_EQ(sources.size(), table->ConversionCount());
  int derived = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    const TPQConversion* row = table->GetConversionAt(i);
    const std::string& source = sources[i];
    SCOPED_TRACE(row->Displayname + " " + row->Fromunit + " -> " + row->ToUnit + " (" + source + ")");
    double expected = 0;
    // The prefix alone selects this branch; the number used is the row's MolecularWeight, not the
    // text that follows.
    if (source.rfind("weight ", 0) == 0) {
      double mass = 0, amount = 0;
      ASSERT_TRUE(Scale(row->Fromunit, kMass, mass));
      ASSERT_TRUE(Scale(row->ToUnit, kAmount, amount));
      ASSERT_GT(row->MolecularWeight, 0);
      // With a weight of 100, mg/dL to mmol/L gives 0.01 / 100 / 0.001 = 0.1. The weight must be
      // above zero, hence the assertion before it.
      expected = mass / row->MolecularWeight / amount;
    } else if (source.rfind("valence ", 0) == 0) {
      EXPECT_EQ(row->Fromunit, "mEq/L");
      EXPECT_EQ(row->ToUnit, "mmol/L");
      // The number after the eight characters of "valence " is the charge: at valence 2, one mEq
      // is half a mmol, so 0.5.
      expected = 1.0 / std::stoi(source.substr(8));
    } else if (source == "scale") {
      double from = 0, to = 0;
      // Percentages come first and are matched by their opening, because the unit texts are cut
      // short, as in "% of hemoglobin satu", and have no scale to look up.
      if (row->Fromunit.rfind("%", 0) == 0) {
        EXPECT_EQ(row->ToUnit.rfind("Proportion", 0), 0u);
        expected = 0.01;
      } else if (Scale(row->Fromunit, kMass, from) && Scale(row->ToUnit, kMass, to)) {
        // From ng/mL to ug/L both scales are 1e-6 grams per litre, so the factor is 1.
        expected = from / to;
      } else if (Scale(row->Fromunit, {{"mL", 1e-3}}, from) && Scale(row->ToUnit, {{"mL", 1e-3}}, to)) {
        // Volume per time: mL/min to mL/s is 1.44 / 86.4, one sixtieth.
        expected = from / to;
      } else {
        const auto same = kSameKind.find({row->Fromunit, row->ToUnit});
        // A pair outside the known list stops the test here, before the iterator is used; a new
        // kind of scale row needs its own entry.
        ASSERT_NE(same, kSameKind.end());
        expected = same->second;
      }
    } else {
      // Kept rows and the published factors of analytes without one formula.
      EXPECT_TRUE(source == "table" || source == "SI table");
      // These rows must carry no weight, which would suggest a factor that can be derived.
      if (source == "SI table") {
        EXPECT_EQ(row->MolecularWeight, 0);
      }
      continue;
    }
    ++derived;
    // The tolerance is relative, so tiny and large factors are held to the same precision: for
    // 0.0555 it is about 2.8e-7.
    EXPECT_NEAR(row->Factor, expected, expected * 5e-6);
  }
  // Guards the loop itself: if many rows moved to the skipped sources, it would still pass while
  // checking little.
  EXPECT_GT(derived, 150);
}

}  // namespace
}  // namespace pqtest
