// Replies of the record service read into the registered classes as the GET
// proxy reads them (CreateFromXML over a TXMLTextReader): the nesting of
// lists, wrappers, sequences and records, the escaped names, text kept as
// sent, what is skipped and logged, the refusals; and the text, JSON and
// XML forms of what was read.
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "framework/json/json.h"
#include "framework/xml/xmltext.h"
#include "platform/streams.h"
#include "zudaz/runtime/oclcollection.h"

namespace {

using namespace stavrel;
// The registration's own lines dropped: each test sees the reader's.
class StavrelReply : public StavrelRegistered {
 protected:
  // The base SetUp has to run first: it registers the classes and so fills the log that is then
  // emptied.
  void SetUp() override {
    StavrelRegistered::SetUp();
    log.clear();
  }
};

// Opened as binary so that line ends arrive unchanged. EXPECT is used because ASSERT needs a
// function returning void; a missing file is therefore reported and the test goes on with empty
// text.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(STAVREL_REPLIES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses text as an instance of the named package class. The stream is a local that outlives the
// reading, and errors of the reader pass through to the caller, which RefusedReplies relies on.
Ref<IOCLAny> Read(const std::string& cls, const std::string& text) {
  TStringStream in(text);
  Ref<IXMLTextReader> reader(new TXMLTextReader(in));
  Ref<IRTTIScope> package = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
  return TOCLAny::CreateFromXML(Supports<IRTTIClass>(package->Lookup(cls, IRTTIClass::IID)), reader);
}

// Null in gives null out, so nested calls end in null at the first unset link instead of crashing.
// A false result alone does not tell which link was missing.
Ref<IOCLAny> Get(const Ref<IOCLAny>& v, const std::string& name) {
  return v ? Supports<IOCLAny>(TOCLAny::Of(v.get())->GetPropertyByName(name)) : Ref<IOCLAny>();
}
// -1 means no collection at all, which keeps an unset list apart from an empty one with 0 items.
int32_t Count(const Ref<IOCLAny>& v) {
  Ref<IOCLCollection> c = Supports<IOCLCollection>(v);
  return c ? c->GetCount() : -1;
}
// Null for an index past the end or a value that is no collection, so a failed count does not lead
// to an index error here.
Ref<IOCLAny> Item(const Ref<IOCLAny>& v, int32_t i) {
  Ref<IOCLCollection> c = Supports<IOCLCollection>(v);
  return c && i < c->GetCount() ? c->GetItems(i) : Ref<IOCLAny>();
}
// The marker keeps an unset property apart from a String that was read as empty text.
std::string Text(const Ref<IOCLAny>& v) { return v ? v->GetasString() : "<unset>"; }
std::string ClassOf(const Ref<IOCLAny>& v) {
  Ref<IRTTIClass> cls = v ? TOCLAny::Of(v.get())->GetInstanceType() : Ref<IRTTIClass>();
  return cls ? cls->GetName() : "<none>";
}
// Takes a value that is set: unlike the helpers above it does not check for null.
std::string Compact(const Ref<IOCLAny>& v) { return v->GetasCompactJSON()->ToJSON(); }

// Gives the message of the Exception raised, or empty text when f ends normally.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST_F(StavrelReply, NotesInFiveLevelsInReplyOrder) {
  Ref<IOCLAny> list = Read("TaggedNoteArrays", Fixture("notes.xml"));
  EXPECT_EQ(ClassOf(list), "TaggedNoteArrays");
  // The reply's own count is plain data: it says 7 while the sequence below holds 3 arrays.
  EXPECT_EQ(Text(Get(list, "count")), "7");  // as sent, not as read
  // The property arrays holds a wrapper record, and the wrapper's property TaggedNoteArray holds
  // the sequence. Getting at a list therefore takes two steps, here and for notes and NoteTO.
  Ref<IOCLAny> wrapper = Get(list, "arrays");
  EXPECT_EQ(ClassOf(wrapper), "ArrayOfTaggedNoteArray");
  Ref<IOCLAny> arrays = Get(wrapper, "TaggedNoteArray");
  EXPECT_EQ(ClassOf(arrays), "Sequence(TaggedNoteArray)");
  ASSERT_EQ(Count(arrays), 3);
  Ref<IOCLAny> first = Item(arrays, 0), second = Item(arrays, 1), empty = Item(arrays, 2);
  EXPECT_EQ(ClassOf(first), "TaggedNoteArray");
  EXPECT_EQ(Text(Get(first, "tag")), "500");
  EXPECT_EQ(Text(Get(first, "count")), "2");
  EXPECT_FALSE(Get(first, "fault"));
  Ref<IOCLAny> notes = Get(Get(first, "notes"), "NoteTO");
  EXPECT_EQ(ClassOf(notes), "Sequence(NoteTO)");
  ASSERT_EQ(Count(notes), 2);
  Ref<IOCLAny> note = Item(notes, 0);
  EXPECT_EQ(ClassOf(note), "NoteTO");
  EXPECT_EQ(Text(Get(note, "id")), "N1");
  EXPECT_EQ(Text(Get(note, "timestamp")), "20240102.1200");  // a String, never parsed
  EXPECT_EQ(Text(Get(Get(note, "author"), "name")), "CARTER,PAT");
  EXPECT_EQ(Text(Get(note, "hasAddendum")), "true");
  EXPECT_EQ(Text(Get(Item(notes, 1), "id")), "N2");
  EXPECT_EQ(Text(Get(Item(notes, 1), "text")), "line one\nline two");
  // The same tag twice stays two arrays; an empty wrapper makes no sequence.
  EXPECT_EQ(Text(Get(second, "tag")), "500");
  EXPECT_EQ(Text(Get(Get(second, "fault"), "message")), "site 500 busy");
  // Asserted first, because the next check would also pass if the wrapper itself were missing.
  ASSERT_TRUE(Get(second, "notes"));
  EXPECT_FALSE(Get(Get(second, "notes"), "NoteTO"));
  // An empty element still adds one, with nothing set.
  EXPECT_EQ(ClassOf(empty), "TaggedNoteArray");
  for (const char* p : {"fault", "count", "tag", "notes"}) EXPECT_FALSE(Get(empty, p)) << p;
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(StavrelReply, APatientWithFaultLocationAndSites) {
  Ref<IOCLAny> patient = Read("PatientTO", Fixture("patient.xml"));
  Ref<IOCLAny> fault = Get(patient, "fault");
  EXPECT_EQ(ClassOf(fault), "FaultTO");
  EXPECT_EQ(Text(Get(fault, "type")), "System.ApplicationException");  // "type" fills _type_
  EXPECT_EQ(Text(Get(fault, "message")), "partial record");
  // Inherited properties from the same level; names matched with case.
  EXPECT_EQ(Text(Get(patient, "name")), "CARTER,PAT");
  EXPECT_EQ(Text(Get(patient, "ssn")), "666000001");
  EXPECT_EQ(Text(Get(patient, "localPid")), "100");
  EXPECT_EQ(Text(Get(patient, "scPercent")), "50");
  // Unlike the Boolean below, this leaves no line in the log: the only conversion line expected at
  // the end is the one for restricted.
  EXPECT_EQ(Text(Get(patient, "age")), "0");  // letters read as 0
  EXPECT_EQ(Text(Get(patient, "inpatient")), "true");
  EXPECT_EQ(Text(Get(patient, "restricted")), "unknown");  // a new Boolean, left as it was
  Ref<IOCLAny> location = Get(patient, "location");
  EXPECT_EQ(ClassOf(location), "HospitalLocationTO");
  EXPECT_EQ(Text(Get(location, "type")), "W");
  EXPECT_EQ(Text(Get(Get(location, "facility"), "sitecode")), "500");
  Ref<IOCLAny> sites = Get(patient, "sites");
  EXPECT_EQ(ClassOf(sites), "SiteArray");
  EXPECT_EQ(Text(Get(sites, "count")), "2");
  Ref<IOCLAny> list = Get(Get(sites, "sites"), "SiteTO");
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(Text(Get(Item(list, 0), "sitecode")), "500");
  // A site's childSites nests the same sites and SiteTO levels again, so the child is reached by
  // the same steps one record further down.
  Ref<IOCLAny> child = Item(Get(Get(Get(Item(list, 1), "childSites"), "sites"), "SiteTO"), 0);
  EXPECT_EQ(Text(Get(child, "sitecode")), "501A");
  Ref<IOCLAny> set = Item(Get(Get(patient, "demographics"), "DemographicSetTO"), 0);
  EXPECT_EQ(ClassOf(set), "DemographicSetTO");
  EXPECT_EQ(Text(Get(set, "tag")), "HOME");
  Ref<IOCLAny> emails = Get(Get(set, "emailAddresses"), "_string");
  ASSERT_EQ(Count(emails), 2);
  EXPECT_EQ(ClassOf(emails), "Sequence(string)");
  EXPECT_EQ(Text(Item(emails, 1)), "p.carter@example.org");
  EXPECT_FALSE(Get(Get(set, "names"), "_string"));

  // One line per element skipped, however deep it goes.
  std::vector<std::string> expected = {
      "PatientTO.Name missing, path /PatientTO/Name",
      "PatientTO.bedside missing, path /PatientTO/bedside",
      "DemographicSetTO.fault missing, path /PatientTO/demographics/DemographicSetTO/fault",
  };
  std::vector<std::string> missing, rest;
  // Sorts each line into one of two lists and keeps its order, so the comparison with expected
  // also checks the sequence in which elements were skipped.
  for (const std::string& line : log) (line.find(" missing, path ") != std::string::npos ? missing : rest).push_back(line);
  EXPECT_EQ(missing, expected);
  // Asserted because rest[0] is read next. The one other line comes from "maybe", which is no
  // Boolean; it carries the path of the element.
  ASSERT_EQ(rest.size(), 1u) << ::testing::PrintToString(rest);
  EXPECT_NE(rest[0].find("bad StringToExtendedBoolean conversion: maybe"), std::string::npos) << rest[0];
  EXPECT_NE(rest[0].find("/PatientTO/restricted"), std::string::npos) << rest[0];
}

// The escaped names the service's element names stand for, and CDATA as text.
TEST_F(StavrelReply, StringListsContextAndCDATA) {
  Ref<IOCLAny> strings = Read("ArrayOfString", Fixture("strings.xml"));
  Ref<IOCLAny> items = Get(strings, "_string");
  // The empty string in the middle counts as an item: dropping it would give 2 and move "third
  // one" to position 1.
  ASSERT_EQ(Count(items), 3);
  EXPECT_EQ(Text(Item(items, 0)), "first");
  EXPECT_EQ(Text(Item(items, 1)), "");
  EXPECT_EQ(Text(Item(items, 2)), "third one");
  EXPECT_EQ(ClassOf(Item(items, 0)), "String");

  Ref<IOCLAny> source = Read("DataSourceTO", Fixture("datasource.xml"));
  EXPECT_EQ(Text(Get(source, "XXcontextXX")), "OR CPRS GUI CHART");
  EXPECT_EQ(Text(Get(source, "port")), "9200");
  EXPECT_EQ(Text(Get(source, "testSource")), "false");
  EXPECT_EQ(Text(Get(Get(source, "siteId"), "text")), "Main");

  Ref<IOCLAny> extract = Read("TaggedTextArray", Fixture("nhin.xml"));
  Ref<IOCLAny> first = Item(Get(Get(extract, "results"), "TaggedText"), 0);
  // The inner tags and the bare & arrive as characters of the text. Had they been read as
  // elements, the text would be cut short.
  EXPECT_EQ(Text(Get(first, "text")), "head <results><patient id=\"1\">a & b</patient></results> tail");
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(StavrelReply, AnyAndAbstractProperties) {
  Ref<IOCLAny> stay = Read("InpatientStayTO", Fixture("stay.xml"));
  Ref<IOCLAny> diagnoses = Get(stay, "dischargeDiagnoses");
  // The instance is of the property's declared class, AbstractTO, and the fault inside it is still
  // filled.
  EXPECT_EQ(ClassOf(diagnoses), "AbstractTO");
  EXPECT_EQ(Text(Get(Get(diagnoses, "fault"), "message")), "m");
  EXPECT_EQ(Text(Get(stay, "type")), "H");
  Ref<IOCLAny> item = Read("OrderDialogItemTO", Fixture("dialog.xml"));
  Ref<IOCLAny> dataType = Get(item, "dataType");
  // A property declared as Any gets a plain Any, and the item's other properties are read as
  // usual.
  EXPECT_EQ(ClassOf(dataType), "Any");
  EXPECT_EQ(Text(Get(item, "domain")), "D");
  EXPECT_EQ(Text(Get(item, "sequenceNumber")), "3");
}

TEST_F(StavrelReply, AnElevenMegabyteTextReadWhole) {
  std::string text;
  // Adds lines until the text reaches 11,534,336 bytes. Each line has its own number, so a block
  // lost, repeated or moved while reading would make the comparison fail.
  for (int i = 0; text.size() < 11u * 1024 * 1024; ++i) text += "line " + std::to_string(i) + " of the extract\n";
  Ref<IOCLAny> reply = Read("TextTO", "<TextTO><text>" + text + "</text></TextTO>");
  EXPECT_EQ(Text(Get(reply, "text")), text);
}

// The first two cases are well formed but have the wrong root: neither a parent class's element
// nor an operation's response is accepted in place of the class asked for. The last two fail in
// the parser.
TEST_F(StavrelReply, RefusedReplies) {
  struct Case {
    const char* what;
    const char* cls;
    const char* text;
    const char* raised;
  } cases[] = {
      {"a root of another class", "PatientTO", "<PersonTO><name>x</name></PersonTO>",
       "Root XML node does not match class PatientTO (root = PersonTO)"},
      {"a response for its result", "TaggedNoteArrays", "<getNotesWithTextResponse/>",
       "Root XML node does not match class TaggedNoteArrays (root = getNotesWithTextResponse)"},
      {"unclosed elements", "PatientTO", "<PatientTO><name>x</PatientTO>", "parse error on Read"},
      {"no element at all", "PatientTO", "not xml", "parse error on Read"},
  };
  for (const Case& c : cases) {
    // Searched for as a part, so the message may hold more than the expected text. When nothing is
    // raised the text is empty and the search fails too.
    const std::string raised = Raised([&] { Read(c.cls, c.text); });
    EXPECT_NE(raised.find(c.raised), std::string::npos) << c.what << ": " << raised;
  }
}

TEST_F(StavrelReply, TextJSONAndXMLForms) {
  Ref<IOCLAny> patient = Read("PatientTO", Fixture("patient.xml"));
  EXPECT_EQ(Ref<TPatientTO>(new TPatientTO)->GetasString(), "<PatientTO: TPatientTO>");
  const std::string json = Compact(patient);
  // "#type" must be the first key: the first character that is neither a brace nor white space has
  // to be where it begins.
  size_t at = json.find("\"#type\": \"PatientTO\"");
  EXPECT_EQ(json.find_first_not_of("{ \t\r\n"), at) << json;
  // Each property in position order, ancestors' first.
  Ref<IRTTIClass> cls = Class("PatientTO");
  // Each search starts where the last one ended, so a set property written ahead of an earlier one
  // is not found from there. Unset properties are passed over, as they are not expected in the
  // JSON.
  for (int32_t i = 0; i < cls->GetPropertyCount(); ++i) {
    const std::string name = cls->GetPropertyByIndex(i)->GetName();
    if (!Get(patient, name)) continue;
    const size_t found = json.find("\"" + name + "\":", at);
    ASSERT_NE(found, std::string::npos) << name << " in " << json;
    at = found;
  }
  for (const auto& [cls, file] : {std::pair{"PatientTO", "patient.xml"}, std::pair{"TaggedNoteArrays", "notes.xml"},
                                  std::pair{"DataSourceTO", "datasource.xml"}, std::pair{"ArrayOfString", "strings.xml"},
                                  std::pair{"TaggedTextArray", "nhin.xml"}}) {
    // Round trip: the value is written as XML and read again. The two are different objects, so
    // their compact JSON is compared, which covers nested records and lists as well.
    Ref<IOCLAny> read = Read(cls, Fixture(file));
    const std::string xml = TOCLAny::Of(read.get())->GetasXML();
    EXPECT_EQ(Compact(Read(cls, xml)), Compact(read)) << file << "\n" << xml;
  }
}

TEST_F(StavrelReply, ASequenceOperationAnswersTheReceiversClass) {
  Ref<TSequence_AddressTO_> addresses(new TSequence_AddressTO_);
  // append leaves the receiver alone and answers a new sequence, hence 1 item there and 0 in
  // addresses. The result must be of the typed class, or the item accessors would be lost after
  // the first operation.
  Ref<IOCLSequence> more = addresses->append(Ref<TAddressTO>(new TAddressTO));
  EXPECT_TRUE(As<TSequence_AddressTO_>(more));
  EXPECT_EQ(ClassOf(more), "Sequence(AddressTO)");
  EXPECT_EQ(more->GetCount(), 1);
  EXPECT_EQ(addresses->GetCount(), 0);
}

}  // namespace
