// The built-in presets and the catalogue's class names, as tables.
#include "hl7/processing/modifiers/modifier.h"

namespace {

// Swaps one class name in a list for another and keeps its place, so a letters preset has the same
// steps in the same order as its results twin. Taking the list by value leaves the caller's copy
// as it was. Every match is replaced, and a list without the old name comes back unchanged, with
// no error.
std::vector<const char*> Replaced(std::vector<const char*> names, const char* from, const char* to) {
  // The reference makes the assignment below change the vector's element rather than a loop copy.
  // The std::string is needed because == on two const char* compares addresses, and equal literals
  // need not share one.
  for (const char*& name : names)
    if (std::string(name) == from) name = to;
  return names;
}

}  // namespace

// Each preset joins a name, a number and an ordered list of modifier class names. The number is
// not a key: 2 and 12 each appear on several presets. The class names are plain strings that the
// compiler can't check against the classes, so renaming a class means changing it here and in
// ModifierCatalogueNames too.
const std::vector<TModifierPreset>& BuiltInModifierPresets() {
  // The lambda runs once, on the first call, and lets the shared lists below be ordinary locals
  // that are no longer needed once the table is built. Initialising a function's static is
  // thread-safe since C++11, so first calls from two threads build a single table.
  static const std::vector<TModifierPreset> presets = [] {
    // Used by two presets as it stands. The letters fixup can't be had from this list through
    // Replaced: it also has TConvertOBX_CEtoST before the two RTF steps, where this list has it
    // after them.
    const std::vector<const char*> mdFixup = {
        "TSetMSHIDToQuendrix", "TSetClinicalToResults", "TRemoveBatchNumbers",
        "TRemoveOBXUnitCodingSystem", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment",
        "TConvertOBX_CEtoST", "TAlwaysAddPITDisplaySegment", "TReplaceSignatureWithEvaluation"};
    // TPITAndACKinMessage leads because it builds a new ORU^PIT message with one OBR and two OBX
    // segments; the names after it then work on that message, not on the source's own segments.
    const std::vector<const char*> mdPIT = {
        "TPITAndACKinMessage", "TSetMSHIDToQuendrix", "TSetClinicalToResults", "TRemoveBatchNumbers",
        "TRemoveOBXUnitCodingSystem", "TReplaceSignatureWithEvaluation", "TRemoveRTFDisplaySegment"};
    // Shared by the Halvost and Pirrow presets. TUseRTFDisplaySegment has to stand before
    // TRemoveRTFDisplaySegment: the first turns the RTF observation into the only OBX, which the
    // second keeps as the message's first one. The other way round, an RTF observation behind a
    // result would be dropped before it could be used.
    const std::vector<const char*> halvost = {"TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem",
                                              "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment",
                                              "TReplaceSignatureWithEvaluation"};
    // TFixMDEncapsulatedPITBlankLines stands ahead of TUseRTFDisplaySegment, which drops every
    // OBX, PIT displays included, when it finds RTF text. TConvertREF2ORU comes after the RTF
    // steps here, so TRemoveRTFDisplaySegment still sees a REF^I12 header and leaves such a
    // message alone.
    const std::vector<const char*> mdBatch = {
        "TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "TCopyMedicareNumberToOBRSSNfield",
        "TFixMDEncapsulatedPITBlankLines", "TSetMSHIDUniversalIDToNameSpaceID", "TSetClinicalToResults",
        "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TFormatXCN", "TRestrictCopyDoctorsTo5",
        "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TConvertOBX_CEtoST", "TConvertREF2ORU",
        "TReplaceSignatureWithEvaluation"};
    // The batch list with TSetMSHSendingFacilityToOBRValue and TUseXCNFromSTF added, 16 names
    // against 14. TConvertREF2ORU also moves ahead of the RTF steps, so a referral is converted
    // before TRemoveRTFDisplaySegment tests the header for ORU^R01.
    const std::vector<const char*> mdChange = {
        "TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "TCopyMedicareNumberToOBRSSNfield",
        "TFixMDEncapsulatedPITBlankLines", "TSetMSHIDUniversalIDToNameSpaceID", "TSetMSHSendingFacilityToOBRValue",
        "TSetClinicalToResults", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TFormatXCN",
        "TRestrictCopyDoctorsTo5", "TUseXCNFromSTF", "TConvertREF2ORU", "TUseRTFDisplaySegment",
        "TRemoveRTFDisplaySegment", "TConvertOBX_CEtoST", "TReplaceSignatureWithEvaluation"};
    // The mdChange list in the same order with two more names, TBlankMSHSendingFacilityUniversalID
    // and TExpandPITDisplayToFullPIT. The latter must come before TUseRTFDisplaySegment, since it
    // looks for a PIT display as the message's last OBX and that step may have removed it.
    const std::vector<const char*> md3Change = {
        "TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "TCopyMedicareNumberToOBRSSNfield",
        "TFixMDEncapsulatedPITBlankLines", "TBlankMSHSendingFacilityUniversalID",
        "TSetMSHIDUniversalIDToNameSpaceID", "TSetMSHSendingFacilityToOBRValue", "TSetClinicalToResults",
        "TExpandPITDisplayToFullPIT", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TFormatXCN",
        "TRestrictCopyDoctorsTo5", "TUseXCNFromSTF", "TConvertREF2ORU", "TUseRTFDisplaySegment",
        "TRemoveRTFDisplaySegment", "TConvertOBX_CEtoST", "TReplaceSignatureWithEvaluation"};
    // Has to match the spelling in the lists above exactly. Otherwise Replaced would find nothing,
    // and the letters presets would quietly equal the results ones.
    const char* results = "TSetClinicalToResults";
    const char* letter = "TSetClinicalToLetter";
    // Order inside a preset carries meaning, so add a step with an eye to its neighbours. The
    // presets that start with TConvertClinicalORU2REF leave out TConvertREF2ORU, as the two
    // convert in opposite directions.
    return std::vector<TModifierPreset>{
        {"Medical Director MSH Fixup", 2, mdFixup},
        {"Medical Director Fixup (Results)", 2, mdFixup},
        {"Medical Director Fixup (Letters)", 2,
         {"TSetMSHIDToQuendrix", "TSetClinicalToLetter", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem",
          "TConvertOBX_CEtoST", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TAlwaysAddPITDisplaySegment",
          "TReplaceSignatureWithEvaluation"}},
        {"Standard HL72PIT", 11,
         {"TPITAndACKinMessage", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TRemoveRTFDisplaySegment",
          "TReplaceSignatureWithEvaluation"}},
        {"Medical Director HL72PIT (Results)", 2, mdPIT},
        {"Medical Director HL72PIT (Letters)", 2, Replaced(mdPIT, results, letter)},
        {"Halvost Modifier", 12, halvost},
        {"Spectrum HL7 Modifier", 10,
         {"TSetMSHIDToQuendrix", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TConvertAnd",
          "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"}},
        {"Standard Pirrow Modifier", 12, halvost},
        {"MD Results - Batch hack", 2, mdBatch},
        {"MD Letters - Batch Hack", 2, Replaced(mdBatch, results, letter)},
        {"Add PIT Display Segment", 12,
         {"TAddPITDisplay", "TRestrictCopyDoctorsTo5", "TConvertREF2ORU", "TReplaceSignatureWithEvaluation",
          "TRemoveRTFDisplaySegment"}},
        {"Total Care", 8,
         {"TSetSecurityFieldToQuendrix", "TLineWrapFTFields", "TSetMSHSendingFacilityToOBRValueNonClinical",
          "TSetMSHApplicationToQuendrix", "TSetMSHIDToQuendrix", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem",
          "TRestrictCopyDoctorsTo5", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TConvertREF2ORU",
          "TReplaceSignatureWithEvaluation"}},
        {"Totalcare 2", 8,
         {"TSetSecurityFieldToQuendrix", "TSetMSHAcceptAckTypeToNeverIfUnvalued",
          "TSetMSHApplicationAckTypeAlwaysIfUnvalued", "TAlwaysAddPITDisplaySegmentDisable", "TSetReportScanningNever",
          "TSetDetachPDFOff", "TSetDetachRTFOff", "TSetDetachHTMLOff", "TSetSaveRTFOnlyMessagesasPITOff",
          "TConvertREF2ORU", "TReplaceSignatureWithEvaluation"}},
        {"Genie", 3,
         {"TLineWrapFTFields", "TBlankMSHSendingFacilityUniversalID", "TSetMSHIDSendingFacilityToOBRNameSpaceID",
          "TSetClinicalToLetter", "TAddHeaderSegments", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem",
          "TFormatXCN", "TRestrictCopyDoctorsTo5", "TConvertREF2ORU", "TUseRTFDisplaySegment",
          "TRemoveRTFDisplaySegment", "TConvertOBX_CEtoST", "TReplaceSignatureWithEvaluation"}},
        {"PractiX HL7 Modifier", 9,
         {"TOverrideOBRFillerOrderHDWithSourceExceptions", "TSetMSHApplicationToQuendrix", "TSetMSHIDToQuendrix",
          "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TStripNonFTBoldCodes", "TConvertOBX_TStoST",
          "TRestrictCopyDoctorsTo5", "TConvertREF2ORU", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment",
          "TReplaceSignatureWithEvaluation"}},
        {"MD Results - Change MSH ID", 2, mdChange},
        {"MD Letters - Change MSH ID", 2, Replaced(mdChange, results, letter)},
        {"MD3 Results - Change MSH ID", 2, md3Change},
        {"MD3 Letters - Change MSH ID", 2, Replaced(md3Change, results, letter)},
        {"MedTech32", 5,
         {"TBlankMSHSendingFacilityUniversalID", "TSetMSHIDUniversalIDToNameSpaceID",
          "TSetMSHSendingFacilityToOBRValue", "TSetClinicalToResults", "TRemoveBatchNumbers",
          "TRemoveOBXUnitCodingSystem", "TMedTechPutProviderIDinCheckDigitField", "TRestrictCopyDoctorsTo5",
          "TConvertOBX_CEtoST", "TFormatXCN", "TUseXCNFromSTF", "TConvertREF2ORU", "TUseRTFDisplaySegment",
          "TRemoveRTFDisplaySegment", "TConvertOBX_CEtoST", "TReplaceSignatureWithEvaluation"}},
        {"Halvost PIT Preserve Sender", 11, {"TConvert2PITPreserveSendingFacility", "TReplaceSignatureWithEvaluation"}},
        {"Halvost PIT Quendrix Sender", 11, {"TConvert2PITUseZVSendingFacility", "TReplaceSignatureWithEvaluation"}},
        {"Best Practice", 4,
         {"TUseXCNFromSTF", "TRestrictCopyDoctorsTo5", "TSetMSHIDUniversalIDToNameSpaceID",
          "TSetMSHSendingFacilityToOBRValue", "TConvertREF2ORU", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment",
          "TConvertOBX_CEtoST", "TReplaceSignatureWithEvaluation"}},
        {"ZedMed Modifier", 6,
         {"TRemoveRTFDisplaySegment", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TUseRTFDisplaySegment",
          "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"}},
        {"Genie REF", 3,
         {"TConvertClinicalORU2REF", "TLineWrapFTFields", "TBlankMSHSendingFacilityUniversalID",
          "TSetMSHIDSendingFacilityToOBRNameSpaceID", "TSetClinicalToLetter", "TAddHeaderSegments",
          "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TFormatXCN", "TRestrictCopyDoctorsTo5",
          "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"}},
        {"Halvost REF Modifier", 12,
         {"TConvertClinicalORU2REF", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TUseRTFDisplaySegment",
          "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"}},
        {"Monet", 7, {"TConvert2PITPreserveSendingFacility", "TUseXCNFromSTF", "TReplaceSignatureWithEvaluation"}},
        {"VIP Modifier", 12,
         {"TConvertClinicalORU2REF", "TRemoveArchetypeInformation", "TRemoveBatchNumbers",
          "TRemoveOBXUnitCodingSystem", "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment",
          "TReplaceSignatureWithEvaluation"}},
        {"Shexie Modifier", 12,
         {"TBalanceBoldCodes", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TUseRTFDisplaySegment",
          "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"}},
    };
  }();
  // Callers share this one const table by reference; it lives until the program ends.
  return presets;
}

// Kept by hand and not derived from the presets: TAddLine110ToPIT, for one, is listed here though
// no built-in preset uses it. A new modifier class does not appear in this list until its name is
// added.
const std::vector<std::string>& ModifierCatalogueNames() {
  static const std::vector<std::string> names = {
      "TSetMSHAcceptAckTypeToAlwaysIfUnvalued", "TSetMSHAcceptAckTypeToNeverIfUnvalued",
      "TSetMSHApplicationAckTypeAlwaysIfUnvalued", "TSetSecurityFieldToQuendrix", "TAddPITDisplay",
      "TPITAndACKinMessage", "TRemoveBatchNumbers", "TRemoveOBXUnitCodingSystem", "TReplaceSignatureWithEvaluation",
      "TSetClinicalToLetter", "TSetClinicalToResults", "TSetMSHIDToQuendrix", "TSetMSHSendingFacilityToOBRValue",
      "TSetMSHSendingFacilityToOBRValueNonClinical", "TAddHeaderSegments", "TRestrictCopyDoctorsTo5",
      "TConvertREF2ORU", "TSetMSHIDSendingFacilityToOBRNameSpaceID", "TBlankMSHSendingFacilityUniversalID",
      "TSetMSHIDUniversalIDToNameSpaceID", "TSetMSHApplicationToQuendrix", "TUseXCNFromSTF",
      "TMedTechPutProviderIDinCheckDigitField", "TConvertOBX_CEtoST", "TConvertOBX_TStoST",
      "TConvert2PITPreserveSendingFacility", "TConvert2PITUseZVSendingFacility", "TFixMDEncapsulatedPITBlankLines",
      "TCopyMedicareNumberToOBRSSNfield", "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
      "TOverrideOBRFillerOrderHDWithSourceExceptions", "TFormatXCN", "TLineWrapFTFields", "TRemoveRTFDisplaySegment",
      "TUseRTFDisplaySegment", "TConvertClinicalORU2REF", "TStripNonFTBoldCodes", "TConvertAnd",
      "TAlwaysAddPITDisplaySegment", "TAlwaysAddPITDisplaySegmentDisable", "TSetReportScanningNever",
      "TSetDetachHTMLOff", "TSetDetachPDFOff", "TSetDetachRTFOff", "TSetSaveRTFOnlyMessagesasPITOff",
      "TAddLine110ToPIT", "TRemoveArchetypeInformation"};
  return names;
}
