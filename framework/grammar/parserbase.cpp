/*
 * Keeps a process-wide registry of lexer and parser factories and runs parses with what it finds
 * there. The setup functions load a table pair or point at the shared one, and the constructor
 * takes over the result. Parse then rebuilds text, input and lexer in that order, connects them to
 * the one parser kept between calls, and routes lexemes, syntax errors and expected tokens to the
 * user's handlers. Factories are looked up only when needed, so an unregistered name raises in
 * Parse or GetParser, not at construction.
 */
#include "framework/grammar/parserbase.h"

#include <map>
#include <mutex>

#include "platform/classes.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

namespace {

// Keyed by the upper-cased name. Registration happens at start-up, but a
// plug-in may register while other threads create parsers.
struct TClassRegistry {
  // Guards both maps.
  std::mutex mutex;
  std::map<std::string, TLexerClass> lexers;
  std::map<std::string, TYaccClass> parsers;
};

TClassRegistry& Classes() {
  static TClassRegistry* registry = new TClassRegistry;  // never freed: parsers may run while the process ends
  return *registry;
}

// Returns a copy of the factory, so the caller runs it after the lock is released and a later
// registration cannot change it underway.
template <class Class>
Class Find(std::map<std::string, Class>& classes, const std::string& name) {
  std::lock_guard<std::mutex> guard(Classes().mutex);
  auto it = classes.find(UpperCase(name));
  if (it == classes.end()) throw EClassNotFound("Class " + name + " not found");
  return it->second;
}

}  // namespace

void RegisterLexerClass(const std::string& name, TLexerClass lexerClass) {
  std::lock_guard<std::mutex> guard(Classes().mutex);
  Classes().lexers[UpperCase(name)] = std::move(lexerClass);
}

void RegisterYaccClass(const std::string& name, TYaccClass parserClass) {
  std::lock_guard<std::mutex> guard(Classes().mutex);
  Classes().parsers[UpperCase(name)] = std::move(parserClass);
}

TLexerClass FindLexerClass(const std::string& name) { return Find(Classes().lexers, name); }
TYaccClass FindYaccClass(const std::string& name) { return Find(Classes().parsers, name); }

TParserBase::TSetup TParserBase::ResourceSetup(const std::string& lexTable, const std::string& parseTable,
                                               const std::string& lexerClassName,
                                               const std::string& parserClassName) {
  TSetup setup;
  setup.lexTable = TLexTable::LoadFromResource(lexTable);
  setup.parseTable = TYaccTable::LoadFromResource(parseTable);
  setup.lexerClassName = lexerClassName;
  setup.parserClassName = parserClassName;
  return setup;
}

TParserBase::TSetup TParserBase::SharedSetup(const std::string& lexTable, const std::string& parseTable,
                                             const std::string& lexerClassName, const std::string& parserClassName) {
  TSetup setup;
  // Both owned table pointers stay null here; the shared pair must outlive the parser.
  setup.shared = &SharedResourceTables(lexTable, parseTable);
  setup.lexerClassName = lexerClassName;
  setup.parserClassName = parserClassName;
  return setup;
}

TParserBase::TSetup TParserBase::FileSetup(const std::string& lexFile, const std::string& parseFile,
                                           const std::string& lexerClassName, const std::string& parserClassName) {
  TSetup setup;
  setup.lexTable = TLexTable::LoadFromFile(lexFile);
  setup.parseTable = TYaccTable::LoadFromFile(parseFile);
  setup.lexerClassName = lexerClassName;
  setup.parserClassName = parserClassName;
  return setup;
}

// lex_ and yacc_ read lexTable_ and parseTable_ after the move, which works because the class
// declares the owning pointers first.
TParserBase::TParserBase(TSetup setup)
    : lexTable_(std::move(setup.lexTable)),
      parseTable_(std::move(setup.parseTable)),
      lex_(setup.shared ? setup.shared->Lex.get() : lexTable_.get()),
      yacc_(setup.shared ? setup.shared->Yacc.get() : parseTable_.get()),
      lexerClassName_(std::move(setup.lexerClassName)),
      parserClassName_(std::move(setup.parserClassName)) {}

// The parser reads the lexer, the lexer its input: free them in that order.
TParserBase::~TParserBase() {
  parser_.reset();
  lexer_.reset();
  input_.reset();
}

// The factory runs once, so registering the name again does not affect a parser already made.
// Before the first Parse it is handed a null lexer.
TYaccParser* TParserBase::GetParser() {
  if (!parser_) parser_ = FindYaccClass(parserClassName_)(lexer_.get(), *yacc_);
  return parser_.get();
}

bool TParserBase::Parse(const std::string& text) {
  // The old lexer goes before the new one is made; the parser must not keep
  // pointing at it meanwhile.
  if (parser_) parser_->SetLexer(nullptr);
  lexer_.reset();
  input_.reset();
  // Assigned only once the old input, which reads text_, is gone.
  text_ = text;
  input_ = std::make_unique<TLexStringConsumer>(text_, false);
  lexer_ = FindLexerClass(lexerClassName_)(*lex_);
  lexer_->SetConsumer(input_.get());
  TYaccParser* parser = GetParser();
  parser->SetLexer(lexer_.get());

  // The lambda reads onLexeme_ at each call, so a handler replaced or cleared during the parse
  // takes effect at once; one first set during it waits for the next Parse.
  if (onLexeme_) {
    lexer_->SetLexemeListener([this](const TLexeme& l) {
      if (onLexeme_) onLexeme_(l.Text(), l.Line(), l.Offset(), l.Token());
    });
  }
  parser->SetErrorListener([this](const TLexeme& l) { ReportParseError(l); });
  if (onExpected_) {
    parser->SetExpectedListener([this](const std::vector<int32_t>& tokens, int32_t state) { ReportExpected(tokens, state); });
  } else {
    // The parser outlives the parse, so a listener left from an earlier one must be removed; the
    // lexer is new and has none.
    parser->SetExpectedListener(nullptr);
  }

  parser->Reset();
  BeforeParse();
  const bool ok = parser->Parse();
  // Runs after a failed parse too, but not when an exception leaves Parse.
  AfterParse();
  return ok;
}

void TParserBase::ReportParseError(const TLexeme& lexeme) {
  DiagnosticLog("Parse Error: " + std::to_string(lexeme.Token()) + " Line: " + std::to_string(lexeme.Line()) +
                " Offset: " + std::to_string(lexeme.Offset()) + " Value: " + lexeme.Text());
  if (onParseError_) onParseError_(lexeme.Text(), lexeme.Line(), lexeme.Offset(), lexeme.Token());
}

void TParserBase::ReportExpected(const std::vector<int32_t>& tokens, int32_t state) {
  if (!onExpected_) return;
  std::vector<std::string> names;
  names.reserve(tokens.size());
  // Without a lexer the code itself stands in for the name, so token 52 is reported as "52".
  for (int32_t token : tokens) names.push_back(lexer_ ? lexer_->TokenName(token) : std::to_string(token));
  onExpected_(names, state);
}
