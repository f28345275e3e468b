/*
 * Gives the editor tests a login service that reads one shared state on each call, so a test
 * switches user by assigning FakeLogin(), even after RegisterFakeLogin has registered the class
 * and its service.
 */
#include "config/ui/tests/fakelogin.h"

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/core/registrar.h"

TFakeLoginState& FakeLogin() {
  static TFakeLoginState state;
  return state;
}

namespace {
class TFakeLogin : public Implements<TebInterfacedObject, IebLogin> {
 public:
  std::string GetUserName() override { return "tester"; }
  std::string GetPassword() override { return ""; }
  bool GetLoggedIn() override { return FakeLogin().LoggedIn; }
  uint32_t GetUserLevel() override { return FakeLogin().Level; }
};
}  // namespace

void RegisterFakeLogin() {
  RegisterClass<TFakeLogin>();
  Registrar()->RegisterService("IebLogin", "TFakeLogin", "ANY", kindInterfacedObject);
}
