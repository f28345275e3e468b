// The areas as their settings are listed: every operation at its slot with
// its section, key, kind and default, written out here from the settings'
// descriptions (not from the tables); then, on an empty store, every getter
// answers its default and writes nothing, and every setter writes its key
// and only it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/tests/config_testing.h"

namespace {

using configtest::ConfigTest;
using configtest::GlobalKeys;

struct TExpected {
  const char* op;
  int slot;
  const char* section;
  const char* key;
  const char* type;          // as described; "" for an operation of its own
  const char* defaultValue;  // as described
};

// clang-format off
const std::map<std::string, std::vector<TExpected>> kAreas = {
    {"IServerParameters", {
        {"GetMessageDir", 0, "SERVER", "MESSAGEDIR", "String", "main directory + \"ACTIVE\" + \"\\\""},
        {"SetMessageDir", 70, "SERVER", "MESSAGEDIR", "String", "main directory + \"ACTIVE\" + \"\\\""},
        {"IsMessageDirSet", 1, "", "", "", ""},
        {"GetAddPITDisplayAlways", 2, "SERVER", "ADD_PIT_DISPLAY_ALWAYS", "Boolean", "false"},
        {"SetAddPITDisplayAlways", 71, "SERVER", "ADD_PIT_DISPLAY_ALWAYS", "Boolean", "false"},
        {"GetADTSubscribersADTTrigger", 4, "SERVER", "ADT_SUBSCRIBERS_ADT_TRIGGER", "String", "\"A28\""},
        {"SetADTSubscribersADTTrigger", 73, "SERVER", "ADT_SUBSCRIBERS_ADT_TRIGGER", "String", "\"A28\""},
        {"GetArchiveMFNMessages", 5, "SERVER", "ARCHIVE_MFN_MESSAGES", "Boolean", "false"},
        {"SetArchiveMFNMessages", 74, "SERVER", "ARCHIVE_MFN_MESSAGES", "Boolean", "false"},
        {"GetAutoCompleteXCN", 6, "SERVER", "AUTO_COMPLETE_XCN", "Boolean", "false"},
        {"SetAutoCompleteXCN", 75, "SERVER", "AUTO_COMPLETE_XCN", "Boolean", "false"},
        {"GetHalvostAck", 7, "SERVER", "HALVOST_ACK", "String", "\"\""},
        {"SetHalvostAck", 76, "SERVER", "HALVOST_ACK", "String", "\"\""},
        {"GetHalvostExpireUnroutableDestinationsAgeMinutes", 8, "SERVER", "HalvostExpireUnroutableDestinationsAgeMinutes", "Integer", "120"},
        {"SetHalvostExpireUnroutableDestinationsAgeMinutes", 77, "SERVER", "HalvostExpireUnroutableDestinationsAgeMinutes", "Integer", "120"},
        {"GetExportAcks", 9, "SERVER", "EXPORT_ACKS", "Boolean", "false"},
        {"SetExportAcks", 78, "SERVER", "EXPORT_ACKS", "Boolean", "false"},
        {"GetHalvostExtAckFolder", 10, "SERVER", "HALVOST_EXT_ACK_FOLDER", "String", "\"\""},
        {"SetHalvostExtAckFolder", 79, "SERVER", "HALVOST_EXT_ACK_FOLDER", "String", "\"\""},
        {"GetHalvostModifier", 11, "SERVER", "HALVOST_MODIFIER", "String", "\"\""},
        {"SetHalvostModifier", 80, "SERVER", "HALVOST_MODIFIER", "String", "\"\""},
        {"IsHalvostOutputSet", 12, "", "", "", ""},
        {"GetHalvostOutput", 13, "SERVER", "HALVOST_OUTPUT", "String", "main directory + \"INCOMING\" + \"\\\""},
        {"SetHalvostOutput", 81, "SERVER", "HALVOST_OUTPUT", "String", "main directory + \"INCOMING\" + \"\\\""},
        {"GetRSD", 14, "MD OPTIONS", "RSD", "Boolean", "false"},
        {"SetRSD", 82, "MD OPTIONS", "RSD", "Boolean", "false"},
        {"GetConvertToPIT", 16, "SERVER", "CONVERT_TO_PIT", "Boolean", "false"},
        {"SetConvertToPIT", 84, "SERVER", "CONVERT_TO_PIT", "Boolean", "false"},
        {"GetDetachHTMLDisplay", 17, "SERVER", "DETACH_HTML_DISPLAY", "Boolean", "true"},
        {"SetDetachHTMLDisplay", 85, "SERVER", "DETACH_HTML_DISPLAY", "Boolean", "true"},
        {"GetDetachPDFDisplay", 18, "SERVER", "DETACH_PDF_DISPLAY", "Boolean", "true"},
        {"SetDetachPDFDisplay", 86, "SERVER", "DETACH_PDF_DISPLAY", "Boolean", "true"},
        {"GetDetachRTFDisplay", 19, "SERVER", "DETACH_RTF_DISPLAY", "Boolean", "true"},
        {"SetDetachRTFDisplay", 87, "SERVER", "DETACH_RTF_DISPLAY", "Boolean", "true"},
        {"GetDisableOrderRequirementsProcessing", 20, "SERVER", "DISABLE_ORDER_REQUIREMENTS_PROCESSING", "Boolean", "false"},
        {"SetDisableOrderRequirementsProcessing", 88, "SERVER", "DISABLE_ORDER_REQUIREMENTS_PROCESSING", "Boolean", "false"},
        {"GetDisplayName", 21, "SERVER", "DISPLAYNAME", "String", "\"\""},
        {"SetDisplayName", 89, "SERVER", "DISPLAYNAME", "String", "\"\""},
        {"GetFilePrefix", 22, "SERVER", "FILE_PREFIX", "String", "\"\""},
        {"SetFilePrefix", 90, "SERVER", "FILE_PREFIX", "String", "\"\""},
        {"GetGatewayBlobRouting", 23, "SERVER", "GATEWAY_BLOB_ROUTING", "Boolean", "false"},
        {"SetGatewayBlobRouting", 91, "SERVER", "GATEWAY_BLOB_ROUTING", "Boolean", "false"},
        {"GetServerTypeValue", 24, "SERVER", "SERVER_TYPE", "Integer", "0"},
        {"SetServerTypeValue", 92, "SERVER", "SERVER_TYPE", "Integer", "0"},
        {"GetMonitoredServers", 25, "SERVER", "MONITORED_SERVERS", "String", "\"\""},
        {"SetMonitoredServers", 93, "SERVER", "MONITORED_SERVERS", "String", "\"\""},
        {"GetMonitorServers", 26, "SERVER", "MONITOR_SERVERS", "Boolean stored as text", "\"FALSE\""},
        {"SetMonitorServers", 94, "SERVER", "MONITOR_SERVERS", "Boolean stored as text", "\"FALSE\""},
        {"GetNoKeepAlive", 27, "SERVER", "NO_KEEP_ALIVE", "Boolean", "true"},
        {"SetNoKeepAlive", 95, "SERVER", "NO_KEEP_ALIVE", "Boolean", "true"},
        {"GetPathologyDir", 28, "HALVOST", "PATHOLOGYDIR", "String", "\"\""},
        {"SetPathologyDir", 96, "HALVOST", "PATHOLOGYDIR", "String", "\"\""},
        {"GetPITDRNameDisplayMode", 29, "SERVER", "PIT_DR_NAME_DISPLAY_MODE", "Integer", "0"},
        {"SetPITDRNameDisplayMode", 97, "SERVER", "PIT_DR_NAME_DISPLAY_MODE", "Integer", "0"},
        {"GetPort", 30, "SERVER", "PORT", "Integer", "9999"},
        {"SetPort", 98, "SERVER", "PORT", "Integer", "9999"},
        {"GetProcessMFNSynchronously", 31, "SERVER", "PROCESS_MFN_SYNCHRONOUSLY", "Boolean", "true"},
        {"SetProcessMFNSynchronously", 99, "SERVER", "PROCESS_MFN_SYNCHRONOUSLY", "Boolean", "true"},
        {"GetProcessRestAdminUploadXMLAckButDontProcess", 32, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_ACK_BUT_DONT_PROCESS", "Boolean", "false"},
        {"SetProcessRestAdminUploadXMLAckButDontProcess", 100, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_ACK_BUT_DONT_PROCESS", "Boolean", "false"},
        {"GetProcessRestAdminUploadXMLEnabled", 33, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_ENABLED", "Boolean", "false"},
        {"SetProcessRestAdminUploadXMLEnabled", 101, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_ENABLED", "Boolean", "false"},
        {"GetProcessRestAdminUploadXMLMaxSizeKB", 34, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_MAX_SIZE_KB", "Integer", "1000"},
        {"SetProcessRestAdminUploadXMLMaxSizeKB", 102, "SERVER", "PROCESS_REST_ADMIN_UPLOADXML_MAX_SIZE_KB", "Integer", "1000"},
        {"GetNumberOfProxyConnections", 35, "GENERAL", "NUMBER_OF_PROXY_CONNECTIONS", "Integer", "3"},
        {"SetNumberOfProxyConnections", 103, "GENERAL", "NUMBER_OF_PROXY_CONNECTIONS", "Integer", "3"},
        {"GetProxyRoutingIntervalSecs", 36, "SERVER", "PROXYROUTING_INTERVAL_SECS", "Integer", "300"},
        {"SetProxyRoutingIntervalSecs", 104, "SERVER", "PROXYROUTING_INTERVAL_SECS", "Integer", "300"},
        {"GetRadiologyDir", 37, "HALVOST", "RADIOLOGOGYDIR", "String", "\"\""},
        {"SetRadiologyDir", 105, "HALVOST", "RADIOLOGOGYDIR", "String", "\"\""},
        {"GetRelayMFN", 38, "GENERAL", "RELAY_MFN", "Boolean", "false"},
        {"SetRelayMFN", 106, "GENERAL", "RELAY_MFN", "Boolean", "false"},
        {"GetRouteToFile", 39, "SERVER", "ROUTE_TO_FILE", "Boolean", "false"},
        {"SetRouteToFile", 107, "SERVER", "ROUTE_TO_FILE", "Boolean", "false"},
        {"GetRouteToFileFolder", 40, "SERVER", "ROUTE_TO_FILE_FOLDER", "String", "\"\""},
        {"SetRouteToFileFolder", 108, "SERVER", "ROUTE_TO_FILE_FOLDER", "String", "\"\""},
        {"GetRoutingPingTimeout", 41, "SERVER", "ROUTING_PING_TIMEOUT", "Integer", "45"},
        {"SetRoutingPingTimeout", 109, "SERVER", "ROUTING_PING_TIMEOUT", "Integer", "45"},
        {"GetSaveORUInPathology", 42, "SERVER", "SAVE_ORU_IN_PATHOLOGY", "Boolean", "false"},
        {"SetSaveORUInPathology", 110, "SERVER", "SAVE_ORU_IN_PATHOLOGY", "Boolean", "false"},
        {"GetSaveRTFOnlyAsPIT", 43, "SERVER", "SAVE_RTF_ONLY_AS_PIT", "Boolean", "true"},
        {"SetSaveRTFOnlyAsPIT", 111, "SERVER", "SAVE_RTF_ONLY_AS_PIT", "Boolean", "true"},
        {"GetDoNotRegisterZDL", 44, "SERVER", "DO_NOT_REGISTER_ZDL", "Boolean", "false"},
        {"SetDoNotRegisterZDL", 112, "SERVER", "DO_NOT_REGISTER_ZDL", "Boolean", "false"},
        {"GetServerTypes", 45, "SERVER", "SERVER_TYPE", "set of server-type flags (bits 0-6)", "empty set"},
        {"SetServerTypes", 113, "SERVER", "SERVER_TYPE", "set of server-type flags (bits 0-6)", "empty set"},
        {"GetSlaveServers", 46, "SERVER", "SLAVE_SERVERS", "String", "\"\""},
        {"SetSlaveServers", 114, "SERVER", "SLAVE_SERVERS", "String", "\"\""},
        {"GetSlaveServersUpdate", 47, "SERVER", "SLAVE_SERVERS_UPDATE", "String", "\"\""},
        {"SetSlaveServersUpdate", 115, "SERVER", "SLAVE_SERVERS_UPDATE", "String", "\"\""},
        {"GetSlaveSTFUpdates", 48, "SERVER", "SLAVE_STF_UPDATES", "Boolean", "true"},
        {"SetSlaveSTFUpdates", 116, "SERVER", "SLAVE_STF_UPDATES", "Boolean", "true"},
        {"GetSlaveZDLUpdates", 49, "SERVER", "SLAVE_ZDL_UPDATES", "Boolean", "true"},
        {"SetSlaveZDLUpdates", 117, "SERVER", "SLAVE_ZDL_UPDATES", "Boolean", "true"},
        {"GetTimeZone", 50, "GENERAL", "TIMEZONE", "String", "\"+1000\""},
        {"SetTimeZone", 118, "GENERAL", "TIMEZONE", "String", "\"+1000\""},
        {"GetTransientFlag", 51, "-", "-", "memory", "false"},
        {"SetTransientFlag", 119, "-", "-", "memory", "false"},
        {"GetUploadDirectory", 52, "SERVER", "UPLOADDIRECTORY", "String", "main directory + \"UPLOADS\" + \"\\\""},
        {"SetUploadDirectory", 120, "SERVER", "UPLOADDIRECTORY", "String", "main directory + \"UPLOADS\" + \"\\\""},
        {"GetUseNexusProxy", 53, "SERVER", "USE_NEXUS_PROXY", "Boolean", "false"},
        {"SetUseNexusProxy", 121, "SERVER", "USE_NEXUS_PROXY", "Boolean", "false"},
        {"GetValidateNumericOBX", 54, "SERVER", "VALIDATE_NUMERIC_OBX", "Boolean", "false"},
        {"SetValidateNumericOBX", 122, "SERVER", "VALIDATE_NUMERIC_OBX", "Boolean", "false"},
        {"GetWebAccessAllowed", 55, "SERVER", "WEB_ACCESS_ALLOWED", "Boolean", "false"},
        {"SetWebAccessAllowed", 123, "SERVER", "WEB_ACCESS_ALLOWED", "Boolean", "false"},
        {"GetWebRoot", 56, "SERVER", "WEBROOT", "String", "help-site address"},
        {"SetWebRoot", 124, "SERVER", "WEBROOT", "String", "help-site address"},
        {"GetWebShowInterimResults", 57, "SERVER", "WEB_SHOW_INTERIM_RESULTS", "Boolean", "false"},
        {"SetWebShowInterimResults", 125, "SERVER", "WEB_SHOW_INTERIM_RESULTS", "Boolean", "false"},
        {"GetXCNDrNameDisplayFormat", 58, "SERVER", "XCN_DRNAME_DISPLAYFORMAT", "Integer", "0"},
        {"SetXCNDrNameDisplayFormat", 126, "SERVER", "XCN_DRNAME_DISPLAYFORMAT", "Integer", "0"},
        {"GetRoutingDSC", 59, "SERVER", "ROUTING_DSC", "String", "\"0\""},
        {"SetRoutingDSC", 127, "SERVER", "ROUTING_DSC", "String", "\"0\""},
        {"GetSTFDSC", 60, "SERVER", "STF_DSC", "String", "\"0\""},
        {"SetSTFDSC", 128, "SERVER", "STF_DSC", "String", "\"0\""},
        {"GetSTFLastUpdateTime", 61, "SERVER", "STF_LAST_UPDATE_TIME", "String", "\"\""},
        {"SetSTFLastUpdateTime", 129, "SERVER", "STF_LAST_UPDATE_TIME", "String", "\"\""},
        {"GetSTFLastUpdateTimeMaster", 62, "SERVER", "STF_LAST_UPDATE_TIME_MASTER", "String", "\"\""},
        {"SetSTFLastUpdateTimeMaster", 130, "SERVER", "STF_LAST_UPDATE_TIME_MASTER", "String", "\"\""},
        {"GetSTFPracticePostcodes", 63, "SERVER", "STF_PRACTICE_POSTCODES", "String", "\"\""},
        {"SetSTFPracticePostcodes", 131, "SERVER", "STF_PRACTICE_POSTCODES", "String", "\"\""},
        {"GetSTFPracticePostcodesExpanded", 64, "SERVER", "STF_PRACTICE_POSTCODES_EXPANDED", "String", "\"\""},
        {"SetSTFPracticePostcodesExpanded", 132, "SERVER", "STF_PRACTICE_POSTCODES_EXPANDED", "String", "\"\""},
        {"GetVMRSampleData", 65, "SERVER", "VMR_SAMPLE_DATA", "String", "\"\""},
        {"SetVMRSampleData", 133, "SERVER", "VMR_SAMPLE_DATA", "String", "\"\""},
        {"GetVMRUseSampleData", 66, "SERVER", "VMR_USE_SAMPLE_DATA", "Boolean", "false"},
        {"SetVMRUseSampleData", 134, "SERVER", "VMR_USE_SAMPLE_DATA", "Boolean", "false"},
        {"CheckTaskLimit", 67, "", "", "", ""},
        {"GetNexusServers", 68, "SERVER", "NEXUS_SERVER", "list of strings as comma text", "\"\""},
        {"SetNexusServers", 135, "SERVER", "NEXUS_SERVER", "list of strings as comma text", "\"\""},
        {"GetAllowedIPs", 136, "WEBACCESS", "ALLOWED_IP", "list of strings as comma text", "\"\""},
        {"SetAllowedIPs", 69, "WEBACCESS", "ALLOWED_IP", "list of strings as comma text", "\"\""}}},
    {"ISpecificServerConfig", {
        {"GetMasterFiles", 0, "SERVER", "MASTER_FILES", "String", "\"\""},
        {"SetMasterFiles", 14, "SERVER", "MASTER_FILES", "String", "\"\""},
        {"GetCancerRegIDs", 1, "SERVER", "CANCER_REG_IDS", "String", "\"\""},
        {"SetCancerRegIDs", 10, "SERVER", "CANCER_REG_IDS", "String", "\"\""},
        {"GetGatewayToForwardAllMessagesForZDLsManagedByThisGateway", 4, "SERVER", "GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "String", "\"\""},
        {"SetGatewayToForwardAllMessagesForZDLsManagedByThisGateway", 13, "SERVER", "GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "String", "\"\""},
        {"GetMIMS", 5, "SERVER", "MIMS", "String", "\"\""},
        {"SetMIMS", 15, "SERVER", "MIMS", "String", "\"\""},
        {"GetSTFServer", 6, "SERVER", "STF_SERVER", "String", "\"\""},
        {"SetSTFServer", 16, "SERVER", "STF_SERVER", "String", "\"\""},
        {"GetZVServer", 7, "SERVER", "ZV_SERVER", "String", "\"\""},
        {"SetZVServer", 17, "SERVER", "ZV_SERVER", "String", "\"\""},
        {"GetTerminology", 8, "SERVER", "TERMINOLOGY", "String", "\"\""},
        {"SetTerminology", 18, "SERVER", "TERMINOLOGY", "String", "\"\""},
        {"GetCorvaneEHRServer", 9, "SERVER", "CORVANEEHR_SERVER", "String", "\"\""},
        {"SetCorvaneEHRServer", 19, "SERVER", "CORVANEEHR_SERVER", "String", "\"\""}}},
    {"IGeneralConfig", {
        {"GetAppointmentsEnabled", 0, "GENERAL", "APPOINTMENTS_ENABLED", "Boolean", "false"},
        {"SetAppointmentsEnabled", 35, "GENERAL", "APPOINTMENTS_ENABLED", "Boolean", "false"},
        {"GetLogLevel", 1, "GENERAL", "LOGLEVEL", "Integer", "2"},
        {"SetLogLevel", 47, "GENERAL", "LOGLEVEL", "Integer", "2"},
        {"GetArchivePKISignedHL7Path", 2, "GENERAL", "ARCHIVE_PKI_SIGNED_HL7_PATH", "String", "\"\""},
        {"SetArchivePKISignedHL7Path", 36, "GENERAL", "ARCHIVE_PKI_SIGNED_HL7_PATH", "String", "\"\""},
        {"GetAutoFillTimerIntervalSeconds", 3, "GENERAL", "AUTO_FILL_TIMER_INTERVAL_SECONDS", "Integer", "300"},
        {"SetAutoFillTimerIntervalSeconds", 37, "GENERAL", "AUTO_FILL_TIMER_INTERVAL_SECONDS", "Integer", "300"},
        {"GetDefaultSTFLookupsToMaster", 4, "GENERAL", "DEFAULT_STF_LOOKUPS_TO_MASTER", "Boolean", "false"},
        {"SetDefaultSTFLookupsToMaster", 38, "GENERAL", "DEFAULT_STF_LOOKUPS_TO_MASTER", "Boolean", "false"},
        {"GetServiceDependency", 5, "GENERAL", "SERVICE_DEPENDENCY", "String", "\"FirebirdServerDefaultInstance\""},
        {"SetServiceDependency", 39, "GENERAL", "SERVICE_DEPENDENCY", "String", "\"FirebirdServerDefaultInstance\""},
        {"GetFileJPEG", 6, "GENERAL", "FILE_JPEG", "String", "\"JPG\""},
        {"SetFileJPEG", 40, "GENERAL", "FILE_JPEG", "String", "\"JPG\""},
        {"GetFileORM", 7, "GENERAL", "FILE_ORM", "String", "\"HL7\""},
        {"SetFileORM", 41, "GENERAL", "FILE_ORM", "String", "\"HL7\""},
        {"GetFileORU", 8, "GENERAL", "FILE_ORU", "String", "\"ORU\""},
        {"SetFileORU", 42, "GENERAL", "FILE_ORU", "String", "\"ORU\""},
        {"GetFileREF", 9, "GENERAL", "FILE_REF", "String", "\"HL7\""},
        {"SetFileREF", 43, "GENERAL", "FILE_REF", "String", "\"HL7\""},
        {"GetGlobalFormAcceptKey", 10, "GENERAL", "GLOBAL_FORM_ACCEPT_KEY", "String", "\"F6\""},
        {"SetGlobalFormAcceptKey", 44, "GENERAL", "GLOBAL_FORM_ACCEPT_KEY", "String", "\"F6\""},
        {"GetHTTPClientImplementation", 11, "GENERAL", "HTTP_CLIENT_IMPLEMENTATION", "String", "\"INDY\""},
        {"SetHTTPClientImplementation", 45, "GENERAL", "HTTP_CLIENT_IMPLEMENTATION", "String", "\"INDY\""},
        {"GetLogMaxParts", 13, "GENERAL", "LOGMAXPARTS", "Integer", "3"},
        {"SetLogMaxParts", 48, "GENERAL", "LOGMAXPARTS", "Integer", "3"},
        {"GetLogMaxSize", 14, "GENERAL", "LOGMAXSIZE", "Integer", "4000"},
        {"SetLogMaxSize", 49, "GENERAL", "LOGMAXSIZE", "Integer", "4000"},
        {"GetLogSetup", 15, "GENERAL", "LOGSETUP", "String", "\"\""},
        {"SetLogSetup", 50, "GENERAL", "LOGSETUP", "String", "\"\""},
        {"GetMimsImportCountry", 16, "MIMS", "MIMS_IMPORT_COUNTRY", "String", "\"au\""},
        {"SetMimsImportCountry", 51, "MIMS", "MIMS_IMPORT_COUNTRY", "String", "\"au\""},
        {"GetPreserveSendingFacilityInPITHeader", 17, "PIRROW", "PRESERVE_SENDING_FACILITY_IN_PIT_HEADER", "Boolean", "false"},
        {"SetPreserveSendingFacilityInPITHeader", 52, "PIRROW", "PRESERVE_SENDING_FACILITY_IN_PIT_HEADER", "Boolean", "false"},
        {"GetPrintReportsWithShellWordProcessor", 18, "GENERAL", "PRINT_REPORTS_WITH_SHELL_WORDPROCESSOR", "Boolean", "false"},
        {"SetPrintReportsWithShellWordProcessor", 53, "GENERAL", "PRINT_REPORTS_WITH_SHELL_WORDPROCESSOR", "Boolean", "false"},
        {"GetSelectServerAtLogon", 19, "GENERAL", "SELECT_SERVER_AT_LOGON", "Boolean", "false"},
        {"SetSelectServerAtLogon", 54, "GENERAL", "SELECT_SERVER_AT_LOGON", "Boolean", "false"},
        {"GetServiceIdentifier", 20, "GENERAL", "ServiceIdentifier", "String", "\"ZVApplication\""},
        {"SetServiceIdentifier", 55, "GENERAL", "ServiceIdentifier", "String", "\"ZVApplication\""},
        {"GetShowMedicalRecordNoFieldInSmallPIDEditor", 21, "GENERAL", "ShowMedicalRecordNoFieldInSmallPIDEditor", "Boolean", "false"},
        {"SetShowMedicalRecordNoFieldInSmallPIDEditor", 56, "GENERAL", "ShowMedicalRecordNoFieldInSmallPIDEditor", "Boolean", "false"},
        {"GetShowProviderIDInXCNInORUSetup", 22, "GENERAL", "SHOW_PROVIDER_ID_IN_XCN_IN_ORU_SETUP", "Boolean", "false"},
        {"SetShowProviderIDInXCNInORUSetup", 57, "GENERAL", "SHOW_PROVIDER_ID_IN_XCN_IN_ORU_SETUP", "Boolean", "false"},
        {"GetSMTPListener", 23, "GENERAL", "SMTP_LISTENER", "Boolean", "false"},
        {"SetSMTPListener", 58, "GENERAL", "SMTP_LISTENER", "Boolean", "false"},
        {"GetUseShortURL", 24, "GENERAL", "USE_SHORT_URL", "Boolean", "false"},
        {"SetUseShortURL", 59, "GENERAL", "USE_SHORT_URL", "Boolean", "false"},
        {"GetSQLLog", 25, "GENERAL", "SQL_LOG", "String", "\"\""},
        {"SetSQLLog", 60, "GENERAL", "SQL_LOG", "String", "\"\""},
        {"GetStripHL7SignaturesForPMSDisplay", 26, "PIRROW", "STRIP_HL7_SIGNATURES_FOR_PMS_DISPLAY", "Boolean", "true"},
        {"SetStripHL7SignaturesForPMSDisplay", 61, "PIRROW", "STRIP_HL7_SIGNATURES_FOR_PMS_DISPLAY", "Boolean", "true"},
        {"GetStripRTFDisplay", 27, "PIRROW", "STRIP_RTF_DISPLAY", "Boolean", "true"},
        {"SetStripRTFDisplay", 62, "PIRROW", "STRIP_RTF_DISPLAY", "Boolean", "true"},
        {"GetAllowUnsignedReferrals", 28, "CORVANE", "ALLOW_UNSIGNED_REFERRALS", "Boolean", "true"},
        {"SetAllowUnsignedReferrals", 63, "CORVANE", "ALLOW_UNSIGNED_REFERRALS", "Boolean", "true"},
        {"GetForceSigningService", 29, "CORVANE", "FORCE_SIGNING_SERVICE", "Boolean", "false"},
        {"SetForceSigningService", 64, "CORVANE", "FORCE_SIGNING_SERVICE", "Boolean", "false"},
        {"GetBadRTF", 31, "PIRROW", "BADRTF", "Boolean", "false"},
        {"SetBadRTF", 66, "PIRROW", "BADRTF", "Boolean", "false"},
        {"GetFirebirdDependencyService", 32, "GENERAL", "FirebirdDependencyService", "Boolean", "false"},
        {"SetFirebirdDependencyService", 67, "GENERAL", "FirebirdDependencyService", "Boolean", "false"},
        {"GetUseHL7HeaderSegments", 33, "PIRROW", "USE_HL7_HEADER_SEGMENTS", "Boolean", "true"},
        {"SetUseHL7HeaderSegments", 68, "PIRROW", "USE_HL7_HEADER_SEGMENTS", "Boolean", "true"},
        {"GetUseRTFDisplay", 34, "", "", "", ""},
        {"SetUseRTFDisplay", 69, "PIRROW", "USE_RTF_DISPLAY", "Boolean", "true"}}},
    {"IHL7Identity", {
        {"GetGenerateZDLAsORUOnNextLoad", 0, "MASTER IDENTIFIERS", "GenerateZDLAsORUOnNextLoad", "Boolean", "false"},
        {"SetGenerateZDLAsORUOnNextLoad", 6, "MASTER IDENTIFIERS", "GenerateZDLAsORUOnNextLoad", "Boolean", "false"},
        {"GetAssigningAuthority", 1, "", "", "", ""},
        {"SetAssigningAuthority", 7, "", "", "", ""},
        {"GetAssigningFacility", 2, "", "", "", ""},
        {"SetAssigningFacility", 8, "", "", "", ""},
        {"LoadAssigningAuthority", 4, "", "", "", ""},
        {"LoadAssigningFacility", 5, "", "", "", ""}}},
    {"IServerTransportTLS", {
        {"GetEnabled", 0, "SERVER_TRANSPORT_TLS", "Port_1_Enabled", "Boolean", "false"},
        {"SetEnabled", 3, "SERVER_TRANSPORT_TLS", "Port_1_Enabled", "Boolean", "false"},
        {"GetPort", 1, "", "", "", ""},
        {"SetPort", 4, "SERVER_TRANSPORT_TLS", "Port_1_Port", "Integer", "server port + 10000"},
        {"GetServerCertificateCommonName", 2, "SERVER_TRANSPORT_TLS", "Port_1_ServerCertificateCommonName", "String", "\"\""},
        {"SetServerCertificateCommonName", 5, "SERVER_TRANSPORT_TLS", "Port_1_ServerCertificateCommonName", "String", "\"\""}}},
    {"IOpenLLPConfig", {
        {"GetEnabled", 0, "LLPLISTENER-SETUP", "ENABLED", "Boolean", "false"},
        {"SetEnabled", 5, "LLPLISTENER-SETUP", "ENABLED", "Boolean", "false"},
        {"DeleteListener", 1, "", "", "", ""},
        {"GetListener", 2, "", "", "", ""},
        {"GetListenerCount", 3, "", "", "", ""},
        {"GetListenerNames", 4, "", "", "", ""},
        {"SaveListener", 6, "", "", "", ""}}},
    {"ISatelliteConfig", {
        {"GetIsActive", 0, "SATELLITE_SETUP_CONFIG", "ISACTIVE", "Boolean", "false"},
        {"SetIsActive", 2, "SATELLITE_SETUP_CONFIG", "ISACTIVE", "Boolean", "false"},
        {"GetServerName", 1, "SATELLITE_SETUP_CONFIG", "SERVERNAME", "String", "\"\""},
        {"SetServerName", 3, "SATELLITE_SETUP_CONFIG", "SERVERNAME", "String", "\"\""}}},
    {"INetworkConsoleConfig", {
        {"GetPDServer", 0, "NETWORK_CONSOLE", "PD_SERVER", "String", "\"\""},
        {"SetPDServer", 3, "NETWORK_CONSOLE", "PD_SERVER", "String", "\"\""},
        {"GetRegistrationServer", 1, "NETWORK_CONSOLE", "REGISTRATION_SERVER", "String", "\"\""},
        {"SetRegistrationServer", 4, "NETWORK_CONSOLE", "REGISTRATION_SERVER", "String", "\"\""},
        {"GetRoutingServer", 2, "NETWORK_CONSOLE", "ROUTING_SERVER", "String", "\"\""},
        {"SetRoutingServer", 5, "NETWORK_CONSOLE", "ROUTING_SERVER", "String", "\"\""}}},
};
// clang-format on

const std::map<std::string, std::function<Ref<IInterface>(IFrameworkConfig&)>> kGetArea = {
    {"IServerParameters", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerParameters()); }},
    {"ISpecificServerConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetSpecificServerConfig()); }},
    {"IGeneralConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetGeneralConfig()); }},
    {"IHL7Identity", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHL7Identity()); }},
    {"IServerTransportTLS", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerTransportTLS()); }},
    {"IOpenLLPConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetOpenLLPConfig()); }},
    {"ISatelliteConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetSatelliteConfig()); }},
    {"INetworkConsoleConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetNetworkConsoleConfig()); }},
};

std::string KindOf(const TExpected& e) {
  const std::string t = e.type;
  if (t.empty()) return "hook";
  if (t == "Boolean stored as text") return "BoolText";
  if (t == "set of server-type flags (bits 0-6)") return "Set:7";
  if (t == "list of strings as comma text") return "Comma";
  if (t == "memory") return "Memory";
  return t;
}

// The default as a getter's text answers it on an empty store.
std::string DefaultText(const TExpected& e) {
  std::string d = e.defaultValue;
  const std::string main = "main directory + \"";
  if (d.rfind(main, 0) == 0) return GetFramework()->GetMainDir() + d.substr(main.size(), d.find('"', main.size()) - main.size()) + "/";
  if (d == "help-site address") return kDefaultWebRoot;
  if (d == "empty set" || d == "false") return "0";
  if (d == "true") return "1";
  if (d.size() >= 2 && d.front() == '"') d = d.substr(1, d.size() - 2);
  if (KindOf(e) == "BoolText") return ConfigTextToBool(d) ? "1" : "0";
  return d;
}

// A value unlike every default, by kind.
std::string SampleText(const std::string& kind) {
  if (kind == "Integer") return "7";
  if (kind == "Set:7") return "5";
  if (kind == "Boolean" || kind == "BoolText" || kind == "Memory") return "1";
  return "sample_value";
}

class Transcription : public ConfigTest {};

TEST_F(Transcription, EveryOperationSitsAtItsSlotWithItsKeyKindAndDefault) {
  size_t tables = 0;
  ConfigAccessorTables(tables);
  EXPECT_EQ(tables, kAreas.size());
  for (const auto& [intf, rows] : kAreas) {
    SCOPED_TRACE(intf);
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, rows.size());
    for (const TExpected& e : rows) {
      SCOPED_TRACE(e.op);
      const TConfigAccessor* a = table->Find(e.op);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->slot, e.slot);
      EXPECT_EQ(a->kind, KindOf(e));
      if (KindOf(e) == "hook" || KindOf(e) == "Memory") continue;
      EXPECT_EQ(a->section, std::string(e.section));
      EXPECT_EQ(a->key, std::string(e.key));
    }
  }
}

TEST_F(Transcription, GettersAnswerTheirDefaultsAndWriteNothing) {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  for (const auto& [intf, rows] : kAreas) {
    Ref<IInterface> area = kGetArea.at(intf)(*config);
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    ASSERT_NE(table, nullptr) << intf;
    for (const TExpected& e : rows) {
      const TConfigAccessor* a = table->Find(e.op);
      ASSERT_NE(a, nullptr) << e.op;
      if (!a->get) continue;
      SCOPED_TRACE(intf + "." + e.op);
      EXPECT_EQ(a->get(area.get()), DefaultText(e));
      EXPECT_EQ(a->get(area.get()), DefaultText(e)) << "a second read";
    }
  }
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
}

TEST_F(Transcription, SettersWriteExactlyTheirKey) {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  for (const auto& [intf, rows] : kAreas) {
    Ref<IInterface> area = kGetArea.at(intf)(*config);
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    for (const TExpected& e : rows) {
      const TConfigAccessor* a = table->Find(e.op);
      ASSERT_NE(a, nullptr) << e.op;
      if (!a->set) continue;
      SCOPED_TRACE(intf + "." + e.op);
      configtest::ClearGlobal();
      const std::string kind = KindOf(e);
      a->set(area.get(), SampleText(kind));
      const std::vector<std::string> keys = GlobalKeys();
      if (kind == "Memory") {
        EXPECT_EQ(keys, std::vector<std::string>{});
      } else {
        ASSERT_EQ(keys.size(), 1u);
        const std::string where = UpperCase(std::string(e.section) + "/" + e.key) + "=";
        EXPECT_EQ(keys[0].substr(0, where.size()), where);
      }
      // The getter of the same key reads it back.
      const std::string getter = "Get" + std::string(e.op).substr(3);
      if (const TConfigAccessor* g = table->Find(getter); g && g->get && g->section == std::string(a->section)) {
        EXPECT_EQ(g->get(area.get()), SampleText(kind));
      }
    }
  }
}

}  // namespace
