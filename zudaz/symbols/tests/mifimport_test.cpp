/*
 * Imports small MIF models into packages and checks the classes, members, derivations and printed
 * text that come out, as well as input that must be refused. Most tests write a model into the
 * fixture's folder, call CreateFromMIF with the fixture's root and keep the result in package,
 * which the helper Class then searches. The root holds a package "ref" with a resolved class TS,
 * so that types from outside the model can be told from those the import makes. When a test ends,
 * the fixture clears package before the root and checks that the count of live elements is back
 * where it started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "framework/xml/xmllite.h"
#include "importfiles.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/mifimport.h"

namespace {
// A small data-type and static model of our own.
const char* const kLabModel = R"(<?xml version="1.0"?>
<mif:staticModel xmlns:mif="urn:example:mif" name="lab">
  <mif:annotations><mif:documentation>A test model</mif:documentation></mif:annotations>
  <mif:datatype name="ST">
    <mif:derivedFrom className="ANY"/>
    <mif:property name="length"><mif:type name="INT"/></mif:property>
  </mif:datatype>
  <mif:datatype name="SET">
    <mif:property name="contains">
      <mif:parameter name="element"><mif:type name="ANY"/></mif:parameter>
      <mif:type name="BL"/>
    </mif:property>
  </mif:datatype>
  <mif:datatype name="PQ">
    <mif:property name="convert">
      <mif:parameter name="unit"><mif:type name="CS"/></mif:parameter>
      <mif:parameter name="factor"><mif:type name="REAL"/></mif:parameter>
      <mif:type name="PQ"/>
    </mif:property>
    <mif:property name="scaled">
      <mif:type name="PQ"/>
      <mif:parameter name="by"><mif:type name="REAL"/></mif:parameter>
    </mif:property>
    <mif:property name="untyped"/>
  </mif:datatype>
  <mif:ownedClass>
    <mif:class name="Patient">
      <mif:derivedFrom><mif:targetDatatype name="Person"/></mif:derivedFrom>
      <mif:attribute name="code"><mif:type name="CD"/></mif:attribute>
      <mif:attribute name="codes"><mif:type name="SET"><mif:argumentDatatype name="CD"/></mif:type></mif:attribute>
      <mif:attribute name="ids"><mif:type name="SET"><mif:argumentDatatype name="II"/></mif:type></mif:attribute>
      <mif:attribute name="code"><mif:type name="ST"/></mif:attribute>
      <mif:attribute name="seen"><mif:type name="ref::TS"/></mif:attribute>
      <mif:attribute name="periods"><mif:type name="SET"><mif:type name="IVL"><mif:argumentDatatype name="TS"/></mif:type></mif:type></mif:attribute>
    </mif:class>
  </mif:ownedClass>
</mif:staticModel>
)";

struct TMIFFixture : testing::Test {
  // Members are initialised in the order they are declared, so alive is counted before Create
  // makes the first element of the root.
  TMIFFixture() : root(TRTTIGlobals::Create()) {
    ref = Ref<IRTTIPackage>(new TRTTIPackage("ref"));
    ts = Ref<IRTTIClass>(new TRTTIClass("TS", root->GetAnyClass()));
    // Marked resolved so that the text test prints "seen: TS" without the unresolved remark.
    ts->SetResolved(true);
    ref->AddMember(ts);
    root->AddMember(ref);
  }
  // Clearing frees every symbol an import made.
  ~TMIFFixture() override {
    // The package is still null if the import raised or the test failed before setting it.
    if (package) package->Clear();
    package = nullptr;
    root->Clear();
    // The members would otherwise hold their elements until after this destructor body, and the
    // count below would include them.
    root = nullptr;
    ref = nullptr;
    ts = nullptr;
    EXPECT_EQ(LiveRTTIElementCount(), alive);
  }
  // Searches package, so a test must set that first. An unknown name gives null, which some tests
  // expect.
  Ref<IRTTIClass> Class(const std::string& name) {
    return Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID));
  }
  // Names come in list order, so a comparison checks the sorting or declaration order as well as
  // the content.
  std::vector<std::string> MemberNames(const Ref<IRTTIScope>& scope) {
    std::vector<std::string> names;
    Ref<IRTTIElementList> members = scope->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i) names.push_back(members->Get(i)->GetName());
    return names;
  }

  // Must stay declared ahead of root. Were it initialised later, the root's own elements would be
  // in the starting count and the final comparison would fail.
  const int64_t alive = LiveRTTIElementCount();
  TImportFolder folder;
  TDiagnosticCapture log;
  Ref<IRTTIGlobals> root;
  Ref<IRTTIPackage> ref;
  Ref<IRTTIClass> ts;
  Ref<IRTTIPackage> package;
};

// Gives one "name:type" text per parameter, such as "unit:CS", with "-" for a missing type.
std::vector<std::string> ParamText(const Ref<IRTTIMethod>& method) {
  std::vector<std::string> out;
  Ref<IRTTIElementList> params = method->GetParams();
  for (int32_t i = 0; i < params->Count(); ++i) {
    Ref<IRTTIProperty> p = Supports<IRTTIProperty>(params->Get(i));
    out.push_back(p->GetName() + ":" + (p->GetPropertyType() ? p->GetPropertyType()->GetName() : "-"));
  }
  return out;
}

Ref<IRTTIProperty> PropertyOf(const Ref<IRTTIClass>& cls, const std::string& name) {
  return Supports<IRTTIProperty>(cls->FindMember(name, IRTTIProperty::IID));
}

TEST_F(TMIFFixture, ModelBecomesSortedPackageOfClassesAndMembers) {
  package = CreateFromMIF(folder.Write("lab datatypes.coremif", kLabModel), root);
  // The package is named after the file: the extension goes and the space becomes an underscore.
  EXPECT_EQ(package->GetName(), "lab_datatypes");
  EXPECT_FALSE(package->GetMembers()->GetMergeByName());
  // Sorting is by character code, which puts "PQ" before "Patient", as "Q" comes before "a". Types
  // that are just mentioned, such as BL and CS, get a class too, and so does each distinct
  // instance such as SET(CD).
  EXPECT_EQ(MemberNames(package),
            (std::vector<std::string>{"ANY", "BL", "CD", "CS", "II", "INT", "IVL", "IVL(TS)", "PQ", "Patient", "Person",
                                      "REAL", "SET", "SET(CD)", "SET(II)", "SET(IVL(TS))", "ST"}));
  EXPECT_TRUE(log.Has("unhandled MIF node mif:annotations"));

  // Derivation by class name, and by the type a derivation's walk gives.
  EXPECT_EQ(Class("ST")->GetAncestor(), Class("ANY"));
  // ST is declared by the model, while ANY is just named as a base and so stays unresolved.
  EXPECT_TRUE(Class("ST")->GetResolved());
  EXPECT_FALSE(Class("ANY")->GetResolved());
  EXPECT_EQ(Class("Patient")->GetAncestor(), Class("Person"));

  // The first attribute of a name is kept; "::" reaches the root's package.
  Ref<IRTTIClass> patient = Class("Patient");
  EXPECT_EQ(MemberNames(patient), (std::vector<std::string>{"code", "codes", "ids", "seen", "periods"}));
  // The model has a second "code" typed ST; had it replaced the first, this would be ST.
  EXPECT_EQ(PropertyOf(patient, "code")->GetPropertyType(), Class("CD"));
  EXPECT_EQ(PropertyOf(patient, "seen")->GetPropertyType(), ts);
  // The type written "ref::TS" is the root's class, so no local TS is made beside it.
  EXPECT_FALSE(Class("TS"));

  // Data-type properties are methods: parameters in order, the last type
  // a child gave as result, none without a type.
  Ref<IRTTIClass> pq = Class("PQ");
  Ref<IRTTIMethod> convert = Supports<IRTTIMethod>(pq->FindMember("convert", IRTTIMethod::IID));
  ASSERT_TRUE(convert);
  EXPECT_EQ(ParamText(convert), (std::vector<std::string>{"unit:CS", "factor:REAL"}));
  // The type PQ stands after both parameters in the model, so it is the last one seen and becomes
  // the result.
  EXPECT_EQ(convert->GetResultType(), pq);
  Ref<IRTTIMethod> scaled = Supports<IRTTIMethod>(pq->FindMember("scaled", IRTTIMethod::IID));
  ASSERT_TRUE(scaled);
  EXPECT_EQ(ParamText(scaled), (std::vector<std::string>{"by:REAL"}));
  // Here the type PQ comes first and the parameter "by" second, so the parameter's REAL is the
  // last type seen and becomes the result in place of PQ.
  EXPECT_EQ(scaled->GetResultType(), Class("REAL"));
  // Asked for with the general element kind, so a plain property of that name would be noticed as
  // well as a method.
  EXPECT_FALSE(pq->FindMember("untyped", IRTTIElement::IID));
  Ref<IRTTIMethod> contains = Supports<IRTTIMethod>(Class("SET")->FindMember("contains", IRTTIMethod::IID));
  ASSERT_TRUE(contains);
  EXPECT_EQ(ParamText(contains), (std::vector<std::string>{"element:ANY"}));
}

TEST_F(TMIFFixture, EachParameterisedInstanceIsAClassOfItsOwn) {
  package = CreateFromMIF(folder.Write("lab.mif", kLabModel), root);
  Ref<IRTTIClass> set = Class("SET"), setCD = Class("SET(CD)"), setII = Class("SET(II)");
  // Stops the test here if a class is absent, because the lines below call through these
  // references.
  ASSERT_TRUE(set && setCD && setII);
  EXPECT_NE(setCD, setII);
  EXPECT_EQ(set->GetName(), "SET");
  // SET serves as ancestor of its instances and must not take over an element type from one of
  // them.
  EXPECT_EQ(set->GetImmediateElementType(), nullptr);
  EXPECT_EQ(setCD->GetImmediateElementType(), Class("CD"));
  EXPECT_EQ(setII->GetImmediateElementType(), Class("II"));
  // Instances take the members the data type declares.
  EXPECT_EQ(setCD->GetAncestor(), set);
  // "contains" is declared in SET, so this Lookup reaches it by way of the ancestor.
  EXPECT_TRUE(setII->Lookup("contains", IRTTIMethod::IID));
  Ref<IRTTIClass> patient = Class("Patient");
  EXPECT_EQ(PropertyOf(patient, "codes")->GetPropertyType(), setCD);
  EXPECT_EQ(PropertyOf(patient, "ids")->GetPropertyType(), setII);
  // Nested arguments name the inner instance.
  Ref<IRTTIClass> periods = PropertyOf(patient, "periods")->GetPropertyType();
  // The name is built from the inside out: IVL with TS gives "IVL(TS)", and SET with that gives
  // "SET(IVL(TS))".
  EXPECT_EQ(periods->GetName(), "SET(IVL(TS))");
  EXPECT_EQ(periods->GetImmediateElementType(), Class("IVL(TS)"));
  // The argument is written plain "TS", without "ref::", and still leads to the class in the
  // root's package.
  EXPECT_EQ(Class("IVL(TS)")->GetImmediateElementType(), ts);
}

TEST_F(TMIFFixture, ZudazTextOfTheImportedModel) {
  package = CreateFromMIF(folder.Write("lab.mif", kLabModel), root);
  // Instances such as SET(CD) appear as types but get no class entry of their own. The unresolved
  // remark follows classes that the model names without declaring; PQ, declared in it, has none.
  // Lines end in CR LF.
  const std::string expected =
      "Package lab\r\n\r\n"
      "  class ANY\r\n\r\n"
      "  class BL\r\n\r\n"
      "  class CD\r\n\r\n"
      "  class CS\r\n\r\n"
      "  class II\r\n\r\n"
      "  class INT\r\n\r\n"
      "  class IVL\r\n\r\n"
      "  class PQ\r\n"
      "    convert(unit: CS /* unresolved */, factor: REAL /* unresolved */): PQ\r\n"
      "    scaled(by: REAL /* unresolved */): REAL /* unresolved */\r\n\r\n"
      "  class Patient extends Person /* unresolved */\r\n"
      "    code: CD /* unresolved */\r\n"
      "    codes: SET(CD)\r\n"
      "    ids: SET(II)\r\n"
      "    seen: TS\r\n"
      "    periods: SET(IVL(TS))\r\n\r\n"
      "  class Person\r\n\r\n"
      "  class REAL\r\n\r\n"
      "  class SET\r\n"
      "    contains(element: ANY /* unresolved */): BL /* unresolved */\r\n\r\n"
      "  class ST extends ANY /* unresolved */\r\n"
      "    length(): INT /* unresolved */\r\n\r\n\r\n"
      "EndPackage\r\n";
  EXPECT_EQ(package->GetZudazText(), expected);
}

TEST_F(TMIFFixture, NamesMissingAndOutsideAClass) {
  // A class without a name is a fresh tuple entered nowhere; members
  // outside a class have nowhere to go.
  package = CreateFromMIF(folder.Write("odd.mif", R"(<mif:model xmlns:mif="urn:x">
  <mif:attribute name="stray"><mif:type name="ST"/></mif:attribute>
  <mif:class><mif:attribute name="x"><mif:type name="INT"/></mif:attribute></mif:class>
  <mif:class name="Named"><mif:attribute><mif:type name="INT"/></mif:attribute></mif:class>
  <MIF:class name="Wrong"/>
</mif:model>)"),
                          root);
  // The stray attribute itself is dropped, but its type ST still enters the package. "Wrong" is
  // absent because the prefix is matched by case.
  EXPECT_EQ(MemberNames(package), (std::vector<std::string>{"INT", "Named", "ST"}));
  // An attribute without a name is kept, under an empty name.
  EXPECT_EQ(MemberNames(Class("Named")), (std::vector<std::string>{""}));
  EXPECT_TRUE(log.Has("unhandled MIF node MIF:class"));
}

TEST_F(TMIFFixture, FilesThatDoNotParseRaiseAndAddNothing) {
  package = Ref<IRTTIPackage>(new TRTTIPackage("lab"));
  // Class A is well formed up to its missing end tag, so the zero count below shows that no class
  // is added before the whole document has parsed.
  const std::string broken = folder.Write("broken.mif", "<mif:model><mif:class name=\"A\"></mif:model>");
  EXPECT_ANY_THROW(LoadFromMIF(package, broken, root));
  EXPECT_ANY_THROW(LoadFromMIF(package, folder.Path() + "missing.mif", root));
  EXPECT_EQ(package->GetMembers()->Count(), 0);
}
// Classes nested past the model files' limit raise instead of running the
// stack out.
TEST_F(TMIFFixture, DeeplyNestedClassesAreRefused) {
  // The depth counts just the ownedClass elements. The model element around them and the class
  // inside add two levels, so a depth of kMaxModelNesting - 2 reaches the limit exactly and one
  // more goes past it.
  const auto model = [](int depth) {
    std::string text = "<mif:model xmlns:mif=\"urn:x\">";
    for (int i = 0; i < depth; ++i) text += "<mif:ownedClass>";
    text += "<mif:class name=\"Inner\"/>";
    for (int i = 0; i < depth; ++i) text += "</mif:ownedClass>";
    return text + "</mif:model>";
  };
  package = CreateFromMIF(folder.Write("fits.mif", model(kMaxModelNesting - 2)), root);
  EXPECT_TRUE(Class("Inner"));
  // Past the model limit the walk refuses it; far past it, the XML reader.
  const struct {
    int depth;
    std::string message;
  } rows[] = {
      {kMaxModelNesting - 1, "model elements nest deeper than " + std::to_string(kMaxModelNesting) + " levels"},
      {20000, "XML elements nest deeper than " + std::to_string(kMaxXMLNesting) + " levels"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.depth);
    // A separate package per row, cleared by hand below, because the fixture's destructor clears
    // just the one in package.
    Ref<IRTTIPackage> deep(new TRTTIPackage("deep"));
    try {
      LoadFromMIF(deep, folder.Write("deep.mif", model(r.depth)), root);
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      // The limit's text may stand anywhere in the message, so other words around it do no harm.
      EXPECT_NE(e.Message().find(r.message), std::string::npos) << e.Message();
    }
    deep->Clear();
  }
}

}  // namespace
