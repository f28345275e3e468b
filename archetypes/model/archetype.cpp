/*
 * Holds an archetype as a set of owned sections, writes them out as ADL text and shows them as
 * rows of a viewer tree. TEHRArchetype owns its parts through unique_ptr, while a part reaches the
 * archetype again through its controller. The section setters take over the object behind the
 * interface they are given. Language, ontology and the ontology manager are built on first need,
 * the manager over the current ontology, so replacing the ontology drops the manager.
 */
#include "archetypes/model/archetype.h"

#include <mutex>

#include "archetypes/model/adltext.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/ontology.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "platform/sysutils.h"

// Null when the part has no controller or the controller is not an archetype. The pointer returned
// carries no reference, so it is valid only while the controller lives.
IArchetype* TADLPart::OwnerArchetype() const {
  IInterface* controller = Controller();
  if (!controller) return nullptr;
  void* found = nullptr;
  if (controller->QueryInterface(IArchetype::IID, &found) != S_OK) return nullptr;
  // The controller outlives its parts: drop the reference the query added.
  auto* archetype = static_cast<IArchetype*>(found);
  archetype->_Release();
  return archetype;
}

std::string TADLPart::ReadGrammar() const {
  std::string grammar;
  if (IArchetype* archetype = OwnerArchetype()) archetype->GetReadGrammar(grammar);
  return grammar;
}

// ---- TReferenceList ----------------------------------------------------

void TReferenceList::Check(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= codes_.size())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

void TReferenceList::Get(int32_t index, std::string& code) {
  Check(index);
  code = codes_[index];
}

int32_t TReferenceList::Add(const std::string& code) {
  codes_.push_back(code);
  return static_cast<int32_t>(codes_.size() - 1);
}

void TReferenceList::Put(int32_t index, const std::string& code) {
  Check(index);
  codes_[index] = code;
}

void TReferenceList::WriteADL(TStringBuffer& buffer) {
  // A namespace alone is still written, as "[local::]"; with the codes at0001 and at0002 the
  // result is "[local::at0001, at0002]". A list with neither writes nothing, not even the
  // brackets.
  if (namespace_.empty() && codes_.empty()) return;
  buffer.AppendChar('[');
  std::string text;
  AsText(text);
  buffer.Append(text);
  buffer.AppendChar(']');
}

void TReferenceList::AsText(std::string& text) {
  if (!namespace_.empty()) text = namespace_ + "::";
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (i > 0) text += ", ";
    text += codes_[i];
  }
}

// ---- TTreeItem ----------------------------------------------------------

TTreeItem::TTreeItem(IInterface* controller, std::string name, std::string value, std::string description,
                     int32_t image)
    : Implements(controller),
      name_(std::move(name)),
      value_(std::move(value)),
      description_(std::move(description)),
      image_(image) {}

void TTreeItem::GetText(int32_t column, std::string& text) {
  switch (column) {
    case -1: text = name_ + " : " + value_; break;
    case 0: text = name_; break;
    case 1: text = value_; break;
    default: text.clear();
  }
}

// ---- TEHRArchetype ------------------------------------------------------

namespace {
// The object behind a part interface, checked to be of the class a section needs.
template <class T, class I>
T* PartOf(const Ref<I>& intf) {
  // A null interface passes through as a null part, so a setter given null empties its section.
  if (!intf) return nullptr;
  T* part = dynamic_cast<T*>(intf->GetInstance());
  if (!part) throw Exception("Invalid archetype section");
  return part;
}

// Frees what an owner held unless it is handed the same object again.
template <class T>
void Replace(std::unique_ptr<T>& slot, T* part) {
  // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
  // dangling pointer.
  if (slot.get() == part) return;
  slot.reset(part);
}
}  // namespace

TEHRArchetype::TEHRArchetype(std::string archetypeId) : archetypeId_(std::move(archetypeId)) {}

TEHRArchetype::~TEHRArchetype() {
  // The manager reads the ontology: it goes first.
  ontologyManager_.reset();
}

void TEHRArchetype::WriteADL(TStringBuffer& buffer) {
  buffer.AppendLine("archetype");
  WriteIndent(buffer, 1);
  buffer.AppendLine(archetypeId_);
  if (!specialise_.empty()) {
    buffer.AppendLine("specialize");
    WriteIndent(buffer, 1);
    buffer.AppendLine(specialise_);
  }
  buffer.AppendLine("concept");
  WriteIndent(buffer, 1);
  if (concept_) concept_->WriteADL(buffer);
  // The reference list writes no line end of its own, so this empty line call ends the concept
  // line.
  buffer.AppendLine("");
  buffer.AppendLine("description");
  if (description_) description_->WriteADL(buffer, 1, "1.2");
  buffer.AppendLine("definition");
  if (definitionIntf_) {
    Ref<IOntologyManager> manager;
    // Asking for the manager creates an empty ontology if none is set, so once a definition is
    // written the ontology section below has an object to write.
    GetOntologyManager(manager);
    definitionIntf_->WriteADL(buffer, 1, manager);
  }
  buffer.AppendLine("ontology");
  if (ontology_) ontology_->WriteADL(buffer, 1, "1.2");
}

void TEHRArchetype::AsADL(const std::string&, std::string& text) {
  TStringBuffer buffer(4096, 4096);
  WriteADL(buffer);
  text = buffer.GetText();
}

void TEHRArchetype::GetConcept(Ref<IReferenceList>& list) { list = concept_.get(); }

void TEHRArchetype::GetDefinition(Ref<IcADL>& definition) { definition = definitionIntf_; }

void TEHRArchetype::GetDescription(Ref<IdADL>& description) { description = description_.get(); }

void TEHRArchetype::GetLanguage(Ref<IdADL>& language) {
  // The concept, description and ontology getters can answer null; this one makes the missing
  // section first.
  if (!language_) language_ = std::make_unique<TdADL>(Self());
  language = language_.get();
}

void TEHRArchetype::GetOntology(Ref<IdADL>& ontology) { ontology = ontology_.get(); }

TOntologyManager* TEHRArchetype::OntologyManager() {
  if (!ontologyManager_) {
    // The manager is constructed over a section object, so a missing ontology is created here and
    // stays as this archetype's own, visible through GetOntology.
    if (!ontology_) ontology_ = std::make_unique<TdADL>(Self());
    ontologyManager_ = std::make_unique<TOntologyManager>(Self(), ontology_.get());
  }
  return ontologyManager_.get();
}

void TEHRArchetype::GetOntologyManager(Ref<IOntologyManager>& manager) { manager = OntologyManager(); }

void TEHRArchetype::FindArchetype(const std::string& name, Ref<IArchetype>& archetype) {
  archetype = nullptr;
  Ref<IADLManager> repository = GetADLManager();
  // A true result from Find is not enough: the archetype must be filled in as well. Otherwise, or
  // without a repository, the result is cleared before the error is raised.
  if (repository && repository->Find(name, archetype) && archetype) return;
  archetype = nullptr;
  E_Factory()->RaiseError<EADLNotAvailableError>(this, "The Archetype \"" + name + "\" could not be located");
}

void TEHRArchetype::SetConcept(const Ref<IReferenceList>& list) { Replace(concept_, PartOf<TReferenceList>(list)); }

void TEHRArchetype::SetDefinition(const Ref<IcADL>& definition) {
  // The object is kept twice, in definition_ to own it and in definitionIntf_ to call it. Both
  // must change together, and null clears both.
  TADLPart* part = definition ? definition->GetInstance() : nullptr;
  if (definition_.get() != part) definition_.reset(part);
  definitionIntf_ = definition.get();
}

void TEHRArchetype::SetDescription(const Ref<IdADL>& description) {
  Replace(description_, PartOf<TdADL>(description));
}

void TEHRArchetype::SetLanguage(const Ref<IdADL>& language) { Replace(language_, PartOf<TdADL>(language)); }

void TEHRArchetype::SetOntology(const Ref<IdADL>& ontology) {
  TdADL* part = PartOf<TdADL>(ontology);
  // Setting the same ontology again keeps the manager, which still reads a live object.
  if (ontology_.get() == part) return;
  // A manager over the old ontology would read freed statements.
  ontologyManager_.reset();
  ontology_.reset(part);
}

void TEHRArchetype::MakeTreeItems() {
  // specialiseItem_ stands for the whole set: once it exists, the rest of this method is not run
  // again.
  if (specialiseItem_) return;
  specialiseItem_ = std::make_unique<TTreeItem>(Self(), "Specialise", "", "Specialise Section", 1);
  std::string conceptText;
  if (concept_) concept_->AsText(conceptText);
  conceptItem_ = std::make_unique<TTreeItem>(Self(), "Concept", conceptText, "Concept Section", 1);
  if (description_) description_->SetCaption("Description");
  if (!language_) language_ = std::make_unique<TdADL>(Self());
  language_->SetCaption("Language");
  if (ontology_) ontology_->SetCaption("Ontology");
}

int32_t TEHRArchetype::GetChildCount() {
  MakeTreeItems();
  // The count is fixed even when a section is absent; GetChild then gives a null child for that
  // index.
  return 6;
}

void TEHRArchetype::GetText(int32_t column, std::string& text) {
  switch (column) {
    case -1: text = "Archetype : " + archetypeId_; break;
    case 0: text = "Archetype"; break;
    case 1: text = archetypeId_; break;
    default: text.clear();
  }
}

void TEHRArchetype::GetChild(int32_t index, Ref<ITreeItem>& child) {
  // Rows 0, 1 and 3 exist after this call whatever sections were set, because it creates their
  // objects when needed.
  MakeTreeItems();
  child = nullptr;
  switch (index) {
    case 0: child = specialiseItem_.get(); break;
    case 1: child = conceptItem_.get(); break;
    case 2: child = description_.get(); break;
    case 3: child = language_.get(); break;
    case 4:
      // The definition is held as a TADLPart and an IcADL, so its row interface has to be queried,
      // where the other sections convert directly.
      if (definition_) child = Supports<ITreeItem>(static_cast<IInterface*>(definitionIntf_));
      break;
    case 5: child = ontology_.get(); break;
    default: throw Exception("Unknown Tree Item");
  }
}

// ---- The repository -----------------------------------------------------

Ref<IADLManager> GetADLManager() {
  // The service is looked up on each call and not kept here; FindArchetype tests the result for
  // null before using it.
  return Supports<IADLManager>(Registrar()->GetService("IADLManager", Registrar()->GetMode(), true));
}
