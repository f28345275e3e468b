#pragma once
// The HL7 core's site registrar as the framework sees it: the process-wide
// IHL7Registrar that the HL7 core installs in the default framework
// (SetHL7RegistrarProvider, framework/app/framework.h), and the hierarchic
// designator values it hands out. Only the operations the framework itself
// calls are declared here; the HL7 core adds the rest after them.
//
//   Ref<IHL7Registrar> registrar = GetHL7Registrar();   // empty without the HL7 core
//   if (registrar) site = registrar->GetSiteHD()->GetNameSpaceID();
#include <string>

#include "framework/core/hl7hd.h"
#include "platform/interface.h"

// The process-wide site registrar of the HL7 message core.
struct IHL7Registrar : IInterface {
  static constexpr TGUID IID = MakeGUID("{79E67444-B7DC-11D2-8F2D-D0DB05C10000}");
  using Parent = IInterface;
  // True when the server connection last opened or tested uses no encryption.
  virtual bool IsConnectionUnencrypted() = 0;
  // This installation's designator (a default one when none is configured).
  virtual Ref<IebSiteHD> GetSiteHD() = 0;
  // The sending application of this program.
  virtual Ref<IebSiteHD> GetApplicationHD() = 0;
};

// The default framework's registrar; empty while no HL7 core installed one.
// Raises EFrameworkShutdown when there is no default framework.
Ref<IHL7Registrar> GetHL7Registrar();
