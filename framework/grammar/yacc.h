#pragma once
// The LALR(1) driver over a parser table. A grammar's parser class derives
// from TYaccParser and overrides Reduce (called with the production number
// and its right-hand-side length), and optionally NewStackElement (to keep
// its own fields in the stack elements), Error (the syntax-error hook) and
// Reset.
//
//   class TCalcElement : public TYaccStackElement { public: double value = 0; };
//   class TCalcParser : public TYaccParser {
//     using TYaccParser::TYaccParser;
//     TYaccStackElement* NewStackElement() override { return new TCalcElement; }
//     Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
//       auto* e = static_cast<TCalcElement*>(NewStackElement());
//       ... ElementFromProduction(0) ... ElementFromProduction(length - 1) ...
//       return e;   // nothing (nullptr) aborts the parse
//     }
//   };
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/grammar/lexer.h"
#include "framework/grammar/pool.h"
#include "framework/grammar/tables.h"

// An entry of the parse stack. Shifted tokens (and the error token) carry
// their token; with a parse tree, a reduction's element holds the
// right-hand-side elements as children, leftmost first.
// A shifted token's element is made when the grammar first asks for it
// (ElementFromProduction), or at the shift with a parse tree or where the
// input's buffer moves on; TokenFromProduction reads the token without it.
// A shifted token's text is a view of the input while the parse runs
// (Token); Lexeme makes the counted lexeme, which stays valid, on first use.
// With a parse tree, and where the input's buffer moves on, the lexeme is
// made at the shift, and the parser makes those of the elements left on its
// stack when a parse ends. An element a grammar keeps past the parse wants
// its Lexeme taken while the parse runs.
// Grammar subclasses inherit the per-thread recycling of elements.
class TYaccStackElement : public TPooledCounted<TYaccStackElement> {
 public:
  TYaccStackElement() = default;
  // Frees a parse tree of any depth without recursion.
  virtual ~TYaccStackElement();
  TYaccStackElement(const TYaccStackElement&) = delete;
  TYaccStackElement& operator=(const TYaccStackElement&) = delete;

  // nullptr for a reduction's element.
  TLexeme* Lexeme() const {
    if (!lexeme_ && isToken_) MakeLexeme();
    return lexeme_.get();
  }
  void SetLexeme(Ref<TLexeme> lexeme);
  // The shifted token, nullptr for a reduction's element.
  const TTokenView* Token() const { return isToken_ ? &token_ : nullptr; }
  // The token's text; empty for a reduction's element.
  std::string_view TokenText() const { return token_.text; }

  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  TYaccStackElement* Child(int32_t index) const { return children_.at(index).get(); }
  void AddChild(Ref<TYaccStackElement> child) { children_.push_back(std::move(child)); }

 private:
  friend class TYaccParser;
  void SetToken(const TTokenView& token) {
    token_ = token;
    isToken_ = true;
  }
  void MakeLexeme() const;

  bool isToken_ = false;
  mutable TTokenView token_;  // its text moves to the lexeme once made
  mutable Ref<TLexeme> lexeme_;
  std::vector<Ref<TYaccStackElement>> children_;
};

class TYaccParser {
 public:
  // Neither is owned; the lexer may be replaced (SetLexer) between parses.
  TYaccParser(TLexer* lexer, const TYaccTable& table);
  virtual ~TYaccParser();
  TYaccParser(const TYaccParser&) = delete;
  TYaccParser& operator=(const TYaccParser&) = delete;

  // Runs one parse over the lexer's input until the table accepts, a
  // reduction returns nothing (Aborted) or an exception leaves it. Returns
  // true when no syntax error was seen (the negation of ErrorFlag).
  // A syntax error sets the error flag, calls Error and recovers through
  // the error entries of the stack's states; a failed recovery raises
  // "ZYacc0106e: SyncErr failed, eof" or "ZYacc0105e: SyncErr failed, no
  // valid token". A table fault (also reductions that could never end)
  // raises "ZYacc0102e: Parse failed, invalid table"; asking for input
  // after end of input was shifted raises "ZYacc0103e: Attempted read past
  // eof". The stack is kept until the next
  // parse, Reset or destruction, also after an exception.
  bool Parse();
  // Clears the stack and the flags; grammars re-initialise their own state.
  virtual void Reset();

  bool ErrorFlag() const { return errorFlag_; }
  bool Aborted() const { return aborted_; }

  TLexer* Lexer() const { return lexer_; }
  void SetLexer(TLexer* lexer) { lexer_ = lexer; }
  const TYaccTable& Table() const { return table_; }

  // With a parse tree each reduction's new element keeps the
  // right-hand-side elements as its children.
  void SetParseTree(bool keep) { parseTree_ = keep; }
  bool ParseTree() const { return parseTree_; }

  // The state on top of the stack, and the terminals it has an action for.
  int32_t State() const { return stack_.empty() ? 0 : stack_.back().state; }
  std::vector<int32_t> ExpectedTokens() const { return TokensOf(State()); }

  // Called after Error with every syntax error.
  void SetErrorListener(std::function<void(const TLexeme&)> listener) { errorListener_ = std::move(listener); }
  // Called after the error listener with every syntax error: the terminals
  // the state on top of the stack has an action for, and that state, as
  // they were when the offending token arrived (before recovery).
  using TExpectedListener = std::function<void(const std::vector<int32_t>& tokens, int32_t state)>;
  void SetExpectedListener(TExpectedListener listener) { expectedListener_ = std::move(listener); }

 protected:
  // The new element for the left-hand side of production, whose
  // right-hand side is the top length elements (ElementFromProduction).
  // Nothing aborts the parse. Here: a new element from NewStackElement.
  virtual Ref<TYaccStackElement> Reduce(int32_t production, int32_t length);
  // The stack-element factory, used for shifted tokens and by Reduce.
  virtual TYaccStackElement* NewStackElement();
  // The syntax-error hook, with the offending lexeme.
  virtual void Error(const TLexeme& lexeme);

  // During Reduce: the right-hand-side element index, 0 the leftmost.
  TYaccStackElement* ElementFromProduction(int32_t index) const {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(reduceLength_)) BadIndex(index);
    Entry& entry = stack_[reduceBase_ + index];
    return entry.element ? entry.element : MakeElement(entry);
  }
  // During Reduce: the shifted token at the index, nullptr for a
  // reduction's element; no element is made for it.
  const TTokenView* TokenFromProduction(int32_t index) const {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(reduceLength_)) BadIndex(index);
    const Entry& entry = stack_[reduceBase_ + index];
    if (entry.element) return entry.element->Token();
    return entry.shifted ? &entry.token : nullptr;
  }

 private:
  struct Entry {
    int32_t state;
    bool shifted;                // a token whose element is not made yet
    TYaccStackElement* element;  // holds a reference; none for the bottom entry
    TTokenView token;            // while shifted
  };
  // The parse stack: entries are copied into storage that only grows, so a
  // push is a store and a count, with no call.
  class TStack {
   public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Entry& back() { return entries_[size_ - 1]; }
    const Entry& back() const { return entries_[size_ - 1]; }
    Entry& operator[](size_t i) { return entries_[i]; }
    const Entry& operator[](size_t i) const { return entries_[i]; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + size_; }
    // A shifted token, or an element (whose reference moves to the stack).
    void PushToken(int32_t state, const TTokenView& token) {
      Entry& e = Add();
      e.state = state;
      e.shifted = true;
      e.element = nullptr;
      e.token = token;
    }
    void PushElement(int32_t state, TYaccStackElement* element) {
      Entry& e = Add();
      e.state = state;
      e.shifted = false;
      e.element = element;
    }
    void pop_back() { --size_; }

   private:
    Entry& Add() {
      if (size_ == entries_.size()) entries_.resize(entries_.size() * 2 + 64);
      return entries_[size_++];
    }
    std::vector<Entry> entries_;
    size_t size_ = 0;
  };
  void Push(int32_t state, TYaccStackElement* element) {
    if (element) element->_AddRef();
    stack_.PushElement(state, element);
  }
  // The element of a shifted token's entry, made from NewStackElement.
  TYaccStackElement* MakeElement(Entry& entry) const;
  void PopTo(size_t size) {
    while (stack_.size() > size) {
      TYaccStackElement* e = stack_.back().element;
      stack_.pop_back();
      if (e) e->_Release();
    }
  }
  void Clear();
  void NextToken() {
    if (eofShifted_) ReadPastEof();
    lookahead_ = lexer_ ? &lexer_->Scan() : &kEndOfInput;
  }
  Ref<TLexeme> LookaheadLexeme() const {
    return new TLexeme(lookahead_->token, lookahead_->text.data(), lookahead_->text.size(), lookahead_->line,
                       lookahead_->offset);
  }
  static const TTokenView kEndOfInput;
  // Makes the lexemes of the token elements on the stack, whose text the
  // input may not outlive.
  void KeepTokens();
  [[noreturn]] static void ReadPastEof();
  bool Accepts(int32_t state, int32_t token) const;
  std::vector<int32_t> TokensOf(int32_t state) const;
  void Recover(const TLexeme& offending);
  [[noreturn]] static void InvalidTable();
  [[noreturn]] void BadIndex(int32_t index) const;

  TLexer* lexer_;
  const TYaccTable& table_;
  mutable TStack stack_;  // token elements are made on demand
  // The lexer's token (valid until its next scan); nullptr when none is pending.
  const TTokenView* lookahead_ = nullptr;
  size_t reduceBase_ = 0;  // stack index of the first right-hand-side element
  int32_t reduceLength_ = 0;
  bool errorFlag_ = false;
  bool aborted_ = false;
  bool eofShifted_ = false;
  bool recovered_ = false;  // the error token was shifted and no token since
  bool parseTree_ = false;
  std::function<void(const TLexeme&)> errorListener_;
  TExpectedListener expectedListener_;
  std::vector<int32_t> gotoColumns_;  // per production, its left side's dense goto column
};
