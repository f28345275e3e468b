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

TMemIniFile::Section* TMemIniFile::Find(const std::string& section) const {
  for (const auto& s : sections_)
    if (SameText(s->name, section)) return s.get();
  return nullptr;
}

TMemIniFile::Section& TMemIniFile::FindOrAdd(const std::string& section) {
  if (Section* s = Find(section)) return *s;
  sections_.push_back(std::make_unique<Section>());
  sections_.back()->name = section;
  return *sections_.back();
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  const Section* s = Find(section);
  if (!s) return defaultValue;
  const int32_t i = s->lines.IndexOfName(ident);
  return i < 0 ? defaultValue : s->lines.ValueFromIndex(i);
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

void TMemIniFile::CheckStorable(const std::string& section, const std::string& ident, const std::string& value) const {
  // Each would read back as other lines: a section, keys or a comment.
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
    throw EIniFileException("Cannot write to ini file \"" + FileName() + "\" section \"" + Shown(section) +
                            "\": " + fault);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  CheckStorable(section, ident, value);
  Section& s = FindOrAdd(section);
  const int32_t i = s.lines.IndexOfName(ident);
  if (i < 0) s.lines.Add(ident + "=" + value);
  else s.lines.Put(i, ident + "=" + value);
}

void TMemIniFile::ReadSection(const std::string& section, TStringList& strings) {
  if (const Section* s = Find(section))
    for (int32_t i = 0; i < s->lines.Count(); ++i) strings.Add(s->lines.Names(i));
}

void TMemIniFile::ReadSections(TStringList& strings) {
  for (const auto& s : sections_) strings.Add(s->name);
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& strings) {
  if (const Section* s = Find(section)) strings.AddStrings(s->lines);
}

void TMemIniFile::EraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (SameText((*it)->name, section)) {
      sections_.erase(it);
      return;
    }
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  if (Section* s = Find(section)) {
    const int32_t i = s->lines.IndexOfName(ident);
    if (i >= 0) s->lines.Delete(i);
  }
}

void TMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(list);
  const std::string text = list.Text();
  TFileStream f(FileName(), fmCreate);
  f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TMemIniFile::Clear() { sections_.clear(); }

void TMemIniFile::GetStrings(TStringList& list) const {
  for (const auto& s : sections_) {
    list.Add("[" + s->name + "]");
    list.AddStrings(s->lines);
    list.Add("");
  }
}

void TMemIniFile::SetStrings(const TStringList& list) {
  Clear();
  Section* current = nullptr;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string line = Trim(list[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = &FindOrAdd(Trim(line.substr(1, line.size() - 2)));
    } else if (current) {
      const size_t eq = line.find('=');
      // Blanks around "=" are not part of the name or the value.
      current->lines.Add(eq == std::string::npos ? line : Trim(line.substr(0, eq)) + "=" + Trim(line.substr(eq + 1)));
    }
  }
}
