#pragma once
// The thread-pool job that builds the local SNOMED database from the
// "*.rdt" files of a folder, so the window that starts it stays usable.
// The database runs one build at a time; the job's failure (for instance
// "Database already being built") is logged by the pool.
//
//   ThreadPoolAddJob(Ref<IMclThreadHandler>(new TebSnomedLiteBuilder(folder)));
#include <string>

#include "framework/threads/mclsync.h"

class TebSnomedLiteBuilder : public TMclThreadHandler {
 public:
  explicit TebSnomedLiteBuilder(std::string folder) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }
  void Execute(TThread& thread) override;

 private:
  std::string folder_;
};
