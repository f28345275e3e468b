/*
 * Holds the ordered table of registration functions and runs it once per process. ProgramLibraries
 * builds the table on its first call and returns a reference to that same vector from then on;
 * RegisterProgramLibraries walks it front to back and calls each row's function pointer. Reading
 * the table registers nothing, so it can be listed on its own. The order of the rows is the order
 * of the calls, so a new row belongs after those its registration relies on.
 */
#include "ide/startup/libraries.h"

#include <mutex>

#include "archetypes/reading/register.h"
#include "config/register.h"
#include "config/ui/configeditor.h"
#include "framework/app/register.h"
#include "framework/ui/register.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "ide/common_ui/helpview.h"
#include "ide/register.h"
#include "models/patient_record/register.h"
#include "platform/register.h"
#include "security/pki/key_manager/register.h"
#include "security/pki/signing/register.h"
#include "security/pki/toolkit/register.h"
#include "security/pki/ui/register.h"
#include "terminology/expressions/register.h"
#include "terminology/forms/register.h"
#include "terminology/local_db/register.h"
#include "terminology/snomed/register.h"
#include "transport/configsettings.h"
#include "transport/register.h"
#include "transport/ui/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"
#include "zudaz/vm/register.h"
#include "zudaz/wizardlookup.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/engine/register.h"

// Builds the initializer of one TProgramLibrary. #registration makes the listed name from the same
// token as the pointer, so the two cannot drift apart. The optional last argument fills
// AlsoRegisters; without it, ##__VA_ARGS__ also removes the comma before it, a GCC and Clang
// extension, and the member keeps its default "". ZUDAZ_LIBRARY("ide", RegisterIde) becomes
// {"ide", "RegisterIde", &RegisterIde}.
#define ZUDAZ_LIBRARY(library, registration, ...) {library, #registration, &registration, ##__VA_ARGS__}

const std::vector<TProgramLibrary>& ProgramLibraries() {
  // A static local is initialized once even when threads race for the first call. Library is no
  // unique key: "transport" has two rows, the second placed after "config".
  static const std::vector<TProgramLibrary> libraries = {
      ZUDAZ_LIBRARY("platform", RegisterPlatform),
      ZUDAZ_LIBRARY("framework_app", RegisterFramework,
                    "framework_core framework_json framework_xml framework_net framework_threads framework_settings "
                    "framework_log"),
      ZUDAZ_LIBRARY("framework_ui", RegisterFrameworkUi),
      ZUDAZ_LIBRARY("zudaz_symbols", RegisterZudazSymbols),
      ZUDAZ_LIBRARY("zudaz_runtime", RegisterZudazRuntime),
      ZUDAZ_LIBRARY("zudaz_vm", RegisterZudazVM),
      ZUDAZ_LIBRARY("zudaz_compiler", RegisterZudazCompiler),
      ZUDAZ_LIBRARY("zudaz_units", RegisterZudazUnits),
      ZUDAZ_LIBRARY("zudaz_wizard", RegisterZudazWizard),
      ZUDAZ_LIBRARY("hl7_core", RegisterHL7Core, "hl7_message"),
      ZUDAZ_LIBRARY("hl7_segments", RegisterHL7Segments),
      ZUDAZ_LIBRARY("hl7_processing", RegisterHL7Processing),
      ZUDAZ_LIBRARY("transport", RegisterTransport),
      ZUDAZ_LIBRARY("terminology_snomed", RegisterTerminologySnomed),
      ZUDAZ_LIBRARY("terminology_expressions", RegisterTerminologyExpressions),
      // The framework's own ZUDAZ engine: its data types' classes, then the
      // engine over them, the messaging side and the terminology.
      ZUDAZ_LIBRARY("zudaz_engine_datatypes", RegisterZudazEngineDatatypes),
      ZUDAZ_LIBRARY("zudaz_engine", RegisterZudazEngine),
      ZUDAZ_LIBRARY("config", RegisterConfig),
      ZUDAZ_LIBRARY("transport", RegisterTransportConfigSettings),
      ZUDAZ_LIBRARY("config_ui", RegisterConfigUi),
      ZUDAZ_LIBRARY("transport_ui", RegisterTransportUi),
      ZUDAZ_LIBRARY("terminology_local_db", RegisterTerminologyLocalDb),
      ZUDAZ_LIBRARY("terminology_ui", RegisterTerminologyUi),
      // The PKI toolkit binding, the key manager over it, the engine and
      // result signer over both and the HL7 side, then their windows.
      ZUDAZ_LIBRARY("security_pki", RegisterSecurityPKI),
      ZUDAZ_LIBRARY("security_pki_key_manager", RegisterSecurityPKIKeyManager),
      ZUDAZ_LIBRARY("security_pki_signing", RegisterSecurityPKISigning),
      ZUDAZ_LIBRARY("security_pki_ui", RegisterSecurityPKIUi),
      ZUDAZ_LIBRARY("patient_record", RegisterPatientRecord),
      ZUDAZ_LIBRARY("ide", RegisterIde),
      ZUDAZ_LIBRARY("archetypes_repository", RegisterArchetypesRepository),
      ZUDAZ_LIBRARY("ide_common_ui", RegisterIdeHelp),
  };
  return libraries;
}

void RegisterProgramLibraries() {
  static std::once_flag once;
  // A registration that throws leaves the flag unset and its exception reaches the caller; the
  // next call then starts again at the first row, repeating those that had succeeded. A
  // registration must not call RegisterProgramLibraries itself, since re-entering call_once on the
  // same flag can deadlock.
  std::call_once(once, [] {
    for (const TProgramLibrary& library : ProgramLibraries()) library.Register();
  });
}
