#pragma once
// HTTP/1.1 client over the socket layer: one request at a time, counted,
// chunked and close-delimited bodies, redirects, cookies kept per host and
// basic authentication. "https" addresses travel over TLS (tsl_tls.h).
//
//   TtslHTTPClient http;
//   TStringStream reply;
//   http.Get("http://example:8080/x", reply);         // raises for non-2xx
//   std::string json = http.PostText("https://host/run", body);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/net/tsl_socket.h"

// Lines "name:value"; names compare without regard to case.
class TtslHeaderList {
 public:
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  const std::string& operator[](int32_t index) const { return lines_.at(static_cast<size_t>(index)); }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void SetLine(int32_t index, std::string line) { lines_.at(static_cast<size_t>(index)) = std::move(line); }
  void Clear() { lines_.clear(); }
  // Removes every line of the name.
  void Remove(const std::string& name);

  // The text before the first ":" of a line.
  std::string Name(int32_t index) const;
  // Index of the first line of the name, -1 when none.
  int32_t IndexOfName(const std::string& name) const;
  // The text after the ":" of the first line of the name; empty when none.
  std::string Value(const std::string& name) const;
  // Replaces the first line of the name with "name:value", or adds one;
  // an empty value removes the line.
  void SetValue(const std::string& name, const std::string& value);

 private:
  std::vector<std::string> lines_;
};

// An address split into Protocol (lower case), Host, Port (text, empty when
// none) and Document (path and query). "[v6address]" hosts lose the brackets.
class TtslURI {
 public:
  TtslURI() = default;
  explicit TtslURI(const std::string& address) { SetURI(address); }

  void SetURI(const std::string& address);
  // A scheme replaces Protocol; without "//" only Document changes, so a
  // redirect to a path keeps the host and port.
  void Parse(const std::string& address);

  const std::string& URI() const { return uri_; }
  const std::string& Protocol() const { return protocol_; }
  const std::string& Host() const { return host_; }
  const std::string& Port() const { return port_; }
  const std::string& Document() const { return document_; }

 private:
  std::string uri_, protocol_, host_, port_, document_;
};

// A query name or value in the form encoding: A-Z a-z 0-9 - . _ ~ stay,
// a blank becomes "+" and every other byte "%HH", so no text can add a
// parameter or end the query. Callers pass UTF-8.
std::string FormURLEncode(const std::string& text);

// Keeps "Username" and "Password" in Params.
class TtslAuthentication : public TObject {
 public:
  // The Authorization header value; empty sends none.
  virtual std::string GetAuthorization() { return {}; }
  virtual void ParseAuthorization(const std::string& value) {}

  std::string Username() const { return Params.Value("username"); }
  std::string Password() const { return Params.Value("password"); }
  void SetUsername(const std::string& name) { Params.SetValue("Username", name); }
  void SetPassword(const std::string& password) { Params.SetValue("Password", password); }

  TtslHeaderList Params;
};

class TtslBasicAuthentication : public TtslAuthentication {
 public:
  // "Basic " + base64 of "username:password".
  std::string GetAuthorization() override;
  // Raises Exception "Not basic authentication" or "bad base64 length".
  void ParseAuthorization(const std::string& value) override;
};

class TtslNoAuthentication : public TtslAuthentication {};

// Header lines of one request or reply: RawHeaders as sent or received
// ("name: value"), CustomHeaders the received ones the record does not know.
class TtslHTTPHeaders : public TObject {
 public:
  // True when line is "name:..." (name without regard to case); value is
  // the rest with leading blanks and tabs skipped.
  static bool MatchHeader(const std::string& name, const std::string& line, std::string& value);
  static bool MatchIntHeader(const std::string& name, const std::string& line, int32_t& value);
  // False without ":"; else the name before it and the value after it.
  static bool SplitHeader(const std::string& line, std::string& name, std::string& value);

  // Adds "name: value" or replaces the line of that name in place; an
  // empty value removes the line.
  void SetHeader(const std::string& name, const std::string& value);
  // Takes the known headers of RawHeaders into fields, the rest into CustomHeaders.
  void ParseHeaders();
  void ClearHeaders();

  TtslHeaderList RawHeaders;
  TtslHeaderList CustomHeaders;

 protected:
  // True when the record knows the header and has taken its value.
  virtual bool ParseHeader(const std::string& line) = 0;
};

class TtslHTTPRequestInfo : public TtslHTTPHeaders {
 public:
  TtslHTTPRequestInfo() { Reset(); }

  // Empties the headers and texts; Host, ContentLength and BasicAuthentication stay.
  void Reset();
  // Sets, in this order: Host, Accept, Accept-Encoding, Content-Type,
  // Content-Encoding, Content-Length, User-Agent, Authorization. Lines of an
  // earlier request stay in place with their latest values.
  void BuildHeaders();

  // Changing it discards the Authentication object (and its user and password).
  bool BasicAuthentication() const { return basic_; }
  void SetBasicAuthentication(bool flag);
  // Made on first use: basic when BasicAuthentication is set, else none.
  TtslAuthentication& Authentication();
  std::string Username() { return Authentication().Username(); }
  std::string Password() { return Authentication().Password(); }
  void SetUsername(const std::string& name) { Authentication().SetUsername(name); }
  void SetPassword(const std::string& password) { Authentication().SetPassword(password); }

  std::string Accept, AcceptEncoding, ContentType, ContentEncoding;
  int32_t ContentLength = 0;
  std::string Connection, Method, Document, Host, UserAgent;
  bool KeepAlive = false;

 protected:
  bool ParseHeader(const std::string& line) override;

 private:
  bool basic_ = false;
  std::unique_ptr<TtslAuthentication> authentication_;
};

class TtslHTTPResponseInfo : public TtslHTTPHeaders {
 public:
  TtslHTTPResponseInfo() { Reset(); }
  void Reset();

  int32_t StatusCode = 0;
  std::string StatusText, Connection, ContentEncoding, ContentType, Location, TransferEncoding;
  int32_t ContentLength = 0;

 protected:
  bool ParseHeader(const std::string& line) override;
};

// Cookies as received, per host (without regard to case): every
// "name=value" piece of a Set-Cookie value, in order, duplicates included.
class TtslCookieManager {
 public:
  void AddCookies(const std::string& host, const std::string& setCookie);
  // The host's cookies joined by "; "; empty when it has none.
  std::string CookieHeader(const std::string& host) const;

 private:
  std::map<std::string, std::vector<std::string>> cookies_;
};

// A status code outside 100 to 599.
class EtslBadHTTPResponse : public EtslException {
 public:
  using EtslException::EtslException;
};

// A final status outside 200 to 299: the message is the reason phrase.
class EtslHTTPProtocolException : public EtslProtocolReplyError {
 public:
  EtslHTTPProtocolException(int32_t statusCode, const std::string& statusText);
  // "ZEV HTTP Client Response code #<code>, <reason>".
  const std::string& ResponseText() const { return responseText_; }

 private:
  std::string responseText_;
};

class TtslHTTPClient : public TtslTCPClientSession {
 public:
  TtslHTTPClient();

  // One request and its redirects; answers the final status. A socket
  // error while sending or receiving, or no status line, gives 999.
  // Connect failures and malformed replies raise. A relative Location is
  // resolved against the request's address; 303, and 301 or 302 answering
  // a POST, continue as a GET without body. Only a bodiless request of a
  // repeatable method goes again when a kept connection proves closed.
  int32_t PerformRequest(const std::string& method, const std::string& address, TStream& body, TStream& reply);
  // As PerformRequest; a status outside 200-299 raises
  // EtslHTTPProtocolException unless RaiseOnError is false.
  int32_t Request(const std::string& method, const std::string& address, TStream& body, TStream& reply);
  int32_t Get(const std::string& address, TStream& reply);
  // The reply body as text.
  std::string RequestText(const std::string& method, const std::string& address, const std::string& body);
  std::string PostText(const std::string& address, const std::string& body);

  TtslCookieManager& CookieManager();
  int32_t ResponseCode() const { return response_.StatusCode; }
  TtslHTTPRequestInfo& RequestInfo() { return request_; }
  TtslHTTPResponseInfo& ResponseInfo() { return response_; }

  bool UseCookies = true;
  bool RaiseOnError = true;
  bool FollowRedirects = true;
  // Keeps the connection for the next call while replies allow it.
  bool KeepAlive = false;
  std::string ProtocolVersion = "1.1";
  int32_t MaxRedirects = 5;
  // PEM file of CA certificates trusted for https besides the system's.
  std::string CAFile;
  // Receives diagnostic messages; without one they go to standard error.
  std::function<void(const std::string&)> OnDiagnostic;
  // Makes the transport of each new connection (tls: the address is
  // "https"); without one a TCP socket, or a TLS socket for https.
  std::function<std::unique_ptr<TtslTransport>(bool tls)> TransportFactory;

 private:
  // Sends the prepared request and reads the reply into response_ and
  // reply; reusable tells whether the connection can carry another request,
  // answered whether a status line came.
  void Exchange(const TtslURI& uri, TStream& body, TStream& reply, bool& reusable, bool& answered);
  void ReadChunkedBody(TStream& reply);
  std::string ReadChunkSizeLine();
  void Diagnostic(const std::string& text);

  std::recursive_mutex lock_;
  std::unique_ptr<TtslCookieManager> cookies_;
  TtslHTTPRequestInfo request_;
  TtslHTTPResponseInfo response_;
  bool tls_ = false;  // whether the open connection is TLS
};
