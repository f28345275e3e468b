#pragma once
// Where the data directory is, and the "target=" option that names the
// global settings file inside it.
#include <string>
#include <vector>

// Walks args from the first: one leading "-" or "/" is dropped, and the first
// argument that begins with "target=" or "t=" (in any case) gives the text
// after its first "=", trimmed and as typed. False when there is none.
bool GetTargetOption(const std::vector<std::string>& args, std::string& path);
// The same over the process's command line.
bool GetTargetOption(std::string& path);

// The data directory, ending in "/":
// 1. the folder of the "target=" path (a bare file name: the current folder);
// 2. with perUser, the documents folder, "/", the executable's name without
//    extension, "/" (made when missing);
// 3. else "MainDir" of the section named as the executable's file name in
//    "Redirect.ini" beside the executable, by default the executable's folder.
std::string ResolveDataDirectory(const std::vector<std::string>& args, const std::string& exePath, bool perUser);
