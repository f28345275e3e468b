// The ZUDAZ text of the symbols (text kind 0): package declarations, class
// declarations and references, methods and properties. Names the grammar
// takes only as identifiers are written as they are; where it also takes a
// string (class names and types, feature names) a name that would not read
// back as an identifier or type is written in quotes.
#include <set>
#include <string>

#include "framework/core/strutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/rttitext.h"
#include "zudaz/symbols/sourceunit.h"

namespace {
const char* const kLineEnd = "\r\n";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The match is exact and the set lists the spellings that count: "class" and "Class" are keywords,
// "CLASS" is not. This differs from IsReservedWord in rttitext.cpp, which ignores case, so the two
// lists cannot stand in for each other.
bool IsKeyword(const std::string& text) {
  static const std::set<std::string> words = {
      "Bag",     "Enum",    "Sequence", "Set",        "Self",       "Tuple",      "and",     "def",     "Def",
      "factory", "false",   "False",    "div",        "iterate",    "join",       "max",     "min",     "mod",
      "not",     "or",      "true",     "True",       "unknown",    "Unknown",    "xor",     "context", "Context",
      "else",    "endpackage", "endPackage", "EndPackage", "class", "Class",      "extends", "endif",   "imports",
      "Imports", "if",      "If",       "let",        "Let",        "package",    "Package", "then",    "in",
      "null"};
  return words.count(text) != 0;
}

// A letter, then letters and digits with single "_" between them; no keyword.
bool IsIdentifier(const std::string& text) {
  // "a_b1" passes; "_a", "a_", "a__b" and "1a" fail, as does the empty text.
  if (text.empty() || !IsLetter(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLetter(c) || IsDigit(c)) continue;
    // The bound is tested before text[i + 1] is read, which is also what refuses a trailing "_".
    if (c != '_' || i + 1 >= text.size() || !(IsLetter(text[i + 1]) || IsDigit(text[i + 1]))) return false;
  }
  return !IsKeyword(text);
}

// qualifiedName: dotted identifiers joined by "::".
bool IsQualifiedName(const std::string& text) {
  // "Lab::Sample.Size" is checked as "Lab", "Sample" and "Size". The pieces must each pass
  // IsIdentifier, so a keyword anywhere makes the whole name fail.
  if (text.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t next = text.find_first_of(".:", start);
    const std::string part = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
    // An empty piece fails here, which refuses "a..b", a leading separator and a trailing one.
    // After "a." the start equals the length of the text, where substr still gives an empty
    // string.
    if (!IsIdentifier(part)) return false;
    if (next == std::string::npos) return true;
    if (text[next] == '.') {
      start = next + 1;
    } else {
      // A single ":" is no separator. At the end of the text compare sees just one character and
      // the test fails as well.
      if (text.compare(next, 2, "::") != 0) return false;
      start = next + 2;
    }
  }
}

// modelType: a qualified name, "Tuple", or a qualified name or collection
// kind followed by a model type in parentheses.
bool IsModelType(const std::string& text) {
  // "Sequence(Set(Sample))" is taken apart from the outside: head "Sequence", then "Set(Sample)",
  // then "Sample". A bare "Sequence" is refused, because it is a keyword and has no parameter.
  if (text == "Tuple" || IsQualifiedName(text)) return true;
  const size_t open = text.find('(');
  // The search for "(" comes first, so back() is never called on an empty text.
  if (open == std::string::npos || text.back() != ')') return false;
  const std::string head = text.substr(0, open);
  // Set, Bag and Sequence are in the keyword list, so IsQualifiedName would refuse them; they have
  // to be let through by name.
  const bool kind = head == "Set" || head == "Bag" || head == "Sequence";
  // The inner text is shorter at each step, so the recursion ends. "Set()" leads to an empty inner
  // text, which is no model type.
  return (kind || IsQualifiedName(head)) && IsModelType(text.substr(open + 1, text.size() - open - 2));
}

// In quotes the lexer's string literal can hold; as it is when none can.
std::string Quoted(const std::string& text) {
  // No escapes are written, so the choice of quote depends on the content: a text holding a double
  // quote goes into single quotes and the other way round.
  if (text.find_first_of("\r\n") != std::string::npos) return text;
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  if (text.find('\'') == std::string::npos) return "'" + text + "'";
  return text;
}

// The two tests differ on purpose: "Sequence(Sample)" stays bare as a type name, while as a
// feature name it would be put in quotes.
std::string TypeName(const std::string& name) { return IsModelType(name) ? name : Quoted(name); }
std::string FeatureName(const std::string& name) { return IsIdentifier(name) ? name : Quoted(name); }

std::string ReferenceText(const Ref<IRTTIClass>& cls, int32_t indent) {
  std::string text;
  // Asking for a reference and not a declaration keeps this from expanding members, so classes
  // that refer to each other or to themselves do not recurse without end.
  cls->GetSourceText(txZudaz, false, text, indent);
  return text;
}

std::string Blanks(int32_t count) { return Spaces(count); }

// Each member at indent + 2 on a line of its own.
std::string MemberLines(const Ref<IRTTIElementList>& members, int32_t indent) {
  std::string out;
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
    Ref<IRTTIElement> member = members->Get(i);
    std::string text;
    // A null member still takes up a line, holding nothing but the indent. The package form
    // further down skips null members instead.
    if (member) member->GetSourceText(txZudaz, true, text, indent + 2);
    out += Blanks(indent + 2) + text + kLineEnd;
  }
  return out;
}
}  // namespace

void TRTTIClass::GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) {
  // The range test relies on the unit kinds being consecutive values. Those kinds are answered by
  // sourceunit.cpp, and kinds that are neither these nor txZudaz go to the base class. The method,
  // property and package versions below branch the same way.
  if (textKind >= txInterfaceUnit && textKind <= txMethodBody) {
    text = ClassUnitText(Ref<IRTTIClass>(this), textKind, declaration, indent);
    return;
  }
  if (textKind != txZudaz) {
    TRTTIScopeBase::GetSourceText(textKind, declaration, text, indent);
    return;
  }
  if (!declaration) {
    // The mark is a block comment because a reference can stand in the middle of a line, for
    // example before the comma of a parameter list, where "--" would swallow the rest.
    text = TypeName(GetName()) + (GetResolved() ? "" : " /* unresolved */");
    return;
  }
  if (GetIsTuple()) {
    // Members stand two columns further in than the closing brace, which returns to the caller's
    // indent. The first line gets no indent here, since the caller has already written it.
    text = GetName() + "{" + kLineEnd + MemberLines(GetMembers(), indent) + Blanks(indent) + "}" + kLineEnd;
    return;
  }
  std::string out;
  // An enumeration is recognised by having a literal list, even an empty one, and its heading then
  // names no ancestor. With Red and Green the heading is: class Color Enum("Red", "Green").
  if (Ref<IRTTIElementList> enums = GetEnums()) {
    out = "class " + GetName() + " Enum(";
    for (int32_t i = 0; i < enums->Count(); ++i) {
      Ref<IRTTIElement> literal = enums->Get(i);
      // The separator carries the opening quote of the next literal. A null literal is written as
      // an empty pair of quotes, so the positions of the others are kept.
      out += (i ? ", \"" : "\"") + (literal ? literal->GetName() : std::string()) + "\"";
    }
    out += ")";
  } else {
    out = "class " + TypeName(GetName());
    if (Ref<IRTTIClass> ancestor = GetAncestor()) out += " extends " + ReferenceText(ancestor, indent);
  }
  // The annotation must close the heading line, because in its "--" form everything after it up to
  // the line end is comment.
  if (!GetAnnotation().empty()) out += AnnotationComment(GetAnnotation());
  text = out + kLineEnd + MemberLines(GetMembers(), indent);
}

void TRTTIMethod::GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) {
  if (textKind >= txInterfaceUnit && textKind <= txMethodBody) {
    // The three unit kinds share one heading; bodies are added by the class that holds the method.
    text = MethodUnitText(Ref<IRTTIMethod>(this));
    return;
  }
  if (textKind != txZudaz) {
    TRTTIElementBase::GetSourceText(textKind, declaration, text, indent);
    return;
  }
  // The form is "add(x: Sample, y: Sample): Sample". The feature name may be quoted, the parameter
  // names are not.
  std::string out = FeatureName(GetName()) + "(";
  for (int32_t i = 0; i < params_->Count(); ++i) {
    // An entry that is not a property keeps its place in the list, with an empty name and "_NULL_"
    // as its type.
    Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params_->Get(i));
    Ref<IRTTIClass> type = param ? param->GetPropertyType() : nullptr;
    out += (i ? ", " : "") + (param ? param->GetName() : std::string()) + ": " +
           (type ? ReferenceText(type, indent) : "_NULL_");
  }
  out += ")";
  // Without a result type the text ends at the closing parenthesis.
  if (resultType_) out += ": " + ReferenceText(resultType_, indent);
  text = out;
}

void TRTTIProperty::GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) {
  if (textKind >= txInterfaceUnit && textKind <= txMethodBody) {
    text = PropertyUnitText(Ref<IRTTIProperty>(this));
    return;
  }
  if (textKind != txZudaz) {
    TRTTIElementBase::GetSourceText(textKind, declaration, text, indent);
    return;
  }
  std::string out = FeatureName(GetName()) + ": ";
  if (!propertyType_) {
    // A placeholder word keeps the line in the shape "name: type" when no type is set.
    out += "_NULL_";
  } else if (propertyType_->GetIsTuple()) {
    std::string tuple;
    // A tuple is spelled out in place, with its declaration, where other types are written as
    // references. With an indent of 2 its members land at column 6 and its brace at column 4.
    propertyType_->GetSourceText(txZudaz, true, tuple, indent + 2);
    out += tuple;
  } else {
    out += ReferenceText(propertyType_, indent);
  }
  // Comes last so that a "--" comment cannot hide the type; the line end is added by whoever lists
  // the property.
  if (!GetAnnotation().empty()) out += AnnotationComment(GetAnnotation());
  text = out;
}

template <class I>
void TRTTIPackageBase<I>::GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) {
  if (textKind >= txInterfaceUnit && textKind <= txMethodBody) {
    text = PackageUnitText(Ref<IRTTIPackage>(static_cast<I*>(this)), textKind, indent);
    return;
  }
  if (textKind != txZudaz) {
    TRTTIScopeBase<I>::GetSourceText(textKind, declaration, text, indent);
    return;
  }
  if (!declaration) {
    text = "package " + this->GetName();
    return;
  }
  std::string out = "Package " + this->GetName();
  if (!this->GetAnnotation().empty()) out += " -- " + this->GetAnnotation();
  out += std::string(kLineEnd) + kLineEnd;
  // Imports stand one to a line, with the comma at the end of the line before: "imports", then
  // "Base,", then "Lab". No "imports" word is written for a missing or empty list.
  if (imports_ && imports_->Count() > 0) {
    out += Blanks(indent + 2) + "imports";
    for (int32_t i = 0; i < imports_->Count(); ++i) {
      Ref<IRTTIElement> import = imports_->Get(i);
      out += std::string(i ? ", " : "") + kLineEnd + Blanks(indent + 4) + (import ? import->GetName() : "");
    }
    out += std::string(kLineEnd) + kLineEnd;
  }
  Ref<IRTTIElementList> members = this->GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
    Ref<IRTTIElement> member = members->Get(i);
    if (!member) continue;
    if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(member)) {
      Ref<IRTTIElementList> own = cls->GetMembers();
      // An instance such as "Sequence(Sample)" is written by name wherever it is used, so it needs
      // no declaration. One that has members of its own is still written, or those members would
      // be lost.
      if (cls->GetName().find('(') != std::string::npos && (!own || own->Count() == 0)) continue;  // generic instance
    }
    std::string memberText;
    member->GetSourceText(txZudaz, true, memberText, indent + 2);
    // A class text already ends its last line, so this line end leaves a blank line after it;
    // methods and properties simply end their line.
    out += Blanks(indent + 2) + memberText + kLineEnd;
  }
  text = out + kLineEnd + Blanks(indent) + "EndPackage" + kLineEnd;
}

// The template's body is in this file, so other files can link to it only for the interfaces
// instantiated here. A further package interface needs its own line.
template void TRTTIPackageBase<IRTTIPackage>::GetSourceText(int32_t, bool, std::string&, int32_t);
template void TRTTIPackageBase<IRTTIGlobals>::GetSourceText(int32_t, bool, std::string&, int32_t);
