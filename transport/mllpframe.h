#pragma once
// The MLLP frame of a message on a TCP connection: 0x0B, the message text,
// 0x1C 0x0D. TMLLPFrameReader takes a peer's bytes as they arrive, in pieces
// of any size, and holds one frame's text once its end mark has come.
//
//   TMLLPFrameReader reader(maxText);
//   size_t used = reader.Feed(piece, n);       // bytes of the piece that belong to the frame
//   if (reader.State() == TMLLPFrameReader::frDone) use(reader.Text());
//
// It never holds more than maxText bytes of text: a longer frame is refused
// before its bytes are kept. No dependencies, so the fuzz harness builds it alone.
#include <cstddef>
#include <string>

inline constexpr char kMLLPStartBlock = '\x0B';
inline constexpr char kMLLPEndBlock = '\x1C';
inline constexpr char kMLLPCarriageReturn = '\x0D';

// 0x0B, text, 0x1C 0x0D.
std::string MLLPFrame(const std::string& text);

class TMLLPFrameReader {
 public:
  enum TState {
    frStart,        // waiting for 0x0B
    frText,         // inside the frame
    frEnd,          // 0x1C seen, waiting for 0x0D
    frDone,         // a whole frame: Text() holds it
    frNoStartBlock, // a byte other than 0x0B came first
    frBadEnd,       // 0x1C followed by a byte other than 0x0D
    frTooLong,      // the text passed the limit
  };

  explicit TMLLPFrameReader(size_t maxText) : maxText_(maxText) {}

  // Reads bytes until the frame ends or fails; answers how many of them it
  // took (the rest belong to what follows the frame). Once done or failed it
  // takes nothing more until Reset.
  size_t Feed(const char* data, size_t size);
  TState State() const { return state_; }
  bool Failed() const { return state_ > frDone; }
  const std::string& Text() const { return text_; }
  // Empty again, for the next frame.
  void Reset();
  size_t MaxText() const { return maxText_; }

 private:
  size_t maxText_;
  TState state_ = frStart;
  std::string text_;
};
