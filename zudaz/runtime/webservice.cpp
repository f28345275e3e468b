/*
 * Both GET entry points turn their input into one list of name and value pairs, a tuple's
 * properties or two parallel arrays, and hand it to Get. Get builds the request and its masked
 * twin for the log side by side, so that what is sent and what is logged differ just in the
 * values. The reply is held in memory as a whole before it is read, which keeps transport failures
 * apart from parse failures. The finished value comes from CreateFromXML, as an instance of
 * baseClass.
 */
#include "zudaz/runtime/webservice.h"

#include "framework/net/tsl_http.h"
#include "framework/xml/xmlcodec.h"
#include "framework/xml/xmltext.h"
#include "platform/dialogs.h"

ZUDAZ_DEFINE_VALUE_CLASS(TOCLWebServiceClient, TOCLAny);

// At least one character has to stand between the wrappers: "XXaXX" gives "a", while "XXXX" stays
// as it is instead of becoming an empty name.
std::string SentName(const std::string& name) {
  if (name.size() > 4 && name.compare(0, 2, "XX") == 0 && name.compare(name.size() - 2, 2, "XX") == 0)
    return name.substr(2, name.size() - 4);
  return name;
}

namespace {

// Converted before it is escaped, because form encoding works on bytes: the Latin-1 byte E9 has to
// go out as the UTF-8 pair C3 A9.
std::string QueryText(const std::string& text) { return FormURLEncode(Latin1ToUtf8(text)); }

// The address as the log gets it: each value of its own query masked (an
// item without a name is masked whole), since it may carry a key.
std::string MaskedAddress(const std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return url;
  std::string out = url.substr(0, query + 1);
  // "a/b?key=7&&x" comes out as "a/b?key=***&&***": the empty item between the separators adds
  // nothing, and the separators themselves are kept.
  for (size_t start = query + 1; start < url.size();) {
    size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    // This may find the "=" of a later item, so it counts only when it lies before end.
    const size_t equals = url.find('=', start);
    if (end > start) out += equals < end ? url.substr(start, equals + 1 - start) + "***" : std::string("***");
    if (end < url.size()) out += '&';
    start = end + 1;
  }
  return out;
}

// What joins the first parameter to the address: the address may hold a
// query of its own, or end in its separator already.
const char* FirstSeparator(const std::string& url) {
  if (url.find('?') == std::string::npos) return "?";
  return url.back() == '?' || url.back() == '&' ? "" : "&";
}

}  // namespace

TOCLWebServiceClient::TOCLWebServiceClient() : http_(std::make_unique<TtslHTTPClient>()) {
  // The lambda captures nothing, so the client holds no reference back to this value.
  http_->OnDiagnostic = [](const std::string& text) { DiagnosticLog(text); };
}

// Defined here because the header only forward-declares TtslHTTPClient, and unique_ptr needs the
// complete type to delete it.
TOCLWebServiceClient::~TOCLWebServiceClient() = default;

Ref<IOCLAny> TOCLWebServiceClient::HttpGETMessage(const std::string& url, const Ref<IOCLTuple>& params,
                                                  const Ref<IRTTIClass>& baseClass) {
  std::vector<TParameter> parameters;
  const int32_t count = params ? params->GetPropertyCount() : 0;
  for (int32_t i = 0; i < count; ++i) parameters.push_back({params->GetPropertyName(i), params->GetPropertyValue(i)});
  return Get(url, parameters, baseClass);
}

Ref<IOCLAny> TOCLWebServiceClient::HttpPOSTMessage(const Ref<IOCLString>& url, const Ref<IOCLTuple>& params) {
  return CreateWithError(TOCLAny::kRuntimeClass, "HttpPOSTMessage not supported");
}

Ref<IOCLAny> TOCLWebServiceClient::HttpGETMessageArrays(const std::string& url, const std::vector<std::string>& names,
                                                        const std::vector<Ref<IOCLAny>>& values,
                                                        const Ref<IRTTIClass>& baseClass) {
  // Surplus names are allowed and not sent: two names with one value send the first pair alone.
  if (names.size() < values.size())
    throw EOCLException("HttpGETMessageArrays: " + std::to_string(values.size()) + " values for " +
                        std::to_string(names.size()) + " names");
  std::vector<TParameter> parameters;
  for (size_t i = 0; i < values.size(); ++i) parameters.push_back({names[i], values[i]});
  return Get(url, parameters, baseClass);
}

Ref<IOCLAny> TOCLWebServiceClient::Get(const std::string& url, const std::vector<TParameter>& parameters,
                                       const Ref<IRTTIClass>& baseClass) {
  std::string request = url;
  std::string logged = MaskedAddress(url);  // values masked: they may be pass-words
  for (size_t i = 0; i < parameters.size(); ++i) {
    const char* separator = i == 0 ? FirstSeparator(url) : "&";
    const std::string name = QueryText(SentName(parameters[i].name));
    const Ref<IRTTIClassInstance>& value = parameters[i].value;
    request += separator + name + "=" + QueryText(value ? value->GetasString() : std::string());
    logged += separator + name + "=***";
  }
  DiagnosticLog("http request " + logged);

  TMemoryStream reply;
  try {
    http_->Get(request, reply);
  } catch (const Exception& e) {
    DiagnosticLog("Web Service Failure: " + e.Message());
    throw EOCLException("Web Service Failure: " + e.Message());
  }
  DiagnosticLog("HTTP reply " + std::to_string(reply.Size()) + " bytes");
  // Writing the reply left the position at its end; the reader starts from the beginning.
  reply.SetPosition(0);
  try {
    Ref<IXMLTextReader> reader(new TXMLTextReader(reply));
    return CreateFromXML(baseClass, reader);
  } catch (const Exception& e) {
    throw EOCLException("Web Service XML Parse Failure: " + e.Message());
  }
}
