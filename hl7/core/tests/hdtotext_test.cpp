// The HL7 text of a hierarchic designator.
#include <gtest/gtest.h>

#include "hl7/message/hl7message.h"
#include "hl7/typed/hl7types.h"

namespace {

TEST(HDToText, PartsJoinedAndEscaped) {
  struct TCase {
    const char* ns;
    const char* uid;
    const char* type;
    const char* text;
  };
  // Empty parts at the end lose their separators, those before a filled part keep them. Delimiters
  // inside a part are escaped, so a^b stays one part.
  const TCase cases[] = {
      {"LAB", "1.2.3", "ISO", "LAB^1.2.3^ISO"},
      {"LAB", "", "", "LAB"},
      {"", "", "L", "^^L"},
      {"a^b", "c&d", "", "a\\S\\b^c\\T\\d"},
      {"", "", "", ""},
  };
  // One designator serves all rows, so each row sets all three parts to overwrite the previous
  // ones.
  Ref<THL7_Message> m(new THL7_Message);
  Ref<IHL7HD> hd = m->GetDefaultHD();
  for (const TCase& c : cases) {
    hd->SetNameSpaceID(c.ns);
    hd->SetUniversalID(c.uid);
    hd->SetUniversalIDType(c.type);
    EXPECT_EQ(HDToText(hd.get()), c.text) << c.ns << "|" << c.uid << "|" << c.type;
  }
  EXPECT_EQ(HDToText(nullptr), "");
}

}  // namespace
