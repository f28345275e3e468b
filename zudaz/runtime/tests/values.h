#pragma once
// A registry with the real System value classes, and small makers for the
// value tests.
#include <functional>
#include <string>

#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/tests/capture.h"

class TValuesFixture {
 public:
  TValuesFixture() { InitOCLClassRegistry(); }
  ~TValuesFixture() { ReleaseOCLClassRegistry(); }

 private:
  TDiagnosticCapture quiet_;
};

inline Ref<IOCLReal> R(long double v) { return TOCLReal::Create(v); }
inline Ref<IOCLInteger> I(int64_t v) { return TOCLInteger::Create(v); }
inline Ref<IOCLString> S(const std::string& t) { return TOCLString::Create(t); }

// The value's text, "(absent)", or the message of what it raised.
inline std::string Outcome(const std::function<Ref<IOCLAny>()>& f) {
  try {
    Ref<IOCLAny> v = f();
    return v ? v->GetasString() : "(absent)";
  } catch (const Exception& e) {
    return e.Message();
  }
}
