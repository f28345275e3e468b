// The order in which BuildMimeMessage calls the toolkit, over the fake
// module that journals its S/MIME entry points.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "security/pki/toolkit/pkiinterface.h"

namespace {

// Checks the sequence of toolkit calls behind BuildMimeMessage by reading the fake module's
// journal after each build. TakeCalls finds the module the interface has already loaded, and the
// test compares the text with the sequence expected for each mix of signer and recipient.
std::string TakeCalls() {
  // RTLD_NOLOAD yields a handle just when the module is already loaded; otherwise the result is an
  // empty text. A handle obtained still counts as a reference, hence the dlclose.
  void* module = ::dlopen(FAKEPSI_MODULE, RTLD_NOW | RTLD_NOLOAD);
  auto calls = reinterpret_cast<int32_t (*)(char*, int32_t)>(module ? ::dlsym(module, "FakePsiCalls") : nullptr);
  std::string text(4096, '\0');
  text.resize(calls ? static_cast<size_t>(calls(text.data(), static_cast<int32_t>(text.size()))) : 0);
  if (module) ::dlclose(module);
  return text;
}

TEST(MimeOrder, StartEnvelopeSignAttachEachPartThenFinish) {
  ResetPKIHandleCount();
  {
    Ref<TPKIInterface> pki(new TPKIInterface(FAKEPSI_MODULE));
    // Discards what construction journaled, so the first case sees its own calls alone.
    TakeCalls();
    Ref<IPKICertificate> certificate(new TPKICertificate(pki->Binding().PsiNewList(), true, pki->Binding(), 0));
    struct Case {
      bool signer, recipient;
      std::string calls;
    };
    const std::vector<Case> cases = {
        {true, true,
         "PsiMimeStart,PsiGetMimeMessage,PsiMimeEnvelope,PsiMimeSignOpaque,PsiMimeAttach,PsiMimeAttach,PsiMimeFinish"},
        // The recipient list is made on first request, so the envelope call always comes.
        {false, false, "PsiMimeStart,PsiGetMimeMessage,PsiMimeEnvelope,PsiMimeAttach,PsiMimeAttach,PsiMimeFinish"},
    };
    for (const Case& c : cases) {
      Ref<IPKIMimeMessage> message = pki->NewMimeMessage();
      message->SetTo("ward@example.org");
      if (c.recipient) message->AddCertificate(certificate);
      if (c.signer) message->SetSigningCertificate(certificate);
      // Two parts, so two PsiMimeAttach entries are expected.
      message->AddPart("one", "a.txt", "");
      message->AddPart("two", "", "0");
      std::string text;
      pki->BuildMimeMessage(message, text);
      EXPECT_EQ(TakeCalls(), c.calls);
      EXPECT_EQ(text, "PsiMimeFinish") << "the finish result's value";
    }
  }
  // Checked after the block, once the interface and certificate references are gone.
  EXPECT_EQ(PKIHandleCount(), 0);
}

}  // namespace
