/*
 * Checks the element list with its name index, the stack, the ids elements give themselves,
 * creation by kind name, the byte stream an element writes and its dump to the framework log. List
 * tests compare objects as well as names, because several items may share a name. The dump test
 * registers a log class that records what it is given, behind a mutex that both the log and the
 * test take.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <set>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/registrar.h"
#include "framework/core/tests/nulllog.h"
#include "platform/streams.h"
#include "zudaz/symbols/globals.h"

namespace {
Ref<IRTTIElement> Named(const std::string& name) { return Ref<IRTTIElement>(new TRTTIElement(name)); }

std::string Names(const Ref<IRTTIElementList>& list) {
  std::string out;
  for (int32_t i = 0; i < list->Count(); ++i) {
    Ref<IRTTIElement> e = list->Get(i);
    out += (i ? "," : "") + (e ? e->GetName() : std::string("nil"));
  }
  return out;
}
}  // namespace

TEST(ElementList, NameIndexKeepsNewestFirstAndFollowsDeletes) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  Ref<IRTTIElement> first = Named("a"), second = Named("a"), other = Named("B");
  list->Add(first);
  list->Add(other);
  // The list is now a, B, a. FindByName returns the newest a, and once that is deleted the older
  // one has to come back.
  list->Add(second);
  EXPECT_EQ(list->FindByName("a"), second);
  EXPECT_EQ(list->FindByName("b"), nullptr);  // case-sensitive
  EXPECT_EQ(list->GetByNameOrder(0), other);  // "B" sorts before "a"
  list->Delete(2);
  EXPECT_EQ(list->FindByName("a"), first);

  // A renamed item still leaves the index when deleted.
  first->SetName("renamed");
  // The item was added as a but is now called renamed. Taking it out of the index by its current
  // name would miss the old entry, and a would still lead to a deleted item.
  list->Delete(0);
  EXPECT_EQ(list->FindByName("a"), nullptr);
  EXPECT_EQ(list->Count(), 1);

  // Null is a valid item: it keeps its place and the count stays 1, while the name B leaves the
  // index.
  list->SetItem(0, nullptr);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Get(0), nullptr);
  EXPECT_EQ(list->FindByName("B"), nullptr);
  EXPECT_EQ(list->GetByNameOrder(0), nullptr);  // indexed as "<null>"
  EXPECT_THROW(list->Get(1), EListError);
  EXPECT_THROW(list->Delete(-1), EListError);
}

TEST(ElementList, SelectPutAddAllAndSort) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  for (const char* n : {"x", "y", "x", "a"}) list->Add(Named(n));
  EXPECT_EQ(Names(list->Select("x")), "x,x");
  EXPECT_EQ(Names(list->Select("")), "x,y,x,a");
  EXPECT_EQ(list->Select("none")->Count(), 0);

  Ref<IRTTIElement> y2 = Named("y");
  // y is taken, so its holder at index 1 is replaced; z is new and goes to the end.
  list->Put("y", y2);
  EXPECT_EQ(list->Get(1), y2);
  list->Put("z", Named("z"));
  EXPECT_EQ(Names(list), "x,y,x,a,z");

  Ref<IRTTIElementList> other(new TRTTIElementList);
  other->Add(y2);
  other->Add(Named("q"));
  list->AddAll(other);
  EXPECT_EQ(Names(list), "x,y,x,a,z,q");  // y2 was there already

  list->Sort();
  EXPECT_EQ(Names(list), "a,q,x,x,y,z");
  EXPECT_EQ(list->FindByName("q"), list->Get(1));
  EXPECT_EQ(list->IndexOf(y2), 4);
  EXPECT_EQ(list->IndexOf(Named("y")), -1);
}

TEST(ElementList, StackErrorsLeaveItEmpty) {
  Ref<IRTTIElementStack> stack(new TRTTIElementStack);
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { stack->Pop(); }, "trying to pop from empty element stack."},
      {[&] { stack->Top(); }, "trying to get top of empty element stack"},
      {[&] { stack->SetTop(Named("t")); }, "trying to set top of empty element stack"},
  };
  // Reaching ADD_FAILURE means the call did not throw. The stack must still be empty after each
  // failure, so SetTop may not leave t behind.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(stack->IsEmpty());
  }
  stack->Push(Named("a"));
  stack->Push(Named("b"));
  stack->SetTop(Named("c"));
  EXPECT_EQ(stack->Top()->GetName(), "c");
  EXPECT_EQ(stack->FindByName("b"), nullptr);
  EXPECT_EQ(stack->Pop()->GetName(), "c");
  EXPECT_EQ(stack->Pop()->GetName(), "a");
  EXPECT_TRUE(stack->IsEmpty());
}

TEST(Element, UMLIDIsMadeOnceAndUnique) {
  // The third group begins with 4 and the fourth with 8, 9, A or B, as in a random UUID, with
  // underscores for the hyphens.
  const std::regex form("ZV_[0-9A-F]{8}_[0-9A-F]{4}_4[0-9A-F]{3}_[89AB][0-9A-F]{3}_[0-9A-F]{12}");
  std::set<std::string> ids;
  for (int i = 0; i < 50; ++i) {
    Ref<IRTTIElement> e = Named("e");
    const std::string id = e->GetUMLID();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_EQ(e->GetUMLID(), id);
    ids.insert(id);
  }
  // The set drops duplicates, so 50 entries prove 50 different ids.
  EXPECT_EQ(ids.size(), 50u);
  TRTTIElement* read = new TRTTIElement("fromXMI");
  Ref<IRTTIElement> keep(read);
  read->SetUMLID("EAID_1234");
  EXPECT_EQ(keep->GetUMLID(), "EAID_1234");
}

TEST(KindRegistry, CreatesEveryRegisteredKindByItsName) {
  const struct {
    const char* kind;
    TGUID iid;
  } cases[] = {
      {"Element", IRTTIElement::IID}, {"Scope", IRTTIScope::IID},        {"Package", IRTTIPackage::IID},
      {"Globals", IRTTIGlobals::IID}, {"Class", IRTTIClass::IID},        {"ClassAlias", IRTTIClassAlias::IID},
      {"Generic", IRTTIClass::IID},   {"Method", IRTTIMethod::IID},      {"Property", IRTTIProperty::IID},
  };
  for (const auto& c : cases) {
    Ref<IRTTIElement> e = CreateByKind("n", c.kind);
    ASSERT_TRUE(e) << c.kind;
    EXPECT_EQ(RTTIKindOf(e), c.kind);
    EXPECT_EQ(e->GetName(), "n");
    EXPECT_TRUE(SupportsIID(e, c.iid)) << c.kind;
  }
  // Only the name is set: the loader makes the parts.
  Ref<IRTTIScope> cls = Supports<IRTTIScope>(CreateByKind("C", "Class"));
  EXPECT_EQ(cls->GetMembers(), nullptr);
  EXPECT_EQ(cls->FindMember("x", IRTTIElement::IID), nullptr);
  // The scope has no member list yet, so AddMember has to make one.
  EXPECT_TRUE(cls->AddMember(Named("x")));
  EXPECT_TRUE(Supports<IRTTIClass>(CreateByKind("T", "Generic"))->IsGeneric());
  EXPECT_EQ(Supports<IRTTIGlobals>(CreateByKind("G", "Globals"))->GetSystemPackage(), nullptr);

  EXPECT_EQ(CreateByKind("n", ""), nullptr);
  // Kinds are case-sensitive and written without the prefix, which the message adds: TRTTIClass is
  // reported as TRTTITRTTIClass.
  for (const char* unknown : {"TRTTIClass", "class", "Foo", "PackageList"}) {
    try {
      CreateByKind("n", unknown);
      ADD_FAILURE() << unknown;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string("RTTI class name not registered : TRTTI") + unknown);
    }
  }
}

TEST(Element, WriteStreamRecordsPublishedPropertiesInOrder) {
  Ref<IRTTIClass> real(new TRTTIClass("Real"));
  Ref<IRTTIClass> cls(new TRTTIClass("Lab", real));
  cls->SetAnnotation("note");
  cls->AddMember(Ref<IRTTIElement>(new TRTTIProperty("v", real)));
  TMemoryStream stream;
  Supports<IStreamAdapter>(cls)->WriteStream(stream);
  const std::string bytes(stream.Memory(), static_cast<size_t>(stream.Size()));
  // A record starts with a code byte, a length byte and the name; rec(10, "Kind") gives 0A 04 and
  // the four letters. The single length byte limits these helpers to 255 characters.
  const auto rec = [](uint8_t code, const std::string& name) { return std::string(1, char(code)) + char(name.size()) + name; };
  const auto str = [](const std::string& s) { return std::string(1, char(s.size())) + s; };
  const std::string property = rec(10, "Kind") + str("Property") + rec(10, "Name") + str("v") +
                               rec(128, "PropertyType") + str("Real");
  // Whole streams are compared, so the order of the properties counts. The literal needs its
  // explicit length 2, or the string would end before the zero byte. Ancestor is written as a
  // name, not as a nested class.
  const std::string expected = rec(10, "Annotation") + str("note") + rec(10, "Kind") + str("Class") +
                               rec(10, "Name") + str("Lab") + rec(130, "Members") + std::string("\x01\x00", 2) +
                               property + rec(128, "Ancestor") + str("Real");
  EXPECT_EQ(bytes, expected);
  cls->Clear();
}

namespace {
std::mutex gLogLock;
// Hands out a bare reference, so a caller must hold gLogLock for as long as it uses the list.
std::vector<std::pair<std::string, std::string>>& LoggedStrings() {
  static std::vector<std::pair<std::string, std::string>> logged;
  return logged;
}

class TCaptureLog : public testing_log::TNullLog {
 public:
  TCaptureLog() : TNullLog(6) {}
  void LogStrings(int32_t, const std::string& caption, const TStringList& strings) override {
    std::lock_guard<std::mutex> g(gLogLock);
    LoggedStrings().emplace_back(caption, strings.Text());
  }
};
}  // namespace

TEST(Element, DumpLogsTheDeclarationThroughTheFrameworkLog) {
  // Keeps the registration to one time per process, also when the tests are repeated; it comes
  // before the framework is started.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TCaptureLog>();
    Registrar()->RegisterService("IebLog", "TCaptureLog", "ANY", kindInterfacedObject);
  });
  if (!DefaultFrameworkRunning()) StartDefaultFramework();
  {
    // The block releases the lock before Dump. LogStrings takes the same mutex, which is not
    // recursive, so holding it across Dump could block for good.
    std::lock_guard<std::mutex> g(gLogLock);
    LoggedStrings().clear();
  }
  Ref<IRTTIClass> cls(new TRTTIClass("Lab"));
  cls->SetResolved(true);
  cls->AddMember(Ref<IRTTIElement>(new TRTTIProperty("v", cls)));
  cls->Dump();
  std::lock_guard<std::mutex> g(gLogLock);
  ASSERT_EQ(LoggedStrings().size(), 1u);
  EXPECT_EQ(LoggedStrings()[0].first, "Dump TRTTIClass");
  TStringList lines;
  lines.SetText(LoggedStrings()[0].second);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "class Lab");
  EXPECT_EQ(lines[1], "  v: Lab");
  cls->Clear();
}
