#pragma once
// Registers the transport: THL7Registrar by name and as the service
// "IHL7Registrar" in mode "ANY", and the connection manager
// (RegisterConnectionManager). Call after RegisterHL7Core(); calling it
// again does nothing.
void RegisterTransport();
