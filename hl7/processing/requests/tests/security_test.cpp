// The user's rights and provider identities: the right names, the text
// forms, the provider lines served by the site registrar, the settings
// section of a user, a peer's directory record and the provider clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/processing/security.h"
#include "hl7/typed/gen/values.h"
#include "transport/tests/connection/fixture.h"

namespace {

using conntest::Raised;

// There are 28 names but 32 rights bits, and a name's index is its bit. 0x80000021 sets bits 0, 5
// and 31, so "Post ORU Messages" at 0 is granted and "View Own  Results" at 1 is not.
TEST(HL7Security, RightsHaveTheirNamesAndBits) {
  const std::vector<std::string>& names = HL7PermissionNames();
  ASSERT_EQ(names.size(), 28u);
  EXPECT_EQ(names[0], "Post ORU Messages");
  // The two spaces belong to the name; anything that looks a right up by its text has to keep
  // them.
  EXPECT_EQ(names[1], "View Own  Results");
  EXPECT_EQ(names[15], "Can Run Backup Server");
  EXPECT_EQ(names[27], "Can Modify Templates");
  ASSERT_TRUE(GetFramework()->GetStrings());  // handed over at start-up
  EXPECT_EQ(GetFramework()->GetStrings()->Count(), 28);
  std::unique_ptr<THL7Security> user = THL7Security::CreateForUser("lee", 0x80000021u, etNone, "extra");
  EXPECT_EQ(user->GetPermissionNames().Count(), 28);
  EXPECT_EQ(user->GetPermissionNames()[1], "View Own  Results");
  EXPECT_TRUE(user->CanPost_ORU_Messages());
  EXPECT_TRUE(user->CanMark_Results_as_Reviewed());
  EXPECT_FALSE(user->CanView_Own_Results());
  // Bit 31 has no name but can still be asked for. Numbers outside 0 to 31 answer false.
  EXPECT_TRUE(user->HasPermission(31));
  EXPECT_FALSE(user->HasPermission(32));
  EXPECT_FALSE(user->HasPermission(-1));
  std::string text;
  user->AsText(text);
  // Name, encryption type and rights are separated by CR LF with none at the end. The rights print
  // as an unsigned decimal, here 2147483681, not as a negative number.
  EXPECT_EQ(text, "lee\r\netNone\r\n" + std::to_string(0x80000021u));
  user->SetRights(1u << 15);
  EXPECT_TRUE(user->HasPermission(15));
  EXPECT_EQ(user->GetText2(), "extra");
}

// A line reads id=family^given^rights. Each one adds a provider, but the rights are taken from the
// last line alone.
TEST(HL7Security, ProviderLinesSetProvidersAndTheLastLineTheRights) {
  struct Row {
    std::string text;
    std::vector<std::string> providers;  // id=family^given/type
    uint32_t rights;
  };
  // In the second row the blank line is skipped and " 49871ax " is trimmed, upper-cased and padded
  // to 049871AX, which makes it a UPIN, while the family name loses its digit and dot. The rights
  // end as 4, not 33. A last line whose rights are absent or not a number gives 0.
  const std::vector<Row> rows = {
      {"77=lee^ann^33", {"77=LEE^ANN/L"}, 33},
      {"77=lee^ann^33\r\n\r\n 49871ax =o'neil-smith3.^bo^4", {"77=LEE^ANN/L", "049871AX=O'NEIL-SMITH^BO/UPIN"}, 4},
      {"77=lee^ann^33\n78=kim^jo^", {"77=LEE^ANN/L", "78=KIM^JO/L"}, 0},
      {"77=lee^ann^lots", {"77=LEE^ANN/L"}, 0},
      {"77=lee", {"77=LEE^/L"}, 0},
      {"", {}, 0},
  };
  for (const Row& row : rows) {
    THL7Security user;
    // A value that no row sets, so rights left alone by an empty text can be told from rights
    // reset to 0.
    user.SetRights(99);
    user.LoadXCNValues(row.text);
    std::vector<std::string> got;
    for (int32_t i = 0; i < user.GetXCNCount(); ++i) {
      Ref<IHL7XCN> x = user.GetXCN(i);
      got.push_back(x->GetIDNumber() + "=" + x->GetFamilyName() + "^" + x->GetGivenName() + "/" +
                    x->GetIdentifierTypeCode());
    }
    EXPECT_EQ(got, row.providers) << row.text;
    EXPECT_EQ(user.GetRights(), row.text.empty() ? 99u : row.rights) << row.text;
    // The adapter is a second view of the same providers, and its count has to follow loading and,
    // further down, deleting.
    EXPECT_EQ(user.GetXCNAdapter()->Count(), user.GetXCNCount()) << row.text;
  }
  THL7Security user;
  user.LoadXCNValues("77=lee^ann^33\n78=kim^jo^1");
  std::string text;
  user.GetXCNText(text);
  // The text form leaves out the rights and ends each line with CR LF, the last one included,
  // whatever line ends were loaded.
  EXPECT_EQ(text, "77=LEE^ANN\r\n78=KIM^JO\r\n");
  user.DeleteXCN(0);
  // Deleting moves the later providers down, so 78 is now at index 0 and index 1 is out of range.
  EXPECT_EQ(user.GetXCN(0)->GetIDNumber(), "78");
  EXPECT_EQ(user.GetXCNAdapter()->Count(), 1);
  EXPECT_THROW(user.GetXCN(1), EListError);
  EXPECT_FALSE(user.IsNonMedicalUser());
}

// CreateForUser reads the settings section named after the user: each key is a provider id, and
// its value holds the family name up to the first "^" and the given name after it.
TEST(HL7Security, AUserReadsTheProvidersOfItsSection) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  // The global storage is shared with other code in the process, so old entries under this name
  // would add to the count.
  storage->EraseSection("lee");
  storage->WriteString("lee", "77", "lee^ann");
  storage->WriteString("lee", "x9", "kim^jo^x");
  std::unique_ptr<THL7Security> lee = THL7Security::CreateForUser("lee", 0, etPKI, "");
  ASSERT_EQ(lee->GetXCNCount(), 2);
  EXPECT_EQ(lee->GetXCN(0)->GetIDNumber(), "77");
  EXPECT_EQ(lee->GetXCN(0)->GetFamilyName(), "LEE");
  EXPECT_EQ(lee->GetXCN(1)->GetIDNumber(), "X9");
  EXPECT_EQ(lee->GetXCN(1)->GetGivenName(), "JOX");  // the rest, "^" removed
  EXPECT_EQ(lee->GetEncryptionType(), etPKI);
  EXPECT_FALSE(lee->IsNonMedicalUser());

  // With no entries the user still gets one provider, whose id is the upper-cased user name.
  // GetName keeps the original spelling.
  storage->EraseSection("nobody");
  std::unique_ptr<THL7Security> other = THL7Security::CreateForUser("nobody", 0, etNone, "");
  ASSERT_EQ(other->GetXCNCount(), 1);
  EXPECT_EQ(other->GetXCN(0)->GetIDNumber(), "NOBODY");
  EXPECT_EQ(other->GetXCN(0)->GetFamilyName(), "USER");
  EXPECT_EQ(other->GetXCN(0)->GetGivenName(), "NON MEDICAL");
  EXPECT_TRUE(other->IsNonMedicalUser());
  EXPECT_EQ(other->GetName(), "nobody");
}

// Which fields are rewritten depends on the id: one shaped like a provider number takes over type
// and authority, and any other id is kept as a local one.
TEST(HL7Security, ProviderXCNsAreCleanedUp) {
  struct Row {
    const char* name;
    std::string id, family, given, type, nameType, prefix;
    std::string wantId, wantFamily, wantType, wantNameType, wantAuthority;
  };
  // " 49871ax " is trimmed, upper-cased and zero-padded to 049871AX, then typed UPIN under
  // AUSHICPR. "abc" does not fit, so its claimed upin type falls back to L, yet MC and name type B
  // survive. A missing id becomes 0000000Y.
  const std::vector<Row> rows = {
      {"provider number", " 49871ax ", "o'neil-smith3.", "ann", "", "", "dr", "049871AX", "O'NEIL-SMITH", "UPIN", "L",
       "AUSHICPR"},
      {"local text, upin", "abc", "x{y}", "", "upin", "", "", "ABC", "XY", "L", "L", ""},
      {"local text, kept type", "abc", "kim", "", "MC", "B", "", "ABC", "KIM", "MC", "B", ""},
      {"no id", "", "kim", "", "", "", "", "0000000Y", "KIM", "L", "L", ""},
  };
  for (const Row& row : rows) {
    Ref<IHL7XCN> x(new TDefaultXCN);
    x->SetIDNumber(row.id);
    x->SetFamilyName(row.family);
    x->SetGivenName(row.given);
    x->SetIdentifierTypeCode(row.type);
    x->SetNameTypeCode(row.nameType);
    // Check digit and universal id are filled in beforehand so that the UPIN case can show them
    // being cleared.
    x->SetIdentifierCheckDigit("7");
    x->GetAssigningAuthority()->SetUniversalID("1.2");
    NormalizeProviderXCN(x.get(), "L", false);
    EXPECT_EQ(x->GetIDNumber(), row.wantId) << row.name;
    EXPECT_EQ(x->GetFamilyName(), row.wantFamily) << row.name;
    EXPECT_EQ(x->GetIdentifierTypeCode(), row.wantType) << row.name;
    EXPECT_EQ(x->GetNameTypeCode(), row.wantNameType) << row.name;
    EXPECT_EQ(x->GetAssigningAuthority()->GetNameSpaceID(), row.wantAuthority) << row.name;
    if (row.wantType == "UPIN") {
      EXPECT_EQ(x->GetIdentifierCheckDigit(), "") << row.name;
      EXPECT_EQ(x->GetAssigningAuthority()->GetUniversalID(), "") << row.name;
    }
  }
  Ref<IHL7XCN> empty(new TDefaultXCN);
  // With nothing in it and true as the last argument, the XCN stays blank. The "no id" row, which
  // has a family name and passes false, gets a placeholder id.
  NormalizeProviderXCN(empty.get(), "L", true);
  EXPECT_EQ(empty->GetIDNumber(), "");
  EXPECT_EQ(empty->GetNameTypeCode(), "");
}

// Each record is parsed from a message by the combo, then turned into a peer by CreateFromZDL.
TEST(HL7Security, APeerComesFromItsDirectoryRecord) {
  struct Row {
    std::string zdl;
    std::string name;
    TEncryptionType type;
    std::string raised;
  };
  // The key name comes from ZDL-4, or, when that is empty, from the second component of the later
  // a@b^mail key field. An encryption type that is not recognised, such as Enigma, gives etPGP.
  // With no key name in either place an exception is raised.
  const std::vector<Row> rows = {
      {"ZDL|Clinic|NSC|PKI|clinic key||||||77^LEE^ANN~78^KIM", "clinic key", etPKI, ""},
      {"ZDL|Clinic|NSC|GNUPG|||||||||||a@b^mail key", "mail key", etGNUPG, ""},
      {"ZDL|Clinic|NSC|Enigma|k", "k", etPGP, ""},
      {"ZDL|Clinic|NSC|PKI", "", etPGP, "EHL7ConfigError: No valid encryption key in ZDL"},
  };
  for (const Row& row : rows) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText("MSH|^~\\&|A\r" + row.zdl + "\r");
    // MSH is segment 0, so the record is segment 1.
    Ref<IZDL> zdl = Supports<IZDL>(combo.GetHL7Decoder()->GetSegment(1));
    ASSERT_TRUE(zdl);
    std::unique_ptr<THL7Security> peer;
    auto [cls, message] = Raised([&] { peer = THL7Security::CreateFromZDL(zdl.get()); });
    EXPECT_EQ(cls.empty() ? "" : cls + ": " + message, row.raised) << row.zdl;
    // After an exception the pointer was never assigned, so the row has nothing further to
    // compare.
    if (!peer) continue;
    EXPECT_EQ(peer->GetName(), row.name) << row.zdl;
    EXPECT_EQ(peer->GetEncryptionType(), row.type) << row.zdl;
    // 32 is bit 5 alone; peers of all encryption types start with the same rights.
    EXPECT_EQ(peer->GetRights(), 32u);
    if (row.name == "clinic key") {
      ASSERT_EQ(peer->GetXCNCount(), 2);
      EXPECT_EQ(peer->GetXCN(1)->GetFamilyName(), "KIM");  // copies, not cleaned up
      EXPECT_EQ(peer->GetXCN(0)->GetIDNumber(), "77");
    }
  }
}

// A type is allowed when its code and coding system match an entry of the LOGGED_IN list; the
// description plays no part.
TEST(HL7Security, SendingAReportTypeNeedsItOnTheLoggedInList) {
  THL7Security user;
  Ref<ICEDecoder> types(new TCEDecoder("MR^Medical report^ZV~XR^Radiology^L^XRAY^X-ray^ALT"));
  Ref<IOrderConfig> orders = GetFrameworkConfig()->GetOrderConfig();
  orders->SetSendoutReports(nullptr);
  // Without a list nothing may be sent, not even MR under ZV, which the list below allows.
  EXPECT_FALSE(user.HasPermissionToSendReportType(types->GetItem(0).get()));
  TStringList list;
  list.Add("LOGGED_IN=MR^Medical report^ZV~XRAY^^ALT");
  orders->SetSendoutReports(&list);
  struct Row {
    std::string code;
    bool allowed;
  };
  // MR under L fails because only the code matches. Q under L is not listed, but its alternate
  // code XRAY under ALT is, and one match is enough.
  const std::vector<Row> rows = {{"MR^x^ZV", true}, {"MR^x^L", false}, {"XRAY^^ALT", true},
                                 {"Q^^L^XRAY^^ALT", true}, {"XR^^L", false}};
  for (const Row& row : rows) {
    Ref<ICEDecoder> one(new TCEDecoder(row.code));
    EXPECT_EQ(user.HasPermissionToSendReportType(one->GetItem(0).get()), row.allowed) << row.code;
  }
  // The order configuration is shared by the process, so the list is taken out again. The checks
  // in the loop do not stop the test, so this line is reached even after a mismatch.
  orders->SetSendoutReports(nullptr);
}

}  // namespace
