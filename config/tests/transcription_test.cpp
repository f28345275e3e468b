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

// One row of kAreas, filled by position, so the field order must stay as it is: four of the six
// fields are text and a swap would still compile. Rows come in three shapes. A stored setting
// fills everything, an operation of its own leaves the last four fields empty, and the in-memory
// flag has "-" for section and key. The pointers refer to string literals, which live as long as
// the program, so nothing here owns or frees memory.
struct TExpected {
  // Operation name, handed unchanged to the accessor table's Find, so spelling and case must match
  // the table. The last test also relies on the prefix being exactly three characters: it cuts
  // them off a setter's name and puts "Get" in front to find the partner, as in SetPort and
  // GetPort.
  const char* op;
  // Expected slot number, written out and not derived from the row's place in the list. Rows may
  // therefore be grouped as getter and setter pairs although their slots lie far apart:
  // GetMessageDir is 0 and SetMessageDir 70, while for the allowed IPs the setter has 69 and the
  // getter 136. Moving a row changes nothing; changing this number does.
  int slot;
  // Section name in the exact case the accessor table has. A "*" says that the section depends on
  // the object the settings were asked from; the slot test compares the star literally, and the
  // setter test swaps it for the real name through kOwnSections. An area that uses "*" for a
  // writable setting needs an entry there.
  const char* section;
  // Key name, compared with its case in the slot test. Kinds that take in a whole section,
  // SectionKeys and SectionValues, have no single key and are listed with "-". Two operations may
  // share a key: GetServerTypeValue and GetServerTypes both name SERVER_TYPE, one as an Integer
  // and the other as a set of flags.
  const char* key;
  // KindOf turns this wording into the kind name the accessor table uses. Wording it doesn't know
  // is passed on as it stands, so a misspelt type isn't rejected here but turns up as a kind
  // mismatch in the slot test.
  const char* type;          // as described; "" for an operation of its own
  // Text defaults keep their own quotes inside the literal, which is how DefaultText tells them
  // from bare words and numbers: "\"F6\"" is the text F6, while 9999, true and hsZV stand
  // unquoted. The value is read only for rows whose accessor has a get; on other rows it serves as
  // a record of the setting.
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
        {"SetUseV1Parser", 21, "ARCHETYPE_SETUP", "USE_V1_PARSER", "Boolean", "false"},
        {"GetDownloadBase", 22, "ARCHETYPE_SETUP", "DOWNLOAD_BASE", "String", "\"\""},
        {"GetArchetypeAuthor", 23, "ARCHETYPE_SETUP", "ARCHETYPE_AUTHOR", "String", "\"Archetype Author <author@example.org>\""},
        {"GetNamespaceSuffix", 24, "ARCHETYPE_SETUP", "NAMESPACE_SUFFIX", "String", "\"org.example.archetypes\""},
        {"SetDownloadBase", 25, "ARCHETYPE_SETUP", "DOWNLOAD_BASE", "String", "\"\""},
        {"SetArchetypeAuthor", 26, "ARCHETYPE_SETUP", "ARCHETYPE_AUTHOR", "String", "\"Archetype Author <author@example.org>\""},
        {"SetNamespaceSuffix", 27, "ARCHETYPE_SETUP", "NAMESPACE_SUFFIX", "String", "\"org.example.archetypes\""}}},
    {"ISnomedConfig", {
        {"GetTablePath", 0, "SNOMED", "TablePath", "String", "main directory + \"SMLOCAL\" + \"\\\""},
        {"GetUseEmbedded", 1, "SNOMED", "USE_EMBEDDED", "Boolean", "true"},
        {"SetTablePath", 2, "SNOMED", "TablePath", "String", "main directory + \"SMLOCAL\" + \"\\\""},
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
    {"IServerEventsConfig", {
        {"GetExportNewAsXML", 0, "SERVER_EVENTS", "EXPORT_NEW_AS_XML", "Boolean", "false"},
        {"GetFaxNonRoutable", 1, "SERVER_EVENTS", "FAX_NON_ROUTABLE", "Boolean", "false"},
        {"GetPrintNonRoutable", 2, "SERVER_EVENTS", "PRINT_NON_ROUTABLE", "Boolean", "true"},
        {"GetSaveZDLAsORU", 3, "SERVER_EVENTS", "SAVE_ZDL_AS_ORU", "Boolean", "false"},
        {"GetSaveREFAsORU", 4, "SERVER_EVENTS", "SAVE_REF_AS_ORU", "Boolean", "false"},
        {"GetXMLExportFolder", 5, "SERVER_EVENTS", "XML_EXPORT_FOLDER", "String", "\"\""},
        {"SetExportNewAsXML", 6, "SERVER_EVENTS", "EXPORT_NEW_AS_XML", "Boolean", "false"},
        {"SetFaxNonRoutable", 7, "SERVER_EVENTS", "FAX_NON_ROUTABLE", "Boolean", "false"},
        {"SetPrintNonRoutable", 8, "SERVER_EVENTS", "PRINT_NON_ROUTABLE", "Boolean", "true"},
        {"SetSaveZDLAsORU", 9, "SERVER_EVENTS", "SAVE_ZDL_AS_ORU", "Boolean", "false"},
        {"SetSaveREFAsORU", 10, "SERVER_EVENTS", "SAVE_REF_AS_ORU", "Boolean", "false"},
        {"SetXMLExportFolder", 11, "SERVER_EVENTS", "XML_EXPORT_FOLDER", "String", "\"\""}}},
    {"IUpgradeConfig", {
        {"GetFrequency", 0, "UPGRADE_CONFIG", "FREQUENCY", "Integer", "6"},
        {"GetEnabled", 1, "UPGRADE_CONFIG", "ENABLED", "Boolean", "true"},
        {"GetPromptUser", 2, "UPGRADE_CONFIG", "PROMPT_USER", "Boolean", "false"},
        {"GetServerName", 3, "UPGRADE_CONFIG", "SERVER_NAME", "String", "\"\""},
        {"SetFrequency", 4, "UPGRADE_CONFIG", "FREQUENCY", "Integer", "6"},
        {"SetEnabled", 5, "UPGRADE_CONFIG", "ENABLED", "Boolean", "true"},
        {"SetPromptUser", 6, "UPGRADE_CONFIG", "PROMPT_USER", "Boolean", "false"},
        {"SetServerName", 7, "UPGRADE_CONFIG", "SERVER_NAME", "String", "\"\""}}},
    {"IDefaultHalvostConfig", {
        {"GetDefaultHalvost", 0, "CorvaneDefaultHalvost", "Halvost", "String", "\"\""},
        {"SetDefaultHalvost", 1, "CorvaneDefaultHalvost", "Halvost", "String", "\"\""}}},
    {"IApptConfig", {
        {"GetApptsEnabled", 0, "APPOINTMENTS", "APPTSENABLED", "Boolean", "false"},
        {"GetPreloadAppts", 1, "APPOINTMENTS", "PRELOADAPPTS", "Boolean", "false"},
        {"GetMaxAvailAppts", 2, "APPOINTMENTS", "MAXAVAILAPPTS", "Integer", "200"},
        {"SetApptsEnabled", 3, "APPOINTMENTS", "APPTSENABLED", "Boolean", "false"},
        {"SetPreloadAppts", 4, "APPOINTMENTS", "PRELOADAPPTS", "Boolean", "false"},
        {"SetMaxAvailAppts", 5, "APPOINTMENTS", "MAXAVAILAPPTS", "Integer", "200"},
        {"GetDoNotShrinkOverlappingAppointment", 6, "APPOINTMENTS", "DONOTSHRINKOVERLAPPINGAPPOINTMENT", "Boolean", "false"},
        {"SetDoNotShrinkOverlappingAppointment", 7, "APPOINTMENTS", "DONOTSHRINKOVERLAPPINGAPPOINTMENT", "Boolean", "false"},
        {"GetSMSAccountID", 8, "APPOINTMENTS", "SMSACCOUNTID", "String", "\"\""},
        {"GetSMSEmail", 9, "APPOINTMENTS", "SMSEMAIL", "String", "\"\""},
        {"GetSMSPassword", 10, "APPOINTMENTS", "SMSPASSWORD", "Secret", "\"\""},
        {"GetSMSReminder", 11, "APPOINTMENTS", "SMSREMINDER", "String", "\"\""},
        {"SetSMSAccountID", 12, "APPOINTMENTS", "SMSACCOUNTID", "String", "\"\""},
        {"SetSMSEmail", 13, "APPOINTMENTS", "SMSEMAIL", "String", "\"\""},
        {"SetSMSPassword", 14, "APPOINTMENTS", "SMSPASSWORD", "Secret", "\"\""},
        {"SetSMSReminder", 15, "APPOINTMENTS", "SMSREMINDER", "String", "\"\""},
        {"GetUsersForSMSCancellationMsg", 16, "APPOINTMENTS", "USERS_FOR_SMS_CANCELLATION_MSG", "list of XCN as HL7 text", "\"\""},
        {"SetUsersForSMSCancellationMsg", 17, "APPOINTMENTS", "USERS_FOR_SMS_CANCELLATION_MSG", "list of XCN as HL7 text", "\"\""}}},
    {"IHTMLConfig", {
        {"GetDateFormat", 0, "HTML", "DateFormat", "String", "\"\""},
        {"GetAllowOpenWithExternalRtfEditor", 1, "HTML", "ALLOW_OPEN_WITH_EXTERNAL_RTF_EDITOR", "Boolean", "false"},
        {"GetDateSeparator", 2, "HTML", "DateSeparator", "String", "\"\""},
        {"GetTerminalMode", 3, "HTML", "TERMINAL_MODE", "Boolean", "false"},
        {"GetHighlightPatientsUnder18", 4, "HTML", "HighlightPatientsUnder18", "Boolean", "false"},
        {"GetHighlightSubID", 5, "HTML", "HIGHLIGHT_SUBID", "Boolean", "true"},
        {"GetMonospacedFont", 6, "HTML", "MONOSPACEDFONT_FONT", "String", "\"Consolas\""},
        {"GetNoConsolasFont", 7, "HTML", "NO CONSOLAS FONT", "Boolean", "false"},
        {"GetPDFViewerImplementer", 8, "PDFVIEWER", "IMPLEMENTER", "String", "\"WPTOOLS\""},
        {"GetPrintBackground", 9, "HTML", "PrintBackground", "Boolean", "true"},
        {"GetImagePercent", 10, "HTML", "IMAGE_PERCENT", "Integer", "50"},
        {"GetRawDateFormat", 11, "HTML", "RawDateFormat", "String", "site raw date format"},
        {"GetRawTimeFormat", 12, "HTML", "RawTimeFormat", "String", "\"hh#nna/p\""},
        {"GetAltColors", 13, "", "", "", ""},
        {"GetAltColor", 14, "HTML", "AltColor", "String", "\"F0F0FF\""},
        {"GetModifiedColor", 15, "HTML", "ModifiedColor", "String", "\"FFC0CB\""},
        {"GetSelectReportsInList", 16, "HTML", "SELECT_REPORTS_IN_LIST", "Boolean", "true"},
        {"GetButtonImages", 17, "HTML", "BUTTON IMAGES", "Boolean", "true"},
        {"GetUseNHSHeaders", 18, "HTML", "USE_NHS_HEADERS", "Boolean", "false"},
        {"GetShowPrefix", 19, "HTML", "SHOW_PREFIX", "Boolean", "true"},
        {"GetShowTimezone", 20, "HTML", "SHOW_TIMEZONE", "Boolean", "false"},
        {"GetTimeFormat", 21, "HTML", "TimeFormat", "String", "\"\""},
        {"GetTimeSeparator", 22, "HTML", "TimeSeparator", "String", "\"\""},
        {"GetUseAltColor", 23, "HTML", "UseAltColor", "Boolean", "true"},
        {"GetAlternateView", 24, "HTML", "ALTERNATE_VIEW", "Boolean", "false"},
        {"GetAlternateViewRef", 25, "HTML", "ALTERNATE_VIEW_REF", "Boolean", "false"},
        {"GetUseProfessionalPrint", 26, "HTML", "USE_PROFESSIONAL_PRINT", "Boolean", "true"},
        {"GetWordwrapProfessionalPrint", 27, "HTML", "WORDWRAP_PROFESSIONAL_PRINT", "Boolean", "true"},
        {"GetDisplayEnquiries", 28, "HTML", "DISPLAY_ENQUIRIES", "Boolean", "true"},
        {"GetDisplayOrganisation", 29, "HTML", "DISPLAY_ORGANISATION", "Boolean", "true"},
        {"GetImageCapOnPrint", 30, "HTML", "IMAGE_CAP_ON_PRINT", "Boolean", "false"},
        {"SetAllowOpenWithExternalRtfEditor", 31, "HTML", "ALLOW_OPEN_WITH_EXTERNAL_RTF_EDITOR", "Boolean", "false"},
        {"SetDateFormat", 32, "HTML", "DateFormat", "String", "\"\""},
        {"SetDateSeparator", 33, "HTML", "DateSeparator", "String", "\"\""},
        {"SetTerminalMode", 34, "HTML", "TERMINAL_MODE", "Boolean", "false"},
        {"SetHighlightSubID", 35, "HTML", "HIGHLIGHT_SUBID", "Boolean", "true"},
        {"SetHighlightPatientsUnder18", 36, "HTML", "HighlightPatientsUnder18", "Boolean", "false"},
        {"SetMonospacedFont", 37, "HTML", "MONOSPACEDFONT_FONT", "String", "\"Consolas\""},
        {"SetNoConsolasFont", 38, "HTML", "NO CONSOLAS FONT", "Boolean", "false"},
        {"SetPDFViewerImplementer", 39, "PDFVIEWER", "IMPLEMENTER", "String", "\"WPTOOLS\""},
        {"SetPrintBackground", 40, "HTML", "PrintBackground", "Boolean", "true"},
        {"SetImagePercent", 41, "", "", "", ""},
        {"SetRawDateFormat", 42, "HTML", "RawDateFormat", "String", "site raw date format"},
        {"SetRawTimeFormat", 43, "HTML", "RawTimeFormat", "String", "\"hh#nna/p\""},
        {"SetAltColor", 44, "HTML", "AltColor", "String", "\"F0F0FF\""},
        {"SetModifiedColor", 45, "HTML", "ModifiedColor", "String", "\"FFC0CB\""},
        {"SetSelectReportsInList", 46, "HTML", "SELECT_REPORTS_IN_LIST", "Boolean", "true"},
        {"SetButtonImages", 47, "HTML", "BUTTON IMAGES", "Boolean", "true"},
        {"SetUseNHSHeaders", 48, "HTML", "USE_NHS_HEADERS", "Boolean", "false"},
        {"SetShowPrefix", 49, "HTML", "SHOW_PREFIX", "Boolean", "true"},
        {"SetShowTimezone", 50, "HTML", "SHOW_TIMEZONE", "Boolean", "false"},
        {"SetTimeFormat", 51, "HTML", "TimeFormat", "String", "\"\""},
        {"SetTimeSeparator", 52, "HTML", "TimeSeparator", "String", "\"\""},
        {"SetUseAltColor", 53, "HTML", "UseAltColor", "Boolean", "true"},
        {"SetAlternateView", 54, "HTML", "ALTERNATE_VIEW", "Boolean", "false"},
        {"SetAlternateViewRef", 55, "HTML", "ALTERNATE_VIEW_REF", "Boolean", "false"},
        {"SetUseProfessionalPrint", 56, "HTML", "USE_PROFESSIONAL_PRINT", "Boolean", "true"},
        {"SetWordwrapProfessionalPrint", 57, "HTML", "WORDWRAP_PROFESSIONAL_PRINT", "Boolean", "true"},
        {"SetDisplayEnquiries", 58, "HTML", "DISPLAY_ENQUIRIES", "Boolean", "true"},
        {"SetDisplayOrganisation", 59, "HTML", "DISPLAY_ORGANISATION", "Boolean", "true"},
        {"SetImageCapOnPrint", 60, "HTML", "IMAGE_CAP_ON_PRINT", "Boolean", "false"}}},
    {"IHL7EditingConfig", {
        {"GetClinicalArea", 0, "COMSERVER", "CLINICAL AREA", "String", "\"PHY\""},
        {"GetReportAreaNames", 1, "", "", "", ""},
        {"GetAllowEhrEdit", 2, "EHR", "ALLOW_EHR_EDIT", "Boolean", "false"},
        {"GetAppendSenderAddressDefails", 3, "COMSERVER", "APPEND_SENDER_ADDRESS", "Boolean", "false"},
        {"GetCaptureAsRef", 4, "COMSERVER", "CAPTURE_AS_REF", "Boolean", "false"},
        {"GetDefaultSendingXCN", 5, "COMSERVER", "DEFAULT_SENDING_XCN", "String", "\"\""},
        {"GetExtractAddresses", 6, "COMSERVER", "EXTRACT_ADDRESSES", "Boolean", "false"},
        {"GetNotForRelease", 7, "COMSERVER", "NOT_FOR_RELEASE", "Boolean", "false"},
        {"GetImportInstrumentOBXWithObservResultStatusX", 8, "INSTRUMENT", "ImportInstrumentOBXWithObservResultStatusX", "Boolean", "true"},
        {"GetMedicationHeader", 9, "COMSERVER", "MEDICATION HEADER", "String", "\"Current Medications\""},
        {"GetMSWordDisableMergingFieldData", 10, "COMSERVER", "MSWORD_DISABLE_MERGING_FIELD_DATA", "Boolean", "true"},
        {"GetMSWordPromptNewMessageOnFilenameChange", 11, "COMSERVER", "MSWORD_PROMPT_NEW_MESSAGE_ON_FILENAME_CHANGE", "Boolean", "false"},
        {"GetMSWordSaveHL7HeadersInRtf", 12, "COMSERVER", "MSWORD_SAVE_HL7_HEADERS_IN_RTF", "Boolean", "true"},
        {"GetPastHistoryHeader", 13, "COMSERVER", "PAST HISTORY HEADER", "String", "\"Past History\""},
        {"GetPatientClass", 14, "COMSERVER", "PATIENT CLASS", "String", "\"O\""},
        {"GetPreview", 15, "COMSERVER", "PREVIEW", "Boolean", "true"},
        {"GetAreasOfInterest", 16, "", "", "", ""},
        {"GetReportName", 17, "COMSERVER", "REPORTNAME", "String", "\"11488-4\""},
        {"GetSaveDemographics", 18, "COMSERVER", "SAVE_DEMOGRAPHICS", "Boolean", "true"},
        {"GetSentMessageDir", 19, "COMSERVER", "SentMessageDir", "String", "\"\""},
        {"GetUseMedicationCapableEmrEditor", 20, "EMR_EDITOR", "USE_MEDICATION_CAPABLE_EMR_EDITOR", "Boolean", "false"},
        {"GetUseLoggedInUser", 21, "COMSERVER", "USE_LOGGED_IN_USER", "Boolean", "false"},
        {"GetUsePracticeName", 22, "COMSERVER", "USE_PRACTICE_NAME", "Boolean", "false"},
        {"GetReportsForEditing", 23, "COMSERVER", "REPORTS_FOR_EDITING", "list of strings as comma text", "\"\""},
        {"SetAllowEhrEdit", 24, "EHR", "ALLOW_EHR_EDIT", "Boolean", "false"},
        {"SetAppendSenderAddressDefails", 25, "COMSERVER", "APPEND_SENDER_ADDRESS", "Boolean", "false"},
        {"SetCaptureAsRef", 26, "COMSERVER", "CAPTURE_AS_REF", "Boolean", "false"},
        {"SetClinicalArea", 27, "COMSERVER", "CLINICAL AREA", "String", "\"PHY\""},
        {"SetDefaultSendingXCN", 28, "COMSERVER", "DEFAULT_SENDING_XCN", "String", "\"\""},
        {"SetExtractAddresses", 29, "COMSERVER", "EXTRACT_ADDRESSES", "Boolean", "false"},
        {"SetNotForRelease", 30, "COMSERVER", "NOT_FOR_RELEASE", "Boolean", "false"},
        {"SetImportInstrumentOBXWithObservResultStatusX", 31, "INSTRUMENT", "ImportInstrumentOBXWithObservResultStatusX", "Boolean", "true"},
        {"SetMedicationHeader", 32, "COMSERVER", "MEDICATION HEADER", "String", "\"Current Medications\""},
        {"SetMSWordDisableMergingFieldData", 33, "COMSERVER", "MSWORD_DISABLE_MERGING_FIELD_DATA", "Boolean", "true"},
        {"SetMSWordPromptNewMessageOnFilenameChange", 34, "COMSERVER", "MSWORD_PROMPT_NEW_MESSAGE_ON_FILENAME_CHANGE", "Boolean", "false"},
        {"SetMSWordSaveHL7HeadersInRtf", 35, "COMSERVER", "MSWORD_SAVE_HL7_HEADERS_IN_RTF", "Boolean", "true"},
        {"SetPastHistoryHeader", 36, "COMSERVER", "PAST HISTORY HEADER", "String", "\"Past History\""},
        {"SetPatientClass", 37, "COMSERVER", "PATIENT CLASS", "String", "\"O\""},
        {"SetPreview", 38, "COMSERVER", "PREVIEW", "Boolean", "true"},
        {"SetAreasOfInterest", 39, "", "", "", ""},
        {"SetReportName", 40, "COMSERVER", "REPORTNAME", "String", "\"11488-4\""},
        {"SetSaveDemographics", 41, "COMSERVER", "SAVE_DEMOGRAPHICS", "Boolean", "true"},
        {"SetSentMessageDir", 42, "COMSERVER", "SentMessageDir", "String", "\"\""},
        {"SetUseMedicationCapableEmrEditor", 43, "EMR_EDITOR", "USE_MEDICATION_CAPABLE_EMR_EDITOR", "Boolean", "false"},
        {"SetUseLoggedInUser", 44, "COMSERVER", "USE_LOGGED_IN_USER", "Boolean", "false"},
        {"SetUsePracticeName", 45, "COMSERVER", "USE_PRACTICE_NAME", "Boolean", "false"},
        {"SetReportsForEditing", 46, "COMSERVER", "REPORTS_FOR_EDITING", "String", "\"\""}}},
    {"IDBMaintenanceConfig", {
        {"GetDatabasePassword", 0, "DATABASE", "PASSWORD", "Secret", "\"\""},
        {"GetDatabaseUserName", 1, "DATABASE", "USERNAME", "String", "\"\""},
        {"GetDisableDBAutoUpgrade", 2, "DATABASE", "DISABLE_DB_AUTOUPGRADE", "Boolean", "true"},
        {"GetLastAlternateBackupFileName", 3, "DBMaintenance", "LastBackupFileName", "String", "\"\""},
        {"GetLastAlternateBackupServer", 4, "DBMaintenance", "LastBackupServer", "String", "\"\""},
        {"GetLastAlternateBackupTimestamp", 5, "DBMaintenance", "LastAlternateBackupTimestamp", "HL7Date", "-30000"},
        {"GetLastBackupFileName", 6, "DBMaintenance", "LastBackupFileName", "String", "\"\""},
        {"GetLastBackupServer", 7, "DBMaintenance", "LastBackupServer", "String", "\"\""},
        {"GetLastBackupTimestamp", 8, "DBMaintenance", "LastBackupTimestamp", "HL7Date", "-30000"},
        {"GetLastInlineRestore", 9, "DBMaintenance", "LastInlineRestore", "HL7Date", "-30000"},
        {"GetLastRestoredDBFilename", 10, "DBMaintenance", "LastRestoredDBFilename", "String", "\"\""},
        {"GetLastRestoredServer", 11, "DBMaintenance", "LastRestoredServer", "String", "\"\""},
        {"GetLastRestoreTimestamp", 12, "DBMaintenance", "LastRestoreTimestamp", "HL7Date", "-30000"},
        {"GetEnableSqlLogging", 13, "DBMaintenance", "enablesqllogging", "Boolean", "false"},
        {"GetEnableSqlResultLogging", 14, "DBMaintenance", "enablesqlresultlogging", "Boolean", "false"},
        {"GetEmailFrom", 15, "EMAIL", "FROM", "String", "\"\""},
        {"GetEmailAdmin", 16, "EMAIL", "ADMIN", "String", "\"\""},
        {"GetEmailSmtpHost", 17, "EMAIL", "SMTPHOST", "String", "\"\""},
        {"GetMaxDaysBetweenBackupAndRestoreInline", 18, "DBMaintenance", "MaxDaysBetweenBackupAndRestoreInline", "Integer", "30"},
        {"GetMigrationBackupPath", 19, "DBMaintenance", "MigrationBackupPath", "String", "\"\""},
        {"GetMigrationPath", 20, "DBMaintenance", "MigrationPath", "String", "\"\""},
        {"GetMigrationDeleteStrategy", 21, "DBMaintenance", "MigrationDeleteStrategy", "Integer", "2"},
        {"GetMigrationIsClassicServer", 22, "DBMaintenance", "MigrationIsClassicServer", "Boolean", "true"},
        {"GetMigrationServer", 23, "DBMaintenance", "MigrationServer", "String", "\"\""},
        {"GetOverrideRFMSettings", 24, "DBMaintenance", "OVERRIDE_RFM_SETTINGS", "Boolean", "false"},
        {"GetSourceBackupPath", 25, "DBMaintenance", "SourceBackupPath", "String", "\"\""},
        {"GetDatabaseFileName", 26, "", "", "", ""},
        {"GetDatabaseDir", 27, "", "", "", ""},
        {"GetSourceDeleteStrategy", 28, "DBMaintenance", "SourceDeleteStrategy", "Integer", "2"},
        {"GetSourceIsClassicServer", 29, "DBMaintenance", "SourceIsClassicServer", "Boolean", "true"},
        {"GetDatabaseServer", 30, "", "", "", ""},
        {"GetTargetBackupPath", 31, "DBMaintenance", "TargetBackupPath", "String", "\"\""},
        {"GetTargetDatabasePath", 32, "DBMaintenance", "TargetDatabasePath", "String", "\"\""},
        {"GetTargetDeleteStrategy", 33, "DBMaintenance", "TargetDeleteStrategy", "Integer", "2"},
        {"GetTargetIsClassicServer", 34, "DBMaintenance", "TargetIsClassicServer", "Boolean", "true"},
        {"GetTargetServer", 35, "DBMaintenance", "TargetServer", "String", "\"\""},
        {"SetDatabasePassword", 36, "DATABASE", "PASSWORD", "Secret", "\"\""},
        {"SetDatabaseUserName", 37, "DATABASE", "USERNAME", "String", "\"\""},
        {"SetDisableDBAutoUpgrade", 38, "DATABASE", "DISABLE_DB_AUTOUPGRADE", "Boolean", "true"},
        {"SetLastAlternateBackupFileName", 39, "DBMaintenance", "LastBackupFileName", "String", "\"\""},
        {"SetLastAlternateBackupServer", 40, "DBMaintenance", "LastBackupServer", "String", "\"\""},
        {"SetLastAlternateBackupTimestamp", 41, "DBMaintenance", "LastAlternateBackupTimestamp", "HL7Date", "-30000"},
        {"SetLastBackupFileName", 42, "DBMaintenance", "LastBackupFileName", "String", "\"\""},
        {"SetLastBackupServer", 43, "DBMaintenance", "LastBackupServer", "String", "\"\""},
        {"SetLastBackupTimestamp", 44, "DBMaintenance", "LastBackupTimestamp", "HL7Date", "-30000"},
        {"SetLastInlineRestore", 45, "DBMaintenance", "LastInlineRestore", "HL7Date", "-30000"},
        {"SetLastRestoredDBFilename", 46, "DBMaintenance", "LastRestoredDBFilename", "String", "\"\""},
        {"SetLastRestoredServer", 47, "DBMaintenance", "LastRestoredServer", "String", "\"\""},
        {"SetLastRestoreTimestamp", 48, "DBMaintenance", "LastRestoreTimestamp", "HL7Date", "-30000"},
        {"SetEnableSqlLogging", 49, "DBMaintenance", "enablesqllogging", "Boolean", "false"},
        {"SetEnableSqlResultLogging", 50, "DBMaintenance", "enablesqlresultlogging", "Boolean", "false"},
        {"SetMaxDaysBetweenBackupAndRestoreInline", 51, "DBMaintenance", "MaxDaysBetweenBackupAndRestoreInline", "Integer", "30"},
        {"SetMigrationBackupPath", 52, "DBMaintenance", "MigrationBackupPath", "String", "\"\""},
        {"SetMigrationPath", 53, "DBMaintenance", "MigrationPath", "String", "\"\""},
        {"SetMigrationDeleteStrategy", 54, "DBMaintenance", "MigrationDeleteStrategy", "Integer", "2"},
        {"SetMigrationIsClassicServer", 55, "DBMaintenance", "MigrationIsClassicServer", "Boolean", "true"},
        {"SetMigrationServer", 56, "DBMaintenance", "MigrationServer", "String", "\"\""},
        {"SetOverrideRFMSettings", 57, "DBMaintenance", "OVERRIDE_RFM_SETTINGS", "Boolean", "false"},
        {"SetSourceBackupPath", 58, "DBMaintenance", "SourceBackupPath", "String", "\"\""},
        {"SetSourceDeleteStrategy", 59, "DBMaintenance", "SourceDeleteStrategy", "Integer", "2"},
        {"SetSourceIsClassicServer", 60, "DBMaintenance", "SourceIsClassicServer", "Boolean", "true"},
        {"SetTargetBackupPath", 61, "DBMaintenance", "TargetBackupPath", "String", "\"\""},
        {"SetTargetDatabasePath", 62, "DBMaintenance", "TargetDatabasePath", "String", "\"\""},
        {"SetTargetDeleteStrategy", 63, "DBMaintenance", "TargetDeleteStrategy", "Integer", "2"},
        {"SetTargetIsClassicServer", 64, "DBMaintenance", "TargetIsClassicServer", "Boolean", "true"},
        {"SetTargetServer", 65, "DBMaintenance", "TargetServer", "String", "\"\""}}},
    {"IDBBackupConfig", {
        {"GetSourceBackupFileName", 0, "*", "SourceBackupFileName", "String", "\"\""},
        {"GetTargetServerName", 1, "*", "TargetServerName", "String", "\"\""},
        {"GetTargetDatabaseName", 2, "*", "TargetDatabaseName", "String", "\"\""},
        {"GetTargetBackupFileName", 3, "*", "TargetBackupFileName", "String", "\"\""},
        {"GetTargetRestoredDatabaseName", 4, "*", "TargetRestoredDatabaseName", "String", "\"\""}}},
    {"IImageClientConfig", {
        {"GetDoctors", 0, "IMAGECLIENT", "Doctors", "String", "\"ALL\""},
        {"GetColumnVisibility", 1, "IMAGECLIENT", "ColumnVisibility", "String", "\"False,False,False,False,True,True,False,False,False,True\""},
        {"GetColumnWidths", 2, "IMAGECLIENT", "ColumnWidths", "String", "\"6,6,6,11,14,12,35,15,18,30\""},
        {"GetExamDate", 3, "IMAGECLIENT", "ExamDate", "String", "\"TODAY\""},
        {"GetHeight", 4, "IMAGECLIENT", "Height", "Integer", "0"},
        {"GetImageWidth", 5, "IMAGECLIENT", "ImageWidth", "Integer", "250"},
        {"GetLeft", 6, "IMAGECLIENT", "Left", "Integer", "10"},
        {"GetMedicalProcedure", 7, "IMAGECLIENT", "MedicalProcedure", "String", "\"ALL\""},
        {"GetPatientName", 8, "IMAGECLIENT", "PatientName", "String", "\"ALL\""},
        {"GetRememberServer", 9, "IMAGECLIENT", "RememberServer", "Boolean", "true"},
        {"GetRoom", 10, "IMAGECLIENT", "Room", "String", "\"ALL\""},
        {"GetStatus", 11, "IMAGECLIENT", "Status", "String", "\"ALL\""},
        {"GetServerIP", 12, "IMAGECLIENT", "ServerIP", "String", "\"\""},
        {"GetServerPort", 13, "IMAGECLIENT", "ServerPort", "Integer", "-1"},
        {"GetTop", 14, "IMAGECLIENT", "Top", "Integer", "10"},
        {"GetWidth", 15, "IMAGECLIENT", "Width", "Integer", "0"},
        {"SetColumnVisibility", 16, "IMAGECLIENT", "ColumnVisibility", "String", "\"False,False,False,False,True,True,False,False,False,True\""},
        {"SetColumnWidths", 17, "IMAGECLIENT", "ColumnWidths", "String", "\"6,6,6,11,14,12,35,15,18,30\""},
        {"SetDoctors", 18, "IMAGECLIENT", "Doctors", "String", "\"ALL\""},
        {"SetExamDate", 19, "IMAGECLIENT", "ExamDate", "String", "\"TODAY\""},
        {"SetHeight", 20, "IMAGECLIENT", "Height", "Integer", "0"},
        {"SetImageWidth", 21, "IMAGECLIENT", "ImageWidth", "Integer", "250"},
        {"SetLeft", 22, "IMAGECLIENT", "Left", "Integer", "10"},
        {"SetMedicalProcedure", 23, "IMAGECLIENT", "MedicalProcedure", "String", "\"ALL\""},
        {"SetPatientName", 24, "IMAGECLIENT", "PatientName", "String", "\"ALL\""},
        {"SetRememberServer", 25, "IMAGECLIENT", "RememberServer", "Boolean", "true"},
        {"SetRoom", 26, "IMAGECLIENT", "Room", "String", "\"ALL\""},
        {"SetStatus", 27, "IMAGECLIENT", "Status", "String", "\"ALL\""},
        {"SetServerIP", 28, "IMAGECLIENT", "ServerIP", "String", "\"\""},
        {"SetServerPort", 29, "IMAGECLIENT", "ServerPort", "Integer", "-1"},
        {"SetTop", 30, "IMAGECLIENT", "Top", "Integer", "10"},
        {"SetWidth", 31, "IMAGECLIENT", "Width", "Integer", "0"}}},
    {"IImageServerConfig", {
        {"GetDBFile", 0, "IMAGESERVER", "DBFile", "String", "\"c:\\ImageServer\\db\\ImageServer.db\""},
        {"GetBackupImages", 1, "IMAGESERVER", "BackupImages", "Boolean", "true"},
        {"GetCompressImages", 2, "IMAGESERVER", "CompressImages", "Integer", "50"},
        {"GetCompressionInitialQuality", 3, "IMAGESERVER", "CompressionInitialQuality", "Integer", "90"},
        {"GetCompressionMinQuality", 4, "IMAGESERVER", "CompressionMinQuality", "Integer", "30"},
        {"GetCompressionStep", 5, "IMAGESERVER", "CompressionStep", "Integer", "5"},
        {"GetDefaultDataPort", 6, "IMAGESERVER", "DefaultDataPort", "Integer", "20"},
        {"GetDefaultPort", 7, "IMAGESERVER", "DefaultPort", "Integer", "21"},
        {"GetFTPBaseDir", 8, "", "", "", ""},
        {"GetImageQ", 9, "IMAGESERVER", "ImageQDir", "String", "\"ImageQ\\\""},
        {"GetServerName", 10, "IMAGESERVER", "SERVERNAME", "String", "\"\""},
        {"GetDBVerbose", 11, "IMAGESERVER", "DBVerbose", "Boolean", "false"},
        {"GetFTPVerbose", 12, "IMAGESERVER", "FTPVerbose", "Boolean", "false"},
        {"SetBackupImages", 13, "IMAGESERVER", "BackupImages", "Boolean", "true"},
        {"SetCompressImages", 14, "IMAGESERVER", "CompressImages", "Integer", "50"},
        {"SetCompressionInitialQuality", 15, "IMAGESERVER", "CompressionInitialQuality", "Integer", "90"},
        {"SetCompressionMinQuality", 16, "IMAGESERVER", "CompressionMinQuality", "Integer", "30"},
        {"SetCompressionStep", 17, "IMAGESERVER", "CompressionStep", "Integer", "5"},
        {"SetDBFile", 18, "IMAGESERVER", "DBFile", "String", "\"c:\\ImageServer\\db\\ImageServer.db\""},
        {"SetDefaultDataPort", 19, "IMAGESERVER", "DefaultDataPort", "Integer", "20"},
        {"SetDefaultPort", 20, "IMAGESERVER", "DefaultPort", "Integer", "21"},
        {"SetFTPBaseDir", 21, "IMAGESERVER", "FTPBaseDir", "String", "\"c:\\ImageServer\\ftp\""},
        {"SetImageQ", 22, "IMAGESERVER", "ImageQdir", "String", "\"ImageQ\\\""},
        {"SetServerName", 23, "IMAGESERVER", "SERVERNAME", "String", "\"\""},
        {"SetDBVerbose", 24, "IMAGESERVER", "DBVerbose", "Boolean", "false"},
        {"SetFTPVerbose", 25, "IMAGESERVER", "FTPVerbose", "Boolean", "false"}}},
    {"IImageServerUsersConfig", {
        {"GetAllowAllConnections", 0, "IMAGESERVER", "AllowAllConnections", "Boolean", "false"},
        {"GetUserList", 1, "IMAGESERVER", "UserList", "String", "\"\""},
        {"SetAllowAllConnections", 2, "IMAGESERVER", "AllowAllConnections", "Boolean", "false"},
        {"SetUserList", 3, "IMAGESERVER", "UserList", "String", "\"\""}}},
    {"IImageSizes", {
        {"GetSizeList", 0, "IMAGESIZES", "IMAGESIZES", "String", "\"50000,60000,70000,80000,90000,100000,110000, 200000, 500000\""},
        {"GetIndex", 1, "IMAGESIZES", "Index", "Integer", "0"},
        {"SetSizeList", 2, "IMAGESIZES", "IMAGESIZES", "String", "\"50000,60000,70000,80000,90000,100000,110000, 200000, 500000\""},
        {"SetIndex", 3, "IMAGESIZES", "Index", "Integer", "0"}}},
    {"IImageHandling", {
        {"GetActive", 0, "IMAGE_HANDLING", "ACTIVE", "Boolean", "false"},
        {"GetEncryptionKey", 1, "IMAGE_HANDLING", "ENCRYPTION_KEY", "Secret", "\"\""},
        {"GetEncryptionType", 2, "IMAGE_HANDLING", "ENCRYPTION_TYPE", "String", "\"\""},
        {"GetSavePath", 3, "IMAGE_HANDLING", "SAVE_PATH", "String", "main directory + \"IMAGES\""},
        {"SetActive", 4, "IMAGE_HANDLING", "ACTIVE", "Boolean", "false"},
        {"SetEncryptionKey", 5, "IMAGE_HANDLING", "ENCRYPTION_KEY", "Secret", "\"\""},
        {"SetEncryptionType", 6, "IMAGE_HANDLING", "ENCRYPTION_TYPE", "String", "\"\""},
        {"SetSavePath", 7, "IMAGE_HANDLING", "SAVE_PATH", "String", "main directory + \"IMAGES\""}}},
    {"IImageImport", {
        {"GetBulkImageImportPath", 0, "IMAGE_HANDLING", "BULK_IMAGE_IMPORT_PATH", "String", "\"\""},
        {"GetDeleteFilesAfterImport", 1, "IMAGE_HANDLING", "DELETE_FILES_AFTER_IMPORT", "Boolean", "false"},
        {"GetDeleteFolderAfterImport", 2, "IMAGE_HANDLING", "DELETE_FOLDER_AFTER_IMPORT", "Boolean", "false"},
        {"GetSingleImageImportPath", 3, "IMAGE_HANDLING", "SINGLE_IMAGE_IMPORT_PATH", "String", "\"\""},
        {"SetBulkImageImportPath", 4, "IMAGE_HANDLING", "BULK_IMAGE_IMPORT_PATH", "String", "\"\""},
        {"SetDeleteFilesAfterImport", 5, "IMAGE_HANDLING", "DELETE_FILES_AFTER_IMPORT", "Boolean", "false"},
        {"SetDeleteFolderAfterImport", 6, "IMAGE_HANDLING", "DELETE_FOLDER_AFTER_IMPORT", "Boolean", "false"},
        {"SetSingleImageImportPath", 7, "IMAGE_HANDLING", "SINGLE_IMAGE_IMPORT_PATH", "String", "\"\""}}},
    {"IPrinterLabels", {
        {"GetPageLayout", 0, "", "", "", ""},
        {"GetLabelNumber", 1, "", "", "", ""},
        {"GetLabelLayoutName", 2, "", "", "", ""},
        {"GetPageMargins", 3, "", "", "", ""},
        {"GetPrinter", 4, "", "", "", ""},
        {"GetLandscape", 5, "", "", "", ""},
        {"GetPrintLabel", 6, "", "", "", ""},
        {"SetLabelNumber", 7, "", "", "", ""},
        {"SetLabelLayoutName", 8, "", "", "", ""},
        {"SetPageLayout", 9, "", "", "", ""},
        {"SetPageMargins", 10, "", "", "", ""},
        {"SetPrinter", 11, "", "", "", ""},
        {"SetLandscape", 12, "", "", "", ""},
        {"SetPrintLabel", 13, "", "", "", ""}}},
    {"IProviderPrint", {
        {"GetAutoprinterActive", 0, "PRINTER_OPTIONS", "AUTOPRINTER_ACTIVE", "Boolean", "false"},
        {"GetFax", 1, "", "", "", ""},
        {"GetID", 2, "", "", "", ""},
        {"GetLabelPrint", 3, "", "", "", ""},
        {"GetLabelPrinterSetup", 4, "", "", "", ""},
        {"GetPrint", 5, "", "", "", ""},
        {"GetPrinterSetup", 6, "", "", "", ""},
        {"GetStylesheet", 7, "", "", "", ""},
        {"SetAutoprinterActive", 8, "PRINTER_OPTIONS", "AUTOPRINTER_ACTIVE", "Boolean", "false"},
        {"SetFax", 9, "", "", "", ""},
        {"SetID", 10, "", "", "", ""},
        {"SetLabelPrint", 11, "", "", "", ""},
        {"SetLabelPrinterSetup", 12, "", "", "", ""},
        {"SetPrint", 13, "", "", "", ""},
        {"SetPrinterSetup", 14, "", "", "", ""},
        {"SetStylesheet", 15, "", "", "", ""},
        {"IndexOfProvider", 16, "", "", "", ""}}},
    {"IProviderMailMerge", {
        {"GetSearchStrings", 0, "PROVIDERMAILMERGE", "SEARCHSTRINGS", "String", "\"\""},
        {"GetCurrentProcessPage", 1, "PROVIDERMAILMERGE", "CURRENTPROCESSPAGE", "Integer", "0"},
        {"GetLabelPrinterSetup", 2, "PROVIDERMAILMERGE", "LABELPRINTERSETUP", "String", "\"\""},
        {"SetCurrentProcessPage", 3, "PROVIDERMAILMERGE", "CURRENTPROCESSPAGE", "Integer", "0"},
        {"SetLabelPrinterSetup", 4, "PROVIDERMAILMERGE", "LABELPRINTERSETUP", "String", "\"\""},
        {"SetSearchStrings", 5, "PROVIDERMAILMERGE", "SEARCHSTRINGS", "String", "\"\""}}},
    {"IVirtualPrinters", {
        {"GetA4Landscape", 0, "VIRTUALPRINTER", "A4Landscape", "String", "\"Default Printer\""},
        {"GetA4Portrait", 1, "VIRTUALPRINTER", "A4Portrait", "String", "\"Default Printer\""},
        {"GetB5Printer", 2, "VIRTUALPRINTER", "B5Printer", "String", "\"Default Printer\""},
        {"GetDraftPrinter", 3, "VIRTUALPRINTER", "DraftPrinter", "String", "\"Default Printer\""},
        {"GetImagePrinter", 4, "VIRTUALPRINTER", "ImagePrinter", "String", "\"Default Printer\""},
        {"GetLabelPrinter", 5, "VIRTUALPRINTER", "LabelPrinter", "String", "\"Default Printer\""},
        {"SetA4Landscape", 6, "VIRTUALPRINTER", "A4Landscape", "String", "\"Default Printer\""},
        {"SetA4Portrait", 7, "VIRTUALPRINTER", "A4Portrait", "String", "\"Default Printer\""},
        {"SetB5Printer", 8, "VIRTUALPRINTER", "B5Printer", "String", "\"Default Printer\""},
        {"SetDraftPrinter", 9, "VIRTUALPRINTER", "DraftPrinter", "String", "\"Default Printer\""},
        {"SetImagePrinter", 10, "VIRTUALPRINTER", "ImagePrinter", "String", "\"Default Printer\""},
        {"SetLabelPrinter", 11, "VIRTUALPRINTER", "LabelPrinter", "String", "\"Default Printer\""}}},
    {"IServerPrinting", {
        {"GetServerDefaultPrintQueue", 0, "SERVER", "SERVER_DEFAULT_PRINT_QUEUE", "String", "\"\""},
        {"GetDontAutoPrintWhenAddACopyToAnotherDoctor", 1, "SERVER", "DontAutoPrintWhenAddACopyToAnotherDoctor", "Boolean", "false"},
        {"GetServerFaxingActive", 2, "SERVER", "SERVER_FAXING_ACTIVE", "Boolean", "false"},
        {"GetServerFaxUser", 3, "SERVER", "SERVER_FAX_USER", "String", "\"\""},
        {"GetServerPrintingActive", 4, "SERVER", "SERVER_PRINTING_ACTIVE", "Boolean", "false"},
        {"GetPrintQueues", 5, "SERVER_PRINTING", "-", "SectionValues", "\"\""},
        {"SetServerDefaultPrintQueue", 6, "SERVER", "SERVER_DEFAULT_PRINT_QUEUE", "String", "\"\""},
        {"SetDontAutoPrintWhenAddACopyToAnotherDoctor", 7, "SERVER", "DontAutoPrintWhenAddACopyToAnotherDoctor", "Boolean", "false"},
        {"SetServerFaxingActive", 8, "SERVER", "SERVER_FAXING_ACTIVE", "Boolean", "false"},
        {"SetServerFaxUser", 9, "SERVER", "SERVER_FAX_USER", "String", "\"\""},
        {"SetServerPrintingActive", 10, "SERVER", "SERVER_PRINTING_ACTIVE", "Boolean", "false"},
        {"SetPrintQueues", 11, "SERVER_PRINTING", "-", "SectionValues", "\"\""}}},
    {"IWorkList", {
        {"GetUsePrefix", 0, "WORKLIST", "USEPREFIX", "Boolean", "true"},
        {"GetBarcodeLength", 1, "WORKLIST", "BARCODELENGTH", "Integer", "5"},
        {"GetEOL", 2, "WORKLIST", "EOL", "Integer", "9"},
        {"GetPrefix", 3, "WORKLIST", "PREFIX", "String", "\"M2008\""},
        {"GetPrinter", 4, "WORKLIST", "PRINTER", "String", "\"WorkList_Printer\""},
        {"GetTitle", 5, "WORKLIST", "TITLE", "String", "\"WORK LIST\""},
        {"GetUseBarcodeReader", 6, "WORKLIST", "USEBARCODEREADER", "Boolean", "true"},
        {"GetUseFixedLength", 7, "WORKLIST", "USEFIXEDLENGTH", "Boolean", "true"},
        {"GetUseLineFeed", 8, "WORKLIST", "USELINEFEED", "Boolean", "true"},
        {"SetBarcodeLength", 9, "WORKLIST", "BARCODELENGTH", "Integer", "5"},
        {"SetEOL", 10, "WORKLIST", "EOL", "Integer", "9"},
        {"SetPrefix", 11, "WORKLIST", "PREFIX", "String", "\"M2008\""},
        {"SetPrinter", 12, "WORKLIST", "PRINTER", "String", "\"WorkList_Printer\""},
        {"SetTitle", 13, "WORKLIST", "TITLE", "String", "\"WORK LIST\""},
        {"SetUseBarcodeReader", 14, "WORKLIST", "USEBARCODEREADER", "Boolean", "true"},
        {"SetUseFixedLength", 15, "WORKLIST", "USEFIXEDLENGTH", "Boolean", "true"},
        {"SetUseLineFeed", 16, "WORKLIST", "USELINEFEED", "Boolean", "true"},
        {"SetUsePrefix", 17, "WORKLIST", "USEPREFIX", "Boolean", "true"}}},
    {"IWorkLists", {
        {"GetCount", 0, "WORKLISTS", "Count", "Integer", "0"},
        {"GetCaptions", 1, "", "", "", ""},
        {"GetColumns", 2, "", "", "", ""},
        {"SetCaptions", 3, "", "", "", ""},
        {"SetColumns", 4, "", "", "", ""},
        {"SetCount", 5, "WORKLISTS", "Count", "Integer", "0"}}},
    {"IGynaeRegisterReporting", {
        {"GetBatchNumber", 0, "GYNAE_REGISTER", "BATCH_NUMBER", "Integer", "0"},
        {"GetDaySerial", 1, "GYNAE_REGISTER", "DAY_SERIAL", "Integer", "0"},
        {"GetLabCode", 2, "GYNAE_REGISTER", "LAB_CODE", "String", "\"\""},
        {"GetLastDateTime", 3, "GYNAE_REGISTER", "LAST_DATE_TIME", "DateTime", "0"},
        {"SetBatchNumber", 4, "GYNAE_REGISTER", "BATCH_NUMBER", "Integer", "0"},
        {"SetDaySerial", 5, "GYNAE_REGISTER", "DAY_SERIAL", "Integer", "0"},
        {"SetLabCode", 6, "GYNAE_REGISTER", "LAB_CODE", "String", "\"\""},
        {"SetLastDateTime", 7, "GYNAE_REGISTER", "LAST_DATE_TIME", "DateTime", "0"}}},
    {"IPrescriptionScript", {
        {"GetPrescriptionState", 0, "PERSCRIPTION_SCRIPT_SETUP", "PERSCRIPTION_STATE", "String", "\"\""},
        {"GetPrescriberState", 1, "PERSCRIPTION_SCRIPT_SETUP", "PERSCRIBER_STATE", "String", "\"\""},
        {"GetPreprintAddress", 2, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_ADDRESS", "Boolean", "false"},
        {"GetPreprintName", 3, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_NAME", "Boolean", "false"},
        {"GetPrePrintedPrescriberNumber", 4, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_NUMBER", "Boolean", "false"},
        {"GetPreprintPhoneNumber", 5, "PERSCRIPTION_SCRIPT_SETUP", "cPREPRINT_PHONENUMBER", "Boolean", "false"},
        {"GetVirtualPrinter", 6, "PERSCRIPTION_SCRIPT_SETUP", "VIRTUALPRINTER", "String", "\"Default Printer\""},
        {"GetProvideLines", 7, "PERSCRIPTION_SCRIPT_SETUP", "PROVIDE_LINES", "Boolean", "true"},
        {"SetPrescriberState", 8, "PERSCRIPTION_SCRIPT_SETUP", "PERSCRIBER_STATE", "String", "\"\""},
        {"SetPrescriptionState", 9, "PERSCRIPTION_SCRIPT_SETUP", "PERSCRIPTION_STATE", "String", "\"\""},
        {"SetPreprintAddress", 10, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_ADDRESS", "Boolean", "false"},
        {"SetPreprintName", 11, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_NAME", "Boolean", "false"},
        {"SetPrePrintedPrescriberNumber", 12, "PERSCRIPTION_SCRIPT_SETUP", "PREPRINT_NUMBER", "Boolean", "false"},
        {"SetPreprintPhoneNumber", 13, "PERSCRIPTION_SCRIPT_SETUP", "cPREPRINT_PHONENUMBER", "Boolean", "false"},
        {"SetVirtualPrinter", 14, "PERSCRIPTION_SCRIPT_SETUP", "VIRTUALPRINTER", "String", "\"Default Printer\""},
        {"SetProvideLines", 15, "PERSCRIPTION_SCRIPT_SETUP", "PROVIDE_LINES", "Boolean", "true"}}},
    {"IDialPhoneConfig", {
        {"GetDialEnabled", 0, "DIAL_PHONE", "DIAL_ENABLED", "Boolean", "false"},
        {"GetURL", 1, "DIAL_PHONE", "URL", "String", "\"\""},
        {"SetDialEnabled", 2, "DIAL_PHONE", "DIAL_ENABLED", "Boolean", "false"},
        {"SetURL", 3, "DIAL_PHONE", "URL", "String", "\"\""}}},
    {"IOrderConfig", {
        {"GetAusClin", 0, "ORDER_SETUP", "AUSCLIN", "Boolean", "false"},
        {"GetAnyOrder", 1, "ORDER_SETUP", "ANY_ORDER", "Boolean", "true"},
        {"GetAusPath", 2, "ORDER_SETUP", "AUSPATH", "Boolean", "false"},
        {"GetAusRad", 3, "ORDER_SETUP", "AUSRAD", "Boolean", "false"},
        {"GetOrderCustomAccept", 4, "ORDER_SETUP", "ORDER_CUSTOM_ACCEPT", "Boolean", "false"},
        {"GetOrderAccept", 5, "ORDER_SETUP", "ORDER_ACCEPT", "Boolean", "true"},
        {"GetOrderCustom", 6, "ORDER_SETUP", "ORDER_CUSTOM", "String", "\"\""},
        {"GetPathLab", 7, "ORDER_SETUP", "PATH_LAB", "HD as HL7 text", "\"\""},
        {"GetRadiologist", 8, "ORDER_SETUP", "RADIOLOGIST", "HD as HL7 text", "\"\""},
        {"GetOrderDefaultSpecimenSite", 9, "ORDER_SETUP", "ORDER_DEFAULTSPECIMENSITE", "String", "\"BLDV\""},
        {"GetUseNEHTAPathRequest", 10, "ORDER_SETUP", "USENEHTAPATHREQUEST", "Boolean", "false"},
        {"GetOldCount", 11, "ORDER_SETUP", "OLD_COUNT", "Integer", "10"},
        {"GetOrderShowEffectiveDate", 12, "ORDER_SETUP", "ORDER_SHOWEFFECTIVEDATE", "Boolean", "false"},
        {"GetOrderShowOrderNumber", 13, "ORDER_SETUP", "ORDER_SHOWORDERNUMBER", "Boolean", "false"},
        {"GetOrderSmartTextSizeAdjust", 14, "ORDER_SETUP", "ORDER_SMARTTEXTSIZEADJUST", "Boolean", "false"},
        {"GetOrderShowOrderImageFirst", 15, "ORDER_SETUP", "ORDER_SHOWORDERIMAGEFIRST", "Boolean", "false"},
        {"GetOrderGroups", 16, "ORDER_GROUPS", "-", "SectionValues", "\"\""},
        {"GetOrderNames", 17, "", "", "", ""},
        {"GetOrderNamesFor", 18, "", "", "", ""},
        {"GetOrderGroup", 19, "", "", "", ""},
        {"GetSendoutReports", 20, "SENDOUT_REPORTS", "-", "SectionValues", "\"\""},
        {"SetAnyOrder", 21, "ORDER_SETUP", "ANY_ORDER", "Boolean", "true"},
        {"SetAusClin", 22, "ORDER_SETUP", "AUSCLIN", "Boolean", "false"},
        {"SetAusPath", 23, "ORDER_SETUP", "AUSPATH", "Boolean", "false"},
        {"SetAusRad", 24, "ORDER_SETUP", "AUSRAD", "Boolean", "false"},
        {"SetOrderCustomAccept", 25, "ORDER_SETUP", "ORDER_CUSTOM_ACCEPT", "Boolean", "false"},
        {"SetOrderAccept", 26, "ORDER_SETUP", "ORDER_ACCEPT", "Boolean", "true"},
        {"SetOrderCustom", 27, "ORDER_SETUP", "ORDER_CUSTOM", "String", "\"\""},
        {"SetPathLab", 28, "ORDER_SETUP", "PATH_LAB", "HD as HL7 text", "\"\""},
        {"SetRadiologist", 29, "ORDER_SETUP", "RADIOLOGIST", "HD as HL7 text", "\"\""},
        {"SetOrderDefaultSpecimenSite", 30, "ORDER_SETUP", "ORDER_DEFAULTSPECIMENSITE", "String", "\"BLDV\""},
        {"SetUseNEHTAPathRequest", 31, "ORDER_SETUP", "USENEHTAPATHREQUEST", "Boolean", "false"},
        {"SetOrderShowEffectiveDate", 32, "ORDER_SETUP", "ORDER_SHOWEFFECTIVEDATE", "Boolean", "false"},
        {"SetOrderShowOrderNumber", 33, "ORDER_SETUP", "ORDER_SHOWORDERNUMBER", "Boolean", "false"},
        {"SetOrderSmartTextSizeAdjust", 34, "ORDER_SETUP", "ORDER_SMARTTEXTSIZEADJUST", "Boolean", "false"},
        {"SetOrderShowOrderImageFirst", 35, "ORDER_SETUP", "ORDER_SHOWORDERIMAGEFIRST", "Boolean", "false"},
        {"SetOldCount", 36, "ORDER_SETUP", "OLD_COUNT", "Integer", "10"},
        {"SetOrderGroups", 37, "", "", "", ""},
        {"SetOrderNames", 38, "", "", "", ""},
        {"SetSendoutReports", 39, "", "", "", ""},
        {"CanSendReport", 40, "", "", "", ""},
        {"GetSendoutReport", 41, "", "", "", ""}}},
    {"IHeartbeat", {
        {"GetActive", 0, "*", "ACTIVE", "Boolean", "true"},
        {"ClearSettings", 1, "", "", "", ""},
        {"GetContactList", 2, "*", "CONTACT_LIST", "list of strings as comma text", "\"\""},
        {"GetFileExtension", 3, "*", "FILE_EXTENSION", "String", "\".HL7\""},
        {"GetHeartbeatInterval", 4, "*", "HEARTBEAT_INTERVAL", "Integer", "30"},
        {"GetHeartbeatIntervalTwo", 5, "*", "HEARTBEAT_INTERVAL_TWO", "Integer", "1"},
        {"GetKeyName", 6, "*", "KEY_NAME", "String", "\"\""},
        {"GetLastConnection", 7, "*", "LAST_CONNECTION", "DateTime", "0"},
        {"GetLastEmailTime", 8, "*", "LAST_EMAIL_TIME", "DateTime", "0"},
        {"GetMode", 9, "*", "MODE", "Integer", "0"},
        {"GetServer", 10, "*", "SERVER", "String", "\"\""},
        {"GetUploadDirectory", 11, "*", "UPLOAD_DIRECTORY", "String", "\"\""},
        {"GetUsePIT", 12, "*", "USE_PIT", "Boolean", "false"},
        {"GetSectionName", 13, "", "", "", ""},
        {"SetActive", 14, "*", "ACTIVE", "Boolean", "true"},
        {"SetContactList", 15, "*", "CONTACT_LIST", "list of strings as comma text", "\"\""},
        {"SetFileExtension", 16, "*", "FILE_EXTENSION", "String", "\".HL7\""},
        {"SetHeartbeatInterval", 17, "*", "HEARTBEAT_INTERVAL", "Integer", "30"},
        {"SetHeartbeatIntervalTwo", 18, "*", "HEARTBEAT_INTERVAL_TWO", "Integer", "1"},
        {"SetKeyName", 19, "*", "KEY_NAME", "String", "\"\""},
        {"SetLastConnection", 20, "", "", "", ""},
        {"SetLastEmailTime", 21, "*", "LAST_EMAIL_TIME", "DateTime", "0"},
        {"SetMode", 22, "*", "MODE", "Integer", "0"},
        {"SetServer", 23, "*", "SERVER", "String", "\"\""},
        {"SetUploadDirectory", 24, "*", "UPLOAD_DIRECTORY", "String", "\"\""},
        {"SetUsePIT", 25, "*", "USE_PIT", "Boolean", "false"}}},
    {"IHeartbeatMonitors", {
        {"GetCount", 0, "", "", "", ""},
        {"AddMonitor", 1, "", "", "", ""},
        {"GetMonitor", 2, "", "", "", ""},
        {"GetList", 3, "", "", "", ""},
        {"GetMonitorNames", 4, "HEARTBEAT-MONITORS", "-", "SectionKeys", "\"\""},
        {"DeleteMonitor", 5, "", "", "", ""}}},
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
    {"IServerEventsConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerEventsConfig()); }},
    {"IUpgradeConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetUpgradeConfig()); }},
    {"IDefaultHalvostConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDefaultHalvostConfig()); }},
    {"IApptConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetApptConfig()); }},
    {"IHTMLConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHTMLConfig()); }},
    {"IHL7EditingConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHL7EditingConfig()); }},
    {"IDBMaintenanceConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDBMaintenanceConfig()); }},
    {"IDBBackupConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDBBackupConfig("nightly")); }},
    {"IImageClientConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageClientConfig()); }},
    {"IImageServerConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageServerConfig()); }},
    {"IImageServerUsersConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageServerUsersConfig()); }},
    {"IImageSizes", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageSizes()); }},
    {"IImageHandling", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageHandling()); }},
    {"IImageImport", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetImageImport()); }},
    {"IPrinterLabels", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetPrinterLabels()); }},
    {"IProviderPrint", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetProviderPrint()); }},
    {"IProviderMailMerge", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetProviderMailMerge()); }},
    {"IVirtualPrinters", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetVirtualPrinters()); }},
    {"IServerPrinting", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetServerPrinting()); }},
    {"IWorkList", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetWorkList()); }},
    {"IWorkLists", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetWorkLists()); }},
    {"IGynaeRegisterReporting", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetGynaeRegisterReporting()); }},
    {"IPrescriptionScript", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetPrescriptionScript()); }},
    {"IDialPhoneConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetDialPhoneConfig()); }},
    {"IOrderConfig", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetOrderConfig()); }},
    {"IHeartbeat", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHeartbeat()); }},
    {"IHeartbeatMonitors", [](IFrameworkConfig& c) { return Ref<IInterface>(c.GetHeartbeatMonitors()); }},
};

// Translates a row's described type into the accessor table's name for it. The tests lean on this
// one mapping for three things: the kind comparison, the choice of a sample value, and the reading
// of a default kept as text. A new wording in kAreas needs a line here unless it already equals
// the table's kind.
std::string KindOf(const TExpected& e) {
  // Copied into a std::string so that the comparisons below are of text. With the bare const
  // char*, == against a literal would compare addresses, and equal words could come out as
  // different.
  const std::string t = e.type;
  // An empty type marks an operation of its own, such as CheckTaskLimit or LoadAssigningFacility.
  // It has to be caught before the final return, which would otherwise hand back an empty kind.
  // For a hook the slot test compares just the slot and the kind, as the row has no section or key
  // to hold against the table.
  if (t.empty()) return "hook";
  // Kept apart from plain Boolean because the default is written as a quoted word, "FALSE", and
  // not as the bare false. DefaultText asks for this kind by name and only then runs the word
  // through ConfigTextToBool. The monitor-servers pair is listed this way.
  if (t == "Boolean stored as text") return "BoolText";
  // The seven in the name matches the seven flags, bits 0 to 6, so the numeric form of such a set
  // lies between 0 and 127. The key behind it, SERVER_TYPE, is also listed as an Integer under
  // GetServerTypeValue; the table has to give the two operations different kinds for one stored
  // key.
  if (t == "set of server-type flags (bits 0-6)") return "Set:7";
  // Covers lists such as the Nexus servers and the allowed IPs. SampleText has no case for Comma,
  // so the setter test gives these settings the general sample, a text without any comma.
  if (t == "list of strings as comma text") return "Comma";
  // The kind of the transient flag, which belongs to neither store. The setter test branches on
  // this name to expect that no key at all appears, and the slot test uses it to pass over the "-"
  // placeholders in section and key.
  if (t == "memory") return "Memory";
  // Exact equality matters here. "list of HD" is the wording of the two subscriber lists and gives
  // HDList, while the longer "list of HD as HL7 text" belongs to the next line and gives
  // HDDecoder. A test for a common beginning would throw the two together and fail the kind
  // comparison for OtherAssigningFacilities.
  if (t == "list of HD") return "HDList";
  // Two wordings share one kind: the single value of CancerRegHD and the list of
  // OtherAssigningFacilities. Because the kind is the same, SampleText gives both of them the
  // two-element sample, and the single-value setting has to carry that text through unchanged as
  // well.
  if (t == "HD value as HL7 text" || t == "list of HD as HL7 text") return "HDDecoder";
  // Used by the settings that hold several people, such as the users for a report or for an SMS
  // cancellation message. Their sample has two entries joined by "~", which a setting of the
  // single XCN kind is never given.
  if (t == "list of XCN as HL7 text") return "XCNList";
  // The type column decides and not the operation's name: GetLastLoggedOnUserXCN is of this kind,
  // but GetDefaultSendingXCN is listed as a String and so takes the plain text path in the tests.
  if (t == "XCN as HL7 text") return "XCN";
  // One HD on its own, as for PathLab and Radiologist. The pair around PIDEntityIdentifierHD shows
  // that a getter and its setter can differ in kind: the setter is listed as HD and the getter as
  // an operation of its own, so the first comes through here and the second leaves at the
  // empty-type check.
  if (t == "HD as HL7 text") return "HD";
  // The remaining wordings already are kind names: String, Boolean, Integer, Secret, DateTime,
  // HL7Date, SectionKeys, SectionValues and the "Enum:" names with their type attached. Returning
  // the whole text keeps that type name, which SampleText needs to pick a member of the right
  // enumeration.
  return t;
}

// The default as a getter's text answers it on an empty store.
std::string DefaultText(const TExpected& e) {
  // A copy of its own, as the quote stripping further down shortens it in place. The cases run
  // from the most particular to the most general: paths below the main directory, defaults
  // described in words, truth values, quoted text, and at the end whatever already is its own
  // answer.
  std::string d = e.defaultValue;
  // The opening quote of the folder name is part of this prefix. That makes main.size(), which is
  // 18, the index of the folder's first character, and the substr below can start there with no
  // further adjustment.
  const std::string main = "main directory + \"";
  // With a start position of 0, rfind can match only at the very beginning, so this is a test for
  // a prefix and doesn't search the rest of the text. A quoted default that merely contained these
  // words further in would not be taken for a path.
  if (d.rfind(main, 0) == 0) {
    // The folder runs from index 18 to the next quote. For the message directory the text is main
    // directory + "ACTIVE" + "\", the closing quote is found at 24, and 24 - 18 = 6 characters
    // give ACTIVE. The description must have that closing quote: find would otherwise answer npos
    // and the folder would swallow the rest of the text.
    const std::string folder = d.substr(main.size(), d.find('"', main.size()) - main.size());
    // True when the description ends in the three characters quote, backslash, quote, meaning that
    // the path closes with a separator. ACTIVE and UPLOADS have it; the image save path ends right
    // after "IMAGES" and doesn't. The size check comes first because size() is unsigned: with
    // fewer than three characters the subtraction would wrap to a huge index, and compare would
    // throw.
    const bool separator = d.size() > 3 && d.compare(d.size() - 3, 3, "\"\\\"") == 0;
    // The separator described as a backslash is expected as a forward slash in the answer. Nothing
    // is put between the main directory and the folder, so the directory has to bring its own
    // trailing separator for the two to form a path. INCOMING thus gives the main directory
    // followed by INCOMING/, and IMAGES gives it followed by IMAGES with nothing behind.
    return GetFramework()->GetMainDir() + folder + (separator ? "/" : "");
  }
  // Some defaults are described in words and resolved through the named constant. For these the
  // test shows that the getter answers that constant, not what the constant contains: editing the
  // constant moves both sides of the comparison together.
  if (d == "help-site address") return kDefaultWebRoot;
  // The whole description has to match, so rewording it in kAreas without doing the same here
  // would let the description itself fall through to the end and be expected as the answer.
  if (d == "built-in administrator address") return kDefaultAdminEmail;
  // A default belongs to the operation and not to the key. GetSMTPHost of the e-mail area answers
  // this host name, whereas GetEmailSmtpHost of the database maintenance area is listed with the
  // same section and key, EMAIL and SMTPHOST, and an empty default. Both are checked against their
  // own row.
  if (d == "built-in mail server host name") return kDefaultSMTPHost;
  // Only the raw date format is described in words. Its neighbour, the raw time format, has its
  // default spelled out in the row and goes through the quote stripping below.
  if (d == "site raw date format") return kDefaultRawDateFormat;
  // Accessors give truth values as "1" and "0", and a set of flags as a number, so false and the
  // set with no bits come out the same. The transient flag, whose default is also false, is
  // answered here too.
  if (d == "empty set" || d == "false") return "0";
  // This and the line above look at the text before its quotes are removed. A String setting whose
  // default were the quoted word "true" would therefore keep its letters, and only the bare word
  // of a Boolean row becomes "1".
  if (d == "true") return "1";
  // Removes the outer pair of quotes: four characters for the key F6 become two, and the two
  // characters of an empty text become none. The size check must come first, because the default
  // of an operation of its own is empty and front() on an empty string is undefined. Inner
  // characters stay as they are, so the image queue folder keeps its trailing backslash, unlike
  // the paths built above.
  if (d.size() >= 2 && d.front() == '"') d = d.substr(1, d.size() - 2);
  // Has to follow the stripping, so that ConfigTextToBool is given the word FALSE and not the word
  // with quotes around it. The result is put as "1" or "0" because the getter is expected to
  // answer a truth value, although what is stored is a word.
  if (KindOf(e) == "BoolText") return ConfigTextToBool(d) ? "1" : "0";
  // What arrives here already reads like a getter's answer: integers such as 9999 or -1, the
  // -30000 and 0 of the date kinds, enumeration members such as hsZV, texts now without quotes,
  // and the empty default of an operation of its own.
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
  // Enumerations come first, since their sample depends on the type in the kind's name:
  // "Enum:THl7Style" gives hsOpenEHR where the default is hsZV. An enumeration missing from
  // kSampleMembers isn't reported; it drops through to the general text at the end, which is no
  // member name. Add an entry together with any new "Enum:" kind.
  if (auto member = kSampleMembers.find(kind); member != kSampleMembers.end()) return member->second;
  // No Integer default listed in kAreas is 7, so reading 7 back can't be the answer for an absent
  // key. Whoever adds an Integer setting with a default of 7 should choose another sample, or the
  // read-back would no longer tell a written value from the default.
  if (kind == "Integer") return "7";
  // Both date kinds are set and read as a number in text form. The sample is far from either
  // listed default, 0 for DateTime and -30000 for HL7Date, and it is a whole number, so the round
  // trip has no fraction that could be printed differently.
  if (kind == "DateTime" || kind == "HL7Date") return "45000";
  // 5 is 1 + 4, the flags at bits 0 and 2. It lies within the seven flags of the set, differs from
  // the empty set's 0, and leaves a gap at bit 1, so a conversion that merely counted flags would
  // answer 2 and be noticed.
  if (kind == "Set:7") return "5";
  // Quite a few Boolean settings default to true, which also reads as "1". For those it is the key
  // found in the store that shows the write took place; for settings defaulting to false the
  // read-back shows it as well.
  if (kind == "Boolean" || kind == "BoolText" || kind == "Memory") return "1";
  // All three components of an HD, joined by the HL7 component separator "^". A conversion that
  // dropped or reordered one of them would change the text, and the read-back compares the text as
  // a whole.
  if (kind == "HD") return "NS^1.2.36^ISO";
  // Two repetitions joined by "~", the first complete and the second with just its first
  // component. The read-back must give exactly this text, so the writer may neither add empty
  // trailing separators, as in "B^^", nor stop after the first element.
  if (kind == "HDList" || kind == "HDDecoder") return "A^1.2^ISO~B";
  // A single XCN with its first three components filled. HL7 puts the identifier first, then the
  // family name, then the given name, so the sample has an order that a swapped component would
  // upset.
  if (kind == "XCN") return "4410^Okafor^Ada";
  // Two entries of unequal length: the second ends after its second component. As with the HD
  // list, that shows whether the missing component stays missing when the list is turned into text
  // again. The differing identifiers make a repeated or lost entry visible.
  if (kind == "XCNList") return "4410^Okafor^Ada~4411^Brandt";
  // The general sample, for String, Secret, Comma and every kind not named above. It has no comma,
  // quote or separator character in it, so it reads the same as plain text and as a list with one
  // element. A new kind that needs a particular form must get its own case before this line.
  return "sample_value";
}

// The sections of the areas whose keys lie in a section of their own ("*").
const std::map<std::string, std::string> kOwnSections = {
    {"IHeartbeat", "HEARTBEAT"},
    {"IDBBackupConfig", "nightly/DBBACKUP"},
};

// Every key of the per-user storage, "SECTION/KEY=value", as the storage reads it.
std::vector<std::string> UserKeys() {
  // Asks the framework afresh at each call, the way ClearUser does, so both work on the storage
  // the framework currently gives out. The Ref holds it for the length of the function.
  Ref<IebStorage> u = GetFramework()->GetUserStorage();
  TStringList sections;
  // Fills the list with the section names. Going through all the sections, and not just those
  // known to kAreas, is what lets the tests say that nothing else was written: a key under an
  // unexpected section is reported like any other.
  u->ReadSections(sections);
  // The result is a plain vector of strings, so EXPECT_EQ can compare it with an empty one and, on
  // a failure, print the stray keys themselves and not merely their number.
  std::vector<std::string> keys;
  // A section that exists but holds no lines adds nothing to the result, so a section left behind
  // empty doesn't count as something written.
  for (int32_t i = 0; i < sections.Count(); ++i) {
    // Declared inside the loop, so each section starts with an empty list. Lines of an earlier
    // section can't be reported under the name of a later one, whether or not the read clears the
    // list it is given.
    TStringList lines;
    // Each line comes back as key, equals sign and value; the split below depends on that form.
    u->ReadSectionValues(sections[i], lines);
    for (int32_t j = 0; j < lines.Count(); ++j) {
      const std::string& line = lines[j];
      // The first equals sign ends the key. Any further ones belong to the value, so "A=b=c"
      // splits into the key A and the value b=c.
      const size_t eq = line.find('=');
      // Section and key are put in upper case, as in the name the setter test builds, and the
      // value keeps its case: key DateFormat in section HTML with value x gives HTML/DATEFORMAT=x.
      // The second substr begins at the equals sign and so carries it along. Each line must have
      // that sign, because substr at npos throws std::out_of_range.
      keys.push_back(UpperCase(sections[i] + "/" + line.substr(0, eq)) + line.substr(eq));
    }
  }
  // Puts the keys in an order of their own, independent of the order in which the storage lists
  // sections and lines, so that comparing or printing them gives the same result from run to run.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Empties the default framework's per-user storage, written through.
void ClearUser() {
  // The same storage UserKeys reads from, fetched in the same way. That is what makes an empty
  // answer from UserKeys follow from a call of this function.
  Ref<IebStorage> u = GetFramework()->GetUserStorage();
  TStringList sections;
  // The names are collected before anything is erased. The loop below then walks this list, and
  // erasing sections can't shift or skip entries as it would if the storage were listed again
  // while it shrinks.
  u->ReadSections(sections);
  // Erasing whole sections also removes keys that no row of kAreas mentions, so the storage is
  // emptied whatever wrote to it. On an empty storage the loop doesn't run at all.
  for (int32_t i = 0; i < sections.Count(); ++i) u->EraseSection(sections[i]);
  // Writes the erasures out to the storage's file. Without this step they could remain in memory
  // alone, and the old keys could return when the file is read again.
  u->UpdateFile();
}

// Fixture that adds the per-user storage to what ConfigTest prepares. GoogleTest makes a new
// fixture object for each test, but the storage is reached through GetFramework() and isn't part
// of that object, so a new fixture alone wouldn't give an empty store. Hence the clearing on both
// sides of every test: before, because the tests count on finding no keys, and after, so that none
// are handed on.
class Transcription : public ConfigTest {
 protected:
  void SetUp() override {
    // The override hides the base version, so it must be called by name or ConfigTest's own
    // preparation would be skipped. It goes first, so that ClearUser runs in an environment that
    // is already set up.
    ConfigTest::SetUp();
    // Needed even though TearDown clears as well: tests with another fixture can run earlier in
    // the same process and leave user keys, and a leftover key would make a getter answer its
    // stored value in place of the default.
    ClearUser();
  }
  void TearDown() override {
    // Runs before the base is taken down, the reverse of SetUp, while the framework is still as
    // the test used it. GoogleTest calls TearDown after a failed ASSERT too, so a test that stops
    // halfway, with a sample still stored, leaves no key behind either.
    ClearUser();
    ConfigTest::TearDown();
  }
};

// Compares the accessor tables with kAreas as data: no area object is fetched and no accessor is
// called. Names are checked in both directions, by looking up each listed one and by comparing the
// counts. The default texts are not looked at in this body; the getter test compares them, where
// the operations are run. A failed ASSERT ends the whole test, while a failed EXPECT lets the
// remaining rows be checked.
TEST_F(Transcription, EveryOperationSitsAtItsSlotWithItsKeyKindAndDefault) {
  // Receives the number of tables through the reference parameter of the next call. Starting from
  // zero means that the comparison fails, and doesn't read a random value, should the call leave
  // it untouched.
  size_t tables = 0;
  // Called just for the count; the returned tables are ignored, since each one is looked up by its
  // interface name in the loop below.
  ConfigAccessorTables(tables);
  // Catches a table that has no area in kAreas, which the loop can't notice because it visits only
  // the listed areas. The opposite case, an area without a table, is caught by the lookup inside
  // the loop. Adding an area therefore means touching both sides.
  EXPECT_EQ(tables, kAreas.size());
  // A std::map goes through its names in sorted order, not in the order they are written above,
  // and capitals sort before small letters: IePITConfig is visited last of all. Keep that in mind
  // when judging how far a run got before an ASSERT stopped it.
  for (const auto& [intf, rows] : kAreas) {
    // All the areas pass through the same few assertions, so the file position of a failure
    // doesn't say which one is meant. The trace adds the interface name to every message from this
    // pass of the loop and disappears when the pass ends.
    SCOPED_TRACE(intf);
    // Found by the interface's name as text, so the key in kAreas must be spelled exactly like the
    // name the table is registered under.
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    // Has to be an ASSERT, as the pointer is dereferenced on the next line. A missing table thus
    // ends the test with this area's name in the message, where an EXPECT would go on to a crash.
    ASSERT_NE(table, nullptr);
    // Finds an operation that the table has and the rows don't. Together with the lookup of every
    // row by name, equal counts mean that both hold the same operations, as long as no name is
    // listed twice in a row list. It is an EXPECT, so the rows are still compared after a mismatch
    // and can help to show which operation is involved.
    EXPECT_EQ(table->count, rows.size());
    for (const TExpected& e : rows) {
      // Nested in the area's trace, so a failure shows both, for example IWorkList and then
      // GetEOL. Operation names alone wouldn't do, since names such as GetActive, GetPrinter or
      // GetServerName occur in several areas.
      SCOPED_TRACE(e.op);
      // The lookup is by name and not by position, so the order of the rows needn't follow the
      // table's. It also keeps the slot out of the search, which leaves the slot free to be
      // checked as a property of what was found.
      const TConfigAccessor* a = table->Find(e.op);
      // Guards the member accesses below. An operation missing from the table stops the whole test
      // here, so areas that sort later aren't examined until it has been put right.
      ASSERT_NE(a, nullptr);
      // The slot is compared with the written number, not with a running index. Two operations
      // whose slots were exchanged would still be found by name and have the right keys, and this
      // line is what would tell them apart.
      EXPECT_EQ(a->slot, e.slot);
      // KindOf returns a std::string, so the comparison is of text even if the table holds a plain
      // character pointer. This is also where a type worded in a way KindOf doesn't know comes to
      // light, as its unchanged wording won't equal any kind of the table.
      EXPECT_EQ(a->kind, KindOf(e));
      // Comes after the slot and kind checks, which hold for every operation, and before the two
      // that need a real location. A hook's row has empty texts there and the transient flag's has
      // "-"; comparing those would demand something of the table that the rows don't describe.
      if (KindOf(e) == "hook" || KindOf(e) == "Memory") continue;
      // Wrapping the expected side in std::string forces a comparison of characters; two bare
      // pointers would be compared by address. The special section "*" gets no treatment here: for
      // IHeartbeat and IDBBackupConfig the table itself has to hold a star.
      EXPECT_EQ(a->section, std::string(e.section));
      // Of the tests here this is the one that pins a key's case, since the setter test puts both
      // sides in upper case. The listed keys mix styles, such as MONOSPACEDFONT_FONT beside
      // PrintBackground, and the image queue's getter is listed with ImageQDir and its setter with
      // ImageQdir, so each row must give its own operation's spelling.
      EXPECT_EQ(a->key, std::string(e.key));
    }
  }
}

// Runs every accessor that has a get against an empty store, comparing its text with the one
// DefaultText works out from the row. Both stores are looked at once, after the last area, so they
// show the sum of what all the reads may have left. Nothing is cleared in between, and a read that
// stored its default would still be seen at the end.
TEST_F(Transcription, GettersAnswerTheirDefaultsAndWriteNothing) {
  // Held for the whole test. The lambdas in kGetArea take the object by reference, so it has to
  // outlive each call made through them.
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  for (const auto& [intf, rows] : kAreas) {
    // Looks up the lambda for this area and calls it at once. An area listed in kAreas but not in
    // kGetArea makes at() throw, which GoogleTest reports as a failure of the test, so both maps
    // need the same names. The Ref keeps the area alive while the accessors below work on its raw
    // pointer. The backup area is fetched for the name "nightly", which is where its section in
    // kOwnSections comes from.
    Ref<IInterface> area = kGetArea.at(intf)(*config);
    // The accessor functions live in the table and the settings in the area object. Both are
    // picked by the same interface name, because an accessor is handed nothing more than an
    // IInterface pointer and has to be given an object of the interface it was made for.
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    // There is no scoped trace at this level, so the area's name is added to the message by hand.
    // It is fatal for the same reason as in the slot test: the table is used directly below.
    ASSERT_NE(table, nullptr) << intf;
    for (const TExpected& e : rows) {
      const TConfigAccessor* a = table->Find(e.op);
      // Reports the operation alone, since the trace with the area's name is set further down,
      // after the operations without a get have been passed over.
      ASSERT_NE(a, nullptr) << e.op;
      // An accessor with no get can't be read as text and is skipped without a word. The test
      // therefore makes no statement about it; what the slot test says about its place in the
      // table still holds.
      if (!a->get) continue;
      // Joins both names, as in IWorkList.GetEOL, so one line of the trace identifies the
      // operation. It stands after the skip, as nothing before that point can fail for lack of it.
      SCOPED_TRACE(intf + "." + e.op);
      // Everything is compared as text, so one line serves all kinds: the port must answer 9999,
      // the no-keep-alive setting 1 for its default of true, and the message directory the full
      // path below the main directory. If an operation of its own has a get, its row's empty
      // default means that an empty text is expected.
      EXPECT_EQ(a->get(area.get()), DefaultText(e));
      // Reading again shows that the first read left nothing behind that changes the answer, such
      // as a stored or remembered value in another form. The added words tell the two otherwise
      // identical failures apart.
      EXPECT_EQ(a->get(area.get()), DefaultText(e)) << "a second read";
    }
  }
  // The store was empty at the start and no setter has run, so any key found here came from a
  // getter, for instance one that stores its default when the key is missing. A failure prints the
  // keys, and their section and name lead back to the operation.
  EXPECT_EQ(GlobalKeys(), std::vector<std::string>{});
  // The per-user store is looked at separately, as some settings may live there and not in the
  // global one. Without this line, a getter that wrote its default to the user's settings would go
  // unnoticed.
  EXPECT_EQ(UserKeys(), std::vector<std::string>{});
}

// Takes each accessor that has a set through the same steps: empty both stores, write the sample
// for its kind, check that exactly one key appeared in the right store under the right name, then
// read it back through the matching getter. The order matters, as the key count says something
// about this setter only because both stores were empty just before.
TEST_F(Transcription, SettersWriteExactlyTheirKey) {
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  for (const auto& [intf, rows] : kAreas) {
    // One area object serves all the setters of its interface, even though the stores are emptied
    // between them. Each setter has to write its key on an object that has already been used, not
    // just on a fresh one.
    Ref<IInterface> area = kGetArea.at(intf)(*config);
    const TConfigAccessorTable* table = FindConfigAccessors(intf);
    for (const TExpected& e : rows) {
      const TConfigAccessor* a = table->Find(e.op);
      // Ends the test at a missing operation, before the pointer is used to ask for its set.
      ASSERT_NE(a, nullptr) << e.op;
      // Accessors without a set, as one would expect of getters, have nothing to write and are
      // left out. The check stands before the clearing, so the stores aren't emptied and written
      // out for rows that don't need it.
      if (!a->set) continue;
      SCOPED_TRACE(intf + "." + e.op);
      // Clearing for each setter, and not once per area, is what makes the count of one below
      // meaningful: the key written by the previous setter would otherwise still be there. The
      // name is qualified because the using declarations at the top bring in just ConfigTest and
      // GlobalKeys.
      configtest::ClearGlobal();
      // Both stores are emptied whichever one this setter uses, since the test also demands that
      // the other store stays empty. It relies on that store holding nothing from an earlier
      // setter.
      ClearUser();
      // Worked out once and used for three things: the sample to write, the choice between the
      // memory branch and the stored one, and the text expected on reading back.
      const std::string kind = KindOf(e);
      // The value goes in as text and the accessor turns it into the setting's own type, which is
      // how one loop can drive setters that take numbers, lists, enumeration members or truth
      // values. The text must be valid for the kind, so a new kind needs a fitting sample first.
      a->set(area.get(), SampleText(kind));
      // Only the exact text "user" selects the per-user store; any other value counts as the
      // global one. The conversion to std::string makes this a comparison of characters and not of
      // addresses.
      const bool user = std::string(a->store) == "user";
      // Looks at the store this setter must not touch: the global one for a per-user setting, the
      // per-user one otherwise. A setter that wrote to both would pass the count below and be
      // caught here.
      EXPECT_EQ(user ? GlobalKeys() : UserKeys(), std::vector<std::string>{});
      // The store in which the write is expected. Read once, after the setter has run, so the
      // checks below all speak of the same list.
      const std::vector<std::string> keys = user ? UserKeys() : GlobalKeys();
      // A setting held in memory names no key, so the checks of count and name can't apply. The
      // read-back after this branch still does, and there it is the one sign that the value was
      // taken.
      if (kind == "Memory") {
        // Together with the check of the other store above, this says that setting the transient
        // flag leaves no key anywhere.
        EXPECT_EQ(keys, std::vector<std::string>{});
      } else {
        // Exactly one: none would mean that nothing was written, and two that the setter also
        // changed a neighbouring setting. It has to be fatal because keys[0] is used below and
        // would be out of range on an empty list. A failure here ends the test for the remaining
        // operations as well.
        ASSERT_EQ(keys.size(), 1u);
        // Replaces the star by the section this object really uses, HEARTBEAT for the heartbeat
        // area. An area that has a star and a setter but no entry in kOwnSections makes at()
        // throw. Writing std::string("*") makes the comparison one of text, and the two branches,
        // a string and a character pointer, meet as std::string.
        const std::string section = e.section == std::string("*") ? kOwnSections.at(intf) : e.section;
        // Upper case on both sides makes the comparison indifferent to the case a key is stored
        // in. The equals sign closes the name: for the route-to-file setting the expected
        // beginning is SERVER/ROUTE_TO_FILE=, and without the sign a write to ROUTE_TO_FILE_FOLDER
        // would pass as well. Keep this form in step with the one UserKeys builds.
        const std::string where = UpperCase(section + "/" + e.key) + "=";
        // Only the part up to the equals sign is compared. The stored form of the value may differ
        // from the sample text, as with a truth value stored as a word, so the value is judged by
        // the getter below. A key shorter than the expected beginning isn't a problem, since
        // substr from 0 simply returns what there is.
        EXPECT_EQ(keys[0].substr(0, where.size()), where);
      }
      // The getter of the same key reads it back.
      const std::string getter = "Get" + std::string(e.op).substr(3);
      // The partner must exist, have a get, and name the same section. For SetPort the name is
      // GetPort. Where the getter is listed as an operation of its own, as for the entity
      // identifier HD or the TLS port, its accessor may fail one of these conditions, and the
      // read-back is then left out without a failure. The key isn't compared, so a pair whose keys
      // differ just in case is still read back.
      if (const TConfigAccessor* g = table->Find(getter); g && g->get && g->section == std::string(a->section)) {
        // The answer must equal the sample character for character, so text to value, value to
        // store and back again may lose nothing: an HD list has to return as A^1.2^ISO~B and a set
        // of flags as 5. It is read through the same area object that did the writing.
        EXPECT_EQ(g->get(area.get()), SampleText(kind));
      }
    }
  }
}

}  // namespace
