// Compiling the active tab: the parse in its own compile context and the
// Model Explorer's symbol table.
#include <exception>

#include "ide/settings.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"

bool TLumora::ParseZudaz(const std::string& text, std::string& failureText, bool buildAll) {
  failureText.clear();
  TMemoTabSheet* tab = ActiveTab();
  if (!tab) return false;
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  context->SetDefaultModel(DefaultModelOfSetting(DefaultModelName));
  context->SearchPath = SearchPath;
  context->RebuildPackages = buildAll;
  try {
    if (tab->Parser->ParseString(text)) return true;
    failureText = "failed.";
  } catch (const std::exception& e) {
    failureText = e.what();
  }
  return false;
}

Ref<IRTTIGlobals> TLumora::ExplorerGlobals() const {
  if (explorerGlobals_) return explorerGlobals_;
  Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext();
  return context ? context->SymbolTable : nullptr;
}

void TLumora::SetExplorerGlobals(const Ref<IRTTIGlobals>& globals) {
  Ref<IRTTIGlobals> previous = std::move(explorerGlobals_);
  explorerGlobals_ = globals;
  if (previous && previous != globals) previous->Clear();
}
