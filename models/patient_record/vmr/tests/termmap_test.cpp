// The term map over a fixture file: keys cut from column 0, the first of
// keys equal ignoring case, lookups ignoring case, the wizard's listing by
// prefix and its items' values; the sample shipped beside the program; a
// missing and an unreadable file; the process-wide map and its lookup.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "models/patient_record/vmr/nhintermmap.h"
#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

namespace {

using kzvmr::TNhinMapCode;
using kzvmr::TNhinTermMap;

// Checks the term map from the raw row to the wizard's lookup. A row's column 0 is cut to a key,
// the rows are held in key order, and Find returns a pointer to a stored row while GetValues
// returns a list of items that read from such rows. Most tests build their own map from the
// fixture file here, so they share nothing. The last test works on process-wide state instead,
// where the path must be set before the map is first fetched and the lookup must be registered
// before it can be found by name.
Ref<TNhinTermMap> Fixture() { return Ref<TNhinTermMap>(new TNhinTermMap(NHIN_TERMMAP_FIXTURE)); }

TEST(NhinTermMap, RowsAreKeyedSortedAndTheFirstOfEqualKeysStays) {
  Ref<TNhinTermMap> map = Fixture();
  std::vector<std::string> keys;
  for (const auto& [key, code] : map->Rows()) keys.push_back(key);
  // Seven keys in sorted order: "&" (0x26) sorts before ":" (0x3A), so the #lab.test&result key
  // comes ahead of both #lab.test: keys.
  EXPECT_EQ(keys, (std::vector<std::string>{"#allergy:PENICILLIN:DRUG", "#lab.test&result:SER:SERUM:K:CHEM:mmol/L:5.9",
                                            "#lab.test:BLD:BLOOD:HGB:HEM", "#lab.test:SER:SERUM:K:CHEM", "#med:A",
                                            "#problem.icd:250.00:DIABETES", "#procedure.type:77001:XRAY CHEST:"}));
  // The key is the text before the last colon, trimmed at both ends. "#allergy:A:B:X" loses ":X",
  // while "#procedure.type:A:B::" loses one colon and keeps the other, which marks an empty last
  // field. Without a colon the key is empty.
  const struct {
    const char* column0;
    const char* key;
  } kKeys[] = {
      {"#allergy:A:B:", "#allergy:A:B"},    {"#allergy:A:B:X", "#allergy:A:B"}, {"#procedure.type:A:B::", "#procedure.type:A:B:"},
      {":", ""},                            {":x", ""},                         {"no colon", ""},
      {" \t#med:A:B \r:tail", "#med:A:B"},  {"x:", "x"},                        {"", ""},
  };
  for (const auto& k : kKeys) EXPECT_EQ(TNhinTermMap::KeyOf(k.column0), k.key) << '"' << k.column0 << '"';
}

TEST(NhinTermMap, TheFileTextReadsAsTheFile) {
  std::ifstream in(NHIN_TERMMAP_FIXTURE, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Ref<TNhinTermMap> fromText = TNhinTermMap::FromText(text), fromFile = Fixture();
  // Sizes must agree before the loop, which indexes both maps with the same i.
  ASSERT_EQ(fromText->Rows().size(), fromFile->Rows().size());
  for (size_t i = 0; i < fromFile->Rows().size(); ++i) {
    EXPECT_EQ(fromText->Rows()[i].first, fromFile->Rows()[i].first);
    // Columns 2 to 12 are the ones a row offers; column 0 has already gone into the key.
    for (int32_t c = 2; c <= 12; ++c) EXPECT_EQ(fromText->Rows()[i].second.Text(c), fromFile->Rows()[i].second.Text(c));
  }
  EXPECT_TRUE(TNhinTermMap::FromText("")->Rows().empty());
  EXPECT_TRUE(TNhinTermMap::FromText("#med:A:x,,1")->Rows().empty());  // the header line only
}

TEST(NhinTermMap, FindIgnoresCaseAndLeavesTheCodeWhenAbsent) {
  Ref<TNhinTermMap> map = Fixture();
  const TNhinMapCode* code = nullptr;
  ASSERT_TRUE(map->Find("#LAB.TEST:ser:serum:k:chem", code));
  ASSERT_TRUE(code);
  EXPECT_EQ(code->Text(2), "900201");  // the first row, not its later duplicate
  EXPECT_EQ(code->Text(3), "Potassium");
  EXPECT_EQ(code->Text(8), "900301");
  EXPECT_EQ(code->Text(9), "Potassium serum");
  EXPECT_EQ(code->Text(12), "c12");
  const TNhinMapCode* same = nullptr;
  EXPECT_TRUE(map->Find("#lab.test:SER:SERUM:K:CHEM", same));
  // Equal addresses, not just equal texts: both spellings reach the same row, which the map stores
  // and Find only points to.
  EXPECT_EQ(same, code);

  const TNhinMapCode* procedure = nullptr;
  ASSERT_TRUE(map->Find("#procedure.type:77001:XRAY CHEST:", procedure));
  EXPECT_EQ(procedure->Text(2), "900203");
  ASSERT_TRUE(map->Find("#problem.icd:250.00:diabetes", procedure));
  EXPECT_EQ(procedure->Text(3), "Diabetes, type 2");  // a quoted comma

  // A short row: the missing columns are empty Strings, never absent.
  const TNhinMapCode* shortRow = nullptr;
  ASSERT_TRUE(map->Find("#med:A", shortRow));
  EXPECT_EQ(shortRow->Text(2), "900206");
  for (int32_t c = 3; c <= 12; ++c) {
    ASSERT_TRUE(shortRow->Column(c)) << c;
    EXPECT_EQ(shortRow->Text(c), "") << c;
  }
  // Outside 2 to 12 Column gives null, unlike a column in that range that the row left out, which
  // gives an empty String.
  EXPECT_FALSE(shortRow->Column(1));
  EXPECT_FALSE(shortRow->Column(13));

  // Starts as a valid pointer, so that a miss which cleared or changed it would show.
  const TNhinMapCode* kept = code;
  // Find needs the whole key: a leading part is a miss, and so is one colon too many or too few at
  // the end, as with XRAY CHEST, whose stored key ends in a colon.
  for (const char* absent : {"#lab.test:SER:SERUM:K", "#lab.test:SER:SERUM:K:CHEM:", "#procedure.type:77001:XRAY CHEST",
                             "", ":only a leading colon", "no colon at all", "#allergy:PENICILLIN"}) {
    EXPECT_FALSE(map->Find(absent, kept)) << absent;
    EXPECT_EQ(kept, code) << absent;
  }
}

TEST(NhinTermMap, GetValuesListsTheRowsUnderAKeyWithExactCase) {
  Ref<TNhinTermMap> map = Fixture();
  // Expects true from GetValues even when nothing matches; an empty result is an empty list of
  // texts here.
  auto listed = [&](const std::string& text) {
    Ref<IZudazWizardLookupList> list;
    EXPECT_TRUE(map->GetValues(text, list)) << text;
    std::vector<std::string> texts;
    if (list)
      for (int32_t i = 0; i < list->Count(); ++i) texts.push_back(list->GetItems(i)->GetText());
    return texts;
  };
  // A colon is added to the text before it is compared as a prefix, so "#lab.test" lists the two
  // #lab.test: rows and leaves out #lab.test&result. The comparison respects case, unlike Find.
  EXPECT_EQ(listed("#lab.test"), (std::vector<std::string>{"#lab.test:BLD:BLOOD:HGB:HEM", "#lab.test:SER:SERUM:K:CHEM"}));
  EXPECT_EQ(listed("#lab.test&result"), (std::vector<std::string>{"#lab.test&result:SER:SERUM:K:CHEM:mmol/L:5.9"}));
  EXPECT_EQ(listed("#LAB.TEST"), std::vector<std::string>{});
  EXPECT_EQ(listed("#lab.test:SER"), (std::vector<std::string>{"#lab.test:SER:SERUM:K:CHEM"}));
  EXPECT_EQ(listed("#nothing"), std::vector<std::string>{});
  // With the added colon the text equals the entire key, which counts as a match.
  EXPECT_EQ(listed("#procedure.type:77001:XRAY CHEST"), (std::vector<std::string>{"#procedure.type:77001:XRAY CHEST:"}));
  EXPECT_EQ(listed("").size(), 0u);  // ":" begins no key

  EXPECT_EQ(map->GetName(), "NHIN_term_mapper");
  // Starts non-null to show that Lookup, besides returning false, clears the item it is given.
  Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
  EXPECT_FALSE(map->Lookup(item));
  EXPECT_FALSE(item);
}

TEST(NhinTermMap, ItemValuesByIndex) {
  Ref<TNhinTermMap> map = Fixture();
  Ref<IZudazWizardLookupList> list;
  ASSERT_TRUE(map->GetValues("#lab.test:SER", list));
  ASSERT_EQ(list->Count(), 1);
  Ref<IZudazWizardLookupItem> item = list->GetItems(0);
  // Index 0 is the whole text, a negative index counts the parts between colons from -1, and 2 to
  // 12 are the row's columns. For #lab.test:SER:SERUM:K:CHEM, -4 gives K, -5 gives CHEM and -6 is
  // past the end, so empty. INT32_MIN is tried because its negation does not fit an int32_t.
  const struct {
    int32_t index;
    const char* value;
  } kValues[] = {{0, "#lab.test:SER:SERUM:K:CHEM"}, {-1, "#lab.test"}, {-2, "SER"}, {-3, "SERUM"}, {-4, "K"},
                 {-5, "CHEM"}, {-6, ""}, {-1000, ""}, {INT32_MIN, ""}, {1, ""}, {2, "900201"}, {3, "Potassium"},
                 {4, "c4"}, {8, "900301"}, {12, "c12"}, {13, ""}, {INT32_MAX, ""}};
  for (const auto& v : kValues) EXPECT_EQ(item->GetValue(v.index), v.value) << v.index;

  Ref<IZudazWizardLookupList> allergy;
  ASSERT_TRUE(map->GetValues("#allergy", allergy));
  ASSERT_EQ(allergy->Count(), 1);
  Ref<IZudazWizardLookupItem> a = allergy->GetItems(0);
  EXPECT_EQ(a->GetValue(-2), "PENICILLIN");
  EXPECT_EQ(a->GetValue(-1), "#allergy");
  EXPECT_EQ(a->GetValue(-3), "DRUG");
  EXPECT_EQ(a->GetValue(-4), "");

  // The item's own text changes, not the map's key; AddValue adds nothing.
  a->SetText("renamed:x");
  EXPECT_EQ(a->GetText(), "renamed:x");
  EXPECT_EQ(a->GetValue(0), "renamed:x");
  // The parts are cut from the item's present text: "renamed:x" has x as its second part, where
  // PENICILLIN stood before.
  EXPECT_EQ(a->GetValue(-2), "x");
  a->AddValue("more");
  EXPECT_EQ(a->GetValue(13), "");
  EXPECT_EQ(map->Rows().front().first, "#allergy:PENICILLIN:DRUG");
  // The item keeps its row when the map's last other holder lets go.
  map = nullptr;
  list = nullptr;
  EXPECT_EQ(item->GetValue(2), "900201");

  Ref<IZudazWizardLookupList> values;
  TStringList column;
  // This map is a temporary whose Ref ends with the statement, so the list must itself keep alive
  // what its items read below.
  ASSERT_TRUE(Fixture()->GetValues("#lab.test", values));
  // Takes the fourth part of each listed key, in list order: HGB from #lab.test:BLD:BLOOD:HGB:HEM,
  // then K.
  values->FillValues(column, -4);
  ASSERT_EQ(column.Count(), 2);
  EXPECT_EQ(column.Strings(0), "HGB");
  EXPECT_EQ(column.Strings(1), "K");
}

TEST(NhinTermMap, TheSampleKeysTheSampleExtract) {
  Ref<TNhinTermMap> map(new TNhinTermMap(NHIN_TERMMAP_SAMPLE));
  const TNhinMapCode* code = nullptr;
  // These keys are spelled as the conversions build them from the sample record, with empty fields
  // kept as bare colons. Changing a key's form in a conversion or in the map file alone breaks the
  // match.
  const struct {
    const char* key;
    const char* snomed;
  } kKeys[] = {
      {"#allergy:PENICILLIN:125", "900001"},
      {"#allergy.drugIngredients.drugIngredient:PENICILLIN:7980:4201", "900002"},
      {"#problem.icd:250.00:Diabetes mellitus type 2", "900003"},  // not its later duplicate in capitals
      {"#procedure.type:93000:ELECTROCARDIOGRAM:", "900004"},
      {"#procedure.type:47562:LAPAROSCOPIC CHOLECYSTECTOMY:", "900005"},
      {"#lab.test:0X500:SERUM:GLUCOSE:CH", "900007"},
      {"#lab.test&result:0X500:SERUM:GLUCOSE:CH:mg/dL:142", "900008"},
      {"#med:METFORMIN 500MG TAB:4023:METFORMIN HCL 500MG TAB:7001:6809:METFORMIN::861007:METFORMIN 500MG TAB:",
       "900011"},
      {"#med.product.class:HS502:METFORMIN HCL 500MG TAB:", "900012"},
      {"#visit.reason&narrative:250.00:Diabetes mellitus type 2:", "900003"},
      {"#problem.icd:401.9:Essential hypertension", "900013"},
      {"#problem.icd:272.4:Hyperlipidemia", "900014"},
  };
  for (const auto& k : kKeys) {
    ASSERT_TRUE(map->Find(k.key, code)) << k.key;
    EXPECT_EQ(code->Text(2), k.snomed) << k.key;
  }
  EXPECT_EQ(map->Rows().size(), 15u);  // 17 rows less the duplicate and the row without ":"
  ASSERT_TRUE(map->Find("#problem.icd:401.9:Essential hypertension", code));
  // The comma belongs to the name and does not end the column.
  EXPECT_EQ(code->Text(3), "Synthetic hypertension, essential");
  ASSERT_TRUE(map->Find("#problem.icd:272.4:Hyperlipidemia", code));
  EXPECT_EQ(code->Text(3), "");
}

TEST(NhinTermMap, AMissingFileIsAnEmptyMapAndAnUnreadableOneRaises) {
  Ref<TNhinTermMap> empty(new TNhinTermMap("/nonexistent/NhinTermMap.txt"));
  EXPECT_TRUE(empty->Rows().empty());
  const TNhinMapCode* code = nullptr;
  EXPECT_FALSE(empty->Find("#med:A", code));
  Ref<IZudazWizardLookupList> list;
  // An empty map still answers true with a list of no items, so a caller gets no null list in this
  // case.
  EXPECT_TRUE(empty->GetValues("#med", list));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);

  // A file that exists but cannot be read: one without read permission, or,
  // for root, which reads every file, the process's own memory file, whose
  // first page is never mapped.
  const testing_files::TTempFolder folder("nhin_termmap_");
  const std::string locked = folder.Path() + "NhinTermMapLocked.txt";
  // The temporary stream is flushed and closed at the end of this statement, before the permission
  // is taken away. The content is a header and a proper row, so that the failure comes from
  // reading and not from the text.
  std::ofstream(locked) << "key\n#med:A:x,,1\n";
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string unreadable = geteuid() == 0 ? "/proc/self/mem" : locked;
  // Braces construct a temporary; with parentheses the statement could be read as declaring a
  // variable named unreadable.
  EXPECT_THROW(TNhinTermMap{unreadable}, Exception) << unreadable;
}

TEST(NhinTermMap, TheProcessWideMapAndItsWizardLookup) {
  kzvmr::SetNhinTermMapForTesting(NHIN_TERMMAP_FIXTURE);
  Ref<kzvmr::INhinTermMap> map = kzvmr::GetNhinTermMap();
  EXPECT_EQ(kzvmr::GetNhinTermMap(), map);
  const TNhinMapCode* code = nullptr;
  EXPECT_TRUE(map->Find("#lab.test:ser:serum:k:chem", code));

  // Fetching the map does not register it as a lookup; that takes the separate call below.
  EXPECT_FALSE(FindZudazWizardLookup("NHIN_term_mapper"));
  kzvmr::RegisterNhinTermMapLookup();
  Ref<IZudazWizardLookup> found = FindZudazWizardLookup("NHIN_term_mapper");
  // The lookup found by name is the very map object, seen through its other interface.
  EXPECT_EQ(found, Ref<IZudazWizardLookup>(map));
  // Lookup names are compared with exact case, although the map's own Find ignores it.
  EXPECT_FALSE(FindZudazWizardLookup("nhin_term_mapper"));
  kzvmr::UnregisterNhinTermMapLookup();
  EXPECT_FALSE(FindZudazWizardLookup("NHIN_term_mapper"));
  EXPECT_EQ(kzvmr::GetNhinTermMap(), map);  // the map stays

  kzvmr::SetNhinTermMapForTesting("");
  Ref<kzvmr::INhinTermMap> beside = kzvmr::GetNhinTermMap();  // no file beside the tests: empty
  // The old map is still held here, so a new one cannot reuse its address and the comparison means
  // something.
  EXPECT_NE(beside, map);
  EXPECT_FALSE(beside->Find("#lab.test:ser:serum:k:chem", code));
}

}  // namespace
