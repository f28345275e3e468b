// The registered ISO 21090 interfaces against transcription.txt, a listing
// written from the data types' member lists, not from the tables: per
// type its No., name, ancestor and element type, and per member in slot
// order its record name, kind, parameter and result types and slot, and the
// property a Get/Set record makes.
#include <fstream>
#include <map>
#include <sstream>

#include "fixture.h"

namespace {

// Parameter and result types are held in the spelling of method records (ICD, IOCLString), so the
// test compares them with a record's texts directly.
struct TListedMember {
  std::string name, result;  // result "" for a procedure
  std::vector<std::string> params;
};

// element is "-" for a type without an element type, and line is the place in the listing that a
// failure message shows.
struct TListedType {
  int number = 0;
  std::string name, parent, element, line;
  std::vector<TListedMember> members;
};

// X standing alone (no letter or digit beside it) replaced by item.
std::string Substitute(const std::string& text, const std::string& item) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Neighbours are looked up in text, not in out, so an inserted item is not scanned again. With
    // item CD, Sequence(X) becomes Sequence(CD) and the X of TX stays. isalnum is undefined for
    // negative char values, hence the casts.
    const bool alone = text[i] == 'X' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))) &&
                       (i + 1 == text.size() || !std::isalnum(static_cast<unsigned char>(text[i + 1])));
    out += alone ? item : std::string(1, text[i]);
  }
  return out;
}

// A listed type name as method records spell it.
std::string RecordType(const std::string& type) {
  static const std::map<std::string, std::string> system = {
      {"String", "IOCLString"}, {"Boolean", "IOCLBoolean"}, {"Integer", "IOCLInteger"},
      {"Real", "IOCLReal"},     {"Any", "IOCLAny"}};
  if (!type.empty() && type[0] == '!') return type.substr(1);
  if (auto s = system.find(type); s != system.end()) return s->second;
  std::string id = "I" + type;
  for (char& c : id)
    if (c == '(' || c == ')') c = '_';
  return id;
}

// Reads a member written without blanks as name(types):result. at(Integer,Sequence(CD)):CD gives
// the name at, the parameters IOCLInteger and ISequence_CD_ and the result ICD. The opening
// parenthesis must be there, since the scan starts right behind it.
TListedMember ParseMember(const std::string& text) {
  TListedMember m;
  const size_t open = text.find('(');
  m.name = text.substr(0, open);
  // Parameter types may hold parentheses themselves: Sequence(CD).
  size_t close = open + 1;
  std::string param;
  // The end is the ) met at depth 0. The ) of Sequence(CD) is met at depth 1, brings it back to 0
  // and stays in param.
  for (int depth = 0; close < text.size() && !(depth == 0 && text[close] == ')'); ++close) {
    const char c = text[close];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == ',' && depth == 0) {
      m.params.push_back(RecordType(param));
      param.clear();
    } else {
      param += c;
    }
  }
  if (!param.empty()) m.params.push_back(RecordType(param));
  // close + 2 steps over the ) and the colon; with nothing behind the ) the result stays empty,
  // which marks a procedure.
  if (close + 1 < text.size()) m.result = RecordType(text.substr(close + 2));
  return m;
}

// Expands "3,7-9" to 3, 7, 8, 9; a part without a number makes stoi throw.
std::vector<int> Numbers(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, ',');) {
    const size_t dash = part.find('-');
    const int from = std::stoi(part.substr(0, dash));
    const int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
    for (int n = from; n <= to; ++n) out.push_back(n);
  }
  return out;
}

// A type or family line opens a block, and the props, each and member lines below it add to the
// types from first on. A list must stand above its first use, as lists.at throws for an unknown
// name. A listing that cannot be opened gives no types, which the count in the test catches.
std::vector<TListedType> ReadListing() {
  std::ifstream in(ISO21090_TRANSCRIPTION);
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<TListedType> types;
  std::vector<std::string> items;  // the family being read, {""} for a single type
  size_t first = 0;                // its first type
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::stringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    const std::string at = "transcription.txt:" + std::to_string(number);
    if (word == "list") {
      std::string name, item;
      words >> name;
      while (words >> item) lists[name].push_back(item);
    } else if (word == "type" || word == "family") {
      std::string list = "", nos, name, parent, element;
      if (word == "family") words >> list;
      words >> nos >> name >> parent >> element;
      items = list.empty() ? std::vector<std::string>{""} : lists.at(list);
      const std::vector<int> numbers = Numbers(nos);
      first = types.size();
      for (size_t i = 0; i < items.size(); ++i) {
        TListedType t;
        // at throws when the line gives fewer numbers than the list has items.
        t.number = numbers.at(i);
        t.name = Substitute(name, items[i]);
        t.parent = Substitute(parent, items[i]);
        t.element = Substitute(element, items[i]);
        t.line = at;
        types.push_back(t);
      }
    } else if (word == "props") {
      std::vector<std::pair<std::string, std::string>> props;
      for (std::string p; words >> p;) props.emplace_back(p.substr(0, p.find(':')), p.substr(p.find(':') + 1));
      for (size_t i = 0; i < items.size(); ++i) {
        // The getters of the whole line come before its setters: low:X high:X adds Getlow,
        // Gethigh, Setlow, Sethigh, and the test compares slots in that order.
        for (const auto& [name, type] : props)
          types[first + i].members.push_back({"Get" + name, RecordType(Substitute(type, items[i])), {}});
        for (const auto& [name, type] : props)
          types[first + i].members.push_back({"Set" + name, "", {RecordType(Substitute(type, items[i]))}});
      }
    } else if (word == "each") {
      std::string list, member;
      words >> list >> member;
      // One member per list item, added to the block's first type.
      for (const std::string& item : lists.at(list)) types[first].members.push_back(ParseMember(Substitute(member, item)));
    } else {
      for (size_t i = 0; i < items.size(); ++i) types[first + i].members.push_back(ParseMember(Substitute(word, items[i])));
    }
  }
  return types;
}

// "Index: Integer; Value: IAD" -> {"Integer", "IAD"}
std::vector<std::string> ParamTypes(const std::string& params) {
  std::vector<std::string> out;
  std::stringstream in(params);
  // Empty params give no pieces, which matches a member listed with (). The 2 steps over the colon
  // and the blank behind it.
  for (std::string p; std::getline(in, p, ';');) out.push_back(p.substr(p.find(':') + 2));
  return out;
}

// The ZUDAZ property of a Get/Set record: a leading-and-trailing "_" pair dropped.
std::string PropertyName(const std::string& record) {
  // The caller has checked for Get or Set, so three characters can go. Getlow gives low, Get_end_
  // gives end.
  std::string p = record.substr(3);
  if (p.size() > 2 && p.front() == '_' && p.back() == '_') p = p.substr(1, p.size() - 2);
  return p;
}

using IsoTranscription = IsoRegistered;

TEST_F(IsoTranscription, TheRegistryHoldsTheListedInterfaces) {
  std::vector<TListedType> listed = ReadListing();
  ASSERT_EQ(listed.size(), 236u);
  std::sort(listed.begin(), listed.end(), [](const TListedType& a, const TListedType& b) { return a.number < b.number; });
  Ref<IRTTIScope> package =
      Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("iso_21090_datatypes", IRTTIElement::IID));
  ASSERT_TRUE(package);
  Ref<IRTTIElementList> classes = package->GetMembers();
  ASSERT_EQ(classes->Count(), 236);
  size_t ownMembers = 0;
  for (const TListedType& t : listed) {
    SCOPED_TRACE(t.line + ": " + t.name + " (No. " + std::to_string(t.number) + ")");
    // After the sort this holds for 1 to 236 only when no No. is missing or given twice. t must be
    // a reference into listed for the subtraction to work.
    ASSERT_EQ(t.number, &t - listed.data() + 1);
    Ref<IRTTIClass> cls = Supports<IRTTIClass>(classes->Get(t.number - 1));
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->GetName(), t.name);
    ASSERT_TRUE(cls->GetAncestor());
    EXPECT_EQ(cls->GetAncestor()->GetName(), t.parent);
    Ref<IRTTIClass> element = cls->GetImmediateElementType();
    EXPECT_EQ(element ? element->GetName() : "-", t.element);
    const TRTTIInterfaceInfo* info = cls->GetTypeInfo();
    ASSERT_TRUE(info);
    std::vector<const TRTTIMethodInfo*> records;
    // Accessor records are left out, so that position k of records stands for slot slotBase + k;
    // methodCount is expected to leave them out as well.
    for (int32_t i = 0; i < info->recordCount; ++i)
      if (info->methods[i].kind != mkAccessor) records.push_back(&info->methods[i]);
    ASSERT_EQ(records.size(), t.members.size());
    EXPECT_EQ(info->methodCount, static_cast<int32_t>(t.members.size()));
    ownMembers += records.size();
    for (size_t k = 0; k < records.size(); ++k) {
      const TListedMember& m = t.members[k];
      const TRTTIMethodInfo& r = *records[k];
      const int32_t slot = info->slotBase + static_cast<int32_t>(k);
      SCOPED_TRACE("member " + std::to_string(k + 1) + " " + m.name + " (slot " + std::to_string(slot) + ")");
      EXPECT_EQ(r.name, m.name);
      EXPECT_EQ(r.kind, m.result.empty() ? mkProcedure : mkFunction);
      EXPECT_EQ(ParamTypes(r.params), m.params);
      EXPECT_EQ(r.result, m.result);
      if (r.form != cfUniform || (m.name.rfind("Get", 0) != 0 && m.name.rfind("Set", 0) != 0)) continue;
      // The property the accessor makes, with this slot.
      Ref<IRTTIProperty> p = Supports<IRTTIProperty>(cls->FindMember(PropertyName(m.name), IRTTIProperty::IID));
      ASSERT_TRUE(p) << PropertyName(m.name);
      EXPECT_EQ(m.name[0] == 'G' ? p->GetGetterIndex() : p->GetSetterIndex(), slot);
    }
  }
  // Pins the total, so a member dropped from both the listing and the tables still fails.
  EXPECT_EQ(ownMembers, 1113u);
}

}  // namespace
