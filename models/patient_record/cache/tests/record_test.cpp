// The record base: its raw extract, its own lock, and its ZUDAZ class.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "models/patient_record/cache/dorvexvmr.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

namespace {

TEST(DorvexVMR, RawTakesOnlyAnExtractRoot) {
  Ref<TDorvex_VMR> record(new TDorvex_VMR);
  EXPECT_FALSE(record->Getraw());
  Ref<nhin::Tresults> root(new nhin::Tresults);
  record->load_raw(Ref<IOCLAny>(root));
  EXPECT_EQ(record->Getraw(), root);
  // One value from outside the extract's classes and one from among them that is not the root:
  // being an NHIN object is not enough.
  for (Ref<IOCLAny> other : {Ref<IOCLAny>(TOCLString::Create("results")), Ref<IOCLAny>(new nhin::Tmeds)}) {
    try {
      record->load_raw(other);
      ADD_FAILURE() << "took a value that is no extract root";
    } catch (const EIntfCastError& e) {
      EXPECT_EQ(e.Message(), "Interface not supported");
    }
    // A refused value must not clear or replace the root taken before.
    EXPECT_EQ(record->Getraw(), root);  // left as it was
  }
}

TEST(DorvexVMR, TheLockIsReentrantAndFreeAfterAsManyUnlocks) {
  Ref<TDorvex_VMR> record(new TDorvex_VMR);
  record->Lock();
  record->Lock();
  auto other = [&] {
    // The lock has to be tried from another thread, since its owner would simply enter again. The
    // async policy forces that thread; a deferred task would not start and would never report a
    // timeout.
    return std::async(std::launch::async, [&] {
      record->Lock();
      record->Unlock();
    });
  };
  std::future<void> blocked = other();
  // Two locks are held, so one unlock leaves the count at 1 and the other thread still waits. The
  // short waits cover what must not happen, the 10 seconds below what must.
  EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  record->Unlock();
  EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  record->Unlock();
  EXPECT_EQ(blocked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(DorvexVMR, RegisteredAsAZudazClassWithItsRawExtract) {
  const TDiagnosticHook saved = SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  // The NHIN classes go first: the raw property of the record's class has one of them as its type.
  nhin::RegisterNHINClasses();
  RegisterDorvexCacheClasses();
  Ref<IRTTIClass> cls = TDorvex_VMR::ClassSymbol;
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->GetName(), "Dorvex_VMR");
  Ref<IRTTIScope> package =
      Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Dorvex_Cache", IRTTIElement::IID));
  ASSERT_TRUE(package);
  EXPECT_EQ(Supports<IRTTIClass>(package->FindMember("Dorvex_VMR", IRTTIClass::IID)), cls);
  Ref<IRTTIProperty> raw = Supports<IRTTIProperty>(cls->Lookup("raw", IRTTIProperty::IID));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->GetPropertyType(), nhin::Tresults::ClassSymbol);

  Ref<IOCLAny> made = TOCLAny::CreateInstance(cls);
  Ref<IDorvex_VMR> record = As<IDorvex_VMR>(made);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetInstanceType(), cls);
  Ref<nhin::Tresults> root(new nhin::Tresults);
  record->load_raw(Ref<IOCLAny>(root));
  // Reading the property by name gives the very object that load_raw stored, not a copy.
  EXPECT_EQ(record->GetPropertyByName("raw"), Ref<IRTTIClassInstance>(root));
  ReleaseOCLClassRegistry();
  SetDiagnosticHook(saved);
}

}  // namespace
