#pragma once
// JSON text to value trees through the table-driven grammar engine and the
// built-in "JSONLEX"/"JSONYACC" tables. Input is read in text mode (bytes 13
// and 26 dropped). Failures raise EJSONError "JSON parse error: failed." or
// "JSON parse error[<message>] at line L offset O" (the place of the token
// the lexer refused, or of the last syntax error; a number beyond the value
// type's range names its own); a duplicate member name passes through
// unchanged.
#include <string>

#include "framework/json/json.h"
#include "platform/streams.h"

Ref<IJSONValue> JSONParseString(const std::string& text);
Ref<IJSONValue> JSONParseFile(const std::string& fileName);
// Reads from the stream's position to its end.
Ref<IJSONValue> JSONParseStream(TStream& stream);
