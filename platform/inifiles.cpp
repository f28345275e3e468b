#include "platform/inifiles.h"

#include <cassert>

#include "platform/streams.h"

// ---- TCustomIniFile --------------------------------------------------------

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) {
  int32_t value;
  return TryStrToInt(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::SectionExists(const std::string& section) {
  TStringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  TStringList keys;
  ReadSection(section, keys);
  return keys.IndexOf(ident) >= 0;
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

namespace {

// The stored text converted by tryConvert; Default when absent or not convertible.
template <class T, class F>
T ReadConverted(TCustomIniFile& ini, const std::string& section, const std::string& ident, T defaultValue,
                F tryConvert) {
  const std::string text = ini.ReadString(section, ident, "");
  T value;
  return !text.empty() && tryConvert(text, value) ? value : defaultValue;
}

}  // namespace

TDateTime TCustomIniFile::ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, TryStrToDate);
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                       TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, TryStrToDateTime);
}

TDateTime TCustomIniFile::ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, TryStrToTime);
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) {
  return ReadConverted(*this, section, ident, defaultValue, TryStrToFloat);
}

void TCustomIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

// ---- TIniSectionMap --------------------------------------------------------

struct TIniSectionMap::TSection {
  struct TEntry {
    std::string name;
    std::string value;
    bool isKey;  // false: a line of no key, held in value
  };
  // Most sections hold a few keys, which a scan finds sooner than a hash;
  // past this many the section keeps an index.
  static constexpr size_t kIndexFrom = 16;

  std::string name;
  std::vector<TEntry> entries;
  std::unordered_map<std::string, size_t> keys;  // by UpperCase(name): the first key of the name; empty below kIndexFrom

  TEntry* FindKey(const std::string& ident) {
    if (keys.empty()) {
      for (TEntry& e : entries)
        if (e.isKey && SameText(e.name, ident)) return &e;
      return nullptr;
    }
    const auto it = keys.find(UpperCase(ident));
    return it == keys.end() ? nullptr : &entries[it->second];
  }
  void Append(TEntry entry) {
    entries.push_back(std::move(entry));
    if (!keys.empty()) {
      if (entries.back().isKey) keys.emplace(UpperCase(entries.back().name), entries.size() - 1);
    } else if (entries.size() == kIndexFrom) {
      Reindex();
    }
  }
  void Reindex() {
    keys.clear();
    if (entries.size() < kIndexFrom) return;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].isKey) keys.emplace(UpperCase(entries[i].name), i);  // the first of a name stays
  }
};

TIniSectionMap::TIniSectionMap() = default;
TIniSectionMap::~TIniSectionMap() = default;

TIniSectionMap::TSection* TIniSectionMap::FindSection(const std::string& section) const {
  if (last_ && SameText(last_->name, section)) return last_;
  const auto it = index_.find(section);
  if (it == index_.end()) return nullptr;
  return last_ = &*it->second;
}

TIniSectionMap::TSection& TIniSectionMap::FindOrAddSection(const std::string& section) {
  if (last_ && SameText(last_->name, section)) return *last_;
  if (const auto it = index_.find(section); it != index_.end()) return *(last_ = &*it->second);
  sections_.emplace_back();
  TSection& added = sections_.back();
  added.name = section;
  index_.emplace(std::string_view(added.name), std::prev(sections_.end()));
  return *(last_ = &added);
}

const std::string* TIniSectionMap::Find(const std::string& section, const std::string& ident) const {
  TSection* s = FindSection(section);
  if (!s) return nullptr;
  const TSection::TEntry* entry = s->FindKey(ident);
  return entry ? &entry->value : nullptr;
}

bool TIniSectionMap::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

void TIniSectionMap::Write(const std::string& section, const std::string& ident, const std::string& value) {
  TSection& s = FindOrAddSection(section);
  if (TSection::TEntry* entry = s.FindKey(ident)) *entry = {ident, value, true};
  else s.Append({ident, value, true});
}

void TIniSectionMap::AddSection(const std::string& section) { FindOrAddSection(section); }

void TIniSectionMap::AppendKey(const std::string& section, const std::string& ident, const std::string& value) {
  FindOrAddSection(section).Append({ident, value, true});
}

void TIniSectionMap::AppendLine(const std::string& section, const std::string& line) {
  FindOrAddSection(section).Append({std::string(), line, false});
}

void TIniSectionMap::ReadSection(const std::string& section, TStringList& strings) const {
  if (const TSection* s = FindSection(section))
    for (const auto& e : s->entries) strings.Add(e.isKey ? e.name : std::string());
}

void TIniSectionMap::ReadSections(TStringList& strings) const {
  for (const TSection& s : sections_) strings.Add(s.name);
}

void TIniSectionMap::ReadSectionValues(const std::string& section, TStringList& strings) const {
  if (const TSection* s = FindSection(section))
    for (const auto& e : s->entries) strings.Add(e.isKey ? e.name + "=" + e.value : e.value);
}

void TIniSectionMap::EraseSection(const std::string& section) {
  const auto it = index_.find(section);
  if (it == index_.end()) return;
  last_ = nullptr;
  const auto node = it->second;
  index_.erase(it);  // its key views the name: gone before the section
  sections_.erase(node);
}

void TIniSectionMap::DeleteKey(const std::string& section, const std::string& ident) {
  TSection* s = FindSection(section);
  if (!s) return;
  const TSection::TEntry* entry = s->FindKey(ident);
  if (!entry) return;
  s->entries.erase(s->entries.begin() + (entry - s->entries.data()));
  // Positions after it moved, and a later key of the same name (ini text
  // may repeat one) is read from now on.
  s->Reindex();
}

void TIniSectionMap::AppendText(TStringList& list) const {
  for (const TSection& s : sections_) {
    list.Add("[" + s.name + "]");
    for (const auto& e : s.entries) list.Add(e.isKey ? e.name + "=" + e.value : e.value);
    list.Add("");
  }
}

void TIniSectionMap::Clear() {
  last_ = nullptr;
  index_.clear();
  sections_.clear();
}

// ---- TMemIniFile -----------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  if (FileName().empty() || !FileExists(FileName())) return;
  TFileStream f(FileName(), fmOpenRead | fmShareDenyWrite);
  std::string text;
  char buf[65536];
  for (int32_t n; (n = f.Read(buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  TStringList list;
  list.SetText(text);
  SetStrings(list);
}

TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  const std::string* value = map_.Find(section, ident);
  return value ? *value : defaultValue;
}

namespace {
// text with its line breaks shown, for a message of one line.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }
}  // namespace

void CheckIniStorable(const std::string& fileName, const std::string& section, const std::string& ident,
                      const std::string& value) {
  std::string fault;
  if (HasLineBreak(section)) {
    fault = "the section name \"" + Shown(section) + "\" holds a line break";
  } else if (HasLineBreak(ident)) {
    fault = "the key \"" + Shown(ident) + "\" holds a line break";
  } else if (ident.find('=') != std::string::npos) {
    fault = "the key \"" + ident + "\" holds \"=\"";
  } else if (!ident.empty() && (ident[0] == '[' || ident[0] == ';')) {
    fault = "the key \"" + ident + "\" starts with \"" + ident.substr(0, 1) + "\"";
  } else if (HasLineBreak(value)) {
    fault = "the value of key \"" + ident + "\" holds a line break";
  }
  if (!fault.empty())
    throw EIniFileException("Cannot write to ini file \"" + fileName + "\" section \"" + Shown(section) +
                            "\": " + fault);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  CheckIniStorable(FileName(), section, ident, value);
  map_.Write(section, ident, value);
}

void TMemIniFile::ReadSection(const std::string& section, TStringList& strings) { map_.ReadSection(section, strings); }

void TMemIniFile::ReadSections(TStringList& strings) { map_.ReadSections(strings); }

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& strings) {
  map_.ReadSectionValues(section, strings);
}

void TMemIniFile::EraseSection(const std::string& section) { map_.EraseSection(section); }

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) { map_.DeleteKey(section, ident); }

void TMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(list);
  const std::string text = list.Text();
  TFileStream f(FileName(), fmCreate);
  f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TMemIniFile::Clear() { map_.Clear(); }

void TMemIniFile::GetStrings(TStringList& list) const { map_.AppendText(list); }

void TMemIniFile::SetStrings(const TStringList& list) {
  Clear();
  size_t headers = 0;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (!list[i].empty() && list[i].find('[') != std::string::npos) ++headers;
  map_.Reserve(headers);
  std::string current;
  bool inSection = false;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string line = Trim(list[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = Trim(line.substr(1, line.size() - 2));
      inSection = true;
      map_.AddSection(current);
    } else if (inSection) {
      const size_t eq = line.find('=');
      // Blanks around "=" are not part of the name or the value.
      if (eq == std::string::npos) map_.AppendLine(current, line);
      else map_.AppendKey(current, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
  }
}
