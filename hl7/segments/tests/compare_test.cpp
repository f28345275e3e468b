// The sort comparisons of typed values and the exact HD equality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/defaultvalues.h"
#include "hl7/typed/hl7compare.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"

namespace {

using namespace hl7_values;

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct TCase {
  const char* a;
  const char* b;
  int sign;  // of compare(a, b) ascending
};

// Each case ascending and descending, over two values in their own messages.
template <class T, class I>
void CheckCompare(int (*compare)(I*, I*, bool), const std::vector<TCase>& cases) {
  for (const TCase& tc : cases) {
    SCOPED_TRACE(std::string(tc.a) + " | " + tc.b);
    auto am = Message(tc.a), bm = Message(tc.b);
    auto a = Hold<T>(am), b = Hold<T>(bm);
    I* x = static_cast<I*>(&a->value);
    I* y = static_cast<I*>(&b->value);
    EXPECT_EQ(Sign(compare(x, y, false)), tc.sign);
    EXPECT_EQ(Sign(compare(x, y, true)), -tc.sign);
  }
}

TEST(HL7Comparisons, KeysInOrderIgnoringCase) {
  CheckCompare<THL7XCN, IHL7XCN>(CompareXCN, {
                                                 {"1^Lee^Ann", "2^lee^ann", -1},  // a tie falls to IDNumber
                                                 {"9^Lee^Ann", "2^Lee^Ann", 1},
                                                 {"1^Lee^Ann^B", "1^Lee^Ann^a", 1},
                                                 {"1^Adams^Zoe", "1^Brown^Amy", -1},
                                                 {"", "", 0},
                                                 {"^Lee", "^Lee^^^^^^^^^^^^", 0},  // other parts are not keys
                                             });
  CheckCompare<THL7XPN, IHL7XPN>(CompareXPN, {
                                                 {"Lee^Ann^B", "LEE^ANN^b", 0},
                                                 {"Lee^Ann", "Lee^Bob", -1},
                                                 {"Lee^Ann^^^^^L", "Lee^Ann^^^^^M", 0},
                                                 {"Lee", "", 1},
                                             });
  CheckCompare<THL7CE, IHL7CE_A>([](IHL7CE_A* a, IHL7CE_A* b, bool d) { return CompareCE(a, b, d); },
                                 {
                                     {"B^glucose", "A^Glucose", 1},  // Text ties, Identifier decides
                                     {"Z^apple", "A^banana", -1},
                                     {"A^x^^^alt1", "A^X^^^ALT2", -1},
                                     {"^^^^", "", 0},
                                 });
  CheckCompare<THL7XAD, IHL7XAD>(CompareXAD, {
                                                 {"1 Main^^Brisbane^^^^H", "2 Main^^brisbane^^^^h", -1},
                                                 {"1 Main^^Cairns^^^^H", "1 Main^^Brisbane^^^^M", -1},
                                                 {"1 Main^^Cairns^^^^H", "1 Main^^Brisbane^^^^H", 1},
                                                 {"^Unit 1", "^Unit 2", 0},
                                             });
  CheckCompare<THL7HD, IHL7HD>(CompareHD, {
                                              {"ns^1.2^ISO", "NS^1.2^iso", 0},
                                              {"ns^1.2^ISO", "ns^1.3^ISO", -1},
                                              {"B", "a^9", 1},
                                          });
}

// Letters against the characters between the upper- and lower-case ASCII
// ranges ("_" is 95): case-blind means compared as upper case on every machine.
TEST(HL7Comparisons, FixedAsciiRule) {
  Ref<IHL7HD> a(new TDefaultHD), b(new TDefaultHD);
  a->SetNameSpaceID("a");
  b->SetNameSpaceID("_");
  EXPECT_LT(CompareHD(a.get(), b.get(), false), 0);
  b->SetNameSpaceID("A");
  EXPECT_EQ(CompareHD(a.get(), b.get(), false), 0);
}

TEST(HL7Comparisons, SameHDIsExact) {
  Ref<IHL7HD> a(new TDefaultHD), b(new TDefaultHD);
  for (IHL7HD* hd : {a.get(), b.get()}) {
    hd->SetNameSpaceID("ns");
    hd->SetUniversalID("1.2");
    hd->SetUniversalIDType("ISO");
  }
  EXPECT_TRUE(IsSameHD(a.get(), b.get()));
  b->SetUniversalIDType("iso");
  EXPECT_FALSE(IsSameHD(a.get(), b.get()));
  EXPECT_EQ(CompareHD(a.get(), b.get(), true), 0);
  b->SetUniversalIDType("ISO");
  b->SetNameSpaceID("NS");
  EXPECT_FALSE(IsSameHD(a.get(), b.get()));
}

}  // namespace
