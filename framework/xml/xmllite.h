#pragma once
// The XML-lite grammar: the lexer and parser classes that read text into a
// TXMLDoc through the table-driven engine (the process's shared tables of
// "XMLLITELEX" and "XMLLITEYACC", built from resources/grammars/xmllite.*).
// TXMLDoc::LoadFromString / LoadFromFile, defined beside them, drive them
// and hand the result to the document through its public setters.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"
#include "framework/xml/xmldoc.h"

class xmlliteLexClass : public TLexer {
 public:
  using TLexer::TLexer;
  std::string TokenName(int32_t token) const override;
};

// A parse-stack entry. Actions take the objects out of the entries below
// them, so each object has one owner; an entry left on the stack by a failed
// parse frees whatever it still holds.
class TXMLLiteStackElement : public TYaccStackElement {
 public:
  std::string Text;
  std::unique_ptr<TXMLNode> Node;
  std::unique_ptr<TXMLNodeList> NodeList;
  std::unique_ptr<TXMLAttribute> Attribute;
  std::unique_ptr<TXMLAttributeList> AttributeList;
};

// Elements open at once that a read accepts: the document model is freed,
// copied and written recursively, so a deeper document is refused while it
// is read, never built.
inline constexpr int32_t kMaxXMLNesting = 10000;

class xmlliteYaccClass : public TYaccParser {
 public:
  xmlliteYaccClass(TLexer* lexer, const TYaccTable& table, TXMLDoc* document)
      : TYaccParser(lexer, table), Document(document) {}

  TXMLDoc* Document;
  // Start tags read whose end tag has not come yet.
  int32_t OpenElements = 0;
  // The token of the last syntax error.
  int32_t ErrorLine = 0;
  int32_t ErrorOffset = 0;
  std::string ErrorText;

  // What a successful parse gives the document; nothing of it is applied
  // before the whole text has been read.
  struct TResult {
    std::unique_ptr<TXMLAttributeList> Declaration;
    std::unique_ptr<TXMLNode> Root;
    std::unique_ptr<TXMLNodeList> Prologue, Epilogue;
    bool HadInstruction = false;
    bool HasDocType = false;
    std::string DocType;
    bool UTF8 = false;
  } Result;

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;
  TYaccStackElement* NewStackElement() override { return new TXMLLiteStackElement; }
  void Error(const TLexeme& lexeme) override;

 private:
  TXMLLiteStackElement& Rhs(int32_t index) const { return *static_cast<TXMLLiteStackElement*>(ElementFromProduction(index)); }
};
