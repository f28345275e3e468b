// "MLM" values: rule-module files in a rule folder of their own, run as
// programs; the names they refuse; how far runs nest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/strutils.h"
#include "platform/interface.h"
#include "platform/streams.h"
#include "platform/sysutils.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "platform/tests/tempfolder.h"

namespace {

using namespace ZudazMLM;

// Gives each test a fresh folder of its own and points the rule-module folder setting at it. The
// setting belongs to the whole process, so a test that left it set would change where later tests
// look for their files.
class MLMTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_files::MakeTempFolder("zudaz_mlm_");
    SetRuleModuleFolder(folder_);
  }
  void TearDown() override {
    SetRuleModuleFolder("");
    std::filesystem::remove_all(folder_);
  }
  // The name is a file name with its extension here, while Named takes it without, because the
  // engine adds ".mlm" itself.
  void Write(const std::string& name, const std::string& text) { SaveStringToFile(folder_ + "/" + name, text); }
  // Builds one complete module text. The slot texts go in right after their colon, so a caller
  // that wants a space there passes it. Two results joined together make a file with two modules.
  static std::string Module(const std::string& data, const std::string& logic, const std::string& action) {
    return "maintenance:\r\n title: t;;\r\nlibrary:\r\nknowledge:\r\n type: data_driven;;\r\n data:" + data +
           ";;\r\n evoke:;;\r\n logic:" + logic + ";;\r\n action:" + action + ";;\r\nend:\r\n";
  }
  // Only stores the name: the file is looked up when the value runs, so a test may name a file
  // that is absent or refused and see the error from Execute.
  static Ref<IOCLMLM> Named(const std::string& name) {
    Ref<Zudaz::IZudaz> environment(new Zudaz::TZudazEnvironment);
    Ref<IOCLMLM> mlm = As<IOCLMLM>(environment->CreateObject("MLM"));
    mlm->SetMLMName(ZudazDatatypes::TOCLString::CreateWithText(name));
    return mlm;
  }

  std::string folder_;
};

TEST_F(MLMTest, IsAValueOfTypeMLMNamedByItsFile) {
  Zudaz::RegisterZudazTypes();
  Ref<IOCLMLM> mlm = Named("k_check");
  EXPECT_EQ(mlm->AsString(), "k_check");
  EXPECT_EQ(mlm->GetTypeName(), "MLM");
  EXPECT_EQ(mlm->GetZudazType()->GetName(), "Any");
}

// Each row overwrites the same file and runs a new value.
TEST_F(MLMTest, RunsTheFirstModuleOfItsFile) {
  const struct {
    std::string file;
    bool result;
  } rows[] = {
      {Module(" /* k */", " 3 > 1", ""), true},
      {Module("", " 3 > 5", ""), false},
      // Two modules: only the first in the list runs.
      {Module("", " 3 > 1", "") + Module("", " false", ""), true},
  };
  for (const auto& row : rows) {
    Write("check.mlm", row.file);
    Ref<IOCLMLM> mlm = Named("check");
    Ref<ZudazTypes::IOCLBoolean> result;
    mlm->Execute(result);
    ASSERT_TRUE(result) << row.file;
    EXPECT_EQ(result->ToBoolean(), row.result) << row.file;
    std::string code;
    mlm->GetCode(code);
    // With start position 0, rfind can match only at the beginning, so this checks that the source
    // built from the module opens with the data slot's marker.
    EXPECT_EQ(code.rfind("/*DATA-SLOT*/\r\n", 0), 0u) << code;
  }
}

TEST_F(MLMTest, AStringResultIsOnlyForExecuteAsAny) {
  Write("text.mlm", Module("", " 'high'", ""));
  Ref<IOCLMLM> mlm = Named("text");
  Ref<ZudazTypes::IOCLAny> any;
  mlm->ExecuteAsAny(nullptr, any);
  ASSERT_TRUE(any);
  EXPECT_EQ(any->AsString(), "high");
  Ref<ZudazTypes::IOCLBoolean> result;
  // The program runs to its end here too; the error comes from turning its text result into a
  // Boolean. The "x" is ignored by this overload.
  EXPECT_THROW(mlm->Execute(ZudazDatatypes::TOCLString::CreateWithText("x"), result), EIntfCastError);
}

// The file x.mlm exists so that a name cut off at its NUL would find it and run, which would make
// the test fail. The length 3 keeps the NUL and the "y" in the string.
TEST_F(MLMTest, RefusesNamesThatAreNoPlainFileName) {
  Write("x.mlm", Module("", " true", ""));
  for (const std::string& name : std::vector<std::string>{"../x", "/x", "a/b", "a\\b", std::string("x\0y", 3), "..",
                                                         ""}) {
    Ref<IOCLMLM> mlm = Named(name);
    Ref<ZudazTypes::IOCLBoolean> result;
    EXPECT_THROW(mlm->Execute(result), ZudazTypes::EZudazException) << name;
  }
  // A value whose name was never set holds a null name, which is refused before a file name is
  // built.
  Ref<Zudaz::IZudaz> environment(new Zudaz::TZudazEnvironment);
  Ref<IOCLMLM> unnamed = As<IOCLMLM>(environment->CreateObject("MLM"));
  Ref<ZudazTypes::IOCLBoolean> result;
  EXPECT_THROW(unnamed->Execute(result), ZudazTypes::EZudazException);
}

TEST_F(MLMTest, AMissingOrBrokenFileRaisesNamingIt) {
  Ref<ZudazTypes::IOCLBoolean> result;
  try {
    Named("absent")->Execute(result);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("absent.mlm"), std::string::npos) << e.Message();
  }
  Write("broken.mlm", "maintenance: library: end:");
  EXPECT_THROW(Named("broken")->Execute(result), Exception);
}

// Expects no run to be open on this thread at the start. The counters sit behind pointers because
// they cannot be copied or moved into a vector.
TEST(MLMNesting, StopsAtTheLimit) {
  std::vector<std::unique_ptr<TZudazRunNesting>> runs;
  for (int32_t i = 0; i < kMaxZudazRunNesting; ++i) runs.push_back(std::make_unique<TZudazRunNesting>());
  EXPECT_EQ(TZudazRunNesting::Depth(), kMaxZudazRunNesting);
  try {
    TZudazRunNesting one_more;
    FAIL() << "no error";
  } catch (const ZudazTypes::EZudazException& e) {
    EXPECT_NE(e.Message().find("64"), std::string::npos) << e.Message();
  }
  // The refused 65th counter must not have been counted: if it had, the depth would be 1 instead
  // of 0 after the 64 are released.
  runs.clear();
  EXPECT_EQ(TZudazRunNesting::Depth(), 0);
}

}  // namespace
