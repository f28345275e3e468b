/*
 * Runs a modal file or folder dialog from a request and answers the first selected path, or
 * nothing. An installed hook takes over completely: RunFileDialog then builds no dialog and
 * returns the hook's answer as it is. Hook and help function are shared by the whole process and
 * looked up at each call, so install them before the calls that need them.
 */
#include "framework/ui/filedialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QStringList>

#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"

namespace {
// A local static is built at first use, so installing a hook works even during static
// initialization elsewhere.
TFileDialogHook& Hook() {
  static TFileDialogHook hook;
  return hook;
}
TFileDialogHelp& Help() {
  static TFileDialogHelp help;
  return help;
}
}  // namespace

TFileDialogHook SetFileDialogHook(TFileDialogHook hook) {
  TFileDialogHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

void SetFileDialogHelp(TFileDialogHelp help) { Help() = std::move(help); }

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  // Takes the parts in pairs; a last description without patterns is dropped. "ZUDAZ files
  // (*.zudaz)|*.zudaz;*.txt" becomes "ZUDAZ files (*.zudaz *.txt)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // Qt reads the patterns from the parentheses: give it all of them.
    const qsizetype open = description.indexOf('(');
    if (open >= 0) description = description.left(open).trimmed();
    filters << description + " (" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
  }
  return filters.join(";;");
}

std::optional<std::string> RunFileDialog(QWidget* parent, const TFileDialogRequest& request) {
  if (Hook()) return Hook()(request);
  QFileDialog dialog(parent, ToQString(request.Title));
  // The help code below looks for a QDialogButtonBox child, which Qt's own dialog has and a native
  // one lacks.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  switch (request.Kind) {
    case TFileDialogKind::Open:
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      break;
    case TFileDialogKind::Save:
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      break;
    case TFileDialogKind::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!request.Filter.empty()) dialog.setNameFilter(QtFileFilter(request.Filter));
  if (!request.DefaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.DefaultExtension));
  if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
  if (request.HelpContext != 0 && Help()) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      const int context = request.HelpContext;
      const TFileDialogHelp show = Help();
      // Capturing dialog by reference holds because exec returns before it goes out of scope; show
      // is a copy, unaffected by a later SetFileDialogHelp.
      QObject::connect(help, &QPushButton::clicked, &dialog,
                       [&dialog, context, show] { RunGuarded([&] { show(context, &dialog); }); });
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().first());
}
