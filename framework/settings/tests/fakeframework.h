/*
 * Gives code under test an IFramework that stands on one settings store and two strings, all fixed
 * at construction. Requests for a storage go through to that store, so a test that keeps its own
 * reference to the store sees the same data as the code it runs. Startup and Shutdown do nothing.
 * The remaining operations throw an Exception that names the operation, so an unexpected use of
 * the framework ends in a clear test failure.
 */
#pragma once
// A framework for tests of code that asks the framework for its settings:
// it answers a given store (its storages and, when the store has one, its
// ISync), a data directory and a name; every other operation raises.
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "platform/sysutils.h"

namespace testing_settings {

class TFakeFramework : public Implements<TebInterfacedObject, IFramework> {
 public:
  // The store must not be null if a storage will be asked for, as both storage getters call
  // straight through it.
  TFakeFramework(Ref<IebStore> store, std::string mainDir, std::string name = {})
      : store_(std::move(store)), mainDir_(std::move(mainDir)), name_(std::move(name)) {}
  Ref<IebStore> GetStore() override { return store_; }
  std::string GetMainDir() override { return mainDir_; }
  std::string GetName() override { return name_; }
  // The store's storages; its brackets, as the store's ISync.
  Ref<IebStorage> GetGlobalStorage() override { return Ref<IebStorage>(store_->GetGlobalStorage().get()); }
  // The store is asked anew on each call and nothing is kept here, so the result is whatever user
  // storage the store holds at that moment.
  Ref<IebStorage> GetUserStorage() override { return Ref<IebStorage>(store_->GetUserStorage().get()); }
  Ref<ISync> GetSync() override { return Supports<ISync>(store_); }
  void Startup() override {}
  void Shutdown() override {}

// Makes one throwing override per operation. #name turns the name into text, so GetMode raises
// "GetMode is not used by these tests". The variable arguments are parameter types, left without
// names because they are not read. A body that throws needs no return value, so it fits void, Ref
// and plain results alike.
#define FAKE_UNUSED(T, name, ...) \
  T name(__VA_ARGS__) override { throw Exception(#name " is not used by these tests"); }
  FAKE_UNUSED(Ref<IebFileFinder>, GetFileFinder)
  FAKE_UNUSED(std::string, GetMode)
  FAKE_UNUSED(Ref<IebPopup>, GetPopup)
  FAKE_UNUSED(Ref<IebResource>, GetResource)
  FAKE_UNUSED(Ref<IebLogin>, GetLogin)
  FAKE_UNUSED(Ref<IStatusManager>, GetStatusManager)
  FAKE_UNUSED(void, SetMode, const std::string&)
  FAKE_UNUSED(std::string, GetCountry)
  FAKE_UNUSED(void, SetCountry, const std::string&)
  FAKE_UNUSED(Ref<IebLoginSecurity>, GetLoginSecurity)
  FAKE_UNUSED(Ref<IebFormStorage>, GetFormStorage)
  FAKE_UNUSED(Ref<IebLog>, GetLog)
  FAKE_UNUSED(Ref<IEditConfig>, GetEditConfig)
  FAKE_UNUSED(Ref<IProvideHelp>, GetHelp)
  FAKE_UNUSED(void, LogSecurity, const std::string&)
  FAKE_UNUSED(Ref<IThreadManager>, GetThreadManager)
  FAKE_UNUSED(TStringList*, GetStrings)
  FAKE_UNUSED(void, SetStrings, const TStringList&)
  FAKE_UNUSED(void, ReleaseModel)
  FAKE_UNUSED(Ref<IebSharedStorage>, GetSharedStorage)
  FAKE_UNUSED(std::string, GetProcessID)
  FAKE_UNUSED(std::string, GetContext)
  FAKE_UNUSED(uint8_t, GetFrameworkType)
  FAKE_UNUSED(bool, GetEnabled)
  FAKE_UNUSED(Ref<IFrameworkHL7Registrar>, GetHL7Registrar)
  FAKE_UNUSED(uint8_t, GetProduct)
  FAKE_UNUSED(Ref<IInterface>, GetReserved)
  FAKE_UNUSED(Ref<IPostCode>, GetPostCode)
  FAKE_UNUSED(void, SetContext, const std::string&)
#undef FAKE_UNUSED

 private:
  Ref<IebStore> store_;
  std::string mainDir_;
  std::string name_;
};

}  // namespace testing_settings
