/*
 * Registers the XML grammar tables once, even with several threads calling.
 */
#include "framework/xml/register.h"

#include <mutex>

void RegisterXMLLiteGrammar();

void RegisterFrameworkXml() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterXMLLiteGrammar(); });
}
