#pragma once
// Unique file names in a folder: "<8-digit sequence>-<process id><suffix>".
// The file is made (empty, mode 0600, never through a link) before its path
// is handed out, so nobody can plant a file or link at the name between
// the test and the use.
//   std::string path = GetUniqueTempFileName(".hl7");  // then write to path
#include <string>

// Raises EInOutError when the folder refuses new files.
std::string MakeUniqueFileName(const std::string& folder, const std::string& suffix);
// $TMPDIR, else "/tmp", cut at its first NUL character.
std::string GetTempFolder();
std::string GetUniqueTempFileName(const std::string& suffix);
