// One key of every kind through generated areas: its default when absent,
// its stored form, and the value read back; the user store; an area made
// per name; an area made under the creation lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/gen/framework.h"
#include "framework/settings/secretvalue.h"
#include "hl7/core/defaultvalues.h"

namespace {

// Tests generated configuration areas against the real stores, going through the typed accessors
// on one side and the raw keys on the other. Writing through one side and reading through the
// other shows both the stored form and that a getter sees a key changed behind its back. The
// fixture empties the sections the tests write before each test, so the tests can run in any
// order.
Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }
Ref<IebStorage> User() { return GetFramework()->GetUserStorage(); }

class Kinds : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Ref<IebStorage> s : {Global(), User()}) {
      s->EraseSection("KINDS");
      s->EraseSection("Nightly/DBBACKUP");
      s->EraseSection("KINDS FORWARDING");
      s->EraseSection("KINDS CLIENTS");
    }
  }
  // Built before SetUp erases the sections, as members are initialised first. The tests of absent
  // keys therefore need getters that read the store when called, not when the area is made.
  Ref<IFrameworkConfig> config_{new TFrameworkConfig(GetFramework())};
  Ref<IKindsConfig> kinds_ = config_->GetKindsConfig();
};

TEST_F(Kinds, AbsentKeysGiveTheirDefaultsAndStayAbsent) {
  EXPECT_EQ(kinds_->GetStamp(), 45000.0);
  EXPECT_EQ(kinds_->GetColour(), TKindsColour::kcGreen);
  EXPECT_EQ(kinds_->GetPassword(), "none");
  EXPECT_EQ(kinds_->GetBlob(), "empty");
  EXPECT_EQ(kinds_->GetPersonal(), "mine");
  EXPECT_EQ(kinds_->GetCodes()->GetCount(), 0);
  EXPECT_EQ(kinds_->GetDesignator()->GetNameSpaceID(), "");
  EXPECT_EQ(kinds_->GetFlags(), 2);
  EXPECT_EQ(config_->GetKindsLocked()->GetCount(), -5);
  // Reading must not write: after all the getters above, neither store may have gained the
  // section.
  EXPECT_FALSE(Global()->SectionExists("KINDS"));
  EXPECT_FALSE(User()->SectionExists("KINDS"));
}

TEST_F(Kinds, EachKindIsStoredInItsFormAndReadBack) {
  kinds_->SetStamp(45001.5);
  EXPECT_EQ(kinds_->GetStamp(), 45001.5);

  kinds_->SetColour(TKindsColour::kcBlue);
  EXPECT_EQ(Global()->ReadString("KINDS", "COLOUR", ""), "kcBlue");
  // Written past the setter, in a spelling the setter does not produce, to test the reading side
  // alone.
  Global()->WriteString("KINDS", "COLOUR", "KCRED");
  EXPECT_EQ(kinds_->GetColour(), TKindsColour::kcRed) << "names compare without case";
  Global()->WriteString("KINDS", "COLOUR", "purple");
  EXPECT_EQ(kinds_->GetColour(), TKindsColour::kcGreen) << "an unknown name reads as the default";

  kinds_->SetPassword("open sesame");
  EXPECT_TRUE(SecretValue::IsSealed(Global()->ReadString("KINDS", "PASSWORD", "")));
  EXPECT_EQ(kinds_->GetPassword(), "open sesame");
  // A password put into the store by hand is not sealed, and the getter must return it as it
  // stands.
  Global()->WriteString("KINDS", "PASSWORD", "typed in");
  EXPECT_EQ(kinds_->GetPassword(), "typed in");

  // The explicit length 3 keeps the zero byte, at which a plain literal would end. The bytes 61 00
  // 62 are "YQBi" in Base64, so the blob survives a text store whole.
  kinds_->SetBlob(std::string("a\0b", 3));
  EXPECT_EQ(Global()->ReadString("KINDS", "BLOB", ""), "YQBi");
  EXPECT_EQ(kinds_->GetBlob(), std::string("a\0b", 3));

  kinds_->SetPersonal("yours");
  EXPECT_EQ(User()->ReadString("KINDS", "PERSONAL", ""), "yours");
  EXPECT_FALSE(Global()->ValueExists("KINDS", "PERSONAL"));

  // "~" parts the entries and "^" an entry's components. Deleting the first of the two must leave
  // "X^Y^L" with no stray "~".
  Global()->WriteString("KINDS", "CODES", "8251-1^Note^LN~X^Y^L");
  Ref<IHL7CEList> codes = kinds_->GetCodes();
  ASSERT_EQ(codes->GetCount(), 2);
  codes->Delete(0);
  kinds_->SetCodes(codes.get());
  EXPECT_EQ(Global()->ReadString("KINDS", "CODES", ""), "X^Y^L");

  Ref<IHL7HD> hd(new TDefaultHD("NS", "1.2", "ISO"));
  kinds_->SetDesignator(hd.get());
  EXPECT_EQ(Global()->ReadString("KINDS", "DESIGNATOR", ""), "NS^1.2^ISO");
  EXPECT_EQ(kinds_->GetDesignator()->GetUniversalID(), "1.2");
  kinds_->SetDesignator(nullptr);
  // Reading with the default "absent" tells a key stored empty from one that was removed: null
  // must store the empty text.
  EXPECT_EQ(Global()->ReadString("KINDS", "DESIGNATOR", "absent"), "");

  kinds_->SetFlags(0xFF);
  // Only the three lowest bits are kept: 0xFF is stored as 7.
  EXPECT_EQ(Global()->ReadInteger("KINDS", "FLAGS", 0), 7);
}

// Copies the list into a vector, so that one comparison checks count, order and text together.
std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST_F(Kinds, WholeSectionsAreReplacedLineByLine) {
  // A key from before the call; it must be missing from the lines read back, which proves
  // replacement rather than merging.
  Global()->WriteString("KINDS FORWARDING", "OLD", "gone");
  TStringList lines;
  lines.Add("LAB=lab.local");
  // An entry with an empty value must come back as "WARD=", not be dropped.
  lines.Add("WARD=");
  kinds_->SetForwarding(lines);
  TStringList read;
  kinds_->GetForwarding(read);
  EXPECT_EQ(Items(read), (std::vector<std::string>{"LAB=lab.local", "WARD="}));

  TStringList clients;
  clients.Add("Front desk");
  clients.Add("Ward 3");
  kinds_->SetClients(clients);
  // Here the lines are bare names: each becomes a key with the fixed value "CHECK", and reading
  // returns the keys alone.
  EXPECT_EQ(Global()->ReadString("KINDS CLIENTS", "Ward 3", ""), "CHECK");
  TStringList names;
  kinds_->GetClients(names);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"Front desk", "Ward 3"}));
  // Setting an empty list leaves no section behind, not an empty one.
  kinds_->SetClients(TStringList());
  EXPECT_FALSE(Global()->SectionExists("KINDS CLIENTS"));
}

TEST_F(Kinds, AnAreaPerNameReadsItsOwnSection) {
  Ref<IKindsBackup> nightly = config_->GetKindsBackup("Nightly");
  // nightly keeps the first object alive, so the second cannot happen to reuse its address.
  EXPECT_NE(config_->GetKindsBackup("Nightly"), nightly) << "a new object on every call";
  EXPECT_EQ(nightly->GetFolder(), GetFramework()->GetMainDir() + "BACKUP/");
  nightly->SetFolder("/srv/backup/");
  EXPECT_EQ(Global()->ReadString("Nightly/DBBACKUP", "FOLDER", ""), "/srv/backup/");
  // The folder stored for "Nightly" must not show under another name, which still gives the
  // default.
  EXPECT_EQ(config_->GetKindsBackup("Weekly")->GetFolder(), GetFramework()->GetMainDir() + "BACKUP/");
}

// Unlike the areas made per name, these come back as the same object on repeated calls. The
// accessor table then reaches the same settings by method name, with values passed as text.
TEST_F(Kinds, EagerAndLockedAreasAreKept) {
  EXPECT_EQ(config_->GetKindsConfig(), kinds_);
  EXPECT_EQ(config_->GetKindsLocked(), config_->GetKindsLocked());
  const TConfigAccessorTable* table = FindConfigAccessors("TKindsConfig");
  ASSERT_NE(table, nullptr);
  // Found although the case differs from the "SetColour" spelling.
  const TConfigAccessor* colour = table->Find("setcolour");
  ASSERT_NE(colour, nullptr);
  colour->set(kinds_.get(), "kcRed");
  EXPECT_EQ(table->Find("GetColour")->get(kinds_.get()), "kcRed");
  // Even an HD travels as text here, its components joined by "^".
  table->Find("SetDesignator")->set(kinds_.get(), "A^B^C");
  EXPECT_EQ(table->Find("GetDesignator")->get(kinds_.get()), "A^B^C");
}

}  // namespace
