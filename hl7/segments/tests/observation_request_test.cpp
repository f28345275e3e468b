// The observation request: the PKIProcessed flag, the two forms of the
// filler pairs in OBR-20, appends and list views, the copy, and the order
// details kept in OBR-39 and OBR-12.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "platform/classes.h"

namespace {

// An OBR at index 1 of its own message, made by name as the store makes it.
struct TOBR {
  explicit TOBR(const std::string& segment) : message(new THL7_Message) {
    message->SetHL7MessageString("MSH|^~\\&|LAB\r" + segment + "\r");
    // The class registry returns a general object, which is cast to the segment base. The adopt
    // call then takes over the reference that came with the new object and adds none.
    auto* made = dynamic_cast<THL7MessageSegment*>(FindClass("THL7OBR").NewObject());
    object = Ref<THL7MessageSegment>::adopt(made);
    object->SetMessage(message);
    object->SetSegmentIndex(1);
    // The typed interface is asked for once and kept next to the object. Tests that count
    // references compare with a starting count, because these members already hold some.
    obr = Supports<IOBR>(static_cast<IHL7SegmentAccess*>(object.get()));
  }
  std::string Text() { return message->GetSegmentText(1); }
  // Field f as stored, escapes and delimiters as they are.
  std::string Field(int32_t f) {
    const std::string text = Text();
    size_t at = 0;
    // The first search starts at 0 and the later ones just after the separator found last. For
    // field 2 of "OBR|1|x" the search stops at position 3 and then at 5, and the text after 5 is
    // "x".
    for (int32_t i = 0; i < f && at != std::string::npos; ++i) at = text.find('|', at + (i ? 1 : 0));
    // A segment that ends before field f gives an empty text, so a missing field and an empty one
    // look the same to the tests.
    if (at == std::string::npos) return {};
    const size_t end = text.find('|', at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  }
  // The segment's raw text replaced under the typed object.
  void Rewrite(const std::string& segment) { message->SetSegmentText(1, segment); }

  Ref<IHL7Message> message;
  Ref<THL7MessageSegment> object;
  Ref<IOBR> obr;
};

// "OBR" with field f holding value, the fields before it empty.
std::string WithField(int32_t f, const std::string& value) { return "OBR" + std::string(f, '|') + value; }

// Returns the message of the exception, or a fixed text when none came, so one comparison checks
// both that the call raised and what it said. Only the framework's Exception is caught; anything
// else fails the test on its own.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "nothing raised";
}

std::vector<std::string> Lines(const TStringList* list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->Count(); ++i) out.push_back((*list)[i]);
  return out;
}

using V = std::vector<std::string>;

// Any number other than zero counts as set, "2.5" included, as does the word true. An empty field
// or other text reads as false and raises nothing.
TEST(HL7OBR, PKIProcessedReadsAnyNumberOrTrue) {
  const std::pair<const char*, bool> rows[] = {{"-1", true}, {"1", true},     {"2.5", true}, {"0", false},
                                               {"true", true}, {"False", false}, {"", false},  {"x", false}};
  for (const auto& [stored, flag] : rows) {
    TOBR t(WithField(50, stored));
    EXPECT_EQ(t.obr->GetPKIProcessed(), flag) << stored;
  }
  TOBR t("OBR|1");
  t.obr->SetPKIProcessed(true);
  // The flag is written as "-1" or "0", although more forms than these are accepted when it is
  // read.
  EXPECT_EQ(t.Field(50), "-1");
  t.obr->SetPKIProcessed(false);
  EXPECT_EQ(t.Field(50), "0");
}

// Reading the pairs with the packed form chosen rewrites OBR-20 packed,
// whatever form it held: a read changes the message.
TEST(HL7OBR, FillerPairsInBothForms) {
  {
    TOBR t(WithField(20, "A=1, B=2"));
    // The blank after the comma disappears in the returned text, and the stored field is rewritten
    // the same way.
    EXPECT_EQ(t.obr->GetFiller_Field_1(), "A=1,B=2");
    EXPECT_EQ(t.Field(20), "A=1,B=2");
  }
  {
    TOBR t(WithField(20, "A&1^B&2"));
    // Turned off here so that the check below can see the read turn it on. The component form
    // needs its subitems cleared when a packed text takes its place.
    t.message->SetClearSubItemsOnWrite(false);
    // The journal is shared between tests, so it is emptied to hold only what this one read
    // writes.
    fakes::ClearJournal();
    EXPECT_EQ(Lines(t.obr->GetFillerField1()->GetValues()), (V{"A=1", "B=2"}));
    EXPECT_EQ(t.Field(20), "A=1,B=2");
    EXPECT_TRUE(t.message->GetClearSubItemsOnWrite());
    const V journal = fakes::Journal();
    // Parsing the component form logs one line for each pair, with a colon between name and value.
    EXPECT_EQ(V(journal.begin(), journal.end()), (V{"Log 6 THL7OBR20QLD: A:1", "Log 6 THL7OBR20QLD: B:2"}));
  }
  {
    TOBR t(WithField(20, "A=1,B=2"));
    Ref<IHL7OBR20QLD> pairs = t.obr->GetFillerField1();
    EXPECT_TRUE(pairs->GetPacked());
    // Changing the form rewrites the field at once, without waiting for the next write of the
    // pairs.
    pairs->SetPacked(false);
    EXPECT_EQ(t.Field(20), "A&1^B&2");
    // With the component form chosen, the text property still answers in the packed form, but this
    // read leaves the stored field alone.
    EXPECT_EQ(t.obr->GetFiller_Field_1(), "A=1,B=2");
    EXPECT_EQ(t.Field(20), "A&1^B&2");  // the component form stays
    pairs->SetPacked(true);
    EXPECT_EQ(t.Field(20), "A=1,B=2");
  }
  {
    TOBR t("OBR|1");
    // Blanks around a pair are removed, and the empty item after the last comma is dropped.
    t.obr->SetFiller_Field_1(" X=1 , Y=2,");
    EXPECT_EQ(t.Field(20), "X=1,Y=2");
    TStringList lines;
    lines.Add("P=1");
    // Setting the values replaces all the pairs: X and Y are gone, not merged with P.
    t.obr->GetFillerField1()->SetValues(&lines);
    EXPECT_EQ(t.Field(20), "P=1");
  }
}

// The three calls act on A=1, B=2, C=3 in turn: "b" matches B without regard to case and keeps its
// place, D is new and goes to the end, and the empty value removes A. Both storage forms must give
// the same list.
TEST(HL7OBR, NamedValuesReplaceAddAndRemove) {
  for (const bool packed : {true, false}) {
    SCOPED_TRACE(packed ? "packed" : "components");
    TOBR t(WithField(20, packed ? "A=1,B=2,C=3" : "A&1^B&2^C&3"));
    Ref<IHL7OBR20QLD> pairs = t.obr->GetFillerField1();
    pairs->SetPacked(packed);
    pairs->SetNamedValue("b", "9");
    pairs->SetNamedValue("D", "4");
    pairs->SetNamedValue("A", "");
    // The line takes the name as written.
    EXPECT_EQ(t.Field(20), packed ? "b=9,C=3,D=4" : "b&9^C&3^D&4");
    EXPECT_EQ(Lines(pairs->GetValues()), (V{"b=9", "C=3", "D=4"}));
  }
}

// An empty field takes the first value without a leading repetition separator; later values go
// after the last one. Adding the same value again is not treated as a duplicate to be skipped.
TEST(HL7OBR, AddsAppendAfterTheLastRepetition) {
  TOBR t("OBR|1");
  // Sixteen separators lead to OBR-16 and eleven more to OBR-27, so one source segment supplies
  // both the provider and the timing.
  TOBR source(WithField(16, "p1^One") + "|||||||||||q^9");
  // The values come from the children of another message, so each Add has to write their content
  // into the target segment.
  Ref<IHL7XCN> provider = source.obr->GetOrderingProvider(0);
  t.obr->AddOrderingProvider(provider.get());
  EXPECT_EQ(t.Field(16), "p1^One");
  t.obr->AddOrderingProvider(provider.get());
  t.obr->AddOrderingProvider(provider.get());
  EXPECT_EQ(t.Field(16), "p1^One~p1^One~p1^One");
  Ref<IHL7TQ> timing = source.obr->GetQuantityTiming(0);
  t.obr->AddQuantityTiming(timing.get());
  t.obr->AddQuantityTiming(timing.get());
  EXPECT_EQ(t.Field(27), "q^9~q^9");
  Ref<IHL7CE> code = source.obr->GetProcedureCode();
  code->SetIdentifier("c");
  // The four adders take the same coded value. Each runs twice, so that both the first value in an
  // empty field and the append after it are checked.
  for (const auto& add : std::vector<std::function<void()>>{
           [&] { t.obr->AddReasonForStudy(code.get()); }, [&] { t.obr->AddTransportLogistics(code.get()); },
           [&] { t.obr->AddCollectorsComment(code.get()); },
           [&] { t.obr->AddPlannedPatientTransportComment(code.get()); }})
    add(), add();
  for (const int32_t f : {31, 38, 39, 43}) EXPECT_EQ(t.Field(f), "c~c") << f;
  Ref<IHL7CM_OBR32_33_34_35> interpreter = source.obr->GetTechnician(0);
  // Only the second component is set, so the stored text starts with a caret. The three fields
  // that take this composite must keep the empty first component.
  interpreter->SetStartDate("20200101");
  t.obr->AddTechnician(interpreter.get());
  t.obr->AddTechnician(interpreter.get());
  t.obr->AddAssistantResultInterpreter(interpreter.get());
  t.obr->AddTranscriptionist(interpreter.get());
  EXPECT_EQ(t.obr->GetTechnicianCount(), 2);
  EXPECT_EQ(t.Field(34), "^20200101~^20200101");
  EXPECT_EQ(t.Field(33), "^20200101");
  EXPECT_EQ(t.Field(35), "^20200101");
}

TEST(HL7OBR, ListViewsOverTheRepeatingFields) {
  TOBR t(WithField(16, "a^A~b^B~c^C"));
  Ref<IHL7XCNList> providers = t.obr->GetOrdering_Provider_List();
  EXPECT_EQ(providers->GetCount(), 3);
  EXPECT_EQ(providers->GetItem(2)->GetFamilyName(), "C");
  // The swap turns a, b, c into c, b, a, and deleting index 1 then leaves c, a. Both act straight
  // on the segment, not on a copy held by the view.
  providers->Swap(0, 2);
  providers->Delete(1);
  EXPECT_EQ(t.Field(16), "c^C~a^A");
  TOBR codes(WithField(45, "x^X~y^Y"));
  Ref<IHL7CEList> modifiers = codes.obr->GetProcedure_Code_Modifier_List();
  EXPECT_EQ(modifiers->GetCount(), 2);
  EXPECT_EQ(modifiers->GetItem(1)->GetText(), "Y");
  EXPECT_EQ(codes.obr->GetProcedureCodeModifierCount(), 2);
}

TEST(HL7OBR, AssignNeedsARequest) {
  TOBR t("OBR|1");
  Ref<IHL7Assignable> self = Supports<IHL7Assignable>(t.obr);
  // A nil source is ignored without an exception, unlike a source of another kind, which is
  // refused below.
  self->HL7Assign(nullptr);
  Ref<IHL7Message> other(new THL7_Message);
  other->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|1^2\r");
  auto holder = Ref<THolder<THL7OCC>>::adopt(new THolder<THL7OCC>(other, 0));
  // The holder's value is a real HL7 composite but not an observation request, so the refusal
  // rests on the missing interface. The check after it shows that the destination was not touched.
  EXPECT_EQ(Raised([&] { self->HL7Assign(static_cast<IHL7OCC*>(&holder->value)); }), "No IOBR interface");
  EXPECT_EQ(t.Text(), "OBR|1");
}

// Every field of 1 to 45 filled: the copy holds each as the source does;
// OBR-50 stays the destination's.
TEST(HL7OBR, AssignCopiesFieldsOneToFortyFive) {
  // Sized 51 so that the index is the field number; element 0 is not used.
  std::vector<std::string> fields(51);
  for (int32_t f = 1; f <= 45; ++f) fields[f] = std::to_string(f) + "a^" + std::to_string(f) + "b";
  // These fields get a bare number with one component, so OBR-5 is just "5".
  for (const int32_t f : {1, 5, 11, 13, 18, 19, 21, 24, 25, 30, 37, 41, 42}) fields[f] = std::to_string(f);
  // Dates of eight digits: the last digit of the field number completes the day, so OBR-14 holds
  // "20200104".
  for (const int32_t f : {6, 7, 8, 14, 22, 36}) fields[f] = "2020010" + std::to_string(f % 10);
  // A second repetition follows in each of these, for example "10a^10b~10c", so a copy that
  // stopped after the first would be noticed.
  for (const int32_t f : {10, 16, 17, 27, 28, 31, 33, 34, 35, 38, 39, 43, 45})
    fields[f] += "~" + std::to_string(f) + "c";
  // Already in the packed form and without blanks, so that reading the pairs during the copy does
  // not change the text to be compared.
  fields[20] = "A=1,B=2";
  fields[50] = "-1";
  std::string source = "OBR", copied = "OBR";
  for (int32_t f = 1; f <= 50; ++f) {
    source += "|" + fields[f];
    copied += "|" + (f == 50 ? std::string("0") : fields[f]);
  }
  TOBR from(source);
  // Three filled fields and 47 more separators put the "0" in OBR-50. The x, y and z must be
  // replaced, the "0" must stay.
  TOBR to("OBR|x|y|z" + std::string(47, '|') + "0");
  Supports<IHL7Assignable>(to.obr)->HL7Assign(from.obr.get());
  // The comparison by field names the one that differs; the whole text afterwards also catches
  // anything written beyond them.
  for (int32_t f = 1; f <= 50; ++f) EXPECT_EQ(to.Field(f), f == 50 ? "0" : fields[f]) << "OBR-" << f;
  EXPECT_EQ(to.Text(), copied);
}

// Nothing is copied from or to nothing, onto the same object, or between
// two objects of one segment.
TEST(HL7OBR, AssignSkipsWhatIsNoCopy) {
  // OBR-10 has two repetitions, so a routine that emptied the destination's list before reading
  // the source would lose them when both are one segment.
  const std::string text = WithField(10, "a^A~b^B") + "|||||||A=1";
  TOBR t(text);
  AssignOBR(nullptr, t.obr.get());
  AssignOBR(t.obr.get(), nullptr);
  AssignOBR(t.obr.get(), t.obr.get());
  auto* second = dynamic_cast<THL7MessageSegment*>(FindClass("THL7OBR").NewObject());
  Ref<THL7MessageSegment> other = Ref<THL7MessageSegment>::adopt(second);
  other->SetMessage(t.message);
  other->SetSegmentIndex(1);
  // The two interface pointers differ here, so comparing pointers alone would not stop this copy.
  AssignOBR(t.obr.get(), Supports<IOBR>(static_cast<IHL7SegmentAccess*>(other.get())).get());
  // One check serves for all four calls, since none of them may change the text.
  EXPECT_EQ(t.Text(), text);
}

// ---- order details

std::vector<std::string> Details(TOBR& t) {
  // Reads the details back through the repeating comment field. Each is kept in the text
  // component, which is why the raw OBR-39 values start with a caret.
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.obr->GetCollectorsCommentCount(); ++i)
    out.push_back(t.obr->GetCollectorsComment(i)->GetText());
  return out;
}

TEST(HL7OBROrders, OneObjectCountedOnTheSegment) {
  TOBR t("OBR|1");
  // Only differences from this count are checked, because the segment is already referenced by the
  // test's own members.
  const int32_t before = t.object->GetRefCount();
  Ref<IOBROrders> orders = t.obr->GetOrders();
  EXPECT_EQ(t.obr->GetOrders().get(), orders.get());
  // The orders object has no count of its own: holding it adds one reference to the segment and so
  // keeps the segment alive. The second GetOrders call above was a temporary and has already given
  // its reference back.
  EXPECT_EQ(t.object->GetRefCount(), before + 1);
  orders = nullptr;
  EXPECT_EQ(t.object->GetRefCount(), before);
}

TEST(HL7OBROrders, SmearDetailsNeedTheSmear) {
  // Smear details are stored here without the smear itself, and both getters answer false although
  // the texts say True.
  TOBR t(WithField(39, "^IUCD:True~^Abnormal Bleeding:True"));
  Ref<IOBROrders> orders = t.obr->GetOrders();
  EXPECT_FALSE(orders->GetIUCD());
  EXPECT_FALSE(orders->GetAbnormalBleeding());
  // Setting a detail that belongs to the smear adds the smear first and then the detail. With the
  // smear present, the details stored earlier count as well.
  orders->SetSmearSite("Cervix");
  EXPECT_EQ(Details(t), (V{"IUCD:True", "Abnormal Bleeding:True", "Cervical Smear:True", "Smear site:Cervix"}));
  EXPECT_TRUE(orders->GetIUCD());
  EXPECT_EQ(orders->GetSmearSite(), "Cervix");
  // Removing the smear takes its own line and all of its details with it, so no old answer can
  // return when a later setter adds the smear again.
  orders->SetCervicalSmear(false);
  EXPECT_EQ(Details(t), V{});
  orders->SetPostNatal(true);
  EXPECT_FALSE(orders->GetAbnormalBleeding());  // the old answer went with the smear
  EXPECT_TRUE(orders->GetPostNatal());
  EXPECT_FALSE(orders->GetPostMenopausal());
}

TEST(HL7OBROrders, PregnancyDetails) {
  TOBR t("OBR|1");
  Ref<IOBROrders> orders = t.obr->GetOrders();
  // A date or an age implies the pregnancy, so its line is added before the first of them, and
  // only once.
  orders->SetLNMP("20200101");
  orders->SetGestationalAge(12);
  EXPECT_EQ(Details(t), (V{"Pregnant:True", "LNMP:20200101", "Gestational Age (Weeks):12"}));
  EXPECT_EQ(orders->GetGestationalAge(), 12);
  // An empty value removes that one detail; the pregnancy stays set.
  orders->SetLNMP("");
  EXPECT_TRUE(orders->GetPregnant());
  EXPECT_EQ(orders->GetLNMP(), "");
  // Unlike the smear, a pregnancy set to false keeps its line as "Pregnant:False". Its details are
  // removed, so the age reads as 0.
  orders->SetPregnant(false);
  EXPECT_EQ(Details(t), (V{"Pregnant:False"}));
  EXPECT_EQ(orders->GetGestationalAge(), 0);
  orders->SetFasting(true);
  orders->SetHeight("170");
  orders->SetWeight("70");
  // A flag set to false is stored as an answer of its own, not left out.
  orders->SetHormonalTherapy(false);
  orders->SetRadiotherapy(true);
  EXPECT_TRUE(orders->GetFasting());
  EXPECT_FALSE(orders->GetHormonalTherapy());
  EXPECT_TRUE(orders->GetRadiotherapy());
  EXPECT_EQ(orders->GetHeight(), "170");
  EXPECT_EQ(orders->GetWeight(), "70");
  // Height loses its line and the others keep the order in which they were first set.
  orders->SetHeight("");
  EXPECT_EQ(Details(t), (V{"Pregnant:False", "Fasting:True", "Weight:70", "Hormonal Therapy:False",
                           "Radiotherapy:True"}));
}

TEST(HL7OBROrders, OrderedCodesInTheDangerCode) {
  TOBR t("OBR|1");
  Ref<IOBROrders> orders = t.obr->GetOrders();
  orders->SetOrdered("FBC", true);
  orders->SetOrdered("LIP PROF", true);
  // A code with a blank in it is quoted in the comma-separated text, and the list below returns it
  // without the quotes.
  EXPECT_EQ(t.obr->GetDanger_Code()->GetText(), "FBC,\"LIP PROF\"");
  EXPECT_TRUE(orders->IsOrdered("fbc"));
  orders->SetOrdered("FB", true);  // a code of its own, though FBC holds its letters
  EXPECT_TRUE(orders->IsOrdered("FB"));
  EXPECT_EQ(Lines(orders->GetOrderedList()), (V{"FBC", "LIP PROF", "FB"}));
  // Removal takes the whole code FBC and leaves FB, although one begins with the other.
  orders->SetOrdered("FBC", false);
  EXPECT_EQ(t.obr->GetDanger_Code()->GetText(), "\"LIP PROF\",FB");
  // Removing a code that was not ordered changes nothing and raises nothing.
  orders->SetOrdered("XYZ", false);
  EXPECT_EQ(Lines(orders->GetOrderedList()), (V{"LIP PROF", "FB"}));
}

// Setter sequences and the OBR-39 and OBR-12 texts they leave.
TEST(HL7OBROrders, SetterSequences) {
  using Step = std::function<void(IOBROrders&)>;
  struct Case {
    const char* name;
    // The helper's text loses its first four characters, "OBR|". For field 39 that leaves 38
    // separators, which after "OBR|1" lead to field 39 again.
    std::string start;  // fields after "OBR|1", field 1 left out
    std::vector<Step> steps;
    std::string details;  // OBR-39
    std::string ordered;  // OBR-12
  };
  // In the first case the bleeding answer adds the smear, dropping the smear removes both, and the
  // IUCD then brings back the smear alone. The last two cases show that an extra EndUpdate must
  // not push the nesting count below zero, or saving would no longer match the outermost update.
  const std::vector<Case> cases = {
      {"dropping the smear drops the bleeding answer",
       "",
       {[](IOBROrders& o) { o.SetAbnormalBleeding(true); }, [](IOBROrders& o) { o.SetCervicalSmear(false); },
        [](IOBROrders& o) { o.SetIUCD(true); }},
       "^Cervical Smear:True~^IUCD:True",
       ""},
      {"and the older spelling of it",
       WithField(39, "^Cervical Smear:True~^Abnormal_Smear:True~^Fasting:True").substr(4),
       {[](IOBROrders& o) { o.SetCervicalSmear(false); }},
       "^Fasting:True",
       ""},
      {"a code inside a stored one is added",
       WithField(12, "^FBC").substr(4),
       {[](IOBROrders& o) { o.SetOrdered("FB", true); }, [](IOBROrders& o) { o.SetOrdered("fbc", true); }},
       "",
       "^FBC,FB"},
      {"removing a code leaves the longer one",
       WithField(12, "^FBC,FB").substr(4),
       {[](IOBROrders& o) { o.SetOrdered("fb", false); }},
       "",
       "^FBC"},
      {"an unmatched EndUpdate leaves saving on",
       "",
       {[](IOBROrders& o) { o.EndUpdate(); }, [](IOBROrders& o) { o.EndUpdate(); },
        [](IOBROrders& o) { o.SetFasting(true); }},
       "^Fasting:True",
       ""},
      {"and a later update still saves once at its end",
       "",
       {[](IOBROrders& o) { o.EndUpdate(); }, [](IOBROrders& o) { o.BeginUpdate(); },
        [](IOBROrders& o) { o.SetHeight("170"); }, [](IOBROrders& o) { o.EndUpdate(); }},
       "^Height:170",
       ""},
  };
  for (const Case& c : cases) {
    TOBR t("OBR|1" + c.start);
    Ref<IOBROrders> orders = t.obr->GetOrders();
    // All steps of a case run on the same orders object, so any state it keeps between calls, such
    // as the update count, carries over.
    for (const Step& step : c.steps) step(*orders);
    EXPECT_EQ(t.Field(39), c.details) << c.name;
    EXPECT_EQ(t.Field(12), c.ordered) << c.name;
  }
}

// Inside an update nothing reloads or saves: a repetition added to OBR-39
// meanwhile stays until the outermost EndUpdate saves once.
TEST(HL7OBROrders, OneSavePerOutermostUpdate) {
  TOBR t("OBR|1");
  Ref<IOBROrders> orders = t.obr->GetOrders();
  orders->SetFasting(true);
  EXPECT_EQ(Details(t), (V{"Fasting:True"}));
  orders->BeginUpdate();
  orders->SetHeight("170");
  // Written straight to the segment while the update is open, behind the back of the list that the
  // orders object holds.
  t.Rewrite(WithField(39, "^Foreign:1"));
  orders->BeginUpdate();
  orders->SetWeight("70");
  // This closes only the inner update. The field still shows the foreign text afterwards, so
  // nothing has been saved yet.
  orders->EndUpdate();
  EXPECT_EQ(Details(t), (V{"Foreign:1"}));
  EXPECT_EQ(orders->GetHeight(), "170");  // from the list, not reloaded
  // The outermost end saves the whole list over the field. The foreign repetition is replaced, not
  // merged, so text written to OBR-39 by others during an update is lost.
  orders->EndUpdate();
  EXPECT_EQ(Details(t), (V{"Fasting:True", "Height:170", "Weight:70"}));
  t.Rewrite(WithField(39, "^Height:180"));
  EXPECT_EQ(orders->GetHeight(), "180");  // outside an update every read loads
}

}  // namespace
