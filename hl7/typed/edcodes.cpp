#include "hl7/typed/edcodes.h"

#include <array>
#include <utility>

#include "framework/core/exceptions.h"
#include "platform/sysutils.h"

namespace {

constexpr std::array<std::pair<const char*, uint8_t>, 16> kTypeTexts = {{{"AP", 1},
                                                                         {"AU", 2},
                                                                         {"FT", 3},
                                                                         {"IM", 4},
                                                                         {"NS", 5},
                                                                         {"SD", 6},
                                                                         {"SI", 7},
                                                                         {"TX", 8},
                                                                         {"TEXT", 8},
                                                                         {"JPG", 4},
                                                                         {"IMAGE", 4},
                                                                         {"AUDIO", 2},
                                                                         {"APPLICATION", 1},
                                                                         {"MODEL", 12},
                                                                         {"VIDEO", 14},
                                                                         {"MULTIPART", 15}}};

// Index code - 1.
constexpr std::array<const char*, 15> kTypeNames = {"AP", "AU",          "FT",    "IM",    "NS",
                                                    "SD", "SI",          "TX",    "application", "audio",
                                                    "image", "model",    "text",  "video", "multipart"};

// Index code - 1; read back through the same table, case ignored.
constexpr std::array<const char*, 17> kSubtypeNames = {"BASIC", "DICOM", "FAX",        "GIF",  "HTML", "JOT",
                                                       "JPEG",  "Octet-stream", "PICT", "PostScript", "RTF",
                                                       "TIFF",  "PNG",   "SGML",       "XML",  "EMF",  "PDF"};

}  // namespace

uint8_t StrToEDDataType(const std::string& text) {
  for (const auto& [name, code] : kTypeTexts)
    if (SameText(text, name)) return code;
  return 0;
}

uint8_t StrToEDDataSubtype(const std::string& text) {
  for (size_t i = 0; i < kSubtypeNames.size(); ++i)
    if (SameText(text, kSubtypeNames[i])) return static_cast<uint8_t>(i + 1);
  return 0;
}

std::string EDDataTypeToStr(uint8_t code) {
  if (code < 1 || code > kTypeNames.size()) E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Unknown ED Datatype");
  return kTypeNames[code - 1];
}

std::string EDDataSubtypeToStr(uint8_t code) {
  if (code == 0) return {};
  if (code > kSubtypeNames.size()) E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Unknown ED Data Subtype");
  return kSubtypeNames[code - 1];
}
