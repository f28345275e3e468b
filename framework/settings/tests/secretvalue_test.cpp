// Sealed secrets: what is stored, the key file, and text that must not open.
#include "framework/settings/secretvalue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/base64.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

class SecretValueTest : public TempFolder {
 protected:
  // The folder handed to Seal and Open; the key file appears in it as secret.key.
  std::string Dir() const { return Path(""); }
};

TEST_F(SecretValueTest, SealsUnderAPrivateKeyMadeOnFirstUse) {
  const std::string sealed = SecretValue::Seal(Dir(), "pass word");
  EXPECT_TRUE(SecretValue::IsSealed(sealed));
  EXPECT_EQ(sealed.find("pass"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(Path("secret.key").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(SecretValue::Open(Dir(), sealed), "pass word");
  // Sealing the same text twice gives two different results, so sealed texts cannot be compared to
  // find out whether their secrets are equal.
  EXPECT_NE(SecretValue::Seal(Dir(), "pass word"), sealed) << "a fresh nonce each time";
  EXPECT_EQ(SecretValue::Open(Dir(), SecretValue::Seal(Dir(), "")), "");
}

// Only text that starts with the whole marker counts as sealed. A marker cut short, or one further
// on in the text, is plain text and comes back unchanged.
TEST_F(SecretValueTest, UnmarkedTextOpensAsItIs) {
  for (const char* text : {"", "JQW", "{zudaz-secret", "plain {zudaz-secret-1}"})
    EXPECT_EQ(SecretValue::Open(Dir(), text), text);
}

// Once text carries the marker, Open must throw if it cannot open it, rather than hand back the
// text itself or a wrong secret.
TEST_F(SecretValueTest, ChangedOrForeignTextDoesNotOpen) {
  const std::string sealed = SecretValue::Seal(Dir(), "secret");
  // The marker "{zudaz-secret-1}" is 16 characters long, and what follows it is Base64.
  std::string raw = Base64DecodeStrict(sealed.substr(16));
  // Flips a single bit. The result is encoded again below, so it is valid Base64 and must be
  // refused for its content, not by the decoder.
  raw[14] ^= 1;
  const std::string changed = "{zudaz-secret-1}" + Base64Encode(raw);
  // The last case drops four characters, one whole Base64 group, so the rest still decodes and
  // only the missing end can give it away.
  const std::string cases[] = {changed, "{zudaz-secret-1}", "{zudaz-secret-1}not base64!", "{zudaz-secret-1}AAAA",
                               sealed.substr(0, sealed.size() - 4)};
  for (const std::string& text : cases) EXPECT_ANY_THROW(SecretValue::Open(Dir(), text)) << text;
  // Nothing was sealed in this folder, so it does not hold the key that the text was sealed under.
  std::filesystem::create_directories(Path("other"));
  EXPECT_ANY_THROW(SecretValue::Open(Path("other") + "/", sealed)) << "another directory's key";
}

// A key file that fails a check makes Seal throw. Putting a new key in its place would leave
// everything sealed under the old one impossible to open.
TEST_F(SecretValueTest, AKeyFileOthersMayReadIsRefused) {
  SecretValue::Seal(Dir(), "x");
  ::chmod(Path("secret.key").c_str(), 0644);
  EXPECT_ANY_THROW(SecretValue::Seal(Dir(), "x"));
  ::chmod(Path("secret.key").c_str(), 0600);
  // The mode is back at 0600 and truncating keeps it, so the length, 5 bytes in place of 32, is
  // what is refused here.
  std::ofstream(Path("secret.key"), std::ios::trunc) << "short";
  EXPECT_ANY_THROW(SecretValue::Seal(Dir(), "x"));
}

// Threads that all find no key make it at once: every seal succeeds and
// opens under the one key the folder ends with. Twenty fresh folders, so
// that the race is met.
TEST_F(SecretValueTest, ThreadsSealingTheFirstSecretAtOnceAllSucceed) {
  constexpr int kRounds = 20, kThreads = 8;
  int failures = 0;
  std::string firstFailure;
  for (int round = 0; round < kRounds; ++round) {
    const std::string dir = Path("round" + std::to_string(round)) + "/";
    std::filesystem::create_directories(dir);
    // A starting gate: each thread adds itself and waits until all eight have arrived, so that
    // their first calls to Seal fall close together.
    std::atomic<int> ready{0};
    // One slot per thread, written by that thread alone and read after the joins, so no lock is
    // needed.
    std::vector<std::string> sealed(kThreads), errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        ++ready;
        while (ready.load() < kThreads) std::this_thread::yield();
        try {
          sealed[t] = SecretValue::Seal(dir, "pw" + std::to_string(t));
        } catch (const std::exception& e) {
          errors[t] = e.what();
        }
      });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
      // A thread that failed has no sealed text to open, so it is counted and skipped. Only the
      // first message is kept for the report.
      if (!errors[t].empty()) {
        if (failures++ == 0) firstFailure = errors[t];
        continue;
      }
      EXPECT_EQ(SecretValue::Open(dir, sealed[t]), "pw" + std::to_string(t));
    }
  }
  EXPECT_EQ(failures, 0) << "first failure: " << firstFailure;
}

// Part files a killed run left behind, under any name a maker could once
// choose, do not stop the first secret of a later run.
TEST_F(SecretValueTest, APartFileLeftByAKilledRunDoesNotBlockTheKey) {
  // One name carries this process's own id, since a later run can be given the id of a killed one;
  // the other carries no id at all.
  for (const std::string& left : {"secret.key." + std::to_string(::getpid()) + ".part", std::string("secret.key.part")})
    std::ofstream(Path(left)) << "half";
  std::string error, sealed;
  // Caught so that the check below reports the message, and stops the test before Open is tried on
  // a text that was never sealed.
  try {
    sealed = SecretValue::Seal(Dir(), "pw");
  } catch (const std::exception& e) {
    error = e.what();
  }
  ASSERT_EQ(error, "");
  EXPECT_EQ(SecretValue::Open(Dir(), sealed), "pw");
}

}  // namespace
