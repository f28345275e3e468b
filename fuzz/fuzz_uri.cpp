// The address parser and the basic-authentication reader of the HTTP
// client. The input is an address, optionally a line break and a redirect
// target parsed over it. Host and port are pieces of the text they came
// from, the port never holds the separating colon, the host never a "/".
#include <cstdint>
#include <string>

#include "framework/net/tsl_http.h"
#include "fuzz/check.h"

namespace {

void CheckParts(const TtslURI& uri, const std::string& from) {
  FUZZ_CHECK(from.find(uri.Host()) != std::string::npos, uri.Host());
  FUZZ_CHECK(from.find(uri.Port()) != std::string::npos, uri.Port());
  FUZZ_CHECK(uri.Port().empty() || uri.Port()[0] != ':', uri.Port());
  FUZZ_CHECK(uri.Host().find('/') == std::string::npos, uri.Host());
  for (char c : uri.Protocol()) FUZZ_CHECK(c >= 'a' && c <= 'z', uri.Protocol());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string address = text.substr(0, newline);

  TtslURI uri(address);
  CheckParts(uri, address);
  if (newline != std::string::npos) {
    const std::string target = text.substr(newline + 1);
    uri.Parse(target);
    CheckParts(uri, text);
  }

  TtslBasicAuthentication basic;
  try {
    basic.ParseAuthorization("Basic " + address);
  } catch (const Exception&) {
  }
  return 0;
}
