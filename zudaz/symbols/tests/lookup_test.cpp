/*
 * Checks how scopes find members by name, kind and UML id, and how a class picks an overload for
 * given argument types. TModel builds two related classes under a fresh root and keeps references
 * to their members, so the tests can compare identity and not just names. The id tests work mainly
 * on a free-standing scope, which they clear themselves, and capture the diagnostics that a lookup
 * by id writes. Args and Method build the argument and parameter lists that the overload test
 * matches against each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zudaz/symbols/globals.h"
#include "capture.h"

namespace {
// An expression node of a given type: what ResolveMember takes as an argument.
class TTypedValue : public TRTTIElementBase<IRTTIValue> {
 public:
  explicit TTypedValue(const Ref<IRTTIClass>& type) : type_(type) {}
  Ref<IRTTIClass> GetValueType() override { return type_; }
  void SetValueType(const Ref<IRTTIClass>& cls) override { type_ = cls; }

 private:
  Ref<IRTTIClass> type_;
};

// Wraps each class in a TTypedValue, since overloads are matched on the arguments' value types. A
// null class gives an argument that is present but has no type, which differs from an empty list.
Ref<IRTTIElementList> Args(std::initializer_list<Ref<IRTTIClass>> types) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const Ref<IRTTIClass>& t : types) list->Add(Ref<IRTTIElement>(new TTypedValue(t)));
  return list;
}

// Parameters are named by position, p0, p1 and so on; the tests here match on their types.
Ref<IRTTIMethod> Method(const std::string& name, std::initializer_list<Ref<IRTTIClass>> params,
                        const Ref<IRTTIClass>& result) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  int n = 0;
  for (const Ref<IRTTIClass>& t : params)
    list->Add(Ref<IRTTIElement>(new TRTTIProperty("p" + std::to_string(n++), t)));
  return Ref<IRTTIMethod>(new TRTTIMethod(name, list, result));
}

// Base (x: Integer, m(Integer)), Derived extends Base (x: String shadowing,
// y, m(Real), m(String)) in Main of a fresh root.
struct TModel {
  TModel() : root(TRTTIGlobals::Create()) {
    base = Ref<IRTTIClass>(new TRTTIClass("Base", root->GetAnyClass()));
    derived = Ref<IRTTIClass>(new TRTTIClass("Derived", base));
    baseX = Ref<IRTTIElement>(new TRTTIProperty("x", root->GetIntegerClass()));
    derivedX = Ref<IRTTIElement>(new TRTTIProperty("x", root->GetStringClass()));
    baseM = Method("m", {root->GetIntegerClass()}, root->GetIntegerClass());
    mReal = Method("m", {root->GetRealClass()}, root->GetRealClass());
    mString = Method("m", {root->GetStringClass()}, root->GetStringClass());
    // Members go straight into the list, because AddMember refuses a name that the class or an
    // ancestor already has. Through AddMember, Derived could get neither its own x nor its two m
    // overloads.
    base->GetMembers()->Add(baseX);
    base->GetMembers()->Add(baseM);
    // The order matters: mString comes last, so a lookup of "m" by name finds it, while
    // ResolveMember tries mReal first.
    for (const Ref<IRTTIElement>& e : {derivedX, Ref<IRTTIElement>(mReal), Ref<IRTTIElement>(mString)})
      derived->GetMembers()->Add(e);
    // The name y is new to both classes, so AddMember accepts it.
    derived->AddMember(Ref<IRTTIElement>(new TRTTIProperty("y", root->GetRealClass())));
    root->GetMainPackage()->AddMember(base);
    root->GetMainPackage()->AddMember(derived);
  }
  ~TModel() { root->Clear(); }

  Ref<IRTTIGlobals> root;
  Ref<IRTTIClass> base, derived;
  Ref<IRTTIElement> baseX, derivedX;
  Ref<IRTTIMethod> baseM, mReal, mString;
};
}  // namespace

TEST(Lookup, ScopesShadowingAndAncestors) {
  TModel m;
  const struct {
    Ref<IRTTIScope> scope;
    const char* name;
    TGUID iid;
    Ref<IRTTIElement> expected;
  } cases[] = {
      {m.derived, "x", IRTTIProperty::IID, m.derivedX},    // own shadows inherited
      {m.base, "x", IRTTIProperty::IID, m.baseX},
      {m.derived, "m", IRTTIMethod::IID, m.mString},       // newest own of equal names
      {m.derived, "x", IRTTIMethod::IID, nullptr},         // wrong kind: no further search
      {m.derived, "Base", IRTTIClass::IID, nullptr},       // classes do not search packages
      {m.root->GetMainPackage(), "Derived", IRTTIClass::IID, m.derived},
      {m.root, "Derived", IRTTIClass::IID, m.derived},     // root: direct members of each package
      {m.root, "Integer", IRTTIClass::IID, m.root->GetIntegerClass()},
      {m.root, "Main", IRTTIPackage::IID, m.root->GetMainPackage()},
      {m.root, "y", IRTTIElement::IID, nullptr},           // not into classes' members
  };
  // Expected values are the very objects of the model, so a namesake from the other class would
  // fail. A null row means that nothing is found.
  for (const auto& c : cases)
    EXPECT_EQ(c.scope->Lookup(c.name, c.iid), c.expected) << c.name << " in " << c.scope->GetName();

  // LookupAll takes Derived's own members first, then the ancestor's: mReal, mString and baseM
  // make three, which puts baseM at index 2.
  EXPECT_EQ(m.derived->LookupAll("m", IRTTIMethod::IID)->Count(), 3);
  EXPECT_EQ(m.derived->LookupAll("m", IRTTIMethod::IID)->Get(2), Ref<IRTTIElement>(m.baseM));
  // An empty name matches by kind alone. The two hits are Derived's x and y; Base's x would make
  // three, so FindMembers stays within the class itself.
  EXPECT_EQ(m.derived->FindMembers("", IRTTIProperty::IID)->Count(), 2);
  EXPECT_EQ(m.root->GetMainPackage()->FindMembers("Base", IRTTIClass::IID)->Count(), 1);
  EXPECT_EQ(m.root->GetMainPackage()->FindMembers("Base", IRTTIProperty::IID)->Count(), 0);
}

TEST(Lookup, AddMemberRefusesKnownNamesAndDeleteUncovers) {
  TModel m;
  EXPECT_FALSE(m.derived->AddMember(Ref<IRTTIElement>(new TRTTIProperty("y"))));  // own name
  EXPECT_FALSE(m.derived->AddMember(Ref<IRTTIElement>(new TRTTIMethod("m"))));    // an ancestor's too
  // The four are x, m(Real), m(String) and y, so neither refused element slipped into the list.
  EXPECT_EQ(m.derived->GetMembers()->Count(), 4);
  Ref<IRTTIElementList> members = m.derived->GetMembers();
  members->Delete(members->IndexOf(m.derivedX));
  // Removing the shadowing x makes the same lookup fall through to Base.
  EXPECT_EQ(m.derived->Lookup("x", IRTTIProperty::IID), m.baseX);
}

TEST(Lookup, UMLIDFallbackOfScopesOnly) {
  TModel m;
  Ref<IRTTIScope> scope(new TRTTIScope("S", true));
  Ref<IRTTIElement> item(new TRTTIProperty("real"));
  scope->AddMember(item);
  const std::string id = item->GetUMLID();
  TDiagnosticCapture capture;
  EXPECT_EQ(scope->Lookup(id, IRTTIProperty::IID), item);
  // The whole capture is compared, so the lookup must write exactly one line. The check stands
  // before the next lookup by id, which could add to it.
  EXPECT_EQ(capture.lines, std::vector<std::string>{"UMLID " + id + " found.  Real namereal"});
  EXPECT_EQ(scope->Lookup(id, IRTTIClass::IID), nullptr);  // found, but not a class
  // FindMember knows names only: the id that Lookup has just found gives nothing here.
  EXPECT_EQ(scope->FindMember(id, IRTTIProperty::IID), nullptr);

  m.derived->GetMembers();
  // The member is present and its id is right, but a class does not fall back to ids as a plain
  // scope does.
  EXPECT_EQ(m.derived->Lookup(m.derivedX->GetUMLID(), IRTTIProperty::IID), nullptr);
  scope->Clear();
}

// The lookup by UML id after the member list changed: items added,
// deleted (the last, as a stack pops, and one in the middle), and an id
// set on a member after it was first looked for.
TEST(Lookup, UMLIDsFollowTheMemberList) {
  TDiagnosticCapture capture;
  Ref<IRTTIScope> scope(new TRTTIScope("S", true));
  std::vector<Ref<IRTTIElement>> items;
  for (const char* name : {"a", "b", "c"}) {
    items.push_back(Ref<IRTTIElement>(new TRTTIProperty(name)));
    scope->AddMember(items.back());
  }
  // Turns a hit into its name and a miss into "-", so that a failed expectation prints readable
  // text.
  const auto byId = [&](const std::string& id) {
    Ref<IRTTIElement> found = scope->Lookup(id, IRTTIElement::IID);
    return found ? found->GetName() : std::string("-");
  };
  // One id is looked up before the list changes, so the later checks also cover a scope that has
  // already answered such a lookup.
  EXPECT_EQ(byId(items[2]->GetUMLID()), "c");
  Ref<IRTTIElement> d(new TRTTIProperty("d"));
  scope->AddMember(d);
  EXPECT_EQ(byId(d->GetUMLID()), "d");
  Ref<IRTTIElementList> members = scope->GetMembers();
  // With a, b, c and d in the list, Count() - 1 is 3, the position of d.
  members->Delete(members->Count() - 1);
  EXPECT_EQ(byId(d->GetUMLID()), "-");
  // Deleting a moves b and c down one position, so finding b by id afterwards shows that no stale
  // position is used.
  members->Delete(members->IndexOf(items[0]));
  EXPECT_EQ(byId(items[0]->GetUMLID()), "-");
  EXPECT_EQ(byId(items[1]->GetUMLID()), "b");
  const std::string before = items[2]->GetUMLID();
  // The list itself does not change here, just the id of a member in it. The new id must be found
  // and the old one must stop working.
  dynamic_cast<TRTTIProperty*>(items[2].get())->SetUMLID("EAID_c");
  EXPECT_EQ(byId("EAID_c"), "c");
  EXPECT_EQ(byId(before), "-");
  scope->Clear();
}

TEST(Lookup, ResolveMemberPicksTheFirstFittingOverload) {
  TModel m;
  const Ref<IRTTIClass> integer = m.root->GetIntegerClass(), real = m.root->GetRealClass(),
                        string = m.root->GetStringClass(), boolean = m.root->GetBooleanClass();
  const struct {
    Ref<IRTTIElementList> args;
    Ref<IRTTIMethod> expected;
  } cases[] = {
      {Args({string}), m.mString},
      {Args({integer}), m.mReal},  // Integer conforms to Real, the first declared that fits
      {Args({real}), m.mReal},
      {Args({boolean}), nullptr},
      {Args({}), nullptr},
      {Args({integer, integer}), nullptr},
      {Args({nullptr}), nullptr},  // an argument without type fits nothing
  };
  // For an Integer argument Derived answers m(Real), although Base has an exact m(Integer): a
  // fitting overload of the class itself wins over a better one in the ancestor.
  for (const auto& c : cases) EXPECT_EQ(m.derived->ResolveMember("m", c.args), c.expected);
  EXPECT_EQ(m.base->ResolveMember("m", Args({integer})), m.baseM);
  // Conformance runs one way: Integer fits a Real parameter, but Real does not fit an Integer one.
  EXPECT_EQ(m.base->ResolveMember("m", Args({real})), nullptr);
}
