#pragma once
// Sets a value for the length of a scope and puts the old one back when the
// scope ends, also by an exception. The setter says where the value lives
// (a variable, an object's property):
//
//   TRestoreOnExit raw([&](bool v) { message->SetRawValues(v); }, message->GetRawValues(), true);
//   TRestoreOnExit whole([this](bool v) { busy_ = v; }, busy_, false);
#include <utility>

template <class Setter, class Value>
class [[nodiscard]] TRestoreOnExit {
 public:
  TRestoreOnExit(Setter set, Value old, Value now) : set_(std::move(set)), old_(std::move(old)) { set_(std::move(now)); }
  ~TRestoreOnExit() { set_(old_); }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

 private:
  Setter set_;
  Value old_;
};
