#pragma once
// The type-of-data and subtype codes of encapsulated data and reference
// pointers (hl7/tables/encapsulated.tsv): small numbers for their texts.
#include <cstdint>
#include <string>

// 1..15 for the type texts, case ignored ("TEXT" and "TX" are 8, "IMAGE",
// "JPG" and "IM" 4 ...); 0 for any other text. The lower-case texts that
// EDDataTypeToStr writes for 9, 10, 11 and 13 read back as 1, 2, 4 and 8.
uint8_t StrToEDDataType(const std::string& text);
// 1..17 for the subtype texts, case ignored; 0 for any other text.
uint8_t StrToEDDataSubtype(const std::string& text);
// The text of a type code 1..15; any other code raises EHL7ParameterError
// "Unknown ED Datatype".
std::string EDDataTypeToStr(uint8_t code);
// "" for 0, the text of a subtype code 1..17 ("Octet-stream", "PostScript"
// in that spelling); above 17 raises EHL7ParameterError "Unknown ED Data Subtype".
std::string EDDataSubtypeToStr(uint8_t code);
