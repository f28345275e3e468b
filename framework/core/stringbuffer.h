#pragma once
// Growable single-byte text builder under the system's text writers. Each
// growth adds GrowthStep × GrowthCount characters, so growths get larger.
#include <cstdint>
#include <cstring>
#include <string>

class TStringBuffer {
 public:
  // A capacity of 0 starts at the growth step; a step of 0 or less would
  // never grow, so it becomes kDefaultStep.
  TStringBuffer(int32_t initialCapacity, int32_t growthStep);
  TStringBuffer(const TStringBuffer& other);
  TStringBuffer(TStringBuffer&& other) noexcept;
  TStringBuffer& operator=(TStringBuffer other) noexcept;
  virtual ~TStringBuffer();

  static constexpr int32_t kDefaultStep = 4096;

  // Empties the buffer for reuse; a capacity of 0 stays 0 here.
  void Reset(int32_t capacity, int32_t growthStep);

  void Append(const std::string& text) { AppendBuffer(text.data(), static_cast<int32_t>(text.size())); }
  void Append(const char* text, int32_t count) { AppendBuffer(text, count); }
  void AppendChar(char c) {
    if (length_ + 1 > capacity_) Grow();
    text_[length_++] = c;
  }
  void AppendLine(const std::string& text);
  void AppendBuffer(const void* memory, int32_t count) {
    if (count <= 0) return;
    if (length_ + count > capacity_) GrowFor(count);
    std::memcpy(text_ + length_, memory, static_cast<size_t>(count));
    length_ += count;
  }

  // The text so far; trims the allocation to it. The buffer stays usable.
  std::string GetText();
  // A copy of the text so far; the buffer is unchanged.
  std::string CopyText() const { return std::string(text_, static_cast<size_t>(length_)); }
  // The last character, or NUL when empty.
  char LastChar() const { return length_ > 0 ? text_[length_ - 1] : '\0'; }
  // Used to drop characters from the end; grows while n exceeds the capacity.
  void SetLength(int32_t n);
  void SetMark() { mark_ = length_; }
  int32_t LengthSinceMark() const { return length_ - mark_; }

  int32_t Length() const { return length_; }
  int32_t Capacity() const { return capacity_; }
  int32_t GrowthStep() const { return growthStep_; }
  int32_t GrowthCount() const { return growthCount_; }
  int32_t Mark() const { return mark_; }

 private:
  void Grow();
  void GrowFor(int32_t count);  // grows until count more characters fit
  void Reallocate(int32_t capacity);
  static int32_t SaneStep(int32_t step) { return step > 0 ? step : kDefaultStep; }

  // malloc'd, capacity_ bytes: realloc can move large blocks without copying.
  char* text_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
  int32_t growthStep_ = kDefaultStep;
  int32_t growthCount_ = 1;
  int32_t mark_ = 0;
};
