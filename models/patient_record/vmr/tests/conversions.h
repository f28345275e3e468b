#pragma once
// The record conversions' test fixture: a root over an extract written by
// the test and read through the extract reader, the conversions' term map
// installed, and one-line texts of the values that tables compare.
#include <gtest/gtest.h>

#include <string>

#include "iso21090/TCD.h"
#include "iso21090/TED.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TST.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TTS.h"
#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "models/patient_record/vmr/patientroot.h"
#include "models/patient_record/vmr/tests/fixture.h"

class Conversions : public KzvmrRegistered {
 protected:
  void SetUp() override {
    KzvmrRegistered::SetUp();
    kzvmr::SetNhinTermMapForTesting(NHIN_CONVERSIONS_TERMMAP);
  }
  void TearDown() override {
    kzvmr::SetNhinTermMapForTesting("");
    KzvmrRegistered::TearDown();
  }

  // A root over <results> holding body.
  static Ref<kzvmr::TSinglePatient> Root(const std::string& body) {
    Ref<kzvmr::TSinglePatient> root = kzvmr::TSinglePatient::Create();
    root->load_raw(Ref<IOCLAny>(ReadExtractText("<results>" + body + "</results>").get()));
    return root;
  }
  static Ref<kzvmr::TSinglePatient> SampleRoot() {
    Ref<kzvmr::TSinglePatient> root = kzvmr::TSinglePatient::Create();
    root->load_raw(Ref<IOCLAny>(ReadExtractFile(NHIN_SAMPLE).get()));
    return root;
  }

 public:
  // An undefined string (what an unset code system answers) reads as unset.
  static std::string Text(const Ref<IOCLString>& s) { return s && !s->GetunDefined() ? s->GetasString() : "(unset)"; }
  static std::string Text(const Ref<IOCLBoolean>& b) { return b ? (b->GetasBoolean() ? "true" : "false") : "(unset)"; }
  // "value@language", every string carrying a language.
  static std::string Text(const Ref<TST>& st) {
    return st ? Text(st->Getvalue()) + "@" + Text(st->Getlanguage()) : "(unset)";
  }
  static std::string Text(const Ref<TTS>& ts) { return ts ? Text(ts->Getvalue()) : "(unset)"; }
  static std::string Text(const Ref<TPQ>& pq) {
    return pq ? pq->Getvalue()->GetasString() + " " + Text(pq->Get_unit_()) : "(unset)";
  }
  // "[low, high]" with "(" or ")" for an open bound.
  static std::string Text(const Ref<TIVL_TS>& ivl) {
    if (!ivl) return "(unset)";
    return std::string(Text(ivl->GetlowClosed()) == "true" ? "[" : "(") + Text(ivl->Getlow()) + ", " +
           Text(ivl->Gethigh()) + (Text(ivl->GethighClosed()) == "true" ? "]" : ")") +
           (ivl->Getany() || ivl->Getwidth() ? " any/width set" : "");
  }
  // Each concept of a list, one per line.
  static std::string Text(const Ref<TSequence_CD_>& list) {
    if (!list) return "(unset)";
    std::string text;
    for (int32_t i = 0; i < list->GetCount(); ++i) text += Text(list->GetItem(i)) + "\n";
    return text;
  }
  // code|system oid|system name|display, then the translations in
  // brackets ("[]" empty, nothing when unset); original text after "~".
  static std::string Text(const Ref<TCD>& cd) {
    if (!cd) return "(unset)";
    if (cd->GetunDefined()) return "undefined: " + cd->GetExceptionMessage();
    std::string text = Text(cd->Getcode()) + "|" + Text(cd->GetcodeSystem()) + "|" + Text(cd->GetcodeSystemName()) +
                       "|" + Text(cd->GetdisplayName());
    if (Ref<TED> ed = cd->GetoriginalText()) text += " ~" + Text(ed->Getvalue()) + "@" + Text(ed->Getlanguage());
    if (Ref<TSequence_CD_> t = cd->Gettranslation()) {
      text += " [";
      for (int32_t i = 0; i < t->GetCount(); ++i) text += (i ? ", " : "") + Text(t->GetItem(i));
      text += "]";
    }
    return text;
  }
};
