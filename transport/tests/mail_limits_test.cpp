// The limits a mail must keep to reach its reader: header lines and encoded
// words within what the RFCs allow (checked by python3's email package,
// which must read the subject back as it was given), and a recipient the
// server refuses among several.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/tests/memory_transport.h"
#include "transport/mailtext.h"
#include "transport/smtpclient.h"

namespace {

// The header block's lines, continuation lines kept as lines of their own.
std::vector<std::string> HeaderLines(const std::string& mail) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < mail.size();) {
    const size_t end = mail.find("\r\n", at);
    if (end == std::string::npos || end == at) break;
    lines.push_back(mail.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// The Subject as python3's email package reads it from the whole mail, as
// ISO-8859-1 bytes in hex; "" when python3 could not read it.
std::string SubjectAsPythonReadsIt(const std::string& mail) {
  std::string path = (std::filesystem::temp_directory_path() / "zudaz-mail-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return "";
  ::close(fd);
  std::ofstream(path, std::ios::binary) << mail;
  const std::string command =
      "python3 -c 'import sys, email, email.policy\n"
      "m = email.message_from_binary_file(open(sys.argv[1], \"rb\"), policy=email.policy.default)\n"
      "sys.stdout.write(str(m[\"subject\"]).encode(\"latin-1\").hex())' " +
      path;
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  ::unlink(path.c_str());
  return out;
}

TEST(MailLimits, SubjectsOutsideAsciiKeepTheLimitsAndReadBackTheSame) {
  struct Row {
    const char* what;
    std::string subject;
    std::string read;  // what the reader must see
  };
  std::string words;
  for (int i = 0; i < 40; ++i) words += "Gr\xfc\xdf" "e an alle, ";
  const std::vector<Row> rows = {
      {"one word's worth", std::string(36, '\xfc'), std::string(36, '\xfc')},
      {"just over one word", std::string(46, '\xfc'), std::string(46, '\xfc')},
      {"300 characters", std::string(300, '\xfc'), std::string(300, '\xfc')},
      {"900 characters, the longest kept", std::string(900, '\xfc'), std::string(900, '\xfc')},
      {"blanks and ASCII among the rest", words.substr(0, 500), words.substr(0, 500)},
      {"2000 characters, cut at 900", std::string(2000, '\xe9'), std::string(900, '\xe9')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TMailParts parts{"a@b.example.org", {"c@d.example.org"}, row.subject, "x", ""};
    const std::string mail = ComposeMail(parts, 0, "<1@b.example.org>");
    size_t longestLine = 0, longestWord = 0, longestWordLine = 0;
    for (const std::string& line : HeaderLines(mail)) {
      longestLine = std::max(longestLine, line.size());
      for (size_t at = line.find("=?"); at != std::string::npos; at = line.find("=?", at + 2)) {
        const size_t end = line.find("?=", at + 15);
        if (end == std::string::npos) break;
        longestWord = std::max(longestWord, end + 2 - at);
        longestWordLine = std::max(longestWordLine, line.size());
        at = end;
      }
    }
    EXPECT_LE(longestLine, 998u) << "a header line longer than RFC 5322 allows";
    EXPECT_LE(longestWord, 75u) << "an encoded word longer than RFC 2047 allows";
    EXPECT_LE(longestWordLine, 76u) << "a line of encoded words longer than RFC 2047 allows";
    EXPECT_EQ(SubjectAsPythonReadsIt(mail), Hex(row.read));
  }
}

// A subject of outside text (a directory entry's name) that looks like an
// encoded word reads back as written, not as what the word would decode to.
TEST(MailLimits, ASubjectThatLooksLikeAnEncodedWordReadsBackAsWritten) {
  struct Row {
    const char* what;
    std::string subject;
    bool plain;  // written as it is
  };
  const std::vector<Row> rows = {
      {"an encoded word in ASCII", "HIC LDAP warning for =?ISO-8859-1?B?U2VydmVyIE9L?=", false},
      {"a Q word beside text outside ASCII", "Result =?UTF-8?Q?all_clear?= for Fr\xe4nzi", false},
      {"a word over several encoded words",
       "Warning for =?utf-8?q?" + std::string(60, 'a') + "?= and =?iso-8859-1?b?QUJD?= again", false},
      {"only its opening", "Disk =? full", false},
      {"its closing alone", "Disk full ?= at 99%", true},
      {"plain text", "Certificate expires in 5 days", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string mail =
        ComposeMail(TMailParts{"a@b.example.org", {"c@d.example.org"}, row.subject, "x", ""}, 0, "<1@b.example.org>");
    EXPECT_EQ(SubjectAsPythonReadsIt(mail), Hex(row.subject)) << "the reader shows another subject:\n"
                                                              << mail.substr(0, mail.find("\r\n\r\n"));
    const std::vector<std::string> lines = HeaderLines(mail);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Subject: " + row.subject) != lines.end(), row.plain);
  }
}

// The server's answer to each RCPT, the rest of the conversation accepting.
TEST(MailLimits, ARecipientRefusedOrToldToTryLaterAmongSeveralIsPassedOverAndNamed) {
  struct Row {
    const char* what;
    std::vector<std::string> rcptReplies;  // one per recipient, in order
    TSmtpOutcome outcome;
    std::vector<std::string> refused;
    std::vector<std::string> deferred;
  };
  const std::vector<std::string> to = {"admin@d.example.org", "gone@e.example.org", "other@f.example.org"};
  const std::vector<Row> rows = {
      {"the last refused", {"250 ok", "250 ok", "550 no such user"}, TSmtpOutcome::Sent, {"other@f.example.org"}, {}},
      {"the first refused", {"550 no such user", "250 ok", "250 ok"}, TSmtpOutcome::Sent, {"admin@d.example.org"}, {}},
      {"two refused", {"550 no", "250 ok", "553 bad"}, TSmtpOutcome::Sent,
       {"admin@d.example.org", "other@f.example.org"}, {}},
      {"every one refused", {"550 no", "550 no", "551 no"}, TSmtpOutcome::Failed, {}, {}},
      // Told to try later: the others get the mail now, that one later.
      {"one to try later", {"250 ok", "450 busy", "250 ok"}, TSmtpOutcome::Sent, {}, {"gone@e.example.org"}},
      {"one refused, one to try later", {"452 full", "250 ok", "550 no"}, TSmtpOutcome::Sent,
       {"other@f.example.org"}, {"admin@d.example.org"}},
      {"none taken, one to try later", {"550 no", "451 later", "550 no"}, TSmtpOutcome::Retry,
       {"admin@d.example.org", "other@f.example.org"}, {"gone@e.example.org"}},
      {"every one to try later", {"450 a", "451 b", "452 c"}, TSmtpOutcome::Retry, {}, to},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    tsltest::TReplyScript script;
    script.Reply = "220 hi\r\n250 hello\r\n250 ok\r\n";
    for (const std::string& reply : row.rcptReplies) script.Reply += reply + "\r\n";
    script.Reply += "354 go\r\n250 queued\r\n221 bye\r\n";
    TSmtpClient client(TSmtpHost{"mail.example.org", 2525}, 1000, {});
    client.TransportFactory = [&script] { return std::make_unique<tsltest::TMemoryTransport>(script); };
    const TSmtpResult result = client.Send(TMailEnvelope{"a@b.example.org", to}, "Subject: s\r\n\r\nx");
    EXPECT_EQ(result.Outcome, row.outcome) << result.Text;
    EXPECT_EQ(result.Refused, row.refused);
    EXPECT_EQ(result.Deferred, row.deferred);
    // Each recipient was asked for, and the message went only when one was taken.
    for (const std::string& address : to) EXPECT_NE(script.Sent.find("RCPT TO:<" + address + ">"), std::string::npos);
    EXPECT_EQ(script.Sent.find("DATA\r\n") != std::string::npos, row.outcome == TSmtpOutcome::Sent) << script.Sent;
    if (row.outcome == TSmtpOutcome::Failed) {
      EXPECT_NE(result.Text.find("551 no (after RCPT TO)"), std::string::npos) << result.Text;
    }
    if (row.outcome == TSmtpOutcome::Retry) {
      EXPECT_NE(result.Text.find(" (after RCPT TO)"), std::string::npos) << result.Text;
    }
  }
}

}  // namespace
