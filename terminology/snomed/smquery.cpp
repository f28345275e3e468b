/*
 * Converts concept searches and attribute queries to and from QRD segments by position and derives
 * the texts that identify them. On the way out, setters fill the fields and WriteToQRD spreads
 * them over numbered slots; on the way in, ReadFromQRD takes them from the same slots, so the two
 * methods must change together. Key texts pass through KeyDigest, which keeps recent digests per
 * thread. For a request that arrived as a segment, QRDKeyText rebuilds a query and appends what
 * the query's own key text lacks.
 */
#include "terminology/snomed/smquery.h"

#include <unordered_map>

#include "framework/core/checksums.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/quantity.h"
#include "platform/sysutils.h"

namespace {

// Holds its own copy of one relation, so its setters change this object alone and leave the query
// it came from as it was.
class TsmRelationOf : public Implements<TebInterfacedObject, IsmRelationOf> {
 public:
  TsmRelationOf(std::string conceptId, bool flag) : conceptId_(std::move(conceptId)), flag_(flag) {}
  std::string GetConceptId() override { return conceptId_; }
  bool GetFlag() override { return flag_; }
  std::string GetText() override { return conceptId_ + "-" + (flag_ ? "True" : "False"); }
  void SetConceptId(const std::string& conceptId) override { conceptId_ = conceptId; }
  void SetFlag(bool flag) override { flag_ = flag; }

 private:
  std::string conceptId_;
  bool flag_;
};

class TsmQualifier : public Implements<TebInterfacedObject, ISMQualifier> {
 public:
  // Splits at the first '=', so a value may itself contain that sign. Without one, the whole text
  // becomes the attribute and the value stays empty. The stored number is inverted: 0 means the
  // flag is true.
  TsmQualifier(const std::string& text, int32_t number) : flag_(number == 0) {
    const size_t at = text.find('=');
    attribute_ = text.substr(0, at);
    if (at != std::string::npos) value_ = text.substr(at + 1);
  }
  std::string GetValue() override { return value_; }
  std::string GetAttribute() override { return attribute_; }
  bool GetFlag() override { return flag_; }

 private:
  std::string attribute_;
  std::string value_;
  bool flag_;
};

void CheckIndex(int32_t index, size_t count) {
  // The negative test has to come first: cast to size_t, -1 would become a huge number, and the
  // message should show the index as it was passed.
  if (index < 0 || static_cast<size_t>(index) >= count)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }
const char* MinusOneZero(bool value) { return value ? "-1" : "0"; }

// The MD5 of a key text. The digest costs more than the rest of a repeated
// request or search: a thread keeps those of the texts it hashed last.
std::string KeyDigest(std::string text) {
  constexpr size_t kRemembered = 64;
  // One map per thread needs no lock, at the price of hashing the same text once in each thread
  // that asks for it.
  thread_local std::unordered_map<std::string, std::string> remembered;
  if (const auto found = remembered.find(text); found != remembered.end()) return found->second;
  // The whole map is dropped at 64 entries instead of tracking which one is oldest; a text asked
  // for again is simply hashed anew.
  if (remembered.size() >= kRemembered) remembered.clear();
  // The digest must be taken before the text is moved into the map, since the moved-from string no
  // longer has a dependable content.
  std::string key = MD5HexLower(text);
  remembered.emplace(std::move(text), key);
  return key;
}

}  // namespace

// On failure value is left untouched, so callers must supply their default themselves. Blanks
// around a number are trimmed, but "True" and "False" must match without them: " 1 " reads as
// true, " True" is refused.
bool TryReadBooleanText(const std::string& text, bool& value) {
  int64_t number = 0;
  if (TryStrToInt64(Trim(text), number)) {
    value = number != 0;
    return true;
  }
  if (SameText(text, "True")) {
    value = true;
    return true;
  }
  if (SameText(text, "False")) {
    value = false;
    return true;
  }
  return false;
}

// ---- TsmQuery ----------------------------------------------------------

TsmQuery::TsmQuery(IQRD* qrd) {
  if (qrd) ReadFromQRD(qrd);
}

Ref<ISMQuery> TsmQuery::Clone() {
  Ref<TsmQuery> copy(new TsmQuery);
  copy->searchText_ = searchText_;
  copy->maxResults_ = maxResults_;
  copy->childOf_ = childOf_;
  copy->parentOf_ = parentOf_;
  copy->rootConcept_ = rootConcept_;
  copy->wantOutdated_ = wantOutdated_;
  copy->wantPrimitive_ = wantPrimitive_;
  copy->withoutBulkText_ = withoutBulkText_;
  copy->qualifiers_ = qualifiers_;
  return Ref<ISMQuery>(copy.get());
}

Ref<IsmRelationOf> TsmQuery::GetChildOf(int32_t index) {
  CheckIndex(index, childOf_.size());
  return Ref<IsmRelationOf>(new TsmRelationOf(childOf_[index].conceptId, childOf_[index].flag));
}

Ref<IsmRelationOf> TsmQuery::GetParentOf(int32_t index) {
  CheckIndex(index, parentOf_.size());
  return Ref<IsmRelationOf>(new TsmRelationOf(parentOf_[index].conceptId, parentOf_[index].flag));
}

Ref<ISMQualifier> TsmQuery::GetQualifier(int32_t index) {
  CheckIndex(index, qualifiers_.size());
  return Ref<ISMQualifier>(new TsmQualifier(qualifiers_[index].text, qualifiers_[index].number));
}

std::string TsmQuery::GetKeyText() {
  // The field order and the mixed spellings of the booleans are part of the key: changing either
  // gives each query a new digest. Search "asthma" with child 404684003 (flag true), root
  // 138875005 and otherwise defaults gives
  // "asthma:404684003-True:138875005::FALSE:-1:0:CONCEPT_SEARCH".
  std::string text;
  text.reserve(128 + searchText_.size() + rootConcept_.size() + queryKind_.size());
  text.append(searchText_).append(":");
  for (const TRelation& r : childOf_) text.append(r.conceptId).append("-").append(TrueFalse(r.flag));
  text.append(":").append(rootConcept_).append(":");
  TStringList qualifiers;
  for (const TQualifierEntry& q : qualifiers_) qualifiers.Add(q.text);
  // Raw values are present after a rebuild from a segment with options, so such a query has
  // another key text than one filled through the setters with the same criteria. Compare keys only
  // when they were made the same way.
  text.append(qualifiers.CommaText()).append(rawValues_.CommaText()).append(":");
  text.append(wantOutdated_ ? "TRUE" : "FALSE").append(":");
  text.append(MinusOneZero(wantPrimitive_)).append(":");
  text.append(MinusOneZero(withoutBulkText_)).append(":");
  return text.append(queryKind_);
}

std::string TsmQuery::GetKey() { return KeyDigest(GetKeyText()); }

void TsmQuery::WriteToQRD(IQRD* qrd) {
  qrd->GetWhat_Subject_Filter(0)->SetIdentifier(LowerCase(searchText_));
  // Raw values replace the structured criteria: with at least one present, the root, relations,
  // limit and results level are not written, only the search text, the raw options and the query
  // ID.
  if (rawValues_.Count() > 0) {
    for (int32_t i = 0; i < rawValues_.Count(); ++i) qrd->SetWhat_Data_Code_Value_Qual(i, rawValues_[i]);
  } else {
    // Slot 0 is written even when no root is set, because readers take the relations from slot 1
    // onwards.
    Ref<IHL7CE> root = qrd->GetWhat_Department_Data_Code(0);
    root->SetIdentifier(rootConcept_);
    root->SetText("ROOT");
    qrd->SetWhat_Data_Code_Value_Qual(0, std::string("WANT_PRIMITIVE=") + TrueFalse(wantPrimitive_));
    qrd->SetWhat_Data_Code_Value_Qual(1, std::string("WANT_OUTDATED=") + TrueFalse(wantOutdated_));
    // Options 0 and 1 are taken by the two switches, so qualifiers start at 2. A true flag on
    // attribute 363698007 with value 39607008 is written as "363698007=39607008:0".
    int32_t at = 2;
    for (const TQualifierEntry& q : qualifiers_)
      qrd->SetWhat_Data_Code_Value_Qual(at++, q.text + ":" + std::to_string(q.number));
    // The counter is reused for the department codes. The lambda captures it by reference, so the
    // parent relations continue after the last child relation.
    at = 1;
    auto writeRelation = [&](const TRelation& r, const char* system) {
      Ref<IHL7CE> ce = qrd->GetWhat_Department_Data_Code(at++);
      ce->SetIdentifier(r.conceptId);
      ce->SetText(r.flag ? "TRUE" : "FALSE");
      ce->SetNameOfCodingSystem(system);
    };
    for (const TRelation& r : childOf_) writeRelation(r, "CHILDOF");
    for (const TRelation& r : parentOf_) writeRelation(r, "PARENTOF");
    qrd->GetQuantity_Limited_Request()->SetQuantity(std::to_string(maxResults_));
    qrd->SetQuery_Results_Level(withoutBulkText_ ? "R" : "T");
  }
  qrd->SetQuery_ID("CONCEPT_SEARCH");
}

void TsmQuery::ReadFromQRD(IQRD* qrd) {
  const int32_t subjects = qrd->GetWhat_Subject_Filter_Count();
  searchText_ = subjects > 0 ? qrd->GetWhat_Subject_Filter(0)->GetIdentifier() : "";
  const int32_t departments = qrd->GetWhat_Department_Data_Code_Count();
  rootConcept_ = departments > 0 ? qrd->GetWhat_Department_Data_Code(0)->GetIdentifier() : "";
  const int32_t options = qrd->GetWhat_Data_Code_Value_Qual_Count();
  // The flag is only looked at when the parse before it succeeded, so a value left over from the
  // first option can't leak into the second.
  bool flag = true;
  wantPrimitive_ = options > 0 && TryReadBooleanText(qrd->GetWhat_Data_Code_Value_Qual(0), flag) ? flag : true;
  wantOutdated_ = options > 1 && TryReadBooleanText(qrd->GetWhat_Data_Code_Value_Qual(1), flag) ? flag : false;
  qualifiers_.clear();
  for (int32_t i = 2; i < options; ++i) {
    const std::string text = qrd->GetWhat_Data_Code_Value_Qual(i);
    const size_t colon = text.find(':');
    int32_t number = 1;
    // A number that is missing or can't be read becomes 1, which a qualifier view reports as flag
    // false.
    if (colon != std::string::npos && !TryStrToInt(text.substr(colon + 1), number)) number = 1;
    qualifiers_.push_back({text.substr(0, colon), number});
  }
  if (!TryStrToInt(qrd->GetQuantity_Limited_Request()->GetQuantity(), maxResults_)) maxResults_ = 500;
  childOf_.clear();
  parentOf_.clear();
  for (int32_t i = 1; i < departments; ++i) {
    Ref<IHL7CE> ce = qrd->GetWhat_Department_Data_Code(i);
    bool relationFlag = false;
    // An unreadable relation text counts as false. Below, any coding system other than exactly
    // "PARENTOF" makes the entry a child relation.
    if (!TryReadBooleanText(ce->GetText(), relationFlag)) relationFlag = false;
    TRelation r{ce->GetIdentifier(), relationFlag};
    (ce->GetNameOfCodingSystem() == "PARENTOF" ? parentOf_ : childOf_).push_back(r);
  }
  withoutBulkText_ = qrd->GetQuery_Results_Level() == "R";
  queryKind_ = qrd->GetQuery_ID();
  rawValues_.Clear();
  // Copies all options, including those already parsed above, so the key text also reflects their
  // exact wording. It also means that writing this query again takes the raw branch of WriteToQRD.
  for (int32_t i = 0; i < options; ++i) rawValues_.Add(qrd->GetWhat_Data_Code_Value_Qual(i));
}

std::string TsmQuery::QRDKeyText(IQRD* qrd) {
  Ref<TsmQuery> query(new TsmQuery(qrd));
  std::string text = query->GetKeyText();
  // Inputs the plain key text leaves out although they change the answer: a
  // recursive attribute query, the further concepts of a multi-concept request.
  const std::string level = qrd->GetQuery_Results_Level();
  // "R" and "T" are already covered by the bulk text field of the key text; another level, such as
  // "RECURSIVE", is appended as ":RECURSIVE".
  if (!level.empty() && level != "R" && level != "T") text += ":" + level;
  const int32_t subjects = qrd->GetWhat_Subject_Filter_Count();
  if (subjects > 1) {
    text += ":";
    // Identifier 0 is already in the key text as the search text, so the loop starts at 1:
    // identifiers A, B and C append ":B,C".
    for (int32_t i = 1; i < subjects; ++i) {
      if (i > 1) text += ",";
      text += qrd->GetWhat_Subject_Filter(i)->GetIdentifier();
    }
  }
  return text;
}

std::string TsmQuery::QRDKey(IQRD* qrd) { return KeyDigest(QRDKeyText(qrd)); }

// ---- TsmAttributeQuery -------------------------------------------------

std::string TsmAttributeQuery::GetKeyText() {
  // Each attribute is closed by a line break, so their order and boundaries count. Concept
  // 71388002 with the single attribute 260686004 gives "ATTRIB:71388002:260686004", a line break,
  // then ":False:False".
  std::string text = "ATTRIB:" + conceptId_ + ":";
  for (int32_t i = 0; i < attributes_.Count(); ++i) text += attributes_[i] + "\r\n";
  return text + ":" + TrueFalse(defining_) + ":" + TrueFalse(recursive_);
}

std::string TsmAttributeQuery::GetKey() { return KeyDigest(GetKeyText()); }

void TsmAttributeQuery::SetAttributes(const TStringList& list) {
  // The old entries go first, so the argument must not be the list that GetAttributes returns: it
  // would be empty before it could be copied.
  attributes_.Clear();
  for (int32_t i = 0; i < list.Count(); ++i) attributes_.Add(list[i]);
}

void TsmAttributeQuery::WriteToQRD(IQRD* qrd) {
  qrd->GetWhat_Subject_Filter(0)->SetIdentifier(conceptId_);
  for (int32_t i = 0; i < attributes_.Count(); ++i) qrd->SetWhat_Data_Code_Value_Qual(i, attributes_[i]);
  if (defining_) qrd->SetWhat_Data_Code_Value_Qual(0, "DEFINING");
  qrd->SetQuery_ID("FIND_ATTRIBUTES");
  // The recursive flag travels as the results level, which QRDKeyText picks up to tell such
  // requests apart. When it is false, the level in the segment is left as it is.
  if (recursive_) qrd->SetQuery_Results_Level("RECURSIVE");
}

void TsmAttributeQuery::ReadFromQRD(IQRD* qrd) {
  conceptId_ = qrd->GetWhat_Subject_Filter_Count() > 0 ? qrd->GetWhat_Subject_Filter(0)->GetIdentifier() : "";
  const int32_t count = qrd->GetWhat_Data_Code_Value_Qual_Count();
  for (int32_t i = 0; i < count; ++i) attributes_.Add(qrd->GetWhat_Data_Code_Value_Qual(i));
  defining_ = count > 0 && qrd->GetWhat_Data_Code_Value_Qual(0) == "DEFINING";
  recursive_ = qrd->GetQuery_Results_Level() == "RECURSIVE";
}
