// The XML form of values: the document a value writes, round trips over
// every kind and the Rec model, and what the reader logs and refuses.
#include <gtest/gtest.h>

#include "framework/xml/xmltext.h"
#include "platform/streams.h"
#include "zudaz/runtime/tests/jsontext.h"
#include "zudaz/runtime/tests/recordmodel.h"
#include "zudaz/runtime/valueforms.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

// Common ground for the fixture tests: log_ collects the diagnostic lines the reader writes, and
// model_ goes with the gRec classes and sample patient the tests use. Documents are compared as
// whole strings and values through their compact JSON, so a changed order or an extra member shows
// up as well.
class XMLForm : public ::testing::Test {
 protected:
  TDiagnosticCapture log_;
  TRecordFixture model_;

  // The lines logged since the last call, without the registry's own.
  std::vector<std::string> TakeLines() {
    // A line is kept if it contains " missing, path" anywhere or begins with one of the three
    // other texts, in the order logged. A new kind of reader message stays invisible to these
    // tests until it matches here.
    std::vector<std::string> lines;
    for (const std::string& l : log_.lines)
      if (l.find(" missing, path") != std::string::npos || l.rfind("XML", 0) == 0 || l.rfind("Root", 0) == 0 ||
          l.rfind("no asString", 0) == 0)
        lines.push_back(l);
    // The whole log is emptied, including lines the filter dropped, so a call whose result is
    // ignored serves as a reset before the next read.
    log_.lines.clear();
    return lines;
  }
};

const std::string kHead =
    "<?xml version=\"1.0\"?>\n<Patient xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Patient\">";

std::string Unindented(const Ref<IOCLAny>& value) {
  std::string text;
  {
    // The inner block releases the writer before text is returned, so whatever it adds up to its
    // end is in the result.
    Ref<IXMLTextWriter> writer(new TXMLTextWriter(text, false));
    value->WriteToXML(writer);
  }
  return text;
}

// The value read from text as cls; the reader's failure as "raised: ".
Ref<IOCLAny> Read(const std::string& text, const Ref<IRTTIClass>& cls, std::string* failure = nullptr) {
  // The stream is declared before the reader and so is destroyed after it; the reader must not
  // outlive its input.
  TStringStream in(text);
  try {
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    return TOCLAny::CreateFromXML(cls, reader);
  } catch (const Exception& e) {
    // Without a place for the message the exception goes on and fails the test, so callers that
    // expect a value need no check of their own. With one, the message is stored and an empty
    // reference returned.
    if (!failure) throw;
    *failure = e.Message();
    return {};
  }
}

// An empty reference gives "(none)" instead of a call through null, so a missing value fails the
// comparison with readable text. Number text does not tell an Integer from a Real.
std::string Compact(const Ref<IOCLAny>& value) { return value ? value->GetasCompactJSON()->ToJSON() : "(none)"; }

TEST_F(XMLForm, WritesSimplePropertiesAsAttributesAndTheRestAsElements) {
  Ref<IRecPatient> p = SamplePatient();
  // Scalars directly under the root are elements with a value attribute, while those of address,
  // one level down, are attributes. The score holds an Integer where the property declares a Real,
  // hence its xsi:type. A sequence has no wrapper: two visits give two visits elements side by
  // side.
  EXPECT_EQ(Unindented(p),
            kHead +
                "<name value=\"Ann &lt;O'Neil&gt; &amp; co\"/><age value=\"42\"/><weight value=\"71.5\"/>"
                "<active value=\"true\"/><score xsi:type=\"Integer\" value=\"3\"/>"
                "<address city=\"Bergen\" zip=\"5003\"/>"
                "<visits date=\"2024-01-02\" cost=\"10\"/><visits date=\"2024-03-04\" cost=\"12.5\"/>"
                "<notes value=\"a\"/><notes value=\"b\"/>"
                "<type value=\"t\"/><_string value=\"s\"/><XXcontextXX value=\"c\"/></Patient>\n");

  // Below the root: an Integer where a Real is declared becomes an element;
  // absent properties and empty collections are left out; a name declared
  // twice is written once.
  Ref<IRecInpatient> in = Supports<IRecInpatient>(TOCLAny::CreateInstance(gRec.inpatient));
  in->Setname(TOCLString::Create("\xC5se"));  // Latin-1 inside, a character reference outside
  Ref<IRecVisit> visit = Supports<IRecVisit>(TOCLAny::CreateInstance(gRec.visit));
  visit->Setcost(TOCLInteger::Create(4));
  Ref<IRecVisitSeq> visits = Supports<IRecVisitSeq>(TOCLAny::CreateInstance(gRec.visitSeq));
  visits->Add(visit);
  // An absent element is not dropped: it is written as the empty second visits element, so the
  // number of elements in the text matches the sequence.
  visits->Add(nullptr);
  in->Setvisits(visits);
  in->Setnotes(Supports<IRecStringSeq>(TOCLAny::CreateInstance(gRec.stringSeq)));
  EXPECT_EQ(Unindented(in),
            "<?xml version=\"1.0\"?>\n<Inpatient xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:type=\"Inpatient\"><name value=\"&#xC5;se\"/><visits><cost xsi:type=\"Integer\" value=\"4\"/>"
            "</visits><visits/></Inpatient>\n");

  // GetasXML indents, one element a line.
  const std::string indented = p->GetasXML();
  // The searched text has a line break on both sides and a single blank in front, so it is found
  // only if address has a line to itself, indented by one blank for its one level.
  EXPECT_NE(indented.find("\n <address city=\"Bergen\" zip=\"5003\"/>\n"), std::string::npos) << indented;
}

TEST_F(XMLForm, RoundTripsEveryKind) {
  Ref<IRecInpatient> in = Supports<IRecInpatient>(TOCLAny::CreateInstance(gRec.inpatient));
  in->Setname(TOCLString::Create("n\xE9"));
  // Leading, doubled and trailing blanks show that neither writing nor reading trims or joins
  // them.
  in->Setward(TOCLString::Create("  two  blanks  "));
  Ref<IRecPatient> sparse = Supports<IRecPatient>(TOCLAny::CreateInstance(gRec.patient));
  // This is the only property set here. An unknown Boolean compares as an object with "#value", a
  // property without a value as null, so the row tells the two apart.
  sparse->Setactive(OCLExtendedBoolean(rtti_unknown));
  struct Case {
    const char* what;
    Ref<IOCLAny> value;
  } cases[] = {
      {"a patient", SamplePatient()},
      {"an inpatient", in},
      {"absent properties stay absent", sparse},
      {"a Real", TOCLReal::Create(2.5)},
      {"an Integer", TOCLInteger::Create(-12)},
      {"a String", TOCLString::Create("<&>\"'")},
      {"true", OCLBoolean(true)},
      {"unknown", OCLExtendedBoolean(rtti_unknown)},
      {"an address", SamplePatient()->Getaddress()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string xml = c.value->GetasXML();
    // The class has to be passed in, as the reader does not take it from the document; the value's
    // own class is used, so the inpatient is read as an Inpatient.
    Ref<IOCLAny> back = Read(xml, c.value->GetInstanceType());
    EXPECT_EQ(Compact(back), Compact(c.value)) << xml;
  }
  // The reader takes classes from the declarations, not from xsi:type.
  Ref<IRecPatient> back = Supports<IRecPatient>(Read(SamplePatient()->GetasXML(), gRec.patient));
  // The comparison above cannot see this change of class: the sample's score is the Integer 3, it
  // comes back as a Real, and both have the same compact text.
  EXPECT_EQ(back->Getscore()->GetInstanceType(), OCLSystemClass(scReal));
}

// A real reads back as exactly the value written, at the root and as a
// property's attribute, where 15 digits would lose the last bits of a third
// or of a widened double.
TEST_F(XMLForm, RealsReadBackExactly) {
  for (const long double v : {1.0L / 3, -2.0L / 3 * 1e300L, static_cast<long double>(0.1), 0.1L, 1e-70L, 71.5L}) {
    // The cast serves the label only; 0.1 and 0.1L are different cases where long double is wider
    // than double, though their labels look alike.
    SCOPED_TRACE(static_cast<double>(v));
    Ref<IOCLAny> back = Read(TOCLReal::Create(v)->GetasXML(), OCLSystemClass(scReal));
    // Equality without a tolerance is the point here, since a near match would hide the lost last
    // bits.
    EXPECT_EQ(Supports<IOCLReal>(back)->GetasExtended(), v);
    Ref<IRecPatient> p = SamplePatient();
    p->Setweight(TOCLReal::Create(v));
    Ref<IRecPatient> read = Supports<IRecPatient>(Read(p->GetasXML(), gRec.patient));
    EXPECT_EQ(read->Getweight()->GetasExtended(), v);
  }
}

// What the reader logs and how it goes on, a row per document.
TEST_F(XMLForm, LogsWhatItCannotPlaceAndGoesOn) {
  const std::string root = "<Patient xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  // The root's namespace declaration is treated as an attribute that names no property of Patient,
  // so each row logs this line before its own.
  const std::string nsLine = "Patient.xmlns:xsi missing, path /Patient/xmlns:xsi";
  struct Case {
    const char* what;
    std::string body;
    std::string json;  // the compact form read
    // Lines expected after nsLine, in order; an empty list means that nothing else may be logged.
    std::vector<std::string> lines;
  } cases[] = {
      {"an unknown element, its content skipped", "<foo a=\"1\"><name value=\"x\"/></foo><age value=\"3\"/>",
       "\"age\":3", {"Patient.foo missing, path /Patient/foo"}},
      {"an unknown attribute", "<address bar=\"1\" city=\"C\"/>", "\"address\":{\"#type\":\"Address\",\"city\":\"C\",\"zip\":null}",
       {"Address.bar missing, path /Patient/address/bar"}},
      {"a text that does not convert keeps the value unset", "<active>yes</active>", "\"active\":{\"#type\":\"Boolean\",\"#value\":\"unknown\"}",
       {"XML read exception EConvertError: bad StringToExtendedBoolean conversion: yes, path /Patient/active"}},
      {"an attribute that does not convert is not stored", "<address zip=\"1\"/><active value=\"maybe\"/>",
       "\"active\":{\"#type\":\"Boolean\",\"#value\":\"unknown\"},\"address\":{\"#type\":\"Address\",\"city\":null,\"zip\":1}",
       {"XML read exception EConvertError: bad StringToExtendedBoolean conversion: maybe, path /Patient/active/value"}},
      {"the escaped names", "<type value=\"t\"/><string value=\"s\"/><context value=\"c\"/>",
       "\"type\":\"t\",\"_string\":\"s\",\"XXcontextXX\":\"c\"", {}},
      {"element text, CDATA joined, blank text ignored", "<name>a<![CDATA[<b>]]>c</name><type>  \n </type>",
       "\"name\":\"a<b>c\",\"type\":\"\"", {}},
      {"an empty element gives an unset value", "<age/><name></name>", "\"name\":\"\",\"age\":0", {}},
      {"a repeated single property: the last wins", "<age value=\"1\"/><age value=\"2\"/>", "\"age\":2", {}},
      {"text in an object is logged", "<address>x</address>",
       "\"address\":{\"#type\":\"Address\",\"city\":null,\"zip\":null}", {"no asString setter defined for class=Address"}},
      {"elements of a string sequence", "<notes value=\"a\"/><notes>b</notes>", "\"notes\":[\"a\",\"b\"]", {}},
      {"xml: names are passed over", "<name xml:lang=\"en\" value=\"n\"/><xml:x><age value=\"1\"/></xml:x>",
       "\"name\":\"n\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the setup or the row before has logged.
    TakeLines();
    Ref<IOCLAny> v = Read(root + c.body + "</Patient>", gRec.patient);
    std::string json;  // the present properties
    // Members come in property order, not document order, and absent ones are left out: the row
    // with age before name, both empty, gives "name":"","age":0.
    for (const TValueProperty& p : ValueProperties(*v))
      if (p.value) json += (json.empty() ? "\"" : ",\"") + p.name + "\":" + OneLineJSON(p.value->GetasCompactJSON());
    EXPECT_EQ(json, c.json);
    std::vector<std::string> expected = {nsLine};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(TakeLines(), expected);
  }
}

TEST_F(XMLForm, RefusesAnotherRootAndReaderFailures) {
  // The path in a logged line names the elements still open at the failure: it is empty for
  // "hello", where none was opened, and /Patient for the text cut short after name was closed. The
  // first row differs from the class name only in case, so root names are compared exactly.
  struct Case {
    const char* what;
    std::string text;
    std::string failure;
    std::vector<std::string> lines;
  } cases[] = {
      {"another root", "<patient/>", "Root XML node does not match class Patient (root = patient)",
       {"Root XML node name does not match class  Patient root=patient",
        "XML reader exception Exception: Root XML node does not match class Patient (root = patient), path /patient"}},
      {"not XML", "hello", "parse error on Read", {"XML reader exception EXMLTextReader: parse error on Read, path "}},
      {"cut short", "<Patient><name value=\"x\"/>", "parse error on Read",
       {"XML reader exception EXMLTextReader: parse error on Read, path /Patient"}},
      {"an entity declaration",
       "<?xml version=\"1.0\"?><!DOCTYPE Patient [<!ENTITY e \"x\">]><Patient><name>&e;</name></Patient>",
       "parse error on Read", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TakeLines();
    std::string failure;
    EXPECT_FALSE(Read(c.text, gRec.patient, &failure));
    EXPECT_EQ(failure, c.failure);
    // Here an empty list means the log is not checked, unlike in the test above, where it means no
    // further lines.
    if (!c.lines.empty()) EXPECT_EQ(TakeLines(), c.lines);
  }
}

// A shared Boolean must never change, and a setter that keeps a copy must
// still get the text: the reader fills a new scalar, then stores it.
TEST_F(XMLForm, ReadingStoresNewScalarsThroughTheSetters) {
  Ref<IRecPatient> p = SamplePatient();
  Ref<IOCLBoolean> sharedTrue = OCLBoolean(true);
  p->Setactive(sharedTrue);
  // With no address held, the reader has to create one and store it before city and zip have a
  // place to go.
  p->Setaddress(nullptr);
  TStringStream in("<Patient><active value=\"false\"/><address city=\"Oslo\"><zip>7</zip></address></Patient>");
  Ref<IXMLTextReader> reader(new TXMLTextReader(in));
  // Reads into the existing patient rather than a new one, so properties the document does not
  // mention must keep their values, as the checks on name and visits show.
  TOCLAny::ReadFromXML(p, reader);
  EXPECT_EQ(p->Getactive()->GetasString(), "false");
  // Had the reader written into the Boolean it found in active, this one would now say "false"
  // too.
  EXPECT_EQ(sharedTrue->GetasString(), "true");
  // Asserted rather than expected, because the next lines call through the address.
  ASSERT_TRUE(p->Getaddress());
  EXPECT_EQ(p->Getaddress()->Getcity()->GetasString(), "Oslo");
  EXPECT_EQ(p->Getaddress()->Getzip()->GetasString(), "7");
  EXPECT_EQ(p->Getname()->GetasString(), "Ann <O'Neil> & co");  // untouched
  ASSERT_EQ(p->Getvisits()->GetCount(), 2);
}

// Elements nested past the values' limit are refused with one error,
// whether they name properties or not, however deep the input goes; the
// limit's depth itself reads.
TEST_F(XMLForm, NestingPastTheLimitIsRefused) {
  Ref<IRTTIClass> chain(new TRTTIClass("Chain", OCLSystemClass(scTuple)));
  chain->SetIsTuple(true);
  chain->SetResolved(true);
  chain->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("next", chain)));
  // depth elements below the root, each named name.
  const auto nested = [](const std::string& name, int depth) {
    // For next and 2 this gives <Chain><next><next></next></next></Chain>; the root is not counted
    // in depth.
    std::string text = "<Chain>";
    for (int i = 0; i < depth; ++i) text += "<" + name + ">";
    for (int i = 0; i < depth; ++i) text += "</" + name + ">";
    return text + "</Chain>";
  };
  const std::string refused = "XML value nests deeper than " + std::to_string(kMaxModelNesting) + " levels";
  for (const char* name : {"next", "unknown"}) {
    SCOPED_TRACE(name);
    std::string failure;
    // The deepest input allowed. With "unknown" the elements are skipped, yet the root value is
    // still returned.
    Ref<IOCLAny> read = Read(nested(name, kMaxModelNesting), chain, &failure);
    EXPECT_TRUE(read) << failure;
    // One level more fixes the limit from the other side.
    for (int depth : {kMaxModelNesting + 1, 30000}) {
      // Otherwise the message of the depth before could satisfy the comparison below.
      failure.clear();
      EXPECT_FALSE(Read(nested(name, depth), chain, &failure));
      EXPECT_EQ(failure, refused) << depth;
    }
  }
  // The deepest chain read is a value of that many levels.
  Ref<IOCLAny> value = Read(nested("next", kMaxModelNesting), chain);
  int levels = 0;
  for (Ref<IOCLAny> v = value; v; v = As<IOCLAny>(v->GetPropertyByName("next"))) ++levels;
  // The loop counts the root as well, hence one more than the depth: two nested elements would
  // give three levels.
  EXPECT_EQ(levels, kMaxModelNesting + 1);
  // The chain class has a property whose type is the class itself. The last value of the class is
  // let go first, then the class is cleared to undo that loop.
  value = nullptr;
  chain->Clear();
}

TEST(RTTIInstanceStack, GrowsAndRefusesToPopWhenEmpty) {
  TRTTIInstanceStack stack;
  std::vector<Ref<IRTTIClassInstance>> values;
  // Forty values exceed the first two growth steps of 16, so the array is enlarged at the 1st,
  // 17th and 33rd push and must keep its earlier entries.
  for (int i = 0; i < 40; ++i) values.push_back(Ref<IRTTIClassInstance>(new TOCLAny));
  for (const auto& v : values) stack.Push(v);
  // An absent value takes a place like any other, so an empty result from Pop does not mean an
  // empty stack; only the exception or IsEmpty tells.
  stack.Push(nullptr);
  EXPECT_EQ(stack.Count(), 41);
  EXPECT_FALSE(stack.Pop());
  for (int i = 39; i >= 0; --i) EXPECT_EQ(stack.Pop(), values[static_cast<size_t>(i)]);
  EXPECT_TRUE(stack.IsEmpty());
  try {
    stack.Pop();
    // Reached only if Pop returns instead of raising.
    ADD_FAILURE() << "popped an empty stack";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), " trying to pop from empty RTTI instance stack.");
  }
}

}  // namespace
