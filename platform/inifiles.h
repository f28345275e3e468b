#pragma once
// Ini files: the abstract ini file, whose typed operations are built on its
// string and integer ones, and the in-memory ini file over a file's text.
//
//   TMemIniFile ini("settings.ini");          // a missing file reads as empty
//   int32_t port = ini.ReadInteger("Net", "Port", 2575);
//   ini.WriteBool("Net", "Secure", true);     // stored as "1"
//   ini.UpdateFile();                         // writes the whole text back
//
// Section and key names compare without regard to case.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/classes.h"
#include "platform/datetime.h"
#include "platform/sysutils.h"

class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) = 0;
  virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
  // The stored text as an integer ("0x" for hexadecimal); Default when
  // absent or not a number.
  virtual int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue);
  virtual void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
  // Key names of the section / all section names / "name=value" lines,
  // appended to strings.
  virtual void ReadSection(const std::string& section, TStringList& strings) = 0;
  virtual void ReadSections(TStringList& strings) = 0;
  virtual void ReadSectionValues(const std::string& section, TStringList& strings) = 0;
  // Nothing when absent.
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  virtual void UpdateFile() = 0;

  // Through ReadSection: a section with keys / a key of the section.
  virtual bool SectionExists(const std::string& section);
  virtual bool ValueExists(const std::string& section, const std::string& ident);

  // Written "1" / "0"; read as an integer other than 0.
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  // Through FormatSettings(); stored text that does not convert gives Default.
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue);
  TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime defaultValue);
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue);
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue);
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value);
  void WriteFloat(const std::string& section, const std::string& ident, double value);

 private:
  std::string fileName_;
};

// Sections of keys in memory, in the order they were first written, with
// hashed look-ups of sections and keys (names without regard to case). No
// text rules: any name and value is held as it is, so it serves as the copy
// of a store that holds any text as well as the body of the ini text.
//
//   TIniSectionMap map;
//   map.Write("Net", "Port", "2575");
//   const std::string* port = map.Find("NET", "port");  // "2575"; nullptr when absent
class TIniSectionMap {
 public:
  TIniSectionMap();
  ~TIniSectionMap();
  TIniSectionMap(const TIniSectionMap&) = delete;
  TIniSectionMap& operator=(const TIniSectionMap&) = delete;

  // The value of the section's first key named ident; nullptr when absent.
  const std::string* Find(const std::string& section, const std::string& ident) const;
  bool HasSection(const std::string& section) const;
  // Replaces the first key named ident (its name now spelt as ident), else
  // adds the key (and the section) at the end.
  void Write(const std::string& section, const std::string& ident, const std::string& value);
  // The section, made empty at the end when absent.
  void AddSection(const std::string& section);
  // At the end of the section (made when absent): a key even when one of
  // the name is there (the first one is the one read), or a line of no key,
  // which only ReadSectionValues and AppendText show, as it is.
  void AppendKey(const std::string& section, const std::string& ident, const std::string& value);
  void AppendLine(const std::string& section, const std::string& line);

  // Key names (empty for a line of no key) / section names / "name=value"
  // lines (a line of no key as it is), appended to strings.
  void ReadSection(const std::string& section, TStringList& strings) const;
  void ReadSections(TStringList& strings) const;
  void ReadSectionValues(const std::string& section, TStringList& strings) const;
  // Nothing when absent. Deleting a section's last key leaves it empty.
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);
  void Clear();
  // Per section "[name]", its ReadSectionValues lines and one empty line.
  void AppendText(TStringList& list) const;
  // Room for this many sections, so that a load does not grow the index.
  void Reserve(size_t sections) { index_.reserve(sections); }

 private:
  struct TSection;
  // Names hashed and compared as SameText does, without copies: the index
  // keys are views of the sections' own names, which never change.
  TSection* FindSection(const std::string& section) const;
  TSection& FindOrAddSection(const std::string& section);

  std::list<TSection> sections_;
  std::unordered_map<std::string_view, std::list<TSection>::iterator, TSameTextHash, TSameTextEqual> index_;
  // The section last found or added: a load adds each key to the section
  // it added last, and needs no hash for it. Cleared when sections go.
  mutable TSection* last_ = nullptr;
};

// The whole ini text in memory: read from the file at creation, written back
// by UpdateFile. Lines are trimmed; empty lines and lines starting with ";"
// are dropped; a section named twice is one section. Loading and look-ups
// cost in proportion to the text, whatever its number of sections.
class TMemIniFile : public TCustomIniFile {
 public:
  // An empty file name makes an ini file over nothing; a missing file reads
  // as empty; an unreadable one raises as the file streams do.
  explicit TMemIniFile(std::string fileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  // Refuses what the text cannot hold (CheckIniStorable); nothing is
  // written then.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStringList& strings) override;
  void ReadSections(TStringList& strings) override;
  void ReadSectionValues(const std::string& section, TStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Replaces the file with GetStrings' text.
  void UpdateFile() override;

  void Clear();
  // The ini text: per section "[name]", its lines and one empty line.
  void GetStrings(TStringList& list) const;
  // Replaces the contents with those of the ini text in list.
  void SetStrings(const TStringList& list);

 private:
  TIniSectionMap map_;
};

// Raises, with EIniFileException naming the file, the section and what is
// wrong, what ini text cannot hold, since each would read back as other
// lines (a section, keys or a comment): a line break (CR or LF) anywhere,
// "=" in the key, a key starting with "[" or ";".
void CheckIniStorable(const std::string& fileName, const std::string& section, const std::string& ident,
                      const std::string& value);
