#include "transport/mllpframe.h"

#include <cstring>

std::string MLLPFrame(const std::string& text) {
  std::string frame;
  frame.reserve(text.size() + 3);
  frame += kMLLPStartBlock;
  frame += text;
  frame += kMLLPEndBlock;
  frame += kMLLPCarriageReturn;
  return frame;
}

size_t TMLLPFrameReader::Feed(const char* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    switch (state_) {
      case frStart:
        state_ = data[at++] == kMLLPStartBlock ? frText : frNoStartBlock;
        break;
      case frText: {
        // The text up to the next end block goes in at once.
        const void* found = std::memchr(data + at, kMLLPEndBlock, size - at);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
        if (end - at > maxText_ - text_.size()) {
          state_ = frTooLong;
          return at;
        }
        text_.append(data + at, end - at);
        at = end;
        if (found) {
          ++at;
          state_ = frEnd;
        }
        break;
      }
      case frEnd:
        state_ = data[at++] == kMLLPCarriageReturn ? frDone : frBadEnd;
        break;
      default:
        return at;
    }
  }
  return at;
}

void TMLLPFrameReader::Reset() {
  state_ = frStart;
  text_.clear();
}
