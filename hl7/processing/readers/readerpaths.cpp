/*
 * Gives the readers fixed separators and a first look at a message: its type, and whether a reply
 * reports an error. Both checks read the translator's current view, so the caller chooses the
 * message beforehand.
 */
#include "hl7/processing/readers/readerpaths.h"

#include "framework/core/exceptions.h"

namespace readers {

void SetReaderDelimiters(THL7Message& message) {
  message.SetField_Sep("|");
  message.SetComponent_Sep("^");
  message.SetRepetition_Sep("~");
  message.SetEscape_Char("\\");
  message.SetSubComponent_Sep("&");
  message.SetHL7Field(0);
  message.SetHL7RepeatNo(0);
  message.SetHL7Component(0);
  message.SetHL7SubComponent(0);
  message.SetReadDelimitors(false);
}

std::string MessageTypeOf(THL7Translator& translator) {
  if (translator.GetSegmentCount() < 1) return "";
  // When segment 0 is something else, such as an FHS, the Ref is empty and the type is "".
  Ref<IMSH> msh = Supports<IMSH>(translator.GetSegment(0));
  return msh ? msh->GetMessage_Type()->GetMessageType() : "";
}

void CheckReplyMessage(THL7MsgTranslator& translator, const TObject* sender, std::string& messageType) {
  // Tested first, because without a message there are no segments to scan.
  if (translator.GetMessageCount() == 0) E_Factory()->RaiseError<EHL7ResponseException>(sender, "No results");
  const int32_t count = translator.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string id = translator.GetSegmentName(i);
    if (id == "ERR") {
      Ref<IERR> err = As<IERR>(translator.GetSegment(i));
      std::string text = "Unspecified Server Error";
      if (err && err->GetError_Code_And_Location_Count() > 0)
        text = err->GetError_Code_And_Location(0)->GetCodeIdentifyingError()->GetText();
      E_Factory()->RaiseError<EHL7ResponseException>(sender, text);
    }
    if (id == "MSH") {
      // In a reply of MSH, MSA, ERR the type is therefore already stored when the ERR raises.
      if (Ref<IMSH> msh = As<IMSH>(translator.GetSegment(i))) messageType = msh->GetMessage_Type()->GetMessageType();
    }
  }
}

}  // namespace readers
