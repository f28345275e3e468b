// Rule modules that run others through deep expressions on two threads at
// once: each thread's programs share one nesting budget of their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <string>

#include "framework/core/strutils.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/compiler/zudazyacc.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "platform/tests/tempfolder.h"

namespace {

std::string Nots(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "not ";
  return text;
}

std::string RuleModule(const std::string& logic) {
  return "maintenance:library:knowledge:type:t;;data:;;evoke:;;logic: " + logic + ";;action:;;end:";
}

class NestingThreads : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_files::MakeTempFolder("zudaz_nesting_threads_");
    // 600 levels running a module of 300 fit the budget of 1000; 800 do not.
    SaveStringToFile(folder_ + "/inner.mlm", RuleModule(Nots(300) + "(2 > 1)"));
    SaveStringToFile(folder_ + "/outer.mlm", RuleModule(Nots(600) + "Factory.MLM('inner').Execute()"));
    SaveStringToFile(folder_ + "/deep.mlm", RuleModule(Nots(800) + "Factory.MLM('inner').Execute()"));
    ZudazMLM::SetRuleModuleFolder(folder_);
  }
  void TearDown() override {
    ZudazMLM::SetRuleModuleFolder("");
    std::filesystem::remove_all(folder_);
  }

  // The program's result text, or the error it raised.
  static std::string Run(const std::string& module) {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    Ref<ZudazTypes::IOCLAny> result;
    Ref<Zudaz::IZudaz> environment;
    try {
      parser->RunWithMessage("", "Factory.MLM('" + module + "').Execute()", result, environment);
    } catch (const Exception& e) {
      return "!" + e.Message();
    }
    return result ? result->AsString() : "<none>";
  }

  std::string folder_;
};

TEST_F(NestingThreads, EachThreadHasItsOwnBudget) {
  auto runs = [] {
    std::string answers;
    for (int i = 0; i < 10; ++i) {
      answers += Run("outer") + "|";
      if (ZudazParser::RunningZudazNesting() != 0) answers += "still running|";
    }
    return answers;
  };
  auto first = std::async(std::launch::async, runs);
  auto second = std::async(std::launch::async, runs);
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "True|";
  EXPECT_EQ(first.get(), expected);
  EXPECT_EQ(second.get(), expected);
}

TEST_F(NestingThreads, ADeeperNestedRunIsRefusedAndTheBudgetReturns) {
  auto deep = std::async(std::launch::async, [] {
    const std::string refused = Run("deep");
    return refused + "|" + std::to_string(ZudazParser::RunningZudazNesting()) + "|" + Run("outer");
  });
  const std::string answer = deep.get();
  // The refused run answers undefined; the one after it fires.
  EXPECT_EQ(answer.rfind("<undefined>", 0), 0u) << answer;
  EXPECT_EQ(answer.find("True"), answer.rfind("|") + 1) << answer;
  EXPECT_NE(answer.find("|0|"), std::string::npos) << answer;
}

}  // namespace
