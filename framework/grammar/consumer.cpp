#include "framework/grammar/consumer.h"

#include <algorithm>
#include <cstring>

#include "framework/grammar/tables.h"

namespace {

bool Dropped(uint8_t c) { return c == 13 || c == 26; }

}  // namespace

TLexConsumer::TLexConsumer(bool textMode, size_t bufferSize, size_t growthStep)
    : textMode_(textMode), growthStep_(std::max<size_t>(growthStep, 1)) {
  buffer_.resize(std::max<size_t>(bufferSize, 1));
  data_ = buffer_.data();
}

TLexConsumer::TLexConsumer(std::string_view text, bool textMode) : textMode_(textMode) {
  data_ = reinterpret_cast<const uint8_t*>(text.data());
  inPlace_ = true;
  if (textMode) {
    // The window runs up to the first dropped byte; More passes the rest.
    text_ = data_;
    textSize_ = text.size();
    end_ = src_ = NextDropped(0);
    exhausted_ = src_ == textSize_;
  } else {
    end_ = text.size();
    exhausted_ = true;
  }
}

size_t TLexConsumer::NextDropped(size_t from) {
  if (from >= dropFrom_ && from <= nextDrop_) return nextDrop_;
  dropFrom_ = from;
  if (from > next26_ || next26_ == 0) {
    const void* hit = std::memchr(text_ + from, 26, textSize_ - from);
    next26_ = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - text_) : textSize_;
  }
  const void* hit = std::memchr(text_ + from, 13, next26_ - from);
  nextDrop_ = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - text_) : next26_;
  return nextDrop_;
}

void TLexConsumer::Splice() {
  bool skipped = false;
  while (src_ < textSize_ && Dropped(text_[src_])) ++src_, skipped = true;
  if (skipped) spliced_ = end_;
  const size_t count = std::min(NextDropped(src_), src_ + kSpliceStep) - src_;
  if (end_ + count > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, end_ + count));
  std::memcpy(buffer_.data() + end_, text_ + src_, count);
  end_ += count;
  src_ += count;
}

// The window stops at a dropped byte (or the end). With no lexeme in
// progress it moves on in place past the dropped bytes; a lexeme in
// progress goes to the buffer, which takes the text on in short steps
// until a scan begins behind the last dropped byte and the window can
// return to the text.
bool TLexConsumer::MoreInPlace(size_t& scan) {
  for (;;) {
    if (inPlace_) {
      if (start_ == end_) {
        while (src_ < textSize_ && Dropped(text_[src_])) ++src_;
        if (src_ == textSize_) {
          exhausted_ = true;
          return false;
        }
        start_ = scan = src_;
        end_ = src_ = NextDropped(src_);
        return true;
      }
      const size_t kept = end_ - start_;
      if (buffer_.size() < kept + kSpliceStep) buffer_.resize(kept + kSpliceStep);
      std::memcpy(buffer_.data(), data_ + start_, kept);
      headOrigin_ = start_;
      headEnd_ = kept;
      scan -= start_;
      start_ = 0;
      end_ = kept;
      spliced_ = kept;  // the dropped byte at src_ comes next
      data_ = buffer_.data();
      inPlace_ = false;
    } else if (start_ >= spliced_ && src_ < textSize_ && !Dropped(text_[src_])) {
      // The lexeme in progress is the text's bytes just before src_.
      const size_t kept = end_ - start_;
      scan = src_ - (end_ - scan);
      start_ = src_ - kept;
      end_ = src_ = NextDropped(src_);
      data_ = text_;
      inPlace_ = true;
      return true;
    } else {
      if (start_ >= spliced_) {  // all of the lexeme in progress lies in the text before src_
        headOrigin_ = src_ - (end_ - start_);
        headEnd_ = end_ - start_;
      } else {
        headOrigin_ += start_;
        headEnd_ = headEnd_ > start_ ? headEnd_ - start_ : 0;
      }
      spliced_ = spliced_ > start_ ? spliced_ - start_ : 0;
      if (start_ > 0) std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
      end_ -= start_;
      scan -= start_;
      start_ = 0;
    }
    if (src_ == textSize_) {
      exhausted_ = true;
      return false;
    }
    const size_t before = end_;
    Splice();
    data_ = buffer_.data();
    if (end_ > before) return true;
  }
}

size_t TLexConsumer::Read(char*, size_t) { return 0; }

bool TLexConsumer::More(size_t& scan) {
  if (exhausted_) return false;
  if (text_) return MoreInPlace(scan);
  for (;;) {
    if (start_ > 0) {  // keep only the lexeme in progress
      std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
      end_ -= start_;
      scan -= start_;
      start_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() + growthStep_);
    data_ = buffer_.data();
    size_t n = Read(reinterpret_cast<char*>(buffer_.data() + end_), buffer_.size() - end_);
    if (n == 0) {
      exhausted_ = true;
      return false;
    }
    uint8_t* fresh = buffer_.data() + end_;
    if (textMode_) n = std::remove_if(fresh, fresh + n, Dropped) - fresh;
    end_ += n;
    if (n > 0) return true;
  }
}

void TLexConsumer::Consume(size_t length) {
  const uint8_t* p = data_ + start_;
  start_ += length;
  const uint8_t* stop = p + length;
  const uint8_t* lastBreak = nullptr;
  while (const void* hit = std::memchr(p, '\n', stop - p)) {
    lastBreak = static_cast<const uint8_t*>(hit);
    ++line_;
    p = lastBreak + 1;
  }
  column_ = lastBreak ? stop - lastBreak - 1 : column_ + static_cast<int64_t>(length);
}

TLexFileConsumer::TLexFileConsumer(const std::string& fileName, bool textMode, size_t bufferSize, size_t growthStep)
    : TLexConsumer(textMode, bufferSize, growthStep), fileName_(fileName), file_(std::fopen(fileName.c_str(), "rb")) {
  if (!file_) throw EGrammarError("ZLex0101e: Error opening file, " + fileName);
}

TLexFileConsumer::~TLexFileConsumer() { std::fclose(file_); }

size_t TLexFileConsumer::Read(char* dst, size_t max) {
  size_t n = std::fread(dst, 1, max, file_);
  if (n == 0 && std::ferror(file_)) throw EInOutError("Error reading " + fileName_);
  return n;
}
