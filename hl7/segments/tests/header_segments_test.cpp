// The header, acknowledgement, error, event and batch segments: delimiter
// fields, repeating fields, the ERR as the exception factory reads it, and
// HL7Assign of each segment.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/segments/hl7classes_gen.h"
#include "platform/classes.h"

namespace {

// The message of text, its delimiters read from its header segments.
Ref<IHL7Message> Parse(const std::string& text) {
  // The flag goes on before SetHL7MessageString, so that the header's delimiters are already
  // wanted when the text arrives. The raw pointer is kept for this one call, and from the next
  // line on the Ref holds the object.
  auto* raw = new THL7_Message;
  raw->SetReadDelimitors(true);
  Ref<IHL7Message> m(raw);
  m->SetHL7MessageString(text);
  return m;
}

// The typed object of class cls over segment index of m, made by name.
Ref<THL7MessageSegment> Segment(const std::string& cls, const Ref<IHL7Message>& m, int32_t index) {
  // The object is made from its registered class name, so one helper serves segment types that the
  // tests never name in code. It stands for no segment until SetMessage and SetSegmentIndex have
  // run.
  auto* made = dynamic_cast<THL7MessageSegment*>(FindClass(cls).NewObject());
  EXPECT_NE(made, nullptr) << cls;
  Ref<THL7MessageSegment> out = Ref<THL7MessageSegment>::adopt(made);
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return out;
}

template <class I>
Ref<I> As(const Ref<THL7MessageSegment>& s) {
  Ref<I> out = Supports<I>(static_cast<IHL7SegmentAccess*>(s.get()));
  EXPECT_TRUE(out);
  return out;
}

// The delimiter fields of the three header segments, read and written
// through the same operations.
struct THeaderView {
  // The registered class name. It goes to Segment as it is, and IdOf cuts it down to the segment
  // id.
  const char* cls;
  // These take the segment base class, so one loop can drive three interfaces that have no common
  // type for these fields.
  std::function<std::string(THL7MessageSegment&)> separator, encoding;
  std::function<void(THL7MessageSegment&, const std::string&)> setSeparator, setEncoding;
};

// The accessors are template arguments because their names differ: IMSH says Encoding_Characters
// where IFHS and IBHS say Encoding_Char. Behind the four functions that difference is gone.
template <class I, std::string (I::*GetSep)(), void (I::*SetSep)(const std::string&), std::string (I::*GetEnc)(),
          void (I::*SetEnc)(const std::string&)>
THeaderView View(const char* cls) {
  // The interface is queried again on each call. The temporary Ref lives until the end of the
  // calling expression, so the interface stays held while the member function runs.
  const auto self = [](THL7MessageSegment& s) { return Supports<I>(static_cast<IHL7SegmentAccess*>(&s)); };
  // The order must follow the members of THeaderView: both getters, then both setters. The two
  // getters have the same type, as have the two setters, so a swap would compile and read or write
  // the other field.
  return {cls, [self](THL7MessageSegment& s) { return (self(s).get()->*GetSep)(); },
          [self](THL7MessageSegment& s) { return (self(s).get()->*GetEnc)(); },
          [self](THL7MessageSegment& s, const std::string& v) { (self(s).get()->*SetSep)(v); },
          [self](THL7MessageSegment& s, const std::string& v) { (self(s).get()->*SetEnc)(v); }};
}

const THeaderView kHeaders[] = {
    View<IMSH, &IMSH::GetField_Separator, &IMSH::SetField_Separator, &IMSH::GetEncoding_Characters,
         &IMSH::SetEncoding_Characters>("THL7MSH"),
    View<IFHS, &IFHS::GetField_Separator, &IFHS::SetField_Separator, &IFHS::GetEncoding_Char,
         &IFHS::SetEncoding_Char>("THL7FHS"),
    View<IBHS, &IBHS::GetField_Separator, &IBHS::SetField_Separator, &IBHS::GetEncoding_Char,
         &IBHS::SetEncoding_Char>("THL7BHS"),
};

// Drops the four characters "THL7", so "THL7BHS" gives "BHS".
std::string IdOf(const char* cls) { return std::string(cls).substr(4); }

// Runs the same three checks for MSH, FHS and BHS: reading delimiters that differ from the usual
// ones, writing over existing ones, and writing to a bare segment.
TEST(HL7HeaderSegments, DelimiterFieldsAreTheMessagesOwn) {
  for (const THeaderView& h : kHeaders) {
    SCOPED_TRACE(h.cls);
    const std::string id = IdOf(h.cls);
    // A batch header follows a file header: a message starts with MSH or FHS.
    const bool batch = id == "BHS";
    const int32_t at = batch ? 1 : 0;
    // Builds the message for the header under test. For BHS, "^~\&" and "|A^B|C" give
    // "FHS|^~\&|F", then "BHS|^~\&|A^B|C", both headers with the same encoding characters.
    const auto text = [&](const std::string& encoding, const std::string& rest) {
      return (batch ? "FHS|" + encoding + "|F\r" : std::string()) + id + "|" + encoding + rest + "\r";
    };
    {
      // Unusual encoding characters show that the getters answer from this message, since a fixed
      // default of "^~\&" would fail here.
      auto m = Parse(text("#*!$", "|A#B|C"));
      auto s = Segment(h.cls, m, at);
      EXPECT_EQ(h.separator(*s), "|");
      EXPECT_EQ(h.encoding(*s), "#*!$");
    }
    // Writes ignore the value and leave the delimiters as they were.
    for (bool separator : {true, false}) {
      auto m = Parse(text("^~\\&", "|A^B|C"));
      auto s = Segment(h.cls, m, at);
      // Each value differs from the one in force, so a setter that did store it would show up in
      // one of the three checks below.
      if (separator) h.setSeparator(*s, "!");
      else h.setEncoding(*s, "#*!$");
      EXPECT_EQ(m->GetField_Sep(), "|");
      EXPECT_EQ(h.encoding(*s), "^~\\&");
      EXPECT_EQ(m->GetSegmentText(at), id + "|^~\\&|A^B|C");
    }
    // A segment without stored encoding characters gets them on a write.
    Ref<IHL7Message> m(new THL7_Message);
    // No text is parsed here, so even BHS can stand at index 0. The new segment holds its id
    // alone, and setting an empty separator is enough to fill in "^~\&".
    m->AddSegment(id);
    auto s = Segment(h.cls, m, 0);
    h.setSeparator(*s, "");
    EXPECT_EQ(m->GetSegmentText(0), id + "|^~\\&");
  }
}

TEST(HL7HeaderSegments, VersionIdNestsItsCodes) {
  // Field 12 nests two levels: "^" parts the version from its two codes, and "&" parts the pieces
  // of a code. The empty piece in "NZL&&ISO3166" keeps ISO3166 in third place, where
  // GetNameOfCodingSystem looks.
  auto m = Parse("MSH|^~\\&|LAB|||||||||2.4^NZL&&ISO3166^V1&&L\r");
  Ref<IMSH> msh = As<IMSH>(Segment("THL7MSH", m, 0));
  EXPECT_EQ(msh->GetVersion_ID_Text(), "2.4");
  EXPECT_EQ(msh->GetVersionID()->GetInternationalization_Code()->GetIdentifier(), "NZL");
  EXPECT_EQ(msh->GetVersionID()->GetInternationalization_Code()->GetNameOfCodingSystem(), "ISO3166");
  EXPECT_EQ(msh->GetVersionID()->GetInternational_VersionID()->GetIdentifier(), "V1");
  // The text setter replaces the first component and must leave both codes behind it in place.
  msh->SetVersion_ID_Text("2.3.1");
  EXPECT_EQ(m->GetSegmentText(0), "MSH|^~\\&|LAB|||||||||2.3.1^NZL&&ISO3166^V1&&L");
}

TEST(HL7HeaderSegments, AddWritesTheRepetitionAfterTheLast) {
  auto m = Parse("MSH|^~\\&|LAB\rBTS|3|c\r");
  Ref<IMSH> msh = As<IMSH>(Segment("THL7MSH", m, 0));
  EXPECT_EQ(msh->GetCharacter_Set_Count(), 0);
  // The first add lands in an empty field and so writes no "~"; the second one does. LAB is field
  // 3, and the fifteen separators expected after it lead to field 18.
  msh->AddCharacter_Set("8859/1");
  msh->AddCharacter_Set("UNICODE");
  EXPECT_EQ(msh->GetCharacter_Set_Count(), 2);
  EXPECT_EQ(m->GetSegmentText(0), "MSH|^~\\&|LAB" + std::string(15, '|') + "8859/1~UNICODE");
  Ref<IBTS> bts = As<IBTS>(Segment("THL7BTS", m, 1));
  EXPECT_EQ(bts->GetBatch_Totals_Count(), 0);
  // The segment ends at field 2, so the add has to lengthen it by a field.
  bts->AddBatch_Totals("100");
  EXPECT_EQ(m->GetSegmentText(1), "BTS|3|c|100");
}

// Two repetitions whose fourth component holds code, text and table. The codes 102 and 101 differ,
// so a mix-up of repetitions is visible.
const char* kErr = "ERR|PID^1^3^102&Data type error&HL70357~OBR^1^4^101&Required&HL70357";

TEST(HL7HeaderSegments, OneErrorObjectServesEveryRepetition) {
  auto m = Parse(std::string("MSH|^~\\&|LAB\r") + kErr + "\r");
  Ref<IERR> err = As<IERR>(Segment("THL7ERR", m, 1));
  Ref<IHL7CM_ERR1> first = err->GetError_Code_And_Location(0);
  Ref<IHL7CM_ERR1> second = err->GetError_Code_And_Location(1);
  // Asking for repetition 1 moves the shared object there, so first now reads OBR as well. Values
  // of one repetition must be read before the next one is requested.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->GetSegmentID(), "OBR");
  EXPECT_EQ(err->GetError_Code_And_Location(0)->GetCodeIdentifyingError()->GetIdentifier(), "102");

  Ref<IHL7CM_ERR1> added = Supports<IHL7CM_ERR1>(static_cast<IERR*>(err.get()));
  EXPECT_FALSE(added);  // the segment is not its repetition
  // The added repetition belongs to a different message, so its content has to be carried over
  // into this segment's text.
  auto other = Parse("MSH|^~\\&|LAB\rERR|ZZ1^2^3^999&Other&L\r");
  err->AddError_Code_And_Location(As<IERR>(Segment("THL7ERR", other, 1))->GetError_Code_And_Location(0).get());
  EXPECT_EQ(m->GetSegmentText(1), std::string(kErr) + "~ZZ1^2^3^999&Other&L");
}

TEST(HL7HeaderSegments, ErrorReplyReachesTheExceptionFactoryAsItself) {
  auto m = Parse(std::string("MSH|^~\\&|LAB\r") + kErr + "\r");
  Ref<THL7MessageSegment> err = Segment("THL7ERR", m, 1);
  Ref<IHL7ErrorCodes> codes = Supports<IHL7ErrorCodes>(static_cast<IHL7SegmentAccess*>(err.get()));
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->ErrorRepetitionCount(), 2);
  EXPECT_EQ(codes->ErrorIdentifier(1), "101");
  EXPECT_EQ(codes->ErrorText(0), "Data type error");
  try {
    // The exception takes its own message and code from repetition 0, here 102, while Errors()
    // lists both repetitions in segment order.
    E_Factory()->RaiseResponseError(nullptr, codes.get());
    ADD_FAILURE() << "no exception";
  } catch (const EHL7ResponseException& e) {
    EXPECT_EQ(e.Message(), "Data type error");
    EXPECT_EQ(e.ErrorCode(), 102);
    EXPECT_EQ(e.Errors(), (std::vector<THL7ResponseError>{{"Data type error", 102}, {"Required", 101}}));
  }
  // An ERR without fields counts as no repetitions, not as a single empty one.
  auto empty = Parse("MSH|^~\\&|LAB\rERR\r");
  Ref<THL7MessageSegment> none = Segment("THL7ERR", empty, 1);
  EXPECT_EQ(Supports<IHL7ErrorCodes>(static_cast<IHL7SegmentAccess*>(none.get()))->ErrorRepetitionCount(), 0);
}

// HL7Assign of each segment: nil, a source of the wrong kind, itself, the
// same segment through a second object, and a full copy.
struct TAssignRow {
  const char* cls;
  const char* wrongCls;  // a source without the interface
  const char* text;      // its message
  // Segment texts. The destination starts with content of its own, so leftovers after a copy can
  // be seen.
  std::string source, dest;
};

TEST(HL7HeaderSegments, HL7AssignOfEachSegment) {
  const TAssignRow rows[] = {
      {"THL7MSH", "THL7MSA", "No IMSH interface",
       "MSH|^~\\&|APP^1.2^ISO|FAC|RAPP|RFAC|20240101120000|SEC|ORU^R01^ORU_R01|CTL1|P^T|2.4^NZL&&ISO3166^V1&&L|7|CP|"
       "AL|NE|AUS|8859/1~UNICODE|en^English^ISO639",
       "MSH|^~\\&|X|Y||||||||||||||a~b|fr"},
      {"THL7MSA", "THL7EVN", "No IMSA interface", "MSA|AE|CTL1|Bad|4|D|207^Application error^HL70357", "MSA|AA|X"},
      {"THL7ERR", "THL7MSA", "No IERR interface",
       "ERR|PID^1^3^102&Data type error&HL70357~OBR^1^4^101&Required&HL70357~ZZZ^2^1^207&Error&HL70357",
       "ERR|A^1"},
      {"THL7EVN", "THL7ERR", "No IEVN interface",
       "EVN|A01|20240101|20240102|R|123^Fam^Giv^M^Jr^Dr^MD^S^NS&U&T^L^1^M10^PN^F&G&H|20240103", "EVN|A02||||x"},
      {"THL7FHS", "THL7BHS", "No IFHS interface", "FHS|^~\\&|3|4|5|6|20240101|8|9|10|11|12", "FHS|^~\\&|x"},
      {"THL7BHS", "THL7FHS", "No IBHS interface", "BHS|^~\\&|3|4|5|6|20240101|8|9|10|11|12", "BHS|^~\\&||y"},
      {"THL7BTS", "THL7FTS", "No IBTS interface", "BTS|3|comment|1~2~3", "BTS|1"},
      {"THL7FTS", "THL7FHS", "No IFTS interface", "FTS|1|end", "FTS|9"},
  };
  for (const TAssignRow& row : rows) {
    SCOPED_TRACE(row.cls);
    const bool msh = std::string(row.cls) == "THL7MSH";
    const auto message = [&](const std::string& segment) {
      return Parse(msh ? segment + "\r" : "MSH|^~\\&|LAB\r" + segment + "\r");
    };
    // An MSH row is the first segment of its message; the other rows need an MSH in front and so
    // sit at index 1.
    const int32_t at = msh ? 0 : 1;
    auto sm = message(row.source), dm = message(row.dest);
    auto source = Segment(row.cls, sm, at);
    auto dest = Segment(row.cls, dm, at);

    // For these segments a nil source is silently ignored, with no exception raised.
    dest->HL7Assign(nullptr);
    EXPECT_EQ(dm->GetSegmentText(at), row.dest);

    // The wrong object sits on a ZZZ segment, so the refusal rests on the interfaces of the object
    // and not on the segment's id.
    auto wm = Parse("MSH|^~\\&|LAB\rZZZ\r");
    auto wrong = Segment(row.wrongCls, wm, 1);
    try {
      dest->HL7Assign(static_cast<IHL7SegmentAccess*>(wrong.get()));
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), row.text);
    }
    EXPECT_EQ(dm->GetSegmentText(at), row.dest);

    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(dest.get()));
    EXPECT_EQ(dm->GetSegmentText(at), row.dest);
    // The twin is a different object over the same segment, so comparing object pointers would not
    // reveal the overlap. A copy that cleared the destination first would clear its own source
    // too.
    auto twin = Segment(row.cls, dm, at);
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(twin.get()));
    EXPECT_EQ(dm->GetSegmentText(at), row.dest);

    // Equality of the whole text also proves that old destination values and surplus repetitions
    // are gone.
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
    EXPECT_EQ(dm->GetSegmentText(at), row.source);
    EXPECT_EQ(sm->GetSegmentText(at), row.source);
  }
}

// The source uses "#" between components and the destination "^". "A#B" must arrive as "A^B" while
// field 2 stays as it was, so copying the raw text would fail.
TEST(HL7HeaderSegments, HeaderCopiesKeepTheDestinationsDelimiters) {
  auto sm = Parse("MSH|#*!$|A#B|F\r");
  auto dm = Parse("MSH|^~\\&|x\r");
  auto dest = Segment("THL7MSH", dm, 0);
  dest->HL7Assign(As<IMSH>(Segment("THL7MSH", sm, 0)).get());
  EXPECT_EQ(dm->GetSegmentText(0), "MSH|^~\\&|A^B|F");
}

TEST(HL7HeaderSegments, RegisteredByName) {
  for (const char* cls : {"THL7MSH", "THL7MSA", "THL7ERR", "THL7EVN", "THL7FHS", "THL7BHS", "THL7BTS", "THL7FTS"}) {
    auto info = GetClass(cls);
    ASSERT_TRUE(info) << cls;
    // Checks that the class has a factory without running it.
    EXPECT_TRUE(info->NewObject) << cls;
  }
  EXPECT_FALSE(GetClass("THL7CM_MSH9"));  // data types are made by their segments
}

}  // namespace
