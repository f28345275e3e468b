/*
 * Describes the interface's four methods to the runtime type information, with their parameter and
 * result types, in the header's order.
 */
#include "zudaz/runtime/webserviceintf.h"

ZUDAZ_TYPEINFO(IOCLWebServiceClient,
               ZUDAZ_FN0(Getdummy, IOCLString),
               ZUDAZ_UNIFORM_PLAIN_FN("HttpGETMessage", "url: String; params: IOCLTuple; BaseClass: IRTTIClass",
                                      "IOCLAny"),
               ZUDAZ_FN2(HttpPOSTMessage, IOCLAny, IOCLString, url, IOCLTuple, params),
               ZUDAZ_PROC1(Setdummy, IOCLString, Value));
