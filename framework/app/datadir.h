#pragma once
// Where the data directory is.
#include <string>
#include <vector>

#include "framework/core/framework.h"  // GetTargetOption

// The data directory, ending in "/":
// 1. the folder of the "target=" path (a bare file name: the current folder);
// 2. with perUser, the documents folder, "/", the executable's name without
//    extension, "/" (made when missing);
// 3. else "MainDir" of the section named as the executable's file name in
//    "Redirect.ini" beside the executable, by default the executable's folder.
std::string ResolveDataDirectory(const std::vector<std::string>& args, const std::string& exePath, bool perUser);
