// A ZUDAZ program on a loaded patient record: the plug-in started, the
// sample extract loaded from a folder of its own through the registered
// cache, the program compiled by the compiler in the record's context and
// run on the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/classes.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/plugin.h"
#include "platform/dialogs.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/zudazvm.h"
#include "platform/tests/tempfolder.h"

namespace {

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "undefined(<message>)", "null" for an absent value, else its text.
std::string ResultText(const Ref<IOCLAny>& results, const std::string& name) {
  Ref<IOCLAny> v = As<IOCLAny>(results->GetPropertyByName(name));
  if (!v) return "null";
  if (v->GetunDefined()) return "undefined(" + v->GetExceptionMessage() + ")";
  return v->GetasString();
}

class RecordProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});
    ClearZudazPackageCache();
    InitOCLClassRegistry();
    RegisterVMRPlugin();
    dir_ = testing_files::MakeTempFolder("recordprogram");
    const std::string sample = FileText(NHIN_SAMPLE);
    ASSERT_FALSE(sample.empty());
    std::ofstream(dir_ + "/getNHINdata.8.xml") << sample;
    GetVMRCache()->Setroot_dir(dir_);
  }
  void TearDown() override {
    compilers_.clear();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    UnregisterVMRPlugin();
    ReleaseOCLClassRegistry();
    ClearZudazPackageCache();
    SetDiagnosticHook(saved_);
  }

  Ref<IOCLAny> Load(const std::string& id) {
    return As<IOCLAny>(GetVMRCache()->loadFromFile(Supports<IOCLString>(TOCLString::Create(id))));
  }

  // The results tuple of source run on the record; nothing when it does not
  // compile.
  Ref<IOCLAny> Run(const std::string& source, const Ref<IOCLAny>& record) {
    compilers_.push_back(Ref<TZudazV1_1Parser>(new TZudazV1_1Parser));
    Zudaz_rev2a_norwYaccClass& c = *compilers_.back()->GetCompiler();
    messages_.Clear();
    c.Messages = &messages_;
    c.NoOutputFiles = true;
    c.SearchPath = "/nonexistent";
    const bool parsed = compilers_.back()->ParseString("context KZVMR::SinglePatient\n" + source);
    EXPECT_TRUE(parsed && c.ErrorCount == 0) << messages_.Text();
    if (!parsed || c.ErrorCount > 0) return nullptr;
    Ref<IZudazVM> program = c.CreateVM();
    Ref<IRTTIClass> resultsClass(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
    resultsClass->SetIsTuple(true);
    Ref<IOCLAny> results = NewOCLValue(OCLValueClasses().tuple, resultsClass, true);
    program->Execute(record, results);
    return results;
  }

  std::string dir_;

 private:
  TDiagnosticHook saved_;
  std::vector<Ref<TZudazV1_1Parser>> compilers_;
  TStringList messages_;
};

constexpr char kProgram[] =
    "let allergies : Integer = Allergies->size()\n"
    "let bmi : Real = Vitals.BMI->last().value.oclAsType(PQ).value\n"
    "let conditions : Integer = Conditions->size()\n"
    "let meds : Integer = SubstanceAdministration->size()\n"
    "allergies";

TEST_F(RecordProgram, TheProgramReadsTheAllergiesAndTheLastBodyMassIndex) {
  Ref<IOCLAny> record = Load("8");
  ASSERT_TRUE(record);
  Ref<IOCLAny> results = Run(kProgram, record);
  ASSERT_TRUE(results);
  EXPECT_EQ(ResultText(results, "allergies"), "1");
  EXPECT_EQ(ResultText(results, "conditions"), "2");
  EXPECT_EQ(ResultText(results, "meds"), "1");
  // 190 lb over the square of 70 in
  EXPECT_EQ(ResultText(results, "bmi").substr(0, 5), "27.26") << ResultText(results, "bmi");
  EXPECT_EQ(ResultText(results, "_Result_"), "1");
}

// A program reaches the registered cache through its view: the record
// folder and both loads are the view's members, as the record base's raw
// extract is the loaded record's.
TEST_F(RecordProgram, AProgramSetsTheFolderAndLoadsThroughTheCacheView) {
  GetVMRCache()->Setroot_dir("/nonexistent");
  Ref<IOCLAny> record = Load("8");
  EXPECT_FALSE(record);  // not in that folder, and nothing cached
  GetVMRCache()->Setroot_dir(dir_);
  record = Load("8");
  ASSERT_TRUE(record);
  const std::string program =
      "let cache : Dorvex_Cache::Dorvex_VMRCache = Tuple{root_dir = '" + dir_ + "'}\n"
      "let folder : String = cache.root_dir\n"
      "let loaded : SinglePatient = cache.loadFromFile('8').oclAsType(SinglePatient)\n"
      "let allergies : Integer = loaded.Allergies->size()\n"
      "let name : String = loaded.raw.demographics.patient->first().familyName\n"
      "let found : Boolean = cache.loadFromFile('9').oclIsDefined()\n"
      "name";
  Ref<IOCLAny> results = Run(program, record);
  ASSERT_TRUE(results);
  EXPECT_EQ(ResultText(results, "folder"), dir_);
  EXPECT_EQ(ResultText(results, "allergies"), "1");
  EXPECT_EQ(ResultText(results, "name"), As<kzvmr::TSinglePatient>(record)->Getraw()->Getdemographics()
                                              ->Getpatient()->GetItem(0)->GetfamilyName()->GetasString());
  EXPECT_EQ(ResultText(results, "found"), "false");
  EXPECT_EQ(GetVMRCache()->Getroot_dir(), dir_);
}

// The record base's procedures are operations a program calls in an
// expression: the lock pair takes and leaves the record's own lock, and the
// raw load refuses what is no extract root with the interface-conversion
// error, leaving the raw extract as it was.
TEST_F(RecordProgram, AProgramCallsTheRecordBaseProcedures) {
  Ref<IOCLAny> record = Load("8");
  ASSERT_TRUE(record);
  Ref<IDorvex_VMR> base = As<IDorvex_VMR>(record);
  const Ref<nhin::Iresults> raw = base->Getraw();
  // Another thread that takes and leaves the record's lock.
  const auto another = [&] {
    return std::async(std::launch::async, [&] {
      base->Lock();
      base->Unlock();
    });
  };
  const std::string prefix = "let cache : Dorvex_Cache::Dorvex_VMRCache = Tuple{root_dir = '" + dir_ + "'}\n";
  Ref<IOCLAny> results = Run(prefix +
                                 "let locked : Boolean = Lock().oclIsDefined()\n"
                                 "let again : Boolean = cache.loadFromFile('8').oclIsDefined()\n"
                                 "let unlocked : Boolean = Unlock().oclIsDefined()\n"
                                 "let refused : Any = load_raw('results')\n"
                                 "again",
                             record);
  ASSERT_TRUE(results);
  EXPECT_EQ(ResultText(results, "locked"), "false");  // the undefined value
  EXPECT_EQ(ResultText(results, "again"), "true");
  EXPECT_EQ(ResultText(results, "unlocked"), "false");
  EXPECT_EQ(ResultText(results, "refused"), "undefined(Native method exception: Interface not supported)");
  EXPECT_EQ(base->Getraw(), raw);
  EXPECT_EQ(another().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  // A Lock without its Unlock keeps the lock held past the run.
  results = Run("let locked : Boolean = Lock().oclIsDefined()\nlocked", record);
  ASSERT_TRUE(results);
  std::future<void> blocked = another();
  EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  base->Unlock();
  EXPECT_EQ(blocked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
