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
  TStringBuffer(size_t initialCapacity, int64_t growthStep);
  TStringBuffer(const TStringBuffer& other);
  TStringBuffer(TStringBuffer&& other) noexcept;
  TStringBuffer& operator=(TStringBuffer other) noexcept;
  virtual ~TStringBuffer();

  static constexpr size_t kDefaultStep = 4096;
  // The longest text a buffer can hold and hand out as a std::string.
  // (Not constexpr: a std::string in a constant expression is beyond clang 14
  // with this standard library.)
  static inline const size_t kMaxLength = std::string().max_size() - 1;  // less the spare byte

  // Empties the buffer for reuse; a capacity of 0 stays 0 here.
  void Reset(size_t capacity, int64_t growthStep);

  void Append(const std::string& text) { AppendBuffer(text.data(), text.size()); }
  void Append(const char* text, size_t count) { AppendBuffer(text, count); }
  void AppendChar(char c) {
    if (length_ == capacity_) Grow();
    text_[length_++] = c;
  }
  void AppendLine(const std::string& text);
  // Growth that would pass the longest length raises Exception "text too
  // long" and leaves the text as it was.
  void AppendBuffer(const void* memory, size_t count) {
    if (count == 0) return;
    if (count > capacity_ - length_) GrowFor(count);
    std::memcpy(text_ + length_, memory, count);
    length_ += count;
  }

  // The text so far; trims the allocation to it. The buffer stays usable.
  std::string GetText();
  // A copy of the text so far; the buffer is unchanged.
  std::string CopyText() const { return std::string(text_, length_); }
  // The last character, or NUL when empty.
  char LastChar() const { return length_ > 0 ? text_[length_ - 1] : '\0'; }
  // Used to drop characters from the end; grows while n exceeds the capacity.
  void SetLength(size_t n);
  void SetMark() { mark_ = length_; }
  // 0 once characters before the mark were dropped.
  size_t LengthSinceMark() const { return length_ > mark_ ? length_ - mark_ : 0; }

  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }
  size_t GrowthStep() const { return growthStep_; }
  size_t GrowthCount() const { return growthCount_; }
  size_t Mark() const { return mark_; }

 protected:
  // Lowers the longest length (for writers with a bound of their own).
  void SetMaxLength(size_t length) { maxLength_ = length < kMaxLength ? length : kMaxLength; }

 private:
  void Grow() { GrowFor(1); }
  void GrowFor(size_t count);  // grows until count more characters fit
  void Reallocate(size_t capacity);
  static size_t SaneStep(int64_t step) { return step > 0 ? static_cast<size_t>(step) : kDefaultStep; }

  // malloc'd, capacity_ bytes: realloc can move large blocks without copying.
  char* text_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
  size_t growthStep_ = kDefaultStep;
  size_t growthCount_ = 1;
  size_t mark_ = 0;
  size_t maxLength_ = kMaxLength;
};
