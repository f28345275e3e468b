/*
 * Saves packages to model files, reads them back and checks what survives, how gaps are filled and
 * what a failed load or save leaves behind. The fixture gives each test a folder, a root and a
 * list of packages, which are cleared before the root. In the round trip, EveryNodeKind builds a
 * method body, the package is saved, loaded into a new one and resolved, and then ExpectSameTree
 * and ExpectSameList walk both trees side by side, calling each other. Loading and resolving are
 * separate steps: tests that check which class a type is bound to first put the package under the
 * root and call Resolve.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "capture.h"
#include "framework/core/strutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/rttitext.h"

namespace {
namespace fs = std::filesystem;

class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("zudaz_modelfile_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    root_ = TRTTIGlobals::Create();
  }
  void TearDown() override {
    // Packages go first, while the root whose classes they refer to is still whole. made_ also
    // covers packages whose load raised halfway.
    for (Ref<IRTTIPackage>& p : made_) p->Clear();
    root_->Clear();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    SaveStringToFile(Path(name), text);
    return Path(name);
  }
  // Registers the package for TearDown, so a test may drop its own reference or leave early
  // through a failed ASSERT.
  Ref<IRTTIPackage> NewPackage(const std::string& name) {
    made_.push_back(Ref<IRTTIPackage>(new TRTTIPackage(name)));
    return made_.back();
  }
  // Does the same registration for a package that the code under test created.
  Ref<IRTTIPackage> Keep(Ref<IRTTIPackage> p) {
    made_.push_back(p);
    return p;
  }

  fs::path dir_;
  Ref<IRTTIGlobals> root_;
  std::vector<Ref<IRTTIPackage>> made_;
};

Ref<IRTTIElementList> List(std::initializer_list<Ref<IRTTIElement>> items) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const Ref<IRTTIElement>& item : items) list->Add(item);
  return list;
}

// The interface serves twice: its IID selects the kind to search for, and it is the type of the
// reference returned.
template <class I>
Ref<I> Member(const Ref<IRTTIScope>& scope, const std::string& name) {
  return Supports<I>(scope->FindMember(name, I::IID));
}

// The root is named "Lab", so a package that started under another name shows by its name whether
// loading got as far as the root's attributes.
std::string Wrap(const std::string& members) {
  return "<ZUDAZ kind=\"Package\" name=\"Lab\"><members>" + members + "</members></ZUDAZ>";
}

// A tree holding every node kind, as the body of a method.
Ref<IRTTIValue> EveryNodeKind(const Ref<IRTTIGlobals>& root, const Ref<IRTTIClass>& foo) {
  const Ref<IRTTIClass> integer = root->GetIntegerClass();
  Ref<IRTTIProperty> letVar(new TRTTIProperty("x", integer));
  // One third has no short decimal form. ExpectSameTree compares literals by their text, so the
  // digits written must give the same text again after reading.
  letVar->SetPropertyValue(Ref<IRTTIValue>(new TRTTIRealLiteral(root->GetRealClass(), 1.0L / 3)));
  Ref<IRTTIProperty> member(new TRTTIProperty("flag", root->GetBooleanClass()));
  // The unknown state, neither true nor false, has to survive the file as well.
  member->SetPropertyValue(Ref<IRTTIValue>(new TRTTIBooleanLiteral(root->GetBooleanClass(), rtti_unknown)));
  Ref<IRTTIProperty> acc(new TRTTIProperty("acc", integer));
  acc->SetPropertyValue(Ref<IRTTIValue>(new TRTTIIntegerLiteral(integer, 0)));
  // This reference to Foo sits inside a method of Foo, which makes a reference cycle that the
  // round trip test has to break by hand.
  Ref<IRTTIValue> self(new TRTTIPropertyRef("self", foo, nullptr));
  // Iterates over self.items with acc starting at 0 and acc + 4294967296 as the body. That number
  // is 2 to the power 32, so a reader limited to 32 bits would lose it. The reference to items has
  // a null type, to cover a node without one.
  Ref<IRTTIValue> sum(new TRTTICollectionMethod(
      "iterate", integer, Ref<IRTTIValue>(new TRTTIPropertyRef("items", nullptr, self)),
      Ref<IRTTIProperty>(new TRTTIProperty("i", integer)), acc,
      List({Ref<IRTTIElement>(new TRTTIMethodCall(
          "+", integer, Ref<IRTTIValue>(new TRTTIPropertyRef("acc", integer, nullptr)),
          List({Ref<IRTTIElement>(new TRTTIIntegerLiteral(integer, 4294967296LL))}), nullptr))})));
  // The string holds a less-than sign, an ampersand and quotes, which must be escaped in XML. The
  // condition is a null literal, there for its node kind.
  Ref<IRTTIValue> condition(new TRTTIConditional(
      root->GetStringClass(), Ref<IRTTIValue>(new TRTTINullLiteral(root->GetUndefinedClass())),
      Ref<IRTTIValue>(new TRTTIStringLiteral(root->GetStringClass(), "a<b&\"c\"")),
      Ref<IRTTIValue>(new TRTTIEnumLiteral("red", root->GetStringClass(), 2))));
  Ref<IRTTIValue> tuple(new TRTTITupleValue(root->GetTupleClass(), List({member})));
  Ref<IRTTIValue> collection(new TRTTICollectionValue(
      root->FindGenericClass("Sequence", "Integer"),
      List({sum, condition, tuple, Ref<IRTTIElement>(new TRTTIClassLiteral(foo, "Foo")),
            Ref<IRTTIElement>(new TRTTIFactory(foo)), Ref<IRTTIElement>(new TRTTIValue(nullptr)),
            Ref<IRTTIElement>(new TRTTIPragma(nullptr, "webservice",
                                              List({Ref<IRTTIElement>(new TRTTIStringLiteral(
                                                  root->GetStringClass(), "http://127.0.0.1/op"))})))})));
  // The statements node takes its type from the collection, as its value is that collection.
  return Ref<IRTTIValue>(new TRTTIStatements(collection->GetValueType(), List({letVar}), collection));
}

// Every field the model file keeps, compared by name and kind.
void ExpectSameTree(const Ref<IRTTIElement>& a, const Ref<IRTTIElement>& b, const std::string& where);

void ExpectSameList(const Ref<IRTTIElementList>& a, const Ref<IRTTIElementList>& b, const std::string& where) {
  // Both lists must be null or neither; a null list and an empty one count as different. A failed
  // ASSERT leaves just this function, so the caller goes on comparing its other fields.
  ASSERT_EQ(a == nullptr, b == nullptr) << where;
  if (!a) return;
  ASSERT_EQ(a->Count(), b->Count()) << where;
  // The index joins the path, so a failure deep in the tree says which element it came from.
  for (int32_t i = 0; i < a->Count(); ++i) ExpectSameTree(a->Get(i), b->Get(i), where + "[" + std::to_string(i) + "]");
}

std::string TypeName(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : "<none>"; }

// Types are compared by name and not followed. The two trees hold different class objects, and
// following Foo from inside its own method would recurse without end. Children such as parameters,
// values and members are walked in full.
void ExpectSameTree(const Ref<IRTTIElement>& a, const Ref<IRTTIElement>& b, const std::string& where) {
  ASSERT_EQ(a == nullptr, b == nullptr) << where;
  if (!a) return;
  const std::string at = where + "/" + a->GetName() + ":" + RTTIKindOf(a);
  // Has to stop on a mismatch: the code below casts b to the interfaces found on a and calls
  // through the result without a null check.
  ASSERT_EQ(RTTIKindOf(a), RTTIKindOf(b)) << at;
  EXPECT_EQ(a->GetName(), b->GetName()) << at;
  EXPECT_EQ(a->GetAnnotation(), b->GetAnnotation()) << at;
  // The tests that follow are separate ifs, because one element can answer several interfaces. A
  // class, for example, is compared here as a class and again below as a scope with members.
  if (Ref<IRTTIValue> va = Supports<IRTTIValue>(a)) {
    Ref<IRTTIValue> vb = Supports<IRTTIValue>(b);
    EXPECT_EQ(TypeName(va->GetValueType()), TypeName(vb->GetValueType())) << at;
  }
  if (Ref<IRTTILiteral> la = Supports<IRTTILiteral>(a))
    EXPECT_EQ(la->GetValueText(), Supports<IRTTILiteral>(b)->GetValueText()) << at;
  if (Ref<IRTTIPropertyRef> pa = Supports<IRTTIPropertyRef>(a))
    ExpectSameTree(pa->GetClassRef(), Supports<IRTTIPropertyRef>(b)->GetClassRef(), at);
  if (Ref<IRTTIMethodCall> ma = Supports<IRTTIMethodCall>(a)) {
    Ref<IRTTIMethodCall> mb = Supports<IRTTIMethodCall>(b);
    ExpectSameTree(ma->GetClassRef(), mb->GetClassRef(), at);
    ExpectSameList(ma->GetParams(), mb->GetParams(), at);
  }
  // Class reference and parameters are compared here as well as for plain method calls, so this
  // branch does not rely on a collection method also being a method call.
  if (Ref<IRTTICollectionMethod> ca = Supports<IRTTICollectionMethod>(a)) {
    Ref<IRTTICollectionMethod> cb = Supports<IRTTICollectionMethod>(b);
    ExpectSameTree(ca->GetClassRef(), cb->GetClassRef(), at);
    ExpectSameTree(ca->GetIterator(), cb->GetIterator(), at);
    ExpectSameTree(ca->GetAccumulator(), cb->GetAccumulator(), at);
    ExpectSameList(ca->GetParams(), cb->GetParams(), at);
  }
  if (Ref<IRTTIConditional> ca = Supports<IRTTIConditional>(a)) {
    Ref<IRTTIConditional> cb = Supports<IRTTIConditional>(b);
    ExpectSameTree(ca->GetCondition(), cb->GetCondition(), at);
    ExpectSameTree(ca->GetThenPart(), cb->GetThenPart(), at);
    ExpectSameTree(ca->GetElsePart(), cb->GetElsePart(), at);
  }
  if (Ref<IRTTIStatements> sa = Supports<IRTTIStatements>(a)) {
    Ref<IRTTIStatements> sb = Supports<IRTTIStatements>(b);
    ExpectSameList(sa->GetDeclaratives(), sb->GetDeclaratives(), at);
    ExpectSameTree(sa->GetReturnValue(), sb->GetReturnValue(), at);
  }
  if (Ref<IRTTITupleValue> ta = Supports<IRTTITupleValue>(a))
    ExpectSameList(ta->GetValues(), Supports<IRTTITupleValue>(b)->GetValues(), at);
  if (Ref<IRTTICollectionValue> ca = Supports<IRTTICollectionValue>(a))
    ExpectSameList(ca->GetElements(), Supports<IRTTICollectionValue>(b)->GetElements(), at);
  if (Ref<IRTTIPragma> pa = Supports<IRTTIPragma>(a)) {
    EXPECT_EQ(pa->GetDirective(), Supports<IRTTIPragma>(b)->GetDirective()) << at;
    ExpectSameList(pa->GetPragmas(), Supports<IRTTIPragma>(b)->GetPragmas(), at);
  }
  if (Ref<IRTTIProperty> pa = Supports<IRTTIProperty>(a)) {
    Ref<IRTTIProperty> pb = Supports<IRTTIProperty>(b);
    EXPECT_EQ(TypeName(pa->GetPropertyType()), TypeName(pb->GetPropertyType())) << at;
    ExpectSameTree(pa->GetPropertyValue(), pb->GetPropertyValue(), at);
  }
  if (Ref<IRTTIMethod> ma = Supports<IRTTIMethod>(a)) {
    Ref<IRTTIMethod> mb = Supports<IRTTIMethod>(b);
    EXPECT_EQ(TypeName(ma->GetResultType()), TypeName(mb->GetResultType())) << at;
    ExpectSameList(ma->GetParams(), mb->GetParams(), at);
    ExpectSameTree(ma->GetResultValue(), mb->GetResultValue(), at);
  }
  // The alias test must come first, as an alias can also be found as a class. For an alias the
  // class it stands for is compared, and the ancestor, element type and enums are passed over.
  if (Ref<IRTTIClassAlias> aa = Supports<IRTTIClassAlias>(a)) {
    EXPECT_EQ(TypeName(aa->GetActualClass()), TypeName(Supports<IRTTIClassAlias>(b)->GetActualClass())) << at;
  } else if (Ref<IRTTIClass> ca = Supports<IRTTIClass>(a)) {
    Ref<IRTTIClass> cb = Supports<IRTTIClass>(b);
    EXPECT_EQ(TypeName(ca->GetAncestor()), TypeName(cb->GetAncestor())) << at;
    // Without an element type the name's generic parameter gives one.
    const std::string expected = ca->GetImmediateElementType() ? ca->GetImmediateElementType()->GetName()
                                 : GenericParameterText(ca->GetName()).empty() ? "<none>"
                                                                               : GenericParameterText(ca->GetName());
    // For example, "Sequence(Foo)" saved without an element type must come back with Foo, while
    // plain "Foo" has no parameter in its name and must come back with none.
    EXPECT_EQ(expected, TypeName(cb->GetImmediateElementType())) << at;
    ExpectSameList(ca->GetEnums(), cb->GetEnums(), at);
  }
  if (Ref<IRTTIScope> sa = Supports<IRTTIScope>(a)) {
    Ref<IRTTIScope> sb = Supports<IRTTIScope>(b);
    if (!Supports<IRTTIClassAlias>(a)) EXPECT_EQ(sa->GetOwnsMembers(), sb->GetOwnsMembers()) << at;
    // Members are paired by position, so a changed order fails even if the same members are there.
    ExpectSameList(sa->GetMembers(), sb->GetMembers(), at);
  }
}
}  // namespace

TEST_F(ModelFile, RoundTripKeepsEveryKindAndResolvesIntoTheRoot) {
  Ref<IRTTIPackage> lab = NewPackage("Lab");
  // The line break tests that an annotation of several lines comes back unchanged.
  lab->SetAnnotation("two\nlines");
  Ref<IRTTIClass> foo(new TRTTIClass("Foo", root_->GetAnyClass()));
  // Differs from what a file without the attribute gives, which is true, so the value must really
  // be stored. It also means that clearing the package leaves Foo's members alone.
  foo->SetOwnsMembers(false);
  lab->AddMember(foo);
  Ref<IRTTIClass> colour(new TRTTIClass("Colour", root_->GetStringClass()));
  colour->SetEnums(List({Ref<IRTTIElement>(new TRTTIEnumLiteral("red", root_->GetStringClass(), 0)),
                         Ref<IRTTIElement>(new TRTTIEnumLiteral("green", root_->GetStringClass(), 1))}));
  lab->AddMember(colour);
  // Sequence(Foo) without an element type: the name gives it back.
  Ref<IRTTIClass> sequence(new TRTTIClass("Sequence(Foo)", root_->GetSequenceClass()));
  lab->AddMember(sequence);
  lab->AddMember(Ref<IRTTIElement>(new TRTTIGeneric("G", root_->GetAnyClass())));
  lab->AddMember(Ref<IRTTIElement>(new TRTTIClassAlias("Bar", foo)));
  Ref<IRTTIProperty> items(new TRTTIProperty("items", sequence));
  items->SetAnnotation("the items");
  foo->AddMember(items);
  Ref<IRTTIProperty> days(new TRTTIProperty("days", root_->GetIntegerClass()));
  Ref<IRTTIMethod> stay(new TRTTIMethod("stay", List({days}), root_->GetRealClass()));
  stay->SetResultValue(EveryNodeKind(root_, foo));
  foo->AddMember(stay);
  // Made without a parameter list or result; after reading, the list is there but empty.
  Supports<IRTTIClass>(foo)->AddMember(Ref<IRTTIElement>(new TRTTIMethod("now", nullptr, nullptr)));
  lab->SetImports(List({Ref<IRTTIElement>(new TRTTIElement("System"))}));
  root_->AddMember(lab);

  const std::string file = Path("lab.model");
  lab->SaveToModelFile(file);
  // Opens the file as plain XML to pin its outer form, which a round trip through the same writer
  // and reader could not show: root name, namespace first, kind second.
  TXMLDoc doc;
  doc.LoadFromFile(file);
  EXPECT_EQ(doc.GetRoot()->Name(), "ZUDAZ");
  // Guards the access by index below.
  ASSERT_GE(doc.GetRoot()->AttributeCount(), 3);
  EXPECT_EQ(doc.GetRoot()->Attributes().GetItem(0)->Name(), "xmlns");
  EXPECT_EQ(doc.GetRoot()->GetAttribute("xmlns"), kModelNamespace);
  EXPECT_EQ(doc.GetRoot()->Attributes().GetItem(1)->GetValue(), "Package");

  // Read into a new package standing in for the old one under the same root.
  root_->GetMembers()->Delete(root_->GetMembers()->IndexOf(lab));
  // The name is a placeholder that loading replaces with "Lab" from the file.
  Ref<IRTTIPackage> back = NewPackage("unnamed");
  root_->AddMember(back);
  TDiagnosticCapture log;
  back->LoadFromModelFile(file, root_);
  // Runs once the new package is under the root and the old one is out of it. With both there,
  // names such as Foo could be found in the old package, and the identity checks below would mean
  // little.
  back->Resolve(root_);
  EXPECT_TRUE(log.Has("About to time this operation: load model file " + file));
  EXPECT_EQ(back->GetName(), "Lab");
  // The old package has left the root but has not been cleared, so its tree is still complete for
  // the comparison.
  ExpectSameTree(lab, back, "");
  ASSERT_TRUE(back->GetImports());
  EXPECT_EQ(back->GetImports()->Get(0)->GetName(), "System");

  // ExpectSameTree matched types by name. From here on the objects themselves are compared, to
  // show that types are bound to the classes read back or to the root's own.
  Ref<IRTTIClass> foo2 = Member<IRTTIClass>(back, "Foo");
  Ref<IRTTIClass> seq2 = Member<IRTTIClass>(back, "Sequence(Foo)");
  ASSERT_TRUE(foo2 && seq2);
  EXPECT_FALSE(foo2->GetOwnsMembers());
  EXPECT_EQ(foo2->GetAncestor(), root_->GetAnyClass());
  EXPECT_EQ(seq2->GetImmediateElementType(), foo2);  // bound to the class read back
  EXPECT_EQ(Member<IRTTIProperty>(foo2, "items")->GetPropertyType(), seq2);
  EXPECT_EQ(Supports<IRTTIClassAlias>(back->FindMember("Bar", IRTTIClass::IID))->GetActualClass(), foo2);
  Ref<IRTTIMethod> stay2 = Member<IRTTIMethod>(foo2, "stay");
  EXPECT_EQ(stay2->GetResultType(), root_->GetRealClass());
  EXPECT_EQ(Supports<IRTTIProperty>(stay2->GetParams()->Get(0))->GetPropertyType(), root_->GetIntegerClass());
  EXPECT_EQ(Member<IRTTIMethod>(foo2, "now")->GetParams()->Count(), 0);
  // Foo owns no members, so no package Clear reaches them, and stay's body
  // refers back to Foo: break that cycle here.
  foo->GetMembers()->Clear();
  foo2->GetMembers()->Clear();
  lab->Clear();
}

TEST_F(ModelFile, HandWrittenFilesFillTheGaps) {
  // No "name" on the root, no "parameters" on a method, "ownsMembers" in its forms.
  const std::string file = Write("gaps.model", R"X(<?xml version="1.0"?>
<ZUDAZ kind="Package"><members>
  <element kind="Class" name="A" ownsMembers="false"><members>
    <element kind="Method" name="m" type="Integer"/>
  </members></element>
  <element kind="Class" name="B" ownsMembers="0"/>
  <element kind="Class" name="C"/>
  <element kind="Class" name="D" ownsMembers="maybe"/>
  <element kind="Class" name="E" ownsMembers="True"/>
  <element kind="Class" name="Sequence(A)"/>
  <element name="nokind"/>
  <element kind="" name="emptykind"/>
  <other kind="Property" name="p" type="A"/>
</members></ZUDAZ>)X");
  Ref<IRTTIPackage> p = NewPackage("Named");
  p->LoadFromModelFile(file, root_);
  // The root has no name attribute, and that reads as an empty name which replaces "Named".
  EXPECT_EQ(p->GetName(), "");
  // "false" and "0" switch ownership off. A missing attribute, "True" and the unknown word "maybe"
  // all leave it on.
  const std::pair<const char*, bool> owns[] = {{"A", false}, {"B", false}, {"C", true}, {"D", true}, {"E", true}};
  for (const auto& [name, expected] : owns) EXPECT_EQ(Member<IRTTIClass>(p, name)->GetOwnsMembers(), expected) << name;
  Ref<IRTTIMethod> m = Member<IRTTIMethod>(Member<IRTTIClass>(p, "A"), "m");
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->GetParams());
  EXPECT_EQ(m->GetParams()->Count(), 0);
  // The seven are A to E, Sequence(A) and the property p.
  EXPECT_EQ(p->GetMembers()->Count(), 7);  // both elements without a kind skipped; any tag counts
  Ref<IRTTIClass> seq = Member<IRTTIClass>(p, "Sequence(A)");
  // Holds straight after loading, before Resolve has run.
  EXPECT_TRUE(seq->GetResolved());
  // Until Resolve has run, the name is what counts here; the identity with the package's own A is
  // checked at the end.
  EXPECT_EQ(TypeName(seq->GetImmediateElementType()), "A");
  root_->AddMember(p);
  // The package is put under the root first, so its own classes can be found from there when type
  // names are looked up.
  p->Resolve(root_);
  EXPECT_EQ(seq->GetImmediateElementType(), Member<IRTTIClass>(p, "A"));
}

TEST_F(ModelFile, PackagesMergeByNameFilePackagesAddAgain) {
  const std::string file = Write("merge.model", Wrap(R"(<element kind="Class" name="A"/><element kind="Class" name="B"/>)"));
  Ref<IRTTIPackage> merged = NewPackage("M");
  merged->LoadFromModelFile(file, root_);
  // Keeps the object from the first load, so the check below can tell an update from a replacement
  // under the same name.
  Ref<IRTTIElement> first = merged->GetMembers()->Get(0);
  merged->LoadFromModelFile(file, root_);
  // Two and not four: the second load met A and B by name.
  EXPECT_EQ(merged->GetMembers()->Count(), 2);
  EXPECT_EQ(merged->GetMembers()->Get(0), first);  // updated in place
}

TEST_F(ModelFile, CreateFromModelFileNamesByFileThenReadsTheRootName) {
  const std::string unnamed = Write("my lab.model", R"(<ZUDAZ kind="Package"><members><element kind="Class" name="A"/></members></ZUDAZ>)");
  Ref<IRTTIPackage> made = Keep(TRTTIPackage::CreateFromModelFile(unnamed, root_));
  EXPECT_EQ(made->GetName(), "");  // the root's missing name replaces the file's
  made->LoadFromModelFile(unnamed, root_);
  // Class A is now there twice. The same second load into a package from NewPackage would have
  // left the count at one.
  EXPECT_EQ(made->GetMembers()->Count(), 2);  // a file package adds again
}

TEST_F(ModelFile, BadInputRaisesAndKeepsWhatWasLoaded) {
  struct Case {
    const char* label;
    std::string text;
    const char* message;  // start of the error
    int kept;             // members in the package afterwards
  };
  // None of these elements is closed, so the XML reader reports an error before any model element
  // is walked, and the nesting limit plays no part.
  std::string deep;
  for (int i = 0; i < 1200; ++i) deep += "<value kind=\"Value\">";  // not closed: refused anyway
  // This text is well formed, so it gets past the XML reader. Its 1100 nested conditions then
  // exceed the limit of 1000 while the model is walked. The property "deep" is already in the
  // package by then, hence two members.
  std::string nested = "<element kind=\"Property\" name=\"deep\"><value kind=\"Conditional\">";
  for (int i = 0; i < 1100; ++i) nested += "<condition kind=\"Conditional\">";
  for (int i = 0; i < 1100; ++i) nested += "</condition>";
  nested += "</value></element>";
  // Each package starts with the class "Before". One member left means the file failed as XML and
  // nothing was taken from it; two means that one more element had been added when the error came.
  // The truncated text ends inside the members tag, after the root's name, and still must not
  // rename the package. The huge integer has 401 digits.
  const Case cases[] = {
      {"unparsable", "<ZUDAZ kind=\"Package\"><members>", "XML error at line", 1},
      {"truncated", Wrap("<element kind=\"Class\" name=\"B\"/>").substr(0, 40), "XML error at line", 1},
      {"unclosed deep", Wrap(deep), "XML error at line", 1},
      {"unknown kind", Wrap("<element kind=\"Class\" name=\"B\"/><element kind=\"Foo\" name=\"x\"/>"),
       "RTTI class name not registered : TRTTIFoo", 2},
      {"too deep", Wrap(nested), "model elements nest deeper than 1000 levels", 2},
      {"huge integer",
       Wrap("<element kind=\"Property\" name=\"big\"><value kind=\"IntegerLiteral\" value=\"1" + std::string(400, '0') +
            "\"/></element>"),
       "'1000", 2},
      {"bad boolean",
       Wrap("<element kind=\"Property\" name=\"b\"><value kind=\"BooleanLiteral\" value=\"maybe\"/></element>"),
       "bad StringToExtendedBoolean conversion: maybe", 2},
  };
  for (const Case& c : cases) {
    Ref<IRTTIPackage> p = NewPackage("P");
    // A member from before the load, to show that a failure does not remove what was already
    // there.
    p->AddMember(Ref<IRTTIElement>(new TRTTIClass("Before")));
    const std::string file = Write("bad.model", c.text);
    try {
      p->LoadFromModelFile(file, root_);
      ADD_FAILURE() << c.label << " loaded";
    } catch (const Exception& e) {
      // Searching backwards from position 0 can match just at the start, so this tests for a
      // prefix and lets the message go on with details such as a line number.
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << c.label << ": " << e.Message();
    }
    EXPECT_EQ(p->GetMembers()->Count(), c.kept) << c.label;
    // The root's name is taken once the XML has parsed and before the members are read. A parse
    // error therefore leaves "P", while a later error leaves "Lab" along with the members read so
    // far.
    EXPECT_EQ(p->GetName(), c.kept == 1 ? "P" : "Lab") << c.label;
  }
  EXPECT_THROW(NewPackage("Q")->LoadFromModelFile(Path("missing.model"), root_), Exception);
}

namespace {
// A member whose model form cannot be written.
class TUnwritable final : public TRTTIElementBase<IRTTIElement> {
 public:
  using TRTTIElementBase::TRTTIElementBase;
  // Raises out of the middle of a save, when the package is already being written.
  void SaveToXML(TXMLNode* node) override { throw EWriteError("cannot write " + GetName()); }
};
}  // namespace

TEST_F(ModelFile, FailedSaveLeavesTheOldFileWhole) {
  Ref<IRTTIPackage> p = NewPackage("Lab");
  p->AddMember(Ref<IRTTIElement>(new TRTTIClass("A")));
  const std::string file = Path("lab.model");
  p->SaveToModelFile(file);
  // Taken after a good save, as the content that the failed one must leave untouched.
  const std::string before = LoadFileToString(file);
  // Added after class A, so the package now mixes a member that can be saved with one that cannot.
  p->AddMember(Ref<IRTTIElement>(new TUnwritable("broken")));
  EXPECT_THROW(p->SaveToModelFile(file), EWriteError);
  // Compares the full text, so a file cut short, emptied or partly rewritten by the failed save
  // would show.
  EXPECT_EQ(LoadFileToString(file), before);
  EXPECT_THROW(p->SaveToModelFile(Path("no/such/dir/lab.model")), Exception);
}
