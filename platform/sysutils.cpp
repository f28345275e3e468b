#include "platform/sysutils.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/guid.h"

std::string TypeNameOf(const std::type_info& ti) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status),
                                           std::free);
  std::string name = (status == 0 && d) ? d.get() : ti.name();
  // Drop template arguments and namespaces: "ns::TFoo<int>" -> "TFoo".
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::string Exception::ClassName() const { return TypeNameOf(typeid(*this)); }

std::string TGUID::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buf;
}

TGUID TGUID::FromString(const std::string& text) {
  auto bad = [&]() { return EConvertError("'" + text + "' is not a valid GUID value"); };
  if (text.size() != 38) throw bad();
  char s[39];
  for (int i = 0; i < 38; ++i) s[i] = text[i];
  s[38] = 0;
  for (int i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (s[i] != '-') throw bad();
    } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
      throw bad();
    }
  }
  if (s[0] != '{' || s[37] != '}') throw bad();
  return MakeGUID(s);
}
