#pragma once
// Helpers of the reader tests: message texts from segment lines, a segment
// as its HL7 line (empty for none), what a call raised, and a reader class
// that counts its live instances.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>

#include "framework/core/exceptions.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/hl7objects.h"

namespace reader_tests {

inline std::string Msg(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r";
  return text;
}

// The segment's own text in its message ("" for none).
template <class I>
std::string Line(const Ref<I>& segment, const char* /*id*/) {
  Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(segment);
  return access ? access->GetSegmentText() : "";
}

// "Class: message" of what f raised, "" when it returned.
inline std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
  return "";
}

// A reader of class T that counts its live instances in Alive.
template <class T>
class TCounted : public T {
 public:
  TCounted() { ++Alive; }
  ~TCounted() override { --Alive; }
  static inline std::atomic<int> Alive{0};
};

}  // namespace reader_tests
