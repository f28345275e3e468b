#include "platform/filer.h"

#include <cctype>
#include <memory>
#include <vector>

#include "platform/resources.h"

namespace {

struct TDefinition {
  std::string Name;
  bool Binary = false;
  TFiler::TReadText ReadText;
  TFiler::TWriteText WriteText;
  TFiler::TReadBinary ReadBinary;
  TFiler::TWriteBinary WriteBinary;
  bool HasData = false;
};

class TCollector : public TFiler {
 public:
  explicit TCollector(const TStreamedComponent* ancestor) { ancestor_ = ancestor; }
  void DefineProperty(const std::string& name, TReadText read, TWriteText write, bool hasData) override {
    TDefinition d;
    d.Name = name;
    d.ReadText = std::move(read);
    d.WriteText = std::move(write);
    d.HasData = hasData;
    definitions.push_back(std::move(d));
  }
  void DefineBinaryProperty(const std::string& name, TReadBinary read, TWriteBinary write, bool hasData) override {
    TDefinition d;
    d.Name = name;
    d.Binary = true;
    d.ReadBinary = std::move(read);
    d.WriteBinary = std::move(write);
    d.HasData = hasData;
    definitions.push_back(std::move(d));
  }
  TDefinition* Find(const std::string& name) {
    for (TDefinition& d : definitions)
      if (SameText(d.Name, name)) return &d;
    return nullptr;
  }
  std::vector<TDefinition> definitions;
};

std::string QuoteText(const std::string& value) {
  std::string out;
  bool quoted = false;
  for (unsigned char c : value) {
    const bool plain = c >= 0x20 && c < 0x7F;
    if (plain != quoted) {
      out += '\'';
      quoted = plain;
    }
    if (!plain)
      out += "#" + std::to_string(c);
    else if (c == '\'')
      out += "''";
    else
      out += static_cast<char>(c);
  }
  if (quoted) out += '\'';
  return out.empty() ? "''" : out;
}

[[noreturn]] void Malformed(size_t line, const std::string& why) {
  throw EReadError("Invalid form at line " + std::to_string(line) + ": " + why);
}

std::string UnquoteText(const std::string& text, size_t line) {
  std::string value;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\'') {
      for (++i;; ++i) {
        if (i >= text.size()) Malformed(line, "unterminated text");
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
    } else if (text[i] == '#') {
      size_t j = i + 1;
      int code = 0;
      while (j < text.size() && j - i <= 3 && std::isdigit(static_cast<unsigned char>(text[j])))
        code = code * 10 + (text[j++] - '0');
      if (j == i + 1 || code > 255) Malformed(line, "bad character code");
      value += static_cast<char>(code);
      i = j;
    } else {
      Malformed(line, "text expected");
    }
  }
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Trimmed(const std::string& line) {
  size_t a = 0, b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
  return line.substr(a, b - a);
}

void Put(TStream& stream, const std::string& text) { stream.WriteAll(text.data(), text.size()); }

}  // namespace

void WriteComponent(TStream& stream, TStreamedComponent& component, const TStreamedComponent* ancestor) {
  TCollector collector(ancestor);
  component.DefineProperties(collector);
  const std::string name = component.Name();
  Put(stream, "object " + (name.empty() ? "" : name + ": ") + component.ClassName() + "\r\n");
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const TDefinition& d : collector.definitions) {
    if (!d.HasData) continue;
    if (!d.Binary) {
      Put(stream, "  " + d.Name + " = " + QuoteText(d.WriteText ? d.WriteText() : "") + "\r\n");
      continue;
    }
    TStringStream bytes;
    if (d.WriteBinary) d.WriteBinary(bytes);
    const std::string& data = bytes.DataString();
    Put(stream, "  " + d.Name + " = {\r\n");
    for (size_t at = 0; at < data.size(); at += 32) {
      std::string line = "    ";
      for (size_t k = at; k < data.size() && k < at + 32; ++k) {
        const auto c = static_cast<unsigned char>(data[k]);
        line += kHex[c >> 4];
        line += kHex[c & 15];
      }
      Put(stream, line + "\r\n");
    }
    Put(stream, "  }\r\n");
  }
  Put(stream, "end\r\n");
}

void ReadComponent(TStream& stream, TStreamedComponent& component) {
  const int64_t left = stream.Size() - stream.Position();
  std::string text(static_cast<size_t>(left > 0 ? left : 0), '\0');
  stream.ReadAll(text.data(), text.size());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl = text.find('\n');; nl = text.find('\n', start)) {
    lines.push_back(Trimmed(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  size_t n = 0;
  while (n < lines.size() && lines[n].empty()) ++n;
  if (n >= lines.size() || lines[n].compare(0, 7, "object ") != 0) Malformed(n + 1, "\"object\" expected");
  std::string header = Trimmed(lines[n].substr(7));
  std::string name;
  if (const size_t colon = header.find(':'); colon != std::string::npos) {
    name = Trimmed(header.substr(0, colon));
    header = Trimmed(header.substr(colon + 1));
  }
  if (!SameText(header, component.ClassName()))
    Malformed(n + 1, "the form holds a " + header + ", not a " + component.ClassName());
  TCollector collector(nullptr);
  component.DefineProperties(collector);
  struct TLoading {
    bool& flag;
    ~TLoading() { flag = false; }
  };
  component.loading_ = true;
  TLoading loading{component.loading_};
  for (++n;; ++n) {
    if (n >= lines.size()) Malformed(n, "\"end\" expected");
    const std::string& line = lines[n];
    if (line.empty()) continue;
    if (line == "end") break;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) Malformed(n + 1, "property expected");
    const std::string property = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    TDefinition* d = collector.Find(property);
    if (!d) Malformed(n + 1, "property " + property + " does not exist");
    if (!d->Binary) {
      if (d->ReadText) d->ReadText(UnquoteText(value, n + 1));
      continue;
    }
    if (value != "{") Malformed(n + 1, "binary data expected");
    std::string data;
    for (++n;; ++n) {
      if (n >= lines.size()) Malformed(n, "\"}\" expected");
      if (lines[n] == "}") break;
      const std::string& hex = lines[n];
      if (hex.size() % 2 != 0) Malformed(n + 1, "odd number of hexadecimal digits");
      for (size_t k = 0; k < hex.size(); k += 2) {
        const int hi = HexDigit(hex[k]), lo = HexDigit(hex[k + 1]);
        if (hi < 0 || lo < 0) Malformed(n + 1, "hexadecimal digit expected");
        data += static_cast<char>(hi * 16 + lo);
      }
    }
    TStringStream bytes(std::move(data));
    if (d->ReadBinary) d->ReadBinary(bytes);
  }
  if (!name.empty() && component.Name().empty()) {
    try {
      component.SetName(name);
    } catch (const EComponentError& e) {
      Malformed(1, e.what());
    }
  }
  component.loading_ = false;
  component.Loaded();
}

void ReadComponentResource(TStreamedComponent& component, const std::string& type, const std::string& name) {
  std::span<const uint8_t> bytes = platform::LoadResource(type, name);
  TStringStream stream(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ReadComponent(stream, component);
}
