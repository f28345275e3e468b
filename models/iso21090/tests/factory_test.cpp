// The factory's constructor functions: what each family builds from its
// arguments, the objects it stores unchanged, Now and the TS words against
// a test clock, and the calls that cannot read their argument.
#include <cmath>
#include <functional>
#include <vector>

#include "fixture.h"
#include "iso21090/TAD.h"
#include "iso21090/TADXP.h"
#include "iso21090/TANY.h"
#include "iso21090/TBAG_CD.h"
#include "iso21090/TBag_CD_.h"
#include "iso21090/TCOLL_ST.h"
#include "iso21090/TCS.h"
#include "iso21090/TDSET_II.h"
#include "iso21090/TEIVL_TS.h"
#include "iso21090/TEN.h"
#include "iso21090/TENXP.h"
#include "iso21090/TFactory.h"
#include "iso21090/TGLIST_TS.h"
#include "iso21090/THD.h"
#include "iso21090/TII.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TLIST_TEL.h"
#include "iso21090/TNPPD_PQ.h"
#include "iso21090/TPIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TPQR.h"
#include "iso21090/TQSC_TS.h"
#include "iso21090/TQSD_PQ.h"
#include "iso21090/TQSET_REAL.h"
#include "iso21090/TQSI_TS.h"
#include "iso21090/TQSP_TS.h"
#include "iso21090/TQSS_PQ.h"
#include "iso21090/TQSU_PQ.h"
#include "iso21090/TQTY.h"
#include "iso21090/TRTO.h"
#include "iso21090/TSC.h"
#include "iso21090/TSD_TEXT.h"
#include "iso21090/TSD_TITLE.h"
#include "iso21090/TSLIST_REAL.h"
#include "iso21090/TSequence_ADXP_.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TSequence_ENXP_.h"
#include "iso21090/TSequence_II_.h"
#include "iso21090/TSequence_INT_.h"
#include "iso21090/TSequence_PQ_.h"
#include "iso21090/TSequence_QSET_PQ_.h"
#include "iso21090/TSequence_QSET_TS_.h"
#include "iso21090/TSequence_TEL_.h"
#include "iso21090/TSequence_UVP_PQ_.h"
#include "iso21090/TSet_Code_.h"
#include "iso21090/TSet_EntityNamePartQualifier_.h"
#include "iso21090/TSet_PostalAddressUse_.h"
#include "iso21090/TSet_TelecommunicationAddressUse_.h"
#include "iso21090/TSet_TelecommunicationCapability_.h"
#include "iso21090/TTEL.h"
#include "iso21090/TTS.h"
#include "iso21090/TUVP_CO.h"
#include "iso21090/TXAD.h"
#include "iso21090/TXP.h"
#include "iso21090/Tset_Code.h"
#include "iso21090/Tset_EntityNameUse.h"
#include "iso21090/Tset_TelecommunicationCapability.h"
#include "models/iso21090/factoryclock.h"
#include "values.h"

namespace {

using namespace iso_test;

// S, R and B build bare runtime values, not ISO ones. Each answers a Ref, so a row can keep its
// argument in a local variable and later ask whether the built value holds that same object.
Ref<IOCLString> S(const std::string& text) { return TOCLString::Create(text); }
Ref<IOCLReal> R(long double v) { return TOCLReal::Create(v); }
Ref<IOCLBoolean> B(bool v) { return TOCLBoolean::FromBoolean(v); }

// One property of a built value: whether it holds the very object given.
struct Held {
  // The label is an owned string because Absent composes its text at run time; it must outlast the
  // row's function, which has returned by the time Check prints it.
  std::string property;
  // The verdict is worked out inside the row while both objects are alive. Once the row returns,
  // this flag is what is left of the comparison.
  bool same;
};
// Compares addresses, not contents, so a builder that copied an argument would fail even if the
// copy were equal. T and U may differ because a property can be declared with another type than
// the argument.
template <class T, class U>
Held Same(const char* property, const Ref<T>& given, const Ref<U>& held) {
  // A null argument counts as a failure: without the first test, null given and null held would
  // compare equal and a row could pass without proving anything. The casts to const void* make no
  // adjustment between base classes, so the two static types must see the object at the same
  // address.
  return {property, given && static_cast<const void*>(given.get()) == static_cast<const void*>(held.get())};
}
// Takes the finished condition, not the property, so callers pass the negated getter: true means
// that nothing is there.
Held Absent(const char* property, bool absent) { return {std::string(property) + " absent", absent}; }

// One builder to try. The label goes into the failure text, and the function makes its own
// arguments, calls the factory and reports a verdict for each property it looks at.
struct Row {
  const char* function;
  std::function<std::vector<Held>(TFactory&)> build;
};

// Runs the rows against a single factory, so a row must not leave state in it, such as a set Now,
// that a later row could see.
void Check(const std::vector<Row>& rows) {
  Ref<TFactory> factory(new TFactory);
  for (const Row& row : rows) {
    std::vector<Held> held;
    try {
      held = row.build(*factory);
    } catch (const Exception& e) {
      // ADD_FAILURE records the error without ending the test. Together with the continue, one
      // raising builder is reported by name and the rows after it still run.
      ADD_FAILURE() << row.function << " raised " << e.Message();
      continue;
    }
    // EXPECT rather than ASSERT, so all wrong properties of a row are listed in one run; two
    // swapped arguments show up as two failures.
    for (const Held& h : held) EXPECT_TRUE(h.same) << row.function << ": " << h.property;
  }
}

using FactoryTest = IsoRegistered;

// The builders take their arguments in alphabetical order of the property names, not in an order
// of meaning: AD takes isNotOrdered, part, use, useablePeriod. Many neighbouring parameters share
// a type, so the compiler can't catch a swap; the identity checks do.
TEST_F(FactoryTest, ValueBuildersStoreTheirArgumentsUnchanged) {
  const std::vector<Row> rows = {
      {"AD",
       [](TFactory& f) {
         auto ordered = B(true);
         Ref<TSequence_ADXP_> part(new TSequence_ADXP_);
         Ref<TSet_PostalAddressUse_> use(new TSet_PostalAddressUse_);
         Ref<TQSET_TS> period(new TQSET_TS);
         Ref<TAD> ad = f.AD(ordered, part, use, period);
         return std::vector<Held>{Same("isNotOrdered", ordered, ad->GetisNotOrdered()),
                                  Same("part", part, ad->Getpart()), Same("use", use, ad->Getuse()),
                                  Same("useablePeriod", period, ad->GetuseablePeriod()),
                                  Absent("asXAD", !ad->GetasXAD())};
       }},
      {"ADXP",
       [](TFactory& f) {
         auto type = S("CTY");
         // The ADXP is a temporary that lives to the end of the full expression, so Same has done
         // its comparison before the value is released. The other one-line rows rely on this too.
         return std::vector<Held>{Same("_type", type, f.ADXP(type)->Get_type())};
       }},
      {"BL",
       [](TFactory& f) {
         // False is used on purpose as a value that is present: Same asks for a non-null object,
         // so a builder that took false for absent would fail here.
         auto v = B(false);
         return std::vector<Held>{Same("value", v, f.BL(v)->Getvalue())};
       }},
      {"CD",
       [](TFactory& f) {
         // Eight of the twelve arguments are strings and would fit each other's places. Each has
         // its own text and object, so a mix-up of, say, codeSystem and codeSystemName fails both
         // lines.
         auto code = S("c"), system = S("s"), name = S("n"), version = S("v"), rationale = S("r"), id = S("i"),
              set = S("vs"), setVersion = S("vv");
         auto display = ST("d");
         Ref<TED> text(new TED);
         Ref<TXReference> source(new TXReference);
         Ref<TSequence_CD_> translation(new TSequence_CD_);
         Ref<TCD> cd =
             f.CD(code, system, name, version, rationale, display, id, text, source, translation, set, setVersion);
         return std::vector<Held>{
             Same("code", code, cd->Getcode()),
             Same("codeSystem", system, cd->GetcodeSystem()),
             Same("codeSystemName", name, cd->GetcodeSystemName()),
             Same("codeSystemVersion", version, cd->GetcodeSystemVersion()),
             Same("codingRationale", rationale, cd->GetcodingRationale()),
             Same("displayName", display, cd->GetdisplayName()),
             Same("id", id, cd->Getid()),
             Same("originalText", text, cd->GetoriginalText()),
             Same("source", source, cd->Getsource()),
             Same("translation", translation, cd->Gettranslation()),
             Same("valueSet", set, cd->GetvalueSet()),
             Same("valueSetVersion", setVersion, cd->GetvalueSetVersion()),
         };
       }},
      {"CO",
       [](TFactory& f) {
         auto code = Code("x");
         auto v = R(3);
         Ref<TCO> co = f.CO(code, v);
         return std::vector<Held>{Same("code", code, co->Getcode()), Same("value", v, co->Getvalue())};
       }},
      {"CS",
       [](TFactory& f) {
         auto code = S("c"), system = S("s"), name = S("n"), version = S("v");
         Ref<TCS> cs = f.CS(code, system, name, version);
         return std::vector<Held>{Same("code", code, cs->Getcode()), Same("codeSystem", system, cs->GetcodeSystem()),
                                  Same("codeSystemName", name, cs->GetcodeSystemName()),
                                  Same("codeSystemVersion", version, cs->GetcodeSystemVersion())};
       }},
      {"ED",
       [](TFactory& f) {
         // The contents don't agree with each other: "x" is no SHA-1 digest of the data. The row
         // passes because ED stores what it gets without decoding, checking or computing anything;
         // a builder that began to validate would break it.
         auto charset = S("utf-8"), compression = S("DF"), data = S("AA=="), check = S("x"), algorithm = S("SHA-1"),
              language = S("en"), media = S("text/plain"), value = S("v");
         auto description = ST("d");
         Ref<TTEL> reference(new TTEL);
         Ref<TED> thumbnail(new TED);
         Ref<TSequence_ED_> translation(new TSequence_ED_);
         // The xml property takes a runtime object of general type, so an empty TOCLAny is enough
         // for an identity check.
         Ref<IOCLAny> xml(new TOCLAny);
         Ref<TED> ed = f.ED(charset, compression, data, description, check, algorithm, language, media, reference,
                            thumbnail, translation, value, xml);
         return std::vector<Held>{
             Same("charset", charset, ed->Getcharset()),
             Same("compression", compression, ed->Getcompression()),
             Same("data", data, ed->Getdata()),
             Same("description", description, ed->Getdescription()),
             Same("integrityCheck", check, ed->GetintegrityCheck()),
             Same("integrityCheckAlgorithm", algorithm, ed->GetintegrityCheckAlgorithm()),
             Same("language", language, ed->Getlanguage()),
             Same("mediaType", media, ed->GetmediaType()),
             Same("reference", reference, ed->Getreference()),
             Same("thumbnail", thumbnail, ed->Getthumbnail()),
             Same("translation", translation, ed->Gettranslation()),
             Same("value", value, ed->Getvalue()),
             Same("xml", xml, ed->Getxml()),
         };
       }},
      {"EIVL_TS",
       [](TFactory& f) {
         auto event = S("ACM");
         Ref<TIVL_PQ> offset(new TIVL_PQ);
         Ref<TEIVL_TS> e = f.EIVL_TS(event, offset);
         return std::vector<Held>{Same("event", event, e->Getevent()), Same("offset", offset, e->Getoffset())};
       }},
      {"EN",
       [](TFactory& f) {
         Ref<TSequence_ENXP_> part(new TSequence_ENXP_);
         Ref<Tset_EntityNameUse> use(new Tset_EntityNameUse);
         Ref<TEN> en = f.EN(part, use);
         return std::vector<Held>{Same("part", part, en->Getpart()), Same("use", use, en->Getuse())};
       }},
      {"ENXP",
       [](TFactory& f) {
         Ref<TSet_EntityNamePartQualifier_> qualifier(new TSet_EntityNamePartQualifier_);
         auto type = S("GIV");
         Ref<TENXP> p = f.ENXP(qualifier, type);
         // The getter here is Get_type_ with a trailing underscore, while the one for ADXP above
         // is Get_type without it; the two are not interchangeable.
         return std::vector<Held>{Same("qualifier", qualifier, p->Getqualifier()), Same("_type_", type, p->Get_type_())};
       }},
      {"II",
       [](TFactory& f) {
         auto shown = B(true);
         // Five strings in a row again, in the order extension, identifierName, reliability, root,
         // scope. The root comes fourth, after the extension, which is easy to get wrong in a
         // call.
         auto extension = S("e"), name = S("n"), reliability = S("r"), root = S("1.2"), scope = S("s");
         Ref<TII> ii = f.II(shown, extension, name, reliability, root, scope);
         return std::vector<Held>{Same("displayable", shown, ii->Getdisplayable()),
                                  Same("extension", extension, ii->Getextension()),
                                  Same("identifierName", name, ii->GetidentifierName()),
                                  Same("reliability", reliability, ii->Getreliability()),
                                  Same("root", root, ii->Getroot()), Same("scope", scope, ii->Getscope()),
                                  Absent("asHD", !ii->GetasHD())};
       }},
      {"INT",
       [](TFactory& f) {
         // The builder takes a bare runtime integer and wraps it in an INT. The unqualified INT(3)
         // in the PIVL_TS row is a separate test helper, not this method of the factory.
         Ref<IOCLInteger> v = TOCLInteger::Create(7);
         return std::vector<Held>{Same("value", v, f.INT(v)->Getvalue())};
       }},
      {"MO",
       [](TFactory& f) {
         auto currency = S("EUR");
         auto v = R(2.5L);
         Ref<TMO> mo = f.MO(currency, v);
         return std::vector<Held>{Same("currency", currency, mo->Getcurrency()), Same("value", v, mo->Getvalue())};
       }},
      {"PIVL_TS",
       [](TFactory& f) {
         auto alignment = S("DW");
         // The count is an ISO value from the helper, unlike the bare IOCLInteger given to f.INT
         // above.
         auto count = INT(3);
         Ref<TRTO> frequency(new TRTO);
         auto flexible = B(false);
         // CreateFromUnitText takes the unit first and the number second, here 1 d; the factory's
         // own PQ takes the number first.
         Ref<TPQ> period = TPQ::CreateFromUnitText("d", 1);
         Ref<TIVL_TS> phase(new TIVL_TS);
         Ref<TPIVL_TS> p = f.PIVL_TS(alignment, count, frequency, flexible, period, phase);
         return std::vector<Held>{Same("alignment", alignment, p->Getalignment()), Same("count", count, p->Getcount()),
                                  Same("frequency", frequency, p->Getfrequency()),
                                  Same("isFlexible", flexible, p->GetisFlexible()),
                                  Same("period", period, p->Getperiod()), Same("phase", phase, p->Getphase())};
       }},
      {"PQR",
       [](TFactory& f) {
         auto v = R(1.5L);
         Ref<TPQR> pqr = f.PQR(v);
         // PQR is given a value alone, so the code has to stay absent rather than be filled with
         // some default.
         return std::vector<Held>{Same("value", v, pqr->Getvalue()), Absent("code", !pqr->Getcode())};
       }},
      {"QTY",
       [](TFactory& f) {
         // Two TED objects with nothing in them can't be told apart by content. Only their
         // addresses show that expression and originalText weren't exchanged.
         Ref<TED> expression(new TED), text(new TED);
         Ref<TIVL_QTY> range(new TIVL_QTY);
         Ref<TQTY> uncertainty(new TQTY);
         auto kind = S("N");
         Ref<TQTY> q = f.QTY(expression, text, range, uncertainty, kind);
         return std::vector<Held>{Same("expression", expression, q->Getexpression()),
                                  Same("originalText", text, q->GetoriginalText()),
                                  Same("uncertainRange", range, q->GetuncertainRange()),
                                  Same("uncertainty", uncertainty, q->Getuncertainty()),
                                  Same("uncertaintyType", kind, q->GetuncertaintyType())};
       }},
      {"REAL",
       [](TFactory& f) {
         auto v = R(0.25L);
         Ref<TREAL> r = f.REAL(v);
         // A builder sets the properties of its own type; those that come from the base type stay
         // absent, as originalText shows here. The SC row checks the same with the value inherited
         // from ST.
         return std::vector<Held>{Same("value", v, r->Getvalue()), Absent("inherited QTY's", !r->GetoriginalText())};
       }},
      {"RTO",
       [](TFactory& f) {
         // The denominator comes first, following the alphabet. RTO(2, 1) therefore means 1 to 2,
         // and a caller who writes the numerator first gets the inverse ratio.
         Ref<TQTY> d = INT(2), n = INT(1);
         Ref<TRTO> r = f.RTO(d, n);
         return std::vector<Held>{Same("denominator", d, r->Getdenominator()), Same("numerator", n, r->Getnumerator())};
       }},
      {"SC",
       [](TFactory& f) {
         auto code = Code("x");
         Ref<TSC> sc = f.SC(code);
         return std::vector<Held>{Same("code", code, sc->Getcode()), Absent("inherited ST's", !sc->Getvalue())};
       }},
      {"SD_TEXT",
       [](TFactory& f) {
         auto id = S("i"), language = S("en"), media = S("text/x-hl7-text+xml");
         Ref<Tset_Code> style(new Tset_Code);
         Ref<TSD_TEXT> t = f.SD_TEXT(id, language, media, style);
         return std::vector<Held>{Same("ID", id, t->GetID()), Same("language", language, t->Getlanguage()),
                                  Same("mediaType", media, t->GetmediaType()),
                                  Same("styleCode", style, t->GetstyleCode())};
       }},
      {"SD_TITLE",
       [](TFactory& f) {
         auto id = S("i"), language = S("en"), media = S("text/x-hl7-title+xml");
         Ref<Tset_Code> style(new Tset_Code);
         Ref<TSD_TITLE> t = f.SD_TITLE(id, language, media, style);
         return std::vector<Held>{Same("ID", id, t->GetID()), Same("language", language, t->Getlanguage()),
                                  Same("mediaType", media, t->GetmediaType()),
                                  Same("styleCode", style, t->GetstyleCode())};
       }},
      {"ST",
       [](TFactory& f) {
         auto language = S("en"), value = S("v");
         Ref<TSequence_ST_> translation(new TSequence_ST_);
         Ref<TST> st = f.ST(language, translation, value);
         return std::vector<Held>{Same("language", language, st->Getlanguage()),
                                  Same("translation", translation, st->Gettranslation()),
                                  Same("value", value, st->Getvalue())};
       }},
      {"TEL",
       [](TFactory& f) {
         Ref<TSet_TelecommunicationCapability_> capabilities(new TSet_TelecommunicationCapability_);
         Ref<TSet_TelecommunicationAddressUse_> use(new TSet_TelecommunicationAddressUse_);
         Ref<TQSET_TS> period(new TQSET_TS);
         auto value = S("tel:+1");
         Ref<TTEL> tel = f.TEL(capabilities, use, period, value);
         return std::vector<Held>{Same("capabilities", capabilities, tel->Getcapabilities()),
                                  Same("use", use, tel->Getuse()), Same("useablePeriod", period, tel->GetuseablePeriod()),
                                  Same("value", value, tel->Getvalue())};
       }},
      {"XP",
       [](TFactory& f) {
         // A null flavor and a value are given together, and both are expected back. The builder
         // doesn't treat them as excluding each other.
         auto code = S("c"), system = S("s"), version = S("v"), language = S("en"), flavor = S("NI"), value = S("x");
         Ref<TXP> xp = f.XP(code, system, version, language, flavor, value);
         return std::vector<Held>{Same("code", code, xp->Getcode()), Same("codeSystem", system, xp->GetcodeSystem()),
                                  Same("codeSystemVersion", version, xp->GetcodeSystemVersion()),
                                  Same("language", language, xp->Getlanguage()),
                                  Same("nullFlavor", flavor, xp->GetnullFlavor()), Same("value", value, xp->Getvalue())};
       }},
      {"XReference",
       [](TFactory& f) {
         auto xref = S("#a");
         return std::vector<Held>{Same("xref", xref, f.XReference(xref)->Getxref())};
       }},
      {"absent arguments leave their properties absent",
       [](TFactory& f) {
         // Each {} becomes an empty Ref. The builder must still answer a CD object, since the
         // getters are called on it, and must not raise or put in empty strings for missing
         // arguments.
         Ref<TCD> cd = f.CD({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
         Ref<TMO> mo = f.MO({}, {});
         return std::vector<Held>{Absent("CD code", !cd->Getcode()), Absent("CD displayName", !cd->GetdisplayName()),
                                  Absent("MO value", !mo->Getvalue()), Absent("MO currency", !mo->Getcurrency())};
       }},
  };
  Check(rows);
}

TEST_F(FactoryTest, TheSpecialBuilders) {
  Ref<TFactory> f(new TFactory);
  // ANY keeps no trace of the update mode.
  auto flavor = S("f"), nullFlavor = S("NI");
  // The three arguments are the flavor, the null flavor and the update mode, and all are strings.
  // Only the first two have a property to be read back from.
  Ref<TANY> any = f->ANY(flavor, nullFlavor, S("D"));
  EXPECT_EQ(any->GetflavorId().get(), flavor.get());
  EXPECT_EQ(any->GetnullFlavor().get(), nullFlavor.get());
  // The argument itself, absent included.
  auto text = S("1.2.3");
  Ref<IOCLReal> number = R(4.5L);
  // One string goes through Code, Uid and Uri in turn. The same pointer must come back, so these
  // neither wrap, copy nor check the text for the form their names suggest.
  EXPECT_EQ(f->Code(text).get(), text.get());
  EXPECT_EQ(f->Uid(text).get(), text.get());
  EXPECT_EQ(f->Uri(text).get(), text.get());
  EXPECT_EQ(f->Decimal(number).get(), number.get());
  EXPECT_FALSE(f->Code({}));
  EXPECT_FALSE(f->Decimal({}));
  // HXIT: a plain runtime value, not an ISO one.
  Ref<IOCLAny> hxit = f->HXIT(S("a"), S("b"), S("c"), S("d"));
  // ASSERT ends the test here if nothing came back, because the lines below call methods on the
  // result.
  ASSERT_TRUE(hxit);
  EXPECT_FALSE(Supports<IANY>(hxit));
  EXPECT_EQ(hxit->GetInstanceType(), OCLSystemClass(scAny));
  // PQ from a number and a unit text.
  EXPECT_EQ(f->PQ(R(7.5L), S("mmol/L"))->GetasString(), "7.5 mmol/L");
  // The factory answers as its registered class.
  EXPECT_EQ(f->GetInstanceType(), TFactory::ClassSymbol);
  // The registered name has no leading T, unlike the C++ class, so a lookup or a message that uses
  // the C++ name would not match it.
  EXPECT_EQ(TFactory::ClassSymbol->GetName(), "Factory");
}

TEST_F(FactoryTest, CodedValuesOfLoinc) {
  Ref<TFactory> f(new TFactory);
  auto code = S("2345-7");
  Ref<TCD> cd = f->CD_LOINC(code);
  // The code is the caller's own object and is compared by address. The system and its name come
  // from the builder, so below they are compared by text.
  EXPECT_EQ(cd->Getcode().get(), code.get());
  EXPECT_EQ(cd->GetcodeSystem()->GetasString(), "2.16.840.1.113883.6.1");
  EXPECT_EQ(cd->GetcodeSystemName()->GetasString(), "LOINC");
  // Neither a display name, a version nor a translation can be derived from the code alone, so the
  // builder has to leave them absent instead of inventing them.
  EXPECT_FALSE(cd->GetdisplayName());
  EXPECT_FALSE(cd->GetcodeSystemVersion());
  EXPECT_FALSE(cd->Gettranslation());
  // Nothing is looked up: an absent code gives a CD without one.
  Ref<TCD> none = f->CD_LOINC({});
  // An absent code is accepted here, whereas CD_SNOMED_CT raises for one, as the last test shows.
  // The two builders of coded values must not be brought into line without changing these tests.
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->Getcode());
  EXPECT_EQ(none->GetcodeSystemName()->GetasString(), "LOINC");
}

// One row per family of the builders of containers and set expressions: the
// type's default value with each given argument in its property.
TEST_F(FactoryTest, ContainerAndSetExpressionFamilies) {
  // The X in a label stands for an element type, and a row tries the family with one of them:
  // BAG_X with CD, LIST_X with TEL.
  const std::vector<Row> rows = {
      {"BAG_X",
       [](TFactory& f) {
         Ref<TBag_CD_> bag(new TBag_CD_);
         // The collection is read back through GetbagValue, not Getvalue as in the DSET and LIST
         // rows. TBag_CD_ is the plain collection passed in; BAG_CD wraps it in an ISO value.
         return std::vector<Held>{Same("value", bag, f.BAG_CD(bag)->GetbagValue())};
       }},
      {"DSET_X",
       [](TFactory& f) {
         Ref<TSequence_II_> items(new TSequence_II_);
         return std::vector<Held>{Same("value", items, f.DSET_II(items)->Getvalue())};
       }},
      {"LIST_X",
       [](TFactory& f) {
         Ref<TSequence_TEL_> items(new TSequence_TEL_);
         return std::vector<Held>{Same("value", items, f.LIST_TEL(items)->Getvalue())};
       }},
      {"LIST_X without a sequence keeps its own empty one",
       [](TFactory& f) {
         Ref<TLIST_TEL> list = f.LIST_TEL({});
         // Unlike the value builders, which leave a property absent, LIST must not overwrite the
         // sequence a new list starts with, so callers can count or add without a null test. The
         // && chain makes a missing list or sequence a failed check, not a null access.
         return std::vector<Held>{{"empty value", list && list->Getvalue() && list->Getvalue()->GetCount() == 0}};
       }},
      {"HIST_X answers its list",
       [](TFactory& f) {
         Ref<TLIST_TEL> list(new TLIST_TEL);
         // HIST builds nothing: the list that goes in is the object that comes out, and an absent
         // list gives an absent answer rather than an empty history.
         return std::vector<Held>{Same("the list", list, f.HIST_TEL(list)), Absent("of nothing", !f.HIST_TEL({}))};
       }},
      {"COLL_X has nothing to fill",
       [](TFactory& f) {
         // A real TANY is passed, so the absent answer isn't the result of an absent argument.
         return std::vector<Held>{Absent("answer", !f.COLL_ST(Ref<TANY>(new TANY)))};
       }},
      {"NPPD_X",
       [](TFactory& f) {
         Ref<TSequence_UVP_PQ_> items(new TSequence_UVP_PQ_);
         return std::vector<Held>{Same("value", items, f.NPPD_PQ(items)->Getvalue())};
       }},
      {"UVP_X",
       [](TFactory& f) {
         auto p = R(0.9L);
         auto v = CO(Code("x"), 1);
         Ref<TUVP_CO> uvp = f.UVP_CO(p, v);
         return std::vector<Held>{Same("probability", p, uvp->Getprobability()), Same("value", v, uvp->Getvalue())};
       }},
      {"GLIST_X",
       [](TFactory& f) {
         // Denominator and period are both bare integers, so they get different numbers and
         // objects to expose a swap between the first and last parameter.
         Ref<IOCLInteger> denominator = TOCLInteger::Create(2), period = TOCLInteger::Create(5);
         Ref<TTS> head = TTS::CreateFromString("20240101");
         // The head is a point in time but the increment is a quantity, one day, held as a QTY.
         // Giving a TS as the step would not fit the meaning of the list.
         Ref<TQTY> increment = TPQ::CreateFromUnitText("d", 1);
         Ref<TGLIST_TS> g = f.GLIST_TS(denominator, head, increment, period);
         return std::vector<Held>{Same("denominator", denominator, g->Getdenominator()),
                                  Same("head", head, g->Gethead()), Same("increment", increment, g->Getincrement()),
                                  Same("period", period, g->Getperiod())};
       }},
      {"SLIST_X",
       [](TFactory& f) {
         Ref<TSequence_INT_> digits(new TSequence_INT_);
         auto origin = REAL(1);
         Ref<TQTY> scale = REAL(0.5L);
         Ref<TSLIST_REAL> s = f.SLIST_REAL(digits, origin, scale);
         return std::vector<Held>{Same("digit", digits, s->Getdigit()), Same("origin", origin, s->Getorigin()),
                                  Same("scale", scale, s->Getscale())};
       }},
      {"IVL_X",
       [](TFactory& f) {
         // The numbers form a sound interval: from 1 kg to 3 kg, so 3 - 1 = 2 kg wide, with 2 kg
         // inside it. As any and width are both 2 kg, comparing amounts would not notice an
         // exchange; comparing objects does.
         Ref<TPQ> any = TPQ::CreateFromUnitText("kg", 2), low = TPQ::CreateFromUnitText("kg", 1),
                  high = TPQ::CreateFromUnitText("kg", 3);
         // These flags are the reverse of the defaults in the next row, where low is closed and
         // high is open.
         auto highClosed = B(true), lowClosed = B(false);
         Ref<TQTY> width = TPQ::CreateFromUnitText("kg", 2);
         // High comes before low in this call. Passing them in the natural order compiles, since
         // both are PQ, and gives an interval turned round.
         Ref<TIVL_PQ> i = f.IVL_PQ(any, high, highClosed, low, lowClosed, width);
         return std::vector<Held>{Same("any", any, i->Getany()),           Same("high", high, i->Gethigh()),
                                  Same("highClosed", highClosed, i->GethighClosed()),
                                  Same("low", low, i->Getlow()),
                                  Same("lowClosed", lowClosed, i->GetlowClosed()), Same("width", width, i->Getwidth())};
       }},
      {"IVL_X without closedness keeps [low, high)",
       [](TFactory& f) {
         Ref<TTS> low = TTS::CreateFromString("20240101"), high = TTS::CreateFromString("20240201");
         // The empty places are any, highClosed, lowClosed and width. An absent flag must leave
         // the default of the interval in place: contains(20240101) is then true and
         // contains(20240201) false, so months laid end to end don't share a day.
         Ref<TIVL_TS> i = f.IVL_TS({}, high, {}, low, {}, {});
         return std::vector<Held>{{"low closed", i->GetlowClosed()->GetasBoolean()},
                                  {"high open", !i->GethighClosed()->GetasBoolean()},
                                  {"contains low", i->contains(low)->Getvalue()->GetasBoolean()},
                                  {"not high", !i->contains(high)->Getvalue()->GetasBoolean()}};
       }},
      {"QSET_X",
       [](TFactory& f) {
         Ref<TED> text(new TED);
         return std::vector<Held>{Same("originalText", text, f.QSET_REAL(text)->GetoriginalText())};
       }},
      {"QSC_TS",
       [](TFactory& f) {
         auto code = Code("AM");
         return std::vector<Held>{Same("code", code, f.QSC_TS(code)->Getcode())};
       }},
      {"QSD_X",
       [](TFactory& f) {
         // Both operands have the same type and their order matters: the first is the set taken
         // from, the second the set taken away.
         Ref<TQSET_PQ> a(new TQSET_PQ), b(new TQSET_PQ);
         Ref<TQSD_PQ> d = f.QSD_PQ(a, b);
         return std::vector<Held>{Same("minuend", a, d->Getminuend()), Same("subtrahend", b, d->Getsubtrahend())};
       }},
      {"QSI_X",
       [](TFactory& f) {
         Ref<TSequence_QSET_TS_> terms(new TSequence_QSET_TS_);
         return std::vector<Held>{Same("term", terms, f.QSI_TS(terms)->Getterm())};
       }},
      {"QSP_X",
       [](TFactory& f) {
         Ref<TQSET_TS> high(new TQSET_TS), low(new TQSET_TS);
         Ref<TQSP_TS> p = f.QSP_TS(high, low);
         return std::vector<Held>{Same("high", high, p->Gethigh()), Same("low", low, p->Getlow())};
       }},
      {"QSS_X",
       [](TFactory& f) {
         // The terms of a QSS are single quantities, while those of the QSU below are whole sets,
         // hence TSequence_PQ_ here and TSequence_QSET_PQ_ there.
         Ref<TSequence_PQ_> terms(new TSequence_PQ_);
         return std::vector<Held>{Same("term", terms, f.QSS_PQ(terms)->Getterm())};
       }},
      {"QSU_X",
       [](TFactory& f) {
         Ref<TSequence_QSET_PQ_> terms(new TSequence_QSET_PQ_);
         return std::vector<Held>{Same("term", terms, f.QSU_PQ(terms)->Getterm())};
       }},
      {"set_X",
       [](TFactory& f) {
         // TSet_Code_ is the plain collection and Tset_Code the ISO value around it; the names
         // differ in one capital and an underscore, so take care which header and type you use.
         Ref<TSet_Code_> codes(new TSet_Code_);
         return std::vector<Held>{Same("value", codes, f.set_Code(codes)->Getvalue())};
       }},
  };
  Check(rows);
}

// A settable clock for the factory, put back after each test.
class FactoryClock : public IsoRegistered {
 protected:
  void SetUp() override {
    IsoRegistered::SetUp();
    // SetFactoryClock hands back the clock it replaces, which is kept for TearDown. The lambda
    // reads now at the time of each call, so a test moves time by assigning to it. It captures
    // this and must not stay installed beyond the fixture's life.
    saved_ = SetFactoryClock([this] { return now; });
  }
  void TearDown() override {
    // The old clock goes back first, before the base class takes down its part and before this
    // object dies; otherwise the factory would go on calling a lambda that points to a destroyed
    // fixture.
    SetFactoryClock(saved_);
    IsoRegistered::TearDown();
  }
  static TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    // A plain sum would be wrong for days before 30 December 1899, day 0 of TDateTime, where the
    // fraction counts away from zero. For 29 December at 23:59:59.999 the day is -1 and the result
    // about -1.99999999; adding would give about -0.00000001, which belongs to day 0.
    return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
  }
  // Zero is midnight of 30 December 1899, so a test sets its own time before it asks the factory
  // for one.
  TDateTime now = 0;

 private:
  TFactoryClock saved_;
};

TEST_F(FactoryClock, AnUnsetNowFollowsTheClock) {
  Ref<TFactory> f(new TFactory);
  now = At(2024, 3, 1, 12, 34, 56, 789);
  // The clock stands still between the two calls, and both values are held at once, so different
  // addresses prove that an unset Now makes a new TS each time instead of keeping the first.
  Ref<TTS> first = f->GetNow(), second = f->GetNow();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetasString(), "20240301123456.789");
  // The precision is given as seconds although the text carries milliseconds.
  EXPECT_EQ(first->Getprecision()->GetasString(), "s");
  now = At(2024, 3, 1, 12, 35, 0, 0);
  // The new time shows that nothing was kept from the earlier calls. Zero milliseconds are still
  // written as .000, so the text has a fixed width.
  EXPECT_EQ(f->GetNow()->GetasString(), "20240301123500.000");
  EXPECT_EQ(f->TS(S("now"))->GetasString(), "20240301123500.000");
}

TEST_F(FactoryClock, ASetNowIsAnsweredItselfUntilCleared) {
  Ref<TFactory> f(new TFactory);
  now = At(2024, 3, 1, 8, 0, 0, 0);
  Ref<TTS> t = TTS::CreateFromString("19991231");
  f->SetNow(t);
  // Address equality, not equal text: callers get the stored object itself, so a change they make
  // to it is seen by whoever asks next.
  EXPECT_EQ(f->GetNow().get(), t.get());
  EXPECT_EQ(f->TS(S("now")).get(), t.get());
  // "today" is the clock's day, whatever Now holds.
  EXPECT_EQ(f->TS(S("today"))->GetasString(), "20240301");
  // An empty Ref is the way to clear Now. After that the answer comes from the clock again, 8:00
  // on 1 March 2024, and not from the 1999 value.
  f->SetNow({});
  EXPECT_EQ(f->GetNow()->GetasString(), "20240301080000.000");
  // Another factory has its own Now.
  f->SetNow(t);
  // The first factory still holds t at this point, so the check shows that Now belongs to one
  // factory, while the clock is shared by them all.
  EXPECT_NE(Ref<TFactory>(new TFactory)->GetNow().get(), t.get());
}

// The cases sit on both sides of a day's edge: the last millisecond of 29 February 2024 must not
// round up into March, and midnight itself belongs to the new day. The 1899 case has a negative
// TDateTime, where rounding down, -1.99999999 to -2, would answer 28 December; the fraction must
// be cut off to give -1.
TEST_F(FactoryClock, TodayAroundMidnight) {
  Ref<TFactory> f(new TFactory);
  struct Case {
    TDateTime at;
    const char* today;
  } cases[] = {
      {At(2024, 2, 29, 23, 59, 59, 999), "20240229"},
      {At(2024, 3, 1, 0, 0, 0, 0), "20240301"},
      {At(2024, 3, 1, 0, 0, 0, 1), "20240301"},
      {At(1899, 12, 29, 23, 59, 59, 999), "18991229"},
  };
  for (const Case& c : cases) {
    now = c.at;
    Ref<TTS> today = f->TS(S("today"));
    EXPECT_EQ(today->GetasString(), c.today);
    // The day alone is kept, so the precision is D and the text has eight digits with no time
    // part.
    EXPECT_EQ(today->Getprecision()->GetasString(), "D");
  }
}

TEST_F(FactoryClock, OtherWordsGoToTheParser) {
  Ref<TFactory> f(new TFactory);
  now = At(2024, 3, 1, 8, 0, 0, 0);
  // The words are matched exactly, with no trimming and no folding of case. Anything else is read
  // as a timestamp, and since these texts don't start with digits the parser raises; they must not
  // quietly become the current time.
  for (const char* text : {"Now", "now ", " now", "Today", "TODAY", "today\n"})
    EXPECT_EQ(Outcome([&] { return f->TS(S(text)); }), "string -> TS: not enough digits component.") << text;
  // A partial timestamp is valid and keeps its six digits: January 1975 isn't filled up to a day,
  // and the clock plays no part.
  EXPECT_EQ(f->TS(S("197501"))->GetasString(), "197501");
}

// The start of each message tells where the absence was noticed. TS and CD_SNOMED_CT report it as
// the factory, while for PQ the message comes from CreateFromValueUnit, to which the factory
// passes its arguments on. The texts are compared in full, so rewording one means changing it
// here.
TEST_F(FactoryTest, CallsThatCannotReadTheirArgumentRaise) {
  Ref<TFactory> f(new TFactory);
  EXPECT_EQ(Outcome([&] { return f->TS({}); }), "Factory.TS: no text given");
  EXPECT_EQ(Outcome([&] { return f->CD_SNOMED_CT({}); }), "Factory.CD_SNOMED_CT: no code given");
  EXPECT_EQ(Outcome([&] { return f->PQ({}, S("kg")); }), "PQ.CreateFromValueUnit: no number given");
  EXPECT_EQ(Outcome([&] { return f->PQ(R(1), {}); }), "PQ.CreateFromValueUnit: no unit given");
}

}  // namespace
