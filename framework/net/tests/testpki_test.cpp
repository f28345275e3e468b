// The tests' kept keys: the same key on every call, and a key file that
// cannot be used stops the test at once, naming the file.
#include "framework/net/tests/testpki.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/tests/tempfolder.h"

namespace {

std::string RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(TestKeys, AKeptKeyIsTheSameOnEveryCallAndOneThatCannotBeUsedRaisesWithItsPath) {
  testing_files::TTempFolder folder("testkeys_");
  const tsltest::KeyPtr first = tsltest::TestKey("ec", 0, folder.Dir());
  const tsltest::KeyPtr again = tsltest::TestKey("ec", 0, folder.Dir());
  ASSERT_TRUE(first && again);
  EXPECT_EQ(EVP_PKEY_eq(first.get(), again.get()), 1);

  std::ofstream(folder.Path() + "ec-1.pem") << "not a key\n";
  EXPECT_EQ(RaisedBy([&] { tsltest::TestKey("ec", 1, folder.Dir()); }),
            "the test key " + folder.Path() + "ec-1.pem holds no private key");
  const std::string gone = folder.Path() + "missing";
  EXPECT_EQ(RaisedBy([&] { tsltest::TestKey("ec", 2, gone); }),
            "cannot keep the test key in " + gone + "/ec-2.pem");
}

}  // namespace
