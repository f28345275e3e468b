/*
 * Tests the collection values (Sequence, Bag, Set), tuples, iterators, the undefined value and the
 * observation list. Small helpers build collections from Integers, and most tests run a table of
 * cases whose results are compared as text, which shows both the kind and the order of the
 * elements. Membership, removal and equality are checked to go by equal elements rather than by
 * object. Other tests cover sorting, positions, JSON and XML forms and the methods callable
 * through the type registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazCollection;
using Collections = EngineTest;

// The JSON text without the layout's line breaks and blanks outside strings.
std::string Compact(const Ref<IJSONValue>& v) {
  // A quote toggles the state even when it is escaped, so the function suits only texts without
  // quotes inside their strings.
  std::string out;
  bool quoted = false;
  for (char c : v->ToJSON()) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\r' || c == '\n')) continue;
    out += c;
  }
  return out;
}

Ref<IOCLSequence> SequenceOf(std::initializer_list<int64_t> values) {
  Ref<IOCLSequence> s = TOCLSequence::Create();
  for (int64_t v : values) s->Add(Int(v));
  return s;
}

Ref<IOCLAny> TupleOf(int64_t age) {
  Ref<IOCLAny> t(static_cast<IZudazTuple*>(new TOCLTuple));
  As<IZudazTuple>(t)->SetMember("age", Int(age));
  return t;
}

TEST_F(Collections, MembershipGoesByEqualElements) {
  struct Case {
    const char* what;
    std::function<std::string()> run;
    const char* expected;
  } cases[] = {
      {"equal Integers found", [] { return BoolText(SequenceOf({1, 2})->Includes(Int(2))); }, "True"},
      // Equal numbers share a code, whichever class holds them.
      {"Real 2 is Integer 2", [] { return BoolText(SequenceOf({2, 3000000000})->Includes(Real(2))); }, "True"},
      {"Real 3000000000 is the Integer",
       [] { return BoolText(SequenceOf({2, 3000000000})->Includes(Real(3000000000.0L))); }, "True"},
      {"undefined values of any class are one element",
       [] {
         // Three undefined values of three classes count as one element, and the global undefined
         // value finds it, so the size is 1 and the lookup is True.
         Ref<IZudazSet> s = TOCLSet::Create();
         s->Add(Zudaz::TOCLAny::CreateUndefined<TOCLInteger>());
         s->Add(Zudaz::TOCLAny::CreateUndefined<TOCLString>());
         s->Add(Zudaz::TOCLAny::CreateUndefined<TOCLReal>());
         return s->Size()->AsString() + " " + BoolText(s->Includes(Zudaz::GetZudazGlobals()->GetUndefined()));
       },
       "1 True"},
      {"equal tuples found",
       [] {
         // Each TupleOf call makes a new object, so the match with age 4 can only come from
         // comparing members, and age 5 must not match.
         Ref<IOCLSequence> s = TOCLSequence::Create();
         s->Add(TupleOf(4));
         return BoolText(s->Includes(TupleOf(4))) + " " + BoolText(s->Includes(TupleOf(5)));
       },
       "True False"},
      {"the same tuple found",
       [] {
         Ref<IOCLSequence> s = TOCLSequence::Create();
         Ref<IOCLAny> t = TupleOf(4);
         s->Add(t);
         return BoolText(s->Includes(t));
       },
       "True"},
      {"Bag: a value stored twice is removed once",
       [] {
         // Remove takes out the first equal element only: 5, 6, 5 without one 5 leaves 6, 5 in
         // that order, and one 5 is still counted.
         Ref<IOCLBag> b = TOCLBag::Create();
         for (int64_t v : {5, 6, 5}) b->Add(Int(v));
         b->Remove(Int(5));
         return b->AsString() + " " + b->CountOf(Int(5))->AsString();
       },
       "Bag{6, 5} 1"},
      {"Set holds a value once",
       [] {
         Ref<IZudazSet> s = TOCLSet::Create();
         for (int64_t v : {1, 1, 2}) s->Add(Int(v));
         return s->AsString() + " " + s->Size()->AsString();
       },
       "Set{1, 2} 2"},
      {"Sequence keeps both", [] { return SequenceOf({1, 1})->AsString(); }, "Sequence{1, 1}"},
      {"Remove of an absent value changes nothing",
       [] {
         Ref<IOCLSequence> s = SequenceOf({1});
         s->Remove(Int(9));
         return s->AsString();
       },
       "Sequence{1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

// '102' and '110' share a String hash code, as do 'ab' and 'bd': the code
// only picks candidates. Small collections are scanned, larger ones go
// through an index that every change but appending starts again; both
// paths must agree.
TEST_F(Collections, ValuesSharingAHashCodeStayApart) {
  // The test depends on these clashes. If the String hash changes so that they vanish, these
  // asserts stop the test, and other pairs of texts with equal codes are needed.
  ASSERT_EQ(Str("102")->HashCode(), Str("110")->HashCode());
  ASSERT_EQ(Str("ab")->HashCode(), Str("bd")->HashCode());
  // The same steps run on a small collection and on one with 20 Integers in front, so that both
  // the scan and the index are used. The expected counts add the filler.
  for (int filler : {0, 20}) {
    auto fill = [&](const Ref<IOCLCollection>& c) {
      for (int i = 0; i < filler; ++i) c->Add(Int(1000 + i));
    };
    Ref<IZudazSet> set = TOCLSet::Create();
    fill(set);
    for (const char* text : {"102", "110", "102", "ab", "bd"}) set->Add(Str(text));
    // Five texts are added but "102" comes twice, so four remain besides the filler.
    EXPECT_EQ(set->Count(), filler + 4) << filler;
    EXPECT_EQ(BoolText(set->Includes(Str("110"))), "True") << filler;
    EXPECT_EQ(BoolText(set->Excludes(Str("bd"))), "False") << filler;
    set->Remove(Str("110"));
    EXPECT_EQ(BoolText(set->Includes(Str("110"))) + BoolText(set->Includes(Str("102"))), "FalseTrue") << filler;
    // The value was removed just before, so this add must be taken as new. A stale index entry for
    // "110" would leave the count one short.
    set->Add(Str("110"));
    EXPECT_EQ(set->Count(), filler + 4) << filler;

    Ref<IOCLBag> bag = TOCLBag::Create();
    fill(bag);
    for (const char* text : {"102", "110", "110"}) bag->Add(Str(text));
    // The two counts are joined as text: "21" means two of "110" and one of "102", not twenty-one.
    EXPECT_EQ(bag->CountOf(Str("110"))->AsString() + bag->CountOf(Str("102"))->AsString(), "21") << filler;
    Ref<IZudazSet> other = TOCLSet::Create();
    other->Add(Str("110"));
    EXPECT_EQ(bag->Intersection(other)->AsString(), "Bag{110}") << filler;
    // Both "110" go and "102" stays despite the shared code, which leaves one text besides the
    // filler.
    EXPECT_EQ(bag->Excluding(Str("110"))->Count(), filler + 1) << filler;

    Ref<IOCLSequence> seq = TOCLSequence::Create();
    fill(seq);
    seq->Add(Str("102"));
    seq->Prepend(Str("110"));  // moves every position: the index starts again
    EXPECT_EQ(BoolText(seq->Includes(Str("102"))), "True") << filler;
    // "110" was put in front, so the last element is "102" and that is the one to disappear.
    seq->DeleteLast();
    EXPECT_EQ(BoolText(seq->Includes(Str("102"))) + BoolText(seq->Includes(Str("110"))), "FalseTrue") << filler;
  }
}

// Collections are equal when they hold equal elements: in order for a
// Sequence, as often each for a Bag or Set; equal ones hash alike.
TEST_F(Collections, EqualityGoesByTheElements) {
  auto bag = [](std::initializer_list<int64_t> values) {
    Ref<IOCLBag> b = TOCLBag::Create();
    for (int64_t v : values) b->Add(Int(v));
    return b;
  };
  const struct {
    const char* what;
    Ref<IOCLAny> a, b;
    const char* equal;
  } cases[] = {
      {"same elements", SequenceOf({1, 2}), SequenceOf({1, 2}), "True"},
      {"other elements", SequenceOf({1, 2}), SequenceOf({1, 3}), "False"},
      {"a Sequence's order counts", SequenceOf({1, 2}), SequenceOf({2, 1}), "False"},
      {"a Bag's order does not", bag({1, 2, 2}), bag({2, 1, 2}), "True"},
      {"a Bag counts", bag({1, 2, 2}), bag({1, 1, 2}), "False"},
      {"other kinds", SequenceOf({1}), bag({1}), "False"},
      {"empty ones", SequenceOf({}), SequenceOf({}), "True"},
      {"tuples by members", TupleOf(4), TupleOf(4), "True"},
      {"tuples with other values", TupleOf(4), TupleOf(5), "False"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoolText(c.a->Equals(c.b)), c.equal) << c.what;
    // Only equal pairs must share a code. Unequal pairs may share one too, so nothing is asked of
    // them.
    if (std::string(c.equal) == "True") EXPECT_EQ(c.a->HashCode(), c.b->HashCode()) << c.what;
  }
  // Elements that are collections are compared by content as well: a newly made Sequence{1}
  // removes the first equal element, and the later one stays after Sequence{2}.
  Ref<IOCLSequence> nested = TOCLSequence::Create();
  nested->Add(SequenceOf({1}));
  nested->Add(SequenceOf({2}));
  nested->Add(SequenceOf({1}));
  nested->Remove(SequenceOf({1}));
  EXPECT_EQ(nested->AsString(), "Sequence{Sequence{2}, Sequence{1}}");
  // Comparing with an undefined value gives an undefined Boolean, which BoolText shows as "U", and
  // not False.
  EXPECT_EQ(BoolText(SequenceOf({1})->Equals(Zudaz::GetZudazGlobals()->GetUndefined())), "U");
}

TEST_F(Collections, SortTable) {
  struct Case {
    std::vector<int64_t> values;
    const char* sorted;
  } cases[] = {
      {{}, "Sequence{}"},
      {{7}, "Sequence{7}"},
      {{3, 1, 2}, "Sequence{1, 2, 3}"},
      {{5, 4, 3, 2, 1}, "Sequence{1, 2, 3, 4, 5}"},
      {{2, 2, 1, 1, 2}, "Sequence{1, 1, 2, 2, 2}"},
      {{-1, 10, 0, 10, -5, 3, 3}, "Sequence{-5, -1, 0, 3, 3, 10, 10}"},
  };
  for (const auto& c : cases) {
    Ref<IOCLSequence> s = TOCLSequence::Create();
    for (int64_t v : c.values) s->Add(Int(v));
    // Sort works in place. Its return value is the shared Unknown constant and says nothing about
    // the order, so the result is read from the sequence itself.
    EXPECT_EQ(s->Sort().get(), Zudaz::GetZudazGlobals()->GetUnknown().get());
    EXPECT_EQ(s->AsString(), c.sorted);
  }
  // A larger shuffled run agrees with std::sort.
  std::vector<int64_t> numbers;
  // 1009 is prime, so the first 1009 numbers are all different and then the run repeats: 0, 856,
  // 703 and so on. The order is scrambled but the same on each run, and 991 values occur twice.
  for (int64_t i = 0; i < 2000; ++i) numbers.push_back((i * 7919) % 1009);
  Ref<IOCLSequence> s = TOCLSequence::Create();
  for (int64_t v : numbers) s->Add(Int(v));
  s->Sort();
  std::sort(numbers.begin(), numbers.end());
  for (int i = 0; i < s->Count(); ++i) ASSERT_EQ(As<IOCLInteger>(s->GetItem(i))->AsInt64(), numbers[i]) << i;
  // A comparison that raises ends the sort with its error.
  Ref<IOCLSequence> mixed = SequenceOf({2, 1});
  // The sequence now holds 2, 1 and "x", so the sort has to compare a number with a String, and
  // that comparison raises.
  mixed->Add(Str("x"));
  EXPECT_THROW(mixed->Sort(), EIntfCastError);
  // TOCLBoolean brings no CompareTo of its own, so sorting two Booleans raises instead of putting
  // False before True.
  Ref<IOCLSequence> unordered = TOCLSequence::Create();
  unordered->Add(Bool(oclTrue));
  unordered->Add(Bool(oclFalse));
  EXPECT_THROW(unordered->Sort(), EZudazException);
}

// A Real of a class of its own: the sort compares it through CompareTo,
// counting the calls, where it compares plain Reals by their copied values.
class TCountedReal : public ZudazDatatypes::TOCLReal {
 public:
  int CompareTo(const Ref<IOCLAny>& other) override {
    ++calls;
    return TOCLReal::CompareTo(other);
  }
  // One counter serves all objects of the class, so a test has to set it to 0 before the sort it
  // wants to measure.
  static inline int calls = 0;
};

// The positions the elements came from, in their sorted order.
std::vector<int> SortedOrigins(const std::vector<Ref<IOCLAny>>& elements) {
  // Elements are recognized by object, not by value, so equal values stay apart. The list must
  // hold a different object at each position, since one stored twice would be reported twice for
  // each place it takes.
  Ref<IOCLSequence> s = TOCLSequence::Create();
  for (const Ref<IOCLAny>& e : elements) s->Add(e);
  s->Sort();
  std::vector<int> origins;
  for (int i = 0; i < s->Count(); ++i)
    for (size_t j = 0; j < elements.size(); ++j)
      if (s->GetItem(i).get() == elements[j].get()) origins.push_back(static_cast<int>(j));
  return origins;
}

TEST_F(Collections, SortOfPlainNumbersMakesTheSameMovesAsCompareTo) {
  // Equal values of both number classes: where each ends shows the moves.
  const long double values[] = {2, 2, 1, 0.5L, 2, 7, -3, 1, 2, 0.5L, 9, 2};
  std::vector<Ref<IOCLAny>> plain, counted;
  for (size_t i = 0; i < std::size(values); ++i) {
    // Even positions become Integers and odd ones Reals, so equal values of both classes meet: the
    // 2 at position 0 is an Integer and the 2 at position 1 a Real. The 0.5 values stand at odd
    // positions.
    plain.push_back(i % 2 ? Real(values[i]) : Int(static_cast<int64_t>(values[i] * 2) / 2));
    Ref<IOCLReal> c(new TCountedReal);
    c->SetValue(values[i]);
    counted.push_back(c);
  }
  plain[3] = Real(0.5L);
  plain[9] = Real(0.5L);
  TCountedReal::calls = 0;
  // Comparing origins instead of values also covers ties: both ways of sorting must put the
  // several 2s in the same places, not merely reach the same order of values.
  EXPECT_EQ(SortedOrigins(plain), SortedOrigins(counted));
  // Shows that the counted list really went through CompareTo. Without this check the two results
  // could agree because both took the same path.
  EXPECT_GT(TCountedReal::calls, 0);
  // Values no double holds exactly, some a double would round together.
  const long double fine[] = {0.1L, 0.3L, 0.1L + 1e-19L, 0.2L, 0.1L, -0.3L, 0.3L};
  std::vector<Ref<IOCLAny>> finePlain, fineCounted;
  for (long double v : fine) {
    finePlain.push_back(Real(v));
    Ref<IOCLReal> c(new TCountedReal);
    c->SetValue(v);
    fineCounted.push_back(c);
  }
  EXPECT_EQ(SortedOrigins(finePlain), SortedOrigins(fineCounted));
  // Position 4 comes before 0 and 6 before 1, although those pairs are equal: the sort does not
  // keep ties in their first order. Another sort algorithm may change this list while still
  // sorting correctly.
  EXPECT_EQ(SortedOrigins(finePlain), (std::vector<int>{5, 4, 0, 2, 3, 6, 1}));
  EXPECT_EQ(SequenceOf({3, 1, 2})->AsString(), "Sequence{3, 1, 2}");
  // An undefined number among them sends the sort through CompareTo, which
  // takes it as equal to anything: the same moves as for counted Reals.
  Ref<IOCLReal> undefined = Zudaz::TOCLAny::CreateUndefined<TOCLReal>();
  undefined->SetValue(0);  // undefined by its flag, with a value to hash
  plain[5] = undefined;
  counted[5] = undefined;
  EXPECT_EQ(SortedOrigins(plain), SortedOrigins(counted));
}

TEST_F(Collections, PositionsAndTexts) {
  Ref<IOCLSequence> s = SequenceOf({1, 2, 3});
  Ref<IOCLAny> undefined = Zudaz::GetZudazGlobals()->GetUndefined();
  // Reading outside the positions 0 to 2 answers the shared undefined value, whereas the writing
  // calls further down raise EListError for a bad position.
  EXPECT_EQ(s->GetItem(-1).get(), undefined.get());
  EXPECT_EQ(s->GetItem(3).get(), undefined.get());
  // Positions count from 0, so At(1) of 1, 2, 3 is 2. String's substring, by contrast, counts from
  // 1.
  EXPECT_EQ(s->At(As<IOCLInteger>(Int(1)))->AsString(), "2");
  EXPECT_EQ(s->Last()->AsString(), "3");
  EXPECT_THROW(s->Put(3, Int(0)), EListError);
  EXPECT_THROW(s->Exchange(0, 5), EListError);
  EXPECT_THROW(s->DeleteAt(As<IOCLInteger>(Int(-1))), EListError);
  EXPECT_THROW(s->At(nullptr), EIntfCastError);
  // Prepending gives 0, 1, 2, 3. Inserting 9 at position 4, just past the end, appends it, and
  // deleting position 1 drops the 1, which leaves 0, 2, 3, 9.
  s->Prepend(Int(0));
  s->InsertAt(Int(9), As<IOCLInteger>(Int(4)));
  s->DeleteAt(As<IOCLInteger>(Int(1)));
  EXPECT_EQ(s->AsString(), "Sequence{0, 2, 3, 9}");
  EXPECT_EQ(TOCLSequence::Create()->First().get(), undefined.get());
  EXPECT_EQ(BoolText(s->IsOrdered()), "True");
  EXPECT_EQ(BoolText(TOCLBag::Create()->IsOrdered()), "False");
  EXPECT_EQ(BoolText(TOCLSet::Create()->AllowsDuplicates()), "False");
  EXPECT_EQ(BoolText(s->ReservedOne(nullptr)), "Unknown");
  Ref<IOCLCollection> base(static_cast<IOCLCollection*>(new TOCLCollection));
  // Whether duplicates are allowed is left to the concrete kinds, so the plain collection raises
  // here, although its text form works.
  EXPECT_THROW(base->AllowsDuplicates(), EAbstractError);
  EXPECT_EQ(base->AsString(), "Collection{}");
  // A type set on the value wins over its kind's.
  Ref<IZudazType> observations = ZudazRegistration::GetZudazRegistry()->RegisterCollection(
      "TestObservations", ZudazTypeVariables().Bag, ZudazTypeVariables().Integer, IOCLBag::IID);
  Ref<IOCLBag> typed = As<IOCLBag>(observations->CreateInstance());
  EXPECT_EQ(typed->GetZudazType().get(), observations.get());
  EXPECT_EQ(typed->GetTypeName(), "Bag");
  EXPECT_EQ(TOCLBag::Create()->GetZudazType().get(), ZudazTypeVariables().Bag.get());
}

TEST_F(Collections, JSONForms) {
  Ref<IOCLSequence> s = SequenceOf({1, 2});
  // A Real that was never given a value is stored like any element and appears as null, so the
  // array keeps its length.
  s->Add(Ref<IOCLAny>(new TOCLReal));
  EXPECT_EQ(Compact(s->AsJSONValue()), "[1,2,null]");
  EXPECT_EQ(TOCLSequence::Create()->AsJSON(), "[]");
  TJSONEncoder e;
  e.BeginObject();
  SequenceOf({3})->WriteJSON(e, "items");
  // A further member after the array shows that WriteJSON closed its array and left the encoder
  // ready for the next name.
  e.WriteInteger("n", 1);
  e.EndObject();
  EXPECT_EQ(e.GetText(), "{\"items\":[3], \"n\":1}");
}

std::string WriteXML(const Ref<IOCLAny>& v) {
  TXMLDoc doc("value");
  v->WriteToXML(doc.GetRoot());
  // Switches the layout off, so the text holds the elements without added line breaks or
  // indentation.
  doc.SetFormatOutput(false);
  return doc.AsXML();
}

TEST_F(Collections, XMLRoundTripAndReadErrors) {
  Ref<IOCLSequence> s = SequenceOf({4, 5});
  s->Add(Str("x"));
  const std::string xml = WriteXML(s);
  // The cardinality is the number of elements while indexes count from 0, so three elements give a
  // cardinality of 3 and a last index of 2.
  EXPECT_NE(xml.find("zudazCardinality=\"3\""), std::string::npos);
  EXPECT_NE(xml.find("zudazIndex=\"2\""), std::string::npos);
  TXMLDoc doc;
  doc.LoadFromString(xml);
  Ref<IOCLSequence> back = TOCLSequence::Create();
  back->ReadFromXML(doc.GetRoot());
  EXPECT_EQ(back->AsString(), "Sequence{4, 5, x}");

  struct Case {
    const char* xml;
    const char* error;
  } cases[] = {
      {"<v zudazType=\"Sequence\" zudazCardinality=\"2\"><zudazElement zudazIndex=\"1\" zudazType=\"Integer\" "
       "zudazValue=\"1\"/></v>",
       "ReadFromXML: data missing for collection element 0."},
      {"<v zudazType=\"Sequence\" zudazCardinality=\"1\"><zudazElement zudazIndex=\"0\" zudazType=\"String\" "
       "zudazValue=\"a\"/></v>",
       "ReadFromXML: data types do not match for collection element 0. Expected: Integer, got String"},
  };
  // The collection type declares Integer as its element type, which is what the second case runs
  // into with its String. In the first case two elements are announced but only index 1 is given,
  // so index 0 is reported missing: elements are looked up by index, not by their place in the
  // XML.
  Ref<IZudazType> integers = ZudazRegistration::GetZudazRegistry()->RegisterCollection(
      "TestIntegers", ZudazTypeVariables().Sequence, ZudazTypeVariables().Integer, IOCLSequence::IID);
  for (const auto& c : cases) {
    TXMLDoc bad;
    bad.LoadFromString(c.xml);
    Ref<IOCLAny> target = As<IOCLAny>(integers->CreateInstance());
    try {
      target->ReadFromXML(bad.GetRoot());
      // Reached only if the read raised nothing. It names the error that was expected, and without
      // it a read that wrongly succeeds would pass.
      ADD_FAILURE() << c.error;
    } catch (const EZudazException& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
  // A cardinality that is no number reads as none.
  TXMLDoc odd;
  odd.LoadFromString("<v zudazType=\"Sequence\" zudazCardinality=\"many\"/>");
  // Starts with one element, so the count of 0 also shows that reading replaces the earlier
  // contents.
  Ref<IOCLSequence> empty = SequenceOf({1});
  empty->ReadFromXML(odd.GetRoot());
  EXPECT_EQ(empty->Count(), 0);
}

TEST_F(Collections, IteratorsBothWays) {
  struct Case {
    std::vector<int64_t> values;
    const char* walked;  // by IsDone / Current / Advance, then by Next
  } cases[] = {{{}, ""}, {{7}, "7,"}, {{1, 2, 3}, "1,2,3,"}};
  for (const auto& c : cases) {
    Ref<IOCLSequence> s = TOCLSequence::Create();
    for (int64_t v : c.values) s->Add(Int(v));
    Ref<IOCLIterator> it = s->CreateFirstIterator(nullptr);
    std::string byDone;
    while (!it->IsDone()->ToBoolean()) {
      byDone += it->Current()->AsString() + ",";
      it->Advance();
    }
    EXPECT_EQ(byDone, c.walked);
    // The first walk has reached the end, so without the reset the second one would find nothing.
    it->Reset();
    std::string byNext;
    Ref<IOCLAny> element;
    while (!it->Next(element)) byNext += element->AsString() + ",";
    // Next answers True once no element is left, hence the negated loop condition above. It also
    // clears the reference it was given, which the next check relies on.
    EXPECT_EQ(byNext, c.walked);
    EXPECT_FALSE(element);
  }
  Ref<IZudazBidirectionalIterator> back =
      SequenceOf({1})->CreateBidirectionalIterator(Zudaz::GetZudazGlobals()->GetTrue());
  EXPECT_EQ(BoolText(back->GetStartFlag()), "True");
  // With the start flag True the iterator begins at the first element, so one step back puts it
  // before the collection, where Current answers the undefined value.
  back->Back();
  EXPECT_EQ(BoolText(back->IsBeforeFirst()), "True");
  EXPECT_EQ(back->Current().get(), Zudaz::GetZudazGlobals()->GetUndefined().get());
  // The iterator keeps its collection alive.
  Ref<IOCLIterator> orphan = SequenceOf({8})->CreateIterator(Zudaz::GetZudazGlobals()->GetFalse());
  EXPECT_EQ(orphan->Current()->AsString(), "8");
  // SetCurrent replaces the element at the iterator's position, and Current reads the new one
  // back.
  orphan->SetCurrent(Int(9));
  EXPECT_EQ(orphan->Current()->AsString(), "9");
}

TEST_F(Collections, DeclaredMethods) {
  Ref<IZudazType> sequence = ZudazTypeVariables().Sequence;
  EXPECT_EQ(sequence->GetElementType().get(), ZudazTypeVariables().Any.get());
  EXPECT_EQ(sequence->GetParent().get(), ZudazTypeVariables().Any.get());
  EXPECT_EQ(ZudazTypeVariables().Undefined.get(), sequence.get());
  Ref<IOCLSequence> s = SequenceOf({3, 1});
  Ref<IZudazList> none(new TZudazList);
  EXPECT_EQ(s->InvokeMethod(sequence->FindMethod("cardinality")->GetBody(), none)->AsString(), "2");
  EXPECT_EQ(s->InvokeMethod(sequence->FindMethod("is_empty")->GetBody(), none)->AsString(), "False");
  // Called through its declared method, sort gives back an empty reference, unlike the direct Sort
  // call, which answers Unknown. Its effect shows in the sequence: 3, 1 becomes 1, 3.
  EXPECT_FALSE(s->InvokeMethod(sequence->FindMethod("sort")->GetBody(), none));
  EXPECT_EQ(s->AsString(), "Sequence{1, 3}");
  Ref<IZudazList> one(new TZudazList);
  one->Add(Int(5));
  // The value is appended to the sequence sorted above, which therefore ends as 1, 3, 5. The
  // answer is the shared True constant itself.
  EXPECT_EQ(s->InvokeMethod(sequence->FindMethod("insert_element")->GetBody(), one).get(),
            Zudaz::GetZudazGlobals()->GetTrue().get());
  EXPECT_EQ(s->AsString(), "Sequence{1, 3, 5}");
  for (const char* kind : {"Set", "Bag", "Sequence"}) {
    Ref<IZudazType> t = ZudazRegistration::GetZudazRegistry()->Find(kind);
    for (const char* method : {"cardinality", "is_empty", "sort", "insert_element"})
      EXPECT_TRUE(t->HasMethod(method)) << kind << " " << method;
    EXPECT_TRUE(As<IOCLAny>(t->CreateInstance())->IsCollection()) << kind;
  }
}

TEST_F(Collections, UndefinedValueIsAnEmptySequence) {
  Ref<IOCLAny> plain(static_cast<IOCLSequence*>(new TOCLUndefined));
  Ref<IOCLAny> why = TOCLUndefined::CreateWithMessage("m");
  EXPECT_EQ(plain->AsString(), "<undefined>");
  EXPECT_EQ(why->AsString(), "<undefined> (m)");
  EXPECT_TRUE(why->IsUndefined());
  EXPECT_EQ(why->GetTypeName(), "Undefined");
  EXPECT_EQ(why->GetZudazType().get(), ZudazTypeVariables().Any.get());
  // An undefined value still works as a collection: its size is a defined 0, so code that walks it
  // finds no elements instead of failing.
  EXPECT_EQ(As<IOCLCollection>(why)->Size()->AsString(), "0");
  EXPECT_TRUE(why->IsCollection());
}

TEST_F(Collections, Tuples) {
  Ref<IZudazTuple> t(new TOCLTuple);
  t->SetMember("age", Int(1));
  // Member names match ignoring case, so this replaces the first member and takes over the new
  // spelling: one member is left, shown as Age=2.
  t->SetMember("Age", Int(2));
  EXPECT_EQ(t->MemberCount(), 1);
  EXPECT_EQ(t->AsString(), "Tuple{Age=2}");
  Ref<IZudazTuple> u(new TOCLTuple);
  // AddMember stores the name in capitals, where SetMember keeps it as written.
  u->AddMember("age", Int(42));
  u->AddMember("code", Str("abc"));
  EXPECT_EQ(u->AsString(), "Tuple{AGE=42, CODE=abc}");
  EXPECT_EQ(u->GetMember("Code")->AsString(), "abc");
  EXPECT_FALSE(u->FindMember("none"));
  EXPECT_EQ(u->MemberName(1)->AsString(), "CODE");
  EXPECT_EQ(Compact(u->AsJSONValue()), "{\"AGE\":42,\"CODE\":\"abc\"}");
  // A null member is accepted and kept under its name. It reads as undefined in the text form and
  // as null in JSON.
  u->AddMember("empty", nullptr);
  EXPECT_EQ(u->AsString(), "Tuple{AGE=42, CODE=abc, EMPTY=<undefined>}");
  EXPECT_EQ(u->AsJSON(), "{\"AGE\":42, \"CODE\":\"abc\", \"EMPTY\":null}");
  // Two members of one name: the first answers, and the JSON value refuses them.
  u->AddMember("age", Int(7));
  EXPECT_EQ(u->GetMember("AGE")->AsString(), "42");
  try {
    u->AsJSONValue();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Duplicate object member name : AGE");
  }
  EXPECT_EQ(u->GetTypeName(), "Tuple");
  EXPECT_FALSE(u->GetZudazType());
  EXPECT_EQ(ZudazTypeVariables().Tuple->GetKind(), zkTuple);
}

TEST_F(Collections, ObservationSequenceConvertsItsElements) {
  Ref<IZudazType> type = ZudazTypeVariables().ObservationSequence;
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetElementType().get(), ZudazTypeVariables().Observation.get());
  // A fixed count: declaring or dropping a method on this type means changing the number here.
  EXPECT_EQ(type->MethodCount(), 7);
  Ref<IOCLObservationSequence> list(new TOCLObservationList);
  EXPECT_EQ(list->GetTypeName(), "ObservationSequence");
  // An empty list has no first element to convert to an observation, so the typed access raises
  // instead of answering undefined, as First does on an empty Sequence.
  EXPECT_THROW(list->FirstObservation(), EIntfCastError);
  list->Add(Int(1));
  // Add takes the Integer without complaint. The conversion happens only on reading, so the error
  // appears here.
  EXPECT_THROW(list->LastObservation(), EIntfCastError);
  Ref<IZudazList> args(new TZudazList);
  args->Add(Str("0"));
  EXPECT_THROW(list->InvokeMethod(type->FindMethod("retrieve_observation_at")->GetBody(), args), EIntfCastError);
}


Ref<IOCLBag> BagOf(std::initializer_list<int64_t> values) {
  Ref<IOCLBag> b = TOCLBag::Create();
  for (int64_t v : values) b->Add(Int(v));
  return b;
}
// Repeated values in the list collapse through Add, so SetOf({1, 1}) would hold one element.
Ref<IZudazSet> SetOf(std::initializer_list<int64_t> values) {
  Ref<IZudazSet> s = TOCLSet::Create();
  for (int64_t v : values) s->Add(Int(v));
  return s;
}
Ref<IOCLCollection> UndefinedBag() { return Zudaz::TOCLAny::CreateUndefined<TOCLBag>(); }

// The text of a collection or Boolean, "U" when undefined.
std::string Shown(const Ref<IOCLAny>& v) { return v->IsUndefined() ? "U" : v->AsString(); }

// The kind and the order of a result follow the receiver, whatever the operand is: Set{1, 2, 3}
// with Sequence{3, 1, 1} gives Set{1, 3}. A Bag intersection takes the smaller count of each
// value: 2 occurs three times and twice, so it stays twice.
TEST_F(Collections, BagAndSetOperationsAnswerNewValues) {
  struct Case {
    const char* what;
    std::function<Ref<IOCLAny>()> run;
    const char* expected;
  } cases[] = {
      {"Bag union keeps every occurrence", [] { return BagOf({1, 2})->Union(SetOf({2, 3})); }, "Bag{1, 2, 2, 3}"},
      {"Bag intersection takes the fewer count",
       [] { return BagOf({1, 2, 2, 2, 3})->Intersection(BagOf({2, 2, 3, 4})); }, "Bag{2, 2, 3}"},
      {"Bag intersection with an empty one", [] { return BagOf({1})->Intersection(BagOf({})); }, "Bag{}"},
      {"Bag excluding drops every occurrence", [] { return BagOf({5, 6, 5})->Excluding(Int(5)); }, "Bag{6}"},
      {"Bag union with an undefined collection", [] { return BagOf({1})->Union(UndefinedBag()); }, "U"},
      {"Bag excluding an undefined value", [] { return BagOf({1})->Excluding(UndefinedBool()); }, "U"},
      {"Set union holds each value once", [] { return SetOf({1, 2})->Union(BagOf({2, 3, 3})); }, "Set{1, 2, 3}"},
      {"Set intersection", [] { return SetOf({1, 2, 3})->Intersection(SequenceOf({3, 1, 1})); }, "Set{1, 3}"},
      {"Set difference", [] { return SetOf({1, 2, 3})->Difference(SetOf({2})); }, "Set{1, 3}"},
      {"Set operations with an undefined operand",
       [] { return Zudaz::TOCLAny::CreateUndefined<TOCLSet>()->Intersection(SetOf({1})); }, "U"},
      {"excludes an absent value", [] { return SetOf({1})->Excludes(Int(2)); }, "True"},
      {"excludes a present value", [] { return SetOf({1})->Excludes(Int(1)); }, "False"},
      {"includesAll", [] { return SetOf({1, 2, 3})->IncludesAll(BagOf({3, 1, 1})); }, "True"},
      {"includesAll with one missing", [] { return SetOf({1, 2})->IncludesAll(SetOf({2, 4})); }, "False"},
      {"excludesAll", [] { return SetOf({1, 2})->ExcludesAll(SetOf({3, 4})); }, "True"},
      {"excludesAll with one shared", [] { return SetOf({1, 2})->ExcludesAll(SetOf({2, 4})); }, "False"},
      {"subset", [] { return SetOf({1, 2})->IsSubsetOf(SequenceOf({2, 3, 1})); }, "True"},
      {"not a subset", [] { return SetOf({1, 5})->IsSubsetOf(SetOf({1, 2})); }, "False"},
      {"the empty Set is a subset of the empty Set", [] { return SetOf({})->IsSubsetOf(SetOf({})); }, "True"},
      {"a Boolean test with an undefined operand", [] { return SetOf({1})->IncludesAll(UndefinedBag()); }, "U"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.run()), c.expected) << c.what;

  // The operands stay as they were.
  Ref<IOCLBag> bag = BagOf({1, 2});
  Ref<IZudazSet> set = SetOf({1, 2});
  // The results are dropped on purpose. Only a change made to the receiver itself could alter the
  // texts compared below.
  bag->Union(BagOf({3}));
  bag->Intersection(BagOf({1}));
  set->Union(SetOf({3}));
  set->Difference(SetOf({1}));
  EXPECT_EQ(bag->AsString(), "Bag{1, 2}");
  EXPECT_EQ(set->AsString(), "Set{1, 2}");
}

}  // namespace
}  // namespace zudaz_engine_test
