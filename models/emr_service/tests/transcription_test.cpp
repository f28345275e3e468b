// The registered record-service classes against transcription.txt, a
// listing written from the binding's class lists, not from the model table:
// per class its parent, element type and own properties in order, per
// operation its position, the names it passes and its result, and the type
// names per family. A difference names the listing's line.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fixture.h"

namespace {

// Turns a text listing into classes, operations and name families, then compares the runtime's
// registered type information with each part. Each test calls Read for itself and asserts the
// expected number of entries first, so a shortened listing can't pass by comparing little. Classes
// and operations carry their line number along for the failure messages. RecordType and ZudazName
// translate a listed spelling into the registry's two spellings, one for method records and one
// for properties.
struct TListedClass {
  std::string name, parent, element;
  std::vector<std::pair<std::string, std::string>> props;  // declared name, type
  int line = 0;
};
// pos counts from one, so the tests index method records and call tables with pos - 1.
struct TListedOp {
  int pos = 0, line = 0;
  std::string name, result;
  std::vector<std::string> passed;
};
struct TListing {
  std::vector<TListedClass> classes;
  std::vector<TListedOp> ops;
  std::vector<std::pair<std::string, std::vector<std::string>>> families;  // with the count checked
};

// Empty pieces are dropped: repeated separators collapse, and an empty text gives no words, which
// is how an operation without parameters comes to count zero.
std::vector<std::string> Words(const std::string& s, char sep = ' ') {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string w; std::getline(in, w, sep);)
    if (!w.empty()) out.push_back(w);
  return out;
}

// A file that can't be opened is recorded as a failure and leaves an empty listing, which the
// callers' size assertions then stop on. ASSERT macros can't be used here because the function
// returns a value.
TListing Read() {
  TListing out;
  std::ifstream in(STAVREL_TRANSCRIPTION);
  EXPECT_TRUE(in) << STAVREL_TRANSCRIPTION;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> w = Words(line);
    // The empty test must come first, since w[0] is read next. Skipped lines have already been
    // counted, so number stays the line's place in the file.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string at = "line " + std::to_string(number);
    if (w[0] == "class" && w.size() == 4) {
      out.classes.push_back({w[1], w[2], w[3], {}, number});
    } else if (w[0] == "props" && !out.classes.empty()) {
      // Properties go to the class read last, so a props line must follow its class; several such
      // lines add up in order.
      for (size_t i = 1; i < w.size(); ++i) {
        // "code:String" splits at the first colon into the name "code" and the type "String".
        const size_t colon = w[i].find(':');
        out.classes.back().props.push_back({w[i].substr(0, colon), w[i].substr(colon + 1)});
      }
    } else if (w[0] == "op" && w.size() == 5) {
      // The braces follow the member order pos, line, name, result, passed, while a listing line
      // has the names before the result. "op 5 Find a,b String" gives pos 5, name Find, result
      // String and the names a and b; a "-" gives none.
      out.ops.push_back(
          {std::stoi(w[1]), number, w[2], w[4], w[3] == "-" ? std::vector<std::string>{} : Words(w[3], ',')});
    } else if (w[0] == "names" && w.size() > 3) {
      // In "names X 2: A B" the names start at the fourth word, and the stated "2:" must equal
      // their number with a colon added.
      std::vector<std::string> names(w.begin() + 3, w.end());
      EXPECT_EQ(std::to_string(names.size()) + ":", w[2]) << at << ": " << w[1];
      out.families.push_back({w[1], names});
    } else {
      ADD_FAILURE() << at << " is not a listing line: " << line;
    }
  }
  return out;
}

// A listed type as method records name it: the model's own types under
// the model's namespace, so they resolve apart from another model's.
std::string RecordType(const std::string& type) {
  static const std::map<std::string, std::string> system = {
      {"String", "IOCLString"}, {"Integer", "IOCLInteger"}, {"Boolean", "IOCLBoolean"}, {"Any", "IOCLAny"}};
  if (auto s = system.find(type); s != system.end()) return s->second;
  // "Sequence(CD)" becomes "stavrel::ISequence_CD_": the parentheses can't stand in a C++
  // identifier.
  std::string id = "stavrel::I" + type;
  for (char& c : id)
    if (c == '(' || c == ')') c = '_';
  return id;
}

// The ZUDAZ name of a declared property: an enclosing "_" pair dropped.
std::string ZudazName(const std::string& n) {
  // "_value_" becomes "value", while "_value" stays as it is. The length test keeps "__" from
  // becoming an empty name.
  return n.size() > 2 && n.front() == '_' && n.back() == '_' ? n.substr(1, n.size() - 2) : n;
}

using StavrelTranscription = StavrelRegistered;

TEST_F(StavrelTranscription, EveryClassAsListed) {
  const TListing listing = Read();
  ASSERT_EQ(listing.classes.size(), 420u);
  ASSERT_EQ(stavrel::kStavrelClassesTypeCount, 420u);
  std::set<std::string> listed, registered;
  for (const TListedClass& c : listing.classes) listed.insert(c.name);
  for (const Ref<IRTTIClass>& c : Classes()) registered.insert(c->GetName());
  // Comparing sets reports both listed classes that aren't registered and registered ones that
  // aren't listed.
  EXPECT_EQ(listed, registered);
  // The registry's only lines are about the typed item accessors, whose
  // index is no value.
  for (const std::string& line : log) EXPECT_NE(line.find(".GetItems:"), std::string::npos) << line;

  for (const TListedClass& c : listing.classes) {
    const std::string at = "line " + std::to_string(c.line) + " " + c.name;
    Ref<IRTTIClass> cls = Class(c.name);
    ASSERT_TRUE(cls) << at;
    // Two parents are listed under another name than the registry gives: a sequence's ancestor is
    // the generic "Sequence(T)", and a service client's ancestor has an empty name.
    const std::string ancestor = c.parent == "Sequence"           ? "Sequence(T)"
                                 : c.parent == "WebServiceClient" ? ""
                                                                  : c.parent;
    ASSERT_TRUE(cls->GetAncestor()) << at;
    EXPECT_EQ(cls->GetAncestor()->GetName(), ancestor) << at;
    Ref<IRTTIClass> element = cls->GetImmediateElementType();
    EXPECT_EQ(element ? element->GetName() : "-", c.element) << at;
    const TRTTIInterfaceInfo* info = cls->GetTypeInfo();
    ASSERT_TRUE(info) << at;
    EXPECT_EQ(info->name, RecordType(c.name)) << at;
    if (c.parent == "WebServiceClient") continue;  // the operations' own test
    if (c.parent == "Sequence") {
      // The typed item accessors, no ZUDAZ members.
      ASSERT_EQ(info->recordCount, 3) << at;
      const std::string e = RecordType(c.element);
      EXPECT_STREQ(info->methods[0].name, "GetItems") << at;
      EXPECT_EQ(info->methods[0].result, e) << at;
      EXPECT_STREQ(info->methods[1].name, "SetItems") << at;
      EXPECT_EQ(info->methods[1].params, "Index: Integer; Value: " + e) << at;
      EXPECT_STREQ(info->methods[2].name, "Items") << at;
      EXPECT_EQ(cls->GetPropertyCount(), 0) << at;
      continue;
    }
    const size_t n = c.props.size();
    // Each own property has two records, all getters first and then all setters. With n = 3, the
    // second property has its getter at record 1 and its setter at record 4.
    ASSERT_EQ(info->recordCount, static_cast<int32_t>(2 * n)) << at;
    // The property count includes the ancestors', whose properties come first: with 5 inherited
    // and 3 own, the own ones have indexes 5 to 7.
    const int32_t inherited = cls->GetAncestor()->GetPropertyCount();
    EXPECT_EQ(cls->GetPropertyCount(), inherited + static_cast<int32_t>(n)) << at;
    for (size_t i = 0; i < n; ++i) {
      const auto& [name, type] = c.props[i];
      const std::string where = at + " property " + std::to_string(i + 1) + " " + name;
      // Records keep the declared underscores and the property drops them: "_value_" is read
      // through "Get_value_" but named "value".
      EXPECT_EQ(info->methods[i].name, "Get" + name) << where;
      EXPECT_EQ(info->methods[i].result, RecordType(type)) << where;
      EXPECT_EQ(info->methods[n + i].name, "Set" + name) << where;
      EXPECT_EQ(info->methods[n + i].params, "Value: " + RecordType(type)) << where;
      Ref<IRTTIProperty> p = cls->GetPropertyByIndex(inherited + static_cast<int32_t>(i));
      ASSERT_TRUE(p) << where;
      EXPECT_EQ(p->GetName(), ZudazName(name)) << where;
      ASSERT_TRUE(p->GetPropertyType()) << where;
      EXPECT_EQ(p->GetPropertyType()->GetName(), type) << where;
      // Slots follow the record order from slotBase. With slotBase 10 and n = 3, the second
      // property has getter 11 and setter 14.
      EXPECT_EQ(p->GetGetterIndex(), info->slotBase + static_cast<int32_t>(i)) << where;
      EXPECT_EQ(p->GetSetterIndex(), info->slotBase + static_cast<int32_t>(n + i)) << where;
    }
  }
}

// Both proxies declare the operations in Pos. order, each with String
// parameters, its result, and the names it passes.
TEST_F(StavrelTranscription, TheOperationsAsListed) {
  const TListing listing = Read();
  ASSERT_EQ(listing.ops.size(), 121u);
  struct Proxy {
    const char* name;
    const TServiceCall* calls;
  } proxies[] = {{"StavrelHttpGet", stavrel::TStavrelHttpGet::kCalls},
                 {"StavrelHttpPost", stavrel::TStavrelHttpPost::kCalls}};
  int withoutParameters = 0;
  // An empty name list adds one to the sum, so this counts the operations listed with "-".
  for (const TListedOp& op : listing.ops) withoutParameters += op.passed.empty();
  EXPECT_EQ(withoutParameters, 36);
  for (const Proxy& proxy : proxies) {
    Ref<IRTTIClass> cls = Class(proxy.name);
    ASSERT_TRUE(cls) << proxy.name;
    const TRTTIInterfaceInfo* info = cls->GetTypeInfo();
    ASSERT_EQ(info->recordCount, 121) << proxy.name;
    for (const TListedOp& op : listing.ops) {
      const std::string at = "line " + std::to_string(op.line) + " " + proxy.name + "." + op.name;
      const TRTTIMethodInfo& r = info->methods[op.pos - 1];
      EXPECT_EQ(r.name, op.name) << at;
      EXPECT_EQ(r.result, RecordType(op.result)) << at;
      const std::vector<std::string> params = Words(r.params, ';');
      EXPECT_EQ(params.size(), op.passed.size()) << at;
      for (const std::string& p : params) EXPECT_NE(p.find(": IOCLString"), std::string::npos) << at << ": " << p;
      const TServiceCall& call = proxy.calls[op.pos - 1];
      EXPECT_EQ(call.operation, op.name) << at;
      // This has to stop the test on a difference, because the loop below indexes op.passed up to
      // call.count.
      ASSERT_EQ(call.count, op.passed.size()) << at;
      for (size_t i = 0; i < call.count; ++i) EXPECT_EQ(call.names[i], op.passed[i]) << at << " parameter " << i + 1;
      // A String result is marked by a null class pointer. For other results a null pointer is
      // turned into an empty reference, so the comparison fails instead of dereferencing it.
      if (op.result == "String")
        EXPECT_EQ(call.result, nullptr) << at;
      else
        EXPECT_EQ(call.result ? *call.result : Ref<IRTTIClass>(), Class(op.result)) << at;
      // A ZUDAZ method of the class, with its result class.
      Ref<IRTTIMethod> m = Supports<IRTTIMethod>(cls->FindMember(op.name, IRTTIMethod::IID));
      ASSERT_TRUE(m) << at;
      ASSERT_TRUE(m->GetResultType()) << at;
      EXPECT_EQ(m->GetResultType()->GetName(), op.result) << at;
      EXPECT_EQ(m->GetParams()->Count(), static_cast<int32_t>(op.passed.size())) << at;
    }
  }
}

TEST_F(StavrelTranscription, TheNamesPerFamily) {
  const TListing listing = Read();
  ASSERT_EQ(listing.families.size(), 13u);
  std::set<std::string> all;
  size_t total = 0;
  for (const auto& [family, names] : listing.families) {
    total += names.size();
    for (const std::string& n : names) {
      EXPECT_TRUE(Class(n)) << family << ": " << n;
      all.insert(n);
    }
  }
  // total counts repeats and the set doesn't, so both being 420 means that no name occurs twice,
  // within a family or across families.
  EXPECT_EQ(total, 420u);
  EXPECT_EQ(all.size(), 420u);
}

}  // namespace
