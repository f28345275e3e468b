// The scan folders (the store, the scanner's own ini file, then folders
// under the main directory) and the scanned report kind's logged fallback.
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "config/gen/scanning.h"
#include "framework/core/ieblog.h"
#include "framework/settings/safeini.h"

namespace {

const char* const kScan = "SCAN_SECTION";
const char* const kTwain = "TWAIN";

// In the framework's main directory, never the current folder, where a
// planted file could redirect scans and writes.
std::string TwainIniName(const std::string& mainDir) { return mainDir + "ZV_Twain"; }

}  // namespace

// The store's folder, else the scanner's, else `fallback` under the main
// directory, made when missing (a folder that cannot be made is still the
// answer: the scanner reports it when it writes there).
static std::string ScanFolder(const std::string& stored, const std::string& mainDir, const char* twainKey,
                              const char* fallback) {
  if (!stored.empty()) return stored;
  TSafeMemIniFile ini(TwainIniName(mainDir));
  std::string folder = ini.ReadString(kTwain, twainKey, "");
  if (!folder.empty()) return folder;
  folder = mainDir + fallback;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::string TScanReportsConfig::GetScanSavePath() {
  TConfigReadGuard guard;
  return ScanFolder(Storage(TConfigStore::Global)->ReadString(kScan, "SCAN_SAVE_PATH", ""), MainDir(), "IN DIRECTORY",
                    "SCAN/");
}

std::string TScanReportsConfig::GetScanArchivePath() {
  TConfigReadGuard guard;
  return ScanFolder(Storage(TConfigStore::Global)->ReadString(kScan, "SCAN_ARCHIVE_PATH", ""), MainDir(),
                    "ARCHIVE DIRECTORY", "SCAN/OLD/");
}

static void WriteScanFolder(IebStorage& global, const std::string& mainDir, const char* key, const char* twainKey,
                            const std::string& value) {
  global.WriteString(kScan, key, value);
  TSafeMemIniFile ini(TwainIniName(mainDir));
  ini.WriteString(kTwain, twainKey, value);
  ini.UpdateFile();
}

void TScanReportsConfig::SetScanSavePath(const std::string& value) {
  TConfigWriteGuard guard(Framework().get());
  WriteScanFolder(*Storage(TConfigStore::Global), MainDir(), "SCAN_SAVE_PATH", "IN DIRECTORY", value);
  guard.Commit();
}

void TScanReportsConfig::SetScanArchivePath(const std::string& value) {
  TConfigWriteGuard guard(Framework().get());
  WriteScanFolder(*Storage(TConfigStore::Global), MainDir(), "SCAN_ARCHIVE_PATH", "ARCHIVE DIRECTORY", value);
  guard.Commit();
}

// Never fails: what the store raises is logged and answers the default kind.
TScanReportType TScanReportsConfig::GetScanReportType() {
  try {
    TConfigReadGuard guard;
    const std::string text =
        Storage(TConfigStore::Global)
            ->ReadString(kScan, "SCAN_REPORT_TYPES", TScanReportTypeName(TScanReportType::srtImagesLink));
    return TScanReportTypeFromName(text, TScanReportType::srtImagesLink);
  } catch (const std::exception& e) {
    if (Ref<IebLog> log = Framework()->GetLog()) log->LogException(&e, "TScanReportsConfig.GetScanReportType");
    return TScanReportType::srtImagesLink;
  }
}
