/*
 * Translates between enum members, display names and SNOMED identifiers for top-level concepts and
 * relationships, and checks identifiers by their check digit. Constant arrays indexed by the enum
 * value are the source; on first use Tables() derives sorted copies from them, in which each entry
 * carries its enum value as ordinal. Lookups by name or identifier search those copies and cast
 * the ordinal back, while lookups by top-level member index the array directly. Array order and
 * enum order must therefore stay in step.
 */
#include "terminology/snomed/smtypes.h"

#include <algorithm>
#include <array>

#include "framework/core/exceptions.h"

namespace {

// These counts size the parallel arrays below and bound the range checks. An array with too few
// rows still compiles and ends in null pointers, which must not reach the std::string conversions;
// too many rows are refused by the compiler.
constexpr int kTopLevelCount = 22;
constexpr int kRelationshipCount = 60;

// The two identifiers serve opposite directions: idGiven is what TopLevelConceptToId returns,
// idRecognised is what ConceptIdToTopLevelConcept accepts. Where they differ, as for Organism, an
// identifier handed out does not translate back to its member.
struct TTopLevelRow {
  const char* name;
  const char* idGiven;
  const char* idRecognised;
};

constexpr std::array<TTopLevelRow, kTopLevelCount> kTopLevel{{
    {"", "", ""},
    {"Attribute", "246061005", "246061005"},
    {"Body Structure", "123037004", "123037004"},
    {"Context-dependant", "243796009", "243796009"},
    {"Environments and geographic locations", "308916002", "308916002"},
    {"Event", "272379006", "272379006"},
    {"Clinical Finding", "404684003", "404684003"},
    {"Observable Entity", "363787002", "363787002"},
    // The hierarchy's identifier changed between releases: the newer one is
    // handed out, the older one is what servers answer with.
    {"Organism", "410607006", "257495001"},
    {"Pharmaceutical/biologic product", "373873005", "373873005"},
    {"Physical force", "78621006", "78621006"},
    {"Physical object", "260787004", "260787004"},
    {"Procedure", "71388002", "71388002"},
    {"Qualifier value", "362981000", "362981000"},
    {"Social context", "48176007", "48176007"},
    {"Specimen", "123038009", "123038009"},
    {"Staging and scales", "254291000", "254291000"},
    {"Substance", "105590001", "105590001"},
    {"Special", "370115009", "370115009"},
    {"Namespace", "370136006", "370136006"},
    {"Navigational", "363743006", "363743006"},
    {"Inactive", "362955004", "362955004"},
}};

// In member order. Property's identifier fails the check digit; it is kept
// as servers have always been sent it.
constexpr std::array<const char*, kRelationshipCount> kRelationships{
    "Access instrument=370127007",
    "Access=260507000",
    "Approach=260669005",
    "Associated etiologic finding=363715002",
    "Associated morphology=116676008",
    "Causative agent=246075003",
    "Component=246093002",
    "Course=260908002",
    "Direct device=363699004",
    "Direct morphology=363700003",
    "Direct substance=363701004",
    "Episodicity=246456000",
    "Finding site=363698007",
    "Has active ingredient=127489000",
    "Has definitional manifestation=363705008",
    "Has focus=363702006",
    "Has intent=363703001",
    "Has interpretation=363713009",
    "Has specimen=116686009",
    "Indirect device=363710007",
    "Indirect morphology=363709002",
    "Interprets=363714003",
    "Is a=116680003",
    "Laterality=272741003",
    "Measurement method=370129005",
    "Method=260686004",
    "Occurrence=246454002",
    "Onset=246100006",
    "Part of=123005000",
    "Pathological process=370135005",
    "Priority=260870009",
    "Procedure device=405815000",
    "Procedure morphology=405816004",
    "Procedure site=363704007",
    "Procedure site (direct)=405813007",
    "Procedure site (indirect)=405814001",
    "Property=37013000",
    "Recipient category=370131001",
    "Revision status=246513007",
    "Scale type=370132008",
    "Severity=272141005",
    "Specimen procedure=118171006",
    "Specimen source identity=118170007",
    "Specimen source morphology=118168003",
    "Specimen source topography=118169006",
    "Specimen substance=370133003",
    "Stage=258214002",
    "Subject of information=131195008",
    "Temporal context=408731000",
    "Time aspect=370134009",
    "Using=261583007",
    "After=255234002",
    "Associated procedure=363589002",
    "Associated with=47429007",
    "Due to=42752001",
    "Finding context=408729009",
    "Procedure context=408730004",
    "Associated Finding=246090004",
    "Subject Relationship=408732007",
    "Unknown=",
};

// A name's position is the numeric value of its enum member, here and in the next two arrays. A
// new member needs its name at the same position, or the names after it shift.
constexpr std::array<const char*, 13> kStatusNames{
    "csCurrent",   "csRetired", "csDuplicate",     "csOutdated",       "csAmbiguous", "csErroneus", "csLimited",
    "csInappropraite", "csConceptRetired", "csImplied", "csMoved", "csPendingMove", "csError"};
constexpr std::array<const char*, 4> kRefinabilityNames{"rfNotRefinable", "rfOptional", "rfMandatory", "rfUnknown"};
constexpr std::array<const char*, 5> kTypeNames{"rtDefining", "rtQualifier", "rtHistorical", "rtAdditional",
                                                "rtUnknown"};

// The declared member names, for texts that name a member ("tlProcedure").
constexpr std::array<const char*, kTopLevelCount> kTopLevelMembers{
    "tlNull", "tlAttribute", "tlBodyStructure", "tlContextDependant", "tlEnvironment", "tlEvent",
    "tlClinicalFinding", "tlObservableEntity", "tlOrganism", "tlPharmProduct", "tlPhysicalForce",
    "tlPhysicalObject", "tlProcedure", "tlQualifierValue", "tlSocialContext", "tlSpecimen", "tlStaging",
    "tlSubstance", "tlSpecial", "tlNamespace", "tlNavigational", "tlInactive",
};
// Runs parallel to kRelationships: position 25 is "rlMethod" here and "Method=260686004" there.
// Insert or move entries in both arrays together.
constexpr std::array<const char*, kRelationshipCount> kRelationshipMembers{
    "rlAccessInstrument", "rlAccess", "rlApproach", "rlAssociatedEtiologicFinding", "rlAssociatedMorphology",
    "rlCausativeAgent", "rlComponent", "rlCourse", "rlDirectDevice", "rlDirectMorphology", "rlDirectSubstance",
    "rlEpisodicity", "rlFindingSite", "rlHasActiveIngredient", "rlHasDefinitionalManifestation", "rlHasFocus",
    "rlHasIntent", "rlHasInterpretation", "rlHasSpecimen", "rlIndirectDevice", "rlIndirectMorphology",
    "rlInterprets", "rlIsA", "rlLaterality", "rlMeasurementMethod", "rlMethod", "rlOccurrence", "rlOnset",
    "rlPartOf", "rlPathologicalProcess", "rlPriority", "rlProcedureDevice", "rlProcedureMorphology",
    "rlProcedureSite", "rlProcedureSiteDirect", "rlProcedureSiteIndirect", "rlProperty", "rlRecipientCategory",
    "rlRevisionStatus", "rlScaleType", "rlSeverity", "rlSpecimenProcedure", "rlSpecimenSourceIdentity",
    "rlSpecimenSourceMorphology", "rlSpecimenSourceTopography", "rlSpecimenSubstance", "rlStage",
    "rlSubjectOfInformation", "rlTemporalContext", "rlTimeAspect", "rlUsing", "rlAfter",
    "rlAssociatedProcedure", "rlAssociatedWith", "rlDueTo", "rlFindingContext", "rlProcedureContext",
    "rlAssociatedFinding", "rlSubjectRelationship", "rlNull",
};

// Compares without regard to case and returns the position, which is also the enum value, or -1.
// The full member name is needed: "TLPROCEDURE" gives 12, "Procedure" gives -1.
template <size_t N>
int MemberIndex(const std::array<const char*, N>& members, const std::string& name) {
  const std::string folded = LowerCase(name);
  for (size_t i = 0; i < N; ++i)
    if (LowerCase(members[i]) == folded) return static_cast<int>(i);
  return -1;
}

struct TEntry {
  std::string text;  // as stored: "name=id", an upper-cased name or an identifier
  // Whole entries would sort differently: a blank comes before '=', so "Access instrument=..."
  // would precede "Access=...". The key leaves out the '=' and what follows to avoid that.
  std::string key;   // what the table sorts on: the name part, folded to lower case
  // The enum value, kept because sorting destroys the link between position and member.
  int ordinal;
};

// Sorted on the folded name part alone, so a name that is a prefix of
// another comes first ("Access" before "Access instrument").
bool KeyLess(const TEntry& a, const TEntry& b) { return a.key < b.key; }

// Without an '=', find returns npos and the whole entry counts as the name, whereas IdPart then
// returns an empty text.
std::string NamePart(const std::string& entry) { return entry.substr(0, entry.find('=')); }
std::string IdPart(const std::string& entry) {
  const size_t at = entry.find('=');
  return at == std::string::npos ? "" : entry.substr(at + 1);
}

struct TTables {
  std::vector<TEntry> names;        // upper-cased display names, ordinals 1..21
  std::vector<TEntry> identifiers;  // recognised identifiers, ordinals 1..21
  std::vector<TEntry> attributes;   // "name=id" entries, all 60
  TTables() {
    // Starts at 1 to keep tlNull out of the search tables; lookups return it for "not found"
    // instead.
    for (int i = 1; i < kTopLevelCount; ++i) {
      const std::string upper = UpperCase(kTopLevel[i].name);
      names.push_back({upper, LowerCase(upper), i});
      identifiers.push_back({kTopLevel[i].idRecognised, kTopLevel[i].idRecognised, i});
    }
    for (int i = 0; i < kRelationshipCount; ++i)
      attributes.push_back({kRelationships[i], LowerCase(NamePart(kRelationships[i])), i});
    // Sorting is what makes the binary search in Find valid, so entries must not be added after
    // this point.
    for (auto* table : {&names, &identifiers, &attributes}) std::stable_sort(table->begin(), table->end(), KeyLess);
  }
};

const TTables& Tables() {
  // Built on the first call, which C++ guarantees to happen once even when several threads arrive
  // together. Afterwards the tables are const and can be read without a lock.
  static const TTables tables;
  return tables;
}

// The key must already be in lower case, as the table keys are. Returns the entry's ordinal, not
// its position in the table.
int Find(const std::vector<TEntry>& table, const std::string& key) {
  auto at = std::lower_bound(table.begin(), table.end(), TEntry{"", key, 0}, KeyLess);
  // lower_bound only finds where the key would belong, so equality must be checked: "proc" lands
  // on "procedure" and still has to give -1.
  return at != table.end() && at->key == key ? at->ordinal : -1;
}

const TEntry* AttributeOf(TsmRelationShip relationship) {
  // The table is sorted by name, so neither the ordinal nor the identifier can be searched by
  // halves; with 60 entries a plain scan is enough. The pointer stays valid because the table is
  // static and doesn't change.
  for (const TEntry& e : Tables().attributes)
    if (e.ordinal == static_cast<int>(relationship)) return &e;
  return nullptr;
}

const TEntry* AttributeById(const std::string& conceptId) {
  for (const TEntry& e : Tables().attributes)
    if (IdPart(e.text) == conceptId) return &e;
  return nullptr;
}

}  // namespace

std::string ComponentStatusName(TComponentStatus status) {
  return status < kStatusNames.size() ? kStatusNames[status] : "";
}
std::string RefinabilityName(TsmRefinability refinability) {
  return refinability < kRefinabilityNames.size() ? kRefinabilityNames[refinability] : "";
}
std::string RelationShipTypeName(TsmRelationShipType type) {
  return type < kTypeNames.size() ? kTypeNames[type] : "";
}

std::string TopLevelConceptToId(TsmTopLevelConcept topLevel) {
  // An out-of-range value throws here, while TopLevelConceptToName answers it with an empty text.
  // Callers that pass on unchecked numbers must expect both.
  if (topLevel >= kTopLevelCount) throw ESNOMEDException("Unknown Top Level Concept");
  return kTopLevel[topLevel].idGiven;
}

std::string TopLevelConceptToName(TsmTopLevelConcept topLevel) {
  return topLevel < kTopLevelCount ? kTopLevel[topLevel].name : "";
}

TsmTopLevelConcept NameToTopLevelConcept(const std::string& name) {
  // Upper and lower case don't matter, but the rest must match the full display name: "clinical
  // finding" is found, "finding" gives tlNull.
  const int at = Find(Tables().names, LowerCase(name));
  return at < 0 ? tlNull : static_cast<TsmTopLevelConcept>(at);
}

TsmTopLevelConcept ConceptIdToTopLevelConcept(const std::string& conceptId) {
  const int at = Find(Tables().identifiers, LowerCase(conceptId));
  return at < 0 ? tlNull : static_cast<TsmTopLevelConcept>(at);
}

std::string TopLevelNameToConceptId(const std::string& name) {
  // An unknown name becomes tlNull, which is within range, so the result is the identifier of row
  // 0 and no exception is thrown.
  return TopLevelConceptToId(NameToTopLevelConcept(name));
}

void GetTopLevelConceptList(TStringList& list) {
  list.Clear();
  // Lists rows 1 to 20 in enum order with the identifier handed out. Row 21, "Inactive", is not
  // among them, although GetTopLevelConceptIds includes its identifier.
  for (int i = 1; i <= 20; ++i) list.Add(std::string(kTopLevel[i].name) + "=" + kTopLevel[i].idGiven);
}

void GetTopLevelConceptIds(TStringList& list) {
  list.Clear();
  // The order is that of text, not of numbers: 105590001 comes first, and 71388002 follows
  // 404684003 because '7' sorts after '4'. These are the recognised identifiers, so Organism
  // appears as 257495001.
  for (const TEntry& e : Tables().identifiers) list.Add(e.text);
}

std::vector<std::pair<std::string, TsmTopLevelConcept>> TopLevelConceptIds() {
  std::vector<std::pair<std::string, TsmTopLevelConcept>> ids;
  // Same order as GetTopLevelConceptIds, with the member beside each identifier, so callers need
  // no second lookup.
  for (const TEntry& e : Tables().identifiers) ids.emplace_back(e.text, static_cast<TsmTopLevelConcept>(e.ordinal));
  return ids;
}

std::string RelationshipToConceptId(TsmRelationShip relationship) {
  const TEntry* e = AttributeOf(relationship);
  // A value without an entry in the table gives an empty text, not an exception as with
  // TopLevelConceptToId.
  return e ? IdPart(e->text) : "";
}

TsmRelationShip ConceptIdToRelationship(const std::string& conceptId) {
  // The identifier is compared exactly, so blanks around it or leading zeros make it unknown, and
  // unknown becomes rlNull.
  const TEntry* e = AttributeById(conceptId);
  return e ? static_cast<TsmRelationShip>(e->ordinal) : rlNull;
}

std::string ConceptIdToRelationshipName(const std::string& conceptId) {
  const TEntry* e = AttributeById(conceptId);
  return e ? NamePart(e->text) : "";
}

void GetRelationshipNames(TStringList& list) {
  list.Clear();
  // Names come in alphabetical order, not in enum order, so a position in this list must not be
  // cast to a relationship. RelationshipEntries uses the same order and supplies the member.
  for (const TEntry& e : Tables().attributes) list.Add(NamePart(e.text));
}

std::vector<std::pair<std::string, TsmRelationShip>> RelationshipEntries() {
  std::vector<std::pair<std::string, TsmRelationShip>> entries;
  for (const TEntry& e : Tables().attributes) entries.emplace_back(e.text, static_cast<TsmRelationShip>(e.ordinal));
  return entries;
}

// Fills the list with the identifiers of the attributes that apply to a top-level concept. Only
// tlNull clears the list and puts in the whole attribute table; the other cases append, so a
// caller that wants just this result must pass an empty list. Top-level concepts without a case of
// their own add nothing.
void GetAttributeIdsForTopLevel(TsmTopLevelConcept topLevel, TStringList& list, ISMConcept* smConcept) {
  if (topLevel >= kTopLevelCount) E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Unknown relationship type");
  auto add = [&list](std::initializer_list<TsmRelationShip> relationships) {
    for (TsmRelationShip r : relationships) list.Add(RelationshipToConceptId(r));
  };
  switch (topLevel) {
    case tlNull:
      list.Clear();
      for (const TEntry& e : Tables().attributes) list.Add(IdPart(e.text));
      break;
    case tlBodyStructure: add({rlLaterality, rlPartOf}); break;
    case tlContextDependant:
      add({rlAssociatedEtiologicFinding, rlFindingContext, rlTemporalContext, rlSubjectOfInformation,
           rlAssociatedProcedure, rlProcedureContext, rlSubjectRelationship});
      break;
    case tlClinicalFinding:
      add({rlFindingSite, rlAfter, rlDueTo, rlAssociatedWith, rlCausativeAgent, rlAssociatedMorphology, rlSeverity,
           rlOnset, rlCourse, rlEpisodicity, rlInterprets, rlHasInterpretation, rlPathologicalProcess,
           rlHasDefinitionalManifestation, rlOccurrence, rlStage, rlSubjectOfInformation});
      break;
    case tlPharmProduct:
    case tlPhysicalObject: add({rlHasActiveIngredient}); break;
    case tlProcedure:
      add({rlProcedureSite, rlProcedureSiteDirect, rlProcedureSiteIndirect, rlProcedureDevice, rlDirectDevice,
           rlIndirectDevice, rlProcedureMorphology, rlDirectMorphology, rlIndirectMorphology, rlMethod,
           rlDirectSubstance, rlUsing, rlAccess, rlApproach, rlPriority, rlHasFocus, rlHasIntent,
           rlRecipientCategory, rlAccessInstrument, rlRevisionStatus, rlHasSpecimen});
      // Laboratory procedures (descendants of 15220000) are also measured.
      if (!smConcept || smConcept->HasAncestor("15220000")) add({rlComponent, rlProperty, rlScaleType, rlTimeAspect});
      break;
    case tlSpecimen:
      add({rlSpecimenProcedure, rlSpecimenSourceTopography, rlSpecimenSourceMorphology, rlSpecimenSubstance,
           rlSpecimenSourceIdentity});
      break;
    default: break;
  }
}

void GetAttributeIdsForTopLevelId(const std::string& conceptId, TStringList& list) {
  // An identifier that isn't recognised becomes tlNull and so yields the whole attribute table,
  // not an empty list. The null concept means that Procedure includes its laboratory attributes.
  GetAttributeIdsForTopLevel(ConceptIdToTopLevelConcept(conceptId), list, nullptr);
}

// Applies the Verhoeff check to the digits from right to left, check digit included; the
// identifier is valid when the running value ends at 0. For 71388002 it goes 2, 3, 8, 6, 4, 5, 3,
// 0. Neither the length nor the existence of the concept is tested, and with an empty text the
// loop doesn't run, so the result is true.
bool IsValidSnomedId(const std::string& conceptId) {
  static constexpr uint8_t d[10][10] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5}, {2, 3, 4, 0, 1, 7, 8, 9, 5, 6},
      {3, 4, 0, 1, 2, 8, 9, 5, 6, 7}, {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
      {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3}, {8, 7, 6, 5, 9, 3, 2, 1, 0, 4},
      {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
  // The row depends on the digit's distance from the right end and repeats every eight digits.
  // This is how two swapped neighbours are noticed, which a plain digit sum would miss.
  static constexpr uint8_t p[8][10] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4}, {5, 8, 0, 3, 7, 9, 6, 1, 4, 2},
      {8, 9, 1, 6, 0, 4, 3, 5, 2, 7}, {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
      {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};
  uint8_t c = 0;
  const size_t n = conceptId.size();
  for (size_t i = 0; i < n; ++i) {
    const char ch = conceptId[n - 1 - i];
    // The test must come before the table access, because any other character would index outside
    // the ten columns.
    if (ch < '0' || ch > '9') return false;
    c = d[c][p[i % 8][ch - '0']];
  }
  return c == 0;
}

bool TopLevelConceptFromMemberName(const std::string& name, TsmTopLevelConcept& value) {
  // On failure value keeps what the caller put there, so a default can be set beforehand. Names
  // are those of the members, such as "tlProcedure"; display names go through
  // NameToTopLevelConcept.
  const int at = MemberIndex(kTopLevelMembers, name);
  if (at < 0) return false;
  value = static_cast<TsmTopLevelConcept>(at);
  return true;
}

bool RelationshipFromMemberName(const std::string& name, TsmRelationShip& value) {
  // "rlNull" is a listed name and succeeds with that member, so the return value, not a comparison
  // with rlNull, tells whether the name was known.
  const int at = MemberIndex(kRelationshipMembers, name);
  if (at < 0) return false;
  value = static_cast<TsmRelationShip>(at);
  return true;
}
