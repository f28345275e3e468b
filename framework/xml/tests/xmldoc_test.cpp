#include "framework/xml/xmldoc.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sysutils.h"

namespace {

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(XMLDoc, NewDocumentWritesDeclarationAndEmptyRoot) {
  TXMLDoc doc;
  EXPECT_EQ(doc.Root(), nullptr);
  // An empty root name would be written "< />", which no reader takes.
  EXPECT_EQ(ErrorOf([&] { doc.AsXML(); }), "Invalid XML element name ()");
  EXPECT_EQ(doc.Root(), nullptr);  // writing does not change the document
  EXPECT_EQ(doc.IndentSize, 2);
  EXPECT_TRUE(doc.FormatOutput());
  EXPECT_FALSE(doc.UTF8);

  TXMLDoc named("a");
  named.GetRoot()->SetText("x");
  EXPECT_EQ(named.AsXML(), "<?xml version=\"1.0\"?>\n<a>x</a>");
  named.Clear();
  EXPECT_EQ(named.Root(), nullptr);
  EXPECT_EQ(named.GetRoot()->Name(), "");
}

TEST(XMLDoc, ElementsWrittenWithAndWithoutContent) {
  struct Case {
    std::function<void(TXMLNode&)> build;
    std::string xml;
  };
  const Case cases[] = {
      {[](TXMLNode&) {}, "<a />"},
      {[](TXMLNode& a) { a.SetText("x"); }, "<a>x</a>"},
      {[](TXMLNode& a) { a.SetText(""); }, "<a />"},  // an empty text child is no content
      {[](TXMLNode& a) { a.AddChild("b"); }, "<a><b /></a>"},
      {[](TXMLNode& a) { a.AddAttribute("k", "1\"2"); a.AddIntAttribute("n", -5); }, "<a k=\"1&quot;2\" n=\"-5\" />"},
      {[](TXMLNode& a) { a.Children().Add(std::make_unique<TXMLCommentNode>("c")); }, "<a><!--c--></a>"},
      {[](TXMLNode& a) { a.Children().Add(std::make_unique<TXMLCommentNode>("")); }, "<a />"},
      {[](TXMLNode& a) {
         a.SetText("t1");
         a.AddChild("b")->SetText("y");
         a.Children().Add(std::make_unique<TXMLTextNode>("t2"));
       },
       "<a>t1<b>y</b>t2</a>"},
  };
  for (const auto& c : cases) {
    TXMLNode a("a");
    c.build(a);
    EXPECT_EQ(a.AsXML(), c.xml);
  }
}

TEST(XMLDoc, TextIsStoredEncoded) {
  TXMLNode a("a");
  a.SetText("a&b<c>");
  EXPECT_EQ(a.GetRawText(), "a&amp;b&lt;c&gt;");
  EXPECT_EQ(a.GetText(), "a&b<c>");
  a.SetText("\x01");
  EXPECT_EQ(a.GetRawText(), "&#1;");
  EXPECT_EQ(a.GetText(), "\x01");
  a.SetRawText("&#65;&#x41;&foo;");
  EXPECT_EQ(a.GetText(), "AA&foo;");
  a.SetWideText(u"\u00E9\u20AC<");
  EXPECT_EQ(a.GetRawText(), "\xE9?&lt;");
  EXPECT_EQ(a.GetWideText(), u"\u00E9?<");
  EXPECT_EQ(a.Children().Count(), 1);  // every setter reuses the one text child
}

TEST(XMLDoc, OnlyTheLastTextChildCounts) {
  TXMLNode a("a", "first");
  a.AddChild("b")->SetText("inner");
  a.Children().Add(std::make_unique<TXMLTextNode>("last"));
  a.Children().Add(std::make_unique<TXMLCommentNode>("comment"));
  EXPECT_EQ(a.GetText(), "last");
  EXPECT_EQ(a.ElementCount(), 1);
  a.SetText("new");
  EXPECT_EQ(a.Children().GetItem(2)->GetRawText(), "new");
  EXPECT_EQ(a.Children().GetItem(0)->GetRawText(), "first");
}

TEST(XMLDoc, TypedGetters) {
  struct Case {
    std::string text;
    bool boolean;
  };
  const Case booleans[] = {{"yes", true}, {"True", true}, {"1", true}, {"j", true}, {"no", false},
                           {"", false},   {"false", false}, {" true", false}};
  for (const auto& c : booleans) {
    TXMLNode a("a");
    a.SetText(c.text);
    EXPECT_EQ(a.GetAsBoolean(), c.boolean) << c.text;
  }

  TXMLNode a("a", "42");
  EXPECT_EQ(a.GetAsInteger(), 42);
  EXPECT_EQ(a.GetAsInt64(), 42);
  a.SetRawText("-9000000000");
  EXPECT_EQ(a.GetAsInt64(), -9000000000LL);
  EXPECT_EQ(ErrorOf([&] { a.GetAsInteger(); }), "'-9000000000' is not a valid integer value");
  a.SetRawText("4x");
  EXPECT_EQ(ErrorOf([&] { a.GetAsInt64(); }), "'4x' is not a valid integer value");
  a.SetRawText("2011-03-01T10:00:00");  // no zone: taken as offset 0
  EXPECT_DOUBLE_EQ(a.GetAsDateTime(), EncodeDate(2011, 3, 1) + EncodeTime(10, 0, 0, 0));
  a.SetRawText("2011-03-01T10:00:00+02:00");
  EXPECT_DOUBLE_EQ(a.GetAsDateTime(), EncodeDate(2011, 3, 1) + EncodeTime(8, 0, 0, 0));
  a.SetRawText("2011-3-01");
  EXPECT_EQ(ErrorOf([&] { a.GetAsDateTime(); }), "XML DateTime conversion error (2011-3-01)");
}

TEST(XMLDoc, TypedGettersWithoutValue) {
  TXMLNode empty("a");
  TXMLCommentNode comment("1");
  for (auto get : std::initializer_list<std::function<void(const TXMLNode&)>>{
           [](const TXMLNode& n) { n.GetAsBoolean(); }, [](const TXMLNode& n) { n.GetAsInteger(); },
           [](const TXMLNode& n) { n.GetAsInt64(); }, [](const TXMLNode& n) { n.GetAsFloat(); },
           [](const TXMLNode& n) { n.GetAsDateTime(); }}) {
    EXPECT_EQ(ErrorOf([&] { get(empty); }), "No value present");
    EXPECT_EQ(ErrorOf([&] { get(comment); }), "Not Supported");
  }
  EXPECT_EQ(empty.GetText(), "");
  EXPECT_EQ(empty.GetBinary(), "");
  EXPECT_EQ(comment.GetText(), "1");
  EXPECT_EQ(comment.Name(), "#comment");
  EXPECT_EQ(empty.Children().Count(), 0);  // getters add nothing
}

class XMLFloat : public ::testing::Test {
 protected:
  void TearDown() override { FormatSettings().DecimalSeparator = saved_; }
  char saved_ = FormatSettings().DecimalSeparator;
};

TEST_F(XMLFloat, UsesTheProcessDecimalSeparator) {
  struct Case {
    double value;
    std::string text;
  };
  const Case cases[] = {{0, "0"},          {1.5, "1.5"},      {-2, "-2"},
                        {0.1, "0.1"},      {1.0 / 3, "0.333333333333333"},
                        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {123456789012345, "123456789012345"},
                        {1e15, "1E15"},    {-1.25e20, "-1.25E20"}, {2.5e-7, "2.5E-7"}};
  TXMLNode a("a");
  for (const auto& c : cases) {
    a.SetAsFloat(c.value);
    EXPECT_EQ(a.GetRawText(), c.text);
    EXPECT_DOUBLE_EQ(a.GetAsFloat(), std::stod(c.text));
  }
  FormatSettings().DecimalSeparator = ',';
  a.SetAsFloat(1.5);
  EXPECT_EQ(a.GetRawText(), "1,5");
  EXPECT_DOUBLE_EQ(a.GetAsFloat(), 1.5);
  a.SetRawText("1.5");
  EXPECT_EQ(ErrorOf([&] { a.GetAsFloat(); }), "'1.5' is not a valid floating point value");
  FormatSettings().DecimalSeparator = '.';
  for (const char* bad : {"", "abc", "1.2.3", "1e", ".", "- 1"}) {
    a.SetRawText(bad);
    EXPECT_EQ(ErrorOf([&] { a.GetAsFloat(); }), std::string("'") + bad + "' is not a valid floating point value");
  }
  a.SetRawText(" -1.5E+2 ");
  EXPECT_DOUBLE_EQ(a.GetAsFloat(), -150);
}

TEST(XMLDoc, TypedSetters) {
  TXMLNode a("a");
  a.SetAsBoolean(true);
  EXPECT_EQ(a.GetRawText(), "true");
  a.SetAsBoolean(false);
  EXPECT_EQ(a.GetRawText(), "false");
  a.SetAsInteger(-7);
  EXPECT_EQ(a.GetRawText(), "-7");
  a.SetAsInt64(1LL << 40);
  EXPECT_EQ(a.GetRawText(), "1099511627776");
  a.SetAsDateTime(EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7));
  EXPECT_EQ(a.GetRawText(), "2011-03-01T13:05:09.007Z");
  EXPECT_DOUBLE_EQ(a.GetAsDateTime(), EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7));
}

TEST(XMLDoc, Binary) {
  TXMLNode a("a");
  a.SetBinary("abc");
  EXPECT_EQ(a.GetRawText(), "YWJj");
  a.SetRawText("YW\r\nJj\t");
  EXPECT_EQ(a.GetBinary(), "abc");
  a.SetRawText("YWJ");
  EXPECT_EQ(ErrorOf([&] { a.GetBinary(); }), "bad base64 length");
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  a.SetBinary(bytes);
  EXPECT_EQ(a.GetBinary(), bytes);
}

TEST(XMLDoc, ChildrenAndAttributes) {
  TXMLNode a("a");
  TXMLNode* b1 = a.AddChild("b");
  b1->AddAttribute("id", "x&y");
  TXMLNode* b2 = a.AddChild("b");
  b2->AddAttribute("id", "2");
  a.Children().Add(std::make_unique<TXMLTextNode>("t"));
  TXMLNode* c = a.ForceChild("c");
  EXPECT_EQ(a.ForceChild("c"), c);
  EXPECT_EQ(a.FindChild("b"), b1);
  EXPECT_EQ(a.FindChild("B"), nullptr);
  EXPECT_EQ(a.FindChildByAttribute("b", "id", "2"), b2);
  EXPECT_EQ(a.FindChildByAttribute("b", "id", "x&y"), b1);
  EXPECT_EQ(a.FindChildByAttribute("c", "id", "2"), nullptr);
  EXPECT_EQ(b1->Attributes().Find("id")->Value(), "x&amp;y");
  EXPECT_EQ(b1->GetAttribute("id"), "x&y");
  EXPECT_EQ(b1->GetAttribute("none"), "");
  EXPECT_TRUE(b1->HasAttribute("id"));

  b1->AddAttribute("id", "again");  // duplicates are not prevented
  EXPECT_EQ(b1->AttributeCount(), 2);
  b1->Attributes().SetValue("id", "<");
  b1->Attributes().SetValue("new", "'");
  EXPECT_EQ(b1->AsXML(), "<b id=\"&lt;\" id=\"again\" new=\"&apos;\" />");

  EXPECT_EQ(a.Children().Count(), 4);
  EXPECT_EQ(a.ElementCount(), 3);
  EXPECT_EQ(a.Children().GetElement(2), c);
  EXPECT_EQ(a.RemoveChild(b2), 1);
  EXPECT_EQ(a.ElementCount(), 2);
  EXPECT_EQ(a.Children().GetElement(1), c);
  TXMLNode stranger("s");
  EXPECT_EQ(a.RemoveChild(&stranger), -1);
  EXPECT_EQ(a.Children().Count(), 3);
  EXPECT_EQ(ErrorOf([&] { a.Children().GetElement(2); }), "List index out of bounds (2)");
}

TEST(XMLDoc, Utf8DocumentConvertsOnAccess) {
  TXMLDoc doc("a");
  doc.UTF8 = true;
  TXMLNode* root = doc.GetRoot();
  root->SetText("\xE9");
  EXPECT_EQ(root->GetRawText(), "\xC3\xA9");
  EXPECT_EQ(root->GetText(), "\xE9");
  EXPECT_EQ(root->GetWideText(), u"\u00E9");
  root->SetRawText("&#233;t\xC3\xA9");
  EXPECT_EQ(root->GetText(), "\xE9t\xE9");
  root->SetRawText("\xFF");
  EXPECT_EQ(ErrorOf([&] { root->GetWideText(); }), "UTF decode failed : bad encoding");

  TXMLNode* child = root->AddChild("b");  // new nodes belong to the element's document
  child->SetText("\xFC");
  child->AddAttribute("k", "\xE9&");
  EXPECT_EQ(child->GetRawText(), "\xC3\xBC");
  EXPECT_EQ(child->Attributes().GetItem(0)->Value(), "\xC3\xA9&amp;");
  EXPECT_EQ(child->GetAttribute("k"), "\xE9&");
  child->Attributes().SetValue("n", "\xE9<");  // a new attribute: encoded as AddAttribute does
  child->Attributes().SetValue("k", "\xFC");   // an existing one
  EXPECT_EQ(child->Attributes().Find("n")->Value(), "\xC3\xA9&lt;");
  EXPECT_EQ(child->Attributes().Find("n")->Document(), &doc);
  EXPECT_EQ(child->GetAttribute("n"), "\xE9<");
  EXPECT_EQ(child->Attributes().GetItem(0)->Value(), "\xC3\xBC");
  child->SetWideText(u"\U0001F600\u00E9");
  EXPECT_EQ(child->GetRawText(), "\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(child->GetWideText(), u"\U0001F600\u00E9");
  TXMLNode loose("c");  // of no document: single-byte as it is
  loose.Attributes().SetValue("n", "\xE9");
  EXPECT_EQ(loose.Attributes().Find("n")->Value(), "\xE9");
  // The byte-order mark keeps the document UTF-8 when it is read again.
  EXPECT_EQ(doc.AsXML().substr(0, 9), "\xEF\xBB\xBF<?xml ");
}

bool LibXml2Reads(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

// python3's own XML reader (expat), run on the document written to a file.
bool PythonReads(const std::string& xml) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("xmldoc_controls_" + std::to_string(::getpid()) + ".xml");
  struct TRemove {
    std::filesystem::path path;
    ~TRemove() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } remove{file};
  std::ofstream(file, std::ios::binary) << xml;
  const std::string command =
      "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' '" + file.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Texts may hold any byte (a report's form feed, an escape through HL7's hex
// escapes); a UTF-8 document holding them stays one other readers read,
// and reads back with the texts it held. XML 1.0 has no form for most
// control characters, not even a reference.
TEST(XMLDoc, ControlCharactersLeaveAUtf8DocumentReadable) {
  for (int code = 0; code < 32; ++code) {
    const std::string text = "page" + std::string(1, static_cast<char>(code)) + "\xE9 end";
    SCOPED_TRACE(code);
    TXMLDoc doc("results");
    doc.UTF8 = true;
    TXMLNode* node = doc.GetRoot()->AddChild("value");
    node->AddAttribute("text", text);
    node->SetText(text);
    const std::string xml = doc.AsXML();
    EXPECT_TRUE(LibXml2Reads(xml)) << xml;
    TXMLDoc again;
    again.LoadFromString(xml);
    ASSERT_TRUE(again.Root() && again.Root()->FindChild("value"));
    EXPECT_EQ(again.Root()->FindChild("value")->GetAttribute("text"), text);
    // A carriage return in element text is a line end, which XML readers
    // normalise (attributes carry it as a reference).
    if (code != 13) {
      EXPECT_EQ(again.Root()->FindChild("value")->GetText(), text);
    }
  }
  // One document with all of them, for python3's reader.
  std::string every;
  for (int code = 0; code < 32; ++code) every += static_cast<char>(code);
  TXMLDoc doc("results");
  doc.UTF8 = true;
  doc.GetRoot()->AddAttribute("text", every);
  doc.GetRoot()->SetText(every);
  EXPECT_TRUE(PythonReads(doc.AsXML())) << doc.AsXML();
  // Control characters written as references by other writers still read.
  TXMLDoc other;
  other.LoadFromString("<a k=\"x&#27;\">y&#1;</a>");
  EXPECT_EQ(other.Root()->GetAttribute("k"), "x\x1B");
  EXPECT_EQ(other.Root()->GetText(), "y\x01");
}

// A UTF-8 document of another program may hold the private-use characters
// U+E000 to U+E01F that this model's own documents carry control characters
// in: read, they stay what they are, raw or as references.
TEST(XMLDoc, PrivateUseCharactersOfAnotherProgramsDocumentReadAsThemselves) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<r a=\"x\xEE\x80\x80y\" b=\"x&#xE00A;y\">p\xEE\x80\x9Bq</r>";
  TXMLDoc doc;
  doc.LoadFromString(xml);
  ASSERT_TRUE(doc.Root());
  EXPECT_FALSE(doc.CarriesControls());
  EXPECT_EQ(doc.Root()->GetWideText(), u"p\uE01Bq");
  // Single-byte text has no form for them: never a control character.
  for (const std::string& text : {doc.Root()->GetAttribute("a"), doc.Root()->GetAttribute("b"), doc.Root()->GetText()}) {
    SCOPED_TRACE(text);
    for (const char ch : text) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a control character was read";
  }
  // Changed and saved, the document keeps them, and a control character
  // set into it reads back too.
  doc.Root()->AddChild("d")->SetText("esc\x1B");
  TXMLDoc again;
  again.LoadFromString(doc.AsXML());
  EXPECT_EQ(again.Root()->GetWideText(), u"p\uE01Bq");
  EXPECT_EQ(again.Root()->FindChild("d")->GetText(), "esc\x1B");
}

// What this model writes reads back the same: control characters and the
// private-use characters alike, in text and attributes; the mark that tells
// its documents apart is written only where a value needs it, and once.
TEST(XMLDoc, ControlAndPrivateUseCharactersOfItsOwnDocumentsReadBack) {
  std::u16string wide = u"a\uE000\uE01B\uE020\uE021b";
  // A carriage return in element text is a line end, which readers normalise.
  for (char16_t code = 1; code < 32; ++code)
    if (code != 13) wide += code;
  const std::string narrow = "x\x01\x1B\xE9y";
  TXMLDoc doc("r");
  doc.UTF8 = true;
  doc.GetRoot()->AddAttribute("k", narrow);
  doc.GetRoot()->AddChild("w")->SetWideText(wide);
  doc.GetRoot()->AddChild("n")->SetText(narrow);
  const std::string xml = doc.AsXML();
  EXPECT_EQ(xml.find("<!--"), xml.find("?>") + 3) << xml;  // the mark first
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    TXMLDoc again;
    again.LoadFromString(load == 1 ? xml : [&] {
      TXMLDoc first;
      first.LoadFromString(xml);
      return first.AsXML();
    }());
    ASSERT_TRUE(again.Root() && again.Root()->FindChild("w") && again.Root()->FindChild("n"));
    EXPECT_TRUE(again.CarriesControls());
    EXPECT_EQ(again.Prologue() ? again.Prologue()->Count() : 0, 0);
    EXPECT_EQ(again.Root()->FindChild("w")->GetWideText(), wide);
    EXPECT_EQ(again.Root()->FindChild("n")->GetText(), narrow);
    EXPECT_EQ(again.Root()->GetAttribute("k"), narrow);
    EXPECT_EQ(again.AsXML(), xml);
  }
  // Without such a value a document is written as it always was.
  TXMLDoc plain("r");
  plain.UTF8 = true;
  plain.GetRoot()->SetText("caf\xE9 \t tab");
  EXPECT_EQ(plain.AsXML().find("<!--"), std::string::npos) << plain.AsXML();
}

TEST(XMLDoc, StringWriterIsTheWriteTarget) {
  TXMLStringWriter w(4, 4);
  w.WriteChar('a');
  w.WriteString("bcdefg");
  w.WriteLineBreak();
  EXPECT_EQ(w.GetText(), "abcdefg\r\n");
  TXMLDoc doc("r");
  doc.IndentSize = 5;
  doc.WriteTo(w);
  EXPECT_EQ(w.Indent, 5);
}

}  // namespace
