#pragma once
// The one file of a message queued for the offline server: a first line
// naming the format ("ZUDAZ OUT_QUEUE 1"), the server or group name on the
// second, then the text as it was sent.
#include <string>

std::string OfflineFileText(const std::string& server, const std::string& text);
// Reads what OfflineFileText wrote; false for anything else (no header, an
// empty name, a name with CR, no line end after the name).
bool ReadOfflineFile(const std::string& file, std::string& server, std::string& text);
