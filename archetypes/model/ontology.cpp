/*
 * Edits and searches an ontology kept as a tree of dADL statements, laid out as section, then
 * language or terminology, then items, then code. Adding walks down that path and creates what is
 * absent; looking up walks the same path and creates nothing. The code string passed along ties a
 * call together: the first term that finds or makes a code fixes it, and later terms are stored
 * under that code. The next code number and the terminology list are worked out once and then
 * kept.
 */
#include "archetypes/model/ontology.h"

#include <cstdio>

#include "archetypes/model/dadl.h"
#include "platform/sysutils.h"

// ---- TTermList ----------------------------------------------------------

TTermItem* TTermList::GetItem(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index].get();
}

// The returned pointer stays good while the list grows, since each item is allocated on its own;
// Clear ends it.
TTermItem* TTermList::Add(const std::string& languageOrTerminology, const std::string& text,
                          const std::string& description, bool isBinding) {
  items_.push_back(std::make_unique<TTermItem>(languageOrTerminology, text, description, isBinding));
  return items_.back().get();
}

// ---- TOntologyManager ---------------------------------------------------

namespace {
constexpr const char* kDefinitions = "term_definitions";
constexpr const char* kBindings = "term_binding";

// The statement behind an interface the tree handed out.
TdADLStatement* Object(const Ref<IdADLStatement>& statement) {
  // The cast is unchecked: the statement must be non-null and its instance a TdADLStatement.
  return static_cast<TdADLStatement*>(statement->GetInstance());
}

// The number of "atNNNN" (a specialised "atNNNN.M" counts by NNNN); -1 for other texts.
int32_t AtCodeNumber(const std::string& key) {
  if (key.size() < 3 || (key[0] != 'a' && key[0] != 'A') || (key[1] != 't' && key[1] != 'T')) return -1;
  int64_t n = 0;
  size_t i = 2;
  for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
    n = n * 10 + (key[i] - '0');
    // Testing after each digit keeps n small however long the text is. The largest number let
    // through is INT32_MAX - 1, so the caller can add one without overflow.
    if (n > INT32_MAX - 1) return -1;
  }
  // There must be at least one digit, and just a dot may follow the digits: "at0004.1" gives 4,
  // "at12x" and "at.1" give -1.
  if (i == 2 || (i < key.size() && key[i] != '.')) return -1;
  return static_cast<int32_t>(n);
}
}  // namespace

TOntologyManager::TOntologyManager(IInterface* controller, TdADL* ontology)
    : Implements(controller), ontology_(ontology) {}

int32_t TOntologyManager::HighestCodePresent() {
  // An explicit stack: an ontology read from a file is walked without recursion.
  int32_t highest = -1;
  // Statements are visited in no useful order, which does not matter for a maximum. Keys at all
  // depths are tested, bindings included. With no at-code in the tree the result stays -1, so
  // numbering starts at 0.
  std::vector<TdADLStatement*> pending;
  for (int32_t i = 0; i < ontology_->Count(); ++i) pending.push_back(ontology_->Statement(i));
  while (!pending.empty()) {
    TdADLStatement* statement = pending.back();
    pending.pop_back();
    highest = std::max(highest, AtCodeNumber(statement->NodeName().GetKey()));
    if (auto* node = dynamic_cast<TdADLNode*>(statement))
      for (int32_t i = 0; i < node->ChildCount(); ++i) pending.push_back(node->Child(i));
  }
  return highest;
}

std::string TOntologyManager::NewCode() {
  // The tree is scanned on the first call alone; from then on the counter decides. With "at0004.1"
  // as the highest key, the first new code is at0005.
  if (!nextCodeKnown_) {
    nextCode_ = std::max(nextCode_, HighestCodePresent() + 1);
    nextCodeKnown_ = true;
  }
  char text[16];
  // The width is a minimum: 7 gives at0007 and 12345 gives at12345. The buffer has room for "at",
  // ten digits and the terminator.
  std::snprintf(text, sizeof text, "at%04d", nextCode_++);
  return text;
}

// Returns the items node under section and key, making each missing level on the way, so the
// result is never null. The pointer is borrowed from the tree.
TdADLNode* TOntologyManager::ItemsNode(const std::string& section, const std::string& key) {
  IInterface* owner = Controller();
  auto newNode = [owner](const std::string& name, const std::string& nodeKey) {
    return new TdADLNode(owner, std::make_unique<TdADLNodeName>(name, nodeKey, kNodeNamePlain));
  };
  TdADLNode* sectionNode = nullptr;
  int32_t at = ontology_->IndexOf(section, "");
  if (at >= 0) sectionNode = dynamic_cast<TdADLNode*>(ontology_->Statement(at));
  if (!sectionNode) {
    sectionNode = newNode(section, "");
    ontology_->AddStatement(Ref<IdADLStatement>(sectionNode));
  }
  TdADLNode* keyNode = nullptr;
  // The middle level repeats its section's name and differs by its key: term_definitions holds
  // term_definitions["en"], which holds items.
  at = sectionNode->IndexOf(section, key);
  if (at >= 0) keyNode = dynamic_cast<TdADLNode*>(sectionNode->Child(at));
  if (!keyNode) {
    keyNode = newNode(section, key);
    sectionNode->AddChild(Ref<IdADLStatement>(keyNode));
  }
  TdADLNode* items = nullptr;
  at = keyNode->IndexOf("items", "");
  if (at >= 0) items = dynamic_cast<TdADLNode*>(keyNode->Child(at));
  if (!items) {
    items = newNode("items", "");
    keyNode->AddChild(Ref<IdADLStatement>(items));
  }
  return items;
}

// Asking is enough to change the ontology: missing levels are added even if the caller then stores
// nothing.
void TOntologyManager::GetItemsNode(const std::string& section, const std::string& languageOrTerminology,
                                    Ref<IdADLStatement>& items) {
  items = ItemsNode(section, languageOrTerminology);
}

void TOntologyManager::AddDefinition(const TTermItem& item, std::string& code) {
  TdADLNode* items = ItemsNode(kDefinitions, item.languageOrTerminology);
  // One text has one entry per language. A match lends its code if none is chosen yet, and the
  // stored entry stays as it is, even if the new description differs.
  const int32_t found = items->IndexOfText(item.text);
  if (found >= 0) {
    if (code.empty()) code = items->Child(found)->NodeName().GetKey();
    return;
  }
  if (code.empty()) code = NewCode();
  IInterface* owner = Controller();
  auto* entry = new TdADLNode(owner, std::make_unique<TdADLNodeName>("items", code, kNodeNamePlain));
  Ref<IdADLStatement> held(entry);
  entry->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "text", "", item.text, kDataText)));
  entry->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "description", "", item.description, kDataText)));
  items->AddChild(held);
}

void TOntologyManager::AddBinding(const TTermItem& item, std::string& code) {
  TdADLNode* items = ItemsNode(kBindings, item.languageOrTerminology);
  // Bindings are matched by their whole value, brackets included, so a term already bound in this
  // terminology is not added twice.
  const int32_t found = items->IndexOfValue(item.text);
  if (found >= 0) {
    if (code.empty()) code = items->Child(found)->NodeName().GetKey();
    return;
  }
  if (code.empty()) code = NewCode();
  // A binding to a term is written as its reference ("[LN::718-7]"); any
  // other text (a coding system's name) as a string, which reads back
  // whatever it holds.
  const bool reference = item.text.size() > 2 && item.text.front() == '[' && item.text.back() == ']' &&
                         item.text.find("::") != std::string::npos;
  // "[LN::718-7]" passes the test above and is written as a reference; "LN" or "[718-7]" fails it
  // and is written as a string.
  items->AddChild(Ref<IdADLStatement>(
      new TdADLLeaf(Controller(), "items", code, item.text, reference ? kDataTermReference : kDataText)));
}

void TOntologyManager::AddTerms(const Ref<ITermList>& list, std::string& code) {
  // The absence of primary_language stands for the absence of all three leaves. They go in before
  // the terms, so in a new ontology they are written ahead of the sections. This happens even when
  // the list is null.
  if (ontology_->IndexOf("primary_language", "") < 0) {
    IInterface* owner = Controller();
    ontology_->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "primary_language", "", "en", kDataText)));
    ontology_->AddStatement(
        Ref<IdADLStatement>(new TdADLLeaf(owner, "languages_available", "", "", kDataStringList)));
    ontology_->AddStatement(
        Ref<IdADLStatement>(new TdADLLeaf(owner, "terminologies_available", "", "", kDataStringList)));
  }
  // The caller's old value is dropped, as a code left here would be taken as already chosen. If
  // "Blood pressure" already exists as at0004, code becomes at0004 and a binding later in the list
  // is filed under it.
  code.clear();
  if (!list) return;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TTermItem& item = *list->GetItem(i);
    if (item.isBinding)
      AddBinding(item, code);
    else
      AddDefinition(item, code);
  }
}

// Each string has the form section(language)=text, and all of them share one code, chosen by the
// first string as in AddTerms.
void TOntologyManager::AddDefinitionsFromStrings(const TStringList& strings, std::string& code) {
  code.clear();
  for (int32_t i = 0; i < strings.Count(); ++i) {
    const std::string name = strings.Names(i);
    std::string section = name, language;
    const size_t open = name.find('(');
    if (open != std::string::npos) {
      section = name.substr(0, open);
      const size_t close = name.find(')', open);
      // For "term_definitions(en)" open is 16 and close is 19, so two characters, "en", are taken.
      // Without a closing bracket the rest of the name is the language; without an opening one the
      // language is empty.
      language = name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    TdADLNode* items = ItemsNode(section, language);
    const std::string text = strings.ValueFromIndex(i);
    const int32_t found = items->IndexOfText(text);
    if (found >= 0) {
      if (code.empty()) code = items->Child(found)->NodeName().GetKey();
      continue;
    }
    if (code.empty()) code = NewCode();
    IInterface* owner = Controller();
    auto* entry = new TdADLNode(owner, std::make_unique<TdADLNodeName>("items", code, kNodeNamePlain));
    Ref<IdADLStatement> held(entry);
    entry->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "text", "", text, kDataText)));
    // The strings carry no description, yet the leaf is added so that entries have the same shape
    // as those from AddDefinition.
    entry->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "description", "", "", kDataText)));
    items->AddChild(held);
  }
}

std::vector<std::string> TOntologyManager::SectionKeys(const std::string& section) {
  std::vector<std::string> keys;
  for (int32_t i = 0; i < ontology_->Count(); ++i) {
    TdADLStatement* statement = ontology_->Statement(i);
    if (!SameText(statement->NodeName().Name(), section)) continue;
    const std::string key = statement->NodeName().GetKey();
    if (!key.empty()) {
      // The children of a keyed statement are not keys of the section, so they are skipped.
      keys.push_back(key);  // term_definitions("en"), as ADL 1.1 has it
      continue;
    }
    if (auto* node = dynamic_cast<TdADLNode*>(statement))
      for (int32_t j = 0; j < node->ChildCount(); ++j) keys.push_back(node->Child(j)->NodeName().GetKey());
  }
  return keys;
}

void TOntologyManager::GetTerminologies(TStringList& list) {
  // Keys are appended; whatever the list already holds stays.
  for (const std::string& key : SectionKeys(kBindings)) list.Add(key);
}

const TStringList& TOntologyManager::Terminologies() {
  // The list is a snapshot from the first call. GetTerminologies reads the tree afresh each time.
  if (!terminologiesLoaded_) {
    terminologiesLoaded_ = true;
    GetTerminologies(terminologies_);
  }
  return terminologies_;
}

TdADLStatement* TOntologyManager::FindCode(const std::string& section, const std::string& languageOrTerminology,
                                           const std::string& code) {
  Ref<IdADLStatement> group, entry;
  if (!ontology_->FindPath(section, languageOrTerminology, group)) return nullptr;
  if (!group->FindPath("items", code, entry)) return nullptr;
  return Object(entry);
}

std::string TOntologyManager::ChildValue(const std::string& code, const std::string& language,
                                         const std::string& child) {
  // Tests for a leading "at": at0001 is sought among the term definitions, ac0001 among the
  // constraint definitions.
  const char* section = code.rfind("at", 0) == 0 ? kDefinitions : "constraint_definitions";
  TdADLStatement* entry = FindCode(section, language, code);
  std::string text;
  if (!entry) return text;
  // An entry that is a bare leaf has no children to choose from, so its value answers for the text
  // and the description alike.
  if (entry->IsLeaf()) {
    entry->GetValueText(text);
    return text;
  }
  const int32_t at = entry->IndexOf(child, "");
  if (at < 0) return text;
  Ref<IdADLStatement> leaf;
  entry->GetChild(at, leaf);
  leaf->GetValueText(text);
  return text;
}

void TOntologyManager::GetText(const std::string& code, const std::string& language, std::string& text) {
  text = ChildValue(code, language, "text");
}

void TOntologyManager::GetDescription(const std::string& code, const std::string& language, std::string& text) {
  text = ChildValue(code, language, "description");
}

void TOntologyManager::GetBinding(const std::string& code, const std::string& terminology, std::string& text) {
  text.clear();
  if (terminology.empty()) return;
  TdADLStatement* entry = FindCode(kBindings, terminology, code);
  if (!entry) return;
  std::string value;
  entry->GetValueText(value);
  // "[SNOMED-CT::75367002]" gives 75367002; without "::" the text loses its
  // first and last characters.
  const size_t sep = value.find("::");
  // In "[SNOMED-CT::75367002]" the separator is at 10, so from is 12; of 21 characters, 21 - 12 -
  // 1 = 8 are kept, which drops the closing bracket.
  const size_t from = sep == std::string::npos ? 1 : sep + 2;
  // The guard keeps the unsigned subtraction from wrapping on an empty or very short value; text
  // then stays empty.
  if (value.size() > from) text = value.substr(from, value.size() - from - 1);
}

// AddTerms creates these two leaves empty, and adding terms does not update them, so call this
// once the terms are in. A leaf that is absent is not created here.
void TOntologyManager::RefreshAvailableLists() {
  int32_t at = ontology_->IndexOf("languages_available", "");
  if (at >= 0) {
    if (auto* leaf = dynamic_cast<TdADLLeaf*>(ontology_->Statement(at))) {
      std::vector<std::string> languages = SectionKeys(kDefinitions);
      // The languages always end with "...", even when no language was found; the terminologies
      // get no such item.
      languages.push_back("...");
      leaf->SetStringList(languages);
    }
  }
  at = ontology_->IndexOf("terminologies_available", "");
  if (at >= 0) {
    if (auto* leaf = dynamic_cast<TdADLLeaf*>(ontology_->Statement(at))) {
      std::vector<std::string> terminologies = SectionKeys(kBindings);
      leaf->SetStringList(terminologies);
    }
  }
}
