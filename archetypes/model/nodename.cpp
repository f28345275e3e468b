/*
 * Supplies key text for node names. A plain key is unquoted as it is stored and handed back as it
 * stands, while the list and number forms give the base an empty key and build their text from
 * their values on each GetKey call. Changing the key through SetKey therefore has no effect on
 * what those forms return.
 */
#include "archetypes/model/nodename.h"

#include <cassert>
#include <charconv>

#include "archetypes/model/adltext.h"

TdADLNodeName::TdADLNodeName(std::string name, const std::string& key, uint8_t type)
    : name_(std::move(name)), type_(type), key_(UnquoteADLString(key)) {}

void TdADLNodeName::SetKey(const std::string& key) { key_ = UnquoteADLString(key); }

std::unique_ptr<TdADLNodeName> TdADLNodeName::WithKey(std::string name, std::string key) {
  // The key goes straight into the field, because the constructor and SetKey both unquote: a key
  // a\b would come out as ab.
  auto made = std::make_unique<TdADLNodeName>(std::move(name), "", kNodeNamePlain);
  made->key_ = std::move(key);
  return made;
}

TdADLNodenameStringList::TdADLNodenameStringList(std::string name, std::vector<std::string> strings)
    : TdADLNodeName(std::move(name), "", kNodeNameStringList), strings_(std::move(strings)) {}

std::string TdADLNodenameStringList::GetKey() const {
  std::string out;
  for (size_t i = 0; i < strings_.size(); ++i) {
    if (i > 0) out += ", ";
    out += strings_[i];
  }
  return out;
}

TdADLNodeNameExtended::TdADLNodeNameExtended(std::string name, long double value)
    : TdADLNodeName(std::move(name), "", kNodeNameExtended), value_(value) {}

std::string TdADLNodeNameExtended::GetKey() const {
  // to_chars ignores the locale, so the key reads back under any settings.
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value_, std::chars_format::general);
  assert(error == std::errc());
  // to_chars writes no terminating zero, so end marks where the text stops.
  return std::string(text, end);
}

// A null list becomes an empty one, so GetKey and Integers can dereference without a check.
TdADLNodeNameIntegerList::TdADLNodeNameIntegerList(std::string name, std::unique_ptr<TIntegerList> integers)
    : TdADLNodeName(std::move(name), "", kNodeNameIntegerList),
      integers_(integers ? std::move(integers) : std::make_unique<TIntegerList>()) {}

std::string TdADLNodeNameIntegerList::GetKey() const {
  std::string out;
  for (int32_t i = 0; i < integers_->Count(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(integers_->GetItem(i));
  }
  return out;
}
