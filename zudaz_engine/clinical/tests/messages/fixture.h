#pragma once
// What the clinical tests share: HL7 text written one segment a line, the
// built-in types declared once, and a stand-alone segment parsed from one
// line of text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hl7/core/hl7combobase.h"
#include "zudaz_engine/engine/registertypes.h"

namespace clinical_testing {

inline const char kMSH[] = "MSH|^~\\&|LAB|NORTH|APP|EAST|20100101120000||ORU^R01|1|P|2.3.1";

// The lines joined with carriage returns, the segment ends HL7 uses.
inline std::string HL7(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// The typed segment of line (its id, the first three characters) from a
// message of kMSH and that line.
template <class T>
Ref<T> Segment(const std::string& line) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(HL7({kMSH, line}));
  return As<T>(CreateHL7Segment(line.substr(0, 3), combo.GetHL7Decoder()->GetSegment(1).get()));
}

class ClinicalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Zudaz::RegisterZudazTypes(); }
};

}  // namespace clinical_testing
