// JSON and XML round trips of PQ, TS, IVL_TS and IVL_PQ: number, unit,
// instant, letter and closedness come back, with nothing logged.
#include "fixture.h"
#include "framework/json/jsonreader.h"
#include "framework/xml/xmltext.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "platform/streams.h"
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
