/*
 * Registers the ZUDAZ types "Provider" and "Output" and gives the bodies of the output's send
 * methods and its hash. The Provider properties come from one table, from which templates make a
 * reader and a writer callback per row, while the Output members are bound with lambdas. Each
 * callback casts the generic value to its interface, calls the virtual method and hands a result
 * back through a reference parameter. The order of registration counts: the output type looks
 * "Provider" up in the registry for a parameter, so the provider type has to be there first.
 */
#include "zudaz_engine/clinical/output.h"

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/strings.h"

namespace Zudaz {

using ZudazTypes::IZudazList;
using ZudazTypes::ZudazTypeVariables;

namespace {

// The reader and writer of one Provider property.
struct TProviderPart {
  const char* name;
  // Both pointers name virtual methods of the interface, so a call through them reaches the
  // override of the value's own class.
  Ref<IOCLString> (IOCLProvider::*read)();
  void (IOCLProvider::*write)(const Ref<IOCLString>&);
};

// A row's position becomes the template argument of its two callbacks, and the row count decides
// how many properties are added, so a new row needs no further code. Keep the three entries of a
// row together: the readers all share one type and the writers another, so a mixed-up row still
// compiles.
const TProviderPart kProviderParts[] = {
    {"IDNumber", &IOCLProvider::GetIDNumber, &IOCLProvider::SetIDNumber},
    {"SourceTable", &IOCLProvider::GetSourceTable, &IOCLProvider::SetSourceTable},
    {"AssigningAuthority", &IOCLProvider::GetAssigningAuthority, &IOCLProvider::SetAssigningAuthority},
    {"NametypeCode", &IOCLProvider::GetNametypeCode, &IOCLProvider::SetNametypeCode},
    {"IdentifierCheckDigit", &IOCLProvider::GetIdentifierCheckDigit, &IOCLProvider::SetIdentifierCheckDigit},
    {"CheckDigitSchemeCode", &IOCLProvider::GetCheckDigitSchemeCode, &IOCLProvider::SetCheckDigitSchemeCode},
    {"IdentifierTypeCode", &IOCLProvider::GetIdentifierTypeCode, &IOCLProvider::SetIdentifierTypeCode},
    {"AssigningFacility", &IOCLProvider::GetAssigningFacility, &IOCLProvider::SetAssigningFacility},
};

// A property callback knows its property only by the routine it is, so each
// part gets its pair from a template over the part's index.
template <size_t I>
void ReadPart(const Ref<IZudazValue>& self, Ref<IZudazValue>& value) {
  // The operator ->* needs the raw pointer, hence get(), and the outer parentheses, as it binds
  // more weakly than the call. With I = 0 this runs GetIDNumber.
  value = (As<IOCLProvider>(self).get()->*kProviderParts[I].read)();
}
template <size_t I>
void WritePart(const Ref<IZudazValue>& self, const Ref<IZudazValue>& value) {
  (As<IOCLProvider>(self).get()->*kProviderParts[I].write)(As<IOCLString>(value));
}
// The fold over the comma operator calls AddProperty once per index from left to right, so the
// properties are added in table order, IDNumber first and AssigningFacility last.
template <size_t... I>
void AddParts(const Ref<IZudazType>& type, const Ref<IZudazType>& string, std::index_sequence<I...>) {
  (type->AddProperty(kProviderParts[I].name, string, &ReadPart<I>, &WritePart<I>), ...);
}

}  // namespace

Ref<IOCLString> TOCLProvider::Empty() { return As<IOCLString>(ZudazDatatypes::TOCLString::CreateWithText("")); }

Ref<IZudazType> TOCLProvider::RegisterType(const Ref<IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Provider", ZudazTypes::zkClass, v.Any, &kOCLProviderClass, IOCLProvider::IID);
  t->SetClassName("TOCLProvider");
  // The table has eight rows, so the sequence runs from 0 to 7.
  AddParts(t, v.String, std::make_index_sequence<std::size(kProviderParts)>());
  return t;
}

Ref<IZudazType> TOCLOutput::RegisterType(const Ref<IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Output", ZudazTypes::zkClass, v.Any, &kOCLOutputClass, IOCLOutput::IID);
  t->SetClassName("TOCLOutput");
  // The name list and the type list run in parallel, and the callback reads its arguments by the
  // same positions: 0 is EmailAddress, 1 is SubjectLine.
  t->AddMethod("SendEmail", {"EmailAddress", "SubjectLine"}, {v.String, v.String}, v.Boolean,
               [](const Ref<IZudazValue>& self, const Ref<IZudazList>& arguments, Ref<IOCLAny>& result) {
                 result = As<IOCLOutput>(self)->SendEmail(As<IOCLString>(arguments->GetItem(0)),
                                                          As<IOCLString>(arguments->GetItem(1)));
               });
  t->AddMethod("SendHL7", {"Doctor"}, {registry->Find("Provider")}, v.Boolean,
               [](const Ref<IZudazValue>& self, const Ref<IZudazList>& arguments, Ref<IOCLAny>& result) {
                 result = As<IOCLOutput>(self)->SendHL7(As<IOCLProvider>(arguments->GetItem(0)));
               });
  t->AddMethod("SendSMS", {"PhoneNumber"}, {v.String}, v.Boolean,
               [](const Ref<IZudazValue>& self, const Ref<IZudazList>& arguments, Ref<IOCLAny>& result) {
                 result = As<IOCLOutput>(self)->SendSMS(As<IOCLString>(arguments->GetItem(0)));
               });
  t->AddProperty(
      "Text", v.String, [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLOutput>(self)->GetText(); },
      [](const Ref<IZudazValue>& self, const Ref<IZudazValue>& value) {
        As<IOCLOutput>(self)->SetText(As<IOCLString>(value));
      });
  return t;
}

// Neither argument is read, so the answer is the same for absent ones.
Ref<IOCLBoolean> TOCLOutput::SendEmail(const Ref<IOCLString>&, const Ref<IOCLString>&) {
  return GetZudazGlobals()->GetFalse();
}
Ref<IOCLBoolean> TOCLOutput::SendHL7(const Ref<IOCLProvider>&) { return GetZudazGlobals()->GetFalse(); }
Ref<IOCLBoolean> TOCLOutput::SendSMS(const Ref<IOCLString>&) { return GetZudazGlobals()->GetFalse(); }

uint32_t TOCLOutput::HashCode() {
  // This test has to come first, since text_ is null until a Text is set and the next line calls
  // through it. Such an Output takes the base class's hash; the others get a key made from the
  // string, so equal texts give equal keys, and SetText can change the key.
  if (IsAbsentOrUndefined(text_)) return TOCLAny::HashCode();
  return ZudazCollection::TextKey(text_->AsString());
}

}  // namespace Zudaz
