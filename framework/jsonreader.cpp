#include "framework/jsonreader.h"

#include <functional>
#include <istream>
#include <memory>

#include "framework/grammar/consumer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"

namespace {

// Token codes of the JSON tables.
enum : int32_t {
  kString = 52,
  kNumber = 53,
  kLeftBrace = 54,
  kComma = 55,
  kRightBrace = 56,
  kColon = 57,
  kLeftBracket = 58,
  kRightBracket = 59,
  kTrue = 60,
  kFalse = 61,
  kNull = 62,
};

// The lexer and parser tables, read from the built-in resources on the
// first parse and shared by every parse after it (they are only read).
struct TJSONParserTables {
  std::unique_ptr<TLexTable> LexTable = TLexTable::LoadFromResource("JSONLEX");
  std::unique_ptr<TYaccTable> YaccTable = TYaccTable::LoadFromResource("JSONYACC");
};

const TJSONParserTables& ParserTables() {
  // A failed load raises out of the initialisation and is tried again next time.
  static const TJSONParserTables tables;
  return tables;
}

class jsonLexClass : public TLexer {
 public:
  using TLexer::TLexer;

  std::string TokenName(int32_t token) const override {
    switch (token) {
      case kString: return "string";
      case kNumber: return "number";
      case kLeftBrace: return "{";
      case kComma: return ",";
      case kRightBrace: return "}";
      case kColon: return ":";
      case kLeftBracket: return "[";
      case kRightBracket: return "]";
      case kTrue: return "true";
      case kFalse: return "false";
      case kNull: return "null";
      case -1: return "eof";
      case -2: return "%error";
      default: return "Token Not Found";
    }
  }
};

class TjsonStackElement : public TYaccStackElement {
 public:
  Ref<IJSONValue> Value;
  std::string Name;  // set for an object member
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the four hex digits at p, or -1 when they are not all there.
int32_t Hex4(const std::string& s, size_t p) {
  if (p + 4 > s.size()) return -1;
  int32_t v = 0;
  for (size_t i = p; i < p + 4; ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// A string token's text without its quotes and escapes. Text is single-byte:
// a "\u" escape above 255 becomes "?" (a surrogate pair, one character,
// becomes one "?"), as the Latin-1 conversion writes characters it cannot hold.
std::string DecodeString(const std::string& token) {
  std::string out;
  out.reserve(token.size());
  size_t i = token.empty() ? 0 : 1;  // the opening quote
  const size_t n = token.size();
  while (i < n && token[i] != '"') {
    const char c = token[i++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= n) break;
    const char e = token[i++];
    switch (e) {
      case '"':
      case '/':
      case '\\': out += e; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const int32_t code = Hex4(token, i);
        if (code < 0) break;  // the lexer lets no such escape through
        i += 4;
        if (code < 256) {
          out += static_cast<char>(code);
          break;
        }
        out += '?';
        if (code >= 0xD800 && code <= 0xDBFF && i + 6 <= n && token[i] == '\\' && token[i + 1] == 'u') {
          const int32_t low = Hex4(token, i + 2);
          if (low >= 0xDC00 && low <= 0xDFFF) i += 6;
        }
        break;
      }
      default: break;  // an unknown escape drops both characters
    }
  }
  return out;
}

class jsonYaccClass : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

  int32_t ErrorLine = 0;
  int32_t ErrorOffset = 0;
  std::string ErrorText;
  Ref<IJSONValue> Root;

  void Reset() override {
    TYaccParser::Reset();
    ErrorLine = ErrorOffset = 0;
    ErrorText.clear();
    Root = nullptr;
  }

  // The syntax-error event: where the offending token stands.
  void EventError(const TLexeme& lexeme) {
    ErrorLine = lexeme.Line();
    ErrorOffset = lexeme.Offset();
    ErrorText = lexeme.Text();
  }

 protected:
  TYaccStackElement* NewStackElement() override { return new TjsonStackElement(); }

  void Error(const TLexeme& lexeme) override { EventError(lexeme); }

  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    Ref<TYaccStackElement> made(NewStackElement());
    TjsonStackElement& e = static_cast<TjsonStackElement&>(*made);
    switch (production) {
      case 1:  // text -> object
      case 2:  // text -> array
        Root = Item(0).Value;
        break;
      case 4:   // member list option -> member list
      case 10:  // item list option -> item list
      case 17:  // value -> object
      case 18:  // value -> array
        e.Value = Item(0).Value;
        break;
      case 5:  // member list option -> (empty)
        e.Value = Ref<IJSONValue>(new TJSONObject());
        break;
      case 11:  // item list option -> (empty)
        e.Value = Ref<IJSONValue>(new TJSONArray());
        break;
      case 6: {  // member list -> member list "," member
        TjsonStackElement& member = Item(2);
        e.Value = Item(0).Value;
        static_cast<TJSONObject*>(e.Value.get())->Add(member.Name, member.Value);
        break;
      }
      case 7: {  // member list -> member
        TjsonStackElement& member = Item(0);
        Ref<TJSONObject> object(new TJSONObject());
        object->Add(member.Name, member.Value);
        e.Value = Ref<IJSONValue>(static_cast<IJSONValue*>(object.get()));
        break;
      }
      case 8:   // object -> "{" member list option "}"
      case 14:  // array -> "[" item list option "]"
        e.Value = Item(1).Value;
        break;
      case 9:  // member -> string ":" value
        e.Name = DecodeString(Token(0));
        e.Value = Item(2).Value;
        break;
      case 12:  // item list -> item list "," value
        e.Value = Item(0).Value;
        static_cast<TJSONArray*>(e.Value.get())->Add(Item(2).Value);
        break;
      case 13: {  // item list -> value
        Ref<TJSONArray> array(new TJSONArray());
        array->Add(Item(0).Value);
        e.Value = Ref<IJSONValue>(static_cast<IJSONValue*>(array.get()));
        break;
      }
      case 15:  // value -> string
        e.Value = Ref<IJSONValue>(new TJSONString(DecodeString(Token(0))));
        break;
      case 16:  // value -> number
        e.Value = Ref<IJSONValue>(new TJSONNumber(JSONTextToNumber(Token(0))));
        break;
      case 19:
        e.Value = Ref<IJSONValue>(new TJSONBoolean(true));
        break;
      case 20:
        e.Value = Ref<IJSONValue>(new TJSONBoolean(false));
        break;
      case 21:
        e.Value = Ref<IJSONValue>(new TJSONNull());
        break;
      default:  // 3: text -> error
        break;
    }
    (void)length;
    return made;
  }

 private:
  TjsonStackElement& Item(int32_t index) const {
    return static_cast<TjsonStackElement&>(*ElementFromProduction(index));
  }
  const std::string& Token(int32_t index) const { return ElementFromProduction(index)->Lexeme()->Text(); }
};

// Feeds the lexer from a stream through the engine's buffer.
class SSLexStreamConsumer : public TLexConsumer {
 public:
  explicit SSLexStreamConsumer(std::istream& stream) : TLexConsumer(true), stream_(stream) {}

 protected:
  size_t Read(char* dst, size_t max) override {
    stream_.read(dst, static_cast<std::streamsize>(max));
    return static_cast<size_t>(stream_.gcount());
  }

 private:
  std::istream& stream_;
};

Ref<IJSONValue> Parse(const std::function<std::unique_ptr<TLexConsumer>()>& makeInput) {
  int32_t line = 0, offset = 0;
  try {
    const TJSONParserTables& tables = ParserTables();
    const std::unique_ptr<TLexConsumer> input = makeInput();
    jsonLexClass lexer(*tables.LexTable);
    lexer.SetConsumer(input.get());
    jsonYaccClass parser(&lexer, *tables.YaccTable);
    try {
      parser.Parse();
    } catch (const EGrammarError&) {
      line = parser.ErrorLine;
      offset = parser.ErrorOffset;
      throw;
    }
    if (parser.ErrorFlag() || parser.Aborted() || !parser.Root) throw EJSONError("JSON parse error: failed.");
    return parser.Root;
  } catch (const EGrammarError& e) {
    throw EJSONError("JSON parse error[" + e.Message() + "] at line " + std::to_string(line) + " offset " +
                     std::to_string(offset));
  }
}

}  // namespace

Ref<IJSONValue> JSONParseString(const std::string& text) {
  return Parse([&] { return std::make_unique<TLexStringConsumer>(text, true); });
}

Ref<IJSONValue> JSONParseFile(const std::string& fileName) {
  return Parse([&] { return std::make_unique<TLexFileConsumer>(fileName, true); });
}

Ref<IJSONValue> JSONParseStream(std::istream& stream) {
  return Parse([&] { return std::make_unique<SSLexStreamConsumer>(stream); });
}
