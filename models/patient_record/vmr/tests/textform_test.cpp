// The text forms: the key property's text, the medication's products and
// the observation's value and components after it, and the inherited text
// while the key is unset or the value is undefined.
#include <functional>

#include "fixture.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

using namespace kzvmr;
using KzvmrText = KzvmrRegistered;

// Compares the text of each value class with an expected text or with the one TOCLAny would give.
// Small builders make codes, products and observations, and a table of cases wraps them in
// functions that the loop calls one by one. A class with a text form uses it only while its key
// property is set and the value is defined; otherwise the inherited text shows. A second test
// reads an observation that contains itself, which the recursion over components has to survive.
Ref<TCD> Code(const std::string& code) {
  Ref<TCD> cd(new TCD);
  cd->Setcode(TOCLString::Create(code));
  return cd;
}

// The text TOCLAny gives the value.
std::string Inherited(TOCLAny* value) { return value->TOCLAny::GetasString(); }

// One row of the table. The value is made when the loop reaches the row, so no case sees an object
// that another has changed or marked undefined.
struct TCase {
  const char* what;
  std::function<Ref<TOCLAny>()> make;
  const char* text;  // null: the inherited text
};

// Marks the given object itself and returns it, not a copy. Its key stays set, so the cases built
// with it show that the error outweighs the key.
Ref<TOCLAny> Undefined(Ref<TOCLAny> value) {
  value->SetError("broken");
  return value;
}

// The unit comes before the amount in the call, but the text has the amount first: 500 mg. Without
// a dose the product's text is the bare code, with no " = ".
Ref<TProduct> Product(const std::string& code, bool dose) {
  Ref<TProduct> p(new TProduct);
  p->Setcode(Code(code));
  if (dose) p->Setdose(TPQ::CreateFromUnitText("mg", 500));
  return p;
}

// A null value is allowed and reads as the word null after " = ", whereas a null code makes the
// text fall back to the inherited one.
Ref<TObservation> Observation(const std::string& code, Ref<IOCLAny> value) {
  Ref<TObservation> o(new TObservation);
  o->Setcode(Code(code));
  o->Setvalue(value);
  return o;
}

TEST_F(KzvmrText, EachClassReadsItsKeyAndFallsBackWithoutIt) {
  const TCase kCases[] = {
      {"allergy", [] { Ref<TAllergy> a(new TAllergy); a->Setcode(Code("PENICILLIN")); return Ref<TOCLAny>(a); }, "PENICILLIN"},
      {"allergy without code", [] { Ref<TAllergy> a(new TAllergy); a->SetallergyType(Code("DRUG")); return Ref<TOCLAny>(a); }, nullptr},
      {"undefined allergy", [] { Ref<TAllergy> a(new TAllergy); a->Setcode(Code("X")); return Undefined(a); }, nullptr},
      {"immunization", [] { Ref<TImmunization> i(new TImmunization); i->Setcode(Code("FLU")); return Ref<TOCLAny>(i); }, "FLU"},
      {"immunization without code", [] { Ref<TImmunization> i(new TImmunization); i->Setseries(Code("1")); return Ref<TOCLAny>(i); }, nullptr},
      {"undefined immunization", [] { Ref<TImmunization> i(new TImmunization); i->Setcode(Code("X")); return Undefined(i); }, nullptr},
      {"problem", [] { Ref<TProblem> p(new TProblem); p->SetproblemCode(Code("250.00")); return Ref<TOCLAny>(p); }, "250.00"},
      {"problem with status only", [] { Ref<TProblem> p(new TProblem); p->Setstatus(Code("A")); return Ref<TOCLAny>(p); }, nullptr},
      {"undefined problem", [] { Ref<TProblem> p(new TProblem); p->SetproblemCode(Code("X")); return Undefined(p); }, nullptr},
      {"procedure", [] { Ref<TProcedure> p(new TProcedure); p->Setcode(Code("93000")); return Ref<TOCLAny>(p); }, "93000"},
      {"procedure without code", [] { Ref<TProcedure> p(new TProcedure); p->Setcategory(TOCLString::Create("EKG")); return Ref<TOCLAny>(p); }, nullptr},
      {"undefined procedure", [] { Ref<TProcedure> p(new TProcedure); p->Setcode(Code("X")); return Undefined(p); }, nullptr},
      {"condition", [] { return Ref<TOCLAny>(TCondition::CreateValued(Code("401.9"), nullptr, nullptr)); }, "401.9"},
      {"condition without code", [] { return Ref<TOCLAny>(TCondition::CreateValued(nullptr, nullptr, TOCLString::Create("visit"))); }, nullptr},
      {"undefined condition", [] { return Undefined(TCondition::CreateValued(Code("X"), nullptr, nullptr)); }, nullptr},
      {"visit", [] { Ref<TVisit> v(new TVisit); v->Setservice(TOCLString::Create("MEDICINE")); v->Setreason(Code("R")); return Ref<TOCLAny>(v); }, "MEDICINE"},
      {"visit without service", [] { Ref<TVisit> v(new TVisit); v->Setreason(Code("R")); return Ref<TOCLAny>(v); }, nullptr},
      {"undefined visit", [] { Ref<TVisit> v(new TVisit); v->Setservice(TOCLString::Create("M")); return Undefined(v); }, nullptr},
      {"product with dose", [] { return Ref<TOCLAny>(Product("METFORMIN", true)); }, "METFORMIN = 500 mg"},
      {"product without dose", [] { return Ref<TOCLAny>(Product("METFORMIN", false)); }, "METFORMIN"},
      {"product without code", [] { Ref<TProduct> p(new TProduct); p->Setdose(TPQ::CreateFromUnitText("mg", 1)); return Ref<TOCLAny>(p); }, nullptr},
      {"undefined product", [] { return Undefined(Product("X", true)); }, nullptr},
      {"medication without components", [] { Ref<TMedication> m(new TMedication); m->Setcode(Code("MET")); return Ref<TOCLAny>(m); }, "MET = "},
      {"medication with empty components", [] {
         Ref<TMedication> m(new TMedication);
         m->Setcode(Code("MET"));
         // An empty list reads the same as none: "MET = " with its trailing space and no brackets.
         m->Setcomponents(Ref<TSequence_Product_>(new TSequence_Product_));
         return Ref<TOCLAny>(m);
       }, "MET = "},
      {"medication with products", [] {
         Ref<TMedication> m(new TMedication);
         m->Setcode(Code("MET"));
         Ref<TSequence_Product_> products(new TSequence_Product_);
         // Products keep the order in which they are added and are joined by a comma without a
         // space, each in its own text form: "A = 500 mg", then "B".
         products->Add(Ref<IOCLAny>(Product("A", true)));
         products->Add(Ref<IOCLAny>(Product("B", false)));
         m->Setcomponents(products);
         return Ref<TOCLAny>(m);
       }, "MET = [A = 500 mg,B]"},
      {"medication without code", [] { Ref<TMedication> m(new TMedication); m->Setroute(Code("PO")); return Ref<TOCLAny>(m); }, nullptr},
      {"undefined medication", [] { Ref<TMedication> m(new TMedication); m->Setcode(Code("X")); return Undefined(m); }, nullptr},
      {"observation", [] { return Ref<TOCLAny>(Observation("GLUCOSE", TOCLString::Create("142"))); }, "GLUCOSE = 142"},
      {"observation without value", [] { return Ref<TOCLAny>(Observation("GLUCOSE", nullptr)); }, "GLUCOSE = null"},
      {"observation with a quantity", [] { return Ref<TOCLAny>(Observation("K", TPQ::CreateFromUnitText("mmol/L", 4.1L))); }, "K = 4.1 mmol/L"},
      {"observation with empty components", [] {
         Ref<TObservation> o = Observation("BP", TOCLString::Create("128/82"));
         // Unlike a medication, which keeps its " = ", an observation adds nothing for an empty
         // list, so the text ends with the value.
         o->Setcomponents(Ref<TSequence_Observation_>(new TSequence_Observation_));
         return Ref<TOCLAny>(o);
       }, "BP = 128/82"},
      {"observation with nested components", [] {
         // Three levels, traced from the inside: CUFF has no value and reads "CUFF = null"; SYS
         // puts that in brackets after its own 128; BP, with no value either, lists SYS and DIA in
         // brackets after its null.
         Ref<TObservation> inner = Observation("SYS", TOCLString::Create("128"));
         Ref<TSequence_Observation_> deeper(new TSequence_Observation_);
         deeper->Add(Ref<IOCLAny>(Observation("CUFF", nullptr)));
         inner->Setcomponents(deeper);
         Ref<TSequence_Observation_> parts(new TSequence_Observation_);
         parts->Add(Ref<IOCLAny>(inner));
         parts->Add(Ref<IOCLAny>(Observation("DIA", TOCLString::Create("82"))));
         Ref<TObservation> o = Observation("BP", nullptr);
         o->Setcomponents(parts);
         return Ref<TOCLAny>(o);
       }, "BP = null [SYS = 128 [CUFF = null],DIA = 82]"},
      {"observation without code", [] {
         Ref<TObservation> o = Observation("X", TOCLString::Create("1"));
         // Setting null takes the key away again. The value "1" remains, yet it does not appear in
         // the text, since the key alone decides whether the class's own form is used.
         o->Setcode(nullptr);
         return Ref<TOCLAny>(o);
       }, nullptr},
      {"undefined observation", [] { return Undefined(Observation("X", TOCLString::Create("1"))); }, nullptr},
      // Classes without a text form of their own.
      {"organization", [] { return Ref<TOCLAny>(TOrganization::CreateValued(TOCLString::Create("VAMC"), nullptr)); }, nullptr},
      {"provider", [] { return Ref<TOCLAny>(TProvider::CreateValued(nullptr, TOCLString::Create("9001"))); }, nullptr},
      {"order", [] { Ref<TOrder> o(new TOrder); o->Setcode(Code("80048")); return Ref<TOCLAny>(o); }, nullptr},
  };
  for (const TCase& c : kCases) {
    Ref<TOCLAny> value = c.make();
    // For a null text the expectation is read from the same object through a call that bypasses
    // the class's override, so the inherited wording is not fixed here.
    const std::string expected = c.text ? c.text : Inherited(value.get());
    EXPECT_EQ(value->GetasString(), expected) << c.what;
    // Display must follow the class's text form as well, not only GetasString.
    EXPECT_EQ(value->Display(), expected) << c.what;
  }
}

TEST_F(KzvmrText, AnObservationHoldingItselfStopsAtTheNestingLimit) {
  Ref<TObservation> o = Observation("LOOP", nullptr);
  Ref<TSequence_Observation_> parts(new TSequence_Observation_);
  // From the next line on, the observation holds the list and the list holds the observation.
  // Reference counts alone would not free either, so the cycle has to be undone by hand before the
  // test ends.
  parts->Add(Ref<IOCLAny>(o));
  o->Setcomponents(parts);
  // Reading the text goes from the observation to its components and back without end; the limit
  // turns that into an exception instead of an exhausted stack.
  EXPECT_THROW(o->GetasString(), EConvertError);
  o->Setcomponents(nullptr);  // breaks the cycle, so both are freed
  // The same object reads normally after the failed attempt: a nesting count left raised by the
  // exception would show up here.
  EXPECT_EQ(o->GetasString(), "LOOP = null");
}

}  // namespace
