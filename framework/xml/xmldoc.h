#pragma once
// A small XML document model in single-byte strings: a document with its
// declaration, an optional DOCTYPE, comments around the root, and a tree of
// elements, attributes, text and comment nodes. Values are stored in their
// written (entity-encoded) form and converted on access; a document read
// from text that began with the UTF-8 byte-order mark converts from and to
// UTF-8 as well. Documents are read with the XML-lite grammar
// (framework/xml/xmllite.cpp, which defines the Load functions) and written as text into a string or a file.
//
//   TXMLDoc doc;
//   doc.LoadFromString("<a k=\"v\"><b>x</b></a>");
//   doc.GetRoot()->FindChild("b")->GetText();   // "x"
//   doc.GetRoot()->AddChild("c")->SetAsInteger(5);
//   std::string text = doc.AsXML();
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/stringbuffer.h"
#include "framework/core/valuepool.h"
#include "platform/datetime.h"
#include "platform/interface.h"

class TXMLDoc;
class TXMLWriter;
class TStream;

class TXMLObj : public TObject {
 public:
  // Objects made while a document is read take their storage from the
  // document's pool (TValuePoolFilling); the rest from the heap.
  static void* operator new(std::size_t size) { return value_pool::Allocate(size, TValuePoolFilling::Current()); }
  static void operator delete(void* p) noexcept { value_pool::Free(p); }

  virtual void WriteTo(TXMLWriter& writer) const = 0;
  // GetXML with formatting on (a document uses its FormatOutput).
  virtual std::string AsXML() const;
  // The written form, built in a string writer of 65536 characters.
  virtual std::string GetXML(bool format) const;
};

class TXMLAttribute : public TXMLObj {
 public:
  // value is the stored (encoded) form.
  TXMLAttribute(std::string name, std::string value, TXMLDoc* document = nullptr)
      : name_(std::move(name)), value_(std::move(value)), document_(document) {}

  const std::string& Name() const { return name_; }
  // The stored form as written in the document.
  const std::string& Value() const { return value_; }
  TXMLDoc* Document() const { return document_; }
  void SetDocument(TXMLDoc* document) { document_ = document; }

  // Decoded (and converted from UTF-8 in a UTF-8 document).
  std::string GetValue() const;
  // Encoded (and converted to UTF-8 in a UTF-8 document).
  void SetValue(const std::string& value);

  void WriteTo(TXMLWriter& writer) const override;

 private:
  std::string name_;
  std::string value_;
  TXMLDoc* document_;
};

// Owning ordered list of attributes.
class TXMLAttributeList : public TXMLObj {
 public:
  TXMLAttribute* Add(std::unique_ptr<TXMLAttribute> attribute);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Raises EListError outside 0..Count-1.
  TXMLAttribute* GetItem(int32_t index) const;
  // The first attribute of that name (case-sensitive), or nullptr.
  TXMLAttribute* Find(std::string_view name) const;
  // Decoded value; empty when absent.
  std::string GetValue(std::string_view name) const;
  // Sets the first attribute of that name, or appends one that belongs to
  // the list's document.
  void SetValue(const std::string& name, const std::string& value);
  // The document of the element that owns the list.
  TXMLDoc* Document() const { return document_; }
  void SetDocument(TXMLDoc* document) { document_ = document; }

  void WriteTo(TXMLWriter& writer) const override;

 private:
  std::vector<std::unique_ptr<TXMLAttribute>> items_;
  TXMLDoc* document_ = nullptr;
};

class TXMLNode;

// The children of an element (or the comments around a root): all nodes in
// order, and beside them the plain elements among them.
class TXMLNodeList : public TXMLObj {
 public:
  TXMLNode* Add(std::unique_ptr<TXMLNode> node);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t ElementCount() const { return static_cast<int32_t>(elements_.size()); }
  // Raise EListError outside the range.
  TXMLNode* GetItem(int32_t index) const;
  TXMLNode* GetElement(int32_t index) const;
  // Frees the node; its former index among all items, -1 when not held.
  int32_t Remove(const TXMLNode* node);

  void WriteTo(TXMLWriter& writer) const override;

 private:
  std::vector<std::unique_ptr<TXMLNode>> items_;
  std::vector<TXMLNode*> elements_;
};

// An element. Text and comment nodes derive from it and answer the same
// accessors for their own text.
class TXMLNode : public TXMLObj {
 public:
  // An element with no attributes and no children; a text child holding
  // rawText unchanged when it is not empty.
  explicit TXMLNode(std::string name = {}, const std::string& rawText = {});

  const std::string& Name() const { return name_; }
  TXMLDoc* Document() const { return document_; }
  void SetDocument(TXMLDoc* document) {
    document_ = document;
    attributes_->SetDocument(document);
  }
  TXMLAttributeList& Attributes() { return *attributes_; }
  const TXMLAttributeList& Attributes() const { return *attributes_; }
  TXMLNodeList& Children() { return *children_; }
  const TXMLNodeList& Children() const { return *children_; }

  // Typed content. An element answers for its last text child (the getters
  // raise "No value present" without one, the text getters give ""); the
  // setters write the last text child, appending one when there is none.
  virtual std::string GetBinary() const;
  virtual int32_t ElementCount() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual double GetAsFloat() const;
  virtual int64_t GetAsInt64() const;
  virtual int32_t GetAsInteger() const;
  virtual std::string GetText() const;
  virtual std::u16string GetWideText() const;
  virtual std::string GetRawText() const;
  virtual void SetBinary(std::string_view data);
  virtual void SetName(const std::string& name);
  virtual void SetAsBoolean(bool value);
  virtual void SetAsDateTime(TDateTime value);
  virtual void SetAsFloat(double value);
  virtual void SetAsInt64(int64_t value);
  virtual void SetAsInteger(int32_t value);
  virtual void SetText(const std::string& text);
  virtual void SetWideText(std::u16string_view text);
  virtual void SetRawText(const std::string& text);

  TXMLNode* AddChild(const std::string& name);
  TXMLNode* ForceChild(const std::string& name);
  // The first element child of that name (case-sensitive), or nullptr.
  TXMLNode* FindChild(std::string_view name) const;
  TXMLNode* FindChildByAttribute(std::string_view elementName, std::string_view attributeName,
                                 std::string_view value) const;
  // Frees the child; its former index among all children, -1 when not a child.
  int32_t RemoveChild(const TXMLNode* node);

  // value is encoded on the way in; a second attribute of a name is allowed.
  void AddAttribute(const std::string& name, const std::string& value);
  void AddIntAttribute(const std::string& name, int32_t value);
  // Decoded value of the first attribute of that name; "" when absent.
  std::string GetAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  int32_t AttributeCount() const { return attributes_->Count(); }

  // Replace the attribute list or the children, freeing the old ones.
  void SetAttributes(std::unique_ptr<TXMLAttributeList> list);
  void SetChildren(std::unique_ptr<TXMLNodeList> list);

  void WriteTo(TXMLWriter& writer) const override;

 private:
  // The last child that is a text node, wherever it stands; nullptr when none.
  TXMLNode* LastText() const;
  // LastText, or a new text child of this element's document.
  TXMLNode* ForceText();
  const TXMLNode& ValueNode() const;

  std::string name_;
  TXMLDoc* document_ = nullptr;
  std::unique_ptr<TXMLAttributeList> attributes_;
  std::unique_ptr<TXMLNodeList> children_;
};

class TXMLTextNode : public TXMLNode {
 public:
  // text is the stored (encoded) form.
  explicit TXMLTextNode(std::string text = {}, TXMLDoc* document = nullptr);

  std::string GetBinary() const override;
  int32_t ElementCount() const override { return 0; }
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  double GetAsFloat() const override;
  int64_t GetAsInt64() const override;
  int32_t GetAsInteger() const override;
  std::string GetText() const override;
  std::u16string GetWideText() const override;
  std::string GetRawText() const override { return text_; }
  void SetBinary(std::string_view data) override;
  void SetName(const std::string&) override {}
  void SetAsBoolean(bool value) override;
  void SetAsDateTime(TDateTime value) override;
  void SetAsFloat(double value) override;
  void SetAsInt64(int64_t value) override;
  void SetAsInteger(int32_t value) override;
  void SetText(const std::string& text) override;
  void SetWideText(std::u16string_view text) override;
  void SetRawText(const std::string& text) override { text_ = text; }

  void WriteTo(TXMLWriter& writer) const override;

 protected:
  // Comments carry their own fixed name.
  TXMLTextNode(const char* name, std::string text, TXMLDoc* document);
  bool IsUTF8() const;

  std::string text_;
};

// A comment shares the text node's storage and accessors; "the last text
// child" of an element means a TXMLTextNode proper, never a comment.
class TXMLCommentNode : public TXMLTextNode {
 public:
  explicit TXMLCommentNode(std::string text = {}, TXMLDoc* document = nullptr);

  // Comments carry no typed value: "Not Supported".
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  double GetAsFloat() const override;
  int64_t GetAsInt64() const override;
  int32_t GetAsInteger() const override;

  void WriteTo(TXMLWriter& writer) const override;
};

class TXMLDoc : public TXMLObj {
 public:
  // Declaration version="1.0", IndentSize 2, FormatOutput on, no root yet.
  TXMLDoc();
  // The same with the root's name set.
  explicit TXMLDoc(const std::string& rootName);
  ~TXMLDoc() override;
  TXMLDoc(const TXMLDoc&) = delete;
  TXMLDoc& operator=(const TXMLDoc&) = delete;

  TXMLAttributeList& DeclarationAttributes() { return *declaration_; }
  const TXMLAttributeList& DeclarationAttributes() const { return *declaration_; }
  // The comments before and after the root; nullptr when there are none.
  TXMLNodeList* Prologue() const { return prologue_.get(); }
  TXMLNodeList* Epilogue() const { return epilogue_.get(); }
  // The root, created as an empty element with an empty name on first use.
  TXMLNode* GetRoot();
  TXMLNode* Root() const { return root_.get(); }
  // Frees the root.
  void Clear();

  std::string DocType;  // as written after "<!DOCTYPE", empty when none
  int32_t IndentSize = 2;
  bool UTF8 = false;
  // Whether this UTF-8 document carries the control characters XML has no
  // form for as private-use characters (EncodeXMLControls): a document made
  // here does, and writes the mark kXMLControlsMark (a comment before any
  // other) once a value holds one; a document read does only when it
  // begins with that mark. Another program's document keeps its private-use
  // characters, and control characters set into it go as references.
  bool CarriesControls() const { return carriesControls_; }
  void SetCarriesControls(bool carries) { carriesControls_ = controlsStored_ = carries; }
  // A value of the document now holds the private-use form.
  void NoteControlsStored() { controlsStored_ = true; }
  bool FormatOutput() const { return formatOutput_; }
  void SetFormatOutput(bool flag) { formatOutput_ = flag; }

  // Parse with the XML-lite grammar. Carriage returns and byte 26 are left
  // out while reading. A failure raises "XML error at line: ..." and leaves
  // the declaration, the root and the comments around it as they were.
  void LoadFromFile(const std::string& fileName);
  void LoadFromString(const std::string& text);
  // Creates or overwrites the file.
  void SaveToFile(const std::string& fileName) const;

  void SetRoot(std::unique_ptr<TXMLNode> root);
  void SetDeclarationAttributes(std::unique_ptr<TXMLAttributeList> list);
  // Replace the comments before / after the root (nullptr: none).
  void SetPrologue(std::unique_ptr<TXMLNodeList> list) { prologue_ = std::move(list); }
  void SetEpilogue(std::unique_ptr<TXMLNodeList> list) { epilogue_ = std::move(list); }

  void WriteTo(TXMLWriter& writer) const override;
  std::string AsXML() const override { return GetXML(formatOutput_); }

 private:
  std::unique_ptr<TXMLAttributeList> declaration_;
  std::unique_ptr<TXMLNodeList> prologue_;
  std::unique_ptr<TXMLNodeList> epilogue_;
  std::unique_ptr<TXMLNode> root_;
  bool formatOutput_ = true;
  bool carriesControls_ = true;
  bool controlsStored_ = false;
};

// The comment text that opens a UTF-8 document carrying control characters.
inline constexpr const char* kXMLControlsMark = " U+E000 to U+E020 stand for control characters ";

// Text sink of the written form. Format and Indent travel with the writer
// but do not change what is written.
class TXMLWriter : public TObject {
 public:
  bool Format = false;
  int32_t Indent = 2;

  virtual void WriteChar(char c) = 0;
  virtual void WriteString(std::string_view text) = 0;
  // Carriage return and line feed.
  virtual void WriteLineBreak();
};

class TXMLStringWriter : public TXMLWriter {
 public:
  TXMLStringWriter(int32_t capacity, int32_t growthStep) : buffer_(capacity, growthStep) {}
  void WriteChar(char c) override { buffer_.AppendChar(c); }
  void WriteString(std::string_view text) override {
    buffer_.Append(text.data(), text.size());
  }
  std::string GetText() { return buffer_.GetText(); }

 private:
  TStringBuffer buffer_;
};

class TXMLStreamWriter : public TXMLWriter {
 public:
  explicit TXMLStreamWriter(TStream& stream) : stream_(stream) {}
  void WriteChar(char c) override;
  void WriteString(std::string_view text) override;

 private:
  TStream& stream_;
};
