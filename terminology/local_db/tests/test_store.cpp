// The store and framework of the terminology tests, with a log that also
// records string lists (the SQL layer logs statements as lists).
#include "framework/core/registrar.h"
#include "terminology/tests/test_framework.h"

class TAllStringsLog : public fakes::TFakeLog {
 public:
  void LogStrings(int32_t level, const std::string& caption, const TStringList& strings) override {
    fakes::Note("LogStrings " + std::to_string(level) + " " + caption + ": " + strings.Text());
  }
};

void RegisterLocalDbTestStore() {
  termtest::RegisterTestStore("terminology_local_db_tests");
  // Of several classes for one interface the registrar takes the name that
  // sorts first: this one, before the recording fake and the real log.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TAllStringsLog>("TAllStringsLog");
    Registrar()->RegisterService("IebLog", "TAllStringsLog", "ANY", kindInterfacedObject);
  });
}
void RegisterLocalDbTestFramework() { termtest::RegisterTestFramework("terminology_local_db_tests"); }
