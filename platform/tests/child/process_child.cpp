// A program the process tests start: the first argument names what it does.
//   args ARG...   each argument on a line of its own, between [ ]
//   echo          standard input to standard output, then "end" to standard error
//   exit CODE     ends with CODE without reading its input
//   sleep MS      sleeps, then ends with 0
//   pwd           the working folder
//   fds           the open descriptors above 2, one a line
//   abort         ends by SIGABRT
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    return 0;
  }
  if (mode == "echo") {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) std::fwrite(buf, 1, n, stdout);
    std::fflush(stdout);
    std::fputs("end", stderr);
    return 0;
  }
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "pwd") {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return 101;
    std::printf("%s\n", buf);
    return 0;
  }
  if (mode == "fds") {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return 102;
    const int own = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      const int fd = std::atoi(e->d_name);
      if (e->d_name[0] != '.' && fd > 2 && fd != own) std::printf("%d\n", fd);
    }
    ::closedir(d);
    return 0;
  }
  if (mode == "abort") std::abort();
  return 100;
}
