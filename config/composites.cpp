/*
 * Converts between the HL7 text of a setting and typed HL7 values, in both directions. Reading
 * wraps the text in a decoder or decodes a single value. Writing a list asks it for its own text
 * if it is a codec, and otherwise copies its entries into a new codec and takes the text from
 * there.
 */
#include "config/composites.h"

#include "hl7/typed/listcopies.h"
#include "hl7/segments/textcodecs.h"

Ref<IHL7HD> ConfigHD(const std::string& text) { return TextToHD(text); }

std::string ConfigHDText(IHL7HD* value) { return value ? THDToText().HDToText(value) : std::string(); }

Ref<IHDDecoder> ConfigHDList(const std::string& text) { return Ref<IHDDecoder>(new THDDecoder(text)); }

std::string ConfigHDListText(IHL7HDList* list) {
  if (!list) return "";
  if (Ref<IHDDecoder> codec = Supports<IHDDecoder>(list)) return codec->GetText();
  // A list without a text form of its own goes through a temporary codec; the caller's list is
  // only the source.
  Ref<THDDecoder> copy(new THDDecoder);
  AssignHDList(list, copy.get());
  return copy->GetText();
}

Ref<IHL7XCN> ConfigXCN(const std::string& text) { return TextToXCN(text); }

std::string ConfigXCNText(IHL7XCN* value) { return XCNToText(value); }

Ref<IHL7XCNList> ConfigXCNList(const std::string& text) { return Ref<IHL7XCNList>(new TXCNDecoder(text)); }

std::string ConfigXCNListText(IHL7XCNList* list) {
  if (!list) return "";
  if (Ref<IXCNDecoder> codec = Supports<IXCNDecoder>(list)) return codec->GetText();
  Ref<TXCNDecoder> copy(new TXCNDecoder);
  AssignXCNList(list, copy.get());
  return copy->GetText();
}

Ref<IHL7CEList> ConfigCEList(const std::string& text) { return Ref<IHL7CEList>(new TCEDecoder(text)); }

std::string ConfigCEListText(IHL7CEList* list) {
  if (!list) return "";
  if (Ref<ICEDecoder> codec = Supports<ICEDecoder>(list)) return codec->GetText();
  Ref<TCEDecoder> copy(new TCEDecoder);
  AssignCEList(list, copy.get());
  return copy->GetText();
}
