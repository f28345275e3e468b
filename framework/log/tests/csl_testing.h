#pragma once
// What the log tests share: a decoder of ".csl" files written from the
// record layout on its own (not from the writer's code), a per-test folder,
// an in-memory global storage with a store around it that counts its
// brackets, and a framework that answers that store and a data directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/settings/tests/fakeframework.h"
#include "framework/settings/tests/memorystorage.h"
#include "platform/sysutils.h"

namespace csltest {

struct TRecord {
  int32_t Type = 0;
  int32_t Time = 0;
  int32_t Date = 0;
  int32_t Bias = 0;
  uint32_t ProcessId = 0;
  uint32_t ThreadId = 0;
  std::string Reserved;
  std::string Computer;
  std::string Application;
  std::string Category;
  uint32_t Colour = 0;
  std::string DetailKind;
  std::string Message;
  std::string Detail;
  size_t Size = 0;
};

inline uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// A zero-terminated field of width bytes: the text, and every byte after it zero.
inline std::string Field(const std::string& b, size_t at, size_t width) {
  const std::string raw = b.substr(at, width);
  const size_t end = raw.find('\0');
  EXPECT_NE(end, std::string::npos) << "field at " << at << " not terminated";
  for (size_t i = end; i < raw.size(); ++i) EXPECT_EQ(raw[i], '\0') << "field at " << at << " not zero-filled";
  return raw.substr(0, end);
}

// Every record of bytes; a trailing partial record fails the test.
inline std::vector<TRecord> Decode(const std::string& bytes) {
  std::vector<TRecord> out;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 218) {
      ADD_FAILURE() << "partial record at " << at;
      break;
    }
    const std::string h = bytes.substr(at, 217);
    TRecord r;
    r.Type = static_cast<int32_t>(Le32(h, 0));
    r.Time = static_cast<int32_t>(Le32(h, 4));
    r.Date = static_cast<int32_t>(Le32(h, 8));
    r.Bias = static_cast<int32_t>(Le32(h, 12));
    const size_t m = Le32(h, 16);
    const size_t d = Le32(h, 20);
    r.ProcessId = Le32(h, 24);
    r.ThreadId = Le32(h, 28);
    r.Reserved = Field(h, 32, 42);
    r.Computer = Field(h, 74, 16);
    r.Application = Field(h, 90, 41);
    r.Category = Field(h, 131, 41);
    r.Colour = Le32(h, 172);
    r.DetailKind = Field(h, 176, 41);
    if (bytes.size() - at < 218 + m + d) {
      ADD_FAILURE() << "record at " << at << " runs past the end";
      break;
    }
    r.Message = bytes.substr(at + 217, m);
    r.Detail = bytes.substr(at + 217 + m, d);
    EXPECT_EQ(bytes[at + 217 + m + d], '\0') << "record at " << at << " lacks its zero byte";
    r.Size = 218 + m + d;
    at += r.Size;
    out.push_back(r);
  }
  return out;
}

inline std::string ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<TRecord> DecodeFile(const std::string& fileName) { return Decode(ReadAll(fileName)); }

// A fresh folder for one test, removed afterwards; Path() ends in "/".
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = testing::TempDir() + "csl_XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = IncludeTrailingPathDelimiter(pattern);
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

using testing_settings::TMemoryStorage;

// The store: its global storage, and its brackets counted and checked.
class TFakeStore : public Implements<TebInterfacedObject, IebStore> {
 public:
  Ref<TMemoryStorage> global{new TMemoryStorage};
  int openReads = 0, openWrites = 0, reads = 0, writes = 0;
  // Accesses of the storage made while no bracket was open.
  int unbracketed = 0;

  void SetScope(uint8_t) override {}
  uint8_t GetScope() override { return 1; }
  Ref<IebFormStorage> GetFormStorage() override { return {}; }
  std::string GetGlobalFileName() override { return ""; }
  std::string GetUserFileName() override { return ""; }
  Ref<iebUserStorage> GetUserStorage() override { return {}; }
  Ref<IebGlobalStorage> GetGlobalStorage() override {
    if (openReads + openWrites == 0) ++unbracketed;
    return Ref<IebGlobalStorage>(global.get());
  }
  Ref<IebCounterStorage> GetCounterStorage() override { return {}; }
  void BeginRead() override {
    ++openReads;
    ++reads;
  }
  void EndRead() override { --openReads; }
  void BeginWrite() override {
    ++openWrites;
    ++writes;
  }
  void EndWrite() override { --openWrites; }
  void Reset() override {}
};

using testing_settings::TFakeFramework;

// Runs the default framework as the fake for the test's life.
class TFrameworkScope {
 public:
  TFrameworkScope(Ref<IebStore> store, const std::string& mainDir) {
    SetDefaultFrameworkFactory([store, mainDir] { return Ref<IFramework>(new TFakeFramework(store, mainDir)); });
    StartDefaultFramework();
  }
  ~TFrameworkScope() {
    StopDefaultFramework();
    ReleaseDefaultFramework();
    SetDefaultFrameworkFactory(nullptr);
  }
};

}  // namespace csltest
