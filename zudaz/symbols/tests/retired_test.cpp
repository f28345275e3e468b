#include <gtest/gtest.h>

#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/retiredsymbols.h"
#include "capture.h"

namespace {
// A root with a package of two classes that name each other (a cycle), a
// method answering one of them, a third class outside the cycle and a
// property whose initial value is a literal (a kind the collector does not
// look into).
struct TModel {
  TModel() {
    Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
    root->AddMember(lab);
    patient = Ref<IRTTIClass>(new TRTTIClass("Patient", root->GetAnyClass()));
    result = Ref<IRTTIClass>(new TRTTIClass("Result", root->GetAnyClass()));
    note = Ref<IRTTIClass>(new TRTTIClass("Note", root->GetAnyClass()));
    for (const Ref<IRTTIClass>& cls : {patient, result, note}) lab->AddMember(cls);
    results = Ref<IRTTIProperty>(new TRTTIProperty("results", root->FindGenericClass("Sequence", "Result")));
    patient->AddMember(results);
    result->AddMember(Ref<IRTTIElement>(new TRTTIProperty("patient", patient)));
    Ref<IRTTIElementList> params(new TRTTIElementList);
    params->Add(Ref<IRTTIElement>(new TRTTIProperty("other", patient)));
    result->AddMember(Ref<IRTTIElement>(new TRTTIMethod("same", params, result)));
    Ref<IRTTIProperty> text(new TRTTIProperty("text", root->GetStringClass()));
    text->SetPropertyValue(Ref<IRTTIValue>(new TRTTIStringLiteral(root->GetStringClass(), "none")));
    note->AddMember(text);
    lab->AddMember(Ref<IRTTIElement>(new TRTTIClassAlias("Person", patient)));
  }
  // Hands everything to retired, keeping only what the caller takes first.
  void Retire(TRTTIRetiredSymbols& retired) {
    retired.Add({Ref<IInterface>(root.get())});
    root = nullptr;
    patient = result = note = nullptr;
    results = nullptr;
  }
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIClass> patient, result, note;
  Ref<IRTTIProperty> results;
};

std::string Names(const Ref<IRTTIElementList>& list) {
  std::string text;
  for (int32_t i = 0, n = list ? list->Count() : 0; i < n; ++i)
    text += (text.empty() ? "" : " ") + list->Get(i)->GetName();
  return text;
}
}  // namespace

TEST(RetiredSymbols, UnheldCyclesAreFreedHeldOnesKeptWhole) {
  TDiagnosticCapture quiet;
  const int64_t before = LiveRTTIElementCount();
  {
    TRTTIRetiredSymbols retired;
    TModel model;
    model.Retire(retired);
    EXPECT_GT(LiveRTTIElementCount(), before);  // the cycles hold it
    retired.ReleaseUnheld();
    EXPECT_EQ(retired.Count(), 0u);
  }
  EXPECT_EQ(LiveRTTIElementCount(), before);

  // A held class keeps what it reaches, with every reference in place; the
  // rest goes; once the class is let go, the next call frees it all.
  TRTTIRetiredSymbols retired;
  TModel model;
  Ref<IRTTIClass> result = model.result;
  Ref<IRTTIClass> note = model.note;
  model.Retire(retired);
  const int64_t whole = LiveRTTIElementCount();
  retired.ReleaseUnheld();
  EXPECT_LT(LiveRTTIElementCount(), whole);  // the root and the package went
  EXPECT_GT(retired.Count(), 0u);
  EXPECT_EQ(Names(result->GetMembers()), "patient same");
  Ref<IRTTIProperty> patient = Supports<IRTTIProperty>(result->FindMember("patient", IRTTIProperty::IID));
  Ref<IRTTIClass> patientClass = patient->GetPropertyType();
  EXPECT_EQ(Names(patientClass->GetMembers()), "results");
  EXPECT_EQ(patientClass->GetAncestor()->GetName(), "Any");
  Ref<IRTTIProperty> results = patientClass->GetPropertyByIndex(0);
  EXPECT_EQ(results->GetPropertyType()->GetImmediateElementType(), result);
  Ref<IRTTIMethod> same = Supports<IRTTIMethod>(result->FindMember("same", IRTTIMethod::IID));
  EXPECT_EQ(same->GetResultType(), result);
  EXPECT_EQ(Names(same->GetParams()), "other");
  EXPECT_EQ(Supports<IRTTILiteral>(note->GetPropertyByIndex(0)->GetPropertyValue())->GetValueText(), "none");

  // A member list held alone outlives its class with its items untouched
  // (a scope that owns its members empties them when it goes).
  Ref<IRTTIElementList> noteMembers = note->GetMembers();
  note = nullptr;
  retired.ReleaseUnheld();
  ASSERT_EQ(Names(noteMembers), "text");
  EXPECT_EQ(Supports<IRTTIProperty>(noteMembers->Get(0))->GetPropertyType()->GetName(), "String");
  noteMembers = nullptr;

  // Changed while retired: a class added to a held one goes with it.
  Ref<IRTTIClass> extra(new TRTTIClass("Extra"));
  extra->AddMember(Ref<IRTTIElement>(new TRTTIProperty("back", result)));
  result->AddMember(Ref<IRTTIElement>(new TRTTIProperty("extra", extra)));
  extra = nullptr;
  patient = nullptr;
  patientClass = nullptr;
  results = nullptr;
  same = nullptr;
  result = nullptr;
  retired.ReleaseUnheld();
  EXPECT_EQ(retired.Count(), 0u);
  EXPECT_EQ(LiveRTTIElementCount(), before);
}

TEST(RetiredSymbols, ReleaseAllEmptiesWhatIsStillHeld) {
  TDiagnosticCapture quiet;
  const int64_t before = LiveRTTIElementCount();
  {
    TRTTIRetiredSymbols retired;
    TModel model;
    Ref<IRTTIClass> patient = model.patient;
    model.Retire(retired);
    retired.ReleaseAll();
    EXPECT_EQ(retired.Count(), 0u);
    EXPECT_FALSE(patient->GetMembers());
    EXPECT_FALSE(patient->GetAncestor());
  }
  EXPECT_EQ(LiveRTTIElementCount(), before);
  {
    // Going out of scope does as much.
    TRTTIRetiredSymbols retired;
    TModel model;
    model.Retire(retired);
  }
  EXPECT_EQ(LiveRTTIElementCount(), before);
}
