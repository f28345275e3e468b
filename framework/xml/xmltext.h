#pragma once
// Streaming XML over libxml2: a node-by-node reader of a stream that keeps
// the element path, and a writer into a string. Text passes through
// unchanged in both directions, so it is UTF-8.
//
//   TFileStream in("reply.xml", fmOpenRead);
//   Ref<IXMLTextReader> r = new TXMLTextReader(in);
//   while (r->Read() == 1)
//     if (r->NodeType() == 3 && r->Path() == "/reply/id") id = r->Value();
//
//   std::string out;
//   { Ref<IXMLTextWriter> w = new TXMLTextWriter(out, true);
//     w->StartElement("a"); w->WriteAttribute("k", "v"); w->WriteString("x");
//   }  // out is complete once the writer is ended or released
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/sysutils.h"

class TStream;

// Read and write failures of the streaming wrappers.
class EXMLTextReader : public Exception {
 public:
  using Exception::Exception;
};

struct IXMLTextReader : IInterface {
  static constexpr TGUID IID = MakeGUID("{F4875E2C-C7EF-458C-8170-81A4EE53EAE1}");
  using Parent = IInterface;
  virtual int32_t Depth() = 0;
  virtual bool IsEmptyElement() = 0;
  // Qualified name (with prefix); "#text" for text and so on.
  virtual std::string Name() = 0;
  // libxml2's reader node type: 1 element, 2 attribute, 3 text, 4 CDATA,
  // 8 comment, 13 whitespace, 14 significant whitespace, 15 end of element.
  virtual int32_t NodeType() = 0;
  // "/" + the names of the open elements; the current element included.
  virtual std::string Path() = 0;
  virtual std::string Value() = 0;
  // 1 moved, 0 no further attribute; "parse error on MoveToNextAttribute".
  virtual int32_t MoveToNextAttribute() = 0;
  // 1 a node was read, 0 end of document; "parse error on Read".
  virtual int32_t Read() = 0;
};

struct IXMLTextWriter : IInterface {
  static constexpr TGUID IID = MakeGUID("{DA0CB241-4529-4050-9A16-B331A28863E8}");
  using Parent = IInterface;
  // Closes open elements and flushes into the target; later calls do nothing.
  virtual void EndDocument() = 0;
  virtual void EndElement() = 0;
  virtual void StartElement(const std::string& name) = 0;
  virtual void WriteAttribute(const std::string& name, const std::string& value) = 0;
  virtual void WriteElement(const std::string& name, const std::string& content) = 0;
  virtual void WriteString(const std::string& content) = 0;
};

// Reads the stream (not owned, kept open) from its position. Large text
// nodes are read whole; CDATA sections arrive as text joined with the text
// around them; no DTD or external entity is ever loaded, so a reference to
// a document that declares entities is refused ("parse error on Read"), as is
// one in an encoding whose bytes could hide such a declaration.
class TXMLTextReader : public Implements<TebInterfacedObject, IXMLTextReader> {
 public:
  struct TSource;  // the stream and the guard that watches its bytes

  // Raises "unable to create XML stream reader". The document's bytes are
  // in the encoding it declares (UTF-8 without a declaration), or, with
  // encoding given ("ISO-8859-1"), in that one whatever it declares: text a
  // program holds single-byte inside keeps its declaration from the file it
  // came from. What the reader answers is UTF-8 either way.
  explicit TXMLTextReader(TStream& stream, const char* encoding = nullptr);
  ~TXMLTextReader() override;

  int32_t Depth() override;
  bool IsEmptyElement() override;
  std::string Name() override;
  int32_t NodeType() override;
  std::string Path() override { return path_; }
  std::string Value() override;
  int32_t MoveToNextAttribute() override;
  int32_t Read() override;

 private:
  void ReleaseKept();
  void DropLastSegment();

  std::unique_ptr<TSource> source_;
  xmlTextReaderPtr reader_ = nullptr;
  std::string path_;
  // libxml2's own strings, valid until the next Read or attribute move.
  const xmlChar* name_ = nullptr;
  const xmlChar* value_ = nullptr;
  bool nameKept_ = false;
  bool valueKept_ = false;
  bool lastWasEmpty_ = false;
};

// Writes into target, which must outlive the writer. Raises "unable to
// create XML stream writer" / "failed to start text document". With indent
// each element starts on a line of its own.
class TXMLTextWriter : public Implements<TebInterfacedObject, IXMLTextWriter> {
 public:
  TXMLTextWriter(std::string& target, bool indent);
  ~TXMLTextWriter() override;

  void EndDocument() override;
  void EndElement() override;
  void StartElement(const std::string& name) override;
  void WriteAttribute(const std::string& name, const std::string& value) override;
  void WriteElement(const std::string& name, const std::string& content) override;
  void WriteString(const std::string& content) override;

 private:
  xmlTextWriterPtr writer_ = nullptr;
  std::string& target_;
};
