#pragma once
// Collects the diagnostic log's lines for the life of the object.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.h"

class TDiagnosticCapture {
 public:
  TDiagnosticCapture() {
    previous_ = SetDiagnosticHook([this](const std::string& text) { lines.push_back(text); });
  }
  ~TDiagnosticCapture() { SetDiagnosticHook(previous_); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> lines;

 private:
  TDiagnosticHook previous_;
};
