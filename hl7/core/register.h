#pragma once
#include "hl7/message/register.h"

// Registers the HL7 message core (hl7_core, with the raw message under it):
// RegisterHL7Message(), its built-in texts (the authority namespaces), the
// site registrar's release at shutdown ("HL7Reg", priority 1), and the
// registrar's view behind IFramework::GetHL7Registrar. Call after
// RegisterFrameworkCore() and before the default framework starts; calling
// it again does nothing.
void RegisterHL7Core();
