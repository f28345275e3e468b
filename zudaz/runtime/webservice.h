#pragma once
// The web-service client value: an HTTP GET whose query carries named
// parameters, its XML reply read as a ZUDAZ class. The virtual machine
// calls HttpGETMessage for methods whose body is a "webservice" pragma; the
// record-service binding derives its proxy from it and calls
// HttpGETMessageArrays once per operation.
//
//   Ref<TOCLWebServiceClient> client(new TOCLWebServiceClient);
//   Ref<IOCLAny> patient = client->HttpGETMessageArrays(base + "/select", {"XXcontextXX"},
//                                                       {TOCLString::Create("p1")}, patientClass);
//   // GET base/select?context=p1, the reply read as patientClass
//
// Names and values are form-encoded (FormURLEncode), so a value never adds
// a parameter. The diagnostic log gets the address and parameter names
// with masked values ("pwd=***") and the reply's length, never its body.
// Failures raise EOCLException "Web Service Failure: " + the HTTP client's
// message, or "Web Service XML Parse Failure: " + the reader's.
#include <memory>
#include <string>
#include <vector>

#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/webserviceintf.h"

class TtslHTTPClient;

// The name a parameter is sent under: names that are ZUDAZ keywords are
// declared wrapped in "XX", so "XXcontextXX" is sent as "context".
std::string SentName(const std::string& name);

class TOCLWebServiceClient : public ImplementsValue<TOCLAny, IOCLWebServiceClient> {
  ZUDAZ_VALUE_CLASS(TOCLWebServiceClient, IOCLWebServiceClient)

 public:
  // Makes the value's own HTTP client, reused for every request.
  TOCLWebServiceClient();
  ~TOCLWebServiceClient() override;

  // IOCLWebServiceClient
  Ref<IOCLString> Getdummy() override { return dummy_; }
  // params' properties in order as the query; none, or a tuple without
  // properties, sends url alone.
  Ref<IOCLAny> HttpGETMessage(const std::string& url, const Ref<IOCLTuple>& params,
                              const Ref<IRTTIClass>& baseClass) override;
  // Sends nothing: answers an undefined value "HttpPOSTMessage not supported".
  Ref<IOCLAny> HttpPOSTMessage(const Ref<IOCLString>& url, const Ref<IOCLTuple>& params) override;
  void Setdummy(const Ref<IOCLString>& value) override { dummy_ = value; }

  // names[i] = values[i] for each value; EOCLException when a value has no
  // name. An absent value is sent as the empty text.
  Ref<IOCLAny> HttpGETMessageArrays(const std::string& url, const std::vector<std::string>& names,
                                    const std::vector<Ref<IOCLAny>>& values, const Ref<IRTTIClass>& baseClass);

  // None: the generated service classes derived from it answer their own.
  Ref<IRTTIClass> GetInstanceType() override { return {}; }

  TtslHTTPClient& HTTPClient() { return *http_; }

 private:
  struct TParameter {
    std::string name;
    Ref<IRTTIClassInstance> value;
  };
  Ref<IOCLAny> Get(const std::string& url, const std::vector<TParameter>& parameters, const Ref<IRTTIClass>& baseClass);

  std::unique_ptr<TtslHTTPClient> http_;
  Ref<IOCLString> dummy_;
};
