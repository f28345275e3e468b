#pragma once
// The engine's coded values: TOCLConcept (ZUDAZ "CodedValue": a code, its
// code system and a display name) and TOCLConceptRelationship (ZUDAZ
// "ConceptRelationship": a relationship, itself coded, between two coded
// values). IOCLCodedValue is what every coded value answers: the plain
// concept, the coded value over an HL7 coded element (a TOCLConcept
// subclass) and the SNOMED CT expression value "SD".
//
//   Ref<IOCLCodedValue> c = TOCLConcept::CreateWithCode("71878006", "Calcium measurement", "SNOMED-CT");
//   c->AsString();                                   // "71878006^Calcium measurement^SNOMED-CT"
//   c->Implies(other);                               // same concept, or other is a SNOMED CT ancestor
//
// Display names play no part in equality, hashing or same-system ordering.
#include <string>
#include <utility>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazTypes {

struct IOCLBag;

// The operations in the engine's slot order. Each answers a new value (or
// a shared constant); an undefined value answers undefined Booleans,
// Integers and Strings.
struct IOCLCodedValue : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6E6CDFAF-6761-4A1A-9809-5E908BC4A809}");
  using Parent = IOCLAny;
  // Same code (exact) in the same code system, named by its name or by its
  // hashed local code on either side; else the other's own match, when it
  // has one (ICodedValueMatch).
  virtual Ref<IOCLBoolean> ConceptEquals(const Ref<IOCLCodedValue>& other) = 0;
  virtual std::string GetCode() = 0;
  virtual std::string GetCodeSystem() = 0;
  virtual std::string GetDisplayName() = 0;
  // The code as a whole number in the code system "ORDINAL" (exact), else 0.
  virtual Ref<IOCLInteger> AsOrdinal() = 0;
  virtual Ref<IOCLString> CodeValue() = 0;
  virtual Ref<IOCLString> CodeSystemValue() = 0;
  // A Bag of ConceptRelationship values.
  virtual Ref<IOCLBag> GetDefiningAttributes() = 0;
  virtual Ref<IOCLString> DisplayNameValue() = 0;
  virtual Ref<IOCLBoolean> HasRelationship(const Ref<IOCLCodedValue>& other,
                                           const Ref<IOCLCodedValue>& relationship) = 0;
  // Equal, or (SNOMED CT on both sides, ignoring case) other is an ancestor.
  virtual Ref<IOCLBoolean> Implies(const Ref<IOCLCodedValue>& other) = 0;
  virtual void SetCode(const std::string& text) = 0;
  virtual void SetCodeSystem(const std::string& text) = 0;
  virtual void SetDisplayName(const std::string& text) = 0;
};

// Answered from the fields, also when the relationship is undefined.
struct IOCLConceptRelationship : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{658AC2D5-AB39-41A1-BF85-2E6E7A047F86}");
  using Parent = IOCLAny;
  virtual Ref<IOCLString> CodeValue() = 0;
  virtual Ref<IOCLString> CodeSystemValue() = 0;
  virtual Ref<IOCLCodedValue> FirstConcept() = 0;
  virtual Ref<IOCLString> NameValue() = 0;
  virtual Ref<IOCLCodedValue> SecondConcept() = 0;
};

// A coded value that decides its own equality with a plain one (the coded
// value over an HL7 coded element): TOCLConcept's ConceptEquals hands the
// question to it.
struct ICodedValueMatch : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{45E6C5C8-CDAF-4287-BB6C-4E305951282D}");
  using Parent = IOCLAny;
  virtual Ref<IOCLBoolean> MatchConcept(const Ref<IOCLAny>& concept_) = 0;
};

}  // namespace ZudazTypes

namespace ZudazDomainOntology {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLConceptRelationship;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLString;

class TOCLConcept : public ImplementsValue<Zudaz::TOCLAny, IOCLCodedValue, ZudazCollection::IOCLKeyedValue> {
 public:
  TOCLConcept() = default;
  TOCLConcept(std::string code, std::string displayName, std::string codeSystem)
      : code_(std::move(code)), codeSystem_(std::move(codeSystem)), displayName_(std::move(displayName)) {}

  static Ref<IOCLCodedValue> CreateWithCode(const std::string& code, const std::string& displayName,
                                            const std::string& codeSystem);
  // A new undefined coded value, empty texts.
  static Ref<IOCLCodedValue> CreateUndefinedConcept();
  // Declares "CodedValue" and "ConceptRelationship" (whose members
  // TOCLConceptRelationship::RegisterType adds later) and the collection
  // "DefiningAttributes"; answers "CodedValue".
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // "<undefined>", or code^name^code system; SetAsString reads the same
  // form ("<undefined>" marks the value undefined; a fourth part is dropped).
  std::string AsString() override;
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "CodedValue"; }
  // Over code ":" code system, h := h*2 xor byte in 32 bits. Equals takes
  // more values as equal (a code system and its hashed local code, another
  // case or the alternate code of an HL7 coded element, an SD of the
  // concept), so collections key coded values by their codes alone
  // (GetElementKeys).
  uint32_t HashCode() override;
  // The code's key twice (CodeKey).
  ZudazCollection::TElementKeys GetElementKeys() override;
  void ReadFromXML(TXMLNode* element) override;
  void WriteToXML(TXMLNode* element) override;
  // Within one code system (ignoring case) the codes as texts, byte by
  // byte; across systems the AsString texts. Other values: the base error.
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;

  Ref<IOCLBoolean> ConceptEquals(const Ref<IOCLCodedValue>& other) override;
  std::string GetCode() override { return code_; }
  std::string GetCodeSystem() override { return codeSystem_; }
  std::string GetDisplayName() override { return displayName_; }
  Ref<IOCLInteger> AsOrdinal() override;
  Ref<IOCLString> CodeValue() override;
  Ref<IOCLString> CodeSystemValue() override;
  Ref<IOCLBag> GetDefiningAttributes() override;
  Ref<IOCLString> DisplayNameValue() override;
  Ref<IOCLBoolean> HasRelationship(const Ref<IOCLCodedValue>& other, const Ref<IOCLCodedValue>& relationship) override;
  Ref<IOCLBoolean> Implies(const Ref<IOCLCodedValue>& other) override;
  void SetCode(const std::string& text) override { code_ = text; }
  void SetCodeSystem(const std::string& text) override { codeSystem_ = text; }
  void SetDisplayName(const std::string& text) override { displayName_ = text; }

 protected:
  // The texts as stored, past a subclass's getters.
  const std::string& StoredCode() const { return code_; }
  const std::string& StoredCodeSystem() const { return codeSystem_; }
  const std::string& StoredDisplayName() const { return displayName_; }

 private:
  std::string code_;
  std::string codeSystem_;
  std::string displayName_;
};

class TOCLConceptRelationship : public ImplementsValue<Zudaz::TOCLAny, IOCLConceptRelationship> {
 public:
  TOCLConceptRelationship() = default;

  // Both concepts are required.
  static Ref<IOCLConceptRelationship> CreateWithConcepts(const std::string& code, const std::string& name,
                                                         const std::string& codeSystem,
                                                         const Ref<IOCLCodedValue>& firstConcept,
                                                         const Ref<IOCLCodedValue>& secondConcept);
  // Adds the members to the "ConceptRelationship" that TOCLConcept
  // declared; EZudazClassError when it has not.
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // Display text in a JSON-like shape, the parts unquoted.
  std::string AsString() override;
  std::string GetTypeName() override { return "ConceptRelationship"; }

  Ref<IOCLString> CodeValue() override;
  Ref<IOCLString> CodeSystemValue() override;
  Ref<IOCLCodedValue> FirstConcept() override { return first_; }
  Ref<IOCLString> NameValue() override;
  Ref<IOCLCodedValue> SecondConcept() override { return second_; }

 private:
  std::string code_;
  std::string codeSystem_;
  std::string name_;
  Ref<IOCLCodedValue> first_;
  Ref<IOCLCodedValue> second_;
};

inline const ZudazTypes::TZudazValueClass kOCLConceptClass{"TOCLConcept", &Zudaz::TOCLAny::New<TOCLConcept>};
inline const ZudazTypes::TZudazValueClass kOCLConceptRelationshipClass{
    "TOCLConceptRelationship", &Zudaz::TOCLAny::New<TOCLConceptRelationship>};

}  // namespace ZudazDomainOntology
