#pragma once
// Provider identity clean-up.
//
//   bool valid; std::string number;
//   NormalizeProviderNumber(" 49871ax ", valid, number);  // "049871AX", valid when its check letter holds
#include <string>

// Trims and upper-cases text; a valid provider number is padded on the left
// with "0" to 8 characters, an invalid one stays as it is. An empty text,
// one that pads to the placeholder "0000000Y", and "99999999" give the
// placeholder with valid false.
void NormalizeProviderNumber(const std::string& text, bool& valid, std::string& normalised);
