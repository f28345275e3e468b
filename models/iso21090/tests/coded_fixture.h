#pragma once
// Coded values and term-map files for the CD and CS tests: a CD or CS from
// a short description, a folder of Taxonomy files, the three-valued answer
// of a Boolean in a letter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "fixture.h"
#include "framework/core/strutils.h"
#include "iso21090/TBL.h"
#include "iso21090/TCD.h"
#include "iso21090/TCS.h"
#include "iso21090/TED.h"
#include "iso21090/TST.h"
#include "iso21090/TXReference.h"
#include "iso21090/TSequence_CD_.h"
#include "models/iso21090/termmap.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclscalar.h"

namespace coded_test {

// A member left unset is nullptr.
struct TCode {
  const char* code = nullptr;
  const char* codeSystem = nullptr;
  const char* codeSystemName = nullptr;
};

inline Ref<IOCLString> Str(const char* s) { return s ? TOCLString::Create(s) : nullptr; }

inline Ref<TCD> MakeCD(TCode c, std::initializer_list<TCode> translations = {}) {
  Ref<TSequence_CD_> seq;
  if (translations.size() > 0) {
    seq = new TSequence_CD_;
    for (const TCode& t : translations) seq->AddElement(MakeCD(t));
  }
  return TCD::CreateValued(Str(c.code), Str(c.codeSystem), Str(c.codeSystemName), nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, seq, nullptr, nullptr);
}

inline Ref<TCS> MakeCS(TCode c) {
  return TCS::CreateValued(Str(c.code), Str(c.codeSystem), Str(c.codeSystemName), nullptr);
}

// "T", "F", "U", or "undefined: <message>" for an undefined Boolean.
inline std::string Answer(const Ref<IOCLBoolean>& b) {
  if (!b) return "<absent>";
  if (b->GetunDefined()) return "undefined: " + b->GetExceptionMessage();
  switch (b->GetasExtendedBoolean()) {
    case rtti_true: return "T";
    case rtti_false: return "F";
    default: return "U";
  }
}

inline std::string Answer(const Ref<TBL>& bl) { return bl ? Answer(bl->Getvalue()) : "<absent BL>"; }

// The five header lines and a line end after each.
inline std::string Header(const char* eol = "\r\n") {
  return std::string("") + eol + "           ICD9 RANGE          ICD0 RANGE           CPT RANGE" + eol +
         "NAME     LOW       HIGH      LOW       HIGH      LOW       HIGH" + eol + std::string(74, '-') + eol + eol;
}

// A range line: each bound in its ten columns, from column 10.
inline std::string Row(const std::string& icd9Low, const std::string& icd9High = "", const std::string& icd0Low = "",
                       const std::string& icd0High = "", const std::string& cptLow = "",
                       const std::string& cptHigh = "") {
  std::string line(9, ' ');
  for (const std::string* f : {&icd9Low, &icd9High, &icd0Low, &icd0High, &cptLow, &cptHigh})
    line += *f + std::string(f->size() < 10 ? 10 - f->size() : 0, ' ');
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The taxonomies most tests use: Asthma is ICD9 493 to 493.92.
inline std::string AsthmaFile() {
  return Header() + "Asthma\r\n" + Row("493", "493.92") + "\r\n\r\nDiabetes\r\n" + Row("250", "250.93") + "\r\n";
}

// A fresh folder for term-map files, removed afterwards.
class TTaxonomyFolder {
 public:
  TTaxonomyFolder() {
    std::string pattern = testing::TempDir() + "taxonomy_XXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = IncludeTrailingPathDelimiter(pattern);
  }
  ~TTaxonomyFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TTaxonomyFolder(const TTaxonomyFolder&) = delete;
  TTaxonomyFolder& operator=(const TTaxonomyFolder&) = delete;

  std::string Write(const std::string& name, const std::string& text) const {
    SaveStringToFile(path_ + name, text);
    return path_ + name;
  }
  std::string Path(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// The ISO classes registered and the process-wide term map read from a
// folder of this test's own; the map is dropped again afterwards.
class CodedValues : public IsoRegistered {
 protected:
  void SetUp() override {
    IsoRegistered::SetUp();
    UseTaxonomy(AsthmaFile());
  }
  void TearDown() override {
    SetTermMapFileForTesting("");
    IsoRegistered::TearDown();
  }
  void UseTaxonomy(const std::string& text) { SetTermMapFileForTesting(folder.Write("Taxonomy.txt", text)); }
  TTaxonomyFolder folder;
};

}  // namespace coded_test
