/*
 * Wraps libxml2's pull reader and text writer, so XML passes through one node or one call at a
 * time instead of as a whole tree. Input is pulled from the caller's stream and output is appended
 * to the caller's string, both through C callbacks, so stream and string must outlive the wrapper.
 * Each Read moves the reader on and updates a slash-separated path of the open elements; name and
 * value are fetched on demand and kept until the cursor moves.
 */
#include "framework/xmltext.h"

#include "platform/streams.h"

namespace {

// A C++ exception must not unwind through libxml2's C frames, so it ends here. Its message is
// lost: the caller of the reader sees only the general parse error.
int ReadFromStream(void* context, char* buffer, int len) {
  try {
    return static_cast<TStream*>(context)->Read(buffer, len);
  } catch (...) {
    return -1;  // libxml2 reports it as a failed read
  }
}

// The stream and the string belong to the caller, so closing libxml2's side leaves them alone.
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

// HUGE: patient-record extracts carry text nodes above libxml2's 10 MB cap.
// It also lifts libxml2's entity-amplification guard: nested entities that an
// internal DTD declares still expand without bound inside attribute values.
// NOCDATA: CDATA joins the text around it, so a text arrives in one node.
// No NOENT, DTDLOAD or DTDATTR: nothing a document names is ever fetched.
constexpr int kReaderOptions = XML_PARSE_HUGE | XML_PARSE_NOCDATA | XML_PARSE_NONET;

std::string Text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

}  // namespace

// ---- Reader ----------------------------------------------------------------------

TXMLTextReader::TXMLTextReader(TStream& stream) : stream_(stream) {
  reader_ = xmlReaderForIO(ReadFromStream, CloseNothing, &stream_, nullptr, nullptr, kReaderOptions);
  if (!reader_) throw Exception("unable to create XML stream reader");
  xmlTextReaderSetErrorHandler(reader_, IgnoreReaderError, nullptr);
}

TXMLTextReader::~TXMLTextReader() {
  ReleaseKept();
  xmlFreeTextReader(reader_);
}

// libxml2 hands out name and value as copies the caller must free. This has to run before every
// cursor move, or the getters would answer for the previous node.
void TXMLTextReader::ReleaseKept() {
  xmlFree(name_);
  xmlFree(value_);
  name_ = value_ = nullptr;
  nameKept_ = valueKept_ = false;
}

// "/a/b" becomes "/a", and "/a" becomes the empty path.
void TXMLTextReader::DropLastSegment() {
  auto slash = path_.rfind('/');
  path_.erase(slash == std::string::npos ? 0 : slash);
}

int32_t TXMLTextReader::Depth() { return xmlTextReaderDepth(reader_); }

bool TXMLTextReader::IsEmptyElement() { return xmlTextReaderIsEmptyElement(reader_) == 1; }

std::string TXMLTextReader::Name() {
  // The flag is separate from the pointer because libxml2 may answer null; a null answer is then
  // kept too, not asked for again.
  if (!nameKept_) {
    name_ = xmlTextReaderName(reader_);
    nameKept_ = true;
  }
  return Text(name_);
}

int32_t TXMLTextReader::NodeType() { return xmlTextReaderNodeType(reader_); }

std::string TXMLTextReader::Value() {
  if (!valueKept_) {
    value_ = xmlTextReaderValue(reader_);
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
  // libxml2 reports no end node for an empty element, so its segment stays while it is current and
  // goes at the next Read. For <a><b/></a> the path runs "/a", "/a/b", then empty at the end of a.
  if (lastWasEmpty_) DropLastSegment();
  lastWasEmpty_ = false;
  ReleaseKept();
  int result = xmlTextReaderRead(reader_);
  if (result < 0) throw EXMLTextReader("parse error on Read");
  if (result == 1) {
    switch (NodeType()) {
      case XML_READER_TYPE_ELEMENT:
        path_ += '/';
        path_ += Name();
        lastWasEmpty_ = IsEmptyElement();
        break;
      case XML_READER_TYPE_END_ELEMENT:
        // At an end tag the path already names the parent.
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
    // Once created, the writer owns the buffer; if that failed, the buffer must be closed here.
    if (out) xmlOutputBufferClose(out);
    throw Exception("unable to create XML stream writer");
  }
  if (xmlTextWriterStartDocument(writer_, nullptr, nullptr, nullptr) < 0) {
    // A constructor that throws gets no destructor call, so the writer is freed by hand.
    xmlFreeTextWriter(writer_);
    writer_ = nullptr;
    throw Exception("failed to start text document");
  }
  if (indent) xmlTextWriterSetIndent(writer_, 2);
}

TXMLTextWriter::~TXMLTextWriter() { EndDocument(); }

// Closes elements still open. Clearing the pointer makes a second call, such as the destructor's,
// do nothing. Until this has run, the target may lack buffered text.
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
  // libxml2 accepts an attribute only while the start tag is open, so attributes come before any
  // content.
  Check(xmlTextWriterWriteAttribute(writer_, X(name), X(value)), "WriteAttribute");
}

void TXMLTextWriter::WriteElement(const std::string& name, const std::string& content) {
  Check(xmlTextWriterWriteElement(writer_, X(name), X(content)), "WriteElement");
}

void TXMLTextWriter::WriteString(const std::string& content) {
  Check(xmlTextWriterWriteString(writer_, X(content)), "WriteString");
}
