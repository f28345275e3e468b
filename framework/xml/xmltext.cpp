#include "framework/xml/xmltext.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/streams.h"

// ---- Entity-declaration guard ------------------------------------------------------
//
// The reader needs libxml2's HUGE option for large text nodes, and in
// libxml2 2.9 that option also lifts the guard against nested entity
// expansion: a small document whose internal DTD nests entities expands
// without bound inside attribute values ("billion laughs"). The documents
// this system reads declare no entities, so a document that does is
// refused before libxml2 sees the declaration. The check runs on the raw
// bytes, so it accepts only encodings in which "<!ENTITY" keeps its bytes:
// ASCII-compatible single-byte and multi-byte encodings, and UTF-16.

namespace {

bool StartsWith(const std::string& s, const char* prefix, size_t n) { return s.compare(0, n, prefix, n) == 0; }

// Declared encodings whose bytes cannot hide ASCII markup.
bool IsAsciiCompatible(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kExact[] = {"UTF-8", "UTF8", "US-ASCII", "ASCII", "LATIN1", "ISO-LATIN-1",
                                       "SHIFT_JIS", "EUC-JP", "EUC-KR", "GB2312", "GBK", "GB18030", "BIG5"};
  for (const char* e : kExact)
    if (name == e) return true;
  return name.rfind("ISO-8859-", 0) == 0 || name.rfind("ISO8859-", 0) == 0 || name.rfind("WINDOWS-125", 0) == 0 ||
         name.rfind("CP125", 0) == 0;
}

bool IsUtf16(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "UTF-16" || name == "UTF16" || name == "UTF-16LE" || name == "UTF-16BE";
}

}  // namespace

// Watches the raw bytes of a document on their way to libxml2 and refuses
// one that declares entities, or whose encoding could hide a declaration
// from a byte-level check (UCS-4, EBCDIC, UTF-7 and the like).
class TXMLEntityGuard {
 public:
  // false once the document must be refused; it stays refused.
  bool Accept(const char* data, int32_t count);
  // The document's bytes keep ASCII markup as single bytes (known after
  // its first four bytes).
  bool IsByteForm() const { return form_ == Form::Bytes; }

 private:
  enum class Form { Unknown, Bytes, Utf16LE, Utf16BE };
  void DecideForm();
  void CheckDeclaration();

  static const std::string kBytes, kUtf16LE, kUtf16BE;
  Form form_ = Form::Unknown;
  bool declarationDone_ = false;
  bool refused_ = false;
  std::string head_;   // the start of the document until its declaration is read
  std::string carry_;  // the end of the last piece, for a pattern across pieces
};

// ---- CDATA as character data ---------------------------------------------------------
//
// libxml2's push parser, under the text reader, hands on at most 300 bytes
// of a CDATA section per chunk it is given and then scans the whole rest
// of the section again for its end: a large section costs time in the
// square of its size. The reader joins CDATA with the text around it
// anyway (NOCDATA), so a section becomes the same text written as
// character data, its markup characters as entities, before libxml2 sees
// it. Only ASCII-compatible byte forms are rewritten; the markup around
// (tags with their quoted values, comments, processing instructions,
// declarations) passes unchanged.
class TCDataRewriter {
 public:
  // Appends the rewritten form of data to out.
  void Rewrite(const char* data, size_t count, std::string& out);
  // Whatever a document that ends here left pending.
  void Finish(std::string& out) {
    out += pending_;
    pending_.clear();
  }

 private:
  enum class State { Text, Markup, Tag, Comment, Instruction, Declaration, CData };
  static constexpr char kOpen[] = "<![CDATA[";

  State state_ = State::Text;
  std::string pending_;  // the start of "<![CDATA[" or of an end marker, undecided
  char quote_ = 0;       // the open quote inside a tag or declaration
  int brackets_ = 0;     // open "[" in a declaration
};

void TCDataRewriter::Rewrite(const char* data, size_t count, std::string& out) {
  for (size_t i = 0; i < count; ++i) {
    const char c = data[i];
    switch (state_) {
      case State::Text:
        if (c == '<') {
          pending_ = c;
          state_ = State::Markup;
        } else {
          out += c;
        }
        break;
      case State::Markup: {
        // pending_ holds "<" and what follows, while it may still open a
        // CDATA section, a comment or a processing instruction.
        pending_ += c;
        const size_t n = pending_.size();
        if (n <= sizeof kOpen - 1 && pending_.compare(0, n, kOpen, n) == 0) {
          if (n == sizeof kOpen - 1) {
            pending_.clear();
            state_ = State::CData;
          }
          break;
        }
        if (pending_ == "<?") state_ = State::Instruction;
        else if (pending_ == "<!-") break;
        else if (pending_ == "<!--") state_ = State::Comment;
        else if (pending_.compare(0, 2, "<!") == 0) state_ = State::Declaration;
        else state_ = State::Tag;
        out += pending_;
        pending_.clear();
        // The byte that decided may itself close or quote.
        if (state_ == State::Tag) {
          if (c == '>') state_ = State::Text;
          else if (c == '"' || c == '\'') quote_ = c;
        } else if (state_ == State::Declaration) {
          if (c == '>') state_ = State::Text;
          else if (c == '[') ++brackets_;
        }
        break;
      }
      case State::Tag:
        out += c;
        if (quote_) {
          if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (c == '>') {
          state_ = State::Text;
        }
        break;
      case State::Declaration:
        out += c;
        if (quote_) {
          if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (c == '[') {
          ++brackets_;
        } else if (c == ']') {
          if (brackets_ > 0) --brackets_;
        } else if (c == '>' && brackets_ == 0) {
          state_ = State::Text;
        }
        break;
      case State::Comment:
      case State::Instruction: {
        out += c;
        const char* end = state_ == State::Comment ? "-->" : "?>";
        const size_t n = std::strlen(end);
        pending_ += c;
        if (pending_.size() > n) pending_.erase(0, pending_.size() - n);
        if (pending_ == end) {
          pending_.clear();
          state_ = State::Text;
        }
        break;
      }
      case State::CData:
        // pending_ holds the "]" or "]]" that may end the section.
        if (c == ']') {
          if (pending_.size() == 2) out += "]";  // "]]]": the first is content
          else pending_ += c;
        } else if (c == '>' && pending_.size() == 2) {
          pending_.clear();
          state_ = State::Text;
        } else {
          for (char p : pending_) out += p;
          pending_.clear();
          if (c == '<') out += "&lt;";
          else if (c == '&') out += "&amp;";
          else if (c == '>') out += "&gt;";
          else out += c;
        }
        break;
    }
  }
}

struct TXMLTextReader::TSource {
  TStream& stream;
  TXMLEntityGuard guard;
  bool failed = false;  // a read was refused or raised
  TCDataRewriter rewriter;
  std::string ready;    // rewritten bytes not yet handed to libxml2
  size_t readyAt = 0;   // the first of them
  bool ended = false;   // the stream has ended
};

bool TXMLEntityGuard::Accept(const char* data, int32_t count) {
  if (refused_) return false;
  const std::string piece(data, static_cast<size_t>(count));
  if (form_ == Form::Unknown || !declarationDone_) {
    head_ += piece;
    if (form_ == Form::Unknown) DecideForm();
    else CheckDeclaration();
  }
  if (refused_) return false;
  if (form_ == Form::Unknown) {  // fewer than four bytes so far: scanned once the form is known
    carry_ += piece;
    return true;
  }
  // The pattern may straddle two pieces: keep the end of the last one.
  const std::string text = carry_ + piece;
  const std::string& pattern = form_ == Form::Utf16LE   ? kUtf16LE
                               : form_ == Form::Utf16BE ? kUtf16BE
                                                        : kBytes;
  if (text.find(pattern) != std::string::npos) refused_ = true;
  carry_ = text.size() >= pattern.size() ? text.substr(text.size() - (pattern.size() - 1)) : text;
  return !refused_;
}

const std::string TXMLEntityGuard::kBytes = "<!ENTITY";
const std::string TXMLEntityGuard::kUtf16LE = std::string("<\0!\0E\0N\0T\0I\0T\0Y\0", 16);
const std::string TXMLEntityGuard::kUtf16BE = std::string("\0<\0!\0E\0N\0T\0I\0T\0Y", 16);

// The first four bytes tell the form, as libxml2 reads them.
void TXMLEntityGuard::DecideForm() {
  if (head_.size() < 4) return;
  static const char* const kRefused[] = {"\0\0\0<", "<\0\0\0", "\0\0<\0", "\0<\0\0",
                                         "\0\0\xFE\xFF", "\xFF\xFE\0\0", "\x4C\x6F\xA7\x94"};
  for (const char* r : kRefused)
    if (StartsWith(head_, r, 4)) {
      refused_ = true;  // UCS-4 or EBCDIC
      return;
    }
  if (StartsWith(head_, "\xFF\xFE", 2) || StartsWith(head_, "<\0?\0", 4)) form_ = Form::Utf16LE;
  else if (StartsWith(head_, "\xFE\xFF", 2) || StartsWith(head_, "\0<\0?", 4)) form_ = Form::Utf16BE;
  else form_ = Form::Bytes;
  CheckDeclaration();
}

// An encoding named in the XML declaration must keep the form readable.
void TXMLEntityGuard::CheckDeclaration() {
  std::string ascii;  // the head as single-byte text
  if (form_ == Form::Bytes) {
    ascii = head_;
  } else {
    const size_t first = form_ == Form::Utf16LE ? 0 : 1;
    for (size_t i = first; i < head_.size(); i += 2) ascii += head_[i];
  }
  size_t start = 0;
  if (ascii.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  else if (form_ != Form::Bytes && !ascii.empty() && (ascii[0] == '\xFF' || ascii[0] == '\xFE')) start = 1;
  if (ascii.compare(start, 5, "<?xml") != 0) {
    if (ascii.size() >= start + 5) {  // no declaration
      declarationDone_ = true;
      head_.clear();
    }
    return;
  }
  const size_t end = ascii.find("?>", start);
  if (end == std::string::npos) {
    if (ascii.size() > 4096) refused_ = true;  // no sane declaration is this long
    return;
  }
  declarationDone_ = true;
  head_.clear();
  const std::string decl = ascii.substr(start, end - start);
  const size_t at = decl.find("encoding");
  if (at == std::string::npos) return;
  const size_t q = decl.find_first_of("\"'", at);
  if (q == std::string::npos) return;  // malformed: libxml2 refuses it
  const size_t close = decl.find(decl[q], q + 1);
  if (close == std::string::npos) return;
  const std::string name = decl.substr(q + 1, close - q - 1);
  if (form_ == Form::Bytes ? !IsAsciiCompatible(name) : !IsUtf16(name)) refused_ = true;
}

namespace {

// Fills the whole request unless the stream ends: libxml2 reads some
// constructs differently when a read ends inside them ("<!-->"), so a
// stream's short reads must not reach it.
int ReadFromStream(void* context, char* buffer, int len) {
  auto* self = static_cast<TXMLTextReader::TSource*>(context);
  if (len <= 0) return 0;
  try {
    std::string& ready = self->ready;
    std::vector<char> raw(static_cast<size_t>(len));
    while (ready.size() - self->readyAt < static_cast<size_t>(len) && !self->ended) {
      if (self->readyAt > 0) {
        ready.erase(0, self->readyAt);
        self->readyAt = 0;
      }
      int32_t n = 0;
      while (n < len) {
        const int32_t got = self->stream.Read(raw.data() + n, len - n);
        if (got <= 0) break;
        n += got;
      }
      if (n < len) self->ended = true;
      if (n > 0 && !self->guard.Accept(raw.data(), n)) {
        self->failed = true;
        return -1;  // libxml2 reports a failed read, unless the root has already ended
      }
      if (self->guard.IsByteForm()) self->rewriter.Rewrite(raw.data(), static_cast<size_t>(n), ready);
      else ready.append(raw.data(), static_cast<size_t>(n));
      if (self->ended && self->guard.IsByteForm()) self->rewriter.Finish(ready);
    }
    const size_t n = std::min(ready.size() - self->readyAt, static_cast<size_t>(len));
    std::memcpy(buffer, ready.data() + self->readyAt, n);
    self->readyAt += n;
    return static_cast<int>(n);
  } catch (...) {
    self->failed = true;
    return -1;
  }
}

int CloseNothing(void*) { return 0; }

int AppendToString(void* context, const char* buffer, int len) {
  try {
    static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(len));
    return len;
  } catch (...) {
    return -1;
  }
}

// Failures surface as negative results; libxml2 must not print them.
void IgnoreReaderError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

// HUGE: patient-record extracts carry text nodes above libxml2's 10 MB cap
// (TXMLEntityGuard stands in for the entity-expansion guard it lifts).
// NOCDATA: CDATA joins the text around it, so a text arrives in one node.
// No NOENT, DTDLOAD or DTDATTR: nothing a document names is ever fetched.
constexpr int kReaderOptions = XML_PARSE_HUGE | XML_PARSE_NOCDATA | XML_PARSE_NONET;

std::string Text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

}  // namespace

// ---- Reader ----------------------------------------------------------------------

TXMLTextReader::TXMLTextReader(TStream& stream, const char* encoding) : source_(new TSource{stream, {}}) {
  // IGNORE_ENC: the given encoding wins over the declaration.
  const int options = kReaderOptions | (encoding ? XML_PARSE_IGNORE_ENC : 0);
  reader_ = xmlReaderForIO(ReadFromStream, CloseNothing, source_.get(), nullptr, encoding, options);
  if (!reader_) throw Exception("unable to create XML stream reader");
  xmlTextReaderSetErrorHandler(reader_, IgnoreReaderError, nullptr);
}

TXMLTextReader::~TXMLTextReader() {
  ReleaseKept();
  xmlFreeTextReader(reader_);
}

void TXMLTextReader::ReleaseKept() {
  name_ = value_ = nullptr;
  nameKept_ = valueKept_ = false;
}

void TXMLTextReader::DropLastSegment() {
  auto slash = path_.rfind('/');
  path_.erase(slash == std::string::npos ? 0 : slash);
}

int32_t TXMLTextReader::Depth() { return xmlTextReaderDepth(reader_); }

bool TXMLTextReader::IsEmptyElement() { return xmlTextReaderIsEmptyElement(reader_) == 1; }

std::string TXMLTextReader::Name() {
  if (!nameKept_) {
    name_ = xmlTextReaderConstName(reader_);
    nameKept_ = true;
  }
  return Text(name_);
}

int32_t TXMLTextReader::NodeType() { return xmlTextReaderNodeType(reader_); }

std::string TXMLTextReader::Value() {
  if (!valueKept_) {
    value_ = xmlTextReaderConstValue(reader_);
    valueKept_ = true;
  }
  return Text(value_);
}

int32_t TXMLTextReader::MoveToNextAttribute() {
  ReleaseKept();
  int result = xmlTextReaderMoveToNextAttribute(reader_);
  if (result < 0) throw EXMLTextReader("parse error on MoveToNextAttribute");
  return result;
}

int32_t TXMLTextReader::Read() {
  if (lastWasEmpty_) DropLastSegment();
  lastWasEmpty_ = false;
  ReleaseKept();
  int result = xmlTextReaderRead(reader_);
  // After the root's end libxml2 takes a failed read for the end of the
  // document; a refused or broken stream is an error wherever it fails.
  if (result < 0 || (result == 0 && source_->failed)) throw EXMLTextReader("parse error on Read");
  if (result == 1) {
    switch (NodeType()) {
      case XML_READER_TYPE_ELEMENT:
        path_ += '/';
        path_ += Name();
        lastWasEmpty_ = IsEmptyElement();
        break;
      case XML_READER_TYPE_END_ELEMENT:
        DropLastSegment();
        break;
      default:
        break;
    }
  }
  return result;
}

// ---- Writer ----------------------------------------------------------------------

TXMLTextWriter::TXMLTextWriter(std::string& target, bool indent) : target_(target) {
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(AppendToString, CloseNothing, &target_, nullptr);
  if (out) writer_ = xmlNewTextWriter(out);
  if (!writer_) {
    if (out) xmlOutputBufferClose(out);
    throw Exception("unable to create XML stream writer");
  }
  if (xmlTextWriterStartDocument(writer_, nullptr, nullptr, nullptr) < 0) {
    xmlFreeTextWriter(writer_);
    writer_ = nullptr;
    throw Exception("failed to start text document");
  }
  if (indent) xmlTextWriterSetIndent(writer_, 2);
}

TXMLTextWriter::~TXMLTextWriter() { EndDocument(); }

void TXMLTextWriter::EndDocument() {
  if (!writer_) return;
  xmlTextWriterEndDocument(writer_);
  xmlFreeTextWriter(writer_);  // flushes the rest into the target
  writer_ = nullptr;
}

namespace {
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
void Check(int result, const char* operation) {
  if (result < 0) throw EXMLTextReader(std::string("write error in ") + operation);
}
}  // namespace

void TXMLTextWriter::EndElement() { Check(xmlTextWriterEndElement(writer_), "EndElement"); }

void TXMLTextWriter::StartElement(const std::string& name) {
  Check(xmlTextWriterStartElement(writer_, X(name)), "StartElement");
}

void TXMLTextWriter::WriteAttribute(const std::string& name, const std::string& value) {
  Check(xmlTextWriterWriteAttribute(writer_, X(name), X(value)), "WriteAttribute");
}

void TXMLTextWriter::WriteElement(const std::string& name, const std::string& content) {
  Check(xmlTextWriterWriteElement(writer_, X(name), X(content)), "WriteElement");
}

void TXMLTextWriter::WriteString(const std::string& content) {
  Check(xmlTextWriterWriteString(writer_, X(content)), "WriteString");
}
