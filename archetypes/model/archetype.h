#pragma once
// The archetype: identifier, parent, concept codes, the description,
// language and ontology sections, the definition and the ontology manager,
// its ADL text and its rows in the archetype viewer. Also the reference
// list of codes and the plain viewer row.
//
//   Ref<IArchetype> a(new TEHRArchetype("openEHR-EHR-OBSERVATION.bp.v1"));
//   Ref<IReferenceList> codes(new TReferenceList(a.get()));  // counts on a
//   codes->Add("at0000");
//   a->SetConcept(codes);
//   std::string text;
//   a->AsADL("1.2", text);  // "archetype\r\n  openEHR-...\r\nconcept\r\n  [at0000]\r\n..."
#include <memory>
#include <string>
#include <vector>

#include "archetypes/model/adlmodel.h"

class TdADL;
class TOntologyManager;

// Codes in insertion order (duplicates kept) and a namespace.
class TReferenceList : public Implements<TADLPart, IReferenceList> {
 public:
  explicit TReferenceList(IInterface* controller) : Implements(controller) {}

  void Get(int32_t index, std::string& code) override;
  int32_t Add(const std::string& code) override;
  void WriteADL(TStringBuffer& buffer) override;
  TADLPart* GetInstance() override { return this; }
  int32_t Count() override { return static_cast<int32_t>(codes_.size()); }
  void AsText(std::string& text) override;
  void GetNamespace(std::string& text) override { text = namespace_; }
  void Put(int32_t index, const std::string& code) override;
  void SetNamespace(const std::string& text) override { namespace_ = text; }

  const std::vector<std::string>& Codes() const { return codes_; }

 private:
  void Check(int32_t index) const;
  std::vector<std::string> codes_;
  std::string namespace_;
};

// A fixed viewer row: name, value, status text and picture.
class TTreeItem : public Implements<TADLPart, ITreeItem> {
 public:
  TTreeItem(IInterface* controller, std::string name, std::string value, std::string description, int32_t image);

  int32_t GetChildCount() override { return 0; }
  void GetText(int32_t column, std::string& text) override;
  void GetHint(std::string& text) override { text.clear(); }
  void GetDescription(std::string& text) override { text = description_; }
  void GetChild(int32_t index, Ref<ITreeItem>& child) override { child = nullptr; }
  int32_t GetImageIndex() override { return image_; }

  void SetValue(std::string value) { value_ = std::move(value); }

 private:
  std::string name_, value_, description_;
  int32_t image_;
};

class TEHRArchetype : public Implements<TebInterfacedObject, IArchetype, ITreeItem> {
 public:
  explicit TEHRArchetype(std::string archetypeId);
  ~TEHRArchetype() override;

  // IArchetype
  void GetArchetypeId(std::string& text) override { text = archetypeId_; }
  void WriteADL(TStringBuffer& buffer) override;
  void AsADL(const std::string& version, std::string& text) override;
  void GetConcept(Ref<IReferenceList>& list) override;
  void GetDefinition(Ref<IcADL>& definition) override;
  void GetDescription(Ref<IdADL>& description) override;
  void GetLanguage(Ref<IdADL>& language) override;
  void GetOntology(Ref<IdADL>& ontology) override;
  void GetOntologyManager(Ref<IOntologyManager>& manager) override;
  void GetSpecialise(std::string& text) override { text = specialise_; }
  void GetADLVersion(std::string& text) override { text = adlVersion_; }
  void FindArchetype(const std::string& name, Ref<IArchetype>& archetype) override;
  int32_t GetRefCount() override { return TebInterfacedObject::GetRefCount(); }
  void SetArchetypeId(const std::string& text) override { archetypeId_ = text; }
  void SetConcept(const Ref<IReferenceList>& list) override;
  void SetDefinition(const Ref<IcADL>& definition) override;
  void SetDescription(const Ref<IdADL>& description) override;
  void SetLanguage(const Ref<IdADL>& language) override;
  void SetOntology(const Ref<IdADL>& ontology) override;
  void SetSpecialise(const std::string& text) override { specialise_ = text; }
  void SetADLVersion(const std::string& text) override { adlVersion_ = text; }
  void GetReadGrammar(std::string& text) override { text = readGrammar_; }
  void SetReadGrammar(const std::string& text) override { readGrammar_ = text; }

  // ITreeItem: Specialise, Concept, Description, Language, Definition, Ontology.
  int32_t GetChildCount() override;
  void GetText(int32_t column, std::string& text) override;
  void GetHint(std::string& text) override { text.clear(); }
  void GetDescription(std::string& text) override { text.clear(); }
  void GetChild(int32_t index, Ref<ITreeItem>& child) override;
  int32_t GetImageIndex() override { return 0; }

  const std::string& ReadGrammar() const { return readGrammar_; }
  // The ontology manager without a reference (this archetype owns it).
  TOntologyManager* OntologyManager();

 private:
  IInterface* Self() { return static_cast<IArchetype*>(this); }
  void MakeTreeItems();

  std::string archetypeId_;
  std::unique_ptr<TReferenceList> concept_;
  std::unique_ptr<TdADL> description_;
  std::string specialise_;
  std::unique_ptr<TADLPart> definition_;  // answers IcADL
  IcADL* definitionIntf_ = nullptr;       // the same object, uncounted
  std::unique_ptr<TdADL> ontology_;
  std::unique_ptr<TdADL> language_;
  std::unique_ptr<TOntologyManager> ontologyManager_;
  std::unique_ptr<TTreeItem> specialiseItem_, conceptItem_;
  std::string adlVersion_;
  std::string readGrammar_;
};
