#include "framework/xml/xmllite.h"

#include <optional>
#include <string_view>

#include "framework/grammar/consumer.h"
#include "framework/grammar/sharedtables.h"

namespace {

constexpr size_t kFileBufferSize = 32768;

constinit TSharedGrammarTables gXMLLiteTables("XMLLITELEX", "XMLLITEYACC");

bool IsBlankOnly(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

std::string WithoutLeadingBlanks(std::string_view text) {
  size_t i = text.find_first_not_of("\t\n\r ");
  return i == std::string_view::npos ? std::string() : std::string(text.substr(i));
}

}  // namespace

std::string xmlliteLexClass::TokenName(int32_t token) const {
  switch (token) {
    case 52: return "ID";
    case 53: return "STR";
    case 54: return "<!--";
    case 55: return "<";
    case 56: return ">";
    case 57: return "</";
    case 58: return "/>";
    case 59: return "<?";
    case 60: return "?>";
    case 61: return "=";
    case 62: return ":";
    case 63: return "UTFENC";
    case 64: return "<!DOCTYPE";
    case 65: return "MARKUP";
    case 68: return "MARKUP1";
    case 69: return "-->";
    case 70: return "COMMENT";
    case 71: return "DOCTYPE_CONTENT";
    case -1: return "eof";
    case -2: return "%error";
    default: return TLexer::TokenName(token);
  }
}

void xmlliteYaccClass::Error(const TLexeme& lexeme) {
  ErrorLine = lexeme.Line();
  ErrorOffset = lexeme.Offset();
  ErrorText = lexeme.Text();
}

namespace {

// The right-hand-side element a production hands up with its result in it
// (no new element), or -1 for a new one.
int32_t HandedUp(int32_t production) {
  switch (production) {
    case 2: case 3: case 4: case 8: case 9: case 10: case 11: case 12: case 14: case 15: case 16: case 17:
    case 18: case 19: case 21: case 22: case 23: case 24: case 25: case 38:
      return 0;
    case 5: case 6:
      return 1;
    default:
      return -1;
  }
}

// to = from, where the two may be one field of a handed-up element.
template <class T>
void Take(T& to, T& from) {
  if (&to != &from) to = std::move(from);
}

}  // namespace

Ref<TYaccStackElement> xmlliteYaccClass::Reduce(int32_t production, int32_t) {
  const int32_t handedUp = HandedUp(production);
  Ref<TYaccStackElement> result = handedUp >= 0 ? Ref<TYaccStackElement>(ElementFromProduction(handedUp))
                                                : Ref<TYaccStackElement>(NewStackElement());
  auto& e = static_cast<TXMLLiteStackElement&>(*result);
  auto lexemeText = [&](int32_t index) { return Rhs(index).TokenText(); };
  auto newElement = [&](TXMLLiteStackElement& tag, std::unique_ptr<TXMLNodeList> children) {
    auto node = std::make_unique<TXMLNode>(std::move(tag.Text));
    node->SetAttributes(std::move(tag.AttributeList));
    if (children) node->SetChildren(std::move(children));
    node->SetDocument(Document);
    return node;
  };
  auto appendNode = [&](std::unique_ptr<TXMLNodeList>& list, std::unique_ptr<TXMLNode> node) {
    if (!list) list = std::make_unique<TXMLNodeList>();
    if (node) list->Add(std::move(node));
  };

  switch (production) {
    case 1:  // document -> prolog misc element misc
      Result.Declaration = std::move(Rhs(0).AttributeList);
      Result.Prologue = std::move(Rhs(1).NodeList);
      Result.Root = std::move(Rhs(2).Node);
      Result.Epilogue = std::move(Rhs(3).NodeList);
      break;
    case 2:  // element -> start-tag content end-tag
      --OpenElements;
      e.Node = newElement(Rhs(0), std::move(Rhs(1).NodeList));
      break;
    case 3:  // element -> empty-element-tag
      e.Node = newElement(Rhs(0), nullptr);
      break;
    case 4:  // element -> start-tag end-tag
      --OpenElements;
      e.Node = newElement(Rhs(0), nullptr);
      break;
    case 5:  // start-tag -> "<" name attribute-list-option ">"
      // Reduced before the element's content is read.
      if (++OpenElements > kMaxXMLNesting)
        throw Exception("XML elements nest deeper than " + std::to_string(kMaxXMLNesting) + " levels");
      [[fallthrough]];
    case 6:  // empty-element-tag -> "<" name attribute-list-option "/>"
      Take(e.Text, Rhs(1).Text);
      e.AttributeList = std::move(Rhs(2).AttributeList);
      break;
    case 7:  // end-tag: the name is not compared with the start tag's
      break;
    case 8:  // content -> content item
      Take(e.NodeList, Rhs(0).NodeList);
      appendNode(e.NodeList, std::move(Rhs(1).Node));
      break;
    case 9:  // content -> item
      appendNode(e.NodeList, std::move(Rhs(0).Node));
      break;
    case 10: {  // item -> MARKUP
      const std::string_view text = lexemeText(0);
      if (!IsBlankOnly(text)) e.Node = std::make_unique<TXMLTextNode>(WithoutLeadingBlanks(text), Document);
      break;
    }
    case 11:  // item -> element
    case 12:  // item -> comment
      Take(e.Node, Rhs(0).Node);
      break;
    case 13:  // a processing instruction inside content is dropped
      break;
    case 14:  // name -> qualified-name
    case 24:  // attribute-name -> qualified-name
      Take(e.Text, Rhs(0).Text);
      break;
    case 15:  // qualified-name -> prefix ":" local-name
      e.Text = std::move(Rhs(0).Text) + ":" + Rhs(2).Text;
      break;
    case 16:  // qualified-name -> local-name
      Take(e.Text, Rhs(0).Text);
      break;
    case 17:  // local-name -> ID
    case 18:  // prefix -> ID
      e.Text.assign(lexemeText(0));
      break;
    case 19:  // attribute-list-option -> attribute-list
      Take(e.AttributeList, Rhs(0).AttributeList);
      break;
    case 20:  // attribute-list-option -> (empty)
      break;
    case 21:  // attribute-list -> attribute-list attribute
      Take(e.AttributeList, Rhs(0).AttributeList);
      e.AttributeList->Add(std::move(Rhs(1).Attribute));
      break;
    case 22:  // attribute-list -> attribute
      e.AttributeList = std::make_unique<TXMLAttributeList>();
      e.AttributeList->Add(std::move(Rhs(0).Attribute));
      break;
    case 23:  // attribute -> attribute-name "=" value; the value stays encoded
      e.Attribute = std::make_unique<TXMLAttribute>(std::move(Rhs(0).Text), std::move(Rhs(2).Text), Document);
      break;
    case 25: {  // value -> STR, without its quotes
      const std::string_view text = lexemeText(0);
      e.Text = text.size() >= 2 ? std::string(text.substr(1, text.size() - 2)) : std::string();
      // Attributes are written in double quotes, so a single-quoted value
      // keeps its double quotes as references to stay well-formed.
      if (!text.empty() && text[0] == '\'' && e.Text.find('"') != std::string::npos) {
        std::string stored;
        for (char c : e.Text) stored += c == '"' ? std::string("&quot;") : std::string(1, c);
        e.Text = std::move(stored);
      }
      break;
    }
    case 26:  // prolog -> byte-order-mark-option processing-instructions doctype
    case 27:  // prolog -> byte-order-mark-option processing-instructions
      e.AttributeList = std::move(Rhs(1).AttributeList);
      break;
    case 28:  // prolog -> byte-order-mark-option
      break;
    case 29:  // processing-instructions -> processing-instructions processing-instruction
      e.AttributeList = std::move(Rhs(0).AttributeList);  // later lists are freed with their entries
      break;
    case 30:  // processing-instructions -> processing-instruction
      e.AttributeList = std::move(Rhs(0).AttributeList);
      Result.HadInstruction = true;
      break;
    case 31:  // doctype -> "<!DOCTYPE" DOCTYPE_CONTENT ">"
      Result.HasDocType = true;
      Result.DocType.assign(lexemeText(1));
      break;
    case 32:  // byte-order-mark-option -> UTFENC
      Result.UTF8 = true;
      break;
    case 33:  // byte-order-mark-option -> (empty)
      Result.UTF8 = false;
      break;
    case 34:  // processing-instruction -> "<?" ID attribute-list-option "?>"
      e.AttributeList = std::move(Rhs(2).AttributeList);
      break;
    case 35:  // misc -> misc comment: the list starts with the first comment, empty or not
      e.NodeList = std::move(Rhs(0).NodeList);
      appendNode(e.NodeList, std::move(Rhs(1).Node));
      break;
    case 36:  // misc -> (empty)
    case 37:  // misc -> MARKUP: text outside the root is dropped
      break;
    case 38: {  // comment -> "<!--" COMMENT "-->"
      const std::string_view text = lexemeText(1);
      if (!IsBlankOnly(text)) e.Node = std::make_unique<TXMLCommentNode>(std::string(text), Document);
      break;
    }
    case 39:  // comment -> "<!--" "-->"
      break;
    default:
      break;
  }
  return result;
}

// ---- Reading documents ---------------------------------------------------------

namespace {

// Reads the whole input before the document changes, then hands it over.
void ParseInto(TXMLDoc& document, TLexConsumer& input) {
  const TGrammarTables& tables = gXMLLiteTables.Get();
  // The document's nodes, attributes and lists come from one pool; those
  // made after the read, and the declaration made below, from the heap.
  std::optional<TValuePoolFilling> filling(std::in_place);
  xmlliteLexClass lexer(*tables.Lex);
  lexer.SetConsumer(&input);
  xmlliteYaccClass parser(&lexer, *tables.Yacc, &document);
  try {
    if (!parser.Parse()) throw Exception("Parse error in expression");
  } catch (const std::exception& e) {
    throw Exception("XML error at line: " + std::to_string(parser.ErrorLine) +
                    " offset: " + std::to_string(parser.ErrorOffset) + " token: " + parser.ErrorText +
                    " state: " + std::to_string(lexer.State()) + " msg: " + e.what());
  }
  filling.reset();
  auto& r = parser.Result;
  if (r.Declaration) {
    document.SetDeclarationAttributes(std::move(r.Declaration));
  } else {
    // No processing instruction, or one without attributes.
    auto declaration = std::make_unique<TXMLAttributeList>();
    if (!r.HadInstruction) declaration->Add(std::make_unique<TXMLAttribute>("version", "1.0"));
    document.SetDeclarationAttributes(std::move(declaration));
  }
  document.SetRoot(std::move(r.Root));
  // Only a document its writer marked carries control characters as
  // private-use characters; the mark is written again, not kept as a comment.
  bool marked = false;
  if (r.UTF8 && r.Prologue && r.Prologue->Count() > 0) {
    TXMLNode* first = r.Prologue->GetItem(0);
    marked = dynamic_cast<TXMLCommentNode*>(first) && first->GetRawText() == kXMLControlsMark;
    if (marked) r.Prologue->Remove(first);
  }
  document.SetCarriesControls(marked);
  document.SetPrologue(std::move(r.Prologue));
  document.SetEpilogue(std::move(r.Epilogue));
  if (r.HasDocType) document.DocType = std::move(r.DocType);
  document.UTF8 = r.UTF8;
}

}  // namespace

void TXMLDoc::LoadFromString(const std::string& text) {
  TLexStringConsumer input(text, true);
  ParseInto(*this, input);
}

void TXMLDoc::LoadFromFile(const std::string& fileName) {
  TLexFileConsumer input(fileName, true, kFileBufferSize, kFileBufferSize);
  ParseInto(*this, input);
}
