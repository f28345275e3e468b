/*
 * Tests the encryption manager and its null engine: choosing an engine by recipient, name or type,
 * listing keys when one engine fails, and refusing types outside the enumeration. Most cases build
 * a manager on a framework of their own, so engines registered in one do not show up in another.
 * Those that need logging, login or shutdown use the default framework, with fakes that write to a
 * shared journal. Failures are mostly compared as text, through a helper that turns an exception
 * into its class and message.
 */
#include "framework/app/encryption.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/app/servicetests/servicefakes.h"
#include "framework/core/exceptions.h"
#include "platform/dialogs.h"

namespace {

// An engine of any type that knows a fixed set of keys, or raises when it is asked to list them.
class TFakeEngine : public TNullEncryptionEngine {
 public:
  TFakeEngine(TEncryptionType type, std::string name, std::set<std::string> keys, bool listFails)
      : type_(type), name_(std::move(name)), keys_(std::move(keys)), listFails_(listFails) {}
  // Matches the exact name; these answers are what decides the type in the EncryptionTypeFor test.
  bool KeyExists(const std::string& keyName) override { return keys_.count(keyName) != 0; }
  std::string GetName() override { return name_; }
  TEncryptionType GetEncryptionType() override { return type_; }
  void ListKeys(int32_t kind, TStringList& keys) override {
    EXPECT_EQ(kind, 0);
    // Raised before any key is added, so a failing engine contributes nothing to the list.
    if (listFails_) throw Exception(name_ + " keyring locked");
    // A std::set iterates in sorted order, so the expected lists do not depend on how the keys
    // were written.
    for (const std::string& k : keys_) keys.Add(k);
  }

 private:
  TEncryptionType type_;
  std::string name_;
  std::set<std::string> keys_;
  bool listFails_;
};

TEncryptionEngineClass Fake(TEncryptionType type, const std::string& name, std::set<std::string> keys,
                            bool listFails = false) {
  // Captures by value, since the manager may call this long after the arguments are gone; each
  // call makes a new engine.
  return [=] { return Ref<IEncryptionEngine>(new TFakeEngine(type, name, keys, listFails)); };
}

// A manager of another framework: only "None" at first, nothing shared.
Ref<IEncryptionManager> NewManager() {
  return GetEncryptionManagerFor(Ref<IFramework>(new TClientFramework(nullptr, {}, "/opt/zudaz/zudaz_ide")));
}

// Gives the body's result, or "Class: message" when it raises, so one table column can hold
// successes and failures alike.
std::string Outcome(const std::function<std::string()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
}

TEST(EncryptionManager, EncryptionTypeForAsksPgpThenPkiAndPassesOverMissingEngines) {
  struct Row {
    const char* engines;  // P: PGP, K: PKI
    // For the recipients pgp-user, pki-user, both-user, nobody.
    std::vector<TEncryptionType> types;
  };
  for (const Row& row : {Row{"PK", {etPGP, etPKI, etPGP, etNone}},
                         Row{"KP", {etPGP, etPKI, etPGP, etNone}},  // PGP first whatever the order
                         Row{"K", {etNone, etPKI, etPKI, etNone}},  // no PGP, no GNUPG: PKI still found
                         Row{"P", {etPGP, etNone, etPGP, etNone}},
                         Row{"", {etNone, etNone, etNone, etNone}}}) {
    // A new manager for each row, so that engines registered for "PK" cannot answer for the row
    // "K".
    Ref<IEncryptionManager> manager = NewManager();
    // Registers in the order of the letters: "KP" adds PKI before PGP, yet both-user must still
    // get etPGP.
    for (const char* e = row.engines; *e; ++e) {
      if (*e == 'P') manager->RegisterEngine(etPGP, "PGP", Fake(etPGP, "PGP", {"pgp-user", "both-user"}));
      if (*e == 'K') manager->RegisterEngine(etPKI, "PKI", Fake(etPKI, "PKI", {"pki-user", "both-user"}));
    }
    const char* recipients[] = {"pgp-user", "pki-user", "both-user", "nobody"};
    for (size_t i = 0; i < 4; ++i) {
      // Compares names rather than enumeration values, so that a mismatch prints readable text.
      EXPECT_EQ(manager->EncryptionTypeName(manager->EncryptionTypeFor(recipients[i])),
                EncryptionTypeName(row.types[i]))
          << "engines \"" << row.engines << "\", " << recipients[i];
    }
  }
}

TEST(EncryptionManager, EnginesAreFoundByNameOrTypeAndMadeFreshEachTime) {
  Ref<IFramework> framework(new TClientFramework(nullptr, {}, "/opt/zudaz/zudaz_ide"));
  Ref<IEncryptionManager> manager = GetEncryptionManagerFor(framework);
  manager->RegisterEngine(etPKI, "PKI", Fake(etPKI, "PKI", {}));
  struct Row {
    const char* name;
    const char* outcome;
  };
  // Names match in any case, with or without the "et" prefix. A refusal repeats the name as the
  // caller gave it, so "PGP" and "etPGP" give different messages, and the empty name leaves two
  // spaces after the colon.
  for (const Row& row : {Row{"etNone", "None"},
                         Row{"None", "None"},
                         Row{"none", "None"},
                         Row{"ETnone", "None"},
                         Row{"pki", "PKI"},
                         Row{"etPKI", "PKI"},
                         Row{"PGP", "EHL7EncryptionError: PGP Encryption not available"},
                         Row{"etPGP", "EHL7EncryptionError: etPGP Encryption not available"},
                         Row{"", "EHL7EncryptionError:  Encryption not available"}}) {
    EXPECT_EQ(Outcome([&] { return manager->GetEngineByName(row.name)->GetName(); }), row.outcome) << row.name;
  }
  EXPECT_EQ(Outcome([&] { return manager->GetEngine(etPKI)->GetName(); }), "PKI");
  // A look-up by type has no caller's spelling to repeat, so the message carries the type's full
  // name, "etGNUPG".
  EXPECT_EQ(Outcome([&] { return manager->GetEngine(etGNUPG)->GetName(); }),
            "EHL7EncryptionError: etGNUPG Encryption not available");

  Ref<IEncryptionEngine> first = manager->GetEngine(etNone);
  Ref<IEncryptionEngine> second = manager->GetEngineByName("None");
  // Both references are still held here, so different addresses prove two objects and not memory
  // used again.
  EXPECT_NE(first.get(), second.get());
  // Bound to the manager's framework, not the default one.
  EXPECT_EQ(first->GetFramework().get(), framework.get());
  EXPECT_EQ(manager->GetFramework().get(), framework.get());

  TStringList engines;
  manager->ListEngines(engines);
  ASSERT_EQ(engines.Count(), 2);
  // Each entry carries its type beside its text. The built-in None comes before the engine
  // registered above.
  EXPECT_EQ(engines[0] + "/" + EncryptionTypeName(EncryptionTypeOfEntry(engines, 0)) + " " + engines[1] + "/" +
                EncryptionTypeName(EncryptionTypeOfEntry(engines, 1)),
            "None/etNone PKI/etPKI");
  // Counts the built-in engine too: None and PKI make 2.
  EXPECT_EQ(manager->GetEngineCount(), 2);
}

TEST(EncryptionManager, TypesAreNamedAndReadBack) {
  Ref<IEncryptionManager> manager = NewManager();
  struct Row {
    const char* name;
    TEncryptionType type;
  };
  // Unknown text, the empty name and a bare "et" all read as etNone without an error, unlike
  // GetEngineByName, which raises for a name it cannot resolve.
  for (const Row& row : {Row{"pki", etPKI}, Row{"etPKI", etPKI}, Row{"ETpgp", etPGP}, Row{"LockBox", etLockBox},
                         Row{"gnupg", etGNUPG}, Row{"etUnknown", etUnknown}, Row{"xyz", etNone}, Row{"", etNone},
                         Row{"et", etNone}}) {
    EXPECT_EQ(manager->EncryptionTypeOf(row.name), row.type) << '"' << row.name << '"';
  }
  // Covers each value below kEncryptionTypeCount, so a type added to the enumeration must also get
  // a name that reads back.
  for (size_t t = 0; t < kEncryptionTypeCount; ++t) {
    const auto type = static_cast<TEncryptionType>(t);
    EXPECT_EQ(manager->EncryptionTypeOf(manager->EncryptionTypeName(type)), type);
  }

  // A new manager offers etNone alone; the registration below must add etPKI without removing it.
  EXPECT_EQ(manager->AvailableTypes(), TEncryptionTypes().set(etNone));
  EXPECT_TRUE(manager->IsAvailable(etNone));
  EXPECT_FALSE(manager->IsAvailable(etPKI));
  manager->RegisterEngine(etPKI, "PKI", Fake(etPKI, "PKI", {}));
  EXPECT_TRUE(manager->IsAvailable(etPKI));
  EXPECT_EQ(manager->AvailableTypes(), TEncryptionTypes().set(etNone).set(etPKI));
}

// A type byte from a stored connection or a peer can be any number.
TEST(EncryptionManager, ATypeOutsideTheEnumerationIsRefusedByItsNumber) {
  Ref<IEncryptionManager> manager = NewManager();
  struct Row {
    uint8_t value;
    const char* name;
  };
  // The first row is the lowest value past the enumeration, 6; adding a type moves that limit, and
  // the text "6" has to follow. 255 is the highest a byte can hold.
  for (const Row& row : {Row{kEncryptionTypeCount, "6"}, Row{200, "200"}, Row{255, "255"}}) {
    const auto type = static_cast<TEncryptionType>(row.value);
    EXPECT_EQ(manager->EncryptionTypeName(type), row.name);
    EXPECT_EQ(Outcome([&] { return manager->GetEngine(type)->GetName(); }),
              std::string("EHL7EncryptionError: ") + row.name + " Encryption not available");
    // The query must answer false for such a value and not raise; Outcome would show an exception
    // as different text.
    EXPECT_EQ(Outcome([&] { return manager->IsAvailable(type) ? "available" : "not available"; }), "not available");
    EXPECT_EQ(Outcome([&] {
                // The engine itself reports etPKI, a valid type, so the refusal can only come from
                // the type argument.
                manager->RegisterEngine(type, "Odd", Fake(etPKI, "Odd", {}));
                return "registered";
              }),
              std::string("EHL7EncryptionError: Unknown encryption type ") + row.name);
  }
  // After three refused registrations the manager must be as it started, with None as its single
  // engine.
  EXPECT_EQ(manager->AvailableTypes(), TEncryptionTypes().set(etNone));
  EXPECT_EQ(manager->GetEngineCount(), 1);
}

TEST(EncryptionManager, AFailingEngineIsLoggedAndShownWhileTheOthersListTheirKeys) {
  // The journal is shared by the tests, and the exact comparison below would fail on entries left
  // by an earlier one.
  fakes::ClearJournal();
  Ref<IEncryptionManager> manager(new TEncryptionManager);  // the default framework's services
  manager->RegisterEngine(etPGP, "PGP", Fake(etPGP, "PGP", {"pgp1", "pgp2"}));
  // Registered between two working engines, so that pki1 in the result proves the listing went on
  // after the failure. The key "never" must not appear.
  manager->RegisterEngine(etGNUPG, "GNUPG", Fake(etGNUPG, "GNUPG", {"never"}, true));
  manager->RegisterEngine(etPKI, "PKI", Fake(etPKI, "PKI", {"pki1"}));
  TStringList keys;
  // Already in the list before the call, to show that the manager appends and does not clear.
  keys.Add("kept");
  manager->AllRegisteredPublicKeys(keys);
  EXPECT_EQ(keys.CommaText(), "kept,pgp1,pgp2,pki1");
  // The exact list fixes the order, log first and status line second, and rules out further
  // entries for the engines that worked.
  EXPECT_EQ(fakes::Journal(), (std::vector<std::string>{
                                  "LogException TEncryptionManager.AllRegisteredPublicKeys: Exception GNUPG keyring locked",
                                  "SetText GNUPG keyring locked"}));
}

TEST(EncryptionManager, TheProcessWideManagerLivesWhileTheFrameworkRuns) {
  Ref<IEncryptionManager> manager = GetEncryptionManager();
  // Three ways must lead to the same object: asking without a framework, naming the default one,
  // and passing an empty reference.
  EXPECT_EQ(manager.get(), GetEncryptionManager().get());
  EXPECT_EQ(manager.get(), GetEncryptionManagerFor(GetFramework()).get());
  EXPECT_EQ(manager.get(), GetEncryptionManagerFor({}).get());
  EXPECT_TRUE(manager->IsAvailable(etNone));

  bool startup = false, shutdown = false;
  // Looks for the manager's entry in both lists: startup makes it available again and shutdown
  // puts it in the refusing state tested below.
  for (const TFrameworkEntry& e : GetFrameworkReg().StartupList()) startup |= e.Key == "00002-ebEncrypt";
  for (const TFrameworkEntry& e : GetFrameworkReg().ShutdownList()) shutdown |= e.Key == "00002-ebEncrypt";
  EXPECT_TRUE(startup && shutdown);

  // Stopping the framework refuses the manager until it starts again.
  EXPECT_CHILD_REPORTS(
      {
        IEncryptionManager* before = GetEncryptionManager().get();
        StopDefaultFramework();
        const std::string stopped = Outcome([] { return GetEncryptionManager()->EncryptionTypeName(etNone); });
        ReleaseDefaultFramework();  // a stopped framework does not start again
        StartDefaultFramework();
        Ref<IEncryptionManager> again = GetEncryptionManager();
        fakes::Report(stopped + " | " + (again.get() != before ? "new" : "same") + " " +
                      again->EncryptionTypeName(again->GetEngine(etNone)->GetEncryptionType()));
      },
      "EEncryptionManagerShutdown: Encryption manager is in shutdown state | new etNone");
}

TEST(NullEncryptionEngine, PassesDataThroughAndAnswersItsFixedTexts) {
  fakes::ClearJournal();
  Ref<IEncryptionEngine> engine = NewManager()->GetEngine(etNone);
  // signer and extra start with text so that the checks can tell untouched arguments from cleared
  // ones.
  std::string signer = "s", extra = "x", out;
  engine->Decrypt("cipher", signer, extra, true, out);
  EXPECT_EQ(out + "|" + signer + "|" + extra, "cipher|s|x");
  engine->ConvertText("bytes", signer, extra, false, out);
  EXPECT_EQ(out, "bytes");
  engine->EncryptAndSign("MSH|1", Ref<IInterface>(), "a.hl7", out);
  EXPECT_EQ(out, "MSH|1");
  engine->EncryptAndSignWith("MSH|2", "bob", "ann", out);
  EXPECT_EQ(out, "MSH|2");
  TStringList recipients;
  recipients.Add("bob");
  engine->EncryptAndSignMulti("MSH|3", recipients, "ann", out);
  EXPECT_EQ(out, "MSH|3");
  // Filled beforehand, so the empty result proves that ExportPublicKey overwrites out and does not
  // just leave it alone.
  out = "old";
  engine->ExportPublicKey("ann", out);
  EXPECT_EQ(out, "");

  EXPECT_EQ(engine->GetName() + " " + engine->GetContentType() + " " + engine->GetContentEncoding() + " " +
                engine->GetAttachmentType(),
            "None application/hl7 application/hl7 application/octet-stream");
  EXPECT_EQ(engine->GetEncryptionType(), etNone);
  EXPECT_TRUE(engine->KeyExists("anyone") && engine->SignKey("anyone"));
  std::string keyName;
  // Succeeds even with an empty interface reference, as the null engine needs no server key.
  EXPECT_TRUE(engine->RetrieveServerKey(Ref<IInterface>(), keyName));
  EXPECT_EQ(engine->GetOwnPublicKey(), "");

  // Caught by hand because the message and the raising class are both checked. ADD_FAILURE covers
  // a call that returns normally, and an exception of another type escapes and fails the test.
  try {
    engine->LoadPublicKey("-----BEGIN PGP PUBLIC KEY BLOCK-----");
    ADD_FAILURE() << "loaded a key";
  } catch (const EHL7EncryptionError& e) {
    EXPECT_EQ(e.Message(), "Null encryption cannot load a public key");
    EXPECT_EQ(e.RaisedBy(), "TNullEncryptionEngine");
  }
}

TEST(NullEncryptionEngine, TakesKeyNameAndPasswordFromTheLoginAndNeverRecordsThePassword) {
  fakes::ClearJournal();
  std::vector<std::string> boxes;
  // Stands in for the dialog: records caption, text and the information flag, and answers IDOK so
  // that the test does not wait for a user.
  SetMessageBoxHook([&](const std::string& text, const std::string& caption, uint32_t flags) {
    boxes.push_back(caption + ": " + text + ((flags & MB_ICONINFORMATION) ? " (i)" : ""));
    return IDOK;
  });
  Ref<IEncryptionEngine> engine = GetEncryptionManager()->GetEngineByName("none");
  EXPECT_EQ(engine->GetDefaultKeyName(), fakes::kUserName);
  EXPECT_EQ(engine->GetKeyPassword(), fakes::kUserPassword);
  engine->ShowSetup();
  // The hook refers to the local boxes, so it must be removed before the test returns.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"Information: No setup required (i)"});
  // Checked last, so the journal covers everything since it was cleared, including the
  // GetKeyPassword call that returned the password.
  EXPECT_TRUE(fakes::JournalNeverMentions(fakes::kUserPassword));
}

}  // namespace
