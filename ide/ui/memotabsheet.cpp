/*
 * Keeps a tab's file name, its caption and the text on the page control in step: setting the name
 * expands it, takes its last part and passes that on as the caption.
 */
#include "ide/ui/memotabsheet.h"

#include <Qsci/qsciscintilla.h>

#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "framework/ui/qttext.h"
#include "platform/sysutils.h"

std::string ExpandFileName(const std::string& fileName) {
  if (fileName.empty()) return {};
  // Works on the path text alone, so the file need not exist: in /work, "a/../b.zudaz" becomes
  // /work/b.zudaz.
  return std::filesystem::absolute(fileName).lexically_normal().string();
}

TMemoTabSheet::TMemoTabSheet(QWidget* owner) : QWidget(owner), Parser(new TZudazV1_1Parser) {
  CompileContext()->KeepParseTree = true;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TMemoTabSheet::~TMemoTabSheet() = default;

void TMemoTabSheet::SetMemo(QsciScintilla* memo) {
  Memo = memo;
  layout()->addWidget(memo);
}

void TMemoTabSheet::SetFileName(const std::string& fileName) {
  FileName = ExpandFileName(fileName);
  SetCaption(DisplayName());
}

std::string TMemoTabSheet::DisplayName() const { return ExtractFileName(FileName); }

bool TMemoTabSheet::IsEmpty() const {
  return DisplayName().empty() && (!Memo || Memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0);
}

void TMemoTabSheet::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (pageControl_) {
    // indexOf gives -1 while the page control does not hold this tab; caption_ keeps the text
    // regardless.
    const int index = pageControl_->indexOf(this);
    if (index >= 0) pageControl_->setTabText(index, ToQString(caption));
  }
}
