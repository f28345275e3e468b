// Scalar values: number text in both directions, the arithmetic and its
// checked failures, the String operations, the three-valued Booleans and
// the shared Booleans, and the class value.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <atomic>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/datetime.h"
#include "zudaz/runtime/tests/values.h"

namespace {

class Scalars : public ::testing::Test {
 protected:
  TValuesFixture values_;
};

// An infinity given as an operand without going through text; the INF - INF case subtracts it from
// one read by toReal.
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// One row of a table. The operation is kept as a callable so that it runs inside Outcome, where a
// raise can become text; the expected text is therefore either a result or an exception message.
struct TTextCase {
  const char* what;
  std::function<Ref<IOCLAny>()> make;
  std::string text;
};

// Returns a fresh table at each call, and each row builds its values when it runs, so the same
// rows can be repeated under several separators and locales.
std::vector<TTextCase> NumberTextCases() {
  // A Real is written with 15 significant digits: 1234567890123456 becomes 1.23456789012346E15,
  // while an Integer keeps all 16. The row with -9007199254740993, which is -(2^53 + 1), shows
  // that an Integer read through the Real interface still prints its exact digits; a double on the
  // way would lose the last one. 3000000000 is above 2147483647, so toInteger refuses it although
  // an Integer stores 64 bits.
  return {
      {"2/3", [] { return R(2)->_DIVIDE_(R(3)); }, "0.666666666666667"},
      {"1/3", [] { return R(1)->_DIVIDE_(R(3)); }, "0.333333333333333"},
      {"1E20", [] { return R(10)->power(R(20)); }, "1E20"},
      {"0.0001", [] { return R(0.0001L); }, "0.0001"},
      {"0.00001", [] { return R(0.00001L); }, "1E-5"},
      {"100", [] { return R(100); }, "100"},
      {"2.5E-7", [] { return R(2.5E-7L); }, "2.5E-7"},
      {"negative", [] { return R(-1.5L); }, "-1.5"},
      {"zero", [] { return R(0); }, "0"},
      {"15 digits", [] { return R(123456789012345.0L); }, "123456789012345"},
      {"16-digit Real", [] { return R(1234567890123456.0L); }, "1.23456789012346E15"},
      {"16-digit Integer", [] { return I(1234567890123456); }, "1234567890123456"},
      {"Integer toChar", [] { return I(1234567890123456)->toCharInt(); }, "1234567890123456"},
      {"Integer through the Real toChar", [] { return Ref<IOCLReal>(I(-9007199254740993))->toChar(); },
       "-9007199254740993"},
      {"NAN", [] { return S("NAN")->toReal(); }, "NAN"},
      {"INF", [] { return S("INF")->toReal(); }, "INF"},
      {"-INF", [] { return S("-INF")->toReal(); }, "-INF"},
      {"toCharFormat 2", [] { return R(3.14159L)->toCharFormat(I(2)); }, "3.14"},
      {"toCharFormat 0", [] { return R(2.4L)->toCharFormat(I(0)); }, "2"},
      {"toCharFormat 3 pads", [] { return R(1.5L)->toCharFormat(I(3)); }, "1.500"},
      {"toCharFormat -1: 18 digits", [] { return R(2)->_DIVIDE_(R(3))->toCharFormat(I(-1)); }, "0.666666666666666667"},
      {"toReal with blanks", [] { return S(" 2.5 ")->toReal(); }, "2.5"},
      {"toReal exponent", [] { return S("1e3")->toReal(); }, "1000"},
      {"toReal comma", [] { return S("1,5")->toReal(); }, "'1,5' is not a valid floating point value"},
      {"toInteger", [] { return S("-12")->toInteger(); }, "-12"},
      {"toInteger letters", [] { return S("12ab")->toInteger(); }, "'12ab' is not a valid integer value"},
      {"toInteger beyond 32 bits", [] { return S("3000000000")->toInteger(); },
       "'3000000000' is not a valid integer value"},
  };
}

// The same rows run several times in one test, so the setting goes into the failure message to
// tell which pass broke.
void ExpectNumberTexts(const std::string& setting) {
  for (const TTextCase& c : NumberTextCases()) EXPECT_EQ(Outcome(c.make), c.text) << c.what << " " << setting;
}

// Runs the table under the default format, then with a comma in FormatSettings, then with a comma
// locale on top. The row for '1,5' must still fail in the last two, where the surroundings would
// accept a comma, and 3.14 must keep its point.
TEST_F(Scalars, NumberTextIgnoresTheProcessFormat) {
  ExpectNumberTexts("default");
  // The settings object is reached by reference and outlives this test, so the old separator is
  // saved for the last line. The EXPECT checks in between do not leave the test on a failure, so
  // the restoring lines still run.
  const char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  ExpectNumberTexts("FormatSettings ','");
  // A null name only queries the locale. The pointer returned may be overwritten by a later
  // setlocale call, so the name is copied into a string before the loop changes anything.
  const std::string locale = setlocale(LC_NUMERIC, nullptr);
  // Locale names differ between machines. The first one that can be set is used, and when none is
  // installed the locale pass is left out without a failure.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (!setlocale(LC_NUMERIC, name)) continue;
    ExpectNumberTexts(name);
    break;
  }
  setlocale(LC_NUMERIC, locale.c_str());
  FormatSettings().DecimalSeparator = saved;
}

// The two types treat bad text differently: a Real's setter raises, while an Integer's setter
// stores 0 for "12ab" without raising, unlike toInteger on the same text. The Integer starts at 5,
// so reading 0 shows that the setter did write.
TEST_F(Scalars, TextSettersAndWholeNumberToCharFormat) {
  Ref<IOCLReal> r = R(5);
  r->SetasString("");
  EXPECT_EQ(r->GetasString(), "0");
  r->SetasString("2.25");
  EXPECT_EQ(r->GetasExtended(), 2.25L);
  EXPECT_EQ(Outcome([&] { r->SetasString("x"); return r; }), "'x' is not a valid floating point value");
  Ref<IOCLInteger> i = I(5);
  i->SetasString("12ab");
  EXPECT_EQ(i->GetasInt64(), 0);
  i->SetasString("-42");
  EXPECT_EQ(i->GetasInt64(), -42);
  // 2.5 is a tie, and the check asks only that no decimal point appears; it does not settle
  // whether the digit is 2 or 3.
  EXPECT_EQ(R(2.5L)->toCharFormat(I(0))->GetasString().find('.'), std::string::npos);
  // An Integer set through the Real interface rounds ties to even.
  Ref<IOCLInteger> tie = I(0);
  // Both ties are needed to pin the rule: rounding half up would turn 2.5 into 3, and cutting off
  // the fraction would turn 3.5 into 3.
  tie->SetasExtended(2.5L);
  EXPECT_EQ(tie->GetasInt64(), 2);
  tie->SetasExtended(3.5L);
  EXPECT_EQ(tie->GetasInt64(), 4);
}

// An Integer can be read as a 64-bit integer and as a long double. Exact integers must survive in
// both views, and a write through either view must refresh the other.
TEST_F(Scalars, AnIntegerKeepsItsIntegerBesideItsRealView) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Every 64-bit value reads back exactly, through both interfaces.
  for (int64_t v : {kMax, kMax - 1, kMin, kMin + 1, int64_t{1} << 53 | 1}) {
    // The last value of the list is 2^53 + 1 (the shift binds before the or), the first positive
    // integer a double cannot hold, so a detour through double would show up as 2^53.
    Ref<IOCLInteger> i = I(v);
    EXPECT_EQ(i->GetasInt64(), v);
    EXPECT_EQ(i->GetasExtended(), static_cast<long double>(v));
    // Adding 0 sends the value through the Integer arithmetic as well, which must not lose low
    // digits either.
    EXPECT_EQ(i->_ADD_Int(I(0))->GetasInt64(), v);
  }
  // A Real set into an Integer: the Real view keeps it, the integer is it
  // rounded and saturated.
  struct Case {
    // The value written through the Real interface, with the expected integer beside it. 1e30 lies
    // far above the 64-bit maximum of about 9.2e18, so the integer stops at kMax while the Real
    // view still reads 1e30; NaN gives the integer 0.
    long double set;
    int64_t integer;
  } cases[] = {
      {2.5L, 2}, {-2.5L, -2}, {1e30L, kMax}, {-1e30L, kMin}, {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    // Starting from 7 makes a leftover value visible: the 0 expected for NaN can only come from
    // the write.
    Ref<IOCLInteger> i = I(7);
    i->SetasExtended(c.set);
    EXPECT_EQ(i->GetasInt64(), c.integer) << static_cast<double>(c.set);
    // NaN compares unequal to itself, so this equality could not hold for that row.
    if (!std::isnan(c.set)) EXPECT_EQ(i->GetasExtended(), c.set);
    // An integer write has to replace the Real kept from before. After 1e30, for example, the Real
    // view must answer -9 and not the old 1e30.
    i->SetasInt64(-9);
    EXPECT_EQ(i->GetasExtended(), -9.0L);
  }
  // The lowest value has no 64-bit absolute: the integer saturates.
  Ref<IOCLInteger> a = I(kMin)->absInt();
  EXPECT_EQ(a->GetasInt64(), kMax);
  // The Real view holds 2^63, one more than the integer view can, so the two views differ on
  // purpose for this one result.
  EXPECT_EQ(a->GetasExtended(), 9223372036854775808.0L);
}

// An Integer of its own with more fields: its blocks are larger than a
// plain Integer's.
class TWideInteger : public TOCLInteger {
 public:
  // Fills the additional words with the same number the base stores, so a block that overlaps
  // another one shows up as a word that differs.
  explicit TWideInteger(int64_t value) : TOCLInteger(value) {
    for (int64_t& word : words_) word = value;
  }
  // Compares the additional words with the value kept in the base part; damage to either side
  // makes them disagree.
  bool Intact() const {
    for (int64_t word : words_)
      if (word != Value()) return false;
    return true;
  }

 private:
  // Eight words add 64 bytes to the base, so this type does not fit into a block sized for a plain
  // Integer.
  int64_t words_[8];
};

// Freed Integers' blocks serve the next ones a thread makes: plain and wider
// Integers side by side, made on one thread and freed on another, keep their
// values, and a thread that ends with blocks kept gives them back.
TEST_F(Scalars, IntegersMadeAndFreedAcrossThreadsKeepTheirValues) {
  constexpr int kCount = 20000;
  std::vector<Ref<IOCLInteger>> plain;
  std::vector<Ref<TWideInteger>> wide;
  // Later rounds allocate after earlier ones have freed, which gives freed blocks the chance to be
  // used again.
  for (int round = 0; round < 3; ++round) {
    std::thread maker([&] {
      for (int i = 0; i < kCount; ++i) {
        plain.push_back(I(i));
        // The negated number differs from the plain neighbour's for each i except 0, so mixed-up
        // contents can be noticed.
        wide.push_back(Ref<TWideInteger>(new TWideInteger(-i)));
      }
    });
    // The join comes before the main thread reads the vectors; that ordering is what lets both
    // threads use them without a lock.
    maker.join();
    for (int i = 0; i < kCount; ++i) {
      // ASSERT leaves the test at the first wrong value. No thread is running at this point, so no
      // joinable std::thread is destroyed on that way out.
      ASSERT_EQ(plain[i]->GetasInt64(), i);
      ASSERT_TRUE(wide[i]->Intact());
      ASSERT_EQ(wide[i]->GetasInt64(), -i);
    }
    std::thread freer([&] {
      // Clearing drops the references on a thread other than the one that made the objects. It
      // also empties the vectors for the next round, whose indexes start at 0 again.
      plain.clear();
      wide.clear();
      // Made where the blocks just came back: each in a block of its own size.
      std::vector<Ref<IOCLInteger>> again;
      std::vector<Ref<TWideInteger>> wider;
      for (int i = 0; i < kCount; ++i) {
        wider.push_back(Ref<TWideInteger>(new TWideInteger(i)));
        again.push_back(I(i * 3));
      }
      for (int i = 0; i < kCount; ++i) {
        // Inside the lambda, ASSERT returns from the thread function only; the join below still
        // takes place.
        ASSERT_EQ(again[i]->GetasInt64(), i * 3);
        ASSERT_TRUE(wider[i]->Intact());
      }
    });
    freer.join();
  }
}

// Threads running at once, each making Integers and handing them to the
// next, which frees them into its own kept blocks while it makes more from
// them; each thread ends while the others still hold Integers it made. Every
// value read is the one it was made with (ThreadSanitizer watches the blocks
// pass between the threads).
TEST_F(Scalars, IntegersPassedBetweenRunningThreadsKeepTheirValues) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  constexpr int kBatch = 500;
  // The mailbox of one thread. The previous thread in the ring appends batches and the owner takes
  // them out, both under the lock.
  struct TInbox {
    std::mutex lock;
    std::vector<std::vector<Ref<IOCLInteger>>> batches;
  };
  // The size is fixed at construction because a mutex can be neither copied nor moved, so this
  // vector must not grow.
  std::vector<TInbox> inboxes(kThreads);
  // Slot t is written by thread t alone and read by the main thread after the joins, so it needs
  // no lock.
  std::vector<std::vector<Ref<IOCLInteger>>> leftOver(kThreads);
  // Several threads may count a mismatch at the same time, hence the atomic; the total is checked
  // once after they have ended.
  std::atomic<int> wrong{0};
  // Gives each Integer a number of its own: the thread sits from bit 40 up, and the part below
  // reaches at most 49 * 500 + 499 = 24999, so the ranges of two threads cannot meet. Thread 1,
  // round 2, index 3 gives 2^40 + 1003.
  auto valueOf = [](int thread, int round, int i) { return (int64_t{thread} << 40) + round * kBatch + i; };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The loop variable is captured by value because it changes while the threads run. Everything
    // else is captured by reference and lives until after the joins.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<Ref<IOCLInteger>> made;
        made.reserve(kBatch);
        for (int i = 0; i < kBatch; ++i) made.push_back(I(valueOf(t, round, i)));
        {
          // The block ends before this thread locks its own inbox. No thread holds two inbox locks
          // at once, so the ring cannot deadlock.
          std::lock_guard<std::mutex> hold(inboxes[(t + 1) % kThreads].lock);
          // The move hands over the references, so the maker keeps none and the last release
          // happens on the receiving side.
          inboxes[(t + 1) % kThreads].batches.push_back(std::move(made));
        }
        std::vector<std::vector<Ref<IOCLInteger>>> received;
        {
          std::lock_guard<std::mutex> hold(inboxes[t].lock);
          // The swap takes all waiting batches in one short step; reading and freeing them happens
          // after the lock is released.
          received.swap(inboxes[t].batches);
        }
        // The sender is the previous thread in the ring. Adding kThreads first keeps the left side
        // from going negative: thread 0 gets (0 + 3) % 4 = 3.
        const int from = (t + kThreads - 1) % kThreads;
        // Subtracting the sender's base leaves round * 500 + i, and the remainder by 500 gives
        // back i without knowing the round. For round 2, index 3 that is 1003 % 500 = 3, which
        // must equal the position in the batch.
        for (const auto& batch : received)
          for (size_t i = 0; i < batch.size(); ++i)
            if ((batch[i]->GetasInt64() - valueOf(from, 0, 0)) % kBatch != static_cast<int64_t>(i)) ++wrong;
        received.clear();  // freed here: these blocks serve this thread's next round
      }
      // What is still on its way to this thread outlives the thread.
      std::lock_guard<std::mutex> hold(inboxes[t].lock);
      for (auto& batch : inboxes[t].batches)
        for (auto& value : batch) leftOver[t].push_back(std::move(value));
      // What remains in the batches are references already moved from. Clearing them leaves the
      // inbox with only what the sender may still add later.
      inboxes[t].batches.clear();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    const int from = (t + kThreads - 1) % kThreads;
    // The position inside a batch is lost here, so the check is wider: the number must lie in the
    // sender's range, 0 to 24999 above its base.
    for (const Ref<IOCLInteger>& value : leftOver[t]) {
      const int64_t offset = value->GetasInt64() - valueOf(from, 0, 0);
      ASSERT_GE(offset, 0);
      ASSERT_LT(offset, int64_t{kRounds} * kBatch);
    }
  }
  for (TInbox& inbox : inboxes) inbox.batches.clear();  // made after a thread emptied its inbox
  EXPECT_EQ(wrong.load(), 0);
}

// Integer division cuts toward zero and the remainder takes the sign of the dividend: -7 is -3 * 2
// + -1. The lowest value divided by -1 would be 2^63, which wraps back to the lowest value; plain
// C++ leaves that division undefined. Sums above the maximum wrap as well, while Reals raise on
// overflow.
TEST_F(Scalars, ArithmeticAndItsFailures) {
  // The rows with 1e4000 need a long double of extended range, whose maximum is about 1.19e4932.
  // Their product passes it and raises, as does 1e4932 added to itself, while 1e-8000 is too small
  // and becomes 0. An operation that makes NaN out of finite operands, 0 / 0, raises, but INF -
  // INF passes NAN on. Ties round to the even neighbour, and ceiling refuses 3e9 because it
  // exceeds 32 bits.
  const TTextCase cases[] = {
      {"7 div 2", [] { return I(7)->_DIV_(I(2)); }, "3"},
      {"-7 div 2", [] { return I(-7)->_DIV_(I(2)); }, "-3"},
      {"-7 mod 2", [] { return I(-7)->_MOD_(I(2)); }, "-1"},
      {"5 div 0", [] { return I(5)->_DIV_(I(0)); }, "Division by zero"},
      {"5 mod 0", [] { return I(5)->_MOD_(I(0)); }, "Division by zero"},
      {"lowest div -1 wraps", [] { return I(INT64_MIN)->_DIV_(I(-1)); }, "-9223372036854775808"},
      {"max + 1 wraps", [] { return I(INT64_MAX)->_ADD_Int(I(1)); }, "-9223372036854775808"},
      {"Integer * and -", [] { return I(6)->_MULTIPLY_Int(I(7))->_SUBTRACT_Int(I(2))->_NEGATE_Int(); }, "-40"},
      {"Integer abs, max, min", [] { return I(-3)->absInt()->maxInt(I(2))->minInt(I(10)); }, "3"},
      {"Integers divide as Reals", [] { return I(7)->_DIVIDE_(I(2)); }, "3.5"},
      {"round 2.5", [] { return R(2.5L)->round(); }, "2"},
      {"round 3.5", [] { return R(3.5L)->round(); }, "4"},
      {"round -2.5", [] { return R(-2.5L)->round(); }, "-2"},
      {"floor -0.5", [] { return R(-0.5L)->floor(); }, "-1"},
      {"ceiling 1.2", [] { return R(1.2L)->ceiling(); }, "2"},
      {"ceiling beyond 32 bits", [] { return R(3e9L)->ceiling(); }, "Invalid floating point operation"},
      {"floor of NAN", [] { return S("NAN")->toReal()->floor(); }, "Invalid floating point operation"},
      {"1 / 0", [] { return R(1)->_DIVIDE_(R(0)); }, "Floating point division by zero"},
      {"0 / 0", [] { return R(0)->_DIVIDE_(R(0)); }, "Invalid floating point operation"},
      {"inverted 0", [] { return R(0)->inverted(); }, "Floating point division by zero"},
      {"inverted 4", [] { return R(4)->inverted(); }, "0.25"},
      {"overflow", [] { return R(1e4000L)->_MULTIPLY_(R(1e4000L)); }, "Floating point overflow"},
      {"overflow of +", [] { return R(1e4932L)->_ADD_(R(1e4932L)); }, "Floating point overflow"},
      {"underflow is 0", [] { return R(1e-4000L)->_MULTIPLY_(R(1e-4000L)); }, "0"},
      {"INF - INF passes", [] { return S("INF")->toReal()->_SUBTRACT_(R(kInf)); }, "NAN"},
      {"2 ^ 10", [] { return R(2)->power(R(10)); }, "1024"},
      {"2 ^ -2", [] { return R(2)->power(R(-2)); }, "0.25"},
      {"0 ^ 3", [] { return R(0)->power(R(3)); }, "0"},
      {"5 ^ 0", [] { return R(5)->power(R(0)); }, "1"},
      {"4 ^ 0.5", [] { return R(4)->power(R(0.5L)); }, "2"},
      {"0 ^ -1", [] { return R(0)->power(R(-1)); }, "Floating point division by zero"},
      {"-8 ^ 0.5", [] { return R(-8)->power(R(0.5L)); }, "Invalid floating point operation"},
      {"10 ^ 5000", [] { return R(10)->power(R(5000)); }, "Floating point overflow"},
      {"max", [] { return R(1)->max(R(2)); }, "2"},
      {"min", [] { return R(1)->min(R(2)); }, "1"},
      {"abs and negate", [] { return R(-2.5L)->abs()->_NEGATE_(); }, "-2.5"},
      {"missing argument", [] { return R(1)->_ADD_(nullptr); }, "missing argument"},
  };
  // The last row passes null as the argument, which must come out as a message of its own.
  for (const TTextCase& c : cases) EXPECT_EQ(Outcome(c.make), c.text) << c.what;
}

TEST_F(Scalars, ComparisonsAnswerSharedBooleansAndSortOnlyNumbers) {
  // Comparing addresses checks more than the truth value: the result must be the shared object
  // itself.
  EXPECT_EQ(R(1)->_LT_(R(2)).get(), TOCLBoolean::FromBoolean(true).get());
  EXPECT_EQ(R(2)->_LE_(R(2)).get(), TOCLBoolean::FromBoolean(true).get());
  EXPECT_EQ(R(1)->_GT_(R(2)).get(), TOCLBoolean::FromBoolean(false).get());
  EXPECT_EQ(R(1)->_GE_(R(2)).get(), TOCLBoolean::FromBoolean(false).get());
  EXPECT_EQ(R(1)->_EQ_(R(1)).get(), TOCLBoolean::FromBoolean(true).get());
  EXPECT_EQ(R(1)->_NE_(R(1)).get(), TOCLBoolean::FromBoolean(false).get());
  // Numbers compare by value across Integer and Real, but the text "1" is not converted to a
  // number first.
  EXPECT_TRUE(R(1)->isEqual(I(1)));
  EXPECT_FALSE(R(1)->isEqual(S("1")));
  EXPECT_FALSE(S("Abc")->isEqual(S("abc")));
  EXPECT_EQ(S("Abc")->_EQ_(S("abc"))->GetasString(), "false");
  // 1.5 shows that the comparison is made on Reals; cut down to an integer it would be 1, and 1 <
  // 1 is false.
  EXPECT_TRUE(I(1)->_LessThan(R(1.5L)));
  // A number refuses a partner that is not one, whereas a String or Boolean receiver refuses
  // sorting as such, even a String against another String. The null return only gives the callable
  // a result type.
  EXPECT_EQ(Outcome([] { R(1)->_LessThan(S("a")); return nullptr; }), "Data types are incompatible for sorting.");
  EXPECT_EQ(Outcome([] { S("a")->_LessThan(S("b")); return nullptr; }), "Data type can't be sorted.");
  EXPECT_EQ(Outcome([] { TOCLBooleanValue::CreateBoolean(true)->_LessThan(R(1)); return nullptr; }),
            "Data type can't be sorted.");
}

// The number given to lpad and rpad counts copies of the pad and is not a target width: "ab" with
// 2 and "xy" becomes "xyxyab". The trims remove whole copies of their text, so "xy" leaves "yxab"
// alone.
TEST_F(Scalars, StringOperations) {
  // Positions in substring start at 1 and include both ends. The length comes from the bounds as
  // given, so 0,2 asks for 2 - 0 + 1 = 3 characters and, starting at the first, gives "abc".
  // Replace searches again in its own result: "abb" becomes "ab" and then "a". A replacement that
  // contains the searched text is inserted once per match, since searching again would not end.
  const TTextCase cases[] = {
      {"concat", [] { return S("ab")->concat(S("cd")); }, "abcd"},
      {"lpad", [] { return S("ab")->lpad(I(3), S("c")); }, "cccab"},
      {"lpad with a longer pad", [] { return S("ab")->lpad(I(2), S("xy")); }, "xyxyab"},
      {"rpad 0", [] { return S("ab")->rpad(I(0), S("c")); }, "ab"},
      {"rpad", [] { return S("ab")->rpad(I(2), S("-")); }, "ab--"},
      {"ltrim", [] { return S("xyxyab")->ltrim(S("xy")); }, "ab"},
      {"ltrim needs the whole text", [] { return S("yxab")->ltrim(S("xy")); }, "yxab"},
      {"ltrim empty", [] { return S("ab")->ltrim(S("")); }, "ab"},
      {"rtrim blanks", [] { return S("ab  ")->rtrim(S(" ")); }, "ab"},
      {"rtrim all", [] { return S("xx")->rtrim(S("x")); }, ""},
      {"substring 2,4", [] { return S("abcdef")->substring(I(2), I(4)); }, "bcd"},
      {"substring 4,2", [] { return S("abcdef")->substring(I(4), I(2)); }, ""},
      {"substring 5,99", [] { return S("abcdef")->substring(I(5), I(99)); }, "ef"},
      {"substring 0,2", [] { return S("abcdef")->substring(I(0), I(2)); }, "abc"},
      {"substring past the end", [] { return S("abc")->substring(I(7), I(9)); }, ""},
      {"replace restarts", [] { return S("abb")->replace(S("ab"), S("a")); }, "a"},
      {"replace every", [] { return S("a-b-c")->replace(S("-"), S("+")); }, "a+b+c"},
      {"replace with itself inside ends", [] { return S("aXa")->replace(S("a"), S("aa")); }, "aaXaa"},
      {"replace with itself", [] { return S("ab")->replace(S("ab"), S("ab")); }, "ab"},
      {"replace empty finds nothing", [] { return S("ab")->replace(S(""), S("x")); }, "ab"},
      {"replace by nothing", [] { return S("xyxyz")->replace(S("xy"), S("")); }, "z"},
      {"toUpper", [] { return S("aB1\xe9")->toUpper(); }, "AB1\xe9"},
      {"toLower", [] { return S("aB1")->toLower(); }, "ab1"},
      {"size", [] { return S("abc")->size(); }, "3"},
  };
  for (const TTextCase& c : cases) EXPECT_EQ(Outcome(c.make), c.text) << c.what;

  Ref<IOCLString> s = S("it's");
  // The token form puts single quotes around the text and doubles those inside it; the setter
  // undoes both, and takes text without quotes as it stands.
  EXPECT_EQ(s->GetasToken(), "'it''s'");
  s->SetasToken("'a''b'''");
  EXPECT_EQ(s->GetasString(), "a'b'");
  s->SetasToken("plain");
  EXPECT_EQ(s->GetasString(), "plain");
  // Operations leave their receiver alone.
  Ref<IOCLString> receiver = S("abb");
  receiver->replace(S("ab"), S("a"));
  receiver->concat(S("x"));
  EXPECT_EQ(receiver->GetasString(), "abb");
}

TEST_F(Scalars, ThreeValuedTables) {
  // This order gives the indexes 0, 1 and 2 their meaning in the tables below and in the "TFU"
  // lookup, so it cannot change alone.
  const TRTTIExtendedBoolean values[] = {rtti_false, rtti_true, rtti_unknown};
  // Rows a = F, T, U; columns b = F, T, U.
  const char* andTable[] = {"FFF", "FTU", "FUU"};
  const char* orTable[] = {"FTU", "TTT", "UTU"};
  const char* xorTable[] = {"FTU", "TFU", "UUU"};
  // Implication equals (not a) or b: an unknown a with a true b gives T, and with a false b stays
  // U.
  const char* impliesTable[] = {"TTT", "FTU", "UTU"};
  const auto letter = [](const Ref<IOCLBoolean>& b) {
    return b->GetasExtendedBoolean() == rtti_false ? 'F' : b->GetasExtendedBoolean() == rtti_true ? 'T' : 'U';
  };
  for (int a = 0; a < 3; ++a) {
    Ref<IOCLBoolean> lhs = TOCLBooleanValue::CreateExtended(values[a]);
    for (int b = 0; b < 3; ++b) {
      Ref<IOCLBoolean> rhs = TOCLBooleanValue::CreateExtended(values[b]);
      EXPECT_EQ(letter(lhs->_AND_(rhs)), andTable[a][b]) << a << " and " << b;
      EXPECT_EQ(letter(lhs->_OR_(rhs)), orTable[a][b]) << a << " or " << b;
      EXPECT_EQ(letter(lhs->_XOR_(rhs)), xorTable[a][b]) << a << " xor " << b;
      EXPECT_EQ(letter(lhs->implies(rhs)), impliesTable[a][b]) << a << " implies " << b;
      // GetasBoolean raises on unknown, so this also shows that equality gives a definite answer,
      // and that two unknowns count as equal.
      EXPECT_EQ(lhs->_EQ_(rhs)->GetasBoolean(), a == b);
      EXPECT_EQ(lhs->_NE_(rhs)->GetasBoolean(), a != b);
      // Every result is one of the shared values.
      EXPECT_EQ(lhs->_AND_(rhs).get(), TOCLBoolean::FromExtendedBoolean(lhs->_AND_(rhs)->GetasExtendedBoolean()).get());
    }
    EXPECT_EQ(letter(lhs->_NOT_()), "TFU"[a]);
    // An absent argument gives the shared undefined Boolean.
    for (const Ref<IOCLBoolean>& r : {lhs->_AND_(nullptr), lhs->_OR_(nullptr), lhs->_XOR_(nullptr),
                                      lhs->implies(nullptr), lhs->_EQ_(Ref<IOCLBoolean>()), lhs->_NE_(Ref<IOCLBoolean>())}) {
      // The undefined Boolean is a different object from the shared unknown. It is returned even
      // for false and an absent argument, although false and unknown gives false.
      EXPECT_EQ(r.get(), OCLUndefinedBoolean().get());
      EXPECT_TRUE(r->GetunDefined());
    }
  }
}

TEST_F(Scalars, BooleanTextAndConversion) {
  // One object serves all rows, so each setter call overwrites the result of the row before.
  Ref<IOCLBoolean> b = TOCLBooleanValue::CreateBoolean(false);
  const struct {
    const char* text;
    const char* result;
  } cases[] = {{"TRUE", "true"}, {"0", "false"}, {"1", "true"}, {"", "unknown"}, {"Unknown", "unknown"},
               {"False", "false"}, {"yes", "bad StringToExtendedBoolean conversion: yes"}};
  for (const auto& c : cases)
    EXPECT_EQ(Outcome([&] { b->SetasString(c.text); return b; }), c.result) << c.text;
  // The two-valued getter has no answer for unknown and raises; code that may meet it has to read
  // the extended value.
  EXPECT_EQ(Outcome([] { TOCLBooleanValue::CreateExtended(rtti_unknown)->GetasBoolean(); return nullptr; }),
            "unable to convert extended boolean \"unknown\" value");
  EXPECT_EQ(TOCLBooleanValue::CreateBoolean(true)->asOCLString()->GetasString(), "true");
  EXPECT_EQ(Ref<IOCLBoolean>(new TOCLBooleanValue)->GetasExtendedBoolean(), rtti_unknown);
  // Equality goes by the truth value here, as one side is a separate object and the other the
  // shared one. The number 1 is not taken for true.
  EXPECT_TRUE(TOCLBooleanValue::CreateBoolean(true)->isEqual(TOCLBoolean::FromBoolean(true)));
  EXPECT_FALSE(TOCLBooleanValue::CreateBoolean(true)->isEqual(I(1)));
}

// The same few objects are handed to all callers, so a write that succeeded would change the
// outcome of unrelated comparisons.
TEST_F(Scalars, SharedBooleansAreTheSameObjectsAndRefuseEverySetter) {
  EXPECT_EQ(TOCLBoolean::FromBoolean(true).get(), TOCLBoolean::FromExtendedBoolean(rtti_true).get());
  EXPECT_EQ(TOCLBoolean::FromBoolean(false).get(), TOCLBoolean::FromExtendedBoolean(rtti_false).get());
  EXPECT_EQ(TOCLBoolean::FromExtendedBoolean(rtti_unknown).get(), TOCLBoolean::FromExtendedBoolean(rtti_unknown).get());
  EXPECT_NE(TOCLBoolean::FromExtendedBoolean(rtti_unknown).get(), OCLUndefinedBoolean().get());
  EXPECT_EQ(R(1)->_EQ_(R(1)).get(), S("a")->_EQ_(S("a")).get());
  for (const Ref<IOCLBoolean>& shared : {TOCLBoolean::FromBoolean(false), TOCLBoolean::FromBoolean(true),
                                         TOCLBoolean::FromExtendedBoolean(rtti_unknown), OCLUndefinedBoolean()}) {
    const TRTTIExtendedBoolean before = shared->GetasExtendedBoolean();
    // The list includes writes of the value an object already has, such as true into the shared
    // true; these must raise too.
    const std::function<void()> setters[] = {
        [&] { shared->SetasBoolean(true); }, [&] { shared->SetasBoolean(false); },
        [&] { shared->SetasExtendedBoolean(rtti_unknown); }, [&] { shared->SetasString("true"); },
        [&] { shared->SetasToken("false"); }};
    for (const auto& set : setters) EXPECT_THROW(set(), EOCLException);
    EXPECT_EQ(shared->GetasExtendedBoolean(), before);
  }
  EXPECT_TRUE(OCLUndefinedBoolean()->GetunDefined());
  EXPECT_EQ(OCLUndefinedBoolean()->GetExceptionMessage(), "");
}

TEST_F(Scalars, ClassValues) {
  Ref<IRTTIClass> real = OCLSystemClass(scReal);
  Ref<IOCLT> t = TOCLT::CreateForClass(real);
  EXPECT_EQ(t->GetasString(), "Real");
  EXPECT_TRUE(t->isEqual(R(1)->oclType()));
  EXPECT_FALSE(t->isEqual(I(1)->oclType()));
  EXPECT_FALSE(t->isEqual(Ref<IOCLAny>(new TOCLAny)));  // every value answers IOCLT; only class values compare
  // The type of a class value is the class for types, not the Real class it stands for.
  EXPECT_EQ(t->GetInstanceType().get(), OCLSystemClass(scT).get());
  EXPECT_EQ(TOCLAny::CreateWithError(TOCLT::kRuntimeClass, "m")->GetasString(), "null< T: TOCLT>");
  // Kind follows the ancestry one way only: an Integer is a kind of Real, a Real is not a kind of
  // Integer.
  EXPECT_EQ(I(1)->oclIsKindOf(TOCLT::CreateForClass(real))->GetasString(), "true");
  EXPECT_EQ(R(1)->oclIsKindOf(TOCLT::CreateForClass(OCLSystemClass(scInteger)))->GetasString(), "false");
}

TEST_F(Scalars, InstancesByKindAndInstanceTypes) {
  const struct {
    TOCLSystemClass cls;
    // The runtime class expected for the system class. For Boolean it is the settable
    // TOCLBooleanValue, not the shared TOCLBoolean.
    const char* runtime;
  } cases[] = {{scReal, "TOCLReal"},       {scInteger, "TOCLInteger"}, {scString, "TOCLString"},
               {scBoolean, "TOCLBooleanValue"}, {scSequence, "TOCLSequence"}, {scSet, "TOCLSet"},
               {scBag, "TOCLBag"},          {scTuple, "TOCLTuple"}};
  for (const auto& c : cases) {
    Ref<IOCLAny> v = TOCLAny::CreateInstance(OCLSystemClass(c.cls));
    EXPECT_EQ(v->GetasObject()->ClassName(), c.runtime);
    // The address must match: the value reports the registered class object, not an equal copy.
    EXPECT_EQ(v->GetInstanceType().get(), OCLSystemClass(c.cls).get()) << c.runtime;
  }
  EXPECT_EQ(TOCLAny::CreateInstance(OCLSystemClass(scBoolean))->GetasString(), "unknown");
}

}  // namespace
