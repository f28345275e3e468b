// The numbered saved work lists: list n in section "WORKLISTS<n>".
#include <string>

#include "config/gen/worklists.h"

namespace {

// The number goes in as it is, so list 3 reads "WORKLISTS3" and list 0 has a section of its own,
// "WORKLISTS0".
std::string ListSection(int32_t list) { return "WORKLISTS" + std::to_string(list); }
const char* const kDefaultColumns = "\"Lab No.\",\"Patient Name\"";

}  // namespace

std::string TWorkLists::GetCaptions(int32_t list) {
  return ReadString(TConfigStore::Global, ListSection(list), "Captions", "");
}

void TWorkLists::SetCaptions(int32_t list, const std::string& value) {
  WriteString(TConfigStore::Global, ListSection(list), "Captions", value);
}

// A list without a "Columns" value gets the two default columns; this getter stores nothing, so
// the default stays a fallback.
std::string TWorkLists::GetColumns(int32_t list) {
  return ReadString(TConfigStore::Global, ListSection(list), "Columns", kDefaultColumns);
}

void TWorkLists::SetColumns(int32_t list, const std::string& value) {
  WriteString(TConfigStore::Global, ListSection(list), "Columns", value);
}
