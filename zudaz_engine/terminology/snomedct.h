#pragma once
// The engine's SNOMED CT expression values: TOCLSnomedUtterance (ZUDAZ
// "SD": focus concepts refined by attributes, some in groups), and its
// refinements TOCLSnomedAttribute ("SnomedAttribute": attribute concept =
// value expression) and TOCLSnomedAttributeGroup ("SnomedAttributeGroup").
// An SD is also a coded value (IOCLCodedValue): it wraps one, normally the
// expression text in "SNOMED-CT", and hands most coded-value questions to it.
// Terminology questions (hierarchy, canonical forms, terms, validation) go
// to the process's concept cache at the time they are asked.
//
//   Ref<IOCLSnomedUtterance> sd = TOCLSnomedUtterance::CreateFromExpression("64572001:363698007=80891009");
//   sd->AsString();                                   // "64572001:363698007=80891009"
//   sd->ImpliesConceptId(TOCLString::CreateWithText("404684003"));
//
// A value without a parsed expression (made by class name, or whose text
// did not parse) has empty text forms and no refinement; one without a
// wrapped coded value (an attribute's value) answers the coded-value
// operations that need it with undefined values.
#include <string>

#include "terminology/expressions/snomedexpression.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace ZudazTypes {

struct IOCLSequence;
struct IOCLSnomedAttribute;
struct IOCLSnomedAttributeGroup;

// Positions from 0; outside a sequence the shared undefined value comes
// back, whose cast to the element interface raises EIntfCastError.
struct IOCLSnomedUtterance : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{7221E451-5C92-473F-A4E8-1CCA6EEA0CC2}");
  using Parent = IOCLAny;
  // The wrapped coded value; a new undefined one when undefined or absent.
  virtual Ref<IOCLCodedValue> GetConcept() = 0;
  virtual std::string AsText(bool verbose) = 0;
  // The first focus concept's canonical form from the server, the other
  // focus concepts' items not yet present, then one item per attribute.
  virtual Ref<IsmCanonicalList> BuildCanonicalForm(bool option) = 0;
  virtual Ref<IOCLSnomedAttribute> AttributeAt(int index) = 0;
  virtual Ref<IOCLCodedValue> FocusConceptAt(int index) = 0;
  virtual Ref<IOCLSnomedAttributeGroup> GroupAt(int index) = 0;
  // The ungrouped attributes.
  virtual Ref<IOCLSequence> GetAttributes() = 0;
  virtual Ref<IOCLInteger> AttributeCountValue() = 0;
  // The canonical form's lines as comma text.
  virtual Ref<IOCLString> CanonicalFormValue() = 0;
  virtual Ref<IOCLSequence> GetFocusConcepts() = 0;
  virtual Ref<IOCLInteger> FocusCountValue() = 0;
  virtual Ref<IOCLSequence> GetAttributeGroups() = 0;
  // Does not test the undefined state.
  virtual Ref<IOCLInteger> GroupCountValue() = 0;
  virtual Ref<IOCLBag> SynonymsValue() = 0;
  // Groups, ungrouped attributes or more than one focus concept.
  virtual bool HasRefinement() = 0;
  // A focus concept has the id among its ancestors; else, when refined,
  // the concept's canonical form is implied by this value's.
  virtual Ref<IOCLBoolean> ImpliesConceptId(const Ref<IOCLString>& conceptId) = 0;
  virtual Ref<IOCLBoolean> ImpliesExpression(const Ref<IOCLSnomedUtterance>& other) = 0;
  virtual Ref<IOCLString> PreferredNameValue() = 0;
  virtual void SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) = 0;
  virtual void SetFocusConceptAt(int index, const Ref<IOCLCodedValue>& value) = 0;
  virtual void SetGroupAt(int index, const Ref<IOCLSnomedAttributeGroup>& group) = 0;
  virtual void SetConcept(const Ref<IOCLCodedValue>& value) = 0;
  // Each component sequence by its elements' order.
  virtual void Sort() = 0;
  virtual Ref<IOCLString> TopLevelConceptIdValue() = 0;
  // The focus concept is known and every attribute and group fits it.
  virtual Ref<IOCLBoolean> ValidateValue() = 0;
  // The same check, reporting the first problem as a detail tuple
  // (codeInError, isError, error_id, errortext) appended to details and
  // counted in errorCount; warningCount is never changed.
  virtual Ref<IOCLBoolean> ValidateDetailed(int& errorCount, int& warningCount, const Ref<IOCLSequence>& details) = 0;
  virtual Ref<IOCLString> VerboseFormValue() = 0;
};

struct IOCLSnomedAttribute : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{9A697E24-6852-4456-BAB7-2254BBC9F1FB}");
  using Parent = IOCLAny;
  virtual Ref<IOCLString> CodeValue() = 0;
  // Always "SNOMED-CT".
  virtual Ref<IOCLString> CodeSystemValue() = 0;
  virtual Ref<IOCLCodedValue> GetFirstConcept() = 0;
  virtual Ref<IOCLString> NameValue() = 0;
  // The value expression's wrapped coded value: undefined for values
  // built from expression text.
  virtual Ref<IOCLCodedValue> GetSecondConcept() = 0;
  virtual std::string AsText(bool verbose) = 0;
  virtual Ref<IOCLCodedValue> GetAttributeConcept() = 0;
  virtual Ref<IOCLSnomedUtterance> GetValueExpression() = 0;
  virtual void SetAttributeConcept(const Ref<IOCLCodedValue>& value) = 0;
  virtual void SetValueExpression(const Ref<IOCLSnomedUtterance>& value) = 0;
  virtual Ref<IOCLBoolean> ValidateFor(const Ref<IOCLString>& focusCode) = 0;
};

struct IOCLSnomedAttributeGroup : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{5360CD16-7268-4964-9749-D230CF4CAE34}");
  using Parent = IOCLAny;
  virtual Ref<IOCLInteger> CountValue() = 0;
  virtual std::string AsText(bool verbose) = 0;
  virtual Ref<IOCLSnomedAttribute> AttributeAt(int index) = 0;
  virtual Ref<IOCLSequence> GetAttributes() = 0;
  virtual Ref<IOCLString> GroupIdValue() = 0;
  virtual void SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) = 0;
  virtual Ref<IOCLBoolean> ValidateFor(const Ref<IOCLString>& focusCode) = 0;
};

}  // namespace ZudazTypes

namespace ZudazSnomedCT {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLSnomedAttribute;
using ZudazTypes::IOCLSnomedAttributeGroup;
using ZudazTypes::IOCLSnomedUtterance;
using ZudazTypes::IOCLString;

class TOCLSnomedUtterance
    : public ImplementsValue<Zudaz::TOCLAny, IOCLSnomedUtterance, IOCLCodedValue, ZudazCollection::IOCLKeyedValue> {
 public:
  TOCLSnomedUtterance() = default;

  // Wraps value itself (not a copy) and parses its code with its display
  // name. Text that does not parse leaves the value undefined and is
  // logged; nothing is raised.
  static Ref<IOCLSnomedUtterance> CreateForConcept(const Ref<IOCLCodedValue>& value);
  // CreateForConcept of a new coded value (code, "SNOMED-CT", displayName).
  static Ref<IOCLSnomedUtterance> CreateForCode(const std::string& code, const std::string& displayName);
  // SetAsString of the text.
  static Ref<IOCLSnomedUtterance> CreateFromExpression(const std::string& text);
  // The components of a parsed (sub-)expression, without a wrapped coded value.
  static Ref<IOCLSnomedUtterance> CreateFromParsed(const Ref<IebSnomedUtterance>& parsed);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  // Wraps the text in "SNOMED-CT" and, when it parses, takes the parsed
  // components in place of the old ones; else the components stay.
  void SetAsString(const std::string& text) override;
  std::string GetTypeName() override { return "SD"; }
  // By the first focus concepts' codes; the base error unless both sides
  // are SD values with focus concepts.
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // The wrapped value's: an SD equals its concept.
  uint32_t HashCode() override;
  // The expression's first word (its first focus concept, as Equals of two
  // SD values and of an SD and a SNOMED CT coded value compares the
  // expressions' texts) and its code's (as coded values compare codes).
  ZudazCollection::TElementKeys GetElementKeys() override;
  void InitializeFrom(const Ref<IOCLAny>& source) override;
  // The expression text in "zudazValue" ("<undefined>" for an undefined
  // value), read back with SetAsString: the properties would ask the
  // terminology server and none of them can be written back.
  void ReadFromXML(TXMLNode* element) override;
  void WriteToXML(TXMLNode* element) override;

  // IOCLSnomedUtterance
  Ref<IOCLCodedValue> GetConcept() override;
  std::string AsText(bool verbose) override;
  Ref<IsmCanonicalList> BuildCanonicalForm(bool option) override;
  Ref<IOCLSnomedAttribute> AttributeAt(int index) override;
  Ref<IOCLCodedValue> FocusConceptAt(int index) override;
  Ref<IOCLSnomedAttributeGroup> GroupAt(int index) override;
  Ref<IOCLSequence> GetAttributes() override;
  Ref<IOCLInteger> AttributeCountValue() override;
  Ref<IOCLString> CanonicalFormValue() override;
  Ref<IOCLSequence> GetFocusConcepts() override;
  Ref<IOCLInteger> FocusCountValue() override;
  Ref<IOCLSequence> GetAttributeGroups() override;
  Ref<IOCLInteger> GroupCountValue() override;
  Ref<IOCLBag> SynonymsValue() override;
  bool HasRefinement() override;
  Ref<IOCLBoolean> ImpliesConceptId(const Ref<IOCLString>& conceptId) override;
  Ref<IOCLBoolean> ImpliesExpression(const Ref<IOCLSnomedUtterance>& other) override;
  Ref<IOCLString> PreferredNameValue() override;
  void SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) override;
  void SetFocusConceptAt(int index, const Ref<IOCLCodedValue>& value) override;
  void SetGroupAt(int index, const Ref<IOCLSnomedAttributeGroup>& group) override;
  void SetConcept(const Ref<IOCLCodedValue>& value) override { concept_ = value; }
  void Sort() override;
  Ref<IOCLString> TopLevelConceptIdValue() override;
  Ref<IOCLBoolean> ValidateValue() override;
  Ref<IOCLBoolean> ValidateDetailed(int& errorCount, int& warningCount, const Ref<IOCLSequence>& details) override;
  Ref<IOCLString> VerboseFormValue() override;

  // IOCLCodedValue
  Ref<IOCLBoolean> ConceptEquals(const Ref<IOCLCodedValue>& other) override;
  // The only focus concept's code of a plain expression, else the wrapped value's.
  std::string GetCode() override;
  std::string GetCodeSystem() override;
  // An empty display name is first filled with the preferred term of the
  // wrapped value's code.
  std::string GetDisplayName() override;
  Ref<IOCLInteger> AsOrdinal() override;
  Ref<IOCLString> CodeValue() override;
  Ref<IOCLString> CodeSystemValue() override;
  // One ConceptRelationship per defining relationship of each focus concept.
  Ref<IOCLBag> GetDefiningAttributes() override;
  Ref<IOCLString> DisplayNameValue() override;
  Ref<IOCLBoolean> HasRelationship(const Ref<IOCLCodedValue>& other, const Ref<IOCLCodedValue>& relationship) override;
  // Equal, or (other in SNOMED CT, ignoring case) ImpliesConceptId of its code.
  Ref<IOCLBoolean> Implies(const Ref<IOCLCodedValue>& other) override;
  void SetCode(const std::string& text) override;
  void SetCodeSystem(const std::string& text) override;
  void SetDisplayName(const std::string& text) override;

 private:
  // Appends the parsed expression's components; it becomes the source of the text forms.
  void Load(const Ref<IebSnomedUtterance>& parsed);
  int FocusCount();
  // The first focus concept's code; "" without focus concepts.
  std::string FirstFocusCode();
  Ref<IOCLBoolean> CanonicalImplication(const Ref<IsmCanonicalList>& implied);

  Ref<IOCLSequence> focus_;      // IOCLCodedValue, made on first request
  Ref<IOCLSequence> groups_;     // IOCLSnomedAttributeGroup
  Ref<IOCLSequence> ungrouped_;  // IOCLSnomedAttribute
  Ref<IOCLCodedValue> concept_;
  Ref<IebSnomedUtterance> parsed_;
};

class TOCLSnomedAttribute : public ImplementsValue<Zudaz::TOCLAny, IOCLSnomedAttribute> {
 public:
  TOCLSnomedAttribute() = default;

  static Ref<IOCLSnomedAttribute> CreateFromParsed(const Ref<IebSnomedAttribute>& parsed);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // The parsed attribute's text ("" for one made by class name).
  std::string AsString() override { return AsText(false); }
  std::string GetTypeName() override { return "SnomedAttribute"; }
  // By the attribute concepts' codes; the base error for other values.
  int CompareTo(const Ref<IOCLAny>& other) override;

  Ref<IOCLString> CodeValue() override;
  Ref<IOCLString> CodeSystemValue() override;
  Ref<IOCLCodedValue> GetFirstConcept() override { return GetAttributeConcept(); }
  Ref<IOCLString> NameValue() override;
  Ref<IOCLCodedValue> GetSecondConcept() override;
  std::string AsText(bool verbose) override;
  Ref<IOCLCodedValue> GetAttributeConcept() override;
  Ref<IOCLSnomedUtterance> GetValueExpression() override;
  void SetAttributeConcept(const Ref<IOCLCodedValue>& value) override { attributeConcept_ = value; }
  void SetValueExpression(const Ref<IOCLSnomedUtterance>& value) override { value_ = value; }
  // Undefined for one made by class name.
  Ref<IOCLBoolean> ValidateFor(const Ref<IOCLString>& focusCode) override;

 private:
  Ref<IOCLCodedValue> attributeConcept_;
  Ref<IOCLSnomedUtterance> value_;
  Ref<IebSnomedAttribute> parsed_;
};

class TOCLSnomedAttributeGroup : public ImplementsValue<Zudaz::TOCLAny, IOCLSnomedAttributeGroup> {
 public:
  TOCLSnomedAttributeGroup();

  static Ref<IOCLSnomedAttributeGroup> CreateFromParsed(const Ref<IebSnomedAttributeGroup>& parsed);
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override { return AsText(false); }
  std::string GetTypeName() override { return "SnomedAttributeGroup"; }
  // By the first attributes; the base error unless both groups have one.
  int CompareTo(const Ref<IOCLAny>& other) override;

  Ref<IOCLInteger> CountValue() override;
  std::string AsText(bool verbose) override;
  Ref<IOCLSnomedAttribute> AttributeAt(int index) override;
  Ref<IOCLSequence> GetAttributes() override { return attributes_; }
  Ref<IOCLString> GroupIdValue() override;
  void SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) override;
  // Undefined for one made by class name.
  Ref<IOCLBoolean> ValidateFor(const Ref<IOCLString>& focusCode) override;

 private:
  Ref<IOCLSequence> attributes_;  // IOCLSnomedAttribute
  Ref<IebSnomedAttributeGroup> parsed_;
};

inline const ZudazTypes::TZudazValueClass kOCLSnomedUtteranceClass{"TOCLSnomedUtterance",
                                                                   &Zudaz::TOCLAny::New<TOCLSnomedUtterance>};
inline const ZudazTypes::TZudazValueClass kOCLSnomedAttributeClass{"TOCLSnomedAttribute",
                                                                   &Zudaz::TOCLAny::New<TOCLSnomedAttribute>};
inline const ZudazTypes::TZudazValueClass kOCLSnomedAttributeGroupClass{
    "TOCLSnomedAttributeGroup", &Zudaz::TOCLAny::New<TOCLSnomedAttributeGroup>};

}  // namespace ZudazSnomedCT
