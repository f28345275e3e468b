// Typed HL7 objects over a real raw message: the uncounted root, positioning
// of segment and field objects, the counting that keeps a segment and its
// field objects alive, and segments made by class name.
#include "hl7/typed/hl7objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "platform/classes.h"

namespace {

// Number of live test objects. Tests take its value at the start and compare against that, so
// objects still held elsewhere do not disturb them.
std::atomic<int>& Alive() {
  static std::atomic<int> n{0};
  return n;
}

// Part access shared by the inner and the outer composite, so a test can hold either one through
// the same interface. The IID is what Supports looks up, so each test interface needs its own.
struct ITestPart : IInterface {
  static constexpr TGUID IID = MakeGUID("{0B7D2E61-4C3A-4F5E-9A21-7E5C3D1B9F01}");
  using Parent = IInterface;
  virtual std::string GetPart(int32_t k) = 0;
  virtual void SetPart(int32_t k, const std::string& value) = 0;
};

// A composite that can sit in one component of another (its parts are then
// subcomponents there) or fill a field.
class TTestInner : public Implements<THL7MessageBase, ITestPart> {
 public:
  // Without an owner the object can be built but not read; the misuse test relies on this default.
  explicit TTestInner(THL7MessageSegment* owner = nullptr) : Implements(owner) { ++Alive(); }
  ~TTestInner() override { --Alive(); }
  // The outer component decides what k means: with outer component 2, part 1 of field 3 is the
  // subcomponent c2a; with 0 it would be component 1.
  std::string GetPart(int32_t k) override { return GetNestedValue(OuterComponent(), k, 0); }
  void SetPart(int32_t k, const std::string& value) override { SetNestedValue(OuterComponent(), value, k, 0); }
};

// A composite filling its field, with an inner composite in component 2.
class TTestComposite : public Implements<THL7MessageBase, ITestPart> {
 public:
  // The inner part gets the segment as its owner, not this composite, so references to it are
  // counted on the segment.
  explicit TTestComposite(THL7MessageSegment* owner) : Implements(owner), inner_(new TTestInner(owner)) {
    ++Alive();
    // From here on the inner part's k addresses subcomponents of component 2.
    inner_->SetOuterComponent(2);
    // Being a child makes the inner part follow when this composite's field or repetition is set.
    // It does not pass ownership: the destructor deletes the part.
    AddChild(inner_);
  }
  ~TTestComposite() override {
    delete inner_;
    --Alive();
  }
  std::string GetPart(int32_t k) override { return GetComponentValue(k, 0); }
  void SetPart(int32_t k, const std::string& value) override { SetComponentValue(value, k, 0); }
  TTestInner* Inner() const { return inner_; }

 private:
  TTestInner* inner_;
};

// Typed access by HL7 field number; the implementation turns that number into the stored one.
struct ITestSegment : IInterface {
  static constexpr TGUID IID = MakeGUID("{0B7D2E61-4C3A-4F5E-9A21-7E5C3D1B9F02}");
  using Parent = IInterface;
  virtual std::string GetString(int32_t hl7Field) = 0;
  virtual void SetString(int32_t hl7Field, const std::string& value) = 0;
  // HL7 field 5 repeats (0-based index).
  virtual std::string GetRepeat(int32_t index) = 0;
  virtual void SetRepeat(int32_t index, const std::string& value) = 0;
  // HL7 field 3 is a repeating composite.
  virtual Ref<ITestPart> GetComposite(int32_t index) = 0;
};

// Segment with one composite child on HL7 field 3, which itself holds an inner part, so making one
// segment raises Alive() by 3. Getters and setters first place the segment on a field and, where
// needed, a repetition, then read or write through the base class. The children are plain pointers
// deleted here, and references to them count on the segment.
class TTestSegment : public Implements<THL7MessageSegment, ITestSegment> {
 public:
  // The class registry and NewSegment need a constructor without arguments; this one gives a
  // non-header segment.
  TTestSegment() : TTestSegment(false) {}
  ~TTestSegment() override {
    delete composite_;
    --Alive();
  }

  std::string GetString(int32_t hl7Field) override {
    // StoredField turns the HL7 number into the stored one: 3 becomes 2 on a header segment and
    // stays 3 on others.
    SetFieldNo(StoredField(hl7Field));
    return GetComponentValue(0, 0);
  }
  void SetString(int32_t hl7Field, const std::string& value) override {
    SetFieldNo(StoredField(hl7Field));
    SetComponentValue(value, 0, 0);
  }
  std::string GetRepeat(int32_t index) override {
    // Index is 0-based, repetitions are 1-based: index 2 reads repetition 3, which is e3. The
    // repetition must be set before GetString, whose read puts it back to 0.
    SetRepetition(index + 1);
    return GetString(5);
  }
  void SetRepeat(int32_t index, const std::string& value) override {
    // Set before the write for the same reason as in GetRepeat: the write uses the repetition and
    // then resets it, even when an empty value is skipped.
    SetRepetition(index + 1);
    SetString(5, value);
  }
  Ref<ITestPart> GetComposite(int32_t index) override {
    // There is a single composite, moved on each call. A reference from an earlier call therefore
    // shows the new repetition too.
    composite_->SetRepetition(index + 1);
    return Ref<ITestPart>(composite_);
  }
  void SegmentChanged() override { ++changes; }

  TTestComposite* Composite() const { return composite_; }
  // Number of SegmentChanged calls so far, read by the test of binding changes.
  int changes = 0;

 protected:
  explicit TTestSegment(bool header) : composite_(nullptr) {
    ++Alive();
    // Must come before StoredField(3) below, which depends on the header flag: set later, a
    // header's composite would stand on field 3 instead of 2.
    SetHeaderSegment(header);
    composite_ = new TTestComposite(this);
    composite_->SetFieldNo(StoredField(3));
    AddChild(composite_);
  }

 private:
  TTestComposite* composite_;
};

// The same class as a header segment (MSH, FHS, BHS).
class TTestHeaderSegment : public TTestSegment {
 public:
  // A separate class rather than a flag at the call, so that it can be made without arguments and
  // shows its own class name in the log.
  TTestHeaderSegment() : TTestSegment(true) {}
};

// What the segments logged about being freed (the framework may log too).
std::vector<std::string> FreeingEntries() {
  std::vector<std::string> found;
  // Keeps the journal's order and whole entries, so a test can compare the result with an exact
  // list.
  for (const std::string& entry : fakes::Journal())
    if (entry.find("******Freeing Segment") != std::string::npos) found.push_back(entry);
  return found;
}

// Segment 0 is MSH, segment 1 is ZTS. ZTS field 3 has two repetitions, of three and two
// components, each with two subcomponents in component 2; field 5 has three plain repetitions. The
// expected texts below are taken from this, so a change here changes them too.
const char* const kMessage =
    "MSH|^~\\&|APP|FAC\r"
    "ZTS|a|b|c1^c2a&c2b^c3~r2c1^r2c2a&r2c2b|d|e1~e2~e3\r";

Ref<IHL7Message> NewMessage(bool clearSubItemsOnWrite = true) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString(kMessage);
  // Decides what writing an empty value does: with true it empties the place, with false the write
  // is skipped.
  m->SetClearSubItemsOnWrite(clearSubItemsOnWrite);
  return m;
}

template <class T = TTestSegment>
Ref<T> NewSegment(const Ref<IHL7Message>& message, int32_t index) {
  Ref<T> s = Ref<T>::adopt(new T);  // takes the creator's count
  // Message and index are two separate bindings, and each reports one SegmentChanged, so a new
  // segment starts with changes at 2.
  s->SetMessage(message);
  s->SetSegmentIndex(index);
  return s;
}

struct IOwn : IInterface {
  static constexpr TGUID IID = MakeGUID("{0B7D2E61-4C3A-4F5E-9A21-7E5C3D1B9F03}");
  using Parent = IInterface;
};

// A root object that is neither a segment nor a field object.
class TPlain : public Implements<THL7Object, IOwn> {
 public:
  TPlain() { ++Alive(); }
  ~TPlain() override { --Alive(); }
};

// The root class does no reference counting: both counting calls return -1 and lifetime stays with
// whoever made the object. That is why the object can live on the stack here while interfaces to
// it come and go.
TEST(HL7ObjectRoot, CountsNothingAnswersItsInterfacesAndRefusesToCopy) {
  const int before = Alive();
  {
    TPlain plain;
    IHL7Assignable* assignable = &plain;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(assignable->_AddRef(), -1);
      EXPECT_EQ(assignable->_Release(), -1);
    }
    { Ref<IOwn> held = Supports<IOwn>(assignable); }  // the last reference goes: nothing freed
    EXPECT_EQ(Alive(), before + 1);

    EXPECT_TRUE(Supports<IHL7Assignable>(assignable));
    EXPECT_TRUE(Supports<IInterface>(assignable));
    // Segment access belongs to segment objects, so a bare root object must not answer for it.
    EXPECT_FALSE(Supports<IHL7SegmentAccess>(assignable));
    Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(assignable);
    ASSERT_TRUE(identity);
    // The name is that of the actual class, although the question is asked through a base
    // interface.
    EXPECT_EQ(identity->GetClassName(), "TPlain");
    EXPECT_EQ(identity->GetObject(), &plain);
    try {
      assignable->HL7Assign(assignable);
      // Reached when HL7Assign returns without throwing; otherwise the test would pass silently.
      ADD_FAILURE() << "HL7Assign copied";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "HL7Assign needs to be implemented for this object - this should be overridden");
    }
  }
  EXPECT_EQ(Alive(), before);
}

TEST(HL7ObjectRoot, ProcessingTypeNames) {
  // 0 to 3 have names; 4 is the first value past them and 255 the largest a uint8_t holds.
  const std::pair<uint8_t, const char*> rows[] = {
      {0, "ASync"}, {1, "Sync"}, {2, "NoDatabase"}, {3, "Routing"}, {4, "Unknown Processing Type"},
      {255, "Unknown Processing Type"},
  };
  // The cast makes a failure print a number; a uint8_t would be streamed as a character.
  for (const auto& [type, name] : rows) EXPECT_EQ(ProcessingTypeToStr(type), name) << int(type);
}

// Each row acts on a fresh message and a plain segment on ZTS (index 1); the
// header segment stands on MSH (index 0).
struct PositionRow {
  const char* name;
  bool clearSubItemsOnWrite;
  // Returns what it observed joined into one string, so values, cursor state and segment text can
  // be checked together against expected.
  std::function<std::string(TTestSegment& seg, TTestSegment& header, IHL7Message& m)> act;
  const char* expected;
};

TEST(HL7MessageBase, PositionsTheCursorOnTheObject) {
  const PositionRow rows[] = {
      {"header segments store HL7 field n as field n - 1", true,
       [](TTestSegment&, TTestSegment& header, IHL7Message&) {
         // MSH-1 is the field separator itself and is not stored as a field, so HL7 field 3 (APP)
         // is stored field 2 and field 4 (FAC) is stored field 3. The composite, set up for HL7
         // field 3, reports 2.
         return header.GetString(3) + "," + header.GetString(4) + "," + std::to_string(header.Composite()->FieldNo());
       },
       "APP,FAC,2"},
      {"other segments bind HL7 field n as field n", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         return seg.GetString(2) + "," + seg.GetString(4) + "," + std::to_string(seg.Composite()->FieldNo());
       },
       "b,d,3"},
      {"a repeated read leaves the segment on repetition 0", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // Read in a statement of its own, since the operands of + have no fixed order and the
         // repetition has to be looked at after this read.
         const std::string third = seg.GetRepeat(2);
         return third + "," + std::to_string(seg.Repetition()) + "," + seg.GetString(5);
       },
       "e3,0,e1"},
      {"an empty write is skipped while sub-items are kept, and still resets the repetition", false,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // Index 1 is repetition 2. The skipped write leaves e2 in place, which the last read
         // confirms, and the next plain read finds e1, not e2.
         seg.SetRepeat(1, "");
         const std::string after = std::to_string(seg.Repetition()) + "," + seg.GetString(5);
         return after + "," + seg.GetRepeat(1);
       },
       "0,e1,e2"},
      {"an empty write clears while sub-items are cleared on write", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message& m) {
         // Repetition 2 becomes empty but keeps its place, so e3 is still the third: e1~~e3.
         seg.SetRepeat(1, "");
         return m.GetSegmentText(1);
       },
       "ZTS|a|b|c1^c2a&c2b^c3~r2c1^r2c2a&r2c2b|d|e1~~e3"},
      {"a repeated write goes to its repetition, the next plain write to the first", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message& m) {
         // Index 3 is repetition 4, one past the existing three, so the field grows by one. The
         // plain write after it must reach e1, which fails if the repetition stays at 4.
         seg.SetRepeat(3, "e4");
         seg.SetString(5, "E1");
         return m.GetSegmentText(1);
       },
       "ZTS|a|b|c1^c2a&c2b^c3~r2c1^r2c2a&r2c2b|d|E1~e2~e3~e4"},
      {"nested parts: outer 0 reads components, outer n the subcomponents of n", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // On repetition 1 the composite's parts are the components c1 and c3, while the inner
         // part, in component 2, sees c2a and c2b.
         Ref<ITestPart> first = seg.GetComposite(0);
         TTestInner* inner = seg.Composite()->Inner();
         return first->GetPart(1) + "," + first->GetPart(3) + "," + inner->GetPart(1) + "," + inner->GetPart(2);
       },
       "c1,c3,c2a,c2b"},
      {"the nested child follows its composite to another repetition", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message& m) {
         Ref<ITestPart> kept = seg.GetComposite(0);
         // Moves the composite to repetition 2, so kept now reads r2c1 as well.
         seg.GetComposite(1);  // the same object, moved on
         TTestInner* inner = seg.Composite()->Inner();
         // Lands in field 3, repetition 2, component 2, subcomponent 1, replacing r2c2a by X; the
         // first repetition keeps its c2a.
         inner->SetPart(1, "X");
         return kept->GetPart(1) + "," + inner->GetPart(2) + "," + std::to_string(inner->Repetition()) + "|" +
                m.GetSegmentText(1);
       },
       "r2c1,r2c2b,2|ZTS|a|b|c1^c2a&c2b^c3~r2c1^X&r2c2b|d|e1~e2~e3"},
      {"SetFieldNo on a composite moves every nested child, on a segment none", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // A segment's field number is a passing cursor, changed by each GetString, so it must not
         // drag the composite away from field 3.
         seg.SetFieldNo(9);
         const std::string untouched = std::to_string(seg.Composite()->FieldNo());
         // A composite and its parts describe one field, so the inner part moves to field 5 with
         // it.
         seg.Composite()->SetFieldNo(5);
         return untouched + "," + std::to_string(seg.Composite()->Inner()->FieldNo()) + "," +
                seg.Composite()->GetPart(0);
       },
       "3,5,e1"},
      {"SetRepetition on a segment leaves its children where they are", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // As with the field number, the segment's repetition is its own; both children stay at 0.
         seg.SetRepetition(2);
         return std::to_string(seg.Composite()->Repetition()) + "," +
                std::to_string(seg.Composite()->Inner()->Repetition());
       },
       "0,0"},
      {"counts are taken at the object's place", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // The repeat count is that of the field the segment stands on: three for field 5. It is
         // taken before GetComposite moves the composite to repetition 2 of field 3, which has two
         // components.
         seg.SetFieldNo(5);
         const int32_t repeats = seg.GetRepeatCount();
         Ref<ITestPart> second = seg.GetComposite(1);
         return std::to_string(repeats) + "," + std::to_string(seg.GetFieldCount()) + "," +
                std::to_string(seg.Composite()->GetComponentCount());
       },
       "3,5,2"},
      {"the subcomponent count is taken in the object's segment, wherever the cursor was", true,
       [](TTestSegment& seg, TTestSegment& header, IHL7Message&) {
         // Objects on one message share its cursor, so the count has to put it back on ZTS first.
         // Component 2 holds c2a and c2b and gives 2; c3 has no subcomponent separator and gives
         // 0.
         header.GetString(3);  // the cursor now stands on MSH
         return std::to_string(seg.Composite()->GetSubComponentCount(2)) + "," +
                std::to_string(seg.Composite()->GetSubComponentCount(3));
       },
       "2,0"},
      {"segment access reads any field and leaves the repetition at 0", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         IHL7SegmentAccess& access = seg;
         // The arguments run field, repetition, component, subcomponent: 3, 2, 2, 1 is r2c2a, and
         // 5, 3, 0, 0 is the whole third repetition, e3.
         const std::string v = access.GetFieldValue(3, 2, 2, 1) + "," + access.GetFieldComponent(5, 3, 0, 0);
         return v + "," + std::to_string(seg.Repetition()) + "|" + access.GetText();
       },
       "r2c2a,e3,0|ZTS|a|b|c1^c2a&c2b^c3~r2c1^r2c2a&r2c2b|d|e1~e2~e3"},
      {"field items are deleted and exchanged 1-based", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message& m) {
         // Items are numbered from 1 here, unlike GetRepeat's index. The exchange gives e3~e2~e1,
         // and deleting item 2 leaves e3~e1, read back with indexes 0 and 1.
         seg.ExchangeFieldItems(5, 1, 3);
         const std::string swapped = m.GetSegmentText(1);
         seg.DeleteFieldItem(5, 2);
         // Cuts out the text after the last separator, which is field 5, the last field of ZTS.
         return swapped.substr(swapped.rfind('|') + 1) + "," + seg.GetRepeat(0) + "," + seg.GetRepeat(1);
       },
       "e3~e2~e1,e3,e1"},
      {"absent positions read empty", true,
       [](TTestSegment& seg, TTestSegment&, IHL7Message&) {
         // Field 40, repetition 8 of field 5 and repetition 6 of field 3 do not exist. Reading
         // them gives an empty string and no exception; the brackets make the empty result
         // visible.
         return "[" + seg.GetString(40) + seg.GetRepeat(7) + seg.GetComposite(5)->GetPart(2) + "]";
       },
       "[]"},
  };
  for (const auto& row : rows) {
    // Several rows write, so each gets a message of its own. Both segment objects share it, which
    // lets a row check that one does not disturb the other.
    Ref<IHL7Message> m = NewMessage(row.clearSubItemsOnWrite);
    Ref<TTestSegment> seg = NewSegment(m, 1);
    Ref<TTestSegment> header = NewSegment<TTestHeaderSegment>(m, 0);
    EXPECT_EQ(row.act(*seg, *header, *m), row.expected) << row.name;
  }
}

// Binding to a segment index is the segment's business, and access to a value needs an owner
// segment. Either misuse must raise an exception whose text says what is wrong, naming the class
// in the second case.
TEST(HL7MessageBase, MisusedFieldObjectsRaiseClearErrors) {
  Ref<IHL7Message> m = NewMessage();
  Ref<TTestSegment> seg = NewSegment(m, 1);
  TTestInner ownerless;
  const std::pair<const char*, std::function<void()>> rows[] = {
      {"Should only be set on Segment Object", [&] { seg->Composite()->SetSegmentIndex(0); }},
      {"Should only be set on Segment Object", [&] { seg->Composite()->Inner()->SetSegmentIndex(0); }},
      {"Field object TTestInner has no owner segment", [&] { ownerless.GetPart(1); }},
      {"Field object TTestInner has no owner segment", [&] { ownerless.SetPart(1, "x"); }},
      {"Field object TTestInner has no owner segment", [&] { ownerless.GetRepeatCount(); }},
      {"Field object TTestInner has no owner segment", [&] { ownerless.GetSubComponentCount(1); }},
  };
  for (const auto& [message, act] : rows) {
    try {
      act();
      ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  // With no owner there is no count to pass on to, so the object behaves as uncounted and can live
  // on the stack.
  EXPECT_EQ(ownerless._AddRef(), -1);
  EXPECT_EQ(ownerless._Release(), -1);
  // Also shows that the two refused SetSegmentIndex(0) calls above left the segment on index 1.
  EXPECT_EQ(seg->Composite()->Inner()->GetSegmentIndex(), 1);  // the owner's, asked through the child
}

TEST(HL7MessageSegment, SegmentChangedOnlyWhenTheBindingChanges) {
  Ref<IHL7Message> m = NewMessage();
  Ref<TTestSegment> seg = NewSegment(m, 1);  // one SetMessage, one new index
  EXPECT_EQ(seg->changes, 2);
  // Setting the index it already has is no change, so the count stays at 2.
  seg->SetSegmentIndex(1);
  EXPECT_EQ(seg->changes, 2);
  // Index 1 to 0 adds one change and SetMessage another: 2 + 2 = 4.
  seg->SetSegmentIndex(0);
  seg->SetMessage(m);  // the same message still counts as a change
  EXPECT_EQ(seg->changes, 4);
  // Setting the message again leaves the index as it was.
  EXPECT_EQ(seg->GetSegmentIndex(), 0);
  EXPECT_EQ(seg->GetMessage(), m);
}

TEST(HL7MessageSegment, ChildInterfacesKeepTheWholeSegmentAlive) {
  // The journal is shared by the tests, so older entries have to go before FreeingEntries is
  // checked.
  fakes::ClearJournal();
  const int before = Alive();
  Ref<IHL7Message> m = NewMessage();
  auto* seg = new TTestSegment;  // the creator's count
  seg->SetMessage(m);
  seg->SetSegmentIndex(1);
  EXPECT_EQ(Alive(), before + 3);  // segment, composite, inner
  // Making the children adds no reference: the count is the creator's alone.
  EXPECT_EQ(seg->GetRefCount(), 1);
  EXPECT_FALSE(seg->IsShared());

  // A reference to the innermost child is counted on the segment. With the creator's count and the
  // segment access below, that makes 3.
  Ref<ITestPart> inner = Supports<ITestPart>(static_cast<ITestPart*>(seg->Composite()->Inner()));
  Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(static_cast<ITestSegment*>(seg));
  EXPECT_EQ(seg->GetRefCount(), 3);
  EXPECT_TRUE(seg->IsShared());
  access = nullptr;
  // The count goes from 2 to 1. From here on the inner interface is what keeps seg and its message
  // binding alive, so the read below still works.
  seg->_Release();  // the creator lets go; the inner child's interface still holds
  EXPECT_EQ(Alive(), before + 3);
  EXPECT_EQ(inner->GetPart(1), "c2a");
  inner = nullptr;  // the last one frees the segment and every child
  EXPECT_EQ(Alive(), before);
  EXPECT_TRUE(FreeingEntries().empty());  // released to 0: nothing to report
}

TEST(HL7MessageSegment, ChildInterfacesCountAtomicallyFromManyThreads) {
  const int before = Alive();
  Ref<IHL7Message> m = NewMessage();
  Ref<TTestSegment> seg = NewSegment(m, 1);
  // Plain pointers, copied into each thread; seg holds the objects until all threads have ended.
  ITestPart* composite = seg->Composite();
  ITestPart* inner = seg->Composite()->Inner();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([=] {
      for (int i = 0; i < 20000; ++i) {
        // Each round takes two references, one directly and one through an interface query, and
        // drops both at the end of the block. Over 8 threads and 20000 rounds that is 320000 pairs
        // on one counter; a lost update would leave the count off 1 or free the segment too early.
        Ref<ITestPart> a(composite);
        Ref<ITestPart> b = Supports<ITestPart>(inner);
      }
    });
  }
  // All threads must be done before the count is read and the last reference dropped.
  for (auto& t : threads) t.join();
  EXPECT_EQ(seg->GetRefCount(), 1);
  seg = nullptr;
  EXPECT_EQ(Alive(), before);
}

// Freeing a segment directly destroys it whatever its count and logs the count it still had;
// releasing it to 0 logs nothing. The logged number includes the creator's count, so two extra
// references give 3.
TEST(HL7MessageSegment, FreeingAHeldSegmentIsLogged) {
  struct Row {
    const char* name;
    int extraReferences;
    bool freeDirectly;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"released to 0", 0, false, {}},
      {"freed with only the creator's count", 0, true, {"Log 2 ******Freeing Segment with refcount of 1: TTestSegment"}},
      {"freed while two interfaces are held",
       2,
       true,
       {"Log 2 ******Freeing Segment with refcount of 3: TTestHeaderSegment"}},
  };
  for (const auto& row : rows) {
    fakes::ClearJournal();
    const int before = Alive();
    // The row with extra references also uses the header class, which shows that the log names the
    // actual class and not the base.
    THL7MessageSegment* seg = row.extraReferences ? static_cast<THL7MessageSegment*>(new TTestHeaderSegment)
                                                  : static_cast<THL7MessageSegment*>(new TTestSegment);
    seg->SetMessage(NewMessage());
    std::vector<IInterface*> held;
    for (int i = 0; i < row.extraReferences; ++i) {
      IInterface* intf = static_cast<IHL7SegmentAccess*>(seg);
      // Counted by hand because a Ref would call _Release at the end of its scope, on an object
      // already freed. The pointers in held are not used again.
      intf->_AddRef();
      held.push_back(intf);
    }
    if (row.freeDirectly) {
      seg->Free();
    } else {
      // Takes the creator's count to 0, which frees the segment.
      seg->_Release();
    }
    // The children go with the segment in every row, held or not.
    EXPECT_EQ(Alive(), before) << row.name;
    EXPECT_EQ(FreeingEntries(), row.expected) << row.name;
  }
}

TEST(HL7MessageSegment, MadeByNameAndBoundLater) {
  // Registered in capitals and looked up in small letters below: class names are found whatever
  // their case.
  RegisterClass<TTestSegment>("THL7ZTS");
  const int before = Alive();
  const TClassInfo info = FindClass("thl7zts");
  ASSERT_TRUE(info.NewObject);
  // The registry hands out a general base pointer, so the cast checks that a segment was really
  // made.
  auto* seg = dynamic_cast<THL7MessageSegment*>(info.NewObject());
  ASSERT_NE(seg, nullptr);
  // Takes over the creator's count instead of adding one, hence the count of 1.
  Ref<THL7MessageSegment> held = Ref<THL7MessageSegment>::adopt(seg);
  EXPECT_EQ(seg->GetRefCount(), 1);
  EXPECT_FALSE(seg->GetMessage());
  Ref<ITestSegment> typed = Supports<ITestSegment>(static_cast<IHL7SegmentAccess*>(seg));
  ASSERT_TRUE(typed);
  try {
    // The interface can be had before binding, but a read needs a message. The error names the C++
    // class, not the registered name THL7ZTS.
    typed->GetString(2);
    ADD_FAILURE() << "read without a message";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Segment object TTestSegment is not bound to a message");
  }
  Ref<IHL7Message> m = NewMessage();
  seg->SetMessage(m);
  seg->SetSegmentIndex(1);
  // The interface obtained before binding works now, since it is the same object.
  EXPECT_EQ(typed->GetString(2), "b");
  typed = nullptr;
  held = nullptr;
  EXPECT_EQ(Alive(), before);
}

// Two segment objects at index 1 of one message, one at index 0 and one in
// another message.
struct TPlaces {
  // Declared first because the initializers of a, b and elsewhere use it, and members are
  // initialized in the order of declaration.
  Ref<IHL7Message> m = NewMessage();
  Ref<TTestSegment> a = NewSegment(m, 1);
  Ref<TTestSegment> b = NewSegment(m, 1);
  Ref<TTestSegment> elsewhere = NewSegment(m, 0);
  // Its message has the same text, so it differs from a in nothing but the message object.
  Ref<TTestSegment> foreign = NewSegment(NewMessage(), 1);
};

// Two objects are at the same place when message, segment index, field, repetition and outer
// component all agree, whichever objects they are. Anything that is not a typed object with an
// owner segment compares as different, without an exception.
TEST(HL7MessageSegment, SamePlaceComparesMessageSegmentFieldRepetitionAndOuterComponent) {
  TPlaces places;
  auto& [m, a, b, elsewhere, foreign] = places;
  const auto part = [](TTestSegment& s) { return static_cast<ITestPart*>(s.Composite()); };
  // Same field and repetition as the composite; the outer component, 2 against 0, is what sets the
  // two apart.
  const auto inner = [](TTestSegment& s) { return static_cast<ITestPart*>(s.Composite()->Inner()); };
  Ref<IHL7Message> plain = m;  // not a typed object
  TTestInner ownerless;
  b->Composite()->SetRepetition(1);  // repetition 1 is where 0 reads
  const std::tuple<const char*, IInterface*, IInterface*, bool> rows[] = {
      {"one object", part(*a), part(*a), true},
      {"two segments' composites at one place", part(*a), part(*b), true},
      {"segment objects at one index", static_cast<ITestSegment*>(a.get()), static_cast<ITestSegment*>(b.get()), true},
      {"composite and its inner part", part(*a), inner(*a), false},
      {"another segment index", part(*a), part(*elsewhere), false},
      {"another message", part(*a), part(*foreign), false},
      {"not a typed object", part(*a), plain.get(), false},
      {"nothing", part(*a), nullptr, false},
      {"an ownerless object", part(*a), static_cast<ITestPart*>(&ownerless), false},
  };
  for (const auto& [name, x, y, same] : rows) {
    EXPECT_EQ(SameHL7Place(x, y), same) << name;
    // The answer must not depend on the order of the arguments, also when one of them is null or
    // ownerless.
    EXPECT_EQ(SameHL7Place(y, x), same) << name;
  }
  // Repetition 2 is a different value from the first one, where a's composite still stands.
  b->Composite()->SetRepetition(2);
  EXPECT_FALSE(SameHL7Place(part(*a), part(*b)));
  // For segment objects the field cursor counts too: same message and index, but b now stands on
  // field 7.
  b->SetFieldNo(7);
  EXPECT_FALSE(SameHL7Place(static_cast<ITestSegment*>(a.get()), static_cast<ITestSegment*>(b.get())));
}

// Unlike SameHL7Place, this looks at message and segment index alone, so it tells whether two
// objects share their data wherever their cursors stand. A composite is not taken for its segment,
// even though it belongs to it.
TEST(HL7MessageSegment, SameSegmentIgnoresTheCursors) {
  TPlaces places;
  auto& [m, a, b, elsewhere, foreign] = places;
  const auto seg = [](TTestSegment& s) { return static_cast<ITestSegment*>(&s); };
  // Moves b's cursor well away from a's; the second row must still come out true.
  b->SetFieldNo(7);
  b->SetRepetition(3);
  const std::tuple<const char*, IInterface*, IInterface*, bool> rows[] = {
      {"one object", seg(*a), seg(*a), true},
      {"two objects, cursors apart", seg(*a), seg(*b), true},
      {"another segment index", seg(*a), seg(*elsewhere), false},
      {"another message", seg(*a), seg(*foreign), false},
      {"a composite of the segment", seg(*a), static_cast<ITestPart*>(a->Composite()), false},
      {"nothing", seg(*a), nullptr, false},
  };
  for (const auto& [name, x, y, same] : rows) {
    EXPECT_EQ(SameHL7Segment(x, y), same) << name;
    EXPECT_EQ(SameHL7Segment(y, x), same) << name;
  }
}

}  // namespace
