/*
 * Checks how symbol elements are written as JSON and read back. Writing goes through the JSON
 * adapter of an element; reading either makes new elements with CreateFromJSON or updates an
 * existing package with LoadFromJSON. Types and ancestors are stored by name, so after reading
 * they are placeholders until Resolve connects them to real classes. The fixture supplies the
 * built-in classes and clears the elements handed to Keep before them.
 */
#include <gtest/gtest.h>

#include "framework/json/jsonreader.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"

namespace {
class SymbolJSON : public ::testing::Test {
 protected:
  void SetUp() override { root_ = TRTTIGlobals::Create(); }
  void TearDown() override {
    // Kept elements may refer to built-in classes, so they are cleared before root_.
    for (Ref<IRTTIElement>& e : made_) e->Clear();
    root_->Clear();
  }
  // Returns what it is given, with its own type, so a call can wrap the construction. An element
  // kept this way is cleared even when an ASSERT ends the test early.
  template <class T>
  Ref<T> Keep(Ref<T> element) {
    made_.push_back(Ref<IRTTIElement>(element));
    return element;
  }
  Ref<IRTTIGlobals> root_;
  std::vector<Ref<IRTTIElement>> made_;
};

Ref<IJSONObject> JSONOf(const Ref<IRTTIElement>& element) {
  return As<IJSONObject>(As<IRTTIJSONAdapter>(element)->GetAsJSON());
}

// Names come back in index order, so comparing the lists checks the order of the members as well
// as their presence.
std::vector<std::string> MemberNames(const Ref<IJSONObject>& object) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < object->Count(); ++i) names.push_back(object->GetName(i));
  return names;
}

Ref<IJSONObject> Parse(const std::string& text) { return As<IJSONObject>(JSONParseString(text)); }

// Some members depend on the element's state: ancestor, elementtype, type, value, imports and
// statements are written only when set. A method has params in any case, as an empty array if need
// be.
TEST_F(SymbolJSON, MembersInOrderPerKind) {
  Ref<IRTTIClass> staff(new TRTTIClass("Staff", root_->GetAnyClass()));
  Ref<IRTTIElementList> params(new TRTTIElementList);
  params->Add(Ref<IRTTIProperty>(new TRTTIProperty("days", root_->GetIntegerClass())));
  Ref<IRTTIMethod> stay(new TRTTIMethod("stay", params, root_->GetRealClass()));
  stay->SetResultValue(Ref<IRTTIValue>(new TRTTIIntegerLiteral(root_->GetIntegerClass(), 3)));
  Ref<IRTTIProperty> ward(new TRTTIProperty("ward", root_->GetStringClass()));
  ward->SetPropertyValue(Ref<IRTTIValue>(new TRTTIStringLiteral(root_->GetStringClass(), "A")));
  Ref<IRTTIPackage> full = Keep(Ref<IRTTIPackage>(new TRTTIPackage("Full")));
  Ref<IRTTIElementList> imports(new TRTTIElementList);
  imports->Add(Ref<IRTTIElement>(new TRTTIElement("Lab")));
  full->SetImports(imports);
  // An empty list is enough: statements appears in the expected members of this package, whereas
  // Plain, which has none set, lacks it.
  dynamic_cast<TRTTIPackage*>(full.get())->SetStatements(Ref<IRTTIElementList>(new TRTTIElementList));
  // The main block is set as well, yet the expected members contain no entry for it.
  full->SetMainBlock(Ref<IRTTIElementList>(new TRTTIElementList));

  // The members shared by scopes, classes and packages. Used unchanged for a bare scope, a class
  // without ancestor and a package without imports.
  const std::vector<std::string> scope = {"name", "kind", "ownsMembers", "members"};
  struct Case {
    Ref<IRTTIElement> element;
    std::vector<std::string> members;
  };
  const std::vector<Case> cases = {
      {Ref<IRTTIElement>(new TRTTIElement("e")), {"name", "kind"}},
      {Ref<IRTTIScope>(new TRTTIScope("s", true)), scope},
      {staff, {"name", "kind", "ownsMembers", "members", "ancestor"}},
      {root_->GetSequenceClass(), {"name", "kind", "ownsMembers", "members", "ancestor", "elementtype"}},
      {Ref<IRTTIClass>(new TRTTIClass("Loose")), scope},
      {Ref<IRTTIMethod>(new TRTTIMethod("close")), {"name", "kind", "params"}},
      {stay, {"name", "kind", "type", "params", "value"}},
      {Ref<IRTTIProperty>(new TRTTIProperty("free")), {"name", "kind"}},
      {ward, {"name", "kind", "type", "value"}},
      {Keep(Ref<IRTTIPackage>(new TRTTIPackage("Plain"))), scope},
      {full, {"name", "kind", "ownsMembers", "members", "imports", "statements"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element->GetName());
    EXPECT_EQ(MemberNames(JSONOf(c.element)), c.members);
  }
  Ref<IJSONObject> staffJSON = JSONOf(staff);
  EXPECT_EQ(staffJSON->GetString("kind"), "Class");
  EXPECT_EQ(staffJSON->GetString("ancestor"), "Any");
  EXPECT_TRUE(staffJSON->GetBoolean("ownsMembers"));
  EXPECT_EQ(JSONOf(root_->GetSequenceClass())->GetString("elementtype"), "T");
  Ref<IJSONObject> stayJSON = JSONOf(stay);
  EXPECT_EQ(stayJSON->GetString("type"), "Real");
  EXPECT_EQ(stayJSON->FindArray("params")->Count(), 1);
  EXPECT_EQ(JSONOf(Ref<IRTTIMethod>(new TRTTIMethod("close")))->FindArray("params")->Count(), 0)
      << "params is always an array";
  EXPECT_EQ(As<IJSONObject>(stayJSON->Find("value"))->GetString("kind"), "IntegerLiteral");
  // These two were not given to Keep, so the test clears them itself once their JSON has been
  // read.
  staff->Clear();
  stay->Clear();
}

TEST_F(SymbolJSON, RoundTripLosesOnlyTheAnnotation) {
  Ref<IRTTIPackage> ward = Keep(Ref<IRTTIPackage>(new TRTTIPackage("Ward")));
  ward->SetAnnotation("the ward model");
  Ref<IRTTIClass> staff(new TRTTIClass("Staff", root_->GetAnyClass()));
  Ref<IRTTIClass> visit(new TRTTIClass("Visit", root_->GetAnyClass()));
  Ref<IRTTIClass> staffList(new TRTTIClass("Sequence(Staff)j", root_->GetSequenceClass(), staff));
  visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("team", staffList)));
  Ref<IRTTIElementList> params(new TRTTIElementList);
  params->Add(Ref<IRTTIProperty>(new TRTTIProperty("lead", staff)));
  visit->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("assign", params, root_->GetBooleanClass())));
  ward->AddMember(staff);
  ward->AddMember(visit);
  // Added after visit, whose property team already has this type. The reader thus meets the name
  // before the class, and team is connected only by Resolve.
  ward->AddMember(staffList);

  // Through the JSON text, as the export writes it.
  Ref<IRTTIElement> read = CreateFromJSON(JSONParseString(JSONOf(ward)->ToJSON()));
  Ref<IRTTIPackage> copy = Keep(Supports<IRTTIPackage>(read));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "Ward");
  EXPECT_EQ(copy->GetAnnotation(), "");
  EXPECT_TRUE(copy->GetOwnsMembers());
  Ref<IRTTIClass> visitCopy = Supports<IRTTIClass>(copy->FindMember("Visit", IRTTIClass::IID));
  Ref<IRTTIClass> staffCopy = Supports<IRTTIClass>(copy->FindMember("Staff", IRTTIClass::IID));
  Ref<IRTTIClass> listCopy = Supports<IRTTIClass>(copy->FindMember("Sequence(Staff)j", IRTTIClass::IID));
  ASSERT_TRUE(visitCopy && staffCopy && listCopy);
  // The flag belongs to the class itself: a class read from JSON counts as resolved although its
  // ancestor is still a placeholder.
  EXPECT_TRUE(visitCopy->GetResolved());
  EXPECT_EQ(visitCopy->GetAncestor()->GetName(), "Any");
  EXPECT_FALSE(visitCopy->GetAncestor()->GetResolved()) << "a placeholder until Resolve";
  EXPECT_EQ(listCopy->GetImmediateElementType()->GetName(), "Staff");

  // Its own classes first, then the built-ins.
  copy->Resolve(copy);
  // The pass over the copy itself finds Staff and the list class; this one finds Any and Boolean.
  copy->Resolve(root_);
  // These checks compare references, not names: the copy has to point at the very built-in class,
  // and further down at its own Staff instead of the original one.
  EXPECT_EQ(visitCopy->GetAncestor(), root_->GetAnyClass());
  EXPECT_EQ(listCopy->GetImmediateElementType(), staffCopy);
  Ref<IRTTIProperty> team = Supports<IRTTIProperty>(visitCopy->FindMember("team", IRTTIProperty::IID));
  EXPECT_EQ(team->GetPropertyType(), listCopy);
  Ref<IRTTIMethod> assign = Supports<IRTTIMethod>(visitCopy->FindMember("assign", IRTTIMethod::IID));
  ASSERT_TRUE(assign);
  EXPECT_EQ(assign->GetResultType(), root_->GetBooleanClass());
  ASSERT_EQ(assign->GetParams()->Count(), 1);
  EXPECT_EQ(Supports<IRTTIProperty>(assign->GetParams()->Get(0))->GetPropertyType(), staffCopy);
}

TEST_F(SymbolJSON, ReadingMakesPlaceholdersOnlyForNames) {
  // The delimiter j is needed because the name ends in a closing bracket followed by a quote,
  // which would end a raw string without a delimiter.
  Ref<IRTTIElement> cls = Keep(CreateFromJSON(Parse(R"j({"name":"Sequence(Foo)","kind":"Class","ancestor":""})j")));
  Ref<IRTTIClass> sequence = Supports<IRTTIClass>(cls);
  ASSERT_TRUE(sequence);
  EXPECT_FALSE(sequence->GetAncestor()) << "no placeholder for an empty name";
  EXPECT_EQ(sequence->GetImmediateElementType()->GetName(), "Foo") << "from the name's generic parameter";
  EXPECT_FALSE(sequence->GetOwnsMembers()) << "false when missing";
  ASSERT_TRUE(sequence->GetMembers());

  // Neither an ancestor entry nor brackets in the name, so both references stay null.
  Ref<IRTTIClass> plain = Supports<IRTTIClass>(Keep(CreateFromJSON(Parse(R"j({"name":"Plain","kind":"Class"})j"))));
  EXPECT_FALSE(plain->GetAncestor());
  EXPECT_FALSE(plain->GetImmediateElementType());

  // The empty type leaves the result type null, just like the empty ancestor above.
  Ref<IRTTIMethod> method = Supports<IRTTIMethod>(CreateFromJSON(
      Parse(R"j({"name":"m","kind":"Method","type":"","params":[],"value":{"name":"","kind":"Literal"}})j")));
  EXPECT_FALSE(method->GetResultType());
  EXPECT_FALSE(method->GetResultValue()) << "a method's value is not read";
  ASSERT_TRUE(method->GetParams());

  // Unlike a method, a property does get its value read, and the value keeps its kind. The
  // qualified type name goes into the placeholder in full.
  Ref<IRTTIProperty> property = Supports<IRTTIProperty>(CreateFromJSON(Parse(
      R"j({"name":"p","kind":"Property","type":"Lab::Result","value":{"name":"","kind":"StringLiteral","value":"x"}})j")));
  EXPECT_EQ(property->GetPropertyType()->GetName(), "Lab::Result");
  EXPECT_FALSE(property->GetPropertyType()->GetResolved());
  ASSERT_TRUE(property->GetPropertyValue());
  EXPECT_EQ(RTTIKindOf(property->GetPropertyValue()), "StringLiteral");
  method->Clear();
  property->Clear();
}

TEST_F(SymbolJSON, ReadingIntoAPackageUpdatesMembersOfThatName) {
  Ref<IRTTIPackage> ward = Keep(Ref<IRTTIPackage>(new TRTTIPackage("Ward")));
  // The count of 2 further down has to hold with this setting off.
  ward->GetMembers()->SetMergeByName(false);
  Ref<IRTTIClass> visit(new TRTTIClass("Visit", root_->GetAnyClass()));
  visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("a", root_->GetStringClass())));
  ward->AddMember(visit);
  // Visit exists already and Staff does not, so one is updated and the other added. Property a is
  // not in the JSON and still remains: reading adds b beside it. The ancestor Any, however, is
  // replaced by Staff.
  As<IRTTIJSONAdapter>(ward)->LoadFromJSON(Parse(R"j({"name":"Ward","kind":"Package","ownsMembers":true,"members":[
      {"name":"Visit","kind":"Class","ownsMembers":true,"ancestor":"Staff",
       "members":[{"name":"b","kind":"Property","type":"Integer"}]},
      {"name":"Staff","kind":"Class","ownsMembers":true}],
      "imports":[{"name":"Lab","kind":"Element"}],"statements":[]})j"));
  ASSERT_EQ(ward->GetMembers()->Count(), 2);
  EXPECT_EQ(ward->GetMembers()->Get(0), Ref<IRTTIElement>(visit)) << "updated, not added again";
  EXPECT_EQ(visit->GetMembers()->Count(), 2);
  EXPECT_TRUE(visit->FindMember("a", IRTTIProperty::IID));
  EXPECT_TRUE(visit->FindMember("b", IRTTIProperty::IID));
  EXPECT_EQ(visit->GetAncestor()->GetName(), "Staff");
  ASSERT_TRUE(ward->GetImports());
  EXPECT_EQ(ward->GetImports()->Get(0)->GetName(), "Lab");
  // The empty statements array must give a list, not null.
  EXPECT_TRUE(dynamic_cast<TRTTIPackage*>(ward.get())->GetStatements());
}

TEST_F(SymbolJSON, UnknownKindNamesTheClass) {
  Ref<IRTTIPackage> ward = Keep(Ref<IRTTIPackage>(new TRTTIPackage("Ward")));
  // Caught by hand because the message matters too: it has to contain the class name made from the
  // kind, TRTTIFoo for "Foo". The bad kind sits in a member, so the error must come up through the
  // reading of the package.
  try {
    As<IRTTIJSONAdapter>(ward)->LoadFromJSON(
        Parse(R"j({"name":"Ward","kind":"Package","members":[{"name":"x","kind":"Foo"}]})j"));
    FAIL() << "an unknown kind must raise";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "RTTI class name not registered : TRTTIFoo");
  }
}
}  // namespace
