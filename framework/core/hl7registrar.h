#pragma once
// The framework's narrow view of the HL7 core's site registrar: only what
// the framework itself asks of it. The HL7 core declares the registrar's
// full interface (IHL7Registrar, hl7/core/hl7reg.h) and installs an object
// answering this one in the default framework (SetHL7RegistrarProvider,
// framework/app/framework.h).
//
//   Ref<IFrameworkHL7Registrar> registrar = GetFrameworkHL7Registrar();  // empty without the HL7 core
//   if (registrar) site = registrar->GetSiteNameSpaceID();
#include <string>

#include "platform/interface.h"

struct IFrameworkHL7Registrar : IInterface {
  static constexpr TGUID IID = MakeGUID("{3674950D-D3BC-4DD6-9CC4-0969E203A7DF}");
  using Parent = IInterface;
  // True when the server connection last opened or tested uses no encryption.
  virtual bool IsConnectionUnencrypted() = 0;
  // The namespace id of this installation's designator.
  virtual std::string GetSiteNameSpaceID() = 0;
  // The namespace id of this program's sending-application designator.
  virtual std::string GetApplicationNameSpaceID() = 0;
};

// The default framework's registrar view; empty while no HL7 core installed
// one. Raises EFrameworkShutdown when there is no default framework.
Ref<IFrameworkHL7Registrar> GetFrameworkHL7Registrar();
