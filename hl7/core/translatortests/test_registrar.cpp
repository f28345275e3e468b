// The site registrar of these tests: fixed authorities and message ids
// counted from "TESTID-1", standing for the transport's registrar.
#include <atomic>

#include "framework/core/registrar.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

Ref<IHL7HD> MakeHD(const char* ns, const char* uid, const char* type) {
  Ref<IHL7HD> hd(new TDefaultHD);
  hd->SetNameSpaceID(ns);
  hd->SetUniversalID(uid);
  hd->SetUniversalIDType(type);
  return hd;
}

// Both authorities are made once and handed out by reference, so a test that changes one changes
// it for later callers until it puts the old value back.
class TTestRegistrar : public THL7RegistrarBase {
 public:
  Ref<IHL7HD> GetHomeAuthority() override { return home_; }
  Ref<IHL7HD> GetApplicationHD() override { return application_; }
  // The counter is raised first, so the first id ends in 1 and the counter afterwards equals the
  // number just issued. Tests rely on this to work out the id they expect.
  std::string NewMessageID() override { return "TESTID-" + std::to_string(++hl7test::MessageIDsIssued()); }

 private:
  Ref<IHL7HD> home_ = MakeHD(hl7test::kHomeNamespace, hl7test::kHomeUniversalID, "GUID");
  Ref<IHL7HD> application_ = MakeHD(hl7test::kApplicationNamespace, hl7test::kApplicationUniversalID, "L");
};

}  // namespace

namespace hl7test {

std::atomic<int>& MessageIDsIssued() {
  static std::atomic<int> n{0};
  return n;
}

void RegisterTestRegistrar() {
  RegisterClass<TTestRegistrar>("TTestRegistrar");
  // The service refers to the class by its registered name, so this string must match the one in
  // the line above.
  Registrar()->RegisterService("IHL7Registrar", "TTestRegistrar", "ANY", kindInterfacedObject);
}

}  // namespace hl7test
