// Declarations compiled from text: the classes, ancestors, kinds and
// members that type expressions, contexts, packages and class declarations
// make, and the messages with their positions.
#include "zudaz/compiler/tests/declarations/fixture.h"

#include "zudaz/compiler/declactions.h"
#include "zudaz/compiler/expractions.h"
#include "zudaz/runtime/oclintf.h"

namespace {

using decl_test::Declarations;

// After a nested package the enclosing one receives the placeholders again.
const char* const kNested = "package P package Q class B endpackage class A x : Set(Z) class Z endpackage";

// Set(Z) is written after Q has ended and before Z is declared, so the compiler has to park a
// placeholder for Z somewhere. It belongs in P: if Q were still receiving placeholders, Z would
// show up in Q's list, or P would end up with a Z that is not the one inside the set.
TEST_F(Declarations, ANestedPackageHandsBackToItsEnclosingPackage) {
  Zudaz_rev2a_norwYaccClass& c = Compile(kNested);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // Z carries no "?" here, which means the later "class Z" resolved the placeholder instead of
  // leaving it open.
  EXPECT_EQ(Classes(PackageOf(c, "P")), (std::vector<std::string>{"A<Any>{x:Set(Z)}", "Z<Any>{}"}));
  EXPECT_EQ(Classes(PackageOf(c, "Q")), std::vector<std::string>{"B<Any>{}"});
  // Classes skips every name containing "(", so the Set(Z) instance never appears in the lists
  // above and has to be looked up by name.
  EXPECT_TRUE(PackageOf(c, "P")->FindMember("Set(Z)", IRTTIClass::IID));
  EXPECT_EQ(c.PackageCount, 2);
  // Closing the outermost package does not clear CurrentPackage; P is still current once the parse
  // is over.
  EXPECT_EQ(c.CurrentPackage, PackageOf(c, "P"));
}

// A source must declare exactly one package, named P, because the loop looks P up and expects a
// package count of 1.
struct TPackageCase {
  const char* source;
  // Compared as a whole, so the number, order and exact text of the diagnostics all matter; an
  // empty list demands a silent compile.
  std::vector<std::string> messages;
  // Written in Describe's notation and without generic instances: a class with a Set(A) member
  // adds nothing to the list for the set itself.
  std::vector<std::string> classes;  // the package P's classes, sorted by name
};

// A plain class name that is not known yet gets a placeholder, and the error waits until the
// package closes, since a later declaration may still supply it. In "package P class B extends
// Missing endpackage" the word endpackage starts at offset 34, counted from 0, and that is where
// Missing is reported. A name qualified with System is reported at once at its own token, and no
// placeholder is left behind.
TEST_F(Declarations, PackageSourceMakesTheClassGraph) {
  const TPackageCase cases[] = {
      {"package P class A x : Integer endpackage", {}, {"A<Any>{x:Integer}"}},
      // A class used before its declaration; members come out sorted.
      {"package P class B extends A y : String class A x : Integer endpackage", {},
       {"A<Any>{x:Integer}", "B<A>{y:String}"}},
      {"package P class B extends Missing endpackage",
       {"Error: line 1 offset 34 endpackage --> Class Missing has not been defined."},
       {"B<Missing>{}", "Missing<Any>?{}"}},
      {"package P class A x : Integer class A y : Integer endpackage",
       {"Error: line 1 offset 36 A --> Class has already been defined.",
        "Error: line 1 offset 38 - Class has already been defined."},
       {"A<Any>{x:Integer,y:Integer}"}},
      // A redefined inherited attribute warns and still compiles.
      {"package P class A x : Integer class B extends A x : Integer endpackage",
       {"Warning: line 1 offset 48 x --> class attribute already exists."},
       {"A<Any>{x:Integer}", "B<A>{x:Integer}"}},
      {"package P class Color Enum(red, 'dark blue') endpackage", {}, {"Color<String>[red,dark blue]{}"}},
      {"package P class A class B = A endpackage", {}, {"A<Any>{}", "B=A"}},
      {"package P class B = Q endpackage", {"Error: line 1 offset 22 endpackage --> Class Q has not been defined."},
       {"B=Q", "Q<Any>?{}"}},
      {"package P class B = System::Nope endpackage",
       {"Error: line 1 offset 20 System --> Class has not been defined."}, {"B=<nil>"}},
      {"package P class B = A class A endpackage", {}, {"A<Any>{}", "B=A"}},
      {"package P class A f(n : Integer) : Integer = n + 1 g() : String h : Integer = 3 endpackage", {},
       {"A<Any>{f(n:Integer):Integer*,g():String,h:Integer}"}},
      {"package P class \"My Class\" 'a b' : String endpackage", {}, {"My Class<Any>{a b:String}"}},
      {"package P class A items : Set(A) tags : Sequence(String) all : Bag(A) t : Tuple endpackage", {},
       {"A<Any>{items:Set(A),tags:Sequence(String),all:Bag(A),t:Tuple}"}},
      {"package P class A x : System::Nope endpackage",
       {"Error: line 1 offset 22 System --> member class not found."}, {"A<Any>{x:Any}"}},
      {"package P class A f(p : System::Nope) : Integer endpackage",
       {"Error: line 1 offset 24 System --> class not found."}, {"A<Any>{f(p:Any):Integer}"}},
      // An unknown generic becomes a collection placeholder; Collection is the built-in one.
      {"package P class A g : List(A) h : Collection(A) endpackage",
       {"Error: line 1 offset 48 endpackage --> Class List has not been defined."},
       {"A<Any>{g:List(A),h:Collection(A)}", "List<Any>?{}"}},
      {"package P class A look(code : String) : String = [#webservice \"op\", \"http://x\"] endpackage", {},
       {"A<Any>{look(code:String):String*}"}},
      // A class extending a String class takes its kind.
      {"package P class Code extends String endpackage", {}, {"Code<String>{}"}},
  };
  // Cases are independent: Compile makes a new compiler and clears the recorded messages, so
  // nothing declared or reported by one source reaches the next.
  for (const TPackageCase& k : cases) {
    SCOPED_TRACE(k.source);
    // Compile also expects the parse itself to succeed, even for sources with errors listed. Those
    // errors are about meaning, not syntax, and the class graph is still built and compared below.
    Zudaz_rev2a_norwYaccClass& c = Compile(k.source);
    EXPECT_EQ(Messages(), k.messages);
    EXPECT_EQ(Classes(PackageOf(c, "P")), k.classes);
    EXPECT_EQ(c.PackageCount, 1);
    // This holds for the failing sources too, so a rejected declaration must not disturb the
    // package bookkeeping.
    EXPECT_EQ(c.CurrentPackage, PackageOf(c, "P"));
    // Every scope the declarations pushed is gone again.
    EXPECT_EQ(c.ScopeStack->Count(), 2);
  }
}

TEST_F(Declarations, FeaturesCarryTheirDetails) {
  // Each declaration has its own source line, so a line number identifies it: A is on 2, f on 3,
  // look on 4, level on 5, Code on 6 and Color on 7.
  Zudaz_rev2a_norwYaccClass& c = Compile(
      "package P\n"
      "class A\n"
      "  f(n : Integer) : Integer = n + 1\n"
      "  look(code : String) : String = [#webservice \"op\", 'http://x']\n"
      "  level : Code\n"
      "class Code extends String\n"
      "class Color Enum(red, 'dark blue')\n"
      "endpackage");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  Ref<IRTTIPackage> p = PackageOf(c, "P");
  Ref<IRTTIClass> a = p->FindClass("A");
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->GetDebugInfo());
  EXPECT_EQ(a->GetDebugInfo()->GetLine(), 2);
  Ref<IRTTIMethod> f = Supports<IRTTIMethod>(a->FindMember("f", IRTTIMethod::IID));
  // Both pointers are asserted before use because a failed lookup would otherwise be dereferenced
  // on the next line.
  ASSERT_TRUE(f && f->GetDebugInfo());
  EXPECT_EQ(f->GetDebugInfo()->GetLine(), 3);
  // The initial value names the parameter: the parameter's own symbol.
  Ref<IRTTIElementList> params = f->GetParams();
  ASSERT_EQ(params->Count(), 1);
  Ref<IRTTIPragma> pragma =
      Supports<IRTTIPragma>(Supports<IRTTIMethod>(a->FindMember("look", IRTTIMethod::IID))->GetResultValue());
  ASSERT_TRUE(pragma);
  EXPECT_EQ(pragma->GetDirective(), "webservice");
  EXPECT_EQ(TypeText(pragma->GetValueType()), "String");
  // The directive word is kept apart from its arguments, so only the two strings count. One is in
  // double quotes and the other in single quotes, and both come back as literals without their
  // quotes.
  ASSERT_EQ(pragma->GetPragmas()->Count(), 2);
  EXPECT_EQ(Supports<IRTTILiteral>(pragma->GetPragmas()->Get(0))->GetValueText(), "op");
  EXPECT_EQ(Supports<IRTTILiteral>(pragma->GetPragmas()->Get(1))->GetValueText(), "http://x");
  // A forward reference is the class declared later, not a copy.
  Ref<IRTTIProperty> level = Supports<IRTTIProperty>(a->FindMember("level", IRTTIProperty::IID));
  EXPECT_EQ(level->GetPropertyType(), p->FindClass("Code"));
  Ref<IRTTIClass> color = p->FindClass("Color");
  ASSERT_TRUE(color && color->GetEnums());
  // The enumeration descends from String, shown as Color<String> in the package cases, yet its
  // interface is the one of Any. Ancestor and GUID are therefore checked separately.
  EXPECT_EQ(color->GetGUID(), IOCLAny::IID);
  // The literals are typed as the enumeration itself and not as String.
  for (int32_t i = 0; i < color->GetEnums()->Count(); ++i)
    EXPECT_EQ(Supports<IRTTIValue>(color->GetEnums()->Get(i))->GetValueType(), color);
  EXPECT_EQ(color->GetDebugInfo()->GetLine(), 7);
}

// These sources have no package statement, so whatever classes they create land in the compiler's
// Main package.
struct TProgramCase {
  const char* source;
  std::vector<std::string> messages;
  std::string context;               // the context class described, "<nil>" without one
  // Empty when the context is the model's own Patient, which stays in its package, or a generic
  // such as Set(Patient), which Classes leaves out.
  std::vector<std::string> main;     // Main's classes
};

// A def after a context does not touch the model class. It goes into Derived_Context_Patient,
// whose ancestor is Patient, and a second def joins the same class: age2 and older end up side by
// side. Redefining age reports an error but still adds the member. A let with an unknown type
// gives two messages, because the type becomes _Undefined_ and then does not match the Integer
// value.
TEST_F(Declarations, ContextsAndTypeExpressions) {
  const TProgramCase cases[] = {
      {"context Nobody\n1", {"Error: line 1 offset 8 Nobody --> undefined context class"}, "Nobody<<nil>>?{}",
       {"Nobody<<nil>>?{}"}},
      {"context Model::Nobody\n1",
       {"Error: line 1 offset 8 Model --> class name not found.",
        "Error: line 1 offset 8 Model --> undefined context class"},
       "Nobody<<nil>>?{}", {"Nobody<<nil>>?{}"}},
      {"context Patient\n1", {}, "Patient<Tuple>{name:String,age:Integer}", {}},
      {"context Model::Patient\nage", {}, "Patient<Tuple>{name:String,age:Integer}", {}},
      {"context Patient def: age2 : Integer = 1\nage2", {}, "Derived_Context_Patient<Patient>{age2:Integer}",
       {"Derived_Context_Patient<Patient>{age2:Integer}"}},
      {"context Patient def: age2 : Integer = 1 def: older(n : Integer, m : Integer) : Integer = age + n\n1", {},
       "Derived_Context_Patient<Patient>{age2:Integer,older(n:Integer,m:Integer):Integer*}",
       {"Derived_Context_Patient<Patient>{age2:Integer,older(n:Integer,m:Integer):Integer*}"}},
      {"context Patient def: 'in ten'() : Integer = age + 10\n1", {},
       "Derived_Context_Patient<Patient>{in ten():Integer*}", {"Derived_Context_Patient<Patient>{in ten():Integer*}"}},
      {"context Patient def: age : Integer = 1\n1", {"Error: line 1 offset 19 : --> class attribute already exists."},
       "Derived_Context_Patient<Patient>{age:Integer}", {"Derived_Context_Patient<Patient>{age:Integer}"}},
      // An operation's parameters are its body's, and only its body's.
      {"context Patient def: f(n : Integer) : Integer = n\nn",
       {"Error: line 2 offset 1 n --> variable not defined at this scope"},
       "Derived_Context_Patient<Patient>{f(n:Integer):Integer*}", {"Derived_Context_Patient<Patient>{f(n:Integer):Integer*}"}},
      {"context Set(Patient)\n1", {}, "Set(Patient)<Set(T)>{}", {}},
      {"context Set(Model::Nobody)\n1",
       {"Error: line 1 offset 12 Model --> class name not found."},
       "Set(Nobody)<Set(T)>{}", {"Nobody<<nil>>?{}"}},
      // A second context replaces the first on the scope stack.
      {"context Patient def: a : Integer = 1 context Patient\n1", {}, "Patient<Tuple>{name:String,age:Integer}",
       {"Derived_Context_Patient<Patient>{a:Integer}"}},
      {"let x : Nope = 1\nx",
       {"Error: line 1 offset 8 Nope --> Class not found. Nope",
        "Error: line 1 offset 13 = --> incompatible types (_Undefined_ and Integer)"},
       "<nil>", {}},
      {"let x : Model::Nope = 1\nx",
       {"Error: line 1 offset 8 Model --> Class not found. Nope",
        "Error: line 1 offset 20 = --> incompatible types (_Undefined_ and Integer)"},
       "<nil>", {}},
  };
  for (const TProgramCase& k : cases) {
    SCOPED_TRACE(k.source);
    Zudaz_rev2a_norwYaccClass& c = Compile(k.source);
    EXPECT_EQ(Messages(), k.messages);
    // The class in force at the end, which need not be in Main: after "context Patient def: a ...
    // context Patient" it is the plain Patient again, while the derived class remains in Main's
    // list.
    EXPECT_EQ(Describe(c.ContextClass), k.context);
    EXPECT_EQ(Classes(c.MainPackage), k.main);
  }
}

// A let variable becomes a property of Main, so its type can be read back from there after the
// compile.
TEST_F(Declarations, TypeExpressionsGiveTheirTypes) {
  struct Case {
    const char* type;
    const char* value;
    // This follows the declared type and not the value: Sequence{} says nothing about its
    // elements, yet x is a Sequence(Patient). A bare Bag is filled in as Bag(Any), and the package
    // qualifier disappears from the name.
    const char* typeName;  // the let variable's type
  } cases[] = {
      {"Set(Integer)", "Set{1}", "Set(Integer)"},
      {"Sequence(String)", "Sequence{'a'}", "Sequence(String)"},
      {"Bag", "Bag{1}", "Bag(Any)"},
      {"Model::Patient", "Tuple{name = 'x'}", "Patient"},
      {"Sequence(Model::Patient)", "Sequence{}", "Sequence(Patient)"},
      {"Tuple(a : Integer, b : String)", "Tuple{a = 1, b = 'x'}", "Tuple"},
  };
  for (const Case& k : cases) {
    // The row for Bag becomes "let x : Bag = Bag{1}" followed by a line with x, the expression the
    // program evaluates.
    const std::string source = std::string("let x : ") + k.type + " = " + k.value + "\nx";
    SCOPED_TRACE(source);
    Zudaz_rev2a_norwYaccClass& c = Compile(source);
    Ref<IRTTIProperty> x = Supports<IRTTIProperty>(c.MainPackage->FindMember("x", IRTTIProperty::IID));
    ASSERT_TRUE(x);
    EXPECT_EQ(TypeText(x->GetPropertyType()), k.typeName);
  }
  // A tuple type's fields, in order, and its interface.
  Zudaz_rev2a_norwYaccClass& c = Compile("let t : Tuple(a : Integer, b : String, c : Set(Real)) = Tuple{a = 1}\nt.b");
  Ref<IRTTIClass> tuple =
      Supports<IRTTIProperty>(c.MainPackage->FindMember("t", IRTTIProperty::IID))->GetPropertyType();
  EXPECT_TRUE(tuple->GetIsTuple());
  // The new type and its ancestor are both named Tuple, so the description cannot tell them apart;
  // comparing with the symbol table's class does.
  EXPECT_EQ(tuple->GetAncestor(), c.SymbolTable->GetTupleClass());
  EXPECT_EQ(tuple->GetGUID(), IOCLTuple::IID);
  // All three fields are present although the value sets only a, so they come from the type
  // expression.
  EXPECT_EQ(Describe(tuple), "Tuple<Tuple>{a:Integer,b:String,c:Set(Real)}");
  // An alias names the context class as a property of Main.
  Zudaz_rev2a_norwYaccClass& aliased = Compile("context 'the patient' : Patient\n1");
  Ref<IRTTIProperty> alias =
      Supports<IRTTIProperty>(aliased.MainPackage->FindMember("the patient", IRTTIProperty::IID));
  ASSERT_TRUE(alias);
  // The alias leads to the very class the fixture put in the model, not to a derived or copied
  // one.
  EXPECT_EQ(alias->GetPropertyType(), patient_);
}

// The two lists of production numbers must not overlap, so that no grammar production is claimed
// by both sets of actions. A number found in both is printed with the failure.
TEST_F(Declarations, TheDeclarationActionsLeaveTheExpressionProductionsAlone) {
  const std::vector<int32_t>& mine = ZudazDeclarationProductions();
  const std::vector<int32_t>& theirs = ZudazExpressionProductions();
  for (int32_t production : mine)
    EXPECT_EQ(std::count(theirs.begin(), theirs.end(), production), 0) << production;
  // The list must be in ascending order; equal neighbours would pass this check.
  EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
}

}  // namespace

namespace {

// Without a parse tree a feature's first token is out of reach: its line
// is 0, while a class still has its "class" token.
TEST_F(Declarations, DebugLinesWithoutAParseTree) {
  for (bool tree : {true, false}) {
    SCOPED_TRACE(tree);
    Zudaz_rev2a_norwYaccClass& c = NewCompiler();
    // NewCompiler has already switched the tree on, so the flag is overridden here, before Reset
    // and the parse.
    c.KeepParseTree = tree;
    c.Reset();
    // Parsed directly and not through Compile, which would make another compiler with the tree
    // switched on again. The last entry of compilers_ is the one NewCompiler has just added.
    ASSERT_TRUE(compilers_.back()->ParseString("package P\nclass A\n  x : Integer\nendpackage"));
    Ref<IRTTIClass> a = PackageOf(c, "P")->FindClass("A");
    ASSERT_TRUE(a && a->GetDebugInfo());
    EXPECT_EQ(a->GetDebugInfo()->GetLine(), 2);
    Ref<IRTTIElement> x = a->FindMember("x", IRTTIProperty::IID);
    // Debug info must exist in both runs; without the tree only its line number is lost.
    ASSERT_TRUE(x && x->GetDebugInfo());
    EXPECT_EQ(x->GetDebugInfo()->GetLine(), tree ? 3 : 0);
  }
}

}  // namespace
