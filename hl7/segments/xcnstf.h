#pragma once
// A person value (XCN) held in memory, never in a message: the staff
// segment's view of its staff member as a provider. Its XPN and CX faces
// read and write the same fields; the CX's CheckDigit is the XCN's
// IdentifierCheckDigit. The two HDs are the object's own values, the same
// objects on every read; setting one copies the given value into it.
//
//   Ref<IHL7XCN> xcn = stf->GetStaff_As_XCN();
//   Supports<IHL7CX>(xcn)->SetCheckDigit("7");   // xcn->GetIdentifierCheckDigit() == "7"
#include <string>

#include "hl7/segments/binding.h"
#include "hl7/segments/hl7classes_gen.h"

class THL7XCNSTF : public Implements<THL7MessageBase, IHL7XCN, IHL7XPN, IHL7CX> {
 public:
  // owner counts the object's references; it binds to none of owner's fields.
  explicit THL7XCNSTF(THL7MessageSegment* owner = nullptr);

  std::string GetFamilyName() override { return familyName_; }
  void SetFamilyName(const std::string& value) override { familyName_ = value; }
  std::string GetGivenName() override { return givenName_; }
  void SetGivenName(const std::string& value) override { givenName_ = value; }
  std::string GetMiddleName() override { return middleName_; }
  void SetMiddleName(const std::string& value) override { middleName_ = value; }
  std::string GetSuffix() override { return suffix_; }
  void SetSuffix(const std::string& value) override { suffix_ = value; }
  std::string GetPrefix() override { return prefix_; }
  void SetPrefix(const std::string& value) override { prefix_ = value; }
  std::string GetDegree() override { return degree_; }
  void SetDegree(const std::string& value) override { degree_ = value; }
  std::string GetNameTypeCode() override { return nameTypeCode_; }
  void SetNameTypeCode(const std::string& value) override { nameTypeCode_ = value; }
  std::string GetIDNumber() override { return idNumber_; }
  void SetIDNumber(const std::string& value) override { idNumber_ = value; }
  std::string GetSourceTable() override { return sourceTable_; }
  void SetSourceTable(const std::string& value) override { sourceTable_ = value; }
  std::string GetIdentifierCheckDigit() override { return identifierCheckDigit_; }
  void SetIdentifierCheckDigit(const std::string& value) override { identifierCheckDigit_ = value; }
  std::string GetCheckDigit() override { return identifierCheckDigit_; }
  void SetCheckDigit(const std::string& value) override { identifierCheckDigit_ = value; }
  std::string GetCheckDigitSchemeCode() override { return checkDigitSchemeCode_; }
  void SetCheckDigitSchemeCode(const std::string& value) override { checkDigitSchemeCode_ = value; }
  std::string GetIdentifierTypeCode() override { return identifierTypeCode_; }
  void SetIdentifierTypeCode(const std::string& value) override { identifierTypeCode_ = value; }
  Ref<IHL7HD> GetAssigningAuthority() override { return assigningAuthority_; }
  void SetAssigningAuthority(IHL7HD* value) override;
  Ref<IHL7HD> GetAssigningFacility() override { return assigningFacility_; }
  void SetAssigningFacility(IHL7HD* value) override;

  // Every text empty, both HDs' parts empty (the HD objects stay).
  void Clear();

  // The fourteen published properties by name.
  static const THL7AccessorMap& Accessors();

 private:
  std::string checkDigitSchemeCode_;
  std::string degree_;
  std::string familyName_;
  std::string givenName_;
  std::string identifierCheckDigit_;
  std::string identifierTypeCode_;
  std::string idNumber_;
  std::string middleName_;
  std::string nameTypeCode_;
  std::string prefix_;
  std::string sourceTable_;
  std::string suffix_;
  Ref<IHL7HD> assigningAuthority_;
  Ref<IHL7HD> assigningFacility_;
};
