// Label layouts in the section of the current label number, the numbered
// provider sections and the provider lookup.
#include <string>

#include "config/gen/printing.h"

namespace {

std::string Numbered(const char* prefix, int32_t number) { return prefix + std::to_string(number); }

}  // namespace

// The current label number is shared by every holder of this configuration.
int32_t TPrinterLabels::GetLabelNumber() { return labelNumber_.load(); }
void TPrinterLabels::SetLabelNumber(int32_t value) { labelNumber_.store(value); }

#define ZUDAZ_LABEL_TEXT(Property, Key)                                                        \
  std::string TPrinterLabels::Get##Property() {                                                \
    return ReadString(TConfigStore::Global, Numbered("LABELS", labelNumber_.load()), Key, ""); \
  }                                                                                            \
  void TPrinterLabels::Set##Property(const std::string& value) {                               \
    WriteString(TConfigStore::Global, Numbered("LABELS", labelNumber_.load()), Key, value);    \
  }
ZUDAZ_LABEL_TEXT(PageLayout, "PAGELAYOUT")
ZUDAZ_LABEL_TEXT(LabelLayoutName, "LABELLAYOUTNAME")
ZUDAZ_LABEL_TEXT(PageMargins, "PAGEMARGINS")
ZUDAZ_LABEL_TEXT(Printer, "PRINTER")
ZUDAZ_LABEL_TEXT(PrintLabel, "PRINTLABEL")
#undef ZUDAZ_LABEL_TEXT

// 1 is portrait and 2 landscape, the printer's orientation values; any
// stored value but 1 reads as landscape.
bool TPrinterLabels::GetLandscape() {
  return ReadInteger(TConfigStore::Global, Numbered("LABELS", labelNumber_.load()), "ORIENTATION", 1) != 1;
}
void TPrinterLabels::SetLandscape(bool value) {
  WriteInteger(TConfigStore::Global, Numbered("LABELS", labelNumber_.load()), "ORIENTATION", value ? 2 : 1);
}

#define ZUDAZ_PROVIDER_BOOL(Property, Key)                                             \
  bool TProviderPrint::Get##Property(int32_t provider) {                               \
    return ReadBool(TConfigStore::Global, Numbered("PROVIDER", provider), Key, false); \
  }                                                                                    \
  void TProviderPrint::Set##Property(int32_t provider, bool value) {                   \
    WriteBool(TConfigStore::Global, Numbered("PROVIDER", provider), Key, value);       \
  }
#define ZUDAZ_PROVIDER_TEXT(Property, Key)                                            \
  std::string TProviderPrint::Get##Property(int32_t provider) {                       \
    return ReadString(TConfigStore::Global, Numbered("PROVIDER", provider), Key, ""); \
  }                                                                                   \
  void TProviderPrint::Set##Property(int32_t provider, const std::string& value) {    \
    WriteString(TConfigStore::Global, Numbered("PROVIDER", provider), Key, value);    \
  }
ZUDAZ_PROVIDER_BOOL(Fax, "FAX")
ZUDAZ_PROVIDER_TEXT(ID, "ID")
ZUDAZ_PROVIDER_BOOL(LabelPrint, "LABELPRINT")
ZUDAZ_PROVIDER_TEXT(LabelPrinterSetup, "LABELPRINTERSETUP")
ZUDAZ_PROVIDER_BOOL(Print, "PRINT")
ZUDAZ_PROVIDER_TEXT(PrinterSetup, "PRINTERSETUP")
ZUDAZ_PROVIDER_TEXT(Stylesheet, "STYLESHEET")
#undef ZUDAZ_PROVIDER_BOOL
#undef ZUDAZ_PROVIDER_TEXT

// The number of the provider section holding the identifier (exactly, case
// counting), in whichever "PROVIDER<n>" section it is, gaps included;
// otherwise the identifier is stored under the first number without one.
// All under one write guard, so concurrent new identifiers get numbers of
// their own.
int32_t TProviderPrint::IndexOfProvider(const std::string& identifier) {
  TConfigWriteGuard guard(Framework().get());
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  TStringList sections;
  global->ReadSections(sections);
  int32_t firstEmpty = -1;
  for (int32_t i = 0; i < sections.Count(); ++i) {
    const std::string& s = sections[i];
    if (s.size() <= 8 || !SameText(s.substr(0, 8), "PROVIDER")) continue;
    const std::string digits = s.substr(8);
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
      continue;
    if (digits.size() > 9) continue;
    const int32_t n = std::stoi(digits);
    if (global->ReadString(s, "ID", "") == identifier && !identifier.empty()) return n;
  }
  for (int32_t n = 0;; ++n) {
    if (global->ReadString(Numbered("PROVIDER", n), "ID", "").empty()) {
      firstEmpty = n;
      break;
    }
  }
  if (!identifier.empty()) {
    global->WriteString(Numbered("PROVIDER", firstEmpty), "ID", identifier);
    guard.Commit();
  }
  return firstEmpty;
}
