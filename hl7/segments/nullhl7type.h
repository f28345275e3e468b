#pragma once
// The null value of the person, name, identifier, designator and coded-value
// types: one stateless object answering IHL7XXN, IHL7XPN, IHL7XCN, IHL7HD,
// IHL7CX and IHL7CE with empty texts, ignoring every write. Its assigning
// authority and facility are the object itself, so a chain of reads needs
// no nil test:
//
//   Ref<IHL7CX> none = As<IHL7CX>(GetNullHl7Type().get());
//   none->GetAssigningAuthority()->GetNameSpaceID();   // ""
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/hl7types_gen.h"

class TNullHl7Type : public Implements<TebInterfacedObject, IHL7XPN, IHL7XCN, IHL7HD, IHL7CX, IHL7CE> {
 public:
  // IHL7XXN (shared by IHL7XPN and IHL7XCN)
  std::string GetFamilyName() override { return {}; }
  void SetFamilyName(const std::string&) override {}
  std::string GetGivenName() override { return {}; }
  void SetGivenName(const std::string&) override {}
  std::string GetMiddleName() override { return {}; }
  void SetMiddleName(const std::string&) override {}
  std::string GetSuffix() override { return {}; }
  void SetSuffix(const std::string&) override {}
  std::string GetPrefix() override { return {}; }
  void SetPrefix(const std::string&) override {}
  std::string GetDegree() override { return {}; }
  void SetDegree(const std::string&) override {}
  // IHL7XPN and IHL7XCN
  std::string GetNameTypeCode() override { return {}; }
  void SetNameTypeCode(const std::string&) override {}
  // IHL7XCN and IHL7CX
  std::string GetIDNumber() override { return {}; }
  void SetIDNumber(const std::string&) override {}
  std::string GetSourceTable() override { return {}; }
  void SetSourceTable(const std::string&) override {}
  Ref<IHL7HD> GetAssigningAuthority() override { return Ref<IHL7HD>(this); }
  void SetAssigningAuthority(IHL7HD*) override {}
  std::string GetIdentifierCheckDigit() override { return {}; }
  void SetIdentifierCheckDigit(const std::string&) override {}
  std::string GetCheckDigit() override { return {}; }
  void SetCheckDigit(const std::string&) override {}
  std::string GetCheckDigitSchemeCode() override { return {}; }
  void SetCheckDigitSchemeCode(const std::string&) override {}
  std::string GetIdentifierTypeCode() override { return {}; }
  void SetIdentifierTypeCode(const std::string&) override {}
  Ref<IHL7HD> GetAssigningFacility() override { return Ref<IHL7HD>(this); }
  void SetAssigningFacility(IHL7HD*) override {}
  // IHL7HD
  std::string GetNameSpaceID() override { return {}; }
  void SetNameSpaceID(const std::string&) override {}
  std::string GetUniversalID() override { return {}; }
  void SetUniversalID(const std::string&) override {}
  std::string GetUniversalIDType() override { return {}; }
  void SetUniversalIDType(const std::string&) override {}
  // IHL7CE
  std::string GetIdentifier() override { return {}; }
  void SetIdentifier(const std::string&) override {}
  std::string GetText() override { return {}; }
  void SetText(const std::string&) override {}
  std::string GetNameOfCodingSystem() override { return {}; }
  void SetNameOfCodingSystem(const std::string&) override {}
  std::string GetAlternateIdentifier() override { return {}; }
  void SetAlternateIdentifier(const std::string&) override {}
  std::string GetAlternateText() override { return {}; }
  void SetAlternateText(const std::string&) override {}
  std::string GetNameOfAlternateCodingSystem() override { return {}; }
  void SetNameOfAlternateCodingSystem(const std::string&) override {}
  std::string GetCodingSystemVersionID() override { return {}; }
  void SetCodingSystemVersionID(const std::string&) override {}
  std::string GetAlternateCodingSystemVersionID() override { return {}; }
  void SetAlternateCodingSystemVersionID(const std::string&) override {}
  std::string GetOriginalText() override { return {}; }
  void SetOriginalText(const std::string&) override {}
};

// The process's one TNullHl7Type, made on the first call (thread-safe) and
// released when the process ends.
Ref<IInterface> GetNullHl7Type();
