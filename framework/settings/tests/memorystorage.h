/*
 * Keeps settings in one sorted map, under the section and key joined in upper case. Text is the
 * one stored form: integers and booleans are converted on the way in and out, so their writes also
 * pass through WriteString, which counts them and calls OnWrite. A derived fake overrides OnWrite
 * and OnUpdateFile to follow what the code under test does. Nothing reaches the disk.
 */
#pragma once
// An ini-style storage over a map, for tests of code that reads settings.
// Keys compare without case; dates and floats are not kept (no test reads
// them back). OnWrite lets a fake journal what was written.
#include <cstdint>
#include <map>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/settings/storeintf.h"
#include "platform/sysutils.h"

namespace testing_settings {

// The parameter is the storage interface to serve, so one body can stand in for different kinds of
// storage. It must declare each method marked override here, or the class does not compile.
template <class I = IebGlobalStorage>
class TMemoryStorageOf : public Implements<TebInterfacedObject, I> {
 public:
  std::map<std::string, std::string> values;  // "SECTION/KEY"
  int writes = 0;

  // Net and Port give "NET/PORT". A test that fills values by hand must use this form or the reads
  // will miss the entry; such entries are not counted in writes.
  static std::string Key(const std::string& s, const std::string& k) { return UpperCase(s) + "/" + UpperCase(k); }

  // A section exists while at least one of its keys does. The map is sorted, so lower_bound lands
  // on the first key of the section if there is one. The slash in the prefix keeps NET from
  // matching "NETWORK/HOST".
  bool SectionExists(const std::string& section) override {
    const std::string prefix = UpperCase(section) + "/";
    auto it = values.lower_bound(prefix);
    return it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }
  std::string ReadString(const std::string& s, const std::string& k, const std::string& d) override {
    auto it = values.find(Key(s, k));
    return it == values.end() ? d : it->second;
  }
  void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
    ++writes;
    // Called before the map changes, so an override can still find the old value in values.
    OnWrite(s, k, v);
    values[Key(s, k)] = v;
  }
  int32_t ReadInteger(const std::string& s, const std::string& k, int32_t d) override {
    // A missing key reads as empty text, which is not a number, so the default comes back, just as
    // it does for text such as "abc".
    int32_t v = d;
    return TryStrToInt(ReadString(s, k, ""), v) ? v : d;
  }
  void WriteInteger(const std::string& s, const std::string& k, int32_t v) override {
    WriteString(s, k, std::to_string(v));
  }
  // Booleans are kept as "1" and "0". Any other non-zero number also reads as true, while a word
  // such as "true" does not parse and gives the default.
  bool ReadBool(const std::string& s, const std::string& k, bool d) override { return ReadInteger(s, k, d) != 0; }
  void WriteBool(const std::string& s, const std::string& k, bool v) override { WriteInteger(s, k, v); }
  TDateTime ReadDate(const std::string&, const std::string&, TDateTime d) override { return d; }
  TDateTime ReadDateTime(const std::string&, const std::string&, TDateTime d) override { return d; }
  double ReadFloat(const std::string&, const std::string&, double d) override { return d; }
  TDateTime ReadTime(const std::string&, const std::string&, TDateTime d) override { return d; }
  void WriteDate(const std::string&, const std::string&, TDateTime) override {}
  void WriteDateTime(const std::string&, const std::string&, TDateTime) override {}
  void WriteFloat(const std::string&, const std::string&, double) override {}
  void WriteTime(const std::string&, const std::string&, TDateTime) override {}
  void ReadSection(const std::string&, TStringList&) override {}
  void ReadSections(TStringList&) override {}
  void ReadSectionValues(const std::string&, TStringList&) override {}
  void EraseSection(const std::string&) override {}
  void DeleteKey(const std::string& s, const std::string& k) override { values.erase(Key(s, k)); }
  std::string GetFileName() override { return ""; }
  void UpdateFile() override { OnUpdateFile(); }
  bool ValueExists(const std::string& s, const std::string& k) override { return values.count(Key(s, k)) != 0; }

 protected:
  virtual void OnWrite(const std::string&, const std::string&, const std::string&) {}
  virtual void OnUpdateFile() {}
};
using TMemoryStorage = TMemoryStorageOf<IebGlobalStorage>;

}  // namespace testing_settings
