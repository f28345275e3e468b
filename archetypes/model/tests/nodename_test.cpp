/*
 * Checks the key text that dADL node names give back: plain keys lose outer blanks and quotes,
 * list keys are joined with a comma and a blank, and real keys become short number text.
 */
#include "archetypes/model/nodename.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace {

TEST(NodeName, PlainKeysAreUnquoted) {
  const std::pair<const char*, const char*> rows[] = {
      {"at0001", "at0001"}, {"  \"at0001\" ", "at0001"}, {"'en'", "en"}, {"\"a\\\"b\"", "a\"b"}, {"", ""},
  };
  for (const auto& [in, out] : rows) {
    TdADLNodeName name("items", in, kNodeNamePlain);
    EXPECT_EQ(name.GetKey(), out) << in;
    // The setter must clean its input as the constructor does. For a"b it receives the text with
    // an unescaped inner quote, and only the outer pair is removed.
    name.SetKey(std::string(" \"") + out + "\"");
    EXPECT_EQ(name.GetKey(), out) << in;
  }
  TdADLNodeName read("term", "x", kNodeNameReadPlain);
  EXPECT_EQ(read.Name(), "term");
  EXPECT_EQ(read.Type(), kNodeNameReadPlain);
}

TEST(NodeName, ListAndNumberKeys) {
  TdADLNodenameStringList strings("codes", {"a", "b c", "d"});
  EXPECT_EQ(strings.GetKey(), "a, b c, d");
  EXPECT_EQ(strings.Type(), kNodeNameStringList);
  EXPECT_EQ(TdADLNodenameStringList("codes", {}).GetKey(), "");

  auto integers = std::make_unique<TIntegerList>();
  integers->Add(1);
  integers->Add(-20);
  integers->Add(300);
  TdADLNodeNameIntegerList list("n", std::move(integers));
  EXPECT_EQ(list.GetKey(), "1, -20, 300");
  EXPECT_EQ(list.Type(), kNodeNameIntegerList);

  // Whatever the decimal separator of the settings, real keys use ".".
  const char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  const std::pair<long double, const char*> reals[] = {{2.5L, "2.5"}, {-0.125L, "-0.125"}, {3.0L, "3"}, {1e30L, "1e+30"}};
  // Whole numbers carry no decimals in a key, so 3.0 gives "3", unlike a TExtendedList match,
  // which writes 2.0.
  for (const auto& [value, text] : reals) {
    TdADLNodeNameExtended real("x", value);
    EXPECT_EQ(real.GetKey(), text);
    EXPECT_EQ(real.Type(), kNodeNameExtended);
  }
  // Put back because the setting is process-wide and would affect tests that run later.
  FormatSettings().DecimalSeparator = saved;
}

}  // namespace
