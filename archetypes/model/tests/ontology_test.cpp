/*
 * Checks how an archetype's ontology manager allots codes to terms and bindings, looks up their
 * texts, and keeps the lists of languages and terminologies. Some tests start from an empty
 * ontology and add terms; others first build a dADL tree as a reader would and set it on the
 * archetype before asking for the manager. Results are read back through the manager or from the
 * tree itself, since the manager works on the tree the archetype holds.
 */
#include "archetypes/model/ontology.h"

#include <gtest/gtest.h>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"

namespace {

// owner is a plain pointer taken from archetype, so archetype must stay the first member.
struct OntologyFixture : ::testing::Test {
  Ref<TEHRArchetype> archetype{new TEHRArchetype("openEHR-EHR-OBSERVATION.test.v1")};
  IInterface* owner = static_cast<IArchetype*>(archetype.get());

  Ref<IOntologyManager> Manager() {
    Ref<IOntologyManager> manager;
    archetype->GetOntologyManager(manager);
    return manager;
  }
  // The local reference ends with this call, but the returned pointer stays valid because the
  // archetype holds the tree. It must not be kept across a SetOntology.
  TdADL* Ontology() {
    Ref<IdADL> ontology;
    archetype->GetOntology(ontology);
    return static_cast<TdADL*>(ontology->GetInstance());
  }
  std::string OntologyText() {
    TStringBuffer buffer(0, 1024);
    Ontology()->WriteADL(buffer, 0, "1.2");
    return buffer.GetText();
  }
  // Passes all the terms as one list, which gets one code. The fields are language or terminology,
  // text, description, and whether the item is a binding.
  static std::string AddTerms(IOntologyManager* manager,
                              std::initializer_list<std::tuple<const char*, const char*, const char*, bool>> terms) {
    Ref<ITermList> list(new TTermList);
    for (const auto& [where, text, description, binding] : terms) list->Add(where, text, description, binding);
    // Starts with a text that is no code, so a manager that failed to set the result would be
    // noticed.
    std::string code = "left over";
    manager->AddTerms(list, code);
    return code;
  }
  TdADLNode* Node(const std::string& name, const std::string& key) {
    return new TdADLNode(owner, std::make_unique<TdADLNodeName>(name, key, kNodeNamePlain));
  }
  TdADLLeaf* Leaf(const std::string& name, const std::string& value) {
    return new TdADLLeaf(owner, name, "", value, kDataText);
  }
  // section(language) = <items(code) = <text = <..> description = <..>>> in the 1.1 form.
  void AddReadTerm(TdADL* ontology, const char* section, const char* language, const char* code, const char* text) {
    // In this form the section name and the language share one node, as in term_definitions("en"),
    // where the 1.2 form nests a keyed node inside the section.
    TdADLNode* group = Node(section, language);
    TdADLNode* entry = Node("items", code);
    entry->AddChild(Ref<IdADLStatement>(Leaf("text", text)));
    // The description is derived from the text: "Systolic" gets "Systolic described", which is
    // what the lookup rows expect.
    entry->AddChild(Ref<IdADLStatement>(Leaf("description", std::string(text) + " described")));
    group->AddChild(Ref<IdADLStatement>(entry));
    ontology->AddStatement(Ref<IdADLStatement>(group));
  }
};

TEST_F(OntologyFixture, FirstTermsOnAnEmptyOntology) {
  Ref<IOntologyManager> manager = Manager();
  // Both items belong to one list, so the term and its SNOMED-CT binding are filed under the same
  // code, at0000.
  EXPECT_EQ(AddTerms(manager.get(), {{"en", "Blood pressure", "Arterial pressure", false},
                                     {"SNOMED-CT", "[SNOMED-CT::75367002]", "", true}}),
            "at0000");
  manager->RefreshAvailableLists();
  // A term is a node holding text and description, while a binding is a single leaf whose key is
  // the code and whose value is the bracketed reference.
  EXPECT_EQ(OntologyText(),
            "primary_language = <\"en\">\r\n"
            "languages_available = <\"en\", ...>\r\n"
            "terminologies_available = <\"SNOMED-CT\">\r\n"
            "term_definitions =\r\n<\r\n"
            "  [\"en\"] =\r\n  <\r\n"
            "    items =\r\n    <\r\n"
            "      [\"at0000\"] =\r\n      <\r\n"
            "        text = <\"Blood pressure\">\r\n"
            "        description = <\"Arterial pressure\">\r\n"
            "      >\r\n"
            "    >\r\n"
            "  >\r\n"
            ">\r\n"
            "term_binding =\r\n<\r\n"
            "  [\"SNOMED-CT\"] =\r\n  <\r\n"
            "    items =\r\n    <\r\n"
            "      [\"at0000\"] = <[SNOMED-CT::75367002]>\r\n"
            "    >\r\n"
            "  >\r\n"
            ">\r\n");

  std::string text;
  manager->GetText("at0000", "en", text);
  EXPECT_EQ(text, "Blood pressure");
  manager->GetDescription("at0000", "en", text);
  EXPECT_EQ(text, "Arterial pressure");
  manager->GetBinding("at0000", "SNOMED-CT", text);
  // The lookup strips the brackets and the terminology prefix: [SNOMED-CT::75367002] gives
  // 75367002.
  EXPECT_EQ(text, "75367002");
  // text still holds the previous answer, so this also shows that a lookup without a result clears
  // it.
  manager->GetBinding("at0000", "", text);
  EXPECT_EQ(text, "");
  manager->GetText("at0000", "de", text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(manager->Terminologies().Text(), "SNOMED-CT\r\n");
}

TEST_F(OntologyFixture, ReusedTextsAndBindingsShareTheirCode) {
  Ref<IOntologyManager> manager = Manager();
  ASSERT_EQ(AddTerms(manager.get(), {{"en", "Pulse", "", false}, {"LOINC", "[LOINC::8867-4]", "", true}}), "at0000");
  const std::string before = OntologyText();
  // Any case of a known text, or a known binding, finds the code and adds nothing.
  EXPECT_EQ(AddTerms(manager.get(), {{"en", "PULSE", "other", false}}), "at0000");
  EXPECT_EQ(AddTerms(manager.get(), {{"LOINC", "[LOINC::8867-4]", "", true}}), "at0000");
  // Comparing the whole text proves that nothing was written; even the differing description
  // "other" was dropped.
  EXPECT_EQ(OntologyText(), before);
  // A binding differing in case is a new one.
  EXPECT_EQ(AddTerms(manager.get(), {{"LOINC", "[loinc::8867-4]", "", true}}), "at0001");
  // The first item that finds or needs a code decides it for the list.
  EXPECT_EQ(AddTerms(manager.get(), {{"en", "Heart rate", "", false}, {"en", "pulse", "", false}}), "at0002");
  // "pulse" comes first and finds at0000, so the new German text is filed under at0000 as well. In
  // the call before, "Heart rate" came first and was new, which gave the whole list at0002.
  EXPECT_EQ(AddTerms(manager.get(), {{"en", "pulse", "", false}, {"de", "Herzfrequenz", "", false}}), "at0000");
  std::string text;
  manager->GetText("at0000", "de", text);
  EXPECT_EQ(text, "Herzfrequenz");
}

// Codes are counted per archetype and not per process: the second one starts at at0000 as well,
// then goes on to at0001 by itself.
TEST_F(OntologyFixture, TwoManagersBothStartAtTheFirstCode) {
  Ref<TEHRArchetype> other(new TEHRArchetype("other"));
  Ref<IOntologyManager> second;
  other->GetOntologyManager(second);
  EXPECT_EQ(AddTerms(Manager().get(), {{"en", "One", "", false}}), "at0000");
  EXPECT_EQ(AddTerms(second.get(), {{"en", "Two", "", false}}), "at0000");
  EXPECT_EQ(AddTerms(second.get(), {{"en", "Three", "", false}}), "at0001");
}

TEST_F(OntologyFixture, ReadArchetypeCodesAreLookedUpAndNotReused) {
  // As the 1.1 grammar reads them: term_definitions("en") among the statements.
  auto* ontology = new TdADL(owner);
  archetype->SetOntology(Ref<IdADL>(ontology));
  // The lookups below depend on this matching the shape of the tree that AddReadTerm builds.
  archetype->SetReadGrammar("1.1");
  AddReadTerm(ontology, "term_definitions", "en", "at0000", "Systolic");
  AddReadTerm(ontology, "term_definitions", "de", "at0003", "Diastolisch");
  AddReadTerm(ontology, "constraint_definitions", "en", "ac0001", "Any cuff");

  Ref<IOntologyManager> manager = Manager();
  struct Row {
    const char* code;
    const char* language;
    const char* text;
    const char* description;
  };
  // Languages match in any case and codes do not: "EN" finds the term, "AT0000" finds nothing.
  // at0003 exists in German only, so asking for it in English gives empty texts and does not fall
  // back to the other language.
  const Row rows[] = {
      {"at0000", "en", "Systolic", "Systolic described"},
      {"at0000", "EN", "Systolic", "Systolic described"},
      {"AT0000", "en", "", ""},  // not "at": a constraint code
      {"at0003", "de", "Diastolisch", "Diastolisch described"},
      {"ac0001", "en", "Any cuff", "Any cuff described"},
      {"at0003", "en", "", ""},
      {"at0009", "en", "", ""},
  };
  for (const Row& row : rows) {
    std::string text, description;
    manager->GetText(row.code, row.language, text);
    manager->GetDescription(row.code, row.language, description);
    EXPECT_EQ(text, row.text) << row.code << " " << row.language;
    EXPECT_EQ(description, row.description) << row.code << " " << row.language;
  }
  // Counting goes on from the highest at code in any language. That is at0003 from the German
  // section, so the next is at0004, although at0001 and at0002 are unused. The constraint code
  // ac0001 plays no part.
  EXPECT_EQ(AddTerms(manager.get(), {{"en", "Mean", "", false}}), "at0004");
}

TEST_F(OntologyFixture, BindingTextsAndTerminologyLists) {
  auto* ontology = new TdADL(owner);
  archetype->SetOntology(Ref<IdADL>(ontology));
  ontology->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "languages_available", "", "", kDataStringList)));
  TdADLNode* binding = Node("term_binding", "");
  // Builds terminology, items and leaf, one inside the other. The first value has no "::" part,
  // which shows that a reference without a prefix is returned whole, less its brackets.
  for (const auto& [terminology, value] : {std::pair{"local", "[abc]"}, std::pair{"ICD10", "[ICD10::I10]"}}) {
    TdADLNode* group = Node("term_binding", terminology);
    TdADLNode* items = Node("items", "");
    items->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "items", "at0001", value, kDataTermReference)));
    group->AddChild(Ref<IdADLStatement>(items));
    binding->AddChild(Ref<IdADLStatement>(group));
  }
  ontology->AddStatement(Ref<IdADLStatement>(binding));
  Ref<IOntologyManager> manager = Manager();
  std::string text;
  manager->GetBinding("at0001", "local", text);
  EXPECT_EQ(text, "abc");
  manager->GetBinding("at0001", "ICD10", text);
  EXPECT_EQ(text, "I10");
  manager->GetBinding("at0002", "ICD10", text);
  EXPECT_EQ(text, "");

  TStringList terminologies;
  // Present beforehand to show that GetTerminologies appends to the caller's list and does not
  // clear it.
  terminologies.Add("first");
  manager->GetTerminologies(terminologies);
  EXPECT_EQ(terminologies.CommaText(), "first,local,ICD10");
  // This call fills the manager's kept list, which fixes what the later check on it sees.
  EXPECT_EQ(manager->Terminologies().CommaText(), "local,ICD10");

  // Only the lists that exist are rewritten.
  manager->RefreshAvailableLists();
  Ref<IdADLStatement> languages;
  ASSERT_TRUE(ontology->FindPath("languages_available", "", languages));
  languages->GetValueText(text);
  // The tree has bindings but no term texts, so no language is found and the list shrinks to its
  // "..." mark.
  EXPECT_EQ(text, "...");
  EXPECT_EQ(ontology->IndexOf("terminologies_available", ""), -1);

  // Filled once: a later binding does not show in the kept list.
  AddTerms(manager.get(), {{"SNOMED-CT", "[SNOMED-CT::1]", "", true}});
  EXPECT_EQ(manager->Terminologies().CommaText(), "local,ICD10");
  // This time the list exists, since adding the binding created it. It is rewritten from the tree
  // and not from the kept list, so SNOMED-CT appears here although Terminologies() still lacks it.
  manager->RefreshAvailableLists();
  ASSERT_TRUE(ontology->FindPath("terminologies_available", "", languages));
  languages->GetValueText(text);
  EXPECT_EQ(text, "\"local\", \"ICD10\", \"SNOMED-CT\"");
}

TEST_F(OntologyFixture, DefinitionsFromStrings) {
  Ref<IOntologyManager> manager = Manager();
  TStringList entries;
  // Entries have the form section(language)=text. Those passed together share one code, as in
  // AddTerms.
  entries.Add("term_definitions(en)=Pulse");
  entries.Add("term_definitions(de)=Puls");
  std::string code;
  manager->AddDefinitionsFromStrings(entries, code);
  EXPECT_EQ(code, "at0000");
  TStringList again;
  again.Add("term_definitions(en)=pulse");
  // The language may be left out. "pulse" before it finds at0000 whatever its case, so this entry
  // is filed under that code too.
  again.Add("notes=Without language");
  manager->AddDefinitionsFromStrings(again, code);
  EXPECT_EQ(code, "at0000");
  // No header leaves: only the sections named.
  EXPECT_EQ(Ontology()->IndexOf("primary_language", ""), -1);
  std::string text;
  manager->GetText("at0000", "de", text);
  EXPECT_EQ(text, "Puls");
  Ref<IdADLStatement> items, entry;
  manager->GetItemsNode("notes", "", items);
  // One entry is expected, keyed with the shared code. ASSERT stops the test before GetChild could
  // ask for a child that is not there.
  ASSERT_EQ(items->ChildCount(), 1);
  items->GetChild(0, entry);
  entry->GetKey(text);
  EXPECT_EQ(text, "at0000");
  // The same items node is handed out again, not a second one.
  Ref<IdADLStatement> same;
  manager->GetItemsNode("notes", "", same);
  // Compares the objects and not their content, since a second, equal node would split the entries
  // of the section.
  EXPECT_EQ(same.get(), items.get());
}

}  // namespace
