// ZUDAZ programs on the record service's classes: a patient read from a
// reply as the context object, properties by name through inheritance,
// nested arrays, kinds, typed sequences with the Sequence operations.
#include "program_fixture.h"

namespace stavreltest {
namespace {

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

}  // namespace
}  // namespace stavreltest
