#pragma once
// The configuration editor of the engine's tests: each page asked for is
// noted in the fakes' journal, and nothing is shown.
#include <string>

#include "framework/app/services.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/ebobject.h"

namespace enginetest {

class TRecordingEditConfig : public Implements<TebInterfacedObject, IEditConfig> {
 public:
  bool EditAll() override { return false; }
  int32_t AddItem(const std::string& frameClassName, const std::string& caption, uint32_t rights,
                  TObject* data) override {
    fakes::Note("EditConfig.AddItem " + frameClassName + "|" + caption + "|" + std::to_string(rights) + "|" +
                (data ? "data" : "no data"));
    return 0;
  }
  bool EditItem(const std::string& frameClassName) override {
    fakes::Note("EditConfig.EditItem " + frameClassName);
    return true;
  }
};

}  // namespace enginetest
