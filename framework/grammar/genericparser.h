#pragma once
// TGenericParser: a grammar's table pair with one lexer of the grammar's
// lexer class and one parser of its parser class, driving one parse per
// call. The tables come from "<grammar>.dfa" and "<grammar>.llr" beside the
// executable when both files exist, otherwise from the "BIN" resources
// "<grammar>_LEX" and "<grammar>_YACC". Either pair is the process's shared
// one (framework/grammar/sharedtables.h): read once, kept until the end.
//
//   Ref<IGenericParser> p = new TGenericParser("Calc", LexerClassOf<TCalcLexer>(),
//                                              YaccClassOf<TCalcParser>());
//   bool ok = p->ParseString("1 + 2;");
//   auto* calc = static_cast<TCalcParser*>(p->GetParser());
#include <functional>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/sharedtables.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"

struct IGenericParser : IInterface {
  static constexpr TGUID IID = MakeGUID("{860809FC-DDB7-41F1-9371-6C289BEBEEC8}");
  using Parent = IInterface;
  // The grammar's parser object (the caller casts it to the grammar's class).
  virtual TYaccParser* GetParser() = 0;
  // Parses a file read through 32768-byte buffers; true without syntax error.
  virtual bool ParseFile(const std::string& fileName) = 0;
  // Parses the text in place; true without syntax error.
  virtual bool ParseString(const std::string& text) = 0;
  // Replaces (and frees) the parser object; the new one reads the same lexer.
  virtual void SetParser(std::unique_ptr<TYaccParser> parser) = 0;
};

// The "class references" a grammar passes: virtual constructors of its
// lexer class (over the lexer table) and parser class (over the lexer and
// the parser table).
using TLexerClass = std::function<std::unique_ptr<TLexer>(const TLexTable&)>;
using TYaccClass = std::function<std::unique_ptr<TYaccParser>(TLexer*, const TYaccTable&)>;

template <class T>
TLexerClass LexerClassOf() {
  return [](const TLexTable& table) -> std::unique_ptr<TLexer> { return std::make_unique<T>(table); };
}
template <class T>
TYaccClass YaccClassOf() {
  return [](TLexer* lexer, const TYaccTable& table) -> std::unique_ptr<TYaccParser> {
    return std::make_unique<T>(lexer, table);
  };
}

class TGenericParser : public Implements<TebInterfacedObject, IGenericParser> {
 public:
  // Loads the tables (raising the loaders' messages) and makes the lexer
  // and the parser.
  TGenericParser(const std::string& grammarName, const TLexerClass& lexerClass, const TYaccClass& parserClass);
  ~TGenericParser() override;

  TYaccParser* GetParser() override { return parser_.get(); }
  bool ParseFile(const std::string& fileName) override;
  bool ParseString(const std::string& text) override;
  void SetParser(std::unique_ptr<TYaccParser> parser) override;

  TLexer* GetLexer() const { return lexer_.get(); }
  const TLexTable& LexTable() const { return *tables_->Lex; }
  const TYaccTable& YaccTable() const { return *tables_->Yacc; }

 private:
  bool Run(TLexConsumer& input);

  const TGrammarTables* tables_;
  std::unique_ptr<TLexer> lexer_;
  std::unique_ptr<TYaccParser> parser_;
};
