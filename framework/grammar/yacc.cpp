#include "framework/grammar/yacc.h"

#include <algorithm>

#include "platform/sysutils.h"

using namespace grammar_format;

namespace {

// Reductions between two shifts read no input, so the states alone decide
// what follows, and a damaged table can reduce forever. Such a run is
// caught in two ways: more elements made during the run on the stack than
// the table has states (two of them share a state, and what lies between
// them repeats without end), or the stack back in a configuration it had
// before (compared with a snapshot retaken at doubling intervals; a
// reduction below the snapshot's top retakes it at once).
class TReductionRun {
 public:
  void Start(size_t size) {
    fresh_ = size;
    snapSize_ = 0;
    steps_ = 0;
    interval_ = 1;
  }
  // After a reduction whose right-hand side began at index base; false
  // when the run cannot end.
  bool Reduced(size_t base, size_t size, int32_t top, int32_t states) {
    fresh_ = std::min(fresh_, base);
    if (size - fresh_ > static_cast<size_t>(states)) return false;
    if (size == snapSize_ && top == snapTop_) return false;
    if (++steps_ == interval_ || base + 1 < snapSize_) {
      if (steps_ == interval_) interval_ *= 2;
      snapSize_ = size;
      snapTop_ = top;
      steps_ = 0;
    }
    return true;
  }

 private:
  size_t fresh_ = 0;     // elements from this index on were made during the run
  size_t snapSize_ = 0;  // 0: no snapshot
  int32_t snapTop_ = -1;
  size_t steps_ = 0, interval_ = 1;
};

}  // namespace

TYaccStackElement::~TYaccStackElement() {
  if (children_.empty()) return;
  // A tree is as deep as its input: the children each last holder would
  // free are taken into one list first, so no release recurses.
  std::vector<Ref<TYaccStackElement>> pending = std::move(children_);
  while (!pending.empty()) {
    Ref<TYaccStackElement> e = std::move(pending.back());
    pending.pop_back();
    if (e && e->RefCount() == 1) {
      for (Ref<TYaccStackElement>& child : e->children_) pending.push_back(std::move(child));
      e->children_.clear();
    }
  }
}

void TYaccStackElement::SetLexeme(Ref<TLexeme> lexeme) {
  lexeme_ = std::move(lexeme);
  isToken_ = static_cast<bool>(lexeme_);
  if (lexeme_)
    token_ = TTokenView{lexeme_->Token(), lexeme_->Line(), lexeme_->Offset(), false, lexeme_->Text()};
  else
    token_ = TTokenView{};
}

void TYaccStackElement::MakeLexeme() const {
  lexeme_ = new TLexeme(token_.token, token_.text.data(), token_.text.size(), token_.line, token_.offset);
  token_.text = lexeme_->Text();
  token_.inInput = false;
}

const TTokenView TYaccParser::kEndOfInput{kEofToken, 0, 0, true, "eof"};

TYaccParser::TYaccParser(TLexer* lexer, const TYaccTable& table) : lexer_(lexer), table_(table) {}

TYaccParser::~TYaccParser() { Clear(); }

void TYaccParser::Reset() {
  Clear();
  errorFlag_ = false;
  aborted_ = false;
}

void TYaccParser::Clear() {
  PopTo(0);
  lookahead_ = nullptr;
  eofShifted_ = false;
  recovered_ = false;
}

Ref<TYaccStackElement> TYaccParser::Reduce(int32_t, int32_t) { return NewStackElement(); }

TYaccStackElement* TYaccParser::NewStackElement() { return new TYaccStackElement; }

void TYaccParser::Error(const TLexeme&) {}

void TYaccParser::InvalidTable() { throw EGrammarError("ZYacc0102e: Parse failed, invalid table"); }

void TYaccParser::BadIndex(int32_t index) const {
  throw EListError("Right-hand-side index " + std::to_string(index) + " outside 0.." +
                   std::to_string(reduceLength_ - 1));
}

void TYaccParser::ReadPastEof() { throw EGrammarError("ZYacc0103e: Attempted read past eof"); }

TYaccStackElement* TYaccParser::MakeElement(Entry& entry) const {
  // Making an element changes no state the grammar sees.
  TYaccStackElement* e = const_cast<TYaccParser*>(this)->NewStackElement();
  e->_AddRef();
  e->SetToken(entry.token);
  entry.element = e;
  entry.shifted = false;
  return e;
}

void TYaccParser::KeepTokens() {
  for (const Entry& entry : stack_)
    if (entry.element) entry.element->Lexeme();
}

bool TYaccParser::Parse() {
  Clear();
  errorFlag_ = false;
  aborted_ = false;
  Push(0, nullptr);
  struct Keep {
    TYaccParser* parser;
    ~Keep() { parser->KeepTokens(); }
  } keep{this};
  const int32_t states = table_.StateCount();
  const int32_t productions = table_.ProductionCount();
  const uint8_t* base = table_.Bytes().data();
  const uint8_t* rules = base + Word(base + 16);  // production records: length, left side
  const TYaccTable::Dense& dense = table_.Accelerated();

  // With the dense form, the lookahead's column is found once for all the
  // actions taken on it, and each production's goto column once per parser.
  const bool denseActions = !dense.actions.empty();
  const bool denseGotos = !dense.gotos.empty();
  if (denseGotos && gotoColumns_.empty()) {
    gotoColumns_.resize(static_cast<size_t>(productions));
    for (int32_t p = 0; p < productions; ++p) {
      const size_t i = static_cast<uint32_t>(SignedWord(rules + 8 * p + 4)) - static_cast<uint32_t>(dense.firstNonTerminal);
      gotoColumns_[static_cast<size_t>(p)] = i < dense.nonTerminalColumn.size() ? dense.nonTerminalColumn[i] : -1;
    }
  }
  int32_t column = -1;
  auto columnOf = [&dense](int32_t token) {
    const size_t i = static_cast<uint32_t>(token) - static_cast<uint32_t>(dense.firstTerminal);
    return i < dense.terminalColumn.size() ? dense.terminalColumn[i] : -1;
  };
  int32_t state = 0;
  TReductionRun run;
  run.Start(stack_.size());
  for (;;) {
    if (!lookahead_) {
      NextToken();
      if (denseActions) column = columnOf(lookahead_->token);
    }
    const int32_t token = lookahead_->token;
    const uint32_t action =
        !denseActions ? TYaccTable::ActionIn(base, state, token)
                      : column < 0 ? 0 : dense.actions[static_cast<size_t>(state) * dense.terminals + column];
    const int32_t value = static_cast<int32_t>(action & kActionValueMask);
    switch (action & kActionKindMask) {
      case kActionShift: {
        if (value >= states) InvalidTable();
        if (token == kEofToken) eofShifted_ = true;
        stack_.PushToken(value, *lookahead_);
        if (parseTree_ || !lookahead_->inInput) MakeElement(stack_.back())->MakeLexeme();
        lookahead_ = nullptr;
        state = value;
        recovered_ = false;
        run.Start(stack_.size());
        break;
      }
      case kActionReduce: {
        if (value >= productions) InvalidTable();
        const int32_t length = SignedWord(rules + 8 * value);
        if (static_cast<size_t>(length) >= stack_.size()) InvalidTable();
        reduceBase_ = stack_.size() - length;
        reduceLength_ = length;
        Ref<TYaccStackElement> result = Reduce(value, length);
        reduceLength_ = 0;
        if (!result) {
          aborted_ = true;
          return !errorFlag_;
        }
        if (parseTree_) {
          bool passedOn = false;
          for (size_t i = reduceBase_; i < stack_.size(); ++i) passedOn |= stack_[i].element == result.get();
          // An element handed up unchanged cannot be its own child.
          if (!passedOn)
            for (size_t i = reduceBase_; i < stack_.size(); ++i)
              result->AddChild(stack_[i].element ? stack_[i].element : MakeElement(stack_[i]));
        }
        PopTo(reduceBase_);
        if (denseGotos) {
          const int32_t c = gotoColumns_[static_cast<size_t>(value)];
          state = c < 0 ? -1 : dense.gotos[static_cast<size_t>(stack_.back().state) * dense.nonTerminals + c];
        } else {
          state = TYaccTable::GotoIn(base, stack_.back().state, SignedWord(rules + 8 * value + 4));
        }
        if (state < 0 || state >= states) InvalidTable();
        stack_.PushElement(state, result.detach());
        if (!run.Reduced(reduceBase_, stack_.size(), state, states)) InvalidTable();
        break;
      }
      case kActionAccept:
        return !errorFlag_;
      case 0: {
        errorFlag_ = true;
        Ref<TLexeme> offending = LookaheadLexeme();
        Error(*offending);
        if (errorListener_) errorListener_(*offending);
        if (expectedListener_) expectedListener_(TokensOf(state), state);
        Recover(*offending);  // the lookahead may have moved on
        if (denseActions) column = columnOf(lookahead_->token);
        state = stack_.back().state;
        run.Start(stack_.size());
        break;
      }
      default:  // conflict words and combinations of kinds: no resolution data in this engine
        InvalidTable();
    }
  }
}

bool TYaccParser::Accepts(int32_t state, int32_t token) const {
  const uint32_t action = table_.Action(state, token);
  return (action & kActionKindMask) != 0;
}

// Skips input until a token that the error state of some state on the stack
// accepts, pops to the topmost such state and shifts the error token there;
// the error token's element carries the offending text and position.
void TYaccParser::Recover(const TLexeme& offending) {
  const int32_t states = table_.StateCount();
  auto errorState = [&](int32_t state) {
    int32_t e = table_.ErrorState(state);
    if (e >= states) InvalidTable();
    return e;
  };
  // An error right after the error token was shifted, before any token:
  // the lookahead cannot follow, so drop it to make progress.
  if (recovered_) {
    if (lookahead_->token == kEofToken) throw EGrammarError("ZYacc0106e: SyncErr failed, eof");
    NextToken();
  }
  bool anyToken = false;
  for (const Entry& entry : stack_) {
    int32_t e = errorState(entry.state);
    if (e >= 0 && !TokensOf(e).empty()) anyToken = true;
  }
  if (!anyToken) throw EGrammarError("ZYacc0105e: SyncErr failed, no valid token");
  for (;;) {
    for (size_t i = stack_.size(); i-- > 0;) {
      int32_t e = errorState(stack_[i].state);
      if (e < 0 || !Accepts(e, lookahead_->token)) continue;
      PopTo(i + 1);
      TYaccStackElement* element = NewStackElement();
      element->SetLexeme(new TLexeme(kErrorToken, offending.Text(), offending.Line(), offending.Offset()));
      Push(e, element);
      recovered_ = true;
      return;
    }
    if (lookahead_->token == kEofToken) throw EGrammarError("ZYacc0106e: SyncErr failed, eof");
    NextToken();
  }
}

std::vector<int32_t> TYaccParser::TokensOf(int32_t state) const {
  std::vector<int32_t> tokens;
  const uint8_t* row = table_.Row(state);
  const uint8_t* e = TYaccTable::Actions(row);
  for (int32_t n = TYaccTable::ActionCount(row); n > 0; --n, e += 8)
    if ((Word(e) & kActionKindMask) && SignedWord(e + 4) != kErrorToken) tokens.push_back(SignedWord(e + 4));
  return tokens;
}
