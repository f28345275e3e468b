// The main of a benchmark that runs over a started framework: a data
// directory made for the run (removed at the end), the platform's and the
// framework's registrations, then the caller's, in dependency order.
//   int main(int argc, char** argv) {
//     return RunBenchmarksInFramework(argc, argv, "bench_config", [] { RegisterConfig(); });
//   }
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/register.h"
#include "platform/register.h"

// beforeStop runs after the benchmarks, while the framework still runs;
// reporter, when given, takes the runs in place of the console's.
inline int RunBenchmarksInFramework(int argc, char** argv, const std::string& name,
                                    const std::function<void()>& registerLibraries,
                                    const std::function<void()>& beforeStop = {},
                                    benchmark::BenchmarkReporter* reporter = nullptr) {
  std::string dir = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
  if (!::mkdtemp(dir.data())) return 1;
  dir += "/";
  RegisterPlatform();
  RegisterFrameworkLibraries();
  SetDefaultFrameworkFactory([dir] {
    return Ref<IFramework>(
        new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{"target=" + dir + "zudaz.ini"}, dir + "bench"));
  });
  registerLibraries();
  StartDefaultFramework();
  benchmark::Initialize(&argc, argv);
  if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
  else benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeStop) beforeStop();
  StopDefaultFramework();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
