#pragma once
// JSON text to value trees through the table-driven grammar engine and the
// built-in "JSONLEX"/"JSONYACC" tables. Input is read in text mode (bytes 13
// and 26 dropped). Failures raise EJSONError "JSON parse error: failed." or
// "JSON parse error[<engine message>] at line L offset O"; errors of the
// values themselves (a duplicate member name) pass through unchanged.
#include <string>

#include "framework/json/json.h"
#include "platform/streams.h"

Ref<IJSONValue> JSONParseString(const std::string& text);
Ref<IJSONValue> JSONParseFile(const std::string& fileName);
// Reads from the stream's position to its end.
Ref<IJSONValue> JSONParseStream(TStream& stream);
