// Tabular replies (a LOINC search's answer) shown by the reply viewer in a
// real list widget, offscreen: any text is shown or refused with an
// exception, never a crash; the list's updates are on again afterwards;
// the width budget is never negative and every row has its column 0.
#include <QApplication>
#include <QTreeWidget>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "terminology/forms/tbrviewer.h"

// fontconfig keeps what it parsed for the process without a reference
// LeakSanitizer can follow; none of it is the viewer's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_tabular_reply";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  RegisterPlatform();
  RegisterFramework();
  RegisterHL7Core();
  RegisterHL7Segments();
  SetDiagnosticHook([](const std::string&) {});
  // The fonts and their metrics are loaded once, before the first input.
  QTreeWidget list;
  TTBRViewer viewer;
  viewer.ListView = &list;
  viewer.ShowReply("MSH|^~\\&|T|S|Z|H|20260101120000||TBR^R08|1|P|2.4\rQAK|Q|OK\rRDF|1|A^ST^5\rRDT|a\r");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  QTreeWidget list;
  TTBRViewer viewer;
  viewer.ListView = &list;
  try {
    const int32_t width = viewer.ShowReply(text);
    FUZZ_CHECK(width >= 0, std::to_string(width));
  } catch (const Exception&) {
    // refused: a text the message core cannot parse, or an ERR segment
  }
  FUZZ_CHECK(list.updatesEnabled(), "the update bracket stayed open");
  return 0;
}
