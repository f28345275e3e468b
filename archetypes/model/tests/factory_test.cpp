/*
 * Drives the ADL builder by hand with the calls a grammar makes while reading, then checks the
 * archetype, trees and matches that come out. Small helpers wrap recurring groups of calls, and
 * BuildByCalls strings them into a whole archetype. The builder is shared state reached through
 * GetADLFactory, so the tests begin from ResetADLFactory. A clause is loaded as scratch values and
 * open statements, closed from the inside out, and then taken from the builder before the next
 * clause starts.
 */
#include "archetypes/model/factory.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "archetypes/model/archetype.h"
#include "archetypes/model/cadl.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/matches.h"
#include "archetypes/model/nodename.h"
#include "platform/datetime.h"

namespace {

// Turns a thrown Exception into its message, so a refusal can be checked with one EXPECT_EQ. A
// call that returns normally gives "no exception", which differs from the messages expected below.
// Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

// A leaf as the grammars read one: name, value, type, close.
void Leaf(IADLFactory* f, const std::string& name, const std::string& value, uint8_t type) {
  f->PushdADLNodeName(name, "", kNodeNamePlain);
  // Value and type are scratch values on the builder, so they must be set before NewdADLLeaf. A
  // type that is not known is refused as late as EnddADLStatement.
  f->SetValueText(value);
  f->SetDataType(type);
  f->NewdADLLeaf();
  f->EnddADLStatement();
}

// name = <["key"] = <...>> as the 1.2 grammar reads it (the key as the
// scanner unquoted it); body reads the inside.
void Keyed(IADLFactory* f, const std::string& name, const std::string& key, const std::function<void()>& body) {
  f->PushdADLNodeName(name, "", kNodeNamePlain);
  // Pushing the key opens the pending outer name as a node, which leaves two statements open and
  // explains the two closes below. The body must close whatever further statements it opens, or
  // those closes hit the wrong ones.
  f->PushKeyedNodeName(key, kNodeNamePlain);
  body();
  f->EnddADLStatement();  // the keyed item
  f->EnddADLStatement();  // the container
}

// Opens one cADL object and leaves it open; the caller sets its constraint and then calls
// EndcADLStatement. A reference list is pushed even when there is no code.
void OpenObject(IADLFactory* f, const std::string& type, int32_t kind, const char* code = nullptr) {
  f->PushcADLStackItem();
  f->PushcADLStatement(type, kind);
  f->PushReferenceList();
  if (code) f->CurrentReferenceList()->Add(code);
  // Clears the scratch values but not the reference list, so "at0000" still prints as
  // OBSERVATION[at0000]. Bounds and value text for the object's match must therefore be set after
  // OpenObject, not before it.
  f->Reset();
}

// Builds one archetype by calls in the order the grammars make them.
Ref<IArchetype> BuildByCalls(const std::string& id) {
  ResetADLFactory();
  Ref<IADLFactory> f = GetADLFactory();
  // Set ahead of CreateArchetype because the later Reset calls empty the builder's version text,
  // while the archetype goes on reporting 1.4.
  f->SetVersion("1.4");
  f->CreateArchetype(id);
  Ref<IArchetype> archetype;
  // Gives access to the archetype while the builder goes on working on it, so that each finished
  // clause can be set on it directly.
  f->GetArchetype(archetype);

  f->PushReferenceList();
  f->SetTerminologyId("");
  f->CurrentReferenceList()->Add("at0000");
  // PopReferenceList returns an owning pointer; release() hands the list over to the Ref, so it
  // has one owner at a time.
  archetype->SetConcept(Ref<IReferenceList>(f->PopReferenceList().release()));

  f->NewdADL();
  Keyed(f.get(), "original_author", "name", [&] {
    // The keyed item is itself the leaf here, so the body makes no EnddADLStatement call of its
    // own: the first close in Keyed ends it.
    f->SetValueText("Sam");
    f->SetDataType(kDataText);
    f->NewdADLLeaf();
  });
  Leaf(f.get(), "lifecycle_state", "Draft", kDataText);
  archetype->SetDescription(Ref<IdADL>(f->TakedADL().release()));

  OpenObject(f.get(), "OBSERVATION", kcADLPlain, "at0000");
  OpenObject(f.get(), "data", kcADLPlain);
  // Mode 0 directs SetOccurrences to the cardinality and mode 1 to the occurrences. Here 1 to
  // unbounded with flags 4 prints as cardinality matches {1..*; ordered}, while the ELEMENT below
  // prints occurrences matches {0..1}.
  f->SetOccurrencesMode(0);
  f->SetCardinalityFlags(4);
  f->SetOccurrences(2, 1, kOccurrencesUnbounded);
  OpenObject(f.get(), "ELEMENT", kcADLPlain, "at0001");
  f->SetOccurrencesMode(1);
  f->SetOccurrences(2, 0, 1);
  OpenObject(f.get(), "value", kcADLPlain);
  // The quantity match takes its content from the dADL tree being built, so the property leaf has
  // to be complete before CreateMatch.
  f->NewdADL();
  Leaf(f.get(), "property", "[openehr::125]", kDataTermReference);
  f->CreateMatch(mtQuantity, "");
  f->EndcADLStatement();  // value
  f->EndcADLStatement();  // ELEMENT
  OpenObject(f.get(), "ELEMENT", kcADLUseNode);
  // NewNodeReference starts the path with its first segment and AddNodeReference appends to it,
  // giving data[at0001]/items[at0001]/.
  f->NewNodeReference("data", "at0001");
  f->AddNodeReference("items", "at0001");
  f->CreateMatch(mtUseNode, "");
  f->EndcADLStatement();  // use_node
  OpenObject(f.get(), "magnitude", kcADLPlain);
  f->SetIntegerLow(0);
  f->SetIntegerHigh(300);
  f->CreateMatch(mtIntegerRange, "");
  f->EndcADLStatement();  // magnitude
  f->EndcADLStatement();  // data
  f->EndcADLStatement();  // OBSERVATION
  archetype->SetDefinition(Ref<IcADL>(f->TakecADL().release()));

  f->NewdADL();
  Keyed(f.get(), "term_definitions", "en", [&] {
    // AsADL looks the object codes up in this clause: at0000 finds "Blood pressure", which ends
    // the OBSERVATION line as a comment, while at0001 has no entry and leaves a bare "--" on its
    // ELEMENT.
    Keyed(f.get(), "items", "at0000", [&] { Leaf(f.get(), "text", "Blood pressure", kDataText); });
  });
  archetype->SetOntology(Ref<IdADL>(f->TakedADL().release()));

  Ref<IArchetype> taken;
  // The builder gives up its hold on the archetype. Once the local reference goes too, the
  // caller's is the only one left, which the reference count check in the next test relies on.
  f->TakeArchetype(taken);
  return taken;
}

TEST(ADLFactory, BuildsAnArchetypeByTheGrammarsProtocol) {
  Ref<IArchetype> archetype = BuildByCalls("openEHR-EHR-OBSERVATION.bp.v1");
  std::string text;
  archetype->AsADL("1.2", text);
  // The whole text is compared, so indentation and line ends count as well. OBSERVATION, ELEMENT,
  // value and magnitude set no cardinality and print the default {1..*}. The quantity opens its
  // brace on the line of its object, whereas an object holding other objects puts the brace on a
  // line of its own.
  EXPECT_EQ(text,
            "archetype\r\n  openEHR-EHR-OBSERVATION.bp.v1\r\n"
            "concept\r\n  [at0000]\r\n"
            "description\r\n"
            "  original_author =\r\n  <\r\n    [\"name\"] = <\"Sam\">\r\n  >\r\n"
            "  lifecycle_state = <\"Draft\">\r\n"
            "definition\r\n"
            "  OBSERVATION[at0000] cardinality matches {1..*} matches   --Blood pressure\r\n"
            "  {\r\n"
            "    data cardinality matches {1..*; ordered} matches\r\n"
            "    {\r\n"
            "      ELEMENT[at0001] occurrences matches {0..1} cardinality matches {1..*} matches   --\r\n"
            "      {\r\n"
            "        value cardinality matches {1..*} matches {\r\n"
            "          C_QUANTITY\r\n"
            "          <\r\n"
            "            property = <[openehr::125]>\r\n"
            "          >\r\n"
            "        }\r\n"
            "      }\r\n"
            "      use_node ELEMENT data[at0001]/items[at0001]/\r\n"
            "      magnitude cardinality matches {1..*} matches {|0..300|}\r\n"
            "    }\r\n"
            "  }\r\n"
            "ontology\r\n"
            "  term_definitions =\r\n  <\r\n"
            "    [\"en\"] =\r\n    <\r\n"
            "      items =\r\n      <\r\n"
            "        [\"at0000\"] =\r\n        <\r\n"
            "          text = <\"Blood pressure\">\r\n"
            "        >\r\n"
            "      >\r\n"
            "    >\r\n"
            "  >\r\n");
  std::string version;
  archetype->GetADLVersion(version);
  EXPECT_EQ(version, "1.4");
  // A reset between clauses empties the version text too.
  Ref<IADLFactory> f = GetADLFactory();
  f->GetVersion(version);
  EXPECT_EQ(version, "");
  EXPECT_EQ(archetype->GetRefCount(), 1);
  ResetADLFactory();
}

// The refused calls leave the open object usable: it can still be closed afterwards, and closing
// supplies the parts that were never set.
TEST(ADLFactory, ClosingAnObjectFillsWhatTheTextLeftOpen) {
  ResetADLFactory();
  Ref<IADLFactory> f = GetADLFactory();
  f->CreateArchetype("x");
  OpenObject(f.get(), "CLUSTER", kcADLPlain);
  EXPECT_EQ(ErrorOf([&] { f->CreateMatch(mtTime, ""); }), "Unhandled Match type");
  EXPECT_EQ(ErrorOf([&] { f->CreateMatch(mtInclude, ""); }), "Unhandled Match type");
  EXPECT_EQ(ErrorOf([&] { f->CreateMatch(mtDurationRange, ""); }), "Unhandled Match type");
  EXPECT_EQ(ErrorOf([&] { f->SetOccurrences(3, 0, 0); }), "Unknown Occurrences type");
  // Nothing was set on CLUSTER, so closing gives it an occurrences that prints as empty text and
  // admits 1 but not 2, a cardinality of 1..*, and a match of type mtObject.
  f->EndcADLStatement();
  // Keep this declared ahead of the references below: locals are destroyed in reverse order, and
  // the tree owns what they point to.
  std::unique_ptr<TcADL> tree = f->TakecADL();
  ASSERT_TRUE(tree);
  // Taking moves the tree out, so a second take finds nothing and returns null.
  EXPECT_FALSE(f->TakecADL());
  Ref<IcADLStatement> statement;
  tree->GetStatement(0, statement);
  Ref<IOccurrences> occurrences, cardinality;
  statement->GetOccurrences(occurrences);
  statement->GetCardinality(cardinality);
  std::string text;
  occurrences->GetText(text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(occurrences->Contains(1));
  EXPECT_FALSE(occurrences->Contains(2));
  cardinality->GetText(text);
  EXPECT_EQ(text, "1..*");
  Ref<IMatch> match;
  statement->GetMatch(match);
  EXPECT_EQ(match->GetMatchType(), mtObject);
  EXPECT_FALSE(f->TakedADL());
  // The references above go before the tree that holds their objects.
}

TEST(ADLFactory, ScratchValuesAndRefusals) {
  ResetADLFactory();
  Ref<IADLFactory> f = GetADLFactory();
  std::string text;
  f->GetOperatorText(text);
  EXPECT_EQ(text, "=");
  // Code 6 is outside the known operators and gives empty text here, whereas a
  // TNumericalComparison made with 6 throws once it is used.
  const std::pair<uint8_t, const char*> operators[] = {{0, ">="}, {1, ">"}, {2, "<="}, {3, "<"}, {4, "<>"}, {6, ""}};
  for (const auto& [op, expected] : operators) {
    f->SetOperator(op);
    f->GetOperatorText(text);
    EXPECT_EQ(text, expected);
  }
  f->SetVersion("1.1");
  f->SetValueText("v");
  f->SetIntegerLow(3);
  f->SetRealHigh(2.5L);
  f->Reset();
  f->GetVersion(text);
  EXPECT_EQ(text, "");
  f->GetValueText(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(f->GetIntegerLow(), 0);
  EXPECT_EQ(f->GetRealHigh(), 0);
  // The loop left the operator at 6 with empty text, so reading "=" shows that Reset restores the
  // default operator.
  f->GetOperatorText(text);
  EXPECT_EQ(text, "=");

  f->CreateArchetype("x");
  f->NewdADL();
  EXPECT_EQ(ErrorOf([&] { f->PushdADLNodeName("n", "", 5); }), "Unknown TdADLNodeType");
  // The keyed name refuses its kind only after opening the pending node.
  f->PushdADLNodeName("outer", "", kNodeNamePlain);
  EXPECT_EQ(ErrorOf([&] { f->PushKeyedNodeName("k", kNodeNameReadPlain); }), "Unknown TdADLNodeType");
  ASSERT_NE(f->CurrentdADLStatement(), nullptr);
  EXPECT_EQ(f->CurrentdADLStatement()->NodeName().Name(), "outer");
  f->PushdADLNodeName("bad", "", kNodeNamePlain);
  // Neither SetDataType nor NewdADLLeaf checks the type; 14 is refused when the statement is
  // closed.
  f->SetDataType(14);
  f->NewdADLLeaf();
  EXPECT_EQ(ErrorOf([&] { f->EnddADLStatement(); }), "Unknown dADL datatype");
  EXPECT_EQ(ErrorOf([&] { f->EndcADLStatement(); }), "No cADL object is open");

  // Node-name kinds: lists, a real read with "." under any settings, plain.
  ResetADLFactory();
  // Fetched again after the reset, so that f refers to the builder now in use and not to the one
  // it held before.
  f = GetADLFactory();
  f->CreateArchetype("x");
  const char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  f->NewdADL();
  f->AddString("a");
  f->AddString("b");
  // A list key is collected first and consumed when the name is pushed: "a" and "b" become the key
  // "a, b". The integers below work the same way and give "1, 2", with nothing left over from this
  // list.
  f->PushdADLNodeName("strings", "", kNodeNameStringList);
  f->SetDataType(kDataNone);
  f->NewdADLLeaf();
  f->EnddADLStatement();
  f->PushdADLNodeName("real", "2.5", kNodeNameExtended);
  f->SetDataType(kDataNone);
  f->NewdADLLeaf();
  f->EnddADLStatement();
  f->AddInteger(1);
  f->AddInteger(2);
  f->PushdADLNodeName("ints", "", kNodeNameIntegerList);
  f->SetDataType(kDataNone);
  f->NewdADLLeaf();
  f->EnddADLStatement();
  FormatSettings().DecimalSeparator = saved;
  // The refused name adds no statement, so the tree taken next still counts three.
  EXPECT_EQ(ErrorOf([&] { f->PushdADLNodeName("real", "2,5", kNodeNameExtended); }),
            "'2,5' is not a valid floating point value");
  std::unique_ptr<TdADL> tree = f->TakedADL();
  ASSERT_EQ(tree->Count(), 3);
  const char* keys[] = {"a, b", "2.5", "1, 2"};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(tree->Statement(i)->NodeName().GetKey(), keys[i]);
  tree.reset();
  ResetADLFactory();
}

TEST(ADLFactory, MatchesTakeTheBuildersValues) {
  ResetADLFactory();
  Ref<IADLFactory> f = GetADLFactory();
  f->CreateArchetype("x");
  // One row per CreateMatch call. load sets the scratch values, kind and text are the arguments,
  // and made is the type that results, which can differ from kind.
  struct Row {
    TcADLMatchType kind;
    int32_t objectKind;
    std::function<void()> load;
    const char* text;
    TcADLMatchType made;
    const char* constraint;
  };
  // The kind of the enclosing object can decide the match. The same mtRegex call with "a.b" stays
  // mtRegex in a plain object, becomes mtArchetype under kcADLUseArchetype and mtInclude under
  // kcADLInclude. The comparator takes its number from the low real bound, so operator 1 with a
  // low of 5 gives |> 5|. With no dADL tree loaded, mtdADL still makes a match, whose block is
  // empty.
  const Row rows[] = {
      {mtExtendedList, 0, [&] { f->AddReal(1.5L); f->AddReal(-2); }, "1.5, -2", mtExtendedList, "1.5, -2.0"},
      {mtExtendedrange, 0, [&] { f->SetRealLow(0.5L); f->SetRealHigh(9); }, "", mtExtendedrange, "|0.5..9|"},
      {mtNumericalComparator, 0, [&] { f->SetOperator(1); f->SetRealLow(5); }, "", mtNumericalComparator, "|> 5|"},
      {mtIntegerList, 0, [&] { f->AddInteger(4); f->AddInteger(8); }, "", mtIntegerList, "4, 8"},
      {mtStringlist, 0, [&] { f->AddString("a"); }, "", mtStringlist, "\"a\""},
      {mtOrdinalChoice, 0, [&] { f->AddOrdinal(2, "local", "at0003"); }, "", mtOrdinalChoice, "2|local::at0003"},
      {mtReferenceSection, 0, [&] { f->PushReferenceList(); f->CurrentReferenceList()->Add("at0004"); }, "",
       mtReferenceSection, "[at0004]"},
      {mtRegex, kcADLPlain, [] {}, "a.b", mtRegex, "/a.b/"},
      {mtRegex, kcADLUseArchetype, [] {}, "a.b", mtArchetype, "/a.b/"},
      {mtRegex, kcADLInclude, [] {}, "a.b", mtInclude, "/a.b/"},
      {mtArchetype, kcADLUseArchetype, [&] { f->NewNodeReference("items", "at0001"); }, "", mtArchetype,
       "items[at0001]/"},
      {mtdADL, 0, [] {}, "", mtdADL, "C_QUANTITY <\r\n>\r\n"},
      {mtAllowArchetype, kcADLAllowArchetype, [] {}, "/.*/", mtAllowArchetype, "/.*/"},
  };
  for (const Row& row : rows) {
    OpenObject(f.get(), "T", row.objectKind);
    // Runs after OpenObject, whose Reset would otherwise wipe the loaded values.
    row.load();
    f->CreateMatch(row.kind, row.text);
    f->EndcADLStatement();
    // Taken in every round, so that statement 0 is the object of this row and not one from an
    // earlier row.
    std::unique_ptr<TcADL> tree = f->TakecADL();
    Ref<IcADLStatement> statement;
    tree->GetStatement(0, statement);
    Ref<IMatch> match;
    statement->GetMatch(match);
    EXPECT_EQ(match->GetMatchType(), row.made) << MatchTypeName(row.kind);
    std::string text;
    match->GetConstraintText(text);
    EXPECT_EQ(text, row.constraint) << MatchTypeName(row.kind);
    f->Reset();
  }
  ResetADLFactory();
}

TEST(ADLFactory, AParseAbandonedHalfWayIsFreedWithTheBuilder) {
  ResetADLFactory();
  {
    // Held in an inner block so that no reference here keeps the builder alive when it is reset
    // afterwards.
    Ref<IADLFactory> f = GetADLFactory();
    f->CreateArchetype("x");
    f->NewdADL();
    f->PushdADLNodeName("a", "", kNodeNamePlain);
    f->PushdADLNodeName("b", "", kNodeNamePlain);
    f->SetDataType(kDataText);
    // No EnddADLStatement follows, so "a" and "b" both stay open, as do the two cADL objects
    // opened below.
    f->NewdADLLeaf();
    f->PushReferenceList();
    OpenObject(f.get(), "OBSERVATION", 0, "at0000");
    OpenObject(f.get(), "data", 0);
    f->NewNodeReference("items", "at0001");
    f->SetOccurrencesMode(1);
    f->SetOccurrences(0, 2, 0);
    f->GetcADL();
    // A second header: the parts made for the first archetype stay usable.
    f->CreateArchetype("y");
    // The last list pushed is the one OpenObject made for "data", which was given no code, hence
    // the count of 0.
    Ref<IReferenceList> codes(f->CurrentReferenceList());
    EXPECT_EQ(codes->Count(), 0);
  }
  // Under the address sanitizer a leak of any of these fails the run.
  ResetADLFactory();
  // The accessor makes a builder on demand, so it does not return null after a reset.
  EXPECT_NE(GetADLFactory().get(), nullptr);
  ResetADLFactory();
}

TEST(ADLFactory, EachThreadBuildsWithItsOwnBuilder) {
  std::string texts[2];
  // Kept for comparing addresses only; the builders may be gone by the time the threads are
  // joined, so these must not be dereferenced.
  IADLFactory* builders[2] = {};
  std::latch bothBuilt(2);
  // Each thread writes only its own index of texts and builders, and the main thread reads them
  // after the joins, so no lock is needed.
  auto run = [&](int i) {
    const std::string id = "openEHR-EHR-OBSERVATION.t" + std::to_string(i) + ".v1";
    for (int round = 0; round < 50; ++round) {
      Ref<IArchetype> archetype = BuildByCalls(id);
      archetype->AsADL("1.2", texts[i]);
    }
    // Both builders alive at once, so their addresses tell them apart.
    Ref<IADLFactory> mine = GetADLFactory();
    builders[i] = mine.get();
    // Without this wait one thread could free its builder before the other makes one, and the
    // allocator could hand out the same address twice.
    bothBuilt.arrive_and_wait();
    ResetADLFactory();
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  EXPECT_NE(builders[0], builders[1]);
  EXPECT_NE(texts[0].find("t0.v1"), std::string::npos);
  EXPECT_NE(texts[1].find("t1.v1"), std::string::npos);
  // The ids differ only in the five characters "t0.v1", so after swapping them the two texts must
  // be equal. Any value leaking from one thread's builder into the other would show here.
  std::string same = texts[0];
  same.replace(same.find("t0.v1"), 5, "t1.v1");
  EXPECT_EQ(same, texts[1]);

  Ref<IStateStack> stack = GetStateStack();
  // The stack stores bare addresses, so locals will do. Peek leaves its item in place, and Pop on
  // an empty stack returns null.
  int a = 1, b = 2;
  stack->Push(&a);
  stack->Push(&b);
  EXPECT_EQ(stack->Pop(), &b);
  EXPECT_EQ(stack->Peek(), &a);
  stack->Clear();
  EXPECT_EQ(stack->Pop(), nullptr);
  void* other = nullptr;
  std::thread([&] { other = GetStateStack().get(); }).join();
  // The main thread's stack is still held at this point, so its address cannot have been reused
  // and a difference means two separate stacks.
  EXPECT_NE(other, stack.get());
}

}  // namespace
