// The binding over a fake toolkit whose answers the test sets: loading,
// missing entry points, the result check with the code mapping, the count
// of toolkit objects and releases through the validity check.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"
#include "platform/process.h"
#include "security/pki/toolkit/pkiapi.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

// The fake's controls, found in the same loaded module the binding uses.
class FakeToolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPKIHandleCount();
    module_ = dlopen(FAKEPSI_MODULE, RTLD_NOW);
    ASSERT_NE(module_, nullptr) << dlerror();
    setOutcome_ = reinterpret_cast<void (*)(int32_t, int32_t, const char*)>(dlsym(module_, "FakePsiSetOutcome"));
    releases_ = reinterpret_cast<int32_t (*)()>(dlsym(module_, "FakePsiReleases"));
    live_ = reinterpret_cast<int32_t (*)()>(dlsym(module_, "FakePsiLive"));
    ASSERT_TRUE(setOutcome_ && releases_ && live_);
    setOutcome_(1, 0, "");
  }
  void TearDown() override { dlclose(module_); }

  void* module_ = nullptr;
  void (*setOutcome_)(int32_t, int32_t, const char*) = nullptr;
  int32_t (*releases_)() = nullptr;
  int32_t (*live_)() = nullptr;
};

TEST(PKIBinding, AModuleThatCannotBeLoadedRaisesTheLoadersText) {
  try {
    TPKIAPI api(true, "/nonexistent/libpsicore.so");
    ADD_FAILURE() << "loaded";
  } catch (const EOSError& e) {
    EXPECT_NE(e.Message().find("/nonexistent/libpsicore.so"), std::string::npos) << e.Message();
  }
  // Without the load flag nothing is loaded, and every entry point is missing.
  TPKIAPI unloaded(false);
  EXPECT_FALSE(unloaded.Loaded());
  EXPECT_THROW(unloaded.PsiCreateSession(), EPKIFunctionNotAvailable);
  EXPECT_FALSE(unloaded.IsValid(1));
}

TEST(PKIBinding, TheDefaultModuleLiesBesideTheExecutable) {
  EXPECT_EQ(PKIToolkitFileName(), ExecutableDir() + "libpsicore.so");
}

TEST_F(FakeToolkit, AMissingEntryPointRaisesFunctionNotAvailableWhenCalled) {
  TPKIAPI api(true, FAKEPSI_MODULE);
  EXPECT_TRUE(api.HasEntry(pkiCreateSession));
  EXPECT_FALSE(api.HasEntry(pkiVerify));
  try {
    api.PsiVerify(1, 2);
    ADD_FAILURE() << "called";
  } catch (const EPKIFunctionNotAvailable& e) {
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(e.Message(), "PsiVerify is not available in the PKI toolkit");
  }
  EXPECT_EQ(PKIHandleCount(), 0);
}

TEST_F(FakeToolkit, AFailedCallRaisesThroughTheMappingAndLeavesNothingBehind) {
  TPKIAPI api(true, FAKEPSI_MODULE);
  struct Row {
    int32_t code;
    std::string text;
    int32_t expectedCode;
    std::string expectedMessage;
  };
  const std::vector<Row> rows = {
      {5, "  The pass phrase is wrong \t", 5, "The pass phrase is wrong"},
      {105, "", 105, "Token Removed!"},
      {-1, "Unknown Error Code", 105, "Token Removed!"},
      {0x21071065, "digest", 0x21071065, "Signature verification failed"},
      {26, std::string(1500, 'x'), 26, std::string(1000, 'x')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    setOutcome_(0, row.code, row.text.c_str());
    const int32_t releasesBefore = releases_();
    try {
      api.PsiCreateSession();
      ADD_FAILURE() << "no exception";
    } catch (const EPKIException& e) {
      EXPECT_EQ(e.ErrorCode(), row.expectedCode);
      EXPECT_EQ(e.Message(), row.expectedMessage);
    }
    // The failed result was released by the binding and never counted.
    EXPECT_EQ(releases_(), releasesBefore + 1);
    EXPECT_EQ(live_(), 0);
    EXPECT_EQ(PKIHandleCount(), 0);
  }
  setOutcome_(0, -1, "Unknown Error Code");
  EXPECT_THROW(api.PsiCreateSession(), EPKITokenRemoved);
  setOutcome_(0, 0x0D0680A8, "bad tag");
  EXPECT_THROW(api.PsiCreateSession(), EPKIInvalidSignatureFile);
}

TEST_F(FakeToolkit, CountedObjectsAreCountedUntilReleasedOnce) {
  TPKIAPI api(true, FAKEPSI_MODULE);
  const TPKIHandle session = api.PsiCreateSession();
  const TPKIHandle list = api.PsiNewList();
  const TPKIHandle attribute = api.PsiNewAttribute("Subject", "*CN=Night Nurse*");
  EXPECT_EQ(PKIHandleCount(), 3);
  EXPECT_TRUE(api.PsiAdd(list, attribute));
  EXPECT_FALSE(api.PsiAdd(list, 9999));
  api.Release(attribute, "Attribute");
  EXPECT_EQ(PKIHandleCount(), 2);
  // A handle the toolkit no longer knows: no PsiRelease, no change of the count.
  const int32_t releases = releases_();
  api.Release(attribute, "Attribute");
  api.Release(0, "None");
  EXPECT_EQ(releases_(), releases);
  EXPECT_EQ(PKIHandleCount(), 2);
  api.Release(list, "List");
  api.Release(session, "PsiCreateSession");
  EXPECT_EQ(PKIHandleCount(), 0);
  EXPECT_EQ(live_(), 0);
}

TEST_F(FakeToolkit, ReadAttributesReadsWholeTextsAndReleasesItsIterator) {
  TPKIAPI api(true, FAKEPSI_MODULE);
  const std::string longSubject = "C=AU, O=Harbour Clinic, OU=" + std::string(280, 'w') + ", CN=Night Nurse:907";
  const TPKIHandle list = api.PsiNewList();
  const TPKIHandle a1 = api.PsiNewAttribute("Subject", longSubject);
  const TPKIHandle a2 = api.PsiNewAttribute(" Is CA Cert ", " No ");
  api.PsiAdd(list, a1);
  api.PsiAdd(list, a2);
  TStringList lines;
  api.ReadAttributes(list, lines);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "Subject:" + longSubject);
  EXPECT_EQ(lines[1], "Is CA Cert:No");
  // The attributes read and the iterator are released again.
  EXPECT_EQ(PKIHandleCount(), 3);
  // An empty list appends nothing and still releases its iterator.
  const TPKIHandle empty = api.PsiNewList();
  api.ReadAttributes(empty, lines);
  api.ReadAttributes(0, lines);
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(PKIHandleCount(), 4);
  for (TPKIHandle h : {a1, a2, list, empty}) api.Release(h, "List");
  EXPECT_EQ(PKIHandleCount(), 0);
  EXPECT_EQ(live_(), 0);
}

TEST_F(FakeToolkit, NoAttributesRaisesCodeZero) {
  TPKIAPI api(true, FAKEPSI_MODULE);
  try {
    api.PsiGetAttributes(1);
    ADD_FAILURE() << "no exception";
  } catch (const EPKIException& e) {
    EXPECT_EQ(typeid(e), typeid(EPKIException));
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(e.Message(), "No attributes found");
  }
  EXPECT_EQ(PKIHandleCount(), 0);
}

TEST(PKIBinding, TheModuleExportsEveryEntryPointOfThisPartAndRefusesTheUnusedFive) {
  ResetPKIHandleCount();
  TPKIAPI api(true, PSICORE_MODULE);
  for (size_t i = 0; i < pkiEntryCount; ++i) {
    const auto entry = static_cast<TPKIEntry>(i);
    EXPECT_TRUE(api.HasEntry(entry)) << PKIEntryName(entry);
  }
  const TPKIHandle creation = api.PsiCreateSession();
  for (auto call : {+[](TPKIAPI& a, TPKIHandle h) { a.PsiListAttributes(h); },
                    +[](TPKIAPI& a, TPKIHandle h) { a.PsiFindTokens(h, 0); },
                    +[](TPKIAPI& a, TPKIHandle h) { a.PsiListModules(h); },
                    +[](TPKIAPI& a, TPKIHandle h) { a.PsiListCRLs(h); },
                    +[](TPKIAPI& a, TPKIHandle h) { a.PsiMimeCompress(h); }}) {
    try {
      call(api, creation);
      ADD_FAILURE() << "no exception";
    } catch (const EPKIFunctionNotAvailable& e) {
      EXPECT_EQ(e.ErrorCode(), 0);
      EXPECT_NE(e.Message().find("is not available"), std::string::npos);
    }
  }
  api.Release(creation, "PsiCreateSession");
  EXPECT_EQ(PKIHandleCount(), 0);
}

}  // namespace
