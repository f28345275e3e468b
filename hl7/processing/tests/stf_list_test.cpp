// The staff list: entries in adding order, a key index over primary keys
// and normalised identifiers, lookups that leave the segments as they are.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "hl7/core/identifiers.h"
#include "hl7/processing/provideridentity.h"
#include "hl7/processing/stflist.h"
#include "hl7/processing/tests/staff.h"

namespace {

using namespace testing_staff;

struct TIds {
  std::string provider = WithCheck("0234567", [](const std::string& t) { return IsValidProviderNumber(t); });
  std::string provider2 = WithCheck("0345678", [](const std::string& t) { return IsValidProviderNumber(t); });
  std::string local = WithCheck("CD5678PQRS", [](const std::string& t) { return IsValidLocalProviderID(t); });
};

// An STF with primary key key and the given STF-2.
std::string Staff(const std::string& key, const std::string& ids) { return "STF|" + key + "|" + ids + "|SMITH^JOHN\r"; }

TEST(STFList, KeysOfPrimaryKeyAndNormalisedIdentifiers) {
  const TIds id;
  ASSERT_FALSE(id.provider.empty());
  ASSERT_FALSE(id.local.empty());
  std::string lowerLocal = " " + id.local;
  for (char& c : lowerLocal) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string shortForm = id.provider2.substr(1);  // a valid provider number, not padded
  Ref<IHL7Message> m = ParseSegments(Staff("Smith J", id.provider.substr(1) + "^^^AUSHICPR~" + id.local + "^^^" +
                                                          kMaker + "^L") +
                                     Staff("JONES", id.provider2 + "^^^AUSHICPR") +
                                     Staff("jones", id.provider + "^^^AUSHICPR") +  // both keys taken already
                                     Staff("", "") + Staff(shortForm, ""));
  Ref<ISTFList> list(new TSTFList);
  for (int32_t i = 1; i <= 5; ++i) list->Add(STF(m, i).get());
  ASSERT_EQ(list->Count(), 5);
  EXPECT_EQ(list->GetItem(2)->GetPrimary_Key_Value_STF()->GetIdentifier(), "jones");  // adding order

  struct Row {
    std::string key;
    int32_t at;
  };
  const Row rows[] = {
      {id.provider, 0},                           // stored padded, found padded
      {"  " + id.provider.substr(1) + " ", 0},    // and typed short with blanks
      {lowerLocal, 0},                            // the maker's id in lower case
      {"JONES", 1},                               // first entry under a repeated key
      {"Jones", 1},                               // keys ignore case
      {id.provider2, 1},
      {"Smith J", 0},                             // stored as it is
      {"SMITH J", 0},                             // upper-cased by the lookup, equal without case
      {"", -1},                                   // normalised to the placeholder
      {shortForm, 1},                             // padded by the lookup: JONES's number, not the key
      {"nobody", -1},
  };
  for (const Row& row : rows) EXPECT_EQ(list->IndexOf(row.key), row.at) << "[" << row.key << "]";

  EXPECT_EQ(list->GetProviderNumber(" jones "), id.provider2);
  EXPECT_EQ(list->GetQuendrixID(lowerLocal), id.local);
  EXPECT_EQ(list->GetProviderNumber("SMITH J"), id.provider.substr(1));  // as stored
  EXPECT_EQ(list->GetQuendrixID("JONES"), "");                          // entry without one
  EXPECT_EQ(list->GetProviderNumber("nobody"), "");
}

// Add and the lookups read STF-2 alone: no repetition appended for a kind
// that is missing, none dropped for being invalid.
TEST(STFList, LookupsLeaveTheSegmentAlone) {
  const TIds id;
  const std::string text = Staff("K1", "garbage^^^XX~_^^^AUSHICPR~" + id.provider + "^^^AUSHICPR");
  Ref<IHL7Message> m = ParseSegments(text);
  Ref<ISTFList> list(new TSTFList);
  list->Add(STF(m).get());
  EXPECT_EQ(list->GetProviderNumber("K1"), id.provider);
  EXPECT_EQ(list->GetQuendrixID(id.provider), "");
  EXPECT_EQ(m->GetSegmentText(1) + "\r", text);
}

TEST(STFList, DeleteReindexesAndIndexErrors) {
  const TIds id;
  Ref<IHL7Message> m = ParseSegments(Staff("A", "") + Staff("B", id.provider + "^^^AUSHICPR") + Staff("C", ""));
  Ref<ISTFList> list(new TSTFList);
  for (int32_t i = 1; i <= 3; ++i) list->Add(STF(m, i).get());
  list->Delete(0);
  EXPECT_EQ(list->IndexOf("A"), -1);
  EXPECT_EQ(list->IndexOf("B"), 0);
  EXPECT_EQ(list->IndexOf(id.provider), 0);
  EXPECT_EQ(list->IndexOf("C"), 1);
  EXPECT_EQ(list->GetItem(1)->GetPrimary_Key_Value_STF()->GetIdentifier(), "C");
  for (const int32_t bad : {-1, 2}) {
    EXPECT_THROW(list->GetItem(bad), EListError) << bad;
    EXPECT_THROW(list->Delete(bad), EListError) << bad;
    EXPECT_THROW(list->AssignItem(bad, list->GetItem(0).get()), EListError) << bad;
  }
  EXPECT_EQ(list->Count(), 2);
  EXPECT_THROW(list->Add(nullptr), EHL7FailedMethod);
}

// AssignItem copies the fields into the stored segment; the keys follow.
TEST(STFList, AssignItemCopiesAndRekeys) {
  const TIds id;
  Ref<IHL7Message> m = ParseSegments(Staff("A", "") + Staff("B", id.provider + "^^^AUSHICPR"));
  Ref<ISTFList> list(new TSTFList);
  list->Add(STF(m, 1).get());
  list->AssignItem(0, STF(m, 2).get());
  EXPECT_EQ(m->GetSegmentText(1), m->GetSegmentText(2));
  EXPECT_EQ(list->IndexOf("A"), -1);
  EXPECT_EQ(list->IndexOf("B"), 0);
  EXPECT_EQ(list->GetProviderNumber("B"), id.provider);
}

}  // namespace
