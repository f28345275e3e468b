#pragma once
// The web broker's field helpers: "name=value" fields split out of a header
// or query text, with the URL escapes decoded.
//
//   TStringList fields;
//   ExtractHeaderFields("&", " ", "washtop&Height=30", fields, true, true);
//   fields.Values("height");  // "30"
#include <string>
#include <string_view>

#include "platform/classes.h"

// Appends to strings the fields of content separated by any character of
// separators outside double quotes; leading characters of whiteSpace are
// skipped and empty fields dropped. With decode each field is HTTPDecode'd,
// with stripQuotes its double quotes are removed.
void ExtractHeaderFields(std::string_view separators, std::string_view whiteSpace, const std::string& content,
                         TStringList& strings, bool decode, bool stripQuotes);

// "+" becomes a blank and "%" with two hexadecimal digits that byte; a "%"
// without them stays as it is.
std::string HTTPDecode(const std::string& text);
