#pragma once
// The about box's launchers. Programs start from an argument list, never
// through a shell; documents, folders and addresses open in the user's
// chosen program.
#include <string>
#include <vector>

// Starts the program (a relative path names the file from the current
// folder, ResolveProgramPath) with its folder as working folder and does
// not wait for it; EProcessError when it cannot be started.
void StartProgramInItsFolder(const std::string& programPath, const std::vector<std::string>& arguments = {});
// Opens target in the desktop's program for it and returns at once
// (OpenDocument); a failure the opener reports later is told in a box on the
// main thread that names target. EProcessError, naming target, when the
// opener cannot be started.
void ShellOpenDocument(const std::string& target);
// The remote-assistance tool from the data directory, else its download
// address (AssistanceLaunch).
void RunRemoteAssistance(const std::string& mainDir);
