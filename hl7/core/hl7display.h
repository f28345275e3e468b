#pragma once
// One-line display texts of typed HL7 values, and their text building
// blocks. Nothing here writes to the values it reads: a display must leave
// a message (and a signature over it) as it was.
//   XCNToDisplayText(xcn, false, true, false, false, false)  // "Prof Anna LEE (456789BJ)"
#include <functional>
#include <string>

#include "hl7/typed/hl7types_gen.h"

std::string WithTrailingBlank(const std::string& text);
// "(" + text + ") " unless text is blank; text is kept as given.
std::string Bracketed(const std::string& text);
// The first character, upper-cased: "Élodie" -> "É".
std::string UpperInitial(const std::string& text);
// Lower-cased, a capital after every non-letter and at the start, and the
// letter after a leading "Mc" or "Mac": macintyre-o'neil -> MacIntyre-O'Neil,
// MÜLLER -> Müller (letters as Utf8IsLetter tells them).
std::string ProperCaseName(const std::string& text);
std::string FormatPhoneNumber(const std::string& countryCode, const std::string& areaCode, const std::string& number,
                              const std::string& extension, const std::string& anyText);

// The staff record of a provider number, for the designation a person's
// display shows: nil when there is none. Errors are the look-up's to
// raise; the display logs them and goes on without the designation.
using TSTFLookup = std::function<Ref<ISTF>(const std::string& providerNo, const std::string& idType)>;
// Installed by the side that holds the staff cache; an empty one (the
// default) means no look-up at all.
void SetSTFLookup(TSTFLookup lookup);

std::string XCNToDisplayText(IHL7XCN* xcn, bool initials, bool showID, bool lookupProvider, bool properCaseFamily,
                             bool omitGivenName);
// An address on one line (the name is historical).
std::string FormatPersonName(IHL7XAD* xad, bool includeOtherDesignation);
std::string FormatPersonNameProperCase(IHL7XPN* xpn);
std::string CEToDisplayText(IHL7CE* ce, bool preferAlternate, bool appendCode);
std::string XTNToDisplayText(IHL7XTN* xtn);
// The registrar's full name of the authority.
std::string HDToDisplayName(IHL7HD* hd);
std::string DateRangeToDisplayText(IHL7DR* dr);
std::string GetObservationDisplayName(IHL7CE* ce);
