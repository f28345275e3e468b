// The PKI objects' shared parts over the fake toolkit: the release list's
// order, attributes fetched once, owners kept alive; and the name and time
// parsers and the pass-phrase prompt on their own.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/toolkit/pkiobjects.h"

namespace {

// Loads the fake toolkit module for the tests that need it and looks up the hooks that set
// outcomes, add attributes and report calls and releases. Those tests make handles through api_,
// let the objects under test go out of scope, then compare the released handles and the global
// handle count with what ownership requires. The name, time and prompt tests further down use
// plain TEST and need no module.
class FakeObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is global, so it starts from zero here for the later checks against 0 or 2 to
    // hold.
    ResetPKIHandleCount();
    module_ = dlopen(FAKEPSI_MODULE, RTLD_NOW);
    ASSERT_NE(module_, nullptr) << dlerror();
    setOutcome_ = reinterpret_cast<void (*)(int32_t, int32_t, const char*)>(dlsym(module_, "FakePsiSetOutcome"));
    addAttribute_ = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(module_, "FakePsiAddAttribute"));
    attributeCalls_ = reinterpret_cast<int32_t (*)()>(dlsym(module_, "FakePsiAttributeCalls"));
    takeReleased_ = reinterpret_cast<int32_t (*)(uint32_t*, int32_t)>(dlsym(module_, "FakePsiTakeReleased"));
    // A missing hook ends SetUp with a fatal failure, and the test body is then skipped instead of
    // calling a null pointer.
    ASSERT_TRUE(setOutcome_ && addAttribute_ && attributeCalls_ && takeReleased_);
    setOutcome_(1, 0, "");
    // Throws away releases recorded before this test, so that later reads list its own.
    Released();
  }
  // Gives back the reference SetUp took; api_ is a member and is destroyed after this runs.
  void TearDown() override { dlclose(module_); }

  // Takes at most 64 handles in one read, in the order they were released. The hook returns how
  // many it wrote, which bounds the copy.
  std::vector<uint32_t> Released() {
    uint32_t out[64];
    const int32_t n = takeReleased_(out, 64);
    return std::vector<uint32_t>(out, out + n);
  }

  void* module_ = nullptr;
  void (*setOutcome_)(int32_t, int32_t, const char*) = nullptr;
  void (*addAttribute_)(const char*, const char*) = nullptr;
  int32_t (*attributeCalls_)() = nullptr;
  int32_t (*takeReleased_)(uint32_t*, int32_t) = nullptr;
  TPKIAPI api_{true, FAKEPSI_MODULE};
};

TEST_F(FakeObjects, AReleaseListReleasesTheLastAddedFirstAndIgnoresZero) {
  const TPKIHandle a = api_.PsiNewList(), b = api_.PsiNewList(), c = api_.PsiNewList();
  {
    Ref<IPKIReleaseList> releases(new TPKIReleaseList(api_));
    EXPECT_EQ(releases->Add(a, "PsiNewList"), a);
    EXPECT_EQ(releases->Add(b, "PsiNewList"), b);
    // Zero is passed back like any other handle but must not show up among the releases below.
    EXPECT_EQ(releases->Add(0, "None"), 0u);
    EXPECT_EQ(releases->Add(c, "PsiNewList"), c);
    // Adding releases nothing; that waits for the list's end.
    EXPECT_TRUE(Released().empty());
  }
  // Added as a, b, 0, c, so the order is c, b, a: what was obtained later goes before what it may
  // depend on.
  EXPECT_EQ(Released(), (std::vector<uint32_t>{c, b, a}));
  EXPECT_EQ(PKIHandleCount(), 0);
  // Also when the operation that filled it raises.
  const TPKIHandle d = api_.PsiNewList();
  try {
    Ref<IPKIReleaseList> releases(new TPKIReleaseList(api_));
    releases->Add(d, "PsiNewList");
    // Unwinding destroys the Ref inside the try block, which is what must release d.
    throw Exception("the operation failed");
  } catch (const Exception&) {
  }
  EXPECT_EQ(Released(), std::vector<uint32_t>{d});
}

TEST_F(FakeObjects, AttributesAreFetchedOnceOnTheFirstRead) {
  addAttribute_("Subject", "C=AU, O=Clinic, CN=Ward Clerk:42");
  addAttribute_("Is CA Cert", "No");
  const TPKIHandle handle = api_.PsiCreateSession();
  {
    Ref<TPKIObject> object(new TPKIObject(handle, true, api_, nullptr));
    // A baseline, so the check below measures just the reads of this object.
    const int32_t before = attributeCalls_();
    EXPECT_EQ(object->GetAttribute("Subject"), "C=AU, O=Clinic, CN=Ward Clerk:42");
    EXPECT_EQ(object->GetAttribute("Is CA Cert"), "No");
    EXPECT_EQ(object->GetAttribute("Not There"), "");
    // Three reads, one fetch. The unknown name gives an empty string and does not cause a second
    // fetch.
    EXPECT_EQ(attributeCalls_(), before + 1);
  }
  // The owned handle and the attribute list went with the object.
  const auto released = Released();
  // Searches instead of comparing the whole list, since the attribute list's handle is released
  // too.
  EXPECT_NE(std::find(released.begin(), released.end(), handle), released.end());
  EXPECT_EQ(PKIHandleCount(), 0);

  // An object without attributes raises on its first read.
  setOutcome_(1, 0, "");
  Ref<TPKIContainedObject> bare(new TPKIContainedObject(api_.PsiCreateSession(), true, api_));
  EXPECT_THROW(bare->GetAttribute("Subject"), EPKIException);
  bare = nullptr;
  EXPECT_EQ(PKIHandleCount(), 0);
}

// Reports its own destruction through a flag of the test's, which must outlive it.
class TOwner : public TebInterfacedObject {
 public:
  explicit TOwner(bool& gone) : gone_(gone) {}
  ~TOwner() override { gone_ = true; }

 private:
  bool& gone_;
};

TEST_F(FakeObjects, AnObjectKeepsItsOwnerAliveAndAContainedOneKeepsNothing) {
  bool ownerGone = false;
  Ref<IInterface> owner(static_cast<IebObjectIdentity*>(new TOwner(ownerGone)));
  Ref<TPKIObject> object(new TPKIObject(api_.PsiCreateSession(), true, api_, owner));
  // The test lets go of its reference, leaving the one inside object as what keeps the owner
  // alive.
  owner = nullptr;
  EXPECT_FALSE(ownerGone);
  object = nullptr;
  EXPECT_TRUE(ownerGone);
  // A contained object's release list goes with it.
  Ref<TPKIContainedObject> contained(new TPKIContainedObject(api_.PsiCreateSession(), true, api_));
  contained->ReleaseList()->Add(api_.PsiNewList(), "PsiConnect");
  // One for the contained object's session and one for the list added to it; the earlier object's
  // handle is already gone.
  EXPECT_EQ(PKIHandleCount(), 2);
  contained = nullptr;
  EXPECT_EQ(PKIHandleCount(), 0);
}

TEST(PKINames, ParseReadsTheHealthNaming) {
  struct Row {
    std::string text, common, name, identifier, organisation, state;
  };
  // The common name splits at its first colon, so "a:b:c" gives "a" and "b:c", and both halves are
  // trimmed. Escapes are undone in the values: the text \09 becomes a tab, and an escaped comma
  // does not end the organisation.
  const std::vector<Row> rows = {
      {"C=AU, O=Harbour Clinic, CN=Night Nurse:907", "Night Nurse:907", "Night Nurse", "907", "Harbour Clinic", ""},
      {"C=AU, O=Clinic, CN=Ward Clerk:42", "Ward Clerk:42", "Ward Clerk", "42", "Clinic", ""},
      {"C=AU, ST=NSW, O=Authority, CN=Health OCA", "Health OCA", "Health OCA", "", "Authority", "NSW"},
      {"CN= Spaced Name : 7 ,O= Trimmed ", "Spaced Name : 7", "Spaced Name", "7", "Trimmed", ""},
      {"CN=a:b:c", "a:b:c", "a", "b:c", "", ""},
      {"", "", "", "", "", ""},
      // The toolkit escapes the specials inside values: an escaped comma is the value's own.
      {"C=AU, O=Bay Lab\\, CN=Dr Lo, CN=Bay Locum", "Bay Locum", "Bay Locum", "", "Bay Lab, CN=Dr Lo", ""},
      {"C=AU, O=Lab \\+ Clinic, CN=Lo\\, Dr:\\\\7", "Lo, Dr:\\7", "Lo, Dr", "\\7", "Lab + Clinic", ""},
      {"CN=Tab\\09Name", "Tab\tName", "Tab\tName", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A new manager for each row, because an identifier survives a later parse that has none and
    // would leak into the next row.
    Ref<IPKINameManager> names(new TPKINameManager);
    names->Parse(row.text);
    EXPECT_EQ(names->CommonName(), row.common);
    EXPECT_EQ(names->Name(), row.name);
    EXPECT_EQ(names->Identifier(), row.identifier);
    EXPECT_EQ(names->Organisation(), row.organisation);
    EXPECT_EQ(names->State(), row.state);
    // The full name stays as given, escapes and spaces included.
    EXPECT_EQ(names->FullName(), row.text);
  }
  // A common name without ":" keeps the identifier read before.
  Ref<TPKINameManager> names(new TPKINameManager);
  names->Parse("CN=Ward Clerk:42");
  names->Parse("CN=Plain");
  EXPECT_EQ(names->Name(), "Plain");
  EXPECT_EQ(names->Identifier(), "42");
  // The common name read from the name's entries takes the text's place.
  names->Parse("C=AU, O=Bay Lab, CN=Dr Lo, CN=Bay Locum:11");
  // Splits the new common name again into name and identifier, but leaves the organisation from
  // the parse alone.
  names->SetCommonName("Bay Locum:11");
  EXPECT_EQ(names->CommonName(), "Bay Locum:11");
  EXPECT_EQ(names->Name(), "Bay Locum");
  EXPECT_EQ(names->Identifier(), "11");
  EXPECT_EQ(names->Organisation(), "Bay Lab");
}

TEST(PKITimes, ParseCertificateTimeReadsTheToolkitsForm) {
  struct Row {
    std::string text;
    int year, month, day, hour, minute, second;
  };
  const std::vector<Row> rows = {
      {"Feb 29 10:00:00 2008 GMT", 2008, 2, 29, 10, 0, 0},
      {"Jul 10 23:59:59 2026 GMT", 2026, 7, 10, 23, 59, 59},
      {"Jan  1 00:00:01 2030 GMT", 2030, 1, 1, 0, 0, 1},
      {"dec 31 12:30:00 1999 GMT", 1999, 12, 31, 12, 30, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const TDateTime expected = EncodeDate(row.year, row.month, row.day) + EncodeTime(row.hour, row.minute, row.second, 0);
    // TDateTime counts in days, so 1e-9 is under a tenth of a millisecond; a result one second
    // off, about 1.2e-5, fails.
    EXPECT_NEAR(ParseCertificateTime(row.text), expected, 1e-9);
  }
  struct Bad {
    std::string text, message;
  };
  // The day is checked against its month and year: Feb 29 passes above for 2008 but fails here for
  // 2009. A bad month has its own message, though the code is 22 as for the rest.
  const std::vector<Bad> bad = {
      {"Feb 29 10:00:00 2008 UTC", "Invalid Date stamp in certificate"},
      {"Feb 29 10:00:00 208 GMT", "Invalid Date stamp in certificate"},
      {"Xyz 29 10:00:00 2008 GMT", "Invalid month in date string"},
      {"Feb 30 10:00:00 2008 GMT", "Invalid Date stamp in certificate"},
      {"Feb 29 10:00:00 2009 GMT", "Invalid Date stamp in certificate"},
      {"Feb 2x 10:00:00 2008 GMT", "Invalid Date stamp in certificate"},
      {"", "Invalid Date stamp in certificate"},
  };
  for (const Bad& row : bad) {
    SCOPED_TRACE(row.text);
    try {
      ParseCertificateTime(row.text);
      ADD_FAILURE() << "parsed";
    } catch (const EPKIVerificationFailed& e) {
      EXPECT_EQ(e.ErrorCode(), 22);
      EXPECT_EQ(e.Message(), row.message);
    }
  }
  EXPECT_EQ(MonthFromAbbreviation("JAN"), 1);
  EXPECT_EQ(MonthFromAbbreviation("DEC"), 12);
  // Mixed case is refused here, although the full parse accepts both "Jul" and "dec".
  EXPECT_THROW(MonthFromAbbreviation("Jan"), EPKIVerificationFailed);
}

TEST(PKIPrompt, ACancelledPromptAbortsSilently) {
  std::string asked;
  SetPKIPassphrasePrompt([&](const std::string& prompt, std::string& pass) {
    asked = prompt;
    pass = "token pin";
    return true;
  });
  std::string pass;
  AskPassphraseOrAbort("Night Nurse token", pass);
  EXPECT_EQ(asked, "Night Nurse token");
  EXPECT_EQ(pass, "token pin");
  // Replaces the first prompt, which held references to this test's locals.
  SetPKIPassphrasePrompt([](const std::string&, std::string&) { return false; });
  try {
    AskPassphraseOrAbort("x", pass);
    ADD_FAILURE() << "no abort";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), "User cancelled");
  }
  // With no prompt set the call must abort as if cancelled. It also leaves no prompt behind for
  // later tests.
  SetPKIPassphrasePrompt(nullptr);
  EXPECT_THROW(AskPassphraseOrAbort("x", pass), EAbort);
  // Neither abort touched the caller's variable; it still holds the first answer.
  EXPECT_EQ(pass, "token pin");
}

}  // namespace
