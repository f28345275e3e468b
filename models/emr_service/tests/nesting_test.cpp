// A reply whose records nest without end (a tagged text's taggedResults
// holding tagged texts, 100,000 levels, 4 MB) is refused as the GET proxy
// reads it, naming the limit, and the program that asked survives it. Run
// in a child process, since a stack overflow ends the whole program.
#include <cstdlib>
#include <string>

#include "fixture.h"
#include "framework/xml/xmltext.h"
#include "platform/streams.h"
#include "zudaz/symbols/element.h"

namespace {

class ReplyNesting : public StavrelRegistered {};

std::string Nested(int levels) {
  std::string s = "<TaggedTextArray><results>";
  for (int i = 0; i < levels; ++i) s += "<TaggedText><tag>t</tag><taggedResults>";
  for (int i = 0; i < levels; ++i) s += "</taggedResults></TaggedText>";
  return s + "</results></TaggedTextArray>";
}

// Reads the reply as the GET proxy does and lets the value go: 0 when it
// was refused with the nesting error, 1 when it was read, 2 for another error.
int ReadAndRelease(const Ref<IRTTIClass>& cls, const std::string& reply) {
  try {
    TStringStream in(reply);
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    Ref<IOCLAny> value = TOCLAny::CreateFromXML(cls, reader);
    value = nullptr;
    return 1;
  } catch (const Exception& e) {
    return e.Message() == "XML value nests deeper than " + std::to_string(kMaxModelNesting) + " levels" ? 0 : 2;
  }
}

TEST_F(ReplyNesting, ADeeplyNestedReplyIsRefusedWithoutACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string reply = Nested(100000);
  EXPECT_EXIT(std::exit(ReadAndRelease(Class("TaggedTextArray"), reply)), ::testing::ExitedWithCode(0), "");
  // A reply of ordinary depth still reads.
  EXPECT_EQ(ReadAndRelease(Class("TaggedTextArray"), Nested(20)), 1);
}

}  // namespace
