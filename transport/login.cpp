#include "transport/login.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "platform/classes.h"

std::string TLoginProvider::GetUserName() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.UserName;
}

std::string TLoginProvider::GetPassword() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.Password;
}

bool TLoginProvider::GetLoggedIn() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.LoggedIn;
}

uint32_t TLoginProvider::GetUserLevel() {
  std::lock_guard<std::mutex> guard(lock_);
  return state_.UserLevel;
}

void TLoginProvider::ChangeState(const TLoginState& state) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_.UserName == state.UserName && state_.Password == state.Password && state_.LoggedIn == state.LoggedIn &&
        state_.UserLevel == state.UserLevel) {
      return;
    }
    state_ = state;
  }
  Registrar()->Broadcast(kLoginStateChanged, static_cast<int32_t>(state.UserLevel), 0);
}

void RegisterLoginProviders() {
  RegisterClass<TTCPLogin>();
  RegisterClass<TPGPLogin>();
  Registrar()->RegisterService("IebLogin", "TTCPLogin", "RUNTIME", kindInterfacedObject);
  Registrar()->RegisterService("IebLogin", "TPGPLogin", "PGP", kindInterfacedObject);
}
