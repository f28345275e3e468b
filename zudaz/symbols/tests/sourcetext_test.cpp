/*
 * Checks the text that elements write for txZudaz, and the package and factory texts. Small
 * helpers build classes, properties and lists, and Text collects what GetSourceText writes into
 * one string. Symbol forms run through a table, while packages and the factory are compared as
 * whole strings, so line ends, blank lines and indents all count. Every test makes its own
 * globals, takes the built-in classes from them and clears them last.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zudaz/symbols/globals.h"

namespace {
// Sets the flag that keeps the unresolved marker out of the text and hands the same reference
// back, so a class can be made and marked in one expression.
Ref<IRTTIClass> Resolved(Ref<IRTTIClass> cls) {
  cls->SetResolved(true);
  return cls;
}

// A null type is allowed and prints as _NULL_. An empty note leaves no trace in the text: "a" with
// Integer prints just "a: Integer".
Ref<IRTTIProperty> Property(const std::string& name, const Ref<IRTTIClass>& type, const std::string& note = "") {
  Ref<IRTTIProperty> p(new TRTTIProperty(name, type));
  p->SetAnnotation(note);
  return p;
}

Ref<IRTTIElementList> List(std::initializer_list<Ref<IRTTIElement>> items) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const Ref<IRTTIElement>& e : items) list->Add(e);
  return list;
}

// With declaration false a class gives only its name, as a reference to it would. The indent
// counts for the lines after the first one.
std::string Text(const Ref<IRTTIElement>& e, bool declaration = true, int32_t indent = 0) {
  std::string text;
  e->GetSourceText(txZudaz, declaration, text, indent);
  return text;
}
}  // namespace

TEST(ZudazText, SymbolForms) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  const Ref<IRTTIClass> integer = root->GetIntegerClass(), string = root->GetStringClass();
  Ref<IRTTIClass> lab = Resolved(new TRTTIClass("Lab", root->GetAnyClass()));
  lab->AddMember(Property("value", integer, "the reading"));
  // Derived itself is resolved, so the marker in the expected text can come only from its
  // ancestor, the placeholder Foo.
  Ref<IRTTIClass> withPlaceholder = Resolved(new TRTTIClass("Derived", NewPlaceholderClass("Foo")));
  Ref<IRTTIClass> color = Resolved(new TRTTIClass("Color", string));
  // Once enums are set, the header lists their quoted names and no longer mentions the ancestor
  // String.
  color->SetEnums(List({Ref<IRTTIElement>(new TRTTIElement("red")), Ref<IRTTIElement>(new TRTTIElement("green"))}));
  // The line break selects the block form of the annotation. It stays a bare \n, while the line
  // ends of the generated text are \r\n.
  color->SetAnnotation("two\nlines");
  Ref<IRTTIClass> tuple = Resolved(new TRTTIClass("Tuple", root->GetTupleClass()));
  tuple->SetIsTuple(true);
  tuple->AddMember(Property("a", integer));
  tuple->AddMember(Property("b", string));
  // Three names that need quotes for different reasons: a trailing underscore, a leading digit and
  // a reserved word.
  Ref<IRTTIClass> odd = Resolved(new TRTTIClass("my_", root->GetUntypedClass()));
  odd->AddMember(Property("2nd", integer));
  odd->AddMember(Property("Set", integer));

  // At indent 2 the first line still starts at column 0 and only the member line moves, from 2 to
  // 4 spaces. A tuple used as a property type is likewise written inline, with its members at 4
  // and its closing brace at 2.
  const struct {
    const char* label;
    Ref<IRTTIElement> element;
    bool declaration;
    int32_t indent;
    const char* text;
  } cases[] = {
      {"class with annotated property", lab, true, 0, "class Lab extends Any\r\n  value: Integer -- the reading\r\n"},
      {"class at indent 2", lab, true, 2, "class Lab extends Any\r\n    value: Integer -- the reading\r\n"},
      {"class reference", lab, false, 0, "Lab"},
      {"unresolved ancestor", withPlaceholder, true, 0, "class Derived extends Foo /* unresolved */\r\n"},
      {"placeholder reference", NewPlaceholderClass("Foo"), false, 0, "Foo /* unresolved */"},
      {"enumeration", color, true, 0, "class Color Enum(\"red\", \"green\") /* two\nlines */\r\n"},
      {"tuple", tuple, true, 0, "Tuple{\r\n  a: Integer\r\n  b: String\r\n}\r\n"},
      {"tuple-typed property", Property("t", tuple), true, 0, "t: Tuple{\r\n    a: Integer\r\n    b: String\r\n  }\r\n"},
      {"property without type", Property("x", nullptr), true, 0, "x: _NULL_"},
      {"multi-line annotation", Property("x", string, "a\nb"), true, 0, "x: String /* a\nb */"},
      {"method without parameters or result", Ref<IRTTIElement>(new TRTTIMethod("go")), true, 0, "go()"},
      {"method", Ref<IRTTIElement>(new TRTTIMethod("f", List({Property("a", integer), Property("b", nullptr)}), string)),
       false, 0, "f(a: Integer, b: _NULL_): String"},
      {"names that are no identifiers are quoted", odd, true, 0,
       "class \"my_\" extends \"_Untyped_\"\r\n  \"2nd\": Integer\r\n  \"Set\": Integer\r\n"},
      {"generic and qualified types stay bare", Property("s", Resolved(new TRTTIClass("Sequence(Lab::Result)"))), true, 0,
       "s: Sequence(Lab::Result)"},
      {"a quote in the name", Property("x", Resolved(new TRTTIClass("say \"hi\""))), true, 0, "x: 'say \"hi\"'"},
      {"alias", Ref<IRTTIElement>(new TRTTIClassAlias("Person", lab)), true, 0, "Person"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.element, c.declaration, c.indent), c.text) << c.label;
  // The property and alias rows still refer to tuple and lab, so clearing waits until the whole
  // table has been compared.
  for (const Ref<IRTTIClass>& c : {lab, withPlaceholder, color, tuple, odd}) c->Clear();
  root->Clear();
}

TEST(ZudazText, PackageDeclarations) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  // Gives each case a new package and takes the text before clearing it. The check inside holds
  // GetZudazText to the same output as GetSourceText with declaration true and indent 0.
  const auto build = [&](std::function<void(const Ref<IRTTIPackage>&)> fill) {
    Ref<IRTTIPackage> p(new TRTTIPackage("Lab"));
    fill(p);
    std::string text = p->GetZudazText();
    EXPECT_EQ(text, Text(p));
    p->Clear();
    return text;
  };
  EXPECT_EQ(build([](const Ref<IRTTIPackage>&) {}), "Package Lab\r\n\r\n\r\nEndPackage\r\n");
  EXPECT_EQ(build([](const Ref<IRTTIPackage>& p) {
              p->SetAnnotation("results");
              // Each import has its own line, and the space after the comma, before the line end,
              // is part of the expected text.
              p->SetImports(List({Ref<IRTTIElement>(new TRTTIElement("A")), Ref<IRTTIElement>(new TRTTIElement("B"))}));
            }),
            "Package Lab -- results\r\n\r\n  imports\r\n    A, \r\n    B\r\n\r\n\r\nEndPackage\r\n");
  EXPECT_EQ(build([&](const Ref<IRTTIPackage>& p) {
              Ref<IRTTIClass> foo = Resolved(new TRTTIClass("Foo", root->GetAnyClass()));
              foo->AddMember(Property("v", root->GetIntegerClass()));
              p->AddMember(foo);
              p->AddMember(Resolved(new TRTTIClass("Sequence(Foo)", root->GetSequenceClass(), foo)));  // left out
              // No ancestor and no members: the header has no extends part and is followed
              // directly by the blank line.
              p->AddMember(Resolved(new TRTTIClass("Plain")));
            }),
            "Package Lab\r\n\r\n  class Foo extends Any\r\n    v: Integer\r\n\r\n  class Plain\r\n\r\n\r\nEndPackage\r\n");
  EXPECT_EQ(Text(Ref<IRTTIPackage>(new TRTTIPackage("Lab")), false), "package Lab");
  root->Clear();
}

// A's parameters are its own properties x and y, without the method m. B gets one ancestor
// parameter of type A instead of A's properties, and Root, with neither, gets an empty list. Color
// and Sequence(A) get no factory method.
TEST(ZudazText, FactoryClass) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> p(new TRTTIPackage("Lab"));
  Ref<IRTTIClass> a = Resolved(new TRTTIClass("A", root->GetAnyClass()));
  a->AddMember(Property("x", root->GetIntegerClass()));
  a->AddMember(Property("y", root->GetStringClass()));
  a->AddMember(Ref<IRTTIElement>(new TRTTIMethod("m")));
  Ref<IRTTIClass> b = Resolved(new TRTTIClass("B", a));
  Ref<IRTTIClass> color = Resolved(new TRTTIClass("Color", root->GetStringClass()));
  color->SetEnums(List({}));
  for (const Ref<IRTTIClass>& c : {a, b, color, Resolved(new TRTTIClass("Sequence(A)", root->GetSequenceClass(), a)),
                                   Resolved(new TRTTIClass("Root"))})
    p->AddMember(c);
  EXPECT_EQ(p->BuildFactoryClass(), "class Factory\r\n  A(x: Integer, y: String): A\r\n  B(ancestor: A): B\r\n  Root(): Root\r\n");
  p->Clear();
  root->Clear();
}
