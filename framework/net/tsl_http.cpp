#include "framework/net/tsl_http.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "framework/core/base64.h"
#include "framework/core/strutils.h"
#include "framework/net/tsl_tls.h"
#include "framework/net/tsl_winsock.h"

namespace {

// Whether a comma-separated header value holds the token (without regard to case).
bool HasToken(const std::string& value, const std::string& token) {
  std::string rest = value;
  while (!rest.empty())
    if (SameText(Trim(Fetch(rest, ",")), token)) return true;
  return false;
}

// Bounds on what a reply's head may make the client read and keep.
constexpr int32_t kMaxLine = 1024;
constexpr int32_t kMaxHeaderLines = 1000;

// The size of a chunk-size line, or -1 when it is not hexadecimal digits
// (blanks around them aside) or does not fit in 31 bits.
int32_t ChunkSize(const std::string& text) {
  size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return -1;
  size_t digits = 0;
  for (size_t i = first; i <= last; ++i) {
    char c = text[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
    if (digits > 0 || c != '0') ++digits;
  }
  if (digits > 8) return -1;
  return HexToInt(text);  // negative from 80000000 on
}

// The one Content-Length of a reply's head: every line of that name must
// hold the same run of digits, else where the body ends is unknown.
int32_t ReplyContentLength(const TtslHeaderList& headers) {
  std::string agreed;
  for (int32_t i = 0; i < headers.Count(); ++i) {
    std::string value;
    if (!TtslHTTPHeaders::MatchHeader("content-length", headers[i], value)) continue;
    value = value.substr(0, value.find_last_not_of(" \t") + 1);
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
      throw EtslBadHTTPResponse("Invalid Content-Length (" + value + ")");
    std::string digits = value.substr(std::min(value.find_first_not_of('0'), value.size() - 1));
    if (!agreed.empty() && digits != agreed) throw EtslBadHTTPResponse("Conflicting Content-Length values");
    agreed = digits;
  }
  return StrToIntLead(agreed);
}

// Removes "." and ".." segments from a path.
std::string RemoveDotSegments(std::string in) {
  std::string out;
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) in.erase(0, 3);
    else if (in.rfind("./", 0) == 0) in.erase(0, 2);
    else if (in.rfind("/./", 0) == 0) in.erase(0, 2);
    else if (in == "/.") in = "/";
    else if (in.rfind("/../", 0) == 0 || in == "/..") {
      in = "/" + in.substr(in.size() == 3 ? 3 : 4);
      size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      size_t next = in.find('/', 1);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

// Path with dot segments removed, then the query unchanged.
std::string NormalTarget(const std::string& target) {
  size_t query = target.find('?');
  std::string path = RemoveDotSegments(target.substr(0, query));
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  return query == std::string::npos ? path : path + target.substr(query);
}

// Moves uri to where a Location reference points: an absolute reference
// replaces it, a relative one is resolved against it; the fragment is never sent.
void FollowLocation(TtslURI& uri, std::string location) {
  location = location.substr(0, location.find('#'));
  size_t end = location.find_first_of(":/?");
  bool scheme = end != std::string::npos && end > 0 && location[end] == ':' &&
                std::isalpha(static_cast<unsigned char>(location[0])) &&
                location.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-.") >= end;
  if (scheme || location.rfind("//", 0) == 0) {
    uri.Parse(location);
    uri.Parse(NormalTarget(uri.Document()));
    return;
  }
  const std::string& base = uri.Document();
  std::string basePath = base.substr(0, base.find('?'));
  std::string target;
  if (location.empty()) target = base;
  else if (location[0] == '/') target = location;
  else if (location[0] == '?') target = basePath + location;
  else target = basePath.substr(0, basePath.rfind('/') + 1) + location;
  uri.Parse(NormalTarget(target));
}

// Whether a request may go again after its connection closed before any
// answer: the server may have acted on it, so only a bodiless request of a
// method that is safe to repeat.
bool Repeatable(const std::string& method, TStream& body) {
  if (body.Size() != 0) return false;
  for (const char* m : {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"})
    if (method == m) return true;
  return false;
}

}  // namespace

// ---- TtslHeaderList

std::string FormURLEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string TtslHeaderList::Name(int32_t index) const {
  const std::string& line = (*this)[index];
  return line.substr(0, line.find(':'));
}

int32_t TtslHeaderList::IndexOfName(const std::string& name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameText(Name(i), name)) return i;
  return -1;
}

std::string TtslHeaderList::Value(const std::string& name) const {
  int32_t i = IndexOfName(name);
  return i < 0 ? std::string() : lines_[static_cast<size_t>(i)].substr(name.size() + 1);
}

void TtslHeaderList::SetValue(const std::string& name, const std::string& value) {
  int32_t i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) lines_.erase(lines_.begin() + i);
  } else if (i >= 0) {
    SetLine(i, name + ":" + value);
  } else {
    Add(name + ":" + value);
  }
}

void TtslHeaderList::Remove(const std::string& name) {
  for (int32_t i; (i = IndexOfName(name)) >= 0;) lines_.erase(lines_.begin() + i);
}

// ---- TtslURI

void TtslURI::SetURI(const std::string& address) {
  uri_ = address;
  host_.clear();
  port_.clear();
  Parse(address);
}

void TtslURI::Parse(const std::string& address) {
  std::string rest = address;
  size_t letters = 0;
  while (letters < rest.size() && ((rest[letters] >= 'A' && rest[letters] <= 'Z') ||
                                   (rest[letters] >= 'a' && rest[letters] <= 'z')))
    ++letters;
  if (letters > 0 && letters < rest.size() && rest[letters] == ':') {
    protocol_ = LowerCase(rest.substr(0, letters));
    rest.erase(0, letters + 1);
  }
  if (rest.compare(0, 2, "//") != 0) {
    document_ = rest;
    return;
  }
  rest.erase(0, 2);
  host_ = Fetch(rest, "/");
  document_ = "/" + rest;
  size_t close = host_.find(']');
  if (!host_.empty() && host_[0] == '[' && close != std::string::npos) {
    // An IPv6 address: its colons are not the port's.
    std::string after = host_.substr(close + 1);
    host_ = host_.substr(1, close - 1);
    size_t digits = after.find_first_not_of(':');
    port_ = after.empty() || after[0] != ':' || digits == std::string::npos ? "" : after.substr(digits);
  } else if (size_t colon = host_.find(':'); colon != std::string::npos) {
    size_t digits = host_.find_first_not_of(':', colon);
    port_ = digits == std::string::npos ? "" : host_.substr(digits);
    host_.erase(colon);
  } else {
    port_.clear();
  }
}

// ---- authentication

std::string TtslBasicAuthentication::GetAuthorization() {
  return "Basic " + Base64Encode(Username() + ":" + Password());
}

void TtslBasicAuthentication::ParseAuthorization(const std::string& value) {
  if (UpperCase(value.substr(0, 6)) != "BASIC ") throw Exception("Not basic authentication");
  std::string pair = Base64DecodeLenient(value.substr(6));
  size_t colon = pair.find(':');
  SetUsername(pair.substr(0, colon));
  SetPassword(colon == std::string::npos ? std::string() : pair.substr(colon + 1));
}

// ---- header records

bool TtslHTTPHeaders::MatchHeader(const std::string& name, const std::string& line, std::string& value) {
  if (line.size() <= name.size() || line[name.size()] != ':' || !SameText(line.substr(0, name.size()), name))
    return false;
  size_t start = name.size() + 1;
  while (start < line.size() && IsSpaceOrTab(line[start])) ++start;
  value = line.substr(start);
  return true;
}

bool TtslHTTPHeaders::MatchIntHeader(const std::string& name, const std::string& line, int32_t& value) {
  std::string text;
  if (!MatchHeader(name, line, text)) return false;
  value = StrToIntLead(text);
  return true;
}

bool TtslHTTPHeaders::SplitHeader(const std::string& line, std::string& name, std::string& value) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  name = line.substr(0, colon);
  size_t start = colon + 1;
  while (start < line.size() && IsSpaceOrTab(line[start])) ++start;
  value = line.substr(start);
  return true;
}

void TtslHTTPHeaders::SetHeader(const std::string& name, const std::string& value) {
  // A cleared value (credentials switched off) must not leave its old line behind.
  if (value.empty()) {
    RawHeaders.Remove(name);
    return;
  }
  int32_t i = RawHeaders.IndexOfName(name);
  if (i < 0) RawHeaders.Add(name + ": " + value);
  else RawHeaders.SetLine(i, name + ": " + value);
}

void TtslHTTPHeaders::ParseHeaders() {
  for (const std::string& line : RawHeaders) {
    std::string name, value;
    if (!ParseHeader(line) && SplitHeader(line, name, value)) CustomHeaders.SetValue(name, value);
  }
}

void TtslHTTPHeaders::ClearHeaders() {
  RawHeaders.Clear();
  CustomHeaders.Clear();
}

void TtslHTTPRequestInfo::Reset() {
  ClearHeaders();
  UserAgent = "ZEV/1.0";
  Accept.clear();
  AcceptEncoding.clear();
  Connection.clear();
  ContentEncoding.clear();
  ContentType.clear();
  Method.clear();
  Document.clear();
  authentication_.reset();
}

void TtslHTTPRequestInfo::SetBasicAuthentication(bool flag) {
  if (flag == basic_) return;
  basic_ = flag;
  authentication_.reset();
}

TtslAuthentication& TtslHTTPRequestInfo::Authentication() {
  if (!authentication_) {
    if (basic_) authentication_ = std::make_unique<TtslBasicAuthentication>();
    else authentication_ = std::make_unique<TtslNoAuthentication>();
  }
  return *authentication_;
}

void TtslHTTPRequestInfo::BuildHeaders() {
  // An IPv6 address is written in brackets, as in the address itself.
  SetHeader("Host", Host.find(':') != std::string::npos ? "[" + Host + "]" : Host);
  SetHeader("Accept", Accept);
  SetHeader("Accept-Encoding", AcceptEncoding);
  SetHeader("Content-Type", ContentType);
  SetHeader("Content-Encoding", ContentEncoding);
  SetHeader("Content-Length", std::to_string(ContentLength));
  SetHeader("User-Agent", UserAgent);
  SetHeader("Authorization", Authentication().GetAuthorization());
}

bool TtslHTTPRequestInfo::ParseHeader(const std::string& line) {
  std::string value;
  if (MatchHeader("accept-encoding", line, AcceptEncoding)) return true;
  if (MatchHeader("content-type", line, ContentType)) return true;
  if (MatchHeader("content-encoding", line, ContentEncoding)) return true;
  if (MatchIntHeader("content-length", line, ContentLength)) return true;
  if (MatchHeader("authorization", line, value)) {
    if (LowerCase(value).rfind("basic ", 0) == 0) {
      SetBasicAuthentication(true);
      Authentication().ParseAuthorization(value);
    }
    return true;
  }
  if (MatchHeader("connection", line, Connection)) {
    KeepAlive = LowerCase(Connection) == "keep-alive";
    return true;
  }
  return false;
}

void TtslHTTPResponseInfo::Reset() {
  ClearHeaders();
  StatusCode = 0;
  ContentLength = 0;
  Connection.clear();
  ContentEncoding.clear();
  ContentType.clear();
  Location.clear();
  StatusText.clear();
  TransferEncoding.clear();
}

bool TtslHTTPResponseInfo::ParseHeader(const std::string& line) {
  return MatchHeader("content-type", line, ContentType) || MatchHeader("content-encoding", line, ContentEncoding) ||
         MatchIntHeader("content-length", line, ContentLength) || MatchHeader("connection", line, Connection) ||
         MatchHeader("location", line, Location) || MatchHeader("transfer-encoding", line, TransferEncoding);
}

// ---- cookies

void TtslCookieManager::AddCookies(const std::string& host, const std::string& setCookie) {
  std::vector<std::string>& list = cookies_[LowerCase(host)];
  std::string rest = setCookie;
  while (!rest.empty()) {
    std::string piece = Trim(Fetch(rest, ";"));
    if (piece.find('=') != std::string::npos) list.push_back(piece);
  }
}

std::string TtslCookieManager::CookieHeader(const std::string& host) const {
  auto it = cookies_.find(LowerCase(host));
  if (it == cookies_.end()) return {};
  std::string header;
  for (const std::string& cookie : it->second) {
    if (!header.empty()) header += "; ";
    header += cookie;
  }
  return header;
}

// ---- exceptions

EtslHTTPProtocolException::EtslHTTPProtocolException(int32_t statusCode, const std::string& statusText)
    : EtslProtocolReplyError(statusText, statusCode) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", statusCode);
  responseText_ = "ZEV HTTP Client Response code #" + std::string(code) + ", " + statusText;
}

// ---- TtslHTTPClient

TtslHTTPClient::TtslHTTPClient() { SetPort(80); }

TtslCookieManager& TtslHTTPClient::CookieManager() {
  if (!cookies_) cookies_ = std::make_unique<TtslCookieManager>();
  return *cookies_;
}

void TtslHTTPClient::Diagnostic(const std::string& text) {
  if (OnDiagnostic) OnDiagnostic(text);
  else std::cerr << text << '\n';
}

int32_t TtslHTTPClient::PerformRequest(const std::string& method, const std::string& address, TStream& body,
                                       TStream& reply) {
  std::lock_guard lock(lock_);
  bool keep = KeepAlive;
  bool reusable = KeepAlive;  // whether the open connection may carry the next request
  TtslURI uri(address);
  int32_t attempts = FollowRedirects ? MaxRedirects : 1;
  const int64_t replySize = reply.Size();
  // Credentials and cookies go only to where the caller sent them.
  std::string originHost;
  int32_t originPort = 0;
  bool originTLS = false;
  bool credentials = true;
  bool first = true;
  // A redirect may turn the request into a bodiless GET.
  std::string verb = method;
  TStringStream noBody;
  TStream* sending = &body;
  try {
    for (;;) {
      reply.SetSize(replySize);  // drops a body read by an earlier attempt
      bool tls = uri.Protocol() == "https";
      int32_t port = uri.Port().empty() ? (tls ? 443 : 80) : StrToInt(uri.Port());
      if (first) {
        originHost = LowerCase(uri.Host());
        originPort = port;
        originTLS = tls;
        first = false;
      } else if (LowerCase(uri.Host()) != originHost || port != originPort || (originTLS && !tls)) {
        credentials = false;
      }

      bool reused = reusable && Connected() && uri.Host() == Host() && port == Port() && tls == tls_;
      if (!reused) {
        SetHost(uri.Host());
        SetPort(port);
        Disconnect();
        if (TransportFactory) {
          SetTransport(TransportFactory(tls));
        } else if (tls) {
          auto socket = std::make_unique<TtslTLSSocket>();
          socket->SetCAFile(CAFile);
          SetTransport(std::move(socket));
        } else {
          SetTransport(std::make_unique<TtslTCPSocket>());
        }
        tls_ = tls;
        Connect();
        keep = KeepAlive;
      }

      request_.Host = uri.Host();
      request_.Method = verb;
      request_.Document = uri.Document();
      request_.ContentLength = static_cast<int32_t>(sending->Size());
      request_.BuildHeaders();
      if (sending == &noBody) {
        // They described the body that is no longer sent.
        request_.RawHeaders.Remove("Content-Type");
        request_.RawHeaders.Remove("Content-Encoding");
      }
      if (!credentials) request_.RawHeaders.Remove("Authorization");
      // Rebuilt each time, so one host's cookies never reach another.
      request_.RawHeaders.Remove("Cookie");
      if (credentials && UseCookies && cookies_) request_.SetHeader("Cookie", cookies_->CookieHeader(uri.Host()));
      response_.Reset();

      bool answered = false;
      try {
        Exchange(uri, *sending, reply, reusable, answered);
      } catch (const EtslSocketError& e) {
        Diagnostic("HTTP client socket error ignored. (" + e.Message() + ")");
        response_.StatusCode = 999;
        response_.StatusText = "HTTP socket error (" + e.Message() + ")";
        reusable = false;
      }
      keep = keep && reusable;
      // A server may close a kept connection at any time; when it did so
      // before answering, the request goes once more on a new connection,
      // unless it may already have been acted on: a message is never
      // delivered twice.
      if (reused && !answered && Repeatable(verb, *sending)) {
        reusable = false;
        continue;
      }

      // A 3xx without a Location has nowhere to go: it is the answer.
      int32_t code = response_.StatusCode;
      if (code / 100 == 3 && !response_.Location.empty() && --attempts > 0) {
        FollowLocation(uri, Trim(response_.Location));
        // "See other" asks for a GET, and so, by long practice, do 301 and
        // 302 answering a POST; 307 and 308 keep the method and the body.
        if ((code == 303 && verb != "HEAD") || ((code == 301 || code == 302) && verb == "POST")) {
          verb = "GET";
          sending = &noBody;
        }
        continue;
      }
      break;
    }
  } catch (...) {
    // The conversation's state is unknown: never reuse it.
    try {
      DisconnectNow();
    } catch (const EtslException&) {
    }
    throw;
  }
  if (!keep) Disconnect();
  return response_.StatusCode;
}

void TtslHTTPClient::Exchange(const TtslURI& uri, TStream& body, TStream& reply, bool& reusable, bool& answered) {
  TtslTextConnection& c = Connection();
  c.WriteLine(request_.Method + " " + request_.Document + " HTTP/" + ProtocolVersion);
  for (const std::string& line : request_.RawHeaders) c.WriteLine(line);
  c.WriteLine("");
  body.SetPosition(0);
  c.WriteStreamCount(body, static_cast<int32_t>(body.Size()));
  c.flush();

  // Interim replies (1xx but for 101) come before the final one; their
  // lines count against the bound on the head as a whole.
  int32_t headLines = 0;
  for (;;) {
    std::string status;
    c.ReadLine(status, kMaxLine);
    if (status.empty()) {
      response_.StatusCode = 999;
      response_.StatusText = "No HTTP Response or EOF";
      reusable = false;
      return;
    }
    answered = true;
    if (status.rfind("HTTP/", 0) != 0) throw EtslBadHTTPResponse("Invalid HTTP status line (" + status + ")");
    std::string protocol = Fetch(status, " ");
    reusable = protocol.substr(5) == "1.1";
    response_.StatusCode = StrToIntLead(Fetch(status, " "));
    if (response_.StatusCode < 100 || response_.StatusCode > 599)
      throw EtslBadHTTPResponse("Invalid HTTP Response Code (" + std::to_string(response_.StatusCode) + ")");
    response_.StatusText = status;
    response_.ContentLength = 0;

    for (std::string line;;) {
      // A cut line would be used as if whole (a Location followed truncated).
      if (!c.ReadLine(line, kMaxLine)) throw EtslBadHTTPResponse("HTTP header line too long");
      if (line.empty()) break;
      if (++headLines > kMaxHeaderLines) throw EtslBadHTTPResponse("Too many HTTP header lines");
      response_.RawHeaders.Add(line);
    }
    if (response_.StatusCode / 100 != 1 || response_.StatusCode == 101) break;
    if (++headLines > kMaxHeaderLines) throw EtslBadHTTPResponse("Too many HTTP header lines");
    response_.Reset();
  }
  response_.ParseHeaders();
  if (HasToken(response_.Connection, "close")) reusable = false;

  if (UseCookies) {
    for (const std::string& header : response_.RawHeaders) {
      size_t colon = header.find(':');
      if (LowerCase(header.substr(0, colon)) == "set-cookie")
        CookieManager().AddCookies(uri.Host(), header.substr(colon + 1));
    }
  }

  int32_t code = response_.StatusCode;
  if (code == 101) reusable = false;  // the connection now speaks another protocol
  if (request_.Method == "HEAD" || code / 100 == 1 || code == 204 || code == 304) return;  // never a body
  if (HasToken(response_.TransferEncoding, "chunked")) {
    ReadChunkedBody(reply);
  } else if (response_.RawHeaders.IndexOfName("Content-Length") >= 0) {
    response_.ContentLength = ReplyContentLength(response_.RawHeaders);
    if (response_.ContentLength > 0) c.ReadStreamCount(reply, response_.ContentLength);
  } else {
    // Neither length nor chunks: the body runs up to the close.
    c.ReadStreamCount(reply, 0);
    reusable = false;
  }
}

void TtslHTTPClient::ReadChunkedBody(TStream& reply) {
  for (;;) {
    std::string line = ReadChunkSizeLine();
    if (line.empty()) continue;  // the line end after a chunk's data
    std::string text = line.substr(0, line.find(';'));  // extensions follow a ";"
    int32_t size = ChunkSize(text);
    if (size < 0) throw EtslBadHTTPResponse("Invalid chunk size (" + Trim(text) + ")");
    if (size == 0) break;
    Connection().ReadStreamCount(reply, size);
  }
  // Trailer fields, up to the empty line that ends the body, bounded as the head is.
  std::string trailer;
  for (int32_t lines = 0;;) {
    if (!Connection().ReadLine(trailer, kMaxLine)) throw EtslBadHTTPResponse("HTTP header line too long");
    if (trailer.empty()) break;
    if (++lines > kMaxHeaderLines) throw EtslBadHTTPResponse("Too many HTTP header lines");
  }
}

// A chunk-size line read in short waits that are retried; with a Timeout
// the retries stop once that long has passed without a character. A line
// longer than kMaxLine is refused, so a peer cannot keep the reader on it.
std::string TtslHTTPClient::ReadChunkSizeLine() {
  using Clock = std::chrono::steady_clock;
  std::string line;
  int32_t length = 0;
  std::optional<Clock::time_point> waitingSince;
  for (;;) {
    char c;
    if (!Connection().ReadCharTimeout(c, 30)) {
      if (!waitingSince) waitingSince = Clock::now() - std::chrono::milliseconds(30);
      if (Timeout() > 0 && Clock::now() - *waitingSince >= std::chrono::milliseconds(Timeout()))
        throw EtslSocketError("recvsocket", wsa::WSAETIMEDOUT);
      continue;
    }
    waitingSince.reset();
    if (c == '\n') return line;
    if (++length > kMaxLine) throw EtslBadHTTPResponse("Chunk size line too long");
    if (static_cast<unsigned char>(c) >= ' ') line.push_back(c);
  }
}

int32_t TtslHTTPClient::Request(const std::string& method, const std::string& address, TStream& body,
                                TStream& reply) {
  int32_t code = PerformRequest(method, address, body, reply);
  if (code / 100 == 2 || !RaiseOnError) return code;
  throw EtslHTTPProtocolException(response_.StatusCode, response_.StatusText);
}

int32_t TtslHTTPClient::Get(const std::string& address, TStream& reply) {
  TStringStream body;
  return Request("GET", address, body, reply);
}

std::string TtslHTTPClient::RequestText(const std::string& method, const std::string& address,
                                        const std::string& body) {
  TStringStream request(body);
  TStringStream reply;
  Request(method, address, request, reply);
  return reply.DataString();
}

std::string TtslHTTPClient::PostText(const std::string& address, const std::string& body) {
  return RequestText("POST", address, body);
}
