// The "ObservationManager" proxy: every operation reaches the wrapped
// manager, GetManager answers it, SetManager swaps it, the call by name and
// the declared method load a file, and without a manager it refuses.
#include "zudaz_engine/clinical/managerproxy.h"

#include <stdlib.h>

#include "framework/core/strutils.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/datatypes/strings.h"
#include "platform/tests/tempfolder.h"

namespace {

using namespace clinical_testing;
using Zudaz::TOCLComboToCollection;
using Zudaz::TOCLObservationManagerProxy;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLObservationManager;

// OBR-4 holds the panel code and OBR-7 the date; the text carries no segment end, because HL7()
// adds one to each line it joins.
const char kOBR[] = "OBR|1|||P^Panel^L|||20100102";
const char kOBX[] = "OBX|1|NM|A^Alpha^L||5";

class ManagerProxy : public ClinicalTest {};

TEST_F(ManagerProxy, ForwardsToTheManagerItWraps) {
  Ref<TOCLComboToCollection> first(new TOCLComboToCollection);
  first->LoadFromText(HL7({kMSH, "PID|||1||First", kOBR, kOBX}));
  // The proxy is held through the manager interface, so the calls below are the ones a user of any
  // manager would make.
  Ref<IOCLObservationManager> proxy = TOCLObservationManagerProxy::CreateForManager(first);
  EXPECT_EQ(proxy->AsString(), "Singleton");
  EXPECT_EQ(proxy->GetTypeName(), "ObservationManager");
  // The concrete Ref is converted first so that both sides compare as the same interface type.
  EXPECT_EQ(proxy->GetManager(), Ref<IOCLObservationManager>(first));
  EXPECT_EQ(proxy->GetObservations(), first->GetObservations());
  EXPECT_EQ(proxy->GetReports(), first->GetReports());
  EXPECT_EQ(proxy->GetPID(), first->GetPID());
  // The load above left one observation. This text brings one more OBX and the count read from the
  // wrapped manager becomes 2, so the call both reached it and added to what it held.
  proxy->AddMessageText(HL7({kMSH, kOBR, kOBX}), false);
  EXPECT_EQ(first->GetObservations()->Count(), 2);

  Ref<TOCLComboToCollection> second(new TOCLComboToCollection);
  proxy->SetManager(second);
  EXPECT_EQ(proxy->GetManager(), Ref<IOCLObservationManager>(second));
  // This message has a PID and no OBX. Had it gone to the first manager, the count of 2 checked
  // below would not be expected to hold.
  proxy->LoadFromText(HL7({kMSH, "PID|||2||Second"}));
  EXPECT_EQ(second->GetPID()->GetPatient_Name(0)->GetFamilyName(), "Second");
  EXPECT_EQ(first->GetObservations()->Count(), 2);  // untouched
}

TEST_F(ManagerProxy, LoadsTheFileAProgramNames) {
  const testing_files::TTempFolder folder("zudaz_proxy_");
  // The file name is appended straight to the path, which relies on Path() ending in a separator.
  const std::string file = folder.Path() + "result.hl7";
  SaveStringToFile(file, HL7({kMSH, kOBR, kOBX}));
  Ref<TOCLComboToCollection> manager(new TOCLComboToCollection);
  Ref<IOCLObservationManager> proxy = TOCLObservationManagerProxy::CreateForManager(manager);
  Ref<ZudazTypes::IZudazList> arguments(new ZudazTypes::TZudazList);
  arguments->Add(ZudazDatatypes::TOCLString::CreateWithText(file));
  // By name, in any letter case, and through the declared method.
  Ref<IOCLAny> name = proxy->CallMethod("loadObservationsFromFile", arguments);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test that
  // leaves the rest of the name open.
  EXPECT_EQ(name->AsString().rfind("Temp_", 0), 0u);
  EXPECT_EQ(manager->GetObservations()->Count(), 1);
  Ref<ZudazTypes::IZudazType> type = ZudazTypes::ZudazTypeVariables().ObservationManager;
  // A fatal check, because the next line goes through type to find the method.
  ASSERT_TRUE(type);
  Ref<IOCLAny> again = proxy->InvokeMethod(type->FindMethod("LoadObservationsFromFile")->GetBody(), arguments);
  // The same file loaded twice answers two different names, so a caller cannot use the name to
  // recognise a file it has loaded before.
  EXPECT_NE(again->AsString(), name->AsString());
  // ADD_FAILURE catches the case where nothing is thrown. The message shows the name in capitals,
  // \"FOO\" for \"foo\", which fits a look-up that ignores letter case.
  try {
    proxy->CallMethod("foo", arguments);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown Method \"FOO\" or Invalid parameter list");
  }
}

TEST_F(ManagerProxy, WithoutAManagerItRefuses) {
  // Creating a proxy around null is accepted; the refusal comes with the first operation.
  // GetManager throws as well, so callers cannot probe for a missing manager by testing its answer
  // for null.
  Ref<IOCLObservationManager> proxy = TOCLObservationManagerProxy::CreateForManager(nullptr);
  EXPECT_THROW(proxy->GetObservations(), ZudazTypes::EZudazException);
  EXPECT_THROW(proxy->LoadFromText("x"), ZudazTypes::EZudazException);
  EXPECT_THROW(proxy->GetManager(), ZudazTypes::EZudazException);
}

}  // namespace
