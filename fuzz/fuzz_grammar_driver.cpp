// The grammar engine over the built-in JSON and XML-lite tables and any
// input: the plain lexer and parser with a parse tree (no grammar actions),
// in text or binary mode, through the in-place and the buffered consumer.
// The first byte picks grammar, mode and consumer.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"
#include "framework/json/register.h"
#include "framework/xml/register.h"
#include "platform/register.h"

namespace {

struct TGrammar {
  std::unique_ptr<TLexTable> lex;
  std::unique_ptr<TYaccTable> yacc;
} grammars[2];

// A stream input whose reads hand out a few bytes at a time, so lexemes
// cross buffer refills and make the buffer grow.
class TPieceConsumer : public TLexConsumer {
 public:
  TPieceConsumer(const std::string& text, bool textMode) : TLexConsumer(textMode, 16, 16), text_(text) {}

 protected:
  size_t Read(char* dst, size_t max) override {
    size_t n = std::min({max, size_t{7}, text_.size() - at_});
    text_.copy(dst, n, at_);
    at_ += n;
    return n;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  RegisterFrameworkXml();
  grammars[0] = {TLexTable::LoadFromResource("JSONLEX"), TYaccTable::LoadFromResource("JSONYACC")};
  grammars[1] = {TLexTable::LoadFromResource("XMLLITELEX"), TYaccTable::LoadFromResource("XMLLITEYACC")};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TGrammar& g = grammars[data[0] & 1];
  const bool textMode = data[0] & 2;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::unique_ptr<TLexConsumer> input;
  if (data[0] & 4) input = std::make_unique<TPieceConsumer>(text, textMode);
  else input = std::make_unique<TLexStringConsumer>(text, textMode);
  TLexer lexer(*g.lex);
  lexer.SetConsumer(input.get());
  TYaccParser parser(&lexer, *g.yacc);
  parser.SetParseTree(true);
  try {
    parser.Parse();
  } catch (const Exception&) {
  }
  return 0;
}
