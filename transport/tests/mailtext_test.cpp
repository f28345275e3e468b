// The mail text, its envelope and the SMTP wire chores; the SMTP client
// over an in-memory transport whose replies are scripted.
#include "transport/mailtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/checksums.h"
#include "framework/net/tests/memory_transport.h"
#include "transport/smtpclient.h"

namespace {

TEST(MailText, HeaderValuesKeepNoLineBreakOrControlCharacter) {
  struct Row {
    std::string in, out;
  };
  // The NUL row gives its length of 8 because a bare literal would end at the NUL. Line breaks and
  // other control characters vanish without a substitute, so "one\r\nBcc:" closes up to "oneBcc:"
  // and cannot start a header of its own. A tab becomes a blank, and bytes above 0x7f pass
  // unchanged.
  const std::vector<Row> rows = {
      {"plain subject", "plain subject"},
      {"one\r\nBcc: x@y.org", "oneBcc: x@y.org"},
      {"lf\nonly and cr\ronly", "lfonly and cronly"},
      {std::string("nul\0here", 8) + "\x7f", "nulhere"},
      {"tab\there", "tab here"},
      {"Gr\xfc\xdf" "e", "Gr\xfc\xdf" "e"},
  };
  for (const Row& row : rows) EXPECT_EQ(HeaderValue(row.in), row.out) << row.in;
}

TEST(MailText, SubjectsOutsideAsciiAreEncodedWordsAndLongOnesAreCut) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows:
  // "\xdfe" would be read as one escape.
  TMailParts mail{"a@b.example.org", {"c@d.example.org"}, "Gr\xfc\xdf" "e", "x", ""};
  std::string text = ComposeMail(mail, 0, "<1@b.example.org>");
  EXPECT_NE(text.find("\r\nSubject: =?ISO-8859-1?B?" + Base64EncodeStr("Gr\xfc\xdf" "e") + "?=\r\n"), std::string::npos);
  // ASCII this time, so the subject is written as it is. The line breaks on both sides of the
  // searched text pin the length: a 901st "s" would make the search fail.
  mail.Subject = std::string(2000, 's');
  text = ComposeMail(mail, 0, "<1@b.example.org>");
  EXPECT_NE(text.find("\r\nSubject: " + std::string(900, 's') + "\r\n"), std::string::npos);
}

TEST(MailText, TextThatIsNotPlainAsciiGoesQuotedPrintable) {
  // One body with each reason to encode: a byte above 0x7f (=E9), the equals sign that is itself
  // the escape character (=3D), a blank at a line's end (=20), and a line of 1200 characters that
  // has to be broken up.
  TMailParts mail{"a@b.example.org", {"c@d.example.org"}, "s", "caf\xe9 = 1 \n" + std::string(1200, 'l'), ""};
  const std::string text = ComposeMail(mail, 0, "<1@b.example.org>");
  EXPECT_NE(text.find("Content-Transfer-Encoding: quoted-printable\r\n\r\ncaf=E9 =3D 1=20\r\n"), std::string::npos);
  size_t longest = 0, start = 0;
  // Measures every line that ends in CR LF, headers included. The step moves start past the break
  // first, because the next search begins there.
  for (size_t at = text.find("\r\n"); at != std::string::npos; start = at + 2, at = text.find("\r\n", start)) {
    longest = std::max(longest, at - start);
  }
  EXPECT_LE(longest, 76u);
}

TEST(MailText, ManyRecipientsFoldTheToHeaderAndReadBackInOrder) {
  TMailParts mail{"a@b.example.org", {}, "s", "x", ""};
  for (int i = 0; i < 12; ++i) mail.To.push_back("recipient" + std::to_string(i) + "@site.example.org");
  const std::string text = ComposeMail(mail, 0, "<1@b.example.org>");
  // Twelve addresses of 27 or 28 characters make over 320, so the header has to fold. The fold
  // comes after a comma, and the blank opening the next line marks it as a continuation.
  EXPECT_NE(text.find(",\r\n recipient"), std::string::npos);
  const TMailEnvelope envelope = ReadMailEnvelope(text);
  EXPECT_EQ(envelope.From, "a@b.example.org");
  EXPECT_EQ(envelope.Recipients, mail.To);
}

// The copy of a queued mail for some of its recipients: only the To header
// changes, folded lines and all, never a body line that looks like one.
TEST(MailText, AMailForOtherRecipientsChangesOnlyItsToHeader) {
  // The body opens with a line shaped like a To header; it must neither add a recipient nor be
  // rewritten.
  TMailParts mail{"a@b.example.org", {}, "Report", "To: not@a.header.example.org\n", ""};
  for (int i = 0; i < 12; ++i) mail.To.push_back("recipient" + std::to_string(i) + "@site.example.org");
  const std::string text = ComposeMail(mail, 0, "<1@b.example.org>");
  struct Row {
    const char* what;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"a folded To header", text},
      {"two To headers", "From: a@b.example.org\r\nTo: x@y.example.org\r\nSubject: s\r\nto: z@y.example.org,\r\n "
                         "w@y.example.org\r\n\r\nTo: body@y.example.org\r\n"},
  };
  // Neither address occurs in the rows above, so an exact match shows that the old recipients are
  // gone and not merely added to.
  const std::vector<std::string> later = {"late@north.example.org", "full@south.example.org"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string copy = WithRecipients(row.text, later);
    EXPECT_EQ(ReadMailEnvelope(copy).Recipients, later);
    EXPECT_EQ(ReadMailEnvelope(copy).From, "a@b.example.org");
    // Every other header line, and the whole body, byte for byte.
    const auto without = [](const std::string& mail) {
      // The position of the break that ends the last header line. The loop stops there, so body
      // lines are never looked at as headers.
      const size_t end = mail.find("\r\n\r\n");
      std::string kept;
      bool to = false;
      for (size_t at = 0; at < end;) {
        const size_t next = mail.find("\r\n", at);
        const std::string line = mail.substr(at, next - at);
        // A line starting with a blank continues the header before it and keeps that header's
        // flag, so the folded rest of a To header is dropped along with its first line. The second
        // row spells one header "to:", hence the comparison by SameText.
        if (line[0] != ' ') to = SameText(line.substr(0, 3), "To:");
        if (!to) kept += line + "\r\n";
        at = next + 2;
      }
      // kept already ends in a line break and the rest begins with one, so the result has one
      // break too many. Both sides of the comparison get it alike.
      return kept + mail.substr(end);
    };
    EXPECT_EQ(without(copy), without(row.text));
  }
}

TEST(MailText, AnEnvelopeNeedsOneSenderAndValidRecipients) {
  struct Row {
    const char* what;
    std::string text;
    bool ok;
    std::vector<std::string> recipients;
  };
  // The accepted rows show that several To headers add up in order, that angle brackets are
  // stripped, and that header names in any case and bare LF line ends will do. A comma with
  // nothing after it counts as an empty recipient and refuses the whole mail.
  const std::vector<Row> rows = {
      {"plain", "From: a@b.example.org\r\nTo: c@d.example.org, <e@f.example.org>\r\n\r\nbody", true,
       {"c@d.example.org", "e@f.example.org"}},
      {"two To headers, bare LF", "from: <a@b.example.org>\nTO: c@d.example.org\nTo: e@f.example.org\n\n", true,
       {"c@d.example.org", "e@f.example.org"}},
      {"Subject mentioning To: is not a recipient",
       "From: a@b.example.org\r\nSubject: To: x@y.example.org\r\nTo: c@d.example.org\r\n\r\n", true,
       {"c@d.example.org"}},
      {"no sender", "To: c@d.example.org\r\n\r\n", false, {}},
      {"two senders", "From: a@b.example.org\r\nFrom: a@b.example.org\r\nTo: c@d.example.org\r\n\r\n", false, {}},
      {"no recipient", "From: a@b.example.org\r\n\r\n", false, {}},
      {"empty recipient", "From: a@b.example.org\r\nTo: c@d.example.org,\r\n\r\n", false, {}},
      {"an address with a blank", "From: a@b.example.org\r\nTo: c d@e.example.org\r\n\r\n", false, {}},
      {"no end of the header", "From: a@b.example.org\r\nTo: c@d.example.org\r\n", false, {}},
      {"a line that is no header", "From: a@b.example.org\r\nnonsense\r\nTo: c@d.example.org\r\n\r\n", false, {}},
      {"starts with a continuation", " x\r\nFrom: a@b.example.org\r\n\r\n", false, {}},
      {"too long a header", "From: a@b.example.org\r\nX: " + std::string(kMaxMailHeaderBytes, 'x') + "\r\n\r\n",
       false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!row.ok) {
      EXPECT_THROW(ReadMailEnvelope(row.text), EMailFormatError);
      continue;
    }
    EXPECT_EQ(ReadMailEnvelope(row.text).Recipients, row.recipients);
  }
}

TEST(MailText, DataLinesEndInCrLfAndLeadingDotsAreDoubled) {
  struct Row {
    std::string in, out;
  };
  // A lone dot ends the message in SMTP, so a dot opening a line gets a second one. Lone LF and
  // lone CR end a line too: "a\n.b\r..c\r\n" is the three lines "a", ".b" and "..c", sent as "a",
  // "..b" and "...c". A last line without a break gets one, while empty text stays empty.
  const std::vector<Row> rows = {
      {"", ""},
      {"a", "a\r\n"},
      {".", "..\r\n"},
      {"a\r\n.\r\nb", "a\r\n..\r\nb\r\n"},
      {"a\n.b\r..c\r\n", "a\r\n..b\r\n...c\r\n"},
      {"x.y\r\n", "x.y\r\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(SmtpDataText(row.in), row.out) << row.in;
}

TEST(MailText, ReplyLinesAndHostSettings) {
  struct Reply {
    std::string line;
    bool ok;
    int code;
    bool more;
  };
  // A code is exactly three digits, followed by nothing, a blank, or the "-" that announces more
  // lines. 150 and 650 are well formed but outside the accepted range.
  const std::vector<Reply> replies = {
      {"250 OK", true, 250, false}, {"250-first", true, 250, true}, {"354", true, 354, false},
      {"550 5.7.1 no", true, 550, false}, {"25", false, 0, false}, {"2500 x", false, 0, false},
      {"abc def", false, 0, false}, {"150 early", false, 0, false}, {"650 x", false, 0, false},
  };
  for (const Reply& r : replies) {
    TSmtpReplyLine reply;
    EXPECT_EQ(ParseSmtpReplyLine(r.line, reply), r.ok) << r.line;
    // The code and more values of a refused row are fillers and are not compared.
    if (r.ok) {
      EXPECT_EQ(reply.Code, r.code) << r.line;
      EXPECT_EQ(reply.More, r.more) << r.line;
    }
  }

  struct Host {
    std::string text;
    bool ok;
    std::string host;
    int32_t port;
  };
  // Without a port, 25 applies. Brackets separate an IPv6 address from its port; a bare "::1" is
  // taken whole as the host. Ports are digits only, and 0 and 65536 lie just outside the range.
  const std::vector<Host> hosts = {
      {"mail.site.example.org", true, "mail.site.example.org", 25},
      {" 127.0.0.1:2525 ", true, "127.0.0.1", 2525},
      {"[::1]:587", true, "::1", 587},
      {"[::1]", true, "::1", 25},
      {"::1", true, "::1", 25},
      {"", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:+25", false, "", 0},
      {"host:25x", false, "", 0},
      {":25", false, "", 0},
      {"[::1", false, "", 0},
  };
  for (const Host& h : hosts) {
    SCOPED_TRACE(h.text);
    if (!h.ok) {
      EXPECT_THROW(ParseSmtpHost(h.text), ESmtpHostError);
      continue;
    }
    const TSmtpHost host = ParseSmtpHost(h.text);
    EXPECT_EQ(host.Host, h.host);
    EXPECT_EQ(host.Port, h.port);
  }
}

// The client's view of a server's replies, one scripted conversation each.
TEST(SmtpClient, RepliesDecideTheOutcome) {
  // Replies up to the go-ahead for the data: greeting, a two-line EHLO answer, MAIL, RCPT, DATA.
  // Whatever a row appends first therefore answers the message itself.
  const std::string ok = "220 hi\r\n250-hello\r\n250 SIZE\r\n250 ok\r\n250 ok\r\n354 go\r\n";
  struct Row {
    const char* what;
    std::string replies;
    TSmtpOutcome outcome;
    std::string sentEnd;  // how the client's side ends
  };
  // A 4xx reply means Retry and a 5xx means Failed, as does a refused greeting. A closed
  // connection or a reply that is not valid SMTP gives Retry, since it says nothing final about
  // the mail. Once the message has its 250, a missing answer to QUIT no longer changes the
  // outcome.
  const std::vector<Row> rows = {
      {"accepted", ok + "250 queued\r\n221 bye\r\n", TSmtpOutcome::Sent, ".\r\nQUIT\r\n"},
      {"accepted, no goodbye", ok + "250 queued\r\n", TSmtpOutcome::Sent, ".\r\nQUIT\r\n"},
      {"try later after the data", ok + "451 later\r\n", TSmtpOutcome::Retry, ".\r\nQUIT\r\n"},
      {"refused after the data", ok + "554 no\r\n", TSmtpOutcome::Failed, ".\r\nQUIT\r\n"},
      {"recipient refused", "220 hi\r\n250 hello\r\n250 ok\r\n550 no such user\r\n", TSmtpOutcome::Failed,
       "RCPT TO:<c@d.example.org>\r\nQUIT\r\n"},
      {"EHLO refused, HELO taken", "220 hi\r\n502 no\r\n250 hello\r\n250 ok\r\n250 ok\r\n354 go\r\n250 ok\r\n",
       TSmtpOutcome::Sent, ".\r\nQUIT\r\n"},
      {"greeting refused", "554 go away\r\n", TSmtpOutcome::Failed, "QUIT\r\n"},
      {"closed at once", "", TSmtpOutcome::Retry, ""},
      {"not SMTP", "HTTP/1.1 200 OK\r\n", TSmtpOutcome::Retry, ""},
      {"a continuation with another code", "220-hi\r\n221 bye\r\n", TSmtpOutcome::Retry, ""},
      {"a reply line too long", "220 " + std::string(5000, 'x') + "\r\n", TSmtpOutcome::Retry, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    tsltest::TReplyScript script;
    script.Reply = row.replies;
    script.Piece = 3;  // replies arrive cut anywhere
    TSmtpClient client(TSmtpHost{"mail.example.org", 2525}, 1000, {});
    // The transport works on the test's own script, which is declared before the client and so
    // outlives it. That is how Sent, LastHost and LastPort can be read after Send.
    client.TransportFactory = [&script] { return std::make_unique<tsltest::TMemoryTransport>(script); };
    // The body ".x" starts with a dot and lacks a line end, so the data sent must show both the
    // doubling and the added break: "..x\r\n.\r\n".
    const TSmtpResult result = client.Send(TMailEnvelope{"a@b.example.org", {"c@d.example.org"}}, "Subject: s\r\n\r\n.x");
    EXPECT_EQ(result.Outcome, row.outcome) << result.Text;
    EXPECT_EQ(script.LastHost, "mail.example.org");
    EXPECT_EQ(script.LastPort, 2525);
    // Guards the subtraction below, which would wrap around if less was sent than expected. Being
    // an ASSERT, it ends the test at this row.
    ASSERT_GE(script.Sent.size(), row.sentEnd.size());
    EXPECT_EQ(script.Sent.substr(script.Sent.size() - row.sentEnd.size()), row.sentEnd);
    if (row.outcome == TSmtpOutcome::Sent) {
      EXPECT_NE(script.Sent.find("DATA\r\nSubject: s\r\n\r\n..x\r\n.\r\n"), std::string::npos);
    }
  }
}

}  // namespace
