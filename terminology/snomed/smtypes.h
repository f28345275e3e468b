#pragma once
// The fixed SNOMED CT vocabulary the terminology layer shares: the
// top-level hierarchies, attribute (relationship) types, characteristic
// types, refinability and component status; the tables tying hierarchies and
// attributes to their concept identifiers; the attributes that apply to each
// hierarchy; the Verhoeff check of identifiers; and the interfaces of the
// concept layer (concepts, tree nodes, relationships, canonical forms).
//
//   TopLevelConceptToId(tlProcedure);            // "71388002"
//   ConceptIdToRelationship("116680003");         // rlIsA
//   IsValidSnomedId("138875005");                 // true
//
// The tables are built on first use and never change afterwards, so every
// routine may be called from any thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

enum TsmRefinability : uint8_t { rfNotRefinable, rfOptional, rfMandatory, rfUnknown };

enum TsmRelationShipType : uint8_t { rtDefining, rtQualifier, rtHistorical, rtAdditional, rtUnknown };

// Spelled as users have always seen them (csErroneus, csInappropraite).
enum TComponentStatus : uint8_t {
  csCurrent,
  csRetired,
  csDuplicate,
  csOutdated,
  csAmbiguous,
  csErroneus,
  csLimited,
  csInappropraite,
  csConceptRetired,
  csImplied,
  csMoved,
  csPendingMove,
  csError
};

enum TsmTopLevelConcept : uint8_t {
  tlNull,
  tlAttribute,
  tlBodyStructure,
  tlContextDependant,
  tlEnvironment,
  tlEvent,
  tlClinicalFinding,
  tlObservableEntity,
  tlOrganism,
  tlPharmProduct,
  tlPhysicalForce,
  tlPhysicalObject,
  tlProcedure,
  tlQualifierValue,
  tlSocialContext,
  tlSpecimen,
  tlStaging,
  tlSubstance,
  tlSpecial,
  tlNamespace,
  tlNavigational,
  tlInactive
};

enum TsmRelationShip : uint8_t {
  rlAccessInstrument,
  rlAccess,
  rlApproach,
  rlAssociatedEtiologicFinding,
  rlAssociatedMorphology,
  rlCausativeAgent,
  rlComponent,
  rlCourse,
  rlDirectDevice,
  rlDirectMorphology,
  rlDirectSubstance,
  rlEpisodicity,
  rlFindingSite,
  rlHasActiveIngredient,
  rlHasDefinitionalManifestation,
  rlHasFocus,
  rlHasIntent,
  rlHasInterpretation,
  rlHasSpecimen,
  rlIndirectDevice,
  rlIndirectMorphology,
  rlInterprets,
  rlIsA,
  rlLaterality,
  rlMeasurementMethod,
  rlMethod,
  rlOccurrence,
  rlOnset,
  rlPartOf,
  rlPathologicalProcess,
  rlPriority,
  rlProcedureDevice,
  rlProcedureMorphology,
  rlProcedureSite,
  rlProcedureSiteDirect,
  rlProcedureSiteIndirect,
  rlProperty,
  rlRecipientCategory,
  rlRevisionStatus,
  rlScaleType,
  rlSeverity,
  rlSpecimenProcedure,
  rlSpecimenSourceIdentity,
  rlSpecimenSourceMorphology,
  rlSpecimenSourceTopography,
  rlSpecimenSubstance,
  rlStage,
  rlSubjectOfInformation,
  rlTemporalContext,
  rlTimeAspect,
  rlUsing,
  rlAfter,
  rlAssociatedProcedure,
  rlAssociatedWith,
  rlDueTo,
  rlFindingContext,
  rlProcedureContext,
  rlAssociatedFinding,
  rlSubjectRelationship,
  rlNull
};

// Outside the HL7 exception family on purpose: it carries only a message.
class ESNOMEDException : public Exception {
 public:
  using Exception::Exception;
};

// The declared member names ("csCurrent", "rfOptional", "rtDefining");
// empty for a value outside the enumeration.
std::string ComponentStatusName(TComponentStatus status);
std::string RefinabilityName(TsmRefinability refinability);
std::string RelationShipTypeName(TsmRelationShipType type);

// The Id given of the row; empty for tlNull; above tlInactive raises
// ESNOMEDException "Unknown Top Level Concept".
std::string TopLevelConceptToId(TsmTopLevelConcept topLevel);
// Empty for tlNull and anything outside the table.
std::string TopLevelConceptToName(TsmTopLevelConcept topLevel);
// Any case; tlNull when absent.
TsmTopLevelConcept NameToTopLevelConcept(const std::string& name);
// By the recognised identifier (Organism's differs from the one given); tlNull when absent.
TsmTopLevelConcept ConceptIdToTopLevelConcept(const std::string& conceptId);
std::string TopLevelNameToConceptId(const std::string& name);
// Ordinals 1 to 20 ("Inactive" left out), each "name=id".
void GetTopLevelConceptList(TStringList& list);
// The 21 recognised identifiers in their sorted order.
void GetTopLevelConceptIds(TStringList& list);
// The same, each with its hierarchy.
std::vector<std::pair<std::string, TsmTopLevelConcept>> TopLevelConceptIds();

// The member whose declared name ("tlProcedure", "rlFindingSite") equals
// name without regard to case; false when none does.
bool TopLevelConceptFromMemberName(const std::string& name, TsmTopLevelConcept& value);
bool RelationshipFromMemberName(const std::string& name, TsmRelationShip& value);

// Empty for rlNull.
std::string RelationshipToConceptId(TsmRelationShip relationship);
// The first entry of the sorted table whose identifier equals conceptId
// exactly; rlNull when none ("" finds "Unknown=", whose member is rlNull).
TsmRelationShip ConceptIdToRelationship(const std::string& conceptId);
// The same walk, the name part; "Unknown" for the empty identifier.
std::string ConceptIdToRelationshipName(const std::string& conceptId);
// All 60 names in the table's sorted order.
void GetRelationshipNames(TStringList& list);
// The attribute entries ("name=id") in the table's sorted order, each with its member.
std::vector<std::pair<std::string, TsmRelationShip>> RelationshipEntries();

struct ISMConcept;
// Appends the identifiers of the attribute types that apply to the
// hierarchy (tlNull clears the list first and adds all 60); a procedure adds
// the four observable attributes when no concept is given or the concept
// descends from 15220000. Above tlInactive raises EHL7ParameterError
// "Unknown relationship type" before anything is added.
void GetAttributeIdsForTopLevel(TsmTopLevelConcept topLevel, TStringList& list, ISMConcept* smConcept = nullptr);
void GetAttributeIdsForTopLevelId(const std::string& conceptId, TStringList& list);

// Verhoeff check digit: true when the check value ends at 0. The empty text
// passes; any character but "0" to "9" fails. No test of length.
bool IsValidSnomedId(const std::string& conceptId);

// ---- The concept layer's interfaces ------------------------------------

struct IsmCanonicalList;

// A node of the explorer trees: a concept, a concept list or a canonical item.
struct ISMTreeData : IInterface {
  static constexpr TGUID IID = MakeGUID("{53DCBC85-0DFE-47E9-9792-79396010EB98}");
  using Parent = IInterface;
  virtual int32_t ChildCount() = 0;
  virtual std::string GetNodeId() = 0;
  virtual std::string DisplayString(bool full) = 0;
  virtual Ref<ISMTreeData> GetChild(int32_t index) = 0;
  virtual bool isLeaf() = 0;
};

// A concept row of a terminology reply.
struct ISMConcept : IInterface {
  static constexpr TGUID IID = MakeGUID("{12F06B39-52D3-401D-8D88-574111207F5D}");
  using Parent = IInterface;
  virtual std::string GetFullySpecifiedName() = 0;
  virtual int32_t AddChild(ISMConcept* smConcept) = 0;
  virtual int32_t ChildCount() = 0;
  virtual std::string GetConceptId() = 0;
  virtual TComponentStatus GetStatus() = 0;
  virtual std::string GetCTV3Id() = 0;
  virtual std::string GetDescription(int32_t kind) = 0;
  virtual std::string DisplayString(bool full) = 0;
  virtual Ref<ISMConcept> GetChild(int32_t index) = 0;
  virtual const TStringList& GetAncestorIds() = 0;
  virtual int32_t IndexOfChild(const std::string& conceptId) = 0;
  virtual bool HasAncestor(const std::string& conceptId) = 0;
  virtual bool isLeaf() = 0;
  virtual bool IsPrimitive() = 0;
  virtual std::string GetPreferredTerm() = 0;
  virtual Ref<IsmCanonicalList> GetCanonicalForm() = 0;
  virtual std::string GetSnomedId() = 0;
  virtual std::string GetColumn8Text() = 0;
};

// A relationship row: attribute, target, characteristic type, refinability.
struct ISMRelationship : IInterface {
  static constexpr TGUID IID = MakeGUID("{C2FAC997-9F5E-4769-9A2C-05CA046B9BD6}");
  using Parent = IInterface;
  virtual std::string GetTargetId() = 0;
  virtual TsmRefinability GetRefinability() = 0;
  virtual std::string GetRelationshipText() = 0;
  virtual std::string GetColumn11Text() = 0;
  virtual TsmRelationShipType GetCharacteristicType() = 0;
};

// Concepts without duplicates, in the order added.
struct ISMConceptList : IInterface {
  static constexpr TGUID IID = MakeGUID("{E8FC42EC-7D86-49C8-A191-C6E7BEF01C17}");
  using Parent = IInterface;
  virtual int32_t Count() = 0;
  virtual int32_t Add(ISMConcept* smConcept) = 0;
  virtual bool Remove(const std::string& conceptId) = 0;
  virtual std::string DisplayString(bool full) = 0;
  virtual Ref<ISMConcept> GetItem(int32_t index) = 0;
  virtual int32_t IndexOf(const std::string& conceptId) = 0;
};

// One attribute-value pair of a short canonical form.
struct IsmCanonicalItem : IInterface {
  static constexpr TGUID IID = MakeGUID("{FEF0A144-2957-4369-A4A9-8ED121A209BE}");
  using Parent = IInterface;
  virtual std::string GetAttributeId() = 0;
  virtual std::string GetValueId() = 0;
  virtual std::string GetDisplayText(bool full) = 0;
  virtual bool IsEqual(IsmCanonicalItem* item) = 0;
  virtual bool IsSubsumedBy(IsmCanonicalItem* item) = 0;
  virtual TsmRelationShip GetRelationship() = 0;
  virtual void SetValue(const std::string& text) = 0;
};

// A short canonical form: attribute-value pairs with merging and subsumption.
struct IsmCanonicalList : IInterface {
  static constexpr TGUID IID = MakeGUID("{25ADEB96-6901-4CE1-8580-C32E95790A7E}");
  using Parent = IInterface;
  virtual int32_t Add(IsmCanonicalItem* item, bool merge) = 0;
  virtual int32_t Count() = 0;
  virtual void AddAll(IsmCanonicalList* list, bool merge) = 0;
  virtual bool Contains(IsmCanonicalItem* item, bool bySubsumption) = 0;
  virtual void WriteTo(TStringList& lines) = 0;
  virtual bool Matches(IsmCanonicalList* list, bool bySubsumption) = 0;
  virtual std::string GetCaption() = 0;
  virtual Ref<IsmCanonicalItem> GetItem(int32_t index) = 0;
  virtual bool IsContainedIn(IsmCanonicalList* list, bool bySubsumption) = 0;
  virtual void SetCaption(const std::string& text) = 0;
};
