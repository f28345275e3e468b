#pragma once
// The table-driven lexer: longest match over the DFA of the current
// expression list, with a stack of expression lists changed by the push,
// pop and switch flags of the accepting state. A grammar's lexer class
// derives from TLexer and overrides TokenName (and Error when it reports
// invalid tokens itself).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/grammar/consumer.h"
#include "framework/grammar/pool.h"
#include "framework/grammar/tables.h"
#include "platform/interface.h"

// One token of the input: token id, text, and line and offset of its first
// character. Counted (Ref<TLexeme>), so stack elements and a grammar's own
// structures can share it; a lexeme belongs to one thread.
class TLexeme : public TPooledCounted<TLexeme> {
 public:
  TLexeme(int32_t token, std::string text, int32_t line, int32_t offset)
      : token_(token), line_(line), offset_(offset), text_(std::move(text)) {}
  TLexeme(int32_t token, const char* text, size_t length, int32_t line, int32_t offset)
      : token_(token), line_(line), offset_(offset), text_(text, length) {}
  TLexeme(const TLexeme&) = delete;
  TLexeme& operator=(const TLexeme&) = delete;

  int32_t Token() const { return token_; }
  const std::string& Text() const { return text_; }
  int32_t Line() const { return line_; }
  int32_t Offset() const { return offset_; }

 private:
  int32_t token_;
  int32_t line_;
  int32_t offset_;
  std::string text_;
};

// A token as the lexer scanned it, without an object: the text is a view of
// the input. With inInput it lies in the text a string input reads in place
// and stays valid as long as that text; otherwise in the input's buffer,
// valid until the next scan.
struct TTokenView {
  int32_t token = 0;
  int32_t line = 0;
  int32_t offset = 0;
  bool inInput = false;
  std::string_view text;
};

class TLexer {
 public:
  // The id of the lexeme handed to Error for an invalid token.
  static constexpr int32_t kInvalidToken = -3;

  explicit TLexer(const TLexTable& table);
  virtual ~TLexer();
  TLexer(const TLexer&) = delete;
  TLexer& operator=(const TLexer&) = delete;

  const TLexTable& Table() const { return table_; }

  // Attaches an input (not owned; nullptr detaches) and resets the lexer:
  // first expression list, -1 pending before the first byte.
  void SetConsumer(TLexConsumer* consumer);
  TLexConsumer* Consumer() const { return consumer_; }
  virtual void Reset();

  // The next lexeme that is not discarded; at the end of the input a lexeme
  // with token -1, text "eof", line 0 and offset 0. Where no accepting state
  // is passed, calls Error with the offending text and raises
  // "ZLex0105e: Invalid token, Line <line>, Offset <offset>, <text>".
  Ref<TLexeme> Next();
  // The same as a view (the lexeme of Next without making it).
  const TTokenView& Scan() {
    ScanToken();
    if (listener_) Notify();
    return token_;
  }

  // The current expression list, and the DFA state where the last scan stopped.
  int32_t ExpressionList() const { return lists_.back(); }
  int32_t State() const { return state_; }

  // The name shown for a token id in diagnostics; "Token Not Found" here.
  virtual std::string TokenName(int32_t token) const;

  // Called with every lexeme Next returns (end of input included).
  void SetLexemeListener(std::function<void(const TLexeme&)> listener) { listener_ = std::move(listener); }

 protected:
  // The grammar's hook for an invalid token, called before the exception.
  virtual void Error(const TLexeme& lexeme);

 private:
  // Leaves the next token in token_.
  void ScanToken();
  void EndOfInput();
  void Notify();
  void EnterList(int32_t list) {
    list_ = &table_.ListAt(list);
    denseList_ = &dense_.lists[static_cast<size_t>(list)];
  }
  [[noreturn]] void InvalidToken(size_t scanned);
  // The token's text: the window's bytes from at on, in the caller's text where they lie there.
  void SetText(const TLexConsumer& in, size_t at, size_t length) {
    const uint8_t* inText = in.InText(at, length);
    token_.inInput = inText != nullptr;
    token_.text = std::string_view(reinterpret_cast<const char*>(inText ? inText : in.data_ + at), length);
  }

  const TLexTable& table_;
  TLexConsumer* consumer_ = nullptr;
  std::vector<int32_t> lists_{0};
  const TLexTable::List* list_;  // the current one
  const TLexTable::Dense& dense_;
  const TLexTable::DenseList* denseList_;  // the current one's dense form
  bool bofPending_ = true;
  int32_t state_ = 0;
  TTokenView token_;
  Ref<TLexeme> eof_;
  std::function<void(const TLexeme&)> listener_;
};
