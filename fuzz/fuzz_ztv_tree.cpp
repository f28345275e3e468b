// ZTV branch files (the qualifier lists, an explorer's Export) rebuilt into
// a tree: any text loads or is refused with an exception, never a crash;
// every node below the root holds a value and each child's index is its
// place among its parent's children.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "terminology/forms/cestore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterHL7Core();
  RegisterHL7Segments();
  SetDiagnosticHook([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A first line of at most 12 bytes names the branch's root.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string treeId;
  const size_t end = text.find('\n');
  if (end != std::string::npos && end <= 12) {
    treeId = text.substr(0, end);
    text.erase(0, end + 1);
  }
  TCETreeStore store;
  try {
    store.Load(text, treeId);
  } catch (const std::exception&) {
    return 0;
  }
  std::vector<TCENode*> pending{store.GetRoot()};
  while (!pending.empty()) {
    TCENode* node = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
      TCENode* child = node->GetChild(i);
      FUZZ_CHECK(child->GetValue(), "a node without a value");
      FUZZ_CHECK(child->GetParent() == node && child->GetIndex() == i, "a child out of place");
      pending.push_back(child);
    }
  }
  return 0;
}
