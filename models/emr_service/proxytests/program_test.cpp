// ZUDAZ programs on the record service's classes: a patient read from a
// reply as the context object, properties by name through inheritance,
// nested arrays, kinds, typed sequences with the Sequence operations.
#include "program_fixture.h"
#include "zudaz/runtime/oclcollection.h"

namespace stavreltest {
namespace {

int32_t Count(const Ref<IOCLAny>& v) {
  Ref<IOCLCollection> c = Supports<IOCLCollection>(v);
  return c ? c->GetCount() : -1;
}

TEST_F(StavrelProgram, PatientPropertiesByName) {
  struct Case {
    const char* expression;
    const char* type;
    const char* expected;
  } cases[] = {
      {"name", "String", "CARTER,PAT"},                 // a person's, inherited
      {"ssn", "String", "666000001"},
      {"localPid", "String", "100"},                    // a patient's own
      {"inpatient", "Boolean", "true"},
      {"scPercent", "Integer", "50"},
      {"fault.type", "String", "System.ApplicationException"},
      {"fault.message", "String", "partial record"},
      {"location.facility.sitecode", "String", "500"},
      {"sites.count", "Integer", "2"},
      {"sites.sites.SiteTO->size()", "Integer", "2"},
      {"sites.sites.SiteTO->at(2).childSites.sites.SiteTO->at(1).sitecode", "String", "501A"},
      {"demographics.DemographicSetTO->at(1).tag", "String", "HOME"},
      {"oclIsKindOf(PersonTO)", "Boolean", "true"},
      {"oclIsKindOf(PatientTO)", "Boolean", "true"},
      {"oclIsKindOf(SiteTO)", "Boolean", "false"},
      {"location.facility.oclIsKindOf(PersonTO)", "Boolean", "false"},
      {"gender", "String", "null"},                     // never in the reply
      {"gender.oclIsDefined()", "Boolean", "false"},
      {"name.oclIsDefined()", "Boolean", "true"},
  };
  Ref<IOCLAny> patient = ReadReply("PatientTO", "patient.xml");
  ASSERT_TRUE(patient);
  for (const Case& c : cases) {
    Ref<IOCLAny> r = Run(std::string("let v : ") + c.type + " = " + c.expression + "\nv", "Stavrel::PatientTO", patient);
    ASSERT_TRUE(r) << c.expression;
    EXPECT_EQ(ResultText(r, "v"), c.expected) << c.expression;
  }
}

// A person is no patient; kinds follow the value, not the context line.
TEST_F(StavrelProgram, APersonIsNotOfKindPatient) {
  Ref<IOCLAny> person(new stavrel::TPersonTO);
  person->SetPropertyByName("name", TOCLString::Create("DOE,JO"));
  Ref<IOCLAny> r = Run("let n : String = name\nlet person : Boolean = oclIsKindOf(PersonTO)\n"
                       "let patient : Boolean = oclIsKindOf(PatientTO)\nn",
                       "Stavrel::PersonTO", person);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "n"), "DOE,JO");
  EXPECT_EQ(ResultText(r, "person"), "true");
  EXPECT_EQ(ResultText(r, "patient"), "false");
}

// The typed sequences with the Sequence operations; what they answer keeps
// the typed class. The item accessors are no ZUDAZ members.
TEST_F(StavrelProgram, TypedSequencesInPrograms) {
  Ref<IOCLAny> patient = ReadReply("PatientTO", "patient.xml");
  ASSERT_TRUE(patient);
  Ref<IOCLAny> r = Run(
      "let chosen : Integer = sites.sites.SiteTO->select(s | s.sitecode = '501')->size()\n"
      "let first : String = sites.sites.SiteTO->at(1).sitecode\n"
      "let more : Sequence(SiteTO) = sites.sites.SiteTO->append(location.facility)\n"
      "let count : Integer = more->size()\n"
      "let last : String = more->last().name\n"
      "let picked : Sequence(SiteTO) = sites.sites.SiteTO->select(s | s.sitecode <> '500')\n"
      "count",
      "Stavrel::PatientTO", patient);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "chosen"), "1");
  EXPECT_EQ(ResultText(r, "first"), "500");
  EXPECT_EQ(ResultText(r, "count"), "3");
  EXPECT_EQ(ResultText(r, "last"), "Main");
  for (const char* name : {"more", "picked"}) {
    Ref<IOCLAny> v = As<IOCLAny>(r->GetPropertyByName(name));
    EXPECT_TRUE(As<stavrel::TSequence_SiteTO_>(v)) << name;
  }
  // The reply's own sequence is left as it was.
  Ref<IOCLAny> sites = As<IOCLAny>(As<IOCLAny>(patient->GetPropertyByName("sites"))->GetPropertyByName("sites"));
  EXPECT_EQ(Count(As<IOCLAny>(sites->GetPropertyByName("SiteTO"))), 2);

  for (const char* accessor : {"sites.sites.SiteTO.GetItem(1)", "sites.sites.SiteTO.Item", "sites.sites.SiteTO.item"}) {
    EXPECT_FALSE(Compile(std::string("let v : Integer = ") + accessor + "\n1", "Stavrel::PatientTO")) << accessor;
  }
}

// Names the language cannot write: an identifier starts with a letter, so
// the escaped property _string is out of reach, while XXcontextXX is a
// plain name.
TEST_F(StavrelProgram, EscapedPropertyNames) {
  Ref<IOCLAny> source = Ref<IOCLAny>(new stavrel::TDataSourceTO);
  source->SetPropertyByName("XXcontextXX", TOCLString::Create("OR CPRS GUI CHART"));
  Ref<IOCLAny> r = Run("let c : String = XXcontextXX\nc", "Stavrel::DataSourceTO", source);
  ASSERT_TRUE(r);
  EXPECT_EQ(ResultText(r, "c"), "OR CPRS GUI CHART");
  EXPECT_THROW(Compile("let s : Integer = _string->size()\ns", "Stavrel::ArrayOfString"), Exception);
}

// Request wrappers and responses made by name from tuple literals.
TEST_F(StavrelProgram, WrappersAndResponsesByName) {
  Ref<IOCLAny> patient = ReadReply("PatientTO", "patient.xml");
  Ref<IOCLAny> r = Run(
      "let reports : getRadiologyReports = Tuple{fromDate = '20240101', nrpts = 5}\n"
      "let problems : getProblemList = Tuple{type = 'active'}\n"
      "let answer : selectResponse = Tuple{selectResult = pt}\n"
      "let read : String = answer.selectResult.name\n"
      "read",
      "'pt' : Stavrel::PatientTO", patient);
  ASSERT_TRUE(r);
  Ref<stavrel::TgetRadiologyReports> reports = As<stavrel::TgetRadiologyReports>(As<IOCLAny>(r->GetPropertyByName("reports")));
  ASSERT_TRUE(reports);
  ASSERT_TRUE(reports->Getnrpts());
  EXPECT_EQ(reports->Getnrpts()->GetasString(), "5");
  EXPECT_EQ(reports->GetfromDate()->GetasString(), "20240101");
  EXPECT_FALSE(reports->GettoDate());
  Ref<stavrel::TgetProblemList> problems = As<stavrel::TgetProblemList>(As<IOCLAny>(r->GetPropertyByName("problems")));
  ASSERT_TRUE(problems);
  ASSERT_TRUE(problems->Get_type_());
  EXPECT_EQ(problems->Get_type_()->GetasString(), "active");
  Ref<stavrel::TselectResponse> answer = As<stavrel::TselectResponse>(As<IOCLAny>(r->GetPropertyByName("answer")));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetselectResult(), As<stavrel::TPatientTO>(patient));
  EXPECT_EQ(ResultText(r, "read"), "CARTER,PAT");
}

// The runtime's factory makes the records by name but no proxy: the
// proxies' ancestor is the web-service client's unnamed class, which has no
// kind.
TEST_F(StavrelProgram, TheFactoryMakesNoProxy) {
  Ref<TOCLAny> any(new stavrel::TPatientTO);
  EXPECT_TRUE(As<stavrel::TPatientTO>(As<IOCLAny>(any->ClassFactory("Stavrel::PatientTO"))));
  EXPECT_TRUE(As<stavrel::TSequence_SiteTO_>(As<IOCLAny>(any->ClassFactory("Stavrel::Sequence(SiteTO)"))));
  Ref<IRTTIClass> get = StavrelClassNamed("StavrelHttpGet");
  Ref<IRTTIClass> post = StavrelClassNamed("StavrelHttpPost");
  ASSERT_TRUE(get && post);
  EXPECT_EQ(get->GetAncestor(), post->GetAncestor());
  EXPECT_EQ(get->GetAncestor()->GetName(), "");
  for (const char* name : {"StavrelHttpGet", "StavrelHttpPost"}) {
    try {
      any->ClassFactory(std::string("Stavrel::") + name);
      ADD_FAILURE() << name << " made";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.Message(), std::string("Internal error: undefined class kind (") + name + ")");
    }
  }
}

}  // namespace
}  // namespace stavreltest
