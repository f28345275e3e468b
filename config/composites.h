#pragma once
// Composite HL7 values kept as the HL7 text of one settings value: what the
// generated areas read through and write through (hl7/segments/textcodecs.h).
// An absent key reads as "", which gives an empty value, never a failure.
#include <string>

#include "hl7/typed/gen/carriers.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/lists.h"
#include "hl7/typed/gen/person.h"

// The first designator of the text, as a free-standing HD (empty when none decodes).
Ref<IHL7HD> ConfigHD(const std::string& text);
// "" for nil.
std::string ConfigHDText(IHL7HD* value);
Ref<IHDDecoder> ConfigHDList(const std::string& text);
// A codec's own text; any other list is copied into a codec first, so its
// entries are stored too. "" for nil.
std::string ConfigHDListText(IHL7HDList* list);
// Nil for text that holds no person.
Ref<IHL7XCN> ConfigXCN(const std::string& text);
std::string ConfigXCNText(IHL7XCN* value);
Ref<IHL7XCNList> ConfigXCNList(const std::string& text);
std::string ConfigXCNListText(IHL7XCNList* list);
Ref<IHL7CEList> ConfigCEList(const std::string& text);
std::string ConfigCEListText(IHL7CEList* list);
