#pragma once
// Makers of ISO 21090 values for the rule tests, and the outcome of a call:
// the result as a short text or the message it raised.
#include <cstdint>
#include <functional>
#include <string>

#include "iso21090/TBL.h"
#include "iso21090/TCD.h"
#include "iso21090/TCO.h"
#include "iso21090/TED.h"
#include "iso21090/TIVL_QTY.h"
#include "iso21090/TINT.h"
#include "iso21090/TMO.h"
#include "iso21090/TREAL.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSequence_ST_.h"
#include "iso21090/TST.h"
#include "iso21090/TXReference.h"
#include "zudaz/runtime/oclscalar.h"

namespace iso_test {

inline Ref<TINT> INT(int64_t v) { return TINT::CreateValued(TOCLInteger::Create(v)); }
inline Ref<TREAL> REAL(long double v) { return TREAL::CreateValued(TOCLReal::Create(v)); }
inline Ref<TST> ST(const std::string& text) { return TST::CreateValued(nullptr, nullptr, TOCLString::Create(text)); }
inline Ref<TMO> MO(long double v, const std::string& currency) {
  return TMO::CreateValued(TOCLString::Create(currency), TOCLReal::Create(v));
}
inline Ref<TCD> Code(const std::string& code) {
  return TCD::CreateValued(TOCLString::Create(code), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
}
inline Ref<TCO> CO(const Ref<TCD>& code, long double v) { return TCO::CreateValued(code, TOCLReal::Create(v)); }

// "INT 5", "REAL 2.5", "MO 16 EUR", "CO A 7", "ST abc", "BL true", a runtime value's
// text, "absent" for nothing.
inline std::string Describe(const Ref<IOCLAny>& v) {
  if (!v) return "absent";
  auto text = [](const auto& p) { return p ? p->GetasString() : std::string("absent"); };
  TOCLAny* o = TOCLAny::Of(v.get());
  if (auto* i = dynamic_cast<TINT*>(o)) return "INT " + text(i->Getvalue());
  if (auto* r = dynamic_cast<TREAL*>(o)) return "REAL " + text(r->Getvalue());
  if (auto* m = dynamic_cast<TMO*>(o)) return "MO " + text(m->Getvalue()) + " " + text(m->Getcurrency());
  if (auto* c = dynamic_cast<TCO*>(o)) return "CO " + text(c->Getcode() ? c->Getcode()->Getcode() : nullptr) + " " +
                                              text(c->Getvalue());
  if (auto* s = dynamic_cast<TST*>(o)) return "ST " + text(s->Getvalue());
  if (auto* b = dynamic_cast<TBL*>(o)) return "BL " + text(b->Getvalue());
  return v->GetasString();
}

// Describe of what call answers, or the message of what it raised.
inline std::string Outcome(const std::function<Ref<IOCLAny>()>& call) {
  try {
    return Describe(call());
  } catch (const Exception& e) {
    return e.Message();
  }
}

}  // namespace iso_test
