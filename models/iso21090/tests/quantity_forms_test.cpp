// JSON and XML round trips of PQ, TS, IVL_TS and IVL_PQ: number, unit,
// instant, letter and closedness come back, with nothing logged; and every
// class of the table writes again what it read.
#include "fixture.h"
#include "framework/json/jsonreader.h"
#include "framework/xml/xmltext.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "iso21090/iso21090.h"
#include "models/iso21090/factoryclock.h"
#include "platform/datetime.h"
#include "platform/streams.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

Ref<TPQ> Q(long double value, const std::string& unit) {
  return TPQ::CreateFromValueUnit(TOCLReal::Create(value), TOCLString::Create(unit));
}

class QuantityForms : public IsoRegistered {
 protected:
  // The value through its compact JSON and through its XML document.
  Ref<IOCLAny> ThroughJSON(const Ref<IOCLAny>& value) {
    return TOCLAny::CreateFromJSON(JSONParseString(value->GetasCompactJSON()->ToJSON()), value->GetInstanceType());
  }
  Ref<IOCLAny> ThroughXML(const Ref<IOCLAny>& value) {
    TStringStream in(value->GetasXML());
    Ref<IXMLTextReader> reader(new TXMLTextReader(in));
    return TOCLAny::CreateFromXML(value->GetInstanceType(), reader);
  }
  template <class T>
  std::vector<Ref<T>> Both(const Ref<T>& value) {
    log.clear();
    std::vector<Ref<T>> out;
    for (const Ref<IOCLAny>& back : {ThroughJSON(value), ThroughXML(value)}) {
      Ref<T> typed(dynamic_cast<T*>(TOCLAny::Of(back.get())));
      EXPECT_TRUE(typed);
      if (typed) out.push_back(typed);
    }
    // The reader's own line for the root's namespace attributes aside.
    std::vector<std::string> lines;
    for (const std::string& l : log)
      if (l.find("xmlns:xsi missing") == std::string::npos && l.find("xsi:type missing") == std::string::npos)
        lines.push_back(l);
    EXPECT_EQ(lines, std::vector<std::string>{});
    return out;
  }
};

TEST_F(QuantityForms, PQKeepsNumberAndUnit) {
  for (const Ref<TPQ>& pq : {Q(5, "mg"), Q(0.125L, "mmol/L"), Q(-3, "h")})
    for (const Ref<TPQ>& back : Both(pq)) {
      EXPECT_EQ(back->GetasString(), pq->GetasString());
      EXPECT_EQ(back->GetasMeasure()->GetUnits(), pq->GetasMeasure()->GetUnits());
    }
}

TEST_F(QuantityForms, TSKeepsInstantAndLetter) {
  for (const char* text : {"1975", "197502", "19750228", "1975022818", "197502281830", "19750228183005"}) {
    SCOPED_TRACE(text);
    Ref<TTS> ts = TTS::CreateFromString(text);
    for (const Ref<TTS>& back : Both(ts)) {
      EXPECT_EQ(back->GetasString(), text);
      EXPECT_EQ(back->Getprecision()->GetasString(), ts->Getprecision()->GetasString());
      EXPECT_EQ(back->GetasMeasure()->GetValue(), ts->GetasMeasure()->GetValue());
    }
  }
}

// A dose per kilogram, a body-mass index, a product and a rate: units no
// name stands for, written as their text and read back as the same units.
TEST_F(QuantityForms, PQInComputedUnitsReadsBackAsTheSameQuantity) {
  struct Case {
    const char* what;
    Ref<TPQ> pq;
    const char* text;
  } cases[] = {
      {"5 mg / 2 kg", Q(5, "mg")->opDIVIDE_PQ(Q(2, "kg")), "2.5 10^-6"},
      {"72 kg / (1.5 m)^2", Q(72, "kg")->opDIVIDE_PQ(Q(1.5L, "m")->opMULTIPLY_PQ(Q(1.5L, "m"))), "32 kg.m^-2"},
      {"2 mm x 3 s", Q(2, "mm")->opMULTIPLY_PQ(Q(3, "s")), "6 10^-3.m.s"},
      {"36 mg / 2 h", Q(36, "mg")->opDIVIDE_PQ(Q(2, "h")), "18 0.0277777777777777777774/10^8.kg.s^-1"},
      {"2 mmol/L:Na x 3 L", Q(2, "mmol/L:Na")->opMULTIPLY_PQ(Q(3, "L")), "6 2298976928/10^14.kg:Na"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", written as \"" + c.pq->GetasString() + "\"");
    if (c.text) {
      EXPECT_EQ(c.pq->GetasString(), c.text);
    }
    EXPECT_EQ(c.pq->Get_unit_()->GetasString(), c.pq->GetasMeasure()->GetUnits()->GetText());
    for (const Ref<TPQ>& back : Both(c.pq)) {
      EXPECT_EQ(back->GetasMeasure()->GetUnits(), c.pq->GetasMeasure()->GetUnits());
      EXPECT_EQ(back->GetasMeasure()->Compare(c.pq->GetasMeasure().get()), 0);
      EXPECT_EQ(back->GetasString(), c.pq->GetasString());
    }
  }
  // A unit text of known names is those units, never a new base unit.
  EXPECT_EQ(Q(1, "kg.m^-2")->GetasMeasure()->GetUnits(), cases[1].pq->GetasMeasure()->GetUnits());
  EXPECT_EQ(Q(3, "mg/kg")->GetasMeasure()->Compare(cases[0].pq->GetasMeasure().get()), 1);
}

// Milliseconds (letter s, as TS plus a PQ makes) survive any number of saves:
// the letter the form carries is read back after the value.
TEST_F(QuantityForms, TSWithMillisecondsKeepsThemThroughRepeatedSaves) {
  Ref<TTS> written = TTS::CreateFromString("20240229")->opPLUS_PQ(Q(1.5L, "s"));
  ASSERT_EQ(written->GetasString(), "20240229000001.500");
  std::vector<Ref<TTS>> saved = {written};
  for (int round = 0; round < 3; ++round) {
    std::vector<Ref<TTS>> next;
    for (const Ref<TTS>& ts : saved)
      for (const Ref<TTS>& back : Both(ts)) next.push_back(back);
    saved = next;
  }
  ASSERT_EQ(saved.size(), 8u);
  for (const Ref<TTS>& back : saved) {
    EXPECT_EQ(back->GetasString(), "20240229000001.500");
    EXPECT_EQ(back->Getprecision()->GetasString(), "s");
    EXPECT_EQ(back->GetasMeasure()->GetValue(), written->GetasMeasure()->GetValue());
  }
  // A typed text keeps the parser's rule: a fraction reads as letter S.
  EXPECT_EQ(TTS::CreateFromString("19750228183005.25")->Getprecision()->GetasString(), "S");
}

// Every class of the table, made by its default construction: what its JSON
// and XML forms read back writes the same forms again. The factory's Now is
// held still.
TEST_F(QuantityForms, EveryClassWritesAgainWhatItRead) {
  const TFactoryClock saved = SetFactoryClock([] { return EncodeDate(2024, 2, 29) + 0.5; });
  std::vector<std::string> differ;
  for (size_t k = 0; k < kIsoDatatypeClassesTypeCount; ++k) {
    Ref<IRTTIClass> cls = *IsoDatatypeClassesRow(k).symbol;
    ASSERT_TRUE(cls) << IsoDatatypeClassesRow(k).name;
    for (const char* form : {"JSON", "XML"}) {
      const bool json = std::string(form) == "JSON";
      auto written = [json](const Ref<IOCLAny>& v) { return json ? v->GetasCompactJSON()->ToJSON() : v->GetasXML(); };
      std::string outcome;
      try {
        Ref<IOCLAny> value = TOCLAny::CreateInstance(cls);
        Ref<IOCLAny> back = json ? ThroughJSON(value) : ThroughXML(value);
        if (!back || written(back) != written(value)) outcome = written(value) + " became " + (back ? written(back) : "nothing");
      } catch (const Exception& e) {
        outcome = e.Message();
      }
      if (!outcome.empty()) differ.push_back(cls->GetName() + " through " + form + ": " + outcome);
    }
  }
  SetFactoryClock(saved);
  for (const std::string& d : differ) ADD_FAILURE() << d;
}

// A typed collection is a document of its own: its root is an XML name
// ("Bag.PQ", the class name staying in xsi:type) and holds one element per
// member, which read back in order; an empty one reads back empty.
TEST_F(QuantityForms, ATypedCollectionReadsBackFromItsOwnDocument) {
  Ref<IRTTIClass> cls;
  for (size_t k = 0; k < kIsoDatatypeClassesTypeCount; ++k)
    if (Ref<IRTTIClass> row = *IsoDatatypeClassesRow(k).symbol; row && row->GetName() == "Bag(PQ)") cls = row;
  ASSERT_TRUE(cls);
  for (const std::vector<Ref<TPQ>>& members : std::vector<std::vector<Ref<TPQ>>>{{}, {Q(5, "mg"), Q(2.5L, "h")}}) {
    SCOPED_TRACE(members.size());
    Ref<IOCLCollection> bag = Supports<IOCLCollection>(TOCLAny::CreateInstance(cls));
    ASSERT_TRUE(bag);
    for (const Ref<TPQ>& pq : members) bag->Add(Ref<IOCLAny>(pq));
    const std::string xml = bag->GetasXML();
    EXPECT_NE(xml.find("<Bag.PQ xmlns:xsi="), std::string::npos) << xml;
    EXPECT_NE(xml.find("xsi:type=\"Bag(PQ)\""), std::string::npos) << xml;
    log.clear();
    Ref<IOCLCollection> back = Supports<IOCLCollection>(ThroughXML(bag));
    ASSERT_TRUE(back);
    std::vector<std::string> texts;
    for (const Ref<IOCLAny>& e : TOCLCollection::ElementsOf(back)) texts.push_back(e ? e->GetasString() : "absent");
    const std::vector<std::string> expected =
        members.empty() ? std::vector<std::string>() : std::vector<std::string>({"5 mg", "2.5 h"});
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(back->GetasXML(), xml);
    for (const std::string& l : log)
      EXPECT_TRUE(l.find("xmlns:xsi missing") != std::string::npos || l.find("xsi:type missing") != std::string::npos)
          << l;
  }
}

TEST_F(QuantityForms, IntervalsKeepBoundsAndClosedness) {
  Ref<TIVL_PQ> pq(new TIVL_PQ);
  pq->Setlow(Q(2, "h"));
  pq->Sethigh(Q(8, "h"));
  pq->SethighClosed(TOCLBoolean::FromBoolean(true));
  for (const Ref<TIVL_PQ>& back : Both(pq)) {
    EXPECT_EQ(back->GetasString(), "2 h to 8 h");
    EXPECT_TRUE(back->GetlowClosed()->GetasBoolean());
    EXPECT_TRUE(back->GethighClosed()->GetasBoolean());
  }
  Ref<TIVL_TS> ts = TIVL_TS::CreateFromBounds(TTS::CreateFromString("20200101"), TTS::CreateFromString("202001021230"));
  ts->SetlowClosed(TOCLBoolean::FromBoolean(false));
  for (const Ref<TIVL_TS>& back : Both(ts)) {
    EXPECT_EQ(back->Getlow()->GetasString(), "20200101");
    EXPECT_EQ(back->Gethigh()->GetasString(), "202001021230");
    EXPECT_EQ(back->Gethigh()->Getprecision()->GetasString(), "M");
    EXPECT_FALSE(back->GetlowClosed()->GetasBoolean());
    EXPECT_FALSE(back->GethighClosed()->GetasBoolean());
  }
  // One bound: the other is written as the derived infinite one.
  Ref<TIVL_TS> since(new TIVL_TS);
  since->Setlow(TTS::CreateFromString("20200101"));
  Ref<TIVL_PQ> upTo(new TIVL_PQ);
  upTo->Sethigh(Q(8, "h"));
  for (const Ref<TIVL_TS>& back : Both(since)) {
    EXPECT_EQ(back->Getlow()->GetasString(), "20200101");
    EXPECT_EQ(back->Gethigh()->GetasString(), "INF s");
  }
  for (const Ref<TIVL_PQ>& back : Both(upTo)) {
    EXPECT_EQ(back->Getlow()->GetasString(), "-INF h");
    EXPECT_EQ(back->Gethigh()->GetasString(), "8 h");
  }

  // The shared Booleans are stored, not copies, and are not written into.
  EXPECT_TRUE(TOCLBoolean::FromBoolean(true)->GetasBoolean());
  EXPECT_FALSE(TOCLBoolean::FromBoolean(false)->GetasBoolean());
}

}  // namespace
