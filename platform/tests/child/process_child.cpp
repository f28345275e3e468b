// A program the process tests start: the first argument names what it does.
//   args ARG...   each argument on a line of its own, between [ ]
//   echo          standard input to standard output, then "end" to standard error
//   exit CODE     ends with CODE without reading its input
//   sleep MS      sleeps, then ends with 0
//   pwd           the working folder
//   fds           the open descriptors above 2, one a line
//   abort         ends by SIGABRT
//   stdin         "pipe" when standard input is a pipe, else "other"
//   unlinkout     removes the file its standard output goes to, ends with 5
#include <dirent.h>
#include <sys/stat.h>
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
  if (mode == "stdin") {
    struct stat st;
    std::printf("%s\n", ::fstat(0, &st) == 0 && S_ISFIFO(st.st_mode) ? "pipe" : "other");
    return 0;
  }
  if (mode == "unlinkout") {
    char target[4096];
    const ssize_t n = ::readlink("/proc/self/fd/1", target, sizeof target - 1);
    if (n <= 0) return 103;
    target[n] = '\0';
    return ::unlink(target) == 0 ? 5 : 104;
  }
  return 100;
}
