// Record-service replies read as the GET proxy reads them, into one of three
// result classes picked by the first byte (a notes list, a patient, the
// tagged texts of a record extract). Any bytes are read or refused; a reply
// read writes an XML form that reads again to the same values.
#include <cstdint>
#include <string>

#include "emr_service/StavrelIntf.h"
#include "framework/app/register.h"
#include "framework/xml/xmltext.h"
#include "fuzz/check.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "platform/streams.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"

namespace {

Ref<IOCLAny> Read(const Ref<IRTTIClass>& cls, const std::string& text) {
  TStringStream in(text);
  Ref<IXMLTextReader> reader(new TXMLTextReader(in));
  return TOCLAny::CreateFromXML(cls, reader);
}

std::string Written(const Ref<IOCLAny>& value) { return TOCLAny::Of(value.get())->GetasXML(); }

void Check(const Ref<IRTTIClass>& cls, const std::string& text) {
  std::string first;
  try {
    first = Written(Read(cls, text));
  } catch (const Exception&) {
    return;  // refusing a bad reply is a correct answer
  }
  std::string second, third;
  try {
    second = Written(Read(cls, first));
    third = Written(Read(cls, second));
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written reply refused: " + e.Message() + "\n" + first);
  }
  FUZZ_CHECK(third == second, second + "\n---\n" + third);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  stavrel::RegisterStavrelClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const Ref<IRTTIClass> kResults[] = {stavrel::Class_TaggedNoteArrays, stavrel::Class_PatientTO,
                                             stavrel::Class_TaggedTextArray};
  Check(kResults[data[0] % 3], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
