#pragma once
// Inputs of the lexer. A consumer holds a window of input bytes and the line
// and offset of the next unread byte. Streamed inputs refill a buffer that
// starts at the buffer size and grows by the growth step whenever one lexeme
// outgrows it; a string input is read in place.
//
// Text mode drops bytes 13 and 26 while reading, wherever they stand.
// Lines count from 1 and end at byte 10. The offset is the column counted
// from 0 on the first line and from 1 on every later line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class TLexConsumer {
 public:
  static constexpr size_t kDefaultBufferSize = 32768;

  virtual ~TLexConsumer() = default;
  TLexConsumer(const TLexConsumer&) = delete;
  TLexConsumer& operator=(const TLexConsumer&) = delete;

  // Position of the next unread byte.
  int32_t Line() const { return line_; }
  int32_t Offset() const { return static_cast<int32_t>(column_) + (line_ > 1 ? 1 : 0); }
  bool TextMode() const { return textMode_; }

 protected:
  // A streamed input: Read supplies the bytes.
  TLexConsumer(bool textMode, size_t bufferSize = kDefaultBufferSize, size_t growthStep = kDefaultBufferSize);
  // An input over bytes that outlive the consumer, read in place; in text
  // mode only a lexeme that spans a dropped byte is put together in the
  // buffer.
  TLexConsumer(std::string_view text, bool textMode);

  // Streamed inputs: stores up to max next bytes at dst; 0 at the end.
  virtual size_t Read(char* dst, size_t max);

 private:
  friend class TLexer;

  // Makes at least one more byte available after end_, keeping the bytes
  // from start_ on; scan (an index at or after start_) follows the move.
  // False at the end of the input.
  bool More(size_t& scan);
  // Passes length bytes from start_ on whose line breaks the caller counted:
  // breaks of them, the last ending at afterBreak (relative to start_).
  void Passed(size_t length, int32_t breaks, size_t afterBreak) {
    start_ += length;
    if (breaks) {
      line_ += breaks;
      column_ = static_cast<int64_t>(length - afterBreak);
    } else {
      column_ += static_cast<int64_t>(length);
    }
  }
  // For a window read in place in text mode that stops at a dropped byte:
  // the byte after the dropped ones there, or kNoByte at the end of the
  // input. kUnknown for any other window.
  static constexpr int32_t kNoByte = -1;
  static constexpr int32_t kUnknown = -2;
  int32_t AfterDropped() const {
    if (!inPlace_ || !text_ || end_ != src_) return kUnknown;
    for (size_t i = src_; i < textSize_; ++i)
      if (text_[i] != 13 && text_[i] != 26) return text_[i];
    return kNoByte;
  }
  // Passes length bytes from start_ on, counting their line breaks.
  void Consume(size_t length);
  // Where the window's bytes [at, at + length) lie in the caller's text,
  // or nullptr (a string input in text mode puts a lexeme that spans a
  // dropped byte together in the buffer; the bytes before the first and
  // after the last dropped byte there are still the text's).
  const uint8_t* InText(size_t at, size_t length) const {
    if (inPlace_) return data_ + at;
    if (!text_) return nullptr;
    if (at + length <= headEnd_) return text_ + headOrigin_ + at;
    if (at >= spliced_) return text_ + src_ - (end_ - at);
    return nullptr;
  }
  // The index of the first byte 13 or 26 of the text from from on, or its size.
  size_t NextDropped(size_t from);
  // More for a text read in place in text mode.
  bool MoreInPlace(size_t& scan);
  // Appends the text's bytes from src_ on to the buffer, up to the next
  // dropped byte and at most kSpliceStep of them.
  void Splice();
  static constexpr size_t kSpliceStep = 8;

  bool textMode_;
  bool exhausted_ = false;
  size_t growthStep_ = 0;
  std::vector<uint8_t> buffer_;
  const uint8_t* data_ = nullptr;  // window base
  size_t start_ = 0;               // next unread byte
  size_t end_ = 0;                 // bytes available
  int32_t line_ = 1;
  int64_t column_ = 0;
  // The window is the caller's text (data_ == text_), not the buffer.
  bool inPlace_ = false;
  // A text read in place in text mode: the text, and the index of its
  // first byte not yet in the window.
  const uint8_t* text_ = nullptr;
  size_t textSize_ = 0;
  size_t src_ = 0;
  // In the buffer, the bytes from here to end_ are the text's bytes just
  // before src_, with no byte dropped between them; and the bytes before
  // headEnd_ are the text's from headOrigin_ on.
  size_t spliced_ = 0;
  size_t headOrigin_ = 0;
  size_t headEnd_ = 0;
  size_t next26_ = 0;  // the index of the next byte 26 (or the size)
  size_t dropFrom_ = 1, nextDrop_ = 0;  // NextDropped(from) is nextDrop_ for from in [dropFrom_, nextDrop_]
};

// A file read through a buffer (32768 bytes, growing by 32768).
// Raises "ZLex0101e: Error opening file, <name>" when it cannot be opened.
class TLexFileConsumer : public TLexConsumer {
 public:
  explicit TLexFileConsumer(const std::string& fileName, bool textMode = false, size_t bufferSize = kDefaultBufferSize,
                            size_t growthStep = kDefaultBufferSize);
  ~TLexFileConsumer() override;

 protected:
  size_t Read(char* dst, size_t max) override;

 private:
  std::string fileName_;
  std::FILE* file_;
};

// A text read in place; the text must outlive the consumer.
class TLexStringConsumer : public TLexConsumer {
 public:
  explicit TLexStringConsumer(std::string_view text, bool textMode = false) : TLexConsumer(text, textMode) {}
};
