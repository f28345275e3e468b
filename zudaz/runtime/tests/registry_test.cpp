// The class registry: the System classes, declaring and naming classes,
// members made from method records in any registration order, the
// calling-convention check and lookups that answer as linear scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

#include "zudaz/runtime/tests/model.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  // Made anew for each test, so classes that one test registers are not there in the next.
  TRuntimeFixture runtime_;
};

// A null class prints as "-", so a member without a type shows in the compared text instead of
// being dereferenced.
std::string NameOf(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : "-"; }

// The class's own members: "name:Pgetter/setter:type", "name:M(params)slot:type"
// or "name:I(params)slot:type" for iterators.
std::vector<std::string> Members(const Ref<IRTTIClass>& cls) {
  // Keeps the order of the class's member list, which the tests compare as it stands. An element
  // that is neither a property nor a method leaves no line.
  std::vector<std::string> out;
  Ref<IRTTIElementList> members = cls->GetMembers();
  for (int32_t i = 0; i < members->Count(); ++i) {
    Ref<IRTTIElement> m = members->Get(i);
    if (Ref<IRTTIProperty> p = Supports<IRTTIProperty>(m)) {
      // A property without a setter prints slot 0 for it: ITestNode's children give "P40/0", while
      // parent, which has both accessors, gives "P38/39".
      out.push_back(p->GetName() + ":P" + std::to_string(p->GetGetterIndex()) + "/" +
                    std::to_string(p->GetSetterIndex()) + ":" + NameOf(p->GetPropertyType()));
    } else if (Ref<IRTTIMethod> f = Supports<IRTTIMethod>(m)) {
      std::string params;
      for (int32_t k = 0; k < f->GetParams()->Count(); ++k) {
        Ref<IRTTIProperty> a = Supports<IRTTIProperty>(f->GetParams()->Get(k));
        params += (k ? "," : "") + a->GetName() + " " + NameOf(a->GetPropertyType());
      }
      out.push_back(f->GetName() + (f->GetIsIterator() ? ":I(" : ":M(") + params + ")" +
                    std::to_string(f->GetSlotIndex()) + ":" + NameOf(f->GetResultType()));
    }
  }
  return out;
}

std::vector<std::string> Names(const Ref<IRTTIClass>& cls) {
  std::vector<std::string> names;
  // Cuts at the first colon, which ends the name. Duplicates stay, so Real's negation and
  // subtraction appear as two "-" entries in the expected list.
  for (const std::string& m : Members(cls)) names.push_back(m.substr(0, m.find(':')));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Registry, SystemClassesGetTheMembersOfTheirUniformMethods) {
  const struct {
    TOCLSystemClass which;
    const char* name;
    std::vector<std::string> members;
  } cases[] = {
      {scAny, "Any", {"<>", "=", "allInstances", "oclAsType", "oclIsDefined", "oclIsInState", "oclIsKindOf", "oclType"}},
      {scReal, "Real", {"*", "+", "-", "-", "/", "<", "<=", "<>", "=", ">", ">=", "abs", "ceiling", "floor",
                        "inverted", "max", "min", "power", "round", "toChar", "toCharFormat"}},
      {scT, "T", {}},
      {scTuple, "Tuple", {}},
      {scIterator, "Iterator", {"get_element", "is_stable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IRTTIClass> cls = OCLSystemClass(c.which);
    EXPECT_EQ(cls->GetName(), c.name);
    EXPECT_EQ(Names(cls), c.members);
  }
  // Unsorted from here on, so order and slots count too. Slots run on from the ancestor: Any's
  // last member has 37, so Real's abs starts at 38.
  const std::vector<std::string> any = Members(OCLSystemClass(scAny));
  EXPECT_EQ(any.front(), "allInstances:M()24:Set(T)");
  EXPECT_EQ(any.back(), "<>:M(o Any)37:Boolean");
  const std::vector<std::string> real = Members(OCLSystemClass(scReal));
  EXPECT_EQ(real.front(), "abs:M()38:Real");
  EXPECT_EQ(real.back(), "-:M(rhs Real)60:Real");
  // Both members are named "-"; only the empty parameter list and the slot, 58 against 60, tell
  // negation from subtraction.
  EXPECT_NE(std::find(real.begin(), real.end(), "-:M()58:Real"), real.end());  // negation

  // Collections: iterator operations, and "count" from _count_.
  const std::vector<std::string> collection = Members(OCLSystemClass(scCollection));
  for (const char* m : {"exists:I(e Boolean)45:Boolean", "sortedBy:I(e Any)58:Sequence(T)", "count:M(o Any)59:Integer"})
    EXPECT_NE(std::find(collection.begin(), collection.end(), m), collection.end()) << m;
  EXPECT_EQ(OCLSystemClass(scCollection)->GetImmediateElementType(), OCLSystemClass(scAny));
  EXPECT_EQ(OCLSystemClass(scSequence)->GetAncestor(), OCLSystemClass(scCollection));
  EXPECT_EQ(OCLSystemClass(scInteger)->GetAncestor(), OCLSystemClass(scReal));
  EXPECT_EQ(Names(OCLSystemClass(scSet)).size(), 12u);  // union and intersection twice each
}

TEST_F(Registry, NativeMethodsAreLoggedOnce) {
  // The fixture has already built one registry with its lines captured elsewhere. The capture has
  // to be in place before the second one is built, since the lines are written while the System
  // classes register.
  TDiagnosticCapture log;
  InitOCLClassRegistry();
  for (const char* line : {"Bad Return type for RTTI IOCLAny.Display:String",
                           "Bad Return type for RTTI IOCLAny.GetExceptions:TInternalOCLException",
                           "Bad Return type for RTTI IOCLAny.isEqual:Boolean",
                           "Bad Return type for RTTI IOCLReal.GetasExtended:Extended",
                           "Bad Return type for RTTI IOCLCollection.GetItems:IOCLAny",
                           "Bad Return type for RTTI IOCLCollection.FastIterator:IFastIterator"})
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), line), 1) << line;
  // Procedures that take plain parameters or are not setters leave nothing.
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find("SetasString"), std::string::npos) << line;
    EXPECT_EQ(line.find(".Add:"), std::string::npos) << line;
  }
}

TEST_F(Registry, AddIntfDeclaresAndNamesClasses) {
  TOCLClassRegistry& r = OCLClassRegistry();
  try {
    // A name that is not empty must carry its package. The empty name used next is accepted and
    // leaves the class nameless until a later call names it.
    r.AddIntf("Node", &ITestNode::TypeInfo);
    FAIL() << "nothing raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "Class Name in OCL Registry must specify Package Name (Node)");
  }
  Ref<IRTTIClass> nameless = r.AddIntf("", &ITestKind::TypeInfo);
  EXPECT_EQ(nameless->GetName(), "");
  EXPECT_EQ(r.AddIntf("Test::Kind", &ITestKind::TypeInfo), nameless);  // found by GUID, named now
  EXPECT_EQ(nameless->GetName(), "Kind");
  // Nothing declared this package by itself: naming the class "Test::Kind" made it and put the
  // class in its scope.
  Ref<IRTTIScope> test = Supports<IRTTIScope>(r.Globals()->FindMember("Test", IRTTIPackage::IID));
  ASSERT_TRUE(test);
  EXPECT_EQ(test->FindMember("Kind", IRTTIClass::IID), Ref<IRTTIElement>(nameless));
  EXPECT_EQ(r.AddIntf("Other::Sort", &ITestKind::TypeInfo)->GetName(), "Kind");  // the first name stays
  EXPECT_EQ(nameless->GetGUID(), ITestKind::IID);
  EXPECT_EQ(nameless->GetTypeInfo(), &ITestKind::TypeInfo);

  EXPECT_EQ(r.FindClassByGUID(ITestKind::IID), nameless);
  EXPECT_EQ(r.InterfaceNameOfGUID(ITestKind::IID), "ITestKind");
  // An interface that was not entered answers this fixed text, not an empty string.
  EXPECT_EQ(r.InterfaceNameOfGUID(ITestLeaf::IID), "<unknown>");
  EXPECT_EQ(r.FindTypeInfo("ITestKind"), &ITestKind::TypeInfo);
  // The lookup by interface name is case-sensitive.
  EXPECT_EQ(r.FindTypeInfo("itestkind"), nullptr);
  EXPECT_EQ(r.FindTypeInfo("IOCLIterator"), &IOCLIterator::TypeInfo);
  EXPECT_EQ(r.ImplementationOf(OCLSystemClass(scAny)), &TOCLAny::kRuntimeClass);
  // AddIntf alone sets no implementation. It takes RegisterRTTIInterface to give a class one, be
  // it its own or its ancestor's.
  EXPECT_EQ(r.ImplementationOf(nameless), nullptr);
  r.SetImplementation(&ITestLeaf::TypeInfo, &TTestLeaf::kRuntimeClass);  // no entry: nothing
  EXPECT_EQ(r.FindEntryByTypeInfo(&ITestLeaf::TypeInfo), nullptr);
}

// Every order of both passes gives the same classes, members and slots.
TEST_F(Registry, SyntheticModelInEveryOrder) {
  // The ten slots start at 38, and a method that yields no member still uses its slot: GetWeight
  // takes 43 and GetIndex 45, so scale stands at 44 and "+" at 46.
  const std::vector<std::string> node = {
      "parent:P38/39:Node",   "children:P40/0:Sequence(Node)", "type:P41/0:Kind",
      "count:M(o Any)42:Kind", "scale:M()44:Kind",             "+:M(rhs Node)46:Node",
      "-:M()47:Node"};
  // Leaf goes on at 48, after Node's 47. Its parent is a second property with its own getter slot
  // and no setter, although the C++ method is Node's.
  const std::vector<std::string> leaf = {"parent:P48/0:Node", "select:I(e Boolean)49:Sequence(Node)",
                                         "leaf:P50/0:Leaf"};
  const std::vector<std::string> kind = {"=:M(rhs Kind)38:Boolean", "code:P39/0:String"};
  // Only the third of the interface's three slots yields a member: the typed item accessors take
  // 78 and 79.
  const std::vector<std::string> sequence = {"first:M()80:Node"};

  // Must start sorted: next_permutation returns false once it wraps round to this order, so the
  // loop meets all 4! = 24 orders.
  std::vector<size_t> order = {0, 1, 2, 3};
  int runs = 0;
  do {
    // Declares in the opposite order to registration. With order 0, 1, 2, 3 the leaf is declared
    // before the node it extends, and the sequence before its element type.
    std::vector<size_t> reversed(order.rbegin(), order.rend());
    InitOCLClassRegistry();
    // Starts after the registry is built, so it holds only what registering the test model logs.
    TDiagnosticCapture log;
    RegisterTestModel(reversed, order);
    SCOPED_TRACE(::testing::PrintToString(order));
    EXPECT_EQ(Members(gTestModel.node), node);
    EXPECT_EQ(Members(gTestModel.leaf), leaf);
    EXPECT_EQ(Members(gTestModel.kind), kind);
    EXPECT_EQ(Members(gTestModel.nodeSeq), sequence);
    EXPECT_EQ(gTestModel.leaf->GetAncestor(), gTestModel.node);
    EXPECT_EQ(gTestModel.node->GetAncestor(), OCLSystemClass(scAny));
    EXPECT_EQ(gTestModel.nodeSeq->GetAncestor(), OCLSystemClass(scSequence));
    EXPECT_EQ(gTestModel.nodeSeq->GetClassKind(), ckSequence);
    EXPECT_EQ(gTestModel.nodeSeq->GetElementType(), gTestModel.node);
    EXPECT_EQ(gTestModel.leaf->GetClassKind(), ckAny);
    EXPECT_TRUE(gTestModel.leaf->GetResolved());
    EXPECT_EQ(gTestModel.leaf->GetPropertyCount(), 5);  // the node's three, then its own two
    EXPECT_EQ(OCLClassRegistry().ImplementationOf(gTestModel.leaf), &TTestLeaf::kRuntimeClass);
    EXPECT_EQ(OCLClassRegistry().ImplementationOf(gTestModel.kind), &TOCLAny::kRuntimeClass);  // its ancestor's
    // The lines come in registration order, which changes from run to run; sorting makes one
    // expected list fit all of them.
    std::sort(log.lines.begin(), log.lines.end());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Bad Return type for RTTI ITestNode.GetIndex:Integer",
                                                   "Bad Return type for RTTI ITestNodeSeq.GetItems:ITestNode"}))
        << "unregistered native types stay silent";
    ++runs;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(runs, 24);
}

// Three methods with the faulty record in the middle, so the test can tell what is kept before it
// from what is not reached after it.
struct IBadConvention : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6A0E7F3C-1B52-4C7E-9D21-0F4B3A5C6D10}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(3);
  virtual Ref<IOCLAny> before() = 0;
  virtual Ref<IOCLAny> broken() = 0;
  virtual Ref<IOCLAny> after() = 0;
};
// The record for broken is in native form although its result is a value interface; the other two
// use the form for value functions.
ZUDAZ_TYPEINFO(IBadConvention,
               ZUDAZ_FN0(before, IOCLAny),
               ZUDAZ_NATIVE_FN("broken", "", "IOCLAny"),
               ZUDAZ_FN0(after, IOCLAny));

TEST_F(Registry, NativeFormValueFunctionAbortsItsRegistration) {
  TOCLClassRegistry& r = OCLClassRegistry();
  try {
    r.RegisterRTTIInterface("Test::Bad", &IBadConvention::TypeInfo, nullptr, nullptr);
    // FAIL returns from the test, so the checks below run only when the call raised.
    FAIL() << "nothing raised";
  } catch (const EOCLException&) {
    FAIL() << "raised as the runtime's exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "bad calling convention for method IBadConvention.broken");
    EXPECT_EQ(e.ClassName(), "Exception");
  }
  // The class was entered before its records were read, so the failed call leaves it findable.
  Ref<IRTTIClass> bad = r.FindClassByGUID(IBadConvention::IID);
  ASSERT_TRUE(bad);
  EXPECT_EQ(Members(bad), std::vector<std::string>{"before:M()38:Any"});  // what came before stays
}

// Lookups through the indexes against a plain scan of the entries.
TEST_F(Registry, LookupsAnswerAsAScanInInsertionOrder) {
  TOCLClassRegistry& r = OCLClassRegistry();
  // One class entered under two interfaces: the first entry now carries the
  // second's GUID and interface, the first's are found nowhere.
  Ref<IRTTIClass> shared = r.AddIntf("Test::Shared", &ITestNode::TypeInfo);
  // The GUID is new to the registry but the full name is not, so the existing class is returned
  // and takes over the second interface.
  EXPECT_EQ(r.AddIntf("Test::Shared", &ITestKind::TypeInfo), shared);
  r.AddIntf("", &ITestLeaf::TypeInfo);
  r.AddIntf("Test::Seq", &ITestNodeSeq::TypeInfo);

  // The plain scan gives the expected answer: the first entry in insertion order whose class
  // matches, skipping entries without a class. Entry addresses are compared, so an index that
  // picks a later entry of the same class fails.
  const auto scanGUID = [&](const TGUID& g) -> const TOCLRegistryEntry* {
    for (size_t i = 0; i < r.EntryCount(); ++i)
      if (r.Entry(i).Class && r.Entry(i).Class->GetGUID() == g) return &r.Entry(i);
    return nullptr;
  };
  const auto scanInfo = [&](const TRTTIInterfaceInfo* t) -> const TOCLRegistryEntry* {
    for (size_t i = 0; i < r.EntryCount(); ++i)
      if (r.Entry(i).Class && r.Entry(i).Class->GetTypeInfo() == t) return &r.Entry(i);
    return nullptr;
  };
  // Covers misses as well as hits: IBadConvention is not entered in this test, and ITestNode was
  // entered but its class now carries ITestKind's interface.
  const TRTTIInterfaceInfo* infos[] = {&IOCLAny::TypeInfo, &IOCLReal::TypeInfo,   &IOCLIterator::TypeInfo,
                                       &IOCLT::TypeInfo,   &ITestNode::TypeInfo,  &ITestKind::TypeInfo,
                                       &ITestLeaf::TypeInfo, &ITestNodeSeq::TypeInfo, &IBadConvention::TypeInfo};
  for (const TRTTIInterfaceInfo* t : infos) {
    SCOPED_TRACE(t->name);
    EXPECT_EQ(r.FindEntryByGUID(t->guid), scanGUID(t->guid));
    EXPECT_EQ(r.FindEntryByTypeInfo(t), scanInfo(t));
    const TOCLRegistryEntry* byInfo = scanInfo(t);
    EXPECT_EQ(r.FindTypeInfo(t->name), byInfo ? t : nullptr);
    if (byInfo) {
      // The shared class has two entries, and the lookup by class has to give the first of them.
      EXPECT_EQ(r.FindEntryByClass(byInfo->Class), byInfo);
    }
  }
  EXPECT_EQ(r.FindClassByGUID(ITestNode::IID), nullptr);
  EXPECT_EQ(r.FindEntryByGUID(ITestKind::IID)->Class, shared);
}

TEST_F(Registry, ANewRegistryLeavesHeldClassSymbolsValid) {
  RegisterTestModel({0, 1, 2, 3}, {0, 1, 2, 3});
  // Holding the old symbol also keeps its address from being used again, so the comparison with
  // the new Any below can't match by chance.
  Ref<IRTTIClass> oldAny = OCLSystemClass(scAny);
  Ref<IOCLAny> node(new TTestNode);
  Ref<IRTTIClass> held = node->GetInstanceType();
  InitOCLClassRegistry();
  EXPECT_NE(OCLSystemClass(scAny), oldAny);
  EXPECT_EQ(held->GetName(), "Node");  // counted: still there, though the old registry cleared it
  EXPECT_EQ(oldAny->GetName(), "Any");
  // The new registry starts with the System classes only; a model has to be registered again.
  EXPECT_EQ(OCLClassRegistry().FindClassByGUID(ITestNode::IID), nullptr);
}

// Work holding the registry keeps it, its System classes and the shared
// Booleans while other threads replace the registry over and over; once the
// hold ends the thread sees the current one. (Under the thread sanitizer.)
TEST_F(Registry, AHeldRegistryOutlivesItsReplacementOnAnotherThread) {
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::atomic<int> faults{0};
  std::thread worker([&] {
    while (!stop) {
      // Taken anew in each round and released at its end, so the next round picks up whichever
      // registry is current by then.
      TOCLRegistryHold hold;
      TOCLClassRegistry& registry = OCLClassRegistry();
      const Ref<IRTTIClass> boolean = OCLSystemClass(scBoolean);
      const Ref<IOCLBoolean> yes = OCLBoolean(true);
      for (int i = 0; i < 20; ++i) {
        // Ending this inner hold 20 times a round must not end the outer one.
        TOCLRegistryHold nested;
        // Compares identities, not contents: a replacement registry has an equal Boolean class,
        // but a different object.
        if (&OCLClassRegistry() != &registry || OCLSystemClass(scBoolean) != boolean || OCLBoolean(true) != yes)
          ++faults;
        if (!registry.FindEntryByClass(boolean) || !OCLBoolean(true)->GetasBoolean()) ++faults;
        // Values are made through the held registry's entries.
        Ref<IOCLAny> text = TOCLAny::CreateInstance(OCLSystemClass(scString));
        if (!text || text->GetInstanceType() != OCLSystemClass(scString)) ++faults;
      }
      ++rounds;
    }
  });
  // At least 300 replacements, and more until the worker has finished 20 rounds; without the
  // second condition the loop could end before the worker has even started.
  for (int i = 0; i < 300 || rounds < 20; ++i) InitOCLClassRegistry();
  stop = true;
  // The join comes before faults is read, so no late count is missed, and before the fixture
  // releases the registry.
  worker.join();
  EXPECT_EQ(faults, 0);

  // On this thread: a hold keeps its registry across a replacement made
  // elsewhere, and the thread that replaces it inside a hold goes on with
  // the new one.
  TOCLClassRegistry* before = &OCLClassRegistry();
  {
    TOCLRegistryHold hold;
    // Joined at once, so the replacement is complete when the next line checks that this thread
    // still sees its own.
    std::thread([] { InitOCLClassRegistry(); }).join();
    EXPECT_EQ(&OCLClassRegistry(), before);
    InitOCLClassRegistry();
    EXPECT_NE(&OCLClassRegistry(), before);
    // From here the new registry is the expected one; nothing replaces it again, so it must still
    // be current when the hold ends.
    before = &OCLClassRegistry();
  }
  EXPECT_EQ(&OCLClassRegistry(), before);
}

}  // namespace
