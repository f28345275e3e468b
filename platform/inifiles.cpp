#include "platform/inifiles.h"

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
  using TEntries = std::list<TEntry>;

  std::string name;
  TEntries entries;
  std::unordered_map<std::string, TEntries::iterator> keys;  // by UpperCase(name): the first key of the name

  TEntries::iterator* FindKey(const std::string& ident) {
    const auto it = keys.find(UpperCase(ident));
    return it == keys.end() ? nullptr : &it->second;
  }
  void Append(TEntry entry) {
    entries.push_back(std::move(entry));
    if (entries.back().isKey) keys.emplace(UpperCase(entries.back().name), std::prev(entries.end()));
  }
};

TIniSectionMap::TIniSectionMap() = default;
TIniSectionMap::~TIniSectionMap() = default;

TIniSectionMap::TSection* TIniSectionMap::FindSection(const std::string& section) const {
  const auto it = index_.find(UpperCase(section));
  return it == index_.end() ? nullptr : &*it->second;
}

TIniSectionMap::TSection& TIniSectionMap::FindOrAddSection(const std::string& section) {
  const auto [it, added] = index_.try_emplace(UpperCase(section));
  if (added) {
    sections_.emplace_back();
    sections_.back().name = section;
    it->second = std::prev(sections_.end());
  }
  return *it->second;
}

const std::string* TIniSectionMap::Find(const std::string& section, const std::string& ident) const {
  TSection* s = FindSection(section);
  if (!s) return nullptr;
  const auto* entry = s->FindKey(ident);
  return entry ? &(*entry)->value : nullptr;
}

bool TIniSectionMap::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

void TIniSectionMap::Write(const std::string& section, const std::string& ident, const std::string& value) {
  TSection& s = FindOrAddSection(section);
  if (auto* entry = s.FindKey(ident)) **entry = {ident, value, true};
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
  const auto it = index_.find(UpperCase(section));
  if (it == index_.end()) return;
  sections_.erase(it->second);
  index_.erase(it);
}

void TIniSectionMap::DeleteKey(const std::string& section, const std::string& ident) {
  TSection* s = FindSection(section);
  if (!s) return;
  const std::string upper = UpperCase(ident);
  const auto found = s->keys.find(upper);
  if (found == s->keys.end()) return;
  const auto next = s->entries.erase(found->second);
  // A later key of the same name (ini text may repeat one) is read from now on.
  for (auto e = next; e != s->entries.end(); ++e)
    if (e->isKey && SameText(e->name, ident)) {
      found->second = e;
      return;
    }
  s->keys.erase(found);
}

void TIniSectionMap::Clear() {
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

void TMemIniFile::GetStrings(TStringList& list) const {
  TStringList sections;
  map_.ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) {
    list.Add("[" + sections[i] + "]");
    map_.ReadSectionValues(sections[i], list);
    list.Add("");
  }
}

void TMemIniFile::SetStrings(const TStringList& list) {
  Clear();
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
