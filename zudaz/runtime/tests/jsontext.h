#pragma once
// JSON text for expectations: one line without blanks between tokens, and
// any JSON value (scalars too) parsed from its text.
#include <string>

#include "framework/json/json.h"

inline std::string OneLineJSON(const Ref<IJSONValue>& json) {
  if (!json) return "(none)";
  TJSONStringEncoder encoder(256, 256);
  encoder.FormatOutput = false;
  json->WriteTo(encoder);
  std::string text = encoder.CopyText();
  for (size_t at = 0; (at = text.find("\": ", at)) != std::string::npos;) text.erase(at + 2, 1);
  return text;
}

inline Ref<IJSONValue> ParseJSON(const std::string& text) {
  return TJSONText::CreateFromText("[" + text + "]")->GetRoot()->GetAsArray()->GetItem(0);
}
