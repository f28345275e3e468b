#include "terminology/expressions/snomedctparser.h"

#include <algorithm>

namespace {

// Production numbers of the expression grammar (resources/grammars/snomedct.y).
enum : int32_t {
  kExpression = 1,
  kRefinedExpression = 2,
  kConceptGroup = 3,
  kMoreConcepts = 4,
  kConcept = 5,
  kConceptWithTerm = 6,
  kRefinements = 7,
  kFirstGroup = 8,
  kUngrouped = 9,
  kMoreGroups = 10,
  kGroup = 11,
  kFirstAttribute = 12,
  kMoreAttributes = 13,
  kAttribute = 14,
  kBracketedValue = 15,
  kConceptValue = 16,
};

Ref<IInterfaceList> NewList() { return NewSnomedPartList(); }

}  // namespace

std::string SnomedCTLexClass::TokenName(int32_t token) const {
  switch (token) {
    case stEof: return "eof";
    case stError: return "%error";
    case stBar: return "|";
    case stLBrace: return "{";
    case stRBrace: return "}";
    case stLParen: return "(";
    case stRParen: return ")";
    case stPlus: return "+";
    case stConceptId: return "conceptid";
    case stComma: return ",";
    case stEquals: return "=";
    case stColon: return ":";
    case stTerm: return "term";
    default: return TLexer::TokenName(token);
  }
}

Ref<TYaccStackElement> SnomedCTYaccClass::Reduce(int32_t production, int32_t length) {
  // Passed up unchanged.
  if (production == kRefinements) return Ref<TYaccStackElement>(Symbol0());
  if (production == kBracketedValue) {
    TSnomedStackElement* inner = Symbol1();
    // Deeper text is refused here, so nothing that walks the tree later
    // recurses past the limit.
    if (++inner->Depth > kMaxSnomedNesting)
      throw EGrammarError("Parse Error: expression nested deeper than " + std::to_string(kMaxSnomedNesting));
    return Ref<TYaccStackElement>(inner);
  }

  // Lists are built in place and passed up.
  if (production == kMoreGroups || production == kMoreAttributes) {
    TSnomedStackElement* list = Symbol0();
    TSnomedStackElement* added = production == kMoreGroups ? Symbol1() : Symbol2();
    list->ValueAs<IInterfaceList>()->Add(added->Value);
    list->Depth = std::max(list->Depth, added->Depth);
    return Ref<TYaccStackElement>(list);
  }
  // The set's list, which holds each of its attributes in order.
  if (production == kUngrouped) return Ref<TYaccStackElement>(Symbol0());

  Ref<TYaccStackElement> result = NewStackElement();
  auto* e = static_cast<TSnomedStackElement*>(result.get());
  switch (production) {
    case kExpression:
    case kRefinedExpression: {
      IebSnomedUtterance* u = Symbol0()->ValueAs<IebSnomedUtterance>();
      if (production == kRefinedExpression) {
        u->SetRefinements(Symbol2()->ValueAs<IInterfaceList>());
        e->Depth = Symbol2()->Depth;
      }
      Utterance = Ref<IebSnomedUtterance>(u);
      u->SortParts();
      e->Value = Symbol0()->Value;
      break;
    }
    case kMoreConcepts: {
      Symbol0()->ValueAs<IebSnomedUtterance>()->GetFocusConcepts()->Add(Symbol2()->Value);
      e->Value = Symbol0()->Value;
      break;
    }
    // A concept's element holds its coded value; the single-concept
    // expression around it is made where the concept stands for an
    // expression (3, 16). An attribute's name and a further focus concept
    // take only the coded value.
    case kConcept:
    case kConceptWithTerm: {
      const std::string id(Symbol0()->TokenText());
      const std::string term = production == kConceptWithTerm ? std::string(Symbol2()->TokenText()) : "";
      e->Value = Ref<IInterface>(static_cast<IebCodedValue*>(new TebCodedValue(id, term, kSnomedCodingSystem)));
      break;
    }
    case kConceptGroup:
    case kConceptValue:
      e->Value = Ref<IInterface>(static_cast<IebSnomedUtterance*>(
          new TebSnomedUtterance(Ref<IebCodedValue>(Symbol0()->ValueAs<IebCodedValue>()))));
      break;
    case kFirstGroup:
    case kFirstAttribute: {
      Ref<IInterfaceList> l = NewList();
      l->Add(Symbol0()->Value);
      e->Value = Ref<IInterface>(l.get());
      e->Depth = Symbol0()->Depth;
      break;
    }
    case kGroup: {
      // The group takes the set's list as its attributes.
      Ref<IebSnomedAttributeGroup> group(
          new TebSnomedAttributeGroup(Ref<IInterfaceList>(Symbol1()->ValueAs<IInterfaceList>())));
      e->Value = Ref<IInterface>(group.get());
      e->Depth = Symbol1()->Depth;
      break;
    }
    case kAttribute: {
      Ref<IebSnomedAttribute> attribute(
          new TebSnomedAttribute(Ref<IebCodedValue>(Symbol0()->ValueAs<IebCodedValue>()),
                                 Ref<IebSnomedUtterance>(Symbol2()->ValueAs<IebSnomedUtterance>())));
      e->Value = Ref<IInterface>(attribute.get());
      e->Depth = Symbol2()->Depth;
      break;
    }
    default:
      throw EGrammarError("ZYacc0102e: Parse failed, invalid table");
  }
  (void)length;
  return result;
}

uint8_t TSnomedCTParser::TokenKind(int32_t code) {
  switch (code) {
    case stBar:
    case stTerm:
      return 4;
    case stConceptId:
      return 5;
    case stLBrace:
    case stRBrace:
    case stLParen:
    case stRParen:
    case stPlus:
    case stComma:
    case stEquals:
    case stColon:
      return 1;
    default:
      return 0;
  }
}

Ref<ISnomedCTParser> CreateSnomedCTParser() {
  Ref<TSnomedCTParser> parser = TParserBase::CreateFromSharedResources<TSnomedCTParser>(
      "SNOMEDCTLEX", "SNOMEDCTYACC", "SnomedCTLexClass", "SnomedCTYaccClass");
  return Ref<ISnomedCTParser>(static_cast<ISnomedCTParser*>(parser.get()));
}

Ref<IebSnomedUtterance> ParseSnomedExpression(const std::string& text, const std::string& displayName) {
  Ref<ISnomedCTParser> parser = CreateSnomedCTParser();
  // Without error states a syntax error raises; a false answer is kept as a failure all the same.
  const bool parsed = parser->Parse(text);
  Ref<IebSnomedUtterance> expression = parser->GetYacc()->Utterance;
  if (!parsed || !expression) throw EGrammarError("Parse Error: no SNOMED CT expression in \"" + text + "\"");
  expression->SetDisplayName(displayName);
  return expression;
}
