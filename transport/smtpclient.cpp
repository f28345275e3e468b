#include "transport/smtpclient.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/net/tsl_socket.h"
#include "transport/serverlinks.h"

namespace {

constexpr size_t kMaxReplyLine = 1024;
constexpr int kMaxReplyLines = 100;
constexpr int32_t kStopPollMs = 100;
constexpr size_t kWriteChunk = 65536;

// Ends the conversation early; Outcome says how the file is treated.
struct TSmtpStop {
  TSmtpOutcome Outcome;
  std::string Text;
  bool Answered = false;  // the server replied (and may be told goodbye)
  std::vector<std::string> Refused{}, Deferred{};
};

// The name this host greets with: its host name when that is a plain
// domain, else "localhost".
std::string GreetingName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  std::string text(name);
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
  return plain ? text : "localhost";
}

// Closes without raising: a peer that reset the connection is gone anyway.
void Drop(TtslTCPClientSession& session) {
  try {
    session.DisconnectNow();
  } catch (const std::exception&) {
    // Nothing left to close.
  }
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

class TConversation {
 public:
  TConversation(TtslTextConnection& connection, int32_t timeoutMs, const std::function<bool()>& stopped)
      : connection_(connection), timeoutMs_(timeoutMs), stopped_(stopped) {}

  // The reply's code; the whole last line in LastReply.
  int ReadReply() {
    int code = 0;
    for (int n = 0; n < kMaxReplyLines; ++n) {
      const std::string line = ReadLine();
      TSmtpReplyLine reply;
      if (!ParseSmtpReplyLine(line, reply) || (n > 0 && reply.Code != code)) {
        throw TSmtpStop{TSmtpOutcome::Retry, "Not an SMTP reply: " + Printable(line)};
      }
      code = reply.Code;
      LastReply = line;
      if (!reply.More) return code;
    }
    throw TSmtpStop{TSmtpOutcome::Retry, "SMTP reply too long"};
  }

  // Sends the command and awaits a reply of the wanted class (2 or 3).
  void Command(const std::string& command, int wanted) {
    Write(command + "\r\n");
    Expect(wanted, command);
  }

  void Expect(int wanted, const std::string& after) {
    const int code = ReadReply();
    if (code / 100 == wanted) return;
    const bool refused = SmtpReplyAnswer(code) == TServerAnswer::Refused;
    throw TSmtpStop{refused ? TSmtpOutcome::Failed : TSmtpOutcome::Retry, Refusal(after), true};
  }

  // The last reply and the command it answered, for the log.
  std::string Refusal(const std::string& after) const {
    return Printable(LastReply) + " (after " + Printable(after.substr(0, after.find(':'))) + ")";
  }

  void Write(std::string_view text) {
    for (size_t at = 0; at < text.size(); at += kWriteChunk) {
      const size_t n = std::min(kWriteChunk, text.size() - at);
      connection_.WriteBuffer(text.data() + at, static_cast<int32_t>(n));
    }
    connection_.flush();
  }

  std::string LastReply;

 private:
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    std::string line;
    for (;;) {
      if (stopped_ && stopped_()) throw TSmtpStop{TSmtpOutcome::Retry, "Stopped"};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) throw TSmtpStop{TSmtpOutcome::Retry, "Timed out waiting for the SMTP server"};
      char c;
      if (!connection_.ReadCharTimeout(c, static_cast<int32_t>(std::min<long long>(left, kStopPollMs)))) continue;
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      if (line.size() >= kMaxReplyLine) throw TSmtpStop{TSmtpOutcome::Retry, "SMTP reply line too long"};
      line += c;
    }
  }

  TtslTextConnection& connection_;
  int32_t timeoutMs_;
  const std::function<bool()>& stopped_;
};

}  // namespace

TSmtpHost ParseSmtpHost(const std::string& text) {
  const std::string spec = Trim(text);
  TSmtpHost host;
  std::string port;
  if (!spec.empty() && spec.front() == '[') {
    const size_t close = spec.find(']');
    if (close == std::string::npos) throw ESmtpHostError("Invalid mail host: " + spec);
    host.Host = spec.substr(1, close - 1);
    const std::string rest = spec.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') throw ESmtpHostError("Invalid mail host: " + spec);
      port = rest.substr(1);
      if (port.empty()) throw ESmtpHostError("Invalid mail host: " + spec);
    }
  } else {
    const size_t colon = spec.find(':');
    if (colon != std::string::npos && spec.find(':', colon + 1) != std::string::npos) {
      host.Host = spec;  // a bare IPv6 literal
    } else if (colon != std::string::npos) {
      host.Host = spec.substr(0, colon);
      port = spec.substr(colon + 1);
      if (port.empty()) throw ESmtpHostError("Invalid mail host: " + spec);
    } else {
      host.Host = spec;
    }
  }
  if (host.Host.empty()) throw ESmtpHostError("No mail host set");
  if (!port.empty()) {
    int32_t value = 0;
    const bool digits =
        std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits || !TryStrToInt(port, value) || value < 1 || value > 65535) {
      throw ESmtpHostError("Invalid mail host port: " + spec);
    }
    host.Port = value;
  }
  return host;
}

TSmtpClient::TSmtpClient(TSmtpHost host, int32_t timeoutMs, std::function<bool()> stopped)
    : host_(std::move(host)), timeoutMs_(timeoutMs), stopped_(std::move(stopped)) {}

TSmtpResult TSmtpClient::Send(const TMailEnvelope& envelope, std::string_view text) {
  TtslTCPClientSession session;
  session.SetHost(host_.Host);
  session.SetPort(host_.Port);
  session.SetTimeout(timeoutMs_);
  if (TransportFactory) session.SetTransport(TransportFactory());
  try {
    session.Connect();
  } catch (const std::exception& e) {
    return {TSmtpOutcome::Retry, ExceptionMessage(e), {}, {}};
  }
  TConversation talk(session.Connection(), timeoutMs_, stopped_);
  try {
    talk.Expect(2, "greeting");
    try {
      talk.Command("EHLO " + GreetingName(), 2);
    } catch (const TSmtpStop& refused) {
      if (refused.Outcome != TSmtpOutcome::Failed) throw;
      talk.Command("HELO " + GreetingName(), 2);
    }
    talk.Command("MAIL FROM:<" + envelope.From + ">", 2);
    // A recipient the server refuses for good, or tells to try later, is
    // passed over; the mail goes to the others. With nobody taken it fails
    // when every recipient was refused, else it waits for those deferred.
    std::vector<std::string> refused, deferred;
    std::string refusal, deferral;
    for (const std::string& recipient : envelope.Recipients) {
      const std::string command = "RCPT TO:<" + recipient + ">";
      talk.Write(command + "\r\n");
      const int code = talk.ReadReply();
      if (code / 100 == 2) continue;
      if (SmtpReplyAnswer(code) == TServerAnswer::Refused) {
        refused.push_back(recipient);
        refusal = talk.Refusal(command);
      } else {
        deferred.push_back(recipient);
        deferral = talk.Refusal(command);
      }
    }
    if (refused.size() + deferred.size() == envelope.Recipients.size()) {
      if (deferred.empty()) throw TSmtpStop{TSmtpOutcome::Failed, refusal.empty() ? "No recipient" : refusal, true};
      throw TSmtpStop{TSmtpOutcome::Retry, deferral, true, std::move(refused), std::move(deferred)};
    }
    talk.Command("DATA", 3);
    talk.Write(SmtpDataText(text) + ".\r\n");
    talk.Expect(2, "data");
    TSmtpResult sent{TSmtpOutcome::Sent, talk.LastReply, std::move(refused), std::move(deferred)};
    try {
      talk.Command("QUIT", 2);
    } catch (...) {
      // The message is the server's now; how the goodbye goes changes nothing.
    }
    Drop(session);
    return sent;
  } catch (const TSmtpStop& stop) {
    // A server that answered is told goodbye; one that went quiet is not waited for again.
    if (stop.Answered) {
      try {
        talk.Write("QUIT\r\n");
      } catch (...) {
        // Closing anyway.
      }
    }
    Drop(session);
    return {stop.Outcome, stop.Text, stop.Refused, stop.Deferred};
  } catch (const std::exception& e) {
    Drop(session);
    return {TSmtpOutcome::Retry, ExceptionMessage(e), {}, {}};
  }
}
