// What the HL7-to-ADL conversion writes, the loader reads back: local
// laboratory codes often hold "%", "+" or "/" (a differential count, an ion,
// a ratio), and each becomes a term binding of the written archetype.
#include <gtest/gtest.h>

#include <string>

#include "archetypes/convert/hl7toadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/reading/adlloader.h"
#include "hl7/core/hl7combobase.h"
#include "terminology/snomed/tests/fixture.h"

namespace {

const std::string kMSH = "MSH|^~\\&|LAB|LAB|APP|APP|20260101120000||ORU^R01|MSG1|P|2.3.1\r";

class ConvertedCodes : public snomedtest::TerminologyTest {};

TEST_F(ConvertedCodes, LocalCodesWithPunctuationReadBack) {
  const char* const codes[] = {"NEUT%", "K+", "NA/K"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(kMSH + "OBR|1||123^LAB^X^L|FBC^Full blood count^L\r" + "OBX|1|NM|" + code +
                         "^Result^L||5|%\r");
    THL7toADL converter(nullptr);
    converter.Today = [] { return EncodeDate(2026, 3, 4); };
    Ref<IArchetype> archetype;
    converter.Convert(combo, false, archetype);
    std::string adl;
    archetype->AsADL("1.2", adl);
    ASSERT_NE(adl.find(std::string("L::") + code), std::string::npos) << adl;

    TStringStream stream(adl);
    Ref<IArchetype> read;
    try {
      LoadADLStream(stream, "Autodetect", read);
    } catch (const std::exception& e) {
      ResetADLFactory();
      ADD_FAILURE() << "the converted archetype does not read back: " << e.what() << "\n" << adl;
      continue;
    }
    ResetADLFactory();
    // The binding is read, not dropped.
    std::string again;
    read->AsADL("1.2", again);
    EXPECT_NE(again.find(std::string("L::") + code), std::string::npos) << again;
  }
}

// The archetype is named after the request's service code, which a
// laboratory may also write with punctuation ("U+E", "CA/ALB").
TEST_F(ConvertedCodes, ServiceCodesWithPunctuationGiveAReadableArchetype) {
  for (const bool dataGroups : {false, true}) {
    SCOPED_TRACE(dataGroups ? "data groups" : "observation");
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(kMSH + "OBR|1||123^LAB^X^L|CA/ALB^Calcium albumin ratio^L\r" +
                         "OBX|1|NM|CA^Calcium^L||2.3|mmol/L\r");
    THL7toADL converter(nullptr);
    converter.Today = [] { return EncodeDate(2026, 3, 4); };
    Ref<IArchetype> archetype;
    converter.Convert(combo, dataGroups, archetype);
    std::string adl;
    archetype->AsADL("1.2", adl);
    TStringStream stream(adl);
    Ref<IArchetype> read;
    try {
      LoadADLStream(stream, "Autodetect", read);
    } catch (const std::exception& e) {
      ResetADLFactory();
      ADD_FAILURE() << "the converted archetype does not read back: " << e.what() << "\n" << adl.substr(0, 200);
      continue;
    }
    ResetADLFactory();
    std::string id, readId;
    archetype->GetArchetypeId(id);
    read->GetArchetypeId(readId);
    EXPECT_EQ(readId, id);
  }
}

}  // namespace
