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
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/tests/values.h"

using namespace zudaz_engine_test;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkXml();
  TestTypes();
  Zudaz::RegisterZudazTypes();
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
  // The first byte picks the type read into: a box, a chain of boxes or a
  // Sequence, whose elements name any registered type.
  const Ref<IZudazType>* types[] = {&TestTypes().box, &TestTypes().chain, &ZudazTypeVariables().Sequence};
  const Ref<IZudazType>& type = *types[data[0] % 3];
  const auto prepare = [](const Ref<IZudazValue>& value) {
    if (TBox* box = AsBox(value)) box->failBroken = false;
  };
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TXMLDoc doc;
  Ref<IZudazValue> v = type->CreateInstance();
  prepare(v);
  try {
    doc.LoadFromString(text);
    v->ReadFromXML(doc.GetRoot());
  } catch (const Exception&) {
    return 0;
  }
  const std::string first = Written(v);
  TXMLDoc again;
  Ref<IZudazValue> back = type->CreateInstance();
  prepare(back);
  try {
    again.LoadFromString(first);
    back->ReadFromXML(again.GetRoot());
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written value refused: " + e.Message() + "\n" + first);
  }
  FUZZ_CHECK(Written(back) == first, first + "\n---\n" + Written(back));
  return 0;
}
