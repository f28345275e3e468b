// Model files: any bytes load into a package or raise; what loaded saves,
// and the saved text loads again into a fresh package without an error.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/xml/register.h"
#include "framework/xml/xmldoc.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/register.h"

// Each input runs load, resolve, save and a second load, with both packages loading against one
// root made for that input alone. Only the two loads are guarded: a refused input ends the run
// quietly, while a refusal of the saved text is a failure.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkXml();
  RegisterZudazSymbols();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> package(new TRTTIPackage("Fuzz"));
  TXMLDoc doc;
  try {
    doc.LoadFromString(text);
    As<IRTTIXMLAdapter>(package)->LoadFromXML(doc.GetRoot(), root);
  } catch (const Exception&) {
    package->Clear();
    root->Clear();
    return 0;
  }
  package->Resolve(root);
  // Resolving and saving stand outside any try, so an exception from either leaves the function
  // uncaught and libFuzzer reports it as a crash.
  TXMLDoc saved("ZUDAZ");
  As<IRTTIXMLAdapter>(package)->SaveToXML(saved.GetRoot());
  const std::string written = saved.AsXML();
  Ref<IRTTIPackage> again(new TRTTIPackage("Again"));
  try {
    TXMLDoc back;
    back.LoadFromString(written);
    As<IRTTIXMLAdapter>(again)->LoadFromXML(back.GetRoot(), root);
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "saved model refused: " + e.Message() + "\n" + written);
  }
  // Both packages are emptied before the root they were loaded against.
  again->Clear();
  package->Clear();
  root->Clear();
  return 0;
}
