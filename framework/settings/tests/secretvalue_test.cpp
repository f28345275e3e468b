// Sealed secrets: what is stored, the key file, and text that must not open.
#include "framework/settings/secretvalue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "framework/core/base64.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

class SecretValueTest : public TempFolder {
 protected:
  std::string Dir() const { return Path(""); }
};

TEST_F(SecretValueTest, SealsUnderAPrivateKeyMadeOnFirstUse) {
  const std::string sealed = SecretValue::Seal(Dir(), "pass word");
  EXPECT_TRUE(SecretValue::IsSealed(sealed));
  EXPECT_EQ(sealed.find("pass"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(Path("secret.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(SecretValue::Open(Dir(), sealed), "pass word");
  EXPECT_NE(SecretValue::Seal(Dir(), "pass word"), sealed) << "a fresh nonce each time";
  EXPECT_EQ(SecretValue::Open(Dir(), SecretValue::Seal(Dir(), "")), "");
}

TEST_F(SecretValueTest, UnmarkedTextOpensAsItIs) {
  for (const char* text : {"", "JQW", "{zudaz-secret", "plain {zudaz-secret-1}"})
    EXPECT_EQ(SecretValue::Open(Dir(), text), text);
}

TEST_F(SecretValueTest, ChangedOrForeignTextDoesNotOpen) {
  const std::string sealed = SecretValue::Seal(Dir(), "secret");
  std::string raw = Base64DecodeStrict(sealed.substr(16));
  raw[14] ^= 1;
  const std::string changed = "{zudaz-secret-1}" + Base64Encode(raw);
  const std::string cases[] = {changed, "{zudaz-secret-1}", "{zudaz-secret-1}not base64!", "{zudaz-secret-1}AAAA",
                               sealed.substr(0, sealed.size() - 4)};
  for (const std::string& text : cases) EXPECT_ANY_THROW(SecretValue::Open(Dir(), text)) << text;
  std::filesystem::create_directories(Path("other"));
  EXPECT_ANY_THROW(SecretValue::Open(Path("other") + "/", sealed)) << "another directory's key";
}

TEST_F(SecretValueTest, AKeyFileOthersMayReadIsRefused) {
  SecretValue::Seal(Dir(), "x");
  ::chmod(Path("secret.key").c_str(), 0644);
  EXPECT_ANY_THROW(SecretValue::Seal(Dir(), "x"));
  ::chmod(Path("secret.key").c_str(), 0600);
  std::ofstream(Path("secret.key"), std::ios::trunc) << "short";
  EXPECT_ANY_THROW(SecretValue::Seal(Dir(), "x"));
}

}  // namespace
