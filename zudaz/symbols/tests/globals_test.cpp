/*
 * Checks the globals root with its Main and System packages, together with other packages,
 * aliases, package lists and visitors. A class in Main is found before a built-in of the same
 * name, and a name that is found nowhere comes back as a fresh unresolved placeholder. Copies of a
 * root have a member list of their own but share the package objects, so a change to Main shows in
 * both. Models contain reference cycles, so the tests call Clear on what they built, and one of
 * them counts live elements to prove that this frees them.
 */
#include <gtest/gtest.h>

#include "zudaz/symbols/globals.h"
#include "capture.h"

TEST(Globals, BuiltInsInOrderWithTheirChainsAndKinds) {
  TDiagnosticCapture quiet;
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  // Rows stand in the order of the system package, so row i is compared with member i. Ancestors
  // chain: Integer leads to Real and Real to Any.
  const struct {
    const char* name;
    Ref<IRTTIClass> cls;
    TRTTIClassKind kind;
    const char* ancestor;
    const char* element;
    const char* runtime;
  } cases[] = {
      {"T", root->GetTClass(), ckClass, "", "", ""},
      {"_Undefined_", root->GetUndefinedClass(), ckClass, "", "", "OCLUndefined"},
      {"_Untyped_", root->GetUntypedClass(), ckClass, "", "", "OCLUndefined"},
      {"Any", root->GetAnyClass(), ckAny, "", "", "OCLAny"},
      {"Real", root->GetRealClass(), ckReal, "Any", "", "OCLReal"},
      {"String", root->GetStringClass(), ckString, "Any", "", "OCLString"},
      {"Boolean", root->GetBooleanClass(), ckBoolean, "Any", "", "OCLBoolean"},
      {"Integer", root->GetIntegerClass(), ckInteger, "Real", "", "OCLInteger"},
      {"Collection(T)", root->GetCollectionClass(), ckAny, "Any", "T", "OCLCollection"},
      {"Set(T)", root->GetSetClass(), ckSet, "Collection(T)", "T", "OCLSet"},
      {"Bag(T)", root->GetBagClass(), ckBag, "Collection(T)", "T", "OCLBag"},
      {"Sequence(T)", root->GetSequenceClass(), ckSequence, "Collection(T)", "T", "OCLSequence"},
      {"Tuple", root->GetTupleClass(), ckAny, "Any", "", "OCLTuple"},
  };
  Ref<IRTTIElementList> system = root->GetSystemPackage()->GetMembers();
  ASSERT_EQ(system->Count(), 13);
  for (int32_t i = 0; i < 13; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(system->Get(i), Ref<IRTTIElement>(c.cls)) << c.name;
    EXPECT_EQ(c.cls->GetName(), c.name);
    EXPECT_EQ(c.cls->GetClassKind(), c.kind) << c.name;
    EXPECT_EQ(c.cls->GetAncestor() ? c.cls->GetAncestor()->GetName() : "", c.ancestor) << c.name;
    EXPECT_EQ(c.cls->GetImmediateElementType() ? c.cls->GetImmediateElementType()->GetName() : "", c.element);
    EXPECT_EQ(c.cls->GetRuntimeName(), c.runtime) << c.name;
    EXPECT_TRUE(c.cls->GetResolved()) << c.name;
  }
  EXPECT_TRUE(root->GetTClass()->IsGeneric());
  EXPECT_TRUE(root->GetTupleClass()->GetIsTuple());
  EXPECT_EQ(root->GetName(), "Globals");
  EXPECT_EQ(root->GetMembers()->Get(0), Ref<IRTTIElement>(root->GetMainPackage()));
  EXPECT_EQ(root->GetMembers()->Get(1), Ref<IRTTIElement>(root->GetSystemPackage()));
  EXPECT_TRUE(root->GetOwnsMembers());
  EXPECT_TRUE(root->GetMainPackage()->GetMembers()->GetMergeByName());
  EXPECT_EQ(root->GetCurrentPackage(), nullptr);
  root->Clear();
}

TEST(Globals, FindClassPlaceholdersAndGenerics) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  EXPECT_EQ(root->FindClass("String"), root->GetStringClass());
  EXPECT_EQ(root->FindClass(""), nullptr);
  // Each miss makes a new placeholder and neither package records it, so two searches for one name
  // give different objects.
  Ref<IRTTIClass> first = root->FindClass("Unknown"), second = root->FindClass("Unknown");
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->GetResolved());
  EXPECT_EQ(root->GetMainPackage()->FindClass("Unknown"), nullptr);
  EXPECT_EQ(root->GetSystemPackage()->FindClass("Unknown"), nullptr);

  // Main comes first; a nested package is searched depth first.
  Ref<IRTTIClass> mine(new TRTTIClass("String"));
  // A class in Main hides the built-in one of the same name.
  root->GetMainPackage()->AddMember(mine);
  EXPECT_EQ(root->FindClass("String"), mine);
  Ref<IRTTIPackage> outer(new TRTTIPackage("Outer")), inner(new TRTTIPackage("Inner"));
  Ref<IRTTIClass> deep(new TRTTIClass("Deep"));
  inner->AddMember(deep);
  outer->AddMember(inner);
  root->AddMember(outer);
  EXPECT_EQ(root->FindClass("Deep"), deep);
  EXPECT_EQ(root->Lookup("Deep", IRTTIClass::IID), nullptr);  // lookup sees direct members only

  Ref<IRTTIClass> foo(new TRTTIClass("Foo", root->GetAnyClass()));
  root->GetMainPackage()->AddMember(foo);
  // Foo is found by name through Main and becomes the element type. The ancestor must be the
  // built-in Sequence(T), although the name asked for is just Sequence.
  Ref<IRTTIClass> seqFoo = root->FindGenericClass("Sequence", "Foo");
  EXPECT_EQ(seqFoo->GetName(), "Sequence(Foo)");
  EXPECT_EQ(seqFoo->GetImmediateElementType(), foo);
  EXPECT_EQ(seqFoo->GetAncestor(), root->GetSequenceClass());  // not a placeholder "Sequence"
  EXPECT_EQ(seqFoo->GetClassKind(), ckSequence);
  seqFoo->Clear();
  root->Clear();
}

TEST(Globals, CopiesShareEveryPackage) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  // The copy has its own member list filled with the same packages: adding Lab to it leaves the
  // root as it was, while a class added to Main shows up in both.
  Ref<IRTTIGlobals> copy = TRTTIGlobals::CreateCopy(root);
  EXPECT_FALSE(copy->GetOwnsMembers());
  EXPECT_EQ(copy->GetMainPackage(), root->GetMainPackage());
  EXPECT_EQ(copy->GetSystemPackage(), root->GetSystemPackage());
  EXPECT_EQ(copy->GetIntegerClass(), root->GetIntegerClass());
  EXPECT_EQ(copy->GetUntypedClass(), root->GetUntypedClass());
  EXPECT_NE(copy->GetMembers(), root->GetMembers());

  Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
  copy->AddMember(lab);
  EXPECT_EQ(root->FindMember("Lab", IRTTIPackage::IID), nullptr);
  Ref<IRTTIClass> added(new TRTTIClass("Added"));
  copy->GetMainPackage()->AddMember(added);
  EXPECT_EQ(root->FindClass("Added"), added);  // Main is shared

  copy = nullptr;  // releasing a copy clears nothing
  EXPECT_EQ(root->GetSystemPackage()->GetMembers()->Count(), 13);
  Ref<IRTTIGlobals> again = TRTTIGlobals::CreateCopy(root);
  again->Clear();  // but Clear on a copy clears the shared Main
  EXPECT_EQ(root->GetMainPackage()->GetMembers()->Count(), 0);
  EXPECT_EQ(root->GetSystemPackage()->GetMembers()->Count(), 13);
  EXPECT_EQ(again->GetIntegerClass(), root->GetIntegerClass());
  // Lab was a member of the released copy alone, so clearing the root does not reach it.
  lab->Clear();
  root->Clear();
  // A cleared root no longer hands out its built-ins; classes needed later must be fetched before
  // Clear.
  EXPECT_EQ(root->GetIntegerClass(), nullptr);
  EXPECT_EQ(root->GetSystemPackage(), nullptr);
}

TEST(Globals, ClearFreesACyclicModel) {
  // Elements from elsewhere may be alive, so the count is compared with this start value and not
  // with zero.
  const int64_t before = LiveRTTIElementCount();
  {
    // The inner block matters: its local references must be gone before the second count.
    Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
    Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
    root->AddMember(lab);
    Ref<IRTTIClass> patient(new TRTTIClass("Patient", root->GetAnyClass()));
    Ref<IRTTIClass> result(new TRTTIClass("Result", root->GetAnyClass()));
    lab->AddMember(patient);
    lab->AddMember(result);
    // Part of a ring: Patient holds results, its type Sequence(Result) holds Result, and Result
    // holds Patient again. Counted references alone would never free it.
    patient->AddMember(Ref<IRTTIElement>(new TRTTIProperty("results", root->FindGenericClass("Sequence", "Result"))));
    result->AddMember(Ref<IRTTIElement>(new TRTTIProperty("patient", patient)));
    result->AddMember(Ref<IRTTIElement>(new TRTTIProperty("self", result)));
    Ref<IRTTIElementList> params(new TRTTIElementList);
    params->Add(Ref<IRTTIElement>(new TRTTIProperty("other", patient)));
    patient->AddMember(Ref<IRTTIElement>(new TRTTIMethod("same", params, patient)));
    Ref<IRTTIClass> generic = root->FindClass("Sequence(Result)");
    lab->AddMember(generic);
    Ref<IRTTIClass> alias(new TRTTIClassAlias("Person", patient));
    lab->AddMember(alias);
    lab->Resolve(root);
    EXPECT_GT(LiveRTTIElementCount(), before);
    // Breaks the rings, those through Lab's generic and alias included; the end of the block then
    // drops the local references.
    root->Clear();
  }
  EXPECT_EQ(LiveRTTIElementCount(), before);
}

TEST(Package, FindOrCreateClass) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> lab(new TRTTIPackage("Lab")), here(new TRTTIPackage("Here"));
  Ref<IRTTIClass> result(new TRTTIClass("Result")), local(new TRTTIClass("Local"));
  lab->AddMember(result);
  here->AddMember(local);
  root->AddMember(lab);
  // Here is not in the root, so Local is found through Here itself. A qualifier that leads nowhere
  // is dropped and Nowhere::Foo becomes Foo, but inside a generic name it stays:
  // Sequence(Lab::Result) keeps its text.
  const struct {
    const char* name;
    Ref<IRTTIClass> found;  // nil: a new class of that name is added to Here
    const char* createdName;
  } cases[] = {
      {"Lab::Result", result, ""},
      {"Local", local, ""},
      {"Integer", root->GetIntegerClass(), ""},
      {"Result", result, ""},             // any member package of the root
      {"Nowhere::Foo", nullptr, "Foo"},   // the class part only
      {"Lab::Missing", nullptr, "Missing"},
      {"Sequence(Lab::Result)", nullptr, "Sequence(Lab::Result)"},
  };
  for (const auto& c : cases) {
    const int32_t count = here->GetMembers()->Count();
    Ref<IRTTIClass> cls = here->FindOrCreateClass(c.name, root);
    if (c.found) {
      EXPECT_EQ(cls, c.found) << c.name;
      EXPECT_EQ(here->GetMembers()->Count(), count) << c.name;
    } else {
      EXPECT_EQ(cls->GetName(), c.createdName) << c.name;
      EXPECT_FALSE(cls->GetResolved());
      EXPECT_EQ(here->FindClass(c.createdName), cls) << c.name;
    }
  }
  EXPECT_EQ(here->FindOrCreateClass("Sequence(Lab::Result)", root)->GetName(), "Sequence(Lab::Result)");
  // A tuple is made new on each call, so the two differ although they share the name Tuple.
  Ref<IRTTIClass> t1 = here->FindOrCreateClass("", root), t2 = here->FindOrCreateClass("", root);
  EXPECT_NE(t1, t2);
  EXPECT_TRUE(t1->GetIsTuple());
  EXPECT_EQ(t1->GetName(), "Tuple");
  const int32_t count = here->GetMembers()->Count();
  // With no root to search, Integer is unknown to Here, so a new class of that name is added and
  // the count grows by one.
  EXPECT_NE(here->FindOrCreateClass("Integer", nullptr), root->GetIntegerClass());  // without a root: this package only
  EXPECT_EQ(here->GetMembers()->Count(), count + 1);
  // Directory and last extension go; the space and the remaining dot become underscores.
  EXPECT_EQ(PackageNameForFile("models/lab results.v2.xsd"), "lab_results_v2");
  EXPECT_EQ(PackageNameForFile("set.model"), "set_fixed");
  here->Clear();
  root->Clear();
}

TEST(Package, AliasesAndThePackageList) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> base(new TRTTIClass("Base", root->GetAnyClass()));
  base->AddMember(Ref<IRTTIElement>(new TRTTIProperty("v", root->GetIntegerClass())));
  base->SetResolved(true);
  Ref<IRTTIClass> alias(new TRTTIClassAlias("B", base));
  EXPECT_EQ(alias->GetName(), "B");
  // The alias answers with its target's ancestor and properties, but keeps its own name and an
  // empty member list.
  EXPECT_EQ(alias->GetAncestor(), root->GetAnyClass());
  EXPECT_EQ(alias->GetPropertyCount(), 1);
  EXPECT_TRUE(alias->InheritsFrom(base));
  EXPECT_TRUE(alias->ConformsToClass(root->GetAnyClass()));
  EXPECT_FALSE(alias->ConformsTo(root->GetAnyClass()));  // the element operation answers false
  EXPECT_TRUE(alias->GetResolved());
  // Neither setter reaches the target: Base stays under Any, and the alias still reports ckAny.
  alias->SetAncestor(root->GetStringClass());
  alias->SetClassKind(ckString);
  EXPECT_EQ(base->GetAncestor(), root->GetAnyClass());
  EXPECT_EQ(alias->GetClassKind(), ckAny);
  EXPECT_EQ(alias->Lookup("v", IRTTIProperty::IID), nullptr);  // its own, empty, members
  std::string text;
  alias->GetSourceText(txZudaz, true, text, 0);
  EXPECT_EQ(text, "B");

  Ref<IRTTIPackageList> cache(new TRTTIPackageList);
  Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
  lab->AddMember(base);
  cache->AddMember(lab);
  EXPECT_EQ(cache->FindPackage("Lab"), lab);
  EXPECT_EQ(cache->FindPackage("Base"), nullptr);
  // The list lets go of its packages and clears none of them, so Lab keeps Base and Base keeps its
  // ancestor. Clear on a globals root goes deeper and empties Main itself.
  cache->Clear();
  EXPECT_EQ(cache->GetMembers()->Count(), 0);
  EXPECT_EQ(lab->GetMembers()->Count(), 1);  // released, not cleared
  EXPECT_EQ(base->GetAncestor(), root->GetAnyClass());
  lab->Clear();
  alias->Clear();
  root->Clear();
}

namespace {
class TVisitor : public Implements<TebInterfacedObject, IRTTIVisitor> {
 public:
  void VisitPackage(const Ref<IRTTIPackage>& package, void* data) override {
    seen = package->GetName();
    got = data;
  }
  std::string seen;
  void* got = nullptr;
};
}  // namespace

TEST(Package, ResolveGivesMemberScopesAChanceAndAcceptVisits) {
  TDiagnosticCapture capture;
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
  Ref<IRTTIPackage> nested(new TRTTIPackage("Codes"));
  Ref<IRTTIClass> code(new TRTTIClass("Code", root->GetAnyClass()));
  nested->AddMember(code);
  // Code sits in the nested package, and Lab is not added to the root, so the way to bind this
  // placeholder leads through Lab's own members.
  Ref<IRTTIClass> result(new TRTTIClass("Result", NewPlaceholderClass("Code")));
  lab->AddMember(nested);
  lab->AddMember(result);
  lab->Resolve(root);  // the root cannot see Code; the member package Codes can
  EXPECT_EQ(result->GetAncestor(), code);
  EXPECT_TRUE(capture.Has("About to time this operation: resolve package Lab"));

  // The raw pointer serves to read seen and got, which are fields of TVisitor; keep holds the
  // object alive.
  TVisitor* visitor = new TVisitor;
  Ref<IRTTIVisitor> keep(visitor);
  int data = 7;
  // The address goes through untouched, so the visitor must see the same pointer and not a copy of
  // the 7.
  lab->Accept(keep, &data);
  EXPECT_EQ(visitor->seen, "Lab");
  EXPECT_EQ(visitor->got, &data);
  lab->Clear();
  root->Clear();
}
