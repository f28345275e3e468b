/*
 * Checks an archetype from the outside: the ADL text it writes, the rows it shows as a tree, how
 * long its parts keep it alive, and how it finds other archetypes. Several tests start from
 * FullArchetype, which fills the sections through setters and lets the ontology manager supply the
 * first code. Two small fixtures answer for the definition and the repository, with most of their
 * methods returning nothing. The repository test goes through the shared registrar, so it clears
 * the cache around its lookups.
 */
#include "archetypes/model/archetype.h"

#include <gtest/gtest.h>

#include "archetypes/model/adltext.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/ontology.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"

namespace {

// A definition standing in for the cADL tree: one line naming the concept's
// text, which shows the archetype hands it its ontology manager.
class TFixtureDefinition : public Implements<TADLPart, IcADL, ITreeItem> {
 public:
  using Implements::Implements;
  // The reference count test casts this result back to the fixture's class, so it must be the
  // object itself.
  TADLPart* GetInstance() override { return this; }
  int32_t AddStatement(const Ref<IcADLStatement>&) override { return 0; }
  void WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) override {
    std::string text;
    // The code is fixed. It works because the first code given out in an empty ontology is at0000;
    // had the text not been found, the line would end after the dashes.
    ontology->GetText("at0000", "en", text);
    WriteIndent(buffer, indent);
    buffer.AppendLine("OBSERVATION[at0000] matches {*}   -- " + text);
  }
  int32_t Count() override { return 0; }
  void GetStatement(int32_t, Ref<IcADLStatement>& statement) override { statement = nullptr; }
  void FindByPath(const std::string&, Ref<IcADLStatement>& statement) override { statement = nullptr; }
  int32_t GetChildCount() override { return 0; }
  // Column -1 asks for the whole row and 0 for its first cell; with no value to show, both are the
  // same word.
  void GetText(int32_t column, std::string& text) override { text = column <= 0 ? "Definition" : ""; }
  void GetHint(std::string& text) override { text.clear(); }
  void GetDescription(std::string& text) override { text.clear(); }
  void GetChild(int32_t, Ref<ITreeItem>& child) override { child = nullptr; }
  // The tree test expects 6 in the Definition row, so the two must change together.
  int32_t GetImageIndex() override { return 6; }
};

// Builds every section the way a reader does, through the setters.
Ref<TEHRArchetype> FullArchetype() {
  Ref<TEHRArchetype> archetype(new TEHRArchetype("openEHR-EHR-OBSERVATION.bp.v1"));
  // The parts created below all get the archetype as their controller, which is why references to
  // them count on it.
  IInterface* owner = static_cast<IArchetype*>(archetype.get());
  archetype->SetSpecialise("openEHR-EHR-OBSERVATION.pressure.v1");
  // The underscore is needed, as concept is a keyword from C++20 on.
  auto* concept_ = new TReferenceList(owner);
  concept_->Add("at0000");
  archetype->SetConcept(Ref<IReferenceList>(concept_));
  auto* description = new TdADL(owner);
  description->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "lifecycle_state", "", "Draft", kDataText)));
  archetype->SetDescription(Ref<IdADL>(description));
  archetype->SetDefinition(Ref<IcADL>(new TFixtureDefinition(owner)));
  auto* language = new TdADL(owner);
  language->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "original_language", "", "en", kDataText)));
  archetype->SetLanguage(Ref<IdADL>(language));
  Ref<IOntologyManager> manager;
  // No ontology was set, so asking for the manager creates an empty one.
  archetype->GetOntologyManager(manager);
  Ref<ITermList> terms(new TTermList);
  terms->Add("en", "Blood pressure", "", false);
  std::string code;
  // The concept above already names at0000 before any code exists. The two agree because this is
  // the first term added to an empty ontology; a term added earlier would take that code.
  manager->AddTerms(terms, code);
  return archetype;
}

TEST(Archetype, WritesItsSectionsInOrder) {
  Ref<TEHRArchetype> archetype = FullArchetype();
  std::string text;
  archetype->AsADL("1.2", text);
  // The language section was set but has no place in this text. The available lists are empty,
  // since nothing here calls RefreshAvailableLists, and the empty description is still written as
  // an empty string.
  EXPECT_EQ(text,
            "archetype\r\n  openEHR-EHR-OBSERVATION.bp.v1\r\n"
            "specialize\r\n  openEHR-EHR-OBSERVATION.pressure.v1\r\n"
            "concept\r\n  [at0000]\r\n"
            "description\r\n  lifecycle_state = <\"Draft\">\r\n"
            "definition\r\n  OBSERVATION[at0000] matches {*}   -- Blood pressure\r\n"
            "ontology\r\n"
            "  primary_language = <\"en\">\r\n"
            "  languages_available = <>\r\n"
            "  terminologies_available = <>\r\n"
            "  term_definitions =\r\n  <\r\n"
            "    [\"en\"] =\r\n    <\r\n"
            "      items =\r\n      <\r\n"
            "        [\"at0000\"] =\r\n        <\r\n"
            "          text = <\"Blood pressure\">\r\n"
            "          description = <\"\">\r\n"
            "        >\r\n"
            "      >\r\n"
            "    >\r\n"
            "  >\r\n");
  // For this archetype the version makes no difference, whether older, empty or unknown.
  for (const char* version : {"1.1", "", "2.0"}) {
    std::string again;
    archetype->AsADL(version, again);
    EXPECT_EQ(again, text) << version;
  }
  // Built through setters, the archetype is held by its caller alone.
  EXPECT_EQ(archetype->GetRefCount(), 1);
}

TEST(Archetype, AbsentSectionsKeepTheirKeywordLines) {
  Ref<IArchetype> archetype(new TEHRArchetype("bare"));
  std::string text;
  archetype->AsADL("1.2", text);
  // Neither specialize nor language gets a line when absent. A missing concept leaves its keyword
  // and a line holding just the indent.
  EXPECT_EQ(text, "archetype\r\n  bare\r\nconcept\r\n  \r\ndescription\r\ndefinition\r\nontology\r\n");
  Ref<IdADL> ontology;
  archetype->GetOntology(ontology);
  // Writing the text must not create an ontology as a side effect.
  EXPECT_FALSE(ontology);
  // The manager makes an empty ontology, which is then written (empty).
  Ref<IOntologyManager> manager;
  archetype->GetOntologyManager(manager);
  archetype->GetOntology(ontology);
  EXPECT_TRUE(ontology);
  archetype->AsADL("1.2", text);
  // The text is the same as before, because an ontology fresh from the manager has no statements;
  // the leading leaves come with the first AddTerms.
  EXPECT_EQ(text, "archetype\r\n  bare\r\nconcept\r\n  \r\ndescription\r\ndefinition\r\nontology\r\n");
}

TEST(Archetype, ReferenceListTexts) {
  Ref<IArchetype> archetype(new TEHRArchetype("x"));
  struct Row {
    const char* ns;
    std::vector<std::string> codes;
    const char* adl;
    const char* plain;  // AsText of "old"
  };
  // With a namespace AsText replaces the text it is given; without one it appends, so "old"
  // survives in those rows. The ADL form is empty just when both namespace and codes are, and
  // repeated codes are kept.
  const Row rows[] = {
      {"", {}, "", "old"},
      {"", {"at0000"}, "[at0000]", "oldat0000"},
      {"local", {"at0001", "at0002"}, "[local::at0001, at0002]", "local::at0001, at0002"},
      {"local", {}, "[local::]", "local::"},
      {"", {"at0001", "at0001"}, "[at0001, at0001]", "oldat0001, at0001"},
  };
  for (const Row& row : rows) {
    Ref<IReferenceList> list(new TReferenceList(static_cast<IArchetype*>(archetype.get())));
    list->SetNamespace(row.ns);
    for (const std::string& code : row.codes) list->Add(code);
    TStringBuffer buffer(0, 64);
    list->WriteADL(buffer);
    EXPECT_EQ(buffer.GetText(), row.adl);
    std::string plain = "old";
    list->AsText(plain);
    EXPECT_EQ(plain, row.plain);
    EXPECT_EQ(list->Count(), static_cast<int32_t>(row.codes.size()));
    // Each round replaces the concept, so after the loop the archetype holds the list of the last
    // row.
    archetype->SetConcept(list);
  }
  Ref<IReferenceList> list;
  archetype->GetConcept(list);
  // That last list has two codes at indexes 0 and 1, so 1 can be overwritten and 2 must throw.
  list->Put(1, "at0009");
  std::string code;
  list->Get(1, code);
  EXPECT_EQ(code, "at0009");
  EXPECT_THROW(list->Get(2, code), Exception);
}

TEST(Archetype, TreeRowsAndImages) {
  Ref<TEHRArchetype> archetype = FullArchetype();
  // The tree side is a separate interface of the same object and has to be asked for.
  Ref<ITreeItem> root = Supports<ITreeItem>(Ref<IArchetype>(archetype.get()));
  std::string text;
  // Column -1 gives the full row, 0 the label and 1 the value; columns beyond that are empty.
  const std::pair<int32_t, const char*> rows[] = {
      {-1, "Archetype : openEHR-EHR-OBSERVATION.bp.v1"}, {0, "Archetype"}, {1, "openEHR-EHR-OBSERVATION.bp.v1"}, {2, ""}};
  for (const auto& [column, expected] : rows) {
    root->GetText(column, text);
    EXPECT_EQ(text, expected);
  }
  EXPECT_EQ(root->GetImageIndex(), 0);
  // An ASSERT, because the loop below relies on there being six children.
  ASSERT_EQ(root->GetChildCount(), 6);
  struct Child {
    const char* row;
    const char* first;
    const char* description;
    int32_t image;
  };
  // The order is that of the child indexes 0 to 5. The two simple sections share image 1, the dADL
  // parts use 5 and the definition brings its own 6.
  const Child children[] = {
      {"Specialise : ", "Specialise", "Specialise Section", 1},
      {"Concept : at0000", "Concept", "Concept Section", 1},
      {"Description", "Description", "", 5},
      {"Language", "Language", "", 5},
      {"Definition", "Definition", "", 6},
      {"Ontology", "Ontology", "", 5},
  };
  for (int32_t i = 0; i < 6; ++i) {
    Ref<ITreeItem> child;
    root->GetChild(i, child);
    ASSERT_TRUE(child) << i;
    child->GetText(-1, text);
    EXPECT_EQ(text, children[i].row);
    child->GetText(0, text);
    EXPECT_EQ(text, children[i].first);
    child->GetDescription(text);
    EXPECT_EQ(text, children[i].description);
    child->GetHint(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(child->GetImageIndex(), children[i].image);
  }
  Ref<ITreeItem> concept_;
  root->GetChild(1, concept_);
  concept_->GetText(1, text);
  EXPECT_EQ(text, "at0000");
  Ref<ITreeItem> none;
  // Both ends of the range are tried: 6 is the first index past the end and -1 the last one before
  // the start.
  EXPECT_THROW(root->GetChild(6, none), Exception);
  EXPECT_THROW(root->GetChild(-1, none), Exception);
  // EXPECT_THROW checks the type alone, so the message is compared here.
  try {
    root->GetChild(7, none);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown Tree Item");
  }
}

TEST(Archetype, TheFirstTreeRequestMakesAnEmptyLanguage) {
  Ref<IArchetype> archetype(new TEHRArchetype("x"));
  Ref<ITreeItem> root = Supports<ITreeItem>(archetype);
  Ref<ITreeItem> child;
  // Index 2 is the description. A section that is absent comes back as null and does not throw,
  // unlike an index out of range.
  root->GetChild(2, child);
  EXPECT_FALSE(child);  // no description
  root->GetChild(3, child);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetChildCount(), 0);
  Ref<IdADL> language;
  archetype->GetLanguage(language);
  // The row must be the archetype's own language part and not a passing copy. Both sides are
  // compared as ITreeItem, since different interfaces of one object need not share an address.
  EXPECT_EQ(Supports<ITreeItem>(language).get(), child.get());
  // The definition and the ontology are not created on request, so their rows stay null.
  for (int32_t index : {4, 5}) {
    root->GetChild(index, child);
    EXPECT_FALSE(child) << index;
  }
}

TEST(Archetype, PartsCountOnTheirArchetype) {
  Ref<TEHRArchetype> archetype = FullArchetype();
  Ref<IdADL> description, language, ontology;
  Ref<IReferenceList> concept_;
  Ref<IcADL> definition;
  Ref<IOntologyManager> manager;
  archetype->GetDescription(description);
  archetype->GetLanguage(language);
  archetype->GetOntology(ontology);
  archetype->GetConcept(concept_);
  archetype->GetDefinition(definition);
  archetype->GetOntologyManager(manager);
  // One reference from the archetype variable and one from each of the six parts fetched above, as
  // a part passes its counting on to its controller.
  EXPECT_EQ(archetype->GetRefCount(), 7);
  // Every part answers its own object.
  EXPECT_NE(dynamic_cast<TdADL*>(description->GetInstance()), nullptr);
  // Both are TdADL objects, so this shows the sections are not mixed up.
  EXPECT_NE(description->GetInstance(), language->GetInstance());
  EXPECT_NE(dynamic_cast<TReferenceList*>(concept_->GetInstance()), nullptr);
  EXPECT_NE(dynamic_cast<TFixtureDefinition*>(definition->GetInstance()), nullptr);
  Ref<IdADLStatement> statement;
  description->GetStatement(0, statement);
  EXPECT_NE(dynamic_cast<TdADLLeaf*>(statement->GetInstance()), nullptr);

  // A part alone keeps the whole archetype alive.
  archetype = nullptr;
  // One by one the references are dropped until description is the last one holding the archetype.
  language = ontology = nullptr;
  concept_ = nullptr;
  definition = nullptr;
  manager = nullptr;
  statement = nullptr;
  std::string value;
  Ref<IdADLStatement> leaf;
  // A new statement is fetched after the releases; if the description did not keep the archetype
  // alive, this would read freed memory.
  description->GetStatement(0, leaf);
  leaf->GetValueText(value);
  EXPECT_EQ(value, "Draft");
}

// A repository that knows a single id. Find does the work; the other methods give empty answers so
// that the interface is complete.
class TFixtureRepository : public Implements<TebInterfacedObject, IADLManager> {
 public:
  TADLrecord* GetRecord(int32_t) override { return nullptr; }
  int32_t Add(const Ref<IArchetype>&, const std::string&) override { return -1; }
  bool Find(const std::string& id, Ref<IArchetype>& archetype) override {
    // The result is cleared first, so an unknown id returns null and false whatever the caller
    // passed in.
    archetype = nullptr;
    if (id == "known") archetype = new TEHRArchetype("known");
    return archetype != nullptr;
  }
  void Clear() override {}
  int32_t Count() override { return 0; }
  void Delete(int32_t) override {}
  int32_t GetCapacity() override { return 20; }
  int32_t IndexOf(const std::string&) override { return -1; }
  void LoadFile(const std::string&, Ref<IArchetype>& archetype) override { archetype = nullptr; }
  int32_t ReadFolder(const std::string&, TStringList&) override { return 0; }
  void SetCapacity(int32_t) override {}
};

TEST(Archetype, FindArchetypeGoesThroughTheRepository) {
  Ref<IArchetype> archetype(new TEHRArchetype("child"));
  // Starts from a stale archetype to prove that a failed search clears the result. Returns the
  // error's message, or "found" if nothing was thrown; an exception of an unrelated type would
  // escape and fail the test.
  auto notLocated = [&](const std::string& name) {
    Ref<IArchetype> found(new TEHRArchetype("stale"));
    try {
      archetype->FindArchetype(name, found);
    } catch (const EADLNotAvailableError& e) {
      EXPECT_FALSE(found);
      return std::string(e.what());
    }
    return std::string("found");
  };
  Registrar()->ClearCache();
  // With no repository from this test registered yet, even "known" fails, and with the same
  // message as an id the repository lacks.
  EXPECT_EQ(notLocated("known"), "The Archetype \"known\" could not be located");

  RegisterClass<TFixtureRepository>();
  // The class is registered first, and the service then refers to it by name.
  Registrar()->RegisterService("IADLManager", "TFixtureRepository", "ANY", kindInterfacedObject);
  // Cleared again, so the next search does not depend on what the failed one may have left in the
  // cache.
  Registrar()->ClearCache();
  Ref<IArchetype> found;
  archetype->FindArchetype("known", found);
  ASSERT_TRUE(found);
  std::string id;
  found->GetArchetypeId(id);
  EXPECT_EQ(id, "known");
  EXPECT_EQ(notLocated("missing"), "The Archetype \"missing\" could not be located");
  // Leaves no cached repository behind for later tests. The registration itself is not undone.
  Registrar()->ClearCache();
}

}  // namespace
