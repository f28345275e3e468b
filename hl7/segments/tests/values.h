#pragma once
// Fixtures of the value tests: a message whose segment ZZZ holds the value
// in field 3, and the copy-policy matrix of the Assign routines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"

namespace hl7_values {

inline Ref<IHL7Message> Message(const std::string& field3) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|" + field3 + "\r");
  return m;
}

template <class T>
Ref<THolder<T>> Hold(const Ref<IHL7Message>& m, int32_t outer = 0) {
  return Ref<THolder<T>>::adopt(new THolder<T>(m, outer));
}

inline std::string Field3(const Ref<IHL7Message>& m) {
  const std::string s = m->GetSegmentText(1);
  const size_t start = std::string("ZZZ|a|b|").size();
  return s.size() > start ? s.substr(start) : std::string();  // an empty last field is not written
}

// One copy routine's policies: what Dest holds after each call.
struct TPolicyCase {
  const char* routine;
  const char* sourceField;
  const char* destField;
  const char* afterCopy;    // both given
  const char* afterNilSource;
  std::function<void(THL7MessageSegment&, THL7MessageSegment*)> copy;  // holders; nullptr source = nil
  std::function<void(THL7MessageSegment&)> copyToNil;                 // Dest nil
  std::function<void(THL7MessageSegment&)> copySelf;                  // the same object
};

template <class T, class I>
I* ViewOf(THL7MessageSegment& h) {
  return static_cast<I*>(&static_cast<THolder<T>&>(h).value);
}

template <class T, class I>
TPolicyCase Policy(const char* routine, void (*assign)(I*, I*), const char* source, const char* dest,
                   const char* afterCopy, const char* afterNil) {
  TPolicyCase c{routine, source, dest, afterCopy, afterNil, {}, {}, {}};
  c.copy = [assign](THL7MessageSegment& d, THL7MessageSegment* s) {
    assign(s ? ViewOf<T, I>(*s) : nullptr, ViewOf<T, I>(d));
  };
  c.copyToNil = [assign](THL7MessageSegment& s) { assign(ViewOf<T, I>(s), nullptr); };
  c.copySelf = [assign](THL7MessageSegment& s) { assign(ViewOf<T, I>(s), ViewOf<T, I>(s)); };
  return c;
}

template <class T>
Ref<THL7MessageSegment> HoldAny(const Ref<IHL7Message>& m) {
  return Ref<THL7MessageSegment>(Hold<T>(m));
}

struct TPolicyRow {
  TPolicyCase policy;
  std::function<Ref<THL7MessageSegment>(const Ref<IHL7Message>&)> make;
};

// Each row's routine with both values, a nil Source, a nil Dest, the same
// object and two objects over the same place.
inline void CheckCopyPolicies(const std::vector<TPolicyRow>& rows) {
  for (const TPolicyRow& row : rows) {
    const TPolicyCase& p = row.policy;
    SCOPED_TRACE(p.routine);
    {  // both given
      auto sm = Message(p.sourceField), dm = Message(p.destField);
      auto s = row.make(sm), d = row.make(dm);
      p.copy(*d, s.get());
      EXPECT_EQ(Field3(dm), p.afterCopy);
      EXPECT_EQ(Field3(sm), p.sourceField);
    }
    {  // nil Source
      auto dm = Message(p.destField);
      auto d = row.make(dm);
      p.copy(*d, nullptr);
      EXPECT_EQ(Field3(dm), p.afterNilSource);
    }
    {  // nil Dest
      auto sm = Message(p.sourceField);
      auto s = row.make(sm);
      p.copyToNil(*s);
      EXPECT_EQ(Field3(sm), p.sourceField);
    }
    {  // the same object
      auto sm = Message(p.sourceField);
      auto s = row.make(sm);
      p.copySelf(*s);
      EXPECT_EQ(Field3(sm), p.sourceField);
    }
    {  // the same place through two objects
      auto sm = Message(p.sourceField);
      auto a = row.make(sm), b = row.make(sm);
      p.copy(*b, a.get());
      EXPECT_EQ(Field3(sm), p.sourceField);
    }
  }
}

}  // namespace hl7_values
