#include "framework/json/jsonreader.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/strutils.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/sharedtables.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"
#include "JSON.productions.h"

namespace {

namespace gp = grammar_productions;

// The tokens and productions the reader acts on, found by their symbols in
// the grammar the tables are built from: a changed grammar that no longer
// has one stops the build instead of handing values to the wrong action.
consteval int32_t Token(std::string_view name) { return gp::TokenOf(json_grammar::kTokens, name); }
consteval int32_t Production(std::string_view lhs, std::string_view rhs) {
  return gp::ProductionOf(json_grammar::kProductions, lhs, rhs);
}

enum : int32_t {
  kString = Token("\"string\""),
  kNumber = Token("\"number\""),
  kLeftBrace = Token("\"{\""),
  kComma = Token("\",\""),
  kRightBrace = Token("\"}\""),
  kColon = Token("\":\""),
  kLeftBracket = Token("\"[\""),
  kRightBracket = Token("\"]\""),
  kTrue = Token("\"true\""),
  kFalse = Token("\"false\""),
  kNull = Token("\"null\""),
};

enum : int32_t {
  kTextObject = Production("text", "object"),
  kTextArray = Production("text", "array"),
  kTextError = Production("text", "error"),
  kMembersOption = Production("member_list_option", "member_list"),
  kNoMembers = Production("member_list_option", ""),
  kMoreMembers = Production("member_list", "member_list \",\" member"),
  kFirstMember = Production("member_list", "member"),
  kObject = Production("object", "\"{\" member_list_option \"}\""),
  kMember = Production("member", "\"string\" \":\" value"),
  kItemsOption = Production("item_list_option", "item_list"),
  kNoItems = Production("item_list_option", ""),
  kMoreItems = Production("item_list", "item_list \",\" value"),
  kFirstItem = Production("item_list", "value"),
  kArray = Production("array", "\"[\" item_list_option \"]\""),
  kStringValue = Production("value", "\"string\""),
  kNumberValue = Production("value", "\"number\""),
  kObjectValue = Production("value", "object"),
  kArrayValue = Production("value", "array"),
  kTrueValue = Production("value", "\"true\""),
  kFalseValue = Production("value", "\"false\""),
  kNullValue = Production("value", "\"null\""),
};

// Every production has its action below, or hands its one value up as it is.
constexpr int32_t kKnownProductions[] = {
    kTextObject, kTextArray, kTextError, kMembersOption, kNoMembers, kMoreMembers, kFirstMember,
    kObject, kMember, kItemsOption, kNoItems, kMoreItems, kFirstItem, kArray,
    kStringValue, kNumberValue, kObjectValue, kArrayValue, kTrueValue, kFalseValue, kNullValue,
};
static_assert(gp::AllProductionsKnown(json_grammar::kProductions, kKnownProductions),
              "a production of the JSON grammar has no action in the reader");

// The process's shared tables of the built-in resources.
constinit TSharedGrammarTables gJSONTables("JSONLEX", "JSONYACC");

class jsonLexClass : public TLexer {
 public:
  using TLexer::TLexer;

  // Where the invalid token that the lexer raises for stands.
  bool Failed = false;
  int32_t ErrorLine = 0;
  int32_t ErrorOffset = 0;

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

 protected:
  void Error(const TLexeme& lexeme) override {
    Failed = true;
    ErrorLine = lexeme.Line();
    ErrorOffset = lexeme.Offset();
  }
};

std::string PositionedError(const std::string& message, int32_t line, int32_t offset) {
  return "JSON parse error[" + message + "] at line " + std::to_string(line) + " offset " + std::to_string(offset);
}

// The value of the four hex digits at p, or -1 when they are not all there.
int32_t Hex4(std::string_view s, size_t p) {
  if (p + 4 > s.size()) return -1;
  int32_t v = 0;
  for (size_t i = p; i < p + 4; ++i) {
    const int d = HexDigitValue(s[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// A string token's text without its quotes and escapes. Text is single-byte:
// a "\u" escape above 255 becomes "?" (a surrogate pair, one character,
// becomes one "?"), as the Latin-1 conversion writes characters it cannot hold.
std::string DecodeString(std::string_view token) {
  if (token.size() >= 2 && token.find('\\') == std::string_view::npos)
    return std::string(token.substr(1, token.size() - 2));
  std::string out;
  out.reserve(token.size());
  size_t i = token.empty() ? 0 : 1;  // the opening quote
  const size_t n = token.size();
  for (;;) {
    size_t plain = i;  // the run up to the next escape or the closing quote goes at once
    while (plain < n && token[plain] != '"' && token[plain] != '\\') ++plain;
    out.append(token.data() + i, plain - i);
    i = plain;
    if (i >= n || token[i] == '"') break;
    ++i;  // the backslash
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

// A number token's value where one exact operation gives it: at most 19
// significant digits (exact in the 64-bit mantissa of long double) scaled by
// a power of ten up to 27 (exact too), so that the one rounding of the
// product or quotient is the correctly rounded value the full conversion
// gives. False for the rest.
bool QuickNumber(std::string_view text, long double& value) {
  static constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                            1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  size_t i = 0;
  const size_t n = text.size();
  const bool negative = i < n && text[i] == '-';
  i += negative;
  uint64_t mantissa = 0;
  int32_t digits = 0, scale = 0;
  bool fraction = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (mantissa == 0 && c == '0') {
      scale -= fraction;
      continue;
    }
    if (++digits > 19) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    scale -= fraction;
  }
  if (i < n) {  // the exponent
    ++i;
    const bool down = i < n && text[i] == '-';
    i += i < n && (text[i] == '-' || text[i] == '+');
    int32_t e = 0;
    for (; i < n; ++i) {
      if (e > 1000) return false;
      e = e * 10 + (text[i] - '0');
    }
    scale += down ? -e : e;
  }
  long double v = 0;
  if (mantissa != 0) {
    if (scale < -27 || scale > 27) return false;
    const long double m = static_cast<long double>(mantissa);
    v = scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
  }
  value = negative ? -v : v;
  return true;
}

// The values are built on stacks of their own beside the parser's: each
// reduction takes its right-hand side's values from the top and leaves the
// left side's there, so no stack element is made per token or value; the
// parser's stack holds one shared element for every reduction.
class jsonYaccClass : public TYaccParser {
 public:
  jsonYaccClass(TLexer* lexer, const TYaccTable& table, TValuePool& pool)
      : TYaccParser(lexer, table), pool_(pool), reduced_(new TYaccStackElement) {}

  int32_t ErrorLine = 0;
  int32_t ErrorOffset = 0;
  std::string ErrorText;
  Ref<IJSONValue> Root;

  void Reset() override {
    TYaccParser::Reset();
    ErrorLine = ErrorOffset = 0;
    ErrorText.clear();
    Root = nullptr;
    values_.clear();
    names_.clear();
  }

  // The syntax-error event: where the offending token stands.
  void EventError(const TLexeme& lexeme) {
    ErrorLine = lexeme.Line();
    ErrorOffset = lexeme.Offset();
    ErrorText = lexeme.Text();
  }

 protected:
  void Error(const TLexeme& lexeme) override { EventError(lexeme); }

  // A right-hand side whose values are not all on the stacks (only a
  // damaged table gets there) aborts the parse.
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    switch (production) {
      case kTextObject:
      case kTextArray:
        if (values_.empty()) return nullptr;
        Root = Pop();
        break;
      case kNoMembers:
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONObject()));
        break;
      case kNoItems:
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONArray()));
        break;
      case kMoreMembers: {
        if (values_.size() < 2 || names_.empty()) return nullptr;
        Ref<IJSONValue> value = Pop();
        static_cast<TJSONObject*>(values_.back().get())->AddMoved(std::move(names_.back()), std::move(value));
        names_.pop_back();
        break;
      }
      case kFirstMember: {
        if (values_.empty() || names_.empty()) return nullptr;
        auto* object = new (pool_) TJSONObject();
        Ref<IJSONValue> made(static_cast<IJSONValue*>(object));
        object->Reserve(kFirstCapacity);
        object->AddMoved(std::move(names_.back()), std::move(values_.back()));
        names_.pop_back();
        values_.back() = std::move(made);
        break;
      }
      case kMember:
        names_.push_back(DecodeString(Text(0)));
        break;
      case kMoreItems: {
        if (values_.size() < 2) return nullptr;
        Ref<IJSONValue> value = Pop();
        static_cast<TJSONArray*>(values_.back().get())->AddMoved(std::move(value));
        break;
      }
      case kFirstItem: {
        if (values_.empty()) return nullptr;
        auto* array = new (pool_) TJSONArray();
        Ref<IJSONValue> made(static_cast<IJSONValue*>(array));
        array->Reserve(kFirstCapacity);
        array->AddMoved(std::move(values_.back()));
        values_.back() = std::move(made);
        break;
      }
      case kStringValue:
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONString(DecodeString(Text(0)))));
        break;
      case kNumberValue: {
        long double number = 0;
        // Underflow reads as the tiny value or zero; only overflow fails.
        if (!QuickNumber(Text(0), number) && !TryDecimalTextToFloat(Text(0), '.', number)) {
          const TTokenView& token = *TokenFromProduction(0);
          throw EJSONError(PositionedError("'" + std::string(token.text) + "' is not a valid floating point value",
                                           token.line, token.offset));
        }
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONNumber(number)));
        break;
      }
      case kTrueValue:
      case kFalseValue:
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONBoolean(production == kTrueValue)));
        break;
      case kNullValue:
        values_.push_back(Ref<IJSONValue>(new (pool_) TJSONNull()));
        break;
      case kTextError:
      case kMembersOption:
      case kObject:
      case kItemsOption:
      case kArray:
      case kObjectValue:
      case kArrayValue:
      default:  // their one value goes up as it is
        break;
    }
    return reduced_;
  }

 private:
  Ref<IJSONValue> Pop() {
    Ref<IJSONValue> value = std::move(values_.back());
    values_.pop_back();
    return value;
  }
  // A terminal's text; empty where the table put a non-terminal.
  std::string_view Text(int32_t index) const {
    const TTokenView* token = TokenFromProduction(index);
    return token ? token->text : std::string_view();
  }

  // Room made at an object's or array's first entry: most have a few, and
  // growing one entry at a time costs more than the spare room.
  static constexpr size_t kFirstCapacity = 4;
  TValuePool& pool_;
  Ref<TYaccStackElement> reduced_;  // the element of every reduction
  std::vector<Ref<IJSONValue>> values_;
  std::vector<std::string> names_;  // of the members whose values are on values_
};

// Feeds the lexer from a stream through the engine's buffer.
class TLexStreamConsumer : public TLexConsumer {
 public:
  explicit TLexStreamConsumer(TStream& stream) : TLexConsumer(true), stream_(stream) {}

 protected:
  size_t Read(char* dst, size_t max) override {
    const int32_t n = stream_.Read(dst, static_cast<int32_t>(std::min<size_t>(max, INT32_MAX)));
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  TStream& stream_;
};

Ref<IJSONValue> Parse(const std::function<std::unique_ptr<TLexConsumer>()>& makeInput) {
  int32_t line = 0, offset = 0;
  try {
    const TGrammarTables& tables = gJSONTables.Get();
    const std::unique_ptr<TLexConsumer> input = makeInput();
    jsonLexClass lexer(*tables.Lex);
    lexer.SetConsumer(input.get());
    // The values' pool: once filled it lives as long as they do.
    const TValuePoolFilling filling;
    jsonYaccClass parser(&lexer, *tables.Yacc, filling.Pool());
    try {
      parser.Parse();
    } catch (const EGrammarError&) {
      // The lexer's own failure stands where its token does; any other is
      // placed at the last syntax error.
      line = lexer.Failed ? lexer.ErrorLine : parser.ErrorLine;
      offset = lexer.Failed ? lexer.ErrorOffset : parser.ErrorOffset;
      throw;
    }
    if (parser.ErrorFlag() || parser.Aborted() || !parser.Root) throw EJSONError("JSON parse error: failed.");
    return parser.Root;
  } catch (const EGrammarError& e) {
    throw EJSONError(PositionedError(e.Message(), line, offset));
  }
}

}  // namespace

Ref<IJSONValue> JSONParseString(const std::string& text) {
  return Parse([&] { return std::make_unique<TLexStringConsumer>(text, true); });
}

Ref<IJSONValue> JSONParseFile(const std::string& fileName) {
  return Parse([&] { return std::make_unique<TLexFileConsumer>(fileName, true); });
}

Ref<IJSONValue> JSONParseStream(TStream& stream) {
  return Parse([&] { return std::make_unique<TLexStreamConsumer>(stream); });
}

// The document's loading lives with the reader, so the values need not know it.
void TJSONText::LoadFromFile(const std::string& fileName) {
  SetRoot(nullptr);
  SetRoot(JSONParseFile(fileName));
}

void TJSONText::LoadFromStream(TStream& stream) {
  SetRoot(nullptr);
  SetRoot(JSONParseStream(stream));
}

void TJSONText::LoadFromString(const std::string& text) {
  SetRoot(nullptr);
  SetRoot(JSONParseString(text));
}
