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
  exhausted_ = true;
  if (textMode) {
    buffer_.resize(text.size());
    size_t n = 0;  // every byte is stored, the dropped ones overwritten: no branch per byte
    for (char c : text) {
      buffer_[n] = static_cast<uint8_t>(c);
      n += !Dropped(static_cast<uint8_t>(c));
    }
    buffer_.resize(n);
    data_ = buffer_.data();
    end_ = buffer_.size();
  } else {
    data_ = reinterpret_cast<const uint8_t*>(text.data());
    end_ = text.size();
  }
}

size_t TLexConsumer::Read(char*, size_t) { return 0; }

bool TLexConsumer::More(size_t& scan) {
  if (exhausted_) return false;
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
