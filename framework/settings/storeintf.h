#pragma once
// Interfaces of the settings store: ini-style storages addressed by section
// and key (names compare without regard to case), the store that hands them
// out, and the read and write brackets (ISync) callers put around each access.
//
//   Ref<IebStore> store = GetFramework()->GetStore();
//   store->BeginRead();
//   std::string v = store->GetGlobalStorage()->ReadString("HTML", "DateFormat", "*");
//   store->EndRead();
#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/datetime.h"
#include "framework/settings/formview.h"
#include "platform/interface.h"

struct ISync : IInterface {
  static constexpr TGUID IID = MakeGUID("{F8AC5101-68A6-11D5-88D7-009A4FC1010B}");
  using Parent = IInterface;
  virtual void BeginRead() = 0;
  virtual void BeginWrite() = 0;
  virtual void EndRead() = 0;
  virtual void EndWrite() = 0;
};

// The IebStorage operations in slot order, written once: the interface,
// its adapters over ini files and the store's forwarders are all made from
// this list. X(result, name, the TCustomIniFile operation it maps to,
// (parameters), (arguments)). ReadSection / ReadSections /
// ReadSectionValues append key names / section names / "name=value" lines
// to strings.
#define ZUDAZ_STORAGE_OPERATIONS(X)                                                                               \
  X(bool, SectionExists, SectionExists, (const std::string& section), (section))                                  \
  X(std::string, ReadString, ReadString,                                                                          \
    (const std::string& section, const std::string& ident, const std::string& defaultValue),                      \
    (section, ident, defaultValue))                                                                               \
  X(void, WriteString, WriteString, (const std::string& section, const std::string& ident, const std::string& value), \
    (section, ident, value))                                                                                      \
  X(int32_t, ReadInteger, ReadInteger, (const std::string& section, const std::string& ident, int32_t defaultValue), \
    (section, ident, defaultValue))                                                                               \
  X(void, WriteInteger, WriteInteger, (const std::string& section, const std::string& ident, int32_t value),      \
    (section, ident, value))                                                                                      \
  X(bool, ReadBool, ReadBool, (const std::string& section, const std::string& ident, bool defaultValue),          \
    (section, ident, defaultValue))                                                                               \
  X(void, WriteBool, WriteBool, (const std::string& section, const std::string& ident, bool value),               \
    (section, ident, value))                                                                                      \
  X(TDateTime, ReadDate, ReadDate, (const std::string& section, const std::string& ident, TDateTime defaultValue), \
    (section, ident, defaultValue))                                                                               \
  X(TDateTime, ReadDateTime, ReadDateTime,                                                                        \
    (const std::string& section, const std::string& ident, TDateTime defaultValue), (section, ident, defaultValue)) \
  X(double, ReadFloat, ReadFloat, (const std::string& section, const std::string& ident, double defaultValue),    \
    (section, ident, defaultValue))                                                                               \
  X(TDateTime, ReadTime, ReadTime, (const std::string& section, const std::string& ident, TDateTime defaultValue), \
    (section, ident, defaultValue))                                                                               \
  X(void, WriteDate, WriteDate, (const std::string& section, const std::string& ident, TDateTime value),          \
    (section, ident, value))                                                                                      \
  X(void, WriteDateTime, WriteDateTime, (const std::string& section, const std::string& ident, TDateTime value),  \
    (section, ident, value))                                                                                      \
  X(void, WriteFloat, WriteFloat, (const std::string& section, const std::string& ident, double value),           \
    (section, ident, value))                                                                                      \
  X(void, WriteTime, WriteTime, (const std::string& section, const std::string& ident, TDateTime value),          \
    (section, ident, value))                                                                                      \
  X(void, ReadSection, ReadSection, (const std::string& section, TStringList& strings), (section, strings))      \
  X(void, ReadSections, ReadSections, (TStringList& strings), (strings))                                          \
  X(void, ReadSectionValues, ReadSectionValues, (const std::string& section, TStringList& strings),               \
    (section, strings))                                                                                           \
  X(void, EraseSection, EraseSection, (const std::string& section), (section))                                    \
  X(void, DeleteKey, DeleteKey, (const std::string& section, const std::string& ident), (section, ident))         \
  X(std::string, GetFileName, FileName, (), ())                                                                   \
  X(void, UpdateFile, UpdateFile, (), ())                                                                         \
  X(bool, ValueExists, ValueExists, (const std::string& section, const std::string& ident), (section, ident))

// One operation of the list declared as an override, for a class that
// implements them all: ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_STORAGE_OVERRIDE).
#define ZUDAZ_STORAGE_OVERRIDE(Result, Name, IniName, Params, Args) Result Name Params override;

#define ZUDAZ_STORAGE_PURE(Result, Name, IniName, Params, Args) virtual Result Name Params = 0;
struct IebStorage : IInterface {
  static constexpr TGUID IID = MakeGUID("{799EE5C0-F7CD-11D4-88D3-0010A497C634}");
  using Parent = IInterface;
  ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_STORAGE_PURE)
};
#undef ZUDAZ_STORAGE_PURE

// The storage views of a store; none adds operations.
struct IebGlobalStorage : IebStorage {
  static constexpr TGUID IID = MakeGUID("{B25B7C31-2F8F-4665-A1EC-7C2DF19F94FF}");
  using Parent = IebStorage;
};
// The lower-case first letter is the interface's name as the system spells it.
struct iebUserStorage : IebStorage {
  static constexpr TGUID IID = MakeGUID("{01C54761-FA2F-11D4-88D3-0010A497C634}");
  using Parent = IebStorage;
};
struct IebCounterStorage : IebStorage {
  static constexpr TGUID IID = MakeGUID("{4BC3F4C7-3548-4BE4-BDA6-7D00E7C2FB7E}");
  using Parent = IebStorage;
};

// Window placement and option values, kept in the per-user storage. The
// placement section of a form is its name, "-" and the screen size
// ("Main-1280x1024").
struct IebFormStorage : IInterface {
  static constexpr TGUID IID = MakeGUID("{02D0B2C1-C404-11D1-9376-0080C7ABAE92}");
  using Parent = IInterface;
  // False, and the form unchanged, when it was never saved on this screen size.
  virtual bool RestoreForm(TFormView& form) = 0;
  virtual void ListGlobalSettings(TStringList& strings) = 0;
  virtual int32_t ReadComponentOption(TComponent& component) = 0;
  virtual int32_t ReadOption(const std::string& name) = 0;
  virtual std::string ReadOptionString(const std::string& name) = 0;
  virtual void WriteComponentOption(TComponent& component, int32_t value) = 0;
  virtual void SaveForm(TFormView& form) = 0;
  virtual void WriteOption(const std::string& name, int32_t value) = 0;
  virtual void WriteOptionString(const std::string& name, const std::string& value) = 0;
};

struct IebStore : IInterface {
  static constexpr TGUID IID = MakeGUID("{76E37EA1-F9E3-11D4-88D3-0010A497C634}");
  using Parent = IInterface;
  // Which storage the store's own IebStorage operations use: 1 global, else user.
  virtual void SetScope(uint8_t scope) = 0;
  virtual uint8_t GetScope() = 0;
  virtual Ref<IebFormStorage> GetFormStorage() = 0;
  virtual std::string GetGlobalFileName() = 0;
  virtual std::string GetUserFileName() = 0;
  virtual Ref<iebUserStorage> GetUserStorage() = 0;
  virtual Ref<IebGlobalStorage> GetGlobalStorage() = 0;
  virtual Ref<IebCounterStorage> GetCounterStorage() = 0;
  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  virtual void BeginWrite() = 0;
  virtual void EndWrite() = 0;
  // Drops the global and user storages; the next request makes new ones.
  // The counter storage stays.
  virtual void Reset() = 0;
};

// A second storage: one ini text file in the data directory, held in memory
// until UpdateFile. Its section names may form a hierarchy separated by "/"
// or "\"; ReadSections lists the top level only.
struct IebSharedStorage : IebStorage {
  static constexpr TGUID IID = MakeGUID("{47C2A636-662A-4F49-84CB-A6915D49C789}");
  using Parent = IebStorage;
  // The names below prefix (compared with case), without the prefix and its
  // separator: "A" and "A\P" for "S" over "S\A" and "S\A\P".
  virtual void ReadSubSections(const std::string& prefix, TStringList& strings) = 0;
};
