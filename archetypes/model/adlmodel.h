#pragma once
// The interfaces of the archetype object model: the archetype and its
// sections (dADL data trees, the cADL definition, constraint matches,
// occurrences), the ontology manager and term lists, the viewer's tree
// items and the archetype repository. Declared together because they refer
// to one another; the classes live in archetype.h, dadl.h, ontology.h and
// the cADL headers.
//
// Every part of an archetype is aggregated into it (TADLPart): a reference
// to any part interface counts on the archetype, so internal links between
// parts are plain pointers and never references.
//
//   Ref<IArchetype> archetype(new TEHRArchetype("openEHR-EHR-OBSERVATION.x.v1"));
//   std::string text;
//   archetype->AsADL("1.2", text);
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "platform/classes.h"
#include "platform/interface.h"

class TXMLNode;
struct TArchetypeElement;
class TTermItem;

struct IArchetype;
struct IcADLStatement;
struct IdADL;
struct IdADLStatement;
struct IOntologyManager;

// One nesting limit for every tree of the model: a statement that would
// stand more than this many levels above its deepest leaf is refused, so
// no tree read from a file can drive the recursive writers into a stack
// overflow.
inline constexpr size_t kADLMaxNesting = 1024;

// The base of every aggregated part object. Its count is its controller's
// (the archetype it belongs to), so it is never freed through a reference:
// the object that holds it deletes it.
class TADLPart : public TebInterfacedObject {
 public:
  explicit TADLPart(IInterface* controller) { SetController(controller); }
  // The archetype it belongs to, when its controller is one.
  IArchetype* OwnerArchetype() const;
  // The grammar the owning archetype was read with (empty when unknown);
  // the dADL writers take sibling positions from it.
  std::string ReadGrammar() const;
};

// The contract through which the archetype viewer walks any part.
struct ITreeItem : IInterface {
  static constexpr TGUID IID = MakeGUID("{45788E4E-D940-4AFF-9E75-FE159D4AACEF}");
  using Parent = IInterface;
  virtual int32_t GetChildCount() = 0;
  // Column -1 is the whole row, 0 the first column, 1 the second.
  virtual void GetText(int32_t column, std::string& text) = 0;
  virtual void GetHint(std::string& text) = 0;
  virtual void GetDescription(std::string& text) = 0;
  virtual void GetChild(int32_t index, Ref<ITreeItem>& child) = 0;
  virtual int32_t GetImageIndex() = 0;
};

struct IReferenceList : IInterface {
  static constexpr TGUID IID = MakeGUID("{971CE063-AD99-4414-8D27-B7953AFD32F4}");
  using Parent = IInterface;
  virtual void Get(int32_t index, std::string& code) = 0;
  virtual int32_t Add(const std::string& code) = 0;
  // "[local::at0001, at0002]"; nothing for an empty list without namespace.
  virtual void WriteADL(TStringBuffer& buffer) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual int32_t Count() = 0;
  // The codes appended to text; a namespace part replaces what text held.
  virtual void AsText(std::string& text) = 0;
  virtual void GetNamespace(std::string& text) = 0;
  virtual void Put(int32_t index, const std::string& code) = 0;
  virtual void SetNamespace(const std::string& text) = 0;
};

struct IdADL : IInterface {
  static constexpr TGUID IID = MakeGUID("{AB53F676-72A5-4959-89ED-7F8C6DEA668C}");
  using Parent = IInterface;
  virtual int32_t AddStatement(const Ref<IdADLStatement>& statement) = 0;
  // Version "1.1" writes siblings as name(key); any other the 1.2 form.
  virtual void WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual int32_t Count() = 0;
  // Name:Key, else Name:Key inside the unkeyed statement Name.
  virtual bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) = 0;
  virtual void GetStatement(int32_t index, Ref<IdADLStatement>& statement) = 0;
  virtual int32_t IndexOf(const std::string& name, const std::string& key) = 0;
  virtual void SetStatement(int32_t index, const Ref<IdADLStatement>& statement) = 0;
};

struct IdADLStatement : IInterface {
  static constexpr TGUID IID = MakeGUID("{86B74A07-C54E-4617-9C55-F3B2F32194B0}");
  using Parent = IInterface;
  virtual uint8_t GetDataType() = 0;
  virtual int32_t AddChild(const Ref<IdADLStatement>& statement) = 0;
  // position: kListFirst .. kListOnly (archetypes/model/adltext.h).
  virtual void WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version, uint8_t position) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual int32_t ChildCount() = 0;
  virtual void GetHint(std::string& text) = 0;
  virtual bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) = 0;
  virtual void GetName(std::string& text) = 0;
  virtual bool IsLeaf() = 0;
  virtual void GetChild(int32_t index, Ref<IdADLStatement>& child) = 0;
  virtual void GetKey(std::string& text) = 0;
  virtual void GetReferenceList(Ref<IReferenceList>& list) = 0;
  virtual void GetTreeChild(int32_t index, Ref<ITreeItem>& child) = 0;
  virtual void GetValueText(std::string& text) = 0;
  virtual int32_t GetImageIndex() = 0;
  virtual int32_t IndexOf(const std::string& name, const std::string& key) = 0;
  virtual int32_t IndexOfText(const std::string& text) = 0;
  virtual int32_t IndexOfValue(const std::string& value) = 0;
  virtual void SetName(const std::string& text) = 0;
  virtual void SetDataType(uint8_t type) = 0;
  virtual void SetChild(int32_t index, const Ref<IdADLStatement>& statement) = 0;
  virtual void SetKey(const std::string& text) = 0;
  virtual void SetReferenceList(const Ref<IReferenceList>& list) = 0;
  virtual void SetValueText(const std::string& text) = 0;
};

// The constraint kinds; the spelled names go into XML and element records.
enum TcADLMatchType : uint8_t {
  mtIntegerRange, mtIntegerList, mtExtendedrange, mtExtendedList, mtAny, mtBoolean, mtCharacter,
  mtDuration, mtNumericalComparator, mtRegex, mtDate, mtTime, mtDateTime, mtStringlist,
  mtOrdinalChoice, mtReferenceSection, mtUseNode, mtObject, mtArchetype, mtdADL, mtQuantity,
  mtAllowArchetype, mtInclude, mtExclude, mtCount, mtURI, mtRatio, mtMultimedia, mtIntervalCount,
  mtString, mtOrdinalDay, mtDateRange, mtDateTimeRange, mtTimeRange, mtDurationRange,
};
inline constexpr int kMatchTypeCount = 35;

struct IOccurrences : IInterface {
  static constexpr TGUID IID = MakeGUID("{0ABDA7F1-9185-4655-B94D-166E33C35C1E}");
  using Parent = IInterface;
  virtual uint8_t GetFlags() = 0;
  virtual bool Contains(int32_t n) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual void GetText(std::string& text) = 0;
  virtual int32_t GetUpper() = 0;
  virtual int32_t GetLower() = 0;
  virtual void SetFlags(uint8_t flags) = 0;
};

struct IMatch : IInterface {
  static constexpr TGUID IID = MakeGUID("{FFA7A289-F7DD-47F1-BD18-D27E00393FF1}");
  using Parent = IInterface;
  virtual bool IsValid(const std::string& value) = 0;
  virtual void WriteADL(TStringBuffer& buffer, int32_t indent, uint8_t flags) = 0;
  virtual void GetValue(std::string& text) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual void GetConstraintText(std::string& text) = 0;
  virtual TcADLMatchType GetMatchType() = 0;
  virtual bool WritesInline() = 0;
  virtual void WriteElement(TArchetypeElement& element) = 0;
  virtual void WriteXML(TXMLNode* node) = 0;
};

struct IcADLNodeReference : IInterface {
  static constexpr TGUID IID = MakeGUID("{669AC5BB-DBCA-4A60-A035-1585BB9CEDBA}");
  using Parent = IInterface;
  virtual TObject* GetSegment(int32_t index) = 0;
  virtual void AddSegment(const std::string& name, const std::string& key) = 0;
  virtual int32_t Count() = 0;
};

struct IcADLStatement : IInterface {
  static constexpr TGUID IID = MakeGUID("{81959621-7DFE-4BF5-90F8-4290D17FB34D}");
  using Parent = IInterface;
  virtual void GetChild(int32_t index, Ref<IcADLStatement>& child) = 0;
  virtual void SetCardinality(const Ref<IOccurrences>& occurrences) = 0;
  virtual void SetOccurrences(const Ref<IOccurrences>& occurrences) = 0;
  virtual void GetArchetype(Ref<IArchetype>& archetype) = 0;
  virtual void WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) = 0;
  virtual TADLPart* GetInstance() = 0;
  virtual int32_t ChildCount() = 0;
  virtual void FindChild(const std::string& key, Ref<IcADLStatement>& child) = 0;
  virtual void GetCardinality(Ref<IOccurrences>& occurrences) = 0;
  virtual void GetInvariant(std::string& text) = 0;
  virtual uint8_t GetFlags() = 0;
  virtual void GetMatch(Ref<IMatch>& match) = 0;
  virtual void GetName(std::string& text) = 0;
  virtual void GetConceptCode(std::string& text) = 0;
  virtual uint8_t GetNodeType() = 0;
  virtual void GetOccurrences(Ref<IOccurrences>& occurrences) = 0;
  virtual void GetReferenceList(Ref<IReferenceList>& list) = 0;
  virtual int32_t IndexOfName(const std::string& name) = 0;
  virtual void GetTarget(std::string& text) = 0;
  virtual void SetInvariant(const std::string& text) = 0;
  virtual void SetFlags(uint8_t flags) = 0;
  virtual void SetName(const std::string& text) = 0;
};

struct IcADL : IInterface {
  static constexpr TGUID IID = MakeGUID("{958CE10E-202E-49FC-A5F4-3510A7010F4E}");
  using Parent = IInterface;
  virtual TADLPart* GetInstance() = 0;
  virtual int32_t AddStatement(const Ref<IcADLStatement>& statement) = 0;
  virtual void WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) = 0;
  virtual int32_t Count() = 0;
  virtual void GetStatement(int32_t index, Ref<IcADLStatement>& statement) = 0;
  // "/at0000/at0001": each piece a list key one level deeper.
  virtual void FindByPath(const std::string& path, Ref<IcADLStatement>& statement) = 0;
};

struct ITermList : IInterface {
  static constexpr TGUID IID = MakeGUID("{8BDB6C4F-B7B6-40A6-A9DD-85B166D048B9}");
  using Parent = IInterface;
  virtual TTermItem* GetItem(int32_t index) = 0;
  virtual TTermItem* Add(const std::string& languageOrTerminology, const std::string& text,
                         const std::string& description, bool isBinding) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() = 0;
};

struct IOntologyManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{F4BDCB6E-3447-4599-BA50-7D21C704A2A2}");
  using Parent = IInterface;
  // Entries "section(language)=text"; every entry shares one code.
  virtual void AddDefinitionsFromStrings(const TStringList& strings, std::string& code) = 0;
  virtual void AddTerms(const Ref<ITermList>& list, std::string& code) = 0;
  virtual void GetTerminologies(TStringList& list) = 0;
  virtual void GetItemsNode(const std::string& section, const std::string& languageOrTerminology,
                            Ref<IdADLStatement>& items) = 0;
  virtual const TStringList& Terminologies() = 0;
  virtual void GetBinding(const std::string& code, const std::string& terminology, std::string& text) = 0;
  virtual void GetDescription(const std::string& code, const std::string& language, std::string& text) = 0;
  virtual void GetText(const std::string& code, const std::string& language, std::string& text) = 0;
  virtual void RefreshAvailableLists() = 0;
};

struct IArchetype : IInterface {
  static constexpr TGUID IID = MakeGUID("{E7096863-1418-4984-BE70-0F58450861B2}");
  using Parent = IInterface;
  virtual void GetArchetypeId(std::string& text) = 0;
  virtual void WriteADL(TStringBuffer& buffer) = 0;
  // The version is not used: the archetype writes ADL 1.2 sections.
  virtual void AsADL(const std::string& version, std::string& text) = 0;
  virtual void GetConcept(Ref<IReferenceList>& list) = 0;
  virtual void GetDefinition(Ref<IcADL>& definition) = 0;
  virtual void GetDescription(Ref<IdADL>& description) = 0;
  // Created empty on first request.
  virtual void GetLanguage(Ref<IdADL>& language) = 0;
  virtual void GetOntology(Ref<IdADL>& ontology) = 0;
  // Created on first request, with an empty ontology when there is none.
  virtual void GetOntologyManager(Ref<IOntologyManager>& manager) = 0;
  virtual void GetSpecialise(std::string& text) = 0;
  virtual void GetADLVersion(std::string& text) = 0;
  // Through the archetype repository; EADLNotAvailableError when it has none.
  virtual void FindArchetype(const std::string& name, Ref<IArchetype>& archetype) = 0;
  virtual int32_t GetRefCount() = 0;
  virtual void SetArchetypeId(const std::string& text) = 0;
  virtual void SetConcept(const Ref<IReferenceList>& list) = 0;
  virtual void SetDefinition(const Ref<IcADL>& definition) = 0;
  virtual void SetDescription(const Ref<IdADL>& description) = 0;
  virtual void SetLanguage(const Ref<IdADL>& language) = 0;
  virtual void SetOntology(const Ref<IdADL>& ontology) = 0;
  virtual void SetSpecialise(const std::string& text) = 0;
  virtual void SetADLVersion(const std::string& text) = 0;
  // The grammar that read the archetype ("1.1", "1.2"; empty when built
  // otherwise). Set by the loader; the dADL writers keep ADL 1.1 sibling
  // runs together only for archetypes the 1.1 grammar read.
  virtual void GetReadGrammar(std::string& text) = 0;
  virtual void SetReadGrammar(const std::string& text) = 0;
};

// One entry of the archetype repository.
struct TADLrecord {
  Ref<IArchetype> archetype;
  std::string fileName;
  int32_t useCount = 0;
};

// The process-wide repository of parsed archetypes.
struct IADLManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{3E1F0B6A-6C57-4C1E-9D0B-2A7E4C9B51D3}");
  using Parent = IInterface;
  virtual TADLrecord* GetRecord(int32_t index) = 0;
  virtual int32_t Add(const Ref<IArchetype>& archetype, const std::string& fileName) = 0;
  virtual bool Find(const std::string& id, Ref<IArchetype>& archetype) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() = 0;
  virtual void Delete(int32_t index) = 0;
  virtual int32_t GetCapacity() = 0;
  virtual int32_t IndexOf(const std::string& id) = 0;
  virtual void LoadFile(const std::string& path, Ref<IArchetype>& archetype) = 0;
  virtual int32_t ReadFolder(const std::string& folder, TStringList& list) = 0;
  virtual void SetCapacity(int32_t capacity) = 0;
};

// The registrar's "IADLManager" service (the reading library registers the
// repository), kept for the process; empty when nothing is registered.
Ref<IADLManager> GetADLManager();
