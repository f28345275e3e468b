#include "transport/mailtext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "framework/core/checksums.h"
#include "platform/guid.h"

namespace {

constexpr size_t kMaxSubject = 900;
constexpr size_t kBase64LineLength = 76;
// Lines of a text part longer than this go in Base64: SMTP allows 998.
constexpr size_t kMaxTextLine = 998;

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Written by hand: strftime's names follow the process locale.
std::string MailDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text that can go as it is: ASCII without control characters but tab,
// CR and LF, and no line longer than SMTP allows.
bool IsPlainText(std::string_view text) {
  size_t line = 0;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      line = 0;
      continue;
    }
    if (u >= 0x80 || u == 0x7F || (u < 0x20 && c != '\t')) return false;
    if (++line > kMaxTextLine) return false;
  }
  return true;
}

// Every line end (CR LF, a bare CR or a bare LF) as CR LF.
std::string CrLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  const std::string encoded = Base64EncodeStr(bytes);
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
  for (size_t at = 0; at < encoded.size(); at += kBase64LineLength) {
    out.append(encoded, at, kBase64LineLength);
    out += "\r\n";
  }
  return out;
}

// Quoted-printable (RFC 2045) of CR LF lines: readable where the text is
// ASCII, every line within 76 characters.
std::string QuotedPrintable(std::string_view lines) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(lines.size() + lines.size() / 8);
  size_t column = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const char c = lines[i];
    if (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    const bool lineEnd = i + 1 == lines.size() || lines[i + 1] == '\r';
    std::string token;
    if ((u >= 33 && u <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd)) {
      token = std::string(1, c);
    } else {
      token = {'=', kHex[u >> 4], kHex[u & 15]};
    }
    if (column + token.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += token;
    column += token.size();
  }
  return out;
}

// The headers and body of one text part, ending in CR LF.
std::string TextPart(std::string_view text) {
  std::string body = CrLfLines(text);
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
  if (IsPlainText(text)) {
    return "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + body;
  }
  return "Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
         QuotedPrintable(body);
}

// RFC 2047 encoded words, each on a line of its own: a word is 65
// characters (75 allowed), so even the first line, behind "Subject: ",
// stays within the 76 allowed for a line holding encoded words. The blanks
// folding them are no part of the text.
std::string EncodedWords(std::string_view text) {
  constexpr size_t kChunk = 36;  // 48 Base64 characters, no padding inside the text
  std::string out;
  for (size_t at = 0; at < text.size(); at += kChunk) {
    if (!out.empty()) out += "\r\n ";
    out += "=?ISO-8859-1?B?" + Base64EncodeStr(text.substr(at, kChunk)) + "?=";
  }
  return out;
}

std::string SubjectValue(const std::string& subject) {
  std::string value = HeaderValue(subject);
  if (value.size() > kMaxSubject) value.resize(kMaxSubject);
  // Text that looks like an encoded word would be decoded by the reader:
  // such a subject is encoded words itself, which read back as written.
  return IsAscii(value) && value.find("=?") == std::string::npos ? value : EncodedWords(value);
}

// "To: a, b" folded before an address that would pass 78 characters.
std::string ToHeader(const std::vector<std::string>& to) {
  std::string out = "To: ";
  size_t line = out.size();
  for (size_t i = 0; i < to.size(); ++i) {
    const std::string address = HeaderValue(to[i]);
    if (i > 0) {
      out += ',';
      ++line;
      if (line + 1 + address.size() > 78) {
        out += "\r\n";
        line = 0;
      }
      out += ' ';
      ++line;
    }
    out += address;
    line += address.size();
  }
  return out + "\r\n";
}

std::string Boundary(const std::string& messageId) {
  // The Base64 alphabet holds no "=", so a boundary with "=_" cannot occur in a part.
  return "=_zudaz_" + messageId.substr(1, 32);
}

// The address inside an optional "<...>", blanks trimmed.
std::string BareAddress(const std::string& text) {
  std::string address = Trim(text);
  if (address.size() >= 2 && address.front() == '<' && address.back() == '>') {
    address = Trim(address.substr(1, address.size() - 2));
  }
  if (!CheckEmailAddress(address)) throw EMailFormatError("Invalid address in mail header: " + address);
  return address;
}

}  // namespace

std::string HeaderValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') out += ' ';
    else if (u >= 0x20 && u != 0x7F) out += c;
  }
  return out;
}

std::string NewMessageId(const std::string& from) {
  std::string hex;
  for (char c : CreateGUID().ToString()) {
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const size_t at = from.find('@');
  std::string domain = at == std::string::npos ? std::string() : HeaderValue(from.substr(at + 1));
  if (domain.empty()) domain = kDefaultEmailDomain;
  return "<" + hex + "@" + domain + ">";
}

std::string ComposeMail(const TMailParts& mail, std::time_t when, const std::string& messageId) {
  std::string text = "Date: " + MailDate(when) + "\r\n";
  text += "From: " + HeaderValue(mail.From) + "\r\n";
  text += ToHeader(mail.To);
  text += "Subject: " + SubjectValue(mail.Subject) + "\r\n";
  text += "Message-ID: " + HeaderValue(messageId) + "\r\n";
  text += "MIME-Version: 1.0\r\n";
  if (mail.Attachment.empty()) return text + TextPart(mail.Body);
  const std::string boundary = Boundary(HeaderValue(messageId));
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  text += "This is a multi-part message in MIME format.\r\n";
  text += "--" + boundary + "\r\n" + TextPart(mail.Body);
  text += "--" + boundary + "\r\n";
  text += "Content-Type: application/octet-stream; name=\"attachment.txt\"\r\n";
  text += "Content-Transfer-Encoding: base64\r\n";
  text += "Content-Disposition: attachment; filename=\"attachment.txt\"\r\n\r\n";
  text += Base64Lines(mail.Attachment);
  text += "--" + boundary + "--\r\n";
  return text;
}

std::string WithRecipients(std::string_view text, const std::vector<std::string>& recipients) {
  std::string out;
  out.reserve(text.size());
  bool inTo = false, placed = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    std::string_view bare = line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
    if (bare.empty()) return out.append(text.substr(at));  // the header's end: the rest as it is
    at = end;
    if (bare.front() != ' ' && bare.front() != '\t') {
      const size_t colon = bare.find(':');
      inTo = colon != std::string_view::npos && SameText(std::string(bare.substr(0, colon)), "To");
      if (inTo && !placed) {
        out += ToHeader(recipients);
        placed = true;
      }
    }
    if (!inTo) out.append(line);
  }
  return out;
}

TMailEnvelope ReadMailEnvelope(std::string_view text) {
  // Header lines, continuation lines joined to the line they continue.
  std::vector<std::string> headers;
  size_t at = 0;
  bool ended = false;
  while (at < text.size()) {
    if (at > kMaxMailHeaderBytes) throw EMailFormatError("Mail header too long");
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) {
      ended = true;
      break;
    }
    if (line.front() == ' ' || line.front() == '\t') {
      if (headers.empty()) throw EMailFormatError("Mail header starts with a continuation line");
      headers.back() += line;
    } else {
      headers.emplace_back(line);
    }
  }
  if (!ended) throw EMailFormatError("Mail has no end of header");

  TMailEnvelope envelope;
  for (const std::string& header : headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos || colon == 0) throw EMailFormatError("Malformed mail header");
    const std::string name = header.substr(0, colon);
    const std::string value = header.substr(colon + 1);
    if (SameText(name, "From")) {
      if (!envelope.From.empty()) throw EMailFormatError("Mail has two senders");
      envelope.From = BareAddress(value);
    } else if (SameText(name, "To")) {
      size_t start = 0;
      while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        envelope.Recipients.push_back(BareAddress(value.substr(start, comma - start)));
        start = comma + 1;
      }
    }
  }
  if (envelope.From.empty()) throw EMailFormatError("Mail has no sender");
  if (envelope.Recipients.empty()) throw EMailFormatError("Mail has no recipient");
  return envelope;
}

std::string SmtpDataText(std::string_view text) {
  std::string lines = CrLfLines(text);
  if (!lines.empty() && (lines.size() < 2 || lines.compare(lines.size() - 2, 2, "\r\n") != 0)) lines += "\r\n";
  std::string out;
  out.reserve(lines.size() + 16);
  bool lineStart = true;
  for (char c : lines) {
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

bool ParseSmtpReplyLine(std::string_view line, TSmtpReplyLine& reply) {
  if (line.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  if (line[0] < '2' || line[0] > '5') return false;
  if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return false;
  reply.Code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  reply.More = line.size() > 3 && line[3] == '-';
  reply.Text = line.size() > 4 ? std::string(line.substr(4)) : std::string();
  return true;
}
