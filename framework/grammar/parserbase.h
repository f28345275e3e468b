#pragma once
// TParserBase: the base of the parsers written as a lexer class and a parser
// class over a table pair of their own (the units language, SNOMED CT
// expressions, rule-module wrappers, the framework ZUDAZ dialect). It owns
// the two tables, makes the parser once and a new lexer for every parse,
// both from classes registered by name, reports syntax errors to the
// diagnostic log and to its user's handlers, and brackets each parse with
// BeforeParse and AfterParse.
//
//   RegisterLexerClass("UnitsLangLexClass", LexerClassOf<UnitsLangLexClass>());
//   RegisterYaccClass("UnitsLangYaccClass", YaccClassOf<UnitsLangYaccClass>());
//   Ref<TUnitsParser> p = TParserBase::CreateFromResources<TUnitsParser>(
//       "UnitsLangLEX", "UnitsLangYACC", "UnitsLangLexClass", "UnitsLangYaccClass");
//   bool ok = p->Parse("m:\n");
//
// The creators, not the constructors, run Initialize: a base constructor
// cannot reach a derived class's override.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/genericparser.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/sharedtables.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"

// The lexer and parser classes by name (matched without regard to case),
// registered by each grammar's library when the program starts. A second
// registration of a name replaces the first.
void RegisterLexerClass(const std::string& name, TLexerClass lexerClass);
void RegisterYaccClass(const std::string& name, TYaccClass parserClass);
// The class registered under name; raises EClassNotFound "Class <name> not found".
TLexerClass FindLexerClass(const std::string& name);
TYaccClass FindYaccClass(const std::string& name);

// (token text, line, offset, token code).
using TLexemeEvent = std::function<void(const std::string& text, int32_t line, int32_t offset, int32_t code)>;
// (names of the tokens the parser could take, the parser's state).
using TExpectedEvent = std::function<void(const std::vector<std::string>& tokens, int32_t state)>;

struct IParserBase : IInterface {
  static constexpr TGUID IID = MakeGUID("{6DC29ED1-B102-4D99-897A-F0F55956D677}");
  using Parent = IInterface;
  // The lexer of the current or last parse; none before the first.
  virtual TLexer* GetLexer() = 0;
  virtual TLexemeEvent GetOnLexeme() = 0;
  virtual TLexemeEvent GetOnParseError() = 0;
  virtual TExpectedEvent GetOnExpected() = 0;
  // Made on first use from the registered parser class.
  virtual TYaccParser* GetParser() = 0;
  // True when the parse ended without a syntax error.
  virtual bool Parse(const std::string& text) = 0;
  virtual uint8_t TokenKind(int32_t code) = 0;
  virtual void SetOnLexeme(TLexemeEvent handler) = 0;
  virtual void SetOnParseError(TLexemeEvent handler) = 0;
  virtual void SetOnExpected(TExpectedEvent handler) = 0;
};

class TParserBase : public Implements<TebInterfacedObject, IParserBase> {
 public:
  // The loaded tables and the class names: made only by the creators, so a
  // parser cannot be constructed without Initialize being run after it.
  class TSetup {
   private:
    friend class TParserBase;
    TSetup() = default;
    std::unique_ptr<TLexTable> lexTable;
    std::unique_ptr<TYaccTable> parseTable;
    // The process's shared pair, when the parser takes that instead.
    const TGrammarTables* shared = nullptr;
    std::string lexerClassName;
    std::string parserClassName;
  };

  // Both tables from the "BIN" resources of those names (the engine's
  // messages when one is missing or malformed), then Initialize.
  template <class T = TParserBase>
  static Ref<T> CreateFromResources(const std::string& lexTable, const std::string& parseTable,
                                    const std::string& lexerClassName, const std::string& parserClassName) {
    return Finish<T>(ResourceSetup(lexTable, parseTable, lexerClassName, parserClassName));
  }
  // The same over the process's shared pair of those resources
  // (sharedtables.h), loaded on the first call: for grammars parsed often,
  // whose parsers need not each load and index the tables again.
  template <class T = TParserBase>
  static Ref<T> CreateFromSharedResources(const std::string& lexTable, const std::string& parseTable,
                                          const std::string& lexerClassName, const std::string& parserClassName) {
    return Finish<T>(SharedSetup(lexTable, parseTable, lexerClassName, parserClassName));
  }
  // Both tables from files (".dfa" for the lexer, ".llr" for the parser), then Initialize.
  template <class T = TParserBase>
  static Ref<T> CreateFromFiles(const std::string& lexFile, const std::string& parseFile,
                                const std::string& lexerClassName, const std::string& parserClassName) {
    return Finish<T>(FileSetup(lexFile, parseFile, lexerClassName, parserClassName));
  }

  explicit TParserBase(TSetup setup);
  ~TParserBase() override;

  TLexer* GetLexer() override { return lexer_.get(); }
  TLexemeEvent GetOnLexeme() override { return onLexeme_; }
  TLexemeEvent GetOnParseError() override { return onParseError_; }
  TExpectedEvent GetOnExpected() override { return onExpected_; }
  TYaccParser* GetParser() override;
  bool Parse(const std::string& text) override;
  uint8_t TokenKind(int32_t code) override { return 0; }
  void SetOnLexeme(TLexemeEvent handler) override { onLexeme_ = std::move(handler); }
  void SetOnParseError(TLexemeEvent handler) override { onParseError_ = std::move(handler); }
  void SetOnExpected(TExpectedEvent handler) override { onExpected_ = std::move(handler); }

  const TLexTable& LexTable() const { return *lex_; }
  const TYaccTable& ParseTable() const { return *yacc_; }
  const std::string& LexerClassName() const { return lexerClassName_; }
  const std::string& ParserClassName() const { return parserClassName_; }

 protected:
  virtual void AfterParse() {}
  virtual void BeforeParse() {}
  virtual void Initialize() {}

 private:
  template <class T>
  static Ref<T> Finish(TSetup setup) {
    Ref<T> parser(new T(std::move(setup)));
    static_cast<TParserBase*>(parser.get())->Initialize();
    return parser;
  }
  static TSetup ResourceSetup(const std::string& lexTable, const std::string& parseTable,
                              const std::string& lexerClassName, const std::string& parserClassName);
  static TSetup SharedSetup(const std::string& lexTable, const std::string& parseTable,
                            const std::string& lexerClassName, const std::string& parserClassName);
  static TSetup FileSetup(const std::string& lexFile, const std::string& parseFile, const std::string& lexerClassName,
                          const std::string& parserClassName);
  void ReportParseError(const TLexeme& lexeme);
  void ReportExpected(const std::vector<int32_t>& tokens, int32_t state);

  // Owned, or none when the parser reads the shared pair.
  std::unique_ptr<TLexTable> lexTable_;
  std::unique_ptr<TYaccTable> parseTable_;
  const TLexTable* lex_;  // the table read: lexTable_'s or the shared one
  const TYaccTable* yacc_;
  std::string lexerClassName_;
  std::string parserClassName_;
  std::unique_ptr<TYaccParser> parser_;
  // The lexer reads input_, which reads text_: all three live until the next parse.
  std::string text_;
  std::unique_ptr<TLexStringConsumer> input_;
  std::unique_ptr<TLexer> lexer_;
  TLexemeEvent onLexeme_;
  TLexemeEvent onParseError_;
  TExpectedEvent onExpected_;
};
