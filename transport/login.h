#pragma once
// The login providers behind IFramework::GetLogin: TTCPLogin, registered as
// "IebLogin" in the program's framework mode ("RUNTIME"), serves while the
// connection to the messaging server is unencrypted; TPGPLogin, registered
// as "IebLogin" in mode "PGP", serves otherwise. Both start logged out
// (user level 0, which the configuration editor and the buttons read as
// "rights 0 only"). The registrar caches each one, so the state lives for
// the framework's run.
//
//   Ref<IebLogin> login = GetFramework()->GetLogin();
//   if (login->GetLoggedIn()) name = login->GetUserName();
//
// Every change of the login state is broadcast to the registrar's listeners
// as message kLoginStateChanged with the new rights mask as first parameter.
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"

// The registrar message of a changed login (the buttons' rights message).
inline constexpr uint32_t kLoginStateChanged = 2026;

// One user's login. The password is a secret: it is handed only to the
// encryption engine that asks for it, never logged or shown.
struct TLoginState {
  std::string UserName;
  std::string Password;
  bool LoggedIn = false;
  uint32_t UserLevel = 0;  // the rights mask
};

class TLoginProvider : public Implements<TebInterfacedObject, IebLogin> {
 public:
  std::string GetUserName() override;
  std::string GetPassword() override;
  bool GetLoggedIn() override;
  uint32_t GetUserLevel() override;

  // Replaces the state; when anything changed, broadcasts
  // kLoginStateChanged with the new rights mask (outside the provider's
  // lock: listeners may ask the provider again).
  void ChangeState(const TLoginState& state);

 private:
  std::mutex lock_;  // guards state_
  TLoginState state_;
};

// Over a plain TCP connection.
class TTCPLogin : public TLoginProvider {};
// Over a PGP-protected connection.
class TPGPLogin : public TLoginProvider {};

// Registers both classes and services; RegisterTransport calls it.
void RegisterLoginProviders();
