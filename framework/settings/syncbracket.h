#pragma once
// The store's read and write brackets (ISync) as scope guards: begun when
// made, ended on every exit from the scope, an exception included. A null
// sync (no framework, or a store without brackets) brackets nothing.
//
//   {
//     TSyncReadBracket bracket(GetFramework()->GetSync());
//     value = GetFramework()->GetGlobalStorage()->ReadString("GENERAL", "KEY", "");
//   }
#include <utility>

#include "framework/settings/storeintf.h"

template <void (ISync::*Begin)(), void (ISync::*End)()>
class TSyncBracket {
 public:
  explicit TSyncBracket(Ref<ISync> sync) : sync_(std::move(sync)) {
    if (sync_) (sync_.get()->*Begin)();
  }
  ~TSyncBracket() {
    if (sync_) (sync_.get()->*End)();
  }
  TSyncBracket(const TSyncBracket&) = delete;
  TSyncBracket& operator=(const TSyncBracket&) = delete;

 private:
  Ref<ISync> sync_;
};

using TSyncReadBracket = TSyncBracket<&ISync::BeginRead, &ISync::EndRead>;
using TSyncWriteBracket = TSyncBracket<&ISync::BeginWrite, &ISync::EndWrite>;
