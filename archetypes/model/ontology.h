#pragma once
// The ontology manager: reads and extends an archetype's ontology section
// (texts of at-codes per language, bindings to outside terminologies), hands
// out new at-codes and keeps the lists of available languages and
// terminologies. Term lists carry the terms one code stands for.
//
//   Ref<ITermList> terms(new TTermList);
//   terms->Add("en", "Blood pressure", "Arterial pressure", false);
//   terms->Add("SNOMED-CT", "[SNOMED-CT::75367002]", "", true);
//   std::string code;
//   manager->AddTerms(terms, code);  // "at0000" in an empty ontology
//   manager->GetBinding(code, "SNOMED-CT", text);  // "75367002"
#include <memory>
#include <string>
#include <vector>

#include "archetypes/model/adlmodel.h"

class TdADL;
class TdADLNode;
class TdADLStatement;

class TTermItem {
 public:
  TTermItem(std::string languageOrTerminology, std::string text, std::string description, bool isBinding)
      : description(std::move(description)),
        languageOrTerminology(std::move(languageOrTerminology)),
        isBinding(isBinding),
        text(std::move(text)) {}

  std::string description;
  std::string languageOrTerminology;
  // A binding's text is a bracketed outside code: "[SNOMED-CT::75367002]".
  bool isBinding;
  std::string text;
};

class TTermList : public Implements<TebInterfacedObject, ITermList> {
 public:
  TTermItem* GetItem(int32_t index) override;
  TTermItem* Add(const std::string& languageOrTerminology, const std::string& text, const std::string& description,
                 bool isBinding) override;
  void Clear() override { items_.clear(); }
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<TTermItem>> items_;
};

class TOntologyManager : public Implements<TADLPart, IOntologyManager> {
 public:
  // The ontology stays the archetype's.
  TOntologyManager(IInterface* controller, TdADL* ontology);

  void AddDefinitionsFromStrings(const TStringList& strings, std::string& code) override;
  void AddTerms(const Ref<ITermList>& list, std::string& code) override;
  void GetTerminologies(TStringList& list) override;
  void GetItemsNode(const std::string& section, const std::string& languageOrTerminology,
                    Ref<IdADLStatement>& items) override;
  const TStringList& Terminologies() override;
  void GetBinding(const std::string& code, const std::string& terminology, std::string& text) override;
  void GetDescription(const std::string& code, const std::string& language, std::string& text) override;
  void GetText(const std::string& code, const std::string& language, std::string& text) override;
  void RefreshAvailableLists() override;

  // "at" and the next number, four digits at least. The first call starts
  // after the highest at-code the ontology holds, so codes added to an
  // archetype read from text never clash with its own.
  std::string NewCode();

 private:
  TdADLNode* ItemsNode(const std::string& section, const std::string& key);
  void AddDefinition(const TTermItem& item, std::string& code);
  void AddBinding(const TTermItem& item, std::string& code);
  // The code's statement in section[language]/items, or nothing.
  TdADLStatement* FindCode(const std::string& section, const std::string& languageOrTerminology,
                           const std::string& code);
  std::string ChildValue(const std::string& code, const std::string& language, const std::string& child);
  // Keys of the children of the unkeyed section node and of keyed
  // top-level statements of that name (the ADL 1.1 form).
  std::vector<std::string> SectionKeys(const std::string& section);
  int32_t HighestCodePresent();

  TStringList terminologies_;
  int32_t nextCode_ = 0;
  bool nextCodeKnown_ = false;
  TdADL* ontology_;
  bool terminologiesLoaded_ = false;
};
