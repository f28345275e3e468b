#pragma once
// The text of the mails in the outgoing mail folder and the SMTP wire
// chores around it. A queued file holds the whole RFC 5322 message, so the
// e-mail thread takes its envelope (sender, recipients) from the file's own
// From and To headers and sends the text unchanged:
//
//   TMailParts mail{"zudaz@site.org", {"ops@site.org"}, "Notice", "Disk full", ""};
//   std::string text = ComposeMail(mail, time(nullptr), NewMessageId(mail.From));
//   TMailEnvelope envelope = ReadMailEnvelope(text);  // the same sender and recipients
//   connection.WriteBuffer(SmtpDataText(text) + ".\r\n");
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysutils.h"

// A mail file whose headers give no usable sender or recipient.
class EMailFormatError : public Exception {
 public:
  using Exception::Exception;
};

// What a queued mail is made of. Addresses are checked by the caller.
struct TMailParts {
  std::string From;
  std::vector<std::string> To;
  std::string Subject;
  std::string Body;
  std::string Attachment;  // empty: a single text part
};

struct TMailEnvelope {
  std::string From;
  std::vector<std::string> Recipients;
};

// The text as one header value: control characters (CR and LF among them)
// removed, tabs made blanks, so no text can start a header of its own.
std::string HeaderValue(std::string_view text);

// "<32 hex digits>@<the sender's domain>".
std::string NewMessageId(const std::string& from);

// The whole message with CR LF line ends: Date (local time of when), From,
// To, Subject, Message-ID, MIME-Version, then the body (7bit when it is
// ASCII in lines SMTP allows, else quoted-printable); with an attachment
// a multipart/mixed message whose second part is the attachment in Base64.
// Header values pass through HeaderValue; a subject is cut at 900
// characters so its line stays within the 998 SMTP allows, and one outside
// ASCII or holding "=?" (which a reader would take for the start of an
// encoded word) is RFC 2047 encoded words of ISO-8859-1, one per folded line.
std::string ComposeMail(const TMailParts& mail, std::time_t when, const std::string& messageId);

// The mail with its To headers replaced by one naming recipients, every
// other byte as it was: the copy of a queued mail kept for the recipients
// the server told to try later.
std::string WithRecipients(std::string_view text, const std::vector<std::string>& recipients);

// The sender of the From header and the recipients of the To headers, in
// order. Reads only the header block, at most kMaxMailHeaderBytes of it;
// raises EMailFormatError when the block is longer, a header is not
// "name: value", or there is no sender, no recipient or an address
// CheckEmailAddress refuses.
constexpr size_t kMaxMailHeaderBytes = 65536;
TMailEnvelope ReadMailEnvelope(std::string_view text);

// The text as SMTP DATA: every line ended by CR LF (a bare CR or LF counts
// as a line end), a line starting with "." gets a second one; the final
// "." line is not included.
std::string SmtpDataText(std::string_view text);

// One line of an SMTP reply, without its line end: "250-text" (More),
// "250 text" or "250". False for anything else.
struct TSmtpReplyLine {
  int Code = 0;
  bool More = false;
  std::string Text;
};
bool ParseSmtpReplyLine(std::string_view line, TSmtpReplyLine& reply);
