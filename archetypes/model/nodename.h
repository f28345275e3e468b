#pragma once
// The name of a dADL statement: its attribute name, the kind of its key and
// the key text. Keys are normalised as ADL strings (trimmed, unquoted,
// escapes removed); list and number keys keep their values and show them as
// text.
//
//   TdADLNodeName name("items", "\"at0001\"", kNodeNamePlain);
//   name.GetKey() == "at0001"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/integerlist.h"

// The kinds of key a reader gives a node name.
enum : uint8_t {
  kNodeNameStringList = 0,
  kNodeNameExtended = 1,
  kNodeNameIntegerList = 2,
  kNodeNameReadPlain = 3,  // a plain key in the other form the reader knows
  kNodeNamePlain = 4,      // what every builder uses for a plain key
};

class TdADLNodeName {
 public:
  TdADLNodeName(std::string name, const std::string& key, uint8_t type);
  virtual ~TdADLNodeName() = default;
  TdADLNodeName(const TdADLNodeName&) = delete;
  TdADLNodeName& operator=(const TdADLNodeName&) = delete;

  // A plain key taken as given: the scanner has already unquoted a keyed
  // name's string, and a second unquoting would change it.
  static std::unique_ptr<TdADLNodeName> WithKey(std::string name, std::string key);

  virtual std::string GetKey() const { return key_; }
  void SetKey(const std::string& key);
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint8_t Type() const { return type_; }

 private:
  std::string name_;
  uint8_t type_;
  std::string key_;
};

// Key text: the strings joined by ", ".
class TdADLNodenameStringList : public TdADLNodeName {
 public:
  TdADLNodenameStringList(std::string name, std::vector<std::string> strings);
  std::string GetKey() const override;
  const std::vector<std::string>& Strings() const { return strings_; }

 private:
  std::vector<std::string> strings_;
};

// Key text: the shortest text that reads back as the number, always with ".".
class TdADLNodeNameExtended : public TdADLNodeName {
 public:
  TdADLNodeNameExtended(std::string name, long double value);
  std::string GetKey() const override;
  long double Value() const { return value_; }

 private:
  long double value_;
};

// Key text: the integers joined by ", ". Takes the list over.
class TdADLNodeNameIntegerList : public TdADLNodeName {
 public:
  TdADLNodeNameIntegerList(std::string name, std::unique_ptr<TIntegerList> integers);
  std::string GetKey() const override;
  const TIntegerList& Integers() const { return *integers_; }

 private:
  std::unique_ptr<TIntegerList> integers_;
};
