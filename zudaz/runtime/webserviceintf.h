#pragma once
// The interface of the web-service client value: an HTTP GET whose query
// carries a tuple's properties, its XML reply read as a ZUDAZ class. The
// virtual machine calls it for methods whose body is a "webservice" pragma.
#include <string>

#include "zudaz/runtime/oclintf.h"

struct IOCLWebServiceClient : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6554076B-D262-45D6-A540-BC2A774D9D34}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(4);
  virtual Ref<IOCLString> Getdummy() = 0;
  // url: the operation's full address; params: the query's name = value
  // pairs; the reply is read as baseClass.
  virtual Ref<IOCLAny> HttpGETMessage(const std::string& url, const Ref<IOCLTuple>& params,
                                      const Ref<IRTTIClass>& baseClass) = 0;
  virtual Ref<IOCLAny> HttpPOSTMessage(const Ref<IOCLString>& url, const Ref<IOCLTuple>& params) = 0;
  virtual void Setdummy(const Ref<IOCLString>& value) = 0;
};
