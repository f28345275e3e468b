/*
 * Exercises THL7_Message from text to tree and back: parsing, reading and writing through a
 * cursor, counting, editing segments, encoding, and giving memory back. Typically a test builds a
 * message with Parsed, moves the cursor with Read or Write, and compares values or the encoded
 * text, so parser and encoder check each other. The cursor is state kept in the message: segment
 * indexes start at 0, field, repetition, component and subcomponent numbers at 1, and a read takes
 * 0 in the last three as the first. The lists themselves index from 0, so field 5 is item 4 of its
 * segment's list.
 */
#include "hl7/message/hl7message.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

// The switch has to be set before the text, because setting the text is what runs the parser.
// Without it the message keeps its own delimiters, whatever the header says.
Ref<THL7_Message> Parsed(const std::string& text, bool readDelimitors = false) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetReadDelimitors(readDelimitors);
  m->SetHL7MessageString(text);
  return m;
}

// Sets the whole cursor on each call, so nothing is left over from an earlier position. This is
// not a pure read: the cursor stays where it was put, zeros in it become 1, and reading past the
// last field adds empty fields to the segment.
std::string Read(THL7_Message& m, int32_t seg, int32_t field, int32_t rep = 0, int32_t comp = 0, int32_t sub = 0) {
  m.SetSegmentIndex(seg);
  m.SetFieldNo(field);
  m.SetRepeatNo(rep);
  m.SetComponentNo(comp);
  m.SetSubComponentNo(sub);
  return m.GetValue();
}

// Moves the same cursor as Read. The zeros matter here: with rep, comp and sub all 0 the write is
// to the whole field, while a number in a lower level builds the levels down to it.
void Write(THL7_Message& m, int32_t seg, int32_t field, int32_t rep, int32_t comp, int32_t sub, const std::string& v) {
  m.SetSegmentIndex(seg);
  m.SetFieldNo(field);
  m.SetRepeatNo(rep);
  m.SetComponentNo(comp);
  m.SetSubComponentNo(sub);
  m.SetValue(v);
}

TEST(HL7MessageParse, EncodingGivesTheTextBackWithOneCRPerSegment) {
  struct Row {
    std::string text;
    bool readDelimitors;
    std::string encoded;
  };
  // The lower-case row shows the trimming at work: "^~\&" splits at "~" into "^" and "\&"; the
  // first holds two empty components and becomes nothing, the second loses its empty subcomponent,
  // which leaves "~\". The NUL row passes its length, 11 for the header with its CR, 5 for
  // "PID|1", 1 for the NUL and 5 for "ZZZ|2", since a plain literal would stop at the NUL before
  // the parser saw it.
  const Row rows[] = {
      {"MSH|^~\\&|LAB|H1\r\nOBX|1|ST|K^Potassium^L||4.2~4.4|mmol/L\n", false,
       "MSH|^~\\&|LAB|H1\rOBX|1|ST|K^Potassium^L||4.2~4.4|mmol/L\r"},
      {"MSH|^~\\&|A|B\rPID|1||123^^^X~456\r", false, "MSH|^~\\&|A|B\rPID|1||123^^^X~456\r"},
      {"MSH|^~\\&|A\nPID|1", false, "MSH|^~\\&|A\rPID|1\r"},
      {"MSH|^~\\&|A\r\nPID|1\r\n", false, "MSH|^~\\&|A\rPID|1\r"},
      // Blank edge lines are dropped.
      {"\r\n  \r\nMSH|^~\\&|A\r\n\t\r\n\r\n", false, "MSH|^~\\&|A\r"},
      // Trailing empty items go at every level; a segment keeps its separator.
      {"MSH|^~\\&|\rOBX|1||||", false, "MSH|^~\\&\rOBX|1\r"},
      {"MSH|^~\\&|\rOBX|X^Y^^|A~B~~|a&&^", false, "MSH|^~\\&\rOBX|X^Y|A~B|a\r"},
      {"MSH|^~\\&|\rPID|\rPV1\rPV2|||", false, "MSH|^~\\&\rPID|\rPV1|\rPV2|\r"},
      // A NUL ends the text.
      {std::string("MSH|^~\\&|A\rPID|1\0ZZZ|2", 22), false, "MSH|^~\\&|A\rPID|1\r"},
      // Lower case passes the first-line test but is no header: its second field is split.
      {"msh|^~\\&|A", false, "msh|~\\|A\r"},
      {"FHS@#*!$@F1\rMSH@#*!$@A#B*C", true, "FHS@#*!$@F1\rMSH@#*!$@A#B*C\r"},
      {"MSH|^~\\&|A", true, "MSH|^~\\&|A\r"},
      // Delimiters that serve several roles split at the highest one and nest no further.
      {"MSH|::\\&|A\rPID|a:b&c|&O+:x\r", true, "MSH|::\\&|A\rPID|a:b&c|&O+:x\r"},
      {"MSH|^~\\~|A\rPID|a~b^c~d&e\r", true, "MSH|^~\\~|A\rPID|a~b^c~d&e\r"},
      {"MSH|^^^^|A\rPID|a^b&c\r", true, "MSH|^^^^|A\rPID|a^b&c\r"},
  };
  for (const Row& r : rows) {
    Ref<THL7_Message> m = Parsed(r.text, r.readDelimitors);
    EXPECT_EQ(m->GetHL7MessageString(), r.encoded) << r.text;
  }
}

TEST(HL7MessageParse, BuildsTheValueTree) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|LAB|H1\r\nOBX|1|ST|K^Potassium^L||4.2~4.4|mmol/L\n");
  ASSERT_EQ(m->GetSegmentCount(), 2);
  EXPECT_EQ(m->GetSegmentName(1), "OBX");
  THL7List* msh = m->GetSegmentFields(0);
  // The list leaves out the segment name and the field separator, so the encoding characters are
  // item 0, followed by LAB and H1. They stay one plain text although they hold the separators of
  // the lower levels.
  ASSERT_EQ(msh->Count(), 3);
  EXPECT_EQ(msh->Text(0), "^~\\&");
  EXPECT_EQ(msh->SubList(0), nullptr);
  EXPECT_EQ(msh->Text(1), "LAB");
  THL7List* obx = m->GetSegmentFields(1);
  ASSERT_EQ(obx->Count(), 6);
  EXPECT_EQ(obx->SubList(0), nullptr);  // a plain field has no lower level
  // Item 4 is field 5, "4.2~4.4". The empty field 4 has an item of its own, which keeps the later
  // ones in place.
  THL7List* value = obx->SubList(4);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Delimiter(), "~");
  ASSERT_EQ(value->Count(), 2);
  EXPECT_EQ(value->Text(1), "4.4");
  EXPECT_EQ(value->SubList(0), nullptr);
  THL7List* code = obx->SubList(2);
  ASSERT_NE(code, nullptr);
  // With no "~" in the field there is no repetition level: the component list hangs directly on
  // the field's item.
  EXPECT_EQ(code->Delimiter(), "^");
  EXPECT_EQ(code->Count(), 3);
  m->SetSegmentIndex(1);
  m->SetFieldNo(5);
  EXPECT_EQ(m->GetRepeatCount(), 2);
}

// A list's tree as text: items between commas, a sub-list as its delimiter
// and its items in brackets.
std::string Shape(const THL7List& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ',';
    // The sub-list is looked at first because an item can hold a text beside it. An empty text
    // prints nothing, so "^" on its own comes out as "^(,)".
    if (const THL7List* sub = list.SubList(i)) out += sub->Delimiter() + "(" + Shape(*sub) + ")";
    else out += list.Text(i);
  }
  return out;
}

TEST(HL7MessageParse, EachItemGoesDownTheLevelsItsOwnSeparatorsCallFor) {
  // Neighbouring items holding different separators; texts of 15 and 16
  // characters, also where the text ends (a short text is read 16 bytes at
  // a time).
  const std::string t15 = "abcdefghijklmno", t16 = t15 + "p";
  // A field starts at the highest separator it contains, but the levels below that one are not
  // skipped. "a^b" has no repetition list, while "a&b" becomes "^(&(a,b))" with a component list
  // of one item, and in "x~y&z" the second repetition becomes "^(&(y,z))". A repetition without
  // separators, such as x, stays a plain text.
  const struct {
    std::string segment;
    bool readDelimitors;
    std::string shape;
  } rows[] = {
      {"ZZZ|a^b|a^b&c^d|a&b|x~y^z~w|x~y&z|plain|^&|~", false,
       "^(a,b),^(a,&(b,c),d),^(&(a,b)),~(x,^(y,z),w),~(x,^(&(y,z))),plain,^(,&(,)),~(,)"},
      {"ZZZ|" + t15 + "^" + t16 + "|" + t16 + "&" + t15 + "~" + t15, false,
       "^(" + t15 + "," + t16 + "),~(^(&(" + t16 + "," + t15 + ")),"+ t15 + ")"},
      {"ZZZ|" + t15, false, t15},
      {"ZZZ|" + t16, false, t16},
      {"ZZZ|" + t15 + "|" + t15.substr(1) + "^", false, t15 + ",^(" + t15.substr(1) + ",)"},
      {"ZZZ|", false, ""},
      // Delimiters serving several roles nest no deeper than their highest.
      {"PID|a:b&c|&O+:x", true, ":(a,b&c),:(&O+,x)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.segment);
    // In the "::" header the component and repetition separators are both ":", so "a:b&c" is split
    // once, as repetitions, and "b&c" stays whole.
    const std::string header = r.readDelimitors ? "MSH|::\\&|A\r" : "MSH|^~\\&|A\r";
    // The segment last, where the text ends, and followed by another.
    for (const std::string& text : {header + r.segment, header + r.segment + "\rZZ1|x"}) {
      Ref<THL7_Message> m = Parsed(text, r.readDelimitors);
      EXPECT_EQ(Shape(*m->GetSegmentFields(1)), r.shape);
      // Setting the text of a segment that already has a tree must build the same tree as parsing
      // the whole message did.
      m->SetSegmentText(1, r.segment);
      EXPECT_EQ(Shape(*m->GetSegmentFields(1)), r.shape);
    }
  }
}

TEST(HL7MessageParse, ReadDelimitorsTakesEachHeadersDelimiters) {
  // After the field separator a header gives component, repetition, escape and subcomponent in
  // that order. "MSH#!*$%" therefore sets "#", then "!", "*", "$" and "%", and the getters show
  // this second header's set, not that of the FHS before it.
  Ref<THL7_Message> m = Parsed("FHS@#*!$@F1\rMSH#!*$%#A$F$B", true);
  EXPECT_EQ(m->GetField_Sep(), "#");
  EXPECT_EQ(m->GetComponent_Sep(), "!");
  EXPECT_EQ(m->GetRepetition_Sep(), "*");
  EXPECT_EQ(m->GetEscape_Char(), "$");
  EXPECT_EQ(m->GetSubComponent_Sep(), "%");
  EXPECT_EQ(m->GetSegmentFields(0)->Text(0), "#*!$");
  EXPECT_EQ(m->GetSegmentFields(0)->Text(1), "F1");
  // "$F$" is the escaped field separator here, so "A$F$B" decodes to "A#B".
  EXPECT_EQ(Read(*m, 1, 2), "A#B");  // decoded with the new delimiters
  // Each segment is written with the separators it was read with, so the
  // text reads back the same.
  const std::string encoded = m->GetHL7MessageString();
  EXPECT_EQ(encoded, "FHS@#*!$@F1\rMSH#!*$%#A$F$B\r");
  // Reading the encoded text needs the switch on again, as its two headers still use different
  // separators.
  EXPECT_EQ(Parsed(encoded, true)->GetHL7MessageString(), encoded);

  Ref<THL7_Message> first = Parsed("FHS@#*!$@F1", true);
  EXPECT_EQ(first->GetField_Sep(), "@");
  EXPECT_EQ(first->GetComponent_Sep(), "#");
  EXPECT_EQ(first->GetRepetition_Sep(), "*");
  EXPECT_EQ(first->GetEscape_Char(), "!");
  EXPECT_EQ(first->GetSubComponent_Sep(), "$");
  EXPECT_EQ(Read(*first, 0, 1), "#*!$");
  EXPECT_EQ(Read(*first, 0, 2), "F1");

  // A subcomponent separator equal to the field separator becomes "&".
  EXPECT_EQ(Parsed("MSH|^~\\||A", true)->GetSubComponent_Sep(), "&");
}

TEST(HL7MessageParse, ABatchReadsAndWritesEachMessageWithItsHeadersDelimiters) {
  // Segment indexes run through the batch: 0 is FHS, 1 and 2 the first message, 3 and 4 the one
  // with "#*!$%", 5 and 6 the last. Segments 1, 2, 5 and 6 share the usual set, so a segment that
  // took its neighbour's delimiters would show in the reads of 3 and 4.
  Ref<THL7_Message> m =
      Parsed("FHS|^~\\&|F\rMSH|^~\\&|A^B\rPID|1||P1^^^H1~P2^^^H2\rMSH#*!$%#C*D\rPID#1##Q1***H3!Q2***H4\r"
             "MSH|^~\\&|E^F\rPID|1||R1^^^H5&x\r",
             true);
  const struct {
    int32_t seg, field, rep, comp, sub;
    const char* value;
  } reads[] = {
      {1, 2, 0, 2, 0, "B"},  {2, 3, 2, 4, 0, "H2"}, {3, 2, 0, 2, 0, "D"},
      {4, 3, 2, 4, 0, "H4"}, {5, 2, 0, 2, 0, "F"},  {6, 3, 1, 4, 2, "x"},
  };
  for (const auto& r : reads) EXPECT_EQ(Read(*m, r.seg, r.field, r.rep, r.comp, r.sub), r.value) << "segment " << r.seg;
  m->SetSegmentIndex(2);
  m->SetFieldNo(3);
  EXPECT_EQ(m->GetRepeatCount(), 2);
  // The arguments are field, repetition and component. "H1" has no "&", so it counts 0
  // subcomponents, not 1.
  EXPECT_EQ(m->GetSubComponentCount(3, 1, 4), 0);
  m->SetSegmentIndex(4);
  EXPECT_EQ(m->GetRepeatCount(), 2);
  // The cursor stands on segment 4, whose own separator is "#": the getters describe the message's
  // current set and not the segment under the cursor.
  EXPECT_EQ(m->GetField_Sep(), "|");  // the last header's

  // Writes put in each segment's own separators and escapes.
  Write(*m, 2, 5, 0, 2, 0, "GIVEN^X");
  // The component separator of segment 4 is "*" and its escape character "$", so the star in the
  // value is stored as "$S$". The same kind of value in segment 2 gets "\S\" for its "^".
  Write(*m, 4, 5, 0, 2, 0, "GIVEN*Y");
  EXPECT_EQ(m->GetSegmentText(2), "PID|1||P1^^^H1~P2^^^H2||^GIVEN\\S\\X");
  EXPECT_EQ(m->GetSegmentText(4), "PID#1##Q1***H3!Q2***H4##*GIVEN$S$Y");
  EXPECT_EQ(Read(*m, 4, 5, 0, 2), "GIVEN*Y");
  // The new text is split with the separators the segment was read with, so "*a" is an empty first
  // component and "a" as the second.
  m->SetSegmentText(4, "PID#2#*a");
  EXPECT_EQ(Read(*m, 4, 2, 0, 2), "a");
  const std::string encoded = m->GetHL7MessageString();
  EXPECT_EQ(Parsed(encoded, true)->GetHL7MessageString(), encoded);

  // Clearing leaves the last header's delimiters for what comes next.
  m->Clear();
  m->AddSegment("ZZZ");
  Write(*m, 0, 1, 0, 2, 0, "v");
  EXPECT_EQ(m->GetSegmentText(0), "ZZZ|^v");
}

TEST(HL7MessageParse, TreesOfEveryShapeAndSizeReadBackAndChange) {
  // Sub-lists beyond what a segment usually needs, a field longer than a
  // shared block takes, separators only, and many short segments.
  std::string nested, separators, many;
  // A hundred times "&~" makes a hundred repetitions, so the "x&y" put after them is repetition
  // 101, and 301 after three rounds. The separator text gives 3001 fields, of which the last is
  // "^~&w": repetition 2 is "&w" and its subcomponent 2 is "w".
  for (int i = 0; i < 100; ++i) nested += "&~";
  for (int i = 0; i < 3000; ++i) separators += "|^~&";
  for (int i = 0; i < 500; ++i) many += "ZZ" + std::to_string(i % 10) + "|" + std::to_string(i) + "^x\r";
  const std::string longText(100000, 'q');
  const struct {
    std::string segment;
    int32_t field, rep, comp, sub;
    std::string value;
  } rows[] = {
      {"ZZZ|" + nested + "x&y", 1, 101, 1, 2, "y"},
      {"ZZZ|" + nested + nested + nested + "x&y", 1, 301, 1, 2, "y"},
      {"OBX|1|FT|||" + longText + "^" + longText + "&z", 5, 1, 2, 2, "z"},
      {"ZZZ|" + separators + "w", 3001, 2, 1, 2, "w"},
      {many + "ZZZ|a", 1, 1, 2, 0, "x"},
  };
  for (const auto& r : rows) {
    const std::string text = "MSH|^~\\&|A\r" + r.segment + "\r";
    Ref<THL7_Message> m = Parsed(text);
    SCOPED_TRACE(r.segment.substr(0, 30));
    EXPECT_EQ(Read(*m, 1, r.field, r.rep, r.comp, r.sub), r.value);
    // A segment set anew, a list re-split, a write and a delete on the tree.
    m->SetSegmentText(1, m->GetSegmentText(1));
    EXPECT_EQ(Read(*m, 1, r.field, r.rep, r.comp, r.sub), r.value);
    // The field list's own text has no segment id, so it can be split again as it stands. The list
    // replaces its content while it stays in the message.
    m->GetSegmentFields(1)->SetHL7MessageString(m->GetSegmentFields(1)->GetHL7MessageString());
    EXPECT_EQ(Read(*m, 1, r.field, r.rep, r.comp, r.sub), r.value);
    Write(*m, 1, r.field, r.rep, r.comp, r.sub, "new");
    EXPECT_EQ(Read(*m, 1, r.field, r.rep, r.comp, r.sub), "new");
    // Comparing with a fresh parse of the same output shows that the written value did not upset
    // the structure around it.
    EXPECT_EQ(Parsed(m->GetHL7MessageString())->GetHL7MessageString(), m->GetHL7MessageString());
    const int32_t count = m->GetSegmentCount();
    m->DeleteSegment(1);
    EXPECT_EQ(m->GetSegmentCount(), count - 1);
  }
}

TEST(HL7MessageParse, FailuresRaiseTheirClassAndLeaveNoSegments) {
  struct Row {
    std::string text;
    bool readDelimitors;
    std::string className, message;
  };
  // The blank line between two segments counts as a segment with an empty name, unlike blank lines
  // at the edges, hence the gap in "Segment   too short". Names have three characters and the
  // separator must follow at once: "PIDX" fails there, and so does "MSH#" while the delimiters are
  // not read from the header and "|" is still expected.
  const Row rows[] = {
      {"", false, "EHL7ParserTooFewSegmentsException", "Invalid Message, too few segments"},
      {"\r\n \r\n\t", false, "EHL7ParserTooFewSegmentsException", "Invalid Message, too few segments"},
      {"PID|1", false, "EHL7ParserNoMSHFHSException", "No MSH/FHS at start of message"},
      {"BHS|^~\\&|A", false, "EHL7ParserNoMSHFHSException", "No MSH/FHS at start of message"},
      {"MS", false, "EHL7ParserNoMSHFHSException", "No MSH/FHS at start of message"},
      {"MSH|^~\\&|A\r\r\nPID|1", false, "EHl7ParserSegmentTooShortException", "Segment   too short"},
      {"MSH|^~\\&|A\rP1", false, "EHl7ParserSegmentTooShortException", "Segment P1  too short"},
      {"MSH|^~\\&", false, "EHl7ParserInvalidSegmentTooShortException", "Invalid MSH - too short"},
      {"MSH|^~\\&|A\rBHS|^~", false, "EHl7ParserInvalidSegmentTooShortException", "Invalid BHS - too short"},
      {"MSH|^~\\&X|", false, "EHl7ParserInvalidDelimitersInMSHFHSException", "Invalid delimilters in MSH/FHS Segment"},
      {"MSH#!*$%#A", false, "EHL7ParserFieldSeparatorNotFoundException", "Field separator not found after segment name"},
      {"MSH|^~\\&|A\rPIDX|1", false, "EHL7ParserFieldSeparatorNotFoundException",
       "Field separator not found after segment name"},
  };
  for (const Row& r : rows) {
    // The message starts with two good segments so that the count of 0 after the failure means
    // they were dropped. The switch and the handler are set after this parse, so it is neither
    // read differently nor counted in fired.
    Ref<THL7_Message> m = Parsed("MSH|^~\\&|OLD\rPID|1");
    m->SetReadDelimitors(r.readDelimitors);
    int fired = 0;
    m->SetOnNewMessages([&](TObject*) { ++fired; });
    try {
      m->SetHL7MessageString(r.text);
      ADD_FAILURE() << "no error for " << r.text;
    } catch (const EHL7ParserException& e) {
      // The catch takes the common base class, so the class name is compared as text to pin down
      // which error was raised.
      EXPECT_EQ(e.ClassName(), r.className) << r.text;
      EXPECT_EQ(e.Message(), r.message) << r.text;
      EXPECT_EQ(e.RaisedBy(), "THL7_Message");
    }
    EXPECT_EQ(m->GetSegmentCount(), 0) << r.text;
    EXPECT_EQ(m->GetHL7MessageString(), "");
    EXPECT_EQ(fired, 0);
  }
  // Delimiters already taken from a header stay taken.
  Ref<THL7_Message> m(new THL7_Message);
  m->SetReadDelimitors(true);
  // The FHS header is read before the one-letter segment fails, which is how "@" comes to be set
  // by a parse that throws.
  EXPECT_THROW(m->SetHL7MessageString("FHS@#*!$@F1\rX"), EHl7ParserSegmentTooShortException);
  EXPECT_EQ(m->GetField_Sep(), "@");
}

TEST(HL7MessageParse, ParseFiresOnNewMessagesWithTheMessageAsSender) {
  Ref<THL7_Message> m(new THL7_Message);
  std::vector<TObject*> senders;
  m->SetOnNewMessages([&](TObject* sender) { senders.push_back(sender); });
  // One event for the whole parse. Replacing a segment's text, adding at the end and exchanging
  // raise none; inserting and deleting raise one each, which makes the three counted below.
  m->SetHL7MessageString("MSH|^~\\&|A\rPID|1");
  m->SetSegmentText(1, "PID|2");
  m->AddSegment("obx");
  m->ExchangeSegments(1, 2);
  EXPECT_EQ(senders.size(), 1u);
  m->InsertSegment(0, "zzz");
  m->DeleteSegment(0);
  ASSERT_EQ(senders.size(), 3u);
  for (TObject* s : senders) EXPECT_EQ(s, static_cast<TObject*>(m.get()));
}

// ---- Reading ---------------------------------------------------------------

TEST(HL7MessageRead, CursorPositionsGiveTheDecodedValue) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|A|B\rPID|1||123^^^X~456|a&b^c|\\T\\x||\"\"|p\\.br\\q");
  struct Row {
    int32_t seg, field, rep, comp, sub;
    std::string value;
  };
  // A plain text answers for the first position at each lower level and is empty beyond it: field
  // 1 reads "1" at 0 or 1, but "" at repetition 2 or component 2. Positions that do not exist,
  // negative ones included, read as empty. Only a wrong segment index raises an error, while a
  // write to field 0 does raise one.
  const Row rows[] = {
      {1, 3, 1, 1, 0, "123"},
      {1, 3, 0, 0, 0, "123"},  // the first component of the first repetition
      {1, 3, 1, 4, 0, "X"},
      {1, 3, 2, 0, 0, "456"},
      {1, 3, 3, 0, 0, ""},
      {1, 3, 2, 2, 0, ""},
      {1, 4, 0, 1, 0, "a"},  // a component with subcomponents reads as its first
      {1, 4, 0, 1, 2, "b"},
      {1, 4, 0, 2, 0, "c"},
      {1, 4, 0, 3, 0, ""},
      {1, 4, 2, 0, 0, ""},
      {1, 1, 0, 0, 0, "1"},
      {1, 1, 2, 0, 0, ""},
      {1, 1, 0, 2, 0, ""},
      {1, 1, 0, 1, 2, ""},
      {1, 5, 0, 0, 0, "&x"},
      {1, 7, 0, 0, 0, ""},  // the HL7 null
      {1, 8, 0, 0, 0, "p\r\nq"},
      {1, 0, 0, 0, 0, ""},
      {1, -1, 0, 0, 0, ""},
      {1, 3, -1, 0, 0, ""},
      // The encoding characters come back as stored, not decoded.
      {0, 1, 0, 0, 0, "^~\\&"},
      {0, 2, 0, 0, 0, "A"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Read(*m, r.seg, r.field, r.rep, r.comp, r.sub), r.value)
        << r.seg << " " << r.field << " " << r.rep << " " << r.comp << " " << r.sub;
}

TEST(HL7MessageRead, ZerosAreStoredBackAndFieldsBeyondTheEndAreAddedUnwritten) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|A\rPID|1|2|3");
  // Field 10 of a segment with three adds seven empty fields, so the count becomes 10. The encoder
  // leaves trailing empty fields out, so the text is the same as before.
  EXPECT_EQ(Read(*m, 1, 10), "");
  EXPECT_EQ(m->GetRepeatNo(), 1);
  EXPECT_EQ(m->GetComponentNo(), 1);
  EXPECT_EQ(m->GetSubComponentNo(), 1);
  EXPECT_EQ(m->GetFieldCount(), 10);
  EXPECT_EQ(m->GetHL7MessageString(), "MSH|^~\\&|A\rPID|1|2|3\r");
  m->SetSegmentIndex(0);
  // The list holds the encoding characters and "A". HL7 counts the field separator itself as the
  // header's first field, which would make three.
  EXPECT_EQ(m->GetFieldCount(), 2);  // one less than the HL7 count of a header
  // Sets field, repetition, component and subcomponent back to 0 but keeps the segment index,
  // which is -1 only in a new message.
  m->ResetPosition();
  EXPECT_EQ(m->GetFieldNo() + m->GetRepeatNo() + m->GetComponentNo() + m->GetSubComponentNo(), 0);
  EXPECT_EQ(m->GetSegmentIndex(), 0);
}

TEST(HL7MessageRead, RawValuesWrappingAndDecodeErrors) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|A\rPID|a\\T\\b|x\\Q\\y|" + std::string(100, 'w'));
  m->SetRawValues(true);
  // Raw mode hands back the stored text with its escapes. The header's encoding characters read
  // the same either way.
  EXPECT_EQ(Read(*m, 1, 1), "a\\T\\b");
  EXPECT_EQ(Read(*m, 0, 1), "^~\\&");
  m->SetRawValues(false);
  EXPECT_EQ(Read(*m, 1, 1), "a&b");
  EXPECT_EQ(Read(*m, 1, 3), std::string(100, 'w'));
  m->SetWrapFormattedText(true);
  // The line is broken after 85 characters: 100 give 85, a line break and 15. The stored value is
  // not changed by the switch.
  EXPECT_EQ(Read(*m, 1, 3), std::string(85, 'w') + "\r\n" + std::string(15, 'w'));
  try {
    Read(*m, 1, 2);
    ADD_FAILURE();
  } catch (const EFTInvalidSimpleEscapeCode& e) {
    // The error names the segment counted from 1, so index 1 appears as 2, and shows repetition,
    // component and subcomponent as 1 because the zeros were already replaced when decoding
    // failed.
    EXPECT_EQ(e.Message(), "Invalid simple escape code (Segment:2;Field2:Repeat:1:Component:1SubComponent:1)");
  }
  EXPECT_THROW(Read(*m, 5, 1), EStringListError);
  EXPECT_THROW(Read(*m, -1, 1), EStringListError);
}

// ---- Writing ---------------------------------------------------------------

TEST(HL7MessageWrite, CursorWritesBuildTheMissingLevels) {
  struct Row {
    std::string field;  // PID's fields as parsed
    int32_t fieldNo, rep, comp, sub;
    std::string value;
    bool clearSubItems;
    std::string segment;
  };
  // When a level is missing, what was there becomes its first item: writing component 2 into "A"
  // gives "A^X", and writing repetition 2 into "A^B" keeps "A^B" as repetition 1. Fields before
  // the target are added empty, so field 4 after "1" gives "1|||^^&X". The three kinds of line end
  // each become one "\.br\". With clearSubItems off, the text is stored beside the old sub-list,
  // and that sub-list is what the encoder writes as long as it has content.
  const Row rows[] = {
      {"A", 1, 0, 2, 0, "X", true, "PID|A^X"},
      {"A", 1, 2, 0, 0, "X", true, "PID|A~X"},
      {"Q", 1, 3, 0, 0, "Z", true, "PID|Q~~Z"},
      {"A^B", 1, 0, 1, 0, "X", true, "PID|X^B"},
      {"A^B&C", 1, 0, 2, 2, "X", true, "PID|A^B&X"},
      {"A^B", 1, 2, 0, 0, "X", true, "PID|A^B~X"},
      {"A~B^C", 1, 2, 2, 0, "X", true, "PID|A~B^X"},
      {"A~B", 1, 0, 2, 0, "X", true, "PID|A^X~B"},
      {"1", 4, 0, 3, 2, "X", true, "PID|1|||^^&X"},
      {"1", 2, 0, 0, 0, "7|8^9", true, "PID|1|7\\F\\8\\S\\9"},
      {"1", 2, 0, 0, 0, "a\r\nb\nc\rd", true, "PID|1|a\\.br\\b\\.br\\c\\.br\\d"},
      // A whole-field write: the deeper items go, or stay and win.
      {"A^B", 1, 0, 0, 0, "X", true, "PID|X"},
      {"A^B", 1, 0, 0, 0, "X", false, "PID|A^B"},
      {"A^B", 1, 0, 1, 0, "X", false, "PID|X^B"},
      // A text beside a sub-list without content is what the field writes.
      {"^", 1, 0, 0, 0, "X", false, "PID|X"},
      {"A^B", 1, 0, 0, 0, "", true, "PID|"},
  };
  for (const Row& r : rows) {
    Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|" + r.field);
    // The switch matters for the item written to and its own lower levels, not its neighbours:
    // writing component 1 of "A^B" gives "X^B" with it off as well.
    m->SetClearSubItemsOnWrite(r.clearSubItems);
    Write(*m, 1, r.fieldNo, r.rep, r.comp, r.sub, r.value);
    EXPECT_EQ(m->GetSegmentText(1), r.segment) << r.field << " <- " << r.value;
  }
}

TEST(HL7MessageWrite, TreesWrittenValueByValueSurviveClearsRewritesAndDeletes) {
  // Enough lists to fill several of the pool's chunks, freed and made again
  // by whole-field writes, deletes and clears; the message is then freed
  // with lists still in use.
  Ref<THL7_Message> m(new THL7_Message);
  for (int round = 0; round < 3; ++round) {
    std::string expected;
    for (int32_t i = 0; i < 300; ++i) {
      const int32_t seg = m->AddSegment("ZZZ");
      const std::string v = std::to_string(round) + "." + std::to_string(i);
      // Builds all four levels under field 3 before field 1 is touched. In round 0, segment 1 then
      // reads "ZZZ|^^0.1||~^&0.1", and segment 0, whose second repetition is overwritten,
      // "ZZZ|^^0.0||~w".
      Write(*m, seg, 3, 2, 2, 2, v);
      Write(*m, seg, 1, 0, 3, 0, v);
      if (i % 3 == 0) Write(*m, seg, 3, 2, 0, 0, "w");  // the repetition's levels go back
      expected += "ZZZ|^^" + v + "||~" + (i % 3 == 0 ? std::string("w") : "^&" + v) + "\r";
    }
    ASSERT_EQ(m->GetHL7MessageString(), expected) << round;
    // Deletes the odd indexes from the end, so the indexes still to come do not shift. Of 300
    // segments 150 stay, and the last, index 149, is the one that was 298.
    for (int32_t i = 299; i >= 0; i -= 2) m->DeleteSegment(i);
    EXPECT_EQ(m->GetSegmentCount(), 150);
    EXPECT_EQ(Read(*m, 149, 1, 0, 3), std::to_string(round) + ".298");
    // The last round is not cleared, which leaves its lists for the message's destructor.
    if (round < 2) m->Clear();
  }
}

TEST(HL7MessageWrite, WrittenValuesReadBack) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|1");
  // Holds the four separators and the escape character, so writing it must escape them all and
  // reading must undo that without splitting the value.
  const std::string value = "a|b^c~d\\e&f";
  Write(*m, 1, 3, 2, 4, 2, value);
  EXPECT_EQ(Read(*m, 1, 3, 2, 4, 2), value);
  EXPECT_EQ(Read(*m, 1, 3, 1, 0, 0), "");
  Write(*m, 1, 3, 1, 0, 0, "first");
  EXPECT_EQ(Read(*m, 1, 3, 1), "first");
  // Writing repetition 1 must not disturb the deeper levels built earlier in repetition 2.
  EXPECT_EQ(Read(*m, 1, 3, 2, 4, 2), value);
}

TEST(HL7MessageWrite, HeaderEncodingCharactersAreAlwaysTheCurrentOnes) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|A\rFHS|^~\\&|B\rBHS|^~\\&|C\rmsh|x");
  m->SetSubComponent_Sep("$");
  for (int32_t seg = 0; seg < 3; ++seg) {
    // The value is ignored for field 1 of MSH, FHS and BHS: the current delimiters are put there
    // instead, so a header cannot announce others than the message uses. The lower-case "msh" is
    // an ordinary segment and takes the value.
    Write(*m, seg, 1, 0, 0, 0, "anything");
    EXPECT_EQ(m->GetSegmentFields(seg)->Text(0), "^~\\$");
  }
  Write(*m, 3, 1, 0, 0, 0, "anything");
  EXPECT_EQ(m->GetSegmentText(3), "msh|anything");
}

TEST(HL7MessageWrite, RawValuesPassSeparatorsButNoLineBreaks) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|1");
  m->SetRawValues(true);
  Write(*m, 1, 2, 0, 0, 0, "a|b^c\\T\\");
  // The raw text is stored as one value, yet once encoded its "|" reads as a field separator: what
  // was written to field 2 comes back as fields 2 and 3 when the text is parsed again.
  EXPECT_EQ(m->GetSegmentText(1), "PID|1|a|b^c\\T\\");
  for (const std::string bad : {"x\ry", "x\ny", "x\r\n"}) {
    // A line break would start a new segment in the encoded text, and raw mode has no escape to
    // put in its place, so the write is refused and the segment's text stays as it was.
    EXPECT_THROW(Write(*m, 1, 5, 0, 0, 0, bad), EHL7ParameterError);
    EXPECT_EQ(m->GetSegmentText(1), "PID|1|a|b^c\\T\\");
  }
  m->SetRawValues(false);
  Write(*m, 1, 2, 0, 0, 0, "x\ry");
  EXPECT_EQ(m->GetSegmentText(1), "PID|1|x\\.br\\y");
}

TEST(HL7MessageWrite, PositionsThatCannotBeWritten) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|1");
  // Index -1, the value a new message starts with, means no segment and is passed over in silence,
  // while an index past the end raises an error.
  Write(*m, -1, 1, 0, 0, 0, "X");  // no segment: nothing happens
  EXPECT_EQ(m->GetHL7MessageString(), "MSH|^~\\&\rPID|1\r");
  EXPECT_THROW(Write(*m, 2, 1, 0, 0, 0, "X"), EStringListError);
  EXPECT_THROW(Write(*m, 1, 0, 0, 0, 0, "X"), EHL7ParserException);
  EXPECT_THROW(Write(*m, 1, 1, -2, 0, 0, "X"), EHL7ParserException);
  THL7List list(m.get());
  try {
    // GetSubList works on the item chosen with SetItemIndex, and this list has none chosen yet.
    list.GetSubList();
    ADD_FAILURE();
  } catch (const EHL7ParserException& e) {
    EXPECT_EQ(e.Message(), "Item index not specified in THL7List");
  }
  // A segment without fields gets a field list on its first write.
  const int32_t zzz = m->AddSegment("zzz");
  EXPECT_EQ(m->GetSegmentText(zzz), "ZZZ|");
  Write(*m, zzz, 2, 0, 0, 0, "X");
  EXPECT_EQ(m->GetSegmentText(zzz), "ZZZ||X");
}

// ---- Counts ----------------------------------------------------------------

TEST(HL7MessageCounts, RepetitionsComponentsAndSubcomponents) {
  struct Row {
    std::string field;
    int32_t rep;
    int32_t repeats, components;
    int32_t component, subcomponents;
  };
  // A plain value is one repetition but counts 0 components, and a component without "&" counts 0
  // subcomponents: the counts are those of lists that exist. "X~A&B&C" at repetition 2 gives one
  // component, because the "&" level sits below a component list of one item. Repetition 0 means
  // the first.
  const Row rows[] = {
      {"", 0, 0, 0, 1, 0},
      {"A", 0, 1, 0, 1, 0},
      {"A~B~C", 0, 3, 0, 1, 0},
      {"A^B", 0, 1, 2, 1, 0},
      {"A^B", 2, 1, 0, 1, 0},
      {"A^B~C^D^E", 2, 2, 3, 1, 0},
      {"A^B~C^D^E", 3, 2, 0, 1, 0},
      {"A&B^C", 1, 1, 2, 1, 2},
      {"A&B^C", 1, 1, 2, 2, 0},
      {"X~A&B&C", 2, 2, 1, 1, 3},
      {"A&B^C", 2, 1, 0, 1, 0},  // no second repetition, no subcomponents in it
      {"^^", 0, 1, 3, 1, 0},
  };
  for (const Row& r : rows) {
    const std::string text = "MSH|^~\\&|\rPID|" + r.field;
    Ref<THL7_Message> m = Parsed(text);
    m->SetSegmentIndex(1);
    m->SetFieldNo(1);
    m->SetRepeatNo(r.rep);
    EXPECT_EQ(m->GetRepeatCount(), r.repeats) << r.field;
    EXPECT_EQ(m->GetComponentCount(), r.components) << r.field << " rep " << r.rep;
    EXPECT_EQ(m->GetSubComponentCount(1, r.rep, r.component), r.subcomponents) << r.field << " rep " << r.rep;
    // The text to compare with comes from a second message that was never counted.
    const std::string before = Parsed(text)->GetHL7MessageString();
    EXPECT_EQ(m->GetHL7MessageString(), before);  // counting changes nothing
    m->SetFieldNo(9);
    // The three counts are added up, so one of them being other than 0 is enough to fail.
    EXPECT_EQ(m->GetRepeatCount() + m->GetComponentCount() + m->GetSubComponentCount(9, 1, 1), 0);
  }
}

TEST(HL7MessageCounts, NoFieldNumberNoFieldListOrNoSegment) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|A~B");
  // A segment just added has no field list yet. That counts as 0 fields and 0 repetitions, unlike
  // index 3 below, which is past the end and raises an error.
  m->AddSegment("ZZZ");
  m->SetSegmentIndex(1);
  m->SetFieldNo(0);
  EXPECT_EQ(m->GetRepeatCount(), 0);
  EXPECT_EQ(m->GetComponentCount(), 0);
  EXPECT_EQ(m->GetSubComponentCount(0, 1, 1), 0);
  m->SetSegmentIndex(2);
  m->SetFieldNo(1);
  EXPECT_EQ(m->GetFieldCount(), 0);
  EXPECT_EQ(m->GetRepeatCount(), 0);
  m->SetSegmentIndex(3);
  EXPECT_THROW(m->GetFieldCount(), EStringListError);
  EXPECT_THROW(m->GetRepeatCount(), EStringListError);
}

// ---- Field items and segments ---------------------------------------------

TEST(HL7MessageFieldItems, DeleteAndExchange) {
  struct Row {
    std::string field;
    bool exchange;
    int32_t a, b;
    std::string segment;
  };
  // Both calls work on the highest level the field has when exchanging: "A^B^C" swaps components
  // because it has no repetitions, while "A^B&C~D" swaps whole repetitions. Deleting counts
  // repetitions instead, so a position past the end leaves "A~B~C" alone but empties "A^B". An
  // exchange with a position that does not exist changes nothing.
  const Row rows[] = {
      {"A~B~C", false, 2, 0, "PID|A~C"},
      {"A~B~C", false, 5, 0, "PID|A~B~C"},
      {"A^B", false, 5, 0, "PID|"},  // a composite without repetitions is one repetition
      {"A", false, 1, 0, "PID|"},
      {"A", false, 0, 0, "PID|"},
      {"A", false, 2, 0, "PID|A"},
      {"A~B~C", true, 1, 3, "PID|C~B~A"},
      {"A^B^C", true, 1, 2, "PID|B^A^C"},
      {"A^B&C~D", true, 1, 2, "PID|D~A^B&C"},
      {"A", true, 1, 2, "PID|A"},
      {"A~B", true, 1, 5, "PID|A~B"},
  };
  for (const Row& r : rows) {
    Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|" + r.field);
    int fired = 0;
    m->SetOnNewMessages([&](TObject*) { ++fired; });
    if (r.exchange) m->ExchangeFieldItems(1, 1, r.a, r.b);
    else m->DeleteFieldItem(1, 1, r.a);
    EXPECT_EQ(m->GetSegmentText(1), r.segment) << r.field << " " << r.a << " " << r.b;
    EXPECT_EQ(fired, 0);
  }
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|A");
  m->DeleteFieldItem(1, 7, 1);  // no such field: nothing
  m->ExchangeFieldItems(1, 7, 1, 2);
  EXPECT_EQ(m->GetSegmentText(1), "PID|A");
  EXPECT_THROW(m->DeleteFieldItem(4, 1, 1), EStringListError);
}

TEST(HL7MessageSegments, ListOperations) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|A\rPID|1|2");
  // AddSegment puts the name in upper case and returns the new index; InsertSegment further down
  // keeps the name as given.
  EXPECT_EQ(m->AddSegment("zzz"), 2);
  EXPECT_EQ(m->GetSegmentName(2), "ZZZ");
  m->InsertSegment(0, "zzz");
  EXPECT_EQ(m->GetSegmentName(0), "zzz");
  EXPECT_EQ(m->GetHL7MessageString(), "zzz|\rMSH|^~\\&|A\rPID|1|2\rZZZ|\r");
  m->DeleteSegment(0);
  m->ExchangeSegments(1, 2);
  EXPECT_EQ(m->GetHL7MessageString(), "MSH|^~\\&|A\rZZZ|\rPID|1|2\r");

  // Replacing a segment's fields keeps its id, with or without the id in the text.
  m->SetSegmentText(2, "PID|9|8^7");
  EXPECT_EQ(m->GetSegmentText(2), "PID|9|8^7");
  m->SetSegmentText(2, "5|4");
  EXPECT_EQ(m->GetSegmentText(2), "PID|5|4");
  m->SetSegmentText(1, "ZZZ|x");
  EXPECT_EQ(m->GetSegmentText(1), "ZZZ|x");
  // The encoding characters must stay one text here as well. Split like an ordinary field they
  // would lose characters when encoded.
  m->SetSegmentText(0, "MSH|^~\\&|B");
  EXPECT_EQ(m->GetSegmentFields(0)->Text(0), "^~\\&");
  EXPECT_EQ(m->GetSegmentText(0), "MSH|^~\\&|B");

  TStringBuffer buffer(0, 16);
  // Segment texts are appended to the buffer one after the other with no CR between them; a caller
  // who wants separators has to add them.
  m->WriteSegmentText(2, buffer);
  m->WriteSegmentText(1, buffer);
  EXPECT_EQ(buffer.GetText(), "PID|5|4ZZZ|x");
  EXPECT_EQ(m->GetSegmentList()->Count(), 3);
  // Both calls give the same list object, so a change made through one is seen through the other.
  EXPECT_EQ(m->GetSegmentList()->Objects(2), m->GetSegmentFields(2));
  EXPECT_THROW(m->GetSegmentFields(2)->Text(2), EListError);
  EXPECT_THROW(m->GetSegmentFields(2)->SubList(-1), EListError);

  // Clear keeps the cursor and the delimiters.
  m->SetSegmentIndex(2);
  m->SetFieldNo(3);
  m->SetComponent_Sep("#");
  m->Clear();
  EXPECT_EQ(m->GetSegmentCount(), 0);
  // The cursor still says 2 although there are no segments left, so it has to be set again before
  // the next read or write.
  EXPECT_EQ(m->GetSegmentIndex(), 2);
  EXPECT_EQ(m->GetFieldNo(), 3);
  EXPECT_EQ(m->GetComponent_Sep(), "#");
  EXPECT_EQ(m->GetHL7MessageString(), "");
  EXPECT_THROW(m->GetSegmentText(0), EStringListError);
}

TEST(HL7MessageItems, TextAndSubListLiveSideBySide) {
  Ref<THL7_Message> m(new THL7_Message);
  const std::string longText(40, 'L');
  THL7Item item;
  item.SetText(longText);
  EXPECT_EQ(item.Text(), longText);
  item.SetText(item.Text().substr(0, 3));  // a text of its own, shortened
  EXPECT_EQ(item.Text(), "LLL");
  THL7List* sub = new THL7List(m.get());
  // From here the item owns the sub-list. Setting or clearing the text must leave it in place,
  // since the two are held independently.
  item.SetSub(sub);
  EXPECT_EQ(item.Sub(), sub);
  EXPECT_EQ(item.Text(), "LLL");
  item.SetText(longText);
  EXPECT_EQ(item.Sub(), sub);
  item.ClearText();
  EXPECT_TRUE(item.TextEmpty());
  EXPECT_EQ(item.Sub(), sub);
  item.SetText("x");
  THL7Item moved(std::move(item));
  // A move takes both the text and the sub-list, so the old item has nothing left to free and the
  // sub-list has one owner.
  EXPECT_EQ(item.Sub(), nullptr);
  EXPECT_TRUE(item.TextEmpty());
  // DetachSub hands the sub-list back to the caller, who then has to free it or give it to an item
  // again, as is done below.
  EXPECT_EQ(moved.DetachSub(), sub);
  EXPECT_EQ(moved.Text(), "x");
  EXPECT_EQ(moved.Sub(), nullptr);
  moved.SetSub(sub);  // freed with the item
  moved.SetSub(nullptr);
  EXPECT_EQ(moved.Text(), "x");
}

// ---- The converter's life and the object ----------------------------------

TEST(HL7MessageConverter, OnePerDelimiterSet) {
  Ref<THL7_Message> m = Parsed("MSH|^~\\&|\rPID|1");
  // Keeps the address, because the tests below ask whether the same converter object is used again
  // and not whether two are alike.
  TFTConverter* first = &m->Converter();
  EXPECT_EQ(&m->Converter(), first);
  m->SetComponent_Sep("^");  // the same value keeps it
  m->SetField_Sep("|");
  EXPECT_EQ(&m->Converter(), first);
  m->SetComponent_Sep("#");
  Write(*m, 1, 2, 0, 0, 0, "a#b^c");
  // The new separator is the one escaped: "#" becomes "\S\", and "^" is now an ordinary character.
  EXPECT_EQ(m->GetSegmentFields(1)->Text(1), "a\\S\\b^c");
  m->SetEscape_Char("!");
  Write(*m, 1, 3, 0, 0, 0, "a!b\\c");
  // Once the escape character is "!", a "!" in the value is written as "!E!" and the backslash
  // needs no escape.
  EXPECT_EQ(m->GetSegmentFields(1)->Text(2), "a!E!b\\c");
  EXPECT_EQ(Read(*m, 1, 3), "a!b\\c");
}

TEST(HL7MessageEncode, KeepsNoCopyOfTheTextItHandedOut) {
  std::string text = "MSH|^~\\&|A\r";
  for (int i = 0; i < 20000; ++i) text += "OBX|" + std::to_string(i) + "|NM|2800^Analyte^LN||4.2|mmol/L\r";
  Ref<THL7_Message> m = Parsed(text);
  const auto heapInUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped apart
  };
  // Taken after the parse, so the tree itself is not counted. The returned string is a temporary
  // that is freed at the end of the comparison, so what remains is held by the message. The text
  // has about 809,000 bytes: a kept copy would be four times over the limit of a quarter.
  const size_t before = heapInUse();
  EXPECT_EQ(m->GetHL7MessageString(), text);
  const size_t after = heapInUse();
  EXPECT_LT(after, before + text.size() / 4) << "held " << after - before << " more bytes";
}

TEST(HL7MessageEncode, AShortMessageHoldsMemoryInProportion) {
  const auto heapInUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const std::string text = "MSH|^~\\&|LAB^Lab^L|H1|||20240101||ORU^R01|1|P|2.3.1\rPID|1||123^^^X~456||Smith^John\r";
  std::vector<Ref<THL7_Message>> held;
  const size_t before = heapInUse();
  // The messages stay alive until after the measurement, and a hundred of them even out the
  // allocator's rounding. The text has 83 bytes, so the limit is 3,320 bytes a message.
  for (int i = 0; i < 100; ++i) held.push_back(Parsed(text));
  const size_t perMessage = (heapInUse() - before) / held.size();
  EXPECT_LT(perMessage, 40 * text.size()) << perMessage << " bytes for a message of " << text.size();
  EXPECT_EQ(held.back()->GetHL7MessageString(), text);
}

// A parsed tree is freed with its blocks; each kind of change that gives a
// part of it memory of its own (a long text written deep down, items
// appended past their room, a sub-list split anew, a copied segment) is
// given back with the message, in whichever segment it was made.
TEST(HL7MessageFree, EveryChangeToAParsedTreeIsGivenBackWithIt) {
  const auto heapInUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  std::string text = "MSH|^~\\&|A\r";
  for (int i = 0; i < 50; ++i)
    text += "OBX|" + std::to_string(i) + "|NM|2800^Analyte^LN~2801^Other&sub^LN||4.2|mmol/L^mmol/L^UCUM\r";
  // Far larger than the 4,096 bytes allowed at the end, so one text left behind is enough to fail.
  const std::string longText(50000, 'q');
  const struct {
    const char* name;
    std::function<void(THL7_Message&)> change;
  } cases[] = {
      {"none", [](THL7_Message&) {}},
      {"a long text deep in the first segment",
       [&](THL7_Message& m) { Write(m, 1, 3, 2, 2, 2, longText); }},
      {"a long text in the last segment", [&](THL7_Message& m) { Write(m, 50, 5, 0, 0, 0, longText); }},
      {"items appended past their room",
       [&](THL7_Message& m) {
         // Item 2 of the fields is field 3, and its item 0 is the first repetition, which is
         // itself the list of three components that gets the new items.
         THL7List* components = m.GetSegmentFields(10)->SubList(2)->SubList(0);
         for (int i = 0; i < 20; ++i) components->AddText(longText);
       }},
      {"fields added past their room", [](THL7_Message& m) { m.GetSegmentFields(20)->SetItemIndex(5000); }},
      {"fields read past their end, then a long text written in them",
       [&](THL7_Message& m) {
         // The read comes first so that the field list has already grown past its parsed room when
         // the long text is written further down in it.
         Read(m, 25, 300);
         Write(m, 25, 3, 2, 2, 1, longText);
       }},
      {"fields read past their end, then components appended past their room",
       [&](THL7_Message& m) {
         Read(m, 26, 300);
         THL7List* components = m.GetSegmentFields(26)->SubList(2)->SubList(1);
         for (int i = 0; i < 20; ++i) components->AddText(longText);
         // Grows the component list a second time, now with empty items, after the long texts have
         // been put in.
         components->SetItemIndex(400);
       }},
      {"a sub-list split anew",
       [&](THL7_Message& m) { m.GetSegmentFields(30)->SubList(5)->SetHL7MessageString("a^b^" + longText); }},
      {"a sub-list made on a plain field",
       [&](THL7_Message& m) {
         THL7List* fields = m.GetSegmentFields(40);
         // Item 3 is the empty field 4. GetSubList makes a list for the chosen item when it has
         // none, and the item then owns it.
         fields->SetItemIndex(3);
         fields->GetSubList()->AddText(longText);
       }},
      {"a segment copied from another message",
       [&](THL7_Message& m) {
         // The other message is freed when this function returns, so the copied segment has to
         // live on without it.
         Ref<THL7_Message> other = Parsed(text);
         Write(*other, 2, 3, 1, 1, 0, longText);
         ASSERT_TRUE(m.CopySegmentFrom(2, *other, 2));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int run = 0; run < 2; ++run) {  // the first run makes what stays for later ones
      const size_t before = heapInUse();
      {
        // The inner block frees the message before the second measurement.
        Ref<THL7_Message> m = Parsed(text);
        c.change(*m);
      }
      const size_t after = heapInUse();
      // The allocator keeps a few freed blocks counted as in use.
      if (run == 1) EXPECT_LT(after, before + 4096) << after - before << " bytes more";
    }
  }
}

TEST(HL7MessageObject, DefaultsSwitchesAndCreationByName) {
  Ref<THL7_Message> m(new THL7_Message);
  EXPECT_EQ(m->GetSegmentCount(), 0);
  // No segment is selected at first, which is why a write before SetSegmentIndex does nothing.
  EXPECT_EQ(m->GetSegmentIndex(), -1);
  EXPECT_EQ(m->GetField_Sep() + m->GetComponent_Sep() + m->GetRepetition_Sep() + m->GetEscape_Char() +
                m->GetSubComponent_Sep(),
            "|^~\\&");
  EXPECT_TRUE(m->GetClearSubItemsOnWrite());
  EXPECT_FALSE(m->GetWrapFormattedText());
  EXPECT_FALSE(m->GetRawValues());
  EXPECT_FALSE(m->GetReadDelimitors());
  EXPECT_FALSE(m->GetSpareFlag());
  m->SetSpareFlag(true);
  EXPECT_TRUE(m->GetSpareFlag());
  ASSERT_TRUE(m->GetDefaultHD());
  EXPECT_EQ(m->GetDefaultHD()->GetNameSpaceID() + m->GetDefaultHD()->GetUniversalID() +
                m->GetDefaultHD()->GetUniversalIDType(),
            "");

  TObject* made = FindClass("THL7_Message").NewObject();
  // The object comes back as a plain TObject and is cast before an interface is asked for. No
  // delete follows: its life is in the hands of the references taken from it.
  Ref<IHL7Message> byName = Supports<IHL7Message>(dynamic_cast<THL7_Message*>(made));
  ASSERT_TRUE(byName);
  byName->SetHL7MessageString("MSH|^~\\&|A");
  Ref<IHL7MessageEx> ex = Supports<IHL7MessageEx>(byName);
  ASSERT_TRUE(ex);
  // Both references lead to one object, so the text set through the first is seen through the
  // second.
  EXPECT_EQ(ex->GetSegmentFields(0)->Text(1), "A");
  EXPECT_EQ(Supports<IebObjectIdentity>(byName)->GetClassName(), "THL7_Message");
}

}  // namespace
