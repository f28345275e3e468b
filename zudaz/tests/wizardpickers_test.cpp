/*
 * Checks that each picker passes on the answer of the installed selector, and that the caller's
 * texts are emptied first, with or without one. The selectors are global state, so each test
 * starts and ends with an empty one.
 */
#include "zudaz/wizardpickers.h"

#include <gtest/gtest.h>

namespace {

TEST(WizardPickers, LoincPickerThroughTheInstalledHookOnly) {
  std::string code = "stale", second = "stale", sixth = "stale";
  SetLOINCCodeSelector({});
  EXPECT_FALSE(SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(code + second + sixth, "");

  int calls = 0;
  SetLOINCCodeSelector([&](std::string& c, std::string& s2, std::string& s6) {
    ++calls;
    EXPECT_EQ(c + s2 + s6, "");  // the picker starts from empty texts
    c = "2345-7";
    s2 = "Glucose";
    s6 = "mg/dL";
    return true;
  });
  code = second = sixth = "stale";
  EXPECT_TRUE(SelectLOINCCode(code, second, sixth));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(code, "2345-7");
  EXPECT_EQ(second, "Glucose");
  EXPECT_EQ(sixth, "mg/dL");
  // The selector refers to the local calls, so it must not stay installed after this test.
  SetLOINCCodeSelector({});
}

TEST(WizardPickers, SnomedPickerThroughTheInstalledHookOnly) {
  std::string code = "stale";
  SetSnomedConceptSelector({});
  EXPECT_FALSE(SelectSnomedConcept(code));
  EXPECT_EQ(code, "");

  SetSnomedConceptSelector([](std::string& c) {
    EXPECT_EQ(c, "");
    c = "22298006";
    return true;
  });
  code = "stale";
  EXPECT_TRUE(SelectSnomedConcept(code));
  EXPECT_EQ(code, "22298006");
  // A declined pick must not leave the 22298006 of the previous pick in code.
  SetSnomedConceptSelector([](std::string&) { return false; });
  EXPECT_FALSE(SelectSnomedConcept(code));
  EXPECT_EQ(code, "");
  SetSnomedConceptSelector({});
}

}  // namespace
