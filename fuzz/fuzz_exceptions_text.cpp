// The exception text reader: any text raises an exception of the family,
// never returns and never raises anything else; the text written from what
// it raised reads back to the same class, code and sender (where the text
// form can carry its values).
#include <cstdint>
#include <string>
#include <typeindex>

#include "framework/core/exceptions.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "platform/register.h"

namespace {
TE_Factory* gFactory = nullptr;

// What RaiseFromText raised for text (it must raise a family exception).
std::unique_ptr<EHL7Exception> Raised(const std::string& text) {
  try {
    gFactory->RaiseFromText(text);
  } catch (const EHL7Exception& e) {
    return e.Clone();
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("not a family exception: ") + e.what() + "\n" + text);
  }
  FUZZ_CHECK(false, "returned without raising\n" + text);
  return nullptr;
}

// A value the text form cannot carry unchanged: a line after a break may
// read as a name=value line of its own, and lone breaks come back as CR LF.
bool Ambiguous(const std::string& value, bool anyBreak) {
  const size_t brk = value.find_first_of("\r\n");
  if (brk == std::string::npos) return false;
  return anyBreak || value.find('=', brk) != std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  gFactory = new TE_Factory("fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto first = Raised(text);
  if (Ambiguous(first->Message(), false) || Ambiguous(first->NativeClassName(), false) ||
      Ambiguous(first->Version(), false) || Ambiguous(first->RaisedBy(), true))
    return 0;
  const std::string written = gFactory->ExceptionToText(*first);
  auto second = Raised(written);
  const EHL7Exception &a = *first, &b = *second;
  FUZZ_CHECK(std::type_index(typeid(b)) == std::type_index(typeid(a)), written);
  FUZZ_CHECK(second->ErrorCode() == first->ErrorCode(), written);
  FUZZ_CHECK(second->RaisedBy() == first->RaisedBy(), written);
  return 0;
}
