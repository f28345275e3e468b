// One rule module run over an HL7 result message from end to end: the
// ".mlm" file read and put together into a ZUDAZ program, compiled and run
// over the message's observations and patient, its results listed; the
// same module run by name from a program, and a module that runs itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "framework/core/strutils.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/runtime/mlmwrapper.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "platform/tests/tempfolder.h"

namespace {

std::string Text(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// An ORU^R01 with one potassium result (none when empty) among others.
std::string Result(const std::string& potassium) {
  std::string text = Text({"MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1",
                           "PID|1||123^^^LAB||Smith^Ann||19600101|F", "OBR|1||F1|24326-1^Electrolytes^LN|||20240102",
                           "OBX|1|NM|2951-2^Sodium^LN||140|mmol/L|||||F"});
  if (!potassium.empty()) text += "OBX|2|NM|2823-3^Potassium^LN||" + potassium + "|mmol/L|||||F\r";
  return text + "OBX|3|NM|2075-0^Chloride^LN||101|mmol/L|||||F\r";
}

std::string Module(const std::string& name, const std::string& data, const std::string& logic) {
  return "maintenance:\r\n title: Potassium above range;;\r\n filename: " + name +
         ";;\r\n version: 1;;\r\nlibrary:\r\n purpose: tests;;\r\nknowledge:\r\n type: data_driven;;\r\n data:" +
         data + ";;\r\n evoke:;;\r\n logic:" + logic + ";;\r\n action:;;\r\nend:\r\n";
}

const char* kData =
    " let k = Observation->select(o | o.code.code = '2823-3')\r\n let name = Patient.familyname";
const char* kLogic = " k->exists(o | o.value > Factory.PhysicalQuantity('5.0 mmol/L'))";

class EndToEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() { Zudaz::RegisterZudazTypes(); }
  void SetUp() override {
    folder_ = testing_files::MakeTempFolder("zudaz_rules_");
    ZudazMLM::SetRuleModuleFolder(folder_);
    SaveStringToFile(folder_ + "/k_high.mlm", Module("k_high", kData, kLogic));
  }
  void TearDown() override {
    ZudazMLM::SetRuleModuleFolder("");
    std::filesystem::remove_all(folder_);
  }
  // The program of the file's module.
  std::string Program(const std::string& file) {
    Ref<ZudazMLMWrapper::IArdenWrapperParser> wrapper = ZudazMLMWrapper::CreateArdenWrapperParser();
    wrapper->Parse(LoadFileToString(folder_ + "/" + file));
    std::string program;
    ZudazMLMWrapper::BuildZudazSource(*wrapper->GetYacc()->Modules->GetItem(0), program);
    return program;
  }
  std::string folder_;
};

TEST_F(EndToEnd, TheRuleConcludesOverTheMessage) {
  const std::string program = Program("k_high.mlm");
  const struct {
    const char* potassium;
    const char* result;
  } rows[] = {{"5.9", "True"}, {"4.1", "False"}, {"", "False"}};
  for (const auto& row : rows) {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    Ref<ZudazTypes::IOCLAny> result;
    Ref<Zudaz::IZudaz> environment;
    parser->RunWithMessage(Result(row.potassium), program, result, environment);
    ASSERT_TRUE(result) << row.potassium;
    EXPECT_EQ(result->AsString(), row.result) << row.potassium;
    ASSERT_TRUE(environment);
    const std::string xml = environment->GetResultsXML();
    EXPECT_NE(xml.find("ZudazResults"), std::string::npos);
    EXPECT_NE(xml.find("_Result_"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Smith"), std::string::npos) << xml;  // the let of the patient's name
  }
}

TEST_F(EndToEnd, ByNameTheModuleRunsOverTheDefaultEmptyModel) {
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  Ref<ZudazTypes::IOCLAny> result;
  Ref<Zudaz::IZudaz> environment;
  parser->RunWithMessage(Result("5.9"), "Factory.MLM('k_high').Execute()", result, environment);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->AsString(), "False");
}

TEST_F(EndToEnd, AModuleRunningItselfStopsAtTheNestingLimit) {
  SaveStringToFile(folder_ + "/again.mlm", Module("again", "", " Factory.MLM('again').Execute()"));
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  Ref<ZudazTypes::IOCLAny> result;
  Ref<Zudaz::IZudaz> environment;
  parser->RunWithMessage(Result("5.9"), "Factory.MLM('again').Execute()", result, environment);
  // The innermost run stops at the nesting limit; each level above it gets
  // an undefined value where its Execute needs a Boolean, and says so.
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->IsUndefined());
  EXPECT_NE(result->AsString().find("EIntfCastError"), std::string::npos) << result->AsString();
}

}  // namespace
