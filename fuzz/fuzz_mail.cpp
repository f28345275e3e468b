// The e-mail thread's readers of outside bytes: a queued mail file's
// envelope (the file may come from anywhere on the data directory) and an
// SMTP server's replies, the client talking to an in-memory transport whose
// replies are the fuzz bytes. The first byte picks the reader and how many
// bytes each read hands out.
#include <cstdint>
#include <string>

#include "framework/core/checksums.h"
#include "framework/net/tests/memory_transport.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "transport/mailtext.h"
#include "transport/smtpclient.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (options & 1) {
    try {
      const TMailEnvelope envelope = ReadMailEnvelope(input);
      FUZZ_CHECK(CheckEmailAddress(envelope.From), envelope.From);
      FUZZ_CHECK(!envelope.Recipients.empty(), input);
      for (const std::string& r : envelope.Recipients) FUZZ_CHECK(CheckEmailAddress(r), r);
    } catch (const EMailFormatError&) {
      // Refused: the file is set aside.
    }
    // The data never holds the end-of-data line, so nothing can end the message early.
    const std::string wire = SmtpDataText(input);
    FUZZ_CHECK(wire.find("\r\n.\r\n") == std::string::npos && wire.rfind(".\r\n", 0) != 0, input);
    return 0;
  }
  tsltest::TReplyScript script;
  script.Reply = input;
  script.Piece = 1 + (options >> 1);
  TSmtpClient client(TSmtpHost{"mail.example.org", 25}, 1000, {});
  client.TransportFactory = [&script] { return std::make_unique<tsltest::TMemoryTransport>(script); };
  const TSmtpResult result = client.Send(TMailEnvelope{"a@b.example.org", {"c@d.example.org", "e@f.example.org"}},
                                         "Subject: s\r\n\r\n.body\r\n");
  if (result.Outcome == TSmtpOutcome::Sent) FUZZ_CHECK(script.Sent.find("\r\n..body\r\n.\r\n") != std::string::npos, input);
  return 0;
}
