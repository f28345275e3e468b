// A syntax error's expected tokens on the framework's status line, and the
// parse-error events of a syntax and of a semantic error.
#include <gtest/gtest.h>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "zudaz_engine/compiler/zudazparser.h"

using namespace ZudazParser;

namespace {

// Keeps each StatusText call as "tag:text" in order of arrival; the other two callbacks do
// nothing, so only text lines can fail the comparison.
class TStatusLog : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t tag) override { texts.push_back(std::to_string(tag) + ":" + text); }
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  std::vector<std::string> texts;
};

}  // namespace

TEST(ZudazParserStatus, ASyntaxErrorListsTheValidTokens) {
  auto* log = new TStatusLog;
  // The reference held here keeps the object alive while the test reads it through the plain
  // pointer log.
  Ref<IStatusListener> listener(log);
  GetFramework()->GetStatusManager()->AddListener(listener);
  Ref<IZudazParser> parser = CreateZudazParser();
  int events = 0;
  parser->SetOnParseError([&](const std::string&, int32_t, int32_t, int32_t) { ++events; });
  std::string message;
  try {
    // A second let opens a new statement and needs a name, so the parse stops at 2 with ID as the
    // one valid token.
    parser->Parse("let a = 1 let 2");
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, "ZYacc0105e: SyncErr failed, no valid token");
  EXPECT_EQ(events, 1);
  EXPECT_EQ(log->texts, (std::vector<std::string>{"25:Valid tokens are:", "25: ", "25:ID"}));

  // A semantic error reports nothing there.
  log->texts.clear();
  events = 0;
  // "not 1" is well formed for the grammar, so this error comes from the actions.
  EXPECT_THROW(parser->Parse("not 1"), EZudazError);
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(log->texts.empty());
  // EXPECT macros carry on after a failure, so the listener is removed even when a check above
  // fails.
  GetFramework()->GetStatusManager()->RemoveListener(listener);
}
