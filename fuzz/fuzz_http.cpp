// The HTTP client end to end over an in-memory transport whose replies are
// the fuzz bytes: status line, headers, counted, chunked and close-delimited
// bodies, keep-alive and redirects (each new connection reads on where the
// last one stopped). The first byte picks the method, the client's options
// and how many bytes each read hands out.
#include <cstdint>
#include <string>

#include "framework/net/tests/memory_transport.h"
#include "framework/net/tsl_http.h"
#include "fuzz/check.h"
#include "platform/register.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  tsltest::TReplyScript script;
  script.Reply.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  script.Piece = (options & 0x20) ? 1 + (options >> 6) * 7 : TtslTextConnection::kBufferSize;

  TtslHTTPClient http;
  http.TransportFactory = tsltest::MemoryTransports(script);
  http.OnDiagnostic = [](const std::string&) {};
  http.KeepAlive = options & 1;
  http.FollowRedirects = !(options & 2);
  http.UseCookies = !(options & 4);
  http.RequestInfo().SetBasicAuthentication(true);
  http.RequestInfo().SetUsername("user");
  http.RequestInfo().SetPassword("secret");
  const char* method = (options & 8) ? "HEAD" : (options & 16) ? "POST" : "GET";
  TStringStream body("payload"), reply;
  try {
    // Twice, so a kept connection carries a second request.
    for (int i = 0; i < 2; ++i) {
      int32_t code = http.PerformRequest(method, "http://fuzz.example:8080/doc", body, reply);
      FUZZ_CHECK((code >= 100 && code <= 599) || code == 999, std::to_string(code));
    }
  } catch (const Exception&) {
  }
  FUZZ_CHECK(script.Position <= script.Reply.size(), "read past the script");
  return 0;
}
