/*
 * Tests how packages are read from XMI 2.1 files and written to them. The import tests write XML
 * text into the fixture's folder, load it through CreateFromXMI or LoadFromXMI and look the
 * symbols up by name. The export tests build a small package in memory, save it and walk the
 * written elements with TXMLDoc. The last test feeds an exported file back to the importer, which
 * shows what survives the round trip and what turns into placeholders. Symbols are linked through
 * their UML ids, so many checks compare ids or the very class objects rather than names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "capture.h"
#include "importfiles.h"
#include "framework/core/strutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"

namespace {

// googletest builds a new fixture object for each test, so the folder, the root and the list of
// packages are not shared between tests.
class Xmi : public ::testing::Test {
 protected:
  void SetUp() override { root_ = TRTTIGlobals::Create(); }
  // The packages are cleared before the root because their classes use the root's classes as
  // ancestors and types. A test may have cleared its package already, so Clear has to accept a
  // second call.
  void TearDown() override {
    for (Ref<IRTTIPackage>& p : made_) p->Clear();
    root_->Clear();
  }
  // The name is appended without a separator, so the folder's path has to end in one.
  std::string Path(const std::string& name) const { return folder_.Path() + name; }
  std::string Write(const std::string& name, const std::string& text) { return folder_.Write(name, text); }
  // Registers a package for clearing in TearDown and returns it, so that the call can wrap an
  // expression. Packages built by hand need it as much as imported ones do.
  Ref<IRTTIPackage> Keep(Ref<IRTTIPackage> p) {
    made_.push_back(p);
    return p;
  }
  // If CreateFromXMI raises, nothing is registered; a test that expects an error therefore makes
  // and keeps its package itself and calls LoadFromXMI.
  Ref<IRTTIPackage> Import(const std::string& file) { return Keep(TRTTIPackage::CreateFromXMI(file, root_)); }

  TImportFolder folder_;
  Ref<IRTTIGlobals> root_;
  std::vector<Ref<IRTTIPackage>> made_;
};

template <class I>
Ref<I> Member(const Ref<IRTTIScope>& scope, const std::string& name) {
  return Supports<I>(scope->FindMember(name, I::IID));
}

// Keeps the node's own order, so comparing with a list checks the order of the attributes as well
// as their presence.
std::vector<std::string> AttributeNames(const TXMLNode* node) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < node->AttributeCount(); ++i) names.push_back(node->Attributes().GetItem(i)->Name());
  return names;
}

// The positions match those of GetElement, which the export tests use to pick out a child after
// checking this list.
std::vector<std::string> ChildNames(const TXMLNode* node) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < node->Children().ElementCount(); ++i) names.push_back(node->Children().GetElement(i)->Name());
  return names;
}

// Each oddity here serves a check. Two names are not identifiers ("my class", "_x"), one reference
// leads nowhere (NOWHERE), one attribute has no type, one class has two generalizations, and an
// XML comment stands before the literals. C_STAFF sits in a nested package, yet it is referred to
// from outside by its bare id.
const char* const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<xmi:XMI xmi:version="2.1" xmlns:uml="http://schema.omg.org/spec/UML/2.1" xmlns:xmi="http://schema.omg.org/spec/XMI/2.1">
  <xmi:Documentation exporter="hand" exporterVersion="1"/>
  <uml:Model xmi:type="uml:Model" name="Ward Model" visibility="public">
    <packagedElement xmi:type="uml:Package" xmi:id="P_CLINIC" name="clinic" visibility="public">
      <packagedElement xmi:type="uml:Package" xmi:id="P_INNER" name="inner" visibility="public">
        <packagedElement xmi:type="uml:Class" xmi:id="C_STAFF" name="Staff" visibility="public"/>
      </packagedElement>
      <packagedElement xmi:type="uml:Enumeration" xmi:id="E_LEVEL" name="Level" visibility="public">
        <!-- triage levels, most urgent last -->
        <ownedLiteral xmi:type="uml:EnumerationLiteral" xmi:id="L1" name="low" visibility="public"/>
        <ownedLiteral xmi:type="uml:EnumerationLiteral" xmi:id="L2" name="high" visibility="public"/>
      </packagedElement>
      <packagedElement xmi:type="uml:Class" xmi:id="C_BASE" name="my class" visibility="public"/>
      <packagedElement xmi:type="uml:Class" xmi:id="C_X" name="_x" visibility="public">
        <ownedAttribute xmi:type="uml:Property" xmi:id="A_NOTES" name="notes" visibility="public">
          <type xmi:idref="C_BASE"/>
          <lowerValue xmi:type="uml:LiteralInteger" xmi:id="V1" value="0"/>
          <upperValue xmi:type="uml:LiteralUnlimitedNatural" xmi:id="V2" value="-1"/>
        </ownedAttribute>
        <ownedAttribute xmi:type="uml:Property" xmi:id="A_FREE" name="free" visibility="public"/>
        <ownedAttribute xmi:type="uml:Property" xmi:id="A_NURSE" name="nurse" visibility="public">
          <type xmi:idref="C_STAFF"/>
          <lowerValue xmi:type="uml:LiteralInteger" xmi:id="V3" value="1"/>
          <upperValue xmi:type="uml:LiteralInteger" xmi:id="V4" value="1"/>
        </ownedAttribute>
        <ownedAttribute xmi:type="uml:Property" xmi:id="A_GHOST" name="ghost" visibility="public">
          <type xmi:idref="NOWHERE"/>
        </ownedAttribute>
        <ownedOperation xmi:id="O_STAY" name="stay" visibility="public" type="C_BASE" concurrency="sequential">
          <ownedParameter xmi:id="PA1" name="from date" type="C_STAFF" direction="in"/>
        </ownedOperation>
        <generalization xmi:type="uml:Generalization" xmi:id="G1" general="C_BASE"/>
        <generalization xmi:type="uml:Generalization" xmi:id="G2" general="C_STAFF"/>
      </packagedElement>
      <packagedElement xmi:type="uml:Association" xmi:id="AS1" name="link"/>
    </packagedElement>
  </uml:Model>
</xmi:XMI>
)";

TEST_F(Xmi, ImportReadsEveryKindAndResolvesThroughUMLIds) {
  // The capture has to exist before the import runs, since the last checks look for lines logged
  // during it.
  TDiagnosticCapture log;
  Ref<IRTTIPackage> model = Import(Write("ward.xmi", kFixture));
  // The name comes from the uml:Model element, with the space made an underscore, and not from the
  // file name "ward".
  EXPECT_EQ(model->GetName(), "Ward_Model");

  Ref<IRTTIPackage> clinic = Member<IRTTIPackage>(model, "clinic");
  ASSERT_TRUE(clinic);
  EXPECT_EQ(clinic->GetUMLID(), "P_CLINIC");
  // The search asks for the general element kind, so a member of another kind made from the
  // association would be found too.
  EXPECT_FALSE(clinic->FindMember("link", IRTTIElement::IID)) << "associations are skipped";
  Ref<IRTTIPackage> inner = Member<IRTTIPackage>(clinic, "inner");
  ASSERT_TRUE(inner);
  Ref<IRTTIClass> staff = Member<IRTTIClass>(inner, "Staff");
  ASSERT_TRUE(staff);

  // The comment before the literals takes position 0.
  Ref<IRTTIClass> level = Member<IRTTIClass>(clinic, "Level");
  ASSERT_TRUE(level && level->GetEnums());
  ASSERT_EQ(level->GetEnums()->Count(), 2);
  // The ordinal is therefore the position among the child nodes and not the index in the list:
  // entry 0 has ordinal 1 and entry 1 has ordinal 2.
  const std::vector<std::pair<std::string, int32_t>> literals = {{"low", 1}, {"high", 2}};
  for (int32_t i = 0; i < 2; ++i) {
    // The ordinal is read through the concrete literal class, hence the cast; the assertion stops
    // the test before a null pointer is used.
    auto* literal = dynamic_cast<TRTTIEnumLiteral*>(level->GetEnums()->Get(i).get());
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->GetName(), literals[i].first);
    EXPECT_EQ(literal->GetOrdinal(), literals[i].second);
    // Literals read from XMI are typed as String, whereas the XSD import types them as the
    // enumeration class itself.
    EXPECT_EQ(literal->GetValueType(), root_->GetStringClass());
  }

  // Lookups use the escaped names: "my class" has become my_class, and "_x" has gained a leading
  // C. The ids stay as the file writes them.
  Ref<IRTTIClass> base = Member<IRTTIClass>(clinic, "my_class");
  Ref<IRTTIClass> x = Member<IRTTIClass>(clinic, "C_x");
  ASSERT_TRUE(base && x);
  EXPECT_EQ(base->GetUMLID(), "C_BASE");
  // Resolved means that the file defines the class; compare the ghost property's type below.
  EXPECT_TRUE(x->GetResolved());
  EXPECT_EQ(x->GetAncestor(), base) << "the first generalization only";

  Ref<IRTTIProperty> notes = Member<IRTTIProperty>(x, "notes");
  ASSERT_TRUE(notes);
  // The upper value -1 makes the property a collection. The instance is named after the id in the
  // file, Sequence(C_BASE), while its element type is the real class my_class. The nurse property,
  // with an upper value of 1, gets the plain class instead.
  EXPECT_EQ(notes->GetPropertyType()->GetName(), "Sequence(C_BASE)");
  EXPECT_EQ(notes->GetPropertyType()->GetImmediateElementType(), base);
  EXPECT_TRUE(notes->GetPropertyType()->IsCollection());
  // An attribute without a type child falls back to the root's Any class.
  EXPECT_EQ(Member<IRTTIProperty>(x, "free")->GetPropertyType(), root_->GetAnyClass());
  EXPECT_EQ(Member<IRTTIProperty>(x, "nurse")->GetPropertyType(), staff) << "a reference into the nested package";
  // An id that nothing in the file defines yields a placeholder class, which carries the id as its
  // name and stays unresolved. The import does not fail.
  Ref<IRTTIClass> ghost = Member<IRTTIProperty>(x, "ghost")->GetPropertyType();
  EXPECT_EQ(ghost->GetName(), "NOWHERE");
  EXPECT_FALSE(ghost->GetResolved());

  Ref<IRTTIMethod> stay = Member<IRTTIMethod>(x, "stay");
  ASSERT_TRUE(stay);
  // An operation's result type comes from its type attribute, while a property names its type in a
  // child element.
  EXPECT_EQ(stay->GetResultType(), base);
  ASSERT_EQ(stay->GetParams()->Count(), 1);
  Ref<IRTTIProperty> from = Supports<IRTTIProperty>(stay->GetParams()->Get(0));
  EXPECT_EQ(from->GetName(), "from date") << "parameter names are not escaped";
  EXPECT_EQ(from->GetPropertyType(), staff);

  // The log pairs each id with the escaped name of the class it led to, so C_BASE appears with
  // my_class.
  EXPECT_TRUE(log.Has("UMLID C_BASE found.  Real namemy_class"));
  EXPECT_TRUE(log.Has("UMLID C_STAFF found.  Real nameStaff"));
  // The model text marks a placeholder type with a comment, so an unresolved reference stays
  // visible to a reader.
  EXPECT_NE(model->GetZudazText().find("ghost: NOWHERE /* unresolved */"), std::string::npos);
}

// The generic instance made for a collection property joins the package;
// the System classes it derives from stay where they are.
TEST_F(Xmi, GenericInstancesJoinThePackageAndSystemClassesStayOut) {
  Ref<IRTTIPackage> model = Import(Write("ward.xmi", kFixture));
  // The instance is a member of the model itself and not of clinic, where the class with the
  // collection property lives.
  Ref<IRTTIClass> sequence = Member<IRTTIClass>(model, "Sequence(C_BASE)");
  ASSERT_TRUE(sequence);
  EXPECT_TRUE(sequence->GetResolved());
  EXPECT_FALSE(model->FindMember("Sequence(T)", IRTTIElement::IID));
  EXPECT_FALSE(model->FindMember("Collection(T)", IRTTIElement::IID));

  // TearDown clears this package again. The check that follows would fail if the import had taken
  // the root's Sequence or Collection class as a member, since clearing would then reach them.
  model->Clear();
  EXPECT_EQ(root_->GetSequenceClass()->GetAncestor(), root_->GetCollectionClass())
      << "clearing the import must leave the root's classes whole";
}

TEST_F(Xmi, FilesWithoutModelAndBadFiles) {
  // Without a uml:Model element the package takes its name from the file: "lab results.xmi" loses
  // its extension, and the space becomes an underscore.
  Ref<IRTTIPackage> empty = Import(Write("lab results.xmi", "<xmi:XMI xmi:version=\"2.1\"/>"));
  EXPECT_EQ(empty->GetName(), "lab_results");
  EXPECT_EQ(empty->GetMembers()->Count(), 0);

  const std::string bad = Write("bad.xmi", "<xmi:XMI><uml:Model>");
  // Registered before the load, so that it is cleared even though the load raises.
  Ref<IRTTIPackage> target = Keep(Ref<IRTTIPackage>(new TRTTIPackage("Target")));
  // A plain try block is used because the message is checked as well as the exception.
  try {
    target->LoadFromXMI(bad, root_);
    FAIL() << "an unparsable file must raise";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("XML error at line"), std::string::npos) << e.what();
  }
  // A failed parse must leave the package empty, without members from the part that was readable.
  EXPECT_EQ(target->GetMembers()->Count(), 0);
  EXPECT_THROW(target->LoadFromXMI(Path("missing.xmi"), root_), Exception);
}

// A package to export: a nested package, an enumeration, a base class and
// a class with a collection, a System-typed property and operations.
struct TExportFixture {
  // The order of the AddMember calls at the end fixes the positions that the export tests rely on:
  // Inner 0, Level 1, Base 2, Visit 3. The constructor does not register the package, so each test
  // passes it to Keep.
  explicit TExportFixture(const Ref<IRTTIGlobals>& root) {
    package = Ref<IRTTIPackage>(new TRTTIPackage("Ward"));
    Ref<IRTTIPackage> inner(new TRTTIPackage("Inner"));
    staff = Ref<IRTTIClass>(new TRTTIClass("Staff", root->GetAnyClass()));
    inner->AddMember(staff);
    level = Ref<IRTTIClass>(new TRTTIClass("Level", root->GetAnyClass()));
    Ref<IRTTIElementList> enums(new TRTTIElementList);
    enums->Add(Ref<IRTTILiteral>(new TRTTIEnumLiteral("low", root->GetStringClass(), 0)));
    enums->Add(Ref<IRTTILiteral>(new TRTTIEnumLiteral("high", root->GetStringClass(), 1)));
    level->SetEnums(enums);
    base = Ref<IRTTIClass>(new TRTTIClass("Base", root->GetAnyClass()));
    visit = Ref<IRTTIClass>(new TRTTIClass("Visit", base));
    // This instance is not added to the package; it is reached only as the type of history. The
    // export therefore writes four packaged elements and no fifth one for the collection class.
    baseList = Ref<IRTTIClass>(new TRTTIClass("Sequence(Base)", root->GetSequenceClass(), base));
    visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("ward", root->GetStringClass())));
    visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("history", baseList)));
    Ref<IRTTIElementList> params(new TRTTIElementList);
    params->Add(Ref<IRTTIProperty>(new TRTTIProperty("days", root->GetIntegerClass())));
    params->Add(Ref<IRTTIProperty>(new TRTTIProperty("lead", staff)));
    visit->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("stay", params, root->GetRealClass())));
    // Made with neither parameters nor a result type, to show what the export leaves out.
    visit->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("close")));
    package->AddMember(inner);
    package->AddMember(level);
    package->AddMember(base);
    package->AddMember(visit);
  }
  Ref<IRTTIPackage> package;
  // Held so that the tests can compare the ids in the file with those of the original symbols.
  Ref<IRTTIClass> staff, level, base, visit, baseList;
};

TEST_F(Xmi, ExportWritesTheTableFormsInOrder) {
  TExportFixture f(root_);
  Keep(f.package);
  f.package->SaveToXMI(Path("ward.xmi"));
  TXMLDoc doc;
  doc.LoadFromFile(Path("ward.xmi"));
  TXMLNode* xmi = doc.GetRoot();
  EXPECT_EQ(xmi->Name(), "xmi:XMI");
  EXPECT_EQ(AttributeNames(xmi), (std::vector<std::string>{"xmi:version", "xmlns:uml", "xmlns:xmi"}));
  EXPECT_EQ(xmi->GetAttribute("xmi:version"), "2.1");
  EXPECT_EQ(xmi->GetAttribute("xmlns:uml"), "http://schema.omg.org/spec/UML/2.1");
  EXPECT_EQ(xmi->GetAttribute("xmlns:xmi"), "http://schema.omg.org/spec/XMI/2.1");
  ASSERT_EQ(ChildNames(xmi), (std::vector<std::string>{"xmi:Documentation", "uml:Model"}));
  TXMLNode* documentation = xmi->Children().GetElement(0);
  EXPECT_EQ(AttributeNames(documentation), (std::vector<std::string>{"exporter", "exporterVersion"}));
  EXPECT_EQ(documentation->GetAttribute("exporter"), "ZUDAZ IDE");
  TXMLNode* model = xmi->Children().GetElement(1);
  EXPECT_EQ(AttributeNames(model), (std::vector<std::string>{"xmi:type", "name", "visibility"}));
  // The model has a fixed name of its own; the exported package is the one element below it.
  // Importing the file therefore adds one level, as the round-trip test shows.
  EXPECT_EQ(model->GetAttribute("name"), "ZUDAZ_Model");
  ASSERT_EQ(ChildNames(model), (std::vector<std::string>{"packagedElement"}));

  // The attribute list that packages, classes, enumerations and literals share.
  const std::vector<std::string> typed = {"xmi:type", "xmi:id", "name", "visibility"};
  TXMLNode* package = model->Children().GetElement(0);
  EXPECT_EQ(AttributeNames(package), typed);
  EXPECT_EQ(package->GetAttribute("xmi:type"), "uml:Package");
  EXPECT_EQ(package->GetAttribute("xmi:id"), f.package->GetUMLID());
  ASSERT_EQ(ChildNames(package), std::vector<std::string>(4, "packagedElement"));

  TXMLNode* inner = package->Children().GetElement(0);
  EXPECT_EQ(inner->GetAttribute("xmi:type"), "uml:Package");
  EXPECT_EQ(inner->Children().GetElement(0)->GetAttribute("xmi:id"), f.staff->GetUMLID());

  TXMLNode* level = package->Children().GetElement(1);
  EXPECT_EQ(AttributeNames(level), typed);
  EXPECT_EQ(level->GetAttribute("xmi:type"), "uml:Enumeration");
  ASSERT_EQ(ChildNames(level), (std::vector<std::string>{"ownedLiteral", "ownedLiteral"}));
  EXPECT_EQ(AttributeNames(level->Children().GetElement(1)), typed);
  EXPECT_EQ(level->Children().GetElement(1)->GetAttribute("xmi:type"), "uml:EnumerationLiteral");
  EXPECT_EQ(level->Children().GetElement(1)->GetAttribute("name"), "high");

  // Visit was added last, so it is at position 3.
  TXMLNode* visit = package->Children().GetElement(3);
  EXPECT_EQ(AttributeNames(visit), typed);
  EXPECT_EQ(visit->GetAttribute("xmi:type"), "uml:Class");
  // The members come first, in the order they were added, and the generalization follows them.
  ASSERT_EQ(ChildNames(visit), (std::vector<std::string>{"ownedAttribute", "ownedAttribute", "ownedOperation",
                                                         "ownedOperation", "generalization"}));
  // The expected form of one property. For a single value such as ward the bounds are 1 and 1. For
  // a collection such as history the type is the element class, Base, and the bounds are 0 and -1,
  // the latter written as an unlimited natural. That is the form the importer turns back into a
  // Sequence.
  struct Case {
    int child;
    std::string unique, ordered, type, lower, upperType, upper;
  };
  const std::vector<Case> properties = {
      {0, "true", "false", root_->GetStringClass()->GetUMLID(), "1", "uml:LiteralInteger", "1"},
      {1, "false", "true", f.base->GetUMLID(), "0", "uml:LiteralUnlimitedNatural", "-1"},
  };
  for (const Case& c : properties) {
    TXMLNode* attribute = visit->Children().GetElement(c.child);
    SCOPED_TRACE(attribute->GetAttribute("name"));
    EXPECT_EQ(AttributeNames(attribute), (std::vector<std::string>{"xmi:type", "xmi:id", "name", "visibility",
                                                                   "isDerived", "isUnique", "isOrdered"}));
    EXPECT_EQ(attribute->GetAttribute("xmi:type"), "uml:Property");
    EXPECT_EQ(attribute->GetAttribute("isDerived"), "false");
    EXPECT_EQ(attribute->GetAttribute("isUnique"), c.unique);
    EXPECT_EQ(attribute->GetAttribute("isOrdered"), c.ordered);
    // An assertion, because the children found below are used without a null check.
    ASSERT_EQ(ChildNames(attribute), (std::vector<std::string>{"type", "lowerValue", "upperValue"}));
    EXPECT_EQ(attribute->FindChild("type")->GetAttribute("xmi:idref"), c.type);
    TXMLNode* lower = attribute->FindChild("lowerValue");
    TXMLNode* upper = attribute->FindChild("upperValue");
    EXPECT_EQ(AttributeNames(lower), (std::vector<std::string>{"xmi:type", "xmi:id", "value"}));
    EXPECT_EQ(lower->GetAttribute("xmi:type"), "uml:LiteralInteger");
    EXPECT_EQ(lower->GetAttribute("value"), c.lower);
    EXPECT_EQ(AttributeNames(upper), (std::vector<std::string>{"xmi:type", "xmi:id", "value"}));
    EXPECT_EQ(upper->GetAttribute("xmi:type"), c.upperType);
    EXPECT_EQ(upper->GetAttribute("value"), c.upper);
  }
  TXMLNode* stay = visit->Children().GetElement(2);
  // Operations have no xmi:type attribute, unlike properties; their plain type attribute holds the
  // id of the result class.
  EXPECT_EQ(AttributeNames(stay), (std::vector<std::string>{"xmi:id", "name", "visibility", "type", "concurrency"}));
  EXPECT_EQ(stay->GetAttribute("type"), root_->GetRealClass()->GetUMLID());
  EXPECT_EQ(stay->GetAttribute("concurrency"), "sequential");
  ASSERT_EQ(ChildNames(stay), (std::vector<std::string>{"ownedParameter", "ownedParameter"}));
  TXMLNode* days = stay->Children().GetElement(0);
  EXPECT_EQ(AttributeNames(days), (std::vector<std::string>{"xmi:id", "name", "type", "direction"}));
  EXPECT_EQ(days->GetAttribute("name"), "days");
  EXPECT_EQ(days->GetAttribute("type"), root_->GetIntegerClass()->GetUMLID());
  EXPECT_EQ(days->GetAttribute("direction"), "in");
  EXPECT_EQ(AttributeNames(visit->Children().GetElement(3)),
            (std::vector<std::string>{"xmi:id", "name", "visibility", "concurrency"}))
      << "no type without a result type";
  TXMLNode* generalization = visit->Children().GetElement(4);
  EXPECT_EQ(AttributeNames(generalization), (std::vector<std::string>{"xmi:type", "xmi:id", "general"}));
  EXPECT_EQ(generalization->GetAttribute("xmi:type"), "uml:Generalization");
  EXPECT_EQ(generalization->GetAttribute("general"), f.base->GetUMLID());
}

// Symbols keep their ids across exports; the ids made for literals,
// multiplicities and generalizations are new every time and all distinct.
TEST_F(Xmi, ExportIdsAreUniqueAndNewOnesAreKeptNowhere) {
  TExportFixture f(root_);
  Keep(f.package);
  // Exports the same package once more and returns the xmi:id values of the whole document in
  // document order, duplicates included.
  const auto ids = [&](const std::string& file) {
    f.package->SaveToXMI(Path(file));
    TXMLDoc doc;
    doc.LoadFromFile(Path(file));
    std::vector<std::string> found;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(TXMLNode*)> walk = [&](TXMLNode* node) {
      if (node->HasAttribute("xmi:id")) found.push_back(node->GetAttribute("xmi:id"));
      for (int32_t i = 0; i < node->Children().ElementCount(); ++i) walk(node->Children().GetElement(i));
    };
    walk(doc.GetRoot());
    return found;
  };
  const std::vector<std::string> first = ids("a.xmi");
  const std::vector<std::string> second = ids("b.xmi");
  std::set<std::string> all(first.begin(), first.end());
  // The set drops duplicates, so equal sizes mean that no id occurs twice.
  EXPECT_EQ(all.size(), first.size()) << "ids within one document are unique";
  const std::set<std::string> kept = {f.package->GetUMLID(), f.staff->GetUMLID(), f.visit->GetUMLID(),
                                      f.base->GetUMLID(), f.level->GetUMLID()};
  for (const std::string& id : kept) EXPECT_TRUE(all.count(id)) << id;
  ASSERT_EQ(second.size(), first.size());
  size_t same = 0;
  // Counts the ids of the second export that the first one had too.
  for (const std::string& id : second) same += all.count(id);
  // 2 packages, 4 classes, 2 properties, 2 methods and 2 parameters keep
  // theirs; 2 literals, 4 multiplicities and 3 generalizations get new ones.
  EXPECT_EQ(same, 12u);
  // That makes 21 ids. There are three generalizations for four classes because Level, exported as
  // an enumeration, writes none.
  EXPECT_EQ(first.size(), 12u + 9u);
}

TEST_F(Xmi, ExportThenImportGivesBackTheModel) {
  TExportFixture f(root_);
  Keep(f.package);
  f.package->SaveToXMI(Path("ward.xmi"));
  Ref<IRTTIPackage> model = Import(Path("ward.xmi"));
  EXPECT_EQ(model->GetName(), "ZUDAZ_Model");
  Ref<IRTTIPackage> ward = Member<IRTTIPackage>(model, "Ward");
  ASSERT_TRUE(ward);
  Ref<IRTTIPackage> inner = Member<IRTTIPackage>(ward, "Inner");
  ASSERT_TRUE(inner);
  Ref<IRTTIClass> staff = Member<IRTTIClass>(inner, "Staff");
  Ref<IRTTIClass> base = Member<IRTTIClass>(ward, "Base");
  Ref<IRTTIClass> visit = Member<IRTTIClass>(ward, "Visit");
  Ref<IRTTIClass> level = Member<IRTTIClass>(ward, "Level");
  ASSERT_TRUE(staff && base && visit && level);
  // The import makes new class objects, although they carry the ids of the originals.
  EXPECT_NE(staff, f.staff);
  ASSERT_TRUE(level->GetEnums());
  EXPECT_EQ(level->GetEnums()->Get(1)->GetName(), "high");

  EXPECT_EQ(visit->GetAncestor(), base);
  // Any lies outside the exported package: a placeholder named by its id.
  EXPECT_EQ(base->GetAncestor()->GetName(), root_->GetAnyClass()->GetUMLID());
  EXPECT_FALSE(base->GetAncestor()->GetResolved());

  Ref<IRTTIProperty> ward_ = Member<IRTTIProperty>(visit, "ward");
  // String also lies outside the file, so its type comes back as a placeholder just like the
  // ancestor above.
  EXPECT_EQ(ward_->GetPropertyType()->GetName(), root_->GetStringClass()->GetUMLID());
  EXPECT_FALSE(ward_->GetPropertyType()->GetResolved());
  Ref<IRTTIClass> history = Member<IRTTIProperty>(visit, "history")->GetPropertyType();
  // The instance was called Sequence(Base) before the export. The file holds only the element's
  // id, so the new name is built from that, while the element type still resolves to the imported
  // Base.
  EXPECT_EQ(history->GetName(), "Sequence(" + f.base->GetUMLID() + ")");
  EXPECT_EQ(history->GetImmediateElementType(), base);

  Ref<IRTTIMethod> stay = Member<IRTTIMethod>(visit, "stay");
  ASSERT_TRUE(stay);
  ASSERT_EQ(stay->GetParams()->Count(), 2);
  EXPECT_EQ(stay->GetParams()->Get(0)->GetName(), "days");
  EXPECT_EQ(Supports<IRTTIProperty>(stay->GetParams()->Get(1))->GetPropertyType(), staff)
      << "resolved into the nested package";
  EXPECT_EQ(stay->GetResultType()->GetName(), root_->GetRealClass()->GetUMLID());
  Ref<IRTTIMethod> close = Member<IRTTIMethod>(visit, "close");
  ASSERT_TRUE(close);
  // The missing type attribute comes back as an empty result type and not as Any. The parameter
  // list exists but is empty.
  EXPECT_FALSE(close->GetResultType());
  EXPECT_EQ(close->GetParams()->Count(), 0);
}
}  // namespace
