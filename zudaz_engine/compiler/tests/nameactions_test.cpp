// Names, navigation, calls, indexing and type tests compiled and run over
// a registered class: people with an age, a name, children and an
// overloaded method, handed to the program as variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zudaz_engine/compiler/tests/compiler_test.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/types/registry.h"

namespace {

using namespace zudaz_compiler_test;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::TZudazTypeVariables;
using ZudazTypes::TZudazValueClass;

// What the property getters below see of a person: they receive a plain IZudazValue and reach
// these methods through As<IOCLPerson>.
struct IOCLPerson : virtual IOCLAny {
  // RegisterType passes the same id to the registry, which ties the type named Person to this
  // interface.
  static constexpr TGUID IID = MakeGUID("{5C1D8E20-6B3F-4A92-8D47-13E9A0B2C7F4}");
  using Parent = IOCLAny;
  virtual int64_t Age() = 0;
  virtual std::string Name() = 0;
  virtual Ref<IOCLCollection> Children() = 0;
};

// Returns a reference so that RegisterType can fill the variable. It is null until then, and
// SetUpTestSuite uses that to see whether Person is registered yet.
Ref<IZudazType>& PersonTypeVariable() {
  static Ref<IZudazType> type;
  return type;
}

class TOCLPerson : public ImplementsValue<Zudaz::TOCLAny, IOCLPerson> {
 public:
  static Ref<IOCLPerson> Create(std::string name, int64_t age);
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Person"; }
  Ref<IZudazType> GetZudazType() override { return PersonTypeVariable(); }
  // The text of a person is the name alone, which is why collections of people show up in the
  // expected outcomes as Bag{Cy}.
  std::string AsString() override { return name_; }
  int64_t Age() override { return age_; }
  std::string Name() override { return name_; }
  Ref<IOCLCollection> Children() override { return children_; }

 private:
  std::string name_;
  int64_t age_ = 0;
  // Set by Create and not by a constructor, so an object made in another way has a null reference
  // here.
  Ref<IOCLCollection> children_;
};

// RegisterType hands out the address of this object, so it lives at namespace scope and not inside
// that function.
inline const TZudazValueClass kOCLPersonClass{"TOCLPerson", &Zudaz::TOCLAny::New<TOCLPerson>};

// The static is built on the first call from whatever PersonTypeVariable() holds at that moment,
// and kept. A call before the variable is set would fix a null element type for the rest of the
// run. Later calls return the same type object.
Ref<IZudazType> ChildrenType() {
  static Ref<IZudazType> type = ZudazTypes::TZudazType::CreateDerived(ZudazTypes::ZudazTypeVariables().Sequence,
                                                                      PersonTypeVariable());
  return type;
}

Ref<IOCLPerson> TOCLPerson::Create(std::string name, int64_t age) {
  Ref<TOCLPerson> p(new TOCLPerson);
  p->name_ = std::move(name);
  p->age_ = age;
  // Each person gets a collection of their own, empty at first. Bob and Cy keep theirs empty, so
  // forAll holds for both in the nested select test, which therefore counts 2.
  p->children_ = As<IOCLCollection>(ChildrenType()->CreateInstance());
  return p;
}

// Properties age, name and children; m(Integer) and m(Real), in this order.
Ref<IZudazType> TOCLPerson::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  // These variables must already hold the built-in types, so SetUpTestSuite calls
  // RegisterZudazTypes before this method.
  const TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Person", ZudazTypes::zkClass, v.Any, &kOCLPersonClass, IOCLPerson::IID);
  t->SetClassName("TOCLPerson");
  // Has to come before the "children" property is added, because ChildrenType() reads this
  // variable and keeps what it finds.
  PersonTypeVariable() = t;
  t->AddProperty(
      "age", v.Integer,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) {
        // Getters return engine values, so the plain int64_t is wrapped in an integer object
        // before it is handed back.
        value = ZudazDatatypes::TOCLInteger::CreateWithValue(As<IOCLPerson>(self)->Age());
      },
      nullptr);
  t->AddProperty(
      "name", v.String,
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) {
        value = ZudazDatatypes::TOCLString::CreateWithText(As<IOCLPerson>(self)->Name());
      },
      nullptr);
  t->AddProperty(
      "children", ChildrenType(),
      [](const Ref<IZudazValue>& self, Ref<IZudazValue>& value) { value = As<IOCLPerson>(self)->Children(); },
      nullptr);
  // Each overload returns the name of its parameter type, so the outcome of a call shows which one
  // was chosen. The order of the two declarations is part of the test: the newest is tried first
  // and an Integer conforms to Real, so p.m(1) gives "Real".
  t->AddMethod("m", {"i"}, {v.Integer}, v.String, [](const Ref<IZudazValue>&, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
    r = ZudazDatatypes::TOCLString::CreateWithText("Integer");
  });
  t->AddMethod("m", {"r"}, {v.Real}, v.String, [](const Ref<IZudazValue>&, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
    r = ZudazDatatypes::TOCLString::CreateWithText("Real");
  });
  return t;
}

// The variables handed to a program, looked up by position. Index 0 to Count() - 1 is valid; at()
// throws std::out_of_range beyond that.
class TNamedValues : public Implements<TebInterfacedObject, IZudazNamedValues> {
 public:
  std::vector<std::pair<std::string, Ref<IOCLAny>>> items;
  int32_t Count() override { return static_cast<int32_t>(items.size()); }
  Ref<IOCLAny> GetValue(int32_t index) override { return items.at(index).second; }
  std::string GetName(int32_t index) override { return items.at(index).first; }
};

// Types are registered once for the suite, while the people and the variables are built anew for
// each test, so a program that changed them could not affect the next test.
class NameActions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Zudaz::RegisterZudazTypes();
    // The type variable lasts as long as the process, but this set-up runs again when the tests
    // are repeated in one process; the check keeps Person from being registered twice.
    if (!PersonTypeVariable()) TOCLPerson::RegisterType(ZudazRegistration::GetZudazRegistry());
  }
  void SetUp() override {
    // Bob (15) and Cy (20) lie on either side of the 18 used in the select and reject cases, and
    // are added in the order that the index and sequence cases expect.
    Ref<IOCLPerson> ann = TOCLPerson::Create("Ann", 40);
    ann->Children()->Add(TOCLPerson::Create("Bob", 15));
    ann->Children()->Add(TOCLPerson::Create("Cy", 20));
    values = Ref<TNamedValues>(new TNamedValues);
    values->items = {{"p", ann}, {"s", ZudazDatatypes::TOCLString::CreateWithText("abc")},
                     {"n", ZudazDatatypes::TOCLInteger::CreateWithValue(1)}};
  }
  // "value : type" of the run, or the compile or run error's message.
  std::string Run(const std::string& text) {
    // A new parser for each text keeps names declared by one case with let out of the next, so
    // many cases can all declare q.
    Ref<IZudazParser> parser = CreateZudazParser();
    try {
      Ref<IOCLAny> result;
      parser->RunWithVariables(text, nullptr, Ref<IZudazNamedValues>(values), result);
      // This is the static type found by the compiler, while the text before the colon comes from
      // the value itself. The two may differ: p.children.name prints a Sequence but is typed
      // Bag(String).
      Ref<IZudazType> type = parser->GetYacc()->ResultType;
      return (result ? result->AsString() : std::string("-")) + " : " + (type ? type->GetDisplayName() : "-");
    } catch (const Exception& e) {
      // The "!" marks an error, so a message cannot be mistaken for a program's string result.
      return "!" + e.Message();
    }
  }
  Ref<TNamedValues> values;
};

// Indexes start at 1, so children[2] is Cy. An index past the end and a cast that does not fit
// give an undefined value that keeps its static type, not an error. A parenthesized list counts as
// its first item in arithmetic: (n, 2) + 1 is 1 + 1 = 2.
TEST_F(NameActions, NamesResolveAndNavigate) {
  struct Case {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"n", "1 : Integer"},
      {"p.age + 1", "41 : Integer"},
      {"p.name", "Ann : String"},
      // A collection navigates to a Bag of its elements' property.
      {"p.children.name", "Sequence{Bob, Cy} : Bag(String)"},
      {"p.children.age", "Sequence{15, 20} : Bag(Integer)"},
      {"p.children[2].name", "Cy : String"},
      {"p.children[3]", "<undefined> : Person"},
      {"s.size()", "3 : Integer"},
      {"(n, 2) + 1", "2 : Integer"},
      {"(s)", "abc : String"},
      // Overloads in the type's order (the newest declaration first), by
      // conformance of each argument: an Integer conforms to Real.
      {"p.m(1)", "Real : String"},
      {"p.m(1.5)", "Real : String"},
      {"p.isTypeOf(Person)", "True : Boolean"},
      {"n.isTypeOf(Real)", "False : Boolean"},
      {"n.hasInterface(Real)", "True : Boolean"},
      {"p.asType(Person).age", "40 : Integer"},
      {"s.asType(Integer)", "<undefined> (EZudazException, unsupported interface in typecast) : Integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.outcome) << c.text;
}

// A method name is refused unless an argument list follows, wherever it stands in the expression.
// A wrong number of arguments and a wrong argument type give the same message, since both mean
// that no overload matched.
TEST_F(NameActions, EveryMisuseIsRefusedWithItsMessage) {
  struct Case {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"p.m", "!Method calls must have ( ... )"},
      {"p.m + 1", "!Method calls must have ( ... )"},
      {"p.m.x", "!Method calls must have ( ... )"},
      {"p.m[1]", "!Method calls must have ( ... )"},
      {"p.m(1)(2)", "!Can't provide more than one parameter list !!!"},
      {"n(1)", "!element is not a method."},
      {"p.m('x')", "!Parameter list does not match method definition(s)"},
      {"p.m(1, 2)", "!Parameter list does not match method definition(s)"},
      {"zz", "!variable is undefined. \"zz\""},
      {"p.zz", "!not a method or property of class"},
      {"p.children.zz", "!not a method or property of class"},
      {"p.children.size()", "!string variable expected"},
      {"p[1]", "!Variable must be a collection."},
      {"p.children['a']", "!Index must be of type integer."},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.outcome) << c.text;
}

// Several outcomes are small sums. The typed iterate starts at 0.5 and adds 1, 2 and 3, giving
// 6.5. Including 2 leaves the Set at 2 elements but takes the Bag to 3, so 2 * 10 + 3 = 23. The
// variance of 2 and 4 has mean 3 and squared deviations 1 + 1, divided by n - 1 = 1, giving 2.
TEST_F(NameActions, CollectionOperationsCompileTypeCheckAndRun) {
  struct Case {
    const char* text;
    const char* outcome;
  } cases[] = {
      // Names in a body resolve through the implicit iterator.
      {"p.children->select(age > 18)", "Bag{Cy} : Sequence(Person)"},
      {"p.children->reject(c | c.age > 18)->size()", "1 : Integer"},
      {"p.children->collect(name)", "Sequence{Bob, Cy} : Bag(String)"},
      {"p.children->collect(c | c.age * 2)", "Sequence{30, 40} : Bag(Integer)"},
      {"p.children->forAll(age > 10)", "True : Boolean"},
      {"p.children->exists(c | c.name = 'Bob')", "True : Boolean"},
      {"p.children->sortBy(name)->last().name", "Cy : String"},
      {"p.children->select(c | c.children->forAll(age > 100))->size()", "2 : Integer"},
      {"let q = Sequence{3, 1, 2} q->select(x | x > 1)", "Bag{3, 2} : Sequence(Integer)"},
      {"let q = Sequence{1, 2, 3} q->iterate(e, acc = 0 | acc + e)", "6 : Integer"},
      {"let q = Sequence{1, 2, 3} q->iterate(e : Integer, acc : Real = 0.5 | acc + e)", "6.5 : Real"},
      {"let q = Sequence{1, 2, 3} q->lastN(2)", "Sequence{2, 3} : Sequence(Integer)"},
      {"let q = Sequence{10, 20} q->elemAt(1) + q->last()", "30 : Integer"},
      {"let a = Set{1, 2} let b = Bag{1, 2} a->including(2)->size() * 10 + b->including(2)->size()", "23 : Integer"},
      {"let q = Sequence{2, 4} q->variance()", "2 : Real"},
      {"let q = Sequence{1, 2} q->reverse()", "Sequence{2, 1} : Sequence(Integer)"},
      {"let a = Set{1, 2} a->union(Bag{2})", "Bag{1, 2, 2} : Bag(Any)"},
      {"let a = Set{1, 2} a->union(Set{2, 3})", "Set{1, 2, 3} : Set(Integer)"},
      {"let b = Bag{2, 2, 3} b->intersection(Set{2})", "Set{2} : Set(Any)"},
      {"Sequence{1..3, 5}", "Sequence{1, 2, 3, 5} : Sequence(Integer)"},
      {"let q = Sequence{1, 2, 3} q->includesAll(3, 1)", "True : Boolean"},
      {"let t = Tuple{a = 1, b : String = 'x'} t.b", "x : String"},
      {"let q = Sequence{Tuple{a = 1}, Tuple{a = 5}} q->select(a > 2)->size()", "1 : Integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.outcome) << c.text;
}

// The scope cases fix three rules: an iterator may not reuse a name the program has declared,
// naming an iterator turns off the implicit one (so a bare age is unknown after "c |"), and the
// implicit one ends with its operation.
TEST_F(NameActions, CollectionMisusesAreRefusedWithTheirMessages) {
  struct Case {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"n->size()", "!not a collection"},
      {"p.children->foo(x)", "!query name not defined. (no user defined ones yet)"},
      {"let x = 1 let q = Sequence{1} q->select(x | x > 0)", "!name already defined at this scope."},
      {"let e = 1 let q = Sequence{1} q->iterate(e, a = 0 | a)", "!variable already defined at this scope."},
      {"p.children->select(name)", "!Conditional expression expected."},
      {"p.children->select(c | age > 1)", "!variable is undefined. \"age\""},
      {"let q = Sequence{1} q->flatten(x | x)", "!flatten not allowed with iterator"},
      {"let q = Sequence{1} q->firstN('a')", "!parameter must be integer"},
      {"let q = Sequence{'a'} q->sum()", "!Element types must be numeric."},
      {"let q = Sequence{'a'} q->average()", "!Element type must be numeric"},
      {"let a = Set{1} a->reverse()", "!collection must be Sequence"},
      {"let q = Sequence{1, 2} q->intersection(Set{2})", "!collection types must be Set or Bag"},
      {"let a = Set{1} a->union(Sequence{1})", "!collection types are incompatible"},
      {"Sequence{1..'a'}", "!collection ranges must be of integer type"},
      {"let a = Set{} a->size()", "!Collection defined without an element type."},
      {"let q = Sequence{1} q->join(1; 2; 3; 4)", "!join is not supported"},
      // Each literal has a type object of its own.
      {"if true then Set{1} else Set{2} endif", "!conditional expression types must match"},
      // includesAll closes its scope: the implicit iterator is gone after it.
      {"let b = p.children->includesAll(p) age", "!variable is undefined. \"age\""},
  };
  // These messages are compared whole. The loop after this one checks just the beginning, since
  // the rest varies with the types: rfind with position 0 returns 0 only when the text starts with
  // the prefix.
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.outcome) << c.text;
  // Type mismatches name both types.
  for (const char* text : {"Set{1, 'a'}", "let q = Sequence{1} q->includes('a')",
                           "Tuple{a : String = 1}"})
    EXPECT_EQ(Run(text).rfind("!incompatible ", 0), 0u) << text << " " << Run(text);
}

// On lines after the first, the line feed takes offset 0. In "  p.zz" the blanks are therefore 1
// and 2, p is 3, the point 4 and zz 5, so the event names the property and not the start of the
// expression.
TEST_F(NameActions, ErrorsReportAtTheNamedToken) {
  std::vector<std::string> events;
  // Run installs no parse-error handler, so this test drives a parser of its own.
  Ref<IZudazParser> parser = CreateZudazParser();
  parser->SetOnParseError([&](const std::string& t, int32_t line, int32_t offset, int32_t) {
    events.push_back(t + "@" + std::to_string(line) + "," + std::to_string(offset));
  });
  Ref<IOCLAny> result;
  EXPECT_THROW(parser->RunWithVariables("let a = 1\n  p.zz", nullptr, Ref<IZudazNamedValues>(values), result),
               Exception);
  // An ASSERT, because front() on an empty vector is undefined. Only the first event is compared,
  // as one semantic error can fire several.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "zz@2,5");
}

}  // namespace
