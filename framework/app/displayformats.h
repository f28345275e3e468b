#pragma once
// Date and time display formats kept in section "HTML" of the global
// storage, where "*" means "take the system's": the system format is then
// converted (ConvertSystemFormat) and written back. And writing defaults
// that never overwrite a stored value.
#include <cstdint>
#include <string>

#include "framework/settings/storeintf.h"

// Minute letters "m" become "n", then month letters "M" become "m" (case
// matters): "dd/MM/yyyy" gives "dd/mm/yyyy", "HH:mm:ss" gives "HH:nn:ss".
std::string ConvertSystemFormat(const std::string& systemFormat);

// What "*" stands for: the system's formats in its own tokens.
struct TSystemFormats {
  std::string ShortDateFormat;
  std::string ShortTimeFormat;
  char DateSeparator = '/';
};
// The locale's (platform/locale.h).
TSystemFormats SystemFormats();

// Each reads under the store's read bracket and writes under its write bracket.
class TDisplayFormats {
 public:
  TDisplayFormats(Ref<IebStore> store, TSystemFormats system);
  // "DateFormat" / "TimeFormat", default "*".
  std::string DateFormat();
  std::string TimeFormat();
  // Date format, " ", time format.
  std::string DateTimeFormat();
  // "DateSeparator": its first character; empty or "*" writes the system's.
  char DateSeparator();

 private:
  std::string FormatOf(const std::string& key, const std::string& systemFormat);
  Ref<IebStore> store_;
  TSystemFormats system_;
};

// Over the default framework's store and the system's formats.
std::string FrameworkDateFormat();
std::string FrameworkTimeFormat();
std::string FrameworkDateTimeFormat();
char FrameworkDateSeparator();

// Writes the value into the global storage only when the key does not exist
// (tested under the read bracket, then again under the write bracket), then
// UpdateFile.
void WriteStoreDefault(IebStore& store, const std::string& section, const std::string& key, const std::string& text);
void WriteStoreDefaultInteger(IebStore& store, const std::string& section, const std::string& key, int32_t value);
// The same on the default framework's store.
void WriteStoreDefault(const std::string& section, const std::string& key, const std::string& text);
void WriteStoreDefaultInteger(const std::string& section, const std::string& key, int32_t value);
