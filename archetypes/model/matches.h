#pragma once
// Constraint matches: what a cADL statement requires of its value (ranges,
// lists, comparisons, patterns, code lists, node and archetype references,
// an embedded dADL block). Each writes its ADL text after the statement's
// name, gives its value and constraint texts, tests a value and writes
// itself into XML or an archetype element record.
//
//   TIntegerRange range(archetype, 0, 10);
//   range.WriteADL(buffer, 2, 0);   // " matches {|0..10|}\r\n"
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archetypes/model/adlmodel.h"
#include "archetypes/model/cadlparts.h"
#include "framework/core/integerlist.h"

class TdADL;
class TReferenceList;

// The spelled name of a kind ("mtDate"); "" outside the enumeration.
std::string MatchTypeName(TcADLMatchType type);

// The record an archetype element binds to: what WriteElement fills.
struct TArchetypeElement {
  struct TChoice {
    std::string code, nameSpace, ordinal, kind;
  };
  std::string value;
  std::string elementType;
  // Choice i, made when missing.
  TChoice& Choice(size_t index) {
    if (choices.size() <= index) choices.resize(index + 1);
    return choices[index];
  }
  std::vector<TChoice> choices;
};

class TMatch : public Implements<TADLPart, IMatch> {
 public:
  TMatch(IInterface* controller, std::string text) : Implements(controller), text_(std::move(text)) {}

  bool IsValid(const std::string& value) override { return true; }
  // " matches {" constraint "}"; the flags are the cardinality's, written
  // before the match.
  void WriteADL(TStringBuffer& buffer, int32_t indent, uint8_t flags) override;
  void GetValue(std::string& text) override { text = text_; }
  TADLPart* GetInstance() override { return this; }
  // The text in double quotes, or "<class> Not Complete" when it is empty.
  void GetConstraintText(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtAny; }
  bool WritesInline() override { return true; }
  void WriteElement(TArchetypeElement& element) override;
  void WriteXML(TXMLNode* node) override {}

 protected:
  // What WriteADL puts between the braces: the constraint text, unless the
  // grammars read another form back ("*" bare: quoted it reads as a string).
  virtual void GetADLConstraint(std::string& text);
  // Whether this is the "any" constraint "*".
  bool IsBareAny();

  std::string text_;
};

class TIntegerRange : public TMatch {
 public:
  TIntegerRange(IInterface* controller, int32_t lower, int32_t upper)
      : TMatch(controller, ""), lower_(lower), upper_(upper) {}
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtIntegerRange; }
  void WriteXML(TXMLNode* node) override;

 private:
  int32_t lower_, upper_;
};

class TIntegerMatchList : public TMatch {
 public:
  TIntegerMatchList(IInterface* controller, std::unique_ptr<TIntegerList> list);
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { GetConstraintText(text); }
  TcADLMatchType GetMatchType() override { return mtIntegerList; }

 private:
  std::unique_ptr<TIntegerList> list_;
};

class TExtendedRange : public TMatch {
 public:
  TExtendedRange(IInterface* controller, long double low, long double high)
      : TMatch(controller, ""), high_(high), low_(low) {}
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtExtendedrange; }

 private:
  long double high_, low_;
};

// The numbers come from the reader beside the text.
class TExtendedList : public TMatch {
 public:
  TExtendedList(IInterface* controller, std::string text, std::vector<long double> numbers)
      : TMatch(controller, std::move(text)), numbers_(std::move(numbers)) {}
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { GetConstraintText(text); }
  TcADLMatchType GetMatchType() override { return mtExtendedList; }

 private:
  std::vector<long double> numbers_;
};

class TBooleanMatch : public TMatch {
 public:
  TBooleanMatch(IInterface* controller, std::string text) : TMatch(controller, ""), boolText_(std::move(text)) {}
  // The upper-cased value occurs in the text.
  bool IsValid(const std::string& value) override;
  void GetConstraintText(std::string& text) override { text = boolText_; }
  // "Y" when the text reads as true, else "N".
  void GetValue(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtBoolean; }

 private:
  std::string boolText_;
};

class TCharacter : public TMatch {
 public:
  TCharacter(IInterface* controller, std::string text) : TMatch(controller, ""), characters_(std::move(text)) {}
  bool IsValid(const std::string& value) override;
  // The characters in brackets between single quotes: the reader takes one
  // pair of brackets off again.
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { text = characters_; }
  TcADLMatchType GetMatchType() override { return mtCharacter; }
  void WriteXML(TXMLNode* node) override;

 private:
  std::string characters_;
};

class TDuration : public TMatch {
 public:
  TDuration(IInterface* controller, std::string text) : TMatch(controller, ""), durationText_(std::move(text)) {}
  void GetConstraintText(std::string& text) override { text = durationText_; }
  void GetValue(std::string& text) override { text = durationText_; }
  TcADLMatchType GetMatchType() override { return mtDuration; }
  void WriteXML(TXMLNode* node) override;

 private:
  std::string durationText_;
};

// Operators 0..5: ">=", ">", "<=", "<", "<>", "="; any other raises
// "Unknown Comparator".
class TNumericalComparison : public TMatch {
 public:
  TNumericalComparison(IInterface* controller, uint8_t op, long double value)
      : TMatch(controller, ""), operator_(op), value_(value) {}
  bool IsValid(const std::string& value) override;
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtNumericalComparator; }
  void WriteXML(TXMLNode* node) override;

 private:
  std::string OperatorText() const;
  uint8_t operator_;
  long double value_;
};

class TRegexMatch : public TMatch {
 public:
  // text as the scanner gives it, or a bare pattern (SplitADLPattern).
  TRegexMatch(IInterface* controller, const std::string& text, TcADLMatchType kind);
  // The operator read, then the pattern between slashes (JoinADLPattern).
  void GetConstraintText(std::string& text) override;
  // The pattern without its operator and delimiters.
  void GetValue(std::string& text) override { text = pattern_; }
  TcADLMatchType GetMatchType() override { return kind_; }
  void WriteXML(TXMLNode* node) override;

 private:
  std::string operator_;
  std::string pattern_;
  TcADLMatchType kind_;
};

class TDateMatch : public TMatch {
 public:
  using TMatch::TMatch;
  void GetConstraintText(std::string& text) override { text = "TDateMatch"; }
  TcADLMatchType GetMatchType() override { return mtDate; }
  void WriteXML(TXMLNode* node) override;

 protected:
  // The pattern the reader gave the text for ("yyyy-mm-dd").
  void GetADLConstraint(std::string& text) override;
};

class TDateTimeMatch : public TMatch {
 public:
  using TMatch::TMatch;
  void GetConstraintText(std::string& text) override { text = "TDateTimeMatch"; }
  TcADLMatchType GetMatchType() override { return mtDateTime; }
  void WriteXML(TXMLNode* node) override;

 protected:
  // The pattern the reader gave the text for ("hh:mm:ss").
  void GetADLConstraint(std::string& text) override;
};

class TStringListMatch : public TMatch {
 public:
  TStringListMatch(IInterface* controller, std::vector<std::string> strings)
      : TMatch(controller, ""), strings_(std::move(strings)) {}
  // Each string in double quotes (QuoteADLText).
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override;
  TcADLMatchType GetMatchType() override { return mtStringlist; }
  void WriteXML(TXMLNode* node) override;

 private:
  std::vector<std::string> strings_;
};

// Entries "terminology=code", each with its ordinal.
class TOrdinalChoice : public TMatch {
 public:
  TOrdinalChoice(IInterface* controller, std::vector<std::pair<std::string, int32_t>> entries)
      : TMatch(controller, ""), entries_(std::move(entries)) {}
  // "1|local::at0001, 2|local::at0002".
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { GetConstraintText(text); }
  TcADLMatchType GetMatchType() override { return mtOrdinalChoice; }
  void WriteElement(TArchetypeElement& element) override;
  void WriteXML(TXMLNode* node) override;

 protected:
  // The grammars read each code in brackets: "1|[local::at0001], 2|[at0002]".
  void GetADLConstraint(std::string& text) override;

 private:
  std::string Terminology(size_t i) const;
  std::string Code(size_t i) const;
  std::vector<std::pair<std::string, int32_t>> entries_;
};

// Takes the reference list over.
class TReferenceSectionMatch : public TMatch {
 public:
  TReferenceSectionMatch(IInterface* controller, TReferenceList* list);
  ~TReferenceSectionMatch() override;
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { GetConstraintText(text); }
  TcADLMatchType GetMatchType() override { return mtReferenceSection; }
  void WriteElement(TArchetypeElement& element) override;
  void WriteXML(TXMLNode* node) override;
  TReferenceList& List() const { return *list_; }

 private:
  std::unique_ptr<TReferenceList> list_;
};

// Takes the node path over; written as the path and a line end.
class TUseNodeMatch : public TMatch {
 public:
  TUseNodeMatch(IInterface* controller, TcADLNodeReference* path);
  void WriteADL(TStringBuffer& buffer, int32_t indent, uint8_t flags) override;
  void GetConstraintText(std::string& text) override { text = GetPathText(); }
  void GetValue(std::string& text) override { text = GetPathText(); }
  TcADLMatchType GetMatchType() override { return mtUseNode; }
  void WriteXML(TXMLNode* node) override;
  std::string GetPathText() const { return path_->GetPathText(); }

 private:
  std::unique_ptr<TcADLNodeReference> path_;
};

// A statement with an object match writes a block of children instead.
class TObjectmatch : public TMatch {
 public:
  using TMatch::TMatch;
  void WriteADL(TStringBuffer&, int32_t, uint8_t) override {}
  void GetConstraintText(std::string& text) override { text.clear(); }
  void GetValue(std::string& text) override { text.clear(); }
  TcADLMatchType GetMatchType() override { return mtObject; }
  bool WritesInline() override { return false; }
};

// Takes the node path over and answers its IcADLNodeReference.
class TArchetypeMatch : public TMatch {
 public:
  TArchetypeMatch(IInterface* controller, TcADLNodeReference* path);
  void GetConstraintText(std::string& text) override { text = GetPathText(); }
  void GetValue(std::string& text) override { text = GetPathText(); }
  TcADLMatchType GetMatchType() override { return mtArchetype; }
  void WriteXML(TXMLNode* node) override;
  std::string GetPathText() const { return path_->GetPathText(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  std::unique_ptr<TcADLNodeReference> path_;
};

// Takes the tree over and answers its IdADL; written as a C_QUANTITY block.
class TdADLMatch : public TMatch {
 public:
  TdADLMatch(IInterface* controller, TdADL* tree);
  ~TdADLMatch() override;
  void WriteADL(TStringBuffer& buffer, int32_t indent, uint8_t flags) override;
  void GetConstraintText(std::string& text) override;
  void GetValue(std::string& text) override { text.clear(); }
  TcADLMatchType GetMatchType() override { return mtdADL; }
  TdADL* Tree() const { return tree_.get(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  std::unique_ptr<TdADL> tree_;
};

class TQuantityMatch : public TdADLMatch {
 public:
  using TdADLMatch::TdADLMatch;
  TcADLMatchType GetMatchType() override { return mtQuantity; }
};

class TAllowArchetypeMatch : public TMatch {
 public:
  TAllowArchetypeMatch(IInterface* controller, std::string text)
      : TMatch(controller, ""), archetypeText_(std::move(text)) {}
  void GetConstraintText(std::string& text) override { text = archetypeText_; }
  void GetValue(std::string& text) override { text = archetypeText_; }
  TcADLMatchType GetMatchType() override { return mtAllowArchetype; }

 private:
  std::string archetypeText_;
};

// Shortest text that reads back as the number, always with ".".
std::string FormatADLReal(long double value);
