#pragma once
// Registers the transport: THL7Registrar by name and as the service
// "IHL7Registrar" in mode "ANY"; the connection manager
// (RegisterConnectionManager); the login providers TTCPLogin and TPGPLogin
// as "IebLogin" in modes "RUNTIME" and "PGP"; the e-mail manager as the
// core's GetEMailManager, with its thread started and stopped by the
// framework (entry 150 "EMailThread"); the offline server as the
// connection manager's last resort, with its thread as entry 150
// "OfflineServer" (RegisterOfflineServer); the fetch and save of the
// server-kept string lists (RegisterRemoteLists). Call after RegisterHL7Core();
// calling it again does nothing.
void RegisterTransport();
