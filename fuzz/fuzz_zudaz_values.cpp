// The readers of the value forms over the runtime tests' record model: the
// first byte picks the XML instance reader (even) or the JSON reader with
// and without a class (odd). Any bytes are read or refused; a value read
// writes a form that reads again to the same form.
#include <cstdint>
#include <string>

#include "framework/app/register.h"
#include "framework/json/jsonreader.h"
#include "framework/xml/xmltext.h"
#include "fuzz/check.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "platform/streams.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/tests/recordmodel.h"
#include "zudaz/symbols/register.h"

namespace {

Ref<IOCLAny> ReadXML(const std::string& text) {
  TStringStream in(text);
  Ref<IXMLTextReader> reader(new TXMLTextReader(in));
  return TOCLAny::CreateFromXML(gRec.patient, reader);
}

void CheckXML(const std::string& text) {
  std::string first;
  try {
    first = ReadXML(text)->GetasXML();
  } catch (const Exception&) {
    return;  // refusing bad input is a correct answer
  }
  // The first reading settles the texts (number forms, Latin-1); from then
  // on a document reads to itself.
  std::string second, third;
  try {
    second = ReadXML(first)->GetasXML();
    third = ReadXML(second)->GetasXML();
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written document refused: " + e.Message() + "\n" + first);
  }
  FUZZ_CHECK(third == second, second + "\n---\n" + third);
}

std::string Compact(const Ref<IOCLAny>& value) { return value ? value->GetasCompactJSON()->ToJSON() : "null"; }

void CheckJSON(const std::string& text, const Ref<IRTTIClass>& cls) {
  std::string first;
  try {
    first = Compact(TOCLAny::CreateFromJSON(JSONParseString(text), cls, gRec.package));
  } catch (const Exception&) {
    return;
  }
  std::string second, third;
  try {
    second = Compact(TOCLAny::CreateFromJSON(JSONParseString(first), cls, gRec.package));
    third = Compact(TOCLAny::CreateFromJSON(JSONParseString(second), cls, gRec.package));
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written JSON refused: " + e.Message() + "\n" + first);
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
  RegisterRecordModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    CheckXML(text);
  } else {
    CheckJSON(text, gRec.patient);
    CheckJSON(text, nullptr);
  }
  return 0;
}
