// The e-mail manager end to end: mails queued as files in a folder of the
// test's own, sent by the real e-mail thread to a scripted SMTP server on
// 127.0.0.1, with the e-mail settings in the real settings store.
#include "transport/emailmanager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "framework/settings/tests/temp_store.h"
#include "platform/crashreport.h"
#include "platform/process.h"
#include "transport/tests/smtp_peer.h"

namespace fs = std::filesystem;
using smtptest::TAnswer;
using smtptest::TConversation;
using smtptest::TSmtpPeer;

namespace {

// Each mail these tests read back or see delivered is expected to name this address as its first
// recipient, ahead of the extra ones passed to SendMail, which follow in the order given.
constexpr char kAdmin[] = "ops@site.example.org";
// Compared with both the From header and the address in MAIL FROM. The Message-ID pattern in the
// queueing test spells out the domain of these two addresses, so a change of domain has to be made
// there as well.
constexpr char kFrom[] = "zudaz@site.example.org";

Ref<IEmailConfig> EmailConfig() { return GetFrameworkConfig()->GetEmailConfig(); }

// A message split at its first empty line.
struct TSplit {
  // One entry for each logical header: folded lines are already joined and the line ends are gone.
  std::vector<std::string> Headers;
  // Everything after the empty line with its CR LF pairs untouched, so line ends can be compared
  // exactly. It is empty when the text has no empty line.
  std::string Body;
};

// Used for whole mails and for the single parts of a multipart body. Without an empty line, find
// gives npos, so substr takes the whole text as headers.
TSplit Split(const std::string& text) {
  TSplit split;
  const size_t end = text.find("\r\n\r\n");
  const std::string head = text.substr(0, end);
  split.Body = end == std::string::npos ? "" : text.substr(end + 4);
  size_t at = 0;
  // For the head "A: 1\r\nB: 2", 10 characters long, the first pass ends at 4 and moves to 6; the
  // second finds no line end, stops at 10 and moves to 12, which ends the loop. An empty head
  // still makes one pass and yields one empty entry.
  while (at <= head.size()) {
    size_t next = head.find("\r\n", at);
    if (next == std::string::npos) next = head.size();
    std::string line = head.substr(at, next - at);
    // A line starting with a space or tab continues the header before it. Its leading blank stays,
    // so "Subject: a" and " b" become "Subject: a b".
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) split.Headers.back() += line;
    else split.Headers.push_back(line);
    at = next + 2;
  }
  return split;
}

// The colon is part of the comparison, so asking for "To" does not match "Topic: x". Case matters
// and the first match wins. The "<absent>" result keeps a missing header apart from one that is
// there but empty, which gives "".
std::string Header(const TSplit& split, const std::string& name) {
  for (const std::string& h : split.Headers) {
    if (h.compare(0, name.size() + 1, name + ":") == 0) return Trim(h.substr(name.size() + 1));
  }
  return "<absent>";
}

// Keeps the order of the text, because the queueing test checks the order of the leading headers
// as well as their presence.
std::vector<std::string> HeaderNames(const TSplit& split) {
  std::vector<std::string> names;
  for (const std::string& h : split.Headers) names.push_back(h.substr(0, h.find(':')));
  return names;
}

// The parts of a multipart body, each split into its headers and body.
std::vector<TSplit> Parts(const TSplit& message) {
  // A message whose type has no quoted boundary gives no parts at all, so the caller's count of
  // parts fails instead of its body being compared wrongly.
  const std::string type = Header(message, "Content-Type");
  const size_t at = type.find("boundary=\"");
  if (at == std::string::npos) return {};
  // The search text boundary=" is 10 characters long, so the value starts at at + 10 and runs to
  // the closing quote. For boundary="abc" the result is "--abc", the form in which the body uses
  // it.
  const std::string boundary = "--" + type.substr(at + 10, type.find('"', at + 10) - at - 10);
  std::vector<TSplit> parts;
  // Text ahead of the first delimiter is skipped, since the search starts at the delimiter itself.
  size_t start = message.Body.find(boundary + "\r\n");
  while (start != std::string::npos) {
    start += boundary.size() + 2;
    const size_t end = message.Body.find("\r\n" + boundary, start);
    // A part that no later delimiter closes is not returned, so a truncated body shows up as a
    // missing part.
    if (end == std::string::npos) break;
    // The 2 extra characters keep the CR LF in front of the next delimiter as part of the body.
    // That is why the rows expect "See the log\r\n" for a text part.
    parts.push_back(Split(message.Body.substr(start, end - start + 2)));
    // Two dashes right after the delimiter mark the last one and end the loop. Otherwise end + 2
    // is the start of the delimiter that opens the next part, and the top of the loop steps over
    // it and its line end.
    start = message.Body.compare(end + 2 + boundary.size(), 2, "--") == 0 ? std::string::npos : end + 2;
  }
  return parts;
}

// Gives each test a mail folder of its own and known settings; the tests make their managers
// themselves. The SMTP host is not set here, so a test that sends must call PointAt or set a host
// before its first delivery round.
class EMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    // The static counter outlives the fixture objects, so two tests in one process never get the
    // same folder. Nothing is created here: the queueing test relies on the manager making the
    // folder, with its permissions.
    folder_ = testing_settings::TempDataDirectory() + "mail_" + std::to_string(++count) + "/";
    EmailConfig()->SetAdmin(kAdmin);
    EmailConfig()->SetFrom(kFrom);
    Ref<IebStorage> global = GetFramework()->GetGlobalStorage();
    // Small values keep the rows that need a second round or a time-out short. The store outlives
    // a test, so both are written each time: the stop test raises SMTPTIMEOUT to 60000 and the
    // next SetUp brings back 400.
    global->WriteInteger("EMAIL", "SENDINTERVAL", 100);
    global->WriteInteger("EMAIL", "SMTPTIMEOUT", 400);
    // The tests count journal entries exactly, so entries from an earlier test would spoil the
    // counts.
    fakes::ClearJournal();
  }

  void TearDown() override {
    // With an error code remove_all reports trouble there instead of throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A port of 0 means the server is not listening. The fatal assertion leaves only this helper, so
  // the calling test runs on, already marked as failed.
  void PointAt(const TSmtpPeer& peer) {
    ASSERT_NE(peer.Port(), 0) << "the test's SMTP server could not listen";
    EmailConfig()->SetSMTPHost(peer.HostSetting());
  }

  // The names in the folder ending in suffix, sorted; hidden ones too when asked.
  std::vector<std::string> Files(const std::string& suffix = ".HL7", bool hidden = false) const {
    // A missing folder gives an empty list, because the iterator with an error code starts at its
    // end instead of throwing. Callers use this to read "no folder" as "nothing queued". Sorting
    // makes Files().at(0) the mail queued first.
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder_, ignored)) {
      const std::string name = entry.path().filename().string();
      // Temporary files start with a dot, so checks for leftovers must pass hidden as true; with
      // the default they would pass without having looked.
      if (!hidden && name[0] == '.') continue;
      // The length test comes first because the subtraction would wrap around for a name shorter
      // than the suffix. Matching at the end keeps "1.HL7.Failed" and ".partial.HL7.tmp" out of
      // the list of queued mails.
      if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string OnlyFile() const {
    const std::vector<std::string> names = Files();
    if (names.size() != 1) {
      ADD_FAILURE() << names.size() << " files queued";
      return "";
    }
    return LoadFileToString(folder_ + names[0]);
  }

  // Matches from the first character of an entry, so the "Log 1" or "Log 2" in front counts too: a
  // message logged under the other number is not found.
  static std::vector<std::string> LogLines(const std::string& start) {
    std::vector<std::string> lines;
    for (const std::string& entry : fakes::Journal()) {
      if (entry.compare(0, start.size(), start) == 0) lines.push_back(entry);
    }
    return lines;
  }

  // Waits until the folder holds no mail (all sent or failed).
  bool WaitForEmptyQueue(TSmtpPeer& peer) {
    // Only the folder decides, not the conversations. A mail renamed to .Failed has left the queue
    // as well, so a caller that needs delivery must check that separately.
    return peer.WaitFor([&](const std::vector<TConversation>&) { return Files().empty(); });
  }

  // Ends in a slash, because file names are appended to it directly.
  std::string folder_;
};

// ---- Queueing ----------------------------------------------------------

TEST_F(EMailTest, EachOperationQueuesOneWholeMessageOrDropsAnOversizedOne) {
  // SendMail is expected to add a space and this name to the subject it is given, while
  // SendAdminMessage uses the application title and " notice" instead.
  const std::string exe = ExecutableFileName();
  const std::string notice = ApplicationTitle() + " notice";
  struct Row {
    const char* what;
    // Takes the manager as an argument because each row gets a new one, made after the folder has
    // been removed.
    std::function<void(TEMailManager&)> send;
    std::vector<std::string> to;
    std::string subject;      // empty: nothing is queued
    std::string body;         // as the text part holds it
    std::string attachment;   // decoded
  };
  // Exactly at the limit, so this text must go out whole while the same text with one more
  // character must be dropped.
  const std::string big(kMaxMailAttachment, 'x');
  const std::vector<Row> rows = {
      {"first, text only", [](TEMailManager& m) { m.SendAdminMessage("Disk almost full\nsecond line", ""); },
       {kAdmin}, notice, "Disk almost full\r\nsecond line\r\n", ""},
      {"first, with attachment", [](TEMailManager& m) { m.SendAdminMessage("See the log", "log line 1\r\nlog line 2"); },
       {kAdmin}, notice, "See the log\r\n", "log line 1\r\nlog line 2"},
      {"second, extra recipients in order",
       [](TEMailManager& m) {
         m.SendMail("Message: odd\r\nCommon Name: Dr Who", "", "HIC LDAP warning for Dr Who",
                    {"b@south.example.org", "a@north.example.org"}, false);
       },
       {kAdmin, "b@south.example.org", "a@north.example.org"}, "HIC LDAP warning for Dr Who " + exe,
       "Message: odd\r\nCommon Name: Dr Who\r\n", ""},
      {"second, the largest attachment", [&](TEMailManager& m) { m.SendMail("Body", big, "Big", {}, true); },
       {kAdmin}, "Big " + exe, "Body\r\n", big},
      {"second, one character too many", [&](TEMailManager& m) { m.SendMail("Body", big + "x", "Bigger", {}, false); },
       {}, "", "", ""},
      {"first, one character too many", [&](TEMailManager& m) { m.SendAdminMessage("Body", big + "x"); },
       {}, "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Starting without a folder means the permissions checked below are those the manager gave a
    // folder it made itself.
    fs::remove_all(folder_);
    fakes::ClearJournal();
    Ref<TEMailManager> manager(new TEMailManager(folder_));
    row.send(*manager);
    // An empty subject marks a row whose mail must be dropped: nothing queued, no temporary file
    // and one log entry.
    if (row.subject.empty()) {
      EXPECT_TRUE(Files().empty());
      EXPECT_TRUE(Files(".tmp", true).empty()) << "no temporary file is left";
      const std::vector<std::string> lines = LogLines("Log 1 Dropped email message as oversized attachment: ");
      ASSERT_EQ(lines.size(), 1u);
      // The entry has to give the length that was refused, which is the limit plus one.
      EXPECT_NE(lines[0].find(std::to_string(kMaxMailAttachment + 1) + " characters"), std::string::npos);
      continue;
    }
    const std::vector<std::string> names = Files();
    ASSERT_EQ(names.size(), 1u);
    // Digit groups of fixed width make the order by name the same as the order by number. The
    // start-up test depends on that, since queued mails go out by name.
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{17}-\d{7}-\d{6}\.HL7)"))) << names[0];
    EXPECT_TRUE(Files(".tmp", true).empty());
    struct stat info {};
    ASSERT_EQ(::stat((folder_ + names[0]).c_str(), &info), 0);
    // The mask drops the file type bits. Mail and folder must be open to their owner alone: 0600
    // for the file and 0700 for the folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string text = LoadFileToString(folder_ + names[0]);
    const TSplit mail = Split(text);
    const std::vector<std::string> first = {"Date", "From", "To", "Subject", "Message-ID", "MIME-Version"};
    // May hold more than six names, because content headers follow. Only the first six have a
    // required order, and the assertion below guards begin() + 6.
    const std::vector<std::string> names6 = HeaderNames(mail);
    ASSERT_GE(names6.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(names6.begin(), names6.begin() + 6), first);
    EXPECT_TRUE(std::regex_match(Header(mail, "Date"),
                                 std::regex(R"([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
        << Header(mail, "Date");
    EXPECT_EQ(Header(mail, "From"), kFrom);
    EXPECT_EQ(Header(mail, "Subject"), row.subject);
    EXPECT_TRUE(std::regex_match(Header(mail, "Message-ID"), std::regex(R"(<[0-9a-f]{32}@site\.example\.org>)")));
    // Reads the addresses back from the stored text, which shows that the file alone carries what
    // a delivery needs: the sender, then the administrator and the extra recipients in order.
    const TMailEnvelope envelope = ReadMailEnvelope(text);
    EXPECT_EQ(envelope.From, kFrom);
    EXPECT_EQ(envelope.Recipients, row.to);

    if (row.attachment.empty()) {
      // Without an attachment the mail is a single text part. Its body has CR LF line ends and a
      // final one, though the first row passed a bare line feed and no end.
      EXPECT_EQ(Header(mail, "Content-Type"), "text/plain; charset=us-ascii");
      EXPECT_EQ(mail.Body, row.body);
      continue;
    }
    // rfind with position 0 tests for a prefix; the boundary after it is not compared.
    EXPECT_EQ(Header(mail, "Content-Type").rfind("multipart/mixed; boundary=\"", 0), 0u);
    const std::vector<TSplit> parts = Parts(mail);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Body, row.body);
    EXPECT_EQ(Header(parts[1], "Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(Header(parts[1], "Content-Disposition"), "attachment; filename=\"attachment.txt\"");
    // The body still ends in the CR LF that Parts keeps, so the decoder is handed base64 text with
    // line ends in it.
    EXPECT_EQ(Base64DecodeStr(parts[1].Body), row.attachment);
  }
}

// Tries line breaks in the subject and in an address, where they could start a header or an SMTP
// command of their own. The result is judged by what the server received, not by the queued file.
TEST_F(EMailTest, OutsideTextCannotAddAHeaderOrARecipient) {
  TSmtpPeer peer;
  PointAt(peer);
  Ref<TEMailManager> manager(new TEMailManager(folder_));
  manager->SendMail("Body", "", "Alert\r\nBcc: x@y.example.org\nX-Evil: 1",
                    {"good@site.example.org", "bad@x.example.org>\r\nRCPT TO:<evil@x.example.org", "evil", ""}, false);
  manager->StartThread();
  ASSERT_TRUE(WaitForEmptyQueue(peer));
  manager->StopThread();

  const std::vector<TConversation> talks = peer.Conversations();
  ASSERT_EQ(TSmtpPeer::Delivered(talks), 1u);
  std::vector<std::string> rcpt;
  for (const std::string& c : talks[0].Commands) {
    if (c.rfind("RCPT", 0) == 0) rcpt.push_back(c);
  }
  // The address with a line break in it must vanish as a whole. Cutting it at the break would
  // still leave a recipient nobody entered correctly.
  EXPECT_EQ(rcpt, (std::vector<std::string>{std::string("RCPT TO:<") + kAdmin + ">", "RCPT TO:<good@site.example.org>"}));
  std::vector<std::string> subjects, injected;
  for (const std::string& line : talks[0].Data) {
    if (line.rfind("Subject:", 0) == 0) subjects.push_back(line);
    if (line.rfind("Bcc:", 0) == 0 || line.rfind("X-Evil:", 0) == 0) injected.push_back(line);
  }
  // The line breaks are taken out, not replaced, so "Alert\r\nBcc:" becomes "AlertBcc:" and the
  // whole text stays within one Subject line.
  EXPECT_EQ(subjects, (std::vector<std::string>{"Subject: AlertBcc: x@y.example.orgX-Evil: 1 " + ExecutableFileName()}));
  EXPECT_TRUE(injected.empty());
  // One entry for each address left out: the one with a line break, "evil" without a domain, and
  // the empty one.
  EXPECT_EQ(LogLines("Log 1 Left out invalid email recipient: ").size(), 3u);
}

// ---- Delivery ----------------------------------------------------------

TEST_F(EMailTest, TheThreadDeletesSentMailRetriesLaterAndSetsRefusedMailAside) {
  struct Row {
    const char* what;
    // The server's answers, one conversation after the other. The silent row lists one answer and
    // expects the second conversation to be silent too.
    std::vector<TAnswer> script;
    size_t conversations;      // at least this many before the check
    // With sent and failed both false the mail must still be queued under its own name.
    bool sent;                 // the file is gone
    bool failed;               // the file is name + ".Failed"
  };
  const std::vector<Row> rows = {
      {"accepted", {TAnswer::Accept}, 1, true, false},
      {"try later, then accepted", {TAnswer::TryLater, TAnswer::Accept}, 2, true, false},
      {"refused", {TAnswer::Refuse}, 1, false, true},
      {"silent: left after each time-out", {TAnswer::Silent}, 2, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(folder_);
    fakes::ClearJournal();
    TSmtpPeer peer(row.script);
    PointAt(peer);
    Ref<TEMailManager> manager(new TEMailManager(folder_));
    // Each kind of line that begins with a dot is here, because a line holding a single dot ends
    // the message in SMTP.
    manager->SendMail("First line\n.starts with a dot\n..two dots\n.", "", "Dots", {"x@north.example.org"}, false);
    // Taken before the thread starts, since after that the file may be deleted or renamed at any
    // moment.
    const std::string name = Files().at(0);
    manager->StartThread();
    ASSERT_TRUE(peer.WaitFor([&](const std::vector<TConversation>& talks) {
      // The server can see the connection close before the thread has deleted or renamed the file,
      // so the predicate waits for both the conversation and the folder.
      if (talks.size() < row.conversations || !talks[row.conversations - 1].Closed) return false;
      if (row.sent) return Files().empty();
      if (row.failed) return !Files(".Failed").empty();
      return true;
    }));
    // Stopping first keeps a further round from changing the folder or the conversations while
    // they are compared.
    manager->StopThread();

    const std::vector<TConversation> talks = peer.Conversations();
    EXPECT_EQ(Files().empty(), row.sent || row.failed);
    EXPECT_EQ(Files(".Failed"), row.failed ? std::vector<std::string>{name + ".Failed"} : std::vector<std::string>{});
    EXPECT_EQ(LogLines("Log 1 Email message failed: " + name).size(), row.failed ? 1u : 0u);
    if (!row.sent) {
      EXPECT_EQ(Files(), row.failed ? std::vector<std::string>{} : std::vector<std::string>{name});
    }

    if (row.script[0] == TAnswer::Silent) {
      // An SMTP client has to wait for the greeting. The other checks read commands by index, and
      // here there are none, so the row ends with this one.
      for (const TConversation& t : talks) EXPECT_TRUE(t.Commands.empty()) << "nothing is sent before a greeting";
      continue;
    }
    // In the row that is told to try later this is the second conversation, the accepted one; in
    // the accepted and refused rows it is the first.
    const TConversation& last = talks[row.conversations - 1];
    std::vector<std::string> verbs;
    // Cuts at the first space or colon, so "MAIL FROM:<a>" gives "MAIL". "QUIT" has neither and is
    // kept whole.
    for (const std::string& c : last.Commands) verbs.push_back(c.substr(0, c.find_first_of(" :")));
    // The refused row must show the same sequence: the whole message is sent before the refusal,
    // and the client still ends with QUIT.
    EXPECT_EQ(verbs, (std::vector<std::string>{"EHLO", "MAIL", "RCPT", "RCPT", "DATA", "QUIT"}));
    EXPECT_EQ(last.Commands[1], std::string("MAIL FROM:<") + kFrom + ">");
    EXPECT_EQ(last.Commands[2], std::string("RCPT TO:<") + kAdmin + ">");
    EXPECT_EQ(last.Commands[3], "RCPT TO:<x@north.example.org>");
    // The body after the headers, as it went over the wire.
    const std::vector<std::string>& data = last.Data;
    // The first empty line ends the headers. Finding it is asserted, because blank + 1 would
    // otherwise run past the end.
    const auto blank = std::find(data.begin(), data.end(), "");
    ASSERT_NE(blank, data.end());
    // The server keeps lines as received, so each leading dot is seen doubled: "." arrives as
    // "..". The single dot that ends the message is not among them.
    EXPECT_EQ(std::vector<std::string>(blank + 1, data.end()),
              (std::vector<std::string>{"First line", "..starts with a dot", "...two dots", ".."}));
    if (row.conversations == 2) {
      // The same message went twice: first refused for now, then taken.
      EXPECT_EQ(talks[0].Data, talks[1].Data);
    }
  }
}

// A mail counts as sent once one recipient is taken, even if the administrator is the one refused.
// Only a mail that nobody takes is set aside as .Failed.
TEST_F(EMailTest, ARefusedExtraRecipientCostsTheOthersNothingAndIsLogged) {
  struct Row {
    const char* what;
    std::vector<std::string> refused;
    bool sent;  // else set aside
  };
  const std::vector<Row> rows = {
      {"the extra recipient refused", {"gone@north.example.org"}, true},
      {"the administrator refused", {kAdmin}, true},
      {"every recipient refused", {kAdmin, "gone@north.example.org"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(folder_);
    fakes::ClearJournal();
    TSmtpPeer peer;
    // Refuses single addresses instead of whole conversations, which is what lets one mail be
    // taken for some recipients only.
    for (const std::string& address : row.refused) peer.RefuseRecipient(address);
    PointAt(peer);
    Ref<TEMailManager> manager(new TEMailManager(folder_));
    manager->SendMail("Body", "", "Certificate expires", {"gone@north.example.org"}, false);
    const std::string name = Files().at(0);
    // Runs one round on the test's own thread, so the results can be checked at once without
    // waiting or stopping anything.
    manager->DeliverQueued({});
    EXPECT_EQ(TSmtpPeer::Delivered(peer.Conversations()), row.sent ? 1u : 0u);
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(Files(".Failed").size(), row.sent ? 0u : 1u);
    // The two log messages exclude each other: a mail sent to some recipients is noted as
    // incomplete, and one that nobody took as failed.
    const std::vector<std::string> noted = LogLines("Log 1 Email message not sent to every recipient: " + name);
    ASSERT_EQ(noted.size(), row.sent ? 1u : 0u);
    if (row.sent) {
      EXPECT_NE(noted[0].find("Refused: " + row.refused[0]), std::string::npos) << noted[0];
    }
    EXPECT_EQ(LogLines("Log 1 Email message failed: " + name).size(), row.sent ? 0u : 1u);
  }
}

// One extra recipient whose mailbox is full for now (452) costs the others
// nothing: the administrator gets that mail, the mails queued after it go in
// the same round, and that recipient gets a copy of its own once the server
// takes mail for it again.
TEST_F(EMailTest, ARecipientToldToTryLaterHoldsNeitherTheMailNorTheQueue) {
  fs::remove_all(folder_);
  TSmtpPeer peer;
  peer.DeferRecipient("full@north.example.org");
  PointAt(peer);
  Ref<TEMailManager> manager(new TEMailManager(folder_));
  manager->SendMail("Body", "", "first", {"full@north.example.org"}, false);
  manager->SendMail("Body", "", "second", {}, false);
  const std::string first = Files().at(0);
  // Kept from before the first round, because that round replaces the file's content under the
  // same name.
  const std::string firstText = LoadFileToString(folder_ + first);
  // The mails that went over the wire: "recipients taken|subject".
  const auto delivered = [&] {
    std::vector<std::string> mails;
    for (const TConversation& c : peer.Conversations()) {
      // A conversation that never finished its message delivered nothing and is left out.
      if (!c.DataEnded) continue;
      std::string to;
      for (const std::string& address : c.Taken) to += (to.empty() ? "" : ",") + address;
      const auto subject = std::find_if(c.Data.begin(), c.Data.end(),
                                        [](const std::string& line) { return line.rfind("Subject: ", 0) == 0; });
      // "Subject: " is 9 characters long, and the executable name follows the subject after a
      // space. Cutting from 9 to the next space turns "Subject: first prog" into "first", which
      // works only for subjects of one word.
      mails.push_back(to + "|" + (subject == c.Data.end() ? "" : subject->substr(9, subject->find(' ', 9) - 9)));
    }
    return mails;
  };

  manager->DeliverQueued({});
  EXPECT_EQ(delivered(), (std::vector<std::string>{std::string(kAdmin) + "|first", std::string(kAdmin) + "|second"}))
      << "the full mailbox of one extra recipient held the mail and the mail behind it";
  // The first mail, for that recipient alone, waits for a later round in
  // its own place: put there in one rename, so no kill leaves the mail for
  // every recipient beside it.
  const std::vector<std::string> left = Files();
  ASSERT_EQ(left, std::vector<std::string>{first});
  EXPECT_TRUE(Files(".tmp", true).empty());
  const std::string copyText = LoadFileToString(folder_ + left[0]);
  EXPECT_EQ(Header(Split(copyText), "To"), "full@north.example.org");
  // The same Message-ID and body show that the waiting file is the same mail with a shorter
  // recipient list, not a newly written one.
  EXPECT_EQ(Header(Split(copyText), "Message-ID"), Header(Split(firstText), "Message-ID"));
  EXPECT_EQ(Split(copyText).Body, Split(firstText).Body);
  const std::vector<std::string> noted = LogLines("Log 1 Email message not sent yet to every recipient: " + first);
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_NE(noted[0].find("Try later: full@north.example.org"), std::string::npos) << noted[0];

  // Still full: the copy stays, named in the log, and the mail behind it goes.
  manager->SendMail("Body", "", "third", {}, false);
  manager->DeliverQueued({});
  EXPECT_EQ(delivered().size(), 3u);
  EXPECT_EQ(delivered().back(), std::string(kAdmin) + "|third");
  EXPECT_EQ(Files(), left);
  EXPECT_TRUE(Files(".Failed").empty());
  const std::vector<std::string> waiting = LogLines("Log 2 Email message not sent: " + left[0]);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_NE(waiting[0].find("Try later: full@north.example.org: 452 4.2.2 mailbox full"), std::string::npos)
      << waiting[0];

  // Room again: the copy goes to that recipient only.
  peer.DeferRecipient("full@north.example.org", false);
  manager->DeliverQueued({});
  EXPECT_TRUE(Files().empty());
  const std::vector<TConversation> talks = peer.Conversations();
  ASSERT_FALSE(talks.empty());
  std::vector<std::string> rcpt;
  for (const std::string& command : talks.back().Commands)
    if (command.rfind("RCPT", 0) == 0) rcpt.push_back(command);
  // The administrator already has this mail, so a second RCPT here would mean a duplicate.
  EXPECT_EQ(rcpt, std::vector<std::string>{"RCPT TO:<full@north.example.org>"});
  EXPECT_TRUE(talks.back().DataEnded);
}

TEST_F(EMailTest, FilesLeftByAnEarlierRunGoOutInNameOrderAfterStartUp) {
  {
    // Its thread is never started, so when the scope ends the three mails exist only as files.
    Ref<TEMailManager> earlier(new TEMailManager(folder_));
    for (const char* subject : {"one", "two", "three"}) earlier->SendMail("Body", "", subject, {}, false);
  }
  // What is not a queued mail stays where it is.
  SaveStringToFile(folder_ + "old.HL7.Failed", "From: a@b.example.org\r\nTo: c@d.example.org\r\n\r\nx\r\n");
  SaveStringToFile(folder_ + ".partial.HL7.tmp", "From: a@b.example.org\r\n");
  ASSERT_EQ(Files().size(), 3u);

  TSmtpPeer peer;
  PointAt(peer);
  Ref<TEMailManager> later(new TEMailManager(folder_));
  later->StartThread();
  ASSERT_TRUE(WaitForEmptyQueue(peer));
  later->StopThread();

  std::vector<std::string> subjects;
  for (const TConversation& t : peer.Conversations()) {
    for (const std::string& line : t.Data) {
      if (line.rfind("Subject: ", 0) == 0) subjects.push_back(line.substr(9, line.find(' ', 9) - 9));
    }
  }
  // Sorted as words these would be one, three, two, so the expected result can only come from the
  // order of queueing held in the file names.
  EXPECT_EQ(subjects, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Files(".Failed"), std::vector<std::string>{"old.HL7.Failed"});
  EXPECT_EQ(Files(".tmp", true), std::vector<std::string>{".partial.HL7.tmp"});
}

TEST_F(EMailTest, TwoSendersOnOneFolderSendEachMailOnce) {
  Ref<TEMailManager> first(new TEMailManager(folder_));
  Ref<TEMailManager> second(new TEMailManager(folder_));
  // Even numbers go through the second manager and odd ones through the first, and all six are
  // queued before either thread starts, so both find the same files.
  for (int i = 0; i < 6; ++i) (i % 2 ? first : second)->SendMail("Body", "", "mail " + std::to_string(i), {}, false);
  TSmtpPeer peer;
  PointAt(peer);
  first->StartThread();
  second->StartThread();
  ASSERT_TRUE(WaitForEmptyQueue(peer));
  first->StopThread();
  second->StopThread();
  // A lost mail would make this number smaller and a mail taken by both threads would make it
  // larger.
  EXPECT_EQ(TSmtpPeer::Delivered(peer.Conversations()), 6u);
}

TEST_F(EMailTest, ABadMailFileIsSetAsideAndABadHostLeavesTheQueue) {
  fs::create_directories(folder_);
  // The sender is valid and the recipient is not, so no later round could deliver this file.
  SaveStringToFile(folder_ + "1.HL7", "From: zudaz@site.example.org\r\nTo: not an address\r\n\r\nx\r\n");
  TSmtpPeer peer;
  EmailConfig()->SetSMTPHost("127.0.0.1:0");
  Ref<TEMailManager> manager(new TEMailManager(folder_));
  manager->DeliverQueued({});
  // An unusable host is a matter of the settings, so no mail is judged in that round, not even
  // this bad one.
  EXPECT_EQ(Files(), std::vector<std::string>{"1.HL7"}) << "a host setting with port 0 sends nothing";
  EXPECT_EQ(LogLines("Log 1 Email not sent").size(), 1u);

  PointAt(peer);
  manager->DeliverQueued({});
  EXPECT_EQ(Files(".Failed"), std::vector<std::string>{"1.HL7.Failed"});
  // The bad recipient is found from the file alone, before a connection is opened.
  EXPECT_TRUE(peer.Conversations().empty());
}

TEST_F(EMailTest, StoppingDoesNotWaitForASilentServer) {
  TSmtpPeer peer({TAnswer::Silent});
  PointAt(peer);
  // Far longer than the stop should take, so a time-out cannot be what ends the wait.
  GetFramework()->GetGlobalStorage()->WriteInteger("EMAIL", "SMTPTIMEOUT", 60000);
  Ref<TEMailManager> manager(new TEMailManager(folder_));
  manager->SendAdminMessage("Held", "");
  manager->StartThread();
  // Stopping before the connection exists would not show that a wait in progress is interrupted.
  ASSERT_TRUE(peer.WaitFor([](const std::vector<TConversation>& t) { return !t.empty(); }));
  // The thread now waits for a greeting that never comes; stopping ends the wait.
  manager->StopThread();
  EXPECT_TRUE(peer.WaitFor([](const std::vector<TConversation>& t) { return t[0].Closed; }));
  EXPECT_EQ(Files().size(), 1u) << "the mail stays for the next start";
}

// ---- The process's manager ---------------------------------------------

class ProcessEMailTest : public EMailTest {
 protected:
  // Undoes process-wide settings even when an assertion ended the test early. The base version
  // comes last because it removes the folder that held the crash reports.
  void TearDown() override {
    // Back to what RegisterTransport installed.
    SetEMailManagerSource([] { return Ref<IEMailManager>(GetTransportEMailManager().get()); });
    SetCrashReportFolder("");
    EMailTest::TearDown();
  }
};

TEST_F(ProcessEMailTest, TheCrashReporterAndADirectoryWarningReachTheServer) {
  // RegisterTransport installed the one manager of the process, over the data directory.
  Ref<IEMailManager> installed = GetEMailManager();
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed.get(), GetEMailManager().get());
  EXPECT_EQ(installed.get(), static_cast<IEMailManager*>(GetTransportEMailManager().get()));
  EXPECT_EQ(GetTransportEMailManager()->Folder(), IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) + "EMAIL_OUT/");
  // Its thread is started and stopped by the framework.
  const std::string key = FrameworkKey(150, "EMailThread");
  // Counted rather than searched, because a second entry under the same key would be as wrong as
  // none.
  const auto listed = [&key](const std::vector<TFrameworkEntry>& list) {
    return std::count_if(list.begin(), list.end(), [&key](const TFrameworkEntry& e) { return e.Key == key; });
  };
  EXPECT_EQ(listed(GetFrameworkReg().StartupList()), 1);
  EXPECT_EQ(listed(GetFrameworkReg().ShutdownList()), 1);

  // The same manager over this test's folder, so test processes never share a queue.
  TSmtpPeer peer;
  PointAt(peer);
  Ref<TEMailManager> manager(new TEMailManager(folder_));
  // The lambda holds its own reference, so this manager lives until TearDown installs another
  // source.
  SetEMailManagerSource([manager] { return Ref<IEMailManager>(manager.get()); });
  manager->StartThread();
  ASSERT_NE(E_Factory(), nullptr);  // its crash action sends the report
  fs::create_directories(folder_ + "reports");
  SetCrashReportFolder(folder_ + "reports");
  // The mail is not sent from here: the crash action gets the manager through the source set above
  // and queues the report with it.
  HandleException(std::make_exception_ptr(EConvertError("bad number in the crash test")));
  // What the key manager sends for a directory that answered one certificate.
  const std::string warning = "Message: Warning: Only 1 certificate returned from HIC LDAP\r\nCommon Name: Dr Who\r\nServer: " +
                              ExecutableFileName();
  GetEMailManager()->SendMail(warning, "", "HIC LDAP warning for Dr Who", {}, false);
  // Waits for both mails, and their order is left open, which is why the subjects are sorted
  // before the comparison.
  ASSERT_TRUE(peer.WaitFor([](const std::vector<TConversation>& t) { return TSmtpPeer::Delivered(t) == 2; }));
  manager->StopThread();

  std::vector<std::string> subjects;
  std::string all;
  for (const TConversation& t : peer.Conversations()) {
    for (const std::string& line : t.Data) {
      if (line.rfind("Subject: ", 0) == 0) subjects.push_back(line.substr(9));
      // Line ends are put back as a single line feed, the form the pattern for soft line breaks
      // looks for.
      all += line + "\n";
    }
  }
  std::sort(subjects.begin(), subjects.end());
  std::vector<std::string> expected = {"HIC LDAP warning for Dr Who " + ExecutableFileName(),
                                       ApplicationTitle() + " notice"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(subjects, expected);
  // Quoted-printable soft line breaks joined, in case the report needed them.
  all = std::regex_replace(all, std::regex("=\n"), "");
  EXPECT_NE(all.find("bad number in the crash test"), std::string::npos);
  EXPECT_NE(all.find("Common Name: Dr Who"), std::string::npos);
}

}  // namespace
