#pragma once
// The running process: its executable and its threads.
#include <cstdint>
#include <string>

// The kernel's id of the calling thread (never 0).
uint32_t GetCurrentThreadId();
// The id of the thread that started the process.
uint32_t MainThreadId();

// Full path of the running executable ("/opt/zudaz/bin/zudaz_ide").
const std::string& ExecutableFileName();
// Its file name without folder ("zudaz_ide").
std::string ExecutableName();
// Its folder with a trailing "/".
std::string ExecutableDir();

// The application's title, shown in captions and version texts; the
// executable's name until the program sets one.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);
