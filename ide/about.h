#pragma once
// The about box's texts and where its links lead; the remote-assistance
// tool is started from the data directory when it is there, else its
// download page opens.
#include <string>

inline constexpr const char* kAboutDescription = "Quendrix Lumora (Tarvik)";
inline constexpr const char* kMakerWebsite = "https://www.quendrix.invalid/";
inline constexpr const char* kSupportMail = "mailto:support@quendrix.invalid";
inline constexpr const char* kSupportPhone = "Support: +1 555 0100";
inline constexpr const char* kAssistanceTool = "QuendrixAssist";
inline constexpr const char* kAssistanceDownload = "https://www.quendrix.invalid/download/QuendrixAssist";

// The window caption: the build description, else "About[<title>]".
std::string AboutCaption(const std::string& buildDescription, const std::string& applicationTitle);
// TModuleVersion's text of the running executable.
std::string AboutVersionText();

// What the remote-assistance link does for a data directory.
struct TAssistanceLaunch {
  bool StartTool = false;  // true: start Target in its folder; false: open Target as a document
  std::string Target;
};
TAssistanceLaunch AssistanceLaunch(const std::string& mainDir);
