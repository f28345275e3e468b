// Edits of a raw HL7 message: the text before the first 0xFF byte is parsed
// into one message and copied into a second (whole, or through a plan, as the
// first byte picks); each group of bytes after it is an edit applied to both
// (a value set at a field, repetition, component or subcomponent, a read,
// segments inserted, added, deleted and exchanged, repetitions deleted and
// exchanged, a segment copied from another message or given a text, a
// sub-list split anew, the message assigned from another or parsed again).
// After each edit both answer alike (or raise alike) and hold the same tree
// and encoding; both are freed at the end, so LeakSanitizer sees what any of
// these roads keeps.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/message/hl7message.h"
#include "hl7/core/register.h"
#include "platform/register.h"

namespace {

// The bytes of the edits, read in turn; zeros once they run out.
class TReader {
 public:
  explicit TReader(std::string_view bytes) : bytes_(bytes) {}
  bool More() const { return at_ < bytes_.size(); }
  uint8_t Byte() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  int32_t Small(int32_t below) { return Byte() % below; }
  // A value: a few bytes, made long (past a text kept in place) on request.
  std::string Value() {
    const uint8_t head = Byte();
    std::string v;
    for (int i = head % 8; i > 0 && More(); --i) v += static_cast<char>(Byte());
    if (head & 0x80) v = v + std::string(40, 'L') + v;
    return v;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Each list's delimiter, current item and items, each a text and its
// sub-list, walked with a stack of its own.
std::string Tree(THL7_Message& m) {
  std::string out;
  for (int32_t i = 0; i < m.GetSegmentCount(); ++i) {
    out += m.GetSegmentName(i) + ":";
    const THL7List* fields = m.GetSegmentFields(i);
    if (!fields) {
      out += "-\n";
      continue;
    }
    std::vector<std::pair<const THL7List*, int32_t>> stack{{fields, -1}};
    while (!stack.empty()) {
      auto& [list, next] = stack.back();
      if (next < 0) {
        out += "[" + list->Delimiter() + std::to_string(list->ItemIndex()) + "/" + std::to_string(list->Count());
        next = 0;
      }
      if (next == list->Count()) {
        out += "]";
        stack.pop_back();
        continue;
      }
      const int32_t k = next++;
      out += " <" + std::string(list->Text(k)) + ">";
      if (const THL7List* sub = list->SubList(k)) stack.push_back({sub, -1});
    }
    out += "\n";
  }
  return out;
}

struct TPosition {
  int32_t segment, field, repeat, component, subComponent;
};

void Place(THL7_Message& m, const TPosition& p) {
  m.SetSegmentIndex(p.segment);
  m.SetFieldNo(p.field);
  m.SetRepeatNo(p.repeat);
  m.SetComponentNo(p.component);
  m.SetSubComponentNo(p.subComponent);
}

// One edit, read from r, on m; what it answered, or what it raised.
std::string Apply(THL7_Message& m, THL7_Message& other, const THL7CopyPlan& otherPlan, uint8_t kind, TReader r) {
  const int32_t segments = m.GetSegmentCount();
  const auto segment = [&] { return segments > 0 ? r.Small(segments + 1) % segments : 0; };
  try {
    switch (kind % 16) {
      case 0:    // a field
      case 1:    // a component
      case 2:    // a repetition
      case 3: {  // a subcomponent
        TPosition p{segment(), r.Small(30), 0, 0, 0};
        if (kind % 16 == 1 || kind % 16 == 3) p.component = r.Small(6);
        if (kind % 16 == 2) p.repeat = r.Small(6);
        if (kind % 16 == 3) p.subComponent = r.Small(5);
        Place(m, p);
        m.SetValue(r.Value());
        return "set";
      }
      case 4: {  // a read, also past the last field
        Place(m, {segment(), r.Small(60), r.Small(4), r.Small(4), r.Small(3)});
        return m.GetValue() + "|" + std::to_string(m.GetFieldCount()) + "|" + std::to_string(m.GetRepeatCount()) +
               "|" + std::to_string(m.GetComponentCount());
      }
      case 5: m.InsertSegment(segments > 0 ? r.Small(segments + 1) : 0, r.Byte() & 1 ? "ZZZ" : "PID"); return "ins";
      case 6:
        if (segments > 0) m.DeleteSegment(segment());
        return "del";
      case 7: return std::to_string(m.AddSegment("obx"));
      case 8:
        if (segments > 1) m.ExchangeSegments(segment(), segment());
        return "xchg";
      case 9: {  // a repetition deleted, or two exchanged
        const int32_t s = segment(), f = r.Small(30), a = r.Small(5), b = r.Small(5);
        if (r.Byte() & 1) m.DeleteFieldItem(s, f, a);
        else m.ExchangeFieldItems(s, f, a, b);
        return "items";
      }
      case 10: {  // a segment copied from the other message
        if (segments == 0 || other.GetSegmentCount() == 0) return "none";
        const int32_t to = segment(), from = r.Small(other.GetSegmentCount());
        return m.CopySegmentFrom(to, other, from, r.Byte() & 1 ? &otherPlan : nullptr) ? "copied" : "refused";
      }
      case 11:  // a segment given a text
        if (segments > 0) m.SetSegmentText(segment(), r.Value() + "|" + r.Value() + "^" + r.Value() + "~" + r.Value());
        return "text";
      case 12: {  // a sub-list split anew
        if (segments == 0) return "none";
        THL7List* fields = m.GetSegmentFields(segment());
        const int32_t f = r.Small(20);
        if (!fields || f >= fields->Count() || !fields->SubList(f)) return "none";
        fields->SubList(f)->SetHL7MessageString(r.Value() + "^" + r.Value() + "&" + r.Value());
        return "split";
      }
      case 13: m.CopyFrom(other); return "assigned";
      case 14: m.CopyFrom(other, otherPlan); return "assigned through the plan";
      default: m.SetHL7MessageString(other.GetHL7MessageString() + r.Value()); return "parsed";
    }
  } catch (const Exception& e) {
    return "raised " + e.Message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Message();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find('\xff');
  const std::string text(rest.substr(0, cut));
  const std::string_view edits = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  Ref<THL7_Message> parsed(new THL7_Message), copy(new THL7_Message), other(new THL7_Message);
  for (THL7_Message* m : {parsed.get(), copy.get(), other.get()}) m->SetReadDelimitors(mode & 1);
  try {
    parsed->SetHL7MessageString(text);
  } catch (const Exception&) {
    return 0;
  }
  // The other message: the same text, or one of other delimiters.
  other->SetHL7MessageString(mode & 2 ? text : std::string("MSH|^~\\&|B\rPID|1||7^^^X~8|Doe^J\rOBX|1|ST|||v\r"));
  const THL7CopyPlan otherPlan = other->PlanCopies();
  if (mode & 4) copy->CopyFrom(*parsed, parsed->PlanCopies());
  else copy->CopyFrom(*parsed);
  FUZZ_CHECK(Tree(*copy) == Tree(*parsed), Tree(*parsed) + "---\n" + Tree(*copy));

  // Each edit: a kind byte, then eight bytes for its positions and values.
  for (size_t at = 0; at < edits.size() && at < 64 * 9; at += 9) {
    const uint8_t kind = static_cast<uint8_t>(edits[at]);
    const TReader r(edits.substr(at + 1, 8));
    const std::string a = Apply(*parsed, *other, otherPlan, kind, r);
    const std::string b = Apply(*copy, *other, otherPlan, kind, r);
    FUZZ_CHECK(a == b, "edit " + std::to_string(kind % 16) + ": " + a + " against " + b);
    const std::string tree = Tree(*parsed);
    FUZZ_CHECK(tree == Tree(*copy), "after edit " + std::to_string(kind % 16) + "\n" + tree + "---\n" + Tree(*copy));
    FUZZ_CHECK(parsed->GetHL7MessageString() == copy->GetHL7MessageString(), tree);
  }
  return 0;
}
