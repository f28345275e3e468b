/*
 * Implements an XML tree that can be edited in memory and written out again. Elements own their
 * attributes and children; text and attribute values are kept in encoded form, so setters encode,
 * getters decode and writing copies the stored text. An element's value is that of its last text
 * child, to which its typed getters and setters pass the work. Nodes and attributes refer to their
 * document, whose UTF8 flag selects the conversion, so the flag has to be settled before values
 * are stored. Writing descends from the document through root, attributes and children into one
 * writer, which ends in a string or a buffered file.
 */
#include "framework/xml/xmldoc.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "framework/core/bufferstream.h"
#include "framework/core/strutils.h"
#include "framework/core/xmldatetime.h"
#include "framework/xml/xmlcodec.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kWriterCapacity = 65536;

// Compares the exact type, because text and comment nodes derive from TXMLNode and would pass a
// cast.
bool IsPlainElement(const TXMLNode& node) { return typeid(node) == typeid(TXMLNode); }
// Exact again: a comment node derives from a text node, but must not be taken for an element's
// value.
bool IsTextNode(const TXMLNode& node) { return typeid(node) == typeid(TXMLTextNode); }

[[noreturn]] void NotSupported() { throw Exception("Not Supported"); }

// A name as the reader takes it: an optional prefix and ":", then a local
// name; each a letter or "_" followed by letters, digits, "_", "-" and ".".
bool IsXMLName(std::string_view name) {
  auto part = [](std::string_view p) {
    // The cast is required, as isalpha is undefined for negative char values. The loop below looks
    // at the first character again, so a letter that only the locale knows is still refused.
    if (p.empty() || !(std::isalpha(static_cast<unsigned char>(p[0])) || p[0] == '_')) return false;
    for (char c : p)
      if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '_' && c != '-' &&
          c != '.')
        return false;
    return true;
  };
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return part(name);
  // A second colon lands in the local part and is refused there, as in "a:b:c". A colon at either
  // end leaves an empty part, which fails as well.
  return part(name.substr(0, colon)) && part(name.substr(colon + 1));
}

// Written text must read back as written: a name the reader refuses is refused here.
void CheckName(const char* kind, const std::string& name) {
  // Called while writing. Setting a name does not check it, so a bad one goes unnoticed until the
  // node is written.
  if (!IsXMLName(name)) throw Exception(std::string("Invalid XML ") + kind + " name (" + name + ")");
}

[[noreturn]] void NotAnInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int64_t TextToInt64(const std::string& text) {
  int64_t value = 0;
  if (!TryStrToInt64(text, value)) NotAnInteger(text);
  return value;
}

// The platform's text-to-float: optional blanks around, a sign, digits with
// the process's decimal separator, an optional exponent.
double TextToFloat(const std::string& text) {
  // Trims blanks only, not tabs or line ends. Text made of blanks alone leaves an empty range for
  // the conversion.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  long double value = 0;
  // Tests for infinity after narrowing to double, because long double can hold magnitudes that
  // double cannot; such a number raises the same error.
  if (!TryDecimalTextToFloat(std::string_view(text).substr(b, e - b), FormatSettings().DecimalSeparator, value) ||
      std::isinf(static_cast<double>(value)))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return static_cast<double>(value);
}

// General float text in the process's number format: up to 15 significant
// digits, fixed notation for magnitudes from 0.0001 up to below 1E15.
std::string FloatToText(double value) {
  // The separator becomes part of the stored text, so TextToFloat has to run under the same
  // setting to read it back.
  return FloatToGeneralText(value, 15, -4, FormatSettings().DecimalSeparator);
}

}  // namespace

// ---- TXMLObj ---------------------------------------------------------------

std::string TXMLObj::AsXML() const { return GetXML(true); }

// Renders the object it is called on, be it a whole document or a single node.
std::string TXMLObj::GetXML(bool format) const {
  TXMLStringWriter writer(kWriterCapacity, kWriterCapacity);
  writer.Format = format;
  WriteTo(writer);
  return writer.GetText();
}

// ---- Attributes ----------------------------------------------------------------

namespace {

// A UTF-8 value as the document stores it (before its entities), and back.
std::string StoredUtf8(TXMLDoc& document, const std::string& utf8) {
  // A document that does not carry controls keeps the UTF-8 text as it is.
  if (!document.CarriesControls()) return utf8;
  std::string stored = EncodeXMLControls(utf8);
  // The encoding only lengthens text, so a different size shows that something was replaced. The
  // document has to know, since it must then be written with its mark.
  if (stored.size() != utf8.size()) document.NoteControlsStored();
  return stored;
}

std::string ReadUtf8(const TXMLDoc& document, std::string utf8) {
  // Without the mark, private-use characters are the document's own text and must not be turned
  // into control codes.
  return document.CarriesControls() ? DecodeXMLControls(utf8) : utf8;
}

}  // namespace

std::string TXMLAttribute::GetValue() const {
  // Converts to single bytes first and resolves references last. "&#233;" is plain ASCII during
  // the conversion and then gives the byte E9, which is already ISO 8859-1.
  if (document_ && document_->UTF8) return XMLDecode(Utf8ToLatin1(ReadUtf8(*document_, value_)));
  return XMLDecode(value_);
}

void TXMLAttribute::SetValue(const std::string& value) {
  // A reader turns raw line ends and tabs in an attribute into blanks, so
  // they go as character references to read back as they were.
  const bool utf8 = document_ && document_->UTF8;
  value_.clear();
  // Runs over the text after XMLEncode, so the "&" of the references added here is not escaped a
  // second time.
  for (const char c : XMLEncode(utf8 ? StoredUtf8(*document_, Latin1ToUtf8(value)) : value)) {
    switch (c) {
      case '\t': value_ += "&#9;"; break;
      case '\n': value_ += "&#10;"; break;
      case '\r': value_ += "&#13;"; break;
      default: value_ += c;
    }
  }
}

void TXMLAttribute::WriteTo(TXMLWriter& writer) const {
  CheckName("attribute", name_);
  writer.WriteString(name_);
  writer.WriteString("=\"");
  // Already encoded when it was stored; encoding it here would double the escapes.
  writer.WriteString(value_);
  writer.WriteChar('"');
}

TXMLAttribute* TXMLAttributeList::Add(std::unique_ptr<TXMLAttribute> attribute) {
  // The list owns its attributes through pointers, so the address returned stays valid while the
  // list grows.
  items_.push_back(std::move(attribute));
  return items_.back().get();
}

TXMLAttribute* TXMLAttributeList::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

TXMLAttribute* TXMLAttributeList::Find(std::string_view name) const {
  // A linear search that returns the first match if a name occurs twice.
  for (const auto& a : items_)
    if (a->Name() == name) return a.get();
  return nullptr;
}

std::string TXMLAttributeList::GetValue(std::string_view name) const {
  const TXMLAttribute* a = Find(name);
  // A missing attribute and an empty one look the same here; HasAttribute tells them apart.
  return a ? a->GetValue() : std::string();
}

void TXMLAttributeList::SetValue(const std::string& name, const std::string& value) {
  // Changes an existing attribute in place, which keeps its position in the output; a new one goes
  // to the end.
  if (TXMLAttribute* a = Find(name)) {
    a->SetValue(value);
  } else {
    // Encoded as AddAttribute does, UTF-8 in a UTF-8 document.
    Add(std::make_unique<TXMLAttribute>(name, std::string(), document_))->SetValue(value);
  }
}

void TXMLAttributeList::WriteTo(TXMLWriter& writer) const {
  for (const auto& a : items_) {
    writer.WriteChar(' ');
    a->WriteTo(writer);
  }
}

// ---- Node lists ----------------------------------------------------------------

TXMLNode* TXMLNodeList::Add(std::unique_ptr<TXMLNode> node) {
  // Taken before the move, which leaves node empty. The node must not be null, as its type is
  // inspected below.
  TXMLNode* raw = node.get();
  items_.push_back(std::move(node));
  // elements_ lists the plain elements of items_ in the same order without owning them. Whatever
  // changes items_ has to keep the two in step.
  if (IsPlainElement(*raw)) elements_.push_back(raw);
  return raw;
}

TXMLNode* TXMLNodeList::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

// Counts elements only: with the children text, b, text, c, index 1 gives c, while GetItem needs 3
// for it.
TXMLNode* TXMLNodeList::GetElement(int32_t index) const {
  if (index < 0 || index >= ElementCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return elements_[static_cast<size_t>(index)];
}

// Finds the node by address, not by name or content, and destroys it, so pointers to it or into
// its subtree end here. Returns its former index among all children, or -1 if it is not in this
// list.
int32_t TXMLNodeList::Remove(const TXMLNode* node) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == node; });
  if (it == items_.end()) return -1;
  auto index = static_cast<int32_t>(it - items_.begin());
  items_.erase(it);
  // Rebuilt from what is left, because it may still hold a pointer to the node just destroyed.
  elements_.clear();
  for (const auto& p : items_)
    if (IsPlainElement(*p)) elements_.push_back(p.get());
  return index;
}

void TXMLNodeList::WriteTo(TXMLWriter& writer) const {
  for (const auto& n : items_) n->WriteTo(writer);
}

// ---- Elements ------------------------------------------------------------------

TXMLNode::TXMLNode(std::string name, const std::string& rawText)
    : name_(std::move(name)),
      attributes_(std::make_unique<TXMLAttributeList>()),
      children_(std::make_unique<TXMLNodeList>()) {
  // The text is taken as already encoded and stored unchanged. Empty text adds no child.
  if (!rawText.empty()) children_->Add(std::make_unique<TXMLTextNode>(rawText));
}

// Searches from the back, so for "x", an element and "y" the value is "y". Comments are passed
// over.
TXMLNode* TXMLNode::LastText() const {
  for (int32_t i = children_->Count() - 1; i >= 0; --i) {
    TXMLNode* n = children_->GetItem(i);
    if (IsTextNode(*n)) return n;
  }
  return nullptr;
}

// Setters go through this, so they replace the last text and leave earlier ones alone. A new text
// node gets the document, which it needs to choose its encoding.
TXMLNode* TXMLNode::ForceText() {
  if (TXMLNode* t = LastText()) return t;
  return children_->Add(std::make_unique<TXMLTextNode>(std::string(), document_));
}

// Numbers, dates and booleans have no natural empty value, so an element without text raises here,
// while GetText, GetRawText and GetBinary return an empty result.
const TXMLNode& TXMLNode::ValueNode() const {
  const TXMLNode* t = LastText();
  if (!t) throw Exception("No value present");
  return *t;
}

std::string TXMLNode::GetBinary() const {
  const TXMLNode* t = LastText();
  return t ? t->GetBinary() : std::string();
}
int32_t TXMLNode::ElementCount() const { return children_->ElementCount(); }
bool TXMLNode::GetAsBoolean() const { return ValueNode().GetAsBoolean(); }
TDateTime TXMLNode::GetAsDateTime() const { return ValueNode().GetAsDateTime(); }
double TXMLNode::GetAsFloat() const { return ValueNode().GetAsFloat(); }
int64_t TXMLNode::GetAsInt64() const { return ValueNode().GetAsInt64(); }
int32_t TXMLNode::GetAsInteger() const { return ValueNode().GetAsInteger(); }
std::string TXMLNode::GetText() const {
  const TXMLNode* t = LastText();
  return t ? t->GetText() : std::string();
}
std::u16string TXMLNode::GetWideText() const {
  const TXMLNode* t = LastText();
  return t ? t->GetWideText() : std::u16string();
}
std::string TXMLNode::GetRawText() const {
  const TXMLNode* t = LastText();
  return t ? t->GetRawText() : std::string();
}

void TXMLNode::SetBinary(std::string_view data) { ForceText()->SetBinary(data); }
void TXMLNode::SetName(const std::string& name) { name_ = name; }
void TXMLNode::SetAsBoolean(bool value) { ForceText()->SetAsBoolean(value); }
void TXMLNode::SetAsDateTime(TDateTime value) { ForceText()->SetAsDateTime(value); }
void TXMLNode::SetAsFloat(double value) { ForceText()->SetAsFloat(value); }
void TXMLNode::SetAsInt64(int64_t value) { ForceText()->SetAsInt64(value); }
void TXMLNode::SetAsInteger(int32_t value) { ForceText()->SetAsInteger(value); }
void TXMLNode::SetText(const std::string& text) { ForceText()->SetText(text); }
void TXMLNode::SetWideText(std::u16string_view text) { ForceText()->SetWideText(text); }
void TXMLNode::SetRawText(const std::string& text) { ForceText()->SetRawText(text); }

TXMLNode* TXMLNode::AddChild(const std::string& name) {
  auto child = std::make_unique<TXMLNode>(name);
  // Set before the child is handed out, so that text and attributes added to it are encoded for
  // this document.
  child->SetDocument(document_);
  return children_->Add(std::move(child));
}

TXMLNode* TXMLNode::ForceChild(const std::string& name) {
  if (TXMLNode* c = FindChild(name)) return c;
  return AddChild(name);
}

// Looks at direct children only and returns the first match. The name is compared whole, including
// a prefix.
TXMLNode* TXMLNode::FindChild(std::string_view name) const {
  for (int32_t i = 0; i < children_->ElementCount(); ++i) {
    TXMLNode* e = children_->GetElement(i);
    if (e->Name() == name) return e;
  }
  return nullptr;
}

TXMLNode* TXMLNode::FindChildByAttribute(std::string_view elementName, std::string_view attributeName,
                                         std::string_view value) const {
  for (int32_t i = 0; i < children_->ElementCount(); ++i) {
    TXMLNode* e = children_->GetElement(i);
    if (e->Name() != elementName) continue;
    const TXMLAttribute* a = e->Attributes().Find(attributeName);
    // Compares the decoded value, so callers pass plain text without entities.
    if (a && a->GetValue() == value) return e;
  }
  return nullptr;
}

int32_t TXMLNode::RemoveChild(const TXMLNode* node) { return children_->Remove(node); }

void TXMLNode::AddAttribute(const std::string& name, const std::string& value) {
  // Appends without looking for an existing name; SetValue on the attribute list is the call that
  // replaces one. The constructor takes encoded text, hence the empty string here and SetValue for
  // the plain value.
  auto a = std::make_unique<TXMLAttribute>(name, std::string(), document_);
  a->SetValue(value);
  attributes_->Add(std::move(a));
}

void TXMLNode::AddIntAttribute(const std::string& name, int32_t value) {
  // Digits and a sign need no encoding, so the number goes in directly.
  attributes_->Add(std::make_unique<TXMLAttribute>(name, std::to_string(value), document_));
}

std::string TXMLNode::GetAttribute(std::string_view name) const { return attributes_->GetValue(name); }
bool TXMLNode::HasAttribute(std::string_view name) const { return attributes_->Find(name) != nullptr; }

void TXMLNode::SetAttributes(std::unique_ptr<TXMLAttributeList> list) {
  // Null stands for an empty list, so attributes_ can be used without a null check.
  attributes_ = list ? std::move(list) : std::make_unique<TXMLAttributeList>();
  attributes_->SetDocument(document_);
}

void TXMLNode::SetChildren(std::unique_ptr<TXMLNodeList> list) {
  // Sets no document on the new children, unlike SetAttributes, so they should already belong to
  // the right one.
  children_ = list ? std::move(list) : std::make_unique<TXMLNodeList>();
}

void TXMLNode::WriteTo(TXMLWriter& writer) const {
  CheckName("element", name_);
  writer.WriteChar('<');
  writer.WriteString(name_);
  attributes_->WriteTo(writer);
  // An element whose text nodes are all empty is written in the short form, the same as one
  // without children. One child element, or one non-empty raw text, calls for a start and an end
  // tag.
  bool content = children_->ElementCount() > 0;
  for (int32_t i = 0; !content && i < children_->Count(); ++i) content = !children_->GetItem(i)->GetRawText().empty();
  if (!content) {
    writer.WriteString(" />");
    return;
  }
  writer.WriteChar('>');
  children_->WriteTo(writer);
  writer.WriteString("</");
  writer.WriteString(name_);
  writer.WriteChar('>');
}

// ---- Text and comment nodes -------------------------------------------------------

TXMLTextNode::TXMLTextNode(std::string text, TXMLDoc* document) : TXMLTextNode("#text", std::move(text), document) {}

TXMLTextNode::TXMLTextNode(const char* name, std::string text, TXMLDoc* document)
    : TXMLNode(name), text_(std::move(text)) {
  SetDocument(document);
}

bool TXMLTextNode::IsUTF8() const { return Document() && Document()->UTF8; }

std::string TXMLTextNode::GetBinary() const {
  // Line breaks and other control characters are dropped first, since the strict decoder checks
  // the length of its input. Blanks stay in.
  std::string clean;
  clean.reserve(text_.size());
  for (char c : text_)
    if (static_cast<unsigned char>(c) >= 32) clean += c;
  return XMLBase64Decode(clean);
}

// The typed getters parse the stored text directly, without resolving references.
bool TXMLTextNode::GetAsBoolean() const { return IsTrueText(text_); }
TDateTime TXMLTextNode::GetAsDateTime() const { return XMLTextToDateTime(text_, true); }
double TXMLTextNode::GetAsFloat() const { return TextToFloat(text_); }
int64_t TXMLTextNode::GetAsInt64() const { return TextToInt64(text_); }
int32_t TXMLTextNode::GetAsInteger() const { return StrToInt(text_); }

// References above 127 stand for characters, so in a UTF-8 document they
// are decoded into UTF-8 too, before the whole text is converted.
std::string TXMLTextNode::GetText() const {
  // For "caf&#233;" the reference first becomes C3 A9, like the rest of the text, and the
  // conversion then makes it the single byte E9.
  if (IsUTF8()) return Utf8ToLatin1(ReadUtf8(*Document(), XMLDecode(text_, true)));
  return XMLDecode(text_);
}

std::u16string TXMLTextNode::GetWideText() const {
  // Plain decoding would leave a lone byte E9 at the end of such a text, which the strict
  // conversion refuses.
  if (IsUTF8()) return Utf8ToWide(ReadUtf8(*Document(), XMLDecode(text_, true)));
  return WidenText(XMLDecode(text_));
}

// Base64 text holds no markup characters, so it is stored without XMLEncode.
void TXMLTextNode::SetBinary(std::string_view data) { text_ = XMLBase64Encode(data); }
void TXMLTextNode::SetAsBoolean(bool value) { text_ = value ? "true" : "false"; }
void TXMLTextNode::SetAsDateTime(TDateTime value) { text_ = DateTimeToXMLText(value); }
void TXMLTextNode::SetAsFloat(double value) { text_ = FloatToText(value); }
void TXMLTextNode::SetAsInt64(int64_t value) { text_ = std::to_string(value); }
void TXMLTextNode::SetAsInteger(int32_t value) { text_ = std::to_string(value); }

void TXMLTextNode::SetText(const std::string& text) {
  // Control codes are replaced before XMLEncode, which would otherwise write them as references
  // that XML 1.0 does not allow.
  text_ = XMLEncode(IsUTF8() ? StoredUtf8(*Document(), Latin1ToUtf8(text)) : text);
}

void TXMLTextNode::SetWideText(std::u16string_view text) {
  // In a UTF-8 document the text ends at its first NUL character, where WideToUtf8 stops.
  text_ = XMLEncode(IsUTF8() ? StoredUtf8(*Document(), WideToUtf8(text)) : NarrowText(text));
}

void TXMLTextNode::WriteTo(TXMLWriter& writer) const { writer.WriteString(text_); }

TXMLCommentNode::TXMLCommentNode(std::string text, TXMLDoc* document)
    : TXMLTextNode("#comment", std::move(text), document) {}

// Overrides the text node's getters, which would otherwise parse the comment's words as a value.
bool TXMLCommentNode::GetAsBoolean() const { NotSupported(); }
TDateTime TXMLCommentNode::GetAsDateTime() const { NotSupported(); }
double TXMLCommentNode::GetAsFloat() const { NotSupported(); }
int64_t TXMLCommentNode::GetAsInt64() const { NotSupported(); }
int32_t TXMLCommentNode::GetAsInteger() const { NotSupported(); }

void TXMLCommentNode::WriteTo(TXMLWriter& writer) const {
  writer.WriteString("<!--");
  // "-->" inside would end the comment early: a blank between its dashes
  // keeps it one comment when read again.
  size_t from = 0;
  // Copies the text up to each match, writes the spaced form and goes on behind it: "a-->b" goes
  // out as "a- ->b". The stored text is not changed.
  for (size_t at; (at = text_.find("-->", from)) != std::string::npos; from = at + 3) {
    writer.WriteString(std::string_view(text_).substr(from, at - from));
    writer.WriteString("- ->");
  }
  writer.WriteString(std::string_view(text_).substr(from));
  // Nor may a dash run into the closing "-->".
  writer.WriteString(!text_.empty() && text_.back() == '-' ? " -->" : "-->");
}

// ---- Documents -------------------------------------------------------------------

TXMLDoc::TXMLDoc() : declaration_(std::make_unique<TXMLAttributeList>()) {
  // A new document declares just the version; no encoding is added here.
  declaration_->Add(std::make_unique<TXMLAttribute>("version", "1.0"));
}

TXMLDoc::~TXMLDoc() = default;

TXMLDoc::TXMLDoc(const std::string& rootName) : TXMLDoc() { GetRoot()->SetName(rootName); }

// Creates the root on first use, so the result is not null. The new root gets this document, on
// which its encoding depends.
TXMLNode* TXMLDoc::GetRoot() {
  if (!root_) {
    root_ = std::make_unique<TXMLNode>();
    root_->SetDocument(this);
  }
  return root_.get();
}

// Drops the tree and leaves the declaration, DOCTYPE and settings alone. The next GetRoot starts a
// new root.
void TXMLDoc::Clear() { root_.reset(); }

// Takes the tree as it comes and sets no document on it. Null is allowed and leaves the document
// without a root.
void TXMLDoc::SetRoot(std::unique_ptr<TXMLNode> root) { root_ = std::move(root); }

void TXMLDoc::SetDeclarationAttributes(std::unique_ptr<TXMLAttributeList> list) {
  declaration_ = list ? std::move(list) : std::make_unique<TXMLAttributeList>();
}

void TXMLDoc::WriteTo(TXMLWriter& writer) const {
  writer.Indent = IndentSize;
  // The byte-order mark keeps a UTF-8 document UTF-8 when it is read again.
  if (UTF8) writer.WriteString("\xEF\xBB\xBF");
  writer.WriteString("<?xml");
  declaration_->WriteTo(writer);
  writer.WriteString("?>\n");
  if (!DocType.empty()) {
    // Read DOCTYPE text keeps the blank after the keyword; adding another
    // would grow the declaration by one blank on every load and save.
    writer.WriteString(DocType.front() == ' ' ? "<!DOCTYPE" : "<!DOCTYPE ");
    writer.WriteString(DocType);
    writer.WriteString(">\n");
  }
  // Written only once a control code has really been replaced, so other documents gain no extra
  // comment. It comes before the prologue and the root, ahead of the text it applies to.
  if (UTF8 && controlsStored_) {
    writer.WriteString("<!--");
    writer.WriteString(kXMLControlsMark);
    writer.WriteString("-->");
  }
  if (prologue_) prologue_->WriteTo(writer);
  if (root_) {
    root_->WriteTo(writer);
  } else {
    // Writes a temporary element instead of creating a root, as this method must not change the
    // document.
    TXMLNode().WriteTo(writer);
  }
  if (epilogue_) epilogue_->WriteTo(writer);
}

// ---- Writers ---------------------------------------------------------------------

void TXMLWriter::WriteLineBreak() { WriteString("\r\n"); }

void TXMLStreamWriter::WriteChar(char c) { stream_.WriteBuffer(&c, 1); }

void TXMLStreamWriter::WriteString(std::string_view text) {
  stream_.WriteAll(text.data(), text.size());
}

void TXMLDoc::SaveToFile(const std::string& fileName) const {
  // The stream, its buffer and the writer are built on each other in this order and go away in
  // reverse.
  TFileStream file(fileName, fmCreate);
  TS_BufferStream buffered(file);
  TXMLStreamWriter writer(buffered);
  writer.Format = formatOutput_;
  WriteTo(writer);
  // Moves what the buffer still holds into the file while the file is open.
  buffered.Flush();
}
