#pragma once
// The XML-lite grammar: the lexer and parser classes that read text into a
// TXMLDoc through the table-driven engine (tables "XMLLITELEX" and
// "XMLLITEYACC", built from resources/grammars/xmllite.*). TXMLDoc drives
// them; other code uses TXMLDoc::LoadFromString / LoadFromFile.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"
#include "framework/xml/xmldoc.h"

struct TXMLLiteTables {
  std::unique_ptr<TLexTable> Lex;
  std::unique_ptr<TYaccTable> Yacc;
};

class xmlliteLexClass : public TLexer {
 public:
  using TLexer::TLexer;
  std::string TokenName(int32_t token) const override;
};

// A parse-stack entry. Actions take the objects out of the entries below
// them, so each object has one owner; an entry left on the stack by a failed
// parse frees whatever it still holds.
class TMyStackElement : public TYaccStackElement {
 public:
  std::string Text;
  std::unique_ptr<TXMLNode> Node;
  std::unique_ptr<TXMLNodeList> NodeList;
  std::unique_ptr<TXMLAttribute> Attribute;
  std::unique_ptr<TXMLAttributeList> AttributeList;
};

class xmlliteYaccClass : public TYaccParser {
 public:
  xmlliteYaccClass(TLexer* lexer, const TYaccTable& table, TXMLDoc* document)
      : TYaccParser(lexer, table), Document(document) {}

  TXMLDoc* Document;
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
  TYaccStackElement* NewStackElement() override { return new TMyStackElement; }
  void Error(const TLexeme& lexeme) override;

 private:
  TMyStackElement& Rhs(int32_t index) const { return *static_cast<TMyStackElement*>(ElementFromProduction(index)); }
};
