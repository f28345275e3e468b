// How each getter of the framework resolves its service: by the process's
// mode or "ANY", kept by the framework or not, cached by the registrar or
// not, and the text it raises when nothing is registered. Registrations
// cannot be undone, so each row runs in a child process.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/app/threadmanager.h"
#include "platform/process.h"

namespace {
using Getter = std::function<Ref<IInterface>(IFramework&)>;

template <class I>
Getter Get(Ref<I> (IFramework::*getter)()) {
  return [getter](IFramework& fw) { return Supports<IInterface>((fw.*getter)()); };
}

Ref<IFramework> NewFramework() { return Ref<IFramework>(new TClientFramework(nullptr, {}, "/opt/zudaz/zudaz_ide")); }

// "same"/"new": two calls on one framework give one object or two;
// "shared"/"own": a second framework gets that object too, or its own.
std::string Resolution(const Getter& get) {
  try {
    Ref<IFramework> a = NewFramework();
    Ref<IFramework> b = NewFramework();
    Ref<IInterface> first = get(*a);
    if (!first) return "empty";
    Ref<IInterface> second = get(*a);
    Ref<IInterface> other = get(*b);
    return std::string(first == second ? "same" : "new") + " " + (first == other ? "shared" : "own");
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
}

// The thread manager when it is the framework's own, else empty.
const Getter GetOwnThreadManager = [](IFramework& fw) {
  Ref<IThreadManager> manager = fw.GetThreadManager();
  return dynamic_cast<TThreadmanager*>(manager.get()) ? Supports<IInterface>(manager) : Ref<IInterface>();
};

struct Row {
  const char* name;
  std::function<void()> setup;
  Getter get;
  const char* expected;
};

void Reg(const char* intf, const char* cls, const char* mode) { fakes::RegisterFake(intf, cls, mode); }

TEST(FrameworkGettersTest, EachGetterResolvesAsItsRowSays) {
  const Row rows[] = {
      {"file finder in the mode", [] { Reg("IebFileFinder", "TFakeFileFinder", "RUNTIME"); },
       Get(&IFramework::GetFileFinder), "same own"},
      {"no file finder", [] {}, Get(&IFramework::GetFileFinder), "Exception: Nothing to implement IFileFinder With"},
      {"pop-up every call", [] { Reg("IebPopup", "TFakePopup", "RUNTIME"); }, Get(&IFramework::GetPopup), "new own"},
      {"no pop-up", [] {}, Get(&IFramework::GetPopup), "Exception: Nothing to implement Popup with"},
      {"resource cached", [] { Reg("IebResource", "TFakeResource", "RUNTIME"); }, Get(&IFramework::GetResource),
       "same shared"},
      {"resource of another mode", [] { Reg("IebResource", "TFakeResource", "DESIGN"); },
       Get(&IFramework::GetResource), "Exception: Nothing to implement Resource with"},
      {"login cached", [] { Reg("IebLogin", "TFakeLogin", "RUNTIME"); }, Get(&IFramework::GetLogin), "same shared"},
      {"no login", [] {}, Get(&IFramework::GetLogin), "Exception: Nothing to implement Security with"},
      {"encrypted connection: the PGP login",
       [] {
         Reg("IebLogin", "TFakeLogin", "PGP");
         SetHL7RegistrarProvider([] { return Ref<IFrameworkHL7Registrar>(new fakes::TFakeHL7Registrar(false)); });
       },
       Get(&IFramework::GetLogin), "same shared"},
      {"encrypted connection without a PGP login",
       [] {
         Reg("IebLogin", "TFakeLogin", "RUNTIME");
         SetHL7RegistrarProvider([] { return Ref<IFrameworkHL7Registrar>(new fakes::TFakeHL7Registrar(false)); });
       },
       Get(&IFramework::GetLogin), "Exception: Nothing to implement Security with"},
      {"login security", [] { Reg("IebLogin", "TFakeLogin", "RUNTIME"); }, Get(&IFramework::GetLoginSecurity),
       "EIntfCastError: Interface not supported"},
      {"status manager cached", [] { Reg("IStatusManager", "TFakeStatusManager", "RUNTIME"); },
       Get(&IFramework::GetStatusManager), "same shared"},
      {"the framework's own status manager in any mode", [] {}, Get(&IFramework::GetStatusManager),
       "same shared"},
      {"store cached", [] { Reg("IebStore", "TFakeStore", "RUNTIME"); }, Get(&IFramework::GetStore), "same shared"},
      // The settings library registers a store in "ANY"; a registration in
      // the mode that answers no store stands for none.
      {"no store", [] { Reg("IebStore", "TFakePopup", "RUNTIME"); }, Get(&IFramework::GetStore), "empty"},
      {"store by class name in design mode",
       [] {
         Registrar()->SetMode("DESIGN");
         Reg("IebStore", "TFakePopup", "DESIGN");
         if (!GetClass("TebIniStore")) RegisterClass<fakes::TFakeStore>("TebIniStore");
       },
       Get(&IFramework::GetStore), "same own"},
      {"sync is the store", [] { Reg("IebStore", "TFakeStore", "RUNTIME"); }, Get(&IFramework::GetSync),
       "same shared"},
      {"global storage without a store", [] { Reg("IebStore", "TFakePopup", "RUNTIME"); },
       Get(&IFramework::GetGlobalStorage),
       "Exception: Nothing to implement IebStore with"},
      {"log in any mode", [] { Reg("IebLog", "TFakeLog", "ANY"); }, Get(&IFramework::GetLog), "same own"},
      {"log of the run mode only", [] { Reg("IebLog", "TFakeLog", "RUNTIME"); }, Get(&IFramework::GetLog),
       "Exception: Nothing to implement logging with"},
      {"configuration editor", [] { Reg("IEditConfig", "TFakeEditConfig", "ANY"); },
       Get(&IFramework::GetEditConfig), "same own"},
      {"no configuration editor", [] {}, Get(&IFramework::GetEditConfig),
       "Exception: Nothing to implement IEditconfig with"},
      {"help every call", [] { Reg("IProvideHelp", "TFakeHelp", "ANY"); }, Get(&IFramework::GetHelp), "new own"},
      {"no help", [] {}, Get(&IFramework::GetHelp), "empty"},
      {"thread manager cached", [] { Reg("IThreadManager", "TFakeThreadManager", "ANY"); },
       Get(&IFramework::GetThreadManager), "same shared"},
      {"thread manager of the run mode passed over for the framework's own",
       [] { Reg("IThreadManager", "TFakeThreadManager", "RUNTIME"); }, GetOwnThreadManager, "same shared"},
      {"shared storage cached", [] { Reg("IebSharedStorage", "TFakeSharedStorage", "ANY"); },
       Get(&IFramework::GetSharedStorage), "same shared"},
      // Of two classes in one mode the name that sorts first wins.
      {"no shared storage", [] { Reg("IebSharedStorage", "TFakePopup", "ANY"); }, Get(&IFramework::GetSharedStorage),
       "Exception: Nothing to implement Shared Storage"},
      {"post codes cached", [] { Reg("IPostCode", "TFakePostCode", "RUNTIME"); }, Get(&IFramework::GetPostCode),
       "same shared"},
      {"no post codes", [] {}, Get(&IFramework::GetPostCode), "Exception: Nothing to implement IPOSTCODES with"},
      {"no HL7 registrar", [] {}, Get(&IFramework::GetHL7Registrar), "empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_CHILD_REPORTS(
        {
          row.setup();
          fakes::Report(Resolution(row.get));
        },
        row.expected);
  }
}

// A log service whose construction asks the framework for other services,
// as the real one asks for the store.
class TStoreAskingLog : public fakes::TFakeLog {
 public:
  TStoreAskingLog() {
    GetFramework()->GetStore();
    GetFramework()->GetThreadManager();
  }
};

TEST(FrameworkGettersTest, AServiceMayAskForAnotherWhileItIsMade) {
  EXPECT_CHILD_REPORTS(
      {
        Reg("IThreadManager", "TFakeThreadManager", "ANY");
        RegisterClass<TStoreAskingLog>("TStoreAskingLog");
        Registrar()->RegisterService("IebLog", "TStoreAskingLog", "ANY", kindInterfacedObject);
        fakes::Report(GetFramework()->GetLog() ? "log" : "none");
      },
      "log");
}

TEST(FrameworkGettersTest, PlainAnswers) {
  Ref<IFramework> fw = NewFramework();
  EXPECT_EQ(fw->GetName(), "");
  EXPECT_EQ(FrameworkTypeName(fw->GetFrameworkType()), "Client");
  EXPECT_EQ(ProductNumberToName(fw->GetProduct()), "ZUDAZ IDE");
  EXPECT_EQ(ProductNumberToName(fw->GetProduct() + 1), "");
  EXPECT_EQ(fw->GetProcessID(), std::to_string(GetCurrentProcessId()));
  EXPECT_TRUE(fw->GetEnabled());
  EXPECT_FALSE(fw->GetReserved());
  fw->SetContext("ward 3");
  EXPECT_EQ(fw->GetContext(), "ward 3");
  EXPECT_EQ(Supports<IebReferenceCount>(fw)->GetReferenceCount(), 2);  // fw and the query's own reference
  TStringList list;
  list.Add("a=1");
  fw->SetStrings(list);
  list.Add("b=2");
  EXPECT_EQ(fw->GetStrings()->Text(), "a=1\r\n");
  fw->ReleaseModel();  // no model: nothing happens
}
}  // namespace
