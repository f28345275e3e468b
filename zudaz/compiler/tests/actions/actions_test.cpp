// ZUDAZ programs compiled from text through the table-driven parser and the
// expression actions, then run on the machine against a small model
// (Person with name, age and a sequence of friends): values, types and the
// diagnostics with their positions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/classes.h"
#include "zudaz/compiler/expractions.h"
#include "zudaz/compiler/tests/tupleprogram.h"
#include "zudaz/compiler/typing.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/tests/capture.h"
#include "platform/tests/tempfolder.h"

namespace {

using TCompiler = Zudaz_rev2a_norwYaccClass;

// The type and context productions belong to the declaration actions; these
// stand-ins name a class or a context class the simplest way.
Ref<IRTTIClass> ClassNamed(TCompiler& c, const std::string& name) {
  // Gives null when the name is not visible or is not a class; the type then stays empty.
  return Supports<IRTTIClass>(LookupInScopes(c.ScopeStack, name, IRTTIClass::IID).element);
}
void NamedType(TCompiler& c, TZudazStackElement& r) { r.Type = ClassNamed(c, r.Text); }
void ContextSubject(TCompiler& c, TZudazStackElement& r) {
  // Both steps matter: Self reads ContextClass, bare attributes are found through the scope stack,
  // and LetDeclaration compares the two to recognise a context.
  c.ContextClass = r.Type;
  c.ScopeStack->Push(r.Type);
}
constexpr std::pair<int32_t, TZudazAction> kStandIns[] = {{55, NamedType}, {165, ContextSubject}, {167, NamedType}};

// Counts the reductions of every production through a trampoline per production.
constexpr size_t kProductions = 240;
// The actions that were installed before counting began, by production; a null entry means the
// production has none and is left alone.
std::array<TZudazAction, kProductions> gCounted{};
std::array<int, kProductions> gReductions{};

// An action receives no production number, so the number is built into the function as P. The
// count goes up before the real action runs.
template <size_t P>
void Counting(TCompiler& c, TZudazStackElement& r) {
  ++gReductions[P];
  gCounted[P](c, r);
}
// Expands to Counting<0>, Counting<1> and so on, so that the index in the array equals the
// production counted.
template <size_t... P>
constexpr std::array<TZudazAction, kProductions> Trampolines(std::index_sequence<P...>) {
  return {&Counting<P>...};
}
constexpr std::array<TZudazAction, kProductions> kTrampolines = Trampolines(std::make_index_sequence<kProductions>());

class Programs : public ::testing::Test {
 protected:
  Programs() {
    // The registry has to exist before the OCLSystemClass calls below, and the destructor releases
    // it last.
    InitOCLClassRegistry();
    program_.reset(new TTupleProgram("Model", "Person",
                                     {{"name", OCLSystemClass(scString)}, {"age", OCLSystemClass(scInteger)}}));
    model_ = program_->Package();
    person_ = program_->Context();
    // The class of the friends attribute, named the way a generic instance is. It points to Person
    // as its element class, and Person points back through the friends property.
    people_ = new TRTTIClass("Sequence(Person)", OCLSystemClass(scSequence), person_);
    people_->SetResolved(true);
    model_->AddMember(people_);
    for (const auto& [name, type] : {std::pair{"friends", people_}, {"adult", OCLSystemClass(scBoolean)}})
      person_->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(name, type)));
    // Two overloads that both take an Integer.
    for (const auto& type : {OCLSystemClass(scInteger), OCLSystemClass(scAny)}) {
      // Both go straight into the member list under the one name. An Integer fits Integer as well
      // as Any, which makes "rate(1)" ambiguous.
      Ref<IRTTIElementList> params(new TRTTIElementList);
      params->Add(Ref<IRTTIProperty>(new TRTTIProperty("x", type)));
      person_->GetMembers()->Add(Ref<IRTTIMethod>(new TRTTIMethod("rate", params, OCLSystemClass(scInteger))));
    }
    // SetZudazAction returns the action it replaces; the destructor puts these back.
    for (const auto& [production, action] : kStandIns) saved_.push_back({production, SetZudazAction(production, action)});

    compiler_ = new TZudazV1_1Parser;
    TCompiler& c = *compiler_->GetCompiler();
    // The expected messages name token positions, for which the actions need the parse tree.
    c.KeepParseTree = true;
    c.NoOutputFiles = true;
    // The compiler writes into a member of the fixture, so it must not outlive messages_.
    c.Messages = &messages_;
  }
  // The action table is shared by the whole process and is restored first. The compiler goes
  // explicitly, because messages_ is declared after compiler_ and would otherwise be destroyed
  // before it. People are cleared since the two classes refer to each other, and the registry
  // follows once the model is gone.
  ~Programs() override {
    for (const auto& [production, action] : saved_) SetZudazAction(production, action);
    compiler_ = nullptr;
    people_->Clear();
    person_ = people_ = nullptr;
    model_ = nullptr;
    program_.reset();
    ReleaseOCLClassRegistry();
  }

  TCompiler& Compiler() { return *compiler_->GetCompiler(); }

  Ref<IOCLAny> NewPerson(const std::string& name, int64_t age) {
    // The adult attribute is derived from the age, with 18 counting as adult.
    return program_->NewContext(
        {{"name", TOCLString::Create(name)}, {"age", TOCLInteger::Create(age)}, {"adult", OCLBoolean(age >= 18)}});
  }
  // Ann (41) with friends Bo (10), Cy (20) and Di (30).
  Ref<IOCLAny> Ann() {
    Ref<IOCLAny> ann = NewPerson("Ann", 41);
    Ref<IOCLAny> friends = NewOCLValue(OCLValueClasses().sequence, people_, true);
    // The ages add up to 60 and two of the three friends are over 18; many expected values in the
    // corpus rest on this.
    for (const auto& [name, age] : {std::pair{"Bo", 10}, {"Cy", 20}, {"Di", 30}})
      As<IOCLCollection>(friends)->Add(NewPerson(name, age));
    ann->SetPropertyByName("friends", friends);
    return ann;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < messages_.Count(); ++i) lines.push_back(messages_[i]);
    return lines;
  }
  // The program's static type, "<none>" without one.
  std::string ProgramType() {
    // A program without a value leaves no entry in the main block and thus no type; "#red" is such
    // a case.
    Ref<IRTTIElementList> block = Compiler().MainPackage->GetMainBlock();
    Ref<IRTTIValue> program = block && block->Count() ? Supports<IRTTIValue>(block->Get(0)) : nullptr;
    Ref<IRTTIClass> type = program ? program->GetValueType() : nullptr;
    return type ? type->GetName() : "<none>";
  }
  Ref<IOCLAny> Run() {
    // Needs a program compiled without errors. Ann is built anew for the run, and the results
    // object is kept so that a test can look up variables in it.
    Ref<IOCLAny> result = program_->ExecuteOn(Compiler(), Ann());
    results_ = program_->Results();
    return result;
  }
  static std::string TextOf(const Ref<IOCLAny>& value) {
    if (!value) return "<nil>";
    // Asked before the plain text, so a collection shows its items: 3 and 2 give "{3,2}", an empty
    // one "{}".
    if (Ref<IOCLCollection> c = Supports<IOCLCollection>(value)) {
      std::string text = "{";
      for (int32_t i = 0; i < c->GetCount(); ++i) text += (i ? "," : "") + c->GetItems(i)->GetasString();
      return text + "}";
    }
    return value->GetasString();
  }

  // The model package and its Person context; runs the compiled programs.
  std::unique_ptr<TTupleProgram> program_;
  Ref<TRTTIPackage> model_;
  Ref<IRTTIClass> person_, people_;
  Ref<TZudazV1_1Parser> compiler_;
  TStringList messages_;
  Ref<IOCLAny> results_;
  std::vector<std::pair<int32_t, TZudazAction>> saved_;
  TDiagnosticCapture diagnostics_;
};

// The type is expected even for programs with errors, because the actions carry on after a report.
struct TProgram {
  std::string source;
  std::vector<std::string> messages;  // every diagnostic, in order
  std::string value;                  // the result as text; not run when an error was reported
  std::string type;                   // the program's static type
};

const TProgram kCorpus[] = {
    // Arithmetic and folding.
    {"2 + 3 * 4", {}, "14", "Integer"},
    {"1 / 2", {}, "0.5", "Real"},
    {"3 > 2.5", {}, "true", "Boolean"},
    {"-3 * 2 - -1 + (4 mod 3) max 2", {}, "-3", "Integer"},
    {"2147483648 + 1", {}, "2147483649", "Integer"},
    {"7 div 0", {"Error: line 1 offset 6 0 --> divide by zero"}, "", "Integer"},
    {"1.5 / 0", {"Error: line 1 offset 6 0 --> divide by zero"}, "", "Real"},
    // The failed operator leaves the left operand's node.
    {"1 + 'a'", {"Error: line 1 offset 0 1 --> binary operator <Integer> + <String> is not supported."}, "", "Integer"},
    {"-'a'", {"Error: line 1 offset 1 'a' --> unary operator - <String> is not supported."}, "", "String"},
    {"1 = 1", {}, "true", "Boolean"},
    {"2 min 3", {}, "2", "Integer"},
    {"+3", {"Error: line 1 offset 1 3 --> unary operator + <Integer> is not supported."}, "", "Integer"},
    // A final expression after let definitions has operator productions of its own.
    {"let a : Integer = 4\na - 1 > 2 or a < 1", {}, "true", "Boolean"},
    {"let a : Integer = 4\na * 2 div 3 mod 2 max 0 min 5", {}, "0", "Integer"},
    {"let a : Integer = 4\na / 8", {}, "0.5", "Real"},
    {"let a : Integer = 4\na = 4 xor a <> 4 and a <= 4", {}, "true", "Boolean"},
    {"let a : Integer = 4\na < 5 and a >= 4", {}, "true", "Boolean"},
    {"let a : Integer = 4\na <= 4 <> false", {}, "true", "Boolean"},
    {"let a : Integer = 4\na >= 5", {}, "false", "Boolean"},
    {"let b : Boolean = true\nnot b", {}, "false", "Boolean"},
    {"let a : Integer = 4\n3 + a", {}, "7", "Integer"},
    {"let a : Integer = 4\nif a > 3 then 'y' else 'n' endif", {}, "y", "String"},
    {"if true then let a : Integer = 1 let b : Integer = 2 in a + b else 0 endif", {}, "3", "Integer"},
    {"imports Model, System\n1", {}, "1", "Integer"},
    // The variable the checker bound is the one read: an inner let's value
    // names the outer variable of its name; an iterator variable hides a
    // let; a bare attribute belongs to the iterator only when its element
    // has it (not to Integers iterated, not to an accumulator).
    {"let s : String = 'ab'\nlet x : Integer = s.size()\nif true then let x : Integer = x + 1 in x else 0 endif", {},
     "3", "Integer"},
    {"let s : String = 'abcde'\nlet n : Integer = s.size()\nin Sequence{1, 2}->select(n | n > 1)->size() + n", {}, "6",
     "Integer"},
    {"context Person\nSequence{10, 50}->select(e | e < age)->size()", {}, "1", "Integer"},
    {"context Person\nfriends->iterate(f; acc : Integer = 0 | acc + age)", {}, "60", "Integer"},
    // Integer's own members hide Real's of their names.
    {"let s : String = 'ab'\nlet two : Integer = s.size()\nin two.toChar()", {}, "2", "String"},
    {"let s : String = 'ab'\nlet seven : Integer = 1 - s.size() * 4\nin seven.abs()", {}, "7", "Integer"},
    {"let s : String = 'ab'\nlet two : Integer = s.size()\nin two max 3", {}, "3", "Integer"},
    {"let s : String = 'ab'\nlet two : Integer = s.size()\nlet r : Real = two + 0.5\nin r.toChar()", {}, "2.5",
     "String"},
    // Folded Reals are what the machine computes.
    {"let s : String = 'abc'\nlet three : Real = s.size()\nin 1.0 / three = 1.0 / 3.0", {}, "true", "Boolean"},
    {"1.0 / 3.0 * 3.0 = 1.0", {}, "true", "Boolean"},
    {"let s : String = 'abc'\nlet t : Real = 1.0 / 3.0\nlet one : Real = s.size() - 2.0\nin one / 3.0 = t", {}, "true",
     "Boolean"},
    {"let s : String = 'abc'\nlet three : Real = s.size()\nin (1.0 / three * three = 1.0) = (1.0 / 3.0 * 3.0 = 1.0)",
     {}, "true", "Boolean"},
    // Booleans.
    {"true xor true", {}, "false", "Boolean"},
    {"unknown and false", {}, "false", "Boolean"},
    {"unknown or true", {}, "true", "Boolean"},
    {"not true or false", {}, "false", "Boolean"},
    {"true & !false", {}, "true", "Boolean"},
    // Literals.
    {"'a\\nb'", {}, "a\nb", "String"},
    {"\"it's\"", {}, "it's", "String"},
    {"null", {}, "<nil>", "T"},
    {"Sequence{1, 2, 3}", {}, "{1,2,3}", "Sequence(Integer)"},
    {"Set{'a'}", {}, "{a}", "Set(String)"},
    {"{}", {}, "{}", "Bag(_Untyped_)"},
    {"Sequence{1, 'a'}", {"Error: line 1 offset 12 'a' --> incompatible element type."}, "", "Sequence(Integer)"},
    {"Sequence{1 .. 3}->size()",
     {"Warning: line 1 offset 11 .. --> range item not supported - only its first value is used"}, "1", "Integer"},
    {"Tuple{a = 1, b = 'x'}", {}, "<Tuple>", "Tuple"},
    {"Tuple{}", {}, "<Tuple>", "Tuple"},
    {"#red", {"Error: line 1 offset 0 # --> enumeration literal #red is not supported."}, "", "<none>"},
    // If.
    {"if 2 > 1 then 'big' else 'small' endif", {}, "big", "String"},
    {"if true then 1 else 2.0 endif",
     {"Error: line 1 offset 20 2.0 --> THEN type should match ELSE type."}, "", "Integer"},
    {"if 1 then 2 else 3 endif", {"Error: line 1 offset 3 1 --> Boolean Expression expected."}, "", "Integer"},
    // Lets.
    {"let x : Integer = 5\nx + 1", {}, "6", "Integer"},
    {"let x : Integer = 5\nlet y : Integer = x * 2\nin y - 1", {}, "9", "Integer"},
    {"let x : Integer = 'a'\nin x", {"Error: line 1 offset 16 = --> incompatible types (Integer and String)"}, "",
     "Integer"},
    {"let x : Integer = 1\nlet x : Integer = 2\nin x", {"Error: line 2 offset 17 = --> Let variable already defined in this scope"},
     "", "Integer"},
    {"if true then let z : Integer = 2 in z * 3 else 0 endif", {}, "6", "Integer"},
    // Names, navigation and calls.
    {"x + 1", {"Error: line 1 offset 0 x --> variable not defined at this scope"}, "", "<none>"},
    {"Self", {"Error: line 1 offset 0 Self --> can't refer to self outside context statement."}, "", "<none>"},
    {"factory", {"Error: line 1 offset 0 factory --> no factory class visible for this package"}, "", "<none>"},
    {"let s : String = 'abc'\nin s.toUpper().size()", {}, "3", "Integer"},
    {"let s : String = 'abc'\nin s.substring(1, 2)", {}, "ab", "String"},
    {"let s : String = 'abc'\nin s.size", {"Error: line 2 offset 6 size --> Missing Parameter list to method call"},
     "", "String"},
    {"let s : String = 'abc'\nin s.substring('x')",
     {"Error: line 2 offset 6 substring --> no matching method for this parameter list."}, "", "<none>"},
    {"let s : String = 'abc'\nin s.fly()", {"Error: line 2 offset 6 fly --> attribute or operation not defined for this type."},
     "", "<none>"},
    {"let s : String = 'abc'\nin s.width", {"Error: line 2 offset 6 width --> attribute or operation not defined for this type."},
     "", "<none>"},
    // Against the context.
    {"context Person\nage + 1", {}, "42", "Integer"},
    {"context Person\nSelf.name", {}, "Ann", "String"},
    {"context Person\nadult = true", {}, "true", "Boolean"},
    {"context Person\nadult <> true", {}, "false", "Boolean"},
    {"context Person\nfriends->reject(adult = false)->size()", {}, "2", "Integer"},
    {"context Person\nrate", {"Error: line 2 offset 1 rate --> Missing Parameter list to method call"}, "", "Person"},
    {"context Person\nfriends.name", {}, "{Bo,Cy,Di}", "Sequence(String)"},
    {"context Person\nfriends[2].name", {}, "Cy", "String"},
    {"context Person\nfriends[1, 2]", {"Error: line 2 offset 9 1 --> Cna't index more than one dimension"}, "", "Person"},
    {"context Person\nage[1]", {"Error: line 2 offset 6 ] --> operand must be collection."}, "", "Integer"},
    {"context Person\nfriends.height", {"Error: line 2 offset 9 height --> attribute not defined in collection element."},
     "", "<none>"},
    {"context Person\nrate(1)", {"Error: line 2 offset 1 rate --> ambiguous overloaded method parameter list."}, "",
     "Integer"},
    // Collection operations and iterators.
    {"Sequence{1, 2, 3}->size()", {}, "3", "Integer"},
    {"Sequence{3, 1, 2}->select(e | e > 1)", {}, "{3,2}", "Sequence(Integer)"},
    {"Sequence{3, 1, 2}->select(e : Integer | e > 1)->size()", {}, "2", "Integer"},
    {"Sequence{1, 2, 3}->collect(e | e * 2)->last()", {}, "6", "Integer"},
    {"Sequence{1, 2, 3}->iterate(e; acc : Integer = 0 | acc + e)", {}, "6", "Integer"},
    {"Sequence{1, 2}->iterate(e : Integer; acc : Integer = 10 | acc - e)", {}, "7", "Integer"},
    {"context Person\nfriends->select(age > 18)->collect(name)", {}, "{Cy,Di}", "Sequence(String)"},
    {"context Person\nfriends->exists(f | f.age > 25)", {}, "true", "Boolean"},
    // A bare attribute belongs to the named variable, not to Self.
    {"context Person\nfriends->forAll(f : Person | age > 15)", {}, "false", "Boolean"},
    {"context Person\nfriends->exists(f | age > 35)", {}, "false", "Boolean"},
    {"context Person\nfriends->select(age > 18)->size() + age", {}, "43", "Integer"},
    {"Sequence{1, 2}->select(e : String | true)",
     {"Error: line 1 offset 16 select --> incompatible types (String and Integer)"}, "", "Sequence(Integer)"},
    {"Sequence{1, 2}->frob()", {"Error: line 1 offset 16 frob --> collection operator not defined - frob"}, "",
     "Sequence(Integer)"},
    {"Sequence{1, 2}->select(1)",
     {"Error: line 1 offset 16 select --> collection operator does not match this parameter list - select"}, "",
     "Sequence(Integer)"},
    {"Sequence{1, 2}->iterate(e; acc : Integer = 'a' | acc)",
     {"Error: line 1 offset 41 = --> incompatible types"}, "", "Integer"},
    {"Sequence{1, 2}->iterate(e; acc : Integer = 0 | 'a')",
     {"Error: line 1 offset 25 ; --> incompatible types"}, "", "Integer"},
    {"Sequence{1}->join(; ; 1 ; )", {"Error: line 1 offset 13 join --> collection operator join is not supported."}, "",
     "Sequence(Integer)"},
    {"Sequence{3, 1}->max()", {"Error: line 1 offset 16 max --> collection operator not defined - max"}, "",
     "Sequence(Integer)"},
    {"Sequence{3, 1}->min()", {"Error: line 1 offset 16 min --> collection operator not defined - min"}, "",
     "Sequence(Integer)"},
    {"let n : Integer = 1\nin n->size()", {"Error: line 2 offset 5 -> --> operand must be collection."}, "", "Integer"},
};

// Checks messages, static type and value of the corpus and, through the trampolines, that no
// listed production goes unused. The checks are EXPECTs, which let the test go on to the loop that
// restores the table.
TEST_F(Programs, Corpus) {
  // Setting null hands back the installed action; the second loop puts a trampoline only where
  // there was one, so productions without an action stay without.
  for (size_t p = 0; p < kProductions; ++p) gCounted[p] = SetZudazAction(static_cast<int32_t>(p), nullptr);
  for (size_t p = 0; p < kProductions; ++p)
    if (gCounted[p]) SetZudazAction(static_cast<int32_t>(p), kTrampolines[p]);
  // The counters are global and may hold counts from an earlier run in the same process.
  gReductions.fill(0);

  for (const TProgram& program : kCorpus) {
    SCOPED_TRACE(program.source);
    // Parsing succeeds even when the actions report type errors; those show up in the messages and
    // in ErrorCount.
    const bool parsed = compiler_->ParseString(program.source);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(Messages(), program.messages);
    EXPECT_EQ(ProgramType(), program.type);
    // Warnings are not errors, so the range program is still run.
    if (!parsed || Compiler().ErrorCount > 0) continue;
    EXPECT_EQ(TextOf(Run()), program.value);
    // Relies on the Run call in the line before, which fills results_. The machine also records
    // the program's value there under this name.
    EXPECT_EQ(TextOf(Ref<IOCLAny>(As<IOCLAny>(results_->GetPropertyByName("_Result_")))), program.value);
  }

  for (size_t p = 0; p < kProductions; ++p)
    if (gCounted[p]) SetZudazAction(static_cast<int32_t>(p), gCounted[p]);
  // A new entry in the action table makes this fail until some corpus program uses its production.
  for (int32_t production : ZudazExpressionProductions())
    EXPECT_GT(gReductions[production], 0) << "production " << production;
}

TEST_F(Programs, LetVariablesAreRecordedInTheResults) {
  ASSERT_TRUE(compiler_->ParseString("context Person\nlet n : Integer = friends->size()\nin n * age"));
  EXPECT_EQ(Messages(), std::vector<std::string>());
  // Three friends times Ann's age: 3 * 41 = 123.
  EXPECT_EQ(TextOf(Run()), "123");
  EXPECT_EQ(TextOf(Ref<IOCLAny>(As<IOCLAny>(results_->GetPropertyByName("n")))), "3");
}

TEST_F(Programs, StacksAreBalancedAfterEveryOperation) {
  // Nests both kinds of operation in lets: iterate pushes two iterator entries, select one, and
  // each pushes scopes as well. The values are 10 + 20 + 30 = 60 and 1, hence 61 below.
  ASSERT_TRUE(compiler_->ParseString(
      "context Person\nlet a : Integer = friends->iterate(f; s : Integer = 0 | s + f.age)\n"
      "let b : Integer = Sequence{1, 2}->select(e | e > 1)->size()\nin a + b"));
  EXPECT_EQ(Messages(), std::vector<std::string>());
  EXPECT_TRUE(Compiler().IteratorStack->IsEmpty());
  // The symbol table, Main and the context class; the let scope is gone.
  EXPECT_EQ(Compiler().ScopeStack->Count(), 3);
  EXPECT_EQ(TextOf(Run()), "61");
}

TEST_F(Programs, LiteralsOutside64BitsStopTheCompile) {
  // The parser reports success although the compile was cut short, so the error count is what
  // tells. The single message shows that the addition behind the literal brought none of its own.
  EXPECT_TRUE(compiler_->ParseString("99999999999999999999 + 1"));
  EXPECT_GT(Compiler().ErrorCount, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Internal Compiler Error - "), std::string::npos) << Messages()[0];
}

TEST_F(Programs, TheCompletionContextFollowsTheLastConstruct) {
  EXPECT_TRUE(compiler_->ParseString("context Person\nfriends->size()"));
  EXPECT_EQ(Compiler().CompletionMode, 2);
  EXPECT_EQ(Compiler().CompletionType->GetName(), "Integer");
  // Where the IDE asks for completion: after "->" a collection operation of the friends.
  EXPECT_FALSE(compiler_->ParseString("context Person\nfriends->s"));
  EXPECT_EQ(Compiler().CompletionMode, 4);
  // Compared by address: it has to be the model's own class, not another of the same name.
  EXPECT_EQ(Compiler().CompletionType.get(), people_.get());
  // The let head is never completed here, so the context set by the keyword still stands.
  EXPECT_FALSE(compiler_->ParseString("let x"));
  EXPECT_EQ(Compiler().CompletionMode, 1);
}

TEST_F(Programs, LetValuesAreCheckedAgainstEnumerations) {
  // Derived from String, so that the string literals get as far as the enumeration check.
  Ref<IRTTIClass> colour(new TRTTIClass("Colour", OCLSystemClass(scString)));
  Ref<IRTTIElementList> values(new TRTTIElementList);
  for (const char* name : {"red", "green"}) values->Add(Ref<IRTTIElement>(new TRTTIElement(name)));
  colour->SetEnums(values);
  colour->SetResolved(true);
  model_->AddMember(colour);
  EXPECT_TRUE(compiler_->ParseString("let c : Colour = 'red'\nin c"));
  EXPECT_EQ(Messages(), std::vector<std::string>());
  EXPECT_TRUE(compiler_->ParseString("let c : Colour = 'blue'\nin c"));
  // The position is that of the value, whereas a type mismatch would be reported at the "=".
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 1 offset 17 'blue' --> Enum value does not match."});
  colour->Clear();
}

TEST_F(Programs, FactoryNamesTheFactoryClass) {
  // Without a class of this name in the model the same source is an error, as the corpus shows.
  Ref<IRTTIClass> factory(new TRTTIClass("Factory", OCLSystemClass(scAny)));
  factory->SetResolved(true);
  model_->AddMember(factory);
  EXPECT_TRUE(compiler_->ParseString("factory"));
  EXPECT_EQ(Messages(), std::vector<std::string>());
  EXPECT_EQ(ProgramType(), "Factory");
  // The node itself must be a factory node, not just a value that has the Factory type.
  EXPECT_TRUE(Supports<IRTTIFactory>(Compiler().MainPackage->GetMainBlock()->Get(0)));
  factory->Clear();
}

TEST_F(Programs, TheProgramBecomesTheMainBlockAndIsWrittenBesideItsSource) {
  const testing_files::TTempFolder temp("zudaz_actions_");
  const std::filesystem::path dir = temp.Dir();
  // The output file's name is the source's with "_output" appended, so the source is placed in the
  // temporary folder; it need not exist, as the text comes from the string.
  Compiler().SourceFileName = (dir / "rules.zudaz").string();
  Compiler().NoOutputFiles = false;
  EXPECT_TRUE(compiler_->ParseString("2 + 3"));
  ASSERT_EQ(Compiler().MainPackage->GetMainBlock()->Count(), 1);
  // The sum was folded during the compile, so the block holds the literal 5 and no operator.
  EXPECT_EQ(Supports<IRTTILiteral>(Compiler().MainPackage->GetMainBlock()->Get(0))->GetValueText(), "5");
  EXPECT_TRUE(std::filesystem::exists(dir / "rules.zudaz_output"));
  // Removes the first output, which would otherwise satisfy the existence test after the second
  // compile; the folder is made again so that a missing folder can't be the reason for a missing
  // file.
  std::filesystem::remove_all(dir);
  // A compile with errors writes nothing.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(compiler_->ParseString("2 + 'a'"));
  EXPECT_FALSE(std::filesystem::exists(dir / "rules.zudaz_output"));
}

TEST_F(Programs, ImportsGoToTheMainPackage) {
  // One name can't be loaded and the other is already in the symbol table, so both ways through
  // ImportName are taken.
  EXPECT_TRUE(compiler_->ParseString("imports Nowhere, Model\n1"));
  EXPECT_EQ(Compiler().ErrorCount, 1);  // "unable to load package Nowhere"; Model is in the symbol table
  Ref<IRTTIElementList> imports = Compiler().MainPackage->GetImports();
  ASSERT_TRUE(imports);
  // The failed import is listed all the same, because the names are collected independently of the
  // loading.
  EXPECT_TRUE(imports->FindByName("Nowhere"));
  EXPECT_TRUE(imports->FindByName("Model"));
}

}  // namespace
