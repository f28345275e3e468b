/*
 * Joins a grammar's shared tables with one lexer and one parser and runs them over a file or
 * string. The constructor picks the tables, then builds the lexer and the parser on top of it;
 * each parse call makes a local consumer and hands it to Run.
 */
#include "framework/grammar/genericparser.h"

#include <filesystem>

#include "platform/process.h"

namespace {
const TGrammarTables& TablesOf(const std::string& grammarName) {
  const std::string base = ExecutableDir() + grammarName;
  const std::string dfa = base + ".dfa", llr = base + ".llr";
  std::error_code ec;
  // With ec, a failed lookup counts as a missing file instead of throwing.
  if (std::filesystem::exists(dfa, ec) && std::filesystem::exists(llr, ec)) return SharedFileTables(dfa, llr);
  return SharedResourceTables(grammarName + "_LEX", grammarName + "_YACC");
}
}  // namespace

TGenericParser::TGenericParser(const std::string& grammarName, const TLexerClass& lexerClass,
                               const TYaccClass& parserClass)
    : tables_(&TablesOf(grammarName)) {
  lexer_ = lexerClass(*tables_->Lex);
  parser_ = parserClass(lexer_.get(), *tables_->Yacc);
}

TGenericParser::~TGenericParser() = default;

bool TGenericParser::Run(TLexConsumer& input) {
  if (!parser_) throw EGrammarError("No parser object");
  // The consumer is the caller's local, so the lexer must let go of it even when Parse throws.
  struct Detach {
    TLexer* lexer;
    ~Detach() { lexer->SetConsumer(nullptr); }
  } detach{lexer_.get()};
  lexer_->SetConsumer(&input);
  parser_->Reset();
  parser_->Parse();
  return !parser_->ErrorFlag();
}

bool TGenericParser::ParseFile(const std::string& fileName) {
  TLexFileConsumer input(fileName);
  return Run(input);
}

bool TGenericParser::ParseString(const std::string& text) {
  TLexStringConsumer input(text);
  return Run(input);
}

void TGenericParser::SetParser(std::unique_ptr<TYaccParser> parser) {
  if (parser && !parser->Lexer()) parser->SetLexer(lexer_.get());
  parser_ = std::move(parser);
}
