#include "framework/grammar/lexer.h"

using namespace grammar_format;

TLexer::TLexer(const TLexTable& table) : table_(table) {}

TLexer::~TLexer() = default;

void TLexer::SetConsumer(TLexConsumer* consumer) {
  consumer_ = consumer;
  Reset();
}

void TLexer::Reset() {
  lists_.assign(1, 0);
  bofPending_ = true;
  state_ = 0;
}

std::string TLexer::TokenName(int32_t) const { return "Token Not Found"; }

void TLexer::Error(const TLexeme&) {}

Ref<TLexeme> TLexer::EndOfInput() {
  if (!eof_) eof_ = new TLexeme(kEofToken, "eof", 0, 0);
  if (listener_) listener_(*eof_);
  return eof_;
}

Ref<TLexeme> TLexer::Next() {
  TLexConsumer* in = consumer_;
  if (!in) return EndOfInput();
  for (;;) {
    const TLexTable::List& list = table_.ListAt(lists_.back());
    int32_t state = 0;
    int32_t accepted = -1;
    size_t acceptedLength = 0;
    bool bof = false;
    // The pseudo-code -1 comes once before the first byte; a start state
    // without a transition on it simply lets it pass.
    if (bofPending_) {
      bofPending_ = false;
      int32_t next = TLexTable::Next(list, 0, -1);
      if (next >= 0) {
        bof = true;
        state = next;
        if (table_.Flags(lists_.back(), state) & kStateAccepting) accepted = state;
      }
    }
    size_t p = in->start_;
    if (!bof && p == in->end_ && !in->More(p)) {
      state_ = state;
      return EndOfInput();
    }
    // Longest match; an accepting state counts only after a byte (or the
    // -1 code) was taken, so no empty lexeme can repeat forever.
    for (;;) {
      if (p == in->end_ && !in->More(p)) break;
      int32_t next = TLexTable::Next(list, state, in->data_[p]);
      if (next < 0) break;
      state = next;
      ++p;
      if (grammar_format::Word(list.records + static_cast<size_t>(state) * kRecordSize + 8) & kStateAccepting) {
        accepted = state;
        acceptedLength = p - in->start_;
      }
    }
    state_ = state;
    size_t start = in->start_;  // More may have moved the window
    if (accepted < 0) {
      if (p == start && start == in->end_) return EndOfInput();
      InvalidToken(p - start);
    }
    const uint8_t* rec = list.records + static_cast<size_t>(accepted) * kRecordSize;
    int32_t token = SignedWord(rec);
    int32_t target = SignedWord(rec + 4);
    uint32_t flags = Word(rec + 8);
    int32_t line = in->Line(), offset = in->Offset();
    Ref<TLexeme> lexeme;
    if (!(flags & kStateDiscard))
      lexeme = new TLexeme(token, std::string(reinterpret_cast<const char*>(in->data_ + start), acceptedLength),
                           line, offset);
    in->Consume(acceptedLength);
    if ((flags & (kStatePush | kStatePop)) == (kStatePush | kStatePop)) {
      lists_.back() = target;
    } else if (flags & kStatePush) {
      lists_.push_back(target);
    } else if ((flags & kStatePop) && lists_.size() > 1) {
      lists_.pop_back();
    }
    if (lexeme) {
      if (listener_) listener_(*lexeme);
      return lexeme;
    }
  }
}

void TLexer::InvalidToken(size_t scanned) {
  TLexConsumer* in = consumer_;
  size_t length = scanned > 0 ? scanned : 1;
  std::string text(reinterpret_cast<const char*>(in->data_ + in->start_), length);
  Ref<TLexeme> lexeme = new TLexeme(kInvalidToken, text, in->Line(), in->Offset());
  Error(*lexeme);
  throw EGrammarError("SSLex0105e: Invalid token, Line " + std::to_string(lexeme->Line()) + ", Offset " +
                      std::to_string(lexeme->Offset()) + ", " + text);
}
