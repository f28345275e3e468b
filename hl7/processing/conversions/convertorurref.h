#pragma once
// THL7ConvertORU_REF: a clinical result (ORU^R01) as a referral (REF^I12)
// for another provider. The result's header, patient, orders with their
// observations and visit are copied; a referral segment (RF1) and two
// provider segments (PRD, the referring provider from OBR-32 and the
// recipient from PV1-9) are made from the first order and the visit, coded
// with the HL7 tables 0280-0283, 0336 and 1155.
//
//   THL7ComboBase out(nullptr);
//   THL7ConvertORU_REF::ConvertText(oruText, *out.GetHL7Decoder(), true);
//
// Nothing is rolled back: a conversion that fails leaves what it appended.
#include <string>

#include "hl7/core/hl7translator.h"
#include "hl7/processing/readers/readerintf.h"

class THL7ConvertORU_REF {
 public:
  // The first patient's first order group of text's first message
  // (through the ORX handler: its reply check and validation apply).
  static void ConvertText(const std::string& text, THL7Translator& translator, bool stopAtSignature);
  // One REF^I12 appended to translator. With stopAtSignature an order
  // group's observations end at its "SIGNATURE_HEADER" observation.
  static void Convert(IMESSAGE_RESULT* source, THL7Translator& translator, bool stopAtSignature);
};
