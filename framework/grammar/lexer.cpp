#include "framework/grammar/lexer.h"

using namespace grammar_format;

TLexer::TLexer(const TLexTable& table)
    : table_(table), list_(&table.ListAt(0)), dense_(table.Accelerated()), denseList_(&dense_.lists[0]) {}

TLexer::~TLexer() = default;

void TLexer::SetConsumer(TLexConsumer* consumer) {
  consumer_ = consumer;
  Reset();
}

void TLexer::Reset() {
  lists_.assign(1, 0);
  EnterList(0);
  bofPending_ = true;
  state_ = 0;
}

std::string TLexer::TokenName(int32_t) const { return "Token Not Found"; }

void TLexer::Error(const TLexeme&) {}

void TLexer::EndOfInput() { token_ = TTokenView{kEofToken, 0, 0, true, "eof"}; }

Ref<TLexeme> TLexer::Next() {
  ScanToken();
  Ref<TLexeme> lexeme;
  if (token_.line == 0) {  // the end of the input; a rule may give -1 too
    if (!eof_) eof_ = new TLexeme(kEofToken, "eof", 0, 0);
    lexeme = eof_;
  } else {
    lexeme = new TLexeme(token_.token, token_.text.data(), token_.text.size(), token_.line, token_.offset);
  }
  if (listener_) listener_(*lexeme);
  return lexeme;
}

void TLexer::Notify() {
  if (token_.line == 0) {
    if (!eof_) eof_ = new TLexeme(kEofToken, "eof", 0, 0);
    listener_(*eof_);
    return;
  }
  // Counted, as a listener may keep it.
  const Ref<TLexeme> lexeme =
      new TLexeme(token_.token, token_.text.data(), token_.text.size(), token_.line, token_.offset);
  listener_(*lexeme);
}

void TLexer::ScanToken() {
  TLexConsumer* in = consumer_;
  if (!in) return EndOfInput();
  for (;;) {
    const TLexTable::List& list = *list_;
    const TLexTable::DenseList& dense = *denseList_;
    int32_t first = 0;  // the state the bytes start from
    bool bof = false;
    // The pseudo-code -1 comes once before the first byte; a start state
    // without a transition on it simply lets it pass.
    if (bofPending_) {
      bofPending_ = false;
      int32_t n = TLexTable::Next(list, 0, -1);
      if (n >= 0) first = n, bof = true;
    }
    size_t start = in->start_;
    size_t end = in->end_;
    const uint8_t* data = in->data_;
    size_t p = start;
    // Positions are relative to start, which the window may move.
    int32_t breaks = 0;     // line breaks passed, and where the text after the last begins
    size_t afterBreak = 0;
    size_t lexemeAt = 0;    // where the lexeme begins, after the discarded ones passed in the scan
    int32_t breaksBefore = 0;  // breaks and afterBreak at lexemeAt
    size_t afterBreakBefore = 0;
    int32_t state = first;
    // Follow the transitions as far as they go; usually the last state
    // accepts, and that is the longest match.
    if (const int32_t* const next = dense.next) {
      const uint8_t* const classOf = dense.classOf;
      const int32_t restart = dense.restart;
      int32_t at = first << dense.shift;  // the state's row
      for (;;) {
        if (p == end) {
          // A window that stops at a dropped byte: where the byte after it
          // cannot go on, the lexeme in progress ends here, and the window
          // need not be put together past it. With nothing scanned the
          // window moves on, so the byte after is read (or refused) there.
          if (p > start) {
            const int32_t after = in->AfterDropped();
            if (after == TLexConsumer::kNoByte || (after >= 0 && next[at + classOf[after]] < 0)) break;
          }
          const bool more = in->More(p);
          start = in->start_, end = in->end_, data = in->data_;
          if (!more) break;
        }
        uint8_t c = data[p];
        const int32_t n = next[at + classOf[c]];
        if (n == at && at < restart) {
          // A run in one state (the body of a string, a number, blanks): the
          // next byte's lookup then need not wait for this one.
          do {
            ++p;
            if (c == '\n') [[unlikely]]
              ++breaks, afterBreak = p - start;
            if (p == end) break;
            c = data[p];
          } while (next[at + classOf[c]] == at);
          continue;
        }
        if (n < 0) break;
        // A discarded lexeme ended before c (selects, not a branch: it
        // follows the input, which no predictor knows).
        const bool restarted = n >= restart;
        lexemeAt = restarted ? p - start : lexemeAt;
        breaksBefore = restarted ? breaks : breaksBefore;
        afterBreakBefore = restarted ? afterBreak : afterBreakBefore;
        at = n;
        ++p;
        if (c == '\n') [[unlikely]]
          ++breaks, afterBreak = p - start;
      }
      state = (at >= restart ? at - restart : at) >> dense.shift;
      // The usual end: the scan stopped in an accepting state that keeps the
      // list. The discarded text and the lexeme are passed at once.
      const uint8_t* rec = list.records + static_cast<size_t>(state) * kRecordSize;
      const uint32_t flags = Word(rec + 8);
      if ((flags & (kStateAccepting | kStatePush | kStatePop)) == kStateAccepting && (p - start > lexemeAt || bof)) {
        state_ = state;
        if (!(flags & kStateDiscard)) {
          const int32_t line = in->line_ + breaksBefore;
          const int64_t column = breaksBefore ? static_cast<int64_t>(lexemeAt - afterBreakBefore)
                                              : in->column_ + static_cast<int64_t>(lexemeAt);
          token_.token = SignedWord(rec);
          token_.line = line;
          token_.offset = static_cast<int32_t>(column) + (line > 1 ? 1 : 0);
          SetText(*in, start + lexemeAt, p - start - lexemeAt);
          in->Passed(p - start, breaks, afterBreak);
          return;
        }
        in->Passed(p - start, breaks, afterBreak);
        continue;
      }
      if (lexemeAt > 0) {  // pass the discarded text; the lexeme starts afresh
        in->Passed(lexemeAt, breaksBefore, afterBreakBefore);
        start = in->start_;
        breaks -= breaksBefore;
        afterBreak = breaks ? afterBreak - lexemeAt : 0;
        first = 0, bof = false;
      }
    } else {
      for (;;) {
        if (p == end) {
          const bool more = in->More(p);
          start = in->start_, end = in->end_, data = in->data_;  // the window may have moved
          if (!more) break;
        }
        const uint8_t c = data[p];
        int32_t n = TLexTable::Next(list, state, c);
        if (n < 0) break;
        state = n;
        ++p;
        breaks += c == '\n';
        afterBreak = c == '\n' ? p - start : afterBreak;
      }
    }
    const uint8_t* const accepting = dense.accepting;
    // A lexeme may end in an accepting state only after a code was taken,
    // so no empty lexeme can repeat forever.
    const bool took = bof || p > start;
    int32_t accepted = -1;
    size_t acceptedLength = 0;
    if (took && accepting[state]) {
      accepted = state, acceptedLength = p - start;
    } else if (took) {
      // Back to the last accepting state passed on the way.
      int32_t s = first;
      if (bof && accepting[s]) accepted = s;
      for (size_t q = start; q < p; ++q) {
        s = TLexTable::Next(list, s, data[q]);
        if (s < 0) break;  // only a damaged table leaves the path the scan took
        if (accepting[s]) accepted = s, acceptedLength = q + 1 - start;
      }
    }
    state_ = state;
    if (accepted < 0) {
      if (p == start && start == end) return EndOfInput();
      InvalidToken(p - start);
    }
    const uint8_t* rec = list.records + static_cast<size_t>(accepted) * kRecordSize;
    const uint32_t flags = Word(rec + 8);
    const bool kept = !(flags & kStateDiscard);
    if (kept) {
      token_.token = SignedWord(rec);
      token_.line = in->Line();
      token_.offset = in->Offset();
      SetText(*in, start, acceptedLength);
    }
    if (acceptedLength == p - start)
      in->Passed(acceptedLength, breaks, afterBreak);
    else  // the scan went past the lexeme: count its own lines
      in->Consume(acceptedLength);
    if (flags & (kStatePush | kStatePop)) {
      const int32_t target = SignedWord(rec + 4);
      if ((flags & (kStatePush | kStatePop)) == (kStatePush | kStatePop)) {
        lists_.back() = target;
      } else if (flags & kStatePush) {
        lists_.push_back(target);
      } else if (lists_.size() > 1) {
        lists_.pop_back();
      }
      EnterList(lists_.back());
    }
    if (kept) return;
  }
}

void TLexer::InvalidToken(size_t scanned) {
  TLexConsumer* in = consumer_;
  size_t length = scanned > 0 ? scanned : 1;
  std::string text(reinterpret_cast<const char*>(in->data_ + in->start_), length);
  Ref<TLexeme> lexeme = new TLexeme(kInvalidToken, text, in->Line(), in->Offset());
  Error(*lexeme);
  throw EGrammarError("ZLex0105e: Invalid token, Line " + std::to_string(lexeme->Line()) + ", Offset " +
                      std::to_string(lexeme->Offset()) + ", " + text);
}
