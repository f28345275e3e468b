// The text codecs: stored text to items and back, the list operations
// against the raw text, comparisons through the one shared item, and the
// value converters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/defaultvalues.h"
#include "hl7/typed/hl7compare.h"
#include "hl7/typed/hl7types.h"
#include "hl7/segments/textcodecs.h"

namespace {

using V = std::vector<std::string>;

// Reduces a comparison result to -1, 0 or 1, since two comparisons that agree may still return
// different magnitudes.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The first component of every item.
V IdsOf(IXCNDecoder* codec) {
  // Reads by index from 0 up to Count, so it also shows whether the count and the items agree
  // after an operation.
  V out;
  for (int32_t i = 0; i < codec->Count(); ++i) out.push_back(codec->GetItem(i)->GetIDNumber());
  return out;
}

V FamiliesOf(IXCNDecoder* codec) {
  V out;
  for (int32_t i = 0; i < codec->Count(); ++i) out.push_back(codec->GetItem(i)->GetFamilyName());
  return out;
}

// Without trailing empty entries, which written text leaves out.
V Trimmed(V v) {
  while (!v.empty() && v.back().empty()) v.pop_back();
  // Only entries at the end are dropped: "Lee", "", "" becomes "Lee", while "Lee", "", "Ode" stays
  // whole because its gap is an item.
  return v;
}

V NamespacesOf(IHDDecoder* codec) {
  V out;
  // The designator codec names its count GetCount, where the other two codecs have Count, so it
  // needs a helper of its own.
  for (int32_t i = 0; i < codec->GetCount(); ++i) out.push_back(codec->GetItem(i)->GetNameSpaceID());
  return out;
}

// Makes a free value that belongs to no message, so storing it in a codec has to copy its parts
// over. Parts not given stay empty, which the clearing test depends on.
Ref<IHL7XCN> Person(const std::string& id, const std::string& family, const std::string& given = {}) {
  Ref<IHL7XCN> xcn(new TDefaultXCN);
  xcn->SetIDNumber(id);
  xcn->SetFamilyName(family);
  xcn->SetGivenName(given);
  return xcn;
}

TEST(HL7TextCodecs, PeopleFromTheirText) {
  // The leading "ZZ1|" is the codec's own segment id. It is accepted on input and left out by
  // GetText, and items count from 0.
  Ref<IXCNDecoder> people(new TXCNDecoder("ZZ1|4410^Okafor^Ada~4411^Brandt"));
  EXPECT_EQ(people->Count(), 2);
  EXPECT_EQ(people->GetItem(1)->GetFamilyName(), "Brandt");
  EXPECT_EQ(people->GetItem(0)->GetGivenName(), "Ada");
  EXPECT_EQ(people->GetText(), "4410^Okafor^Ada~4411^Brandt");
}

// Text -> count, the items' second components (family names), text read back.
struct TTextRow {
  const char* text;
  V families;
  const char* back;
};

TEST(HL7TextCodecs, TextToItemsAndBack) {
  // In "ZZ4|1^Lee" the foreign id fills the place of the first field, so the single item has no
  // second component and its family name is empty. The doubled "ZZ1|ZZ1|1^Lee" comes out the same
  // way after one prefix is dropped. An escape that is not closed, as in "1^A\F", reads as plain
  // text, and its backslash is then written as an escape of its own.
  const TTextRow rows[] = {
      {"", {}, ""},
      {"1^Lee", {"Lee"}, "1^Lee"},
      {"ZZ1|1^Lee~2^Ng", {"Lee", "Ng"}, "1^Lee~2^Ng"},
      {"1^Lee~2^Ng", {"Lee", "Ng"}, "1^Lee~2^Ng"},
      // An id that is not this carrier's stays part of the text.
      {"ZZ4|1^Lee", {""}, "ZZ4|1^Lee"},
      // Only one prefix is dropped; one left in the text is written with its
      // prefix again, so that it reads back the same.
      {"ZZ1|ZZ1|1^Lee", {""}, "ZZ1|ZZ1|1^Lee"},
      {"ZZ1|ZZ1", {""}, "ZZ1"},
      // Each escape decodes in the item and is written again the same way.
      {"1^A\\F\\B", {"A|B"}, "1^A\\F\\B"},
      {"1^A\\S\\B", {"A^B"}, "1^A\\S\\B"},
      {"1^A\\R\\B", {"A~B"}, "1^A\\R\\B"},
      {"1^A\\E\\B", {"A\\B"}, "1^A\\E\\B"},
      {"1^A\\T\\B", {"A&B"}, "1^A\\T\\B"},
      // Trailing repetition separators: empty repetitions, which the
      // message does not write again.
      {"1^Lee~~", {"Lee", "", ""}, "1^Lee"},
      {"1^Lee~2^Ng~", {"Lee", "Ng", ""}, "1^Lee~2^Ng"},
      // An empty middle repetition is an item of its own.
      {"1^Lee~~3^Ode", {"Lee", "", "Ode"}, "1^Lee~~3^Ode"},
      // Malformed escapes are read as far as they go; nothing raises. A lone
      // escape character is an empty value; an escape the message cannot
      // decode is plain text.
      {"1^\\", {""}, "1^\\"},
      {"1^A\\F", {"A\\F"}, "1^A\\E\\F"},
      {"1^A\\Q\\B~2^\\F", {"A\\Q\\B", "\\F"}, "1^A\\E\\Q\\E\\B~2^\\E\\F"},
      {"1^A\\F\\&\\", {"A|"}, "1^A\\F\\&\\"},
  };
  for (const TTextRow& r : rows) {
    SCOPED_TRACE(r.text);
    Ref<IXCNDecoder> codec(new TXCNDecoder(r.text));
    EXPECT_EQ(codec->Count(), static_cast<int32_t>(r.families.size()));
    EXPECT_EQ(FamiliesOf(codec.get()), r.families);
    // Asked after all items have been read, so reading them must not have altered the stored text.
    EXPECT_EQ(codec->GetText(), r.back);
    // What a codec writes reads back to the same items.
    Ref<IXCNDecoder> again(new TXCNDecoder(r.back));
    // Trimmed on both sides because the written text may have lost empty repetitions at its end:
    // "1^Lee~~" gives three items, but its written form "1^Lee" gives one.
    EXPECT_EQ(Trimmed(FamiliesOf(again.get())), Trimmed(r.families));
    // SetText on a used codec replaces what it held.
    Ref<IXCNDecoder> reused(new TXCNDecoder("9^Old~8^Older~7^Oldest"));
    // The codec starts with three repetitions, as many as the longest row has, so a shorter row
    // would expose any that were left behind.
    reused->SetText(r.text);
    EXPECT_EQ(FamiliesOf(reused.get()), r.families);
  }
}

TEST(HL7TextCodecs, EmptyCodecGetsItsCarrierOnFirstItem) {
  Ref<TXCNDecoder> codec(new TXCNDecoder);
  EXPECT_EQ(codec->Count(), 0);
  EXPECT_EQ(codec->GetText(), "");
  // Reading past the end gives an item of the absent repetition.
  EXPECT_EQ(codec->GetItem(3)->GetFamilyName(), "");
  // Reading item 3 of an empty codec must not create anything, so the count is still 0.
  EXPECT_EQ(codec->Count(), 0);
  // Add returns the index of the new item, and the first one gets 0 even though the codec had no
  // text at all until now.
  EXPECT_EQ(codec->Add(Person("5", "Ode").get()), 0);
  EXPECT_EQ(codec->Add(Person("6", "Ng").get()), 1);
  EXPECT_EQ(codec->GetText(), "5^Ode~6^Ng");

  // The coded value and designator codecs must start up from nothing in the same way, with one Add
  // on a default-constructed object.
  Ref<TCEDecoder> codes(new TCEDecoder);
  Ref<IHL7CE> code(new TDefaultCE("A1", "Asthma", "L"));
  EXPECT_EQ(codes->Add(code.get()), 0);
  EXPECT_EQ(codes->GetText(), "A1^Asthma^L");

  Ref<THDDecoder> designators(new THDDecoder);
  Ref<IHL7HD> hd(new TDefaultHD("LAB", "1.2.3", "ISO"));
  EXPECT_EQ(designators->Add(hd.get()), 0);
  EXPECT_EQ(designators->GetText(), "LAB^1.2.3^ISO");
}

TEST(HL7TextCodecs, EmptyValueWrittenOverAnItemClearsIt) {
  Ref<TXCNDecoder> codec(new TXCNDecoder("1^Lee^Ann~2^Ng"));
  // A stored value replaces the item completely. The new person has neither id nor given name, so
  // both the 1 and Ann disappear and "^Rae" remains.
  codec->SetItem(0, Person("", "Rae").get());
  EXPECT_EQ(codec->GetText(), "^Rae~2^Ng");
  // Null empties the item but keeps its slot. Removing a slot is the job of Delete, so the count
  // stays at 2.
  codec->SetItem(1, nullptr);
  EXPECT_EQ(codec->Count(), 2);
  EXPECT_EQ(FamiliesOf(codec.get()), (V{"Rae", ""}));
}

TEST(HL7TextCodecs, DelimitersInAComponentSurviveTheConverters) {
  Ref<IHL7XCN> xcn = Person("9", "Rae|Smith^Jr");
  const std::string text = XCNToText(xcn.get());
  EXPECT_EQ(text, "9^Rae\\F\\Smith\\S\\Jr");
  Ref<IHL7XCN> back = TextToXCN(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetFamilyName(), "Rae|Smith^Jr");
  EXPECT_EQ(back->GetIDNumber(), "9");

  // One name with every delimiter in it, including the escape character itself, and a given name
  // behind it that would shift if any of them leaked through.
  Ref<IHL7XCN> all = Person("1", "a|b^c~d\\e&f", "g");
  Ref<IHL7XCN> again = TextToXCN(XCNToText(all.get()));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetFamilyName(), "a|b^c~d\\e&f");
  EXPECT_EQ(again->GetGivenName(), "g");
}

TEST(HL7TextCodecs, ConvertersOfNothing) {
  EXPECT_EQ(XCNToText(nullptr), "");
  // For a person, a text that holds nothing gives a null reference. Callers have to test the
  // result before using it.
  EXPECT_FALSE(TextToXCN(""));
  // A text whose field 1 is empty holds no repetition.
  EXPECT_FALSE(TextToXCN("|x"));
  EXPECT_EQ(TXCNToText().XCNToText(nullptr), "");

  for (const char* text : {"", "|x"}) {
    SCOPED_TRACE(text);
    Ref<IHL7HD> hd = TextToHD(text);
    // The free TextToHD differs from TextToXCN here: for the same empty texts it returns an HD
    // object with three empty parts, so its result can be read directly.
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->GetNameSpaceID() + "^" + hd->GetUniversalID() + "^" + hd->GetUniversalIDType(), "^^");
    EXPECT_NE(Supports<IebObjectIdentity>(hd)->GetClassName().find("TDefaultHD"), std::string::npos);
  }
  // Only the first repetition is converted, and ~RAD is left out.
  Ref<IHL7HD> lab = TextToHD("LAB^1.2^ISO~RAD");
  EXPECT_EQ(lab->GetNameSpaceID() + "^" + lab->GetUniversalID() + "^" + lab->GetUniversalIDType(), "LAB^1.2^ISO");
  // The converter object's method returns null for an empty text, unlike the free function of the
  // same name, so the two can't be exchanged without a null check.
  EXPECT_FALSE(THDToText().TextToHD(""));
}

TEST(HL7TextCodecs, CarrierRouteOfADesignatorMatchesHDToText) {
  // The samples cover an empty designator, gaps at the start and in the middle, and delimiters
  // inside the parts, which are the cases where two ways of writing could drift apart.
  const char* parts[][3] = {{"", "", ""},        {"LAB", "", ""},      {"", "1.2.36", "ISO"},
                            {"L", "", "ISO"},    {"A|B", "x^y", "&"},  {"a~b", "c\\d", ""},
                            {"LAB", "1.2", "ISO"}};
  THDToText converter;
  for (const auto& p : parts) {
    SCOPED_TRACE(std::string(p[0]) + "|" + p[1] + "|" + p[2]);
    Ref<IHL7HD> hd(new TDefaultHD(p[0], p[1], p[2]));
    // The converter object and the free function must produce the same text, escapes included, as
    // either may write what the other side reads.
    EXPECT_EQ(converter.HDToText(hd.get()), HDToText(hd.get()));
    Ref<IHL7HD> back = TextToHD(HDToText(hd.get()));
    // Compared by value, because the text gives back a new HD and not the one it was made from.
    EXPECT_TRUE(SameHDValue(back.get(), hd.get()));
  }
  EXPECT_EQ(converter.HDToText(nullptr), "");
}

TEST(HL7TextCodecs, UnassignedDesignatorsAndPeopleRemovedInOrder) {
  Ref<THDDecoder> hds(new THDDecoder("LAB^1.2.36.9^ISO~^^~RAD"));
  EXPECT_EQ(hds->GetCount(), 3);
  // The middle designator has three empty parts and goes. The ones around it keep their order and
  // close up, with no empty repetition left between them.
  hds->RemoveUnassigned();
  EXPECT_EQ(NamespacesOf(hds.get()), (V{"LAB", "RAD"}));
  EXPECT_EQ(hds->GetText(), "LAB^1.2.36.9^ISO~RAD");

  // A universal id without its type is not assigned; with it, it is.
  Ref<THDDecoder> partial(new THDDecoder("^1.2~^1.3^ISO"));
  partial->RemoveUnassigned();
  EXPECT_EQ(partial->GetText(), "^1.3^ISO");

  // The second person has only a late component filled, and that does not make it assigned. The
  // third has nothing but an id, and that is enough.
  Ref<TXCNDecoder> people(new TXCNDecoder("1^Lee~^^^^^^^^^^^^x~3"));
  people->RemoveUnassigned();
  EXPECT_EQ(IdsOf(people.get()), (V{"1", "3"}));
}

// The raw text after an operation on "a~b~c~d".
struct TListRow {
  // For "delete" only a is used and b is a filler; for "exchange" a and b are the two positions,
  // counted from 0.
  const char* op;
  int32_t a;
  int32_t b;
  const char* text;
};

TEST(HL7TextCodecs, DeleteAndExchangeAgainstTheText) {
  // An index outside the list is ignored and raises nothing: deleting 7 or -1, or exchanging 1
  // with 9, leaves "a~b~c~d" as it was. Exchanging an item with itself is harmless too.
  const TListRow rows[] = {
      {"delete", 0, 0, "b~c~d"},   {"delete", 3, 0, "a~b~c"},   {"delete", 1, 0, "a~c~d"},
      {"delete", 7, 0, "a~b~c~d"}, {"delete", -1, 0, "a~b~c~d"}, {"exchange", 0, 1, "b~a~c~d"},
      {"exchange", 0, 3, "d~b~c~a"}, {"exchange", 2, 2, "a~b~c~d"}, {"exchange", 1, 9, "a~b~c~d"},
  };
  for (const TListRow& r : rows) {
    SCOPED_TRACE(std::string(r.op) + " " + std::to_string(r.a) + " " + std::to_string(r.b));
    Ref<TXCNDecoder> xcn(new TXCNDecoder("a~b~c~d"));
    Ref<TCEDecoder> ce(new TCEDecoder("a~b~c~d"));
    Ref<THDDecoder> hd(new THDDecoder("a~b~c~d"));
    Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<IXCNDecoder*>(xcn.get()));
    Ref<IHL7XCNList> list = As<IHL7XCNList>(static_cast<IXCNDecoder*>(xcn.get()));
    if (std::string(r.op) == "delete") {
      xcn->Delete(r.a), ce->Delete(r.a), hd->Delete(r.a);
    } else {
      // The designator codec calls the same operation Swap.
      xcn->Exchange(r.a, r.b), ce->Exchange(r.a, r.b), hd->Swap(r.a, r.b);
    }
    EXPECT_EQ(xcn->GetText(), r.text);
    EXPECT_EQ(ce->GetText(), r.text);
    EXPECT_EQ(hd->GetText(), r.text);
  }
  // The same through the list and sorting views.
  Ref<TXCNDecoder> xcn(new TXCNDecoder("a~b~c~d"));
  Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<IXCNDecoder*>(xcn.get()));
  Ref<IHL7XCNList> list = As<IHL7XCNList>(static_cast<IXCNDecoder*>(xcn.get()));
  // The two views take turns on one codec: exchanging 0 and 3 gives "d~b~c~a", deleting 1 gives
  // "d~c~a", exchanging 0 and 1 gives "c~d~a" and deleting 2 gives "c~d". Each step counts on the
  // other view seeing the change before it.
  sorted->Exchange(0, 3);
  list->Delete(1);
  list->Exchange(0, 1);
  sorted->Delete(2);
  EXPECT_EQ(xcn->GetText(), "c~d");
  EXPECT_EQ(sorted->Count(), 2);
  EXPECT_EQ(list->Count(), 2);

  // An empty codec has nothing to delete or swap, and stays empty.
  Ref<TCEDecoder> empty(new TCEDecoder);
  empty->Delete(0);
  empty->Exchange(0, 1);
  // Neither call may give the codec a first item as a side effect.
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->GetText(), "");
}

// Two raw items without the repetition separator. The tests join them with ~ to get items 0 and 1
// of one codec.
struct TCompareRow {
  const char* a;
  const char* b;
};

// Compare through the codec against a direct comparison of two free values,
// both directions and both orders.
TEST(HL7TextCodecs, CompareHasTheSignOfADirectComparison) {
  // The rows differ in turn by id, by family name, by given name, by a missing person and by
  // letter case. The test does not state which side is smaller, only that both ways of comparing
  // agree on it.
  const TCompareRow xcnRows[] = {{"1^Lee^Ann", "2^Ng^Bo"}, {"1^Ng^Ann", "1^Lee^Ann"}, {"1^Lee^Ann", "1^Lee^Ann"},
                                 {"1^Lee^Ann", "1^Lee^Bea"}, {"^^", "1^Lee"},          {"1^lee", "1^Lee"}};
  for (const TCompareRow& r : xcnRows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    Ref<TXCNDecoder> codec(new TXCNDecoder(std::string(r.a) + "~" + r.b));
    Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<IXCNDecoder*>(codec.get()));
    Ref<IHL7XCN> a = TextToXCN(r.a), b = TextToXCN(r.b);
    Ref<IHL7XCN> fa(new TDefaultXCN), fb(new TDefaultXCN);
    // The parts are copied into free values first, so the reference comparison works on two
    // separate objects and owes nothing to the codec under test.
    AssignXCN(a.get(), fa.get());
    AssignXCN(b.get(), fb.get());
    for (bool descending : {false, true}) {
      // Both directions and both orders are asked, four comparisons a row. An item overwritten by
      // the other during a comparison would look equal to it, and the rows with different values
      // would show that.
      EXPECT_EQ(Sign(sorted->Compare(0, 1, descending)), Sign(CompareXCN(fa.get(), fb.get(), descending)));
      EXPECT_EQ(Sign(sorted->Compare(1, 0, descending)), Sign(CompareXCN(fb.get(), fa.get(), descending)));
    }
  }
  const TCompareRow ceRows[] = {{"A^Alpha^L", "B^Beta^L"}, {"B^Beta^L", "A^Alpha^L"}, {"A^Alpha^L", "A^Alpha^L"},
                                {"A^Alpha^L", "A^Alpha^SCT"}};
  for (const TCompareRow& r : ceRows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    Ref<TCEDecoder> codec(new TCEDecoder(std::string(r.a) + "~" + r.b));
    Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<ICEDecoder*>(codec.get()));
    // Each coded value is read through a codec of its own and then copied, which keeps the two
    // sides of the direct comparison apart.
    Ref<TCEDecoder> one(new TCEDecoder(r.a)), two(new TCEDecoder(r.b));
    Ref<IHL7CE> fa(new TDefaultCE), fb(new TDefaultCE);
    AssignCE(one->GetItem(0).get(), fa.get());
    AssignCE(two->GetItem(0).get(), fb.get());
    for (bool descending : {false, true}) {
      EXPECT_EQ(Sign(sorted->Compare(0, 1, descending)), Sign(CompareCE(fa.get(), fb.get(), descending)));
      EXPECT_EQ(Sign(sorted->Compare(1, 0, descending)), Sign(CompareCE(fb.get(), fa.get(), descending)));
    }
  }
  const TCompareRow hdRows[] = {{"LAB", "RAD"}, {"RAD", "LAB"}, {"LAB^1^ISO", "LAB^1^ISO"}, {"^1.2^ISO", "^1.3^ISO"}};
  for (const TCompareRow& r : hdRows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    Ref<THDDecoder> codec(new THDDecoder(std::string(r.a) + "~" + r.b));
    Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<IHDDecoder*>(codec.get()));
    // No copying is needed here, since each TextToHD call is made for one text alone.
    Ref<IHL7HD> fa = TextToHD(r.a), fb = TextToHD(r.b);
    for (bool descending : {false, true}) {
      EXPECT_EQ(Sign(sorted->Compare(0, 1, descending)), Sign(CompareHD(fa.get(), fb.get(), descending)));
      EXPECT_EQ(Sign(sorted->Compare(1, 0, descending)), Sign(CompareHD(fb.get(), fa.get(), descending)));
    }
  }
}

TEST(HL7TextCodecs, SortingViewItemsAndAWrongValue) {
  Ref<TXCNDecoder> codec(new TXCNDecoder("1^Lee~2^Ng"));
  Ref<ISortAdapter> sorted = As<ISortAdapter>(static_cast<IXCNDecoder*>(codec.get()));
  // The sorting view hands out items under a general interface, so a caller has to cast to the
  // value type it expects.
  EXPECT_EQ(As<IHL7XCN>(sorted->GetItem(1).get())->GetFamilyName(), "Ng");
  sorted->SetItem(0, Person("7", "Ode").get());
  EXPECT_EQ(codec->GetText(), "7^Ode~2^Ng");

  // A coded value is no person: the cast error, and nothing written.
  Ref<IHL7CE> code(new TDefaultCE("A1", "Asthma"));
  try {
    // The failure must come before the write. The text is checked again after the catch, and item
    // 1 still has to be Ng.
    sorted->SetItem(1, code.get());
    ADD_FAILURE() << "no exception";
  } catch (const EIntfCastError& e) {
    EXPECT_EQ(e.Message(), "Interface not supported");
  }
  EXPECT_EQ(codec->GetText(), "7^Ode~2^Ng");

  Ref<TCEDecoder> empty(new TCEDecoder);
  Ref<ISortAdapter> emptySorted = As<ISortAdapter>(static_cast<ICEDecoder*>(empty.get()));
  // On an empty codec the order matters as well: the value is refused before a first item is made
  // for it, so the count stays 0.
  EXPECT_THROW(emptySorted->SetItem(0, Person("1", "Lee").get()), EIntfCastError);
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->GetText(), "");

  Ref<THDDecoder> hds(new THDDecoder("LAB"));
  Ref<ISortAdapter> hdSorted = As<ISortAdapter>(static_cast<IHDDecoder*>(hds.get()));
  // The designator codec refuses a coded value in the same way and keeps LAB.
  EXPECT_THROW(hdSorted->SetItem(0, code.get()), EIntfCastError);
  EXPECT_EQ(hds->GetText(), "LAB");
}

TEST(HL7TextCodecs, InterfacesEachCodecAnswers) {
  Ref<TXCNDecoder> xcn(new TXCNDecoder);
  // The cast picks one of the codec's interfaces as the starting point. From there Supports must
  // reach the other two, and must not reach another codec's decoder.
  IInterface* x = static_cast<IXCNDecoder*>(xcn.get());
  EXPECT_TRUE(Supports<IXCNDecoder>(x) && Supports<IHL7XCNList>(x) && Supports<ISortAdapter>(x));
  EXPECT_FALSE(Supports<ICEDecoder>(x));
  Ref<TCEDecoder> ce(new TCEDecoder);
  IInterface* c = static_cast<ICEDecoder*>(ce.get());
  EXPECT_TRUE(Supports<ICEDecoder>(c) && Supports<IHL7CEList>(c) && Supports<ISortAdapter>(c));
  Ref<THDDecoder> hd(new THDDecoder);
  IInterface* h = static_cast<IHDDecoder*>(hd.get());
  EXPECT_TRUE(Supports<IHDDecoder>(h) && Supports<IHL7HDList>(h) && Supports<ISortAdapter>(h));

  // Each codec has a segment id of its own, and that id is the prefix it accepts in front of a
  // text. Changing one changes which stored texts are read as prefixed.
  EXPECT_EQ(xcn->GetTypeName() + xcn->GetSegmentId(), "XCNZZ1");
  EXPECT_EQ(ce->GetTypeName() + ce->GetSegmentId(), "CEZZ4");
  EXPECT_EQ(hd->GetTypeName() + hd->GetSegmentId(), "HDZZ7");

  // The interface ids are compared with literals, so an edit at the declaration does not go
  // unnoticed.
  EXPECT_EQ(IXCNDecoder::IID, MakeGUID("{D77A95E0-805F-491A-BC7E-45099252B6E8}"));
  EXPECT_EQ(ICEDecoder::IID, MakeGUID("{1106AE1F-AB87-49C5-B2E6-31E6EA0434A7}"));
  EXPECT_EQ(IHDDecoder::IID, MakeGUID("{59896C74-5B4C-4C2A-A287-4695CB98E99A}"));
  EXPECT_EQ(ISortAdapter::IID, MakeGUID("{76CDE6D6-F638-49C3-9730-9016F04A44BC}"));
  // The operation names are compared in order as well as by content, so moving one in the list
  // fails. People and coded values share this list.
  const V decoder{"GetItem", "SetItem", "GetText", "SetText", "Delete", "Exchange", "GetDisplayText", "Add", "Count"};
  EXPECT_EQ(V(IXCNDecoder::kOperations.begin(), IXCNDecoder::kOperations.end()), decoder);
  EXPECT_EQ(V(ICEDecoder::kOperations.begin(), ICEDecoder::kOperations.end()), decoder);
  // The designator decoder lists only the two text operations. Its item operations belong to
  // IHL7HDList, with GetCount and Swap where the other decoders say Count and Exchange.
  EXPECT_EQ(V(IHDDecoder::kOperations.begin(), IHDDecoder::kOperations.end()), (V{"GetText", "SetText"}));
  EXPECT_EQ(V(IHL7HDList::kOperations.begin(), IHL7HDList::kOperations.end()),
            (V{"GetCount", "GetItem", "Add", "Delete", "Swap", "RemoveUnassigned"}));
}

TEST(HL7TextCodecs, DisplayTexts) {
  Ref<TXCNDecoder> people(new TXCNDecoder("4410^Okafor^Ada~^Brandt^Bo"));
  // The display text puts the given name before the family name and the id in brackets. The second
  // person has no id, so the brackets are left out too.
  EXPECT_EQ(people->GetDisplayText(0), "Ada Okafor (4410)");
  EXPECT_EQ(people->GetDisplayText(1), "Bo Brandt");
  Ref<TCEDecoder> codes(new TCEDecoder("A1^Asthma^L^X9^Wheeze^99L"));
  // The code's own text is shown, and the alternate text Wheeze is not used while the first is
  // present.
  EXPECT_EQ(codes->GetDisplayText(0), "Asthma");
}

}  // namespace
