// Local SNOMED data files (".rdt" messages of ZSN segments) imported into a
// new database in memory: any text is stored or refused with an exception,
// never a crash; a refused message leaves no rows, a stored one one concept
// and one text row per ZSN segment, each stored segment its own text. The
// stored rows read back as a search reads them give the concept ids and
// descriptions a message of those segments gives.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/message/hl7message.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "terminology/local_db/snomedlite.h"

namespace {

int64_t Count(TSQLiteDatabase& db, const char* sql) {
  TSQLiteStatement count(db, sql);
  FUZZ_CHECK(count.Step(), sql);
  return sqlite3_column_int64(count.Handle(), 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  THL7ComboBase message(nullptr);
  try {
    message.SetMessageText(text);
  } catch (const Exception&) {
    return 0;
  }
  THL7MsgTranslator& translator = *message.GetHL7Decoder();
  int64_t zsn = 0;
  for (int32_t i = 0; i < translator.GetSegmentCount(); ++i) zsn += SameText(translator.GetSegmentName(i), "ZSN");

  TSQLiteDatabase db;
  db.Open(":memory:", true);
  TStringList schema;
  snomedlite::AddSchemaScripts(schema);
  for (int32_t i = 0; i < schema.Count(); ++i) db.Execute(schema[i]);
  bool stored = true;
  try {
    snomedlite::ImportZSNMessage(db, translator);
  } catch (const Exception&) {
    stored = false;
  }
  const int64_t concepts = Count(db, "SELECT COUNT(*) FROM CONCEPTS");
  FUZZ_CHECK(concepts == Count(db, "SELECT COUNT(*) FROM CONCEPT_TEXT"), "concepts and texts differ");
  FUZZ_CHECK(stored ? concepts == zsn : concepts == 0, std::to_string(concepts) + " of " + std::to_string(zsn));
  if (stored) FUZZ_CHECK(Count(db, "SELECT COUNT(*) FROM CONCEPTS WHERE SEGMENT_STRING NOT LIKE 'ZSN%'") == 0, text);

  std::vector<snomedlite::TFoundConcept> rows;
  {
    TSQLiteStatement segments(db, "SELECT SEGMENT_STRING FROM CONCEPTS");
    while (segments.Step()) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(segments.Handle(), 0));
      const std::string segment = p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(segments.Handle(), 0))) : "";
      rows.push_back({segment.size() > 4 ? segment.substr(4) : std::string(), {}, {}});
    }
  }
  for (const snomedlite::TFoundConcept& row : rows) {
    std::string read, expected;
    try {
      std::vector<snomedlite::TFoundConcept> one = {row};
      snomedlite::ReadConcepts(one);
      read = one[0].conceptId;
      for (const std::string& d : one[0].descriptions) read += "|" + d;
    } catch (const Exception& e) {
      read = "raised: " + e.Message();
    }
    try {
      Ref<THL7_Message> reference(new THL7_Message);
      reference->SetHL7MessageString("MSH|^~\\&|\rZSN|" + row.fields + "\r");
      auto value = [&](int32_t field, int32_t repetition) {
        reference->ResetPosition();
        reference->SetSegmentIndex(1);
        reference->SetFieldNo(field);
        reference->SetRepeatNo(repetition);
        return reference->GetValue();
      };
      expected = value(1, 0);
      reference->ResetPosition();
      reference->SetSegmentIndex(1);
      reference->SetFieldNo(5);
      for (int32_t d = 1, n = reference->GetRepeatCount(); d <= n; ++d) expected += "|" + value(5, d);
    } catch (const Exception& e) {
      expected = "raised: " + e.Message();
    }
    FUZZ_CHECK(read == expected, row.fields + ": " + read + " against " + expected);
  }
  return 0;
}
