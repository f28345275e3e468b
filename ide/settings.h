#pragma once
// The IDE's own settings: six values in "tarvik.ini", section "Tarvik",
// beside the executable (apart from the framework's settings store).
//
//   TIdeSettings s = ReadIdeSettings(IdeSettingsFileName(ExecutableDir()), ExecutableDir());
//   s.SearchPath = AppendToSearchPath(s.SearchPath, "/models");
//   WriteIdeSettings(IdeSettingsFileName(ExecutableDir()), s);
//
// Two programs beside one executable share the file: a window writes only
// what it changed (WriteChangedIdeSettings).
#include <string>

inline constexpr const char* kIdeSettingsSection = "Tarvik";

struct TIdeSettings {
  std::string SearchPath;
  std::string DefaultModelName;
  std::string RemotePID;
  std::string RemoteHost;
  std::string VMRRootDir;
  std::string TemplateFile;
};

// "<folder>tarvik.ini"; folder ends with a path delimiter or is given one.
std::string IdeSettingsFileName(const std::string& folder);

// The values used when the file has none, for an executable in folder: the
// folder itself (quoted, without its trailing delimiter) as the search path,
// "None", "8", the loopback host at port 2511, "<folder>nhin" and
// "<folder>ZudazTemplates.xml".
TIdeSettings DefaultIdeSettings(const std::string& folder);

// The settings in reading order, each with its default; a missing file
// reads as empty and is not created.
TIdeSettings ReadIdeSettings(const std::string& fileName, const std::string& folder);

// Writes the six keys in writing order into the file's section (other
// sections and keys stay) and replaces the file atomically; a file that
// cannot be written raises the file error and stays as it was.
void WriteIdeSettings(const std::string& fileName, const TIdeSettings& settings);

// Writes the keys whose values differ between before (what this program
// read or wrote last) and now into the file as it is at this moment, so a
// key another program wrote since stays as that program left it. Writes
// nothing, and touches no file, when no value differs; answers whether it
// wrote. A file that cannot be written raises as WriteIdeSettings does.
bool WriteChangedIdeSettings(const std::string& fileName, const TIdeSettings& before, const TIdeSettings& now);

// The compile contexts' default model for a setting: none while the
// setting is "None" or empty (the setting itself keeps its text).
std::string DefaultModelOfSetting(const std::string& defaultModelName);
