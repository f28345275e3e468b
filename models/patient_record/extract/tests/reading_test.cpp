// Extract files read into the model, one small file per case: what the
// model holds afterwards and the reader's lines, exactly.
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "fixture.h"
#include "framework/core/strutils.h"
#include "platform/streams.h"
#include "models/patient_record/extract/extractreader.h"
#include "platform/tests/tempfolder.h"

namespace {

using namespace nhin;

// A nil value reads as "<unset>", so a property the reader never made fails differently from one
// holding empty text.
std::string Text(const Ref<IRTTIClassInstance>& value) { return value ? value->GetasString() : "<unset>"; }

// One row of the table: the file to read, the exact diagnostic lines expected and the checks on
// the model. check returns void because the ASSERT_ macros inside it need that; a failed one
// leaves only the check.
struct TCase {
  const char* file;
  std::vector<std::string> lines;  // the reader's log, in order
  std::function<void(const Ref<Tresults>&)> check;
};

// A row with an empty lines list also asserts that the read logs nothing. The file name up to its
// first dot becomes the test's name, so it must differ from row to row.
const TCase kCases[] = {
    {"scalar_forms.xml", {},
     [](const Ref<Tresults>& r) {
       // Patient i and vital i are compared with the same texts for i = 0, 1 and 2, so the three
       // entries must end as equal values.
       Ref<TSequence_patient_> patients = r->Getdemographics()->Getpatient();
       ASSERT_EQ(patients->GetCount(), 3);
       for (int32_t i = 0; i < 3; ++i) {
         SCOPED_TRACE(i);
         Ref<Tpatient> p = patients->GetItem(i);
         EXPECT_EQ(Text(p->Getdob()), "2450101");
         EXPECT_EQ(Text(p->Getgender()), "F");
         EXPECT_EQ(Text(p->Getveteran()), "true");
         EXPECT_EQ(Text(p->Getid()), "101");
         Ref<Tvital> v = r->Getvitals()->Getvital()->GetItem(i);
         EXPECT_EQ(Text(v->Gettaken()), "3100401.103");
       }
     }},
    {"total_not_counted.xml", {},
     [](const Ref<Tresults>& r) {
       // The total attribute is kept as it was read, 4, while the sequence holds the 3 med
       // elements found: the count never comes from total.
       EXPECT_EQ(Text(r->Getmeds()->Gettotal()), "4");
       Ref<TSequence_med_> meds = r->Getmeds()->Getmed();
       ASSERT_EQ(meds->GetCount(), 3);
       EXPECT_EQ(Text(meds->GetItem(0)->Getname()), "A");
       EXPECT_EQ(Text(meds->GetItem(2)->Getname()), "C");
     }},
    {"absent_section.xml", {},
     [](const Ref<Tresults>& r) {
       EXPECT_FALSE(r->Getmeds());  // no section with an empty sequence
       EXPECT_FALSE(r->Getdemographics());
       EXPECT_EQ(Text(r->Getlabs()->Getlab()->GetItem(0)->Getid()), "L1");
     }},
    {"repeated_removed.xml", {},
     [](const Ref<Tresults>& r) {
       Ref<TSequence_String_> removed = r->Getvitals()->Getvital()->GetItem(0)->Getremoved();
       ASSERT_EQ(removed->GetCount(), 3);
       EXPECT_EQ(Text(removed->GetItem(0)), "first");
       EXPECT_EQ(Text(removed->GetItem(1)), "second");
       EXPECT_EQ(Text(removed->GetItem(2)), "third");
     }},
    {"measurement_value.xml", {},
     [](const Ref<Tresults>& r) {
       Ref<Tmeasurement> m = r->Getvitals()->Getvital()->GetItem(0)->Getmeasurements()->Getmeasurement()->GetItem(0);
       EXPECT_EQ(Text(m->Getvalue()), "120/80");  // the property, not the measurement itself
       EXPECT_EQ(Text(m->Getunits()), "mm[Hg]");
       EXPECT_EQ(Text(m->Getname()), "BLOOD PRESSURE");
     }},
    {"skipped_whole.xml",
     {"results.x:meds missing, path /results/x:meds",
      "results.pharmacy missing, path /results/pharmacy"},
     [](const Ref<Tresults>& r) {
       EXPECT_FALSE(r->Getmeds());  // neither the prefixed section nor the one inside the unknown one
       ASSERT_TRUE(r->Getlabs());
       // A section that is present but holds no lab gives a section object whose sequence is nil,
       // not an empty one.
       EXPECT_FALSE(r->Getlabs()->Getlab());
     }},
    {"root_attributes.xml", {},
     [](const Ref<Tresults>& r) {
       EXPECT_EQ(Text(r->Getversion()), "1.2");
       EXPECT_EQ(Text(r->GettimeZone()), "-500");
       // Starts at 2 because version and timeZone are taken to be properties 0 and 1; every later
       // property must still be nil. A property declared ahead of those two would break this
       // index.
       for (int32_t i = 2; i < r->GetPropertyCount(); ++i) EXPECT_FALSE(r->GetPropertyValue(i)) << i;
     }},
    {"boolean_maybe.xml",
     {"XML read exception EConvertError: bad StringToExtendedBoolean conversion: maybe, path "
      "/results/reactions/allergy/removed"},
     [](const Ref<Tresults>& r) {
       // The failed conversion is logged, not raised, and the read goes on: the allergy's other
       // values and the meds section are still filled.
       Ref<Tallergy> a = r->Getreactions()->Getallergy()->GetItem(0);
       EXPECT_TRUE(a->Getremoved());  // the Boolean made for it stays
       EXPECT_EQ(Text(a->Getname()), "PEANUTS");
       EXPECT_EQ(Text(a->Getseverity()), "MODERATE");
       EXPECT_EQ(Text(r->Getmeds()->Gettotal()), "2");
     }},
    {"integer_hash.xml", {},
     [](const Ref<Tresults>& r) {
       // Both integers end as 0, and the empty lines list means without a diagnostic.
       EXPECT_EQ(Text(r->GettimeZone()), "0");
       EXPECT_EQ(Text(r->Getmeds()->Gettotal()), "0");
     }},
    {"cdata_content.xml", {},
     [](const Ref<Tresults>& r) {
       // The reader joins CDATA with the text around it: nothing is lost.
       EXPECT_EQ(Text(r->Getdocuments()->Getdocument()->GetItem(0)->Getcontent()), "Line <one>\nand two");
     }},
};

// gtest finds this by argument-dependent lookup and names the file in failure output; otherwise it
// would print the struct's raw bytes.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.file; }

class NhinReading : public NhinRegistered, public ::testing::WithParamInterface<TCase> {};

TEST_P(NhinReading, ReadsTheCase) {
  const TCase& c = GetParam();
  Ref<Tresults> root = ReadExtractFile(std::string(NHIN_CASES) + "/" + c.file);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetInstanceType(), Tresults::ClassSymbol);
  // SetUp cleared log after registration, so it holds the lines of this read only. Whole vectors
  // are compared: an extra, absent or reordered line fails.
  EXPECT_EQ(log, c.lines);
  c.check(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, NhinReading, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.file;
  // gtest wants alphanumeric test names and discourages underscores: "scalar_forms.xml" is cut to
  // "scalar_forms", then becomes "scalarXforms".
  name = name.substr(0, name.find('.'));
  for (char& ch : name)
    if (ch == '_') ch = 'X';
  return name;
});

TEST_F(NhinRegistered, ARootOfAnotherNameFailsTheRead) {
  try {
    ReadExtractFile(std::string(NHIN_CASES) + "/capital_root.xml");
    ADD_FAILURE() << "read a RESULTS root";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Root XML node does not match class results (root = RESULTS)");
  }
  // Stops here on an empty log, since front() below would be undefined. The failure is expected
  // both as an exception and as a logged line; the double space in that line is matched literally.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Root XML node name does not match class  results root=RESULTS");
}

// ReadExtractFile opens the file before any XML reader exists, so the stream's own exception
// arrives unchanged.
TEST_F(NhinRegistered, AFileThatCannotBeOpenedRaisesTheFileError) {
  EXPECT_THROW(ReadExtractFile(std::string(NHIN_CASES) + "/no such file.xml"), EFOpenError);
}

}  // namespace

namespace {

// One extract in its two homes: a file holds the bytes of its declared
// encoding (UTF-8 without one), a text the program holds is single-byte
// ISO 8859-1 whatever the declaration says. Both read "REN\xC9".
TEST_F(NhinRegistered, AFileAndATextOfOneExtractReadAlike) {
  const std::string body = "<results><demographics><patient><familyName>REN{E}</familyName></patient>"
                           "</demographics></results>";
  // Puts the declaration in front of the body, then swaps the three characters {E} for the given
  // bytes, one or two of them.
  const auto with = [&](const std::string& declaration, const std::string& e) {
    std::string text = declaration + body;
    text.replace(text.find("{E}"), 3, e);
    return text;
  };
  const auto name = [](const Ref<Tresults>& r) {
    return r->Getdemographics()->Getpatient()->GetItem(0)->GetfamilyName()->GetasString();
  };
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
  const struct {
    const char* what;
    std::string declaration;
    std::string fileBytes;  // the character in the file
  } rows[] = {
      {"declared UTF-8", utf8, "\xC3\x89"},
      {"no declaration", "", "\xC3\x89"},
      {"declared ISO 8859-1", latin1, "\xC9"},
  };
  const testing_files::TTempFolder dir("extract_encoding_");
  const std::string file = dir.Path() + "getNHINdata.1.xml";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SaveStringToFile(file, with(row.declaration, row.fileBytes));
    // The two UTF-8 bytes C3 89 and the single ISO 8859-1 byte C9 must both come out as the one
    // byte C9 in the model's string.
    EXPECT_EQ(name(As<Tresults>(ReadExtractFile(file))), "REN\xC9");
    // The text carries C9 even under the UTF-8 declaration, where that byte followed by "<" would
    // be malformed. It reads correctly because ReadExtractText passes ISO-8859-1 to the reader
    // explicitly, while ReadExtractFile passes nil and leaves the choice to the declaration.
    const std::string text = with(row.declaration, "\xC9");
    EXPECT_EQ(name(As<Tresults>(ReadExtractText(text))), "REN\xC9");
  }
}

}  // namespace
