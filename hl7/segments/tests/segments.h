#pragma once
// Segment objects made by class name over a parsed message, as the segment
// store makes them, and the label checks of segment fixtures: each HL7
// position holds its own label ("3.1"), each property path must read its
// label and a write must change only that place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"
#include "platform/classes.h"

namespace hl7_segment_tests {

// The message of text, its delimiters read from its header segment.
inline Ref<IHL7Message> Parse(const std::string& text) {
  auto* raw = new THL7_Message;
  raw->SetReadDelimitors(true);
  Ref<IHL7Message> m(raw);
  m->SetHL7MessageString(text);
  return m;
}

// "MSH|^~\&|LAB" followed by the given segments, each ended by a CR.
inline Ref<IHL7Message> Message(const std::vector<std::string>& segments) {
  std::string text = "MSH|^~\\&|LAB\r";
  for (const std::string& s : segments) text += s + "\r";
  return Parse(text);
}

inline Ref<THL7MessageSegment> MakeSegment(const std::string& cls, const Ref<IHL7Message>& m, int32_t index) {
  auto* made = dynamic_cast<THL7MessageSegment*>(FindClass(cls).NewObject());
  EXPECT_NE(made, nullptr) << cls;
  Ref<THL7MessageSegment> out = Ref<THL7MessageSegment>::adopt(made);
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return out;
}

// The segment interface I of the object of class cls over segment index.
template <class I>
Ref<I> SegmentAs(const std::string& cls, const Ref<IHL7Message>& m, int32_t index = 1) {
  Ref<THL7MessageSegment> s = MakeSegment(cls, m, index);
  Ref<I> out = Supports<I>(static_cast<IHL7SegmentAccess*>(s.get()));
  EXPECT_TRUE(out) << cls;
  return out;
}

// The object and accessor a dotted property path ends at ("Religion.Identifier").
inline std::pair<THL7Object*, const THL7Accessor*> Resolve(THL7Object* object, const std::string& cls,
                                                           const std::string& path) {
  const THL7AccessorMap* accessors = FindHL7Accessors(cls);
  if (!accessors) return {nullptr, nullptr};
  const size_t dot = path.find('.');
  auto it = accessors->find(path.substr(0, dot));
  if (it == accessors->end()) return {nullptr, nullptr};
  if (dot == std::string::npos) return {object, &it->second};
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(it->second.get(*object).object);
  if (!identity) return {nullptr, nullptr};
  auto* child = dynamic_cast<THL7Object*>(identity->GetObject());
  return Resolve(child, identity->GetClassName(), path.substr(dot + 1));
}

// Each path of segment 1 reads its label and writes only its own place.
inline void CheckFields(const char* cls, const std::string& segment,
                        const std::vector<hl7_transcription::TExpect>& expected) {
  SCOPED_TRACE(cls);
  for (const hl7_transcription::TExpect& e : expected) {
    SCOPED_TRACE(e.property);
    Ref<IHL7Message> m = Message({segment});
    Ref<THL7MessageSegment> object = MakeSegment(cls, m, 1);
    auto [target, accessor] = Resolve(object.get(), cls, e.property);
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->get(*target).text, e.label);
    ASSERT_TRUE(accessor->set);
    const std::string before = m->GetSegmentText(1);
    accessor->set(*target, THL7Value::Of(std::string("X")));
    std::vector<std::string> want = hl7_transcription::Tokens(before);
    for (std::string& t : want)
      if (t == e.label) t = "X";
    EXPECT_EQ(hl7_transcription::Tokens(m->GetSegmentText(1)), want) << m->GetSegmentText(1);
  }
}

// Segment id with the given fields (HL7 numbering) and every other field
// up to the last given empty: Seg("PID", {{3, "a~b"}, {8, "F"}}).
inline std::string Seg(const std::string& id, const std::vector<std::pair<int, std::string>>& fields) {
  int last = 0;
  for (const auto& [f, v] : fields) last = f > last ? f : last;
  std::vector<std::string> cells(last + 1);
  cells[0] = id;
  for (const auto& [f, v] : fields) cells[f] = v;
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? "|" : "") + cells[i];
  return out;
}

// A fixture segment: field f holds "f" (text), "f.1^f.2" (composite, kind
// 'c'), or three repetitions "fa~fb~fc" (kind 'r') or "fa.1^fa.2~..." (kind
// 'R'); kinds[f - 1] is the kind of field f, '-' a text.
inline std::string Fixture(const std::string& id, const std::string& kinds) {
  std::string out = id;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string f = std::to_string(i + 1);
    out += "|";
    switch (kinds[i]) {
      case 'c': out += f + ".1^" + f + ".2"; break;
      case 'r': out += f + "a~" + f + "b~" + f + "c"; break;
      case 'R': out += f + "a.1^" + f + "a.2~" + f + "b.1^" + f + "b.2~" + f + "c.1^" + f + "c.2"; break;
      default: out += f;
    }
  }
  return out;
}

}  // namespace hl7_segment_tests
