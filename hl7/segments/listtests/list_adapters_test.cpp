// The list adapters over a test segment (zla.tsv) bound to a real raw
// message: items are the field's one child object, kinds are found or
// appended, unassigned items pruned, the provider's id chosen, items
// compared through a copy, and whole lists copied, never onto themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/identifiers.h"
#include "hl7/typed/listcopies.h"
#include "hl7/segments/gen/zla.h"
#include "hl7/segments/listadapters.h"
#include "transport/hl7registrar.h"

namespace {

// Counts the live ZLA objects, to see a list keep its segment alive.
class TCountedZLA : public THL7ZLA {
 public:
  // The counter is shared by the whole test program, so a test sets it to 0 before making the
  // object it counts. An older object still alive at that moment takes it below zero when it goes,
  // so only the checks soon after the reset mean anything.
  TCountedZLA() { ++alive; }
  ~TCountedZLA() override { --alive; }
  static inline int alive = 0;
};

// The MSH line takes segment index 0, so the first segment passed in has index 1, the default
// index of the helpers below. Each segment must bring its own closing \r, as Segment gives it.
Ref<IHL7Message> Parse(const std::string& segments) {
  auto* raw = new THL7_Message;
  raw->SetReadDelimitors(true);
  Ref<IHL7Message> m(raw);
  m->SetHL7MessageString("MSH|^~\\&|A\r" + segments);
  return m;
}

// The ZLA object over segment index of m.
Ref<IZLA> ZLA(const Ref<IHL7Message>& m, int32_t index = 1) {
  // The object is held by its class here because the binding calls below come before it is handed
  // out as IZLA. The returned reference is made while out still holds the object, so the object
  // survives the end of this function.
  Ref<THL7ZLA> out = Ref<THL7ZLA>::adopt(new TCountedZLA);
  out->SetMessage(m);
  out->SetSegmentIndex(index);
  return Ref<IZLA>(static_cast<IZLA*>(out.get()));
}

// Field n (HL7 numbering) of segment 1 as text.
std::string Field(const Ref<IHL7Message>& m, int n, int32_t segment = 1) {
  // The text begins with the segment name, so field n starts just after the nth bar. In
  // ZLA|A~B||x, n = 3 skips three bars and gives x, while n = 4 finds no fourth bar and gives an
  // empty text.
  const std::string text = m->GetSegmentText(segment);
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = text.find('|', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  // For the last field find returns npos; npos - at is still larger than the rest of the text, and
  // substr cuts it off at the end.
  return text.substr(at, text.find('|', at) - at);
}

// A ZLA segment with the given fields 1 to 9.
std::string Segment(const std::vector<std::string>& fields) {
  // Each field brings its own leading bar, so {"", "", "x"} becomes ZLA|||x. Fewer than nine
  // fields are fine: the tail is simply absent from the segment.
  std::string out = "ZLA";
  for (const std::string& f : fields) out += "|" + f;
  return out + "\r";
}

// Joined with & rather than ^, the three parts stay inside one component, so the whole text can
// stand as the fourth component of an id item.
const std::string kMaker = std::string("Quendrix&") + kQuendrixAuthorityID + "&GUID";

// Only EHL7FailedMethod is turned into text. Another exception type passes through and fails the
// test, and a call that raises nothing gives a text that matches no expected message.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const EHL7FailedMethod& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

TEST(ListAdapter, ItemsAreTheFieldsOneChildMovedByEveryFetch) {
  Ref<IHL7Message> m = Parse(Segment({"Ann~Bea~Cat"}));
  TCountedZLA::alive = 0;
  Ref<IZLA> zla = ZLA(m);
  Ref<IHL7XPNList> names = zla->GetName_List();
  Ref<IHL7XPN> held = names->GetItem(0);
  EXPECT_EQ(held->GetFamilyName(), "Ann");
  // The result is dropped on purpose: the fetch alone moves the shared child, and held, fetched
  // for index 0, moves with it.
  names->GetItem(2);
  EXPECT_EQ(held->GetFamilyName(), "Cat");  // the held item now reads repetition 3
  EXPECT_EQ(held.get(), names->GetItem(1).get());

  // Two reads: two adapters over the same repetitions.
  Ref<IHL7XPNList> again = zla->GetName_List();
  EXPECT_NE(static_cast<IInterface*>(again.get()), static_cast<IInterface*>(names.get()));
  // The delete goes through the second adapter, yet names sees it at once because it asks the
  // owner for its count and items on each call. Ann~Bea~Cat becomes Bea~Cat, so index 0 now reads
  // Bea.
  again->Delete(0);
  EXPECT_EQ(names->GetCount(), 2);
  EXPECT_EQ(names->GetItem(0)->GetFamilyName(), "Bea");

  // The list outlives every other reference to its segment.
  EXPECT_EQ(TCountedZLA::alive, 1);
  // The segment, the item and the second list are all let go first. Otherwise the count of 1 below
  // would not show that names alone is enough to hold the segment.
  zla = nullptr;
  held = nullptr;
  again = nullptr;
  EXPECT_EQ(TCountedZLA::alive, 1);
  EXPECT_EQ(names->GetItem(1)->GetFamilyName(), "Cat");
  // This releases the last adapter, which drops its owner reference and with it the segment.
  names = nullptr;
  EXPECT_EQ(TCountedZLA::alive, 0);
}

TEST(ListAdapter, NameAddressPersonAndCodeListsSort) {
  Ref<IHL7Message> m = Parse(Segment({"", "", "", "", "", "", "", "", ""}));
  Ref<IZLA> zla = ZLA(m);
  EXPECT_TRUE(Supports<ISortAdapter>(zla->GetName_List()));
  EXPECT_TRUE(Supports<ISortAdapter>(zla->GetAddress_List()));
  EXPECT_TRUE(Supports<ISortAdapter>(zla->GetDoctor_List()));
  EXPECT_TRUE(Supports<ISortAdapter>(zla->GetCode_List()));
  // The phone, id, note and designator adapters derive straight from TGenericListAdapter, so they
  // have no sorting view to answer with.
  EXPECT_FALSE(Supports<ISortAdapter>(zla->GetPhone_List()));
  EXPECT_FALSE(Supports<ISortAdapter>(zla->GetId_List()));
  EXPECT_FALSE(Supports<ISortAdapter>(zla->GetNote_List()));
  EXPECT_FALSE(Supports<ISortAdapter>(zla->GetAuthority_List()));
  // The sorting view counts on its adapter: it keeps the segment alive too.
  TCountedZLA::alive = 0;
  // The segment and the list are temporaries that end with this statement, leaving sort as the
  // only holder. The earlier zla is still alive but was made before the reset, so the count of 1
  // is the new segment alone.
  Ref<ISortAdapter> sort = Supports<ISortAdapter>(ZLA(m)->GetName_List());
  EXPECT_EQ(TCountedZLA::alive, 1);
  EXPECT_EQ(sort->Count(), 0);
  sort = nullptr;
  EXPECT_EQ(TCountedZLA::alive, 0);
}

TEST(ListAdapter, MissingDeleteOrSwapRaisesWithTheListsText) {
  Ref<IHL7Message> m = Parse(Segment({"A~B", "", "", "1~2", "x~y", "n~o", "", "c~d", "h~i"}));
  Ref<IZLA> zla = ZLA(m);
  struct Row {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // The calls capture zla by reference and read the list property anew each time, so each row
  // works on a fresh adapter. Every field used holds two items, so a refusal cannot be put down to
  // a missing item.
  const Row rows[] = {
      {"phones2 delete", [&] { zla->GetPhone2_List()->Delete(0); }, "Not Supported"},
      {"phones2 swap", [&] { zla->GetPhone2_List()->Swap(0, 1); }, "Swap not supported for this XAD List"},
      {"ids swap", [&] { zla->GetId_List()->Swap(0, 1); }, "Swap not supported for this XAD List"},
      {"codes swap", [&] { zla->GetCode_List()->Swap(0, 1); }, "Swap not supported for this CE List"},
      {"codes sort swap", [&] { Supports<ISortAdapter>(zla->GetCode_List())->Exchange(0, 1); },
       "Swap not supported for this CE List"},
      {"designators delete", [&] { zla->GetAuthority_List()->Delete(1); }, "Not Supported"},
      {"designators swap", [&] { zla->GetAuthority_List()->Exchange(0, 1); }, "Swap not supported for this XAD List"},
  };
  for (const Row& row : rows) EXPECT_EQ(Message(row.call), row.message) << row.what;
  // One comparison after all the rows is enough: a call that changed the field before raising
  // would show up here.
  EXPECT_EQ(m->GetSegmentText(1), "ZLA|A~B|||1~2|x~y|n~o||c~d|h~i");

  // The counterpart of the rows: these fields do offer the routine. A~B and n~o change places, and
  // x~y loses its first item.
  zla->GetName_List()->Swap(0, 1);
  zla->GetNote_List()->Exchange(0, 1);
  zla->GetId_List()->Delete(0);
  EXPECT_EQ(m->GetSegmentText(1), "ZLA|B~A|||1~2|y|o~n||c~d|h~i");
}

TEST(ListAdapter, ItemOfKindIsFoundOrAppendedWithTheKindsDefaults) {
  struct Row {
    const char* what;
    int field;
    std::string text;
    std::function<std::string(IZLA*)> call;  // what the item found reads
    std::string item, after;
  };
  const Row rows[] = {
      {"a legal name is appended", 1, "Ann^^^^^^A~Bea^^^^^^D",
       [](IZLA* z) { return z->GetName_List()->GetItemOfType(xpnLegal)->GetNameTypeCode(); }, "L",
       "Ann^^^^^^A~Bea^^^^^^D~^^^^^^L"},
      {"the display name is found", 1, "Ann^^^^^^A~Bea^^^^^^D",
       [](IZLA* z) { return z->GetName_List()->GetItemOfType(xpnDisplay)->GetFamilyName(); }, "Bea",
       "Ann^^^^^^A~Bea^^^^^^D"},
      {"the first address stands in for the primary one", 2, "1 High St^^Town^^^^M",
       [](IZLA* z) { return z->GetAddress_List()->GetItemOfType(xadPrimary)->GetStreetAddress(); }, "1 High St",
       "1 High St^^Town^^^^M"},
      {"a home address is appended", 2, "1 High St^^Town^^^^M",
       [](IZLA* z) { return z->GetAddress_List()->GetItemOfType(xadHome)->GetAddressType(); }, "H",
       "1 High St^^Town^^^^M~^^^^^^H"},
      {"a primary address is appended to an empty list", 2, "",
       [](IZLA* z) { return z->GetAddress_List()->GetItemOfType(xadPrimary)->GetAddressType(); }, "C", "^^^^^^C"},
      {"the work phone is found", 3, "^PRN^PH^^^^1111~^WPN^PH^^^^2222",
       [](IZLA* z) { return z->GetPhone_List()->GetItemOfType(xtnWorkPhone)->GetPhoneNumber(); }, "2222",
       "^PRN^PH^^^^1111~^WPN^PH^^^^2222"},
      {"a provider number is appended", 5, "1^^^AUSDVA",
       [](IZLA* z) { return z->GetId_List()->ItemOfKind(cxProviderNumber)->GetAssigningAuthority()->GetNameSpaceID(); },
       "AUSHICPR", "1^^^AUSDVA~^^^AUSHICPR^UPIN"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> fields(9);
    // Fields are numbered from 1 and the vector from 0.
    fields[row.field - 1] = row.text;
    Ref<IHL7Message> m = Parse(Segment(fields));
    Ref<IZLA> zla = ZLA(m);
    EXPECT_EQ(row.call(zla.get()), row.item) << row.what;
    // The repeat shows that the defaults written to an appended item pass the kind's own test. If
    // they did not, each call would append one more item, and the text compared next, taken after
    // both calls, would hold two of them.
    EXPECT_EQ(row.call(zla.get()), row.item) << row.what << ": the second call finds that item";
    EXPECT_EQ(Field(m, row.field), row.after) << row.what;
  }
}

TEST(ListAdapter, SetItemOfTypeOnAnAppendedItemFollowsTheEmptyWriteRule) {
  struct Row {
    bool clearOnWrite;
    const char* names;
    const char *useCode, *equipment;
  };
  const Row rows[] = {
      {false, "Smith^^^^^^L", "WPN", "PH"},  // the kind's defaults stay where the value is empty
      {true, "Smith", "", ""},               // the item equals the value
  };
  for (const Row& row : rows) {
    Ref<IHL7Message> m = Parse(Segment({"", "", ""}));
    // The setting must be in place before the copy, because it decides what an empty part of the
    // value does to the item. SetItemOfType first appends an item with type L, then copies a name
    // whose type is empty: off, the L stays; on, it is wiped.
    m->SetClearSubItemsOnWrite(row.clearOnWrite);
    Ref<IZLA> zla = ZLA(m);
    // A free-standing name, not bound to a segment. Only the family name is set, so its other
    // parts are the empty ones the rule is about.
    Ref<IHL7XPN> name(new TDefaultXPN);
    name->SetFamilyName("Smith");
    zla->GetName_List()->SetItemOfType(xpnLegal, name.get());
    EXPECT_EQ(Field(m, 1), row.names) << row.clearOnWrite;
    Ref<IHL7XTN> phone(new TDefaultXTN(xtnAny));
    phone->SetPhoneNumber("5555 1234");
    zla->GetPhone_List()->SetItemOfType(xtnWorkPhone, phone.get());
    Ref<IHL7XTN> item = zla->GetPhone_List()->GetItem(0);
    // The appended item is the one written: the copy goes into it and adds no second item.
    EXPECT_EQ(zla->GetPhone_Count(), 1);
    EXPECT_EQ(item->GetTelecommunicationUseCode(), row.useCode) << row.clearOnWrite;
    EXPECT_EQ(item->GetTelecommunicationEquipmentType(), row.equipment) << row.clearOnWrite;
    // The number was set as 5555 1234 and reads back from the segment without its space, whichever
    // way the rule is set.
    EXPECT_EQ(item->GetPhoneNumber(), "55551234") << row.clearOnWrite;
  }
}

TEST(ListAdapter, RemoveUnassignedPrunesFromTheLast) {
  // Phones: a full number alone goes; a phone number or an e-mail address stays.
  Ref<IHL7Message> m = Parse(Segment({"Ann~^^Mid~~Bea", "~1 High St~^^^^^AU",
                                      "+61 7 5555 0000~^PRN^PH^^^^55550000~^NET^Internet^a@b.org~", "",
                                      "___~ABC123~~ ~XYZ", "", "~D1~^Smith~^^^^^^^^^^^^^"}));
  Ref<IZLA> zla = ZLA(m);
  zla->GetName_List()->RemoveUnassigned();
  zla->GetAddress_List()->RemoveUnassigned();
  zla->GetPhone_List()->RemoveUnassigned();
  zla->GetId_List()->RemoveUnassigned();
  zla->GetDoctor_List()->RemoveUnassigned();
  // Neighbouring unassigned items are why the walk runs backwards. Deleting index 1 of Ann, empty,
  // ^^Mid, empty, Bea moves ^^Mid to index 1, and a forward walk going on to index 2 would miss
  // it. It goes because a middle name alone does not count as a name.
  EXPECT_EQ(Field(m, 1), "Ann~Bea");
  // A country without any other part does not make an address, so ^^^^^AU goes with the empty
  // items.
  EXPECT_EQ(Field(m, 2), "1 High St");
  EXPECT_EQ(Field(m, 3), "^PRN^PH^^^^55550000~^NET^Internet^a@b.org");
  // Underscores, an empty id and a lone blank are all refused; the two real ids keep their order.
  EXPECT_EQ(Field(m, 5), "ABC123~XYZ");
  // Either an id or a family name is enough to stay, so D1 and ^Smith are both kept.
  EXPECT_EQ(Field(m, 7), "D1~^Smith");

  // A list without delete raises only when an item must go.
  Ref<IHL7Message> kept = Parse(Segment({"", "", "", "^PRN^PH^^^^1111~^^^x@y.org"}));
  // Both items are assigned, so Delete is not reached and its absence does not matter.
  EXPECT_NO_THROW(ZLA(kept)->GetPhone2_List()->RemoveUnassigned());
  Ref<IHL7Message> pruned = Parse(Segment({"", "", "", "^PRN^PH^^^^1111~+61 7 5555 0000"}));
  // The second item has only the full number text and must go, which leads to the delete that this
  // field does not offer.
  EXPECT_EQ(Message([&] { ZLA(pruned)->GetPhone2_List()->RemoveUnassigned(); }), "Not Supported");
  Ref<IHL7Message> designators = Parse(Segment({"", "", "", "", "", "", "", "", "NS~^1.2^ISO"}));
  EXPECT_NO_THROW(ZLA(designators)->GetAuthority_List()->RemoveUnassigned());
  Ref<IHL7Message> partial = Parse(Segment({"", "", "", "", "", "", "", "", "NS~^1.2"}));
  // An identifier without its type, ^1.2, counts as unassigned, whereas ^1.2^ISO above passes. A
  // namespace name alone, NS, passes in both.
  EXPECT_EQ(Message([&] { ZLA(partial)->GetAuthority_List()->RemoveUnassigned(); }), "Not Supported");
}

TEST(ListAdapter, HasItemOfTypeAndDeleteItemsOfType) {
  Ref<IHL7Message> m = Parse(Segment({"", "", "^PRN^PH^^^^1111~^WPN^FX", "", "1^^^AUSHICPR~2^^^AUSDVA~3^^^AUSHICPR"}));
  Ref<IZLA> zla = ZLA(m);
  EXPECT_TRUE(zla->GetPhone_List()->HasItemOfType(xtnWorkFax));
  EXPECT_FALSE(zla->GetPhone_List()->HasItemOfType(xtnMobile));
  EXPECT_FALSE(zla->GetPhone2_List()->HasItemOfType(xtnAny));  // empty
  // HasItemOfType only looks. Asking GetItemOfType for the missing mobile would have appended an
  // item and made the count 3.
  EXPECT_EQ(zla->GetPhone_List()->GetCount(), 2);                 // nothing appended

  // The kind held at 0 and 2 goes whole: a walk from the first would skip one.
  zla->GetId_List()->DeleteItemsOfType(cxProviderNumber);
  EXPECT_EQ(Field(m, 5), "2^^^AUSDVA");
  // With cxNone the one item left goes too, although it is of another kind than the one deleted
  // before.
  zla->GetId_List()->DeleteItemsOfType(cxNone);
  EXPECT_EQ(zla->GetId_List()->GetCount(), 0);
}

TEST(ListAdapter, GetProviderIDPrefersTheProviderNumberThenTheMakersIds) {
  // A provider number and a local id, both provider identifiers; and the
  // local placeholder, a valid local id that is none.
  ASSERT_TRUE(IsProviderIdentifier("456789BJ"));
  ASSERT_TRUE(IsValidLocalProviderID("CD5678PQRSA"));
  std::string placeholder;
  // The last character has to fit the ten before it, so each candidate is tried and one that
  // passes is kept.
  for (char c : std::string("0123456789ABCDEFGHJKLPQRSTUVWXYZ"))
    if (IsValidLocalProviderID(std::string("QR9999ABCD") + c)) placeholder = std::string("QR9999ABCD") + c;
  // An assertion stops the test at once, because rows built on an empty placeholder, or on one
  // that is also a provider identifier, would not reach the choice they are meant for.
  ASSERT_FALSE(placeholder.empty());
  ASSERT_FALSE(IsProviderIdentifier(placeholder));
  // Placed after an id, the three carets put the maker in the fourth component and the type code
  // in the fifth.
  const std::string upin = "^^^" + kMaker + "^UPIN", local = "^^^" + kMaker + "^L";
  struct Row {
    const char* what;
    std::string ids;
    bool found;
    std::string id;
    TCXType kind;
  };
  // The order of the ids matters. A provider number wins even when it comes last. Among the
  // maker's provider identifiers the later wins, so CD5678PQRSA gives way to 456789BJ. The
  // placeholder is only a valid local id, so it loses to a provider identifier before it and is
  // taken only when it stands alone.
  const Row rows[] = {
      {"a provider number after a maker's id", "456789BJ" + upin + "~2345678A^^^AUSHICPR^UPIN", true, "2345678A",
       cxProviderNumber},
      {"only a maker's local id", "CD5678PQRSA" + local, true, "CD5678PQRSA", cxQuendrix},
      {"the later maker's provider identifier", "CD5678PQRSA" + local + "~456789BJ" + upin, true, "456789BJ",
       cxQuendrix},
      {"a provider identifier before a later local id", "456789BJ" + upin + "~" + placeholder + local, true,
       "456789BJ", cxQuendrix},
      {"the local placeholder alone", placeholder + local, true, placeholder, cxQuendrix},
      {"a provider number elsewhere than at the maker", "456789BJ^^^AUSDVA^UPIN", false, "", cxNone},
      {"an empty list", "", false, "", cxNone},
  };
  for (const Row& row : rows) {
    Ref<IHL7Message> m = Parse(Segment({"", "", "", "", row.ids}));
    // Both outputs start with values that no row expects, so a call that returned false without
    // clearing them would be noticed.
    std::string id = "stale";
    uint8_t kind = cxMedicare;
    EXPECT_EQ(ZLA(m)->GetId_List()->GetProviderID(id, kind), row.found) << row.what;
    EXPECT_EQ(id, row.id) << row.what;
    EXPECT_EQ(kind, row.kind) << row.what;
  }
}

TEST(ListAdapter, CompareCopiesItemAFirstAndEndsOnItemB) {
  struct Row {
    const char *a, *b;
  };
  // Each pair sorts a before b: family, then given, then middle name decide.
  const Row rows[] = {{"Adams^Zed^Zed", "Brown^Amy^Amy"}, {"Brown^Amy^Zed", "Brown^Bea^Amy"},
                      {"Brown^Amy^Amy", "Brown^Amy^Bob"}};
  // The parts after the deciding one are set to order the other way or are equal. Zed against Amy
  // in the given name would put Adams last, so the expected sign can only come from the family
  // name.
  for (const Row& row : rows) {
    Ref<IHL7Message> m = Parse(Segment({std::string(row.a) + "~" + row.b}));
    Ref<IHL7XPNList> names = ZLA(m)->GetName_List();
    Ref<ISortAdapter> sort = Supports<ISortAdapter>(names);
    // This is the shared child, so after a comparison it shows which item was fetched last.
    Ref<IHL7XPN> view = names->GetItem(0);
    // Without the copy of item A, both sides would be the child resting on item B, and each
    // comparison would give 0.
    EXPECT_LT(sort->Compare(0, 1, false), 0) << row.a;
    EXPECT_GT(sort->Compare(1, 0, false), 0) << row.a;
    EXPECT_GT(sort->Compare(0, 1, true), 0) << row.a;
    EXPECT_EQ(sort->Compare(1, 1, false), 0) << row.a;
    // Comparing 1 with 0 fetches index 0 last, so the view must read a; the reversed call below
    // must leave it on b. The results are dropped, as only the position matters.
    sort->Compare(1, 0, false);
    EXPECT_EQ(view->GetFamilyName() + "^" + view->GetGivenName() + "^" + view->GetMiddleName(), row.a);
    sort->Compare(0, 1, false);
    EXPECT_EQ(view->GetFamilyName() + "^" + view->GetGivenName() + "^" + view->GetMiddleName(), row.b);
  }
}

TEST(ListAdapter, SortViewSetItemTakesOnlyTheItemType) {
  Ref<IHL7Message> m = Parse(Segment({"Ann^Lee~Bea"}));
  Ref<ISortAdapter> sort = Supports<ISortAdapter>(ZLA(m)->GetName_List());
  Ref<IHL7XPN> name(new TDefaultXPN);
  name->SetFamilyName("Cat");
  // The value is copied into the second repetition; the free-standing name does not become part of
  // the list.
  sort->SetItem(1, name.get());
  EXPECT_EQ(Field(m, 1), "Ann^Lee~Cat");
  Ref<IHL7HD> other(new TDefaultHD("NS", "", ""));
  EXPECT_THROW(sort->SetItem(0, other.get()), EIntfCastError);
  // The wrong type is found out before anything is written, so the item keeps both its names.
  EXPECT_EQ(Field(m, 1), "Ann^Lee~Cat");
  sort->SetItem(0, nullptr);  // none empties the item
  // Emptying is not deleting: the separator stays, the list still has two items, and Cat keeps
  // index 1.
  EXPECT_EQ(Field(m, 1), "~Cat");
  EXPECT_EQ(Supports<IHL7XPN>(sort->GetItem(1))->GetFamilyName(), "Cat");
}

TEST(ListAdapter, AddAppendsAndAnswersTheNewIndex) {
  Ref<IHL7Message> m = Parse(Segment({"", "", "", "", "", "", "", "", ""}));
  Ref<IZLA> zla = ZLA(m);
  Ref<IHL7CE> code(new TDefaultCE("C1", "One"));
  EXPECT_EQ(zla->GetCode_List()->Add(code.get()), 0);
  // Each read gives a new adapter, but the index comes from the repetitions in the segment, so the
  // second Add answers 1. The same code object serves twice because its content is copied.
  EXPECT_EQ(zla->GetCode_List()->Add(code.get()), 1);
  Ref<IHL7HD> hd(new TDefaultHD("NS", "1.2", "ISO"));
  EXPECT_EQ(zla->GetAuthority_List()->Add(hd.get()), 0);
  Ref<IHL7XTN> phone(new TDefaultXTN(xtnAny));
  phone->SetEmailAddress("a@b.org");
  // The list is empty, so writing index 1 also brings index 0 into being as an empty item. That is
  // the leading ~ in the expected text.
  zla->GetPhone_List()->SetItem(1, phone.get());
  EXPECT_EQ(Field(m, 8), "C1^One~C1^One");
  EXPECT_EQ(Field(m, 9), "NS^1.2^ISO");
  EXPECT_EQ(Field(m, 3), "~^^^a@b.org");
}

TEST(ListCopy, DestEndsWithSourcesItemsInOrder) {
  Ref<IHL7Message> m = Parse(Segment({"", "", "^^^^^^1111~^^^^^^2222", "", "", "p~q"}) +
                             Segment({"", "", "^^^^^^5~^^^^^^6~^^^^^^7~^^^^^^8", "", "", "r~s~t"}));
  // Both segments are in one message and the same fields are used, so only the segment index tells
  // source from dest.
  Ref<IZLA> source = ZLA(m, 1), dest = ZLA(m, 2);
  AssignXTNList(source->GetPhone_List().get(), dest->GetPhone_List().get());
  // Dest had four items and Source two: the first two take the new content and no surplus item may
  // remain.
  EXPECT_EQ(Field(m, 3, 2), "^^^^^^1111~^^^^^^2222");
  AssignStringList(source->GetNote_List().get(), dest->GetNote_List().get());
  EXPECT_EQ(Field(m, 6, 2), "p~q");

  // A none Source empties Dest; a none Dest is left alone.
  AssignXTNList(nullptr, dest->GetPhone_List().get());
  // The count is read from the segment, so 0 means that the repetitions are gone, not merely
  // blank.
  EXPECT_EQ(dest->GetPhone_Count(), 0);
  EXPECT_NO_THROW(AssignXTNList(source->GetPhone_List().get(), nullptr));
  EXPECT_EQ(source->GetPhone_Count(), 2);

  // Into a list without delete: only an empty Dest can be filled.
  AssignXTNList(source->GetPhone_List().get(), dest->GetPhone2_List().get());
  EXPECT_EQ(Field(m, 4, 2), "^^^^^^1111~^^^^^^2222");
  // The same copy worked a moment ago into an empty field. Now the field holds two items that
  // would have to be deleted first, and it offers no delete.
  EXPECT_EQ(Message([&] { AssignXTNList(source->GetPhone_List().get(), dest->GetPhone2_List().get()); }),
            "Not Supported");

  // The segment's own copy names the list copies.
  Ref<IHL7Message> other = Parse(Segment({"Zed~Yan~Xi", "", "^^^^^^9", "", "", "u"}));
  AssignZLA(source.get(), ZLA(other).get());
  // An empty source list clears its target as well: the three names of the other message are gone,
  // since the name field of source is empty.
  EXPECT_EQ(other->GetSegmentText(1), "ZLA|||^^^^^^1111~^^^^^^2222|||p~q");
}

TEST(ListCopy, EveryCopyOntoItsOwnFieldLeavesItAlone) {
  const std::string text = Segment({"Ann~Bea", "1 High St~2 Low Rd", "^^^^^^1111~^^^^^^2222", "", "A1~A2", "p~q",
                                    "D1~D2", "C1~C2", "NS1~NS2"});
  Ref<IHL7Message> m = Parse(text);
  Ref<IZLA> zla = ZLA(m);
  Ref<IZLA> twin = ZLA(m);  // a second object over the same segment
  // One adapter as both, two adapters of one object, adapters of two objects.
  auto each = [&](auto read) {
    auto one = read(zla.get());
    // The last pair is the hard one: its two owners are different objects over one segment, so
    // comparing owner pointers alone would take them for two lists. A copy that emptied Dest first
    // would then destroy its own source.
    return std::vector<std::pair<decltype(one), decltype(one)>>{
        {one, one}, {read(zla.get()), read(zla.get())}, {read(zla.get()), read(twin.get())}};
  };
  // The vector holds references to its lists, so the adapters live until the loop ends. Each field
  // has two different items, so a lost, doubled or reordered item would change the text compared
  // at the end.
  for (auto& [a, b] : each([](IZLA* z) { return z->GetName_List(); })) AssignXPNList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetAddress_List(); })) AssignXADList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetPhone_List(); })) AssignXTNList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetId_List(); })) AssignCXList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetNote_List(); })) AssignStringList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetDoctor_List(); })) AssignXCNList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetCode_List(); })) AssignCEList(a.get(), b.get());
  for (auto& [a, b] : each([](IZLA* z) { return z->GetAuthority_List(); })) AssignHDList(a.get(), b.get());
  // GetSegmentText leaves out the closing \r that Segment adds, so it is put back before
  // comparing.
  EXPECT_EQ(m->GetSegmentText(1) + "\r", text);

  // Two fields of one segment, or one field of two segments, are two lists.
  EXPECT_FALSE(SameHL7List(zla->GetPhone_List().get(), zla->GetPhone2_List().get()));
  Ref<IHL7Message> two = Parse(text + text);
  // The field number and even the content agree here; only the segment differs, and that must be
  // enough to keep the lists apart.
  EXPECT_FALSE(SameHL7List(ZLA(two, 1)->GetName_List().get(), ZLA(two, 2)->GetName_List().get()));
  // Two fields of one owner must really be copied, not skipped as the same list. The target is
  // empty, so its missing delete is not needed.
  AssignXTNList(zla->GetPhone_List().get(), zla->GetPhone2_List().get());
  EXPECT_EQ(Field(m, 4), "^^^^^^1111~^^^^^^2222");
}

}  // namespace
