#pragma once
// The checks of the transcription tests: each type's properties, positions
// and slot order, written out in the tests from the type descriptions and
// compared with the generated classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"

namespace hl7_transcription {

struct TExpect {
  const char* property;
  const char* label;  // the position, as the fixture field holds it there
};

struct TTypeCase {
  const char* cls;
  int32_t outer;          // OuterComponent of the value in its field
  const char* field;      // fixture: every position holds its own label
  std::vector<TExpect> expected;
};

inline std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '|' || c == '^' || c == '&' || c == '~' || c == '\r') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Every property a class publishes, composites included.
inline void CheckNames(const char* cls, std::vector<std::string> want) {
  SCOPED_TRACE(cls);
  const THL7AccessorMap* accessors = FindHL7Accessors(cls);
  ASSERT_NE(accessors, nullptr);
  std::vector<std::string> have;
  for (const auto& [name, accessor] : *accessors) have.push_back(name);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(have, want);
}

// Each listed property reads its label and writes only its own place.
template <class T>
void CheckType(const TTypeCase& tc) {
  SCOPED_TRACE(tc.cls);
  const THL7AccessorMap* accessors = FindHL7Accessors(tc.cls);
  ASSERT_NE(accessors, nullptr);
  const std::string text = std::string("MSH|^~\\&|LAB\rZZZ|a|b|") + tc.field + "\r";
  for (const TExpect& e : tc.expected) {
    SCOPED_TRACE(e.property);
    Ref<IHL7Message> message(new THL7_Message);
    message->SetHL7MessageString(text);
    Ref<THolder<T>> holder = Ref<THolder<T>>::adopt(new THolder<T>(message, tc.outer));
    auto it = accessors->find(e.property);
    ASSERT_NE(it, accessors->end());
    EXPECT_EQ(it->second.get(holder->value).text, e.label);
    ASSERT_TRUE(it->second.set);
    const std::string before = message->GetSegmentText(1);
    it->second.set(holder->value, THL7Value::Of(std::string("X")));
    std::vector<std::string> want = Tokens(before);
    for (std::string& t : want)
      if (t == e.label) t = "X";
    EXPECT_EQ(Tokens(message->GetSegmentText(1)), want) << message->GetSegmentText(1);
  }
}

template <class I>
std::vector<std::string> Slots() {
  return std::vector<std::string>(I::kOperations.begin(), I::kOperations.end());
}

// Getter then setter of each property, in the order given: the slots of an
// interface made of plain properties.
inline std::vector<std::string> Pairs(const std::vector<const char*>& props) {
  std::vector<std::string> out;
  for (const char* p : props) {
    out.push_back(std::string("Get") + p);
    out.push_back(std::string("Set") + p);
  }
  return out;
}

// Slot lists put together: parts in order, and a getter and setter per property.
inline std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline std::vector<std::string> GetSet(std::initializer_list<const char*> props) {
  std::vector<std::string> out;
  for (const char* p : props) {
    out.push_back(std::string("Get") + p);
    out.push_back(std::string("Set") + p);
  }
  return out;
}

// One repeating field of a fixture: its count, and its first component at
// repetition i; every fixture field holds three repetitions "<n>a" to "<n>c".
struct TRepeating {
  const char* name;
  int field;
  std::function<int32_t()> count;
  std::function<std::string(int32_t)> item;
};

inline void CheckRepeating(const std::vector<TRepeating>& fields) {
  for (const TRepeating& r : fields) {
    SCOPED_TRACE(r.name);
    const std::string f = std::to_string(r.field);
    EXPECT_EQ(r.count(), 3);
    EXPECT_EQ(r.item(2), f + "c.1");
    EXPECT_EQ(r.item(0), f + "a.1");
  }
}

}  // namespace hl7_transcription
