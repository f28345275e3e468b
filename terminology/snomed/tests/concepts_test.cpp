// Concept objects, concept lists and the concept cache against the scripted
// terminology server's small synthetic hierarchy: columns and texts, lazy
// fills asked for once, the cache's memory of concepts and searches, trees
// from PATH rows, and short canonical forms with their merging and
// subsumption.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "hl7/core/hl7combobase.h"
#include "platform/mainthread.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smobjects.h"
#include "terminology/snomed/tests/fixture.h"

namespace {

using snomedtest::ConceptRow;
using snomedtest::Raised;
using snomedtest::Server;
using SnomedConcepts = snomedtest::TerminologyTest;

// A row of its own made from RDT text.
Ref<IRDT> MakeRow(const std::string& rdt) {
  // The MSH header is there to make the text a readable message, as it carries the delimiters. It
  // becomes segment 0, so the RDT row under test is segment 1.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|T\r" + rdt + "\r");
  return Supports<IRDT>(CreateHL7Segment("RDT", combo.GetHL7Decoder()->GetSegment(1).get()));
}

// With treeNode true the concept is built as a node of a path tree, which never asks the server
// for children; the default gives an ordinary concept that fills itself on demand.
Ref<TsmConcept> MakeConcept(const std::string& rdt, bool treeNode = false) {
  return Ref<TsmConcept>(new TsmConcept(treeNode, MakeRow(rdt).get()));
}

TEST_F(SnomedConcepts, ColumnsAndTexts) {
  // Columns count from 0 after the segment name: 0 is "CONCEPT", 1 the identifier, 2 the status
  // ordinal, 3 the fully specified name, 4 the CTV3 id, 5 the SNOMED id, 6 the primitive flag, 7
  // the children flag, 8 free text and 9 the preferred term.
  Ref<TsmConcept> c = MakeConcept("RDT|CONCEPT|22298006|0|Myocardial infarction (disorder)|X200E|D3-15000|1|Y|eighth|Heart attack");
  EXPECT_EQ(c->GetConceptId(), "22298006");
  EXPECT_EQ(c->GetStatus(), csCurrent);
  EXPECT_EQ(c->GetFullySpecifiedName(), "Myocardial infarction (disorder)");
  EXPECT_EQ(c->GetCTV3Id(), "X200E");
  EXPECT_EQ(c->GetSnomedId(), "D3-15000");
  EXPECT_TRUE(c->IsPrimitive());
  EXPECT_FALSE(c->isLeaf());
  EXPECT_EQ(c->GetColumn8Text(), "eighth");
  EXPECT_EQ(c->GetPreferredTerm(), "Heart attack");
  // Kinds 0 and 3 are answered from the row itself (columns 9 and 3), so no script is needed here;
  // kinds 2 and 4 go to the server.
  EXPECT_EQ(c->GetDescription(0), "Heart attack");
  EXPECT_EQ(c->GetDescription(3), "Myocardial infarction (disorder)");
  EXPECT_EQ(c->DisplayString(true), "Heart attack");
  EXPECT_EQ(c->DisplayString(false), "Myocardial infarction (disorder) (22298006) Status: csCurrent");

  // One object, four faces.
  Ref<IHL7CE> ce = Supports<IHL7CE>(static_cast<ISMConcept*>(c.get()));
  ASSERT_TRUE(ce);
  EXPECT_TRUE(Supports<ISMRelationship>(ce));
  Ref<ISMTreeData> node = Supports<ISMTreeData>(ce);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetNodeId(), "22298006");
  EXPECT_TRUE(Supports<ISMConcept>(node));
  EXPECT_EQ(ce->GetIdentifier(), "22298006");
  EXPECT_EQ(ce->GetText(), "Heart attack");
  EXPECT_EQ(ce->GetNameOfCodingSystem(), "D3-15000");
  // The coded-element face is a read-only view of the row: the setters may be called, but
  // identifier and text keep the row's values.
  ce->SetIdentifier("1");
  ce->SetText("changed");
  EXPECT_EQ(ce->GetIdentifier(), "22298006");
  EXPECT_EQ(ce->GetText(), "Heart attack");
  EXPECT_EQ(ce->GetAlternateIdentifier(), "");

  // full is the text of DisplayString(true), term the preferred term.
  struct Row {
    const char* rdt;
    TComponentStatus status;
    std::string full, term;
  };
  // The status column is read as an ordinal of TComponentStatus. "1" gives csRetired, while "x" is
  // no number and "13" lies past csError (12), so both end as csError. A status other than
  // csCurrent adds "(limited)" to the display text. With no term in column 9, or just a blank
  // there, the fully specified name stands in. Identifier -1 marks the not-found concept, whose
  // display text is fixed whatever its name.
  const std::vector<Row> rows = {
      {"RDT|CONCEPT|1|1|Retired thing (finding)", csRetired, "Retired thing (finding) (limited)", "Retired thing (finding)"},
      {"RDT|CONCEPT|1|x|Odd status|||||| ", csError, "Odd status (limited)", "Odd status"},
      {"RDT|CONCEPT|1|13|Past the end", csError, "Past the end (limited)", "Past the end"},
      {"RDT|CONCEPT|-1|0|Not Found", csCurrent, "No matching items found!", "Not Found"},
  };
  for (const Row& row : rows) {
    Ref<TsmConcept> r = MakeConcept(row.rdt);
    EXPECT_EQ(r->GetStatus(), row.status) << row.rdt;
    EXPECT_EQ(r->DisplayString(true), row.full) << row.rdt;
    EXPECT_EQ(r->GetPreferredTerm(), row.term) << row.rdt;
  }
  EXPECT_EQ(NotFoundConcept()->DisplayString(false), "No matching items found!");

  // In a relationship row column 1 is the attribute, 9 the characteristic type and 10 the
  // refinability, both as enumeration ordinals: 0 is rtDefining and 1 is rfOptional. Column 9 is
  // thus the same one that holds the preferred term of a concept row.
  Ref<TsmConcept> relationship = MakeConcept("RDT|x|363698007||||||||0|1|eleven");
  EXPECT_EQ(relationship->GetRelationshipText(), "Relationship: Finding site  Refinability:Optional Type:Defining");
  EXPECT_EQ(relationship->GetRefinability(), rfOptional);
  EXPECT_EQ(relationship->GetCharacteristicType(), rtDefining);
  EXPECT_EQ(relationship->GetColumn11Text(), "eleven");
  // Text that is no number ("x") and an ordinal out of range ("9") both give the Unknown member
  // instead of raising.
  Ref<TsmConcept> unknown = MakeConcept("RDT|x|363698007||||||||x|9");
  EXPECT_EQ(unknown->GetRefinability(), rfUnknown);
  EXPECT_EQ(unknown->GetCharacteristicType(), rtUnknown);
}

TEST_F(SnomedConcepts, ChildrenAreFetchedOnceAndNeverForLeavesOrTreeNodes) {
  // The root gets its children flag from its identifier.
  Ref<TsmConcept> root = MakeConcept("RDT|CONCEPT|138875005|0|SNOMED CT Concept");
  EXPECT_FALSE(root->isLeaf());
  // The row sent has no column 7, so the "Y" was written into the concept's own row; code reading
  // the row directly sees the same flag as isLeaf.
  EXPECT_EQ(root->Row()->GetColumn(7), "Y");

  const std::string parent = NewId(), a = NewId(), b = NewId();
  // The third row repeats the identifier of the first, so it adds no child and the count below is
  // 2, not 3.
  Server().Script("CHILDREN", parent, {ConceptRow(a, "Child a"), ConceptRow(b, "Child b"), ConceptRow(a, "Child a again")});
  Ref<TsmConcept> node = MakeConcept(ConceptRow(parent, "Parent", "|||Y"));
  // This first call sends the CHILDREN request; IndexOfChild and GetChild afterwards work on the
  // filled list, which is why the count of requests stays at 1.
  EXPECT_EQ(node->ChildCount(), 2);
  EXPECT_EQ(node->IndexOfChild(b), 1);
  EXPECT_EQ(node->IndexOfChild(NewId()), -1);
  EXPECT_EQ(node->GetChild(0)->GetConceptId(), a);
  // Valid indexes run from 0 to ChildCount() - 1, so with two children 2 is already out of range
  // and raises.
  EXPECT_THROW(node->GetChild(2), EListError);
  EXPECT_EQ(Server().Count("CHILDREN", parent), 1);
  // The children are registered: asking for them sends nothing.
  EXPECT_EQ(GetSMCache()->GetConcept(b)->GetPreferredTerm(), "Child b");
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID"), 0);

  // Without "Y" in the children column the concept is a leaf, and its child calls answer 0 and -1
  // without a request.
  Ref<TsmConcept> leaf = MakeConcept(ConceptRow(NewId(), "Leaf"));
  EXPECT_EQ(leaf->ChildCount(), 0);
  EXPECT_EQ(leaf->IndexOfChild(a), -1);
  Ref<TsmConcept> tree = MakeConcept(ConceptRow(NewId(), "Tree node"), true);
  EXPECT_FALSE(tree->isLeaf());
  EXPECT_EQ(tree->ChildCount(), 0);
  // A tree node gets its children through AddChild, which returns the child's index. A second
  // child with the same identifier is not added, and the index of the existing one comes back, so
  // both calls give 0.
  EXPECT_EQ(tree->AddChild(leaf.get()), 0);
  EXPECT_EQ(tree->AddChild(MakeConcept(ConceptRow(leaf->GetConceptId(), "Same id")).get()), 0);
  EXPECT_EQ(tree->ChildCount(), 1);
  // Counted over the whole test: the one request came from the parent, none from the leaf or the
  // tree node.
  EXPECT_EQ(Server().Count("CHILDREN"), 1);
}

TEST_F(SnomedConcepts, AncestorsSynonymsAndTheCanonicalFormAreAskedForOnce) {
  const std::string id = NewId();
  // The reply names 404684003 twice; the ancestor list keeps one entry per identifier, so two
  // remain.
  Server().Script("PARENT_IDS", id, {"RDT|404684003", "RDT|138875005", "RDT|404684003"});
  Server().Script("SYNONYM_OF", id, {"RDT|first synonym", "RDT|second synonym"});
  Server().Script("SYNONYM_OF_SPECIFIC", id, {"RDT|kind four"});
  Server().Script("SNOMED_CANONICAL_FORM", id, {"RDT|Finding site(363698007)|Heart(80891009)"});
  Ref<TsmConcept> c = MakeConcept(ConceptRow(id, "Synthetic finding"));
  EXPECT_TRUE(c->HasAncestor("404684003"));
  // A concept does not count as its own ancestor. Callers wanting "same or descendant" must
  // compare the identifiers as well.
  EXPECT_FALSE(c->HasAncestor(id));
  EXPECT_EQ(c->GetAncestorIds().Count(), 2);
  // Kind 2 joins the reply rows with a line break after each row, the last one included. Kind 4
  // uses another query, which carries the kind in field 11 of the QRD segment, and its single row
  // comes back without a line break.
  EXPECT_EQ(c->GetDescription(2), "first synonym\r\nsecond synonym\r\n");
  EXPECT_EQ(c->GetDescription(4), "kind four");
  EXPECT_EQ(termtest::Field(Server().Last("SYNONYM_OF_SPECIFIC"), "QRD", 11), "4");
  Ref<IsmCanonicalList> form = c->GetCanonicalForm();
  ASSERT_EQ(form->Count(), 1);
  EXPECT_EQ(form->GetCaption(), id);
  EXPECT_EQ(form->GetItem(0)->GetAttributeId(), "363698007");
  // The same object is returned, not an equal copy, so a change made through one reference shows
  // in the other.
  EXPECT_EQ(c->GetCanonicalForm().get(), form.get());
  EXPECT_EQ(termtest::Field(Server().Last("SNOMED_CANONICAL_FORM"), "QRD", 11), "True");
  // An identifier that is absent from the list must not cause a second request: the filled list
  // answers "no" as well as "yes".
  c->HasAncestor("1");
  EXPECT_EQ(Server().Count("PARENT_IDS", id), 1);
  EXPECT_EQ(Server().Count("SNOMED_CANONICAL_FORM", id), 1);
}

TEST_F(SnomedConcepts, TheCacheRemembersConcepts) {
  Ref<ISMCache> cache = GetSMCache();
  const std::string id = NewId();
  Server().Script("CONCEPT_BY_ID", id, {ConceptRow(id, "Synthetic finding")});
  Ref<ISMConcept> first = cache->GetConcept(id);
  EXPECT_EQ(cache->GetConcept(id).get(), first.get());
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", id), 1);
  EXPECT_EQ(cache->ConceptCount(), 1);
  cache->ClearCache();
  EXPECT_EQ(cache->ConceptCount(), 0);
  // first still holds a reference to the old concept, so its address cannot be reused and a
  // different pointer proves that a new object was made.
  EXPECT_NE(cache->GetConcept(id).get(), first.get());
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", id), 2);  // the reply files went too

  const std::string missing = NewId();
  EXPECT_EQ(Raised([&] { cache->GetConcept(missing); }),
            std::make_pair(std::string("EHL7FailedMethod"), "SNomed ID " + missing + " not found"));
  std::string invalid = NewId();
  // Changes the last digit to the next one, with 9 going round to 0. The Verhoeff scheme detects
  // every single-digit change, so the result fails the check whatever NewId returned.
  invalid.back() = invalid.back() == '9' ? '0' : invalid.back() + 1;
  const size_t before = Server().Requests().size();
  EXPECT_EQ(Raised([&] { cache->GetValidConcept(invalid); }),
            std::make_pair(std::string("EHL7ParameterError"), std::string("Invalid snomed ID")));
  // The check comes before the request: an invalid identifier raises without a message reaching
  // the server.
  EXPECT_EQ(Server().Requests().size(), before);

  // Attribute rows are registered under their attribute ids.
  const std::string attribute = NewId();
  // Column 1 carries the attribute and column 13 the target, here the concept that was asked
  // about.
  Server().Script("FIND_ATTRIBUTES", id, {"RDT|REL|" + attribute + "||||||||0|1|||" + id});
  Ref<ISMAttributeQuery> query = cache->NewAttributeQuery(id);
  Ref<ISMConceptList> attributes = cache->GetConceptAttributes(query.get());
  // The list returned is captioned with the key of its query, as search results are.
  EXPECT_EQ(attributes->DisplayString(true), query->GetKey());
  ASSERT_EQ(attributes->Count(), 1);
  // GetConcept finds the relationship row registered under the attribute's identifier, so the
  // object also answers as ISMRelationship and no CONCEPT_BY_ID request follows.
  EXPECT_EQ(Supports<ISMRelationship>(cache->GetConcept(attribute))->GetTargetId(), id);
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", attribute), 0);

  EXPECT_EQ(cache->GetRelationshipText(id, NewId()), "No Relationship");
  // Type 2 is rtHistorical and refinability 0 is rfNotRefinable; the attribute's name, "Is a",
  // comes from the vocabulary table, since the row holds just its identifier.
  Server().Script("RELATIONSHIP_TYPE", id, {"RDT|REL|116680003||||||||2|0"});
  EXPECT_EQ(cache->GetRelationshipText(id, "1"), "Relationship: Is a  Refinability:NotRefinable Type:Historical");
  Server().Script("SNOMED-ICD10", id, {"RDT|I21.9", "RDT|I22"});
  Ref<IRDTList> map = cache->GetICD10Map(id);
  ASSERT_EQ(map->Count(), 2);
  EXPECT_EQ(map->GetRow(1)->GetColumn(0), "I22");
}

TEST_F(SnomedConcepts, SearchesAreRememberedUnderTheirKey) {
  Ref<ISMCache> cache = GetSMCache();
  const std::string a = NewId(), b = NewId();
  // b comes before a on purpose: results keep the order of the reply and are not sorted by name or
  // identifier.
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow(b, "Second by name"), ConceptRow(a, "First by name")});
  Ref<ISMQuery> query = cache->NewQuery();
  query->SetSearchText("synthetic");
  Ref<ISMConceptList> first = cache->RunQuery(query.get(), false);
  ASSERT_EQ(first->Count(), 2);
  ReleaseSMFileCache();
  std::filesystem::remove_all(GetFramework()->GetMainDir() + "cache");  // memory, not the files, answers
  Ref<ISMQuery> same = cache->NewQuery();
  same->SetSearchText("synthetic");
  // The limit on results is not part of the key: this query is still answered by the list
  // remembered for the first one, with no second request.
  same->SetMaxResults(3);
  Ref<ISMConceptList> second = cache->RunQuery(same.get(), true);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 1);
  ASSERT_EQ(second->Count(), 2);
  EXPECT_EQ(second->GetItem(0)->GetConceptId(), b);
  EXPECT_EQ(second->DisplayString(true), first->DisplayString(true));
  EXPECT_EQ(second->DisplayString(true), query->GetKey());
  // A remembered answer is a list of its own, looked up by identifier as a new one is.
  EXPECT_EQ(second->IndexOf(a), 1);
  // The concept is already in the list, so Add returns its index, 1, and adds nothing.
  EXPECT_EQ(second->Add(first->GetItem(1).get()), 1);
  EXPECT_TRUE(second->Remove(b));
  EXPECT_EQ(second->IndexOf(a), 0);
  // Removing b from second left the remembered result whole, which is why a caller may edit the
  // list it receives.
  EXPECT_EQ(cache->RunQuery(query.get(), false)->Count(), 2);

  // No result: the not-found concept on request, nothing remembered.
  Server().Script("CONCEPT_SEARCH", "*", {});
  Ref<ISMQuery> none = cache->NewQuery();
  none->SetSearchText("nothing");
  // With false an empty search gives an empty list; with true the same search gives one entry, the
  // placeholder with identifier -1, which callers must not take for a real concept.
  EXPECT_EQ(cache->RunQuery(none.get(), false)->Count(), 0);
  Ref<ISMConceptList> notFound = cache->RunQuery(none.get(), true);
  ASSERT_EQ(notFound->Count(), 1);
  EXPECT_EQ(notFound->GetItem(0)->GetConceptId(), "-1");
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 2);  // asked again; the reply file answered

  // A refused reply leaves nothing behind.
  Server().Script("CONCEPT_SEARCH", "*", {}, "AE", "busy");
  Ref<ISMQuery> refused = cache->NewQuery();
  refused->SetSearchText("refused");
  EXPECT_EQ(Raised([&] { cache->RunQuery(refused.get(), true); }).first, "EHL7FailedMethod");
  // The refused search succeeds once the server answers, so neither memory nor the reply files
  // kept the refusal. The requests so far are first search 1, empty search 1, refusal 1 and this
  // one, 4 in all.
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow(a, "First by name")});
  EXPECT_EQ(cache->RunQuery(refused.get(), true)->Count(), 1);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 4);

  // The top-level concepts: remembered under their own key, never empty.
  Server().Script("CONCEPT_BY_ID", "105590001", {});
  Ref<ISMConceptList> top = cache->GetTopLevelConcepts();
  // Hierarchies without a concept in the reply are left out. As none has one here, the list holds
  // just the placeholder.
  ASSERT_EQ(top->Count(), 1);
  EXPECT_EQ(top->GetItem(0)->GetConceptId(), "-1");
  Server().Script("CONCEPT_BY_ID", "105590001", {ConceptRow("105590001", "Substance")});
  ReleaseSMFileCache();
  // The empty reply was stored in a file; without removing the files it would answer again and the
  // new script would go unread.
  std::filesystem::remove_all(GetFramework()->GetMainDir() + "cache");
  EXPECT_EQ(cache->GetTopLevelConcepts()->GetItem(0)->GetConceptId(), "105590001");
  EXPECT_EQ(cache->GetTopLevelConcepts()->DisplayString(true), "TOP_LEVEL_CONCEPTS");
  // One request for the empty reply and one after the files were removed. The last call was
  // answered from memory, which shows that a real result is remembered while the placeholder list
  // was not.
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", "105590001"), 2);
}

TEST_F(SnomedConcepts, TreesAreBuiltFromPathRows) {
  struct Row {
    const char* name;
    std::vector<std::string> rows;
    std::string shape;  // the tree written as id(children...)
  };
  // Concept rows supply the nodes and PATH rows link them from the root down, sharing nodes that
  // are already linked. A path stops at the first identifier whose concept row has not yet
  // arrived. In the third case the first path ends at 138875005, and the later path adds 71388002
  // once its row is there. Concepts without a path give an empty tree.
  const std::vector<Row> rows = {
      {"three levels",
       {ConceptRow("138875005", "Root"), ConceptRow("71388002", "Procedure"), ConceptRow("15220000", "Lab"),
        "RDT|PATH|138875005|71388002|15220000"},
       "138875005(71388002(15220000))"},
      {"a second path adds a sibling",
       {ConceptRow("138875005", "Root"), ConceptRow("71388002", "Procedure"), ConceptRow("15220000", "Lab"),
        ConceptRow("387713003", "Surgical"), "RDT|PATH|138875005|71388002|15220000",
        "RDT|PATH|138875005|71388002|387713003"},
       "138875005(71388002(15220000,387713003))"},
      {"a path before its concepts",
       {ConceptRow("138875005", "Root"), "RDT|PATH|138875005|71388002|15220000", ConceptRow("71388002", "Procedure"),
        "RDT|PATH|138875005|71388002"},
       "138875005(71388002)"},
      {"no path", {ConceptRow("138875005", "Root")}, ""},
  };
  // Held in a std::function captured by reference because the lambda calls itself for the
  // children.
  std::function<std::string(ISMConcept*)> shape = [&](ISMConcept* c) {
    std::string text = c->GetConceptId();
    if (c->ChildCount() == 0) return text;
    text += "(";
    for (int32_t i = 0; i < c->ChildCount(); ++i) text += (i ? "," : "") + shape(c->GetChild(i).get());
    return text + ")";
  };
  for (const Row& row : rows) {
    Server().Script("BUILD_TREE_FOR_CONCEPT", "15220000", row.rows);
    // Cleared for each case, so that the warning looked for below can come only from the tree just
    // built.
    fakes::ClearJournal();
    Ref<ISMConceptList> tree = GetSMCache()->BuildTreeForConcept("15220000", true);
    EXPECT_EQ(tree->Count() ? shape(tree->GetItem(0).get()) : "", row.shape) << row.name;
    EXPECT_EQ(tree->DisplayString(true), "Root");
    const std::vector<std::string> journal = fakes::Journal();
    auto logged = [&](const std::string& start) {
      return std::any_of(journal.begin(), journal.end(), [&](const std::string& e) { return e.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(logged("Log 3 Return: MSH|")) << row.name;
    // Compares both ways: the warning must appear in the case with the early path and be absent
    // from the other three.
    EXPECT_EQ(logged("Log 2 Tree path without its concept: 71388002"), row.name == std::string("a path before its concepts"))
        << row.name;
  }
  EXPECT_EQ(Server().Count("BUILD_TREE_FOR_CONCEPT"), 4);  // never cached
  EXPECT_EQ(Server().Count("CHILDREN"), 0);                // tree nodes never ask
  EXPECT_EQ(GetSMCache()->ConceptCount(), 0);              // nor are they registered
}

TEST_F(SnomedConcepts, ConceptListsKeepOneEntryPerId) {
  Ref<TsmConceptList> list(new TsmConceptList);
  EXPECT_TRUE(list->isLeaf());
  EXPECT_EQ(list->GetNodeId(), "-1");
  Ref<TsmConcept> a = MakeConcept(ConceptRow("1", "a")), b = MakeConcept(ConceptRow("2", "b"));
  EXPECT_EQ(list->Add(a.get()), 0);
  EXPECT_EQ(list->Add(b.get()), 1);
  // The first object added stays: the new one with the same identifier is dropped and index 0
  // returned, so the term read below is still "a".
  EXPECT_EQ(list->Add(MakeConcept(ConceptRow("1", "a again")).get()), 0);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(0)->GetPreferredTerm(), "a");
  EXPECT_EQ(list->GetChild(1)->GetNodeId(), "2");
  EXPECT_TRUE(list->Remove("1"));
  EXPECT_FALSE(list->Remove("1"));
  // Removing an entry closes the gap, so an index obtained before a Remove may no longer fit: "2"
  // moves from 1 to 0.
  EXPECT_EQ(list->IndexOf("2"), 0);
  EXPECT_THROW(list->GetItem(1), EListError);
  Ref<TsmConceptList> captioned(new TsmConceptList("Results"));
  EXPECT_EQ(captioned->DisplayString(false), "Results");
}

// A small is-a hierarchy: heart structure > cardiac wall > myocardium, and
// an unrelated lung.
class SnomedCanonical : public SnomedConcepts {
 protected:
  // The base SetUp runs first, as the scripts defined here need the server it prepares.
  void SetUp() override {
    SnomedConcepts::SetUp();
    Define(kHeart, "Heart structure (body structure)", {});
    Define(kWall, "Cardiac wall", {kHeart});
    Define(kMyocardium, "Myocardium (body structure)", {kWall, kHeart});
    Define(kLung, "Lung", {});
  }
  // Scripts the two requests that subsumption and display texts depend on. ancestors must list the
  // full chain, not just the parent: myocardium names both the wall and the heart, because
  // PARENT_IDS is taken as the complete set.
  void Define(const std::string& id, const std::string& term, const std::vector<std::string>& ancestors) {
    Server().Script("CONCEPT_BY_ID", id, {ConceptRow(id, term + " (fsn)", "|||||" + term)});
    std::vector<std::string> rows;
    for (const std::string& a : ancestors) rows.push_back("RDT|" + a);
    Server().Script("PARENT_IDS", id, rows);
  }
  static Ref<IsmCanonicalItem> Item(TsmRelationShip r, const std::string& value) {
    return Ref<IsmCanonicalItem>(new TsmCanonicalItem(r, value));
  }
  static Ref<IsmCanonicalList> List(const std::vector<Ref<IsmCanonicalItem>>& items) {
    Ref<IsmCanonicalList> list(new TsmCanonicalList("form"));
    for (const auto& item : items) list->Add(item.get(), false);
    return list;
  }
  const std::string kHeart = "80891009", kWall = "1000011", kMyocardium = "74281007", kLung = "39607008";
};

TEST_F(SnomedCanonical, ItemsAreNamedFromTheVocabularyAndTheCache) {
  Server().Script("CONCEPT_BY_ID", "1000101", {ConceptRow("1000101", "x", "|||||Left (side) part")});
  Ref<IsmCanonicalItem> item = Item(rlFindingSite, "1000101");
  EXPECT_EQ(item->GetAttributeId(), "363698007");
  EXPECT_EQ(item->GetValueId(), "1000101");
  // Parentheses inside the term are dropped, so "Left (side) part" reads "Left side part" and the
  // pair that remains encloses the attribute and value identifiers.
  EXPECT_EQ(item->GetDisplayText(false), "Finding site : Left side part (363698007-1000101)");
  EXPECT_EQ(Supports<ISMTreeData>(item)->GetNodeId(), "1000101");
  EXPECT_TRUE(Supports<ISMTreeData>(item)->isLeaf());
  Ref<IsmCanonicalItem> direct = Item(rlProcedureSiteDirect, kHeart);
  EXPECT_EQ(direct->GetAttributeId(), "405813007");
  EXPECT_EQ(direct->GetRelationship(), rlProcedureSiteDirect);
  direct->SetValue(kLung);
  EXPECT_EQ(direct->GetValueId(), kLung);

  Ref<IsmCanonicalList> form = List({Item(rlFindingSite, kHeart)});
  TStringList lines;
  form->WriteTo(lines);
  // A heading, one line per item and a closing empty line: three lines for one item, two for an
  // empty form.
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0], "    Short Canonical Form for: form");
  EXPECT_EQ(lines[1], "    Finding site : Heart structure body structure (363698007-80891009)");
  EXPECT_EQ(lines[2], "");
  Ref<IsmCanonicalList> empty(new TsmCanonicalList("empty"));
  lines.Clear();
  empty->WriteTo(lines);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "    Short Canonical Form for: empty");
  EXPECT_EQ(lines[1], "");
}

TEST_F(SnomedCanonical, MergingKeepsTheMoreSpecificValue) {
  struct Row {
    const char* name;
    std::string existing, added;
    TsmRelationShip addedAttribute;
    int32_t result;
    std::vector<std::string> values;  // after the merge
  };
  // result is what Add returns when merging: the index of the item kept or replaced (0), the index
  // of one appended (1), or -1 when the form has no item with that attribute. In the last case
  // nothing is added, so merging never brings in a new attribute.
  const std::vector<Row> rows = {
      {"more specific replaces", kHeart, kMyocardium, rlFindingSite, 0, {kMyocardium}},
      {"more general keeps", kMyocardium, kHeart, rlFindingSite, 0, {kMyocardium}},
      {"unrelated appends", kHeart, kLung, rlFindingSite, 1, {kHeart, kLung}},
      {"missing attribute", kHeart, kLung, rlAssociatedMorphology, -1, {kHeart}},
  };
  for (const Row& row : rows) {
    Ref<IsmCanonicalList> form = List({Item(rlFindingSite, row.existing)});
    EXPECT_EQ(form->Add(Item(row.addedAttribute, row.added).get(), true), row.result) << row.name;
    std::vector<std::string> values;
    for (int32_t i = 0; i < form->Count(); ++i) values.push_back(form->GetItem(i)->GetValueId());
    EXPECT_EQ(values, row.values) << row.name;
  }
  Ref<IsmCanonicalList> form = List({Item(rlFindingSite, kHeart)});
  // Without merging the heart item is skipped as equal and the lung item appended, so 1 + 1 gives
  // 2.
  form->AddAll(List({Item(rlFindingSite, kHeart), Item(rlFindingSite, kLung)}).get(), false);
  EXPECT_EQ(form->Count(), 2);  // the equal item is not added again
}

TEST_F(SnomedCanonical, MatchingWithAndWithoutSubsumption) {
  auto site = [&](const std::string& v) { return Item(rlFindingSite, v); };
  EXPECT_TRUE(site(kMyocardium)->IsSubsumedBy(site(kHeart).get()));
  EXPECT_FALSE(site(kHeart)->IsSubsumedBy(site(kMyocardium).get()));
  EXPECT_TRUE(site(kHeart)->IsSubsumedBy(site(kHeart).get()));
  // Subsumption needs the same attribute on both sides; a more general value under another
  // attribute is not enough.
  EXPECT_FALSE(site(kMyocardium)->IsSubsumedBy(Item(rlAssociatedMorphology, kHeart).get()));
  EXPECT_FALSE(Item(rlIsA, kMyocardium)->IsSubsumedBy(Item(rlIsA, kHeart).get()));  // "Is a" never subsumes

  struct Row {
    const char* name;
    std::vector<std::string> mine, other;
    bool matchExact, matchSubsumed, containedExact, containedSubsumed;
  };
  // Matches needs equal lengths and, with subsumption, accepts either direction, so both the
  // specific and the general case match. IsContainedIn works one way: heart is contained in a list
  // holding myocardium, but not the reverse. Lengths may differ there, so {heart} is contained in
  // {heart, lung} although the two do not match.
  const std::vector<Row> rows = {
      {"equal", {kHeart}, {kHeart}, true, true, true, true},
      // Contained by subsumption: every item has a same-or-more-specific one in the other list.
      {"more specific", {kMyocardium}, {kHeart}, false, true, false, false},
      {"more general", {kHeart}, {kMyocardium}, false, true, false, true},
      {"unrelated", {kHeart}, {kLung}, false, false, false, false},
      {"different length", {kHeart}, {kHeart, kLung}, false, false, true, true},
  };
  for (const Row& row : rows) {
    std::vector<Ref<IsmCanonicalItem>> mine, other;
    for (const auto& v : row.mine) mine.push_back(site(v));
    for (const auto& v : row.other) other.push_back(site(v));
    Ref<IsmCanonicalList> a = List(mine), b = List(other);
    EXPECT_EQ(a->Matches(b.get(), false), row.matchExact) << row.name;
    EXPECT_EQ(a->Matches(b.get(), true), row.matchSubsumed) << row.name;
    EXPECT_EQ(a->IsContainedIn(b.get(), false), row.containedExact) << row.name;
    EXPECT_EQ(a->IsContainedIn(b.get(), true), row.containedSubsumed) << row.name;
  }
}

TEST_F(SnomedConcepts, ThreadsShareConceptsAndFills) {
  const std::string id = NewId(), a = NewId(), b = NewId();
  // The "Y" is the children flag; without it the concept would be a leaf and ChildCount would
  // answer 0 without asking.
  Server().Script("CONCEPT_BY_ID", id, {ConceptRow(id, "Shared", "|||Y")});
  Server().Script("CHILDREN", id, {ConceptRow(a, "a"), ConceptRow(b, "b")});
  Ref<ISMCache> cache = GetSMCache();
  // Sized before the threads start, so that each thread writes its own element and the vectors
  // never reallocate under them.
  std::vector<Ref<ISMConcept>> got(4);
  std::vector<int32_t> counts(4);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      got[t] = cache->GetConcept(id);
      counts[t] = got[t]->ChildCount();
    });
  // Releases the waiting threads together, to make their first GetConcept calls overlap as far as
  // possible.
  go = true;
  // The results may be read only after the joins, which order the threads' writes before the
  // checks below.
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(got[t].get(), cache->GetConcept(id).get()) << t;  // the first registered wins
    EXPECT_EQ(counts[t], 2) << t;
  }
  EXPECT_EQ(cache->GetConcept(id)->ChildCount(), 2);
  EXPECT_EQ(Server().Count("CHILDREN", id), 1);  // one fill of the shared concept
}

// Pumps the main-thread queue until done() or about five seconds have gone.
template <class F>
bool PumpUntil(F done) {
  // Up to 500 rounds of 10 milliseconds. done() is tested before each round, so a condition that
  // already holds costs no wait.
  for (int i = 0; i < 500 && !done(); ++i) ProcessMainThreadQueue(10);
  return done();
}

bool Journaled(const std::string& part) {
  for (const std::string& entry : fakes::Journal())
    if (entry.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(SnomedConcepts, BackgroundSearchesPostTheirCountOnceToTheMainThread) {
  const std::string a = NewId(), b = NewId();
  Server().Script("CONCEPT_SEARCH", "*", {ConceptRow(a, "Found first"), ConceptRow(b, "Found second")});
  Ref<ISMCache> cache = GetSMCache();
  std::vector<TPostedMessage> got;
  std::vector<bool> onMain;
  // The handler refers to got and onMain by reference, so the receiver must be released before
  // they go out of scope.
  const TWindowHandle window = AllocateReceiver([&](const TPostedMessage& m) {
    got.push_back(m);
    onMain.push_back(IsMainThread());
  });
  Ref<ISMQuery> query = cache->NewQuery();
  query->SetSearchText("background");
  ASSERT_TRUE(cache->RunQueryInBackground(query.get(), window));
  // Waits for both the message and the log entry, since seeing one does not show that the other
  // has arrived.
  ASSERT_TRUE(PumpUntil([&] { return !got.empty() && Journaled("LogInteger 3 Result count"); }));
  EXPECT_EQ(got[0].Msg, 8061u);
  // The message carries the number of results, not the list; the receiver gets the concepts by
  // running the same query, which memory then answers.
  EXPECT_EQ(got[0].Param, 2);
  EXPECT_FALSE(got[0].Object);
  EXPECT_TRUE(onMain[0]);
  EXPECT_TRUE(Journaled("LogInteger 3 Result count 2"));

  // The same search on another thread is answered from memory and posts nothing.
  int32_t again = -1;
  std::thread other([&] {
    Ref<ISMQuery> same = cache->NewQuery();
    same->SetSearchText("background");
    again = cache->RunQuery(same.get(), false)->Count();
  });
  other.join();
  EXPECT_EQ(again, 2);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 1);
  // Gives a stray second message time to arrive; without this the count below could pass too
  // early.
  ProcessMainThreadQueue(50);
  EXPECT_EQ(got.size(), 1u);

  // A refused search posts nothing: the pool logs the error instead.
  Server().Script("CONCEPT_SEARCH", "*", {}, "AE", "busy");
  Ref<ISMQuery> refused = cache->NewQuery();
  refused->SetSearchText("refused in the background");
  ASSERT_TRUE(cache->RunQueryInBackground(refused.get(), window));
  // A refusal in the background cannot raise in the caller: RunQueryInBackground has already
  // returned true, so the journal is where the failure shows.
  EXPECT_TRUE(PumpUntil([] { return Journaled("LogException") && Journaled("EHL7FailedMethod"); }));
  ProcessMainThreadQueue(50);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(Server().Count("CONCEPT_SEARCH"), 2);
  DeallocateReceiver(window);
}

}  // namespace
