// The armour and the digest against GnuPG 1.4 as the peer: our armour,
// relabelled as an OpenPGP message, dearmors to the same bytes; GnuPG's
// armour, relabelled as ours, decodes to the same bytes; both digests agree.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "framework/core/strutils.h"
#include "platform/process.h"
#include "security/pgp/hash.h"
#include "security/pgp/radix.h"

namespace {

class GnuPG : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_gpg_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    // GnuPG warns about a home folder others can read.
    ASSERT_EQ(::mkdir((dir_ + "home").c_str(), 0700), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Runs gpg1 with the arguments after the common ones; its output (standard
  // output and standard error) goes to output. True when it exits with 0.
  bool Gpg(const std::vector<std::string>& args, std::string& output) {
    std::vector<std::string> all = {"--homedir", dir_ + "home", "--no-options", "--batch", "--yes", "--quiet"};
    all.insert(all.end(), args.begin(), args.end());
    const std::string log = dir_ + "gpg.log";
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    TProcessOptions options;
    options.outputFd = fd;
    TChildProcess child("gpg1", all, options);
    const bool ended = child.Wait(30000) == wrSignaled;
    ::close(fd);
    output = LoadFileToString(log);
    return ended && child.ExitCode() == 0;
  }

  std::string Path(const std::string& name) const { return dir_ + name; }

  static std::string RandomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(length, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  }

  static std::string Relabel(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }

 private:
  std::string dir_;
};

TEST_F(GnuPG, DearmorsOurArmourByteExact) {
  const std::string header = "PKI Signature: Night Nurse";
  for (const size_t length : {1u, 2u, 3u, 47u, 48u, 49u, 100000u}) {
    SCOPED_TRACE(length);
    const std::string data = RandomBytes(length, static_cast<unsigned>(length));
    std::string text;
    RadixEncode(data, header, text);
    text = Relabel(text, kRadixLabel, "PGP MESSAGE");
    text = Relabel(text, header, "Comment: " + header);
    SaveStringToFile(Path("in.asc"), text);
    std::string output;
    ASSERT_TRUE(Gpg({"--output", Path("out.bin"), "--dearmor", Path("in.asc")}, output)) << output;
    EXPECT_EQ(LoadFileToString(Path("out.bin")), data);
  }
}

TEST_F(GnuPG, ItsArmourDecodesToTheSameBytes) {
  for (const size_t length : {1u, 3u, 48u, 49u, 5000u, 100000u}) {
    SCOPED_TRACE(length);
    const std::string data = RandomBytes(length, static_cast<unsigned>(length) + 1);
    SaveStringToFile(Path("in.bin"), data);
    std::string output;
    ASSERT_TRUE(Gpg({"--emit-version", "--output", Path("out.asc"), "--enarmor", Path("in.bin")}, output)) << output;
    const std::string armour = LoadFileToString(Path("out.asc"));
    // Its "Version:" and "Comment:" headers are passed over with the rest of the header block.
    ASSERT_NE(armour.find("Version:"), std::string::npos) << armour.substr(0, 200);
    std::string decoded;
    RadixDecode(Relabel(armour, "PGP ARMORED FILE", kRadixLabel), decoded);
    EXPECT_EQ(decoded, data);
  }
}

TEST_F(GnuPG, AgreesOnSHA1) {
  const std::vector<std::string> inputs = {"", "abc", std::string("\0\xff\0", 3), RandomBytes(55, 1),
                                           RandomBytes(64, 2), RandomBytes(100000, 3)};
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    SaveStringToFile(Path("digest.bin"), inputs[i]);
    std::string output;
    ASSERT_TRUE(Gpg({"--print-md", "SHA1", Path("digest.bin")}, output)) << output;
    // "<file>: A999 3E36 ... D89D": the hexadecimal digits after the name.
    std::string hex;
    for (char c : output.substr(output.find(": ") + 2))
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(c));
    const TSHA1 sha(inputs[i]);
    std::string ours;
    for (unsigned char c : sha.DigestToString()) {
      ours += "0123456789abcdef"[c >> 4];
      ours += "0123456789abcdef"[c & 15];
    }
    EXPECT_EQ(hex, ours) << output;
  }
}

}  // namespace
