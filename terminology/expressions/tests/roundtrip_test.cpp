// An expression printed without terms parses back to itself: the text of
// the second parse equals the first.
// Role groups that start with the same attribute, and ungrouped attributes
// of one name, are ordinary in post-coordinated SNOMED CT (a procedure on
// two sites, a finding with two associated morphologies).
#include <gtest/gtest.h>

#include <string>

#include "terminology/expressions/snomedctparser.h"
#include "terminology/expressions/snomedexpression.h"

namespace {

TEST(SnomedExpressionText, PrintedTextParsesBackToTheSameExpression) {
  const char* const cases[] = {
      // two role groups with the same first attribute
      "71388002:{405813007=15497006}{405813007=31435000}",
      // three of them, and a second attribute in one
      "71388002:{405813007=15497006}{405813007=31435000,260686004=129304002}{405813007=76752008}",
      // two ungrouped attributes of one name
      "64572001:116676008=72704001,116676008=55641003",
      // the same inside a nested value
      "64572001:363698007=(80891009:272741003=7771000,272741003=24028007)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Ref<IebSnomedUtterance> first = ParseSnomedExpression(text, "");
    const std::string printed = first->AsText(false);
    Ref<IebSnomedUtterance> second = ParseSnomedExpression(printed, "");
    // Equality of expressions compares these texts: a changed order makes
    // an expression unequal to its own stored copy.
    EXPECT_EQ(second->AsText(false), printed);
  }
}

}  // namespace
