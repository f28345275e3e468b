// The display, comparison and matching routines over typed values of real
// messages: the display texts (which leave the message byte for byte as it
// was), the staff designation through a fake look-up, the coded-value
// matches, the observation tests and the local code fold.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/more_segments.h"

namespace {

using hl7_more_segments::MakeSegment;

// One segment of class THL7<id> over "MSH|...\r<text>\r", kept with its message.
template <class I>
struct TOne {
  // Tests read the message text again through this reference after a display call, to find out
  // whether the call wrote anything.
  Ref<IHL7Message> m;
  Ref<THL7MessageSegment> object;
  Ref<I> seg;
  // The message text as One left it, for comparing with the text after the routine under test has
  // run.
  std::string text;
};

template <class I>
TOne<I> One(const std::string& text) {
  TOne<I> one;
  one.m = Ref<IHL7Message>(new THL7_Message);
  one.m->SetHL7MessageString("MSH|^~\\&|LAB\r" + text + "\r");
  // Index 1 is the line after MSH.
  one.object = MakeSegment("THL7" + text.substr(0, 3), one.m, 1);
  one.seg = hl7_more_segments::As<I>(one.object);
  // The copy is taken from the message, not from the argument, and only after the segment exists.
  // A later difference therefore comes from the calls the test makes, not from building the
  // segment.
  one.text = one.m->GetHL7MessageString();
  return one;
}

// Bracketed drops a text of blanks alone but keeps the blanks around any other text, and it ends
// with a blank so that further parts can follow.
TEST(HL7Display, BuildingBlocks) {
  EXPECT_EQ(WithTrailingBlank(""), "");
  EXPECT_EQ(WithTrailingBlank("a"), "a ");
  EXPECT_EQ(Bracketed(""), "");
  EXPECT_EQ(Bracketed("   "), "");
  EXPECT_EQ(Bracketed(" x"), "( x) ");
  EXPECT_EQ(Bracketed("x "), "(x ) ");
  EXPECT_EQ(UpperInitial(""), "");
  EXPECT_EQ(UpperInitial("anna"), "A");
  // Mc and Mac count as prefixes by their letters alone, with no least length for what follows:
  // "mack" gives "MacK" and "mc" just "Mc". Apostrophe, hyphen and blank start a new word, and so
  // does a digit, as "x2y" shows. The remaining letters are lowered, so capitals going in give the
  // same result.
  const std::pair<const char*, const char*> names[] = {
      {"", ""},           {"macintyre-o'neil", "MacIntyre-O'Neil"}, {"mcdonald", "McDonald"},
      {"MACDONALD", "MacDonald"}, {"mack", "MacK"},  {"o'brien-smith", "O'Brien-Smith"},
      {"mc", "Mc"},       {"anna maria", "Anna Maria"},             {"x2y", "X2Y"}};
  for (const auto& [in, want] : names) EXPECT_EQ(ProperCaseName(in), want) << in;
  // The area code gets the brackets. A blank area code loses them altogether, and empty parts
  // leave no double blanks behind.
  EXPECT_EQ(FormatPhoneNumber("61", "07", "3456 7890", "", ""), "61 (07) 3456 7890");
  EXPECT_EQ(FormatPhoneNumber("", " ", "123", "9", "ask"), "123 9 ask");
}

// Names outside ASCII: an initial is a whole letter, and a letter outside
// ASCII is part of its word ("\xC3\x9C" is "Ü", "\xE2\x80\x99" the typographic
// apostrophe, which separates like "'").
TEST(HL7Display, NamesOutsideAscii) {
  // An initial may take more than one byte: a lower-case two-byte letter is raised to its two-byte
  // capital, and a three-byte character without case comes back whole. Cutting after the first
  // byte would leave broken UTF-8.
  const std::pair<std::string, std::string> initials[] = {
      {"\xC3\x89lodie", "\xC3\x89"}, {"\xC3\xA9lodie", "\xC3\x89"}, {"\xC5\x82ucja", "\xC5\x81"},
      {"\xE6\x9D\x8E", "\xE6\x9D\x8E"}, {"anna", "A"}};
  for (const auto& [in, want] : initials) EXPECT_EQ(UpperInitial(in), want) << in;
  // The literals with the typographic apostrophe are split before "B" because a hexadecimal escape
  // takes every hex digit that follows, and B is one.
  const std::pair<std::string, std::string> names[] = {
      {"M\xC3\x9CLLER", "M\xC3\xBCller"},
      {"BJ\xC3\x96RK", "Bj\xC3\xB6rk"},
      {"\xC3\x89LODIE", "\xC3\x89lodie"},
      {"\xC3\xA9mile-\xC3\xB6zil", "\xC3\x89mile-\xC3\x96zil"},
      {"O\xE2\x80\x99" "BRIEN", "O\xE2\x80\x99" "Brien"},
      {"mc\xC3\xA9lan", "Mc\xC3\x89lan"},
      {"o'brien-smith", "O'Brien-Smith"},
  };
  for (const auto& [in, want] : names) EXPECT_EQ(ProperCaseName(in), want) << in;
  // This person is a default value object, filled through its setters instead of being read from a
  // segment.
  Ref<IHL7XCN> person(new TDefaultXCN);
  person->SetGivenName("\xC3\x89lodie");
  person->SetFamilyName("M\xC3\x9CLLER");
  // The initial is taken from the given name only; the family name keeps its capitals until the
  // proper-case flag is set, as in the next call.
  EXPECT_EQ(XCNToDisplayText(person.get(), true, false, false, false, false), "\xC3\x89 M\xC3\x9CLLER");
  EXPECT_EQ(XCNToDisplayText(person.get(), false, false, false, true, false), "\xC3\x89lodie M\xC3\xBCller");
}

// The staff look-up the tests install: a record from a message of its own,
// none, or a failure; it notes each provider number asked.
struct TStaffFake {
  // Any text other than "record" and "throw" gives no record, and so does the empty text a new
  // fixture starts with.
  std::string answer;  // "record", "none", "throw"
  // Each entry is the provider number and the number type, joined by a slash.
  std::vector<std::string> asked;
  // The address marked B stands second and has blanks around its text, so the expected "Suite 4"
  // shows both that the choice goes by the type in component 7, not by position, and that the text
  // is trimmed.
  TOne<ISTF> staff = One<ISTF>("STF|1||||||||||^Cardiology^^^^^O~^ Suite 4 ^^^^^B");
};

class HL7XCNDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // The look-up is installed through a global setter and captures the fixture, so it must not
    // stay installed longer than the fixture lives.
    SetSTFLookup([this](const std::string& no, const std::string& type) -> Ref<ISTF> {
      // The question is noted before the answer is chosen, so a look-up that throws still counts
      // as asked.
      fake_.asked.push_back(no + "/" + type);
      if (fake_.answer == "throw") throw std::runtime_error("server down");
      return fake_.answer == "record" ? fake_.staff.seg : Ref<ISTF>();
    });
    // A test that counts journal entries needs a journal without entries from earlier tests.
    fakes::ClearJournal();
  }
  // An empty function takes the look-up out again, before the fixture it points to is destroyed.
  void TearDown() override { SetSTFLookup({}); }
  TStaffFake fake_;
};

// The flags stand in the order in which XCNToDisplayText takes them after the person.
struct TXCNRow {
  bool initials, showID, lookup, properFamily, omitGiven;
  const char* want;
};

TEST_F(HL7XCNDisplay, EachFlag) {
  fake_.answer = "record";
  // Title and given name get a capital in these rows, while the family name changes only with
  // properFamily. The provider number is shown in upper case, but stays as written when initials
  // are asked for. Leaving out the given name wins over the initial. The number and the
  // designation share one pair of brackets, "(456789BJ Suite 4)".
  const TXCNRow rows[] = {
      {false, false, false, false, false, "Prof Anna LEE"},
      {false, true, false, false, false, "Prof Anna LEE (456789BJ)"},
      {true, false, false, false, false, "Prof A LEE"},
      {true, true, false, false, false, "Prof A LEE (456789bj)"},
      {false, false, false, true, false, "Prof Anna Lee"},
      {false, false, false, false, true, "Prof LEE"},
      {true, false, false, false, true, "Prof LEE"},
      {false, false, true, false, false, "Prof Anna LEE (Suite 4)"},
      {false, true, true, false, false, "Prof Anna LEE (456789BJ Suite 4)"},
  };
  for (const TXCNRow& r : rows) {
    SCOPED_TRACE(r.want);
    // Every row gets a new message, so a write made in one row cannot carry over into the next.
    TOne<IAIP> aip = One<IAIP>("AIP|1||456789bj^LEE^anna^^^prof");
    // The staff record is shared by all rows, so its text is taken anew before each call; the
    // look-up must leave it alone just as the display must leave the person's message.
    const std::string staffBefore = fake_.staff.m->GetHL7MessageString();
    EXPECT_EQ(XCNToDisplayText(aip.seg->GetPersonnel_Resource_ID().get(), r.initials, r.showID, r.lookup,
                               r.properFamily, r.omitGiven),
              r.want);
    EXPECT_EQ(aip.m->GetHL7MessageString(), aip.text);
    EXPECT_EQ(fake_.staff.m->GetHL7MessageString(), staffBefore);
  }
  // Without a person the flags have no effect, not even the one for the look-up.
  EXPECT_EQ(XCNToDisplayText(nullptr, false, true, true, false, false), "Not assigned");
  // The title "sir" is left out instead of shown. The ID is asked for, but the number is empty, so
  // no brackets appear, and "smith" keeps its small letter because properFamily is off.
  TOne<IAIP> unknownTitle = One<IAIP>("AIP|1||^smith^john^^^sir");
  EXPECT_EQ(XCNToDisplayText(unknownTitle.seg->GetPersonnel_Resource_ID().get(), false, true, false, false, false),
            "John smith");
}

TEST_F(HL7XCNDisplay, StaffDesignationBusinessThenOffice) {
  fake_.answer = "record";
  TOne<IAIP> aip = One<IAIP>("AIP|1||456789bj^LEE^anna^^^dr");
  EXPECT_EQ(XCNToDisplayText(aip.seg->GetPersonnel_Resource_ID().get(), false, false, true, false, false),
            "Dr Anna LEE (Suite 4)");
  // One display call asks once, with the number already in upper case although the message holds
  // "456789bj".
  EXPECT_EQ(fake_.asked, (std::vector<std::string>{"456789bj/UPIN"}));
  // No business designation: the office's; neither: no brackets, and the
  // staff record gets no address added.
  fake_.staff = One<ISTF>("STF|1||||||||||^^^^^^B~^Ward 2^^^^^O");
  EXPECT_EQ(XCNToDisplayText(aip.seg->GetPersonnel_Resource_ID().get(), false, false, true, false, false),
            "Dr Anna LEE (Ward 2)");
  // A home address is not used as a substitute.
  fake_.staff = One<ISTF>("STF|1||||||||||^Home^^^^^H");
  EXPECT_EQ(XCNToDisplayText(aip.seg->GetPersonnel_Resource_ID().get(), false, false, true, false, false),
            "Dr Anna LEE");
  // Searching for an address of a missing type must not create one: the staff text would then
  // differ from the text stored at loading.
  EXPECT_EQ(fake_.staff.m->GetHL7MessageString(), fake_.staff.text);
}

TEST_F(HL7XCNDisplay, LookupNoneFailingOrNotAsked) {
  // No title is given here, so the display starts with the given name.
  TOne<IAIP> aip = One<IAIP>("AIP|1||456789bj^LEE^anna");
  IHL7XCN* xcn = aip.seg->GetPersonnel_Resource_ID().get();
  fake_.answer = "none";
  // With the look-up finding nothing, the number still appears; only the designation is missing.
  EXPECT_EQ(XCNToDisplayText(xcn, false, true, true, false, false), "Anna LEE (456789BJ)");
  fake_.answer = "throw";
  // The exception from the look-up does not reach the caller: the display is the same as for a
  // missing record, and the failure goes to the journal.
  EXPECT_EQ(XCNToDisplayText(xcn, false, true, true, false, false), "Anna LEE (456789BJ)");
  const std::vector<std::string> journal = fakes::Journal();
  // Exactly one entry for two calls: finding no record is not journalled, only the failure is.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_NE(journal[0].find("TSTFCache.STFFromProviderNo(456789BJ)"), std::string::npos) << journal[0];
  EXPECT_NE(journal[0].find("server down"), std::string::npos) << journal[0];
  // Cleared so that the checks for an empty list below speak only of the calls that follow.
  fake_.asked.clear();
  fake_.answer = "record";
  EXPECT_EQ(XCNToDisplayText(xcn, false, true, false, false, false), "Anna LEE (456789BJ)");  // not asked
  // "12345" is shown as the ID but not passed to the look-up, although the flag is on and a record
  // would be answered.
  TOne<IAIP> notProvider = One<IAIP>("AIP|1||12345^LEE^anna");
  EXPECT_EQ(XCNToDisplayText(notProvider.seg->GetPersonnel_Resource_ID().get(), false, true, true, false, false),
            "Anna LEE (12345)");
  EXPECT_TRUE(fake_.asked.empty());
  SetSTFLookup({});  // none installed: no look-up, no designation
  EXPECT_EQ(XCNToDisplayText(xcn, false, false, true, false, false), "Anna LEE");
  EXPECT_TRUE(fake_.asked.empty());
  EXPECT_EQ(aip.m->GetHL7MessageString(), aip.text);
}

struct TCERow {
  const char* ce;
  bool preferAlternate, appendCode;
  const char* want;
};

TEST(HL7Display, CodedValues) {
  // A preferred alternate text carries a trailing blank, which is why an appended code follows it
  // after two blanks. Otherwise the order is text, alternate text, code. A code is appended only
  // together with its coding system: "X^Text" stays "Text", while "X^Text^^A1^^ALT" takes the
  // alternate pair because the primary one names no system.
  const TCERow rows[] = {
      {"2951-2^Na^LN^^Sodium", true, false, "Sodium "},
      {"2951-2^Na^LN^^Sodium", true, true, "Sodium  (LN:2951-2)"},
      {"2951-2^Na^LN^^Sodium", false, false, "Na"},
      {"2951-2^Na^LN^^Sodium", false, true, "Na (LN:2951-2)"},
      {"2951-2^^LN^^Sodium", false, false, "Sodium"},
      {"2951-2^^LN", false, false, "2951-2"},
      {"2951-2^^LN", false, true, "2951-2 (LN:2951-2)"},
      {"^^^A1^^ALT", false, true, " (ALT:A1)"},  // nothing to show: the alternate code alone
      {"^^^A1^^ALT", true, false, " (ALT:A1)"},
      {"X^Text^^A1^^ALT", false, true, "Text (ALT:A1)"},
      {"X^Text", false, true, "Text"},
      {"", false, true, ""},
      {"^^^^Alt", true, true, "Alt "},
  };
  for (const TCERow& r : rows) {
    SCOPED_TRACE(r.ce);
    // The coded value goes into AIS-3, the universal service identifier read back below.
    TOne<IAIS> ais = One<IAIS>(std::string("AIS|1||") + r.ce);
    EXPECT_EQ(CEToDisplayText(ais.seg->GetUniversal_Service_Identifier().get(), r.preferAlternate, r.appendCode),
              r.want);
  }
  EXPECT_EQ(CEToDisplayText(nullptr, true, true), "");
  // A code in system LN is taken first, even from the alternate side: "a^Text^L^b2^^LN" gives
  // "B2". Without LN the primary code comes before the alternate one, and then the text and the
  // alternate text. The result is in upper case, and a wholly empty value gets a fixed name, so a
  // caller always has something to show.
  const std::pair<const char*, const char*> names[] = {
      {"2951-2x^Sodium^LN^b^^L", "2951-2X"}, {"a^Text^L^b2^^LN", "B2"}, {"a1^Text^L^b2^^X", "A1"},
      {"^Text^L^b2", "B2"},                   {"^Text", "TEXT"},         {"^^^^alt", "ALT"},
      {"", "UNIDENTIFIED RESULT"}};
  for (const auto& [ce, want] : names) {
    TOne<IAIS> ais = One<IAIS>(std::string("AIS|1||") + ce);
    EXPECT_EQ(GetObservationDisplayName(ais.seg->GetUniversal_Service_Identifier().get()), want) << ce;
  }
}

TEST(HL7Display, AddressesNamesTelecomAndDateRanges) {
  TOne<ISCH> sch = One<ISCH>(
      "SCH|||||||||||||^NET^Internet^anna@example.org~61^07^345^9^ask|1 Main St^Level 2^Brisbane^QLD^4000|||"
      "07 3456^PRN^PH^^61^07^3456 7890^12^note");
  // Phone fields: SCH-13 (email, single value), SCH-17 (a number).
  EXPECT_EQ(XTNToDisplayText(sch.seg->GetPlacer_Contact_Phone_Number().get()), "anna@example.org");
  // The display is put together from the separate number parts, not from the "07 3456" in
  // component 1. The blank inside "3456 7890" is dropped here, whereas FormatPhoneNumber keeps the
  // blanks it is given.
  EXPECT_EQ(XTNToDisplayText(sch.seg->GetFiller_Contact_Phone_Number().get()), "61 (07) 34567890 12 note");
  EXPECT_EQ(XTNToDisplayText(nullptr), "Not assigned");
  // An address goes through the name routine, which works by component position. The flag decides
  // whether component 2, "Level 2", is shown, and it then comes before component 1.
  EXPECT_EQ(FormatPersonName(sch.seg->GetPlacer_Contact_Address().get(), false), "1 Main St Brisbane QLD 4000");
  EXPECT_EQ(FormatPersonName(sch.seg->GetPlacer_Contact_Address().get(), true), "Level 2 1 Main St Brisbane QLD 4000");
  TOne<INK1> nk1 = One<INK1>("NK1|1|o'brien-smith^MARY^ann^^dr");
  // The message stores the family name first; the display puts title, given and middle names
  // before it.
  EXPECT_EQ(FormatPersonNameProperCase(nk1.seg->GetName(0).get()), "Dr Mary Ann O'Brien-Smith");
  // One comparison after all the calls on this segment covers the telecom and the address displays
  // together.
  EXPECT_EQ(sch.m->GetHL7MessageString(), sch.text);

  // Day and month lose their leading zeros and the seconds are not shown. A range with one end
  // missing says which end it has; one with neither gives a fixed text, while a null pointer below
  // gives an empty one.
  const std::pair<const char*, const char*> ranges[] = {
      {"200401021530^200402031200", "2.1.2004 15:30 - 3.2.2004 12:00"},
      {"200401021530", "Starting: 2.1.2004 15:30"},
      {"^200402031200", "Ending: 3.2.2004 12:00"},
      {"", "Unspecified date range"}};
  for (const auto& [dr, want] : ranges) {
    TOne<IARQ> arq = One<IARQ>(std::string("ARQ|||||||||||") + dr);
    EXPECT_EQ(DateRangeToDisplayText(arq.seg->GetRequested_Start_Date_Time_Range(0).get()), want) << dr;
  }
  EXPECT_EQ(DateRangeToDisplayText(nullptr), "");
  EXPECT_EQ(HDToDisplayName(nullptr), "");
}

// Two coded values of one message: AIS-3 and AIS-6.
struct TCEPair {
  // Keeps the message and segment together with the two values read from them.
  TOne<IAIS> one;
  Ref<IHL7CE> a, b;
};

TCEPair Pair(const std::string& a, const std::string& b) {
  // The two values start empty because they can only be fetched once the segment has been built.
  TCEPair p{One<IAIS>("AIS|1||" + a + "|||" + b), {}, {}};
  p.a = p.one.seg->GetUniversal_Service_Identifier();
  // AIS-6 is used only because it is a second coded value in the same segment; what the field
  // means plays no part.
  p.b = p.one.seg->GetStart_Date_Time_Offset_Units();
  return p;
}

struct TMatchRow {
  const char* a;
  const char* b;
  bool want;
};

TEST(HL7Matching, CESharesCodeEachRule) {
  // A pair is a code with its system, and both are compared with case. The rules differ on empty
  // codes: two empty primary codes match when their systems agree, two empty alternate codes do
  // not. An equal system alone is not enough, as the last row shows.
  const TMatchRow rows[] = {
      {"X^t^S", "X^u^S", true},           // 1: primary pairs
      {"X^^S", "x^^S", false},            // exact
      {"^^S", "^^S", true},               // 1 holds for empty codes too
      {"X^^S", "Y^^T^X^^S", true},        // 2: A's primary is B's alternate
      {"X^^S", "Y^^T^X^^s", false},
      {"Y^^T^X^^S", "X^^S", true},        // 3: A's alternate is B's primary
      {"Y^^T^X^^S", "Z^^U^X^^S", true},   // 4: alternates
      {"Y^^T^^^S", "Z^^U^^^S", false},    // empty alternates never match
      {"Y^^T", "Z^^T", false},
  };
  for (const TMatchRow& r : rows) {
    TCEPair p = Pair(r.a, r.b);
    EXPECT_EQ(CESharesCode(p.a.get(), p.b.get()), r.want) << r.a << " / " << r.b;
  }
}

TEST(HL7Matching, CodesInSystemsAndLooseOrExactMatches) {
  // The system of the first value is the local code that HashToLocalCode gives for "LAB", so it
  // stands for the name LAB without spelling it.
  TCEPair p = Pair("C1^Text^99A-000000000042414A", "a^^L^c2^^LAB");
  EXPECT_TRUE(CEHasCodeInSystem(p.a.get(), "c1", "99a-000000000042414a", false));
  // Code and system ignore case, but a folded system answers to its plain name only when the last
  // argument allows it, as the next call does.
  EXPECT_FALSE(CEHasCodeInSystem(p.a.get(), "C1", "LAB", false));
  EXPECT_TRUE(CEHasCodeInSystem(p.a.get(), "C1", "LAB", true));
  // The alternate pair c2 in LAB is found as well, so both sides of the value are searched.
  EXPECT_TRUE(CEHasCode("C2", "lab", p.b.get(), false));
  // Allowing folded systems does not loosen the comparison of the code itself.
  EXPECT_FALSE(CEHasCode("C3", "LAB", p.b.get(), true));
  // The system is the fold of "abc" in small letters. The fold works on bytes, so "ABC" would give
  // another local code.
  TCEPair abc = Pair("x^^99A-0000000000636267", "");
  EXPECT_TRUE(CEHasCodeInSystem(abc.a.get(), "X", "abc", true));

  // An exact match compares the texts and the case too, and two empty values are equal. A loose
  // match ignores texts and case, lets any pair of one value meet any pair of the other, and needs
  // a code, so empty values fail. The last two rows show that the order of arguments counts: plain
  // LAB on the left matches its fold on the right, but not the reverse.
  const struct {
    const char* a;
    const char* b;
    bool exact, want;
  } rows[] = {
      {"A^t^S^B^u^T", "A^t^S^B^u^T", true, true},  {"A^t^S^B^u^T", "A^t^S^B^U^T", true, false},
      {"A^t^S", "a^t^S", true, false},             {"", "", true, true},
      {"A^t^S", "a^other^s", false, true},         {"^^^B^^T", "X^^Y^b^^t", false, true},
      {"A^^S^B^^T", "B^^T", false, true},          {"A^t^S", "A^t^R", false, false},
      {"^t", "^t", false, false},                  {"", "", false, false},
      {"A^^LAB", "A^^99A-000000000042414A", false, true}, {"A^^99A-000000000042414A", "A^^LAB", false, false},
  };
  for (const auto& r : rows) {
    TCEPair q = Pair(r.a, r.b);
    EXPECT_EQ(CEMatchesCE(q.a.get(), q.b.get(), r.exact), r.want) << r.a << " / " << r.b << " " << r.exact;
  }
}

TEST(HL7Matching, FixedCodes) {
  // PIT is recognised as the code or as the system, in any case. The RTF test ignores case, yet
  // the report test takes AUSPDI only in capitals: "rtf^^auspdi" is display RTF without being a
  // report, while "x^^AUSPDI" is a report whatever its code.
  const struct {
    const char* ce;
    bool pit, rtf, report;
  } rows[] = {
      {"x^^pit", true, false, true},     {"PIT^^auspdi", true, false, true}, {"RTF^^AUSPDI", false, true, true},
      {"rtf^^auspdi", false, true, false}, {"x^^AUSPDI", false, false, true}, {"report^^ln", false, false, true},
      {"REPORT^^SNOMED", false, false, false}, {"x^^LN", false, false, false},
  };
  for (const auto& r : rows) {
    TOne<IAIS> ais = One<IAIS>(std::string("AIS|1||") + r.ce);
    IHL7CE* ce = ais.seg->GetUniversal_Service_Identifier().get();
    EXPECT_EQ(IsPITCode(ce), r.pit) << r.ce;
    EXPECT_EQ(IsRTFDisplayCode(ce), r.rtf) << r.ce;
    EXPECT_EQ(IsReportCode(ce), r.report) << r.ce;
  }
  for (const char* type : {"CE", "CWE", "CNE", "CF"}) EXPECT_TRUE(IsCodedValueType(type));
  // The type names are compared whole and with case, so "CEX" does not pass by its beginning.
  for (const char* type : {"ce", "ST", "", "CEX"}) EXPECT_FALSE(IsCodedValueType(type));
  // The code may stand on either side of the value.
  TCEPair snomed = Pair("31874001^^SNOMED-CT", "X^^L^31874001^^SNOMED-CT");
  EXPECT_TRUE(MatchesSnomedCode31874001(snomed.a.get()));
  EXPECT_TRUE(MatchesSnomedCode31874001(snomed.b.get()));
  // The system must be exactly "SNOMED-CT": neither the shorter name nor small letters will do.
  TCEPair other = Pair("31874001^^SNOMED", "31874001^^snomed-ct");
  EXPECT_FALSE(MatchesSnomedCode31874001(other.a.get()));
  EXPECT_FALSE(MatchesSnomedCode31874001(other.b.get()));
}

TEST(HL7Matching, ObservationTests) {
  // Being an archetype and having an archetype name are separate questions. The first row is an
  // archetype by its primary code and has no name; the pointer row is none and gives its address
  // as the name. The name comes from the value when the alternate code is ARCHETYPE or the value
  // is a pointer, and otherwise from the alternate system. The folded system in the second row is
  // that of "L": (1 << 1) ^ 4C = 4E in hexadecimal.
  const struct {
    const char* obx;
    bool archetype;
    const char* name;
  } rows[] = {
      {"OBX|1|CE|ARCHETYPE^^L||openEHR-EHR-OBSERVATION.bp.v1^BP", true, ""},
      {"OBX|1|CE|archetype^^99A-000000000000004E||x", true, ""},
      {"OBX|1|CE|x^^Y^ARCHETYPE^^ARCHETYPE||openEHR-X.v1^t", true, "openEHR-X.v1"},
      {"OBX|1|ST|ENTRY^^en 13606||text", true, ""},
      {"OBX|1|RP|x^^Y^^^Name||http://example.org/doc^TEXT^app", false, "http://example.org/doc"},
      {"OBX|1|ST|x^^Y^a^^AltSystem||text", false, "AltSystem"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.obx);
    TOne<IOBX> obx = One<IOBX>(r.obx);
    EXPECT_EQ(IsArchetypeOBX(obx.seg.get()), r.archetype);
    EXPECT_EQ(GetOBXArchetypeName(obx.seg.get()), r.name);
    EXPECT_EQ(obx.m->GetHL7MessageString(), obx.text);
  }
  // An alternate code of ARCHETYPE makes the name routine read the value as a coded value. The
  // value here is of type ST, so the cast fails and the exception reaches the caller.
  TOne<IOBX> wrong = One<IOBX>("OBX|1|ST|x^^Y^ARCHETYPE||text");
  EXPECT_THROW(GetOBXArchetypeName(wrong.seg.get()), EIntfCastError);

  // Both the identifier and the alternate identifier are searched, whatever their systems. The
  // code must match whole, so the same digits with one more do not count, and the value type must
  // be CE: even CWE is refused.
  const std::pair<const char*, bool> markers[] = {
      {"OBX|1|CE|x||103764000^t", true},       {"OBX|1|CE|x||a^t^S^103764000", true},
      {"OBX|1|CE|x||28491007", true},          {"OBX|1|CE|x||a^^S^28491007", true},
      {"OBX|1|CE|x||1037640000", false},       {"OBX|1|CWE|x||103764000", false},
      {"OBX|1|ST|x||103764000", false},
  };
  for (const auto& [text, want] : markers) {
    TOne<IOBX> obx = One<IOBX>(text);
    EXPECT_EQ(IsOBXMarkerCode(obx.seg.get()), want) << text;
  }
}

// The fold written out another way: the bytes padded to whole blocks and
// each block copied into a 64-bit value in one step (little-endian host).
std::string Fold(const std::string& text) {
  // The empty text has no local code, not a code of zeros.
  if (text.empty()) return "";
  std::string padded = text;
  // Rounds the length up to a multiple of eight: 3 becomes 8, 8 stays 8 and 9 becomes 16. The copy
  // below then never reads past the end.
  padded.resize((text.size() + 7) / 8 * 8, '\0');
  // Starting from the true length keeps apart texts that look alike once padded, such as one with
  // and one without a trailing zero byte.
  unsigned long long h = text.size();
  for (size_t i = 0; i < padded.size(); i += 8) {
    unsigned long long block;
    std::memcpy(&block, padded.data() + i, 8);
    // The shift comes before the exclusive or, so the order of the blocks matters and the length
    // is doubled once even for a single block.
    h = (h << 1) ^ block;
  }
  char out[32];
  // Sixteen digits with leading zeros make every code 20 characters long, which with its end mark
  // fits the buffer.
  std::snprintf(out, sizeof out, "99A-%016llX", h);
  return out;
}

TEST(HL7Matching, HashToLocalCode) {
  // Fold copies whole blocks from memory, which puts the first byte lowest only on a little-endian
  // host. Elsewhere its expected values would be wrong, so the test refuses to compile there.
  static_assert(std::endian::native == std::endian::little);
  // Traced: the bytes of "LAB" form 42414C, the length 3 shifted once is 6, and 42414C ^ 6 is
  // 42414A.
  EXPECT_EQ(HashToLocalCode("LAB"), "99A-000000000042414A");
  EXPECT_EQ(HashToLocalCode("zudaz"), "99A-0000007A61647570");
  EXPECT_EQ(HashToLocalCode("abc"), "99A-0000000000636267");
  EXPECT_EQ(HashToLocalCode("abcdefgh"), "99A-6867666564636271");
  // Two blocks: the first gives 6867666564636261 ^ 12 = 6867666564636273, all in hexadecimal.
  // Shifted left this is D0CECCCAC8C6C4E6, and the ninth byte, 69, turns the final E6 into 8F.
  EXPECT_EQ(HashToLocalCode("abcdefghi"), "99A-D0CECCCAC8C6C48F");
  // The lengths lie on both sides of the block size and at two full blocks. The last text has
  // bytes above 7F, which would spill ones into the higher digits if they were widened with their
  // sign.
  for (const std::string text : {"", "abcdefg", "abcdefgh", "abcdefghi", "0123456789ABCDEF", "\xff\xfe\x80zz"}) {
    EXPECT_EQ(HashToLocalCode(text), Fold(text)) << text.size();
    if (!text.empty()) EXPECT_EQ(HashToLocalCode(text).size(), 20u);
  }
  EXPECT_EQ(HashToLocalCode(""), "");
}

}  // namespace
