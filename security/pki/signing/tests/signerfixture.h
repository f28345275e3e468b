#pragma once
// The result signer's tests: each message's verdict read back from a signed
// text, and a text with one piece replaced.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hl7/core/hl7combobase.h"
#include "security/pki/signing/pkisigner.h"

namespace signertest {

// Each message's verdict, read back from text.
inline std::vector<std::pair<bool, std::string>> Verdicts(TPKISigner& signer, const std::string& text) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  t.SetIndividualMessages(true);
  std::vector<std::pair<bool, std::string>> out;
  for (int32_t m = 0; m < t.GetMessageCount(); ++m) {
    t.SetCurrentMessage(m);
    std::string who;
    const bool ok = signer.VerifyMessage(t, who);
    out.emplace_back(ok, who);
  }
  return out;
}

// text with the first from replaced by to; a from not there fails the test.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace signertest
