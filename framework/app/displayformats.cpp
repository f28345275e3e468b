/*
 * Reads the date and time display formats from the global storage and, where no format is set,
 * derives one from the system's, stores it and returns it. The first read thus settles a format:
 * later reads find the stored text and no longer follow the locale. Storage is reached inside
 * scoped brackets, and a read bracket is closed before a write bracket opens. The free functions
 * at the end build a TDisplayFormats for each call or write defaults through one shared routine.
 */
#include "framework/app/displayformats.h"

#include <functional>

#include "framework/app/framework.h"
#include "platform/locale.h"

namespace {
constexpr const char* kSection = "HTML";

// Ties EndRead to the end of a scope, so an early return or an exception still closes the bracket.
// A copy would end the same read twice, hence no copying; the store must outlive the bracket.
class TReadBracket {
 public:
  explicit TReadBracket(IebStore& store) : store_(store) { store_.BeginRead(); }
  ~TReadBracket() { store_.EndRead(); }
  TReadBracket(const TReadBracket&) = delete;
  TReadBracket& operator=(const TReadBracket&) = delete;

 private:
  IebStore& store_;
};

class TWriteBracket {
 public:
  explicit TWriteBracket(IebStore& store) : store_(store) { store_.BeginWrite(); }
  ~TWriteBracket() { store_.EndWrite(); }
  TWriteBracket(const TWriteBracket&) = delete;
  TWriteBracket& operator=(const TWriteBracket&) = delete;

 private:
  IebStore& store_;
};

TDisplayFormats DefaultFormats() { return TDisplayFormats(RequiredStore(), SystemFormats()); }

void WriteDefault(IebStore& store, const std::string& section, const std::string& key,
                  const std::function<void(IebStorage&)>& write) {
  {
    TReadBracket read(store);
    if (store.GetGlobalStorage()->ValueExists(section, key)) return;
  }
  TWriteBracket bracket(store);
  Ref<IebGlobalStorage> storage = store.GetGlobalStorage();
  // Another writer may have stored the key after the read bracket closed; without this second test
  // its value would be overwritten.
  if (storage->ValueExists(section, key)) return;
  write(*storage);
  storage->UpdateFile();
}
}  // namespace

std::string ConvertSystemFormat(const std::string& systemFormat) {
  std::string s = systemFormat;
  // Minutes go first: were months converted first, "MM" would become "mm" and this pass would then
  // turn it into "nn".
  for (char& c : s) {
    if (c == 'm') c = 'n';
  }
  for (char& c : s) {
    if (c == 'M') c = 'm';
  }
  return s;
}

TSystemFormats SystemFormats() { return {SystemShortDateFormat(), SystemShortTimeFormat(), SystemDateSeparator()}; }

TDisplayFormats::TDisplayFormats(Ref<IebStore> store, TSystemFormats system)
    : store_(std::move(store)), system_(std::move(system)) {}

std::string TDisplayFormats::FormatOf(const std::string& key, const std::string& systemFormat) {
  std::string value;
  {
    TReadBracket read(*store_);
    value = store_->GetGlobalStorage()->ReadString(kSection, key, "*");
  }
  // Only "*" asks for the system's format, so a stored empty string is returned as it is. With the
  // key missing and "dd/MM/yyyy" as the system's format, "dd/mm/yyyy" is stored and returned.
  if (value != "*") return value;
  value = ConvertSystemFormat(systemFormat);
  TWriteBracket write(*store_);
  store_->GetGlobalStorage()->WriteString(kSection, key, value);
  return value;
}

std::string TDisplayFormats::DateFormat() { return FormatOf("DateFormat", system_.ShortDateFormat); }
std::string TDisplayFormats::TimeFormat() { return FormatOf("TimeFormat", system_.ShortTimeFormat); }
std::string TDisplayFormats::DateTimeFormat() { return DateFormat() + " " + TimeFormat(); }

char TDisplayFormats::DateSeparator() {
  std::string value;
  {
    TReadBracket read(*store_);
    value = store_->GetGlobalStorage()->ReadString(kSection, "DateSeparator", "");
  }
  if (!value.empty() && value != "*") return value[0];
  TWriteBracket write(*store_);
  store_->GetGlobalStorage()->WriteString(kSection, "DateSeparator", std::string(1, system_.DateSeparator));
  return system_.DateSeparator;
}

std::string FrameworkDateFormat() { return DefaultFormats().DateFormat(); }
std::string FrameworkTimeFormat() { return DefaultFormats().TimeFormat(); }
std::string FrameworkDateTimeFormat() { return DefaultFormats().DateTimeFormat(); }
char FrameworkDateSeparator() { return DefaultFormats().DateSeparator(); }

void WriteStoreDefault(IebStore& store, const std::string& section, const std::string& key, const std::string& text) {
  WriteDefault(store, section, key, [&](IebStorage& s) { s.WriteString(section, key, text); });
}

void WriteStoreDefaultInteger(IebStore& store, const std::string& section, const std::string& key, int32_t value) {
  WriteDefault(store, section, key, [&](IebStorage& s) { s.WriteInteger(section, key, value); });
}

void WriteStoreDefault(const std::string& section, const std::string& key, const std::string& text) {
  WriteStoreDefault(*RequiredStore(), section, key, text);
}

void WriteStoreDefaultInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteStoreDefaultInteger(*RequiredStore(), section, key, value);
}
