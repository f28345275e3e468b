/*
 * Implements arithmetic, comparison, text and logic on immutable-style scalar values: an operation
 * reads its operands through their interfaces, computes on plain C++ numbers or strings, and wraps
 * the outcome in a new value or a shared Boolean. Null operands, overflow and invalid results
 * surface as exceptions raised by small helpers such as Need, Checked and WholeNumber. An Integer
 * is also a Real, so it carries two fields that its setters must update together. Freed Integer
 * memory is recycled through a per-thread list, the one mutable state here outside the values
 * themselves.
 */
#include "zudaz/runtime/oclscalar.h"

#include <cmath>
#include <limits>

#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rttitext.h"

// The second name is the parent class, matching the C++ base in the header. RealValueOf depends on
// this chain to accept a TOCLInteger as a TOCLReal.
ZUDAZ_DEFINE_VALUE_CLASS(TOCLReal, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLInteger, TOCLReal);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLString, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLStringDescendant, TOCLString);
// Abstract: made only through its descendants.
const TRTTIRuntimeClass TOCLBoolean::kRuntimeClass{"TOCLBoolean", &TOCLAny::kRuntimeClass, nullptr};
ZUDAZ_DEFINE_VALUE_CLASS(TOCLBooleanValue, TOCLBoolean);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLT, TOCLAny);

namespace {
// The compiler always supplies the arguments; a missing one still fails
// as an error value rather than a crash.
template <class I>
I& Need(const Ref<I>& arg) {
  // Every helper that reads an operand through Need inherits this check. The reference returned is
  // valid only as long as the caller's Ref keeps the object alive.
  if (!arg) throw EOCLException("missing argument");
  return *arg;
}

Ref<IOCLReal> NewReal(long double v) { return Ref<IOCLReal>(new TOCLReal(v)); }
Ref<IOCLInteger> NewInteger(int64_t v) { return Ref<IOCLInteger>(new TOCLInteger(v)); }
Ref<IOCLString> NewString(std::string s) { return Ref<IOCLString>(new TOCLString(std::move(s))); }
Ref<IOCLBoolean> Shared(bool b) { return OCLBoolean(b); }

// A result that finite operands turned into infinity overflowed; into NaN,
// was invalid. Operands that already were NaN or infinite pass through.
long double Checked(long double result, long double x, long double y = 0) {
  // Infinity minus infinity is NaN but raises nothing, because its operands were not finite. The
  // operands must therefore be passed along with the result; the result alone can't tell an
  // overflow from an infinity that was handed in.
  if (!std::isfinite(x) || !std::isfinite(y)) return result;
  if (std::isnan(result)) throw EInvalidOp();
  if (std::isinf(result)) throw EOverflow();
  return result;
}

// x rounded by mode into the range of T; outside it (or NaN) invalid.
template <class T>
T WholeNumber(long double x, long double (*mode)(long double)) {
  // Rounding comes before the range test, so a value just outside the range that rounds into it is
  // accepted: floor of 2147483647.5 gives 2147483647, while ceiling of the same number raises
  // EInvalidOp.
  const long double r = mode(x);
  if (std::isnan(r) || r < static_cast<long double>(std::numeric_limits<T>::min()) ||
      r > static_cast<long double>(std::numeric_limits<T>::max()))
    throw EInvalidOp();
  // The range test above has to come first: converting a floating-point number that the integer
  // type can't hold is undefined behaviour in C++.
  return static_cast<T>(r);
}

long double RoundHalfEven(long double x) { return std::nearbyintl(x); }  // the default rounding mode

// x to a whole power n, by squaring.
long double IntegerPower(long double x, int64_t n) {
  // For 3 to the power 5 the bits of e are 101: the first pass makes result 3 and base 9, the
  // second only squares base to 81, the third makes result 243. A negative n yields the power of
  // its magnitude; the caller takes the reciprocal.
  long double result = 1;
  long double base = x;
  // The magnitude is formed in unsigned arithmetic, since negating the lowest int64_t as a signed
  // number would overflow.
  for (uint64_t e = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); e; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return result;
}

std::string RealText(long double v) { return RTTIFloatToStr(v, false, -1); }
}  // namespace

// --- Real ---------------------------------------------------------------

Ref<IOCLReal> TOCLReal::Create(long double value) { return NewReal(value); }

Ref<IOCLReal> TOCLReal::abs() { return NewReal(std::fabs(value_)); }

// The result must fit 32 bits although an Integer holds 64: ceiling of 3000000000.5 raises
// EInvalidOp, while round gives 3000000000. -2.1 becomes -2.
Ref<IOCLInteger> TOCLReal::ceiling() { return NewInteger(WholeNumber<int32_t>(value_, std::ceil)); }

Ref<IOCLInteger> TOCLReal::floor() { return NewInteger(WholeNumber<int32_t>(value_, std::floor)); }

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range here is 64 bits, not
// the 32 of ceiling and floor.
Ref<IOCLInteger> TOCLReal::round() { return NewInteger(WholeNumber<int64_t>(value_, RoundHalfEven)); }

Ref<IOCLReal> TOCLReal::inverted() { return NewReal(Checked(FloatDivide(1, value_), value_)); }

Ref<IOCLReal> TOCLReal::max(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(y >= value_ ? y : value_);
}

Ref<IOCLReal> TOCLReal::min(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(y > value_ ? value_ : y);
}

// The order of the cases matters: each later one relies on the earlier ones having returned or
// raised.
Ref<IOCLReal> TOCLReal::power(const Ref<IOCLReal>& rhs) {
  const long double x = value_;
  const long double y = Need(rhs).GetasExtended();
  // Tested before anything else, so 0 to the power 0 and NaN to the power 0 are both 1.
  if (y == 0) return NewReal(1);
  if (x == 0 && y > 0) return NewReal(0);
  // Whole exponents within 32 bits are multiplied out, which also allows a negative base: -2 to
  // the power 3 is -8. An infinite exponent equals its own trunc but fails the range test.
  if (y == std::trunc(y) && y >= std::numeric_limits<int32_t>::min() && y <= std::numeric_limits<int32_t>::max()) {
    const long double product = IntegerPower(x, static_cast<int64_t>(y));
    // For 4 to the power -2, product is 16 and the result 0.0625. When product overflows to
    // infinity the quotient is 0, which Checked accepts, so a tiny result is not reported as an
    // overflow.
    if (y < 0) return NewReal(Checked(FloatDivide(1, product), x, y));
    return NewReal(Checked(product, x, y));
  }
  // Must precede the sign tests, since any ordered comparison with NaN is false and would let it
  // slip through to the logarithm.
  if (std::isnan(x) || std::isnan(y)) return NewReal(std::numeric_limits<long double>::quiet_NaN());
  // A negative base gets here only with an exponent that is fractional or outside 32 bits, where
  // the logarithm below has no real value.
  if (x < 0) throw EInvalidOp();
  if (x == 0) throw EZeroDivide();  // the logarithm of 0
  return NewReal(Checked(std::exp(y * std::log(x)), x, y));
}

Ref<IOCLString> TOCLReal::toChar() { return NewString(GetasString()); }

Ref<IOCLString> TOCLReal::toCharFormat(const Ref<IOCLInteger>& decimalPlaces) {
  const int64_t d = Need(decimalPlaces).GetasInt64();
  // Any negative count becomes -1, the value RealText passes too. Counts above 18 are cut to 18
  // while still 64-bit, so the narrowing can't change the number.
  return NewString(RTTIFloatToStr(value_, true, d < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(d, 18))));
}

// An Integer inherits this form, and used through it the sum is a Real. The wrapping 64-bit sum is
// the separate _ADD_Int.
Ref<IOCLReal> TOCLReal::_ADD_(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(Checked(value_ + y, value_, y));
}

Ref<IOCLReal> TOCLReal::_SUBTRACT_(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(Checked(value_ - y, value_, y));
}

Ref<IOCLReal> TOCLReal::_MULTIPLY_(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(Checked(value_ * y, value_, y));
}

Ref<IOCLReal> TOCLReal::_DIVIDE_(const Ref<IOCLReal>& rhs) {
  const long double y = Need(rhs).GetasExtended();
  return NewReal(Checked(FloatDivide(value_, y), value_, y));
}

Ref<IOCLReal> TOCLReal::_NEGATE_() { return NewReal(-value_); }

// NaN follows the usual floating-point rules in these six comparisons: _NE_ with a NaN on either
// side is true and the other five are false.
Ref<IOCLBoolean> TOCLReal::_EQ_(const Ref<IOCLReal>& rhs) { return Shared(value_ == Need(rhs).GetasExtended()); }
Ref<IOCLBoolean> TOCLReal::_NE_(const Ref<IOCLReal>& rhs) { return Shared(value_ != Need(rhs).GetasExtended()); }
Ref<IOCLBoolean> TOCLReal::_LT_(const Ref<IOCLReal>& rhs) { return Shared(value_ < Need(rhs).GetasExtended()); }
Ref<IOCLBoolean> TOCLReal::_LE_(const Ref<IOCLReal>& rhs) { return Shared(value_ <= Need(rhs).GetasExtended()); }
Ref<IOCLBoolean> TOCLReal::_GT_(const Ref<IOCLReal>& rhs) { return Shared(value_ > Need(rhs).GetasExtended()); }
Ref<IOCLBoolean> TOCLReal::_GE_(const Ref<IOCLReal>& rhs) { return Shared(value_ >= Need(rhs).GetasExtended()); }

namespace {
// The number of other when it is a Real; sorting and membership tests ask
// this for every pair, so the runtime class answers before a query does.
bool RealValueOf(const Ref<IOCLAny>& other, long double& value) {
  if (!other) return false;
  if (other->RuntimeClass()->InheritsFrom(&TOCLReal::kRuntimeClass)) {
    // The static_cast is valid only because the runtime class was checked first. Integers pass
    // that check too and answer with their Real view, so Integer 2 and Real 2.0 are equal.
    value = static_cast<TOCLReal*>(TOCLAny::Of(other.get()))->GetasExtended();
    return true;
  }
  Ref<IOCLReal> real = Supports<IOCLReal>(other);
  if (real) value = real->GetasExtended();
  return real != nullptr;
}
}  // namespace

bool TOCLReal::isEqual(const Ref<IOCLAny>& other) {
  long double y = 0;
  // Something that is not a Real, or is null, is simply unequal; _LessThan raises for it instead,
  // since it has no place in an ordering of numbers.
  return RealValueOf(other, y) && y == value_;
}

bool TOCLReal::_LessThan(const Ref<IOCLAny>& other) {
  long double y = 0;
  if (!RealValueOf(other, y)) throw EOCLException("Data types are incompatible for sorting.");
  return value_ < y;
}

std::string TOCLReal::GetasString() { return RealText(value_); }

Ref<IRTTIClass> TOCLReal::GetInstanceType() { return OCLSystemClass(scReal); }

void TOCLReal::SetasString(const std::string& value) { value_ = value.empty() ? 0 : RTTIStrToFloat(value); }

// --- Integer ------------------------------------------------------------

namespace {
// Integer arithmetic is done on unsigned numbers, where overflow wraps by definition, and
// converted back here. Signed overflow would be undefined behaviour.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }
int64_t IntOf(const Ref<IOCLInteger>& rhs) { return Need(rhs).GetasInt64(); }
}  // namespace

Ref<IOCLInteger> TOCLInteger::Create(int64_t value) { return NewInteger(value); }

namespace {
// The blocks of a thread's freed Integers. Trivially destructible, so that
// an Integer freed while the thread ends (by another thread-local object's
// destructor, or a static one's after main) still finds it.
struct TIntegerBlocks {
  // The link is written into the freed memory itself, so keeping a block needs no allocation of
  // its own.
  struct TBlock {
    TBlock* next;
  };
  TBlock* head = nullptr;
  int32_t count = 0;
  bool watched = false;   // the thread's release below is set up
  bool released = false;  // the thread is ending: blocks go straight back
};
// Off under AddressSanitizer, so that every Integer's lifetime shows to it;
// on under ThreadSanitizer, which sees the blocks change threads.
#if defined(__SANITIZE_ADDRESS__)
#define ZUDAZ_INTEGER_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUDAZ_INTEGER_BLOCKS 0
#endif
#endif
#ifndef ZUDAZ_INTEGER_BLOCKS
#define ZUDAZ_INTEGER_BLOCKS 1
#endif
// At most about 7 MB a thread; a run of a hundred thousand elements frees
// the Integers of its results at its end.
constexpr int32_t kMaxIntegerBlocks = 1 << 16;
// Constant initialization means the list is usable from the first Integer on a thread, with no
// constructor that has to run before it.
constinit thread_local TIntegerBlocks tIntegerBlocks;

void FreeIntegerBlocks(TIntegerBlocks& blocks) {
  while (TIntegerBlocks::TBlock* block = blocks.head) {
    // The link has to be read before the block is deleted, because it lives inside that block.
    // Afterwards the list is empty but still usable, so FreeKeptBlocks can be called in the middle
    // of a run.
    blocks.head = block->next;
    ::operator delete(block);
  }
  blocks.count = 0;
}

struct TIntegerBlocksRelease {
  ~TIntegerBlocksRelease() {
    // Set before the list is emptied: an Integer freed later on this thread then goes to the
    // general allocator, where a block put on the list would have no one left to release it.
    tIntegerBlocks.released = true;
    FreeIntegerBlocks(tIntegerBlocks);
  }
};
// Kept apart from the list because its destructor does work: the list must stay trivially
// destructible to remain readable after this object is gone.
thread_local TIntegerBlocksRelease tIntegerBlocksRelease;
}  // namespace

void TOCLInteger::FreeKeptBlocks() { FreeIntegerBlocks(tIntegerBlocks); }

void* TOCLInteger::operator new(size_t size) {
#if ZUDAZ_INTEGER_BLOCKS
  TIntegerBlocks& blocks = tIntegerBlocks;
  // The size test keeps larger descendants off the list, whose blocks are exactly the size of a
  // TOCLInteger. The memory comes back with old contents, which the constructor then overwrites.
  if (size == sizeof(TOCLInteger) && blocks.head) {
    TIntegerBlocks::TBlock* block = blocks.head;
    blocks.head = block->next;
    --blocks.count;
    return block;
  }
#endif
  return ::operator new(size);
}

// The block joins the list of the thread that frees it, whichever thread made it. That works
// because each block originally came from the global operator new and belongs to no thread.
void TOCLInteger::operator delete(void* block, size_t size) {
#if ZUDAZ_INTEGER_BLOCKS
  TIntegerBlocks& blocks = tIntegerBlocks;
  // Once released is set or the list holds 65536 blocks, the memory goes straight to the general
  // allocator.
  if (size == sizeof(TOCLInteger) && !blocks.released && blocks.count < kMaxIntegerBlocks) {
    // Done once per thread, at the first block kept, so a thread that never keeps one never sets
    // up the release.
    if (!blocks.watched) {
      blocks.watched = true;
      TIntegerBlocksRelease* release = &tIntegerBlocksRelease;  // constructs it: frees the blocks at the thread's end
      static_cast<void>(release);
    }
    auto* freed = static_cast<TIntegerBlocks::TBlock*>(block);
    // The object's destructor has already run, so its storage may be overwritten with the link.
    freed->next = blocks.head;
    blocks.head = freed;
    ++blocks.count;
    return;
  }
#endif
  ::operator delete(block);  // unsized: clang declares no sized form by default
}

namespace {
// x rounded to the nearest, ties to even, saturated to 64 bits; NaN is 0.
int64_t RoundedInt64(long double x) {
  const long double r = std::nearbyintl(x);
  if (std::isnan(r)) return 0;
  // Both bounds are inclusive because the largest int64_t may round up to 2^63 where long double
  // has fewer than 63 bits of precision. With a plain > that value would reach the cast, which
  // can't represent it.
  if (r <= static_cast<long double>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  if (r >= static_cast<long double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}
}  // namespace

// Overrides the Real setter so that integer_ can't fall behind value_. Setting 2.5 leaves 2.5 in
// the Real view and 2 in the integer.
void TOCLInteger::SetasExtended(long double value) {
  value_ = value;
  integer_ = RoundedInt64(value);
}

Ref<IOCLInteger> TOCLInteger::absInt() {
  // The lowest value has no 64-bit absolute: the Real view holds 2^63 and
  // the integer saturates.
  TOCLInteger* result = new TOCLInteger;
  result->SetasExtended(std::fabs(value_));
  return Ref<IOCLInteger>(result);
}

Ref<IOCLInteger> TOCLInteger::maxInt(const Ref<IOCLInteger>& rhs) { return NewInteger(std::max(GetasInt64(), IntOf(rhs))); }

Ref<IOCLInteger> TOCLInteger::minInt(const Ref<IOCLInteger>& rhs) { return NewInteger(std::min(GetasInt64(), IntOf(rhs))); }

Ref<IOCLString> TOCLInteger::toCharInt() { return NewString(GetasString()); }

Ref<IOCLInteger> TOCLInteger::_ADD_Int(const Ref<IOCLInteger>& rhs) {
  // The largest value plus 1 gives the lowest, -9223372036854775808; no exception is raised.
  return NewInteger(Wrap(static_cast<uint64_t>(GetasInt64()) + static_cast<uint64_t>(IntOf(rhs))));
}

Ref<IOCLInteger> TOCLInteger::_SUBTRACT_Int(const Ref<IOCLInteger>& rhs) {
  return NewInteger(Wrap(static_cast<uint64_t>(GetasInt64()) - static_cast<uint64_t>(IntOf(rhs))));
}

Ref<IOCLInteger> TOCLInteger::_MULTIPLY_Int(const Ref<IOCLInteger>& rhs) {
  return NewInteger(Wrap(static_cast<uint64_t>(GetasInt64()) * static_cast<uint64_t>(IntOf(rhs))));
}

Ref<IOCLInteger> TOCLInteger::_DIV_(const Ref<IOCLInteger>& rhs) {
  const int64_t i = GetasInt64();
  const int64_t j = IntOf(rhs);
  // Raised explicitly, since integer division by zero is undefined behaviour in C++ rather than a
  // C++ exception.
  if (j == 0) throw EDivByZero();
  if (j == -1) return NewInteger(Wrap(0 - static_cast<uint64_t>(i)));  // the lowest value wraps to itself
  // Division truncates toward zero: -7 by 2 is -3. With _MOD_ giving -1, quotient times divisor
  // plus remainder is -7 again.
  return NewInteger(i / j);
}

Ref<IOCLInteger> TOCLInteger::_MOD_(const Ref<IOCLInteger>& rhs) {
  const int64_t i = GetasInt64();
  const int64_t j = IntOf(rhs);
  if (j == 0) throw EDivByZero();
  // The remainder is 0 for any i, but computing it for the lowest value would overflow just as the
  // division does.
  if (j == -1) return NewInteger(0);
  return NewInteger(i % j);
}

Ref<IOCLInteger> TOCLInteger::_NEGATE_Int() { return NewInteger(Wrap(0 - static_cast<uint64_t>(GetasInt64()))); }

std::string TOCLInteger::GetasString() { return IntToStr(GetasInt64()); }

Ref<IRTTIClass> TOCLInteger::GetInstanceType() { return OCLSystemClass(scInteger); }

// The inherited setter would write value_ alone; going through SetasInt64 keeps both fields in
// step.
void TOCLInteger::SetasString(const std::string& value) {
  int64_t v = 0;
  if (!TryStrToInt64(value, v)) v = 0;
  SetasInt64(v);
}

// --- String -------------------------------------------------------------

namespace {
std::string TextOf(const Ref<IOCLString>& s) { return Need(s).GetasString(); }

// A count or position as the 32-bit number the operations take.
int64_t Count32(const Ref<IOCLInteger>& i) {
  // Saturating rather than raising keeps huge arguments meaningful as "very many". It also bounds
  // later arithmetic: upper - lower + 1 in substring is at most 2^32, far from overflowing 64
  // bits.
  const int64_t v = Need(i).GetasInt64();
  return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// Padding to a size from the program is bounded: a typo must give an
// undefined value, not exhaust memory.
constexpr uint64_t kMaxPaddingBytes = uint64_t{1} << 28;

std::string Repeat(const std::string& text, int64_t times) {
  std::string out;
  if (times <= 0 || text.empty()) return out;
  // Checked before reserve, so an oversized request allocates nothing. The limit is 268435456
  // bytes and covers the padding only, not the text it is added to.
  if (text.size() * static_cast<uint64_t>(times) > kMaxPaddingBytes)
    throw EOCLException("padding longer than " + std::to_string(kMaxPaddingBytes) + " bytes");
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int64_t i = 0; i < times; ++i) out += text;
  return out;
}
}  // namespace

Ref<IOCLString> TOCLString::Create(const std::string& text) { return NewString(text); }

Ref<IOCLString> TOCLString::concat(const Ref<IOCLString>& rhs) { return NewString(text_ + TextOf(rhs)); }

Ref<IOCLString> TOCLString::lpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) {
  const int64_t n = Count32(size);
  // size is the number of copies added, not the final width: "7" padded with 3 and "0" becomes
  // "0007". Below 1 the text is returned unchanged and padChar is not even read, so a missing one
  // raises only when padding is due.
  return NewString(n < 1 ? text_ : Repeat(TextOf(padChar), n) + text_);
}

Ref<IOCLString> TOCLString::rpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) {
  const int64_t n = Count32(size);
  return NewString(n < 1 ? text_ : text_ + Repeat(TextOf(padChar), n));
}

// trimChars is matched as one whole text, not as a set of characters: trimming "ab" turns "ababc"
// into "c" but "abac" into "ac".
Ref<IOCLString> TOCLString::ltrim(const Ref<IOCLString>& trimChars) {
  const std::string t = TextOf(trimChars);
  size_t start = 0;
  // An empty text matches everywhere without advancing start, so the loop would never end. start
  // can't pass the end of text_, because it moves only over text that matched.
  if (!t.empty())
    while (text_.compare(start, t.size(), t) == 0) start += t.size();
  return NewString(text_.substr(start));
}

Ref<IOCLString> TOCLString::rtrim(const Ref<IOCLString>& trimChars) {
  const std::string t = TextOf(trimChars);
  // end is one past the last byte kept. The loop tests end against the length of t first, because
  // the unsigned subtraction would otherwise wrap.
  size_t end = text_.size();
  if (!t.empty())
    while (end >= t.size() && text_.compare(end - t.size(), t.size(), t) == 0) end -= t.size();
  return NewString(text_.substr(0, end));
}

// Each found occurrence is replaced and the search goes on where a new
// occurrence could first start. When withThis holds replaceThis itself the
// search continues after the inserted text, or it would never end.
Ref<IOCLString> TOCLString::replace(const Ref<IOCLString>& replaceThis, const Ref<IOCLString>& withThis) {
  const std::string r = TextOf(replaceThis);
  const std::string w = TextOf(withThis);
  std::string s = text_;
  if (r.empty()) return NewString(s);
  const bool selfContaining = w.find(r) != std::string::npos;
  // Replacing "ab" by "b" in "aab" finds position 1 and makes "ab"; the search then restarts at 0,
  // finds the occurrence the replacement formed, and ends with "b".
  size_t pos = s.find(r);
  while (pos != std::string::npos) {
    s.replace(pos, r.size(), w);
    // Text before pos held no occurrence, so restarting from the start
    // finds the same one as restarting just before the insertion.
    const size_t from = selfContaining ? pos + w.size() : (pos >= r.size() - 1 ? pos - (r.size() - 1) : 0);
    pos = s.find(r, from);
  }
  return NewString(s);
}

// Counts stored bytes, so a character encoded in several bytes counts several times. substring
// measures its positions in the same unit.
Ref<IOCLInteger> TOCLString::size() { return NewInteger(static_cast<int64_t>(text_.size())); }

Ref<IOCLString> TOCLString::substring(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) {
  int64_t lo = Count32(lower);
  // Positions start at 1 and both ends are included: 2 to 4 of "abcdef" has count 3 and gives
  // "bcd". The count is fixed before lo is raised to 1, so -1 to 2 has count 4 and gives "abcd".
  const int64_t count = Count32(upper) - lo + 1;
  if (lo < 1) lo = 1;
  const int64_t length = static_cast<int64_t>(text_.size());
  if (count <= 0 || lo > length) return NewString({});
  return NewString(text_.substr(static_cast<size_t>(lo - 1), static_cast<size_t>(std::min(count, length - lo + 1))));
}

Ref<IOCLInteger> TOCLString::toInteger() { return NewInteger(StrToInt(text_)); }

Ref<IOCLReal> TOCLString::toReal() { return NewReal(RTTIStrToFloat(text_)); }

Ref<IOCLString> TOCLString::toLower() { return NewString(LowerCase(text_)); }

Ref<IOCLString> TOCLString::toUpper() { return NewString(UpperCase(text_)); }

Ref<IOCLBoolean> TOCLString::_EQ_(const Ref<IOCLString>& rhs) { return Shared(text_ == TextOf(rhs)); }
Ref<IOCLBoolean> TOCLString::_NE_(const Ref<IOCLString>& rhs) { return Shared(text_ != TextOf(rhs)); }

// Compares text only: a TOCLStringDescendant equals a plain String with the same text, whatever
// its properties hold.
bool TOCLString::isEqual(const Ref<IOCLAny>& other) {
  Ref<IOCLString> s = other ? Supports<IOCLString>(other) : nullptr;
  return s && s->GetasString() == text_;
}

std::string TOCLString::GetasToken() {
  std::string out = "'";
  for (char c : text_) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

void TOCLString::SetasToken(const std::string& value) {
  // Text without an enclosing pair of quotes is taken literally, doubled quotes included.
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') {
    text_ = value;
    return;
  }
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    out += value[i];
    // Skips the second quote of a doubled pair, so 'it''s' becomes it's. The bound on i + 2 stops
    // the closing quote from being taken as half of a pair.
    if (value[i] == '\'' && i + 2 < value.size() && value[i + 1] == '\'') ++i;
  }
  text_ = out;
}

Ref<IRTTIClass> TOCLString::GetInstanceType() { return OCLSystemClass(scString); }

// --- String with properties --------------------------------------------

TOCLStringDescendant::TOCLStringDescendant() = default;
TOCLStringDescendant::~TOCLStringDescendant() = default;

// The tuple made here supplies the class and the properties. Until there is one, property reads
// give null and the instance type is that of a plain String.
void TOCLStringDescendant::CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) {
  tuple_ = TOCLAny::Construct<TOCLTuple>(cls, true);
}

Ref<IRTTIClass> TOCLStringDescendant::GetInstanceType() {
  return tuple_ ? tuple_->GetInstanceType() : TOCLString::GetInstanceType();
}

Ref<IRTTIClassInstance> TOCLStringDescendant::GetPropertyByName(const std::string& name) {
  return tuple_ ? tuple_->GetPropertyByName(name) : nullptr;
}

Ref<IRTTIClassInstance> TOCLStringDescendant::GetPropertyValue(int32_t index) {
  return tuple_ ? tuple_->GetPropertyValue(index) : nullptr;
}

void TOCLStringDescendant::SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) {
  // The index and property setters drop the value when there is no tuple; this one first makes a
  // tuple without a class and hands the value to it.
  if (!tuple_) tuple_ = TOCLAny::Construct<TOCLTuple>(nullptr, true);
  tuple_->SetPropertyByName(name, value);
}

void TOCLStringDescendant::SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) {
  if (tuple_) tuple_->SetPropertyValue(index, value);
}

Ref<IOCLAny> TOCLStringDescendant::GetProperty(const Ref<IRTTIProperty>& property) {
  return tuple_ ? TOCLAny::Of(tuple_.get())->GetProperty(property) : nullptr;
}

void TOCLStringDescendant::SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) {
  if (tuple_) TOCLAny::Of(tuple_.get())->SetProperty(property, value);
}

// --- Boolean ------------------------------------------------------------

namespace {
// Does not test for null, so callers must handle a missing operand before calling it.
TRTTIExtendedBoolean ExtOf(const Ref<IOCLBoolean>& b) { return b->GetasExtendedBoolean(); }
}  // namespace

Ref<IOCLBoolean> TOCLBoolean::FromBoolean(bool value) { return OCLBoolean(value); }

Ref<IOCLBoolean> TOCLBoolean::FromExtendedBoolean(TRTTIExtendedBoolean value) { return OCLExtendedBoolean(value); }

bool TOCLBoolean::GetasBoolean() {
  const TRTTIExtendedBoolean v = GetasExtendedBoolean();
  // A plain bool has no room for unknown, so callers that may meet it should use
  // GetasExtendedBoolean.
  if (v == rtti_unknown) throw EOCLException("unable to convert extended boolean \"unknown\" value");
  return v == rtti_true;
}

Ref<IOCLString> TOCLBoolean::asOCLString() { return NewString(GetasString()); }

Ref<IOCLBoolean> TOCLBoolean::_AND_(const Ref<IOCLBoolean>& rhs) {
  // A missing operand gives the undefined Boolean even when the receiver is false. That differs
  // from an operand that is unknown: false and unknown is false.
  if (!rhs) return OCLUndefinedBoolean();
  const TRTTIExtendedBoolean a = GetasExtendedBoolean(), b = ExtOf(rhs);
  if (a == rtti_false || b == rtti_false) return FromExtendedBoolean(rtti_false);
  if (a == rtti_true && b == rtti_true) return FromExtendedBoolean(rtti_true);
  return FromExtendedBoolean(rtti_unknown);
}

Ref<IOCLBoolean> TOCLBoolean::_OR_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  const TRTTIExtendedBoolean a = GetasExtendedBoolean(), b = ExtOf(rhs);
  if (a == rtti_true || b == rtti_true) return FromExtendedBoolean(rtti_true);
  if (a == rtti_false && b == rtti_false) return FromExtendedBoolean(rtti_false);
  return FromExtendedBoolean(rtti_unknown);
}

Ref<IOCLBoolean> TOCLBoolean::_XOR_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  const TRTTIExtendedBoolean a = GetasExtendedBoolean(), b = ExtOf(rhs);
  // No operand can settle an exclusive or alone, so a single unknown makes the result unknown,
  // unlike in _AND_ and _OR_.
  if (a == rtti_unknown || b == rtti_unknown) return FromExtendedBoolean(rtti_unknown);
  return FromBoolean(a != b);
}

Ref<IOCLBoolean> TOCLBoolean::implies(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  const TRTTIExtendedBoolean a = GetasExtendedBoolean(), b = ExtOf(rhs);
  // A false premise or a true conclusion decides the result even if the other side is unknown.
  // With a true premise the result is the conclusion itself; unknown implies false stays unknown.
  if (a == rtti_false || b == rtti_true) return FromExtendedBoolean(rtti_true);
  if (a == rtti_true) return FromExtendedBoolean(b);
  return FromExtendedBoolean(rtti_unknown);
}

Ref<IOCLBoolean> TOCLBoolean::_NOT_() {
  const TRTTIExtendedBoolean a = GetasExtendedBoolean();
  return FromExtendedBoolean(a == rtti_unknown ? rtti_unknown : a == rtti_true ? rtti_false : rtti_true);
}

Ref<IOCLBoolean> TOCLBoolean::_EQ_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  // Compares the three states themselves: unknown equals unknown, and the answer is true or false,
  // not unknown.
  return FromBoolean(GetasExtendedBoolean() == ExtOf(rhs));
}

Ref<IOCLBoolean> TOCLBoolean::_NE_(const Ref<IOCLBoolean>& rhs) {
  if (!rhs) return OCLUndefinedBoolean();
  return FromBoolean(GetasExtendedBoolean() != ExtOf(rhs));
}

bool TOCLBoolean::isEqual(const Ref<IOCLAny>& other) {
  Ref<IOCLBoolean> b = other ? Supports<IOCLBoolean>(other) : nullptr;
  return b && b->GetasExtendedBoolean() == GetasExtendedBoolean();
}

std::string TOCLBoolean::GetasString() { return ExtendedBooleanToString(GetasExtendedBoolean()); }

Ref<IRTTIClass> TOCLBoolean::GetInstanceType() { return OCLSystemClass(scBoolean); }

void TOCLBoolean::SetasString(const std::string& value) { SetasExtendedBoolean(StringToExtendedBoolean(value)); }

Ref<IOCLBoolean> TOCLBooleanValue::CreateExtended(TRTTIExtendedBoolean value) {
  TOCLBooleanValue* b = new TOCLBooleanValue;
  // Written directly rather than through the setter: the object is new and not yet shared, so
  // there is nothing to check.
  b->value_ = value;
  return Ref<IOCLBoolean>(b);
}

Ref<IOCLBoolean> TOCLBooleanValue::CreateBoolean(bool value) { return CreateExtended(value ? rtti_true : rtti_false); }

void TOCLBooleanValue::CheckNotShared() {
  if (shared_) throw EOCLException("a shared Boolean value can't be changed");
}

void TOCLBooleanValue::SetasExtendedBoolean(TRTTIExtendedBoolean value) {
  CheckNotShared();
  value_ = value;
}

void TOCLBooleanValue::SetasString(const std::string& value) {
  // Checked before the text is parsed, so a shared value reports that it can't be changed even
  // when the text would not convert.
  CheckNotShared();
  TOCLBoolean::SetasString(value);
}

// --- Class value ----------------------------------------------------------

Ref<IOCLT> TOCLT::CreateForClass(const Ref<IRTTIClass>& cls) {
  TOCLT* t = new TOCLT;
  t->class_ = cls;
  return Ref<IOCLT>(t);
}

bool TOCLT::isEqual(const Ref<IOCLAny>& other) {
  Ref<IOCLT> t = other ? Supports<IOCLT>(other) : nullptr;
  if (!t) return false;
  // A T implemented by some other C++ class fails this cast and compares unequal, since its class_
  // can't be read.
  TOCLT* value = dynamic_cast<TOCLT*>(TOCLAny::Of(t.get()));
  // Classes are compared by identity, not by name. Two values that both hold no class are equal.
  return value && value->class_.get() == class_.get();
}

std::string TOCLT::GetasString() {
  if (GetunDefined()) return "null< T: " + ClassName() + ">";
  return class_ ? class_->GetName() : std::string();
}

Ref<IRTTIClass> TOCLT::GetInstanceType() { return OCLSystemClass(scT); }
