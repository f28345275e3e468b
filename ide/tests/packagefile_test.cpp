/*
 * Checks that a package name joins with its suffix unchanged, and that a refused name raises an
 * exception quoting it.
 */
#include "ide/packagefile.h"

#include <gtest/gtest.h>

#include "platform/sysutils.h"

namespace {

TEST(PackageFileName, OnlyOneFileNameComponentIsTaken) {
  EXPECT_EQ(PackageFileName("Lab", ".zudaz_model"), "Lab.zudaz_model");
  EXPECT_EQ(PackageFileName("lab results..v2", "Intf.pas"), "lab results..v2Intf.pas");
  // The explicit length 3 keeps the embedded NUL, at which a plain literal would end.
  const std::string refused[] = {"", ".", "..", "../Lab", "a/b", "a\\b", std::string("a\0b", 3), "a\nb", "\x7f"};
  for (const std::string& name : refused) {
    try {
      PackageFileName(name, ".json");
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "package name unfit for a file name: " + name);
    }
  }
}

}  // namespace
