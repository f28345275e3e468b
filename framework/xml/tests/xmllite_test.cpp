/*
 * Drives the tree-building XML reader and its writer by turning text into a TXMLDoc and the tree
 * back into text. A document is loaded from a string or file, or built node by node; the tests
 * then look at its nodes, compare the output of AsXML with an exact string, or read that output
 * again to see that the same content returns. Refused input is observed through the message of the
 * exception it raises, and several tests then check that the document still holds what it held
 * before. The file tests work in a temporary directory of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/xml/xmldoc.h"
#include "framework/xml/xmllite.h"
#include "platform/sysutils.h"

namespace {

// Turns a refusal into a string, so a test can compare it in one expression. The document comes in
// by reference because the caller wants to look at it after the failure. A load that succeeds
// gives "(no error)", which cannot match a message starting with "XML error at line: ", so an
// unexpected success fails the comparison as well. Only Exception and types derived from it are
// caught.
std::string LoadError(TXMLDoc& doc, const std::string& text) {
  try {
    doc.LoadFromString(text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

// For callers that need only the message: the text is read into a new document, so no earlier load
// can affect the result.
std::string LoadError(const std::string& text) {
  TXMLDoc doc;
  return LoadError(doc, text);
}

// Texts that read and the form they are written back in.
TEST(XMLLite, ReadsAndWritesBack) {
  struct Case {
    std::string in, out;
  };
  // The declaration the writer puts out when the text had none, including the line feed that
  // follows it. Inputs that start with it get the same string back.
  const std::string decl = "<?xml version=\"1.0\"?>\n";
  // Expected strings are exact, so they also fix the writer's style: attribute values come back in
  // double quotes whatever the input used. Thus k='say "hi"' needs &quot; inside the new quotes,
  // while the apostrophe in "it's" can stay as it is.
  const Case cases[] = {
      {decl + "<a/>", decl + "<a />"},
      {"<?xml version=\"1.0\" encoding='UTF-8'?>\n<a />", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a />"},
      {"<a>x</a>", decl + "<a>x</a>"},  // no declaration: the default one
      {"<?xml?><a/>", "<?xml?>\n<a />"},
      {"<a>x</b>", decl + "<a>x</a>"},  // end tag names are not compared
      {"<a></a>", decl + "<a />"},
      {"<p:a xmlns:p=\"urn:x\" p:k=\"1\"><p:b/></p:a>", decl + "<p:a xmlns:p=\"urn:x\" p:k=\"1\"><p:b /></p:a>"},
      {"<a k='say \"hi\"' j=\"it's\"/>", decl + "<a k=\"say &quot;hi&quot;\" j=\"it's\" />"},
      // Blank-only text makes no node; leading blanks go, trailing ones stay.
      {"<a>\n  <b/>\n  x y \n</a>", decl + "<a><b />x y \n</a>"},
      {"<a>\t \n</a>", decl + "<a />"},
      {"<a>x > y</a>", decl + "<a>x > y</a>"},
      {"<a>t<?pi k='v'?>u</a>", decl + "<a>tu</a>"},  // instructions inside content are dropped
      // Comments around the root, empty or blank comments dropped.
      {decl + "<!--pro-->\n<a><!--in--><!----><!-- --></a>\n<!--epi-->", decl + "<!--pro--><a><!--in--></a><!--epi-->"},
      {"<!--first--><!--second--><a/>", decl + "<!--first--><!--second--><a />"},
      {"<a><!-- a-b -> c --></a>", decl + "<a><!-- a-b -> c --></a>"},
      // Later instructions give no declaration; text after them and before the root is dropped.
      {"<?xml version=\"1.1\"?>\n<?other a=\"b\"?>\ntext\n<a/>", "<?xml version=\"1.1\"?>\n<a />"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"n.dtd\">\n\n  <a/>",
       decl + "<!DOCTYPE note SYSTEM \"n.dtd\">\n<a />"},
      {"  \n<a/>", decl + "<a />"},  // blanks before the first markup are skipped
      {"<a>\r\n<b/>\r\n</a>\r\n", decl + "<a><b /></a>"},  // carriage returns are left out
  };
  // A new document for each case matters, because a DOCTYPE stays in a document when a later text
  // has none and would then show up in the next case's output.
  for (const auto& c : cases) {
    TXMLDoc doc;
    doc.LoadFromString(c.in);
    EXPECT_EQ(doc.AsXML(), c.out) << c.in;
  }
}

// What the writer writes, its reader reads as the same tree; names the
// reader would refuse are refused when writing.
TEST(XMLLite, WrittenNamesReadBackOrAreRefused) {
  struct Case {
    std::string element, attribute;
    std::string error;  // empty: written and read back
  } cases[] = {
      {"a", "k", ""},
      {"p:a", "xml:lang", ""},
      {"_x.y-1", "A_b.c-2", ""},
      {"", "k", "Invalid XML element name ()"},
      {"1a", "k", "Invalid XML element name (1a)"},
      {"-a", "k", "Invalid XML element name (-a)"},
      {"a b", "k", "Invalid XML element name (a b)"},
      {"a:b:c", "k", "Invalid XML element name (a:b:c)"},
      {"a:", "k", "Invalid XML element name (a:)"},
      {"\xE9", "k", "Invalid XML element name (\xE9)"},
      {"a>", "k", "Invalid XML element name (a>)"},
      {"a", "", "Invalid XML attribute name ()"},
      {"a", "k=\"x\" j", "Invalid XML attribute name (k=\"x\" j)"},
      {"a", ":k", "Invalid XML attribute name (:k)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element + " / " + c.attribute);
    // Adding the element and the attribute happens outside the try block, so both calls must
    // accept any name; the refusal is expected only once AsXML runs.
    TXMLDoc doc("r");
    TXMLNode* e = doc.GetRoot()->AddChild(c.element);
    e->AddAttribute(c.attribute, "v");
    std::string written, error;
    try {
      written = doc.AsXML();
    } catch (const Exception& x) {
      error = x.Message();
    }
    // Compared in both directions: a valid name must give an empty error, and a bad one must give
    // exactly its message. Refused cases stop after this, since written is still empty and there
    // is nothing to read back.
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    TXMLDoc back;
    back.LoadFromString(written);
    const TXMLNode* read = back.GetRoot()->Children().GetElement(0);
    EXPECT_EQ(read->Name(), c.element);
    EXPECT_EQ(read->Attributes().GetItem(0)->Name(), c.attribute);
  }
}

TEST(XMLLite, CommentsReadBackAsOneComment) {
  // The three strings are the text given to the node, the markup written for it and the text read
  // back. A "-->" inside the text would end the comment early, so it is written as "- ->":
  // "a--->b" is "a-", "-->" and "b", and becomes "a-- ->b". A hyphen at the very end gets a space
  // after it, because the reader refuses "<!--a--->". Other hyphens stay, so the text read back
  // can differ from the text given.
  struct Case {
    std::string text, written, read;
  } cases[] = {
      {"plain", "<!--plain-->", "plain"},
      {"a-->b", "<!--a- ->b-->", "a- ->b"},
      {"-->", "<!--- ->-->", "- ->"},
      {"x-->-->y", "<!--x- ->- ->y-->", "x- ->- ->y"},
      {"a--->b", "<!--a-- ->b-->", "a-- ->b"},
      {"a -> b -- c", "<!--a -> b -- c-->", "a -> b -- c"},
      {"ends-", "<!--ends- -->", "ends- "},
      {"-", "<!--- -->", "- "},
      {"a--", "<!--a-- -->", "a-- "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXMLDoc doc("r");
    doc.GetRoot()->Children().Add(std::make_unique<TXMLCommentNode>(c.text));
    const std::string xml = doc.AsXML();
    EXPECT_EQ(xml, "<?xml version=\"1.0\"?>\n<r>" + c.written + "</r>");
    TXMLDoc back;
    back.LoadFromString(xml);
    // ASSERT rather than EXPECT, because the lines after it use item 0. One child also shows that
    // the text did not split into a comment and stray text.
    ASSERT_EQ(back.GetRoot()->Children().Count(), 1);
    EXPECT_EQ(back.GetRoot()->Children().GetItem(0)->Name(), "#comment");
    EXPECT_EQ(back.GetRoot()->Children().GetItem(0)->GetRawText(), c.read);
  }
}

// A DOCTYPE that was read keeps the blank after the keyword in DocType, whereas one set by hand,
// such as "html", has none; both must be written with a single blank. If a blank were added on
// each save, the second round would no longer equal the first.
TEST(XMLLite, DocTypeSurvivesRepeatedLoadAndSave) {
  TXMLDoc doc;
  doc.LoadFromString("<?xml version=\"1.0\"?>\n<!DOCTYPE note>\n<a/>");
  const std::string once = doc.AsXML();
  doc.LoadFromString(once);
  EXPECT_EQ(doc.AsXML(), once);
  EXPECT_NE(once.find("<!DOCTYPE note>"), std::string::npos) << once;
  TXMLDoc built("html");
  built.DocType = "html";
  EXPECT_NE(built.AsXML().find("<!DOCTYPE html>"), std::string::npos);
}

TEST(XMLLite, BuildsTheModel) {
  TXMLDoc doc;
  doc.LoadFromString(
      "<?xml version=\"1.0\" standalone='yes'?>\n<!--c1-->\n"
      "<root id=\"a&amp;b\"><item n=\"1\">one</item><item n=\"2\"/>tail</root>");
  EXPECT_EQ(doc.DeclarationAttributes().Count(), 2);
  EXPECT_EQ(doc.DeclarationAttributes().GetValue("standalone"), "yes");
  ASSERT_NE(doc.Prologue(), nullptr);
  EXPECT_EQ(doc.Prologue()->GetItem(0)->GetText(), "c1");
  EXPECT_EQ(doc.Epilogue(), nullptr);
  TXMLNode* root = doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "root");
  // Value() gives the attribute as it stands in the text, with "&amp;" still in it, while
  // GetAttribute gives the decoded "a&b".
  EXPECT_EQ(root->Attributes().Find("id")->Value(), "a&amp;b");
  EXPECT_EQ(root->GetAttribute("id"), "a&b");
  // Elements and children are counted differently: the root has three children, two items and the
  // text "tail", but two elements. So GetElement(1) is the second item and GetItem(2) is the text
  // node. GetText on the root gives its own text and leaves out the "one" inside the first item.
  EXPECT_EQ(root->ElementCount(), 2);
  EXPECT_EQ(root->GetText(), "tail");
  EXPECT_EQ(root->FindChildByAttribute("item", "n", "1")->GetText(), "one");
  EXPECT_EQ(root->Children().GetElement(1)->Children().Count(), 0);
  // Everything read belongs to the document.
  EXPECT_EQ(root->Document(), &doc);
  EXPECT_EQ(root->Children().GetItem(2)->Document(), &doc);
  EXPECT_EQ(root->Attributes().GetItem(0)->Document(), &doc);
  EXPECT_EQ(doc.Prologue()->GetItem(0)->Document(), &doc);
}

TEST(XMLLite, ByteOrderMarkMakesAUtf8Document) {
  TXMLDoc doc;
  doc.LoadFromString("\xEF\xBB\xBF<a k=\"\xC3\xA9\">\xC3\xBC&#233;</a>");
  EXPECT_TRUE(doc.UTF8);
  // In a UTF-8 document GetText gives one byte for each of these characters: the pair C3 BC
  // becomes FC, and the reference &#233; becomes E9. GetWideText gives the same two characters as
  // UTF-16.
  EXPECT_EQ(doc.GetRoot()->GetText(), "\xFC\xE9");
  EXPECT_EQ(doc.GetRoot()->GetWideText(), u"\u00FC\u00E9");
  EXPECT_EQ(doc.GetRoot()->GetAttribute("k"), "\xE9");
  // Set as the single byte E9, the way the getters return it. It must come back as E9 after the
  // round trip, so writing has to encode it and reading has to decode it.
  doc.GetRoot()->Attributes().SetValue("new", "\xE9");
  // Written and read again it stays UTF-8.
  TXMLDoc again;
  again.LoadFromString(doc.AsXML());
  EXPECT_TRUE(again.UTF8);
  EXPECT_EQ(again.GetRoot()->GetText(), "\xFC\xE9");
  EXPECT_EQ(again.GetRoot()->GetAttribute("new"), "\xE9");

  // The same document object is loaded again without the mark: the flag must go back to false, and
  // the two bytes of the character now come through unchanged.
  doc.LoadFromString("<a>\xC3\xBC</a>");
  EXPECT_FALSE(doc.UTF8);
  EXPECT_EQ(doc.GetRoot()->GetText(), "\xC3\xBC");
}

TEST(XMLLite, RefusedTextsNameThePlace) {
  struct Case {
    std::string in, message;
  };
  // Two ways to fail, with the whole message compared. An invalid character leaves the leading
  // line and offset at 0 and gives its place at the end: in "<a><![CDATA[" the "!" is at offset 4,
  // counted from 0. Text that ends too early names the token eof instead.
  const Case cases[] = {
      {"<a><![CDATA[x]]></a>", "XML error at line: 0 offset: 0 token:  state: 0 msg: ZLex0105e: Invalid token, Line 1, Offset 4, !"},
      {"<a>", "XML error at line: 0 offset: 0 token: eof state: 0 msg: ZYacc0105e: SyncErr failed, no valid token"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadError(c.in), c.message) << c.in;

  const std::string prefix = "XML error at line: ";
  // Just the start of the message is compared for these, so the token and state numbers may change
  // with the grammar. Several are near misses of texts that are accepted: one line feed between a
  // leading comment and the root reads, while two line feeds, or a blank before the line feed, are
  // refused.
  const std::string bad[] = {
      "",
      "<a/><b/>",           // a second root
      "<a></a></a>",
      "<a k=\"1/>",         // unterminated value
      "<a k=1/>",
      "<a k/>",
      "<1a/>",
      "<a>&#1;<</a>",
      "<a/>\n<!DOCTYPE x>",  // DOCTYPE after the root
      "<!--c-->\n\n<a/>",    // two line feeds after a comment outside the root
      "<!--c--> \n<a/>",
      "<?xml?>\n\n<?pi?><a/>",
      "<?xml?>\n  <!DOCTYPE x>\n<a/>",
      "<!--a--->",
      "<a><!--x</a>",
      "\xEF\xBB\xBF\xEF\xBB\xBF<a/>",
  };
  for (const auto& text : bad) EXPECT_EQ(LoadError(text).substr(0, prefix.size()), prefix) << text;
}

TEST(XMLLite, SyntaxErrorReportsTheOffendingToken) {
  // Lines count from 1; offsets from 0 on the first line and from 1 after it,
  // over the text once carriage returns are left out.
  std::string message = LoadError("<a>\r\n  <b></b>\n  </a></c>");
  EXPECT_TRUE(message.starts_with("XML error at line: 3 offset: 7 token: </ state: ")) << message;
  EXPECT_NE(message.find(" msg: ZYacc0105e: SyncErr failed, no valid token"), std::string::npos);
}

TEST(XMLLite, FailedParseLeavesTheDocumentAsItWas) {
  TXMLDoc doc;
  doc.LoadFromString("<?xml version=\"1.0\" k=\"v\"?>\n<!DOCTYPE first>\n<!--c-->\n<a><b>x</b></a>\n<!--e-->");
  const std::string before = doc.AsXML();
  TXMLNode* root = doc.Root();
  // Each text fails only after the reader has taken in something that could replace the old
  // content: a byte order mark, declaration, DOCTYPE and comment in the first, a complete root in
  // the last. The document may therefore change only once the whole text has been accepted.
  for (const char* bad : {"\xEF\xBB\xBF<?xml version=\"2\"?>\n<!DOCTYPE second>\n<!--d--><z>",
                          "<?xml?>\n<!DOCTYPE x>\n<a><![CDATA[", "<b/><c/>"}) {
    EXPECT_NE(LoadError(doc, bad), "(no error)");
    EXPECT_EQ(doc.AsXML(), before);
    // Compares the pointer, not the content: pointers to nodes that a caller took before the
    // failed load must stay valid, so an equal but rebuilt tree would not do.
    EXPECT_EQ(doc.Root(), root);
    EXPECT_EQ(doc.DocType, " first");
    EXPECT_FALSE(doc.UTF8);
  }
  // A later text without DOCTYPE keeps the one read before.
  doc.LoadFromString("<n/>");
  EXPECT_EQ(doc.DocType, " first");
  // Unlike the DOCTYPE, the comments before the root do not outlive the next successful load.
  EXPECT_EQ(doc.Prologue(), nullptr);
  EXPECT_EQ(doc.GetRoot()->Name(), "n");
  // An empty comment starts the list but adds no node to it.
  doc.LoadFromString("<!----><n/><!-- -->");
  ASSERT_NE(doc.Prologue(), nullptr);
  EXPECT_EQ(doc.Prologue()->Count(), 0);
  ASSERT_NE(doc.Epilogue(), nullptr);
  EXPECT_EQ(doc.Epilogue()->Count(), 0);
}

TEST(XMLLite, DeepAndWideDocuments) {
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<e>";
  deep += "x";
  for (int i = 0; i < 2000; ++i) deep += "</e>";
  TXMLDoc doc;
  doc.LoadFromString(deep);
  const TXMLNode* n = doc.Root();
  // The root counts as level 1, so the depth found by walking down equals the number of nested
  // start tags. The walk is a loop, which needs no stack however deep the tree is.
  int depth = 1;
  while (n->ElementCount() > 0) n = n->Children().GetElement(0), ++depth;
  EXPECT_EQ(depth, 2000);
  EXPECT_EQ(n->GetText(), "x");

  // The nesting limit: as deep as it allows reads, one more (or far more) is
  // refused while reading, before a tree that deep exists.
  const auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<e a=\"1\">";
    text += "x";
    for (int i = 0; i < levels; ++i) text += "</e>";
    return text;
  };
  doc.LoadFromString(nested(kMaxXMLNesting));
  n = doc.Root();
  depth = 1;
  while (n->ElementCount() > 0) n = n->Children().GetElement(0), ++depth;
  EXPECT_EQ(depth, kMaxXMLNesting);
  // The first value tests the exact edge. The second is deep enough that code recursing once per
  // level could run out of stack, so the refusal has to come from the reader's own count.
  for (int levels : {kMaxXMLNesting + 1, 200000}) {
    const std::string message = LoadError(nested(levels));
    EXPECT_NE(message.find("msg: XML elements nest deeper than 10000 levels"), std::string::npos) << message;
  }
  // Empty elements and closed siblings do not count as open.
  std::string flat;
  // Each turn adds one empty element and one start and end tag pair, and each kind alone exceeds
  // the limit. A counter that missed the close of either kind would refuse this text, though no
  // more than two elements are open at once. With a limit of 10000 the root ends up with 20020
  // elements.
  for (int i = 0; i < kMaxXMLNesting + 10; ++i) flat += "<s/><t></t>";
  doc.LoadFromString("<r>" + flat + "</r>");
  EXPECT_EQ(doc.Root()->ElementCount(), 2 * (kMaxXMLNesting + 10));

  std::ostringstream wide;
  wide << "<list>\n";
  for (int i = 0; i < 5000; ++i) wide << "  <item id=\"" << i << "\">v" << i << "</item>\n";
  wide << "</list>\n";
  doc.LoadFromString(wide.str());
  EXPECT_EQ(doc.Root()->ElementCount(), 5000);
  EXPECT_EQ(doc.Root()->FindChildByAttribute("item", "id", "4321")->GetText(), "v4321");
}

// Gives each test a directory to write in and removes it with its contents afterwards. The process
// id in the name keeps test programs running at the same time apart.
class XMLLiteFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / ("xmllite_" + std::to_string(::getpid()));
};

TEST_F(XMLLiteFiles, SaveAndLoad) {
  TXMLDoc doc("model");
  TXMLNode* root = doc.GetRoot();
  root->AddAttribute("name", "a<b");
  // The "&" here and the "<" in the attribute above must be escaped on writing and restored on
  // reading, so the file check covers more than plain text.
  for (int i = 0; i < 3000; ++i) root->AddChild("class")->SetText("text " + std::to_string(i) + " & more");
  doc.SaveToFile(Path("m.xml"));

  // Opened as binary so that no line end is translated and the bytes can be compared directly with
  // AsXML.
  std::ifstream in(Path("m.xml"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, doc.AsXML());

  TXMLDoc back;
  back.LoadFromFile(Path("m.xml"));
  EXPECT_EQ(back.AsXML(), bytes);
  EXPECT_EQ(back.GetRoot()->Children().GetElement(2999)->GetText(), "text 2999 & more");

  // Carriage returns of a file are left out as well.
  std::ofstream(Path("crlf.xml"), std::ios::binary) << "<?xml version=\"1.0\"?>\r\n<a>\r\n<b>x</b>\r\n</a>\r\n";
  back.LoadFromFile(Path("crlf.xml"));
  EXPECT_EQ(back.AsXML(), "<?xml version=\"1.0\"?>\n<a><b>x</b></a>");

  try {
    back.LoadFromFile(Path("missing.xml"));
    // Reached only if the missing file raised nothing; without it, a silent success would pass the
    // test.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ZLex0101e: Error opening file, " + Path("missing.xml"));
  }
  // The document still has the root from the previous file, so a file that cannot be opened leaves
  // the tree alone too.
  EXPECT_EQ(back.GetRoot()->Name(), "a");
}

TEST_F(XMLLiteFiles, LargeTextInAFileIsReadWhole) {
  // A single run of 100000 characters, so a reader that takes a file in pieces has to join them
  // without losing or repeating any at the seams.
  const std::string text(100000, 'x');
  std::ofstream(Path("big.xml"), std::ios::binary) << "<a><b>" << text << "</b></a>";
  TXMLDoc doc;
  doc.LoadFromFile(Path("big.xml"));
  EXPECT_EQ(doc.GetRoot()->FindChild("b")->GetText(), text);
}

}  // namespace

// A read tree shares its storage: nodes added to it later, nodes removed from
// it, a tree replaced by the next read and a document freed on another
// thread each free only what is theirs (the sanitizer build checks).
TEST(XMLLite, ReadNodesLiveAndDieOnTheirOwn) {
  // Held by a unique_ptr so that the document can be handed to another thread at the end and
  // destroyed there.
  auto doc = std::make_unique<TXMLDoc>();
  doc->LoadFromString("<a k=\"a value longer than sixteen\"><b>first text</b><c/><d>x</d></a>");
  // This pointer is good only until the next successful load replaces the tree, which is why the
  // code after that load asks for the root again.
  TXMLNode* root = doc->GetRoot();
  root->AddChild("added")->SetText(std::string(100, 'y'));
  EXPECT_EQ(root->RemoveChild(root->FindChild("c")), 1);
  root->FindChild("b")->SetText("changed text longer than sixteen");
  EXPECT_EQ(doc->AsXML().find("<c"), std::string::npos);
  EXPECT_EQ(root->FindChild("added")->GetText(), std::string(100, 'y'));
  EXPECT_EQ(root->GetAttribute("k"), "a value longer than sixteen");
  const std::string second = "<z><y>second</y></z>";
  doc->LoadFromString(second);
  EXPECT_EQ(doc->GetRoot()->FindChild("y")->GetText(), "second");
  // The move leaves doc empty and makes the thread's lambda the sole owner; mutable is needed
  // because reset changes the captured pointer. Joining at once makes the destruction finish
  // before the test returns.
  std::thread([owned = std::move(doc)]() mutable { owned.reset(); }).join();
}
