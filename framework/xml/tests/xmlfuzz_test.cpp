// Mutated documents against both readers: every input either reads or
// raises the reader's own exception, never crashes (run under the sanitizer
// build to catch memory faults), and a refused XML-lite text leaves the
// document as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "framework/core/tests/textmutator.h"
#include "framework/xml/xmldoc.h"
#include "framework/xml/xmltext.h"
#include "platform/streams.h"

namespace {

const std::string kSeed =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding='UTF-8'?>\n<!DOCTYPE model SYSTEM \"m.dtd\">\n<!--head-->\n"
    "<p:model xmlns:p=\"urn:m\" name=\"a&amp;b\" n='1'>\n  <class id=\"c1\">text &lt;x&gt; &#233; \xC3\xA9</class>\n"
    "  <empty/><!-- inner - comment --><?pi k=\"v\"?>\n  <bin>YWJj\nZGVm</bin><p:n>42</p:n>\n</p:model>\n<!--tail-->";

// Pieces that steer mutations into the interesting corners of both grammars.
const std::string_view kPieces[] = {"<", ">", "</", "/>", "<!--", "-->", "<?", "?>", "<![CDATA[", "]]>", "&", "&#",
                               "&amp;", ";", "\"", "'", "=", ":", "\xEF\xBB\xBF", "\xC3", "\xFF", "\n", "\r",
                               "<!DOCTYPE", "<a>", "</a>", std::string_view("\0", 1)};

std::string Mutate(const std::string& text, std::mt19937& rng) { return testing_text::Mutate(text, rng, kPieces); }

// Every accessor of every node read, as a caller would use them.
void Touch(const TXMLNode& node) {
  auto guarded = [](auto&& call) {
    try {
      call();
    } catch (const Exception&) {
    }
  };
  guarded([&] { node.GetText(); });
  guarded([&] { node.GetWideText(); });
  guarded([&] { node.GetBinary(); });
  guarded([&] { node.GetAsInteger(); });
  guarded([&] { node.GetAsFloat(); });
  guarded([&] { node.GetAsDateTime(); });
  for (int32_t i = 0; i < node.Attributes().Count(); ++i) node.Attributes().GetItem(i)->GetValue();
  for (int32_t i = 0; i < node.Children().Count(); ++i) Touch(*node.Children().GetItem(i));
}

TEST(XMLFuzz, XMLLiteReaderRaisesOrSucceeds) {
  TXMLDoc seedDoc;
  seedDoc.LoadFromString(kSeed);  // the seed itself is valid
  std::mt19937 rng(20240501);
  TXMLDoc doc;
  doc.LoadFromString(kSeed);  // so that there is a root to write from the start
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = Mutate(kSeed, rng);
    const std::string before = doc.AsXML();
    const TXMLNode* root = doc.Root();
    try {
      doc.LoadFromString(text);
      Touch(*doc.GetRoot());
      doc.AsXML();
    } catch (const Exception& e) {
      ++refused;
      ASSERT_EQ(e.Message().rfind("XML error at line: ", 0), 0u) << e.Message();
      ASSERT_EQ(doc.Root(), root);
      ASSERT_EQ(doc.AsXML(), before) << text;
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_LT(refused, 3000);
}

TEST(XMLFuzz, StreamingReaderRaisesOrSucceeds) {
  std::mt19937 rng(20240502);
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    TStringStream in(Mutate(kSeed, rng));
    Ref<IXMLTextReader> r = new TXMLTextReader(in);
    try {
      while (r->Read() == 1) {
        r->Name();
        r->Value();
        r->Path();
        r->Depth();
        if (r->NodeType() == 1)
          while (r->MoveToNextAttribute() == 1) r->Value();
      }
    } catch (const EXMLTextReader& e) {
      ++refused;
      ASSERT_EQ(e.Message().rfind("parse error on ", 0), 0u) << e.Message();
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_LT(refused, 3000);
}

}  // namespace
