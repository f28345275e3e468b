// The areas as their settings are listed: every operation at its slot with
// its section, key, kind and default, written out here from the settings'
// descriptions (not from the tables); then, on an empty store, every getter
// answers its default and writes nothing, and every setter writes its key
// and only it.
#include <gtest/gtest.h>

#include <algorithm>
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
        {"GetADTSubscribers", 3, "SERVER", "ADTSUBSCRIBERS", "list of HD", "\"\""},
        {"SetADTSubscribers", 72, "SERVER", "ADTSUBSCRIBERS", "list of HD", "\"\""},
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
        {"GetCompletedOrderSubscribers", 15, "SERVER", "COMPLETED_ORDER_SUBSCRIBERS", "list of HD", "\"\""},
        {"SetCompletedOrderSubscribers", 83, "SERVER", "COMPLETED_ORDER_SUBSCRIBERS", "list of HD", "\"\""},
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
        {"GetCancerRegHD", 2, "SERVER", "CANCER_REG_HD", "HD value as HL7 text", "\"\""},
        {"SetCancerRegHD", 11, "SERVER", "CANCER_REG_HD", "HD value as HL7 text", "\"\""},
        {"GetCancerRegXCN", 3, "SERVER", "CANCER_REG_XCN", "list of XCN as HL7 text", "\"\""},
        {"SetCancerRegXCN", 12, "SERVER", "CANCER_REG_XCN", "list of XCN as HL7 text", "\"\""},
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
        {"GetLastLoggedOnUserXCN", 12, "GENERAL", "LAST_LOGGED_ON_USER_XCN", "XCN as HL7 text", "\"\""},
        {"SetLastLoggedOnUserXCN", 46, "GENERAL", "LAST_LOGGED_ON_USER_XCN", "XCN as HL7 text", "\"\""},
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
        {"GetPIDEntityIdentifierHD", 30, "", "", "", ""},
        {"SetPIDEntityIdentifierHD", 65, "CORVANE", "PID_EntityIdentifierHD", "HD as HL7 text", "\"\""},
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
        {"GetOtherAssigningFacilities", 3, "MASTER IDENTIFIERS", "OTHER ASSIGNING FACILITIES", "list of HD as HL7 text", "\"\""},
        {"SetOtherAssigningFacilities", 9, "MASTER IDENTIFIERS", "OTHER ASSIGNING FACILITIES", "list of HD as HL7 text", "\"\""},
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
    {"IMessageOptionsConfig", {
        {"GetRouteDisplaySegments", 0, "ROUTING", "ROUTE_DISPLAY_SEGMENTS", "Boolean", "false"},
        {"GetAddDisclaimerOBX", 1, "ROUTING", "ADD_DISCLAIMER_OBX", "Boolean", "true"},
        {"GetCheckSendingKeyPermissions", 2, "ROUTING", "CHECK_SENDING_KEY_PERMISSIONS", "Boolean", "false"},
        {"GetDefaultPrincipleResultInterpreter", 3, "ROUTING", "DEFAULT_PRINCIPLE_RESULT_INTERPRETER", "String", "\"\""},
        {"GetDoctorReceivingNoAddressReport", 4, "ROUTING", "DOCTOR_RECEIVING_NO_ADDRESS_REPORT", "String", "\"\""},
        {"GetPracticesSubmittingReportsToEdit", 5, "ROUTING", "PRACTICES_SUBMITTING_REPORTS_TO_EDIT", "String", "\"\""},
        {"GetRouteNonReportable", 6, "ROUTING", "ROUTE_NON_REPORTABLE", "Boolean", "false"},
        {"GetRoutePITSegments", 7, "ROUTING", "ROUTE_PIT_SEGMENTS", "Boolean", "true"},
        {"GetViewPITSegments", 8, "ROUTING", "VIEW_PIT_SEGMENTS", "Boolean", "true"},
        {"SetAddDisclaimerOBX", 9, "ROUTING", "ADD_DISCLAIMER_OBX", "Boolean", "true"},
        {"SetCheckSendingKeyPermissions", 10, "ROUTING", "CHECK_SENDING_KEY_PERMISSIONS", "Boolean", "false"},
        {"SetDefaultPrincipleResultInterpreter", 11, "ROUTING", "DEFAULT_PRINCIPLE_RESULT_INTERPRETER", "String", "\"\""},
        {"SetDoctorReceivingNoAddressReport", 12, "ROUTING", "DOCTOR_RECEIVING_NO_ADDRESS_REPORT", "String", "\"\""},
        {"SetPracticesSubmittingReportsToEdit", 13, "ROUTING", "PRACTICES_SUBMITTING_REPORTS_TO_EDIT", "String", "\"\""},
        {"SetRouteDisplaySegments", 14, "ROUTING", "ROUTE_DISPLAY_SEGMENTS", "Boolean", "false"},
        {"SetRouteNonReportable", 15, "ROUTING", "ROUTE_NON_REPORTABLE", "Boolean", "false"},
        {"SetRoutePITSegments", 16, "ROUTING", "ROUTE_PIT_SEGMENTS", "Boolean", "true"},
        {"SetViewPITSegments", 17, "ROUTING", "VIEW_PIT_SEGMENTS", "Boolean", "true"}}},
    {"IDeliveryConfig", {
        {"GetPirrowDeliveryTime", 0, "SERVER", "PIRROW DELIVERY TIME", "Integer", "24"},
        {"AddUserForReport", 1, "", "", "", ""},
        {"GetHalvostForwarding", 2, "HALVOST_FORWARDING", "-", "SectionValues", "\"\""},
        {"GetUsersForReport", 3, "DELIVERY_REPORTS", "USERSFORREPORT", "list of XCN as HL7 text", "\"\""},
        {"GetPirrowClients", 4, "PIRROW_CLIENTS", "-", "SectionKeys", "\"CHECK\""},
        {"GetNonRoutableXCN", 5, "NON_ROUTABLE", "NON_ROUTABLE_XCN", "XCN as HL7 text", "\"\""},
        {"GetAllApps", 6, "SENDING_APPS", "ALL_APPS", "String", "\"TESSALY;CORVANE;QUENDRIX;WEBCLIENT;\""},
        {"GetSendNonRoutable", 7, "NON_ROUTABLE", "SEND_NON_ROUTABLE", "Boolean", "false"},
        {"GetHalvostForward", 8, "SERVER", "HALVOST_FORWARD", "Boolean", "false"},
        {"GetUserList", 9, "", "", "", ""},
        {"GetUserListForKey", 10, "", "", "", ""},
        {"SetHalvostForwarding", 11, "HALVOST_FORWARDING", "-", "SectionValues", "\"\""},
        {"SetUsersForReport", 12, "DELIVERY_REPORTS", "USERSFORREPORT", "list of XCN as HL7 text", "\"\""},
        {"SetPirrowDeliveryTime", 13, "SERVER", "PIRROW DELIVERY TIME", "Integer", "24"},
        {"SetPirrowClients", 14, "PIRROW_CLIENTS", "-", "SectionKeys", "\"CHECK\""},
        {"SetNonRoutableXCN", 15, "NON_ROUTABLE", "NON_ROUTABLE_XCN", "XCN as HL7 text", "\"\""},
        {"SetAllApps", 16, "SENDING_APPS", "ALL_APPS", "String", "\"TESSALY;CORVANE;QUENDRIX;WEBCLIENT;\""},
        {"SetSendNonRoutable", 17, "NON_ROUTABLE", "SEND_NON_ROUTABLE", "Boolean", "false"},
        {"SetHalvostForward", 18, "SERVER", "HALVOST_FORWARD", "Boolean", "false"},
        {"IsPirrowClient", 19, "", "", "", ""}}},
    {"IEmailConfig", {
        {"GetAdmin", 0, "", "", "", ""},
        {"GetFrom", 1, "", "", "", ""},
        {"GetSMTPHost", 2, "EMAIL", "SMTPHOST", "String", "built-in mail server host name"},
        {"GetAllowedSourceIPNetworks", 3, "SMTP_LISTENER", "ALLOWED_SOURCE_IP_NETWORKS", "String", "\"\""},
        {"GetAlternateEmailAddressQueues", 4, "SMTP_LISTENER", "ALTERNATE_EMAIL_ADDRESS_QUEUES", "String", "\"\""},
        {"GetEmailAddressForSMTPSubdir", 5, "SMTP_LISTENER", "EMAIL_ADDRESS_FOR_SMTP_SUBDIR", "String", "\"\""},
        {"SetAdmin", 6, "EMAIL", "ADMIN", "String", "built-in administrator address"},
        {"SetFrom", 7, "EMAIL", "FROM", "String", "\"\""},
        {"SetSMTPHost", 8, "EMAIL", "SMTPHOST", "String", "built-in mail server host name"},
        {"SetAllowedSourceIPNetworks", 9, "SMTP_LISTENER", "ALLOWED_SOURCE_IP_NETWORKS", "String", "\"\""},
        {"SetAlternateEmailAddressQueues", 10, "SMTP_LISTENER", "ALTERNATE_EMAIL_ADDRESS_QUEUES", "String", "\"\""},
        {"SetEmailAddressForSMTPSubdir", 11, "SMTP_LISTENER", "EMAIL_ADDRESS_FOR_SMTP_SUBDIR", "String", "\"\""}}},
    {"IModifierConfig", {
        {"GetCustomModifierNames", 0, "CUSTOM_MODIFIERS", "-", "SectionKeys", "\"\""},
        {"DeleteCustomModifier", 1, "", "", "", ""},
        {"GetCustomModifier", 2, "", "", "", ""},
        {"GetUseOriginatorWhenReceivingForwardedMsgs", 3, "ROUTING", "USE_ORIGINATOR_WHEN_RECEIVING_FORWARDED_MSGS", "Boolean", "false"},
        {"SetCustomModifier", 4, "", "", "", ""},
        {"SetUseOriginatorWhenReceivingForwardedMsgs", 5, "ROUTING", "USE_ORIGINATOR_WHEN_RECEIVING_FORWARDED_MSGS", "Boolean", "false"}}},
    {"ICaptureMessage", {
        {"GetIgnoredProvIDs", 0, "CAPTURE_MESSAGE", "IGNORED_PROV_IDs", "list of strings as comma text", "\"\""},
        {"GetCaptureRTFOff", 1, "CAPTURE_MESSAGE", "CAPTURE_RTF_OFF", "Boolean", "false"},
        {"GetHotkey", 2, "CAPTURE SETTINGS", "HOTKEY", "String", "\"F11\""},
        {"GetSearchString", 3, "", "", "", ""},
        {"SetIgnoredProvIDs", 4, "CAPTURE_MESSAGE", "IGNORED_PROV_IDs", "list of strings as comma text", "\"\""},
        {"SetCaptureRTFOff", 5, "CAPTURE_MESSAGE", "CAPTURE_RTF_OFF", "Boolean", "false"},
        {"SetHotkey", 6, "CAPTURE SETTINGS", "HOTKEY", "String", "\"F11\""},
        {"SetSearchString", 7, "", "", "", ""}}},
    {"IComplianceConfig", {
        {"GetAHMLPassword", 0, "COMPLIANCE", "AHML_Password", "Secret", "\"\""},
        {"GetAHMLPostIncomingMessages", 1, "COMPLIANCE", "AHML_PostIncomingMessages", "Boolean", "false"},
        {"GetAHMLPostOutgoingMessages", 2, "COMPLIANCE", "AHML_PostOutgoingMessages", "Boolean", "false"},
        {"GetAHMLTestProfileAS4700_2", 3, "COMPLIANCE", "AHML_TestProfile_AS4700_2", "Boolean", "false"},
        {"GetAHMLTestProfileHL7231", 4, "COMPLIANCE", "AHML_TestProfile_HL7231", "Boolean", "false"},
        {"GetAHMLTestProfilePAGSIP", 5, "COMPLIANCE", "AHML_TestProfile_PAGSIP", "Boolean", "false"},
        {"GetAHMLTestProfileRef47006", 6, "COMPLIANCE", "AHML_TestProfile_ref47006", "Boolean", "false"},
        {"GetAHMLTestProfileRefhelnk", 7, "COMPLIANCE", "AHML_TestProfile_refhelnk", "Boolean", "false"},
        {"GetAHMLTestProfileRefhelk2", 8, "COMPLIANCE", "AHML_TestProfile_refhelk2", "Boolean", "false"},
        {"GetAHMLTestProfileRefADRC", 9, "COMPLIANCE", "AHML_TestProfile_ref_adrc", "Boolean", "false"},
        {"GetAHMLTestProfileRefNIDS", 10, "COMPLIANCE", "AHML_TestProfile_ref_nids", "Boolean", "false"},
        {"GetAHMLUsername", 11, "COMPLIANCE", "AHML_Username", "String", "\"\""},
        {"GetTestLogDirectory", 12, "COMPLIANCE", "TESTLOG_DIRECTORY", "String", "\"\""},
        {"SetAHMLPassword", 13, "COMPLIANCE", "AHML_Password", "Secret", "\"\""},
        {"SetAHMLPostIncomingMessages", 14, "COMPLIANCE", "AHML_PostIncomingMessages", "Boolean", "false"},
        {"SetAHMLPostOutgoingMessages", 15, "COMPLIANCE", "AHML_PostOutgoingMessages", "Boolean", "false"},
        {"SetAHMLTestProfileAS4700_2", 16, "COMPLIANCE", "AHML_TestProfile_AS4700_2", "Boolean", "false"},
        {"SetAHMLTestProfileHL7231", 17, "COMPLIANCE", "AHML_TestProfile_HL7231", "Boolean", "false"},
        {"SetAHMLTestProfilePAGSIP", 18, "COMPLIANCE", "AHML_TestProfile_PAGSIP", "Boolean", "false"},
        {"SetAHMLTestProfileRef47006", 19, "COMPLIANCE", "AHML_TestProfile_ref47006", "Boolean", "false"},
        {"SetAHMLTestProfileRefhelnk", 20, "COMPLIANCE", "AHML_TestProfile_refhelnk", "Boolean", "false"},
        {"SetAHMLTestProfileRefhelk2", 21, "COMPLIANCE", "AHML_TestProfile_refhelk2", "Boolean", "false"},
        {"SetAHMLTestProfileRefADRC", 22, "COMPLIANCE", "AHML_TestProfile_ref_adrc", "Boolean", "false"},
        {"SetAHMLTestProfileRefNIDS", 23, "COMPLIANCE", "AHML_TestProfile_ref_nids", "Boolean", "false"},
        {"SetAHMLUsername", 24, "COMPLIANCE", "AHML_Username", "String", "\"\""},
        {"SetTestLogDirectory", 25, "COMPLIANCE", "TESTLOG_DIRECTORY", "String", "\"\""}}},
    {"IDemographicsConnectorConfig", {
        {"GetEXTPROG", 0, "DEMOGRAPHICS_CONNECTOR", "EXTPROG", "String", "\"\""},
        {"GetDBDir", 1, "DEMOGRAPHICS_CONNECTOR", "DBDIR", "String", "\"\""},
        {"GetHL7Server", 2, "DEMOGRAPHICS_CONNECTOR", "HL7SERVER", "String", "\"\""},
        {"GetParadoxNetDir", 3, "DEMOGRAPHICS_CONNECTOR", "PARADOX_NET_DIR", "String", "\"\""},
        {"GetSource", 4, "DEMOGRAPHICS_CONNECTOR", "SOURCE", "String", "\"NONE\""},
        {"GetSQLBlankPassword", 5, "DEMOGRAPHICS_CONNECTOR", "SQL_BLANKPASSWORD", "Boolean", "false"},
        {"GetSQLDatabaseName", 6, "DEMOGRAPHICS_CONNECTOR", "SQL_DATABASENAME", "String", "\"\""},
        {"GetSQLPassword", 7, "DEMOGRAPHICS_CONNECTOR", "SQL_PASSWORD", "Secret", "\"\""},
        {"GetSQLServer", 8, "DEMOGRAPHICS_CONNECTOR", "SQL_SERVER", "String", "\"\""},
        {"GetSQLUsername", 9, "DEMOGRAPHICS_CONNECTOR", "SQL_USERNAME", "String", "\"\""},
        {"GetSQLUseNTSecurity", 10, "DEMOGRAPHICS_CONNECTOR", "SQL_USE_NT_SECURITY", "Boolean", "true"},
        {"SetDBDir", 11, "DEMOGRAPHICS_CONNECTOR", "DBDIR", "String", "\"\""},
        {"SetEXTPROG", 12, "DEMOGRAPHICS_CONNECTOR", "EXTPROG", "String", "\"\""},
        {"SetHL7Server", 13, "DEMOGRAPHICS_CONNECTOR", "HL7SERVER", "String", "\"\""},
        {"SetParadoxNetDir", 14, "DEMOGRAPHICS_CONNECTOR", "PARADOX_NET_DIR", "String", "\"\""},
        {"SetSource", 15, "DEMOGRAPHICS_CONNECTOR", "SOURCE", "String", "\"NONE\""},
        {"SetSQLBlankPassword", 16, "DEMOGRAPHICS_CONNECTOR", "SQL_BLANKPASSWORD", "Boolean", "false"},
        {"SetSQLDatabaseName", 17, "DEMOGRAPHICS_CONNECTOR", "SQL_DATABASENAME", "String", "\"\""},
        {"SetSQLPassword", 18, "DEMOGRAPHICS_CONNECTOR", "SQL_PASSWORD", "Secret", "\"\""},
        {"SetSQLServer", 19, "DEMOGRAPHICS_CONNECTOR", "SQL_SERVER", "String", "\"\""},
        {"SetSQLUsername", 20, "DEMOGRAPHICS_CONNECTOR", "SQL_USERNAME", "String", "\"\""},
        {"SetSQLUseNTSecurity", 21, "DEMOGRAPHICS_CONNECTOR", "SQL_USE_NT_SECURITY", "Boolean", "true"}}},
    {"IPIDConfig", {
        {"GetAddressRetrieve", 0, "PID_CONFIG", "ADDRESS_RETRIEVE", "Boolean", "true"},
        {"GetPIDMaxID", 1, "PID_CONFIG", "PID_MAX_ID", "Integer", "0"},
        {"GetPhoneRetrieve", 2, "PID_CONFIG", "PHONE_RETRIEVE", "Boolean", "true"},
        {"GetMatchOnSFDOB", 3, "PID_CONFIG", "MATCH_ON_S_F_DOB", "Boolean", "false"},
        {"GetLookupByID", 4, "PID_CONFIG", "LOOKUP_BY_ID", "Boolean", "true"},
        {"SetPIDMaxID", 5, "PID_CONFIG", "PID_MAX_ID", "Integer", "0"},
        {"SetAddressRetrieve", 6, "PID_CONFIG", "ADDRESS_RETRIEVE", "Boolean", "true"},
        {"SetPhoneRetrieve", 7, "PID_CONFIG", "PHONE_RETRIEVE", "Boolean", "true"},
        {"SetMatchOnSFDOB", 8, "PID_CONFIG", "MATCH_ON_S_F_DOB", "Boolean", "false"},
        {"SetLookupByID", 9, "PID_CONFIG", "LOOKUP_BY_ID", "Boolean", "true"}}},
    {"IePITConfig", {
        {"GetImportedSetting", 0, "", "", "", ""},
        {"SetImportedString", 1, "", "", "", ""},
        {"SetImportedBool", 2, "", "", "", ""},
        {"SetImportedDateTime", 3, "", "", "", ""},
        {"SetImportedFloat", 4, "", "", "", ""}}},
    {"IArchetypeConfig", {
        {"GetDefaultOntology", 0, "ARCHETYPE_SETUP", "DEFAULT_ONTOLOGY", "String", "\"SNOMED-CT\""},
        {"GetAddPITDisplay", 1, "ARCHETYPE_SETUP", "ADD_PIT_DISPLAY", "Boolean", "true"},
        {"GetDefaultLanguage", 2, "ARCHETYPE_SETUP", "DEFAULT_LANGUAGE", "String", "\"en\""},
        {"GetHL7Style", 3, "ARCHETYPE_SETUP", "HL7_STYLE", "Enum:THl7Style", "hsZV"},
        {"GetLevelOfDetail", 4, "ARCHETYPE_SETUP", "LEVEL_OF_DETAIL", "Integer", "2"},
        {"GetUseArchetypeHash", 5, "ARCHETYPE_SETUP", "USE_ARCHETYPE_HASH", "Boolean", "true"},
        {"GetUseATCodes", 6, "ARCHETYPE_SETUP", "USE_AT_CODES", "Boolean", "false"},
        {"GetUseFullPath", 7, "ARCHETYPE_SETUP", "USE_FULL_PATH", "Boolean", "false"},
        {"GetUseRepository", 8, "ARCHETYPE_SETUP", "USE_REPOSITORY", "Boolean", "true"},
        {"GetUseRPSegment", 9, "ARCHETYPE_SETUP", "USE_RP_SEGMENT", "Boolean", "true"},
        {"GetUseV1Parser", 10, "ARCHETYPE_SETUP", "USE_V1_PARSER", "Boolean", "false"},
        {"SetAddPITDisplay", 11, "ARCHETYPE_SETUP", "ADD_PIT_DISPLAY", "Boolean", "true"},
        {"SetDefaultLanguage", 12, "ARCHETYPE_SETUP", "DEFAULT_LANGUAGE", "String", "\"en\""},
        {"SetDefaultOntology", 13, "ARCHETYPE_SETUP", "DEFAULT_ONTOLOGY", "String", "\"SNOMED-CT\""},
        {"SetHL7Style", 14, "ARCHETYPE_SETUP", "HL7_STYLE", "Enum:THl7Style", "hsZV"},
        {"SetLevelOfDetail", 15, "ARCHETYPE_SETUP", "LEVEL_OF_DETAIL", "Integer", "2"},
        {"SetUseArchetypeHash", 16, "ARCHETYPE_SETUP", "USE_ARCHETYPE_HASH", "Boolean", "true"},
        {"SetUseATCodes", 17, "ARCHETYPE_SETUP", "USE_AT_CODES", "Boolean", "false"},
        {"SetUseFullPath", 18, "ARCHETYPE_SETUP", "USE_FULL_PATH", "Boolean", "false"},
        {"SetUseRepository", 19, "ARCHETYPE_SETUP", "USE_REPOSITORY", "Boolean", "true"},
        {"SetUseRPSegment", 20, "ARCHETYPE_SETUP", "USE_RP_SEGMENT", "Boolean", "true"},
        {"SetUseV1Parser", 21, "ARCHETYPE_SETUP", "USE_V1_PARSER", "Boolean", "false"}}},
    {"ISnomedConfig", {
        {"GetTablePath", 0, "SNOMED", "TablePath", "String", "main directory + \"SMLOCAL\" + \"\\\\\""},
        {"GetUseEmbedded", 1, "SNOMED", "USE_EMBEDDED", "Boolean", "true"},
        {"SetTablePath", 2, "SNOMED", "TablePath", "String", "main directory + \"SMLOCAL\" + \"\\\\\""},
        {"SetUseEmbedded", 3, "SNOMED", "USE_EMBEDDED", "Boolean", "true"}}},
    {"IGNUPGConfig", {
        {"GetDefaultKey", 0, "GNUPG", "DEFAULT_KEY", "String", "\"\""},
        {"GetKeyringFolder", 1, "GNUPG", "KEYRING_FOLDER", "String", "\"\""},
        {"GetNamedValue", 2, "", "", "", ""},
        {"SetDefaultKey", 3, "GNUPG", "DEFAULT_KEY", "String", "\"\""},
        {"SetKeyringFolder", 4, "GNUPG", "KEYRING_FOLDER", "String", "\"\""},
        {"SetNamedValue", 5, "", "", "", ""}}},
    {"ITickerConfig", {
        {"GetActive", 0, "TICKER", "ACTIVE", "Boolean", "true"},
        {"GetAutoHide", 1, "TICKER", "AUTOHIDE", "Boolean", "true"},
        {"GetAwaitingApproval", 2, "TICKER", "AWAITING APPROVAL", "Boolean", "true"},
        {"GetInterval", 3, "TICKER", "INTERVAL", "Integer", "4"},
        {"GetNameFormat", 4, "TICKER", "NAMEFORMAT", "Integer", "0"},
        {"GetSleep", 5, "TICKER", "SLEEP", "Integer", "5"},
        {"GetSpeed", 6, "TICKER", "SPEED", "Integer", "20"},
        {"SetActive", 7, "TICKER", "ACTIVE", "Boolean", "true"},
        {"SetAutoHide", 8, "TICKER", "AUTOHIDE", "Boolean", "true"},
        {"SetAwaitingApproval", 9, "TICKER", "AWAITING APPROVAL", "Boolean", "true"},
        {"SetInterval", 10, "TICKER", "INTERVAL", "Integer", "4"},
        {"SetNameFormat", 11, "TICKER", "NAMEFORMAT", "Integer", "0"},
        {"SetSleep", 12, "TICKER", "SLEEP", "Integer", "5"},
        {"SetSpeed", 13, "TICKER", "SPEED", "Integer", "20"}}},
    {"IScanReportsConfig", {
        {"GetScanSavePath", 0, "", "", "", ""},
        {"GetScanArchivePath", 1, "", "", "", ""},
        {"GetScanMaxImageSize", 2, "SCAN_SECTION", "SCAN_MAX_IMAGE_SIZE", "Integer", "100"},
        {"GetScanReportType", 3, "", "", "", ""},
        {"GetScanTargetType", 4, "SCAN_SECTION", "SCAN_TARGET_TYPE", "Enum:TScanReportTargetFormat", "tfJPG"},
        {"GetScanTestNameInFileName", 5, "SCAN_SECTION", "SCAN_TESTNAMEINFILENAME", "Boolean", "false"},
        {"GetScanPlacerOrderNumber", 6, "SCAN_SECTION", "SCAN_PLACERORDERNUMBER", "Boolean", "true"},
        {"SetScanArchivePath", 7, "", "", "", ""},
        {"SetScanMaxImageSize", 8, "SCAN_SECTION", "SCAN_MAX_IMAGE_SIZE", "Integer", "100"},
        {"SetScanSavePath", 9, "", "", "", ""},
        {"SetScanReportType", 10, "SCAN_SECTION", "SCAN_REPORT_TYPES", "Enum:TScanReportType", "srtImagesLink"},
        {"SetScanTargetType", 11, "SCAN_SECTION", "SCAN_TARGET_TYPE", "Enum:TScanReportTargetFormat", "tfJPG"},
        {"SetScanTestNameInFileName", 12, "SCAN_SECTION", "SCAN_TESTNAMEINFILENAME", "Boolean", "false"},
        {"SetScanPlacerOrderNumber", 13, "SCAN_SECTION", "SCAN_PLACERORDERNUMBER", "Boolean", "true"}}},
    {"IEditingDefaults", {
        {"GetAreaCode", 0, "EDITING_DEFAULTS", "AREA_CODE", "String", "\"07\""},
        {"GetCountryCode", 1, "EDITING_DEFAULTS", "COUNTRY_CODE", "String", "\"61\""},
        {"GetPastHistoryStyle", 2, "EDITING_DEFAULTS", "PHX_STYLE", "Enum:TPastHistoryStyle", "phInline"},
        {"SetAreaCode", 3, "EDITING_DEFAULTS", "AREA_CODE", "String", "\"07\""},
        {"SetCountryCode", 4, "EDITING_DEFAULTS", "COUNTRY_CODE", "String", "\"61\""},
        {"SetPastHistoryStyle", 5, "EDITING_DEFAULTS", "PHX_STYLE", "Enum:TPastHistoryStyle", "phInline"}}},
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
    {"IMessageOptionsConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetMessageOptionsConfig()); }},
    {"IDeliveryConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDeliveryConfig()); }},
    {"IEmailConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetEmailConfig()); }},
    {"IModifierConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetModifierConfig()); }},
    {"ICaptureMessage", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetCaptureMessage()); }},
    {"IComplianceConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetComplianceConfig()); }},
    {"IDemographicsConnectorConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDemographicsConnectorConfig()); }},
    {"IPIDConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetPIDConfig()); }},
    {"IePITConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetePITConfig()); }},
    {"IArchetypeConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetArchetypeConfig()); }},
    {"ISnomedConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetSnomedConfig()); }},
    {"IGNUPGConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetGNUPGConfig()); }},
    {"ITickerConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetTickerConfig()); }},
    {"IScanReportsConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetScanReportsConfig()); }},
    {"IEditingDefaults", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetEditingDefaults()); }},
};

std::string KindOf(const TExpected& e) {
  const std::string t = e.type;
  if (t.empty()) return "hook";
  if (t == "Boolean stored as text") return "BoolText";
  if (t == "set of server-type flags (bits 0-6)") return "Set:7";
  if (t == "list of strings as comma text") return "Comma";
  if (t == "memory") return "Memory";
  if (t == "list of HD") return "HDList";
  if (t == "HD value as HL7 text" || t == "list of HD as HL7 text") return "HDDecoder";
  if (t == "list of XCN as HL7 text") return "XCNList";
  if (t == "XCN as HL7 text") return "XCN";
  if (t == "HD as HL7 text") return "HD";
  return t;
}

// The default as a getter's text answers it on an empty store.
std::string DefaultText(const TExpected& e) {
  std::string d = e.defaultValue;
  const std::string main = "main directory + \"";
  if (d.rfind(main, 0) == 0) return GetFramework()->GetMainDir() + d.substr(main.size(), d.find('"', main.size()) - main.size()) + "/";
  if (d == "help-site address") return kDefaultWebRoot;
  if (d == "built-in administrator address") return kDefaultAdminEmail;
  if (d == "built-in mail server host name") return kDefaultSMTPHost;
  if (d == "empty set" || d == "false") return "0";
  if (d == "true") return "1";
  if (d.size() >= 2 && d.front() == '"') d = d.substr(1, d.size() - 2);
  if (KindOf(e) == "BoolText") return ConfigTextToBool(d) ? "1" : "0";
  return d;
}

// A member unlike every enumeration default.
const std::map<std::string, std::string> kSampleMembers = {
    {"Enum:THl7Style", "hsOpenEHR"},
    {"Enum:TScanReportType", "srtAllReports"},
    {"Enum:TScanReportTargetFormat", "tfPDF"},
    {"Enum:TPastHistoryStyle", "phTable"},
};

// A value unlike every default, by kind.
std::string SampleText(const std::string& kind) {
  if (auto member = kSampleMembers.find(kind); member != kSampleMembers.end()) return member->second;
  if (kind == "Integer") return "7";
  if (kind == "Set:7") return "5";
  if (kind == "Boolean" || kind == "BoolText" || kind == "Memory") return "1";
  if (kind == "HD") return "NS^1.2.36^ISO";
  if (kind == "HDList" || kind == "HDDecoder") return "A^1.2^ISO~B";
  if (kind == "XCN") return "4410^Okafor^Ada";
  if (kind == "XCNList") return "4410^Okafor^Ada~4411^Brandt";
  return "sample_value";
}

// The areas kept in the per-user storage.
const std::set<std::string> kUserAreas = {"ITickerConfig"};

// Every key of the per-user storage, "SECTION/KEY=value", as the storage reads it.
std::vector<std::string> UserKeys() {
  Ref<IebStorage> u = GetFramework()->GetUserStorage();
  TStringList sections;
  u->ReadSections(sections);
  std::vector<std::string> keys;
  for (int32_t i = 0; i < sections.Count(); ++i) {
    TStringList lines;
    u->ReadSectionValues(sections[i], lines);
    for (int32_t j = 0; j < lines.Count(); ++j) keys.push_back(UpperCase(sections[i]) + "/" + lines[j]);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Empties the default framework's per-user storage, written through.
void ClearUser() {
  Ref<IebStorage> u = GetFramework()->GetUserStorage();
  TStringList sections;
  u->ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) u->EraseSection(sections[i]);
  u->UpdateFile();
}

class Transcription : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    ClearUser();
  }
  void TearDown() override {
    ClearUser();
    ConfigTest::TearDown();
  }
};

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
  EXPECT_EQ(UserKeys(), std::vector<std::string>{});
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
      ClearUser();
      const std::string kind = KindOf(e);
      a->set(area.get(), SampleText(kind));
      const bool user = kUserAreas.count(intf) != 0;
      EXPECT_EQ(user ? GlobalKeys() : UserKeys(), std::vector<std::string>{});
      const std::vector<std::string> keys = user ? UserKeys() : GlobalKeys();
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
