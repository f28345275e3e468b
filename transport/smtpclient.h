#pragma once
// Hands one message to an SMTP server: greeting, EHLO (HELO when the server
// refuses it), MAIL FROM, one RCPT TO per recipient (one refused for good,
// or told to try later, is passed over while another is taken), DATA with
// the text dot-stuffed, QUIT. Replies are read as SmtpReplyAnswer
// (transport/serverlinks.h) reads them. Every reply is awaited at most the time-out; a stop
// request is seen within a tenth of a second while waiting.
//
//   TSmtpClient client(ParseSmtpHost("mail.site.org:2525"), 30000, [&] { return thread.Terminated(); });
//   TSmtpResult r = client.Send(ReadMailEnvelope(text), text);
//   if (r.Outcome == TSmtpOutcome::Failed) log(r.Text);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysutils.h"
#include "transport/mailtext.h"

class TtslTransport;

// A mail host setting that names no host or a port outside 1-65535.
class ESmtpHostError : public Exception {
 public:
  using Exception::Exception;
};

struct TSmtpHost {
  std::string Host;
  int32_t Port = 25;
};

// "host", "host:port", "[IPv6]" or "[IPv6]:port", blanks trimmed; port 25
// when none is given.
TSmtpHost ParseSmtpHost(const std::string& text);

enum class TSmtpOutcome {
  Sent,    // the server took the message, for one recipient at least
  Retry,   // no connection, a time-out, a 4xx reply, a reply that is no SMTP, or
           // no recipient taken and one told to try later: try again later
  Failed,  // a 5xx reply, or every recipient refused: the server will not take it
};

struct TSmtpResult {
  TSmtpOutcome Outcome = TSmtpOutcome::Retry;
  std::string Text;  // the last reply, or what went wrong
  // The recipients the server refused (5xx), and those it told to try
  // later (4xx), while it took others (Sent) or none (Retry).
  std::vector<std::string> Refused;
  std::vector<std::string> Deferred;
};

class TSmtpClient {
 public:
  // timeoutMs bounds the connect and each reply; stopped is asked while waiting.
  TSmtpClient(TSmtpHost host, int32_t timeoutMs, std::function<bool()> stopped);

  // Never raises for what the server or the network does.
  TSmtpResult Send(const TMailEnvelope& envelope, std::string_view text);

  // Makes the transport of each conversation in place of a TCP socket.
  std::function<std::unique_ptr<TtslTransport>()> TransportFactory;

 private:
  TSmtpHost host_;
  int32_t timeoutMs_;
  std::function<bool()> stopped_;
};
