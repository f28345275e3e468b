#pragma once
// Records over extracts the tests write, and the values the conversions
// make as short texts: "PQ 7.4 mmol/L", "REAL 0", "IVL<PQ> [85 mmHg;135 mmHg]",
// "ST >10", "CD 900202 SNOMED-CT".
#include <cstdio>
#include <fstream>
#include <string>

#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TPQ.h"
#include "iso21090/TREAL.h"
#include "models/patient_record/plugin.h"
#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "models/patient_record/vmr/patientroot.h"
#include "models/patient_record/vmr/tests/fixture.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclscalar.h"

namespace records {

// An unset property, or an unset one a getter answers as undefined: "(unset)".
inline std::string Text(const Ref<IOCLString>& s) { return s && !s->GetunDefined() ? s->GetasString() : "(unset)"; }

inline std::string Number(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10Lg", v);
  return buf;
}

inline std::string Describe(const Ref<IOCLAny>& value) {
  if (!value) return "(unset)";
  if (Ref<TPQ> pq = Supports<TPQ>(value)) {
    const std::string unit = Text(pq->Get_unit_());
    return "PQ " + Number(pq->Getvalue()->GetasExtended()) + (unit.empty() ? "" : " " + unit);
  }
  if (Ref<TREAL> real = Supports<TREAL>(value)) return "REAL " + Number(real->Getvalue()->GetasExtended());
  if (Ref<TIVL_PQ> ivl = Supports<TIVL_PQ>(value))
    return std::string("IVL<PQ> ") + (ivl->GetlowClosed()->GetasBoolean() ? "[" : "(") +
           Describe(Ref<IOCLAny>(ivl->Getlow().get())).substr(3) + ";" +
           Describe(Ref<IOCLAny>(ivl->Gethigh().get())).substr(3) + (ivl->GethighClosed()->GetasBoolean() ? "]" : ")");
  if (Ref<TIVL_REAL> ivl = Supports<TIVL_REAL>(value))
    return std::string("IVL<REAL> ") + (ivl->GetlowClosed()->GetasBoolean() ? "[" : "(") +
           Describe(Ref<IOCLAny>(ivl->Getlow().get())).substr(5) + ";" +
           Describe(Ref<IOCLAny>(ivl->Gethigh().get())).substr(5) + (ivl->GethighClosed()->GetasBoolean() ? "]" : ")");
  if (Ref<TST> st = Supports<TST>(value)) return "ST " + Text(st->Getvalue());
  if (Ref<TCD> cd = Supports<TCD>(value)) return "CD " + Text(cd->Getcode()) + " " + Text(cd->GetcodeSystemName());
  return "other " + value->GetasString();
}
template <class T>
std::string Describe(const Ref<T>& value) {
  return Describe(Ref<IOCLAny>(value.get()));
}

// The original text a value keeps, or "(unset)".
inline std::string OriginalText(const Ref<IOCLAny>& value) {
  Ref<TED> ed;
  if (Ref<TQTY> q = Supports<TQTY>(value)) ed = q->GetoriginalText();
  if (Ref<TIVL_PQ> i = Supports<TIVL_PQ>(value)) ed = i->GetoriginalText();
  if (Ref<TIVL_REAL> i = Supports<TIVL_REAL>(value)) ed = i->GetoriginalText();
  if (Ref<TCD> cd = Supports<TCD>(value)) ed = cd->GetoriginalText();
  return ed ? Text(ed->Getvalue()) : "(unset)";
}

class Records : public KzvmrRegistered {
 protected:
  void SetUp() override {
    KzvmrRegistered::SetUp();
    LoadKZUnits();  // before any test makes a unit of a name they define
    UseTermMap("");  // no entry unless the test writes one
  }
  // A root over the extract text (none: no raw extract).
  static Ref<kzvmr::TSinglePatient> Root(const std::string* extract) {
    Ref<kzvmr::TSinglePatient> root = kzvmr::TSinglePatient::Create();
    if (extract) root->load_raw(Ref<IOCLAny>(ReadExtractText(*extract).get()));
    return root;
  }
  static Ref<kzvmr::TSinglePatient> Root(const std::string& extract) { return Root(&extract); }

  // A term map of the given lines after its heading, for this test only.
  void UseTermMap(const std::string& lines) {
    termMap_ = ::testing::TempDir() + "records_termmap_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(termMap_) << "key,note,snomed_code,snomed_name,c4,c5,c6,c7,loinc_code,loinc_name\n" << lines;
    kzvmr::SetNhinTermMapForTesting(termMap_);
  }
  void TearDown() override {
    if (!termMap_.empty()) {
      kzvmr::SetNhinTermMapForTesting("");
      std::remove(termMap_.c_str());
    }
    KzvmrRegistered::TearDown();
  }

 private:
  std::string termMap_;
};

}  // namespace records
