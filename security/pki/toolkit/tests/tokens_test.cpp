// Tokens over a real softhsm2 module: a token folder and SOFTHSM2_CONF of
// the test's own, tokens made with softhsm2-util, a test-kit key imported
// with it and its certificate written through PKCS #11. softhsm2 reads its
// tokens when it is first initialised, so every token is made before then.
#include <dlfcn.h>
#include <openssl/core_names.h>
#include <p11-kit/pkcs11.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <fstream>

#include "security/pki/toolkit/pkistoreobjects.h"
#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

// Drives the toolkit's token calls against software tokens. SetUpTestSuite prepares the folder,
// three tokens, one key and its certificate once, and leaves any failure in gSetupError for each
// test's SetUp to report. Each test then gets a fresh store with the SoftHSM module added, and
// most find a token by label with List and act on it through raw handles or wrappers. Tokens and
// login state are shared within the process, so a test must log out and put back a changed PIN
// before it ends. Data for openssl passes through files in gFolder.
const char* const kPin = "1234";

std::string gFolder;     // the token folder's parent, removed when the suite ends
std::string gCertDER;    // the signing certificate on "Ward A"
// Empty means the suite is ready. A failure is kept as text so that each test can stop with its
// cause.
std::string gSetupError;

// Runs softhsm2-util and hands back what it printed, on failure too; true only when it ended in
// time with exit code 0.
bool RunTool(const std::vector<std::string>& args, std::string& output) {
  const std::string log = gFolder + "/tool.log";
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TProcessOptions options;
  options.outputFd = fd;
  TChildProcess child("softhsm2-util", args, options);
  const bool ended = child.Wait(30000) == wrSignaled;
  ::close(fd);
  output = LoadFileToString(log);
  return ended && child.ExitCode() == 0;
}

// Writes the certificate to the token labelled label with the CKA_ID of its key.
std::string StoreCertificate(const std::string& label, X509* cert, const std::string& id) {
  // The library is not closed again, so it stays loaded and initialised for the toolkit, which
  // uses it in this same process.
  void* lib = ::dlopen(SOFTHSM2_MODULE, RTLD_NOW);
  if (!lib) return std::string("softhsm2 does not load: ") + ::dlerror();
  auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(lib, "C_GetFunctionList"));
  CK_FUNCTION_LIST_PTR f = nullptr;
  if (!getList || getList(&f) != CKR_OK) return "softhsm2 has no function list";
  CK_RV rv = f->C_Initialize(nullptr);
  // Initialisation is per process, so a module already set up by an earlier user is as good as one
  // set up here.
  if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) return "C_Initialize failed";
  CK_SLOT_ID slots[16];
  // On the way in count is the room in slots, on the way out the number filled; more than 16 slots
  // makes the call fail.
  CK_ULONG count = 16;
  if (f->C_GetSlotList(CK_TRUE, slots, &count) != CKR_OK) return "C_GetSlotList failed";
  for (CK_ULONG i = 0; i < count; ++i) {
    CK_TOKEN_INFO info;
    if (f->C_GetTokenInfo(slots[i], &info) != CKR_OK) continue;
    // A PKCS #11 label is 32 bytes filled up with blanks and has no terminating zero, so the
    // length is given. For "Ward A" the last non-blank is at 5 and everything from 6 on is erased;
    // a label of blanks only becomes empty, as npos + 1 is 0.
    std::string name(reinterpret_cast<char*>(info.label), sizeof info.label);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != label) continue;
    CK_SESSION_HANDLE s;
    if (f->C_OpenSession(slots[i], CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &s) != CKR_OK)
      return "C_OpenSession failed";
    // A failed login is not returned at once: rv skips the creation below, and the subject is
    // still freed and the sessions closed.
    rv = f->C_Login(s, CKU_USER, (CK_UTF8CHAR_PTR)kPin, std::strlen(kPin));
    const std::string der = tsltest::ToDER(cert);
    unsigned char* subject = nullptr;
    const int subjectLength = i2d_X509_NAME(X509_get_subject_name(cert), &subject);
    CK_OBJECT_CLASS cls = CKO_CERTIFICATE;
    CK_CERTIFICATE_TYPE type = CKC_X_509;
    CK_BBOOL yes = CK_TRUE;
    char certLabel[] = "signing";
    // The entries point at the locals above, which must live until C_CreateObject returns.
    // CKA_TOKEN makes the object stay after the session, and CKA_ID must equal that of the key, or
    // certificate and key cannot be matched by it.
    CK_ATTRIBUTE a[] = {{CKA_CLASS, &cls, sizeof cls},
                        {CKA_CERTIFICATE_TYPE, &type, sizeof type},
                        {CKA_TOKEN, &yes, sizeof yes},
                        {CKA_LABEL, certLabel, sizeof certLabel - 1},
                        {CKA_ID, const_cast<char*>(id.data()), id.size()},
                        {CKA_SUBJECT, subject, static_cast<CK_ULONG>(subjectLength)},
                        {CKA_VALUE, const_cast<char*>(der.data()), der.size()}};
    CK_OBJECT_HANDLE object;
    if (rv == CKR_OK) rv = f->C_CreateObject(s, a, sizeof a / sizeof a[0], &object);
    OPENSSL_free(subject);
    // Closing the last session logs the process out, as the tests expect.
    f->C_CloseAllSessions(slots[i]);
    return rv == CKR_OK ? "" : "C_CreateObject failed: " + std::to_string(rv);
  }
  return "no token labelled " + label;
}

// Makes a token in softhsm2's free slot through PKCS #11 in this process, as
// a card inserted while the program runs: label, user PIN kPin, the EC key
// of key with CKA_ID id (private and public objects) and cert.
std::string InsertToken(const std::string& label, EVP_PKEY* key, X509* cert, const std::string& id) {
  void* lib = ::dlopen(SOFTHSM2_MODULE, RTLD_NOW);
  if (!lib) return std::string("softhsm2 does not load: ") + ::dlerror();
  auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(lib, "C_GetFunctionList"));
  CK_FUNCTION_LIST_PTR f = nullptr;
  if (!getList || getList(&f) != CKR_OK) return "softhsm2 has no function list";
  CK_RV rv = f->C_Initialize(nullptr);
  if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) return "C_Initialize failed";
  // Lists the slots afresh on each call and gives the first whose token info passes wanted; a slot
  // that cannot be read is passed over.
  auto slotWith = [&](const std::function<bool(const CK_TOKEN_INFO&)>& wanted, CK_SLOT_ID& found) {
    CK_SLOT_ID slots[16];
    CK_ULONG count = 16;
    if (f->C_GetSlotList(CK_TRUE, slots, &count) != CKR_OK) return false;
    for (CK_ULONG i = 0; i < count; ++i) {
      CK_TOKEN_INFO info;
      if (f->C_GetTokenInfo(slots[i], &info) == CKR_OK && wanted(info)) {
        found = slots[i];
        return true;
      }
    }
    return false;
  };
  CK_SLOT_ID slot = 0;
  // softhsm2 keeps a slot with a token not yet initialised; that is the free one.
  if (!slotWith([](const CK_TOKEN_INFO& info) { return !(info.flags & CKF_TOKEN_INITIALIZED); }, slot))
    return "no free slot";
  CK_UTF8CHAR padded[32];
  std::memset(padded, ' ', sizeof padded);
  // label must fit in 32 bytes; "Late" becomes four letters and 28 blanks, without a terminating
  // zero.
  std::memcpy(padded, label.data(), label.size());
  const char soPin[] = "5678";
  if (f->C_InitToken(slot, (CK_UTF8CHAR_PTR)soPin, 4, padded) != CKR_OK) return "C_InitToken failed";
  // The initialised token may sit in a slot of another number now.
  if (!slotWith([&](const CK_TOKEN_INFO& info) { return std::memcmp(info.label, padded, sizeof padded) == 0; }, slot))
    return "the new token is not listed";
  CK_SESSION_HANDLE s;
  if (f->C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &s) != CKR_OK)
    return "C_OpenSession failed";
  // Only the security officer can set the first user PIN, and the two cannot be logged in at once,
  // hence the logout between. The user login is then needed to create a private object. Each step
  // runs only while rv is still CKR_OK.
  rv = f->C_Login(s, CKU_SO, (CK_UTF8CHAR_PTR)soPin, 4);
  if (rv == CKR_OK) rv = f->C_InitPIN(s, (CK_UTF8CHAR_PTR)kPin, std::strlen(kPin));
  if (rv == CKR_OK) rv = f->C_Logout(s);
  if (rv == CKR_OK) rv = f->C_Login(s, CKU_USER, (CK_UTF8CHAR_PTR)kPin, std::strlen(kPin));
  if (rv != CKR_OK) {
    f->C_CloseSession(s);
    return "the user PIN cannot be set: " + std::to_string(rv);
  }
  // P-256: the curve's OID, the private scalar and the public point as an OCTET STRING.
  const unsigned char curve[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
  BIGNUM* scalar = nullptr;
  EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &scalar);
  unsigned char value[32];
  // Pads with leading zeros to 32 bytes; a scalar with a zero top byte would otherwise come out
  // short.
  BN_bn2binpad(scalar, value, sizeof value);
  BN_clear_free(scalar);
  unsigned char point[65];
  size_t pointLength = 0;
  EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &pointLength);
  // A one-byte length is enough below 128. For a 65-byte point the result is tag, length 65 and
  // the point, 67 bytes.
  std::string ecPoint = std::string("\x04", 1) + static_cast<char>(pointLength) +
                        std::string(reinterpret_cast<char*>(point), pointLength);
  const std::string der = tsltest::ToDER(cert);
  unsigned char* subject = nullptr;
  const int subjectLength = i2d_X509_NAME(X509_get_subject_name(cert), &subject);
  CK_OBJECT_CLASS privateClass = CKO_PRIVATE_KEY, publicClass = CKO_PUBLIC_KEY, certClass = CKO_CERTIFICATE;
  CK_KEY_TYPE ec = CKK_EC;
  CK_CERTIFICATE_TYPE x509 = CKC_X_509;
  CK_BBOOL yes = CK_TRUE;
  // CKA_PRIVATE hides the object until the user is logged in, and CKA_SENSITIVE keeps its value
  // from being read out in the clear. The same id on private key, public key and certificate ties
  // the three together.
  CK_ATTRIBUTE privateKey[] = {{CKA_CLASS, &privateClass, sizeof privateClass}, {CKA_KEY_TYPE, &ec, sizeof ec},
                               {CKA_TOKEN, &yes, sizeof yes},      {CKA_PRIVATE, &yes, sizeof yes},
                               {CKA_SENSITIVE, &yes, sizeof yes},  {CKA_SIGN, &yes, sizeof yes},
                               {CKA_ID, const_cast<char*>(id.data()), id.size()},
                               {CKA_EC_PARAMS, const_cast<unsigned char*>(curve), sizeof curve},
                               {CKA_VALUE, value, sizeof value}};
  CK_ATTRIBUTE publicKey[] = {{CKA_CLASS, &publicClass, sizeof publicClass}, {CKA_KEY_TYPE, &ec, sizeof ec},
                              {CKA_TOKEN, &yes, sizeof yes},   {CKA_VERIFY, &yes, sizeof yes},
                              {CKA_ID, const_cast<char*>(id.data()), id.size()},
                              {CKA_EC_PARAMS, const_cast<unsigned char*>(curve), sizeof curve},
                              {CKA_EC_POINT, ecPoint.data(), ecPoint.size()}};
  CK_ATTRIBUTE certificate[] = {{CKA_CLASS, &certClass, sizeof certClass},
                                {CKA_CERTIFICATE_TYPE, &x509, sizeof x509},
                                {CKA_TOKEN, &yes, sizeof yes},
                                {CKA_ID, const_cast<char*>(id.data()), id.size()},
                                {CKA_SUBJECT, subject, static_cast<CK_ULONG>(subjectLength)},
                                {CKA_VALUE, const_cast<char*>(der.data()), der.size()}};
  CK_OBJECT_HANDLE object;
  // Creation stops at the first failure and rv keeps its code; the clean-up below runs either way.
  rv = f->C_CreateObject(s, privateKey, sizeof privateKey / sizeof privateKey[0], &object);
  if (rv == CKR_OK) rv = f->C_CreateObject(s, publicKey, sizeof publicKey / sizeof publicKey[0], &object);
  if (rv == CKR_OK) rv = f->C_CreateObject(s, certificate, sizeof certificate / sizeof certificate[0], &object);
  OPENSSL_cleanse(value, sizeof value);
  OPENSSL_free(subject);
  // This is the function's only session on the new token, so closing it also ends the login and
  // the test starts logged out.
  f->C_CloseSession(s);
  return rv == CKR_OK ? "" : "C_CreateObject failed: " + std::to_string(rv);
}

// The suite's tokens are shared by its tests: a test that adds a token
// deletes it again, so the others list the same tokens in any order.
class Tokens : public Toolkit {
 protected:

  // The order matters: folder and configuration first, then the environment variable, which both
  // the tool and the module loaded in this process read, then the tokens, and only at the end
  // StoreCertificate, the first call to initialise the module here. A failed step returns early
  // with its cause.
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_hsm_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      gSetupError = "no temporary folder";
      return;
    }
    // Set only once the folder exists, so that the tear-down removes nothing else.
    gFolder = pattern;
    std::filesystem::create_directory(gFolder + "/tokens");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool reads it.
    std::ofstream(gFolder + "/softhsm2.conf") << "directories.tokendir = " << gFolder << "/tokens\n"
                                              << "objectstore.backend = file\nlog.level = ERROR\n";
    ::setenv("SOFTHSM2_CONF", (gFolder + "/softhsm2.conf").c_str(), 1);
    std::string output;
    for (const char* label : {"Ward A", "Spare", "Doomed"})
      if (!RunTool({"--init-token", "--free", "--label", label, "--so-pin", "5678", "--pin", kPin}, output)) {
        gSetupError = "softhsm2-util --init-token: " + output;
        return;
      }
    KeyPtr key = Key(7);
    const std::string keyFile = gFolder + "/signing.pem";
    std::ofstream(keyFile) << tsltest::KeyPEM(key.get());
    // The tool takes the id as hex text: 0a here is the byte \x0a given to StoreCertificate below.
    if (!RunTool({"--import", keyFile, "--token", "Ward A", "--label", "signing", "--id", "0a", "--pin", kPin},
                 output)) {
      gSetupError = "softhsm2-util --import: " + output;
      return;
    }
    // No issuer is given, so the certificate is signed by its own key, and ward.pem can serve
    // openssl as the CA file.
    X509Ptr cert = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Night Nurse:907"}}}, key.get());
    gCertDER = tsltest::ToDER(cert.get());
    std::ofstream(gFolder + "/ward.pem") << tsltest::ToPEM(cert.get());
    gSetupError = StoreCertificate("Ward A", cert.get(), "\x0a");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ignored);
  }

  void SetUp() override {
    // An assertion that fails here returns before the toolkit is set up, and the test body is not
    // run.
    ASSERT_EQ(gSetupError, "");
    Toolkit::SetUp();
    store_ = CreateStore("tokens.psi");
    Drop(api_.PsiAddModule(store_, "SoftHSM", SOFTHSM2_MODULE));
  }

  // The listed tokens by label, each held.
  std::map<std::string, TPKIHandle> List() {
    // The answer, the list in it and the iterator are let go at the end; each token is held on its
    // own, so it can outlive them. Of two tokens with one label, the later replaces the earlier.
    const TPKIHandle listing = api_.PsiListTokens(store_);
    const TPKIHandle list = api_.PsiGetTokens(listing);
    const TPKIHandle it = api_.PsiGetIterator(list);
    std::map<std::string, TPKIHandle> out;
    while (api_.PsiHasNext(it)) {
      const TPKIHandle token = Hold(api_.PsiNext(it));
      out[api_.ReadName(token)] = token;
    }
    for (TPKIHandle h : {it, list, listing}) Drop(h);
    return out;
  }
  // The code a login raises; 0 when it succeeds.
  int32_t Login(TPKIHandle token, const std::string& pin) {
    return Raised([&] { Drop(api_.PsiConnect(token, pin)); }).second;
  }

  TPKIHandle store_ = 0;
};

TEST_F(Tokens, ListsThePresentTokensWithTheirTokenInfo) {
  auto modules = [&] {
    const TPKIHandle search = api_.PsiFindModules(store_, 0);
    const TPKIHandle list = api_.PsiGetModules(search);
    const TPKIHandle it = api_.PsiGetIterator(list);
    const TPKIHandle module = api_.PsiNext(it);
    auto attributes = Attributes(module);
    for (TPKIHandle h : {module, it, list, search}) Drop(h);
    return attributes;
  };
  const auto tokens = List();
  // The free slot of softhsm2 also has a token, but it is not initialised and not listed.
  ASSERT_EQ(tokens.size(), 3u);
  ASSERT_EQ(tokens.count("Ward A"), 1u);
  auto a = Attributes(tokens.at("Ward A"));
  EXPECT_EQ(a["Label"], "Ward A");
  EXPECT_FALSE(a["Serial Number"].empty());
  // A token's value is its serial number; later tests use it to search by Location.
  EXPECT_EQ(api_.ReadValue(tokens.at("Ward A")), a["Serial Number"]);
  EXPECT_NE(a["Serial Number"], Attributes(tokens.at("Spare"))["Serial Number"]);
  EXPECT_FALSE(a["Slot ID"].empty());
  EXPECT_EQ(a["Slot ID"].find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(a["Is Logged In"], "False");
  EXPECT_EQ(a["Is User PIN Set"], "True");
  EXPECT_EQ(a["Minimum Pin Length"], "4");
  EXPECT_EQ(a["Hardware Version"].find('.') != std::string::npos, true);
  EXPECT_EQ(a["Firmware Version"].find('.') != std::string::npos, true);
  EXPECT_EQ(modules()["Is Loaded"], "Yes");
}

TEST_F(Tokens, AModuleThatIsNotAPKCS11LibraryFailsTheListing) {
  // Each case's store is named for the case: a name drawn from the library
  // path could collide with the other case's in some clone folder.
  const std::pair<std::string, std::string> cases[] = {{"missing-module.psi", Path("missing.so")},
                                                        {"not-pkcs11-module.psi", PSICORE_MODULE}};
  for (const auto& [storeName, library] : cases) {
    const TPKIHandle store = CreateStore(storeName);
    // Adding takes the path as it is; the failure comes only when the listing tries to use the
    // library.
    Drop(api_.PsiAddModule(store, "Bad", library));
    try {
      Drop(api_.PsiListTokens(store));
      ADD_FAILURE() << library << " was listed";
    } catch (const EPKIException& e) {
      EXPECT_EQ(e.ErrorCode(), 2);
      EXPECT_NE(std::string(e.what()).find(library), std::string::npos) << e.what();
    }
  }
}

TEST_F(Tokens, LoginTakesOnlyTheRightPin) {
  const TPKIHandle token = List().at("Ward A");
  // Order counts: the refusals come while logged out, and the second right PIN meets a token
  // already logged in.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"9999", 5},  // wrong
      {"", 4},      // empty
      {kPin, 0},
      {kPin, 0},  // again while logged in
  };
  for (const auto& [pin, code] : cases) EXPECT_EQ(Login(token, pin), code) << "PIN \"" << pin << "\"";
  EXPECT_TRUE(api_.PsiIsConnected(token));
  // Another listing sees the same login: it is the process's, per token.
  EXPECT_EQ(Attributes(List().at("Ward A"))["Is Logged In"], "True");
  Drop(api_.PsiDisconnect(token));
  EXPECT_FALSE(api_.PsiIsConnected(token));
  Drop(api_.PsiDisconnect(token));  // logging out twice is harmless
}

TEST_F(Tokens, PinChangeNeedsTheCurrentPin) {
  // Spare and not Ward A, so a PIN left changed by a failure here does not break the tests that
  // sign.
  const TPKIHandle token = List().at("Spare");
  auto change = [&](const std::string& current, const std::string& replacement) {
    return Raised([&] { Drop(api_.PsiChangePassword(token, current, replacement)); }).second;
  };
  // Neither refusal changes the PIN, as the third call still succeeds with the old one.
  EXPECT_EQ(change("0000", "4321"), 5);
  EXPECT_EQ(change(kPin, ""), 4);
  EXPECT_EQ(change(kPin, "4321"), 0);
  EXPECT_EQ(Login(token, kPin), 5);
  EXPECT_EQ(Login(token, "4321"), 0);
  // Changed again while logged in, back to the first PIN.
  EXPECT_EQ(change("4321", kPin), 0);
  Drop(api_.PsiDisconnect(token));
  EXPECT_EQ(Login(token, kPin), 0);
  Drop(api_.PsiDisconnect(token));
}

TEST_F(Tokens, ARegisteredTokenLendsItsCertificatesToTheStore) {
  const TPKIHandle token = List().at("Ward A");
  const std::string serial = api_.ReadValue(token);
  EXPECT_EQ(Raised([&] { Drop(api_.PsiRegister(store_, token)); }).second, 27) << "registered without a login";
  ASSERT_EQ(Login(token, kPin), 0);
  Drop(api_.PsiRegister(store_, token));
  Drop(api_.PsiRegister(store_, token));  // registering again lends each certificate once

  const auto found = Find(store_, {{"Location", serial}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(api_.ReadName(found[0]), "Night Nurse:907");
  EXPECT_EQ(api_.ReadValue(found[0]), gCertDER);
  EXPECT_TRUE(api_.PsiIsPrivateKeyAvailable(store_, found[0]));
  EXPECT_EQ(Find(store_, {}).size(), 1u);
  // Lent, not imported: the store file does not hold it.
  EXPECT_TRUE(Find(OpenStore("tokens.psi"), {}).empty());

  Drop(api_.PsiUnregister(store_, token));
  EXPECT_TRUE(Find(store_, {}).empty());
  // found[0] still names the certificate, but without the registration there is no way to its key.
  EXPECT_FALSE(api_.PsiIsPrivateKeyAvailable(store_, found[0]));
  Drop(api_.PsiDisconnect(token));
}

TEST_F(Tokens, TheTokenWrappersLogInAndRegisterThroughTheToolkit) {
  Ref<IPKITokens> tokens(new TPKITokens(store_, api_, nullptr));
  ASSERT_EQ(tokens->Count(), 3);
  Ref<IPKIToken> ward;
  for (int32_t i = 0; i < tokens->Count(); ++i)
    if (tokens->GetToken(i)->GetLabel() == "Ward A") ward = tokens->GetToken(i);
  ASSERT_TRUE(ward);
  EXPECT_EQ(ward->GetAttributes().Values("Connected"), "False");
  EXPECT_THROW(ward->Login("9999"), EPKIBadPassword);
  ward->Login(kPin);
  EXPECT_TRUE(ward->IsConnected());
  ward->Register();
  EXPECT_EQ(Find(store_, {{"Location", ward->GetSerialNumber()}}).size(), 1u);
  ward->Unregister();
  ward->Logout();
  EXPECT_FALSE(ward->IsConnected());
}

// The key stays on the token: the signature is made there and openssl
// verifies it against the token's certificate; logged out, the key signs nothing.
TEST_F(Tokens, ATokenKeySignsOnTheTokenAndOpensslVerifiesIt) {
  const std::string data = "MSH|^~\\&|WARD|A\r\nPID|1||907\r\n";
  const TPKIHandle token = List().at("Ward A");
  ASSERT_EQ(Login(token, kPin), 0);
  Drop(api_.PsiRegister(store_, token));
  const auto found = Find(store_, {{"Location", api_.ReadValue(token)}});
  ASSERT_EQ(found.size(), 1u);
  std::ofstream(gFolder + "/data.bin", std::ios::binary) << data;
  // Writes the signature out, has openssl check it and compares the content openssl gives back
  // with data. Only a detached signature needs the content handed in; an opaque one carries it.
  auto verifies = [&](const std::string& signature, bool detached) {
    std::ofstream(gFolder + "/signed.der", std::ios::binary) << signature;
    // -binary keeps openssl from translating line ends, which would change the signed bytes.
    std::vector<std::string> args = {"cms", "-verify", "-binary", "-inform", "DER", "-in", gFolder + "/signed.der",
                                     "-CAfile", gFolder + "/ward.pem", "-out", gFolder + "/out.bin"};
    if (detached) args.insert(args.end(), {"-content", gFolder + "/data.bin"});
    const int fd = ::open((gFolder + "/openssl.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TProcessOptions options;
    options.outputFd = fd;
    TChildProcess child("openssl", args, options);
    const bool ended = child.Wait(30000) == wrSignaled;
    ::close(fd);
    EXPECT_TRUE(ended && child.ExitCode() == 0) << LoadFileToString(gFolder + "/openssl.log");
    return LoadFileToString(gFolder + "/out.bin") == data;
  };
  EXPECT_TRUE(verifies(api_.PsiSignOpaque(store_, found[0], data), false));
  EXPECT_TRUE(verifies(api_.PsiSignClear(store_, found[0], data), true));

  Drop(api_.PsiDisconnect(token));
  // Token not logged in: the key manager logs it in and tries again.
  EXPECT_EQ(Raised([&] { api_.PsiSignOpaque(store_, found[0], data); }).second, 18);
  // 18 above says the key is known but its token is logged out; once unregistered, the store knows
  // no key for the certificate and answers 16.
  Drop(api_.PsiUnregister(store_, token));
  EXPECT_EQ(Raised([&] { api_.PsiSignOpaque(store_, found[0], data); }).second, 16);
}

// An S/MIME message signed with a token's key: the signature is made on the
// token and openssl verifies it; logged out, the message is not finished.
TEST_F(Tokens, AnSmimeMessageIsSignedOnTheToken) {
  const std::string data = "MSH|^~\\&|WARD|A\r\nPID|1||907\r\n";
  const TPKIHandle token = List().at("Ward A");
  ASSERT_EQ(Login(token, kPin), 0);
  Drop(api_.PsiRegister(store_, token));
  const auto found = Find(store_, {{"Location", api_.ReadValue(token)}});
  ASSERT_EQ(found.size(), 1u);
  // Builds and signs one message, and is called three times below: logged in, logged out and
  // unregistered.
  auto build = [&] {
    const TPKIHandle headers = api_.PsiNewList();
    const TPKIHandle to = api_.PsiNewAttribute("To", "lab@example.org");
    api_.PsiAdd(headers, to);
    const TPKIHandle part = api_.PsiNewList();
    // Each handle is noted as soon as it is got, so both ways out release whatever exists so far,
    // last one first.
    std::vector<TPKIHandle> made = {to, headers, part};
    std::string text;
    try {
      made.push_back(api_.PsiMimeStart(store_, headers));
      const TPKIHandle mime = api_.PsiGetMimeMessage(made.back());
      made.push_back(mime);
      made.push_back(api_.PsiMimeSignOpaque(mime, found[0]));
      made.push_back(api_.PsiMimeAttach(mime, part, data));
      made.push_back(api_.PsiMimeFinish(store_, mime));
      text = api_.ReadValue(made.back());
    } catch (...) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) Drop(*it);
      throw;
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) Drop(*it);
    return text;
  };
  const std::string text = build();
  std::ofstream(gFolder + "/signed.txt", std::ios::binary) << text;
  std::string log;
  ASSERT_TRUE(OpenSSL({"smime", "-verify", "-in", gFolder + "/signed.txt", "-CAfile", gFolder + "/ward.pem", "-out",
                       gFolder + "/content.txt"},
                      &log))
      << log;
  // openssl gives back the signed MIME part, with headers and encoded body, so the raw data cannot
  // be compared directly.
  EXPECT_NE(LoadFileToString(gFolder + "/content.txt").find("Content-Transfer-Encoding: base64"), std::string::npos);

  Drop(api_.PsiDisconnect(token));
  EXPECT_EQ(Raised(build).second, 18);
  Drop(api_.PsiUnregister(store_, token));
  EXPECT_EQ(Raised(build).second, 16);
}

// A card put in after the first login on its module: listed, logged in to
// and signing at once, without a restart.
TEST_F(Tokens, ATokenInsertedAfterTheFirstLoginSignsWithoutARestart) {
  const TPKIHandle ward = List().at("Ward A");
  ASSERT_EQ(Login(ward, kPin), 0);  // the module's signing side is in use now
  KeyPtr key = Key(8);
  X509Ptr cert = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Late Nurse:908"}}}, key.get());
  // Key, certificate and id differ from those of Ward A, so a signature made with the wrong
  // token's key would not verify against late.pem.
  ASSERT_EQ(InsertToken("Late", key.get(), cert.get(), "\x0b"), "");
  // A shared_ptr runs its deleter even for a null pointer, so this deletes the token at the end of
  // the scope, also when an ASSERT returns early.
  const std::shared_ptr<void> removeLate(nullptr, [](void*) {
    std::string output;
    EXPECT_TRUE(RunTool({"--delete-token", "--token", "Late"}, output)) << output;
  });
  std::ofstream(gFolder + "/late.pem") << tsltest::ToPEM(cert.get());

  // Listed anew, for the first listing was taken before the token existed.
  const TPKIHandle late = List().at("Late");
  ASSERT_EQ(Login(late, kPin), 0);
  Drop(api_.PsiRegister(store_, late));
  const auto found = Find(store_, {{"Location", api_.ReadValue(late)}});
  ASSERT_EQ(found.size(), 1u);
  const std::string data = "MSH|^~\\&|WARD|LATE\r\n";
  std::ofstream(gFolder + "/signed.der", std::ios::binary) << api_.PsiSignOpaque(store_, found[0], data);
  std::string log;
  ASSERT_TRUE(OpenSSL({"cms", "-verify", "-binary", "-inform", "DER", "-in", gFolder + "/signed.der", "-CAfile",
                       gFolder + "/late.pem", "-out", gFolder + "/out.bin"},
                      &log))
      << log;
  EXPECT_EQ(LoadFileToString(gFolder + "/out.bin"), data);
  // The token logged in first still signs.
  Drop(api_.PsiRegister(store_, ward));
  const auto wardCerts = Find(store_, {{"Location", api_.ReadValue(ward)}});
  ASSERT_EQ(wardCerts.size(), 1u);
  EXPECT_FALSE(api_.PsiSignOpaque(store_, wardCerts[0], data).empty());
  // Both are logged out before removeLate deletes the token, as that runs only when the test
  // returns.
  for (TPKIHandle t : {late, ward}) {
    Drop(api_.PsiUnregister(store_, t));
    Drop(api_.PsiDisconnect(t));
  }
}

TEST_F(Tokens, ATokenDeletedWhileListedAnswersTokenRemoved) {
  // A token deleted under the loaded module leaves the module's slots changed
  // for the rest of the process: the deletion runs in a process of its own
  // (this program started again for this test), with tokens of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs the suite's and the test's set-up again, so it has its own folder and tokens.
  // Its failed expectations reach the parent only through the exit code: 0 when there were none.
  EXPECT_EXIT(
      {
        [&] {
          // Inside a lambda because ASSERT_TRUE returns from the function it is in; returning out
          // of the death test's statement would count as a failure of its own and hide the cause.
          const TPKIHandle token = List().at("Doomed");
          const std::string serial = api_.ReadValue(token);
          std::string output;
          ASSERT_TRUE(RunTool({"--delete-token", "--serial", serial}, output)) << output;
          // Each call goes through the handle listed before the deletion. The logout is here too,
          // though a second logout is otherwise harmless.
          for (auto call : std::vector<std::function<void()>>{
                   [&] { Drop(api_.PsiConnect(token, kPin)); },
                   [&] { Drop(api_.PsiChangePassword(token, kPin, "4321")); },
                   [&] { Drop(api_.PsiDisconnect(token)); },
                   [&] { Drop(api_.PsiRegister(store_, token)); },
               })
            EXPECT_EQ(Raised(call).second, 105);
          // A question, not an action: it answers false and does not raise 105.
          EXPECT_FALSE(api_.PsiIsConnected(token));
          EXPECT_EQ(List().count("Doomed"), 0u);
        }();
        // The child ends here, so it tears down as the runner would have.
        TearDown();
        TearDownTestSuite();
        std::exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pkitest
