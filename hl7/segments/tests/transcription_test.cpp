// The transcription test: each type's properties, positions and slot order
// written out here from the type descriptions, independently of the tables,
// and checked against the generated classes. Every later table file adds its
// types to these lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;

// Eleven properties share nine components. FormattedText reads the same component 2 as Text, and
// AlternateFormattedText the same component 5 as AlternateText, so writing one of such a pair
// changes what the other returns.
const std::vector<TExpect> kCE = {{"Identifier", "1"},          {"Text", "2"},
                                  {"NameOfCodingSystem", "3"},  {"AlternateIdentifier", "4"},
                                  {"AlternateText", "5"},       {"NameOfAlternateCodingSystem", "6"},
                                  {"CodingSystemVersionID", "7"}, {"AlternateCodingSystemVersionID", "8"},
                                  {"OriginalText", "9"},        {"FormattedText", "2"},
                                  {"AlternateFormattedText", "5"}};
// The same properties for a CE nested in component 4, where component n becomes subcomponent 4.n.
// Any change to the list above has to be repeated here with the prefix.
const std::vector<TExpect> kCEAt4 = {{"Identifier", "4.1"},          {"Text", "4.2"},
                                     {"NameOfCodingSystem", "4.3"},  {"AlternateIdentifier", "4.4"},
                                     {"AlternateText", "4.5"},       {"NameOfAlternateCodingSystem", "4.6"},
                                     {"CodingSystemVersionID", "4.7"}, {"AlternateCodingSystemVersionID", "4.8"},
                                     {"OriginalText", "4.9"},        {"FormattedText", "4.2"},
                                     {"AlternateFormattedText", "4.5"}};

// Each case gives the class name, the component the type is nested in (0 for the whole field), the
// field text and the expected labels. Every piece of the text spells its own position, so a wrong
// read shows directly where it came from.
TEST(HL7Transcription, PropertiesReadAndWriteTheirOwnPositions) {
  CheckType<THL7HD>({"THL7HD", 0, "1^2^3", {{"NameSpaceID", "1"}, {"UniversalID", "2"}, {"UniversalIDType", "3"}}});
  // Nesting moves the parts down one level: they are separated by '&' inside component 2 instead
  // of by '^'. The "a" and "c" on either side carry no position label, so a property that ignores
  // the nesting returns one of them or a whole component.
  CheckType<THL7HD>({"THL7HD", 2, "a^2.1&2.2&2.3^c",
                     {{"NameSpaceID", "2.1"}, {"UniversalID", "2.2"}, {"UniversalIDType", "2.3"}}});
  CheckType<THL7EI>({"THL7EI", 0, "1^2^3^4",
                     {{"EntityIdentifier", "1"}, {"NameSpaceID", "2"}, {"UniversalID", "3"}, {"UniversalIDType", "4"}}});
  CheckType<THL7EI>({"THL7EI", 2, "a^2.1&2.2&2.3&2.4",
                     {{"EntityIdentifier", "2.1"}, {"NameSpaceID", "2.2"}, {"UniversalID", "2.3"},
                      {"UniversalIDType", "2.4"}}});
  // The two shared components are why the text needs only nine parts for eleven expected entries.
  CheckType<THL7CE>({"THL7CE", 0, "1^2^3^4^5^6^7^8^9", kCE});
  CheckType<THL7CE>({"THL7CE", 4, "a^b^c^4.1&4.2&4.3&4.4&4.5&4.6&4.7&4.8&4.9", kCEAt4});
  // A CD's units are one subcomponent on: 3.1 is the channel sensitivity.
  CheckType<THL7CD>({"THL7CD", 0, "1.1&1.2^2.1&2.2^3.1&3.2&3.3&3.4&3.5&3.6&3.7&3.8&3.9&3.10^4.1&4.2&4.3^5^6.1&6.2",
                     {{"Identifier", "3.2"},
                      {"Text", "3.3"},
                      {"NameOfCodingSystem", "3.4"},
                      {"AlternateIdentifier", "3.5"},
                      {"AlternateText", "3.6"},
                      {"NameOfAlternateCodingSystem", "3.7"},
                      {"CodingSystemVersionID", "3.8"},
                      {"AlternateCodingSystemVersionID", "3.9"},
                      {"OriginalText", "3.10"},
                      {"ChannelNumber", "1.1"},
                      {"ChannelName", "1.2"},
                      {"SourceOneName", "2.1"},
                      {"SourceTwoName", "2.2"},
                      {"ChannelSensitivity", "3.1"},
                      {"SensitivityCorrectionFactor", "4.1"},
                      {"CalibrationBaseline", "4.2"},
                      {"CalibrationTimeSkew", "4.3"},
                      {"SamplingFrequency", "5"},
                      {"MinimumDataValue", "6.1"},
                      {"MaximumDataValue", "6.2"}}});
  // The three parts of the authority are properties of this class as well, so they are checked
  // directly at 4.1 to 4.3. The authority object itself has no single text value and is not
  // listed.
  CheckType<THL7CK>({"THL7CK", 0, "1^2^3^4.1&4.2&4.3",
                     {{"IDNumber", "1"}, {"CheckDigit", "2"}, {"CheckDigitSchemeCode", "3"}, {"NameSpaceID", "4.1"},
                      {"UniversalID", "4.2"}, {"UniversalIDType", "4.3"}}});
  // Components 4 and 6 are filled but not expected here, since this class offers them only as
  // objects. They are covered by the test of interface-valued accessors.
  CheckType<THL7CX>({"THL7CX", 0, "1^2^3^4.1&4.2&4.3^5^6.1&6.2&6.3",
                     {{"IDNumber", "1"}, {"CheckDigit", "2"}, {"CheckDigitSchemeCode", "3"},
                      {"IdentifierTypeCode", "5"}}});
  // Both properties read the first component. The second one is present in the text to show that
  // it is not picked up with the first.
  CheckType<THL7TS>({"THL7TS", 0, "1^2", {{"SimpleTypeValue", "1"}, {"FormattedTime", "1"}}});
  CheckType<THL7TS>({"THL7TS", 2, "a^2.1&2.2", {{"SimpleTypeValue", "2.1"}, {"FormattedTime", "2.1"}}});
}

// Checks the names under which the accessor map offers each class, including object-valued ones
// such as ChannelUnits that the position test cannot compare as text.
TEST(HL7Transcription, PublishedProperties) {
  CheckNames("THL7HD", {"NameSpaceID", "UniversalID", "UniversalIDType"});
  CheckNames("THL7EI", {"EntityIdentifier", "NameSpaceID", "UniversalID", "UniversalIDType"});
  CheckNames("THL7CE", {"Identifier", "Text", "NameOfCodingSystem", "AlternateIdentifier", "AlternateText",
                        "NameOfAlternateCodingSystem", "CodingSystemVersionID", "AlternateCodingSystemVersionID",
                        "OriginalText", "FormattedText", "AlternateFormattedText"});
  // Carries the CE names up to OriginalText, but neither FormattedText nor AlternateFormattedText.
  // The list of the CE therefore cannot be reused here.
  CheckNames("THL7CD", {"Identifier", "Text", "NameOfCodingSystem", "AlternateIdentifier", "AlternateText",
                        "NameOfAlternateCodingSystem", "CodingSystemVersionID", "AlternateCodingSystemVersionID",
                        "OriginalText", "ChannelNumber", "ChannelName", "SourceOneName", "SourceTwoName",
                        "ChannelSensitivity", "ChannelUnits", "SensitivityCorrectionFactor", "CalibrationBaseline",
                        "CalibrationTimeSkew", "SamplingFrequency", "MinimumDataValue", "MaximumDataValue"});
  // This class publishes the authority both as an object and by its three parts, whereas the CX
  // below publishes only the object.
  CheckNames("THL7CK", {"IDNumber", "CheckDigit", "CheckDigitSchemeCode", "AssigningAuthority", "NameSpaceID",
                        "UniversalID", "UniversalIDType"});
  CheckNames("THL7CX", {"IDNumber", "CheckDigit", "CheckDigitSchemeCode", "AssigningAuthority",
                        "IdentifierTypeCode", "AssigningFacility"});
  CheckNames("THL7TS", {"SimpleTypeValue", "FormattedTime"});
  for (const char* cls : {"THL7SimpleTypes", "THL7NullSimpleTypes", "THL7TX"}) CheckNames(cls, {"SimpleTypeValue"});
  CheckNames("THL7FT", {"SimpleTypeValue", "Tail"});
  // An unknown class name yields a null map and no exception. Code that looks up a name it does
  // not control has to test the pointer before using it.
  EXPECT_EQ(FindHL7Accessors("THL7XYZ"), nullptr);
}

// Interface-valued properties come back as objects through the map.
TEST(HL7Transcription, InterfaceValuedAccessors) {
  Ref<IHL7Message> message(new THL7_Message);
  // MSH is segment 0, so the ZZZ segment is number 1 in the calls below. The value under test is
  // its third field, with an authority in component 4 and a facility in component 6.
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1^2^3^NS&U&T^5^F&G&H\r");
  auto holder = Ref<THolder<THL7CX>>::adopt(new THolder<THL7CX>(message, 0));
  // The map is dereferenced without a check because this class name is known to be registered; the
  // names test above relies on the same entry.
  const THL7AccessorMap& map = *FindHL7Accessors("THL7CX");
  // The getter hands back an object inside the value, not a string. Asking that object for IHL7HD
  // gives access to its parts: "F&G&H" has "G" as its second part, the UniversalID.
  THL7Value facility = map.at("AssigningFacility").get(holder->value);
  ASSERT_TRUE(facility.object);
  EXPECT_EQ(Supports<IHL7HD>(facility.object)->GetUniversalID(), "G");
  // Assigns the facility object to the authority property. What must arrive is its content, part
  // by part: NS&U&T in component 4 becomes F&G&H.
  map.at("AssigningAuthority").set(holder->value, facility);
  // Comparing the whole segment also shows that nothing else moved: component 6 keeps its own
  // F&G&H, and components 1 to 3 and 5 stay as they were.
  EXPECT_EQ(message->GetSegmentText(1), "ZZZ|a|b|1^2^3^F&G&H^5^F&G&H");
}

// The lists are written name by name because several interfaces do not keep each getter next to
// its setter, so a helper that builds pairs would give the wrong order.
TEST(HL7Transcription, SlotOrders) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Slots<IHL7HD>(), (V{"GetNameSpaceID", "SetNameSpaceID", "GetUniversalID", "SetUniversalID",
                                "GetUniversalIDType", "SetUniversalIDType"}));
  // Only two slots, although the class publishes four names. The other three, NameSpaceID,
  // UniversalID and UniversalIDType, are slot names of IHL7HD.
  EXPECT_EQ(Slots<IHL7EI>(), (V{"GetEntityIdentifier", "SetEntityIdentifier"}));
  // Nine properties in 18 slots, in an irregular order: it opens with the getter of the
  // last-but-one version property, whose setter comes only in slot 15. The formatted variants are
  // absent and belong to IHL7CF.
  EXPECT_EQ(Slots<IHL7CE>(),
            (V{"GetAlternateCodingSystemVersionID", "GetIdentifier", "SetIdentifier", "GetText", "SetText",
               "GetNameOfCodingSystem", "SetNameOfCodingSystem", "GetAlternateIdentifier", "SetAlternateIdentifier",
               "GetAlternateText", "GetCodingSystemVersionID", "SetAlternateText", "GetNameOfAlternateCodingSystem",
               "GetOriginalText", "SetAlternateCodingSystemVersionID", "SetCodingSystemVersionID",
               "SetNameOfAlternateCodingSystem", "SetOriginalText"}));
  // Both interfaces must stay without slots. A method added to either would make its list
  // non-empty and fail here.
  EXPECT_TRUE(Slots<IHL7CE_A>().empty());
  EXPECT_TRUE(Slots<IHL7CE_B>().empty());
  // Has the shape of the first six CE properties, with FormattedText and AlternateFormattedText in
  // place of the plain texts. Here each getter is directly followed by its setter.
  EXPECT_EQ(Slots<IHL7CF>(),
            (V{"GetIdentifier", "SetIdentifier", "GetFormattedText", "SetFormattedText", "GetNameOfCodingSystem",
               "SetNameOfCodingSystem", "GetAlternateIdentifier", "SetAlternateIdentifier",
               "GetAlternateFormattedText", "SetAlternateFormattedText", "GetNameOfAlternateCodingSystem",
               "SetNameOfAlternateCodingSystem"}));
  // Twelve properties in 24 slots, covering the channel values only. The coding names that the
  // class also publishes, such as Identifier, are not part of this interface's list.
  EXPECT_EQ(Slots<IHL7CD>(),
            (V{"GetChannelNumber", "GetSensitivityCorrectionFactor", "GetCalibrationBaseline",
               "GetCalibrationTimeSkew", "SetChannelNumber", "GetChannelName", "GetChannelUnits", "SetChannelName",
               "GetChannelSensitivity", "GetMaximumDataValue", "GetMinimumDataValue", "GetSamplingFrequency",
               "GetSourceOneName", "GetSourceTwoName", "SetSensitivityCorrectionFactor", "SetCalibrationBaseline",
               "SetCalibrationTimeSkew", "SetChannelUnits", "SetSamplingFrequency", "SetChannelSensitivity",
               "SetMaximumDataValue", "SetMinimumDataValue", "SetSourceOneName", "SetSourceTwoName"}));
  EXPECT_EQ(Slots<IHL7CK>(), (V{"GetIDNumber", "SetIDNumber", "GetCheckDigit", "SetCheckDigit",
                                "GetCheckDigitSchemeCode", "SetCheckDigitSchemeCode", "GetAssigningAuthority",
                                "SetAssigningAuthority"}));
  // The first eight slots are the same as those of IHL7CK, and the type code and the facility add
  // four more at the end.
  EXPECT_EQ(Slots<IHL7CX>(),
            (V{"GetIDNumber", "SetIDNumber", "GetCheckDigit", "SetCheckDigit", "GetCheckDigitSchemeCode",
               "SetCheckDigitSchemeCode", "GetAssigningAuthority", "SetAssigningAuthority", "GetIdentifierTypeCode",
               "SetIdentifierTypeCode", "GetAssigningFacility", "SetAssigningFacility"}));
  EXPECT_EQ(Slots<IHL7SimpleTypes>(), (V{"GetSimpleTypeValue", "SetSimpleTypeValue"}));
  // Has a getter but no setter, so the tail can only be read through this interface.
  EXPECT_EQ(Slots<IHL7FTTail>(), (V{"GetTail"}));
}

}  // namespace
