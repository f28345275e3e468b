/*
 * Tests how XML Schema files become packages of classes. Each test writes schemas into a folder,
 * imports them through CreateFromXSD or LoadFromXSD, and compares member names, "name: Type"
 * lines, the model text and the captured log. Included schemas are normally read into the
 * including package, whereas imported ones become packages of the root and are also saved as model
 * files in the working folder. The fixture's destructor clears the packages and then the root, and
 * expects the count of live elements to be back where it began. Tests therefore also register the
 * packages they add to the root or fetch from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture.h"
#include "framework/xml/xmllite.h"
#include "importfiles.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/xsdimport.h"

namespace {
// A patient schema of our own that includes its types from a sub-folder
// twice; the types include their codes by a bare name, which the patient
// schema also names by its folder.
const char* const kPatientSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:lab="urn:example:lab" targetNamespace="urn:example:lab">
  <xs:annotation><xs:documentation>Patients and their visits</xs:documentation></xs:annotation>
  <xs:include schemaLocation="common/types.xsd"/>
  <xs:include schemaLocation="common/types.xsd"/>
  <xs:include schemaLocation="common/codes.xsd"/>
  <xs:complexType name="Patient">
    <xs:sequence>
      <xs:element name="name" type="xs:string"/>
      <xs:element name="visit" type="lab:Visit" maxOccurs="unbounded"/>
      <xs:element ref="lab:note"/>
      <xs:element ref="lab:ward"/>
      <xs:element ref="lab:nowhere"/>
    </xs:sequence>
    <xs:attribute name="age" type="xs:unsignedInt"/>
    <xs:attribute name="born" type="xs:dateTime"/>
  </xs:complexType>
  <xs:complexType name="Visit">
    <xs:complexContent>
      <xs:extension base="lab:Encounter">
        <xs:sequence><xs:element name="unit" type="Ward"/></xs:sequence>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
  <xs:element name="note" type="xs:string"/>
  <xs:element name="report">
    <xs:complexType>
      <xs:sequence><xs:element name="line" type="xs:string" maxOccurs="unbounded"/></xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="sample" maxOccurs="unbounded">
    <xs:complexType><xs:attribute name="id" type="xs:int"/></xs:complexType>
  </xs:element>
  <xs:notation name="gif" public="image/gif"/>
</xs:schema>
)";

// Uses the prefix xsd where the other schemas use xs, so the importer has to take the prefix from
// each file's own namespace binding.
const char* const kTypesSchema = R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <xsd:include schemaLocation="codes.xsd"/>
  <xsd:complexType name="Encounter">
    <xsd:attribute name="start" type="xsd:date"/>
  </xsd:complexType>
</xsd:schema>
)";

// The type Ward and the element ward differ only in case. The type becomes a class, while the
// element becomes a property of InfrastructureRoot.
const char* const kCodesSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="Ward">
    <xs:restriction base="xs:string">
      <xs:enumeration value="ICU"/>
      <xs:enumeration value="ER"/>
      <xs:enumeration value="General"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:element name="ward" type="Ward"/>
</xs:schema>
)";

struct TXSDFixture : testing::Test {
  // Members are initialized in the order of their declaration, so alive already holds its count
  // when the root is made here.
  TXSDFixture() : root(TRTTIGlobals::Create()) {}
  // Clearing frees every symbol an import made.
  ~TXSDFixture() override {
    // The packages go before the root whose classes they use. Dropping the list and the root then
    // releases the fixture's last references, without which the count below could not return to
    // its starting value. Local references of the test are gone by now, since the destructor runs
    // after the test body.
    for (Ref<IRTTIPackage>& p : packages) p->Clear();
    packages.clear();
    root->Clear();
    root = nullptr;
    EXPECT_EQ(LiveRTTIElementCount(), alive);
  }
  // The returned package is registered for clearing. If the import raises, nothing is added, so
  // tests of failures call LoadFromXSD with a package they have registered themselves.
  Ref<IRTTIPackage> Import(const std::string& file, bool inlineIncludes = true) {
    packages.push_back(CreateFromXSD(file, inlineIncludes, root));
    return packages.back();
  }
  // Lays out patient.xsd with its two included files in the sub-folder common and returns the path
  // of patient.xsd.
  std::string WritePatientSchemas() {
    folder.Write("schemas/common/types.xsd", kTypesSchema);
    folder.Write("schemas/common/codes.xsd", kCodesSchema);
    return folder.Write("schemas/patient.xsd", kPatientSchema);
  }
  // Gives an empty reference when the package has no such class, which some tests check for.
  static Ref<IRTTIClass> Class(const Ref<IRTTIPackage>& package, const std::string& name) {
    return Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID));
  }
  // A missing list counts as an empty one.
  static std::vector<std::string> Names(const Ref<IRTTIElementList>& list) {
    std::vector<std::string> names;
    for (int32_t i = 0, n = list ? list->Count() : 0; i < n; ++i) names.push_back(list->Get(i)->GetName());
    return names;
  }
  // "name: Type" of each property of the class, in order.
  static std::vector<std::string> Properties(const Ref<IRTTIClass>& cls) {
    // Members other than properties are skipped, and a property without a type is shown as "-".
    std::vector<std::string> out;
    Ref<IRTTIElementList> members = cls->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(members->Get(i)))
        out.push_back(p->GetName() + ": " + (p->GetPropertyType() ? p->GetPropertyType()->GetName() : "-"));
    return out;
  }
  // Compares whole lines, so the count of "Importing XSD from" lines for a path tells how often
  // that file was read.
  size_t Count(const std::string& line) const { return std::count(log.lines.begin(), log.lines.end(), line); }

  // Must stay declared before root: taken later, the count would include the root's own classes
  // and the check in the destructor would fail.
  const int64_t alive = LiveRTTIElementCount();
  TImportFolder folder;
  TDiagnosticCapture log;
  Ref<IRTTIGlobals> root;
  std::vector<Ref<IRTTIPackage>> packages;
};

TEST_F(TXSDFixture, PatientSchemaWithItsIncludes) {
  // The Part's form would read "common/types.xsd" from the working folder.
  folder.Write("work/common/types.xsd",
               R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:complexType name="Decoy"/></xs:schema>)");
  const std::string file = WritePatientSchemas();
  Ref<IRTTIPackage> p = Import(file);
  EXPECT_EQ(p->GetName(), "patient");
  // The names come in character order, capitals before small letters, which puts report and sample
  // last. InfrastructureRoot is made by the importer to hold the top-level elements as properties.
  EXPECT_EQ(Names(p->GetMembers()), (std::vector<std::string>{"Encounter", "InfrastructureRoot", "Patient",
                                                               "Sequence(String)", "Sequence(Visit)", "Visit", "Ward",
                                                               "report", "sample"}));
  Ref<IRTTIClass> patient = Class(p, "Patient"), visit = Class(p, "Visit"), ward = Class(p, "Ward");
  // A ref takes the type of the element it names: lab:note gives String and lab:ward gives Ward.
  // The unknown lab:nowhere gives no property, just a log line. The attributes follow the
  // elements.
  EXPECT_EQ(Properties(patient), (std::vector<std::string>{"name: String", "visit: Sequence(Visit)", "note: String",
                                                            "ward: Ward", "age: Integer", "born: String"}));
  Ref<IRTTIProperty> visits = Supports<IRTTIProperty>(patient->FindMember("visit", IRTTIProperty::IID));
  EXPECT_EQ(visits->GetPropertyType()->GetImmediateElementType(), visit);
  EXPECT_EQ(Supports<IRTTIProperty>(patient->FindMember("age", IRTTIProperty::IID))->GetPropertyType(),
            root->GetIntegerClass());
  // Built-in types without a mapping are read as String and logged; the property born shows the
  // result.
  EXPECT_TRUE(log.Has("XSD TypeName \"dateTime\" unrecognized.  defaulting to String"));
  EXPECT_TRUE(log.Has("XML ref node missing xs:element, ref=lab:nowhere"));
  EXPECT_TRUE(log.Has("XML node xs:notation ignored."));

  // Derivation from an included type; an enumeration of three literals.
  EXPECT_EQ(visit->GetAncestor(), Class(p, "Encounter"));
  EXPECT_EQ(ward->GetAncestor(), root->GetStringClass());
  Ref<IRTTIElementList> literals = ward->GetEnums();
  EXPECT_EQ(Names(literals), (std::vector<std::string>{"ICU", "ER", "General"}));
  for (int32_t i = 0; i < literals->Count(); ++i) {
    Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(literals->Get(i));
    ASSERT_TRUE(literal);
    // The literals have the enumeration itself as value type. Their ordinals are all 0 here, so
    // their order is given only by their place in the list.
    EXPECT_EQ(literal->GetValueType(), ward);
    EXPECT_EQ(dynamic_cast<TRTTIEnumLiteral&>(*literal).GetOrdinal(), 0);
  }

  // Top-level elements, anonymous types and an unbounded anonymous one.
  Ref<IRTTIClass> top = Class(p, "InfrastructureRoot"), report = Class(p, "report");
  // The property ward comes first because codes.xsd is included ahead of the patient schema's own
  // elements. report and sample have anonymous types, which become classes named after the
  // element.
  EXPECT_EQ(Properties(top), (std::vector<std::string>{"ward: Ward", "note: String", "report: report",
                                                        "sample: Sequence(sample)"}));
  EXPECT_TRUE(report->GetResolved());
  EXPECT_TRUE(log.Has("Created anonymous class report"));
  Ref<IRTTIClass> samples =
      Supports<IRTTIProperty>(top->FindMember("sample", IRTTIProperty::IID))->GetPropertyType();
  EXPECT_EQ(samples->GetImmediateElementType(), Class(p, "sample"));
  // The collection made for an unbounded anonymous type has no ancestor, and it is missing from
  // the member list above, unlike Sequence(Visit).
  EXPECT_EQ(samples->GetAncestor(), nullptr);
  EXPECT_TRUE(samples->GetResolved());
  EXPECT_EQ(Properties(Class(p, "sample")), (std::vector<std::string>{"id: Integer"}));

  // Each included file read once; the decoy in the working folder never.
  const std::string schemas = folder.Path() + "schemas/";
  // The codes are named codes.xsd from within common and common/codes.xsd from the patient schema.
  // Both lead to the same full path, which is how the second request is recognized.
  EXPECT_EQ(Count("Importing XSD from " + schemas + "common/types.xsd"), 1u);
  EXPECT_EQ(Count("Importing XSD from " + schemas + "common/codes.xsd"), 1u);
  EXPECT_TRUE(log.Has("patient includes " + schemas + "common/codes.xsd"));
  EXPECT_FALSE(Class(p, "Decoy"));
  EXPECT_EQ(log.lines.back(), "End of Import XSD from " + file);

  const std::string text = p->GetZudazText();
  const std::string head = "Package patient -- Imported from " + file + " ";
  // Only the start is compared, because the line goes on with the time of the import.
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  TDateTime when = 0;
  const std::string source = "Imported from " + file + " ";
  // The annotation is the source path followed by that time; the rest after the path has to parse
  // as a date and time.
  ASSERT_EQ(p->GetAnnotation().rfind(source, 0), 0u);
  EXPECT_TRUE(TryStrToDateTime(p->GetAnnotation().substr(source.size()), when)) << p->GetAnnotation();
  // Starts at the first line break to leave out the line with the time. The Sequence classes are
  // members of the package but do not appear in its text.
  EXPECT_EQ(text.substr(text.find("\r\n")),
            "\r\n\r\n"
            "  class Encounter\r\n"
            "    start: String\r\n\r\n"
            "  class InfrastructureRoot\r\n"
            "    ward: Ward\r\n"
            "    note: String\r\n"
            "    report: report\r\n"
            "    sample: Sequence(sample)\r\n\r\n"
            "  class Patient\r\n"
            "    name: String\r\n"
            "    visit: Sequence(Visit)\r\n"
            "    note: String\r\n"
            "    ward: Ward\r\n"
            "    age: Integer\r\n"
            "    born: String\r\n\r\n"
            "  class Visit extends Encounter\r\n"
            "    unit: Ward\r\n\r\n"
            "  class Ward Enum(\"ICU\", \"ER\", \"General\")\r\n\r\n"
            "  class report\r\n"
            "    line: Sequence(String)\r\n\r\n"
            "  class sample\r\n"
            "    id: Integer\r\n\r\n\r\n"
            "EndPackage\r\n");
}

TEST_F(TXSDFixture, InlineAttributeTypesLeaveTheirClassAlone) {
  // The base Request is not defined in the schema, and both attributes carry an inline simple type
  // in place of a type name.
  Ref<IRTTIPackage> p = Import(folder.Write("order.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="Order">
    <xs:complexContent><xs:extension base="Request">
      <xs:attribute name="status">
        <xs:annotation><xs:documentation>Where the order stands</xs:documentation></xs:annotation>
        <xs:simpleType><xs:restriction base="xs:string">
          <xs:enumeration value="new"/><xs:enumeration value="done"/>
        </xs:restriction></xs:simpleType>
      </xs:attribute>
      <xs:attribute name="tags"><xs:simpleType><xs:list itemType="xs:string"/></xs:simpleType></xs:attribute>
    </xs:extension></xs:complexContent>
  </xs:complexType>
</xs:schema>)"));
  Ref<IRTTIClass> order = Class(p, "Order");
  // A class is made in the package for the undefined base.
  EXPECT_EQ(order->GetAncestor(), Class(p, "Request"));
  // The values "new" and "done" belong to the attribute's inline type. Were they attached to the
  // class being read, Order would turn into an enumeration.
  EXPECT_FALSE(order->GetEnums());
  // The inline types are not modelled: with no type name to look up, both attributes become
  // String.
  EXPECT_EQ(Properties(order), (std::vector<std::string>{"status: String", "tags: String"}));
  EXPECT_TRUE(log.Has("TypeName is empty .  defaulting to String"));
}

TEST_F(TXSDFixture, TypeNamesMapToClasses) {
  Ref<IRTTIPackage> other(new TRTTIPackage("other"));
  Ref<IRTTIClass> baz(new TRTTIClass("Baz"));
  other->AddMember(baz);
  // The package has to be known to the root for the name other.Baz to lead to its class.
  root->AddMember(other);
  packages.push_back(other);
  struct TCase {
    const char* type;  // nullptr: no type attribute
    std::string expected;
  };
  // Beyond the built-ins, the table covers these rules: built-in names are case-sensitive, so
  // xs:Integer is unknown and becomes String. Other prefixes are dropped, as in lab:Local. A name
  // before a dot is taken as a package if one is known by it. Otherwise the dot becomes an
  // underscore, as in nopkg.Q, and so does the hyphen in my-type.
  const std::vector<TCase> cases = {
      {"xs:anyType", "Any"},        {"xs:integer", "Integer"},     {"xs:int", "Integer"},
      {"xs:short", "Integer"},      {"xs:long", "Integer"},        {"xs:byte", "Integer"},
      {"xs:unsignedInt", "Integer"}, {"xs:unsignedShort", "Integer"}, {"xs:unsignedLong", "Integer"},
      {"xs:unsignedByte", "Integer"}, {"xs:float", "Real"},        {"xs:double", "Real"},
      {"xs:boolean", "Boolean"},    {"xs:string", "String"},       {"xs:dateTime", "String"},
      {"xs:Integer", "String"},     {nullptr, "String"},           {"lab:Local", "Local"},
      {"Plain", "Plain"},           {"types.Own", "Own"},          {"other.Baz", "Baz"},
      {"nopkg.Q", "nopkg_Q"},       {"lab:my-type", "my_type"}};
  std::string attributes;
  // Each case becomes one attribute named after its index: a0 has the type xs:anyType, and a16 has
  // no type attribute at all.
  for (size_t i = 0; i < cases.size(); ++i)
    attributes += "<xs:attribute name=\"a" + std::to_string(i) + "\"" +
                  (cases[i].type ? std::string(" type=\"") + cases[i].type + "\"" : "") + "/>";
  // The file name matters: it names the package "types", which is what makes types.Own refer to
  // the package being read.
  Ref<IRTTIPackage> p = Import(folder.Write(
      "types.xsd", "<xs:schema xmlns:lab=\"urn:lab\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                   "<xs:complexType name=\"Kinds\">" + attributes + "</xs:complexType>"
                   "<xs:simpleType name=\"Codes\"><xs:list itemType=\"xs:string\"/></xs:simpleType></xs:schema>"));
  Ref<IRTTIClass> t = Class(p, "Kinds");
  ASSERT_TRUE(t);
  for (size_t i = 0; i < cases.size(); ++i) {
    Ref<IRTTIProperty> property = Supports<IRTTIProperty>(t->FindMember("a" + std::to_string(i), IRTTIProperty::IID));
    ASSERT_TRUE(property) << i;
    EXPECT_EQ(property->GetPropertyType()->GetName(), cases[i].expected) << (cases[i].type ? cases[i].type : "none");
  }
  // The classes themselves: the built-ins, the root's package, this one.
  const auto typeOf = [&](const std::string& type) {
    // The type must be one from the table. The search would otherwise stop past its end, at an
    // index for which the schema has no attribute.
    size_t i = 0;
    while (i < cases.size() && (!cases[i].type || cases[i].type != type)) ++i;
    return Supports<IRTTIProperty>(t->FindMember("a" + std::to_string(i), IRTTIProperty::IID))->GetPropertyType();
  };
  // The loop above compares names only. These checks make sure that the classes are the existing
  // objects and not new ones of the same name.
  EXPECT_EQ(typeOf("xs:anyType"), root->GetAnyClass());
  EXPECT_EQ(typeOf("xs:string"), root->GetStringClass());
  EXPECT_EQ(typeOf("xs:unsignedLong"), root->GetIntegerClass());
  EXPECT_EQ(typeOf("other.Baz"), baz);
  EXPECT_EQ(typeOf("types.Own"), Class(p, "Own"));
  EXPECT_TRUE(log.Has("XSD TypeName \"Integer\" unrecognized.  defaulting to String"));
  EXPECT_TRUE(log.Has("TypeName is empty .  defaulting to String"));
  // A list is a Set of its item type.
  Ref<IRTTIClass> codes = Class(p, "Codes");
  // The named list type becomes a class of its own, with the Set as its ancestor.
  EXPECT_EQ(codes->GetAncestor()->GetName(), "Set(String)");
  EXPECT_EQ(codes->GetAncestor()->GetImmediateElementType(), root->GetStringClass());
}

TEST_F(TXSDFixture, SchemaWithoutPrefixMapsNoBuiltInNames) {
  // The schema namespace is the default one here, so there is no prefix that marks a type as
  // built-in. Both "string" and the undeclared "xs:int" are then read as names of ordinary
  // classes.
  Ref<IRTTIPackage> p = Import(folder.Write("plain.xsd", R"(<schema xmlns="http://www.w3.org/2001/XMLSchema">
  <complexType name="P"><attribute name="n" type="string"/><attribute name="k" type="xs:int"/></complexType>
</schema>)"));
  EXPECT_EQ(Names(p->GetMembers()), (std::vector<std::string>{"P", "int", "string"}));
  EXPECT_EQ(Properties(Class(p, "P")), (std::vector<std::string>{"n: string", "k: int"}));
  // The new class is a different object from the root's String.
  EXPECT_NE(Class(p, "string"), root->GetStringClass());

  // Without the namespace bound the root must be "schema": nothing is read.
  Ref<IRTTIPackage> unbound = Import(folder.Write(
      "unbound.xsd", R"(<xs:schema xmlns:xs="urn:not-the-schema"><xs:complexType name="Q"/></xs:schema>)"));
  // A root element that is not recognized raises no error; the package just stays empty.
  EXPECT_EQ(unbound->GetMembers()->Count(), 0);
}

TEST_F(TXSDFixture, SchemasImportingEachOtherBecomePackagesOfTheRoot) {
  const std::string a = folder.Write("schemas/a.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="urn:b" schemaLocation="b.xsd"/>
  <xs:import namespace="urn:none"/>
  <xs:complexType name="A"><xs:sequence><xs:element name="peer" type="b.B"/></xs:sequence></xs:complexType>
</xs:schema>)");
  const std::string b = folder.Write("schemas/b.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import schemaLocation="a.xsd"/>
  <xs:complexType name="B"><xs:attribute name="size" type="xs:int"/></xs:complexType>
</xs:schema>)");
  // Reading a.xsd fills pa, which is not a member of the root. Its import makes package b in the
  // root, and b imports a in turn. The root has no a yet, so a second package a is made there.
  // That one imports b, which the root now has, and the cycle ends.
  Ref<IRTTIPackage> pa = Import(a);
  Ref<IRTTIPackage> pb = Supports<IRTTIPackage>(root->FindMember("b", IRTTIPackage::IID));
  ASSERT_TRUE(pb);
  EXPECT_EQ(Names(pa->GetImports()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Names(pb->GetImports()), (std::vector<std::string>{"a"}));
  Ref<IRTTIPackage> nested = Supports<IRTTIPackage>(root->FindMember("a", IRTTIPackage::IID));
  ASSERT_TRUE(nested);
  // So there are two packages named a: the one returned to the caller and the one in the root.
  EXPECT_NE(nested, pa);
  EXPECT_EQ(Names(nested->GetImports()), (std::vector<std::string>{"b"}));
  // Both types are read, into whichever package found them first.
  for (const char* name : {"A", "B"})
    EXPECT_TRUE(Class(pa, name) || Class(pb, name) || Class(nested, name)) << name;
  EXPECT_TRUE(log.Has("a imports " + b));
  EXPECT_TRUE(log.Has("a imports package b"));
  EXPECT_TRUE(log.Has("b imports package a"));
  // An import that gives just a namespace has no file to read; it is logged and skipped.
  EXPECT_TRUE(log.Has("XML node xs:import without schemaLocation ignored in " + a));
  // Each imported package's text is in the current folder.
  EXPECT_EQ(LoadFileToString(folder.Work() + "b.zudaz_model"), pb->GetZudazText());
  EXPECT_TRUE(FileExists(folder.Work() + "a.zudaz_model"));
  EXPECT_EQ(pb->GetAnnotation().rfind("Imported from " + b + " ", 0), 0u);
  // The importer put these packages into the root itself, so they are registered here for the
  // destructor's count.
  for (const char* name : {"a", "b"})
    if (Ref<IRTTIPackage> member = Supports<IRTTIPackage>(root->FindMember(name, IRTTIPackage::IID)))
      packages.push_back(member);
}

TEST_F(TXSDFixture, ImportCycleEndsWhereTheRootRefusesThePackages) {
  // Classes named like the packages make the root refuse them, so the
  // root cannot tell that they are being read already.
  for (const char* name : {"a", "b"}) root->GetMainPackage()->AddMember(Ref<IRTTIElement>(new TRTTIClass(name)));
  // The two schemas hold nothing but their imports, so what is tested is the order of reading
  // alone.
  folder.Write("a.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:import schemaLocation="b.xsd"/></xs:schema>)");
  folder.Write("b.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:import schemaLocation="a.xsd"/></xs:schema>)");
  Ref<IRTTIPackage> pa = Import(folder.Path() + "a.xsd");
  // The import is recorded by name even though the root does not hold the package.
  EXPECT_EQ(Names(pa->GetImports()), (std::vector<std::string>{"b"}));
  // The search is limited to packages, since the class named b would be found otherwise.
  EXPECT_FALSE(root->FindMember("b", IRTTIPackage::IID));
  // The reads go a, b, then a once more as an import of b. That second a asks for b, which is
  // already being read, and there the cycle ends: b is read once and a twice.
  EXPECT_EQ(Count("Importing XSD from " + folder.Path() + "b.xsd"), 1u);
  EXPECT_EQ(Count("Importing XSD from " + folder.Path() + "a.xsd"), 2u);
  // The model file is written for a refused package as well.
  EXPECT_TRUE(FileExists(folder.Work() + "b.zudaz_model"));
}

TEST_F(TXSDFixture, ImportOfAPackageTheRootHasAddsOnlyTheImport) {
  Ref<IRTTIPackage> known(new TRTTIPackage("b"));
  root->AddMember(known);
  packages.push_back(known);
  // The file exists and defines a class, so the empty package below shows that it was not read.
  folder.Write("schemas/b.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:complexType name="B"/></xs:schema>)");
  Ref<IRTTIPackage> pa = Import(folder.Write("schemas/a.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import schemaLocation="b.xsd"/><xs:import schemaLocation="b.xsd"/></xs:schema>)"));
  // Two imports of the same schema leave one entry.
  EXPECT_EQ(Names(pa->GetImports()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(known->GetMembers()->Count(), 0);
  EXPECT_FALSE(FileExists(folder.Work() + "b.zudaz_model"));
}

TEST_F(TXSDFixture, IncludesWithoutTheFlagArePackagesToo) {
  // With the flag off, an include is treated like an import: each schema gets a package of its
  // own, a member of the root.
  Ref<IRTTIPackage> p = Import(WritePatientSchemas(), false);
  // The schema includes types.xsd twice, yet the package is listed once.
  EXPECT_EQ(Names(p->GetImports()), (std::vector<std::string>{"types", "codes"}));
  EXPECT_TRUE(log.Has("patient includes package types"));
  Ref<IRTTIPackage> types = Supports<IRTTIPackage>(root->FindMember("types", IRTTIPackage::IID));
  Ref<IRTTIPackage> codes = Supports<IRTTIPackage>(root->FindMember("codes", IRTTIPackage::IID));
  ASSERT_TRUE(types && codes);
  packages.push_back(types);
  packages.push_back(codes);
  EXPECT_TRUE(Class(types, "Encounter"));
  EXPECT_TRUE(Class(codes, "Ward"));
  // The class stays with the package of the file that defines it.
  EXPECT_FALSE(Class(p, "Encounter"));
  EXPECT_TRUE(FileExists(folder.Work() + "types.zudaz_model"));
  EXPECT_TRUE(FileExists(folder.Work() + "codes.zudaz_model"));
  // Definitions in other packages are not reached by a reference.
  EXPECT_TRUE(log.Has("XML ref node missing xs:element, ref=lab:ward"));
}

TEST_F(TXSDFixture, IncludeCycleAndReferenceLoopsEnd) {
  // Three loops in one schema: the includes of x and y lead to each other, the element loop refers
  // to itself, and the group g contains a reference to itself.
  const std::string x = folder.Write("x.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="y.xsd"/>
  <xs:element name="loop" ref="loop"/>
  <xs:complexType name="X"><xs:sequence><xs:element ref="loop"/><xs:group ref="g"/></xs:sequence></xs:complexType>
  <xs:group name="g"><xs:group ref="g"/></xs:group>
</xs:schema>)");
  const std::string y = folder.Write("y.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="x.xsd"/>
  <xs:complexType name="Y"/>
</xs:schema>)");
  Ref<IRTTIPackage> p = Import(x);
  // Both files end up in one package. The group adds no member to X, whose only property comes
  // from the element loop.
  EXPECT_EQ(Names(p->GetMembers()), (std::vector<std::string>{"InfrastructureRoot", "X", "Y"}));
  EXPECT_EQ(Count("Importing XSD from " + y), 1u);
  // A reference chain ends after five steps and is then read as it stands.
  EXPECT_EQ(Properties(Class(p, "X")), (std::vector<std::string>{"loop: String"}));
  EXPECT_EQ(Properties(Class(p, "InfrastructureRoot")), (std::vector<std::string>{"loop: String"}));
}

TEST_F(TXSDFixture, BadFilesEndInErrorsNamingThem) {
  // One faulty include and the way its log line begins.
  struct TCase {
    std::string location;
    std::string expected;  // the error log line's start
  };
  // A missing file, an address and a file that does not parse. The address is reported as written,
  // while the other two are first joined to the folder of the including schema.
  const std::vector<TCase> cases = {
      {"gone.xsd", "Error reading " + folder.Path() + "gone.xsd for xs:include in "},
      {"http://example.invalid/remote.xsd", "Error reading http://example.invalid/remote.xsd for xs:include in "},
      {"broken.xsd", "Error reading " + folder.Path() + "broken.xsd for xs:include in "}};
  folder.Write("broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:complexType>");
  for (const TCase& c : cases) {
    // Lines of the case before would otherwise be searched too.
    log.lines.clear();
    const std::string main = folder.Write(
        "main.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\"" +
                        c.location + "\"/></xs:schema>");
    // Made and registered before the call, because the load raises and the package still has to be
    // cleared.
    Ref<IRTTIPackage> p(new TRTTIPackage("main"));
    packages.push_back(p);
    EXPECT_ANY_THROW(LoadFromXSD(p, main, root, true)) << c.location;
    const bool named = std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
      // The line has to begin with this text; the error's own message follows and is left open.
      return line.rfind(c.expected + main + ": ", 0) == 0;
    });
    EXPECT_TRUE(named) << c.location;
    // The end line is logged even when the import fails, so the start and end lines stay paired.
    EXPECT_EQ(log.lines.back(), "End of Import XSD from " + main);
  }
  // A schema that does not parse raises too, with its end line.
  log.lines.clear();
  Ref<IRTTIPackage> p(new TRTTIPackage("broken"));
  packages.push_back(p);
  EXPECT_ANY_THROW(LoadFromXSD(p, folder.Path() + "broken.xsd", root, true));
  // Nothing is added to the package when the file does not parse.
  EXPECT_EQ(p->GetMembers()->Count(), 0);
  EXPECT_EQ(log.lines.back(), "End of Import XSD from " + folder.Path() + "broken.xsd");
}
// The walk recurses per level of the schema: past the model files' limit
// the import raises instead of running the stack out.
TEST_F(TXSDFixture, DeeplyNestedSequencesAreRefused) {
  // Builds a class whose one element lies inside the given number of nested sequences. With
  // schema, complexType and the element itself, the document is depth + 3 elements deep.
  const auto schema = [](int depth) {
    std::string text = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:complexType name=\"Deep\">";
    for (int i = 0; i < depth; ++i) text += "<xs:sequence>";
    text += "<xs:element name=\"a\" type=\"xs:string\"/>";
    for (int i = 0; i < depth; ++i) text += "</xs:sequence>";
    return text + "</xs:complexType></xs:schema>";
  };
  // The three elements outside the sequences bring this exactly to the limit, which is still
  // accepted.
  Ref<IRTTIPackage> p = Import(folder.Write("fits.xsd", schema(kMaxModelNesting - 3)));
  ASSERT_TRUE(Class(p, "Deep"));
  EXPECT_EQ(Properties(Class(p, "Deep")), (std::vector<std::string>{"a: String"}));
  // Past the model limit the walk refuses it; far past it, the XML reader.
  const struct {
    int depth;
    std::string message;
  } rows[] = {
      {kMaxModelNesting - 2, "model elements nest deeper than " + std::to_string(kMaxModelNesting) + " levels"},
      {20000, "XML elements nest deeper than " + std::to_string(kMaxXMLNesting) + " levels"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.depth);
    try {
      // The package made inside the call is out of the test's reach when it raises. The count in
      // the destructor thus also requires that a refused import frees what it had built.
      CreateFromXSD(folder.Write("deep.xsd", schema(r.depth)), true, root);
      // Unlike FAIL, this does not leave the test, so the remaining row is still run.
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(r.message), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
