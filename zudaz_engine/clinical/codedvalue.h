#pragma once
// A ZUDAZ "CodedValue" over an HL7 v2 coded element (CE) of a segment: it
// keeps no code texts of its own but reads and writes the CE, so reads see
// the segment's current content. When the CE's identifier is empty and its
// alternate identifier is not, the alternate triplet stands in for the
// primary one when reading (fixed at creation); writes go to the primary
// components. Equality goes through both code pairs of the CE (ignoring
// case, with the hashed local code as second try). It answers IHL7CE too,
// acting on the CE, so it can go wherever a coded element is expected.
//
//   Ref<IOCLCodedValue> c = TOCLCodedvalue::CreateFromCE(obx->GetObservation_Identifier());
//   c->AsString();   // "X^Y^Z^^^": the six components
//
// Made with Create (code, display name, system), as the structural node's
// code is, it has no CE: it answers "code", "code_system" and "name" from
// its own texts, prints "<undefined>", and compares as a plain coded value.
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace Zudaz {

using ZudazTypes::IOCLCodedValue;

class TOCLCodedvalue : public ImplementsValue<ZudazDomainOntology::TOCLConcept, IHL7CE, ZudazTypes::ICodedValueMatch> {
 public:
  // Undefined for an absent CE.
  static Ref<IOCLCodedValue> CreateFromCE(const Ref<IHL7CE>& ce);
  static Ref<IOCLCodedValue> Create(const std::string& code, const std::string& displayName,
                                    const std::string& codeSystem);
  // The class declares no ZUDAZ type of its own: answers "CodedValue"'s.
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "CodedValue"; }
  Ref<ZudazTypes::IOCLAny> CallMethod(const std::string& name, const Ref<ZudazTypes::IZudazList>& arguments) override;

  // IOCLCodedValue
  std::string GetCode() override;
  std::string GetCodeSystem() override;
  std::string GetDisplayName() override;
  void SetCode(const std::string& text) override;
  void SetCodeSystem(const std::string& text) override;
  void SetDisplayName(const std::string& text) override;
  Ref<ZudazTypes::IOCLBoolean> ConceptEquals(const Ref<IOCLCodedValue>& other) override;
  Ref<ZudazTypes::IOCLInteger> AsOrdinal() override;
  Ref<ZudazTypes::IOCLString> CodeValue() override;
  Ref<ZudazTypes::IOCLString> CodeSystemValue() override;
  Ref<ZudazTypes::IOCLString> DisplayNameValue() override;
  // The CE's code and alternate code, either of which Equals matches (an
  // empty one stands for neither).
  ZudazCollection::TElementKeys GetElementKeys() override;

  // ICodedValueMatch
  Ref<ZudazTypes::IOCLBoolean> MatchConcept(const Ref<ZudazTypes::IOCLAny>& other) override;

  // IHL7CE, on the CE
  std::string GetAlternateCodingSystemVersionID() override { return ce_->GetAlternateCodingSystemVersionID(); }
  std::string GetIdentifier() override { return ce_->GetIdentifier(); }
  void SetIdentifier(const std::string& value) override { ce_->SetIdentifier(value); }
  std::string GetText() override { return ce_->GetText(); }
  void SetText(const std::string& value) override { ce_->SetText(value); }
  std::string GetNameOfCodingSystem() override { return ce_->GetNameOfCodingSystem(); }
  void SetNameOfCodingSystem(const std::string& value) override { ce_->SetNameOfCodingSystem(value); }
  std::string GetAlternateIdentifier() override { return ce_->GetAlternateIdentifier(); }
  void SetAlternateIdentifier(const std::string& value) override { ce_->SetAlternateIdentifier(value); }
  std::string GetAlternateText() override { return ce_->GetAlternateText(); }
  std::string GetCodingSystemVersionID() override { return ce_->GetCodingSystemVersionID(); }
  void SetAlternateText(const std::string& value) override { ce_->SetAlternateText(value); }
  std::string GetNameOfAlternateCodingSystem() override { return ce_->GetNameOfAlternateCodingSystem(); }
  std::string GetOriginalText() override { return ce_->GetOriginalText(); }
  void SetAlternateCodingSystemVersionID(const std::string& value) override {
    ce_->SetAlternateCodingSystemVersionID(value);
  }
  void SetCodingSystemVersionID(const std::string& value) override { ce_->SetCodingSystemVersionID(value); }
  void SetNameOfAlternateCodingSystem(const std::string& value) override { ce_->SetNameOfAlternateCodingSystem(value); }
  void SetOriginalText(const std::string& value) override { ce_->SetOriginalText(value); }

 protected:
  // Without a CE neither IHL7CE nor ICodedValueMatch.
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  bool HasCE() { return ce_ && !IsUndefined(); }

  Ref<IHL7CE> ce_;
  bool useAlternate_ = false;
};

inline const ZudazTypes::TZudazValueClass kOCLCodedvalueClass{"TOCLCodedvalue", &TOCLAny::New<TOCLCodedvalue>};

}  // namespace Zudaz
