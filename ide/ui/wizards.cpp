// The main window's Wizards submenu and the start of a template.
#include <QMenu>
#include <Qsci/qsciscintilla.h>

#include "framework/xml/xmldoc.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "ide/wizard/ui/wizardform.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

void TLumora::RebuildWizardsMenu() {
  // clear() drops the actions only; the submenus the last build made are children of their own.
  qDeleteAll(wizardsMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
  wizardsMenu_->clear();
  if (!FileExists(TemplateFile)) {
    MessageBox("ZUDAZ Wizard template file (" + TemplateFile + ") is missing.", "ZUDAZ Wizard",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // The items point into the document: it is replaced only once they are gone.
  auto document = std::make_unique<TXMLDoc>();
  document->LoadFromFile(TemplateFile);
  wizardTemplates_ = std::move(document);
  BuildTemplateMenu(wizardsMenu_, wizardTemplates_->Root(), [this](TTBTemplateItem* item) { eventWizardStart(item); });
}

void TLumora::eventWizardStart(TTBTemplateItem* item) {
  if (!item) return;
  const bool newTab = TabCount() == 0 || !ActiveTab()->FileName.empty() || ActiveMemo()->length() > 0;
  if (newTab) NewEditorTab("", false);
  // The tab holds only what the cancelled or failed wizard wrote: it goes without asking.
  auto dropNewTab = [this, newTab] {
    if (!newTab || TabCount() == 0) return;
    ActiveMemo()->setModified(false);
    CloseActiveTab();
  };
  int result = QDialog::Rejected;
  try {
    result = RunTemplateWizard(item->Template, ActiveMemo(), pages_.Info);
  } catch (...) {
    dropNewTab();
    throw;
  }
  if (result != QDialog::Accepted) dropNewTab();
}
