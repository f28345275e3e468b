/*
 * Pins down how the pull reader and the writer built on libxml2 behave, seen through their
 * interfaces. Most reader cases run a whole document through ReadAll, which flattens it into a
 * list of steps to compare, or through ReadError and ReadErrorIn, which turn a raised exception
 * into its message. Many cases repeat with different read sizes, because the result must not
 * depend on where a stream cuts the input. Cases about attributes, stream position or failing
 * streams drive the reader call by call. The writer cases compare the target string byte for byte
 * once the document is ended or the writer released.
 */
#include "framework/xml/xmltext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include <libxml/parser.h>
#include <unistd.h>

#include "platform/streams.h"
#include "platform/tests/tempfolder.h"

namespace {

// One node as the reader reports it. The type numbers are libxml2's node types: 1 is an element, 3
// text, 8 a comment and 15 an end tag; 2, an attribute, shows up only in the test that moves
// through attributes.
struct Step {
  int type;
  std::string name, value, path;
  // Compares all four members, which lets EXPECT_EQ compare whole vectors of steps.
  bool operator==(const Step&) const = default;
};

// GoogleTest picks this operator up when a comparison fails, so the message lists readable nodes.
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{" << s.type << ", " << s.name << ", " << s.value << ", " << s.path << "}";
}

// Hands out at most chunk bytes per read, so libxml2 sees text in pieces.
struct TTrickleStream : TStringStream {
  TTrickleStream(std::string data, int32_t chunk) : TStringStream(std::move(data)), chunk(chunk) {}
  // The cap only lowers the request: with chunk 3 and a request for 4000 bytes the base class
  // delivers at most 3 and moves its position by as much.
  int32_t Read(void* buffer, int32_t count) override { return TStringStream::Read(buffer, std::min(count, chunk)); }
  int32_t chunk;
};

// The default chunk is larger than the documents used here, so the cap has no effect unless a test
// asks for one. An exception from Read passes through, and the steps gathered until then are lost
// with it.
std::vector<Step> ReadAll(const std::string& xml, int32_t chunk = 1 << 30) {
  // Declared before the reader, so that it is destroyed after it.
  TTrickleStream in(xml, chunk);
  Ref<IXMLTextReader> r = new TXMLTextReader(in);
  std::vector<Step> steps;
  while (r->Read() == 1) steps.push_back({r->NodeType(), r->Name(), r->Value(), r->Path()});
  return steps;
}

// Catches just the reader's own exception type; another type escapes and fails the test. The
// marker text lets a test compare the outcome as one string, whether or not something was raised.
std::string ReadError(const std::string& xml) {
  try {
    ReadAll(xml);
  } catch (const EXMLTextReader& e) {
    return e.Message();
  }
  return "(no error)";
}

// An end tag reports the path after its element has been left, so the end of c gives "/a" and the
// end of the root gives an empty path. The empty element b has no end step, yet its name must be
// gone from the path before c is entered.
TEST(XMLTextReader, PathFollowsElementsEmptyElementsAndEndTags) {
  const std::vector<Step> expected = {
      {1, "a", "", "/a"},    {1, "b", "", "/a/b"},  {1, "c", "", "/a/c"},
      {3, "#text", "x", "/a/c"}, {15, "c", "", "/a"}, {15, "a", "", ""},
  };
  EXPECT_EQ(ReadAll("<a><b/><c>x</c></a>"), expected);
}

TEST(XMLTextReader, QualifiedNamesDepthAndAttributes) {
  // The XML declaration is not reported as a node: the first Read lands on the root element.
  TStringStream in("<?xml version=\"1.0\"?>\n<p:a xmlns:p=\"urn:x\" k=\"1&amp;2\"><!--c--><p:e/></p:a>");
  Ref<IXMLTextReader> r = new TXMLTextReader(in);
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->Name(), "p:a");
  EXPECT_EQ(r->Name(), "p:a");  // asked twice, the same
  EXPECT_EQ(r->Depth(), 0);
  EXPECT_FALSE(r->IsEmptyElement());
  // Attributes are visited from the element they stand on, in document order, and a namespace
  // declaration counts as one of them. The call gives 1 for each attribute and 0 after the last.
  ASSERT_EQ(r->MoveToNextAttribute(), 1);
  EXPECT_EQ(r->NodeType(), 2);
  EXPECT_EQ(r->Name(), "xmlns:p");
  ASSERT_EQ(r->MoveToNextAttribute(), 1);
  EXPECT_EQ(r->Name(), "k");
  EXPECT_EQ(r->Value(), "1&2");
  EXPECT_EQ(r->Value(), "1&2");
  EXPECT_EQ(r->MoveToNextAttribute(), 0);
  EXPECT_EQ(r->Path(), "/p:a");  // attributes do not change the path
  // Read goes on from the element, not from the attribute visited last, so the comment comes next.
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->NodeType(), 8);
  EXPECT_EQ(r->Value(), "c");
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->Name(), "p:e");
  EXPECT_EQ(r->Depth(), 1);
  EXPECT_TRUE(r->IsEmptyElement());
  EXPECT_EQ(r->Path(), "/p:a/p:e");
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->NodeType(), 15);
  EXPECT_EQ(r->Path(), "");
  // The end of the document is a lasting state: asking again gives 0 once more and raises nothing.
  EXPECT_EQ(r->Read(), 0);
  EXPECT_EQ(r->Read(), 0);
}

TEST(XMLTextReader, TextArrivesWholeInOneNode) {
  // CDATA, references and UTF-8 text form one text node with the text around them.
  const std::vector<Step> expected = {
      {1, "a", "", "/a"}, {3, "#text", "x&y<c>zA\xC3\xA9", "/a"}, {15, "a", "", ""}};
  // One byte per read cuts inside every reference and CDATA marker, three bytes move the cuts
  // elsewhere, and the last size leaves the text uncut. The references 65 and 233 must arrive as
  // "A" and as the two UTF-8 bytes C3 A9.
  for (int32_t chunk : {1, 3, 1 << 30})
    EXPECT_EQ(ReadAll("<a>x&amp;y<![CDATA[<c>]]>z&#65;&#233;</a>", chunk), expected) << chunk;

  // Pieces far larger than libxml2's input chunks, arriving a few bytes at a time.
  const std::string piece(30000, 'p');
  // The joined text has 3 * 30000 + 1 + 1 + 2 = 90004 bytes and must still be a single step.
  const std::vector<Step> joined = {{1, "a", "", "/a"},
                                    {3, "#text", piece + "&" + piece + "<" + piece + "\xC3\xA9", "/a"},
                                    {1, "b", "", "/a/b"},
                                    {15, "a", "", ""}};
  EXPECT_EQ(ReadAll("<a>" + piece + "&amp;" + piece + "<![CDATA[<" + piece + "]]>&#233;<b/></a>", 7), joined);
}

// A CDATA section reads as the same text written as character data,
// wherever it lies across libxml2's reads, and markup that only looks like
// one (in a comment, an attribute, a processing instruction) stays as it is.
TEST(XMLTextReader, CDataReadsAsItsTextWrittenOut) {
  // The second row spells "]]>", which cannot stand inside one section, by ending a section after
  // "]]" and opening another for ">". Both sections and the plain text around them must come out
  // as one text.
  const struct {
    std::string cdata, text;  // the same document both ways
  } rows[] = {
      {"<a><![CDATA[x < y && z > w]]></a>", "<a>x &lt; y &amp;&amp; z &gt; w</a>"},
      {"<a>p<![CDATA[]]]]><![CDATA[>]]>q</a>", "<a>p]]&gt;q</a>"},
      {"<a><![CDATA[]x]]y]]]></a>", "<a>]x]]y]</a>"},
      {"<a k=\"x>y\" j='>'><!-- <![CDATA[ --><?pi <![CDATA[ ?><![CDATA[<b/>]]></a>",
       "<a k=\"x>y\" j='>'><!-- <![CDATA[ --><?pi <![CDATA[ ?>&lt;b/&gt;</a>"},
      {"<!DOCTYPE a [<!ELEMENT a ANY>]><a><![CDATA[&#65;]]></a>", "<!DOCTYPE a [<!ELEMENT a ANY>]><a>&amp;#65;</a>"},
      {"<a><![CDATA[caf\xC3\xA9 <]]>!</a>", "<a>caf\xC3\xA9 &lt;!</a>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cdata);
    EXPECT_EQ(ReadAll(row.cdata), ReadAll(row.text));
  }
  // The section's start, content and end across the boundary of each read.
  for (size_t pad = 3990; pad <= 4010; ++pad) {
    // The section starts after the three bytes of the root tag and the filler, so its offset moves
    // from 3993 to 4013 one byte at a time.
    const std::string filler(pad, 'f');
    // The content itself ends in "]", which gives three brackets before the final ">": the first
    // is text and the other two belong to the end marker.
    EXPECT_EQ(ReadAll("<a>" + filler + "<![CDATA[<&]>]]]>" + filler + "</a>"),
              ReadAll("<a>" + filler + "&lt;&amp;]&gt;]" + filler + "</a>"))
        << pad;
  }
  // An unfinished section is a parse error, as before.
  EXPECT_EQ(ReadError("<a><![CDATA[x</a>"), "parse error on Read");
}

TEST(XMLTextReader, ShortReadsGiveTheSameDocument) {
  // libxml2 reads "<!-->" differently when a read ends inside it; the reader
  // fills each of libxml2's requests, so a stream's read sizes change nothing.
  const std::string xml = "<a>t</a>\n<!--> after -->";
  // After the four characters that open the comment, its text starts with ">" and runs to the
  // closing marker. The line feed between the root and the comment gives no step.
  const std::vector<Step> expected = {
      {1, "a", "", "/a"}, {3, "#text", "t", "/a"}, {15, "a", "", ""}, {8, "#comment", "> after ", ""}};
  // The document is 24 bytes long, so the sizes run from single bytes up to the whole document in
  // one read.
  for (int32_t chunk = 1; chunk <= 24; ++chunk) EXPECT_EQ(ReadAll(xml, chunk), expected) << chunk;
}

TEST(XMLTextReader, TextAboveTenMegabytesIsReadWhole) {
  // libxml2 refuses a text node above ten million bytes unless it is told to accept huge input;
  // this one has 20,971,520.
  const std::string text(20 * 1024 * 1024, 'x');
  TStringStream in("<a>" + text + "<b/></a>");
  Ref<IXMLTextReader> r = new TXMLTextReader(in);
  ASSERT_EQ(r->Read(), 1);
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->NodeType(), 3);
  EXPECT_EQ(r->Value().size(), text.size());
  // Compared as a boolean, so that a mismatch does not print two strings of 20 MB.
  EXPECT_TRUE(r->Value() == text);
  ASSERT_EQ(r->Read(), 1);
  EXPECT_EQ(r->Path(), "/a/b");
}

// Covers a wrong end tag, a missing one, an unquoted attribute, a byte that is not UTF-8, input
// without a root, a second root and an undeclared entity. They share one message, which names the
// operation and not the cause.
TEST(XMLTextReader, BadInputRaisesParseErrorOnRead) {
  for (const char* bad : {"<a><b></a>", "<a>", "<a x=1/>", "<a>\xFF</a>", "", "text", "<a></a><b/>",
                          "<a>&undeclared;</a>"}) {
    EXPECT_EQ(ReadError(bad), "parse error on Read") << bad;
  }
}

TEST(XMLTextReader, ErrorComesAtTheNodeWhereLibxmlFails) {
  std::string xml = "<a>";
  // Each b gives three nodes: its start, its text and its end.
  for (int i = 0; i < 20000; ++i) xml += "<b>x</b>";
  xml += "<c></a>";
  TStringStream in(xml);
  Ref<IXMLTextReader> r = new TXMLTextReader(in);
  int read = 0;
  try {
    while (r->Read() == 1) ++read;
  } catch (const EXMLTextReader& e) {
    EXPECT_EQ(e.Message(), "parse error on Read");
  }
  EXPECT_GT(read, 50000);  // the nodes before the fault were delivered
  // The root and the b elements make 1 + 3 * 20000 = 60001 nodes. The strict bound lets all of
  // them through, but not the start of c, whose end tag is missing.
  EXPECT_LT(read, 1 + 3 * 20000 + 1);
}

TEST(XMLTextReader, NoExternalEntityOrDtdIsLoaded) {
  const testing_files::TTempFolder temp("xmltext_");
  const std::filesystem::path dir = temp.Dir();
  // The files really exist and hold a marker word, so loading one would show up in a node's name
  // or value.
  auto secret = dir / "secret.txt";
  std::ofstream(secret) << "SECRET-CONTENT";
  auto dtd = dir / "ext.dtd";
  std::ofstream(dtd) << "<!ENTITY leak \"SECRET-FROM-DTD\">";
  const std::string url = "file://" + secret.string();
  // Four ways to reach a file: an entity by URL, an entity by plain path, an external DTD, and a
  // parameter entity that pulls in the DTD's declarations.
  const std::vector<std::string> docs = {
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + url + "\">]><a>1&x;2</a>",
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret.string() + "\">]><a k=\"v\">&x;</a>",
      "<!DOCTYPE a SYSTEM \"file://" + dtd.string() + "\"><a>q</a>",
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + dtd.string() + "\"> %p;]><a>&leak;</a>",
  };
  // Process-wide libxml2 defaults that ask for substitution and DTD loading
  // must not reach the reader either.
  const int savedSubstitute = xmlSubstituteEntitiesDefault(0);
  const int savedLoadDtd = xmlLoadExtDtdDefaultValue;
  for (bool askForLoading : {false, true}) {
    xmlSubstituteEntitiesDefault(askForLoading);
    xmlLoadExtDtdDefaultValue = askForLoading ? XML_DETECT_IDS | XML_COMPLETE_ATTRS : 0;
    for (const auto& doc : docs) {
      std::vector<Step> steps;
      // Both outcomes are accepted, an error or a document without the file's content. The steps
      // are filled only when the whole document could be read.
      try {
        steps = ReadAll(doc);
      } catch (const EXMLTextReader&) {
      }
      for (const auto& s : steps) {
        EXPECT_EQ(s.value.find("SECRET"), std::string::npos) << doc;
        EXPECT_EQ(s.name.find("SECRET"), std::string::npos) << doc;
      }
    }
  }
  // These settings are shared by the whole process, so later tests would run with them if they
  // were not put back.
  xmlSubstituteEntitiesDefault(savedSubstitute);
  xmlLoadExtDtdDefaultValue = savedLoadDtd;
}

// As ReadError, with the input handed out in reads of at most chunk bytes.
std::string ReadErrorIn(const std::string& xml, int32_t chunk) {
  try {
    ReadAll(xml, chunk);
  } catch (const EXMLTextReader& e) {
    return e.Message();
  }
  return "(no error)";
}

// Takes ASCII only, where a UTF-16 unit is the character's byte followed by zero: "ab" with the
// mark becomes FF FE 61 00 62 00.
std::string Utf16LE(const std::string& ascii, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char c : ascii) {
    out += c;
    // Added as a single char, because a string literal holding only a zero byte would append
    // nothing.
    out += '\0';
  }
  return out;
}

TEST(XMLTextReader, EntityDeclarationsAreRefusedBeforeTheyExpand) {
  // Nested entities expand to gigabytes inside an attribute value.
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY l0 \"ha\">";
  // Each level names the one before it ten times, so l10 stands for 10^10 copies of "ha", about 20
  // GB.
  for (int i = 1; i <= 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><a k=\"&l10;\"/>";
  // One harmless entity is refused as well: the declaration itself is what counts, not the size it
  // expands to.
  const std::string internal = "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>";
  // Refused after the root has ended, where libxml2 takes a failed read for the end.
  const std::string afterRoot = "<a/> verion=\"1.0\"<c d=\"e\">f</c><?x <!ENTITY\"S\" ?>\n";
  for (int32_t chunk : {1, 3, 7, 1 << 30}) {  // the declaration split at every place
    EXPECT_EQ(ReadErrorIn(laughs, chunk), "parse error on Read") << chunk;
    EXPECT_EQ(ReadErrorIn(internal, chunk), "parse error on Read") << chunk;
    EXPECT_EQ(ReadErrorIn(afterRoot, chunk), "parse error on Read") << chunk;
    // In UTF-16 a zero byte follows each character, so the declaration no longer appears as a run
    // of ASCII bytes; it must be refused all the same.
    EXPECT_EQ(ReadErrorIn(Utf16LE(internal, true), chunk), "parse error on Read") << chunk;
  }
}

TEST(XMLTextReader, EncodingsThatCouldHideMarkupAreRefused) {
  // The flag tells whether the document must read without error. The UCS-4 row gives its length
  // because zero bytes would end a plain literal. In the last row the declared name decides: the
  // bytes are readable UTF-16, but a declaration of UTF-7 is refused.
  const struct {
    std::string xml;
    bool accepted;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>", true},
      {"<?xml version='1.0' encoding='iso-8859-1'?><a>\xE9</a>", true},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>x</a>", true},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a>x</a>", true},
      {"<!DOCTYPE a><a>x</a>", true},  // a DOCTYPE without declarations is fine
      {Utf16LE("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", true), true},
      {Utf16LE("<a>x</a>", true), true},
      // UTF-7 spells "<!ENTITY" as "+ADwAIQ-ENTITY", out of reach of a byte check.
      {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><a>x</a>", false},
      {"<?xml version=\"1.0\" encoding=\"IBM037\"?><a>x</a>", false},
      {std::string("\0\0\0<\0\0\0a\0\0\0>", 12), false},  // UCS-4
      {Utf16LE("<?xml version=\"1.0\" encoding=\"UTF-7\"?><a>x</a>", true), false},
  };
  for (const auto& c : cases) {
    for (int32_t chunk : {1, 1 << 30}) {
      const std::string got = ReadErrorIn(c.xml, chunk);
      EXPECT_EQ(got == "(no error)", c.accepted) << c.xml << " chunk " << chunk << ": " << got;
    }
  }
}

TEST(XMLTextReader, StreamFailureIsAParseError) {
  // The stream's own exception type must not come out of Read; callers get the reader's type.
  struct TFailingStream : TStringStream {
    using TStringStream::TStringStream;
    int32_t Read(void*, int32_t) override { throw EReadError("Stream read error"); }
  } in("<a/>");
  Ref<IXMLTextReader> r = new TXMLTextReader(in);
  EXPECT_THROW(r->Read(), EXMLTextReader);
  // A failure once the root has ended is no end of the document either.
  struct TFailingLater : TStringStream {
    using TStringStream::TStringStream;
    // Serves the document normally and raises only at its end, where a sound stream would return
    // 0.
    int32_t Read(void* buffer, int32_t count) override {
      if (Position() >= Size()) throw EReadError("Stream read error");
      return TStringStream::Read(buffer, count);
    }
  } later("<a/>");
  Ref<IXMLTextReader> r2 = new TXMLTextReader(later);
  // The whole loop is inside the check, because the call that raises depends on how far the reader
  // has read ahead.
  EXPECT_THROW(while (r2->Read() == 1) {}, EXMLTextReader);
}

TEST(XMLTextReader, ReadsFromTheStreamPositionAndLeavesItOpen) {
  TStringStream in("junk<a>x</a>");
  // Skips the four bytes of "junk"; a reader that rewound the stream would fail on them.
  in.SetPosition(4);
  {
    Ref<IXMLTextReader> r = new TXMLTextReader(in);
    ASSERT_EQ(r->Read(), 1);
    EXPECT_EQ(r->Name(), "a");
  }
  // The reader may have read past the element it stood on, so the position is set before the
  // stream is used again.
  in.SetPosition(0);
  char c = 0;
  EXPECT_EQ(in.Read(&c, 1), 1);
  EXPECT_EQ(c, 'j');
}

// Runs body on a fresh writer and returns what it wrote. Elements that body leaves open are closed
// by EndDocument, which several cases rely on.
std::string Written(bool indent, const std::function<void(IXMLTextWriter&)>& body) {
  std::string out;
  Ref<IXMLTextWriter> w = new TXMLTextWriter(out, indent);
  body(*w);
  w->EndDocument();
  w->EndDocument();  // a second end does nothing
  return out;
}

TEST(XMLTextWriter, OutputBytes) {
  struct Case {
    bool indent;
    std::function<void(IXMLTextWriter&)> body;
    std::string xml;
  };
  // Indentation is one blank per level, and an element holding text stays on one line.
  // WriteElement with an empty value gives a start and an end tag, while StartElement followed
  // directly by EndElement gives the short empty form. The line feeds after the declaration and at
  // the end are written without indentation too.
  const Case cases[] = {
      {true,
       [](IXMLTextWriter& w) {
         w.StartElement("a");
         w.WriteAttribute("k", "v");
         w.WriteString("x");
       },
       "<?xml version=\"1.0\"?>\n<a k=\"v\">x</a>\n"},
      {true,
       [](IXMLTextWriter& w) {
         w.StartElement("a");
         w.StartElement("b");
         w.WriteElement("c", "1");
         w.EndElement();
         w.WriteElement("d", "");
         w.EndElement();
       },
       "<?xml version=\"1.0\"?>\n<a>\n <b>\n  <c>1</c>\n </b>\n <d></d>\n</a>\n"},
      {false,
       [](IXMLTextWriter& w) {
         w.StartElement("a");
         w.StartElement("b");
         w.EndElement();
         w.WriteElement("c", "1");
       },
       "<?xml version=\"1.0\"?>\n<a><b/><c>1</c></a>\n"},
      // Markup characters are escaped in attributes and content; UTF-8 passes unchanged.
      {false,
       [](IXMLTextWriter& w) {
         w.StartElement("a");
         w.WriteAttribute("k", "<&\">");
         w.WriteString("<&>\xC3\xA9");
       },
       "<?xml version=\"1.0\"?>\n<a k=\"&lt;&amp;&quot;&gt;\">&lt;&amp;&gt;\xC3\xA9</a>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.indent, c.body), c.xml);
}

TEST(XMLTextWriter, TargetIsCompleteAfterEndOrRelease) {
  std::string out;
  {
    Ref<IXMLTextWriter> w = new TXMLTextWriter(out, false);
    w->StartElement("a");
    w->WriteString("x");
    // The element is still open here; its end tag appears once the block releases the last
    // reference to the writer.
    EXPECT_EQ(out.find("</a>"), std::string::npos);
  }
  EXPECT_EQ(out, "<?xml version=\"1.0\"?>\n<a>x</a>\n");
}

TEST(XMLTextWriter, FailuresNameTheOperation) {
  std::string out;
  Ref<IXMLTextWriter> w = new TXMLTextWriter(out, false);
  // The writer raises the same exception type as the reader, so one helper serves each of its
  // calls.
  auto error = [](auto&& call) {
    try {
      call();
    } catch (const EXMLTextReader& e) {
      return e.Message();
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(error([&] { w->EndElement(); }), "write error in EndElement");  // nothing open
  // From here on the document is finished, and each further write must fail under its own name.
  w->EndDocument();
  EXPECT_EQ(error([&] { w->StartElement("a"); }), "write error in StartElement");
  EXPECT_EQ(error([&] { w->WriteAttribute("k", "v"); }), "write error in WriteAttribute");
  EXPECT_EQ(error([&] { w->WriteElement("a", "v"); }), "write error in WriteElement");
  EXPECT_EQ(error([&] { w->WriteString("v"); }), "write error in WriteString");
}

}  // namespace
