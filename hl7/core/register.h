#pragma once
// Registers the HL7 message core: the raw message's class by name, its
// built-in texts (the authority namespaces), the site
// registrar's release at shutdown ("HL7Reg", priority 1), and the
// registrar's view behind IFramework::GetHL7Registrar. Call after
// RegisterFrameworkCore() and before the default framework starts; calling
// it again does nothing.
void RegisterHL7Core();
