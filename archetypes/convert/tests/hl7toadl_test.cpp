/*
 * Converts short HL7 messages and checks the ADL that comes out: against golden files, against
 * exact ids and binding lists, and by loading it back. The fixture's Convert fixes the submission
 * date so that the text is the same on every run, and its other helpers turn an archetype into
 * strings to compare. One converter serves all conversions of a test, so a second call would also
 * show state left over from the first. SNOMED CT lookups are answered by the scripted server of
 * the terminology fixture.
 */
#include "archetypes/convert/hl7toadl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archetypes/model/factory.h"
#include "archetypes/reading/adlloader.h"
#include "archetypes/reading/tests/readback.h"
#include "framework/app/tests/fakes.h"
#include "hl7/core/hl7combobase.h"
#include "terminology/snomed/tests/fixture.h"

namespace {

// Segments end with a carriage return, so each test message is this header with further segments
// appended, each closed by "\r".
const std::string kMSH = "MSH|^~\\&|LAB|LAB|APP|APP|20260101120000||ORU^R01|MSG1|P|2.3.1\r";

// A full blood count of three results: a measured one, a count, a text.
const std::string kBloodCount = kMSH +
                                "PID|1||123||Citizen^Jan\r"
                                "OBR|1||123^LAB^X^L|FBC^Full blood count^L\r"
                                "OBX|1|NM|718-7^Haemoglobin^LN||135|g/L|115-165||||F\r"
                                "OBX|2|NM|789-8^Red cell count^LN||4||||||F\r"
                                "OBX|3|ST|NOTE^Remark^L||fine||||||F\r";

// Binary mode keeps the line ends as they are in the file, since the text is compared byte for
// byte. A file that cannot be opened gives an empty string, and the comparison then fails.
std::string Golden(const std::string& name) {
  std::ifstream file(std::string(ZUDAZ_CONVERT_GOLDEN) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class Conversion : public snomedtest::TerminologyTest {
 protected:
  // The combo is destroyed on return, so the archetype must stand on its own without the message
  // it came from.
  Ref<IArchetype> Convert(const std::string& message, bool dataGroups, bool snomed = false) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(message);
    // Set on every call because converter_ is reused; otherwise a call that asked for SNOMED codes
    // would switch them on for the next one too.
    converter_.FindSnomedCodes = snomed;
    converter_.Today = [] { return EncodeDate(2026, 3, 4); };
    Ref<IArchetype> archetype;
    converter_.Convert(combo, dataGroups, archetype);
    return archetype;
  }
  static std::string ADL(const Ref<IArchetype>& archetype) {
    std::string text;
    archetype->AsADL("1.2", text);
    return text;
  }
  static std::string Id(const Ref<IArchetype>& archetype) {
    std::string id;
    archetype->GetArchetypeId(id);
    return id;
  }
  // The bindings of the ontology as "terminology:code" lines.
  static std::string Bindings(const std::string& adl) {
    std::string out;
    // Takes what stands between the four characters "= <[" and the next "]", in the order written:
    // "= <[L::FBC]>" gives the line "L::FBC".
    for (size_t at = adl.find("= <["); at != std::string::npos; at = adl.find("= <[", at + 1))
      out += adl.substr(at + 4, adl.find(']', at) - at - 4) + "\n";
    return out;
  }
  THL7toADL converter_{nullptr};
};

TEST_F(Conversion, WritesBothFormsOfTheMessageAndTheLoaderReadsThemBack) {
  const struct {
    bool dataGroups;
    const char* golden;
  } forms[] = {{false, "observation.adl"}, {true, "data_group.adl"}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.golden);
    Ref<IArchetype> archetype = Convert(kBloodCount, form.dataGroups);
    // The converter lives on in the fixture, so a count of 1 shows that it kept no reference after
    // handing the archetype over.
    EXPECT_EQ(archetype->GetRefCount(), 1);
    const std::string adl = ADL(archetype);
    EXPECT_EQ(adl, Golden(form.golden));
    // What Save writes, the viewer's Read takes (the reader fills in the
    // cardinalities left unstated, so the text it writes is not the same).
    TStringStream stream(adl);
    Ref<IArchetype> read;
    LoadADLStream(stream, "Autodetect", read);
    ResetADLFactory();
    EXPECT_EQ(Id(read), Id(archetype));
    // Names are looked for with the "--" the writer puts before them next to a coded statement;
    // the last entry checks that a binding survived the round trip as well.
    for (const char* name : {"--Haemoglobin", "--Red cell count", "--Remark", "<[L::NOTE]>"})
      EXPECT_NE(ADL(read).find(name), std::string::npos) << name;
  }
}

// Covers both id forms. A code that starts with a digit is prefixed only in the data-group form,
// where it leads the id; in the observation form it follows a fixed text.
TEST_F(Conversion, NamesTheArchetypeAfterTheRequest) {
  struct TCase {
    const char* what;
    std::string obr;
    bool dataGroups;
    std::string id;
  } cases[] = {
      {"plain", "OBR|1||123^LAB^X^L|FBC^Full blood count^L", false, "hl7-v2-OBSERVATION.FBC-X-L.v1"},
      {"NATA", "OBR|1||123^NATA^2178^L|FBC^Full blood count^2178", false, "hl7-v2-OBSERVATION.FBC-2178-NATA.v1"},
      {"digit first", "OBR|1||123^LAB^X^L|26436-6^Lab studies^LN", false, "hl7-v2-OBSERVATION.26436-6-X-L.v1"},
      {"data group", "OBR|1||123^LAB^X^L|FBC^Full blood count^L", true, "FBC.L.LAB.org.example.archetypes"},
      {"data group, digit first", "OBR|1||123^LAB^X^L|26436-6^Lab studies^LN", true,
       "_26436-6.LN.LAB.org.example.archetypes"},
  };
  for (const TCase& c : cases) {
    Ref<IArchetype> archetype = Convert(kMSH + c.obr + "\rOBX|1|ST|A^Alpha^L||x\r", c.dataGroups);
    EXPECT_EQ(Id(archetype), c.id) << c.what;
  }
  // The NATA binding names the authority when the service is coded by it.
  const std::string nata = ADL(Convert(kMSH + "OBR|1||123^NATA^2178^L|FBC^Full blood count^2178\r", false));
  // The messages here have no OBX, so the service binding is the whole list, and a surplus binding
  // would fail the comparison too.
  EXPECT_EQ(Bindings(nata), "NATA-2178::FBC\n");
  const std::string other = ADL(Convert(kMSH + "OBR|1||123^NATA^2178^L|FBC^Full blood count^L\r", false));
  EXPECT_EQ(Bindings(other), "L::FBC\n");
}

// Each message has a single result, so the first C_QUANTITY in the text belongs to the case under
// test.
TEST_F(Conversion, WritesEachValueTypeWithWhatItHas) {
  struct TCase {
    const char* obx;
    const char* value;  // the text between "C_QUANTITY" and the closing brace
  } cases[] = {
      {"OBX|1|SN|A^Alpha^L||1|mmol/L", "property = <\"numeric\">list =<[\"1\"] =<units = <\"mmol/L\">magnitude = <|>=0.0|>>>"},
      {"OBX|1|NM|A^Alpha^L||1", "property = <\"count\">list =<[\"1\"] =<magnitude = <|>=0.0|>>>"},
      {"OBX|1|ST|A^Alpha^L||x", "property = <\"string\">"},
      {"OBX|1|ST|A^Alpha^L||x||<5", "property = <\"string\">list =<[\"1\"] =<referencerange = <\"<5\">>>"},
      {"OBX|1|FT|A^Alpha^L||x", "property = <\"free text\">"},
      {"OBX|1|TX|A^Alpha^L||x", "property = <\"free text\">"},
      {"OBX|1|CE|A^Alpha^L||x", "property = <\"CE\">"},
  };
  for (const TCase& c : cases) {
    std::string adl = ADL(Convert(kMSH + "OBR|1||1^L^X^L|S^Set^L\r" + c.obx + "\r", false));
    std::string flat;
    // Cuts from behind the ten letters of "C_QUANTITY" to the next closing brace and drops blanks
    // and line ends, so that layout does not count.
    for (char ch : adl.substr(adl.find("C_QUANTITY") + 10, adl.find("}", adl.find("C_QUANTITY")) - adl.find("C_QUANTITY") - 10))
      if (ch != '\r' && ch != '\n' && ch != ' ') flat += ch;
    std::string expected;
    // The expected text loses its blanks in the same way, so "free text" is compared as "freetext"
    // on both sides.
    for (char ch : std::string(c.value))
      if (ch != ' ') expected += ch;
    // The outer angle brackets are common to all cases and are added here instead of in the table.
    EXPECT_EQ(flat, "<" + expected + ">") << c.obx;
  }
}

// The four results cover a code with an alternate, the same code repeated, a display segment
// without a name and a LOINC report type without a name.
TEST_F(Conversion, CodesObservationsByTextAndCodingSystem) {
  const std::string adl = ADL(Convert(kMSH +
                                          "OBR|1||1^L^X^L|S^Set^L\r"
                                          "OBX|1|NM|718-7^Haemoglobin^LN^HB^Hb^L||1|g/L\r"
                                          "OBX|2|NM|718-7^Haemoglobin^LN^HB^Hb^L||2|g/L\r"
                                          "OBX|3|FT|PITX^^PIT||text\r"
                                          "OBX|4|FT|15412-0^^LN||text\r",
                                      false));
  // The two haemoglobin results share one code.
  EXPECT_NE(adl.find("ELEMENT[at0004] occurrences matches {0..1} matches   --Haemoglobin"), std::string::npos) << adl;
  // Searches again from one character behind the first hit, so it needs a second element with the
  // same code.
  EXPECT_NE(adl.find("ELEMENT[at0004]", adl.find("ELEMENT[at0004]") + 1), std::string::npos);
  EXPECT_EQ(adl.find("ELEMENT[at0005]   --Haemoglobin"), std::string::npos);
  EXPECT_NE(adl.find("--PIT Display Segment"), std::string::npos);
  EXPECT_NE(adl.find("--Comment"), std::string::npos);
  // Bindings are grouped by terminology, in the order in which each was first used: L comes first
  // because the OBR opened it, although LN::718-7 was added before L::HB. 718-7 is listed once for
  // its two results.
  EXPECT_EQ(Bindings(adl), "L::S\nL::HB\nLN::718-7\nLN::15412-0\nAUSPDI::PIT\n");
}

TEST_F(Conversion, BindsLOINCCodesToSNOMEDCTOnlyWhenAskedAndKnown) {
  // Only 718-7 gets an answer with a concept; 789-8 is left unscripted to cover the not-found
  // case.
  snomedtest::Server().Script("LOINC_TO_SNOMED", "718-7", {snomedtest::ConceptRow("38082009", "Hemoglobin")});
  const std::string message = kMSH +
                              "OBR|1||1^L^X^L|S^Set^L\r"
                              "OBX|1|NM|718-7^Haemoglobin^LN||1|g/L\r"
                              "OBX|2|NM|789-8^Red cell count^LN||2\r";
  EXPECT_EQ(Bindings(ADL(Convert(message, false))), "L::S\nLN::718-7\nLN::789-8\n");
  // An unchanged binding list alone would not prove that no lookup was made; the server's count
  // does.
  EXPECT_EQ(snomedtest::Server().Count("LOINC_TO_SNOMED", "718-7"), 0);
  // 789-8 has no rows: the answer is the not-found concept, node id "-1".
  EXPECT_EQ(Bindings(ADL(Convert(message, false, true))), "L::S\nLN::718-7\nLN::789-8\nSNOMED-CT::38082009\n");
  // One request for each code: the conversion that did not ask for SNOMED codes added none.
  EXPECT_EQ(snomedtest::Server().Count("LOINC_TO_SNOMED", "718-7"), 1);
  EXPECT_EQ(snomedtest::Server().Count("LOINC_TO_SNOMED", "789-8"), 1);
}

TEST_F(Conversion, SkipsAResultBeforeAnyRequestAndStartsEachMessageFromAnEmptyId) {
  // Drops lines of earlier work, since the test counts the converter's lines below.
  fakes::ClearJournal();
  Ref<IArchetype> archetype =
      Convert(kMSH + "OBX|1|ST|A^Alpha^L||x\rOBR|1||1^L^X^L|S^Set^L\rOBX|2|ST|B^Beta^L||y\r", false);
  const std::string adl = ADL(archetype);
  EXPECT_EQ(adl.find("Alpha"), std::string::npos);
  EXPECT_NE(adl.find("--Beta"), std::string::npos);
  // The upper bound is 1 although the message has two OBX segments: the count looks only behind
  // the OBR.
  EXPECT_NE(adl.find("items cardinality matches {1..1; ordered}"), std::string::npos) << adl;
  // The converter's own lines only: the terminology client may log from its threads meanwhile.
  std::vector<std::string> lines;
  for (const std::string& line : fakes::Journal())
    if (line.find("HL7 to ADL") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(fakes::Journal());
  // Segments are counted from 0 and MSH is segment 0, so the skipped OBX is segment 1.
  EXPECT_EQ(lines[0], "Log 2 HL7 to ADL: An OBX before any OBR was skipped (segment 1)");

  // The conversion before this one left an id in the same converter; the empty id shows that it
  // was cleared.
  EXPECT_EQ(Id(Convert(kMSH + "OBX|1|ST|A^Alpha^L||x\r", false)), "");
  EXPECT_EQ(converter_.ArchetypeId(), "");
}

// Whatever an outside laboratory puts into its codes and names, the
// converted archetype reads back, in both forms, as it was written: local
// codes sent without a coding system or under a local one ("99" and
// letters, as HL7 names them), names of two lines (HL7's "\X0A\" escape).
TEST_F(Conversion, ResultsWithAnyCodesAndNamesReadBack) {
  // Each case is a request and a result without their closing carriage returns. The doubled
  // backslashes are C++ escapes, so the message itself holds "\X0A\" or "\X0D\".
  const struct {
    const char* name;
    const char* obr;
    const char* obx;
  } cases[] = {
      {"a result code without a coding system", "OBR|1||123^LAB^X^L|FBC^Full blood count^L",
       "OBX|1|NM|K^Potassium||4.1|mmol/L"},
      {"a request code without a coding system", "OBR|1||123^LAB^X^L|FBC^Full blood count",
       "OBX|1|NM|K^Potassium^L||4.1|mmol/L"},
      {"local coding systems", "OBR|1||123^LAB^X^L|FBC^Full blood count^99LAB", "OBX|1|NM|K^Potassium^99LAB||4.1|mmol/L"},
      {"a coding system with a blank", "OBR|1||123^LAB^X^L|FBC^Full blood count^L",
       "OBX|1|NM|K^Potassium^LOCAL LAB||4.1|mmol/L"},
      {"names of two lines", "OBR|1||123^LAB^X^L|FBC^Full blood\\X0A\\count^L",
       "OBX|1|NM|K^Potassium\\X0A\\serum^L||4.1|mmol/L"},
      {"a name ending in a carriage return", "OBR|1||123^LAB^X^L|FBC^Full blood count\\X0D\\^L",
       "OBX|1|ST|NOTE^Remark\\X0D\\^L||fine"},
  };
  for (const auto& c : cases) {
    for (const bool dataGroups : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dataGroups ? " (data groups)" : " (observation)"));
      const std::string adl = ADL(Convert(kMSH + c.obr + "\r" + c.obx + "\r", dataGroups));
      std::string error;
      // A failed load is reported through error and an empty reference. The assertion then ends
      // the whole test, while a difference found by Failure lets the remaining cases run.
      const Ref<IArchetype> read = adlreadback::Load(adl, error);
      ASSERT_TRUE(read) << "the converted archetype does not read back: " << error << "\n" << adl;
      EXPECT_EQ(adlreadback::Failure(read), "");
    }
  }
  // A code without a coding system is bound as HL7's local code.
  EXPECT_EQ(Bindings(ADL(Convert(kMSH + cases[0].obr + "\r" + cases[0].obx + "\r", false))), "L::FBC\nL::K\n");
}

}  // namespace
