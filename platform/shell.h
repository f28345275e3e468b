#pragma once
// The shell's special folders.
#include <string>

// The user's documents folder without a trailing "/": XDG_DOCUMENTS_DIR of
// user-dirs.dirs (in $XDG_CONFIG_HOME, else $HOME/.config) with $HOME
// expanded; else $HOME/Documents when that folder exists; else "".
std::string GetMyDocumentsFolder();
// The same rule for a given home and configuration folder (an empty
// configHome means home + "/.config").
std::string DocumentsFolderOf(const std::string& home, const std::string& configHome);
