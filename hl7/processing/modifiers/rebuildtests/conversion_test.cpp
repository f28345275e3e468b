// The referral-to-result and result-to-referral conversions: sections,
// numbering and headings, the order and provider fields, the RF1 and PRD
// codes, stopping at the signature, and every converted message read back
// through the reader of its own structure.
#include <gtest/gtest.h>

#include <vector>

#include "hl7/processing/modifiers/rebuildtests/hl7text.h"
#include "hl7/processing/conversions/convertorurref.h"
#include "hl7/processing/conversions/convertreforu.h"
#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/readers/refhandler.h"

using namespace rebuild_tests;

namespace {

// Builds referrals and results from shared segment constants, converts them and compares single
// fields of the output text. ORU turns a referral into a result and REF a result into a referral;
// ExpectValidResults and the handler inside REF then parse what came out, so a wrong segment order
// can show up even where no field is compared. Expected rows are written out in full because
// section numbers, Set IDs and Sub-IDs depend on which groups the source message holds.
const std::string kREFMSH = "MSH|^~\\&|GP|CLINIC|LAB|HOSP|20240102||REF^I12|R1|P|2.3.1";
const std::string kRF1 =
    "RF1|A^Accepted^HL70283|R^Routine^HL70280|GRF^General Referral^HL70281|||ORIG1^GP^1.2.36.5^ISO|20240101||"
    "20240105|CARD^Cardiology^L|EXT1";
const std::string kPID = "PID|1||P1||Citizen^Jane||19700101|F";
const std::string kHistoryOBR = "OBR|1||F1|ECG^Electrocardiogram^L|||20240101|||||||||||||||||||||||||456789BJ&Smith&John";

// A new converter is made for each call, so no state passes from one row to the next. An exception
// from ConvertText is not caught here and ends the calling test.
std::string ORU(const std::string& referral) {
  Ref<IConvertREF_ORU> converter;
  NewConvertREF_ORU(converter);
  std::string result;
  converter->ConvertText(referral, result);
  return result;
}

// Every message read as a result (its ORU_R01 map validates it).
void ExpectValidResults(const std::string& text) {
  Ref<IMESSAGE_ORX> orx;
  NewORXHandler(text, orx);
  // Without this check a text holding no messages would pass, as the loop below would not run. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_GT(orx->GetMessageCount(), 0);
  for (int32_t i = 0; i < orx->GetMessageCount(); ++i) {
    Ref<IMESSAGE_RESULT> result = orx->GetResult(i, 0, 0);
    EXPECT_EQ(result->GetMSH()->GetMessage_Type()->GetMessageType(), "ORU");
  }
}

// Each OBX as "OBX-1 OBX-2 OBX-4 OBX-3.1".
std::vector<std::string> Observations(const std::string& text) {
  // Example: "3 ST 2.1 A" is Set ID 3, value type ST, Sub-ID 2.1 and the code A, so one string
  // pins numbering, type and order together.
  std::vector<std::string> rows;
  for (const std::string& line : Segments(text, "OBX"))
    rows.push_back(Field(line, 1) + " " + Field(line, 2) + " " + Field(line, 4) + " " + Component(line, 3, 1));
  return rows;
}

TEST(ConvertREF_ORU, SectionsNumberingAndHeadings) {
  struct TRow {
    const char* name;
    std::string referral;
    std::vector<std::string> observations;
  };
  // Several segments share one string with \r between them and none at the end, because Msg adds
  // the last one.
  const std::string history = kHistoryOBR + "\rOBX|1|ST|A^Alpha^L||first\rOBX|2|ST|B^Beta^L||second";
  const std::string allergies = "AL1|1|DA|PEN^Penicillin^L|SV|Rash|20230101\rAL1|2|DA|SULFA^Sulfa^L|MO|Hives";
  // ORC-7 holds the dose instruction in component 2 (BID) and the start date in component 4.
  // RXO-1, RXO-2 and RXO-4 give the drug, the amount and the unit.
  const std::string drugs = "ORC|NW|D1|||||^BID^^20240101\rRXO|AMOX^Amoxicillin^L|250||MG^mg^L";
  // Sections start at 2 and follow the order allergies, history, medications, referral details; an
  // absent group takes no number. History is therefore section 2 when alone and section 3 after
  // allergies. The heading's OBX-3 code goes with the section number (2 is 15431-0, 3 is 8251-1, 4
  // is 8262-8, 5 is 8264-4), not with the kind of section, which is named in OBX-5. Set IDs run on
  // through all sections.
  const TRow rows[] = {
      {"history alone: sections 2 and 3, Set IDs 1 to 8",
       Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, history, "PV1|1|O"}),
       {"1 CE 2 15431-0", "2 TS 2.1 ECG", "3 ST 2.1 A", "4 ST 2.1 B", "5 CE 3 8251-1", "6 CE 3.1 309012006",
        "7 CE 3.2 260870009", "8 CE 3.3 40378004"}},
      {"two allergies come first as section 2",
       Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, allergies, history}),
       {"1 CE 2 15431-0", "2 ST 2.1 PEN", "3 ST 2.1.1 272141005", "4 ST 2.2 SULFA", "5 ST 2.2.1 272141005",
        "6 CE 3 8251-1", "7 TS 3.1 ECG", "8 ST 3.1 A", "9 ST 3.1 B", "10 CE 4 8262-8", "11 CE 4.1 309012006",
        "12 CE 4.2 260870009", "13 CE 4.3 40378004"}},
      {"allergies, history, medications and details: four headings",
       Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, "AL1|1|DA|PEN^Penicillin^L|SV|Rash", kHistoryOBR,
            "OBX|1|ST|A^Alpha^L||first", drugs}),
       {"1 CE 2 15431-0", "2 ST 2.1 PEN", "3 ST 2.1.1 272141005", "4 CE 3 8251-1", "5 TS 3.1 ECG", "6 ST 3.1 A",
        "7 CE 4 8262-8", "8 NM 4.1 AMOX", "9 ST 4.1.1 SIG", "10 CE 5 8264-4", "11 CE 5.1 309012006",
        "12 CE 5.2 260870009", "13 CE 5.3 40378004"}},
      {"a report marker past the first observation is left out; the first stays",
       Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, kHistoryOBR, "OBX|1|FT|PIT^^PIT||report", "OBX|2|ST|A^Alpha^L||a",
            "OBX|3|FT|PIT^^PIT||report"}),
       {"1 CE 2 15431-0", "2 TS 2.1 ECG", "3 FT 2.1 PIT", "4 ST 2.1 A", "5 CE 3 8251-1", "6 CE 3.1 309012006",
        "7 CE 3.2 260870009", "8 CE 3.3 40378004"}},
      {"a copied observation keeps its own Sub-ID under the item's",
       Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, "AL1|1|DA|PEN", kHistoryOBR, "OBX|1|ST|A^Alpha^L|2|a"}),
       {"1 CE 2 15431-0", "2 ST 2.1 PEN", "3 ST 2.1.1 272141005", "4 CE 3 8251-1", "5 TS 3.1 ECG", "6 ST 3.1.2 A",
        "7 CE 4 8262-8", "8 CE 4.1 309012006", "9 CE 4.2 260870009", "10 CE 4.3 40378004"}},
  };
  for (const TRow& row : rows) {
    const std::string oru = ORU(row.referral);
    EXPECT_EQ(Observations(oru), row.observations) << row.name;
    // The source observations carry no OBX-11, so the F has to come from the conversion, for
    // copied and generated lines alike.
    for (const std::string& line : Segments(oru, "OBX")) EXPECT_EQ(Field(line, 11), "F") << row.name << ": " << line;
    ExpectValidResults(oru);
  }
}

TEST(ConvertREF_ORU, ItemValuesAndHeadingCodes) {
  const std::string oru = ORU(Msg({kREFMSH, kRF1, "PRD|RP|Smith", kPID, "AL1|1|DA|PEN^Penicillin^L|SV|Rash|20230101",
                                   kHistoryOBR, "OBX|1|ST|A^Alpha^L||first",
                                   "ORC|NW|D1|||||^BID^^20240101\rRXO|AMOX^Amoxicillin^L|250||MG^mg^L"}));
  const std::vector<std::string> obx = Segments(oru, "OBX");
  // Thirteen is 3 for the allergy (heading, item, severity), 3 for the history (heading, item,
  // observation), 3 for the drug (heading, item, sig) and 4 for the details (heading and three
  // codes). The fixed indexes below rest on this.
  ASSERT_EQ(obx.size(), 13u);
  EXPECT_EQ(obx[0], "OBX|1|CE|15431-0^^LN^116680003^^SNOMED-CT|2|370860007^Allergies^SNOMED-CT||||||F");
  // AL1-3 becomes the identifier, the reaction in AL1-5 the value and the date in AL1-6 goes to
  // OBX-14. The severity in AL1-4 gets a line of its own, one level deeper.
  EXPECT_EQ(obx[1], "OBX|2|ST|PEN^Penicillin^L|2.1|Rash||||||F|||20230101");
  EXPECT_EQ(Field(obx[2], 3), "272141005^Severity^SNOMED-CT");
  EXPECT_EQ(Field(obx[2], 5), "SV");
  EXPECT_EQ(Field(obx[4], 5), "20240101");  // the history item: OBR-7
  // The history OBR holds this person with & between the name parts; in OBX-16 they must be ^
  // components, with UPIN added.
  EXPECT_EQ(Field(obx[4], 16), "456789BJ^Smith^John^^^^^^^^^^UPIN");
  EXPECT_EQ(Field(obx[6], 5), "161656000^\\H\\Regular Medication\\N\\^SNOMED-CT");
  EXPECT_EQ(Field(obx[7], 5), "250");
  EXPECT_EQ(Field(obx[7], 6), "MG^mg^L");
  // The date is component 4 of ORC-7; component 2 of the same field, BID, becomes the value of the
  // sig line below.
  EXPECT_EQ(Field(obx[7], 14), "20240101");
  EXPECT_EQ(Field(obx[8], 3), "SIG^Sig^L");
  EXPECT_EQ(Field(obx[8], 5), "BID");
  EXPECT_EQ(Field(obx[9], 5), "3457005^\\H\\Referral Info\\N\\^SNOMED-CT");
  // The last heading is followed by RF1-1, RF1-2 and RF1-10 in that order, each copied as a coded
  // value.
  EXPECT_EQ(Field(obx[10], 5), "A^Accepted^HL70283");
  EXPECT_EQ(Field(obx[11], 5), "R^Routine^HL70280");
  EXPECT_EQ(Field(obx[12], 5), "CARD^Cardiology^L");
}

TEST(ConvertREF_ORU, HeaderOrderAndProviders) {
  const std::string oru =
      ORU(Msg({kREFMSH, kRF1, "PRD|RP|Ross^Rita|||||111111AA", "PRD|CC|Cole^Carl|||||222222BB",
               "PRD|IR|Ives^Ida|||||333333CC", "PRD|CC|Cole^Carl|||||222222bb", kPID, kHistoryOBR,
               "OBX|1|ST|A||a", "PV1|1|O"}));
  // The referral has PV1 last and no file headers; the result has PV1 straight after PID and a
  // file and batch frame around it. The PRD segments do not appear, as their content moves into
  // PV1, ORC and OBR.
  EXPECT_EQ(Ids(oru), "FHS BHS MSH PID PV1 ORC OBR OBX OBX OBX OBX OBX OBX OBX BTS FTS");
  const std::string msh = Segments(oru, "MSH")[0];
  EXPECT_EQ(Field(msh, 9), "ORU^R01");
  EXPECT_EQ(Field(msh, 10), "R1");
  // A provider is rebuilt with the ID first: PRD-7 goes in front of the name parts of PRD-2.
  EXPECT_EQ(Field(Segments(oru, "PV1")[0], 9), "333333CC^Ives^Ida") << "the intended recipient";
  const std::string orc = Segments(oru, "ORC")[0];
  EXPECT_EQ(Field(orc, 1), "RE");
  // RF1-11 gives the placer number and RF1-6 the filler number. ORC and OBR must carry the same
  // pair, since it ties the order to its observations.
  EXPECT_EQ(Field(orc, 2), "EXT1");
  EXPECT_EQ(Field(orc, 3), "ORIG1^GP^1.2.36.5^ISO");
  EXPECT_EQ(Field(orc, 12), "111111AA^Ross^Rita");
  const std::string obr = Segments(oru, "OBR")[0];
  EXPECT_EQ(Field(obr, 1), "1");
  EXPECT_EQ(Field(obr, 2), "EXT1");
  EXPECT_EQ(Field(obr, 3), "ORIG1^GP^1.2.36.5^ISO");
  EXPECT_EQ(Field(obr, 4), "ECG^Electrocardiogram^L");
  EXPECT_EQ(Field(obr, 7), "20240101");
  EXPECT_EQ(Field(obr, 22), "20240101");
  EXPECT_EQ(Component(obr, 27, 4), "20240101");
  EXPECT_EQ(Field(obr, 16), "111111AA^Ross^Rita");
  // The second 222222bb is dropped and the first spelling kept. The referring provider is not in
  // the copy list; it is in ORC-12, OBR-16 and OBR-32 instead.
  EXPECT_EQ(Field(obr, 28), "222222BB^Cole^Carl~333333CC^Ives^Ida") << "once per ID, case ignored";
  // OBR-32 nests the person one level down, so the same provider has & here where OBR-16 has ^.
  EXPECT_EQ(Field(obr, 32), "111111AA&Ross&Rita");
  ExpectValidResults(oru);
}

TEST(ConvertREF_ORU, RecipientAndOrderRules) {
  struct TRow {
    const char* name;
    std::vector<std::string> providers;
    const char* pv1;  // the referral's PV1 or ""
    const char* obr4;
    const char* expectedPV1;  // "" for none
    const char* expectedOBR4;
  };
  // Two rules meet in these rows. The recipient goes into PV1-9, either in the referral's own PV1,
  // whose other fields stay, or in a new PV1 that is otherwise empty. An OBR-4 without a code gets
  // REFCONVERSION, and its text, trimmed and compared without regard to case, decides the name: "
  // LETTER " gives Letter, "Some text" gives Referral. A service that has a code is left alone.
  const TRow rows[] = {
      {"RT and CP: the referred-to provider", {"PRD|RT|Tate^Tom|||||444444DD", "PRD|CP|Cope^Cat|||||555555EE"},
       "PV1|1|O", "ECG^Electro^L", "PV1|1|O|||||||444444DD^Tate^Tom", "ECG^Electro^L"},
      {"CP alone, no visit: a visit of its own", {"PRD|CP|Cope^Cat|||||555555EE"}, "", "^letter",
       "PV1|||||||||555555EE^Cope^Cat", "REFCONVERSION^Letter^L"},
      {"an IR role ends a PRD's roles", {"PRD|IR~RT|Ives^Ida|||||333333CC", "PRD|RT|Tate^Tom|||||444444DD"}, "",
       " ^ LETTER ", "PV1|||||||||333333CC^Ives^Ida", "REFCONVERSION^Letter^L"},
      {"no recipient, no visit: no PV1", {"PRD|RP|Ross^Rita"}, "", "^Some text", "", "REFCONVERSION^Referral^L"},
  };
  for (const TRow& row : rows) {
    std::string text = Msg({kREFMSH, kRF1});
    for (const std::string& prd : row.providers) text += prd + "\r";
    text += Msg({kPID, "OBR|1||F1|" + std::string(row.obr4), "OBX|1|ST|A||a"});
    if (*row.pv1) text += std::string(row.pv1) + "\r";
    const std::string oru = ORU(text);
    const std::vector<std::string> pv1 = Segments(oru, "PV1");
    // pv1[0] may only be read when a PV1 was found; an absent segment compares as "".
    EXPECT_EQ(pv1.empty() ? "" : pv1[0], row.expectedPV1) << row.name;
    EXPECT_EQ(Field(Segments(oru, "OBR")[0], 4), row.expectedOBR4) << row.name;
    ExpectValidResults(oru);
  }
}

TEST(ConvertREF_ORU, AnEmptyReferralIdentifierGivesOneNewGUID) {
  const std::string oru = ORU(Msg({kREFMSH, "RF1|A|R", "PRD|RP|Ross", kPID, kHistoryOBR, "OBX|1|ST|A||a"}));
  const std::string orc3 = Field(Segments(oru, "ORC")[0], 3);
  // A GUID in text form has 36 characters, 32 hex digits and 4 hyphens, so the size also shows
  // that no namespace follows it. OBR-3 must repeat the value, not draw a second one.
  EXPECT_EQ(orc3.size(), 36u) << orc3;
  EXPECT_EQ(Field(Segments(oru, "OBR")[0], 3), orc3);
}

TEST(ConvertREF_ORU, ABatchOfTwoAndItsFailures) {
  const std::string one = Msg({kREFMSH, kRF1, "PRD|RP|Ross", kPID, kHistoryOBR, "OBX|1|ST|A||a"});
  std::string two = one;
  // Both strings are four characters long, so the rest is untouched, and the first match is MSH-10
  // because MSH opens the text.
  two.replace(two.find("|R1|"), 4, "|R2|");
  const std::string oru = ORU(kFileHeaders + one + two + "BTS\rFTS\r");
  // Both messages share one frame, and each gets its own seven observations.
  EXPECT_EQ(Ids(oru), "FHS BHS MSH PID ORC OBR OBX OBX OBX OBX OBX OBX OBX MSH PID ORC OBR OBX OBX OBX OBX OBX "
                      "OBX OBX BTS FTS");
  EXPECT_EQ(Field(Segments(oru, "MSH")[1], 10), "R2");
  ExpectValidResults(oru);

  // Without a history group there is no OBR to read; what was appended stays.
  Ref<IConvertREF_ORU> converter;
  NewConvertREF_ORU(converter);
  THL7ComboBase combo(nullptr);
  EXPECT_EQ(Raised([&] { converter->ConvertBatch(Msg({kREFMSH, kRF1, "PRD|RP|Ross", kPID}), combo, false); }),
            "EHL7ParameterError: Invalid OBR Index");
  // A caller that catches the exception still holds this partly built message in combo.
  EXPECT_EQ(Ids(combo.GetMessageText()), "MSH PID ORC OBR");
}

// ---- Result to referral --------------------------------------------------

const std::string kORUMSH = "MSH|^~\\&|LAB|HOSP|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1";
const std::string kPV1 = "PV1|1|O|||||||456789BJ^Consult^Carl^C^^Dr";

// An ORU^R01 with one order: OBR-3, OBR-4 text and OBR-27 priority given.
std::string Result(const std::string& filler, const std::string& service, const std::string& priority,
                   const std::string& observations = "OBX|1|ST|A^Alpha^L||a") {
  // The priority is written as component 6 of OBR-27, the dates sit in OBR-7 and OBR-22, and the
  // interpreter in OBR-32 uses & between its parts. These are the fields the RF1 and PRD checks
  // below trace back to.
  return Msg({kORUMSH, kPID, kPV1, "ORC|RE|PL1|" + filler,
              "OBR|1|PL1|" + filler + "|" + service + "|||20240101|||||||||||||||20240103|||||^^^^^" + priority +
                  "|||||123KL&Prince&Paul&Q&&Prof",
              observations});
}

std::string REF(const std::string& result, bool stopAtSignature = true) {
  THL7ComboBase combo(nullptr);
  // The destination is the decoder of an empty combo, so the text read afterwards is what the
  // conversion appended. It starts at MSH, with no file or batch header.
  THL7ConvertORU_REF::ConvertText(result, *combo.GetHL7Decoder(), stopAtSignature);
  const std::string text = combo.GetMessageText();
  Ref<IMESSAGE_REF_BATCH> batch;
  NewREFHandler(text, batch);  // validates against the REF^I12 structure
  return text;
}

TEST(ConvertORU_REF, ReferralCodes) {
  struct TRow {
    const char* priority;
    const char* service;
    const char* rf1_2;
    const char* rf1_3;
    const char* rf1_4;
  };
  // RF1-2 follows the priority case-sensitively: A is ASAP, S is Stat, and "s" or nothing falls
  // back to Routine. RF1-3 and RF1-4 depend on the word referral in the text of OBR-4, in either
  // case shown here; the code REFERRAL with an empty text does not count and gives the health
  // record update.
  const TRow rows[] = {
      {"A", "CARD^Cardiology referral^L", "A^ASAP^HL70280", "GRF^General Referral^HL70281",
       "WR^Send written report^HL70282~RP^Return patient after evaluation^HL70282"},
      {"S", "CARD^Cardiology Referral^L", "S^Stat^HL70280", "GRF^General Referral^HL70281",
       "WR^Send written report^HL70282~RP^Return patient after evaluation^HL70282"},
      {"", "FBC^Full blood count^L", "R^Routine^HL70280", "SEU^Shared EHR Update^HL70281",
       "UHR^Update Health Record^HL70282"},
      {"s", "REFERRAL^^L", "R^Routine^HL70280", "SEU^Shared EHR Update^HL70281", "UHR^Update Health Record^HL70282"},
  };
  for (const TRow& row : rows) {
    const std::string ref = REF(Result("F1^LAB^1.2.36.9^ISO", row.service, row.priority));
    const std::string rf1 = Segments(ref, "RF1")[0];
    EXPECT_EQ(Field(rf1, 1), "P^Pending^HL70283") << row.service;
    EXPECT_EQ(Field(rf1, 2), row.rf1_2) << row.service;
    EXPECT_EQ(Field(rf1, 3), row.rf1_3) << row.service;
    EXPECT_EQ(Field(rf1, 4), row.rf1_4) << row.service;
    EXPECT_EQ(Field(rf1, 6), "F1^NORTH^1.2.36.1^ISO") << "the site's own HD";
    // RF1-7 is taken from OBR-7 and RF1-9 from OBR-22.
    EXPECT_EQ(Field(rf1, 7), "20240101");
    EXPECT_EQ(Field(rf1, 9), "20240103");
    EXPECT_EQ(Field(rf1, 10), "O^^HL70336");
  }
}

TEST(ConvertORU_REF, HeaderProvidersAndOrders) {
  const std::string ref = REF(Result("F1^LAB^1.2.36.9^ISO", "CARD^Cardiology referral^L", "A"));
  // RF1 and two PRD segments are put in before PID, and PV1 moves from behind PID to the end, as
  // the referral structure wants it.
  EXPECT_EQ(Ids(ref), "MSH RF1 PRD PRD PID ORC OBR OBX PV1");
  const std::string msh = Segments(ref, "MSH")[0];
  EXPECT_EQ(Field(msh, 9), "REF^I12");
  EXPECT_EQ(Field(msh, 10), "M1");
  EXPECT_EQ(Field(msh, 12), "2.3.1^^AS4700.6");
  const std::vector<std::string> prd = Segments(ref, "PRD");
  // The ID leaves the front of the name and goes to PRD-7 with AUSHICPR. The first provider comes
  // from OBR-32, the second from PV1-9 and holds two roles in one repeating PRD-1.
  EXPECT_EQ(prd[0], "PRD|RP^Referring provider^HL71155|Prince^Paul^Q^^Prof|||||123KL^AUSHICPR");
  EXPECT_EQ(prd[1],
            "PRD|CP^Consulting provider^HL71155~IR^Intended Recipient^HL71155|Consult^Carl^C^^Dr|||||"
            "456789BJ^AUSHICPR");
  EXPECT_EQ(Field(Segments(ref, "ORC")[0], 1), "LI");
  EXPECT_EQ(Field(Segments(ref, "ORC")[0], 2), "PL1");
  EXPECT_EQ(Segments(ref, "PV1")[0], kPV1);
}

TEST(ConvertORU_REF, EdgeCases) {
  // An empty filler number: a new GUID with the site's HD.
  const std::string rf1 = Segments(REF(Result("", "FBC^Full blood count^L", "")), "RF1")[0];
  EXPECT_EQ(Component(rf1, 6, 1).size(), 36u);
  // Cutting off the 36 characters of the GUID leaves just the site's HD to compare.
  EXPECT_EQ(Field(rf1, 6).substr(36), "^NORTH^1.2.36.1^ISO");

  // The signature header ends an order group's observations when asked.
  const std::string signedResult =
      Result("F1", "FBC^Full blood count^L", "",
             "OBX|1|ST|A||a\rOBX|2|ST|B||b\rOBX|3|ST|SIGNATURE_HEADER||h\rOBX|4|ST|C||c");
  // Of four observations two remain: the header itself goes, and so does C, which follows it. With
  // false all four are kept.
  EXPECT_EQ(Ids(REF(signedResult, true)), "MSH RF1 PRD PRD PID ORC OBR OBX OBX PV1");
  EXPECT_EQ(Ids(REF(signedResult, false)), "MSH RF1 PRD PRD PID ORC OBR OBX OBX OBX OBX PV1");

  // Two orders without ORC: one ORC from the first filler number.
  const std::string twoOrders = Msg({kORUMSH, kPID, "OBR|7||F1^LAB|FBC^Full blood count^L", "OBX|1|ST|A||a",
                                     "OBR|8||F2^LAB|ELFT^Liver^L", "OBX|1|ST|B||b"});
  const std::string ref = REF(twoOrders);
  EXPECT_EQ(Ids(ref), "MSH RF1 PRD PRD PID ORC OBR OBX OBR OBX") << "no visit: no PV1";
  EXPECT_EQ(Segments(ref, "ORC")[0], "ORC|LI||F1^LAB");
  // The source Set IDs 7 and 8 are not kept; orders are counted again from 1.
  EXPECT_EQ(Field(Segments(ref, "OBR")[0], 1), "1");
  EXPECT_EQ(Field(Segments(ref, "OBR")[1], 1), "2");
  EXPECT_EQ(Field(Segments(ref, "OBR")[1], 3), "F2^LAB");
  // No visit: the recipient PRD holds its two roles alone.
  EXPECT_EQ(Segments(ref, "PRD")[1], "PRD|CP^Consulting provider^HL71155~IR^Intended Recipient^HL71155");

  // An empty source must raise; which exception it is stays open here.
  EXPECT_EQ(Raised([] {
              THL7ComboBase combo(nullptr);
              THL7ConvertORU_REF::ConvertText("", *combo.GetHL7Decoder(), true);
            }).empty(),
            false);
}

}  // namespace
