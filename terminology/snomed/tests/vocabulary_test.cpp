// The SNOMED CT vocabulary tables: the orders callers walk, the lookups'
// neutral answers, the attributes per hierarchy and the check digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/exceptions.h"
#include "terminology/snomed/smtypes.h"
#include "terminology/tests/terminology_server.h"

namespace {

// Copies the entries into a vector, in list order, so that std::find and std::count can run over
// them.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// A concept that only answers the ancestor test.
class TAncestors : public Implements<TebInterfacedObject, ISMConcept> {
 public:
  explicit TAncestors(std::string ancestor) : ancestor_(std::move(ancestor)) {}
  // True for the one id given to the constructor, so a test row decides which hierarchy the
  // concept seems to lie under.
  bool HasAncestor(const std::string& id) override { return id == ancestor_; }
  std::string GetFullySpecifiedName() override { return ""; }
  int32_t AddChild(ISMConcept*) override { return -1; }
  int32_t ChildCount() override { return 0; }
  std::string GetConceptId() override { return ""; }
  TComponentStatus GetStatus() override { return csCurrent; }
  std::string GetCTV3Id() override { return ""; }
  std::string GetDescription(int32_t) override { return ""; }
  std::string DisplayString(bool) override { return ""; }
  Ref<ISMConcept> GetChild(int32_t) override { return {}; }
  const TStringList& GetAncestorIds() override { return ids_; }
  int32_t IndexOfChild(const std::string&) override { return -1; }
  bool isLeaf() override { return true; }
  bool IsPrimitive() override { return false; }
  std::string GetPreferredTerm() override { return ""; }
  Ref<IsmCanonicalList> GetCanonicalForm() override { return {}; }
  std::string GetSnomedId() override { return ""; }
  std::string GetColumn8Text() override { return ""; }

 private:
  std::string ancestor_;
  // Stays empty; it is a member because GetAncestorIds returns a reference, which must outlive the
  // call.
  TStringList ids_;
};

TEST(SnomedVocabulary, TopLevelLookupsTellTheGivenFromTheRecognisedId) {
  // For tlOrganism the two directions differ: 410607006 is given out but not recognised on the way
  // back, while 257495001 is. A plain round trip over the members would therefore fail here.
  EXPECT_EQ(TopLevelConceptToId(tlOrganism), "410607006");
  EXPECT_EQ(ConceptIdToTopLevelConcept("410607006"), tlNull);
  EXPECT_EQ(ConceptIdToTopLevelConcept("257495001"), tlOrganism);
  EXPECT_EQ(TopLevelConceptToId(tlNull), "");
  EXPECT_EQ(TopLevelConceptToName(tlInactive), "Inactive");
  // 22 is one past tlInactive. The name lookup answers it with an empty text, while the id lookup
  // further down raises for the same value.
  EXPECT_EQ(TopLevelConceptToName(static_cast<TsmTopLevelConcept>(22)), "");
  for (const char* name : {"Clinical Finding", "clinical finding", "CLINICAL fInDiNg"})
    EXPECT_EQ(NameToTopLevelConcept(name), tlClinicalFinding) << name;
  // The whole name has to match; the first word of "Clinical Finding" is not enough.
  EXPECT_EQ(NameToTopLevelConcept("Clinical"), tlNull);
  EXPECT_EQ(TopLevelNameToConceptId("procedure"), "71388002");
  EXPECT_EQ(TopLevelNameToConceptId("No such hierarchy"), "");
  // The order of the handlers matters: were ESNOMEDException derived from EHL7Exception, the first
  // handler would take it and fail the test. ADD_FAILURE after the call covers the case where
  // nothing is raised.
  try {
    TopLevelConceptToId(static_cast<TsmTopLevelConcept>(22));
    ADD_FAILURE() << "no exception";
  } catch (const EHL7Exception&) {
    ADD_FAILURE() << "raised inside the HL7 family";
  } catch (const ESNOMEDException& e) {
    EXPECT_EQ(e.Message(), "Unknown Top Level Concept");
  }
}

TEST(SnomedVocabulary, ListsComeInTheirPinnedOrders) {
  TStringList list;
  // An entry left from before: 20 entries with Attribute first show that the call replaces the
  // content instead of adding to it.
  list.Add("stale");
  GetTopLevelConceptList(list);
  ASSERT_EQ(list.Count(), 20);
  EXPECT_EQ(list[0], "Attribute=246061005");
  EXPECT_EQ(list[7], "Organism=410607006");
  EXPECT_EQ(list[19], "Navigational=363743006");

  GetTopLevelConceptIds(list);
  // The same list is reused, so 21 and not 41 shows that it was emptied again.
  ASSERT_EQ(list.Count(), 21);
  EXPECT_EQ(list[0], "105590001");
  EXPECT_EQ(list[6], "257495001");
  EXPECT_EQ(list[20], "78621006");  // text order, not numeric
  // The pairs follow the order of the id list: position 6 is 257495001 there and tlOrganism here,
  // the recognised id and not the given one.
  const auto ids = TopLevelConceptIds();
  EXPECT_EQ(ids[0].second, tlSubstance);
  EXPECT_EQ(ids[6].second, tlOrganism);

  GetRelationshipNames(list);
  const std::vector<std::string> names = Lines(list);
  // The 60 names include "Unknown", the name of rlNull, which is sorted in among the others and
  // not put last.
  ASSERT_EQ(names.size(), 60u);
  EXPECT_EQ(names[0], "Access");
  EXPECT_EQ(names[1], "Access instrument");  // a prefix sorts first
  EXPECT_EQ(names[2], "After");
  const auto unknown = std::find(names.begin(), names.end(), "Unknown") - names.begin();
  // Stops the test before the read at unknown - 1 could go below the first name.
  ASSERT_GT(unknown, 0);
  EXPECT_EQ(names[unknown - 1], "Time aspect");
  EXPECT_EQ(names[unknown + 1], "Using");
  // "Associated Finding" sorts among the lower-case names.
  const auto finding = std::find(names.begin(), names.end(), "Associated Finding") - names.begin();
  EXPECT_EQ(names[finding + 1], "Associated morphology");
}

TEST(SnomedVocabulary, RelationshipLookups) {
  struct Row {
    std::string id;
    TsmRelationShip relationship;
    std::string name;
  };
  const std::vector<Row> rows = {
      {"116680003", rlIsA, "Is a"},
      {"363698007", rlFindingSite, "Finding site"},
      {"37013000", rlProperty, "Property"},  // kept although its check digit fails
      {"", rlNull, "Unknown"},
      {"116680004", rlNull, ""},
      {"116680003 ", rlNull, ""},  // exact comparison
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ConceptIdToRelationship(row.id), row.relationship) << row.id;
    // Both an empty and an unrecognised id give rlNull, but only the empty one is named "Unknown";
    // the other gets an empty name.
    EXPECT_EQ(ConceptIdToRelationshipName(row.id), row.name) << row.id;
  }
  EXPECT_EQ(RelationshipToConceptId(rlProperty), "37013000");
  EXPECT_FALSE(IsValidSnomedId("37013000"));
  EXPECT_EQ(RelationshipToConceptId(rlAccessInstrument), "370127007");
  EXPECT_EQ(RelationshipToConceptId(rlNull), "");
  // A value past rlNull gets an empty id here, with no exception, unlike TopLevelConceptToId.
  EXPECT_EQ(RelationshipToConceptId(static_cast<TsmRelationShip>(61)), "");
}

TEST(SnomedVocabulary, AttributeIdsPerHierarchy) {
  struct Row {
    TsmTopLevelConcept topLevel;
    const char* ancestor;  // nullptr: no concept given
    size_t added;
  };
  // For tlProcedure, no concept or one under 15220000 gives 25 ids, but a concept with only
  // 71388002 as ancestor gives 21, so four ids depend on the concept.
  const std::vector<Row> rows = {
      {tlProcedure, nullptr, 25},       {tlProcedure, "15220000", 25}, {tlProcedure, "71388002", 21},
      {tlClinicalFinding, nullptr, 17}, {tlContextDependant, nullptr, 7}, {tlBodyStructure, nullptr, 2},
      {tlPharmProduct, nullptr, 1},     {tlPhysicalObject, nullptr, 1}, {tlSpecimen, nullptr, 5},
      {tlAttribute, nullptr, 0},        {tlInactive, nullptr, 0},      {tlOrganism, nullptr, 0},
  };
  for (const Row& row : rows) {
    TStringList list;
    // An entry put in beforehand shows that ids are appended for these hierarchies: with 25 added
    // the count is 26 and the first entry is still "kept".
    list.Add("kept");
    // Holds the concept for the whole pass, since the call below gets only a bare pointer.
    Ref<ISMConcept> smConcept;
    if (row.ancestor) smConcept = Ref<ISMConcept>(new TAncestors(row.ancestor));
    GetAttributeIdsForTopLevel(row.topLevel, list, smConcept.get());
    // The ancestor is replaced by an empty text when it is nullptr, because streaming a null
    // character pointer is undefined.
    EXPECT_EQ(list.Count(), static_cast<int32_t>(row.added + 1)) << int(row.topLevel) << " " << (row.ancestor ? row.ancestor : "");
    EXPECT_EQ(list[0], "kept");
  }
  TStringList list;
  GetAttributeIdsForTopLevel(tlProcedure, list);
  EXPECT_EQ(list[0], "363704007");   // Procedure site first
  EXPECT_EQ(list[24], "370134009");  // Time aspect last
  // tlNull is the exception to appending: the 25 ids and this entry give way to the full set of
  // 60.
  list.Add("dropped");
  GetAttributeIdsForTopLevel(tlNull, list);
  ASSERT_EQ(list.Count(), 60);
  const std::vector<std::string> all = Lines(list);
  // The one empty entry fits rlNull, for which RelationshipToConceptId also gives an empty id.
  EXPECT_EQ(std::count(all.begin(), all.end(), ""), 1);
  EXPECT_EQ(list[0], "260507000");  // Access
  GetAttributeIdsForTopLevelId("123037004", list);
  // Appending again, now by hierarchy id: 60 + 2 = 62.
  EXPECT_EQ(list.Count(), 62);

  TStringList unchanged;
  unchanged.Add("x");
  // The same value 22 raises EHL7ParameterError here, not ESNOMEDException, and the count checked
  // afterwards shows that the list was left as it was.
  try {
    GetAttributeIdsForTopLevel(static_cast<TsmTopLevelConcept>(22), unchanged);
    ADD_FAILURE() << "no exception";
  } catch (const EHL7ParameterError& e) {
    EXPECT_EQ(e.Message(), "Unknown relationship type");
  }
  EXPECT_EQ(unchanged.Count(), 1);
}

TEST(SnomedVocabulary, VerhoeffCheckDigit) {
  struct Row {
    const char* id;
    bool valid;
  };
  const std::vector<Row> rows = {
      {"138875005", true},  {"116680003", true}, {"2363", true},  {"2364", false}, {"237", false}, {"", true},
      {"138875006", false}, {"138875015", false}, {"13887500S", false}, {"1388 75005", false},
      {"71388002", true},   {"15220000", true},  {"0", true},     {"00", false},
  };
  // The edge rows follow from the Verhoeff sum, which must end at 0: an empty text never leaves 0,
  // a lone 0 stays there, but in "00" the second zero counts as 1 by its position, so it fails.
  for (const Row& row : rows) EXPECT_EQ(IsValidSnomedId(row.id), row.valid) << row.id;
  // Every top-level and attribute id the servers know passes, Property aside.
  for (int i = 1; i <= 21; ++i) {
    // The loop ends at tlInactive, 21, since 22 would raise.
    const std::string id = TopLevelConceptToId(static_cast<TsmTopLevelConcept>(i));
    EXPECT_TRUE(IsValidSnomedId(id)) << id;
  }
  for (const auto& [entry, relationship] : RelationshipEntries()) {
    // The id is what follows the '='; without one, npos + 1 wraps to 0 and the whole entry would
    // be checked.
    const std::string id = entry.substr(entry.find('=') + 1);
    // The expected value is itself a comparison, so Property must fail the check just as the
    // others must pass it.
    EXPECT_EQ(IsValidSnomedId(id), relationship != rlProperty) << entry;
  }
  // The tests' synthetic ids are real check digits, and one changed digit fails.
  for (const char* base : {"90000001000", "1234567", "99999"}) {
    // Worked on a short base, 236: c runs through 3, 1 and 2, and inverse[2] appends 3, giving the
    // valid 2363 of the table above.
    const std::string id = termtest::WithCheckDigit(base);
    EXPECT_TRUE(IsValidSnomedId(id)) << id;
    std::string changed = id;
    // Raises the second digit by one, 9 wrapping to 0 so that it stays a digit: 99999 begins 90
    // afterwards. Verhoeff detects every change of a single digit, so the result must fail.
    changed[1] = changed[1] == '9' ? '0' : changed[1] + 1;
    EXPECT_FALSE(IsValidSnomedId(changed)) << changed;
  }
}

TEST(SnomedVocabulary, MemberNames) {
  // The texts are the enumerators' own identifiers, letter for letter, so renaming a member
  // changes what these functions must return.
  EXPECT_EQ(ComponentStatusName(csErroneus), "csErroneus");
  EXPECT_EQ(ComponentStatusName(csInappropraite), "csInappropraite");
  EXPECT_EQ(ComponentStatusName(csError), "csError");
  EXPECT_EQ(int(csError), 12);
  // The out-of-range values used above rest on these numbers: 61 lies past rlNull, and 22 is the
  // first after tlInactive. New members would need other test values there.
  EXPECT_EQ(int(rlNull), 59);
  EXPECT_EQ(int(tlInactive), 21);
  EXPECT_EQ(RefinabilityName(rfOptional), "rfOptional");
  EXPECT_EQ(RelationShipTypeName(rtDefining), "rtDefining");
}

}  // namespace
