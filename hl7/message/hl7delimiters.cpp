// The delimiter sets of the raw message: the message's own, and those its
// header segments bring, each with its converter.
#include <memory>

#include "framework/core/exceptions.h"
#include "hl7/message/hl7message.h"

void THL7_Message::TDelimiters::Changed() {
  converter.reset();
  const auto code = [](const std::string& s) { return s.empty() ? -1 : static_cast<unsigned char>(s[0]); };
  fieldC = code(field);
  componentC = code(component);
  repetitionC = code(repetition);
  escapeC = code(escape);
  subComponentC = code(subComponent);
  std::memset(roles, 0, sizeof roles);
  roles[static_cast<unsigned char>('\r')] = roles[static_cast<unsigned char>('\n')] = kLineEnd;
  const std::pair<int, uint8_t> separators[] = {
      {fieldC, kField}, {repetitionC, kRepetition}, {componentC, kComponent}, {subComponentC, kSubComponent}};
  for (const auto& [c, role] : separators)
    if (c >= 0) roles[c] |= role;
  distinct = true;
  for (const auto& [c, role] : separators)
    if (c >= 0 && (roles[c] != role || c == 0)) distinct = false;
}

int THL7_Message::TDelimiters::NextDelimiter(char d, uint8_t held) const {
  const int dc = static_cast<unsigned char>(d);
  // Roles are given out one character each, so a shared role bit means the character itself.
  const auto holds = [&](int c) { return c >= 0 && (held & roles[c] & kSeparators) != 0; };
  // A character serving several roles counts at its highest level; a split
  // only goes down a level, so delimiters that coincide cannot nest forever.
  const auto level = [&](int c) {
    return c == fieldC ? 0 : c == repetitionC ? 1 : c == componentC ? 2 : c == subComponentC ? 3 : 4;
  };
  int next = -1;
  if (dc == fieldC) next = holds(repetitionC) ? repetitionC : componentC;
  else if (dc == repetitionC) next = componentC;
  else if (dc == componentC) next = holds(subComponentC) ? subComponentC : -1;
  return next >= 0 && level(next) > level(dc) ? next : -1;
}

TFTConverter& THL7_Message::TDelimiters::Converter() {
  if (!converter) {
    std::string delimiters;
    for (const std::string* d : {&field, &component, &repetition, &escape, &subComponent})
      if (!d->empty()) delimiters.push_back((*d)[0]);
    converter = std::make_unique<TFTConverter>(delimiters, true, 85);
  }
  return *converter;
}

THL7_Message::TDelimiters& THL7_Message::SetOf(const THL7List* list) const {
  // A list kept apart from the segments may outlive the set it was made under.
  const size_t set = list->delimiterSet_;
  return set < delimiterSets_.size() ? *delimiterSets_[set] : Current();
}

void THL7_Message::SetDelimiterText(std::string TDelimiters::*delimiter, const std::string& value) {
  TDelimiters& d = Current();
  if (d.*delimiter == value) return;
  d.*delimiter = value;
  d.Changed();
}

void THL7_Message::TakeHeaderDelimiters(std::string_view header) {
  auto taken = std::make_unique<TDelimiters>();
  taken->field.assign(1, header[3]);
  taken->component.assign(1, header[4]);
  taken->repetition.assign(1, header[5]);
  taken->escape.assign(1, header[6]);
  taken->subComponent = header[7] == header[3] ? std::string("&") : std::string(1, header[7]);
  if (taken->SameTexts(Current())) return;
  taken->Changed();
  if (!currentSetUsed_) {
    delimiterSets_[currentSet_] = std::move(taken);
    return;
  }
  // Batches alternate between a few sets: look back at the latest ones.
  const size_t count = delimiterSets_.size();
  for (size_t k = count; k > 0 && k + 16 > count; --k) {
    if (delimiterSets_[k - 1]->SameTexts(*taken)) {
      currentSet_ = static_cast<uint16_t>(k - 1);
      currentSetUsed_ = true;  // lists of before are under it
      return;
    }
  }
  if (count > UINT16_MAX)
    E_Factory()->RaiseError<EHL7ParserException>(this, "Too many different delimiter sets in one message");
  delimiterSets_.push_back(std::move(taken));
  currentSet_ = static_cast<uint16_t>(count);
  currentSetUsed_ = false;
}

TFTConverter& THL7_Message::Converter() { return Current().Converter(); }
