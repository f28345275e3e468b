/*
 * Sets up one toolkit session and one temporary folder per test, then tears both down and checks
 * that no handle is left over. Calls to the toolkit go through api_ and return handles, each of
 * which has to be given back exactly once. Hold queues a handle for TearDown, while Drop gives it
 * back at once. The store and search helpers drop the intermediate answers themselves and return
 * only held handles, so a test need not release what they return.
 */
#pragma once
// The real toolkit module through the binding, a folder of its own for each
// test, the openssl command as a peer, and the shortcuts the toolkit tests
// share: a store made or opened, certificates found, attributes read.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/core/strutils.h"
#include "framework/net/tests/testpki.h"
#include "platform/process.h"
#include "security/pki/toolkit/pkiapi.h"
#include "security/pki/toolkit/pkierrors.h"

namespace pkitest {

using tsltest::CertSpec;
using tsltest::CRLPtr;
using tsltest::KeyPtr;
using tsltest::X509Ptr;

// Different numbers stand for different parties: the verification tests sign with 0 for the root
// and use 2 as a stranger's key.
inline KeyPtr Key(int n) { return tsltest::TestKey("ec", n, PKI_TEST_KEYS); }

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts the count afresh, so that the check in TearDown measures this test alone.
    ResetPKIHandleCount();
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_pki_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real folder
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    creation_ = api_.PsiCreateSession();
    session_ = api_.PsiGetSession(creation_);
  }
  void TearDown() override {
    // Newest first, and before the session and its creation answer, so objects go before those
    // they were obtained from.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) api_.Release(*it, "Test");
    api_.Release(session_, "PsiSession");
    api_.Release(creation_, "PsiCreateSession");
    EXPECT_EQ(PKIHandleCount(), 0) << "a toolkit object was not released";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + name; }
  // Released when the test ends.
  TPKIHandle Hold(TPKIHandle h) {
    // A held handle must not also be passed to Drop, or TearDown would release it a second time.
    held_.push_back(h);
    return h;
  }
  void Drop(TPKIHandle h) { api_.Release(h, "Test"); }

  TPKIHandle CreateStore(const std::string& name, const std::string& passPhrase = "night pass") {
    const TPKIHandle created = api_.PsiCreateStore(session_, Path(name), passPhrase);
    const TPKIHandle store = Hold(api_.PsiGetStore(created));
    Drop(created);
    return store;
  }
  TPKIHandle OpenStore(const std::string& name) {
    const TPKIHandle opening = api_.PsiOpenStore(session_, Path(name));
    const TPKIHandle store = Hold(api_.PsiGetStore(opening));
    Drop(opening);
    return store;
  }
  void Connect(TPKIHandle store, const std::string& passPhrase = "night pass") {
    Drop(api_.PsiConnect(store, passPhrase));
  }
  void Import(TPKIHandle store, const std::string& bytes) { Drop(api_.PsiImportCertificate(store, bytes)); }
  void ImportCRL(TPKIHandle store, const std::string& bytes) { Drop(api_.PsiImportCRL(store, bytes)); }

  // The certificates (or CRLs) matching all criteria, each held.
  std::vector<TPKIHandle> Find(TPKIHandle store, const std::vector<std::pair<std::string, std::string>>& criteria,
                               bool crls = false) {
    TPKIHandle list = 0;
    if (!criteria.empty()) {
      list = api_.PsiNewList();
      for (const auto& [name, value] : criteria) {
        const TPKIHandle a = api_.PsiNewAttribute(name, value);
        api_.PsiAdd(list, a);
        // The list is searched with after this release, so a test relies on it keeping the
        // attribute.
        Drop(a);
      }
    }
    const TPKIHandle search = crls ? api_.PsiFindCRLs(store, list) : api_.PsiFindCertificates(store, list);
    const TPKIHandle found = crls ? api_.PsiGetCRLs(search) : api_.PsiGetCertificates(search);
    const TPKIHandle it = api_.PsiGetIterator(found);
    std::vector<TPKIHandle> out;
    while (api_.PsiHasNext(it)) out.push_back(Hold(api_.PsiNext(it)));
    // With no criteria, list is still 0 here and is passed to Release as such.
    for (TPKIHandle h : {it, found, search, list}) Drop(h);
    return out;
  }

  std::map<std::string, std::string> Attributes(TPKIHandle object) {
    const TPKIHandle list = api_.PsiGetAttributes(object);
    TStringList lines;
    api_.ReadAttributes(list, lines);
    Drop(list);
    std::map<std::string, std::string> out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      const std::string& line = lines[i];
      // Splits at the first colon only: "Subject:CN=Night Nurse:907" gives the key "Subject" and
      // the value "CN=Night Nurse:907". A repeated name keeps its last value, which is why
      // RootsLeftOut walks the attributes itself.
      out[line.substr(0, line.find(':'))] = line.substr(line.find(':') + 1);
    }
    return out;
  }

  // The DER of each root a PKCS #12 import named as left out, in order;
  // the count the answer gives first must match.
  std::vector<std::string> RootsLeftOut(TPKIHandle imported) {
    const TPKIHandle list = api_.PsiGetAttributes(imported);
    const TPKIHandle it = api_.PsiGetIterator(list);
    std::vector<std::string> roots;
    std::string count;
    while (api_.PsiHasNext(it)) {
      const TPKIHandle a = api_.PsiNext(it);
      if (api_.ReadName(a) == "Root Authority") roots.push_back(api_.ReadValue(a));
      if (api_.ReadName(a) == "Roots Left Out") count = api_.ReadValue(a);
      Drop(a);
    }
    for (TPKIHandle h : {it, list}) Drop(h);
    // With no count attribute this compares "" with "0" and fails, so an answer must state its
    // count even when no root was left out.
    EXPECT_EQ(count, std::to_string(roots.size()));
    return roots;
  }

  // Runs openssl with args; its output (standard output and error) in output.
  bool OpenSSL(const std::vector<std::string>& args, std::string* output = nullptr) {
    const std::string log = Path("openssl.log");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TProcessOptions options;
    options.outputFd = fd;
    TChildProcess child("openssl", args, options);
    const bool ended = child.Wait(30000) == wrSignaled;
    ::close(fd);
    // Read after the wait and whatever the outcome, so a failing test can print what openssl said.
    if (output) *output = LoadFileToString(log);
    // The exit code is asked for only once the wait has reported the end of the process.
    return ended && child.ExitCode() == 0;
  }

  TPKIAPI api_{true, PSICORE_MODULE};
  TPKIHandle creation_ = 0;
  TPKIHandle session_ = 0;
  std::string dir_;
  std::vector<TPKIHandle> held_;
};

// The class and code a call raises; "none" when it returns.
template <class F>
std::pair<std::string, int32_t> Raised(F call) {
  // Other exception types pass through to the test.
  try {
    call();
  } catch (const EPKIException& e) {
    // Caught by reference, so typeid can see the class actually thrown; compare the name with
    // typeid(...).name(), as its spelling depends on the compiler.
    return {typeid(e).name(), e.ErrorCode()};
  }
  return {"none", 0};
}

}  // namespace pkitest
