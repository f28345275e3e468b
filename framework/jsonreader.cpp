#include "framework/jsonreader.h"
Ref<IJSONValue> JSONParseString(const std::string&) { throw EJSONError("JSON parse error: failed."); }
Ref<IJSONValue> JSONParseFile(const std::string&) { throw EJSONError("JSON parse error: failed."); }
Ref<IJSONValue> JSONParseStream(std::istream&) { throw EJSONError("JSON parse error: failed."); }
