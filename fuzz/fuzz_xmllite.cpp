// The XML-lite reader: any bytes load or raise; a loaded document's text
// loads again to the same text, formatted and unformatted.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/xml/register.h"
#include "framework/xml/xmldoc.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkXml();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TXMLDoc doc;
  try {
    doc.LoadFromString(text);
  } catch (const Exception&) {
    return 0;
  }
  for (bool format : {true, false}) {
    const std::string written = doc.GetXML(format);
    TXMLDoc back;
    try {
      back.LoadFromString(written);
    } catch (const Exception& e) {
      FUZZ_CHECK(false, "written text refused: " + e.Message() + "\n" + written);
    }
    FUZZ_CHECK(back.GetXML(format) == written, written + "\n---\n" + back.GetXML(format));
  }
  return 0;
}
