// The value base every engine value derives from: equality property by
// property, the type tests, and the diagnostic entries behind the trace
// switch.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/dialogs.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/trace.h"

namespace {

using namespace ZudazTypes;

// The helpers hand values back as Ref<IOCLAny>, so one equality table can mix numbers, strings,
// undefined values and pairs, and a pair can hold any of them as a property.
Ref<IOCLAny> Int(int64_t v) { return ZudazDatatypes::TOCLInteger::CreateWithValue(v); }
Ref<IOCLAny> Str(const std::string& s) { return ZudazDatatypes::TOCLString::CreateWithText(s); }
Ref<IOCLAny> UndefinedInt() { return Zudaz::TOCLAny::CreateUndefined<ZudazDatatypes::TOCLInteger>(); }

// A value of two properties read through callbacks; either may be absent.
// Pairs and twins are two types declaring the same properties.
class TPair : public Zudaz::TOCLAny {
 public:
  TPair(Ref<IZudazType> type, Ref<IOCLAny> a, Ref<IOCLAny> b) : type_(std::move(type)), a_(std::move(a)), b_(std::move(b)) {}
  // The type is handed in, not fixed by the class, so two values of this one C++ class can belong
  // to different engine types.
  Ref<IZudazType> GetZudazType() override { return type_; }
  // The callbacks are static and get the value as self. A property built from an empty Ref reads
  // back as null, which the equality rows call absent; that differs from a value that is present
  // but undefined.
  static void ReadA(const Ref<IZudazValue>& self, Ref<IZudazValue>& v) { v = Of(self)->a_; }
  static void ReadB(const Ref<IZudazValue>& self, Ref<IZudazValue>& v) { v = Of(self)->b_; }

 private:
  // Gives null for a value that is not a TPair, and the callbacks use the result at once, so only
  // types whose values are TPair objects may carry them.
  static TPair* Of(const Ref<IZudazValue>& self) { return dynamic_cast<TPair*>(self.get()); }
  Ref<IZudazType> type_;
  Ref<IOCLAny> a_, b_;
};

// The first call for a name registers the type and adds both properties; later calls find it in
// the registry. Pairs made under one name therefore share one type, while TestTwin gets a type of
// its own with the same callbacks.
Ref<IZudazType> PairType(const char* name) {
  auto registry = ZudazRegistration::GetZudazRegistry();
  if (registry->Contains(name)) return registry->Find(name);
  Ref<IZudazType> t = registry->Register(name, zkClass, ZudazTypeVariables().Any, nullptr, IOCLAny::IID);
  t->AddProperty("a", ZudazTypeVariables().Any, &TPair::ReadA, nullptr);
  t->AddProperty("b", ZudazTypeVariables().Any, &TPair::ReadB, nullptr);
  return t;
}

Ref<IOCLAny> Pair(Ref<IOCLAny> a, Ref<IOCLAny> b, const char* type = "TestPair") {
  return Ref<IOCLAny>(static_cast<IOCLAny*>(new TPair(PairType(type), std::move(a), std::move(b))));
}

// Undefined is tested first and shortened to U, the mark the expected column uses. The Ref must
// not be null.
std::string Text(const Ref<IOCLBoolean>& b) { return b->IsUndefined() ? "U" : b->AsString(); }

class ValueBase : public ::testing::Test {
 protected:
  // Runs before each test, so the types are in place before a body builds values or PairType reads
  // ZudazTypeVariables().
  void SetUp() override { Zudaz::RegisterZudazTypes(); }
};

TEST_F(ValueBase, EqualityComparesPropertyByProperty) {
  const Ref<IOCLAny> none;
  struct Case {
    const char* name;
    Ref<IOCLAny> left, right;
    const char* expected;  // "U" undefined
  } cases[] = {
      {"all alike", Pair(Int(1), Str("x")), Pair(Int(1), Str("x")), "True"},
      {"first differs", Pair(Int(1), Str("x")), Pair(Int(2), Str("x")), "False"},
      {"second differs", Pair(Int(1), Str("x")), Pair(Int(1), Str("y")), "False"},
      {"absent on both sides", Pair(none, Str("x")), Pair(none, Str("x")), "True"},
      {"absent on the left", Pair(none, Str("x")), Pair(Int(1), Str("x")), "False"},
      {"absent on the right", Pair(Int(1), Str("x")), Pair(Int(1), none), "False"},
      // Undefined is alike only in undefined.
      {"undefined on both sides", Pair(UndefinedInt(), Str("x")), Pair(UndefinedInt(), Str("x")), "True"},
      {"undefined on the left", Pair(UndefinedInt(), Str("x")), Pair(Int(1), Str("x")), "False"},
      {"undefined on the right", Pair(Int(1), Str("x")), Pair(Int(1), UndefinedInt()), "False"},
      // Stops at the first property that is not equal: the unknown one is never reached.
      {"stops before the unknown", Pair(Int(2), UndefinedInt()), Pair(Int(1), Int(1)), "False"},
      {"undefined left side", Zudaz::TOCLAny::CreateUndefined<Zudaz::TOCLAny>(), Pair(Int(1), Str("x")), "U"},
      {"two types, one text", Pair(Int(1), Str("x")), Pair(Int(1), Str("x"), "TestTwin"), "False"},
      {"type without properties", Ref<IOCLAny>(new Zudaz::TOCLAny), Ref<IOCLAny>(new Zudaz::TOCLAny), "True"},
  };
  // Replaces the row "undefined left side", so the index must follow that row if others are put
  // before it. The left is now a pair of the same type and properties as the right, undefined as a
  // whole: the answer is U, where a single undefined property gives False.
  cases[10].left = [] {
    Ref<IOCLAny> p = Pair(Int(1), Str("x"));
    p->SetUndefined(true);
    return p;
  }();
  for (const Case& c : cases) {
    // Rows with equal texts still expect True, False and U, so an equality that compared texts
    // would fail here.
    ASSERT_EQ(c.left->AsString(), c.right->AsString()) << c.name;  // texts never decide
    try {
      Ref<IOCLBoolean> r = c.left->Equals(c.right);
      EXPECT_EQ(Text(r), c.expected) << c.name;
      // NotEquals is checked as the opposite only of a defined answer; U has no opposite to
      // compare with.
      if (!r->IsUndefined()) {
        EXPECT_EQ(Text(c.left->NotEquals(c.right)), r->ToBoolean() ? "False" : "True") << c.name;
      }
    } catch (const EZudazException& e) {
      EXPECT_STREQ(c.expected, "raises") << c.name;
      EXPECT_EQ(e.Message(), "unknown boolean result") << c.name;
    }
  }
}

TEST_F(ValueBase, TypeTestsAndAttributes) {
  const Ref<IZudazType> real = ZudazTypeVariables().Real;
  // An Integer answers the Real interface, but its type is Integer's own.
  EXPECT_TRUE(Int(1)->SupportsType(real));
  EXPECT_FALSE(Int(1)->HasType(real));
  EXPECT_TRUE(Int(1)->HasType(ZudazTypeVariables().Integer));
  EXPECT_FALSE(Str("a")->SupportsType(real));
  EXPECT_FALSE(Int(1)->SupportsType(nullptr));
  // Type names match without regard to case, as do the attribute name and the name given to
  // IsTypeOfValue below.
  EXPECT_TRUE(Ref<IOCLAny>(new Zudaz::TOCLAny)->IsTypeName("ANY"));
  EXPECT_EQ(Str("a")->GetAttribute("dataTYPE")->AsString(), "String");
  // An unknown attribute gives an empty Ref, not an undefined value.
  EXPECT_FALSE(Str("a")->GetAttribute("type"));
  EXPECT_EQ(Text(Int(1)->IsTypeOfValue(As<IOCLString>(Str("integer")))), "True");
  // Asks for the value's own type, as HasType does: Real is refused although Int(1) supports it.
  EXPECT_EQ(Text(Int(1)->IsTypeOfValue(As<IOCLString>(Str("Real")))), "False");
  EXPECT_EQ(Text(UndefinedInt()->IsDefinedValue()), "False");
  // Compared with the hash codes themselves, so the test does not demand that two separate 3s hash
  // alike.
  EXPECT_EQ(Int(3)->HasSameHash(Int(3)), Int(3)->HashCode() == Int(3)->HashCode());
  EXPECT_FALSE(Int(3)->HasSameHash(nullptr));
  Ref<IOCLString> text = dynamic_cast<Zudaz::TOCLAny*>(Int(12).get())->AsStringValue();
  EXPECT_EQ(text->AsString(), "12");
}

// Diagnostic entries can carry patient content: none while the trace is off.
TEST_F(ValueBase, DiagnosticEntriesOnlyWhileTheTraceIsOn) {
  std::vector<std::string> lines;
  // The hook writes to lines by reference, so the previous hook must be back before lines goes out
  // of scope.
  TDiagnosticHook previous = SetDiagnosticHook([&](const std::string& text) { lines.push_back(text); });
  const bool was = Zudaz::SetZudazTrace(false);
  // The answer is the same with the trace off; just the entry is left out.
  EXPECT_EQ(Text(UndefinedInt()->IsUndefinedValue()), "True");
  EXPECT_TRUE(lines.empty());
  Zudaz::SetZudazTrace(true);
  EXPECT_EQ(Text(UndefinedInt()->IsUndefinedValue()), "True");
  // A defined value adds no entry. The list below thus has three: one for the undefined Integer,
  // one for the two Values lines joined under their title, and one for the exception.
  EXPECT_EQ(Text(Int(1)->IsUndefinedValue()), "False");
  Zudaz::ZudazTraceLines("Values", {"a", "b"});
  Zudaz::ZudazTraceException("let failed", EZudazException("bad"));
  Zudaz::SetZudazTrace(was);
  SetDiagnosticHook(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{"ZUDAZ: TOCLInteger Is UnDefined", "Values\n  a\n  b",
                                             "let failed: EZudazException: bad"}));
}

}  // namespace
