// Rule-module wrapper files read one after another by one parser: a file
// that fails to parse leaves nothing behind in the next file's modules.
// The results document of a run read back by an XML reader.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "framework/xml/xmldoc.h"
#include "platform/sysutils.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/runtime/mlmwrapper.h"

namespace {

using namespace ZudazMLMWrapper;

std::string Module(const std::string& title, const std::string& data) {
  return "maintenance: title:" + title + ";; library: knowledge: type:t;; data:" + data +
         ";; evoke:;; logic:;; action:;; end:\n";
}

TEST(WrapperParses, AFailedParseLeavesNothingInTheNextFile) {
  Ref<IArdenWrapperParser> parser = CreateArdenWrapperParser();
  // Cut off inside the data slot: the title slot is complete, the data
  // slot's text is half read.
  const std::string broken = "maintenance: title:broken;; library: knowledge: type:t;; data: let k = 99 $";
  bool raised = false;
  try {
    parser->Parse(broken);
  } catch (const Exception&) {
    raised = true;
  }
  ASSERT_TRUE(raised);
  ASSERT_TRUE(parser->Parse(Module("good", " let k = 1")));
  IMLMList* modules = parser->GetYacc()->Modules.get();
  ASSERT_EQ(modules->Count(), 1);
  TMLM* module = modules->GetItem(0);
  ASSERT_NE(module->Find("KNOWLEDGE:DATA"), nullptr);
  EXPECT_EQ(module->Find("KNOWLEDGE:DATA")->Text, " let k = 1");
  ASSERT_NE(module->Find("MAINTENANCE:TITLE"), nullptr);
  EXPECT_EQ(module->Find("MAINTENANCE:TITLE")->Text, "good");
  // The very module a parser that never failed reads.
  Ref<IArdenWrapperParser> fresh = CreateArdenWrapperParser();
  ASSERT_TRUE(fresh->Parse(Module("good", " let k = 1")));
  EXPECT_EQ(module->AsText(), fresh->GetYacc()->Modules->GetItem(0)->AsText());
  EXPECT_EQ(module->Count(), fresh->GetYacc()->Modules->GetItem(0)->Count());
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The value an XML reader finds in the A element's zudazValue attribute,
// or why it found none.
std::string ReadBack(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "results.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return "<not well-formed>";
  std::string value = "<no A>";
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(n->name)) != "A") continue;
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>("zudazValue"));
    value = v ? reinterpret_cast<const char*>(v) : "<no value>";
    xmlFree(v);
  }
  xmlFreeDoc(doc);
  return value;
}

// The results document of a run holds the program's texts so that an XML
// reader reads them back: single-byte text (a name such as M\xFCller) is
// written as UTF-8, line ends survive, and the JSON listing is UTF-8 too.
TEST(ResultsDocument, TheResultsDocumentReadsBackWhatTheProgramHeld) {
  const struct {
    const char* program;
    const char* utf8;  // what the reader should find
  } cases[] = {
      {"let a = 'M\xFCller' a", "M\xC3\xBCller"},
      {"let a = 'Jos\xE9' a", "Jos\xC3\xA9"},
      {"let a = 'x&nl;y' a", "x\r\ny"},
  };
  for (const auto& c : cases) {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    parser->Parse(c.program);
    Ref<ZudazTypes::IOCLAny> result;
    parser->Execute(result);
    Ref<Zudaz::IZudaz> environment = parser->GetYacc()->GetEnvironment();
    EXPECT_EQ(ReadBack(environment->GetResultsXML()), c.utf8) << c.program;
    EXPECT_TRUE(IsUtf8(environment->GetResultJSONText())) << c.program;
  }
}

// A text may hold any byte (a text report's form feed, an escape through
// HL7's hex escapes); XML 1.0 has no form for most control characters, not
// even a reference. The document stays one an XML reader reads, and the
// framework's own reader gives the text back.
TEST(ResultsDocument, ControlCharactersLeaveTheResultsDocumentReadable) {
  for (const int code : {12, 27, 1, 31, 0x7F}) {
    const std::string program = "let c = " + std::to_string(code) + " let a = 'page' + c.to_chr() a";
    SCOPED_TRACE(program);
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    parser->Parse(program);
    Ref<ZudazTypes::IOCLAny> result;
    parser->Execute(result);
    const std::string text = "page" + std::string(1, static_cast<char>(code));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->AsString(), text);
    const std::string xml = parser->GetYacc()->GetEnvironment()->GetResultsXML();
    EXPECT_NE(ReadBack(xml), "<not well-formed>") << xml;
    TXMLDoc doc;
    doc.LoadFromString(xml);
    const TXMLNode* a = doc.Root() ? doc.Root()->FindChild("A") : nullptr;
    ASSERT_TRUE(a) << xml;
    EXPECT_EQ(a->GetAttribute("zudazValue"), text);
  }
}

}  // namespace
