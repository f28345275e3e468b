// The ZUDAZ engine's value XML reader: any document reads into a value or
// raises an engine or platform error; a value read writes back to XML that
// reads into a value writing the same text.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/xml/register.h"
#include "framework/xml/xmldoc.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "platform/sysutils.h"
#include "zudaz_engine/types/tests/values.h"

using namespace zudaz_engine_test;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkXml();
  TestTypes();
  return 0;
}

namespace {
std::string Written(const Ref<IZudazValue>& v) {
  TXMLDoc doc("v");
  doc.SetFormatOutput(false);
  v->WriteToXML(doc.GetRoot());
  return doc.AsXML();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the type read into.
  const Ref<IZudazType>& type = (data[0] & 1) ? TestTypes().chain : TestTypes().box;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TXMLDoc doc;
  Ref<IZudazValue> v = type->CreateInstance();
  AsBox(v)->failBroken = false;
  try {
    doc.LoadFromString(text);
    v->ReadFromXML(doc.GetRoot());
  } catch (const Exception&) {
    return 0;
  }
  const std::string first = Written(v);
  TXMLDoc again;
  Ref<IZudazValue> back = type->CreateInstance();
  AsBox(back)->failBroken = false;
  try {
    again.LoadFromString(first);
    back->ReadFromXML(again.GetRoot());
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written value refused: " + e.Message() + "\n" + first);
  }
  FUZZ_CHECK(Written(back) == first, first + "\n---\n" + Written(back));
  return 0;
}
