#pragma once
// TConvertREF_ORU: referral messages (REF^I12) as result messages (ORU^R01),
// so that a referral is shown, filed and forwarded like a result. Header,
// patient and visit are copied; the referral and its providers become one
// order (ORC, OBR); allergies, clinical history, medications and the
// referral's details become sections of observations, each headed by a
// coded heading, their nesting written in OBX-4 as dotted numbers.
//
//   Ref<IConvertREF_ORU> converter;
//   NewConvertREF_ORU(converter);
//   std::string oru;
//   converter->ConvertText(referralBatch, oru);   // FHS, BHS, one ORU a referral, BTS, FTS
//
// Nothing is rolled back: a conversion that fails leaves what it appended.
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/readers/readerintf.h"

// The SNOMED CT concept of severity, as the terminology's relationship
// table gives it; the severity item of an allergy is coded with it.
inline constexpr char kSeverityConceptId[] = "272141005";

struct IConvertREF_ORU : IInterface {
  static constexpr TGUID IID = MakeGUID("{FC7DCFC1-4D94-4089-8EDF-73DE86D44AC4}");
  using Parent = IInterface;
  // The whole batch converted into a scratch message, with file headers.
  virtual void ConvertText(const std::string& text, std::string& result) = 0;
  // Every referral of text appended to combo; with withFileHeaders and no
  // FHS in combo yet, inside FHS, BHS ... BTS, FTS.
  virtual void ConvertBatch(const std::string& text, THL7ComboBase& combo, bool withFileHeaders) = 0;
  virtual void ConvertMessage(IMESSAGE_REF* ref, THL7ComboBase& combo, bool withFileHeaders) = 0;
  // One ORU^R01 built from ref appended to translator.
  virtual void Convert(IMESSAGE_REF* ref, THL7Translator& translator) = 0;
};

class TConvertREF_ORU : public Implements<TebInterfacedObject, IConvertREF_ORU> {
 public:
  void ConvertText(const std::string& text, std::string& result) override;
  void ConvertBatch(const std::string& text, THL7ComboBase& combo, bool withFileHeaders) override;
  void ConvertMessage(IMESSAGE_REF* ref, THL7ComboBase& combo, bool withFileHeaders) override;
  void Convert(IMESSAGE_REF* ref, THL7Translator& translator) override;
};

void NewConvertREF_ORU(Ref<IConvertREF_ORU>& converter);

// The provider a converted referral is addressed to, as a person: the last
// PRD with role "IR", else the last with "RT", else the last with "CP"; a
// PRD's roles are read in order and an "IR" ends them. Empty for none.
Ref<IHL7XCN> FindRecipientProvider(IMESSAGE_REF* ref);
