#include "framework/register.h"

#include <mutex>

void RegisterXMLLiteGrammar();

void RegisterFramework() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterXMLLiteGrammar();
  });
}
