#include "framework/grammar/genericparser.h"

#include <filesystem>

TGenericParser::TGenericParser(const std::string& grammarName, const TLexerClass& lexerClass,
                               const TYaccClass& parserClass) {
  const std::string base = ExecutableDirectory() + "/" + grammarName;
  const std::string dfa = base + ".dfa", llr = base + ".llr";
  std::error_code ec;
  if (std::filesystem::exists(dfa, ec) && std::filesystem::exists(llr, ec)) {
    lexTable_ = TLexTable::LoadFromFile(dfa);
    yaccTable_ = TYaccTable::LoadFromFile(llr);
  } else {
    lexTable_ = TLexTable::LoadFromResource(grammarName + "_LEX");
    yaccTable_ = TYaccTable::LoadFromResource(grammarName + "_YACC");
  }
  lexer_ = lexerClass(*lexTable_);
  parser_ = parserClass(lexer_.get(), *yaccTable_);
}

TGenericParser::~TGenericParser() = default;

std::string TGenericParser::ExecutableDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

bool TGenericParser::Run(TLexConsumer& input) {
  if (!parser_) throw EGrammarError("No parser object");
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
